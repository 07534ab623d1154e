/*
 * Plays a scripted conversation as a small state machine driven by Update. StartCutScene checks
 * the first target, takes control away, swaps the sound database for the voices and starts shot 0.
 * From then on Update either moves the camera or, when the voice is over, calls EndSpeech and then
 * StartShot for the next index. EndCutScene is the common exit for a finished, skipped or failed
 * conversation once control is gone. Targets are looked up by name at each use, so a lookup can
 * come back null.
 */
#include "game/levelobjects/MultiCutSceneCamera.h"

#include <algorithm>
#include <cstdio>

#include "game/characters/AI.h"
#include "game/core/DebugLog.h"
#include "game/engine/DataBases.h"
#include "game/engine/Sound.h"
#include "game/levelobjects/CutSceneCamera.h"
#include "game/levelobjects/TriggerServices.h"
#include "game/objects/3DAnimated.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"

namespace {
void SetText(char* field, size_t size, const char* text) { std::snprintf(field, size, "%s", text); }
}  // namespace

C3DMultiCutSceneCamera::C3DMultiCutSceneCamera()
{
    SetTypeName("C3DMultiCutScene");
    DebugLog("C3DMultiCutSceneCamera()");
    C3DMultiCutSceneCamera::InitObject();
    SetObjectID(kMultiCutSceneCode);
    SpriteIndex = 7;
    SpriteSize = 50;
    EditorOnly = 1;
    SetDesignRadius(150.0f);
    SetDesignCollisionEnabled(false);
    SetDesignPhysicsActive(false);
    SetDesignFlag3(false);
    InitPhysics();
}

C3DMultiCutSceneCamera::~C3DMultiCutSceneCamera() = default;

void C3DMultiCutSceneCamera::InitObject()
{
    C3DTriggerType::InitObject();
    SetText(SoundDatabase, sizeof SoundDatabase, "none");
    SetText(TargetDeactAnim, sizeof TargetDeactAnim, "STOP");
    SetText(PlayerControlled, sizeof PlayerControlled, "NULL");
    AddProperty("SoundDatabase", SoundDatabase, EDIT_ALPHA);
    AddProperty("TargetDeactAnim", TargetDeactAnim, EDIT_ALPHA);
    char name[kPropertyNameSize];
    // A shot's values get their defaults before they are registered. SoundIndex -1 marks a shot
    // without a clip, so a freshly made camera has no playable shot.
    for (int i = 0; i < kCutSceneShots; ++i) {
        SetText(CameraTarget[i], kTextFieldSize, "none");
        SetText(TargetAnim[i], kTextFieldSize, "TALK");
        LookatVOffset[i] = 100.0f;
        SoundIndex[i] = -1;
        CameraType[i] = 0;
        std::snprintf(name, sizeof name, "%s%d", "CameraTarget", i);
        AddProperty(name, CameraTarget[i], EDIT_ALPHA);
        std::snprintf(name, sizeof name, "%s%d", "TargetAnim", i);
        AddProperty(name, TargetAnim[i], EDIT_ALPHA);
        std::snprintf(name, sizeof name, "%s%d", "LookatVOffset", i);
        AddProperty(name, LookatVOffset[i], EDIT_FLOAT);
        std::snprintf(name, sizeof name, "%s%d", "SoundIndex", i);
        AddProperty(name, SoundIndex[i], EDIT_LONG);
        std::snprintf(name, sizeof name, "%s%d", "CameraType", i);
        AddProperty(name, CameraType[i], EDIT_LONG);
    }
    AddProperty("PlayerControlled", PlayerControlled, EDIT_ALPHA);
    AddProperty("DeactivateInv", DeactivateInv, EDIT_LONG);
}

void C3DMultiCutSceneCamera::Activate(CGameObject* by)
{
    (void)by;
    StartCutScene();
}

CGameObject* C3DMultiCutSceneCamera::ShotTarget(int32_t shot) const
{
    if (shot < 0 || shot >= kCutSceneShots || SameName(CameraTarget[shot], "none"))
        return nullptr;
    return FindObjectByTag(CameraTarget[shot]);
}

CGameObject* C3DMultiCutSceneCamera::CurrentTarget() const { return ShotTarget(CurrentTargetShot); }
CGameObject* C3DMultiCutSceneCamera::LastSpeaker() const { return ShotTarget(LastSpeakerShot); }

