/*
 * Runs trigger chains: a name is looked up, the object found is started in the way its kind needs,
 * and the result says whether the chain was carried on. CallNextTrigger filters out "none" and
 * leaves the dispatch to startLink, which sends "DEFAULT" to runDefault to give control, camera,
 * music and effects back to the player. Links nest as calls, so CChainStep counts the depth in
 * file-wide state and refuses further links once a loop reaches the limit. A second counter,
 * sChainEnds, lets an outer link notice an end reached far below it. EndChain closes a chain that
 * nothing carried on and falls back on runDefault when nobody has control.
 */
#include "game/levelobjects/TriggerType.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "game/core/Application.h"
#include "game/core/DebugLog.h"
#include "game/engine/Sound.h"
#include "game/levelobjects/AITrigger.h"
#include "game/levelobjects/CutSceneCamera.h"
#include "game/levelobjects/MultiCutSceneCamera.h"
#include "game/levelobjects/TriggerServices.h"
#include "game/levels/LoadLevel.h"
#include "game/objects/ObjectList.h"
#include "game/player/Gadgets.h"
#include "toolkit/core/OMediaCosSinTable.h"

uint8_t SkipChainFlag = 0;
uint8_t& SoundEffectsLoaded = ObjectSoundsOn;
uint8_t HoldCutSceneView = 0;
SCutSceneView LastCutSceneView;

namespace {
int sChainDepth = 0;
// Once the guard trips, every step refuses until the whole chain has unwound: a volume both
// notifies and activates, so a loop would otherwise branch out again on the way back.
bool sChainStopped = false;
// Counts the ends of chains ("DEFAULT" and EndChain): a link during which it moved was carried
// on by a later link, however deep.
unsigned sChainEnds = 0;

constexpr int kPageDownKey = 34;

// Null is stored as an empty string, and a longer name is cut to fit with its terminator.
void copyName(char (&field)[kTextFieldSize], const char* name)
{
    std::snprintf(field, sizeof field, "%s", name ? name : "");
}

// Null and objects that are not task objects fail the cast and are left alone.
void unfreeze(CGameObject* object)
{
    if (CTaskObject* t = dynamic_cast<CTaskObject*>(object))
        t->Frozen = 0;
}

/// The end of a sequence: control, camera, music and sound back to the player.
void runDefault()
{
    // Counted before any branch, so the early return and the case without a player also register
    // as an end.
    ++sChainEnds;
    CTriggerServices& s = TriggerServices();
    CGameObject* player = FindObjectByTag(kPlayerTag);
    // The player already has control, so the camera, the song, the music volume and the key latch
    // stay untouched.
    if (player && s.ControlledObject() == player) {
        ReopenSoundEffects();
        unfreeze(player);
        SkipChainFlag = 0;
        return;
    }
    if (player) {
        CGameObject* control = player;
        const int32_t mode = s.PlayerMode();
        // Modes 4 and 1 look for their own vehicle and never reach the sub search. A missing
        // scooter, or one without a rider, leaves control with the player; the rocket ship only
        // has to exist.
        if (mode == 4) {
            CGameObject* jeep = FindObjectByTag("C3DJEEP");
            const CChainRideable* ride = dynamic_cast<const CChainRideable*>(jeep);
            if (ride && ride->HasRider())
                control = jeep;
        } else if (mode == 1) {
            if (CGameObject* ship = FindObjectByTag("C3DROCKETSHIP"))
                control = ship;
        } else if (CGameObject* sub = CObjectList::Find([](CGameObject* o) {
                       const auto* ride = dynamic_cast<const CChainRideable*>(o);
                       return o->IsA("C3DSUB") && ride && ride->HasRider();
                   })) {
            control = sub;  // the sub he pilots carries him on
        }
        s.SetCameraTarget(control);

        // The point lies 500 up and 500 back in the axes of whatever gets control. For an unturned
        // object at (100, 0, 1000) it is (100, 500, 500): a camera 1001 away jumps there, one 999
        // away stays where it is.
        const OMedia3DVector behind = control->LocalToWorld(0, 500, -500);
        OMedia3DVector camera;
        if (s.CameraPosition(camera)) {
            const float dx = camera.x - behind.x, dy = camera.y - behind.y, dz = camera.z - behind.z;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) > kCatchUpDistance)
                s.PlaceCamera(behind);
        }
        KeyLatch = 1;
        const char* music = s.PlayerMusicDatabase(player);
        if (!SameName(music, "none"))
            s.SetPlayerMusicChannel(player, s.StartSong(music));
    }
    s.RestoreMusicVolume();
    ReopenSoundEffects();
    if (player)
        unfreeze(player);
    SkipChainFlag = 0;
}

