/*
 * Turns a game path into the name of a file on disk. setpath only normalises the separators; the
 * disk is searched on each call of resolved(), so the answer follows changes in the folders.
 */
#include "toolkit/io/OMediaFilePath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

void OMediaFilePath::setpath(std::string_view gamePath)
{
    mPath.assign(gamePath);
    for (char& c : mPath)
        if (c == '\\')
            c = '/';
}

namespace {
bool entryExists(const std::string& p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

// Finds `part` in `folder` ignoring case; empty when none matches.
std::string findCaseBlind(const std::string& folder, const std::string& part)
{
    // An empty folder is the start of a relative path, hence the working folder.
    DIR* d = opendir(folder.empty() ? "." : folder.c_str());
    if (!d)
        return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, part.c_str()) == 0) {
            // Copied now, because the entry belongs to the directory handle closed below. If
            // several names differ only in case, the first one listed wins.
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}
}  // namespace

std::string OMediaFilePath::resolved() const
{
    const bool absolute = !mPath.empty() && mPath[0] == '/';
    std::string out(absolute ? 1 : 0, '/');
    size_t pos = absolute ? 1 : 0;
    bool lost = false;  // once a part is missing the rest cannot be found either
    while (pos <= mPath.size()) {
        size_t slash = mPath.find('/', pos);
        size_t end = slash == std::string::npos ? mPath.size() : slash;
        std::string part = mPath.substr(pos, end - pos);
        pos = end + 1;
        // Doubled slashes collapse here: "a//b" resolves to "a/b".
        if (part.empty())
            continue;
        std::string candidate = out + part;
        // The exact name is tried first, so the folder is scanned only when that fails.
        if (!lost && !entryExists(candidate) && part != "." && part != "..") {
            std::string match = findCaseBlind(out, part);
            if (!match.empty())
                candidate = out + match;
            else
                lost = true;
        }
        out.swap(candidate);
        if (slash != std::string::npos)
            out.push_back('/');
    }
    return out;
}

bool OMediaFilePath::exists() const { return entryExists(resolved()); }
