/*
 * Implements a hanging hazard and the rocks it throws. The stalactite makes its rocks hidden in
 * its constructor; Drop switches on its physics and collision, Update spins it, and Landed hides
 * it and launches the rocks from where it stands. HasLanded blocks a second throw until
 * ResetObject clears it. A rock may be deleted before its stalactite, so ForgetObject clears the
 * pointer and the loops skip null entries.
 */
#include "game/levelobjects/Stalactite.h"

#include "game/core/DebugLog.h"
#include "game/engine/Gfx.h"
#include "game/levelobjects/ChildOwners.h"
#include "game/levelobjects/PickupServices.h"
#include "game/levelobjects/ShapeProps.h"

using StalactiteOwners = CChildOwners<C3DStalagtite>;

namespace {
constexpr float kStalactiteSpin = 20.0f;  // degrees a second about x while falling
constexpr const char* kCaveShapes = "objectslevel5a.omt";
}  // namespace

// ---- rock

C3DRock::C3DRock()
{
    SetTypeName("C3DRock");
    DebugLog("C3DRock()");
    InitObject();
    SetObjectID(kRockCode);
    SetFixedShape(*this, kCaveShapes, 10);
    Spin.x = RandomUnit();
    Spin.y = RandomUnit();
    Spin.z = RandomUnit();
    SetDesignRadius(100.0f);
    SetSavedInLevel(false);
    SetDesignLevelBound(true);
    SetDesignCollisionEnabled(false);
    SetCollisionKind(2);
    SetDesignPhysicsActive(false);
    SetDesignCollidesWithWorld(true);
    SetDesignFollowsGround(true);
    InitPhysics();
}

C3DRock::~C3DRock() = default;

// Sets the timer instead of adding to it: a bounce after 5 s starts again from the full 10 s.
void C3DRock::Landed() { GroundTimer = kRockRestTime; }

void C3DRock::Update(float dt)
{
    C3DAnimated::Update(dt);
    // The timer runs out once per landing, and only that step switches the collision off. A rock
    // that has not landed has a timer of 0 and keeps its collision.
    if (GroundTimer > 0.0f) {
        GroundTimer -= dt;
        if (GroundTimer <= 0.0f)
            SetCollisionEnabled(false);
    }
    // True in flight and again after the rest, while physics is active. With Spin.x at 1, a dt of
    // 0.1 turns it by 10 about x.
    if (GroundTimer <= 0.0f && GetPhysicsActive())
        RotateBy(dt * Spin.x * 100.0f, dt * Spin.y * 50.0f, dt * Spin.z * 70.0f);
}

// ---- stalactite

C3DStalagtite::C3DStalagtite()
{
    SetTypeName("C3DStalagtite");
    DebugLog("C3DStalagtite()");
    InitObject();
    SetObjectID(kStalactiteCode);
    SetFixedShape(*this, kCaveShapes, 4);
    SetDesignRadius(100.0f);
    SetDesignCollisionEnabled(false);
    SetCollisionKind(2);
    SetDesignPhysicsActive(false);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(true);
    SetDesignIntangible(true);
    for (C3DRock*& rock : Rocks) {
        rock = new C3DRock;
        if (rock)
            rock->hide();
    }
    StalactiteOwners::Add(this);
    InitPhysics();
}

C3DStalagtite::~C3DStalagtite() { StalactiteOwners::Remove(this); }

void C3DStalagtite::ForgetObject(CGameObject* gone) { ForgetChild(Rocks, gone); }

void C3DStalagtite::Drop()
{
    PickupServices().PlaySound(-1, kStalactiteDropSound, false);
    // Once it has landed it is gone until the next reset: no hidden obstacles.
    if (HasLanded)
        return;
    SetCollisionEnabled(true);
    SetPhysicsActive(true);
    for (C3DRock* rock : Rocks)
        if (rock)
            rock->SetCollisionEnabled(true);
}

void C3DStalagtite::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    // A stalactite that has landed is hidden and must not be set moving again by a touch.
    if (HasLanded)
        return;
    SetPhysicsActive(true);
}

void C3DStalagtite::Update(float dt)
{
    C3DAnimated::Update(dt);
    // Collision serves as the sign of falling: Drop switches it on and Landed switches it off.
    if (GetCollisionEnabled())
        RotateBy(kStalactiteSpin * dt, 0.0f, 0.0f);
}

void C3DStalagtite::Landed()
{
    hide();
    if (HasLanded)
        return;
    SetCollisionEnabled(false);
    PickupServices().PlaySound(-1, kStalactiteLandSound, false);
    HasLanded = 1;
    const OMedia3DVector at = GetPosition();
    static const OMedia3DVector kThrows[kStalactiteRocks] = {
        {200, 400, 150, 0}, {-100, 500, -250, 0}, {0, 600, 350, 0}};
    for (int i = 0; i < kStalactiteRocks; ++i) {
        C3DRock* rock = Rocks[i];
        if (!rock)
            continue;
        // Placed, given its throw and shown before physics and collision come on, so it starts
        // from the landing point and not from where an earlier throw left it.
        rock->SetPosition4(at.x, at.y, at.z, at.w);
        rock->SetImpulse(kThrows[i].x, kThrows[i].y, kThrows[i].z);
        rock->show();
        rock->SetPhysicsActive(true);
        rock->SetCollisionEnabled(true);
    }
}

void C3DStalagtite::ResetObject()
{
    C3DAnimated::ResetObject();
    // Lets Drop and Landed work in full again. The rocks are left as they are, since the next
    // landing places them anew.
    HasLanded = 0;
    if (hidden())
        show();
}
