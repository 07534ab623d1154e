/*
 * Moves the player and the camera that follows it. UpdateCamera reads mouse and keys and turns
 * them into Speed, TurnRate and a rotation to reach; Update picks the movement state and runs the
 * ground, air or bubble step, which makes a velocity from those values. HitSurface reacts to wall
 * materials and can begin a climb, which locks control until its animation ends or a timer runs
 * out. Animation requests pass through SetAnimState, which may refuse them, while code that must
 * force a change calls SetSequence directly. World probes, sounds and the menu state come from
 * PlayerServices.
 */
#include "game/player/3DPlayer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "game/core/Application.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "game/player/GadgetModels.h"
#include "game/player/PlayerServices.h"
#include "toolkit/core/OMediaCosSinTable.h"

// Nonzero stops the motion steps and the walking input. It is global, not per player: constructing
// a player clears it together with Energy, while PlayerMode keeps its value.
uint8_t ControlLock = 0;
float Energy = 0.0f;
int32_t PlayerMode = -1;

namespace {
constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40, kKeyInsert = 45, kKeyPad0 = 96;

// Levels where the jetpack never lights, unless the level is the fourth bonus level.
constexpr int32_t kNoJetpackLevels[] = {
    omt_FourCCFrom("LEV6"), omt_FourCCFrom("LV4B"), omt_FourCCFrom("LEV3"), omt_FourCCFrom("LV3A"),
    omt_FourCCFrom("LV3B"), omt_FourCCFrom("LV3C"), omt_FourCCFrom("LV3D"),
};
constexpr int32_t kNoJetpackModes[] = {2, 6, 7};
constexpr int32_t kAnyJetpackLevel = omt_FourCCFrom("VR04");

// Idle animations: the upper bound of the random draw that picks each (an empty name is none),
// and how long each plays.
struct SIdleChoice {
    // The bounds rise, and the first one above the draw wins, so 0.55 picks PLAY. The last bound
    // lies above 1 and catches whatever remains.
    float below;
    const char* name;
    float seconds;
};
constexpr SIdleChoice kIdleChoices[] = {
    {0.2f, "", 0.0f}, {0.4f, "SCRATCH", 2.5f}, {0.7f, "PLAY", 4.8f}, {2.0f, "BUTTONS", 3.0f},
};

// States that only their animation's end or their owner leaves.
constexpr const char* kHeldStates[] = {"HIT", "SPLAT", "FENCE", "LADDER", "SWING"};

// Ignores case. A null on either side gives false, even when both are null.
bool same(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// Converts degrees to table units and truncates: 90 degrees becomes 4095. The mask folds negative
// angles and angles beyond one turn back into the table.
float tableSin(float degrees) { return OMediaCosSinTable::global().sine(int(degrees * 45.5111f) & omc_AngleMask); }
float tableCos(float degrees) { return OMediaCosSinTable::global().cosine(int(degrees * 45.5111f) & omc_AngleMask); }

// Brings an angle into -180 to 180, so that a difference means the short way round: 350 becomes
// -10 and -190 becomes 170.
float wrap180(float a)
{
    a = std::fmod(a, 360.0f);
    if (a > 180.0f)
        a -= 360.0f;
    else if (a < -180.0f)
        a += 360.0f;
    return a;
}

int wrapUnits(int a)
{
    // After the mask the value lies within one turn; its upper half is then made negative, which
    // gives the shorter direction.
    a &= omc_AngleMask;
    return a > omc_AnglesPerTurn / 2 ? a - omc_AnglesPerTurn : a;
}

int32_t currentLevel() { return CurrentGame ? CurrentGame->ObjectID : 0; }

bool isControlled(const CGameObject* self) { return CameraTarget == self; }

// Stops at 0 and never crosses it: 5 with a step of 8 gives 0, not -3.
float approachZero(float v, float step)
{
    if (v > 0.0f)
        return v > step ? v - step : 0.0f;
    return v < -step ? v + step : 0.0f;
}
}  // namespace

void CopyName(char* field, size_t size, const char* name)
{
    if (!field || size == 0)
        return;
    std::snprintf(field, size, "%s", name ? name : "");
}

C3DPlayer::C3DPlayer()
{
    CopyName(StartPoint, "none");
    CopyName(RestartStartPoint, "none");
    CopyName(ReturnLevel, "level1b.gam");
    CopyName(ReturnStartPoint, "none");
    CopyName(DestinationLevel, "level1b.gam");
    IdleAnim[0] = 0;
    SetTypeName("C3DPlayer");
    ControlLock = 0;
    Energy = 0.0f;
    // Virtual calls made here do not reach a class derived from this one, since that part is not
    // built yet; a derived class has to run its own setup.
    C3DPlayer::InitObject();
    // Design values, so that a reset keeps them.
    SetDesignFriction(0.8f);
    SetDesignGroundOffsetFactor(0.7f);
    SetDesignAngularVelocity(0, 0, 0);
    SetDesignCanLeaveGround(true);
    SetDesignFloat6(100.0f);
    SetDesignBouncesOffWalls(false);
    SetDesignAlignToGround(false);
    SetDestination(0, 0, 0);
    JetpackFlame = PlayerServices().CreateJetpackFlame(this);
    // Stays null when the service returned no flame or one that is not a game object. JetpackFlame
    // itself falls back to the plain flame, so the air code can use its burn time without a null
    // check.
    mFlameObject = dynamic_cast<C3DJetpackFire*>(JetpackFlame);
    if (!JetpackFlame)
        JetpackFlame = &mPlainFlame;
}

C3DPlayer::~C3DPlayer()
{
    // The flame object goes with its owner, unless the object list already took it.
    C3DJetpackFire* fire = mFlameObject;
    mFlameObject = nullptr;
    JetpackFlame = &mPlainFlame;
    // Compares addresses only and does not read through the pointer, because the flame may already
    // have been deleted with the object list.
    if (fire && CObjectList::Find([fire](CGameObject* listed) { return listed == fire; })) {
        // Cuts the link back to the player first, since the player is itself being destroyed.
        fire->Owner = nullptr;
        delete fire;
    }
}

void C3DPlayer::ForgetFlame(CJetpackFlame* flame)
{
    if (flame == mFlameObject)
        mFlameObject = nullptr;
    if (JetpackFlame == flame) {
        // The remaining burn time is copied over, so a flight in progress goes on with the same
        // fuel. The flame must still be readable when this is called.
        mPlainFlame.BurnTime = flame->BurnTime;
        JetpackFlame = &mPlainFlame;
    }
}

void C3DPlayer::InitObject()
{
    C3DAnimated::InitObject();
    SetObjectID(kBasePlayerCode);
    AddProperty("StartPoint", StartPoint, EDIT_ALPHA);
}

void C3DPlayer::ResetObject()
{
    CTaskObject::ResetObject();
    Speed = 0.0f;
    TurnRate = 0.0f;
    CurrentTurn = 0.0f;
}

void C3DPlayer::ApplyProperties() { CTaskObject::ApplyProperties(); }

void C3DPlayer::StopMotion()
{
    Speed = 0.0f;
    SetVelocity(0, 0, 0);
    StopFootsteps();
}

void C3DPlayer::BumpResponse(CGameObject* other, float distance)
{
    // Two such players skip the normal bump response. The one the camera does not follow stops
    // dead; the controlled one keeps its velocity.
    if (other && other->IsA("C3DRUSKO")) {
        if (!isControlled(this))
            SetVelocity(0, 0, 0);
        return;
    }
    CGameObject::BumpResponse(other, distance);
}

void C3DPlayer::ResetCamera()
{
    // The camera sits 200 above and 350 behind, looking at a point 80 above the player's origin.
    // The gains are shares of the remaining distance per second: 1.6 at a dt of 0.05 closes 8
    // percent of the gap in a frame.
    CameraOffset = {0, 200, -350, 1};
    LookAtOffset = {0, 80, 0, 1};
    CameraGain = {1.6f, 1.0f, 1.6f, 0};
}

bool C3DPlayer::IsFirePressed() { return PlayerServices().IsFirePressed(); }

bool C3DPlayer::IsJumpKeyDown()
{
    const bool down = SecondaryButtonDown || KeyDown[kKeyInsert] || KeyDown[kKeyPad0];
    if (!down)
        return false;
    // With the baseball on the ground the jump key serves the throw.
    return !(PlayerMode == 6 && IsFirePressed() && GetOnGround());
}

bool C3DPlayer::IsHighAboveGround()
{
    if (MovementState != kWalking)
        return false;
    const OMedia3DVector ahead = CGameObject::LocalToWorld(0, 0, 70);
    OMedia3DVector below = ahead;
    below.y -= 2000.0f;
    OMedia3DVector hit;
    // Looks down from a point 70 units ahead. A drop of more than 70 counts as high, but if no
    // ground lies within 2000 units the answer is false.
    return PlayerServices().ProbeWorld(ahead, below, &hit) && ahead.y - hit.y > 70.0f;
}

OMedia3DVector C3DPlayer::ViewLocalToWorld(float x, float y, float z) const
{
    const OMedia3DVector rot = GetRotation();
    const float r = rot.z;
    const float x1 = tableCos(r) * x + tableSin(r) * y;
    const float y1 = tableCos(r) * y - tableSin(r) * x;
    // Adds TurnRate to the yaw and leaves pitch out, so a camera placed through this swings with
    // the turn and does not dip when the player tilts.
    float heading = rot.y + TurnRate;
    if (heading < 0.0f)
        heading = 360.0f - float(long(-heading));
    else if (heading >= 360.0f)
        heading = std::fmod(heading, 360.0f);
    const float X = tableCos(heading) * x1 - tableSin(heading) * z;
    const float Z = tableSin(heading) * x1 + tableCos(heading) * z;
    const OMedia3DVector p = GetPosition();
    return {p.x + X, p.y + y1, p.z + Z, 1.0f};
}

float C3DPlayer::PushBack(const OMedia3DVector& lookAt, OMedia3DVector& cameraPosition)
{
    OMedia3DVector hit;
    if (!PlayerServices().LineHitsWorld(lookAt, cameraPosition, &hit))
        return 1.0f;
    // Pulls the camera to three quarters of the way to the obstacle: a hit 200 units off puts it
    // at 150. The returned 1.5 multiplies the caller's gains, so a blocked camera moves in faster.
    cameraPosition = lookAt + (hit - lookAt) * 0.75f;
    cameraPosition.w = 1.0f;
    return 1.5f;
}

OMedia3DVector C3DPlayer::Heading() const
{
    const float yaw = GetRotation().y;
    // Yaw 0 looks along +z and yaw 90 along -x, so a growing yaw turns left.
    return {-tableSin(yaw), 0, tableCos(yaw), 0};
}

OMedia3DVector C3DPlayer::SideAxis() const
{
    const float yaw = GetRotation().y;
    return {tableCos(yaw), 0, tableSin(yaw), 0};
}

bool C3DPlayer::StandsOnPolygon() const { return GetOnGround() && GetGroundPolygon() != 0; }

// ---- animation state

void C3DPlayer::SetAnimState(const char* name)
{
    if (!name)
        return;
    const char* current = GetAnimName();
    // Callers ask for the same state frame after frame; returning here keeps the running sequence
    // from starting over.
    if (same(name, current))
        return;
    // Because these states refuse requests made here, OnAnimEnded and EndClimb leave them through
    // SetSequence.
    for (const char* held : kHeldStates)
        if (same(current, held))
            return;
    // A chosen idle animation may start only from STOP; from other states the request is dropped.
    if (IdleAnim[0] && same(name, IdleAnim)) {
        if (same(current, "STOP"))
            SetSequence(name, 1);
        return;
    }
    if (same(name, "RUN")) {
        StartFootsteps();
        SetSequence("RUN", 1);
        // Clears the acceleration that the air step leaves behind, which would otherwise go on
        // acting on the ground.
        SetAcceleration(0, 0, 0);
        return;
    }
    if (same(name, "EDGE") || same(name, "SWING")) {
        StopFootsteps();
        SetSequence(name, 1);
        return;
    }
    if (same(name, "JUMP")) {
        SetSequence(name, 0);
        return;
    }
    if (same(name, "BACK")) {
        SetSequence(name, 1);
        return;
    }
    // While the player moves backward the requests below are ignored, climbs and HIT included, so
    // BACK keeps playing. The cases above are tested first because they must get through.
    if (Speed < 0.0f)
        return;
    if (same(name, "STOP") || same(name, "LEFT") || same(name, "RIGHT")) {
        StopFootsteps();
        SetSequence(name, 1);
        SetAcceleration(0, 0, 0);
    } else if (same(name, "FALL")) {
        SetSequence(name, 1);
        StopFootsteps();
    } else if (same(name, "HIT")) {
        SetSequence(name, 0);
    } else if (same(name, "FENCE")) {
        StartClimb(false);
    } else if (same(name, "LADDER")) {
        StartClimb(true);
    } else {
        SetSequence(name, 1);
    }
}

void C3DPlayer::StartClimb(bool ladder)
{
    // The end point is fixed before the climb starts, from the current place and facing: 150 ahead
    // and 320 up for a fence, 800 up for a ladder. EndClimb moves the player there.
    ClimbEnd = CGameObject::LocalToWorld(0, ladder ? 800.0f : 320.0f, 150);
    SetVelocity(0, 0, 0);
    SetDesignCollidesWithWorld(false);
    StopFootsteps();
    ControlLock = 1;
    CameraRiseTimer = ladder ? 6.0f : 4.0f;
    // Ends the climb from Update if the animation's end has not done so within 5 seconds.
    ClimbTimer = 5.0f;
    // HitSurface ignores contacts until RunTime passes 3 seconds, so the wall being climbed cannot
    // trigger a new climb at once.
    RunTime = 0.0f;
    if (ladder)
        PlayerServices().PlaySound(-1, 143, false);
    // Going through SetAnimState here would come straight back to this method.
    SetSequence(ladder ? "LADDER" : "FENCE", 0);
}

void C3DPlayer::EndClimb()
{
    SetSequence("STOP", 0);
    ControlLock = 0;
    CameraRiseTimer = 0.0f;
    // The player is moved before collision is switched on again, so the world counts only once the
    // climbed wall is behind.
    SetPosition(ClimbEnd.x, ClimbEnd.y, ClimbEnd.z);
    SetDesignCollidesWithWorld(true);
}

void C3DPlayer::OnAnimEnded()
{
    const char* current = GetAnimName();
    if (same(current, "FENCE") || same(current, "LADDER")) {
        EndClimb();
        StopMotion();
        ForwardHeld = 0;
        Speed = 0.0f;
        // Without this the timeout in Update would still be running after the climb is over.
        ClimbTimer = 0.0f;
    } else if (same(current, "SPLAT")) {
        SetSequence("STOP", 1);
    } else if (same(current, "HIT")) {
        SetSequence("STOP", 1);
        ControlLock = 0;
        CameraRiseTimer = 0.0f;
    }
}

// ---- contacts

void C3DPlayer::HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon)
{
    if (RunTime <= 3.0f)
        return;
    CPlayerServices& s = PlayerServices();
    const int32_t m = s.MaterialOf(polygon);
    // Knock-back and small hits apply in each movement state, while the climbs further down need a
    // walking player.
    if (m >= 120 && m <= 129)
        KnockBack(normal);
    else if (m >= 110 && m <= 119)
        SmallHit();
    if (MovementState != kWalking)
        return;

    // The move clears the on-ground flag until its ground snap, so during the sweep a walking
    // player stands on the polygon that the last snap found.
    const bool standing = StandsOnPolygon() || GetGroundPolygon() != 0;
    const OMedia3DVector p = GetPosition();
    auto faceWall = [&](bool keepTilt) {
        int ax = 0, ay = 0;
        // The reversed normal points into the wall, and its angle is converted from table units to
        // degrees.
        OMedia3DVector(-normal.x, -normal.y, -normal.z, 0).angles(ax, ay);
        const float yaw = float(ay) * 360.0f / float(omc_AnglesPerTurn);
        const OMedia3DVector r = GetRotation();
        // The destination is set as well, or a turn still in progress would rotate the player away
        // from the wall.
        Destination.y = yaw;
        SetRotation(keepTilt ? r.x : 0.0f, yaw, keepTilt ? r.z : 0.0f);
        const OMedia3DVector at = CGameObject::LocalToWorld(0, 0, 25);
        SetPosition(at.x, at.y, at.z);
    };
    auto at = [&](float x, float y, float z) { return OMedia3DVector(p.x + x, p.y + y, p.z + z, 1); };

    // A fence can be climbed when the way is open at height 320 and blocked at height 50 on both
    // probes. 320 is also the height that StartClimb adds.
    if (m >= 60 && m <= 69) {
        if (s.LineHitsWorld(at(0, 320, 0), CGameObject::LocalToWorld(0, 320, 300), nullptr))
            return;
        if (!s.LineHitsWorld(at(10, 50, 0), CGameObject::LocalToWorld(10, 50, 300), nullptr))
            return;
        if (!s.LineHitsWorld(at(-10, 50, 0), CGameObject::LocalToWorld(-10, 50, 300), nullptr))
            return;
        if (!standing)
            return;
        faceWall(true);
        // The climb's end point is worked out in this call, so the player must already face the
        // wall.
        SetAnimState("FENCE");
    } else if (m == 180 && standing) {
        if (!s.LineHitsWorld(at(0, 50, 0), CGameObject::LocalToWorld(0, 50, 200), nullptr))
            return;
        // Must come before faceWall, which would push a player already on the ladder another 25
        // units forward.
        if (same(GetAnimName(), "LADDER"))
            return;
        faceWall(false);
        SetAnimState("LADDER");
    }
}

