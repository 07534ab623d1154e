// The demo's doors: the door panel model ("doorverl.ase"/"doorverl.png"), the alien door shapes
// of "objectslevel5a.omt" (2 the alien door, 3 the big door), the gate of "objects.omt" (1), the
// door sounds, and the doors of the hall and the yard.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdemo/AseWriter.h"
#include "tools/mkdemo/DemoLevels.h"

class OMediaOmtWriter;

namespace mkdemo {

/// Where the hall's doors stand (x, z); the panel faces z.
struct DoorPlace {
    float x, z;
};
inline constexpr DoorPlace kHallDoor{700, 300};     // opens to Tobin, closes by itself
inline constexpr DoorPlace kHallDoor2{350, -300};   // "DOOR2": a switch works it
inline constexpr DoorPlace kHallGate{-700, 300};    // "GATE1": floor buttons, from SCENE 330
inline constexpr DoorPlace kHallSwing{-700, -300};
inline constexpr DoorPlace kYardAlienDoor{-1800, -1500};  // in the guard's way to the start
inline constexpr int32_t kAlienDoorShape = 2;             // of "objectslevel5a.omt"

/// The gate's bars, shape 1 of "objects.omt" (on the props' four-colour texture: grey bars).
AseMesh GateMesh();
/// Adds the alien door (2) and the big door (3) to "objectslevel5a.omt", with their textures.
void AddAlienDoorShapes(OMediaOmtWriter& w);
/// Adds the loop 59, the end 58, the gate's 150 and 152, and "squeak" to the effects database.
void AddDoorSounds(OMediaOmtWriter& w);
/// Writes the door panel's model and texture.
bool MakeDoorsData(const std::filesystem::path& out, std::string* error);
/// The files MakeDoorsData writes, relative to the program folder.
std::vector<std::string> DoorsDataFiles();
/// The hall's doors (LV1A).
std::vector<DemoObject> HallLevelDoors();
/// The yard's alien door (LV1B).
std::vector<DemoObject> YardLevelDoors();

}  // namespace mkdemo
