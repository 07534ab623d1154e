/*
 * Ties an AI to one entry of the collected-pickup table when CarriesPickup is set: PostLoad draws
 * the entry's number and hides the AI if it is taken, MarkCollected stores the taking, and
 * SetTaskState repeats the hiding.
 */
#include "game/characters/PickupHolderAI.h"

#include <strings.h>

#include "game/core/DebugLog.h"
#include "game/levelobjects/PickupTable.h"
#include "game/levels/GameType.h"
#include "game/levels/LevelGame.h"

namespace {
// The pickups' counter of the current level game; -1 (never taken) without one.
int32_t nextPickupIndex()
{
    auto* level = dynamic_cast<CLevelGame*>(CurrentGame);
    return level ? level->NextPickupIndex() : -1;
}
}  // namespace

C3DPickupHolderAI::C3DPickupHolderAI() = default;
C3DPickupHolderAI::~C3DPickupHolderAI() = default;

void C3DPickupHolderAI::InitObject()
{
    C3DAI::InitObject();
    // The flag is read here, so it has to be set before InitObject runs.
    if (!CarriesPickup)
        return;
    AddProperty("PickupIndex", PickupIndex, EDIT_LONG);
    AddProperty("PIC_NUMBER", PIC_NUMBER, EDIT_LONG);
}

bool C3DPickupHolderAI::IsCollected() const { return PickupCollectedTable.IsCollected(PickupIndex); }

void C3DPickupHolderAI::MarkCollected()
{
    if (!CPickupCollectedTable::IsValidIndex(PickupIndex)) {
        DebugLog("ERROR: %s has pickup index %d outside the table; not stored", ObjectTag, int(PickupIndex));
        return;
    }
    PickupCollectedTable.Set(PickupIndex, 1);
}

void C3DPickupHolderAI::PostLoad()
{
    C3DAI::PostLoad();
    if (!CarriesPickup)
        return;
    // The number comes from a running counter, so it depends on the order in which objects are
    // post-loaded.
    PickupIndex = nextPickupIndex();
    DebugLog("PostLoad::PI=%d", int(PickupIndex));
    ShowObject(!IsCollected());
}

void C3DPickupHolderAI::SetTaskState(int32_t value)
{
    // Runs first, so that the hiding below has the last word.
    CheckLevel(value);
    if (CarriesPickup && strcasecmp(TaskName, "none") != 0 && IsCollected())
        ShowObject(false);
}
