// The task file of a new game, "NewGame.tsk", written by the game's own task-file writer.
#pragma once
#include <ostream>
#include <string>

namespace mkdemo {

inline constexpr const char* kNewGameFile = "NewGame.tsk";
inline constexpr const char* kNewGameLevelCode = "LV1B";
inline constexpr const char* kNewGameStartPoint = "START1";
inline constexpr float kNewGameEnergy = 50;

/// Writes `outDir`/NewGame.tsk: the yard (LV1B) at "START1", energy 50, no counters, score, hint
/// or pickups, the initial menu states and the initial tasks. False (and `error`) on failure.
bool WriteDemoTaskFile(const std::string& outDir, std::ostream& log, std::string* error);

}  // namespace mkdemo
