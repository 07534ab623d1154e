/*
 * Implements a buffered file stream with an optional safe replacement mode. In that mode open()
 * creates a temporary file beside the target, the writes go there, and close() syncs it and
 * renames it over the target. A failed write is remembered until close(), which then drops the
 * temporary file and leaves the old one alone. The stream also tracks its own position and size,
 * so that small writes need no system call to learn them.
 */
#include "toolkit/io/OMediaFileStream.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* kTempMark = ".tmp-";
constexpr size_t kTempSuffix = 6;  // mkstemp's XXXXXX

// Syncs the folder that holds `file`, so that a rename into it survives a crash.
void syncFolderOf(const std::string& file)
{
    const size_t slash = file.rfind('/');
    // "a.tsk" gives ".", "/a.tsk" gives "/", and "dir/a.tsk" gives "dir".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here is not reported: the rename has already taken place.
    if (fd < 0)
        return;
    fsync(fd);
    ::close(fd);
}
}  // namespace

OMediaFileStream::~OMediaFileStream()
{
    // The flag sends close() down its unlink branch, so a caller that wants the new file must call
    // close() itself.
    if (mFile && mMode == omt_FileMode::SafeReplace)
        mWriteFailed = true;  // an unfinished replacement is never committed by accident
    close();
}

bool OMediaFileStream::open(omt_FileMode mode)
{
    // Ends any earlier use of this object first; for an open SafeReplace that means committing it.
    close();
    mFailed = false;
    mWriteFailed = false;
    mMode = mode;
    std::string real = mPath.resolved();
    switch (mode) {
    case omt_FileMode::Read:
        mFile = fopen(real.c_str(), "rb");
        break;
    case omt_FileMode::ReadWrite:
        mFile = fopen(real.c_str(), "r+b");
        break;
    case omt_FileMode::Write:
        mFile = fopen(real.c_str(), "wb");
        break;
    case omt_FileMode::SafeReplace: {
        mTarget = real;
        // The temporary file sits in the target's folder because rename cannot cross file systems.
        std::string pattern = real + kTempMark + std::string(kTempSuffix, 'X');
        // mkstemp replaces the X's in place, so pattern holds the real name afterwards.
        int fd = mkstemp(pattern.data());
        if (fd >= 0) {
            // mkstemp makes the file private; the replacement keeps the old file's mode, or gets
            // the mode a newly created file would have.
            struct stat old;
            mode_t mode;
            if (stat(real.c_str(), &old) == 0) {
                mode = old.st_mode & 07777;
            } else {
                // umask can be read only by setting it, so it is put back at once.
                mode_t mask = umask(0);
                umask(mask);
                mode = 0666 & ~mask;
            }
            fchmod(fd, mode);
            mTemp = pattern;
            mFile = fdopen(fd, "wb");
            if (!mFile) {
                ::close(fd);
                unlink(mTemp.c_str());
            }
        }
        break;
    }
    }
    if (!mFile)
        return false;
    mPos = 0;
    mPosKnown = true;
    mSize = 0;
    struct stat st;
    // The two writing modes left out here start with an empty file, so their size stays 0.
    if (mode != omt_FileMode::SafeReplace && mode != omt_FileMode::Write && fstat(fileno(mFile), &st) == 0)
        mSize = uint64_t(st.st_size);
    return true;
}

bool OMediaFileStream::close()
{
    if (!mFile)
        return false;
    bool ok = !mWriteFailed;
    if (mMode == omt_FileMode::SafeReplace) {
        // Order matters: flush the C buffer to the system, sync it to disk, and only then rename.
        // Otherwise a crash could leave the new name on incomplete data.
        ok = ok && fflush(mFile) == 0 && fsync(fileno(mFile)) == 0;
        // fclose stands first in the expression so that it runs even when an earlier step failed.
        ok = (fclose(mFile) == 0) && ok;
        ok = ok && rename(mTemp.c_str(), mTarget.c_str()) == 0;
        if (!ok)
            unlink(mTemp.c_str());
        else
            syncFolderOf(mTarget);  // the rename itself must reach the disk
    } else {
        ok = (fclose(mFile) == 0) && ok;
    }
    mFile = nullptr;
    return ok;
}

size_t OMediaFileStream::read_bytes(void* dst, size_t n)
{
    if (!mFile)
        return 0;
    const size_t got = fread(dst, 1, n, mFile);
    // A short read at the end of the file leaves the count exact; after an error the C library no
    // longer defines the position.
    if (got != n && ferror(mFile))
        mPosKnown = false;
    mPos += got;
    return got;
}

size_t OMediaFileStream::write_bytes(const void* src, size_t n)
{
    if (!mFile || mMode == omt_FileMode::Read) {
        // Writing to a closed or read-only stream counts as a failed write, too.
        mWriteFailed = true;
        return 0;
    }
    size_t put = fwrite(src, 1, n, mFile);
    if (put != n) {
        mWriteFailed = true;
        mPosKnown = false;
    }
    mPos += put;
    uint64_t end = getposition();
    // Overwriting inside the file leaves the size alone: 2 bytes at position 4 of 10 end at 6.
    if (end > mSize)
        mSize = end;
    return put;
}

uint64_t OMediaFileStream::getposition() const
{
    if (!mFile)
        return 0;
    if (mPosKnown)
        return mPos;
    long p = ftell(mFile);
    return p < 0 ? 0 : uint64_t(p);
}

bool OMediaFileStream::setposition(uint64_t pos)
{
    // The end itself is allowed, for appending; anything beyond is refused, so a seek cannot lead
    // to a gap.
    if (!mFile || pos > mSize)
        return false;
    // The seek is made even if the position would not change. C requires one between reading and
    // writing on a ReadWrite file.
    const bool ok = fseek(mFile, long(pos), SEEK_SET) == 0;
    mPos = pos;
    mPosKnown = ok;
    return ok;
}

// Must not run while a SafeReplace of the same path is open, since that stream's temporary file
// matches as well.
int OMediaFileStream::remove_unfinished_replacements(std::string_view gamePath)
{
    namespace fs = std::filesystem;
    const fs::path target(OMediaFilePath(gamePath).resolved());
    const std::string prefix = target.filename().string() + kTempMark;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    int removed = 0;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The name of the file being replaced, with the case it may have been written in.
        if (name.size() != prefix.size() + kTempSuffix || strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) != 0)
            continue;
        // mkstemp fills its suffix with letters and digits.
        if (!std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(),
                         [](unsigned char c) { return std::isalnum(c) != 0; }))
            continue;
        // Errors of a single entry are kept apart from ec, so one file that cannot be deleted does
        // not end the scan.
        std::error_code entry;
        // symlink_status does not follow links, so a link to a regular file is passed over.
        if (!fs::is_regular_file(it->symlink_status(entry)) || entry)
            continue;
        if (fs::remove(it->path(), entry))
            ++removed;
    }
    return removed;
}
