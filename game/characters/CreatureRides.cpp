/*
 * Each ride hands a constant table of boarding rules to C3DRide, and its constructor then loads
 * model and texture through the two shared helpers before InitPhysics. In Update the ride moves
 * first, the rider is then seated at a fixed offset, and WantsOff is asked last. Riding decides
 * whether that seating happens at all, and the octopus starts its cooldown in the LeftRide hook.
 */
#include "game/characters/CreatureRides.h"

#include <algorithm>
#include <cmath>

#include "game/app/DebugLog.h"
#include "game/player/3DTobin.h"

namespace {
constexpr float kOctoSpin = 60.0f;      // degrees a second while ridden
constexpr float kOctoIdleSpin = 20.0f;
constexpr float kOctoCooldown = 10.0f;  // s
constexpr float kShipSwing = 60.0f;     // degrees either way
constexpr float kShipRadius = 800.0f;

const SRideKind kOctapukeKind{
    .ticket = true, .takesCamera = true, .hidesRider = true, .locksControls = false, .ridingFlag = false,
    .noFallRescue = true, .stopsAtBoarding = true, .stopsFootsteps = false, .clearsFireLatch = false,
    .offState = kWalking, .offKeys = kOffByFire | kOffByJump, .pose = "SIT"};
const SRideKind kPirateKind{
    .ticket = true, .takesCamera = false, .hidesRider = false, .locksControls = false, .ridingFlag = false,
    .noFallRescue = true, .stopsAtBoarding = true, .stopsFootsteps = false, .clearsFireLatch = false,
    .offState = kWalking, .offKeys = kOffByFire | kOffByJump, .pose = "DRIVE"};

void loadLook(C3DAnimated& o, const char* ase)
{
    o.InitDatabase();
    o.Anim3D_CreateAnim("HIDEFAULT", ase);
}
void applyLook(C3DAnimated& o, const char* png)
{
    o.Anim3D_CreateTexture(png, 0);
    // With no high shape the texture is still created in slot 0, but there is nothing to apply it
    // to.
    if (o.HighShape)
        o.ApplyTexture(o.HighShape.get(), 0);
    o.SetSequence("DEFAULT", 1);
}
}  // namespace

// ---- octopus

C3DOctapuke::C3DOctapuke() : C3DRide(kOctapukeKind)
{
    SetTypeName("C3DOCTAPUKE");
    DebugLog("C3DOCTAPUKE()");
    // Virtual dispatch inside a constructor stops at this class, so an override further down would
    // not run from here; the qualified name spells that out.
    C3DOctapuke::InitObject();
    SetObjectID(kOctapukeCode);
    SetDesignGroundOffsetFactor(0.05f);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(true);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DOctapuke::~C3DOctapuke() = default;

void C3DOctapuke::InitObject()
{
    C3DRide::InitObject();
    loadLook(*this, "octo.ase");
    Anim3D_CreateAnim("HISTOP", "octostop.ase");
    applyLook(*this, "octapuke1.png");
    SetDesignRadius(100.0f);
}

void C3DOctapuke::LeftRide() { Cooldown = kOctoCooldown; }

void C3DOctapuke::Update(float dt)
{
    HoldInPlace();
    C3DAnimated::Update(dt);
    if (Riding) {
        RotateBy(0.0f, kOctoSpin * dt, 0.0f);
        Seat(0.0f, 700.0f, 1000.0f, false);
        // Getting off happens in the ridden branch, so no countdown runs in the same update and
        // the cooldown still holds its full 10 s afterwards.
        if (WantsOff())
            GetOff(true);
    } else if (Cooldown > 0.0f) {
        // Clamped at zero: with 0.1 s left and a dt of 0.25 the result is 0, not -0.15. The idle
        // spin begins with the next update.
        Cooldown = std::max(0.0f, Cooldown - dt);
    } else {
        RotateBy(0.0f, kOctoIdleSpin * dt, 0.0f);
    }
}

// ---- pirate ship

C3DPirate::C3DPirate() : C3DRide(kPirateKind)
{
    SetTypeName("C3DPIRATE");
    DebugLog("C3DPIRATE()");
    C3DPirate::InitObject();
    SetObjectID(kPirateCode);
    SetDesignGroundOffsetFactor(0.05f);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(true);
    InitPhysics();
}

C3DPirate::~C3DPirate() = default;

void C3DPirate::InitObject()
{
    C3DRide::InitObject();
    loadLook(*this, "viking.ase");
    applyLook(*this, "viking.png");
}

void C3DPirate::PostLoad()
{
    C3DAnimated::PostLoad();
    // Set after the base step, so 800 is the final radius whatever that step leaves behind.
    SetDesignRadius(kShipRadius);
}

void C3DPirate::Update(float dt)
{
    C3DAnimated::Update(dt);
    RockClock += dt;
    const OMedia3DVector r = GetRotation();
    // The angle is computed from the clock, not added to the last one, so no error builds up: pi/2
    // gives 60, pi gives 0, 3 pi/2 gives -60. The x and y angles are kept as placed.
    SetRotation(r.x, r.y, kShipSwing * std::sin(RockClock));
    if (!Riding)
        return;
    Seat(-300.0f, -650.0f, 0.0f, false);
    // All four components are copied after this update's swing, so the rider tilts with the ship
    // and does not lag a frame.
    if (Rider) {
        const OMedia3DVector turn = GetRotation();
        Rider->SetRotation4(turn.x, turn.y, turn.z, turn.w);
    }
    if (WantsOff())
        GetOff(true);
}
