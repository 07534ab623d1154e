/*
 * Connects the task files to the live game: the accessors forward to globals of the HUD, the
 * player and the shell, and those that take a kind or a menu item check it first. Callers reach
 * them through TaskFileServices(), which returns whatever one shared pointer names: the built-in
 * defaults until SetTaskFileServices swaps it. Nothing is cached, so a read gives the value in
 * force at that call.
 */
#include "game/tasks/TaskFileServices.h"

#include "game/core/DebugLog.h"
#include "game/levels/GameType.h"
#include "game/player/3DPlayer.h"
#include "game/player/PlayerInterface.h"
#include "game/player/PlayerScore.h"
#include "game/shell/Editor.h"
#include "game/ui/HudFunctions.h"

namespace {
CTaskFileServices sDefaults;
CTaskFileServices* sServices = &sDefaults;

// Tests the full 32-bit item before the callers narrow it to int16_t; 65541 would otherwise narrow
// to 5 and reach a real item.
bool ValidItem(int32_t menu, int32_t item)
{
    return menu >= 0 && menu < kHudMenus && item >= 0 && item < kHudMenuItems;
}
}  // namespace

CTaskFileServices& TaskFileServices() { return *sServices; }

void SetTaskFileServices(CTaskFileServices* services) { sServices = services ? services : &sDefaults; }

int32_t CTaskFileServices::LevelCode() { return CurrentGame ? int32_t(CurrentGame->id) : 0; }

// ---- the player's meters

float CTaskFileServices::Energy() { return ::Energy; }
void CTaskFileServices::SetEnergy(float energy) { ::Energy = energy; }
int16_t CTaskFileServices::RedCellCount() { return ::RedCellCount; }
void CTaskFileServices::SetRedCellCount(int16_t count) { ::RedCellCount = count; }
int32_t CTaskFileServices::Score() { return ::Score; }
void CTaskFileServices::SetScore(int32_t score) { ::Score = score; }

// ---- the HUD's own values

int32_t CTaskFileServices::CurrentHint() { return ::CurrentHint; }

void CTaskFileServices::SetCurrentHint(int32_t hint) { ::CurrentHint = hint; }

int32_t CTaskFileServices::PickupCount(int32_t kind) { return IsPickupKind(kind) ? PickupCounts[kind] : 0; }

void CTaskFileServices::SetPickupCount(int32_t kind, int32_t count)
{
    if (IsPickupKind(kind))
        PickupCounts[kind] = count;
}

int16_t CTaskFileServices::GetItemState(int32_t menu, int32_t item)
{
    return ValidItem(menu, item) ? ::GetItemState(menu, int16_t(item)) : 0;
}

void CTaskFileServices::ActivateItem(int32_t menu, int32_t item, int16_t state)
{
    if (ValidItem(menu, item))
        ::ActivateItem(menu, int16_t(item), state);
}

void CTaskFileServices::DeactivateItem(int32_t menu, int32_t item)
{
    if (ValidItem(menu, item))
        ::DeactivateItem(menu, int16_t(item));
}

void CTaskFileServices::PlayerLoadLevel(const char* level, const char* startPoint, const char* returnLevel,
                                        const char* returnStartPoint)
{
    // The cast gives null both when ThePlayer is null and when it is no C3DPlayer; either way the
    // request goes on to the shell.
    if (auto* player = dynamic_cast<C3DPlayer*>(ThePlayer)) {
        player->PlayerLoadLevel(level, startPoint, returnLevel, returnStartPoint);
        return;
    }
    // Without a player the shell is asked for the level itself.
    DebugLog("TaskFile: no player to travel to %s at %s", level ? level : "(null)", startPoint ? startPoint : "(null)");
    // This path passes on only the level; the start point and the return pair are dropped, and
    // without a shell or a level name nothing is requested.
    if (GameShell && level)
        GameShell->LoadLevel(level);
}
