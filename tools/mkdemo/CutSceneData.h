// The demo's cut-scenes and the small level objects around them: the voices of the story level's
// intro and conversation ("omt/intro1b.omt"), its two songs ("omt/music1b.omt"), the laser beam
// ("omt/objectslevel5a.omt"), their sounds in the effects database, the editor icons of their
// classes, and the objects placed in the story level.
#pragma once
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoLevels.h"

class OMediaOmtWriter;

namespace mkdemo {

inline constexpr int32_t kLaserAlarmSoundId = 56;  // the laser plays it when broken
inline constexpr int32_t kYardHumSound = 730;      // the story level's sound emitter
/// The clips of "intro1b.omt": the intro, then the conversation's two shots.
inline constexpr int32_t kIntroClip = 1, kTalkClip1 = 2, kTalkClip2 = 3;
inline constexpr double kIntroSeconds = 4.0;

/// The files MakeCutSceneData writes, relative to the program folder.
std::vector<std::string> CutSceneFiles();
/// Writes the voice, music and beam databases.
bool MakeCutSceneData(const std::filesystem::path& out, std::ostream& log, std::string* error);
/// Adds the laser's alarm and the emitter's hum to the effects database being written.
void AddCutSceneSounds(OMediaOmtWriter& w);
/// Adds the editor icons of the start point, the cameras, the emitter and the music trigger.
void AddCutSceneIcons(OMediaOmtWriter& w);
/// The story level's objects with its start point scripted: "START1" fires the intro camera and
/// brings the level music; the intro, a conversation, a music trigger, an emitter and two lasers
/// (the first switches the second) are appended.
std::vector<DemoObject> WithCutScenes(std::vector<DemoObject> objects);

}  // namespace mkdemo