// A target that is not found clears CurrentTargetShot, while LastSpeakerShot changes only for an
// AI. With an AI in shot 0 and a plain object in shot 1, shot 1 becomes current and shot 0 stays
// the last speaker.
CGameObject* C3DMultiCutSceneCamera::TakeTarget(int32_t shot)
{
    CGameObject* target = ShotTarget(shot);
    CurrentTargetShot = target ? shot : -1;
    if (auto* ai = dynamic_cast<C3DAI*>(target)) {
        ai->CurrentState = AI_TALK;  // directly, without the state's entry actions
        LastSpeakerShot = shot;
    }
    return target;
}

void C3DMultiCutSceneCamera::StartCutScene()
{
    CTriggerServices& s = TriggerServices();
    ShotCounter = 0;
    CGameObject* player = FindObjectByTag(kPlayerTag);
    if (DeactivateInv != 0 && player)
        s.LeaveGadget(player);
    if (SameName(CameraTarget[0], "none"))
        return;

    LastSpeakerShot = -1;
    CGameObject* first = TakeTarget(0);
    if (first) {
        if (dynamic_cast<C3DAI*>(first) && !SameName(TargetAnim[0], "none"))
            static_cast<C3DAI*>(first)->SetSequence(TargetAnim[0], 1);
    } else {
        DebugLog("C3DMultiCutSceneCamera %s: CameraTarget0 %s not found", ObjectTag, CameraTarget[0]);
    }
    // This choice lasts only if shot 0 has no AI; otherwise the index goes back to 0 below. With a
    // plain object in shot 0 and an AI in shot 1, a skip during shot 0 calls EndTalk on the AI of
    // shot 1.
    if (dynamic_cast<C3DAI*>(ShotTarget(1)))
        LastSpeakerShot = 1;
    SendNextState(ToggleObject, Toggle);
    // A missing first target stops the start after the toggle was sent but before control is
    // taken, so there is nothing to give back.
    if (!first)
        return;
    first->StopMotion();
    if (dynamic_cast<C3DAI*>(first)) {
        static_cast<C3DAI*>(first)->CurrentState = AI_TALK;
        LastSpeakerShot = 0;
    }

    if (CGameObject* held = s.ControlledObject()) {
        held->StopMotion();
        // Only the y rotation is kept, which leaves the object upright, and Destination gets the
        // same heading so that the two agree.
        const float heading = held->GetRotation().y;
        held->SetRotation(0, heading, 0);
        held->Destination = OMedia3DVector(0, heading, 0, held->Destination.w);
        if (auto* t = dynamic_cast<CTaskObject*>(held))
            t->ReturnControl();
    }
    s.SetCameraTarget(nullptr);

    if (ActiveSoundDatabase) {
        CloseDatabase(kSoundEffectsDatabase);
        ActiveSoundDatabase = nullptr;
    }
    // Whatever was active before: from now on object sounds would play from the voices.
    SoundEffectsLoaded = 0;
    MusicVolume = CutSceneMusicVolume();
    ActiveSoundDatabase = OpenDatabase(SoundDatabase);
    if (!ActiveSoundDatabase) {
        DebugLog("C3DMultiCutSceneCamera %s: SoundDatabase %s does not open", ObjectTag, SoundDatabase);
        EndCutScene();  // control is gone already: the chain must still end with someone in it
        return;
    }
    if (!StartShot()) {
        EndCutScene();
        return;
    }
    Running = 1;
    CurrentLookOffset = LookatVOffset[0];
    CurrentCameraType = CameraType[0];
    ShotCounter = 1;
}

bool C3DMultiCutSceneCamera::StartShot()
{
    const int32_t i = ShotCounter;
    // The end mark -1 is tested before TakeTarget, so an unused shot changes neither the current
    // target nor the last speaker. Index 8, reached after the last shot, stops here too.
    if (i < 0 || i >= kCutSceneShots || SoundIndex[i] == -1)
        return false;
    // An AI whose clip then proves missing is already the last speaker, so EndCutScene calls
    // EndTalk on it.
    CGameObject* target = TakeTarget(i);
    if (!target || !ActiveSoundDatabase)
        return false;
    VoiceChannel = PlaySoundID(-1, SoundIndex[i], false);
    VoiceHold = -1.0f;
    if (VoiceChannel == -1) {
        // Without sound the conversation still plays, each shot as long as its clip.
        VoiceHold = SoundSecondsOfID(SoundIndex[i]);
        if (VoiceHold < 0) {
            DebugLog("C3DMultiCutSceneCamera %s: SoundIndex%ld %ld is no clip of %s", ObjectTag, long(i),
                     long(SoundIndex[i]), SoundDatabase);
            return false;
        }
        DebugLog("C3DMultiCutSceneCamera %s: SoundIndex%ld %ld gets no channel; the shot holds %.2f s without it",
                 ObjectTag, long(i), long(SoundIndex[i]), double(VoiceHold));
    } else {
        SetChannelVolume(VoiceChannel, EffectsVolume);
    }
    if (auto* animated = dynamic_cast<C3DAnimated*>(target); animated && !SameName(TargetAnim[i], "none"))
        animated->SetSequence(TargetAnim[i], 1);
    ShotClock = 0.0f;
    return true;
}

