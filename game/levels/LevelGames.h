// The level game types: one class per level, all driven by one table of level constants.
#pragma once
#include <cstdint>

class CGameObject;

/// Builds the game type of a level code ('LEV1' ... 'VR08'); its constructor runs the level's
/// set-up and makes it CurrentGame. Null for a code that is no level.
CGameObject* CreateLevelGame(int32_t code);
