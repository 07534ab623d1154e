// The demo's flight and rides: the box rocket (also the sub's model) and its flame cone (in the
// jetpack flame's "fire.png"), the
// camel, the sailboat (shape 13 of "objects.omt"), their sounds; the lab's barrel-roll pickup, the
// hub's camel on the meadow and sailboat on the river with the bank's trigger that starts it, and
// the sub in a small sea of its own.
#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tools/mkdemo/AseWriter.h"
#include "tools/mkdemo/DemoLevels.h"
#include "toolkit/assets/OMediaCanvas.h"

class OMediaOmtWriter;

namespace mkdemo {

inline constexpr int kSailboatShape = 13;
inline constexpr int kSailMaterial = 2;  // the sail's own white material in "objects.omt"

/// Where things stand, for the tests that go there.
struct FlightPlace {
    float x, y, z;
};
inline constexpr FlightPlace kLabBarrelRoll{0, 40, 800};    // on the way out from the start
inline constexpr FlightPlace kHubCamelStop{-2000, 0, -6500};  // the camel's first patrol point
inline constexpr FlightPlace kHubCamelTurn{-6000, 0, -6500};  // and its second
inline constexpr FlightPlace kHubBoatFrom{-2600, 0, 5500};    // the sailboat's moorings, on the river
inline constexpr FlightPlace kHubBoatTo{-7000, 0, 5500};
inline constexpr FlightPlace kHubBoatTrigger{-2600, 30, 4600};  // on the bank, south of the river
inline constexpr FlightPlace kSeaSub{0, 200, 600};            // before the sea level's start pad
inline constexpr float kSeaFloorY = -2500;

/// Sounds 195 (the rocket coasting), 196 (its thrust), 197 (a crash), 202 (a missile hit),
/// 203 (a mine or rock hit) and 209 (the camel's plod).
void AddFlightSounds(OMediaOmtWriter& w);
/// The sailboat, shape 13 of "objects.omt".
void AddFlightShapes(std::vector<std::pair<int, std::pair<const char*, AseMesh>>>& shapes);
/// The sail's white texture (material 2 of "objects.omt").
omt_Ref<OMediaCanvas> SailTexture();
/// The rocket's and flame's models and textures, "omt/camel.omt" and the sea's terrain.
bool MakeFlightData(const std::filesystem::path& out, const std::filesystem::path& src, std::ostream& log,
                    std::string* error);
std::vector<std::string> FlightDataFiles();
/// The lab's barrel-roll pickup.
std::vector<DemoObject> LabFlight();
/// The hub's camel and sailboat with their patrols and the boat's trigger.
std::vector<DemoObject> HubFlightRides();
/// The sea (LV4C) with the sub.
DemoLevel SeaLevel();

}  // namespace mkdemo
