// The player's demo figure: Tobin's animation sequences as ASE files under "ASE\" (each a pose or
// motion of its own made from the demo box figure) and his normal and shock textures.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdemo/FigureKit.h"

namespace mkdemo {

/// One sequence file: its name under "ASE\" and its frame count.
using PlayerSequenceFile = FigureSequenceFile;
/// Every sequence the player loads, in its order.
std::vector<PlayerSequenceFile> PlayerSequenceFiles();
/// The ASE text of one sequence; empty for a name not in the list.
std::string PlayerSequenceAse(const std::string& file);
/// Writes the sequences and "png/tobiarvo.png", "png/tobishock.png" under `out`.
bool MakePlayerFigure(const std::filesystem::path& out, std::string* error);
/// The files MakePlayerFigure writes, relative to `out`.
std::vector<std::string> PlayerFigureFiles();

}  // namespace mkdemo
