/*
 * Runs two moving objects frame by frame. The projectile keeps one clock, Age, for both of its
 * phases: it grows and changes colour in flight, and a touch on a character restarts the clock for
 * the shrinking phase. The rocket lets the AI move it first, then drops smoke from a ring of puffs
 * made in its constructor and puts its design rotation back. Neither deletes itself here; a spent
 * projectile is hidden and switched off.
 */
#include "game/levelobjects/Projectiles.h"

#include <cmath>
#include <cstring>

#include "game/core/DebugLog.h"
#include "game/levelobjects/ChildOwners.h"
#include "game/levelobjects/ShapeProps.h"
#include "game/levelobjects/Smoke.h"

namespace {
constexpr float kProjectileGrowth = 20.0f;   // size a second while glowing
// With the shrink rate below, a sprite of size 50 jumps to 550 on a hit and is back at 50 after
// the 5 s it sticks.
constexpr float kStuckSize = 500.0f;         // above SpriteSize on a character
constexpr float kStuckShrink = 100.0f;       // size a second
constexpr float kProjectileAlpha = 0.9f;
}  // namespace

// ---- projectile

C3DProjectile::C3DProjectile()
{
    SetTypeName("C3DProjecile");
    DebugLog("C3DProjectile()");
    InitObject();
    SetObjectID(kProjectileCode);
    std::strcpy(SpriteDatabase, "effects.omt");
    SpriteIndex = 0;
    SpriteSize = 50;
    SetDesignRadius(150.0f);
    SetSavedInLevel(false);
    InitPhysics();
}

C3DProjectile::~C3DProjectile() = default;

void C3DProjectile::PostLoad()
{
    C3DSpriteObject::PostLoad();
    set_blend(6, 1);
}

// Takes the projectile out of play without deleting it. Hiding alone would leave its collision and
// physics running. It may be called again on later frames with no further effect.
void C3DProjectile::End()
{
    hide();
    DisableCollision();
    SetPhysicsActive(false);
}

void C3DProjectile::Update(float dt)
{
    C3DSpriteObject::Update(dt);
    // Counts from creation, or from the latest character touched.
    Age += dt;
    if (Stuck) {
        const float size = float(SpriteSize) + kStuckSize - kStuckShrink * Age;
        set_size(size, size);
        // Strictly greater, so a projectile at exactly 5 s still sticks, whereas the glow below
        // ends at exactly 6 s.
        if (Age > kProjectileStuck) {
            Stuck = 0;
            // Hidden and harmless at once: no unseen obstacle for another character.
            End();
        }
    } else if (Age >= kProjectileLife) {
        End();
    } else {
        const float size = float(SpriteSize) + kProjectileGrowth * Age;
        set_size(size, size);
        // Three different rates make the colour drift instead of pulsing as one.
        Red = std::sin(Age);
        Green = std::sin(0.5f * Age);
        Blue = std::sin(1.5f * Age);
        set_color({kProjectileAlpha, Red, Green, Blue});
    }
}

void C3DProjectile::Touched(CGameObject* other)
{
    C3DSpriteObject::Touched(other);
    if (!other)
        return;
    // IsA also accepts names that merely contain this one, such as a trigger's, so the cast
    // decides whether there is a Speed to stop.
    if (other->IsA("C3DAI")) {
        if (auto* ai = dynamic_cast<C3DAI*>(other)) {
            const float size = float(SpriteSize) + kStuckSize;
            set_size(size, size);
            const OMedia3DVector at = other->GetPosition();
            SetPosition4(at.x, at.y, at.z, at.w);
            SetVelocity(0.0f, 0.0f, 0.0f);
            Stuck = 1;
            // Starts the stuck time afresh, also when the projectile was already stuck to another
            // character.
            Age = 0.0f;
            ai->Speed = 0.0f;
        } else {
            DebugLog("C3DProjectile %s: %s is named like an AI but is none", ObjectTag, other->ObjectTag);
        }
    }
    if (other->IsA("C3DTERRAIN"))
        hide();
}

// ---- rocket

C3DRocket::C3DRocket()
{
    SetTypeName("C3DZorvanShip");
    DebugLog("C3DRocket()");
    CurrentState = AIState = AI_PATROL;
    // Clears the animation names over the whole range of slots, since the rocket has a fixed
    // shape.
    for (int32_t slot = kIdleAnimSlot; slot <= kAttackAnimSlot; ++slot)
        SetAnimName(slot, "none");
    TurnRates.y = 0.3f;
    SetObjectID(kRocketCode);
    SetFixedShape(*this, "objects.omt", 15);
    SetDesignRadius(100.0f);  // after the shape, which brings its own
    SetDesignCollisionEnabled(true);
    SetDesignCollidesWithWorld(true);
    SetDesignFollowsGround(true);
    SetDesignIntangible(true);
    // The puffs are made once and reused. An allocation may answer null, so a slot can be empty
    // from the start.
    for (C3DNewSmokePuff*& puff : Puffs) {
        puff = new C3DNewSmokePuff;
        if (puff)
            puff->hide();
    }
    InitPhysics();
}

C3DRocket::~C3DRocket() = default;

// Empties the slot of a puff that is being deleted, so that Update skips it instead of using a
// dead pointer.
void C3DRocket::ForgetObject(CGameObject* gone)
{
    C3DAI::ForgetObject(gone);
    ForgetChild(Puffs, gone);
}

void C3DRocket::PostLoad()
{
    C3DAI::PostLoad();
    SetDesignRadius(1.0f);
}

void C3DRocket::Update(float dt)
{
    C3DAI::Update(dt);
    // Runs in the other states too, so a rocket returning to patrol may puff on its first frame.
    PuffTimer += dt;
    if (CurrentState != AI_PATROL)
        return;
    if (PuffTimer > kRocketPuffTime) {
        // Set to zero instead of reduced by the interval, so a long frame gives one puff and no
        // burst to catch up.
        PuffTimer = 0.0f;
        if (C3DNewSmokePuff* puff = Puffs[NextPuff]) {
            // Taken before the rotation is put back below, so the offset follows the way the
            // patrol has just turned the rocket.
            const OMedia3DVector at = LocalToWorld(0.0f, -10.0f, 0.0f);
            puff->Emit(at.x, at.y, at.z, at.w);
        }
        // Goes round 0 to 9 and moves on past an empty slot too.
        NextPuff = NextPuff >= kRocketPuffs - 1 ? 0 : NextPuff + 1;
    }
    const OMedia3DVector r = GetDesignRotation();
    SetRotation(r.x, r.y, r.z);
}
