// The movement half of the AI: the target point from the target object and its follow offset,
// patrol chains, arrival, facing and turning, sight, wandering and the stuck check.
#include <algorithm>
#include <cmath>
#include <strings.h>

#include "game/characters/AI.h"
#include "game/characters/AIServices.h"
#include "game/characters/PatrolPoint.h"
#include "game/core/DebugLog.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "toolkit/core/OMediaCosSinTable.h"

namespace {
// A circle has 16384 table units, and 16384 / 360 is about 45.5111. The fraction is cut off, so 90
// degrees gives 4095, and the mask folds negative or larger angles back into the circle.
int tableAngle(float degrees) { return int(long(degrees * 45.5111f)) & omc_AngleMask; }
float tableSin(float degrees) { return OMediaCosSinTable::global().sine(tableAngle(degrees)); }
float tableCos(float degrees) { return OMediaCosSinTable::global().cosine(tableAngle(degrees)); }

// Picks the shorter way round: a turn from 10 to 350 is 340 and becomes -20. A single correction
// is made, which is enough for differences up to 540 either way.
float wrapHalf(float a)
{
    if (a > 180.0f)
        a -= 360.0f;
    else if (a < -180.0f)
        a += 360.0f;
    return a;
}

// Pitch and heading of a direction, in degrees.
void pitchHeading(const OMedia3DVector& d, float& pitch, float& heading)
{
    int ax = 0, ay = 0;
    d.angles(ax, ay);
    // Converts table units to degrees, so 4096 becomes 90.
    pitch = float(ax) * 360.0f / 16384.0f;
    heading = float(ay) * 360.0f / 16384.0f;
}

// A unit vector, or zero for a direction of no length.
OMedia3DVector unitOrZero(const OMedia3DVector& v)
{
    const float m = v.quick_magnitude();
    return m > 0.0f ? v * (1.0f / m) : OMedia3DVector(0, 0, 0, 0);
}

// Gives null both for a null pointer and for an object of another type, so callers need one test.
const C3DPatrolPoint* asPatrolPoint(const CGameObject* o) { return dynamic_cast<const C3DPatrolPoint*>(o); }
}  // namespace

// ---- target point

OMedia3DVector C3DAI::TurnedFollowOffset(bool mirrored) const
{
    if (!TargetObject)
        return {0, 0, 0, 0};
    const OMedia3DVector r = TargetObject->GetRotation();
    const float ox = FollowOffset.x, oy = FollowOffset.y, oz = mirrored ? -FollowOffset.z : FollowOffset.z;
    // Turns about z, then x, then y; the order matters. With an offset of (0, 0, -300) and a
    // target heading of 90, z2 is -300 and the result is about (300, 0, 0). The w of 0 marks a
    // direction, so callers set w to 1 after adding it to a position.
    const float x1 = ox * tableCos(r.z) + oy * tableSin(r.z);
    const float y1 = oy * tableCos(r.z) - ox * tableSin(r.z);
    const float y2 = y1 * tableCos(r.x) + oz * tableSin(r.x);
    const float z2 = oz * tableCos(r.x) - y1 * tableSin(r.x);
    return {x1 * tableCos(r.y) - z2 * tableSin(r.y), y2, x1 * tableSin(r.y) + z2 * tableCos(r.y), 0};
}

void C3DAI::RecomputeDirection()
{
    const OMedia3DVector p = GetPosition();
    // Direction keeps its full length and MoveToTarget scales it. Height counts in Distance, so an
    // AI directly below its point has not arrived.
    Direction = OMedia3DVector(TargetPoint.x - p.x, TargetPoint.y - p.y, TargetPoint.z - p.z, 0);
    Distance = std::sqrt(Direction.x * Direction.x + Direction.y * Direction.y + Direction.z * Direction.z);
}

void C3DAI::ComputeTargetVector()
{
    // A wandering AI and one with a fixed point keep the point they have; just the vector to it is
    // refreshed.
    if (TargetObject && CurrentState != AI_WANDER && !FixedTargetPoint) {
        TargetPoint = TargetObject->GetPosition() + TurnedFollowOffset(false);
        TargetPoint.w = 1;
    }
    RecomputeDirection();
}

// ---- patrols

void C3DAI::UpdatePatrolTarget()
{
    if (!CurrentPatrolPoint) {
        CurrentPatrolPoint = FindObjectByTag(PatrolPoint);
        // Checked when the first point is looked up, not at later points. An AI that moves along
        // its heading gets a wider arrival radius, which stays in force afterwards.
        if (CurrentPatrolPoint && MovesAlongHeading && IsPatrolPoint(CurrentPatrolPoint))
            ArriveDistance = 440.0f;
    }
    if (CurrentPatrolPoint) {
        ComputePatrolVector();
    } else {
        SetAIState(AI_WAIT);
        const OMedia3DVector v = GetVelocity();
        // Keeps the vertical speed, so an AI in the air is not halted in mid-fall by this call.
        SetVelocity(0, v.y, 0);
    }
}

