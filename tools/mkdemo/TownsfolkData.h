// The street's townsfolk: eight talking characters of the story standing and walking on the
// pavements of the street level (level1c). Each is a box figure of his own (build, coat, hat,
// beard and colours), with his sequences under "ASE\" and his texture under "png\".
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoLevels.h"

namespace mkdemo {

/// Writes every person's sequences and texture.
bool MakeTownsfolkData(const std::filesystem::path& out, std::string* error);
/// The files MakeTownsfolkData writes, relative to the program folder.
std::vector<std::string> TownsfolkDataFiles();
/// The townsfolk and their patrol points on the street's pavements.
std::vector<DemoObject> StreetTownsfolk();

}  // namespace mkdemo
