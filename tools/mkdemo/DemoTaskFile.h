// The task file of a new game, "NewGame.tsk", written by the game's own task-file writer.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class CTaskFileServices;

namespace mkdemo {

inline constexpr const char* kNewGameFile = "NewGame.tsk";
inline constexpr const char* kNewGameLevelCode = "LV1B";
inline constexpr const char* kNewGameStartPoint = "START1";
inline constexpr float kNewGameEnergy = 50;

/// Writes `outDir`/`file` as the game saves a game: the real player, tagged "TOB1" and carrying
/// `startPoint`, makes the task list with the initial tasks, and `services` answers for the level,
/// the HUD and the player's values. The run's task list and collected table are left as they
/// were, and the player's helpers and the databases they opened are gone again. False (and
/// `error`) on failure.
/// `tasks` are set after the initial ones.
bool WriteTaskFileWithPlayer(const std::string& outDir, const char* file, const char* startPoint,
                             CTaskFileServices& services, std::string* error,
                             const std::vector<std::pair<const char*, int32_t>>& tasks = {});
/// The four-letter code as a level game type's id.
int32_t LevelCodeOf(const char* code);

/// Writes `outDir`/NewGame.tsk: the yard (LV1B) at "START1", energy 50, no counters, score, hint
/// or pickups, the initial menu states and the initial tasks. False (and `error`) on failure.
bool WriteDemoTaskFile(const std::string& outDir, std::ostream& log, std::string* error);

}  // namespace mkdemo
