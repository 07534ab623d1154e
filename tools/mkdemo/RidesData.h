// The fair on the hub: the lift (a mover a pad opens) up to a ledge, the moving target and its
// trophy, the pendulum, the ferris wheel, the merry-go-round, the sumo, the octopus and the pirate
// ship, with the ride tickets on the way; their models, pictures and sounds.
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/mkdemo/AseWriter.h"
#include "tools/mkdemo/DemoLevels.h"

class OMediaOmtWriter;

namespace mkdemo {

/// Where the fair's pieces stand (x, z), for the tests that walk to them.
struct FairPlace {
    float x, z;
};
inline constexpr FairPlace kFairLift{1500, 0};         // the mover and its pad
inline constexpr float kFairLiftTop = 520;              // the mover's top when open
inline constexpr float kFairLedgeTop = 440;             // a step down from it
inline constexpr FairPlace kFairLedge{2000, 0};         // on the ledge
inline constexpr FairPlace kFairRampFoot{3500, 0};
inline constexpr FairPlace kFairMerryGo{4000, -900};
inline constexpr FairPlace kFairMerryGoStart{4000, 0};
inline constexpr FairPlace kFairTicket{4600, -200};      // the first of three, 150 apart along x
inline constexpr FairPlace kFairOctopus{5600, -1300};
inline constexpr FairPlace kFairOctopusStart{5600, 0};
inline constexpr FairPlace kFairShip{7000, 400};
inline constexpr float kFairShipPivot = 780;
inline constexpr FairPlace kFairShipStart{7000, -600};
inline constexpr FairPlace kFairSumo{2900, 1500};
inline constexpr FairPlace kFairSumoStart{2900, 600};
inline constexpr float kFairTargetZ = -1700, kFairTargetY = 150, kFairTargetFromX = 2800, kFairTargetToX = 4400;

/// One shape of "objects.omt": its id, and its name and mesh.
using ObjectShape = std::pair<int, std::pair<const char*, AseMesh>>;

/// The moving target (98) and the ride ticket (116) of "sprites.omt".
void AddRideSprites(OMediaOmtWriter& w);
/// The target's sounds: the miss (198) and the trophy let out (199).
void AddRideSounds(OMediaOmtWriter& w);
/// The merry-go-round, shape 16 of "objects.omt".
void AddRideShapes(std::vector<ObjectShape>& shapes);
/// The ledge with its ramp down, and the posts of the pendulum, the wheel and the ship, into the
/// hub's terrain (`mtl`: the planks).
void AddFairTerrain(AseMesh& m, int mtl);
/// Writes the rides' models and textures.
bool MakeRideData(const std::filesystem::path& out, std::string* error);
/// Those files, relative to the program folder.
std::vector<std::string> RideDataFiles();
/// The fair's objects on the hub (LEV1).
std::vector<DemoObject> HubFair();

}  // namespace mkdemo
