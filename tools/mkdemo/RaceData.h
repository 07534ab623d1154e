// The demo's race: the chequered checkpoint banner (image 42 of "sprites.omt"), the race's
// sounds, Emil (a boy in a red cap on a skateboard) with his board, the walled loop "LV2A"
// with its four checkpoints, and save slot 9, which starts there as Emil waits to talk.
#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoLevels.h"
#include "tools/mkdemo/FigureKit.h"

class OMediaOmtWriter;

namespace mkdemo {

inline constexpr const char* kRaceSlotFile = "TobinGame9.tsk";
inline constexpr const char* kRaceLevelCode = "LV2A";
inline constexpr const char* kRaceStartPoint = "START1";
inline constexpr int32_t kRaceScene = 115;
/// The checkpoints in the order they are driven, and where each stands.
struct RacePlace {
    const char* tag;
    float x, z;
};
inline constexpr RacePlace kCheckPoints[] = {
    {"STARTLINE", 0, -1400}, {"CP1", 1400, 0}, {"CP2", 0, 1400}, {"FINISHLINE", -1400, 0}};

std::vector<FigureSequenceFile> EmilSequenceFiles();
/// Image 42 of "sprites.omt".
void AddRaceSprites(OMediaOmtWriter& w);
/// Sounds 102 (Emil's lap) and 174 (a checkpoint passed).
void AddRaceSounds(OMediaOmtWriter& w);
/// "omt/level2a.omt", Emil's sequences and texture, his board and its texture.
bool MakeRaceData(const std::filesystem::path& out, const std::filesystem::path& src, std::ostream& log,
                  std::string* error);
std::vector<std::string> RaceDataFiles();
/// "level2a.gam".
DemoLevel RaceLevel();
/// The hub's way to the race and where Tobin comes back from it.
std::vector<DemoObject> HubRaceObjects();
/// Writes slot 9: LV2A at "START1", SCENE 115, menu 0 item 4 (the scooter) available.
bool WriteRaceSlot(const std::string& outDir, std::ostream& log, std::string* error);

}  // namespace mkdemo
