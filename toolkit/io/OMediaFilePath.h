// A data-file path as the game writes it ("omt\Icons.omt"): backslashes become '/', and each part
// is found without regard to case, exact match first.
#pragma once
#include <string>
#include <string_view>

class OMediaFilePath {
public:
    OMediaFilePath() = default;
    explicit OMediaFilePath(std::string_view gamePath) { setpath(gamePath); }

    void setpath(std::string_view gamePath);
    const std::string& path() const { return mPath; }  ///< with '/', case as given

    /// The file on disk this names: each part matched exactly, else by a case-blind scan of its
    /// folder. When a part is not found the rest is kept as given (the result then does not exist).
    std::string resolved() const;
    /// Where to write: the folders resolved as above, and an existing file whose name differs
    /// only in case is reused rather than creating a second one.
    std::string resolved_for_write() const { return resolved(); }
    bool exists() const;

    /// Convenience for one-off look-ups.
    static std::string Resolve(std::string_view gamePath) { return OMediaFilePath(gamePath).resolved(); }

private:
    std::string mPath;
};
