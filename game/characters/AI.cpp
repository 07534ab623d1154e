/*
 * Runs a moving object's state machine frame by frame. Update refreshes the vector to the target
 * point, counts the timers down and then acts on CurrentState, where MoveToTarget turns Direction
 * and Distance into a velocity and CheckArrival tests for the end of the way; pinning and facing
 * come last. SetAIState performs the entry action of a new state, and contacts can change the
 * state or the target point between frames. A shared list of all AIs lets a removed object be
 * cleared from their pointers before it is used again.
 */
#include "game/characters/AI.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/characters/AIServices.h"
#include "game/core/DebugLog.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"

namespace {
template <size_t N>
void setName(char (&field)[N], const char* name)
{
    std::snprintf(field, N, "%s", name ? name : "");
}

// Every AI, so that an object leaving the list is forgotten by those that refer to it.
std::vector<C3DAI*>& allAIs()
{
    static std::vector<C3DAI*> list;
    return list;
}

void forgetObject(CGameObject* gone)
{
    // ForgetObject must not create or destroy an AI, because that would change the list during
    // this loop.
    for (C3DAI* ai : allAIs())
        ai->ForgetObject(gone);
}

// Every object counts as detectable unless it is a task object with the flag cleared.
bool isDetectable(const CGameObject* object)
{
    const auto* task = dynamic_cast<const CTaskObject*>(object);
    return !task || task->Detectable;
}
}  // namespace

C3DAI::C3DAI()
{
    // The name buffers have no initialiser in the class, so they are filled before anything can
    // read them.
    setName(PatrolPoint, "none");
    setName(TargetName, "TOB1");
    setName(IdleAnim, "WAG");
    setName(MoveAnim, "RUN");
    setName(FlyAnim, "FLY");
    setName(RestAnim, "SIT");
    setName(AttackAnim, "WALK");
    SetTypeName("C3DAI");
    DebugLog("C3DAI()");
    // The qualified call runs this class's version, since the parts of a derived class do not
    // exist yet.
    C3DAI::InitObject();
    SetObjectID(kAICode);
    SetDesignGroundOffsetFactor(0.3f);
    SetDesignRadius(150.0f);
    SetDesignCanLeaveGround(true);
    SetDesignBouncesOffWalls(false);
    SetDesignAngularVelocity(0, 1, 1);
    HasCollision = 1;
    SetDesignFlag1(true);  // alive
    RotateToDest = 1;
    if (allAIs().empty())
        AddObjectRemovedListener(&forgetObject);
    allAIs().push_back(this);
}

