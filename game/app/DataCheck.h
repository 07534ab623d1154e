// The data the game reads from its program folder. A folder without it still starts (the game
// then shows nothing), so the player is told what is missing and how to make it.
#pragma once
#include <string>
#include <vector>

struct RequiredDataEntry {
    const char* name;  ///< relative to the program folder
    bool folder;       ///< a folder (read by listing) rather than a file
    const char* what;  ///< for the player
};

/// Everything the game needs beside the program; keep in step with what the data build makes.
inline constexpr RequiredDataEntry kRequiredData[] = {
    {"alpha.omt", false, "the fonts"},
    {"omt", true, "the picture, model and sound databases"},
    {"gam", true, "the level files"},
};

/// The entries of kRequiredData that `folder` lacks or that cannot be read, in table order.
std::vector<const RequiredDataEntry*> MissingData(const std::string& folder);
/// What the player reads: what is missing and how to make it. "" when nothing is missing.
std::string MissingDataMessage(const std::string& folder, const std::vector<const RequiredDataEntry*>& missing);
/// Says MissingDataMessage on stderr, and in a message box when there is a display. True when
/// nothing is missing.
bool ReportMissingData(const std::string& folder);
