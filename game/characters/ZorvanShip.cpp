/*
 * Flies the saucer and runs its abduction show with a beam and a tumbling abductee. The saucer
 * creates both on levels that have beams, and its Update then places them and alternates between a
 * lifting phase with both visible and a dark phase with both hidden. One timer, CycleTimer, drives
 * both the phase changes and the height of the abductee. Beam and abductee animate themselves in
 * their own updates.
 */
#include "game/characters/ZorvanShip.h"

#include <cmath>

#include "game/core/DebugLog.h"
#include "game/levelobjects/ShapeProps.h"
#include "game/levels/GameType.h"
#include "game/physics/Physics.h"
#include "game/tasks/TaskList.h"

namespace {
constexpr float kBeamFade = 0.5f;
constexpr float kFlickerSeconds = 0.15f;
constexpr float kTumbleDegrees = 300.0f;

void hover(CGameObject& o)
{
    // Cancels gravity by setting an equal and opposite vertical acceleration, while sideways
    // acceleration is kept. It is applied again on each update.
    const OMedia3DVector a = o.GetAcceleration();
    o.SetAcceleration(a.x, -CPhysics::Gravity.y, a.z);
}
}  // namespace

// ---- the beam

C3DTractorBeam::C3DTractorBeam()
{
    SetTypeName("C3DTRACTORBEAM");
    DebugLog("C3DTRACTORBEAM()");
    InitObject();
    InitPhysics();
    SetSavedInLevel(true);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(false);
    SetObjectID(kTractorBeamCode);
    hide();
}

void C3DTractorBeam::InitObject()
{
    C3DAnimated::InitObject();
    DebugLog("InitObject()");
    InitDatabase();
    Anim3D_CreateAnim("HIUP", "zrayupdown.ASE");
    Anim3D_CreateAnim("HISTOP", "zraystop.ASE");
    Anim3D_CreateTexture("zray1.png", 0);
    Anim3D_CreateTexture("zray2.png", 1);
    ApplyTexture(HighShape.get(), 0);
    SetDesignRadius(10.0f);
    SetSequence("STOP", 1);
    SetFade(kBeamFade);
}

void C3DTractorBeam::Update(float dt)
{
    C3DAnimated::Update(dt);
    TexClock += dt;
    WaveClock += dt;
    // The texture swap and the colour change happen together, only when more than 0.15 s has
    // gathered.
    if (TexClock <= kFlickerSeconds)
        return;
    TexClock = 0.0f;
    TextureIndex = TextureIndex ? 0 : 1;
    SetFade(kBeamFade);
    // WaveClock is not reset with TexClock, so the colour follows one slow sine of about 6.28 s,
    // sampled at each swap.
    const float wave = std::sin(WaveClock);
    if (Textures[TextureIndex].Material)
        Textures[TextureIndex].Material->set_color({0.2f, wave, wave, 1.0f});
    ApplyTexture(HighShape.get(), TextureIndex);
}

// ---- the abductee

C3DAbductee::C3DAbductee()
{
    SetTypeName("C3DABDUCTEE");
    DebugLog("C3DABDUCTEE()");
    InitObject();
    SetObjectID(kAbducteeCode);
    InitPhysics();
    SetSavedInLevel(false);
    SetDesignCollisionEnabled(false);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
}

void C3DAbductee::InitObject()
{
    C3DAnimated::InitObject();
    InitDatabase();
    Anim3D_CreateAnim("HISTRUGGLE", "abductstruggle.ase");
    Anim3D_CreateAnim("HISTOP", "abductstop.ase");
    Anim3D_CreateTexture("abducted.png", 0);
    ApplyTexture(HighShape.get(), 0);
    SetDesignRadius(20.0f);
    SetSequence("STRUGGLE", 1);
}

void C3DAbductee::Update(float dt)
{
    C3DAnimated::Update(dt);
    hover(*this);
    // The turn scales with frame time: a frame of 0.02 s gives 6 degrees.
    RotateBy(kTumbleDegrees * dt, 0, 0);
}

// ---- the saucer

bool C3DZorvanShip::IsBeamlessLevel()
{
    // No level running (the editor's tools, tests): a level with beams.
    const int32_t level = CurrentGame ? CurrentGame->ObjectID : 0;
    return level == omt_FourCCFrom("LV1D") || level == omt_FourCCFrom("LV1F");
}

C3DZorvanShip::C3DZorvanShip()
{
    SetTypeName("C3DZORVANSHIP");
    DebugLog("C3DZORVANSHIP()");
    C3DAI::InitObject();
    InitPhysics();
    SetObjectID(kZorvanShipCode);
    Speed = 700.0f;
    AIState = CurrentState = AI_PATROL;
    for (int32_t slot : {kIdleAnimSlot, kMoveAnimSlot, kFlyAnimSlot, kRestAnimSlot, kAttackAnimSlot})
        SetAnimName(slot, "none");
    SetDesignCollisionEnabled(false);
    TurnRates.y = 0.3f;
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetFixedShape(*this, "zorvanship.omt", 0);
    SetDesignRadius(100.0f);  // after the shape, which would set its own
    SetDesignIntangible(true);
    if (!IsBeamlessLevel()) {
        Beam = new C3DTractorBeam;
        if (Beam) {
            Beam->show();
            // Reverses the beam's own setting. The saucer makes a new beam whenever it is
            // constructed, so a saved one would be a second.
            Beam->SetSavedInLevel(false);
        }
        Abductee = new C3DAbductee;
    }
    SetMaterialFlags();
}

C3DZorvanShip::~C3DZorvanShip() { DebugLog("~C3DZORVANSHIP()"); }

// The saucer's destructor deletes neither helper; it only holds pointers to them, which must be
// cleared when one goes away.
void C3DZorvanShip::ForgetObject(CGameObject* gone)
{
    C3DAI::ForgetObject(gone);
    if (Beam == gone)
        Beam = nullptr;
    if (Abductee == gone)
        Abductee = nullptr;
}

void C3DZorvanShip::Update(float dt)
{
    C3DAI::Update(dt);
    const OMedia3DVector p = LocalToWorld(0, 0, kBeamDistance);
    hover(*this);
    // A RequiredLevel of -1 means no condition; with 3, the show waits until the SCENE task
    // reaches 3. Returning here also leaves the cycle timer standing.
    if (IsBeamlessLevel() || (RequiredLevel != -1 && RequiredLevel > GetTask("SCENE")) || !Beam)
        return;
    const OMedia3DVector r = GetRotation();
    Beam->SetPosition4(p.x, p.y, p.z, 1.0f);
    Beam->SetRotation4(r.x, r.y, r.z, r.w);

    CycleTimer -= dt;
    if (Lifting && Abductee) {
        // The timer runs down from kLiftSeconds to 0, so the distance ends at kBeamDistance while
        // the height factor grows from 0. Two seconds into the lift the abductee is at 0.4 of q.y.
        const float t = CycleTimer;
        const OMedia3DVector q = LocalToWorld(0, 0, kBeamDistance + kLiftPull * t);
        Abductee->SetPosition(q.x, 0.2f * (kLiftSeconds - t) * q.y, q.z);
    }
    if (CycleTimer >= 0.0f)
        return;
    // Both phases last kLiftSeconds, and the part of a frame beyond zero is dropped.
    CycleTimer = kLiftSeconds;
    Lifting = Lifting ? 0 : 1;
    if (Lifting) {
        if (Abductee && Abductee->hidden())
            Abductee->show();
        if (Beam->hidden())
            Beam->show();
    } else {
        Beam->hide();
        if (Abductee)
            Abductee->hide();
    }
}
