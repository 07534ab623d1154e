/*
 * Drives two missile shooters on top of the AI base: a helicopter that flies and a turret that
 * stays at its design position. Each fills a pool of hidden missiles when constructed. Its Update
 * lets the base AI settle the state first, then advances AIClock, and once a period has passed it
 * fires if that state is AI_ATTACK. Slots are used in rotation, and ForgetObject empties the slot
 * of a deleted missile, so the firing code has to accept null slots.
 */
#include "game/characters/Harrier.h"

#include "game/characters/AIServices.h"
#include "game/core/DebugLog.h"
#include "game/engine/Loaders.h"
#include "game/levelobjects/Missile.h"
#include "game/levelobjects/ShapeProps.h"
#include "game/levels/GameType.h"
#include "game/physics/Physics.h"

namespace {
void noAnimations(C3DAI& ai)
{
    for (int32_t slot : {kIdleAnimSlot, kMoveAnimSlot, kFlyAnimSlot, kRestAnimSlot, kAttackAnimSlot})
        ai.SetAnimName(slot, "none");
}

// Sets the vertical acceleration to the exact opposite of gravity, so the two cancel, and leaves x
// and z alone. Both Updates repeat it in each running step.
void hover(CGameObject& o)
{
    const OMedia3DVector a = o.GetAcceleration();
    o.SetAcceleration(a.x, -CPhysics::Gravity.y, a.z);
}

// Taking the array by reference lets N follow from the pool's declaration, so the whole pool is
// filled whatever its size. The missiles stay hidden and without collision until they are
// launched.
template <int N>
void makePool(C3DMissile* (&pool)[N])
{
    for (C3DMissile*& m : pool) {
        m = new C3DMissile;
        if (!m)
            continue;
        m->hide();
        m->SetDesignCollisionEnabled(false);
    }
}

template <int N>
void forget(C3DMissile* (&pool)[N], CGameObject* gone)
{
    for (C3DMissile*& m : pool)
        if (m == gone)
            m = nullptr;
}

// The design position is where the editor left it; nothing else is applied.
void recordPosition(CGameObject& o) { o.SetDesignPositionV(o.GetPosition()); }
}  // namespace

// ---- the helicopter

C3DHarrier::C3DHarrier()
{
    SetTypeName("C3DHARRIER");
    DebugLog("C3DHarrier()");
    SetDesignRadius(150.0f);
    SetDesignFriction(0.8f);
    SetDesignGroundOffsetFactor(0.7f);
    Speed = 400.0f;
    noAnimations(*this);
    AIState = CurrentState = AI_PATROL_LOOKOUT;
    InitObject();
    SetObjectID(kHarrierCode);
    InitPhysics();
    if (HighShape)
        MakeShapeUnLit(HighShape.get());
    NextMissile = 0;
    MuzzleSide = 1;
    AIClock = 0.0f;
    makePool(Missiles);
}

void C3DHarrier::InitObject()
{
    C3DAI::InitObject();
    DebugLog("InitObject()");
    InitDatabase();
    Anim3D_CreateAnim("HIDEFAULT", "choper.ase");
    Anim3D_CreateTexture("choper.png", 0);
    ApplyTexture(HighShape.get(), 0);
    // Replaces the 150 that the constructor set before calling this method.
    SetDesignRadius(100.0f);
    SetSequence("DEFAULT", 1);
}

void C3DHarrier::ForgetObject(CGameObject* gone)
{
    C3DAI::ForgetObject(gone);
    forget(Missiles, gone);
}

void C3DHarrier::Update(float dt)
{
    C3DAI::Update(dt);
    // Paused, its clock stands like the turret's: a long pause would end in a volley.
    if (!IsGameRunning())
        return;
    AIClock += dt;
    hover(*this);
    if (AIClock <= kHarrierFirePeriod)
        return;
    // The clock restarts and the side swaps whether or not a shot was fired, so an attack that
    // begins mid-period waits only for the rest of it.
    AIClock = 0.0f;
    // MuzzleSide 1 fires from x 150 and 0 from x -150, so successive shots alternate between the
    // sides.
    if (CurrentState == AI_ATTACK)
        FireMissile(MuzzleSide ? 150.0f : -150.0f, -70.0f, 60.0f);
    MuzzleSide = MuzzleSide ? 0 : 1;
}

void C3DHarrier::UpdateRotationToDestination(float dt) { C3DAI::UpdateRotationToDestination(dt); }

