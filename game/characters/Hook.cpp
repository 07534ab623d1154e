/*
 * Builds a patrolling flyer and keeps it level: the constructor loads the look, sets the physics
 * flags and starts the patrol, and Update replaces the vertical acceleration after the AI's own
 * step.
 */
#include "game/characters/Hook.h"

#include "game/app/DebugLog.h"
#include "game/physics/Physics.h"

namespace {
constexpr float kHookSpeed = 250.0f;  // units/s
constexpr float kHookRadius = 100.0f;
}  // namespace

C3DHook::C3DHook()
{
    SetTypeName("C3DHook");
    DebugLog("C3DHOOK()");
    InitObject();
    SetObjectID(kHookCode);
    SetDesignPhysicsActive(true);
    SetDesignCollisionEnabled(true);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetCollisionKind(2);
    Speed = kHookSpeed;
    CurrentState = AI_PATROL;
    AIState = AI_PATROL;
    TurnRates = OMedia3DVector(1, 1, 1, 0);
    InitPhysics();
}

C3DHook::~C3DHook() = default;

void C3DHook::InitObject()
{
    C3DAI::InitObject();
    // Animations already loaded are kept, so a repeated call loads nothing twice.
    if (EntryCount > 0)
        return;
    InitDatabase();
    Anim3D_CreateAnim("HIDEFAULT", "hook.ase");
    Anim3D_CreateTexture("fan.png", 0);
    if (HighShape) {
        ApplyTexture(HighShape.get(), 0);
        SetShape(HighShape.get());
    }
    SetSequence("DEFAULT", 1);
    SetDesignRadius(kHookRadius);  // the shape set by the sequence brings its own
}

void C3DHook::Update(float dt)
{
    C3DAI::Update(dt);
    const OMedia3DVector a = GetAcceleration();
    // Written after the AI's step so that nothing the AI puts into y survives; x and z are passed
    // back unchanged.
    SetAcceleration(a.x, -CPhysics::Gravity.y, a.z);
}