// ---- the frame

void C3DPlayer::Update(float dt)
{
    if (!IsGameRunning())
        return;
    RunTime += dt;
    C3DAnimated::Update(dt);

    if (ClimbTimer > 0.0f) {
        ClimbTimer -= dt;
        if (ClimbTimer <= 0.0f) {
            ClimbTimer = 0.0f;
            // The lock is the sign that the climb has not been ended yet.
            if (ControlLock)
                EndClimb();
        }
    }

    // Only the player that the camera follows takes control steps. The animated base has already
    // been updated above, so the others still move and animate.
    if (isControlled(this) && !ControlLock && !PlayerServices().IsMenuOpen()) {
        if (MovementState == kWalking || MovementState == kAirborne) {
            if (IsJumpKeyDown()) {
                // The key only changes the state here; the jump itself happens in AirStep, which
                // finds JumpPhase 0 and the player on the ground.
                MovementState = kAirborne;
            } else if (GetOnGround()) {
                if (MovementState == kAirborne)
                    StopJetpack();
                if (Speed > 10.0f) {
                    SetAnimState("RUN");
                } else {
                    const bool fire = IsFirePressed();
                    if (TurnDirection == 0) {
                        if (fire) {
                            SetAnimState("SHOOT");
                            if (PlayerMode != 4)
                                StopFootsteps();
                        } else if (!IdleAnim[0]) {
                            SetAnimState("STOP");
                        }
                    } else if (!fire) {
                        SetAnimState(TurnDirection < 0 ? "LEFT" : "RIGHT");
                    }
                }
                JumpPhase = 0;
                MovementState = kWalking;
                // Drops the turn built up in the air; on the ground the turning is done through
                // the destination angle.
                TurnRate = 0.0f;
            }
        }
        switch (MovementState) {
        case kAirborne:
            AirStep(dt);
            break;
        case kWalking:
            // Covers a slow player that has left the ground, where the block above does not set an
            // animation.
            if (CameraTarget && Speed < 10.0f && same(GetAnimName(), "RUN"))
                SetAnimState("STOP");
            GroundStep(dt);
            break;
        case kInBubble:
            BubbleStep(dt);
            break;
        default:
            break;
        }
    }
    SetFloat8(Speed);
}