// Asked after the start, because a scene may refuse or end at once. An object that merely carries
// a camera's type name fails both casts and counts as not playing.
bool scenePlays(CGameObject* object)
{
    if (auto* camera = dynamic_cast<C3DCutSceneCamera*>(object))
        return camera->Running;
    if (auto* talk = dynamic_cast<C3DMultiCutSceneCamera*>(object))
        return talk->Running;
    return false;
}

/// Starts one link; true when the link itself holds the chain now.
bool startLink(C3DTriggerType* caller, const char* name)
{
    // "DEFAULT" is never looked up, so an object with that tag cannot take the place of the
    // chain's end.
    CGameObject* next = SameName(name, "DEFAULT") ? nullptr : FindObjectByTag(name);
    // An AI trigger counts its own level (it is also started by touch), so every link of a chain
    // is one level and only a real loop reaches the guard.
    if (next && !next->IsA("C3DMUSICTRIGGER") && next->IsA("C3DAITRIGGER")) {
        if (C3DAITrigger* ai = dynamic_cast<C3DAITrigger*>(next))
            ai->CallTrigger(caller);
        // False even if the AI trigger led on to an end; CallNextTrigger learns of that from the
        // moved counter.
        return false;
    }
    // Lives until this function returns, so links started from inside the calls below count as
    // deeper levels. A refused step stops "DEFAULT" too.
    CChainStep step(name);
    if (!step.Entered())
        return false;
    if (SameName(name, "DEFAULT")) {
        runDefault();
        return true;
    }
    if (!next) {
        DebugLog("CallNextTrigger: no object named \"%s\"; the chain stops", name);
        return false;
    }
    if (next->IsA("C3DMUSICTRIGGER")) {
        if (C3DTriggerType* music = dynamic_cast<C3DTriggerType*>(next))
            music->StartMusic();
        return false;
    }
    if (next->IsA("C3DCUTSCENECAMERA")) {
        if (C3DTriggerType* camera = dynamic_cast<C3DTriggerType*>(next))
            camera->StartCutScene();
        return scenePlays(next);
    }
    if (next->IsA("C3DMULTICUTSCENE")) {
        next->Activate(caller);
        return scenePlays(next);
    }
    if (next->IsA("C3DLOADLEVEL")) {
        // The type name alone is not enough: if the cast fails, the result is false and nothing
        // loads.
        C3DLoadLevel* exit = dynamic_cast<C3DLoadLevel*>(next);
        return exit && exit->LoadFromChain();
    }
    DebugLog("CallNextTrigger: \"%s\" (%s) is no kind a chain can start; the chain stops", name, next->TypeName());
    return false;
}
}  // namespace

// ---- shared helpers

bool SameName(const char* a, const char* b) { return strcasecmp(a ? a : "", b ? b : "") == 0; }

bool ReopenSoundEffects()
{
    if (!TriggerServices().OpenSoundEffects(kSoundEffectsDatabase))
        return false;
    SoundEffectsLoaded = 1;
    return true;
}

void SendNextState(const char* name, int32_t value)
{
    // Checked before the search, so an object that happens to be tagged "none" is not reached.
    if (!name || SameName(name, "none"))
        return;
    if (CTaskObject* t = dynamic_cast<CTaskObject*>(FindObjectByTag(name)))
        t->NextState(value);
}

SActivatePairs::SActivatePairs()
{
    for (auto& o : Object)
        copyName(o, "none");
}

void SActivatePairs::Register(CGameObject& owner)
{
    for (int i = 0; i < kCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "ActivateState%d", i);
        owner.AddProperty(name, State[i], EDIT_LONG);
        std::snprintf(name, sizeof name, "ActivateObject%d", i);
        owner.AddProperty(name, Object[i], EDIT_ALPHA);
    }
}

CGameObject* SActivatePairs::Select(int32_t taskState) const
{
    for (int i = 0; i < kCount; ++i) {
        // The separate test for -1 keeps unused pairs from matching a task state of -1. A match
        // whose object is missing does not end the search: states 5, 5 with objects GONE, ONE give
        // ONE at state 5 when GONE does not exist.
        if (State[i] == -1 || State[i] != taskState)
            continue;
        if (CGameObject* o = FindObjectByTag(Object[i]))
            return o;
    }
    return nullptr;
}

