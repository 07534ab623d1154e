/*
 * Ties a collectible's visibility to two sources, the collected table and a task value. Post-load
 * draws a number, and the table entry under it decides whether the pickup appears; later task
 * changes arrive through SetTaskState, which moves only pickups not yet collected. Both paths end
 * in ShowPickup or HidePickup, which change element, flag and collision together.
 */
#include "game/levelobjects/Pickup.h"

#include <strings.h>

#include "game/core/DebugLog.h"
#include "game/levelobjects/PickupTable.h"
#include "game/levels/LevelGame.h"
#include "game/tasks/TaskList.h"

int32_t NextPickupIndex()
{
    if (CLevelGame* game = dynamic_cast<CLevelGame*>(CurrentGame))
        return game->NextPickupIndex();
    return -1;
}

CPickup::CPickup() { CPickup::InitObject(); }

CPickup::~CPickup() = default;

void CPickup::InitObject()
{
    C3DTriggerType::InitObject();
    AddProperty("PickupIndex", PickupIndex, EDIT_LONG);
    AddProperty("PIC_NUMBER", PIC_NUMBER, EDIT_LONG);
    AddProperty("RequiredLevel", RequiredLevel, EDIT_LONG);
    AddProperty("ExactLevel", ExactLevel, EDIT_LONG);
}

void CPickup::ShowPickup()
{
    show();
    SetFlag1(true);
    EnableCollision();
}

void CPickup::HidePickup()
{
    hide();
    SetFlag1(false);
    DisableCollision();
}

bool CPickup::IsCollected() const
{
    if (!CPickupCollectedTable::IsValidIndex(PickupIndex))
        return TakenOutsideTable != 0;
    return PickupCollectedTable.IsCollected(PickupIndex);
}

void CPickup::PostLoad()
{
    C3DTriggerType::PostLoad();
    // Drawn before IsCollected, which looks the table up by this number.
    PickupIndex = ::NextPickupIndex();
    TakenOutsideTable = 0;
    DebugLog("PostLoad::PI=%d", int(PickupIndex));
    if (IsCollected())
        HidePickup();
    else
        ShowPickup();
}

void CPickup::SetTaskState(int32_t value)
{
    C3DTriggerType::SetTaskState(value);
    if (strcasecmp(TaskName, "none") == 0 || IsCollected())
        return;
    const int32_t v = GetTask(TaskName);
    // With ExactLevel 40 and RequiredLevel 100, a task value of 100 hides the pickup, because the
    // exact rule is asked first.
    if (ExactLevel != -1) {
        if (v == ExactLevel)
            ShowPickup();
        else
            HidePickup();
    } else if (RequiredLevel != -1) {
        if (v >= RequiredLevel)
            ShowPickup();
        else
            HidePickup();
    }
}

void CPickup::RestoreState() { SetTask(TaskName, GetTask(TaskName)); }

void CPickup::EditorUpdate(float dt)
{
    C3DTriggerType::EditorUpdate(dt);
    show();
}
