// The demo's second chapter: save slot 8 on the hub beside the race, the race's gated way to the
// alien base ("alienbase.gam", LV5A, on the lab terrain's east wing), the base compound with its
// door, buttons, floor pads and gate, and the links on from the base to the cave, the street, the
// hub and the sea and back.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tools/mkdemo/AseWriter.h"
#include "tools/mkdemo/DemoLevels.h"

namespace mkdemo {

// ---- slot 8: the hub beside the race exit, Emil's call made
inline constexpr const char* kChapterTwoSlotFile = "TobinGame8.tsk";
inline constexpr const char* kChapterTwoLevelCode = "LEV1";
inline constexpr const char* kChapterTwoStartPoint = "RACEBACK";
inline constexpr int32_t kChapterTwoScene = 115;
inline constexpr int32_t kChapterTwoScooterItem = 4;  // menu 0

// ---- the base level
inline constexpr const char* kBaseLevelFile = "alienbase.gam";
inline constexpr const char* kBaseLevelCode = "LV5A";
inline constexpr int32_t kBaseLevelScene = 500;  // what the LV5A level start sets

/// A place on the ground (x, z) and, for a touched object, how near Tobin must come.
struct ChapterTwoPlace {
    float x, z, radius;
};

// ---- the start points of the road
inline constexpr const char* kBaseFromRace = "FROMRACE";    // alienbase.gam, south of the compound
inline constexpr const char* kCaveFromBase = "FROMBASE";    // level3b.gam
inline constexpr const char* kStreetFromCave = "FROMCAVE";  // level1c.gam
inline constexpr const char* kHubFromStreet = "FROMSTREET"; // level1.gam, by the fair's path
inline constexpr const char* kSeaFromHub = "FROMHUB";       // level4c.gam, on the pad
inline constexpr const char* kHubFromSea = "SEABACK";       // level1.gam, by the moorings

inline constexpr ChapterTwoPlace kBaseFromRacePlace{20000, -4000, 0};
inline constexpr ChapterTwoPlace kCaveFromBasePlace{1200, -1500, 0};
inline constexpr ChapterTwoPlace kStreetFromCavePlace{-800, -600, 0};
inline constexpr ChapterTwoPlace kHubFromStreetPlace{1200, -400, 0};
inline constexpr ChapterTwoPlace kSeaFromHubPlace{0, -250, 0};
inline constexpr ChapterTwoPlace kHubFromSeaPlace{-3600, 4200, 0};

// ---- the new exits: the level they stand in, where, and where they lead
struct ChapterTwoExit {
    const char* tag;
    const char* level;  // the level file it stands in
    ChapterTwoPlace place;
    const char* toLevel;
    const char* toStart;
    ChapterTwoPlace toPlace;  // where that start point stands
};
inline constexpr int32_t kRaceBaseExitScene = 130;  // "TOBASE" opens once the race is won
inline constexpr ChapterTwoExit kRaceBaseExit{"TOBASE", "level2a.gam", {-1750, 400, 150},
                                              kBaseLevelFile, kBaseFromRace, kBaseFromRacePlace};
inline constexpr ChapterTwoExit kBaseCaveExit{"TOCAVE", kBaseLevelFile, {20000, 2600, 150},
                                              "level3b.gam", kCaveFromBase, kCaveFromBasePlace};
inline constexpr ChapterTwoExit kCaveStreetExit{"TOSTREET", "level3b.gam", {1200, -1850, 150},
                                                "level1c.gam", kStreetFromCave, kStreetFromCavePlace};
inline constexpr ChapterTwoExit kStreetHubExit{"TOHUB", "level1c.gam", {-800, -1400, 150},
                                               "level1.gam", kHubFromStreet, kHubFromStreetPlace};
inline constexpr ChapterTwoExit kHubSeaExit{"TOSEA", "level1.gam", {-3600, 4700, 150},
                                            "level4c.gam", kSeaFromHub, kSeaFromHubPlace};
inline constexpr ChapterTwoExit kSeaHubExit{"TOHUB", "level4c.gam", {-300, 250, 100},
                                            "level1.gam", kHubFromSea, kHubFromSeaPlace};
/// Every new exit, in the order the road meets them.
inline constexpr ChapterTwoExit kChapterTwoExits[] = {kRaceBaseExit, kBaseCaveExit, kCaveStreetExit,
                                                      kStreetHubExit, kHubSeaExit, kSeaHubExit};

// ---- the base: a field to fly over (south), the walled compound (x 19000..21000, z 0..2000)
inline constexpr float kBaseWestX = 19000, kBaseEastX = 21000, kBaseSouthZ = 0, kBaseNorthZ = 2000;
inline constexpr float kBaseYardNorthZ = 3200;  // the exit's walled, roofed yard behind the gate
inline constexpr float kBaseWallHeight = 400;
/// The wing's floor: x 18000..22000, z -6000..4000. From anywhere on the lab's floor (x <= 2000)
/// it is at least the LV5A fog's end (16000) away, so neither sees the other.
inline constexpr float kBaseWingWestX = 18000, kBaseWingSouthZ = -6000;
inline constexpr ChapterTwoPlace kBaseLanding{20000, -1200, 0};  // south of the compound, in the open
/// The cargo craft's round over the field, and how high it flies.
inline constexpr ChapterTwoPlace kBaseCargo{20000, -2600, 0};
inline constexpr float kBaseCargoY = 700;
inline constexpr const char* kBaseCargoTag = "CARGO1";
/// The lever switch outside the south wall works the door in its opening.
inline constexpr const char* kBaseSwitchTag = "BASESWITCH";
inline constexpr const char* kBaseDoorTag = "BASEDOOR";
inline constexpr ChapterTwoPlace kBaseSwitch{20300, -250, 0};
inline constexpr ChapterTwoPlace kBaseDoor{20000, kBaseSouthZ, 0};
/// Inside: the push-button pair that takes turns.
inline constexpr const char* kBaseButtonTags[2] = {"BUTTON1", "BUTTON2"};
inline constexpr ChapterTwoPlace kBaseButtons[2] = {{19500, 500, 0}, {20500, 500, 0}};
/// The floor pads in the order they light; the last, in front of the gate, opens it.
inline constexpr const char* kBaseFloorPadTags[3] = {"FLOOR1", "FLOOR2", "FLOOR3"};
inline constexpr ChapterTwoPlace kBaseFloorPads[3] = {{19600, 900, 0}, {20400, 1300, 0}, {20000, 1650, 0}};
/// The gate in the north wall's opening; the exit "TOCAVE" is beyond it.
inline constexpr const char* kBaseGateTag = "GATE1";
inline constexpr ChapterTwoPlace kBaseGate{20000, kBaseNorthZ, 0};

/// The east wing of "omt/level5a.omt": the field's floor, the compound's walls with their two
/// openings and the roof over the exit's yard (materials 50, 56 and 130 of the lab terrain).
std::vector<std::pair<std::string, AseMesh>> BaseWingShapes();
/// "alienbase.gam".
DemoLevel BaseLevel();
/// The race's gated way to the base.
std::vector<DemoObject> RaceChapterTwoObjects();
/// The cave's arrival from the base and its way on to the street.
std::vector<DemoObject> CaveChapterTwoObjects();
/// The street's arrival from the cave and its way on to the hub.
std::vector<DemoObject> StreetChapterTwoObjects();
/// The hub's arrivals from the street and the sea, and its way to the sea.
std::vector<DemoObject> HubChapterTwoObjects();
/// The sea's arrival from the hub and its way back.
std::vector<DemoObject> SeaChapterTwoObjects();
/// Writes slot 8: the hub at "RACEBACK", SCENE 115, energy full, the scooter and the baseballs.
bool WriteChapterTwoSlot(const std::string& outDir, std::ostream& log, std::string* error);
/// The files the chapter adds, relative to the program folder.
std::vector<std::string> ChapterTwoFiles();

}  // namespace mkdemo