void C3DPlayer::UpdateRotationToDestination(float dt)
{
    if (!IsGameRunning() || MarkedForDeletion || !RotateToDest)
        return;
    // Cleared and then set again while a difference remains, so the turn ends by itself. Each call
    // covers part of the way: 90 degrees of yaw at a dt of 0.1 turns 33.3.
    RotateToDest = 0;
    const OMedia3DVector r = GetRotation();
    const float dx = wrap180(Destination.x - r.x);
    const float dy = wrap180(Destination.y - r.y);
    const float dz = wrap180(Destination.z - r.z);
    if (dx != 0.0f || dy != 0.0f || dz != 0.0f)
        RotateToDest = 1;
    RotateBy(dx * 4.5f * dt, dy * 3.7f * dt, dz * 4.5f * dt);
}

// ---- motion steps

void C3DPlayer::GroundStep(float dt)
{
    if (ControlLock)
        return;
    const OMedia3DVector v = GetVelocity();
    OMedia3DVector drift{0, 0, 0, 0};
    if (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f || SideStep != 0.0f) {
        CurrentTurn = TurnRate;
        RotateBy(0, TurnRate * dt, 0);
        // With no turn, a SideStep of 1000 at a dt of 0.02 adds a sideways speed of 20. The
        // turning part shrinks as friction nears 1.
        drift = SideAxis() * (((1.0f - GetFriction()) * CurrentTurn / 45.0f * Speed + SideStep) * dt);
    }
    const OMedia3DVector h = Heading();
    float vy = v.y;
    if (!CameraTarget) {
        IdleAnim[0] = 0;
        IdleTime = 0.0f;
    }
    if (StandsOnPolygon())
        vy -= 250.0f;  // a frame's hold on slopes
    // The horizontal speed is rebuilt from the heading each frame, while the vertical part is
    // carried over so that falling goes on.
    SetVelocity(h.x * Speed + drift.x, vy, h.z * Speed + drift.z);
}

