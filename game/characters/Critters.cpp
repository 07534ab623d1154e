#include "game/characters/Critters.h"

#include "game/core/DebugLog.h"
#include "game/engine/DataBases.h"
#include "game/engine/Loaders.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/tasks/TaskList.h"

namespace {
constexpr float kLoopRetrySeconds = 1.0f;

struct SBirdLooks {
    const char* walk;
    const char* stop;
    const char* texture;
};
constexpr SBirdLooks kVulture{"vulture02.ase", "vulture01.ase", "vulture.png"};
constexpr SBirdLooks kBat{"batsfly.ase", "batstop.ase", "bats.png"};
constexpr SBirdLooks kSparrow{"sparrow2.ase", "sparrow.ase", "sparrow.png"};

// With no level running (the editor's tools, tests) it is a sparrow.
const SBirdLooks& birdLooks()
{
    const int32_t level = CurrentGame ? CurrentGame->ObjectID : 0;
    if (level == omt_FourCCFrom("LEV5"))
        return kVulture;
    if (level == omt_FourCCFrom("LV5A") || level == omt_FourCCFrom("LV5B"))
        return kBat;
    return kSparrow;
}
}  // namespace

// ---- the pod

C3DPod::C3DPod()
{
    SetTypeName("C3DPOD");
    DebugLog("C3DPOD()");
    C3DAI::InitObject();
    SetObjectID(kPodCode);
    Speed = 500.0f;
    AIState = CurrentState = AI_WAIT;
    for (int32_t slot : {kIdleAnimSlot, kMoveAnimSlot, kFlyAnimSlot, kRestAnimSlot, kAttackAnimSlot})
        SetAnimName(slot, "none");
    SetDesignCollisionEnabled(false);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    TurnRates.y = 0.3f;
    SetDesignIntangible(true);
    if (OMedia3DShape* shape = Load3DShape(OpenDatabase(kPodDatabase), kPodShape)) {
        HighShape = shape;  // kept past the level database's life
        SetShape(shape);
        MakeShapeUnLit(shape);
    } else {
        DebugLog("C3DPod: no shape %ld in %s", long(kPodShape), kPodDatabase);
    }
    SetDesignRadius(100.0f);  // after the shape, which would set its own
    AnimEnabled = 0;  // a fixed shape: no sequence ever plays
    InitPhysics();
}

// ---- the kitten

C3DKitty::C3DKitty()
{
    SetTypeName("C3DKITTY");
    DebugLog("C3DKITTY");
    InitObject();
    SetObjectID(kKittyCode);
    SetGroundAnimNames({"STOP", "WALK", "STOP", "ATTACK"});
    Flying = 0;
    EditorOnly = 1;
    LoopChannel = -1;
    InitPhysics();
}

void C3DKitty::InitObject()
{
    C3DAI::InitObject();
    InitDatabase();
    Anim3D_CreateAnim("HIATTACK", "catrun.ase");
    Anim3D_CreateAnim("HIWALK", "catrun.ase");
    Anim3D_CreateAnim("HISTOP", "catsit.ase");
    Anim3D_CreateTexture("cat.png", 0);
    ApplyTexture(HighShape.get(), 0);
    SetSequence("STOP", 1);
    SetDesignRadius(10.0f);  // after the sequence: its shape would set its own
}

void C3DKitty::PostLoad()
{
    C3DAI::PostLoad();
    if (GetTask(TaskName) >= kKittyGoneLevel) {
        ShowObject(false);
        StopLoop();
        return;
    }
    ShowObject(true);
    LoopWanted = 1;
    StartLoop();
}

void C3DKitty::CheckLevel(int32_t value)
{
    C3DAI::CheckLevel(value);
    if (GetTask(TaskName) >= kKittyGoneLevel)
        StopLoop();
}

void C3DKitty::Pause()
{
    C3DAI::Pause();
    LoopPaused = 1;
    if (LoopPlaying())
        StopChannel(LoopChannel, false);  // the number stays for the resume
}

void C3DKitty::Resume()
{
    C3DAI::Resume();
    LoopPaused = 0;
    StartLoop();
}

void C3DKitty::Update(float dt)
{
    C3DAI::Update(dt);
    if (!IsGameRunning())
        return;
    // A play refused while object sounds were off (a cut-scene's voices) is tried again as soon
    // as they are back on; one refused for want of a channel or of the sound, once a second.
    const bool soundsBack = ObjectSoundsOn && !SoundsWereOn;
    SoundsWereOn = ObjectSoundsOn;
    LoopRetryClock += dt;
    if (!ObjectSoundsOn || !LoopWanted || LoopPaused || LoopPlaying())
        return;
    if (soundsBack || LoopRetryClock >= kLoopRetrySeconds) {
        LoopRetryClock = 0.0f;
        StartLoop();
    }
}

bool C3DKitty::LoopPlaying() const
{
    return LoopChannel >= 0 && LoopChannel < kSoundChannels && SoundChannels[LoopChannel].Owner == this &&
           IsChannelPlaying(LoopChannel);
}

// One loop at most: a playing one is left alone, a stopped one comes back on its own channel
// unless another sound has taken that meanwhile.
void C3DKitty::StartLoop()
{
    if (!LoopWanted || LoopPaused || LoopPlaying())
        return;
    int32_t channel = -1;
    if (LoopChannel >= 0 && LoopChannel < kSoundChannels &&
        (!SoundChannels[LoopChannel].Sound || SoundChannels[LoopChannel].Owner == this))
        channel = LoopChannel;
    LoopChannel = PlaySound3D(this, channel, kKittyLoopSound, true);
}

void C3DKitty::StopLoop()
{
    LoopWanted = 0;
    if (LoopPlaying())
        StopChannel(LoopChannel, false);
    LoopChannel = -1;
}

void C3DKitty::RestoreState() { SetTask(TaskName, GetTask(TaskName)); }

// ---- the bird

C3DSparrow::C3DSparrow()
{
    SetTypeName("C3DSPARROW");
    DebugLog("C3DSPARROW");
    InitObject();
    SetObjectID(kSparrowCode);
    SetDesignAlignToGround(false);
    SetGroundAnimNames({"STOP", "WALK", "STOP", "WALK"});
    SetAnimName(kFlyAnimSlot, "WALK");
    AIState = CurrentState = AI_SCAN;
    FleeFactor = 0.5f;
    Flying = 1;
    InitPhysics();
}

void C3DSparrow::InitObject()
{
    C3DAI::InitObject();
    InitDatabase();
    const SBirdLooks& looks = birdLooks();
    Anim3D_CreateAnim("HIWALK", looks.walk);
    Anim3D_CreateAnim("HISTOP", looks.stop);
    Anim3D_CreateTexture(looks.texture, 0);
    ApplyTexture(HighShape.get(), 0);
    SetSequence("WALK", 1);
    SetDesignRadius(10.0f);  // after the sequence: its shape would set its own
}

void C3DSparrow::CheckLevel(int32_t value)
{
    C3DAI::CheckLevel(value);
    ShowObject(true);
}

void C3DSparrow::RestoreState() { SetTask(TaskName, GetTask(TaskName)); }