// Must run before the next StartShot, which replaces VoiceChannel and the current target; run
// later, it would stop the new clip and send the stop animation to the new speaker. It clears
// Running, so Update raises it again when another shot starts.
void C3DMultiCutSceneCamera::EndSpeech()
{
    StopChannel(VoiceChannel, true);
    VoiceChannel = -1;
    VoiceHold = -1.0f;
    CGameObject* target = CurrentTarget();
    if (auto* ai = dynamic_cast<C3DAI*>(target))
        ai->AnimationsSuppressed = 0;
    if (auto* animated = dynamic_cast<C3DAnimated*>(target); animated && !SameName(TargetDeactAnim, "none"))
        animated->SetSequence(TargetDeactAnim, 1);
    Running = 0;
}

// Control goes to PlayerControlled before the chain is handed on. With "NULL", or a tag that is
// not found, the camera target is still unchanged when HandOnCutScene is called.
void C3DMultiCutSceneCamera::EndCutScene()
{
    if (!SameName(PlayerControlled, "NULL"))
        if (CGameObject* next = FindObjectByTag(PlayerControlled))
            TriggerServices().SetCameraTarget(next);
    if (auto* ai = dynamic_cast<C3DAI*>(LastSpeaker()))
        ai->EndTalk();
    CloseDatabase(SoundDatabase);
    HandOnCutScene(this, NextTrigger);
}

bool C3DMultiCutSceneCamera::VoicePlays() const
{
    return VoiceHold < 0 ? IsChannelPlaying(VoiceChannel) : ShotClock < VoiceHold;
}

OMedia3DVector C3DMultiCutSceneCamera::ShotOffset(int32_t cameraType, float t)
{
    struct Preset {
        float x, y, z, zoom;
    };
    static constexpr Preset kPresets[] = {
        {0, 140, 300, 15}, {0, 240, 500, 35}, {200, 240, 700, 55}, {-200, 190, 700, 55}};
    // Types 1 to 4 map to entries 0 to 3; other values get a fixed offset without zoom. Type 1 at
    // 2 s gives z = 300 - 15 * 2 = 270; at 20 s the result would be 0 and is held at 100.
    if (cameraType < 1 || cameraType > 4)
        return {0, 40, 200, 0};
    const Preset& p = kPresets[cameraType - 1];
    return {p.x, p.y, std::max(p.z - p.zoom * t, 100.0f), 0};
}

void C3DMultiCutSceneCamera::SetCameraView(OMedia3DVector eye, OMedia3DVector look) { SetCutSceneView(eye, look); }

void C3DMultiCutSceneCamera::Update(float dt)
{
    C3DTriggerType::Update(dt);
    if (!Running)
        return;
    ShotClock += dt;
    // On the frame a clip ends the view is left alone: the new shot starts with ShotClock 0 and
    // first places the camera in the next Update.
    if (!VoicePlays()) {
        EndSpeech();
        if (StartShot()) {
            Running = 1;
            CurrentLookOffset = LookatVOffset[ShotCounter];
            CurrentCameraType = CameraType[ShotCounter];
            ++ShotCounter;
        } else {
            EndCutScene();
            ShotCounter = 0;
        }
        return;
    }
    if (CutSceneSkipWanted()) {
        if (auto* tobin = dynamic_cast<C3DTobin*>(FindObjectByTag(kPlayerTag)))
            tobin->MenuKeyLatch = 1;  // the same press must not also ask to quit
        // Raised before EndCutScene hands on, so that the links reached from there can see the
        // skip.
        SkipChainFlag = 1;
        EndSpeech();
        EndCutScene();
        ShotCounter = 0;
        return;
    }
    CameraOffset = ShotOffset(CurrentCameraType, ShotClock);
    // If the target has gone, the view stays where it was and the shot runs on until its voice
    // ends. The look point is raised by the offset less 60, so the default 100 aims 40 above the
    // target's position.
    if (CGameObject* target = CurrentTarget()) {
        const OMedia3DVector at = target->GetPosition();
        SetCameraView(target->LocalToWorld(CameraOffset.x, CameraOffset.y, CameraOffset.z),
                      OMedia3DVector(at.x, at.y + CurrentLookOffset - 60.0f, at.z, at.w));
    }
}
