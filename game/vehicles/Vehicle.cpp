/*
 * Turns driver input into motion, with the speed along the nose kept in Float8 as the value the
 * steps share. UpdateCamera changes that speed and SteerAngle from keys and mouse, then moves the
 * camera; Update applies drag, slope and turning and writes the velocity. HitSurface cuts the
 * speed at walls or starts a crash, during which the driving steps are skipped. RotationChanged
 * runs Drive, which seats the wheels and tilts the body to the ground; the next Update counts
 * those wheels, and the counts decide whether the pedals work.
 */
#include "game/vehicles/Vehicle.h"

#include <algorithm>
#include <cmath>

#include "game/core/Application.h"
#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Input.h"
#include "game/levels/GameType.h"
#include "game/objects/3DCube.h"
#include "game/physics/Physics.h"
#include "game/vehicles/Wheel.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/core/OMediaCosSinTable.h"
#include "toolkit/video/OMediaWindow.h"

namespace {
constexpr int kVkBack = 8, kVkCtrl = 17, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40;
constexpr float kDegreesPerRadian = 57.295776f;
constexpr float kShownSpeedFactor = 1.5151515f;  // speed / 0.66
constexpr float kCrashSeconds = 4.0f;
constexpr int kQuarterTurn = omc_AnglesPerTurn / 2;  // the mirror looks back: half a turn
constexpr int kLookDown = 14336;                    // 45 degrees below the horizon
// Indexed by key less one: '1' gives mode 6, the driver's view, and '9' gives mode 15. Mode 8 is
// absent because it belongs to looking back.
constexpr int kCameraKeyModes[9] = {6, 3, 1, 2, 11, 12, 20, 13, 15};

// One wrap into 0..360, as RotateBy does.
float wrapOnce(float a)
{
    // A single step, so the input must lie within one turn of the range: -10 becomes 350 and 370
    // becomes 10, but 800 would come out as 440.
    if (a < 0.0f)
        return 360.0f + a;
    if (a > 360.0f)
        return a - 360.0f;
    return a;
}

float horizontalSpeed(const OMedia3DVector& v) { return OMedia3DVector(v.x, 0, v.z).quick_magnitude(); }

OMedia3DVector cameraPosition()
{
    // Without a game viewport the origin stands in, and placeCamera does nothing, so the driving
    // code runs without a camera.
    if (!GameViewPort)
        return {0, 0, 0, 1};
    return {GameViewPort->x, GameViewPort->y, GameViewPort->z, 1};
}

void placeCamera(const OMedia3DVector& c)
{
    if (GameViewPort)
        GameViewPort->place(c.x, c.y, c.z);
}

void smoothToward(OMedia3DVector& c, const OMedia3DVector& t, float k)
{
    // Closes the share k of the gap. Callers pass the frame time, so a 30th of a second closes a
    // 30th of the distance; a k above 1 would overshoot.
    c.x += (t.x - c.x) * k;
    c.y += (t.y - c.y) * k;
    c.z += (t.z - c.z) * k;
}
}  // namespace

// One degree is 16384 / 360 units. 90 gives 4096, and -90 gives -4096, which the mask folds round
// to 12288.
int VehicleAngle(float degrees) { return int(std::trunc(degrees * 45.511112f)) & omc_AngleMask; }

C3DVehicle::C3DVehicle()
{
    SetTypeName("C3DVehicle");
    C3DVehicle::InitObject();
    SetDesignFlag2(false);
    SetDesignCanLeaveGround(true);
    SetDesignAlignToGround(false);
    SetDesignRestFactor(1.0f);
    SetDesignGroundOffsetFactor(0.7f);
    SetDesignFloat6(115.0f);
    // The chase camera marks its place with the shared probe box; no vehicle deletes it.
    if (!ProbeCube)
        new C3DProbeCube;
}

C3DVehicle::~C3DVehicle()
{
    for (C3DWheel*& w : Wheels) {
        if (!w)
            continue;
        // Cutting the link first leaves the dying wheel no way back into a half-destroyed vehicle.
        w->Owner = nullptr;
        delete w;
        w = nullptr;
    }
    if (MirrorViewport)
        DeleteViewport();
}