void C3DPlayer::AirMotion(float dt)
{
    const OMedia3DVector v = GetVelocity();
    // A player at a complete standstill is left alone, so Speed alone cannot set it moving here.
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f)
        return;
    CurrentTurn = TurnRate;
    RotateBy(0, TurnRate * dt, 0);
    // Turning in the air slides the player sideways: TurnRate 30 with friction 0.8 and Speed 500
    // gives about 55.
    const OMedia3DVector drift = SideAxis() * ((1.0f - GetFriction()) * CurrentTurn / 55.0f * Speed);
    const OMedia3DVector h = Heading();
    SetVelocity(h.x * Speed + drift.x, v.y, h.z * Speed + drift.z);
}

void C3DPlayer::JetpackCheck()
{
    const int32_t level = currentLevel();
    bool refused = false;
    // This one level skips the whole test, energy and item state included.
    if (level != kAnyJetpackLevel) {
        for (int32_t code : kNoJetpackLevels)
            refused = refused || code == level;
        for (int32_t mode : kNoJetpackModes)
            refused = refused || mode == PlayerMode;
        const int16_t item = PlayerServices().GetItemState(0, 3);
        refused = refused || Energy <= 0.0f || item == 0 || item == 4;
    }
    if (!refused) {
        JetpackFlame->BurnTime = MaxBurnTime;
        SetRadius(100.0f);
        SetAnimState("FLY");
        StartJetpack(2);
        const OMedia3DVector v = GetVelocity();
        SetVelocity(v.x, 10.0f, v.z);
    }
    // Set even when the jetpack is refused. The burn time is then still 0 from the jump, so the
    // next AirStep takes the burnt-out branch and starts the fall.
    JumpPhase = 3;
}

