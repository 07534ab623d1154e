#include <cstdio>
#include <filesystem>

#include "game/engine/DataBases.h"
#include "game/levelobjects/PickupTable.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/tasks/TaskFile.h"
#include "game/tasks/TaskFileServices.h"
#include "game/tasks/TaskList.h"
#include "tools/mkdemo/GadgetData.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;

bool TrialGadget(int32_t item)
{
    for (int32_t g : kGadgetTrialItems)
        if (g == item)
            return true;
    return false;
}

// The trial as the task files see it: the hub, full energy, the gadgets on page 0.
class CGadgetTrialServices : public CTaskFileServices {
public:
    int32_t LevelCode() override
    {
        const char* c = kGadgetTrialLevelCode;
        return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
                       uint32_t(uint8_t(c[3])));
    }
    float Energy() override { return kGadgetTrialEnergy; }
    int16_t RedCellCount() override { return 0; }
    int32_t Score() override { return 0; }
    int32_t CurrentHint() override { return 0; }
    int32_t PickupCount(int32_t) override { return 0; }
    int16_t GetItemState(int32_t menu, int32_t item) override
    {
        if (menu == 0)
            return TrialGadget(item) ? 1 : 0;
        return menu == 1 && item == 0 ? 1 : 0;  // the phone booth's home destination, as a new player has it
    }
};
}  // namespace

bool WriteGadgetTrialSlot(const std::string& outDir, std::ostream& log, std::string* error)
{
    std::error_code ec;
    const fs::path old = fs::current_path(ec);
    fs::current_path(outDir, ec);  // slot files live in the program folder
    if (ec) {
        *error = "cannot enter " + outDir;
        return false;
    }
    const bool hadTasks = TaskEntries.Count() > 0;
    const CPickupCollectedTable collected = PickupCollectedTable;
    PickupCollectedTable.Clear();
    CGadgetTrialServices services;
    SetTaskFileServices(&services);
    bool ok;
    {
        C3DTobin player;  // makes the task list with the initial tasks
        std::snprintf(player.ObjectTag, sizeof player.ObjectTag, "%s", kPlayerTag);
        std::snprintf(player.StartPoint, sizeof player.StartPoint, "%s", kGadgetTrialStartPoint);
        ok = TaskGameSave(kGadgetTrialSlotFile);
    }
    UnInitObjects();
    CloseAllDatabases();
    ClosePermanentDatabases();
    SetTaskFileServices(nullptr);
    PickupCollectedTable = collected;
    if (!hadTasks)
        TaskEntries.Clear();
    fs::current_path(old, ec);
    if (!ok) {
        *error = "cannot write " + (fs::path(outDir) / kGadgetTrialSlotFile).string();
        return false;
    }
    log << kGadgetTrialSlotFile << ": " << kGadgetTrialLevelCode << " at " << kGadgetTrialStartPoint
        << ", every built gadget on page 0\n";
    return true;
}

}  // namespace mkdemo
