// A program folder of a test's own: a copy of the demo data without save slots or a restart file,
// so that nothing an earlier run left behind changes what the game does.
#pragma once
#include <filesystem>
#include <string>
#include <system_error>

namespace tp_test {

/// Copies `demo` to `folder` (emptied first), leaving out the slot and restart files. Other tests
/// play in `demo` at the same time and may save there: a file that goes while the copy runs (a
/// saved game's temporary file) is left out too. False when the copy fails otherwise.
inline bool MakeFreshProgramFolder(const std::filesystem::path& demo, const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    if (ec)
        return false;
    fs::recursive_directory_iterator it(demo, ec), end;
    if (ec)
        return false;
    for (; it != end; it.increment(ec)) {
        if (ec)
            return false;
        const fs::path from = it->path();
        const std::string n = from.filename().string();
        if (it.depth() == 0 && (n.rfind("TobinGame", 0) == 0 || n == "RestartLevel.tsk"))
            continue;
        const fs::path to = folder / fs::relative(from, demo, ec);
        if (ec)
            return false;
        std::error_code entry;
        if (it->is_directory(entry))
            fs::create_directories(to, entry);
        else
            fs::copy_file(from, to, fs::copy_options::overwrite_existing, entry);
        if (entry && fs::exists(from))  // gone meanwhile: not part of the program folder
            return false;
    }
    return true;
}

}  // namespace tp_test