C3DAI::~C3DAI()
{
    auto& list = allAIs();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void C3DAI::ForgetObject(CGameObject* gone)
{
    // Pointers are compared but never followed, so the object may already be half destroyed. A
    // cleared patrol point is looked up again by tag in UpdatePatrolTarget.
    if (TargetObject == gone)
        TargetObject = nullptr;
    if (SavedTarget == gone)
        SavedTarget = nullptr;
    if (CurrentPatrolPoint == gone)
        CurrentPatrolPoint = nullptr;
    if (PreviousPatrolPoint == gone)
        PreviousPatrolPoint = nullptr;
}

// ---- animation slots

void C3DAI::SetGroundAnimNames(const char* const (&names)[4])
{
    SetAnimName(kIdleAnimSlot, names[0]);
    SetAnimName(kMoveAnimSlot, names[1]);
    SetAnimName(kRestAnimSlot, names[2]);
    SetAnimName(kAttackAnimSlot, names[3]);
}

int32_t C3DAI::SetAnimName(int32_t slot, const char* name)
{
    char* field = nullptr;
    switch (slot) {
    case kIdleAnimSlot: field = IdleAnim; break;
    case kMoveAnimSlot: field = MoveAnim; break;
    case kFlyAnimSlot: field = FlyAnim; break;
    case kRestAnimSlot: field = RestAnim; break;
    case kAttackAnimSlot: field = AttackAnim; break;
    default: return 0;
    }
    // All five fields have this same size, so one limit fits whichever was chosen. A name of 50
    // characters is stored as 39 plus the terminator, and the result is 40.
    std::snprintf(field, kAIAnimNameSize, "%s", name ? name : "");
    return int32_t(std::strlen(field)) + 1;
}

void C3DAI::StartAnim(const char* name)
{
    if (!AnimationsSuppressed)
        SetSequence(name, 1);
}

void C3DAI::StartAnimIfNew(const char* name)
{
    // Behaviours call this each frame; without the test the sequence would be started afresh every
    // time.
    if (!IsSequence(name))
        StartAnim(name);
}

// ---- the state machine

void C3DAI::SetAIState(int32_t state)
{
    // A shrunk AI may neither attack nor scan. The refusal comes before PreviousState is touched,
    // so both state fields stay as they were.
    if (Shrunk && (state == AI_ATTACK || state == AI_SCAN)) {
        DebugLog("State %d not set for %s", int(state), ObjectTag);
        return;
    }
    // PreviousState is written even when the state does not change, and then equals CurrentState.
    // EndPause relies on it to find the way back and handles that case.
    PreviousState = CurrentState;
    CurrentState = state;
    DebugLog("Setting AIState for %s to %d", ObjectTag, int(state));
    if (state == PreviousState)
        return;
    switch (state) {
    case AI_ATTACK:
        DebugLog("Setting to ATTACKing state for %s", ObjectTag);
        // Suppressed animations also skip Attack(), so the arrival is not cleared then. In the
        // other states the hooks still run and just the sequence is held back.
        if (!AnimationsSuppressed && !Shrunk) {
            Attack();
            SetSequence(AttackAnim, 1);
        }
        break;
    case AI_WAIT:
        DebugLog("Setting to waiting state for %s", ObjectTag);
        OnRestAnim();
        StartAnim(RestAnim);
        break;
    case AI_PATROL_LOOKOUT:
    case AI_PATROL:
        DebugLog("Setting to Patroling state for %s", ObjectTag);
        OnMoveAnim();
        StartAnim(MoveAnim);
        break;
    case AI_FOLLOW:
    case AI_WANDER:
        OnMoveAnim();
        StartAnim(MoveAnim);
        break;
    case AI_SCAN:
        DebugLog("Setting to Scanning state for %s", ObjectTag);
        OnRestAnim();
        DebugLog("Setting seq to AnimWait for %s %s", ObjectTag, RestAnim);
        StartAnim(RestAnim);
        // Stops whatever velocity the last state left, since the scan behaviour in Update sets
        // none itself.
        StopMotion();
        break;
    default: break;  // FLEE, PATROL_PAUSE, DISABLED and TALK have no entry action
    }
}

void C3DAI::Attack()
{
    Arrived = 0;
    ArrivalTime = 0.0f;
}

// Uses Direction and Distance as they stand, so they must be computed for the wanted point
// beforehand.
void C3DAI::MoveToTarget(CGameObject* object)
{
    if (!object)
        return;
    // Standing exactly on the target point gives no direction, and no speed.
    const float m = Direction.quick_magnitude();
    const OMedia3DVector u = m > 0.0f ? Direction * (1.0f / m) : OMedia3DVector(0, 0, 0, 0);
    float k = 1.0f;
    // A follower hurries to catch up: with Speed 200 it moves at 340 from beyond 1000 units and at
    // 600 from beyond 2000.
    if (CurrentState == AI_FOLLOW) {
        if (Distance > 2000.0f)
            k = 3.0f;
        else if (Distance > 1000.0f)
            k = 1.7f;
    }
    OMedia3DVector v = u * (k * Speed);
    if (CurrentState == AI_FLEE)
        v = -v;
    if (Arrived) {
        SetVelocity(0, 0, 0);
        StartAnim(RestAnim);
    } else if (MovesAlongHeading) {
        // Moves where the object points, so steering comes from the turning alone. The follow
        // factor and the reversal for fleeing do not apply here; UpdateFacing turns a fleeing AI's
        // heading round instead.
        const OMedia3DVector f = LocalToWorldDirection(0, 0, 1) * Speed;
        SetVelocity(f.x, f.y, f.z);
    } else {
        SetVelocity(v.x, v.y, v.z);
    }
}

void C3DAI::SetTemporaryTarget(CGameObject* object, float seconds)
{
    // A second call is ignored while one target is running, otherwise the temporary state would be
    // saved over the real one. The time must be positive, because Update restores the saved values
    // only after counting it down.
    if (TemporaryTargetTime > 0.0f)
        return;
    SavedState = CurrentState;
    SavedTarget = TargetObject;
    SavedFollowOffset = FollowOffset;
    SetAIState(AI_ATTACK);
    FollowOffset = OMedia3DVector(0, 0, 0, 0);
    TargetObject = object;
    TemporaryTargetTime = seconds;
}

void C3DAI::CheckCeiling(float dt, float height)
{
    (void)dt;
    const OMedia3DVector from = GetPosition();
    const OMedia3DVector to(from.x, from.y + height, from.z, 1);
    if (!AIServices().LineHitsWorld(from, to))
        return;
    const OMedia3DVector v = GetVelocity();
    if (v.y <= 0.0f)
        return;
    // The rebound is 60 percent of the rising speed but at least 85 downward: 200 becomes -120,
    // while 100 would give -60 and becomes -85.
    SetVelocity(v.x, std::min(-0.6f * v.y, -85.0f), v.z);
    // Drops a fixed point, such as the one Hitwall sets above the AI, so that it does not climb
    // straight back.
    FixedTargetPoint = 0;
    if (CameraTarget == this)
        AIServices().PlaySound(-1, 47, false);
}

void C3DAI::StopMotion() { SetVelocity(0, 0, 0); }

bool C3DAI::PlayerFrozen()
{
    if (!CameraTarget || !CameraTarget->IsA("C3DTOBIN"))
        return false;
    const auto* player = dynamic_cast<const CTaskObject*>(CameraTarget);
    return player && player->Frozen;
}

void C3DAI::Update(float dt)
{
    if (!IsGameRunning())
        return;
    C3DAnimated::Update(dt);
    AIClock += dt;
    AIClock2 += dt;

    const OMedia3DVector a = GetAcceleration();
    const float g = CPhysics::Gravity.y;
    // The vertical pull is set anew each frame from the state. AI_PATROL gets 2g but
    // AI_PATROL_LOOKOUT falls under 6g, so switching between them changes it.
    SetAcceleration(a.x, Flying ? -g : (CurrentState == AI_PATROL ? 2.0f * g : 6.0f * g), a.z);

    // Returning here also halts the temporary target, alert, flee and pause timers, though the two
    // clocks above have already advanced.
    if (PlayerFrozen()) {
        SetVelocity(0, 0, 0);
        return;
    }
    // Must precede the switch: the attack and flee cases compare Distance with their ranges.
    if (TargetObject)
        ComputeTargetVector();

    if (TemporaryTargetTime > 0.0f) {
        TemporaryTargetTime -= dt;
        if (TemporaryTargetTime <= 0.0f) {
            SetAIState(SavedState);
            // SavedTarget can have become null in the meantime if that object left the list.
            TargetObject = SavedTarget;
            FollowOffset = SavedFollowOffset;
            TemporaryTargetTime = 0.0f;
            OnTemporaryTargetEnd();
        }
    }
    if (AlertTimer > 0.0f)
        AlertTimer = std::max(0.0f, AlertTimer - dt);

    // An AI that began as a scanner goes back to scanning, any other goes on patrol with lookout.
    // If no object carries its patrol tag, UpdatePatrolTarget then makes it wait.
    auto giveUp = [this] { SetAIState(AIState == AI_SCAN ? AI_SCAN : AI_PATROL_LOOKOUT); };
    switch (CurrentState) {
    case AI_ATTACK:
        if (TargetObject) {
            StartAnimIfNew(AttackAnim);
            if (isDetectable(TargetObject)) {
                MoveToTarget(TargetObject);
                CheckArrival();
            } else {
                giveUp();
            }
        }
        if (Distance > VisibleRange)
            giveUp();
        break;
    case AI_WAIT: SetVelocity(0, 0, 0); break;
    case AI_PATROL_LOOKOUT:
        if (CanSeeTarget())
            SetAIState(AI_ATTACK);
        PatrolStep(dt);  // in the same frame, even after the switch to attack
        break;
    case AI_PATROL: PatrolStep(dt); break;
    case AI_FOLLOW:
        if (TargetObject && isDetectable(TargetObject)) {
            StartAnimIfNew(MoveAnim);
            MoveToTarget(TargetObject);
            CheckArrival();
        }
        break;
    case AI_FLEE:
        // Only a target that exists can have slipped out of sight.
        if (AlertTimer > 0.0f && TargetObject && !isDetectable(TargetObject)) {
            if (AIState == AI_SCAN) {
                OnRestAnim();
                StopMotion();
            } else {
                SetAIState(AI_PATROL_LOOKOUT);
            }
            break;
        }
        if (TargetObject) {
            MoveToTarget(TargetObject);
            CheckArrival();
        }
        // A timer of zero means flight without a time limit. A shrunk AI stays in flight after the
        // timer ends.
        if (FleeTimer > 0.0f) {
            FleeTimer -= dt;
            if (FleeTimer <= 0.0f) {
                FleeTimer = 0.0f;
                if (!Shrunk)
                    SetAIState(AIState);
            }
        }
        if (Distance > FleeDistance) {
            // With a positive FleeFactor the state remains AI_FLEE and the stop overrides the
            // velocity set above, so the AI runs again once the target comes closer than
            // FleeDistance.
            if (FleeFactor > 0.0f)
                StopMotion();
            else
                SetAIState(AIState);
        }
        break;
    case AI_SCAN:
        if (CanSeeTarget()) {
            DebugLog("going to Attacking ");
            SetAIState(AI_ATTACK);
        }
        break;
    case AI_PATROL_PAUSE:
        SetVelocity(0, 0, 0);
        if (PauseTimer > 0.0f)
            PauseTimer -= dt;
        // A pause with no time left (a trigger's, say) ends at once: it would hold the AI for good.
        if (PauseTimer <= 0.0f)
            EndPause();
        break;
    case AI_DISABLED:
        SetVelocity(0, 0, 0);
        SetPhysicsActive(false);
        hide();
        break;
    case AI_TALK: break;
    case AI_WANDER: WanderStep(dt); break;
    default: break;  // an unknown state is kept and does nothing
    }

    // Placed after the behaviours, so that a pinned AI is put back whatever they did. It can still
    // turn, as UpdateFacing follows.
    if (Pinnable && Pinned)
        SetPosition4(PinPosition.x, PinPosition.y, PinPosition.z, PinPosition.w);
    UpdateFacing(dt);
}

// ---- contacts

void C3DAI::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    if (!other)
        return;
    if (Pinnable && (other == CameraTarget || other->IsA("C3DRUSKO"))) {
        Pinned = 1;
        PinPosition = GetPosition();
        SetSequence(RestAnim, 1);  // even while animations are suppressed
    }
    if (other == TargetObject) {
        if (CurrentState == AI_FOLLOW) {
            // Step around the target to the mirrored side of the offset.
            Arrived = 0;
            // Keeps ComputeTargetVector from overwriting the point on the next frame; CheckArrival
            // clears the flag once the AI gets there.
            FixedTargetPoint = 1;
            TargetPoint = TargetObject->GetPosition() + TurnedFollowOffset(true);
            TargetPoint.w = 1;
            RecomputeDirection();
        } else if (CurrentState == AI_SCAN) {
            SetAIState(AI_ATTACK);
        }
    }
}

