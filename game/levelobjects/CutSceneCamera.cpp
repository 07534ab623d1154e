/*
 * Plays one shot of a cut scene: a camera watches a tagged target for as long as a voice clip
 * lasts, then hands on to the next trigger. Activate leads to StartCutScene, which passes control
 * on, freezes the objects, exchanges the sound databases, starts the clip and sets Running last.
 * Update then either places the view or calls EndShot. StartFailed and EndShot both lift the
 * freeze and leave through HandOnCutScene, so a broken shot does not stop the chain. The view, the
 * skip flag, the volumes and the active databases are globals shared with the rest of the game.
 */
#include "game/levelobjects/CutSceneCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/characters/AI.h"
#include "game/core/Application.h"
#include "game/core/DebugLog.h"
#include "game/engine/DataBases.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Sound.h"
#include "game/levelobjects/TriggerServices.h"
#include "game/objects/3DAnimated.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/player/Gadgets.h"

namespace {
constexpr int kEscapeKey = 27;
constexpr int kSpaceKey = 32;

// Takes the array by reference, so the size is always the field's own; longer text is cut and
// still terminated.
void SetText(char (&field)[kTextFieldSize], const char* text) { std::snprintf(field, sizeof field, "%s", text); }

// The properties that place the eye, with their defaults: a value of level data that is not a
// number would put the camera at no finite place for the rest of the level.
struct SPlacingValue {
    const char* name;
    // A pointer to member lets one loop check and mend every field in the table.
    float C3DCutSceneCamera::*field;
    float otherwise;
};
constexpr SPlacingValue kPlacingValues[] = {
    {"TargOffsetX", &C3DCutSceneCamera::TargOffsetX, 0.0f},   {"TargOffsetY", &C3DCutSceneCamera::TargOffsetY, 100.0f},
    {"TargOffsetZ", &C3DCutSceneCamera::TargOffsetZ, 200.0f}, {"ZoomSpeed", &C3DCutSceneCamera::ZoomSpeed, 15.0f},
    {"MaxDist", &C3DCutSceneCamera::MaxDist, 600.0f},         {"MinDist", &C3DCutSceneCamera::MinDist, 200.0f},
    {"InitialDist", &C3DCutSceneCamera::InitialDist, 300.0f},
};

void StopVoice(int32_t& channel)
{
    StopChannel(channel, true);
    channel = -1;
}
}  // namespace

// ---- shared by both cut-scene cameras

void SetCutSceneView(const OMedia3DVector& eye, const OMedia3DVector& look)
{
    LastCutSceneView.X = eye.x;
    LastCutSceneView.Y = eye.y;
    LastCutSceneView.Z = eye.z;
    LastCutSceneView.W = eye.w;
    const OMedia3DVector d(look.x - eye.x, look.y - eye.y, look.z - eye.z, 0);
    int ax = 0, ay = 0;
    const bool turn = d.quick_magnitude() > 0.0f;
    if (turn) {
        d.angles(ax, ay);
        LastCutSceneView.AngleX = float(ax);
        LastCutSceneView.AngleY = float(ay);
    }
    // The view has been recorded by now, so LastCutSceneView is current even without a viewport.
    if (!GameViewPort)
        return;
    GameViewPort->place(eye.x, eye.y, eye.z);
    // Looking at the eye itself has no direction: the camera keeps the angles it had.
    if (turn)
        GameViewPort->set_angles(ax, ay, 0);
}

// A share of the effects volume, the one the voice is played at, so the music keeps its proportion
// to the speech.
int32_t CutSceneMusicVolume() { return int32_t(float(EffectsVolume) * kCutSceneMusicShare); }

// SkipChainFlag makes one key press skip the later shots of the chain too. KeyLatch holds off all
// three.
bool CutSceneSkipWanted() { return (KeyDown[kEscapeKey] || KeyDown[kSpaceKey] || SkipChainFlag) && !KeyLatch; }

void HandOnCutScene(C3DTriggerType* caller, const char* next)
{
    CTriggerServices& s = TriggerServices();
    // The null test has to come first, as the others read the text.
    if (!next || SameName(next, "none") || !next[0]) {
        EndChain();  // nothing later ends this scene: its sound, its freeze and a skip end here
        return;
    }
    // A mistyped tag falls back to "DEFAULT", so the chain still reaches an end.
    if (!SameName(next, "DEFAULT") && !FindObjectByTag(next)) {
        DebugLog("cut-scene: NextTrigger %s not found, handing on to DEFAULT", next);
        next = "DEFAULT";
    }
    CGameObject* player = FindObjectByTag(kPlayerTag);
    if (SameName(next, "DEFAULT") && player && s.ControlledObject() == player)
        RestoreChainMusic();  // "DEFAULT" leaves the music alone while the player has control
    // If nobody takes over, the chain is ended here instead of being left open.
    if (!CallNextTrigger(caller, next))
        EndChain();
}