void C3DPlayer::AirStep(float dt)
{
    TiltForward = -40.0f;
    TiltBack = 10.0f;
    AirMotion(dt);

    const float g = CPhysics::Gravity.y;
    float& burn = JetpackFlame->BurnTime;
    // JumpPhase runs 0 ready, 1 jump key held, 2 released in the air, 3 jetpack phase, 4 flight
    // over; 5 waits for the ground.
    if (JumpPhase < 3) {
        SetAcceleration(0, 0.33f * g, 0);
    } else {
        if (burn <= 0.0f && (JumpPhase == 3 || JumpPhase == 4)) {
            JumpPhase = 0;
            MovementState = kAirborne;
            SetSequence("FALL", 1);
            burn = 0.0f;
            StopJetpack();
            return;
        }
        if (burn > 0.0f) {
            float a = -0.9f * g;  // a slow sink
            // Near the ground the thrust outweighs gravity, more strongly while sinking, so the
            // player is lifted. Above 500 units it falls short, which keeps the flight low.
            if (HeightAboveGround < 500.0f)
                a = GetVelocity().y < -1.0f ? -1.3f * g : -1.1f * g;
            SetAcceleration(0, a, 0);
        }
    }

    const bool onGround = GetOnGround();
    if (IsJumpKeyDown()) {
        // The bar shows a percentage, so 3 of 4 seconds left gives 75. The test avoids a division
        // by zero.
        PlayerServices().SetHudBarLength(MaxBurnTime > 0.0f ? burn / MaxBurnTime * 100.0f : 0.0f);
        switch (JumpPhase) {
        case 0:
            if (onGround) {
                // The jump starts without fuel; JetpackCheck fills it only when the jetpack may
                // light.
                burn = 0.0f;
                SetAnimState("JUMP");
                StopFootsteps();
                SetImpulse(0, 550, 0);
                JumpPhase = 1;
                JumpHoldTime = 0.0f;
            } else {
                SetAnimState("FALL");
                StopJetpack();
            }
            break;
        case 1:
            JumpHoldTime += dt;
            // Holding the key for more than 0.4 seconds lights the jetpack. Releasing it earlier
            // leads to phase 2, where the next press lights it at once.
            if (JumpHoldTime > 0.4f)
                JetpackCheck();
            break;
        case 2:
            JetpackCheck();
            break;
        case 3:
            if (onGround) {
                MovementState = kAirborne;
                SetSequence("FALL", 1);
                SetRadius(60.0f);
                burn = 0.0f;
                StopJetpack();
                // Phase 4 does nothing while the key stays down, so the key must be released
                // before another jump can begin.
                JumpPhase = 4;
            }
            break;
        case 5:
            if (onGround)
                JumpPhase = 0;
            break;
        default:
            break;
        }
    } else {
        switch (JumpPhase) {
        case 1:
            JumpPhase = 2;
            break;
        case 3:
            MovementState = kAirborne;
            SetSequence("FALL", 1);
            burn = 0.0f;
            StopJetpack();
            JumpPhase = 4;
            break;
        case 4:
            JumpPhase = 0;
            break;
        case 5:
            if (onGround)
                JumpPhase = 0;
            break;
        default:
            break;
        }
    }
}