void C3DAI::ComputePatrolVector()
{
    if (!CurrentPatrolPoint)
        return;
    if (!FixedTargetPoint) {
        TargetPoint = CurrentPatrolPoint->GetPosition();
        TargetPoint.w = 1;
    }
    RecomputeDirection();
}

void C3DAI::PatrolStep(float dt)
{
    // Runs before UpdatePatrolTarget because it may move on to the next point or leave none, and
    // UpdatePatrolTarget then looks up the start of the chain.
    if (StuckCheck)
        CheckStuck(dt);
    UpdatePatrolTarget();
    StartAnimIfNew(MoveAnim);
    if (CurrentPatrolPoint) {
        if (AlertTimer > 0.0f && TargetObject) {
            // Turn toward the target and keep the last velocity.
            ComputeTargetVector();
            // Replaces the point with the target's bare position, without the follow offset, and
            // UpdateFacing turns toward that.
            TargetPoint = TargetObject->GetPosition();
            TargetPoint.w = 1;
        } else {
            MoveToTarget(CurrentPatrolPoint);
        }
        CheckArrival();
    }
    if (!Arrived || !CurrentPatrolPoint)
        return;
    // Only a real patrol point has a wait and a next point.
    const C3DPatrolPoint* point = asPatrolPoint(CurrentPatrolPoint);
    const float wait = point ? point->WaitTime : 0.0f;
    if (wait > 0.0f) {
        // Entering the pause stores the patrol state in PreviousState, where EndPause finds it.
        // The current point is not advanced here; EndPause does that too.
        SetAIState(AI_PATROL_PAUSE);
        StartAnim(point->WaitAnim);
        PauseTimer = wait;
        SetVelocity(0, 0, 0);
    } else if (point) {
        PreviousPatrolPoint = CurrentPatrolPoint;
        CurrentPatrolPoint = FindObjectByTag(point->NextPatrolPoint);
        if (!CurrentPatrolPoint) {
            // These words count only when no object has such a tag, since the lookup comes first.
            // Case is ignored.
            if (strcasecmp(point->NextPatrolPoint, "WAIT") == 0)
                SetAIState(AI_WAIT);
            else if (strcasecmp(point->NextPatrolPoint, "SCAN") == 0)
                SetAIState(AI_SCAN);
            // any other name: the next frame starts the chain again from "PatrolPoint"
        }
    } else {
        DebugLog("ERROR: invalid NextPatrol point for %s", ObjectTag);
    }
}

void C3DAI::EndPause()
{
    PauseTimer = 0.0f;
    // A pause set over a pause would return to itself and hold the AI for good.
    int32_t back = PreviousState;
    // An AI whose initial state is the pause gets here: PostLoad sets the same state again,
    // PreviousState becomes AI_PATROL_PAUSE, and the AI goes on to AI_PATROL.
    if (back == AI_PATROL_PAUSE)
        back = AIState != AI_PATROL_PAUSE ? AIState : AI_PATROL;
    SetAIState(back);
    // Otherwise MoveToTarget would still take the AI as arrived and hold it in place.
    Arrived = 0;
    TakeNextPatrolPoint();
}

void C3DAI::TakeNextPatrolPoint()
{
    if (!CurrentPatrolPoint)
        return;
    if (const C3DPatrolPoint* point = asPatrolPoint(CurrentPatrolPoint))
        CurrentPatrolPoint = FindObjectByTag(point->NextPatrolPoint);
    else
        DebugLog("ERROR: invalid NextPatrol point for %s", ObjectTag);
}

void C3DAI::CheckStuck(float dt)
{
    StuckClock += dt;
    if (StuckClock <= 5.0f)
        return;
    StuckClock = 0.0f;
    // Progress counts toward the patrol point: Distance may still be the distance to the target.
    ComputePatrolVector();
    // Less than about 10 units of change in over five seconds counts as stuck: from 800 to 795 is
    // stuck, to 780 is progress. Circling a point at a steady distance counts as stuck as well.
    if (Distance >= LastDistance - 10.0f && Distance < LastDistance + 10.0f) {
        if (const C3DPatrolPoint* point = asPatrolPoint(CurrentPatrolPoint)) {
            // At a real patrol point the AI skips ahead in the chain; with any other or no point
            // it is placed at the object named by PatrolPoint.
            CurrentPatrolPoint = FindObjectByTag(point->NextPatrolPoint);
        } else if (CGameObject* home = FindObjectByTag(PatrolPoint)) {
            const OMedia3DVector p = home->GetPosition();
            SetPosition(p.x, p.y, p.z);
        }
    }
    LastDistance = Distance;
}

// ---- arrival and facing

