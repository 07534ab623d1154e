// A program folder of a test's own: a copy of the demo data without save slots or a restart file,
// so that nothing an earlier run left behind changes what the game does.
#pragma once
#include <filesystem>
#include <string>
#include <system_error>

namespace tp_test {

/// Copies `demo` to `folder` (emptied first) and removes the slot and restart files from the copy.
/// False when the copy fails.
inline bool MakeFreshProgramFolder(const std::filesystem::path& demo, const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    if (ec)
        return false;
    fs::copy(demo, folder, fs::copy_options::recursive, ec);
    if (ec)
        return false;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string n = e.path().filename().string();
        if (n.rfind("TobinGame", 0) == 0 || n == "RestartLevel.tsk")
            fs::remove(e.path(), ec);
    }
    return true;
}

}  // namespace tp_test