void C3DPlayer::BubbleStep(float dt)
{
    TiltForward = -10.0f;
    TiltBack = 10.0f;
    AirMotion(dt);
    // Each landing throws the player up again: at 900 with the jump key down, otherwise at 300
    // with the forward speed halved.
    if (!GetOnGround())
        return;
    OnBubbleLanded();
    const OMedia3DVector v = GetVelocity();
    if (IsJumpKeyDown()) {
        SetVelocity(v.x, 900.0f, v.z);
        PlayerServices().PlaySound(-1, 106, false);
    } else {
        Speed *= 0.5f;
        SetVelocity(v.x, 300.0f, v.z);  // a bounce
    }
}

// ---- control step and input

void C3DPlayer::TakeCameraFromViewport()
{
    if (GameViewPort) {
        CameraPosition = {GameViewPort->x, GameViewPort->y, GameViewPort->z, 1};
        CameraPitch = GameViewPort->anglex;
        CameraYaw = GameViewPort->angley;
    }
}

void C3DPlayer::GiveCameraToViewport()
{
    if (GameViewPort) {
        GameViewPort->place(CameraPosition.x, CameraPosition.y, CameraPosition.z);
        GameViewPort->set_angles(CameraPitch, CameraYaw, 0);
    }
}

void C3DPlayer::UpdateCamera(float dt)
{
    if (!CameraTarget)
        return;
    if (IsFirePressed() || IsJumpKeyDown()) {
        IdleAnim[0] = 0;
        IdleTime = 0.0f;
    }
    PlayerServices().MouseDelta(MouseX, MouseY);
    TakeCameraFromViewport();
    if (CameraRiseTimer > 0.0f) {
        // During a climb the mouse is read but dropped, and the early return skips the input
        // steps. At 150 units a second a ladder's 6 seconds raise the camera by 900.
        MouseX = MouseY = 0;
        CameraPosition.y += 150.0f * dt;
        CameraRiseTimer = CameraRiseTimer > dt ? CameraRiseTimer - dt : 0.0f;
        GiveCameraToViewport();
        return;
    }
    switch (MovementState) {
    case kWalking:
        WalkInput(dt);
        break;
    case kAirborne:
    case kInBubble:
        AirInput(dt);
        break;
    case kSeated:
        SitInput(dt);
        break;
    default:
        break;
    }
    GiveCameraToViewport();
}

void C3DPlayer::MoveCamera(const OMedia3DVector& target, const OMedia3DVector& lookAt, float gx, float gy, float gz)
{
    CameraStart = CameraPosition;
    // Each gain is the share of the remaining distance covered in this call: 0.08 moves the camera
    // 8 percent of the way, 1 all of it.
    const OMedia3DVector d = target - CameraStart;
    CameraPosition.x += d.x * gx;
    CameraPosition.y += d.y * gy;
    CameraPosition.z += d.z * gz;
    CameraPosition.w = 1.0f;
    int ax = 0, ay = 0;
    (lookAt - CameraStart).angles(ax, ay);
    CameraPitch = ax;
    // Only the position is eased; the yaw arrives at the look direction in one step and is kept
    // within one turn.
    CameraYaw = (CameraYaw + wrapUnits(ay - CameraYaw)) & omc_AngleMask;
}

