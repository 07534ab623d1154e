/*
 * Flies a craft in two steps that share its fields. UpdateCamera turns mouse and keys into Speed,
 * Turn, the Accelerating and Braking flags and a target attitude, then moves the chase camera;
 * Update turns those into yaw, velocity and vertical acceleration. UpdateRotationToDestination
 * eases the body towards the attitude that the control step set. Update works from whatever the
 * last control step left, so the control step should come first in a frame for the input to take
 * effect in that same frame.
 */
#include "game/vehicles/FlyingObject.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "game/core/Application.h"
#include "game/core/DebugLog.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Input.h"
#include "game/levelobjects/PickupItem.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectProperty.h"
#include "game/physics/Physics.h"
#include "game/ui/HudFunctions.h"
#include "toolkit/core/OMediaCosSinTable.h"

int32_t RocketShipLoads = 0;

namespace {
constexpr int kVkEnter = 13, kVkSpace = 32, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40;
constexpr float kKeyTurnRate = 160.0f;     // degrees a second per second
constexpr float kTurnReturnRate = 130.0f;
constexpr float kMaxTurn = 45.0f;
constexpr float kCoastFraction = 0.90909094f;
constexpr float kGroundSlowRate = 500.0f;  // Speed a second
constexpr float kAirBrakeFactor = 0.1f;
constexpr float kMousePitchThreshold = 15.0f;
constexpr float kMousePitchRest = 10.0f;
constexpr float kMousePitchReturn = 20.0f;  // a second
constexpr float kSpinRate = 180.0f;          // degrees a second
constexpr float kRollRate = 270.0f;
constexpr float kDriftDivisor = 55.0f;
constexpr float kHoldSpeed = 100.0f;         // the height logic needs this much Speed
constexpr float kLevelOffRate = 160.0f;
constexpr float kLevelBand = 60.0f;
constexpr float kCameraGain = 0.6f, kCameraGainReloaded = 1.2f;

// Brings an angle difference into -180 to 180 so a turn takes the short way: 350 becomes -10 and
// -270 becomes 90. The fmod leaves less than a full turn either way, so one correction is enough.
float wrapDegrees(float d)
{
    d = std::fmod(d, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    else if (d < -180.0f)
        d += 360.0f;
    return d;
}
}  // namespace

C3DFlyingObject::C3DFlyingObject() : C3DFlyingObject(SNoInit{})
{
    // Crafts built on this class enter through the SNoInit constructor and skip this call, which
    // would otherwise register the properties a second time.
    C3DFlyingObject::InitObject();
    InitPhysics();
}

C3DFlyingObject::C3DFlyingObject(SNoInit)
{
    SetTypeName("C3DFLYINGOBJECT");
    DebugLog("C3DFLYINGOBJECT()");
    SetDesignFriction(0.8f);
    SetDesignAngularVelocity(0, 0, 0);
    SetDesignFloat6(100.0f);
    SetDesignCollisionEnabled(true);
    SetDesignAcceleration(0, 0, 0);
}

C3DFlyingObject::~C3DFlyingObject() = default;

void C3DFlyingObject::InitObject()
{
    C3DAnimated::InitObject();
    AddProperty("MaxHeight", MaxHeight, EDIT_FLOAT);
    AddProperty("MaxSpeed", MaxSpeed, EDIT_FLOAT);
    AddProperty("AccelRate", AccelRate, EDIT_FLOAT);
    AddProperty("DecelRate", DecelRate, EDIT_FLOAT);
    AddProperty("UpRate", UpRate, EDIT_FLOAT);
    AddProperty("DownRate", DownRate, EDIT_FLOAT);
    AddProperty("MaxVertVelocity", MaxVertVelocity, EDIT_FLOAT);
    AddProperty("NewGravity", NewGravity, EDIT_FLOAT);
    AddProperty("AccelLean", AccelLean, EDIT_FLOAT);
    AddProperty("DecelLean", DecelLean, EDIT_FLOAT);
    SetObjectID(kFlyingObjectCode);
}

void C3DFlyingObject::ResetObject()
{
    C3DAnimated::ResetObject();
    Turn = LastTurn = VertAccel = 0.0f;
    Accelerating = Braking = 0;
    SetDesignCollisionEnabled(true);
    SetDesignAcceleration(0, 0, 0);
    SetAcceleration(0, 0, 0);
    SetDesignIntangible(true);
    SetVelocity(0, 0, 0);
    // Read after the base reset, so it holds the yaw the craft has once that reset is done.
    StartYaw = GetRotation().y;
}

void C3DFlyingObject::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    if (!other || other->ObjectID != kPickupItemCode)
        return;
    // The timer is in seconds of rolling at 270 degrees a second: 1.2 s gives 324 degrees and 2.4
    // s gives 648. A pickup overwrites a roll already under way, which the roll key cannot do.
    if (strcasecmp(other->ObjectTag, "BARRELROLL") == 0)
        RollTimer = 1.2f;
    else if (strcasecmp(other->ObjectTag, "BARRELROLL2") == 0)
        RollTimer = 2.4f;
}