// ---- the camera

C3DCutSceneCamera::C3DCutSceneCamera()
{
    SetTypeName("C3DCutSceneCamera");
    DebugLog("C3DCutSceneCamera()");
    C3DCutSceneCamera::InitObject();
    SetObjectID(kCutSceneCameraCode);
    SpriteIndex = 10;
    SpriteSize = 50;
    EditorOnly = 1;
    SetDesignRadius(150.0f);
    SetDesignCollisionEnabled(false);
    SetDesignPhysicsActive(false);
    SetDesignFlag3(false);
    InitPhysics();
}

C3DCutSceneCamera::~C3DCutSceneCamera() = default;

void C3DCutSceneCamera::InitObject()
{
    C3DTriggerType::InitObject();
    // "none" is what the code below reads as nothing named. PlayerControlled also knows "NULL",
    // which takes control away from whoever has it.
    SetText(CameraTargetName, "none");
    SetText(SoundDatabase, "none");
    SetText(FaceObject, "none");
    SetText(TargetActAnim, "none");
    SetText(TargetDeactAnim, "none");
    SetText(PlayerControlled, "none");
    AddProperty("CameraTarget", CameraTargetName, EDIT_ALPHA);
    AddProperty("SoundDatabase", SoundDatabase, EDIT_ALPHA);
    AddProperty("SoundIndex", SoundIndex, EDIT_LONG);
    AddProperty("FaceObject", FaceObject, EDIT_ALPHA);
    AddProperty("ViewFromCamera", ViewFromCamera, EDIT_LONG);
    AddProperty("TargOffsetX", TargOffsetX, EDIT_FLOAT);
    AddProperty("TargOffsetY", TargOffsetY, EDIT_FLOAT);
    AddProperty("TargOffsetZ", TargOffsetZ, EDIT_FLOAT);
    AddProperty("TargetActAnim", TargetActAnim, EDIT_ALPHA);
    AddProperty("LoopActAnim", LoopActAnim, EDIT_LONG);
    AddProperty("TargetDeactAnim", TargetDeactAnim, EDIT_ALPHA);
    AddProperty("LookVoffset", LookVoffset, EDIT_FLOAT);
    AddProperty("CameraType", CameraType, EDIT_LONG);
    AddProperty("ZoomSpeed", ZoomSpeed, EDIT_FLOAT);
    AddProperty("MaxDist", MaxDist, EDIT_FLOAT);
    AddProperty("MinDist", MinDist, EDIT_FLOAT);
    AddProperty("InitialDist", InitialDist, EDIT_FLOAT);
    AddProperty("PlayerControlled", PlayerControlled, EDIT_ALPHA);
    AddProperty("DeactivateInv", DeactivateInv, EDIT_LONG);
}

void C3DCutSceneCamera::Activate(CGameObject* by)
{
    (void)by;
    StartCutScene();
}

CGameObject* C3DCutSceneCamera::Target() const
{
    // Looked up by tag at each call, so the shot keeps no pointer to an object that may leave the
    // level meanwhile.
    return SameName(CameraTargetName, "none") ? nullptr : FindObjectByTag(CameraTargetName);
}