// Clears the slot without deleting, since the wheel is already on its way out; the loops over the
// slots skip the null it leaves.
void C3DVehicle::ForgetWheel(C3DWheel* wheel)
{
    for (C3DWheel*& w : Wheels)
        if (w == wheel)
            w = nullptr;
}

void C3DVehicle::InitObject()
{
    C3DObject::InitObject();
    SetObjectID(kVehicleCode);
}

void C3DVehicle::ResetObject()
{
    CGameObject::ResetObject();
    StepStartSpeed = 0.0f;
    RotateRate = 5.0f;
    SteerAngle = 0.0f;
    YawRate = 0.0f;
    SetFloat8(0.0f);
    ShownSpeed = 0.0f;
    StartRotation = GetRotation();
    ResetHeading = StartRotation.y;
    // Rebuilds the limits from BaseSpeed, so whatever AddSpeed had added is lost on a reset.
    SetSpeed(BaseSpeed);
    Crashed = 0;
    TurboActive = 0;
}

// ---- speeds and placement

void C3DVehicle::HideWithWheels()
{
    hide();
    for (C3DWheel* w : Wheels)
        if (w)
            w->hide();
}

void C3DVehicle::ShowWithWheels()
{
    show();
    for (C3DWheel* w : Wheels)
        if (w)
            w->show();
}

// Takes a rating, not a driving speed: 100 gives an acceleration of 700, a maximum of 2250 and a
// cruise of 1485. The speed in Float8 is left alone.
void C3DVehicle::SetSpeed(float v)
{
    SpeedValue = v;
    AccelerationRate = AccelerationCopy = v + 600.0f;
    BrakeRate = 1200.0f;
    ShownSpeed = 0.0f;
    MaxSpeed = 4.5f * v + 1800.0f;
    StepStartSpeed = 0.0f;
    CruiseSpeed = CruiseCopy = 0.66f * MaxSpeed;
}

// Uses the same factors as SetSpeed, so the limits match those of SetSpeed with the sum: 10 more
// on 100 gives 710 and 2295. Unlike SetSpeed it leaves ShownSpeed and the brake rate as they are,
// so it can be called on the move.
void C3DVehicle::AddSpeed(float d)
{
    SpeedValue += d;
    AccelerationRate += d;
    AccelerationCopy = AccelerationRate;
    MaxSpeed += 4.5f * d;
    CruiseSpeed = CruiseCopy = 0.66f * MaxSpeed;
}

// The wheels get their offsets unrotated here; Drive seats them by the body's rotation later. The
// camera jumps along, so it need not glide over from the old place.
void C3DVehicle::SetPositionWithWheels(float x, float y, float z)
{
    for (int i = 0; i < kWheelSlots; ++i)
        if (C3DWheel* w = Wheels[i])
            w->CGameObject::SetPosition(x + WheelOffsets[i].x, y + WheelOffsets[i].y, z + WheelOffsets[i].z);
    SetDesignPosition(x, y, z);
    placeCamera(GetPosition());
}

void C3DVehicle::SetDestination(float x, float y, float z)
{
    C3DObject::SetDestination(x, y, z);
    // Only ever tilted toward a destination, never turned.
    Destination.y = GetRotation().y;
    RotateToDest = 1;
}

// 340 is 20 degrees below level on the wrapping scale. Drive asks for this while no wheel touches
// the ground.
void C3DVehicle::NoseDown()
{
    SetDestination(340.0f, 0.0f, 0.0f);
    RotateRate = 2.0f;
}

// ---- inputs

