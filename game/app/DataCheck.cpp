/*
 * Tries each entry of the required data table against a program folder and turns those that fail
 * into text for the player. The results are pointers into the constant table, so they stay valid
 * after the call. ReportMissingData chains the two steps and takes an empty text to mean that
 * nothing is missing.
 */
#include "game/app/DataCheck.h"

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/app/QelReal.h"
#include "platform/Platform.h"

namespace {
std::string pathOf(const std::string& folder, const char* name)
{
    // An empty folder yields the bare name, which resolves against the current directory; joining
    // with a slash would point at the root.
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Readable the way the game reads it: a file opened, a folder listed.
bool readable(const std::string& path, bool folder)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return false;
    if (folder) {
        if (!S_ISDIR(st.st_mode))
            return false;
        // Opening the folder tests the read permission, which stat does not need.
        DIR* d = opendir(path.c_str());
        if (!d)
            return false;
        closedir(d);
        return true;
    }
    // The kind is checked before open because opening a FIFO for reading would block until a
    // writer came.
    if (!S_ISREG(st.st_mode))
        return false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}
}  // namespace

std::vector<const RequiredDataEntry*> MissingData(const std::string& folder)
{
    std::vector<const RequiredDataEntry*> missing;
    for (const RequiredDataEntry& e : kRequiredData)
        if (!readable(pathOf(folder, e.name), e.folder))
            missing.push_back(&e);
    return missing;
}

std::string MissingDataMessage(const std::string& folder, const std::vector<const RequiredDataEntry*>& missing)
{
    if (missing.empty())
        return {};
    std::string text = "The game data is missing or unreadable in " + (folder.empty() ? std::string(".") : folder) + ":";
    for (const RequiredDataEntry* e : missing)
        text += std::string("\n  ") + e->name + (e->folder ? "/" : "") + " (" + e->what + ")";
    text += "\nscripts/play.sh in the game's sources builds the game with its data and starts it.";
    return text;
}

bool ReportMissingData(const std::string& folder)
{
    const std::string text = MissingDataMessage(folder, MissingData(folder));
    if (text.empty())
        return true;
    std::fprintf(stderr, "%s: %s\n", kGameTitle, text.c_str());
    platform::ShowWarningDialog(kGameTitle, text.c_str());
    return false;
}
