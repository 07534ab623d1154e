// The demo's hazards: the cave level "LV3B" (a walled cave floor) with a tesla coil on a switch,
// a power line, a stalactite that falls on whoever walks under it, a fan, a steam valve, a
// geyser, a patrolling rocket and an alien cargo that lays mines; their models, the mine's
// pictures in "sprites.omt" and their sounds.
#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoLevels.h"
#include "tools/mkdemo/RidesData.h"

class OMediaOmtWriter;

namespace mkdemo {

inline constexpr const char* kHazardsLevelCode = "LV3B";
inline constexpr const char* kHazardsLevelFile = "level3b.gam";
/// Where the hazards stand (x, z), for the tests that walk to them.
inline constexpr float kCaveCoilX = -900, kCaveCoilZ = 0;
inline constexpr float kCaveSwitchX = -900, kCaveSwitchZ = -500;
inline constexpr float kCaveValveX = -900, kCaveValveZ = 900;
inline constexpr float kCaveFanX = 900, kCaveFanZ = 1200;  // facing +z: it pushes toward -z
inline constexpr float kCaveStalactiteX = 900, kCaveStalactiteZ = -300;
inline constexpr float kCaveStalactiteY = 800;
/// The hub's way into the cave, east of everything else there, and where Tobin comes back.
inline constexpr float kHubCaveDoorX = 9000, kHubCaveDoorZ = -3000;

/// The mine's ten frames, images 88 to 97.
void AddHazardSprites(OMediaOmtWriter& w);
/// The coil's hum (176), the valve's hiss (188), the stalactite's crack (201) and crash (202).
void AddHazardSounds(OMediaOmtWriter& w);
/// Shapes 4 (stalactite), 8 (geyser) and 10 (rock) of "objectslevel5a.omt".
void AddHazardCaveShapes(OMediaOmtWriter& w);
/// Shape 15 of "objects.omt": the rocket.
void AddHazardObjectShapes(std::vector<ObjectShape>& shapes);
/// "omt/level3B.omt" and the models and textures under "ASE/" and "png/".
bool MakeHazardsData(const std::filesystem::path& out, const std::filesystem::path& src, std::ostream& log,
                     std::string* error);
std::vector<std::string> HazardsDataFiles();
/// "level3b.gam".
DemoLevel HazardsLevel();
/// The hub's door into the cave and its way back.
std::vector<DemoObject> HubHazardsObjects();

}  // namespace mkdemo