void C3DVehicle::GetSteerMouseDelta(int16_t& dx, int16_t& dy) { GetMouseDelta(dx, dy); }
bool C3DVehicle::IsCameraKey(int index) { return index >= 0 && index < 9 && KeyHit('1' + index); }
bool C3DVehicle::IsSteerLeft() { return KeyDown[kVkLeft] != 0; }
bool C3DVehicle::IsSteerRight() { return KeyDown[kVkRight] != 0; }
// The pedals need a rear wheel on the ground, as counted by the last Update, so in the air they do
// nothing. Both mouse buttons together mean turbo, which is why the brake button counts only with
// the primary one up.
bool C3DVehicle::IsAccelerating() { return (PrimaryButtonDown || KeyDown[kVkUp]) && RearWheelsOnGround > 0; }
bool C3DVehicle::IsBraking()
{
    return ((SecondaryButtonDown && !PrimaryButtonDown) || KeyDown[kVkDown]) && RearWheelsOnGround > 0;
}
bool C3DVehicle::IsTurbo()
{
    return ((PrimaryButtonDown && SecondaryButtonDown) || KeyDown['X']) && RearWheelsOnGround > 0;
}
bool C3DVehicle::IsCameraCycle() { return !KeyDown[kVkCtrl] && (KeyHit('C') || KeyHit('V')); }
bool C3DVehicle::IsLookBack() { return KeyDown['B'] != 0; }
bool C3DVehicle::IsBackspaceHit() { return !KeyDown[kVkCtrl] && KeyHit(kVkBack); }

// ---- conversions

OMedia3DVector C3DVehicle::YawToWorld(float x, float y, float z) const
{
    return omt_RotateToWorld(x, y, z, 0, DegreesToTableAngle(GetRotation().y), 0);
}

OMedia3DVector C3DVehicle::LocalToWorldPoint(float x, float y, float z) const { return CGameObject::LocalToWorld(x, y, z); }

// Adds the steering to the heading, so a point behind the vehicle swings sideways as the wheels
// turn; camera mode 5 rests on this.
OMedia3DVector C3DVehicle::SteeredLocalToWorld(float x, float y, float z) const
{
    const OMedia3DVector r = GetRotation();
    OMedia3DVector p = omt_RotateToWorld(x, y, z, DegreesToTableAngle(r.x), DegreesToTableAngle(r.y + SteerAngle),
                                         DegreesToTableAngle(r.z)) +
                       GetPosition();
    p.w = 1.0f;
    return p;
}

OMedia3DVector C3DVehicle::ElementLocalToWorld(float x, float y, float z) const
{
    OMedia3DVector p = omt_RotateToWorld(x, y, z, anglex, angley, anglez) + GetPosition();
    p.w = 1.0f;
    return p;
}

// ---- the control step