void C3DCutSceneCamera::StartCutScene()
{
    // Being activated again during its own shot must not restart the clip.
    if (Running)
        return;
    CTriggerServices& s = TriggerServices();
    CGameObject* player = FindObjectByTag(kPlayerTag);
    if (DeactivateInv != 0 && player)
        s.LeaveGadget(player);

    // Three cases: "NULL" leaves nobody in control, "none" or an empty text changes nothing, and
    // anything else is the tag of the object to control.
    if (SameName(PlayerControlled, "NULL")) {
        if (CGameObject* held = s.ControlledObject()) {
            if (auto* t = dynamic_cast<CTaskObject*>(held))
                t->ReturnControl();
            held->StopMotion();
            // Only the heading is kept, so the object stands upright. Destination gets the same
            // heading, so no turn begun earlier carries on.
            const float heading = held->GetRotation().y;
            held->SetRotation(0, heading, 0);
            held->Destination = OMedia3DVector(0, heading, 0, held->Destination.w);
        }
        s.SetCameraTarget(nullptr);
    } else if (PlayerControlled[0] && !SameName(PlayerControlled, "none")) {
        if (CGameObject* next = FindObjectByTag(PlayerControlled))
            s.SetCameraTarget(next);
        else
            DebugLog("C3DCutSceneCamera %s: PlayerControlled %s not found", ObjectTag, PlayerControlled);
    }
    // Sent before the target is looked at, so a camera that only hands control over still switches
    // its object.
    SendNextState(ToggleObject, Toggle);

    // No target to show is a camera that only hands control over, not a failure.
    if (SameName(CameraTargetName, "none"))
        return;
    // From here on each way out has to lift the freeze: StartFailed while starting, EndShot once
    // the shot runs.
    FreezeAllObjects(true);
    CGameObject* target = Target();
    if (!target) {
        DebugLog("C3DCutSceneCamera %s: CameraTarget %s not found", ObjectTag, CameraTargetName);
        // False, because the voice database has not been opened yet and must not be closed.
        StartFailed(false);
        return;
    }

    if (ActiveSongDatabase) {
        auto* tobin = dynamic_cast<C3DTobin*>(player);
        if (tobin) {
            StopChannel(tobin->MusicChannel, false);
            tobin->MusicChannel = -1;  // stopped: a music trigger later in the chain may start its song
        } else {
            StopChannel(SongChannel, false);
        }
        const char* song = player ? s.PlayerMusicDatabase(player) : "none";
        // The channel was stopped above, before the database holding its song goes.
        if (song && song[0] && !SameName(song, "none"))
            CloseDatabase(song);
        ActiveSongDatabase = nullptr;
    }
    MusicVolume = CutSceneMusicVolume();

    if (ActiveSoundDatabase) {
        CloseDatabase(kSoundEffectsDatabase);
        ActiveSoundDatabase = nullptr;
    }
    // Whatever was active before: from now on object sounds would play from the voices.
    SoundEffectsLoaded = 0;
    ActiveSoundDatabase = OpenDatabase(SoundDatabase);
    if (!ActiveSoundDatabase) {
        DebugLog("C3DCutSceneCamera %s: SoundDatabase %s does not open", ObjectTag, SoundDatabase);
        StartFailed(false);
        return;
    }
    VoiceChannel = PlaySoundID(-1, SoundIndex, false);
    // Below zero, the channel itself tells when the shot is over. From zero up, this is the number
    // of seconds to hold a silent shot: a clip of 4.2 s keeps it going while ShotClock is below
    // 4.2.
    VoiceHold = -1.0f;
    if (VoiceChannel == -1) {
        // Without sound (no device, effects off, every channel busy) the story's camera work
        // still plays, as long as the clip would have spoken.
        VoiceHold = SoundSecondsOfID(SoundIndex);
        // A negative length means there is no such clip, so the shot would have no duration at
        // all.
        if (VoiceHold < 0) {
            DebugLog("C3DCutSceneCamera %s: SoundIndex %ld is no clip of %s", ObjectTag, long(SoundIndex),
                     SoundDatabase);
            StartFailed(true);
            return;
        }
        DebugLog("C3DCutSceneCamera %s: SoundIndex %ld gets no channel; the shot holds %.2f s without it",
                 ObjectTag, long(SoundIndex), double(VoiceHold));
    } else {
        SetChannelVolume(VoiceChannel, EffectsVolume);
    }
    for (const SPlacingValue& v : kPlacingValues)
        if (!std::isfinite(this->*v.field)) {
            DebugLog("C3DCutSceneCamera %s: %s %g is not finite; %g taken", ObjectTag, v.name, double(this->*v.field),
                     double(v.otherwise));
            // Written back into the property, so one check at the start serves every later view.
            this->*v.field = v.otherwise;
        }
    // Set only when nothing can fail any more. A failed start leaves it at 0, and the camera can
    // be activated again.
    Running = 1;
    ShotClock = 0.0f;

    if (auto* animated = dynamic_cast<C3DAnimated*>(target); animated && !SameName(TargetActAnim, "none"))
        animated->SetSequence(TargetActAnim, LoopActAnim == 0 ? 0 : 1);
    // Keeps the AI from replacing the sequence just set with one of its own.
    if (auto* ai = dynamic_cast<C3DAI*>(target))
        ai->AnimationsSuppressed = 1;
}

