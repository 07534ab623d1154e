// Test helper: a fresh working folder with an "omt" folder, left again at the end.
#pragma once
#include <filesystem>
#include <string>
#include <unistd.h>

#include "toolkit/assets/OMediaOmtWriter.h"

// Makes a temporary folder the working folder of the whole process for as long as the object
// lives. The process id in its name keeps test programs running at once apart.
class AssetFolder {
public:
    explicit AssetFolder(const std::string& tag)
    {
        mOld = std::filesystem::current_path();
        mDir = std::filesystem::temp_directory_path() / ("tp-" + tag + "-" + std::to_string(getpid()));
        // Clears anything left under the same name.
        std::filesystem::remove_all(mDir);
        std::filesystem::create_directories(mDir / "omt");
        std::filesystem::current_path(mDir);
    }
    ~AssetFolder()
    {
        // Leaves the folder before it is deleted.
        std::filesystem::current_path(mOld);
        std::filesystem::remove_all(mDir);
    }
    // A copy would delete the folder while the other still used it.
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    /// Writes omt/<name>.
    bool write(const std::string& name, const OMediaOmtWriter& w) { return w.write_to_file("omt/" + name); }
    const std::filesystem::path& dir() const { return mDir; }

private:
    std::filesystem::path mOld, mDir;
};