void C3DVehicle::UpdateCamera(float dt)
{
    // Works on a local copy of the speed, which goes back to Float8 just before the chase camera
    // reads it.
    float s = GetFloat8();
    StepStartSpeed = s;
    TurboRequested = 0;

    int16_t dx = 0, dy = 0;
    GetSteerMouseDelta(dx, dy);
    // Mouse steering stays where it was left, because clearing KeyboardSteering turns off the
    // self-centring below. The keys turn 200 degrees a second, so centre to full lock takes 0.225
    // s.
    if (dx != 0) {
        KeyboardSteering = 0;
        SteerAngle += 2.0f * dt * float(dx);
    } else if (IsSteerLeft()) {
        KeyboardSteering = 1;
        SteerAngle += 200.0f * dt;
    } else if (IsSteerRight()) {
        KeyboardSteering = 1;
        SteerAngle -= 200.0f * dt;
    } else if (KeyboardSteering) {
        // Key steering centres itself without passing the middle.
        if (SteerAngle > 0.0f)
            SteerAngle = std::max(0.0f, SteerAngle - 200.0f * dt);
        else if (SteerAngle < 0.0f)
            SteerAngle = std::min(0.0f, SteerAngle + 200.0f * dt);
    }
    SteerAngle = std::clamp(SteerAngle, -45.0f, 45.0f);

    Accelerating = 0;
    if (!Crashed) {
        if (IsTurbo()) {
            // With a MaxSpeed of 2250 turbo raises the cruise from 1485 to about 1856.
            CruiseSpeed = 0.825f * MaxSpeed;
            TurboActive = 1;
            TurboRequested = 1;
        } else {
            CruiseSpeed = 0.66f * MaxSpeed;
            // The turbo target stays in force until the speed is back down to the cruise.
            if (s <= CruiseSpeed)
                TurboActive = 0;
        }
        if (IsAccelerating() || TurboRequested) {
            Accelerating = 1;
            // Below the cruise the speed climbs and stops exactly on it. Above it, only what turbo
            // left over is braked away; speed gained downhill stays. From 1856 to 1485 at a
            // BrakeRate of 1200 takes about 0.3 s.
            if (s < CruiseSpeed) {
                s = std::min(CruiseSpeed, s + AccelerationRate * dt);
            } else if (TurboActive && s > CruiseSpeed) {
                s -= BrakeRate * dt;
                if (s < CruiseSpeed) {
                    s = CruiseSpeed;
                    TurboActive = 0;
                }
            }
            if (BrakeHeld) {
                DeleteViewport();
                BrakeHeld = 0;
            }
        }
        const bool braking = IsBraking();
        if (!braking) {
            Braking = 0;
            if (BrakeHeld) {
                DeleteViewport();
                BrakeHeld = 0;
            }
        } else if (!BrakeHeld) {
            // The first frame of a press can slow the vehicle to zero but not past it. From the
            // next frame on BrakeHeld leads to the branch below, which carries on into reverse.
            BrakeHeld = 1;
            Braking = 1;
            if (s > 0.0f)
                s = std::max(0.0f, s - BrakeRate * dt);
            else if (s < 0.0f)
                s = std::min(0.0f, s + BrakeRate * dt);
        } else {
            s -= BrakeRate * dt;
            if (s < 0.0f) {
                if (!MirrorViewport)
                    CreateViewport();
                // Reverse is held to 0.4 of the cruise, -594 at a cruise of 1485.
                s = std::max(s, -0.4f * CruiseSpeed);
            }
        }
    }
    ShownSpeed = Accelerating ? MaxSpeed : s * kShownSpeedFactor;

    if (!KeyDown[kVkCtrl]) {
        if (IsCameraCycle()) {
            CameraMode = CameraMode == 6 ? 1 : CameraMode == 1 ? 2 : 6;
        } else {
            for (int k = 0; k < 9; ++k)
                if (IsCameraKey(k)) {
                    CameraMode = kCameraKeyModes[k];
                    break;
                }
        }
        if (IsLookBack()) {
            // Saved once per look: on later frames the mode is already 8, and saving that would
            // lose the view to return to.
            if (SavedCameraMode == 0)
                SavedCameraMode = CameraMode;
            CameraMode = 8;
        } else if (CameraMode == 8 && SavedCameraMode != 0) {
            CameraMode = SavedCameraMode;
            SavedCameraMode = 0;
        }
    }
    SetFloat8(s);
    UpdateChaseCamera(dt);
}

// ---- the driving simulation

