// The demo data of Rusko, the robot dog: its nine sequences as ASE files under "ASE\" (each a pose
// or motion of a box-built dog), its texture, the arrow model of the two arrows it shows while
// steered, and its sounds (the loop while steered, the bark when it is sent at an enemy).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdemo/FigureKit.h"

class OMediaOmtWriter;

namespace mkdemo {

inline constexpr int32_t kDogControlLoopSound = 204;  // loops while the player steers the dog
inline constexpr int32_t kDogBarkSound = 996;         // "rusko bark", played by name

/// One sequence file of the dog: its name under "ASE\" and its frame count.
using DogSequenceFile = FigureSequenceFile;
std::vector<DogSequenceFile> DogSequenceFiles();
/// The ASE text of one dog sequence or of "3darrow.ase"; empty for another name.
std::string DogModelAse(const std::string& file);
/// Writes the sequences, "ASE/3darrow.ase" and "png/rusko02.png" under `out`.
bool MakeDogData(const std::filesystem::path& out, std::string* error);
/// The files MakeDogData writes, relative to `out`.
std::vector<std::string> DogDataFiles();
/// The dog's sounds into the effects database.
void AddDogSounds(OMediaOmtWriter& w);

}  // namespace mkdemo
