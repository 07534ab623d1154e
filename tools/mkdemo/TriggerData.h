// The demo's trigger objects: the editor icons of the trigger volume, the AI trigger and the level
// exit, and what the two linked demo levels hold of them: in the story level an AI trigger that
// moves the story on (and so raises the first hint), a trigger volume that starts a chain, and an
// exit to the hall; in the hall the exit back. Each side has a start point to arrive at.
#pragma once
#include <vector>

#include "tools/mkdemo/DemoLevels.h"

class OMediaOmtWriter;

namespace mkdemo {

/// Where the exits lead and where they stand (the end-to-end test walks into them).
inline constexpr const char* kStoryArrival = "FROMLV1A";  // in level1b, coming from the hall
inline constexpr const char* kHallArrival = "FROMLV1B";   // in level1a, coming from the yard
struct TriggerPlace {
    float x, z, radius;
};
inline constexpr TriggerPlace kTeleportTalk{600, -300, 200};  // level1b's "teleportexplanation"
inline constexpr TriggerPlace kChainVolume{-600, -300, 200};  // level1b's chain start
inline constexpr TriggerPlace kYardExit{0, -1200, 150};       // level1b to the hall
inline constexpr TriggerPlace kYardArrival{0, -800, 0};
inline constexpr TriggerPlace kHallExit{0, -1150, 150};       // level1a back to the yard
inline constexpr TriggerPlace kHallArrivalPlace{0, -700, 0};

/// Adds the icons of "icons.omt" the trigger classes show in edit mode: 0, 9 and 100.
void AddTriggerIcons(OMediaOmtWriter& w);
/// The story level's trigger objects.
std::vector<DemoObject> StoryLevelTriggers();
/// The hall's trigger objects.
std::vector<DemoObject> HallLevelTriggers();

}  // namespace mkdemo