void C3DVehicle::Update(float dt)
{
    C3DObject::Update(dt);
    if (!IsGameRunning() || !GetPhysicsActive())
        return;
    // The wheels' flags are those of the last Drive, a frame old.
    FrontWheelsOnGround = RearWheelsOnGround = 0;
    // Slots 0 and 1 count as front, 2 to 5 as rear.
    for (int i = 0; i < kWheelSlots; ++i)
        if (Wheels[i] && Wheels[i]->GetOnGround())
            ++(i < 2 ? FrontWheelsOnGround : RearWheelsOnGround);
    WheelsOnGround = int16_t(FrontWheelsOnGround + RearWheelsOnGround);

    const OMedia3DVector r = GetRotation();
    const OMedia3DVector v = GetVelocity();
    const float vy = v.y;
    if (Crashed) {
        CrashStep(dt);
        return;
    }
    const float h = horizontalSpeed(v);
    float s = GetFloat8();
    if (h > 0.0f) {
        if (FrontWheelsOnGround > 0) {
            // Turning builds up with speed and is full from 200 on. Two front wheels steered 10
            // degrees at speed 100 give 2 * 10 * 0.5 = 10 degrees a second, or 15 with turbo. The
            // sign below flips when the vehicle rolls backward, as a reversing car's turn does.
            const float q = std::min(h * 0.005f, 1.0f);
            const float m = TurboActive ? 1.5f : 1.0f;
            YawRate = float(FrontWheelsOnGround) * SteerAngle * m * q;
            const OMedia3DVector f = LocalToWorldDirection(0, 0, 1);
            const OMedia3DVector u(v.x / h, 0, v.z / h);
            RotateBy(0, (f.dot(u) >= 0.0f ? dt : -dt) * YawRate, 0);
        }
        if (WheelsOnGround != 0) {
            if (!Accelerating && !BrakeHeld) {
                // Coasting loses half the speed per second. A proportional loss never reaches zero
                // by itself, hence the snap within 1 of it.
                s -= s * 0.5f * dt;
                if (s >= -1.0f && s <= 1.0f)
                    s = 0.0f;
            }
            if (!Braking)
                s -= dt * (std::fabs(SteerAngle) / 45.0f) * 0.8f * s;
            // A positive pitch costs speed: 30 degrees takes 250 a second, while 340, nose down,
            // adds about 171.
            s -= dt * 500.0f * std::sin(r.x / kDegreesPerRadian);
        }
    }
    if (GetOnGround() && WheelsOnGround >= 2) {
        const OMedia3DVector f = LocalToWorldDirection(0, 0, 1);
        OMedia3DVector d = v;
        const float len = d.quick_magnitude();
        if (s > 0.0f && len != 0.0f) {
            d = d / len;
            // Sliding backward with a forward speed, the direction is taken from the nose instead.
            if (d.dot(f) < 0.0f)
                d = f;
            if (!Braking) {
                const float friction = GetFriction();
                // Grip is the full friction up to 0.132 of MaxSpeed, 297 for 2250, and then falls
                // as the speed grows: at 1485 a fifth is left. A smaller k pulls the travel less
                // toward the nose, so the vehicle slides more. The speed is above zero here, so
                // the division holds.
                const float k = TurboActive ? 0.9f : std::min(friction, friction * (MaxSpeed * 0.66f * 0.2f / s));
                d.x += f.x * k;
                d.z += f.z * k;
                d.y = f.y;
                GripFactor = k;
            }
            StopTimer = 0.0f;
        } else {
            d = f;
            if (Braking) {
                // After braking to a standstill it waits a second before it reverses.
                StopTimer += dt;
                // UpdateCamera keeps pushing the speed below zero while the brake is held; this
                // puts it back until the second is up.
                if (StopTimer < 1.0f)
                    s = 0.0f;
            }
        }
        SetVelocity(d.x * s, d.y * s, d.z * s);
        // The velocity was just replaced, so an earlier downward speed is added back, or a fall
        // would be cancelled on each frame.
        if (vy < 0.0f)
            AddVelocity(0, vy, 0);
    }
    SetFloat8(s);
}

// ---- crash and walls

void C3DVehicle::Crash()
{
    // Stops the drive speed but leaves the velocity, which CrashStep then bleeds off.
    SetFloat8(0.0f);
    SetAcceleration(0, 0, 0);
    Crashed = 1;
    TurboActive = 0;
    CrashTimer = 0.0f;
}

void C3DVehicle::CrashStep(float dt)
{
    CrashTimer += dt;
    if (CrashTimer < kCrashSeconds) {
        const OMedia3DVector v = GetVelocity();
        // Sliding and spin lose a share dt each frame, leaving about 2 percent after four seconds.
        // The vertical speed is untouched, so a crashed vehicle goes on falling.
        AddVelocity(-dt * v.x, 0, -dt * v.z);
        const OMedia3DVector w = GetAngularVelocity();
        AddAngularVelocity(-dt * w.x, -dt * w.y, -dt * w.z);
        return;
    }
    // With collision off the crash outlasts its time and ends on the first step after collision is
    // back.
    if (!GetCollisionEnabled())
        return;
    Crashed = 0;
    SetAngularVelocity(0, 0, 0);
    SetVelocity(0, 0, 0);
    SetFloat8(0.0f);
    ShownSpeed = 0.0f;
}