float C3DFlyingObject::PushBack(const OMedia3DVector& from, OMedia3DVector& to)
{
    if (!CPhysics::LineHitsWorld(from, to, true))
        return 1.0f;
    const OMedia3DVector hit = CPhysics::HitPoint;
    // Stopping short of the hit keeps the camera on the near side of the wall: with a hit 400
    // units from the look-at point, the target moves to 300.
    to.x = from.x + (hit.x - from.x) * 0.75f;
    to.y = from.y + (hit.y - from.y) * 0.75f;
    to.z = from.z + (hit.z - from.z) * 0.75f;
    return 2.0f;
}

void C3DFlyingObject::ReadMouse(int16_t& dx, int16_t& dy) { GetMouseDelta(dx, dy); }

OMedia3DVector C3DFlyingObject::Heading() const
{
    // Pitch and roll are left out, so leaning the craft does not shorten its speed over the
    // ground.
    return omt_RotateToWorld(0, 0, 1, 0, DegreesToTableAngle(GetRotation().y), 0);
}

void C3DFlyingObject::UpdateCamera(float dt)
{
    int16_t dx = 0, dy = 0;
    ReadMouse(dx, dy);
    MousePitch += float(dy) * dt;

    // Mouse motion wins over the keys and clears TurnKeyUsed, so a turn made with the mouse is
    // held when the mouse stops. A turn made with the keys runs back to zero at 130 a second,
    // about 0.35 s from the full 45.
    if (dx != 0) {
        TurnKeyUsed = 0;
        Turn += float(dx) * dt;
    } else if (KeyDown[kVkLeft]) {
        TurnKeyUsed = 1;
        Turn += kKeyTurnRate * dt;
    } else if (KeyDown[kVkRight]) {
        TurnKeyUsed = 1;
        Turn -= kKeyTurnRate * dt;
    } else if (TurnKeyUsed) {
        const float back = kTurnReturnRate * dt;
        Turn = Turn > 0.0f ? std::max(0.0f, Turn - back) : std::min(0.0f, Turn + back);
    }

    const float limit = SpeedLimit();
    Accelerating = KeyDown[kVkUp] || PrimaryButtonDown || MousePitch > kMousePitchThreshold;
    // AccelRate is added per call, not per second: with the defaults Speed goes 400, 800, 1200,
    // then 1400 at the limit. Coasting only sheds Speed above about 1273 (1400 times the
    // fraction); below that it holds.
    if (Accelerating)
        Speed = std::min(Speed + AccelRate, limit);
    else if (Speed > MaxSpeed * kCoastFraction)
        Speed -= DecelRate * 0.5f;

    const bool onGround = GetOnGround();
    // Comes after the thrust, so ground contact also takes its share from an accelerating craft,
    // about 16.7 in a frame of 1/30 s.
    if (onGround) {
        AirTime = 0.0f;
        Speed = std::max(0.0f, Speed - kGroundSlowRate * dt);
    }

    // Thrust takes priority, so the two flags are never both set by this step.
    Braking = (KeyDown[kVkDown] || SecondaryButtonDown || MousePitch < -kMousePitchThreshold) && !Accelerating;
    if (Braking) {
        // The limits at zero stop a brake from carrying Speed through to the other direction.
        if (Speed > 0.0f)
            Speed = std::max(0.0f, Speed - DecelRate * (onGround ? dt : kAirBrakeFactor));
        else if (Speed < 0.0f)
            Speed = std::min(0.0f, Speed + DecelRate);
    }

    // MousePitch drains only to about 10, which lies inside the threshold of 15, so a mouse push
    // ends by itself: from 25 the thrust lasts about half a second more.
    if (MousePitch > kMousePitchRest)
        MousePitch -= kMousePitchReturn * dt;
    else if (MousePitch < -kMousePitchRest)
        MousePitch += kMousePitchReturn * dt;
    Turn = std::clamp(Turn, -kMaxTurn, kMaxTurn);

    const float pitch = Accelerating ? AccelLean : Braking ? DecelLean : 0.0f;
    // The target yaw is the present one, so the attitude asks only for a lean and a bank into the
    // turn. The flag is raised again on every step because reaching the target clears it.
    SetDestination(pitch, GetRotation().y, -Turn);
    RotateToDest = 1;
    SetThrustSound(Accelerating ? 2 : Braking ? 0 : Speed > 0.0f ? 1 : 0);

    // The controls above still work without a viewport; only the camera is skipped.
    if (!GameViewPort)
        return;
    OMedia3DVector target = LocalToWorldV(CameraOffset);
    const OMedia3DVector look = LocalToWorldV(LookAtOffset);
    const float f = PushBack(look, target);
    const float k = RocketShipLoads > 1 ? kCameraGainReloaded : kCameraGain;
    // The share of the gap closed this frame: at 1/30 s it is 2 % normally, and 8 % with both a
    // blocked view and the higher gain.
    const float step = dt * f * k;
    OMedia3DVector c(GameViewPort->x, GameViewPort->y, GameViewPort->z, 1);
    c.x += (target.x - c.x) * step;
    c.y += (target.y - c.y) * step;
    c.z += (target.z - c.z) * step;
    GameViewPort->place(c.x, c.y, c.z);
    int ax = 0, ay = 0;
    (look - c).angles(ax, ay);
    // The shortest way round to the new yaw.
    int turn = (ay - GameViewPort->angley) & omc_AngleMask;
    if (turn > omc_AnglesPerTurn / 2)
        turn -= omc_AnglesPerTurn;
    GameViewPort->set_angles(ax, GameViewPort->angley + turn, 0);
}