void C3DAI::UnTouch(CGameObject* other)
{
    C3DAnimated::UnTouch(other);
    // Just the controlled object's leaving releases the pin, even if a C3DRUSKO set it.
    if (Pinnable && other && other == CameraTarget)
        Pinned = 0;
}

void C3DAI::HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon)
{
    C3DAnimated::HitSurface(normal, polygon);
    if (CurrentState == AI_WANDER)
        PickWanderPoint(500.0f, normal);
}

void C3DAI::Hitwall(const OMedia3DVector& normal)
{
    C3DAnimated::Hitwall(normal);
    DebugLog("Hitwall called by %s", ObjectTag);
    if (Flying) {
        const OMedia3DVector p = GetPosition();
        // The flyer climbs toward a point 500 above itself and, once within ArriveDistance,
        // returns to its normal target.
        TargetPoint = OMedia3DVector(p.x, p.y + 500.0f, p.z, 1);
        FixedTargetPoint = 1;
    }
    if (CurrentState == AI_WANDER)
        PickWanderPoint(500.0f, normal);
}

// ---- life cycle

void C3DAI::InitObject()
{
    C3DAnimated::InitObject();
    DebugLog("InitObject()");
    AddProperty("PatrolPoint", PatrolPoint, EDIT_ALPHA);
    AddProperty("VisibleRange", VisibleRange, EDIT_FLOAT);
    AddProperty("FOV", FOV, EDIT_FLOAT);
    AddProperty("TargetName", TargetName, EDIT_ALPHA);
    AddProperty("AIState", AIState, EDIT_LONG);
    AddProperty("WanderRange", WanderRange, EDIT_FLOAT);
}

void C3DAI::ResetObject()
{
    C3DAnimated::ResetObject();
    RotateToDest = 1;
    // Written directly, so no entry action runs and PreviousState is kept. Clearing the patrol
    // point below makes the chain start again from PatrolPoint.
    CurrentState = AIState;
    CurrentPatrolPoint = nullptr;
}

void C3DAI::ApplyProperties()
{
    // Has to come first: PostLoad copies CurrentState back into AIState and would otherwise undo
    // the edited value.
    CurrentState = AIState;
    PostLoad();
}

void C3DAI::PostLoad()
{
    C3DAnimated::PostLoad();
    TargetObject = FindObjectByTag(TargetName);
    if (TargetObject) {
        TargetPoint = TargetObject->GetPosition();
        TargetPoint.w = 1;
    }
    AIState = CurrentState;
    SetAIState(CurrentState);  // the same state: only PreviousState changes
    const OMedia3DVector r = GetDesignRotation();
    SetRotation(r.x, r.y, r.z);
    // Destination equals the rotation just set, so the AI does not start with a turn.
    SetDestination(r.x, r.y, r.z);
}

void C3DAI::EditorUpdate(float dt)
{
    C3DAnimated::EditorUpdate(dt);
    DatabaseReady();
}