void C3DAI::CheckArrival()
{
    if (Distance < ArriveDistance) {
        Arrived = 1;
        // Called in every frame spent within the radius, not just on the first, so an override
        // must bear repetition.
        OnArrived();
        if (FixedTargetPoint) {
            // The detour is over: the next ComputeTargetVector follows the target object again,
            // and world collision and ground following are switched on.
            FixedTargetPoint = 0;
            SetDesignCollidesWithWorld(true);
            SetDesignFollowsGround(true);
        }
    } else if (Arrived) {
        // A follower lets its target come a little farther before it sets off again.
        if (CurrentState == AI_FOLLOW) {
            // With the default radius of 110 a follower stays arrived up to 165, which prevents it
            // from starting and stopping at the edge.
            if (Distance > 1.5f * ArriveDistance) {
                Arrived = 0;
                StartAnim(RestAnim);
            }
        } else {
            Arrived = 0;
        }
    }
}

void C3DAI::OnArrived()
{
    if (CurrentState == AI_WANDER)
        PickWanderPoint(1400.0f, OMedia3DVector(0, 0, 0, 0));
}

void C3DAI::FaceTarget()
{
    RecomputeDirection();
    if (GetOnGround() && Arrived)
        return;
    float p = 0, h = 0;
    pitchHeading(Direction, p, h);
    if (CurrentState == AI_FLEE)
        h += 180.0f;
    SetDestination(p, h, 0);
}

void C3DAI::FaceTargetObject()
{
    if (!TargetObject)
        return;
    float h = TargetObject->GetRotation().y;
    // Takes the opposite of the target's own heading, not the direction to its position: 200 gives
    // 20 and 90 gives 270. The two are face to face only if the target already looks at the AI.
    h = h > 180.0f ? h - 180.0f : h + 180.0f;
    SetDestination(0, h, 0);
}

void C3DAI::UpdateFacing(float dt)
{
    if (FacingHold) {
        // The hold ends once the AI has speed again, but turning resumes in the next frame.
        if (Speed > 1.0f)
            FacingHold = 0;
        return;
    }
    if (CurrentState == AI_TALK || CurrentState == AI_WAIT || CurrentState == AI_SCAN ||
        CurrentState == AI_PATROL_PAUSE || AnimationsSuppressed)
        return;
    RecomputeDirection();
    float p = 0, h = 0;
    pitchHeading(Direction, p, h);
    if (CurrentState == AI_FLEE)
        h += 180.0f;
    if (!GetOnGround()) {
        // In the air the AI pitches toward its point; on the ground pitch stays 0 so that it
        // remains upright.
        SetDestination(p, h, 0);
        if (!IsSequence(FlyAnim)) {
            OnFlyAnim();
            SetSequence(FlyAnim, 1);
        }
        return;
    }
    if (!Arrived) {
        SetDestination(0, h, 0);
        return;
    }
    const bool patrolling =
        CurrentState == AI_PATROL || CurrentState == AI_PATROL_LOOKOUT || CurrentState == AI_SCAN;
    if (TargetObject && !patrolling)
        FaceTargetObject();
    // The time adds up until Attack() clears it. Up to seven seconds the idle animation plays,
    // after that the rest animation.
    ArrivalTime += dt;
    if (!patrolling) {
        DebugLog("Calling FacingTarget");
        FacingTarget();
    }
    if (ArrivalTime > 7.0f) {
        if (!IsSequence(RestAnim)) {
            OnRestAnim();
            SetSequence(RestAnim, 1);
        }
    } else if (!IsSequence(IdleAnim)) {
        OnIdleAnim();
        SetSequence(IdleAnim, 1);
    }
}

void C3DAI::UpdateRotationToDestination(float dt)
{
    // A frozen player holds every AI still, turning included.
    if (!IsGameRunning() || !RotationAllowed || !RotateToDest || PlayerFrozen())
        return;
    // Cleared first and set again by any axis that still differs. When all three match it stays 0,
    // and later calls return early until something sets it.
    RotateToDest = 0;
    const OMedia3DVector r = GetRotation();
    auto diff = [this](float current, float target) {
        if (current == target)
            return 0.0f;
        RotateToDest = 1;
        return wrapHalf(target - current);
    };
    // A high turn rate over a long frame must not carry the turn past the destination.
    auto factor = [dt](float rate) { return std::min(rate * dt, 1.0f); };
    // Each step covers a share of the remaining angle, so the turn slows toward its end: at rate 3
    // and a frame of 0.1 seconds, a gap of 90 degrees closes by 27.
    RotateBy(diff(r.x, Destination.x) * factor(TurnRates.x), diff(r.y, Destination.y) * factor(TurnRates.y),
             diff(r.z, Destination.z) * factor(TurnRates.z));
}

// ---- sight

