/*
 * Carries out a level exit, fired either by a touch or by a link of a trigger chain. A touch has
 * to come from the player character and pass the task gate; a chain link skips the gate and finds
 * the player by tag. Both then split into a return trip or a normal trip, and only the normal trip
 * runs the story hooks and the screen fade. Travel, sounds and fades are requested from the
 * trigger services, and the order of those requests matters: hooks before travel, and travel
 * before the pending load is cleared for a fade.
 */
#include "game/levels/LoadLevel.h"

#include <cstdio>

#include "game/core/DebugLog.h"
#include "game/levelobjects/TriggerServices.h"
#include "game/levelobjects/TriggerType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DPlayer.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

namespace {
// Takes the array by reference so its size comes from the type. Longer text is cut to N - 1
// characters and always terminated; null becomes empty text.
template <size_t N>
void copyName(char (&field)[N], const char* name)
{
    std::snprintf(field, N, "%s", name ? name : "");
}

/// The exits that move the story on: at `scene` SCENE becomes `next`; an item to light, and a
/// pickup that is used up.
struct SExitHook {
    const char* tag;
    int32_t scene, next;
    int32_t activateMenu, activateItem;  // -1: none
    int32_t usedPickup;                  // -1: none
};
// The tags differ, so at most one row applies in a call. SCENE must match exactly: LABTONEIGH at
// 60 moves it to 65, and at 61 nothing happens. A second call does nothing, as SCENE has left the
// row's value.
constexpr SExitHook kExitHooks[] = {
    {"LABTONEIGH", 60, 65, 1, 1, -1},
    {"ZORVAN2", 108, 110, -1, -1, -1},
    {"ZORVANS2", 108, 110, -1, -1, -1},
    {"PLANTSAVED", 470, 480, -1, -1, 25},
};
constexpr int32_t kPickupsMenu = 2;
}  // namespace

int32_t ExitFadeState(int32_t fadeType, const char* exitTag)
{
    if (fadeType == -1 || fadeType == 0 || fadeType == 2)
        return fadeType;
    DebugLog("C3DLoadLevel %s: FadeType %d is no exit fade; fading as 0", exitTag ? exitTag : "", int(fadeType));
    return 0;
}

C3DLoadLevel::C3DLoadLevel()
{
    // The name arrays have no initialisers in the class, so they are filled before anything can
    // read them.
    copyName(LevelName, "none");
    copyName(StartPoint, "none");
    copyName(RequiredTask, "none");
    SetTypeName("C3DLoadLevel");
    DebugLog("C3DLoadLevel created");
    C3DLoadLevel::InitObject();
    SetObjectID(kLoadLevelCode);
    copyName(SpriteDatabase, "icons.omt");
    SpriteIndex = 100;
    SpriteSize = 2;
    InitSpriteProperties(200.0f);
    SetDesignRadius(250.0f);
    SetDesignPhysicsActive(false);
    SetDesignFlag3(true);
    SetDesignIntangible(true);
    EditorOnly = 1;
    InitPhysics();
    // Building any exit ends the view hold that LoadFromChain sets for its fade.
    HoldCutSceneView = 0;
}

C3DLoadLevel::~C3DLoadLevel() = default;

void C3DLoadLevel::InitObject()
{
    C3DSprite::InitObject();
    AddProperty("LevelName", LevelName, EDIT_ALPHA);
    AddProperty("StartPoint", StartPoint, EDIT_ALPHA);
    AddProperty("RequiredTask", RequiredTask, EDIT_ALPHA);
    AddProperty("RequiredLevel", RequiredLevel, EDIT_LONG);
    AddProperty("ExactLevel", ExactLevel, EDIT_LONG);
    // Bound to the design radius itself, so there is no second value to keep in step.
    AddProperty("Radius", Design.Radius, EDIT_FLOAT);
    AddProperty("SoundIndex", SoundIndex, EDIT_LONG);
    AddProperty("FadeType", FadeType, EDIT_LONG);
    AddProperty("FadeTime", FadeTime, EDIT_FLOAT);
}

void C3DLoadLevel::PostLoad()
{
    // Put back before the sprite's PostLoad, which so works with icons.omt whatever name the field
    // held.
    copyName(SpriteDatabase, "icons.omt");
    C3DSprite::PostLoad();
}

// ---- the exit's operations

void C3DLoadLevel::ApplyStoryHooks()
{
    for (const SExitHook& h : kExitHooks) {
        if (!SameName(ObjectTag, h.tag) || GetTask("SCENE") != h.scene)
            continue;
        if (h.activateMenu >= 0)
            ActivateItem(h.activateMenu, int16_t(h.activateItem), kItemAvailable);
        SetTask("SCENE", h.next);
        if (h.usedPickup >= 0) {
            // With three of pickup 25 the exit leaves two and the item stays lit; with one it
            // leaves none and the item is put out.
            AddPickupCount(h.usedPickup, -1);
            if (GetPickupCount(h.usedPickup) <= 0)
                DeactivateItem(kPickupsMenu, int16_t(h.usedPickup));
        }
    }
}

void C3DLoadLevel::LoadLevel()
{
    // The two special names are travel rules, not files.
    if (SameName(LevelName, "none") || SameName(LevelName, "RETURN")) {
        DebugLog("C3DLoadLevel %s: LoadLevel of \"%s\" loads no file", ObjectTag, LevelName);
        return;
    }
    // Comes after the check for special names, so an exit that loads nothing does not move the
    // story either.
    ApplyStoryHooks();
    TriggerServices().LoadLevel(LevelName);
}

