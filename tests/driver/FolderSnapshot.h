// The contents of a program folder, file by file, to tell afterwards what a run changed in it:
// a hash of every file's bytes under its path relative to the folder.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <system_error>

namespace tp_test {

using FolderSnapshot = std::map<std::string, uint64_t>;

/// FNV-1a of the file's bytes; 0 when it cannot be read.
inline uint64_t HashFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return 0;
    uint64_t h = 1469598103934665603ull;
    char buffer[1 << 14];
    while (in) {
        in.read(buffer, sizeof buffer);
        for (std::streamsize i = 0; i < in.gcount(); ++i)
            h = (h ^ uint8_t(buffer[i])) * 1099511628211ull;
    }
    return h;
}

/// Every regular file under `folder`, by its relative path (with '/').
inline FolderSnapshot SnapshotFolder(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    FolderSnapshot s;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            s[fs::relative(it->path(), folder, ec).generic_string()] = HashFile(it->path());
    return s;
}

/// What differs between the two, one line a file ("changed", "gone", "new"), leaving out the
/// files `mayChange` accepts (changed or new) and those `mayGo` accepts (gone). Empty when nothing
/// else differs.
inline std::string FolderChanges(const FolderSnapshot& before, const FolderSnapshot& after,
                                 const std::function<bool(const std::string&)>& mayChange,
                                 const std::function<bool(const std::string&)>& mayGo)
{
    std::string out;
    for (const auto& [path, hash] : before) {
        const auto it = after.find(path);
        if (it == after.end()) {
            if (!mayGo(path))
                out += "gone: " + path + "\n";
        }
        else if (it->second != hash && !mayChange(path))
            out += "changed: " + path + "\n";
    }
    for (const auto& [path, hash] : after)
        if (!before.count(path) && !mayChange(path))
            out += "new: " + path + "\n";
    return out;
}

}  // namespace tp_test
