/*
 * Decides what a touch does to the balloon and how it moves afterwards. Tethered and Popped hold
 * the state: the controlled Tobin clears the first and starts the physics, a popping touch sets
 * the second, and Update lifts the balloon only while both are 0. PopPoints reads Tethered, so the
 * same hit scores more after the release. ResetObject ties the balloon again but leaves Popped
 * alone.
 */
#include "game/levelobjects/Balloon.h"

#include <cstring>
#include <strings.h>

#include "game/app/DebugLog.h"
#include "game/levelobjects/PickupServices.h"
#include "game/levels/GameType.h"
#include "game/physics/Physics.h"
#include "game/player/PlayerScore.h"

namespace {
constexpr float kBalloonAlpha = 0.8f;
constexpr float kBonusRange = 1000.0f;  // no distance bonus from this near
constexpr int32_t kTetheredPoints = 10;
constexpr int32_t kReleasedPoints = 200;

// Compares only what follows the last underscore, ignoring case; a chain without one is compared
// whole.
bool lastClassIs(const CGameObject* o, const char* name)
{
    const char* chain = o->TypeName();
    const char* last = std::strrchr(chain, '_');
    return strcasecmp(last ? last + 1 : chain, name) == 0;
}
}  // namespace

bool PopsBalloon(const CGameObject* other)
{
    return other && (lastClassIs(other, "C3DBASEBALL") || other->IsA("C3DROCKETSHIP"));
}

C3DBalloon::C3DBalloon()
{
    SetTypeName("C3DBalloon");
    InitObject();
    AddProperty("Red", Red, EDIT_FLOAT);
    AddProperty("Green", Green, EDIT_FLOAT);
    AddProperty("Blue", Blue, EDIT_FLOAT);
    SetObjectID(kBalloonCode);
    std::strcpy(SpriteDatabase, "sprites.omt");
    SpriteIndex = 50;
    SpriteSize = 200;
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetDesignCollisionEnabled(true);
    SetDesignPhysicsActive(false);
    SetDesignIntangible(true);
    SetDesignRadius(100.0f);
    InitPhysics();
}

C3DBalloon::~C3DBalloon() = default;

void C3DBalloon::ResetObject()
{
    C3DSpriteObject::ResetObject();
    SetVelocity(0, 0, 0);
    SetAcceleration(0, 0, 0);
    set_color(OMediaFARGBColor(kBalloonAlpha, Red, Green, Blue));
    Tethered = 1;
}

void C3DBalloon::PostLoad()
{
    C3DSpriteObject::PostLoad();
    set_color(OMediaFARGBColor(kBalloonAlpha, Red, Green, Blue));
}

int32_t C3DBalloon::PopPoints() const
{
    int32_t bonus = 0;
    if (CameraTarget) {
        OMedia3DVector between = CameraTarget->GetPosition() - GetPosition();
        // Leaves x, y and z alone to make up the distance.
        between.w = 0;
        const float d = between.quick_magnitude();
        // From 1600 units this gives 53.3 - 33 = 20.3, cut to 20. Just beyond 1000 it is still 0,
        // so the score does not jump at the limit.
        if (d > kBonusRange)
            bonus = int32_t(d * 0.0333333f - 33.0f);
    }
    return bonus + (Tethered ? kTetheredPoints : kReleasedPoints);
}

void C3DBalloon::Touched(CGameObject* other)
{
    C3DSpriteObject::Touched(other);
    // Keeps later touches from scoring or sounding twice, or from releasing a popped balloon.
    if (Popped || !other)
        return;
    // A Tobin who is not in control goes on to PopsBalloon, which turns him down.
    if (other->IsA("C3DTOBIN") && other == CameraTarget) {
        if (!Tethered)
            return;
        // It keeps its collision once let go, so a ball can still pop it for the higher score.
        SetPhysicsActive(true);
        Tethered = 0;
        return;
    }
    if (!PopsBalloon(other))
        return;
    hide();
    AddScore(PopPoints());
    PickupServices().PlaySound(-1, kBalloonPopSound, false);
    Popped = 1;
}

void C3DBalloon::Update(float dt)
{
    C3DSpriteObject::Update(dt);
    if (Tethered || Popped)
        return;
    const float vy = GetVelocity().y;
    // A ceiling only: 400 becomes 70, while a fall of -30 is kept for the lift to turn round.
    SetVelocity(0, vy < kBalloonRiseSpeed ? vy : kBalloonRiseSpeed, 0);
    const OMedia3DVector a = GetAcceleration();
    // Takes gravity back out, so the net pull is kBalloonLift whatever the level's gravity is.
    SetAcceleration(a.x, kBalloonLift - CPhysics::Gravity.y, a.z);
}