void C3DFlyingObject::Update(float dt)
{
    C3DAnimated::Update(dt);
    AirTime += dt;
    const OMedia3DVector v0 = GetVelocity();
    const float h = std::sqrt(v0.x * v0.x + v0.z * v0.z);
    const bool moving = h > 0.0f || Speed != 0.0f;

    const bool keysFree = !IsPopupOpen() && !KeyLatch;
    const bool spinKey = KeyDown['T'] || KeyDown[kVkEnter];
    const bool rollKey = KeyDown['R'] || KeyDown[kVkSpace];
    if (keysFree) {
        if (spinKey && !SpinKeyHeld && moving && SpinTimer <= 0.0f)
            SpinTimer = 1.0f;
        if (rollKey && !RollKeyHeld && moving && RollTimer <= 0.0f)
            RollTimer = 1.0f;
    }
    // Recorded even while the keys are blocked, so a key held as a pop-up closes does not start a
    // trick.
    SpinKeyHeld = spinKey;
    RollKeyHeld = rollKey;

    // Taken before the timer is reduced, so the frame that ends the spin still counts as spinning.
    const bool spinning = SpinTimer > 0.0f;
    if (spinning) {
        // The last step is cut to the time left, so one second of spin adds 180 degrees at any
        // frame rate.
        const float step = std::min(dt, SpinTimer);
        SpinTimer -= step;
        RotateBy(0.0f, kSpinRate * step, 0.0f);
    } else if (moving) {
        LastTurn = Turn;
        RotateBy(0.0f, Turn * dt, 0.0f);
    }
    if (RollTimer > 0.0f) {
        const float step = std::min(dt, RollTimer);
        RollTimer -= step;
        RotateBy(0.0f, 0.0f, kRollRate * step);
    }

    // The velocity is not rewritten during a spin, so the craft keeps its path while the nose
    // comes round; afterwards it follows the new heading.
    if (moving && !spinning) {
        // Slides the craft outwards in a turn, more with less friction: at friction 0.8, a turn of
        // 45 and Speed 1400 the drift is about 229.
        const float drift = (1.0f - GetFriction()) * LastTurn / kDriftDivisor * Speed;
        const OMedia3DVector ahead = Heading();
        const OMedia3DVector side(ahead.z, 0.0f, -ahead.x, 0.0f);  // the heading turned a quarter to the right
        SetVelocity(ahead.x * Speed + side.x * drift, GetVelocity().y, ahead.z * Speed + side.z * drift);
    }

    // Below this Speed VertAccel keeps its last value. The ceiling is tested first, so thrust
    // cannot climb past MaxHeight and only braking gives a downward pull there.
    if (Speed >= kHoldSpeed) {
        const OMedia3DVector p = GetPosition();
        const float vy = GetVelocity().y;
        if (p.y >= MaxHeight) {
            SetPosition(p.x, MaxHeight, p.z);
            VertAccel = Braking ? DownRate : 0.0f;
            if (vy > 0.0f) {
                const OMedia3DVector v = GetVelocity();
                SetVelocity(v.x, 0.0f, v.z);
            }
        } else if (Accelerating) {
            VertAccel = UpRate;
        } else if (Braking) {
            // Without input a small vertical speed is zeroed and a larger one is worked off at 160
            // a second. A frame of 1/30 s changes it by about 5, far less than the band, so it
            // cannot jump across.
            VertAccel = DownRate;
        } else if (std::fabs(vy) <= kLevelBand) {
            const OMedia3DVector v = GetVelocity();
            SetVelocity(v.x, 0.0f, v.z);
            VertAccel = 0.0f;
        } else {
            VertAccel = vy > 0.0f ? -kLevelOffRate : kLevelOffRate;
        }
    }

    const OMedia3DVector a = GetAcceleration();
    // Taking gravity out leaves VertAccel as the net pull: with gravity at -800 and a climb of
    // 650, the value set is 1450.
    SetAcceleration(a.x, VertAccel - CPhysics::Gravity.y, a.z);
    const OMedia3DVector v = GetVelocity();
    SetVelocity(v.x, std::clamp(v.y, -MaxVertVelocity, MaxVertVelocity), v.z);
}

void C3DFlyingObject::UpdateRotationToDestination(float dt)
{
    if (!IsGameRunning() || !RotateToDest)
        return;
    const OMedia3DVector r = GetRotation();
    const float dx = wrapDegrees(Destination.x - r.x);
    const float dy = wrapDegrees(Destination.y - r.y);
    const float dz = wrapDegrees(Destination.z - r.z);
    // Each axis closes a share of its remaining angle: a pitch error of 20 with gain 2 turns 1.33
    // degrees in 1/30 s. The approach slows near the target, and the flag drops only once all
    // three errors measured before the turn are exactly zero.
    RotateBy(AttitudeGains.x * dx * dt, AttitudeGains.y * dy * dt, AttitudeGains.z * dz * dt);
    RotateToDest = dx != 0.0f || dy != 0.0f || dz != 0.0f;
}