void C3DHarrier::ApplyProperties() { recordPosition(*this); }

void C3DHarrier::FireMissile(float x, float y, float z)
{
    C3DMissile* m = Missiles[NextMissile];
    // A slot emptied by a deletion passes its turn, so the rest of the pool still fires.
    NextMissile = int16_t((NextMissile + 1) % kHarrierMissiles);
    if (!m)
        return;
    m->Launch(*this, kHelicopterMissileSpeed, OMedia3DVector(x, y, z, 1));
}

// ---- the turret

C3DZorTurret::C3DZorTurret()
{
    SetTypeName("C3DZORTURRET");
    DebugLog("C3DHarrier()");
    SetDesignRadius(150.0f);
    SetDesignFriction(0.8f);
    SetDesignGroundOffsetFactor(0.7f);
    Speed = 0.0f;
    noAnimations(*this);
    AIState = CurrentState = AI_SCAN;
    // The base set-up and LoadShape together do the work of this class's own InitObject, except
    // for its log line.
    C3DAI::InitObject();
    LoadShape();
    SetObjectID(kZorTurretCode);
    InitPhysics();
    TurnRates = OMedia3DVector(8, 4, 4, 0);
    FollowOffset = OMedia3DVector(0, -500, 2000, 0);
    // With alignment, world contact, ground following and collision all off, the turret is not
    // moved by its surroundings.
    SetDesignAlignToGround(false);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    DisableCollision();
    AIClock = 0.0f;
    FOV = 359.0f;
    VisibleRange = 15000.0f;
    makePool(Missiles);
}

void C3DZorTurret::LoadShape()
{
    SetFixedShape(*this, "objectslevel5a.omt", 5);
    SetMaterialFlags();
}

void C3DZorTurret::InitObject()
{
    C3DAI::InitObject();
    DebugLog("InitObject()");
    LoadShape();
}

void C3DZorTurret::ForgetObject(CGameObject* gone)
{
    C3DAI::ForgetObject(gone);
    forget(Missiles, gone);
}

void C3DZorTurret::ApplyProperties() { recordPosition(*this); }

void C3DZorTurret::Update(float dt)
{
    C3DAI::Update(dt);
    if (!IsGameRunning())
        return;
    AIClock += dt;
    // A shot sets the clock to 0 and the turret 100 units back. Once the recoil time is over, it
    // is put at its design position in each step until the next shot, so that position must have
    // been recorded by ApplyProperties.
    if (AIClock > kTurretRecoilEnd) {
        const OMedia3DVector home = GetDesignPosition();
        SetPosition4(home.x, home.y, home.z, 1.0f);
    }
    hover(*this);
    if (AIClock <= kTurretFirePeriod)
        return;
    AIClock = 0.0f;
    // Aim ahead of what the player steers, by how fast it goes.
    if (CGameObject* controlled = CameraTarget) {
        if (controlled->IsA("C3DTOBIN")) {
            FollowOffset = OMedia3DVector(0, 0, 200, 0);
        } else if (controlled->IsA("C3DROCKET")) {
            const OMedia3DVector d = controlled->GetPosition() - GetPosition();
            FollowOffset = OMedia3DVector(0, 0, 0.35f * d.quick_magnitude(), 0);
        } else if (controlled->IsA("C3DJEEP")) {
            FollowOffset = OMedia3DVector(0, 0, 400, 0);
        }
    }
    if (CurrentState == AI_ATTACK)
        Fire(0, 0, 320);
}

void C3DZorTurret::Fire(float x, float y, float z)
{
    C3DMissile* m = Missiles[NextMissile];
    // A slot emptied by a deletion passes its turn, so the rest of the pool still fires.
    NextMissile = int16_t((NextMissile + 1) % kTurretMissiles);
    if (!m)
        return;
    // The recoil comes before Launch, which therefore gets a turret that has already moved back.
    const OMedia3DVector back = LocalToWorld(0, 0, -100);
    SetPosition4(back.x, back.y, back.z, 1.0f);
    AIServices().PlaySound(-1, kTurretFireSound, false);
    m->SetDesignCollidesWithWorld(false);
    m->SetDesignFollowsGround(false);
    m->Launch(*this, kTurretMissileSpeed, OMedia3DVector(x, y, z, 1));
    // Set after Launch, so 50 stands even if launching gives the missile a radius of its own.
    m->SetDesignRadius(50.0f);
}