void C3DLoadLevel::LoadLevelFor(CGameObject* toucher, const char* file, const char* startPoint)
{
    CTriggerServices& s = TriggerServices();
    // Done first, so that the exit's own sound at the end is not stopped with the rest.
    s.StopAllSounds();
    // Any other toucher, or null, only skips the start points; the load goes on.
    if (C3DPlayer* p = dynamic_cast<C3DPlayer*>(toucher)) {
        CopyName(p->StartPoint, startPoint);
        CopyName(p->RestartStartPoint, startPoint);
    }
    ApplyStoryHooks();
    s.LoadLevel(file);
    CGameObject* controlled = s.ControlledObject();
    if (controlled && controlled->IsA("C3DTOBIN"))
        s.MenuActionAndStopFootsteps(controlled);
    PlayExitSound();
}

void C3DLoadLevel::PlayExitSound()
{
    if (SoundIndex != -1)
        TriggerServices().PlaySoundAtEffectsVolume(SoundIndex);
}

bool C3DLoadLevel::GateOpen() const
{
    if (SameName(RequiredTask, "none"))
        return true;
    const int32_t v = GetTask(RequiredTask);
    // Tested before the level, as -1 would otherwise fail a RequiredLevel of 0 or more.
    if (v == -1) {
        DebugLog("C3DLoadLevel %s: task %s is -1, the exit opens", ObjectTag, RequiredTask);
        return true;
    }
    if (v < RequiredLevel)
        return false;
    // Both limits hold together: with level 100 and exact 120 only 120 passes; with level 130 and
    // exact 120 neither 120 nor 130 does.
    return ExactLevel == -1 || v == ExactLevel;
}

void C3DLoadLevel::ReturnTravel(CGameObject* player)
{
    CTriggerServices& s = TriggerServices();
    C3DPlayer* p = dynamic_cast<C3DPlayer*>(player);
    if (!p) {
        DebugLog("C3DLoadLevel %s: RETURN without a player character", ObjectTag);
        return;
    }
    // Asked for in every player mode, while a normal touch does so only in modes 0, 1 and 4.
    s.LeaveGadget(player);
    p->SkipStart = 1;
    p->KeepReturnPosition = 1;
    // The return place is passed as the target and again as the place to come back to. Both flags
    // are set before this call, so the travel can already see them.
    s.PlayerLoadLevel(player, p->ReturnLevel, p->ReturnStartPoint, p->ReturnLevel, p->ReturnStartPoint);
    PlayExitSound();
    player->SetVelocity(0, 0, 0);
}

void C3DLoadLevel::Touched(CGameObject* toucher)
{
    C3DSprite::Touched(toucher);
    // The gate is asked last, so its trace appears only for the player's touches.
    if (!toucher || !toucher->IsA("C3DTOBIN") || !GateOpen())
        return;
    if (SameName(LevelName, "RETURN")) {
        ReturnTravel(toucher);
        return;
    }
    if (SameName(LevelName, "none"))
        return;
    C3DPlayer* p = dynamic_cast<C3DPlayer*>(toucher);
    if (!p) {
        DebugLog("C3DLoadLevel %s: toucher %s is no player character", ObjectTag, toucher->ObjectTag);
        return;
    }
    CTriggerServices& s = TriggerServices();
    const int32_t mode = s.PlayerMode();
    if (mode == 0 || mode == 1 || mode == 4)
        s.LeaveGadget(toucher);
    ApplyStoryHooks();
    // The last two arguments are the place to return to: here the level and start point the player
    // is at now. LoadFromChain passes the existing return place on instead.
    s.PlayerLoadLevel(toucher, LevelName, StartPoint, p->DestinationLevel, p->StartPoint);
    PlayExitSound();
    const int32_t fade = ExitFadeState(FadeType, ObjectTag);
    // With -1 the travel request stays pending as it is; otherwise it is cleared and the fade
    // starts.
    if (fade != -1) {
        s.ClearPendingLoad();
        s.StartHudFade(fade, FadeTime);
    }
}

bool C3DLoadLevel::LoadFromChain()
{
    CTriggerServices& s = TriggerServices();
    CGameObject* player = FindObjectByTag(kPlayerTag);
    if (!player) {
        DebugLog("C3DLoadLevel %s: chain link without the player; the chain stops", ObjectTag);
        return false;
    }
    if (SameName(LevelName, "none")) {
        // Nothing to load: the chain still has to end with the player in control.
        DebugLog("C3DLoadLevel %s: chain link to an exit that loads nothing; the chain ends", ObjectTag);
        // The "DEFAULT" link finishes the chain, and its result becomes the result of this link.
        return CallNextTrigger(nullptr, "DEFAULT");
    }
    s.SetCameraTarget(player);
    if (SameName(LevelName, "RETURN")) {
        ReturnTravel(player);
        ReopenSoundEffects();
        return true;
    }
    C3DPlayer* p = dynamic_cast<C3DPlayer*>(player);
    if (!p) {
        DebugLog("C3DLoadLevel %s: %s is no player character; the chain stops", ObjectTag, kPlayerTag);
        return false;
    }
    ApplyStoryHooks();
    s.PlayerLoadLevel(player, LevelName, StartPoint, p->ReturnLevel, p->ReturnStartPoint);
    const int32_t fade = ExitFadeState(FadeType, ObjectTag);
    if (fade != -1) {
        s.ClearPendingLoad();
        // Set before the fade starts, so the fade already finds the view held.
        HoldCutSceneView = 1;
        s.StartHudFade(fade, FadeTime);
    }
    ReopenSoundEffects();
    return true;
}