void C3DPlayer::WalkInput(float dt)
{
    if (ControlLock)
        return;
    const float mx = MouseX, my = MouseY;
    const bool fire = IsFirePressed();
    if (fire && PlayerMode == 6)
        ThrowAim += my * dt;
    else if (!fire && PlayerMode != 6)
        ThrowAim = 0.0f;

    ForwardHeld = 0;
    if (!GetOnGround())
        SetAnimState("FALL");

    IdleTime += dt;
    if (!IdleAnim[0]) {
        if (IdleTime > 10.0f) {
            // Scales the draw to thousandths: 32768 gives 500, so r is 0.5 and PLAY is chosen.
            const float r = float((PlayerServices().Random() * 1001u) >> 16) * 0.001f;
            for (const SIdleChoice& c : kIdleChoices)
                if (r < c.below) {
                    CopyName(IdleAnim, c.name);
                    break;
                }
            if (IdleAnim[0])
                SetAnimState(IdleAnim);
            // Reset even when the empty choice was drawn, so another 10 seconds pass before the
            // next draw.
            IdleTime = 0.0f;
        }
    } else {
        for (const SIdleChoice& c : kIdleChoices)
            if (c.name[0] && same(IdleAnim, c.name) && IdleTime > c.seconds) {
                IdleAnim[0] = 0;
                IdleTime = 0.0f;
            }
    }

    bool acted = false;
    TurnDirection = 0;
    Backing = 0;
    const bool backward = my < -30.0f || KeyDown[kKeyDown];
    if (backward && !((PlayerMode == -1 || PlayerMode == 3) && fire) && !Swinging)
        Backing = 1;

    // The faster the player, the weaker the mouse: a movement of 20 gives 21 at a standstill but 1
    // at full speed. A MaxSpeed of 0 counts as standing still.
    float t = (1.05f - (MaxSpeed != 0.0f ? Speed / MaxSpeed : 0.0f)) * mx;
    const bool mouseTurn = t > 1.0f || t < -1.0f;
    if (t > 1.0f) {
        TurnDirection = -1;
        // The hold times keep the turn direction after the mouse rests, for 0.1 seconds or, after
        // a turn that hit the limit of 25, for 0.5.
        LeftHoldTime = 0.1f;
    } else if (t < -1.0f) {
        TurnDirection = 1;
        RightHoldTime = 0.1f;
    }
    if (t > 25.0f) {
        t = 25.0f;
        LeftHoldTime = 0.5f;
    } else if (t < -25.0f) {
        t = -25.0f;
        RightHoldTime = 0.5f;
    }
    acted = mouseTurn;
    if (!mouseTurn) {
        if (RightHoldTime > 0.0f) {
            RightHoldTime -= dt;
            TurnDirection = 1;
        }
        if (LeftHoldTime > 0.0f) {
            LeftHoldTime -= dt;
            TurnDirection = -1;
        }
    }

    SideStep = 0.0f;
    auto speedUp = [&] { Speed = std::fmin(Speed + Acceleration, MaxSpeed); };
    if (KeyDown[kKeyLeft]) {
        // Added after the limit, so mouse and key together can reach 45; the forward key then
        // halves it to 22.5.
        t += 20.0f;
        SideStep = -1000.0f;
        TurnDirection = -1;
        TurnKeyHeld = 1;
        speedUp();
        acted = true;
    } else if (KeyDown[kKeyRight]) {
        t -= 20.0f;
        SideStep = 1000.0f;
        TurnDirection = 1;
        TurnKeyHeld = 1;
        speedUp();
        acted = true;
    }
    if (KeyDown[kKeyUp]) {
        ForwardHeld = 1;
        t *= 0.5f;
        speedUp();
        acted = true;
    }
    if (Backing) {
        ForwardHeld = 1;
        Speed = std::fmax(Speed - 1.5f * Deceleration, -0.5f * MaxSpeed);
        acted = true;
    }
    // The left and right keys do not set ForwardHeld, so the speed they add is countered here
    // unless forward or backward is also held.
    if (!ForwardHeld)
        Speed = approachZero(Speed, Deceleration);
    if (PlayerMode == 6 && PrimaryButtonDown)
        Speed = 0.0f;
    if (Speed < 0.0f)
        SetAnimState("BACK");
    if (!Backing && my >= 2.0f) {
        // A mouse movement of 5 adds 80, up to MaxSpeed.
        Speed = std::fmin(Speed + 16.0f * my, MaxSpeed);
        acted = true;
    }
    if (acted) {
        IdleAnim[0] = 0;
        IdleTime = 0.0f;
        // The target is relative to the current yaw and renewed on each frame with input. Pitch
        // and roll go to 0, which also straightens a player still tilted from flight.
        SetDestination(0, GetRotation().y + t, 0);
        RotateToDest = 1;
    }

    // Aiming higher lowers the camera and raises the look point: a ThrowAim of 10 turns the
    // default offsets of 200 and 80 into 180 and 99.
    OMedia3DVector target = CGameObject::LocalToWorld(CameraOffset.x, CameraOffset.y - 2.0f * ThrowAim, CameraOffset.z);
    const OMedia3DVector lookAt =
        CGameObject::LocalToWorld(LookAtOffset.x, LookAtOffset.y + 1.9f * ThrowAim, LookAtOffset.z);
    const float k = PushBack(lookAt, target) * dt;
    MoveCamera(target, lookAt, CameraGain.x * k, (CameraGain.y + 0.2f) * k, CameraGain.z * k);
}