// Levels 1 to 64 enter; the next one finds the depth at 64 and is refused.
CChainStep::CChainStep(const char* what) : mEntered(!sChainStopped && sChainDepth < kChainDepthLimit)
{
    if (mEntered) {
        ++sChainDepth;
        return;
    }
    // Only the first refusal is traced. Later ones, while the chain unwinds, find the flag set and
    // stay silent.
    if (!sChainStopped)
        DebugLog("ERROR: trigger chain deeper than %d links at \"%s\": stopped (a loop in the level's chain?)",
                 kChainDepthLimit, what ? what : "");
    sChainStopped = true;
}

CChainStep::~CChainStep()
{
    // Refused steps were never counted, so they must not count down. When the outermost step ends,
    // the depth is 0 and the next chain may run.
    if (mEntered && --sChainDepth == 0)
        sChainStopped = false;
}

int ChainDepth() { return sChainDepth; }

// ---- the base

C3DTriggerType::C3DTriggerType()
{
    copyName(ToggleObject, "none");
    copyName(NextTrigger, "none");
    SetTypeName("C3DTriggerType");
    C3DTriggerType::InitObject();
    // Every level load starts with the skip cleared.
    SkipChainFlag = 0;
}

C3DTriggerType::~C3DTriggerType() = default;

void C3DTriggerType::InitObject()
{
    // The sprite's properties come first, so the five below follow them in the list.
    C3DSprite::InitObject();
    AddProperty("Toggle", Toggle, EDIT_LONG);
    AddProperty("ToggleObject", ToggleObject, EDIT_ALPHA);
    AddProperty("NextTrigger", NextTrigger, EDIT_ALPHA);
    AddProperty("FadeType", FadeType, EDIT_LONG);
    AddProperty("FadeTime", FadeTime, EDIT_FLOAT);
}

bool C3DTriggerType::CallNextTrigger(const char* name) { return ::CallNextTrigger(this, name); }

void C3DTriggerType::EditorUpdate(float dt)
{
    C3DSprite::EditorUpdate(dt);
    CTriggerServices& s = TriggerServices();
    if (!s.InEditMode() || !KeyDown[kPageDownKey] || s.EditorSelection() != this)
        return;
    // Latched even when NextTrigger names no existing object.
    KeyLatch = 1;
    CGameObject* next = FindObjectByTag(NextTrigger);
    if (!next)
        return;
    int ax = 0, ay = 0, az = 0;
    s.CameraAngles(ax, ay, az);
    // The offset turns with the camera, so the view keeps its direction and the next link lies
    // ahead. With a quarter turn about y (4096), (-20, 20, -100) becomes (100, 20, -20).
    const OMedia3DVector offset = omt_RotateToWorld(-20, 20, -100, ax, ay, az);
    const OMedia3DVector p = next->GetPosition();
    s.PlaceCamera({p.x + offset.x, p.y + offset.y, p.z + offset.z, 1});
}

// ---- the chain

bool CallNextTrigger(C3DTriggerType* caller, const char* name)
{
    if (!name || SameName(name, "none"))
        return false;
    // Compared for inequality after the link has returned, so one end or several, at whatever
    // depth, count alike.
    const unsigned ends = sChainEnds;
    const bool holds = startLink(caller, name);
    return holds || sChainEnds != ends;
}

void RestoreChainMusic()
{
    CTriggerServices& s = TriggerServices();
    // Only when none plays, so a chain that left a song running never restarts it.
    if (SongChannel == -1 || !IsChannelPlaying(SongChannel)) {
        CGameObject* player = FindObjectByTag(kPlayerTag);
        // Without a player the name is "none", which also keeps SetPlayerMusicChannel from being
        // called with null.
        const char* song = player ? s.PlayerMusicDatabase(player) : "none";
        if (song && song[0] && !SameName(song, "none"))
            s.SetPlayerMusicChannel(player, s.StartSong(song));
    }
    s.RestoreMusicVolume();
}

void EndChain()
{
    if (!TriggerServices().ControlledObject()) {
        runDefault();
        return;
    }
    // Makes the CallNextTrigger calls still waiting further out report that the chain was carried
    // on.
    ++sChainEnds;
    ReopenSoundEffects();
    RestoreChainMusic();
    // Releases every object, while runDefault unfreezes the player alone.
    FreezeAllObjects(false);
    SkipChainFlag = 0;
    KeyLatch = 1;
}
