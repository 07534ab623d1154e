// The demo data of the enemies on the story level: the hoskel fish (a fat, walking fish on two
// legs with a tail and fins) and an alien guard (a hovering green alien in a purple suit with a big
// head and two antennae), each with its three sequences as ASE files under "ASE\" and its texture;
// their sounds (the alien's attack loop and its four shrink cries); and their places in the level:
// the fish on its patrol F1 -> F2 looking out for Tobin, the guard waiting with its shield.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoLevels.h"
#include "tools/mkdemo/FigureKit.h"

class OMediaOmtWriter;

namespace mkdemo {

/// One sequence file of an enemy: its name under "ASE\" and its frame count.
using EnemySequenceFile = FigureSequenceFile;
std::vector<EnemySequenceFile> EnemySequenceFiles();
/// The ASE text of one sequence; empty for a name not in the list.
std::string EnemySequenceAse(const std::string& file);
/// Writes the sequences, "png/hoskel.png" and "png/zorguard.png" under `out`.
bool MakeEnemyData(const std::filesystem::path& out, std::string* error);
/// The files MakeEnemyData writes, relative to `out`.
std::vector<std::string> EnemyDataFiles();
/// The enemies' sounds into the effects database: 56 (looping) and 243 to 246.
void AddEnemySounds(OMediaOmtWriter& w);
/// The sound ids AddEnemySounds adds.
std::vector<int32_t> EnemySoundIds();
/// The fish with its patrol points and the guard, for the story level.
std::vector<DemoObject> StoryLevelEnemies();

}  // namespace mkdemo