void C3DVehicle::HitSurface(const OMedia3DVector& n, const OMedia3DPolygon* polygon)
{
    const OMedia3DVector v = GetVelocity();
    if (!Crashed && CrashOnImpact) {
        const OMedia3DVector f = LocalToWorldDirection(0, 0, 1);
        // 0.9 is the cosine of about 26 degrees, so the hit must be nearly head-on or straight
        // from behind. The contact that starts a crash is already handled as a crashed one below.
        if (horizontalSpeed(v) > 20.0f && std::fabs(f.dot(n)) >= 0.9f)
            Crash();
    }
    if (Crashed) {
        CTaskObject::HitSurface(n, polygon);
        return;
    }
    const float s = GetFloat8();
    const float len = v.quick_magnitude();
    // A contact without motion (a box pushing it) has no direction to slow.
    if (s <= 0.0f || len == 0.0f)
        return;
    float c = (v / len).dot(n);
    // Steep hits weigh more. With a BrakeRate of 1200 at 30 frames a second, a cosine of -0.5
    // takes 0.75 * 40 = 30, while -0.9 takes 3.15 * 40 = 126. A result of zero or more means the
    // vehicle is leaving the surface.
    c = c < -0.85f ? 3.5f * c : 1.5f * c;
    if (c >= 0.0f)
        return;
    SetFloat8(SpeedAgainstWall(s, std::fabs(c) * BrakeRate * FrameDelta));
}

// ---- wheels and tilt

void C3DVehicle::RotationChanged()
{
    // Update does not call Drive itself, so the wheels follow the body through this hook.
    Drive();
    C3DObject::RotationChanged();
}

void C3DVehicle::RefreshWheelAngles(C3DWheel* wheel)
{
    const OMedia3DVector a = wheel->GetRotation();
    wheel->SetElementAngles(VehicleAngle(a.x), VehicleAngle(a.y), VehicleAngle(a.z));
}

