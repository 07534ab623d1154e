#include "game/tasks/TaskFileServices.h"
#include "tools/mkdemo/DemoTaskFile.h"
#include "tools/mkdemo/GadgetData.h"

namespace mkdemo {
namespace {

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
    int32_t LevelCode() override { return LevelCodeOf(kGadgetTrialLevelCode); }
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
    CGadgetTrialServices services;
    if (!WriteTaskFileWithPlayer(outDir, kGadgetTrialSlotFile, kGadgetTrialStartPoint, services, error))
        return false;
    log << kGadgetTrialSlotFile << ": " << kGadgetTrialLevelCode << " at " << kGadgetTrialStartPoint
        << ", every built gadget on page 0\n";
    return true;
}

}  // namespace mkdemo
