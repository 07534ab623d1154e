/*
 * Writes the trial saved game through the shared task-file writer, with TrialGadget answering
 * which items are available.
 */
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

}  // namespace

bool WriteGadgetTrialSlot(const std::string& outDir, std::ostream& log, std::string* error)
{
    CDemoSlotServices services(kGadgetTrialLevelCode, kGadgetTrialEnergy, &TrialGadget);
    // The log line is written after a successful save; on failure the writer has the error pointer
    // to report through.
    if (!WriteTaskFileWithPlayer(outDir, kGadgetTrialSlotFile, kGadgetTrialStartPoint, services, error))
        return false;
    log << kGadgetTrialSlotFile << ": " << kGadgetTrialLevelCode << " at " << kGadgetTrialStartPoint
        << ", every built gadget on page 0\n";
    return true;
}

}  // namespace mkdemo