void C3DVehicle::Drive()
{
    const OMedia3DVector f = LocalToWorldDirection(0, 0, 1);
    const OMedia3DVector r = GetRotation();
    const float s = GetFloat8();
    for (int i = 0; i < kWheelSlots; ++i) {
        C3DWheel* w = Wheels[i];
        if (!w)
            continue;
        const OMedia3DVector o = WheelOffsets[i];
        w->SetVelocity(0, 0, 0);
        w->SetImpulse(0, 0, 0);
        // Read before the wheel is moved, since the roll below is measured from the old place to
        // the new.
        const OMedia3DVector p = w->GetPosition();
        w->SetPreviousPosition(p.x, p.y, p.z);

        float y = o.y;
        if (!Crashed && GetFollowsGround()) {
            const OMedia3DVector b = LocalToWorld(o.x, o.y, o.z);
            // The wheel goes to its rest height first and the ground is sought from there. The old
            // ground point is cleared so a search that finds nothing cannot reuse it. With ground
            // 40 below and a SuspensionDrop of 15, the wheel hangs 15 below its rest.
            w->SetPosition4(b.x, b.y, b.z, 1.0f);
            if (!w->GetFollowsGround()) {
                w->SetOnGround(false);
                w->SetGroundPoint(0, CPhysics::kNoFloorY, 0);
                CPhysics::SnapToGround(w);
            }
            y = std::clamp((w->GetGroundPoint().y - b.y) + o.y, o.y - SuspensionDrop, o.y + SuspensionRise);
        }
        const OMedia3DVector q = LocalToWorld(o.x, y, o.z);
        w->SetPosition4(q.x, q.y, q.z, 1.0f);
        w->place(q.x, q.y, q.z);

        const OMedia3DVector e(p.x - q.x, 0, p.z - q.z);
        const float a = e.quick_magnitude();
        const float radius = w->GetRadius();
        // A braked wheel on a vehicle rolling forward does not turn; one without size cannot.
        if (a != 0.0f && radius > 0.0f && !(s >= 0.0f && Braking)) {
            // Distance over radius is the turn in radians: 5 units on a radius of 10 give about
            // 28.6 degrees. e points from the new place to the old, so a negative dot product
            // means forward.
            const float turned = a / radius * kDegreesPerRadian;
            w->RollAngle = wrapOnce(e.dot(f) <= 0.0f ? w->RollAngle - turned : w->RollAngle + turned);
        }
        // Even and odd slots face opposite sides. Turned a quarter, a wheel takes the body's roll
        // on its x angle and the pitch on z, with the rolling sign mirrored between the sides.
        if (i % 2 == 0)
            w->SetRotation(r.z, wrapOnce(r.y + 90.0f), wrapOnce(r.x - w->RollAngle));
        else
            w->SetRotation(wrapOnce(-r.z), wrapOnce(r.y - 90.0f), wrapOnce(r.x + w->RollAngle));
        RefreshWheelAngles(w);
    }
    // Steering comes after the loop, which sets each rotation afresh, so the angle does not pile
    // up from frame to frame.
    const OMedia3DVector t = LocalToWorldDirection(0, SteerAngle, 0);
    for (int i = 0; i < 2; ++i)
        if (C3DWheel* w = Wheels[i]) {
            w->RotateBy(t.x, t.y, t.z);
            RefreshWheelAngles(w);
        }

    if (!IsGameRunning() || !GetCollisionEnabled())
        return;
    if (FrontWheelsOnGround <= 0 && RearWheelsOnGround <= 0) {
        if (GetPhysicsActive())
            NoseDown();
    } else if (OMedia3DPolygon* ground = CPhysics::GroundPolygonOf(GetGroundPolygon())) {
        // The heading worked out here has no effect, because SetDestination puts the current one
        // back; the ground sets pitch and roll only.
        float ax = r.x, heading = r.y, az = r.z;
        VectorToAngles(ground->get_normal(), ax, heading, az);
        SetDestination(ax, heading, az);
    }
}

// ---- the chase camera and the mirror

void C3DVehicle::LookAt(const OMedia3DVector& camera, const OMedia3DVector& at)
{
    if (!GameViewPort)
        return;
    int ax = 0, ay = 0;
    (at - camera).angles(ax, ay);
    GameViewPort->set_angles(ax, ay, 0);
}

