#include "tools/mkdemo/DemoTaskFile.h"

#include <cstdio>
#include <filesystem>

#include "game/engine/DataBases.h"
#include "game/levelobjects/PickupTable.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/tasks/TaskFile.h"
#include "game/tasks/TaskFileServices.h"
#include "game/tasks/TaskList.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;

// A new game as the task files see it: nothing collected, nothing shown on the menus.
class CNewGameServices : public CDemoSlotServices {
public:
    CNewGameServices() : CDemoSlotServices(kNewGameLevelCode, kNewGameEnergy, nullptr) {}
    int16_t GetItemState(int32_t, int32_t) override { return 0; }  // the HUD's initial states
};
}  // namespace

int32_t LevelCodeOf(const char* c)
{
    return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
                   uint32_t(uint8_t(c[3])));
}

bool WriteTaskFileWithPlayer(const std::string& outDir, const char* file, const char* startPoint,
                             CTaskFileServices& services, std::string* error,
                             const std::vector<std::pair<const char*, int32_t>>& tasks)
{
    std::error_code ec;
    const fs::path old = fs::current_path(ec);
    fs::current_path(outDir, ec);  // task files live in the program folder
    if (ec) {
        *error = "cannot enter " + outDir;
        return false;
    }
    const bool hadTasks = TaskEntries.Count() > 0;
    const CPickupCollectedTable collected = PickupCollectedTable;
    PickupCollectedTable.Clear();
    SetTaskFileServices(&services);
    bool ok;
    {
        // The player makes the task list with the initial tasks and carries the start point.
        C3DTobin player;
        std::snprintf(player.ObjectTag, sizeof player.ObjectTag, "%s", kPlayerTag);
        std::snprintf(player.StartPoint, sizeof player.StartPoint, "%s", startPoint);
        for (const auto& [name, value] : tasks)
            SetTask(name, value);
        ok = TaskGameSave(file);
    }
    // The helpers he made (bubble, cursors, balls...) and the databases they opened go with him.
    UnInitObjects();
    CloseAllDatabases();
    ClosePermanentDatabases();
    SetTaskFileServices(nullptr);
    PickupCollectedTable = collected;
    if (!hadTasks)
        TaskEntries.Clear();
    fs::current_path(old, ec);
    if (!ok)
        *error = "cannot write " + (fs::path(outDir) / file).string();
    return ok;
}

bool WriteDemoTaskFile(const std::string& outDir, std::ostream& log, std::string* error)
{
    CNewGameServices services;
    if (!WriteTaskFileWithPlayer(outDir, kNewGameFile, kNewGameStartPoint, services, error))
        return false;
    log << kNewGameFile << ": " << kNewGameLevelCode << " at " << kNewGameStartPoint << "\n";
    return true;
}

}  // namespace mkdemo
