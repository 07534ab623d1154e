// The task file of a new game, "NewGame.tsk", written by the game's own task-file writer.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/tasks/TaskFileServices.h"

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

/// A saved slot as the task files see it: the level `levelCode` at `energy`, no counters, score,
/// hint or pickups, the items `onPageZero` tells on page 0 and the phone booth's home destination,
/// as a new player has it.
class CDemoSlotServices : public CTaskFileServices {
public:
    CDemoSlotServices(const char* levelCode, float energy, bool (*onPageZero)(int32_t item))
        : mLevelCode(levelCode), mEnergy(energy), mOnPageZero(onPageZero)
    {
    }
    int32_t LevelCode() override { return LevelCodeOf(mLevelCode); }
    float Energy() override { return mEnergy; }
    int16_t RedCellCount() override { return 0; }
    int32_t Score() override { return 0; }
    int32_t CurrentHint() override { return 0; }
    int32_t PickupCount(int32_t) override { return 0; }
    int16_t GetItemState(int32_t menu, int32_t item) override
    {
        if (menu == 0)
            return mOnPageZero(item) ? 1 : 0;
        return menu == 1 && item == 0 ? 1 : 0;
    }

private:
    const char* mLevelCode;
    float mEnergy;
    bool (*mOnPageZero)(int32_t item);
};

/// Writes `outDir`/NewGame.tsk: the yard (LV1B) at "START1", energy 50, no counters, score, hint
/// or pickups, the initial menu states and the initial tasks. False (and `error`) on failure.
bool WriteDemoTaskFile(const std::string& outDir, std::ostream& log, std::string* error);

}  // namespace mkdemo
