// The demo's vehicles: "omt/scooter.omt" with the scooter (the robot dog's colours), its dark
// wheel, a car body and the olive tank; the engine hum and the player's finish-line sound; and
// the tank parked on the hub before a house.
#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoLevels.h"

class OMediaOmtWriter;

namespace mkdemo {

/// The tank on the hub: before the house at (4500, 2000), facing its door wall 800 away.
inline constexpr float kHubTankX = 4500, kHubTankZ = 600;
inline constexpr float kHubTankHouseWallZ = 1400;  // the house's -z wall

/// Packs "omt/scooter.omt": shape 0 the scooter, 1 the wheel, 2 a car body, 3 the tank.
bool MakeVehicleData(const std::filesystem::path& out, const std::filesystem::path& src, std::ostream& log,
                     std::string* error);
std::vector<std::string> VehicleDataFiles();
/// Sounds 46 (the engine's hum, looped by the cars) and 163 (the player's lap at the finish line).
void AddVehicleSounds(OMediaOmtWriter& w);
/// The hub's tank.
std::vector<DemoObject> HubVehicles();

}  // namespace mkdemo