void C3DCutSceneCamera::StartFailed(bool voicesOpen)
{
    FreezeAllObjects(false);
    if (voicesOpen)
        CloseDatabase(SoundDatabase);
    // After a failure "none" becomes "DEFAULT", where HandOnCutScene would otherwise just end the
    // chain.
    HandOnCutScene(this, SameName(NextTrigger, "none") ? "DEFAULT" : NextTrigger);
}

void C3DCutSceneCamera::EndShot(bool skipped)
{
    // May be null if the target has gone; the casts below then give null too and the animation
    // steps are passed over.
    CGameObject* target = Target();
    auto* ai = dynamic_cast<C3DAI*>(target);
    if (skipped) {
        if (auto* tobin = dynamic_cast<C3DTobin*>(FindObjectByTag(kPlayerTag)))
            tobin->MenuKeyLatch = 1;  // the same press must not also ask to quit
        // Read by CutSceneSkipWanted, so the shots that follow are skipped as well.
        SkipChainFlag = 1;
    }
    // A skip too: a chain whose later links do not end in "DEFAULT" must not leave anyone frozen.
    FreezeAllObjects(false);
    // The voice stops before its database is closed further down.
    StopVoice(VoiceChannel);
    VoiceHold = -1.0f;
    // Normal end and skip alike: the AI animates by itself again.
    if (ai)
        ai->AnimationsSuppressed = 0;
    if (!skipped)
        if (auto* animated = dynamic_cast<C3DAnimated*>(target); animated && !SameName(TargetDeactAnim, "none"))
            animated->SetSequence(TargetDeactAnim, 1);
    // Cleared before handing on, because a chain may lead back to this camera and StartCutScene
    // refuses while it is set.
    Running = 0;
    CloseDatabase(SoundDatabase);
    HandOnCutScene(this, NextTrigger);
}

bool C3DCutSceneCamera::VoicePlays() const
{
    return VoiceHold < 0 ? IsChannelPlaying(VoiceChannel) : ShotClock < VoiceHold;
}

float C3DCutSceneCamera::ZoomDistance(float t) const
{
    // With the defaults 300, 15 and 200 the distance is 240 after 4 s and stays at 200 from about
    // 6.7 s on. A negative ZoomSpeed backs away up to MaxDist, which also wins if MinDist is
    // larger.
    return std::min(std::max(InitialDist - ZoomSpeed * t, MinDist), MaxDist);
}

bool C3DCutSceneCamera::ShotView(CGameObject* target, float t, OMedia3DVector& eye, OMedia3DVector& look)
{
    if (!target)
        return false;
    const OMedia3DVector at = target->GetPosition();
    // Type 2 films from where the camera stands, so neither the offsets nor the zoom play a part.
    if (CameraType == 2) {
        eye = GetPosition();
        look = at;
        return true;
    }
    const float d = ZoomDistance(t);
    if (ViewFromCamera == 0) {
        // In this mode the zoom distance takes the place of the Z offset, and the property is
        // overwritten with it at each view.
        TargOffsetZ = d;
        eye = target->LocalToWorld(TargOffsetX, TargOffsetY, d);
        look = OMedia3DVector(at.x, at.y + LookVoffset, at.z, at.w);
        return true;
    }
    const OMedia3DVector p = target->LocalToWorld(TargOffsetX, TargOffsetY, TargOffsetZ);
    const OMedia3DVector own = GetPosition();
    // The eye lies on the line from the offset point to the camera's own place, d units from the
    // point. With the point at (0, 100, 0), the camera at (0, 100, 1000) and d = 240, it is at (0,
    // 100, 240).
    OMedia3DVector u(own.x - p.x, own.y - p.y, own.z - p.z, 0);
    u.normalize();  // a camera standing on the point stays on it
    eye = OMedia3DVector(p.x + u.x * d, p.y + u.y * d, p.z + u.z * d, p.w);
    look = p;
    return true;
}

void C3DCutSceneCamera::SetCameraView(OMedia3DVector eye, OMedia3DVector look) { SetCutSceneView(eye, look); }

void C3DCutSceneCamera::Update(float dt)
{
    C3DTriggerType::Update(dt);
    if (!Running)
        return;
    ShotClock += dt;
    // Tested before the skip, so a key pressed in the very update where the voice ends counts as a
    // normal end and TargetDeactAnim still plays.
    if (!VoicePlays()) {
        EndShot(false);
        return;
    }
    if (CutSceneSkipWanted()) {
        EndShot(true);
        return;
    }
    OMedia3DVector eye, look;
    // Without a target the view stays as it was, and the shot runs on until the voice ends.
    if (ShotView(Target(), ShotClock, eye, look))
        SetCameraView(eye, look);
}
