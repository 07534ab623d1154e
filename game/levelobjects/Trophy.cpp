/*
 * Turns steadily until the object the camera follows touches it, then hides, scores, sounds and
 * stops colliding. The model and texture load in DatabaseReady, guarded by a flag so that repeated
 * calls do nothing.
 */
#include "game/levelobjects/Trophy.h"

#include "game/core/DebugLog.h"
#include "game/levelobjects/PickupServices.h"
#include "game/levels/GameType.h"
#include "game/player/PlayerScore.h"

namespace {
constexpr int32_t kTrophySound = 230;
constexpr float kTurnRate = 90.0f;  // degrees a second
}  // namespace

C3DTrophy::C3DTrophy()
{
    SetTypeName("C3DTrophy");
    DebugLog("C3DTrophy()");
    InitObject();
    SetObjectID(kTrophyCode);
    InitDatabase();
    SetDesignRadius(20.0f);
    SetDesignPhysicsActive(false);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DTrophy::~C3DTrophy() = default;

void C3DTrophy::DatabaseReady()
{
    if (AnimationsLoaded)
        return;
    AnimationsLoaded = 1;
    Anim3D_CreateAnim("HIDEFAULT", "trophy.ase");
    Anim3D_CreateTexture("trophy.png", 0);
    if (HighShape) {
        ApplyTexture(HighShape.get(), 0);
        SetShape(HighShape.get());
    }
    SetSequence("DEFAULT", 1);
}

void C3DTrophy::Update(float dt)
{
    C3DAnimated::Update(dt);
    // Scaled by the elapsed time, so the speed does not depend on the frame rate: 0.02 s turns it
    // 1.8 degrees.
    RotateBy(0.0f, kTurnRate * dt, 0.0f);
}

void C3DTrophy::ResetObject()
{
    C3DAnimated::ResetObject();
    show();
}

void C3DTrophy::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    // Without the null test, a null contact would match whenever CameraTarget is null too.
    if (!other || other != CameraTarget)
        return;
    hide();
    AddScore(300);
    PickupServices().PlaySound(-1, kTrophySound, false);
    DisableCollision();
}