void C3DVehicle::UpdateChaseCamera(float dt)
{
    const OMedia3DVector P = GetPosition();
    OMedia3DVector C = cameraPosition();
    const OMedia3DVector f = LocalToWorldDirection(0, 0, 1);
    const float s = GetFloat8();
    // Undoes the hiding done by mode 6 when another view takes over.
    auto reveal = [&] {
        if (hidden())
            ShowWithWheels();
    };
    if (ProbeCube)
        ProbeCube->SetPosition4(C.x, C.y, C.z, 1.0f);

    if (Crashed && !CameraLocked) {
        C.x += (P.x - C.x) * dt * 0.3f;
        C.y += std::fabs(P.y + 500.0f - C.y) * dt * 0.3f;  // only ever climbs
        C.z += (P.z - C.z) * dt * 0.3f;
        placeCamera(C);
        reveal();
        LookAt(C, P);
        return;
    }
    // Modes without a target point leave the mirror at the origin.
    OMedia3DVector T(0, 0, 0, 1);
    auto follow = [&](float back, float up) {
        // Glides toward a point behind and above. If the camera still trails by more than 100, it
        // is pulled up to exactly 100: at a distance of 250 it lands at T - D * 0.4.
        T = LocalToWorldPoint(0, 0, back) + OMedia3DVector(0, up, 0);
        smoothToward(C, T, dt);
        const OMedia3DVector D = T - C;
        const float L = D.quick_magnitude();
        if (f.dot(D) > 0.0f && L > 100.0f)
            C = T - D * (100.0f / L);
    };
    switch (CameraMode) {
    case 1: follow(-300.0f, 200.0f); reveal(); break;
    case 2: follow(-500.0f, 250.0f); reveal(); break;
    case 3: T = LocalToWorldPoint(-SteerAngle, 125.0f, -250.0f - 0.05f * s); C = T; reveal(); break;
    case 4: T = LocalToWorldPoint(-SteerAngle, 225.0f, -400.0f - 0.05f * s); C = T; reveal(); break;
    case 5:
        T = SteeredLocalToWorld(0, 0, -200.0f);
        C = OMedia3DVector(T.x, P.y + 100.0f, T.z, 1);
        reveal();
        break;
    case 6:
        C = P + OMedia3DVector(0, 100.0f, 0);
        if (!hidden())
            HideWithWheels();  // the driver's view
        break;
    case 7: C = P + OMedia3DVector(0, 30.0f, 0); reveal(); break;
    case 8:
        T = LocalToWorldPoint(0, 0, 300.0f) + OMedia3DVector(0, 100.0f, 0);
        if (s >= 0.0f)
            C = T;
        else
            smoothToward(C, T, dt);
        reveal();
        break;
    case 9:
    case 11: {
        const OMedia3DVector o = WheelOffsets[2];
        T = LocalToWorldPoint(o.x - 25.0f, o.y + 20.0f, o.z - 75.0f);
        C = T;
        break;
    }
    case 10:
    case 12: {
        const OMedia3DVector o = WheelOffsets[3];
        T = LocalToWorldPoint(o.x + 25.0f, o.y + 20.0f, o.z - 75.0f);
        C = T;
        break;
    }
    case 13:
    case 16:
    case 18:
        // The height closes ten times faster than the sideways gap, so the camera rises first and
        // drifts over the vehicle slowly.
        C.x += (P.x - C.x) * 0.1f * dt;
        C.y += (P.y + 4000.0f - C.y) * dt;
        C.z += (P.z - C.z) * 0.1f * dt;
        reveal();
        break;
    case 14:
    case 20: C = LocalToWorld(0, 0, -500.0f) + OMedia3DVector(0, 1000.0f, 0); reveal(); break;
    case 15:
    case 17:
    case 19: smoothToward(C, OMedia3DVector(0, 3000.0f, 1500.0f, 1), dt); reveal(); break;
    default: break;
    }
    placeCamera(C);
    if (MirrorViewport) {
        MirrorViewport->place(T.x, T.y, T.z);
        MirrorViewport->set_angles(0, angley + kQuarterTurn, 0);
    }
    if (!GameViewPort)
        return;
    // Views from on board take the vehicle's own angles; the default aims at a point 50 up and 100
    // ahead of it.
    switch (CameraMode) {
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12: GameViewPort->set_angles(anglex, angley, anglez); break;
    case 8: LookAt(C, P); break;
    case 20: GameViewPort->set_angles(kLookDown, angley, 0); break;
    default: LookAt(C, LocalToWorld(0, 50.0f, 100.0f)); break;
    }
}

// Makes one strip at most, centred at the top: on a 640 by 480 screen it is 192 wide and 97 high,
// starting at 224, 4.
void C3DVehicle::CreateViewport()
{
    if (MirrorViewport)
        return;
    auto* mirror = new OMediaViewPort(MainWindow);
    if (GameWorld)
        mirror->link(GameWorld);
    mirror->link_layer(WorldLayer);
    if (MainWindow)
        mirror->link_window(MainWindow);
    const int width = int(std::trunc(float(ScreenWidth) * 0.3f));
    const int height = int(std::trunc(float(ScreenHeight) * 0.2f + 1.0f));
    const int left = int(std::trunc(float(ScreenWidth) * 0.5f - float(width) * 0.5f));
    mirror->set_bounds(OMediaRect{left, 4, left + width, 4 + height});
    MirrorViewport = mirror;
}

// May be called with no mirror open, as when a brake press ends before reversing; deleting null
// does nothing.
void C3DVehicle::DeleteViewport()
{
    delete MirrorViewport;
    MirrorViewport = nullptr;
}
