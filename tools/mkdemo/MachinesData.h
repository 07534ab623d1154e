// The demo's machines on the street level (level1c, 'LV1C'): a yellow school bus, a red and a
// green family car and a floating eye on their rounds, a white security jeep with its red light
// on the lookout, a post-box robot whose shape is a database entry, a saucer lifting a person
// through its beam, a gun turret on a ledge and a helicopter. Their models ("jeep.omt",
// "zorvanship.omt", "objectslevel5a.omt", the ".ase" and ".png" files), the street's terrain,
// and their sounds: 6 (the engine's drone), 224 (the bus's singing), "horn", 137 (the turret's
// shot) and 180 (the jeep's siren).
#pragma once
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoLevels.h"

class OMediaOmtWriter;

namespace mkdemo {

/// Where the street level's pieces stand (the end-to-end test goes to them).
struct MachinePlace {
    float x, y, z;
};
inline constexpr MachinePlace kStreetStart{0, 10, 0};
inline constexpr MachinePlace kStreetCar{0, 0, 1200};       // CAR1 crosses Tobin's way north
inline constexpr MachinePlace kStreetSuv{3600, 0, 0};       // SUV1 on the lookout to the east
inline constexpr float kStreetSuvSight = 2500;
inline constexpr MachinePlace kStreetSaucer{-2600, 1400, -400};  // SHIP1 hovers to the west
inline constexpr MachinePlace kStreetTurret{1800, 120, -4200};   // TUR1 on its ledge to the south
inline constexpr float kStreetTurretSight = 3000;
inline constexpr MachinePlace kStreetHeli{-1500, 700, -4500};    // HELI1's round to the south
inline constexpr const char* kStreetFile = "level1c.gam";
/// The street's arrival from the hall, and the hall's way to it.
inline constexpr const char* kStreetArrival = "FROMHALL";
inline constexpr MachinePlace kHallStreetExit{600, 10, -1150};

/// Packs the street's terrain and the machines' databases and writes their sequences and textures.
bool MakeMachinesData(const std::filesystem::path& out, const std::filesystem::path& src, std::ostream& log,
                      std::string* error);
/// The files MakeMachinesData writes, relative to `out`.
std::vector<std::string> MachinesDataFiles();
/// The turret's shape in "objectslevel5a.omt", which the cut-scene data writes.
inline constexpr int32_t kTurretShape = 5;
void AddTurretShape(OMediaOmtWriter& w);
/// Sounds 6, 224, "horn", 137 and 180 into the effects database.
void AddMachineSounds(OMediaOmtWriter& w);
/// The street level with its machines.
DemoLevel StreetLevel();
/// The hall's exit to the street.
std::vector<DemoObject> HallStreetExit();

}  // namespace mkdemo