bool C3DAI::CanSeeTarget()
{
    if (!TargetObject)
        return false;
    const auto* task = dynamic_cast<const CTaskObject*>(TargetObject);
    // While the alert lasts, even an undetectable target can be seen.
    if (task && !task->Detectable && AlertTimer <= 0.0f)
        return false;
    const OMedia3DVector p = GetPosition();
    const OMedia3DVector t = TargetObject->GetPosition();
    const OMedia3DVector e(t.x - p.x, t.y - p.y, t.z - p.z, 0);
    if (!(std::sqrt(e.dot(e)) < VisibleRange))
        return false;
    if (FOV <= 358.0f) {
        const float d = LocalToWorldDirection(0, 0, 1).dot(unitOrZero(e));
        // The limit runs linearly from 1 to about -1 and is not a cosine of half the angle: FOV 90
        // gives 0.5, which accepts 60 degrees to either side, and 270 gives -0.5. A target at the
        // AI's own position has d = 0 and passes only when FOV is above 180.
        const float limit = FOV <= 180.0f ? 1.0f - FOV / 180.0f : -(FOV - 180.0f) / 180.0f;
        if (!(d > limit))
            return false;
    }
    // The line runs 200 units above both positions, so low obstacles do not block sight.
    return !AIServices().LineHitsWorld(OMedia3DVector(p.x, p.y + 200.0f, p.z, 1),
                                       OMedia3DVector(t.x, t.y + 200.0f, t.z, 1));
}

// ---- wandering

void C3DAI::PickWanderPoint(float step, const OMedia3DVector& push)
{
    const OMedia3DVector p = GetPosition();
    // A level floor's normal has x = 0 and so leads to a random point instead of a push.
    if (push.x != 0.0f) {
        TargetPoint = OMedia3DVector(p.x + 550.0f * push.x, p.y, p.z + 550.0f * push.z, 1);
    } else {
        const uint32_t r1 = AIServices().Random() & 0xFFFF, r2 = AIServices().Random() & 0xFFFF;
        // Scales 16 random bits to whole steps from 0 to 1000, then to -0.5 up to 0.5: 32768 gives
        // 500 and so 0. The product stays below 2^32.
        const float dx = float((r1 * 1001u) >> 16) * 0.001f - 0.5f;
        const float dz = float((r2 * 1001u) >> 16) * 0.001f - 0.5f;
        OMedia3DVector dir = unitOrZero(OMedia3DVector(dx, 0, dz, 0));
        OMedia3DVector pull(0, 0, 0, 0);
        // CanSeeTarget is false without a target, so the pointer is valid inside. The random
        // direction is then replaced by one leading away from the target.
        if (FleeFactor > 0.0f && CanSeeTarget()) {
            const OMedia3DVector t = TargetObject->GetPosition();
            const OMedia3DVector e(p.x - t.x, p.y - t.y, p.z - t.z, 0);
            if (e.quick_magnitude() < VisibleRange) {
                const float m = e.quick_magnitude();
                dir = m > 0.0f ? OMedia3DVector(e.x / m, 0, e.z / m, 0) : OMedia3DVector(0, 0, 0, 0);
            }
        } else {
            if (!CurrentPatrolPoint)
                CurrentPatrolPoint = FindObjectByTag(PatrolPoint);
            if (CurrentPatrolPoint) {
                const OMedia3DVector h = CurrentPatrolPoint->GetPosition();
                const OMedia3DVector toHome(h.x - p.x, h.y - p.y, h.z - p.z, 0);
                // Beyond WanderRange the pull outweighs the random step by far: with home 2000
                // away along x it adds 1100000, so the AI heads almost straight home until a new
                // point is picked.
                if (std::sqrt(toHome.dot(toHome)) > WanderRange)
                    pull = OMedia3DVector(toHome.x, 0, toHome.z, 0);  // not normalised
            }
        }
        TargetPoint = OMedia3DVector(p.x + step * dir.x + 550.0f * pull.x, p.y, p.z + step * dir.z + 550.0f * pull.z, 1);
    }
    if (CurrentState == AI_WANDER)
        WanderClock = 0.0f;
}

void C3DAI::WanderStep(float dt)
{
    WanderClock += dt;
    StartAnimIfNew(MoveAnim);
    // A point not reached within 11 seconds is given up for a nearby one; picking it restarts the
    // clock.
    if (WanderClock > 11.0f)
        PickWanderPoint(200.0f, OMedia3DVector(0, 0, 0, 0));
    if (!WanderStarted) {
        WanderStarted = 1;
        PickWanderPoint(1500.0f, OMedia3DVector(0, 0, 0, 0));
    }
    // The object is just tested for null, so without a target no velocity is set. Direction still
    // belongs to the point before any pick above; UpdateFacing refreshes it for the next frame.
    MoveToTarget(TargetObject);
    CheckArrival();
}
