// A stream on a file named by a game path (see OMediaFilePath).
#pragma once
#include <cstdio>
#include <string>

#include "toolkit/io/OMediaFilePath.h"
#include "toolkit/io/OMediaStreamOperators.h"

enum class omt_FileMode {
    Read,         ///< existing file, read only
    ReadWrite,    ///< existing file, read and write in place
    Write,        ///< created or truncated
    SafeReplace,  ///< written to a temporary file beside it; close() renames it over the old one
};

class OMediaFileStream : public OMediaStreamOperators {
public:
    OMediaFileStream() = default;
    explicit OMediaFileStream(std::string_view gamePath) { setpath(gamePath); }
    ~OMediaFileStream() override;
    OMediaFileStream(const OMediaFileStream&) = delete;
    OMediaFileStream& operator=(const OMediaFileStream&) = delete;

    void setpath(std::string_view gamePath) { mPath.setpath(gamePath); }
    const OMediaFilePath& filepath() const { return mPath; }
    bool fileexists() const { return mPath.exists(); }

    bool open(omt_FileMode mode = omt_FileMode::Read);  ///< false when it cannot be opened
    /// Closes the file. For SafeReplace this is the commit: false (and the old file untouched)
    /// when any write failed or the rename did not happen.
    bool close();
    bool isopen() const { return mFile != nullptr; }

    /// Deletes the temporary files that SafeReplace saves of `gamePath` left beside it when they
    /// never got to their close (a killed program): only plain files named as this stream names
    /// them. The number deleted.
    static int remove_unfinished_replacements(std::string_view gamePath);

    size_t read_bytes(void* dst, size_t n) override;
    size_t write_bytes(const void* src, size_t n) override;
    uint64_t getposition() const override;
    bool setposition(uint64_t pos) override;
    uint64_t getsize() const override { return mSize; }

private:
    OMediaFilePath mPath;
    FILE* mFile = nullptr;
    omt_FileMode mMode = omt_FileMode::Read;
    std::string mTarget, mTemp;  // SafeReplace: final and temporary names
    uint64_t mSize = 0;
    // The position as the stream moved it, so a write need not ask the C library (which asks the
    // system for every value written); unknown after anything it cannot follow.
    uint64_t mPos = 0;
    bool mPosKnown = false;
    bool mWriteFailed = false;
};
