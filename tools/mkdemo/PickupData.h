// The demo's pickups: their pictures in "omt/sprites.omt", their sounds in the effects database
// and the pickups placed in the story level.
#pragma once
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoLevels.h"

class OMediaOmtWriter;

namespace mkdemo {

/// Sound ids of the demo's pickups.
inline constexpr int32_t kPickupChimeSound = 12;   // a coin or gem taken
inline constexpr int32_t kNeedMoreSound = 13;      // a requirement not met
inline constexpr int32_t kStoryPickupSound = 15;   // a story item taken
inline constexpr int32_t kPickupHumSound = 16;     // the humming crystal's loop
/// The pickup whose chain starts a cut-scene names this link.
inline constexpr const char* kPickupCutScene = "CUTPICKUP";

/// The sprite ids "sprites.omt" holds.
std::vector<int32_t> PickupSpriteIds();
/// Writes "omt/sprites.omt" with every pickup picture, and the trophy's and the tool chest's
/// models and textures (PickupModelFiles).
bool MakeSprites(const std::filesystem::path& out, std::ostream& log, std::string* error);
/// Adds the pickups' sounds to the effects database being written.
void AddPickupSounds(OMediaOmtWriter& w);
/// The trophy's and the tool chest's files under "ASE/" and "png/", relative to the program folder.
std::vector<std::string> PickupModelFiles();
/// The trophy and the tool chest of the hall (LV1A).
std::vector<DemoObject> HallLevelPickups();
/// The pickups of the story level (LV1B).
std::vector<DemoObject> StoryLevelPickups();

}  // namespace mkdemo