// The turn of the air and seated steering: the mouse, else the arrow keys, else the turn left
// by the keys dies away.
void C3DPlayer::SteerTurn(float dt)
{
    if (MouseX != 0.0f) {
        TurnRate += MouseX * dt;
        // With the flag off, a turn made by mouse stays as it is when the mouse rests. A turn made
        // by keys fades at 100 per second, so 30 is gone after 0.3 seconds.
        TurnKeyHeld = 0;
    } else if (KeyDown[kKeyLeft]) {
        TurnRate += 100.0f * dt;
        TurnKeyHeld = 1;
    } else if (KeyDown[kKeyRight]) {
        TurnRate -= 100.0f * dt;
        TurnKeyHeld = 1;
    } else if (TurnKeyHeld) {
        TurnRate = approachZero(TurnRate, 100.0f * dt);
    }
}

void C3DPlayer::AirInput(float dt)
{
    const float my = MouseY;
    SteerTurn(dt);

    ForwardHeld = BrakeHeld = 0;
    // Turned into a rate, so the thresholds do not depend on the frame time: a movement of 1 at a
    // dt of 0.02 is 50 and counts as forward.
    const float f = dt > 0.0f ? my / dt : 0.0f;
    const bool bubble = MovementState == kInBubble;
    const bool fire = IsFirePressed();
    const bool onGround = GetOnGround();
    const bool forward = KeyDown[kKeyUp] || f > 40.0f || (bubble && fire);
    if (forward) {
        ForwardHeld = 1;
        if (Speed < MaxSpeed)
            Speed = std::fmin(Speed + ((KeyDown[kKeyUp] || (bubble && fire)) ? Acceleration : f), MaxSpeed);
    } else if (Speed > MaxSpeed * 10.0f / 11.0f) {
        // Without forward input only the top eleventh of the speed bleeds away in the air; with a
        // MaxSpeed of 1100 the loss ends at about 1000.
        Speed -= 0.5f * Deceleration;
    }
    if (onGround) {
        if (Speed > 0.0f)
            Speed -= 0.5f * Deceleration;
        else
            Speed = 0.0f;
    }
    if (KeyDown[kKeyDown] || f < -40.0f) {
        BrakeHeld = 1;
        // Braking ends at 0 and does not turn into backward motion.
        if (Speed > 0.0f)
            Speed = std::fmax(Speed - (onGround ? Deceleration : 0.5f * Deceleration), 0.0f);
        else if (Speed < 0.0f)
            Speed = std::fmin(Speed + Deceleration, 0.0f);
    }

    const float limit = bubble ? 50.0f : 30.0f;
    TurnRate = std::fmax(-limit, std::fmin(limit, TurnRate));
    const float roll = bubble ? -0.25f * TurnRate : -TurnRate;
    // Forward wins when both are held. The two tilts were set by the last air or bubble step.
    const float pitch = ForwardHeld ? TiltForward : BrakeHeld ? TiltBack : 0.0f;
    SetDestination(pitch, GetRotation().y, roll);
    RotateToDest = 1;

    OMedia3DVector target = ViewLocalToWorld(CameraOffset.x, CameraOffset.y, CameraOffset.z);
    const OMedia3DVector lookAt =
        CGameObject::LocalToWorld(LookAtOffset.x, LookAtOffset.y + 1.9f * ThrowAim, LookAtOffset.z);
    const float k = PushBack(lookAt, target) * dt;
    if (bubble) {
        const float py = GetPosition().y, cy = CameraPosition.y;
        const float dy = target.y - CameraPosition.y;
        float gy = 0.2f;
        // The low vertical gain keeps the camera from following each bounce. It speeds up when the
        // two are more than 800 apart in height or the player comes within 20 units of the
        // camera's height from below.
        if (std::fabs(py - cy) > 800.0f || py + 20.0f > cy)
            gy = 1.5f;
        else if (std::fabs(dy - cy) > 550.0f)
            gy = 0.8f;
        MoveCamera(target, lookAt, 1.8f * k, gy * k, 1.8f * k);
    } else {
        MoveCamera(target, lookAt, 1.2f * k, 2.0f * k, 1.2f * k);
    }
}

void C3DPlayer::SitInput(float dt)
{
    SteerTurn(dt);
    // TurnRate reaches the camera through this call, so a seated player looks around while the
    // body keeps its rotation.
    OMedia3DVector target = ViewLocalToWorld(CameraOffset.x, CameraOffset.y, CameraOffset.z);
    const OMedia3DVector lookAt = CGameObject::LocalToWorld(LookAtOffset.x, LookAtOffset.y, LookAtOffset.z);
    const float k = PushBack(lookAt, target) * dt * 1.2f;
    MoveCamera(target, lookAt, k, k, k);
}
