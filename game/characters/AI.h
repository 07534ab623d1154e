// The base of everything that moves by itself under a small state machine: a target object and
// a target point, eleven states with entry actions and a per-frame behaviour each, movement
// toward the target point at a fixed speed, the animation shown by state, pinning by a touch, a
// temporary target and a ceiling check. Other objects drive an AI only through SetAIState and
// the public fields. Patrol chains, arrival, facing, sight, wandering and the stuck check live
// in AIMovement.cpp.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"
#include "toolkit/core/OMedia3DVector.h"

inline constexpr int32_t kAICode = omt_FourCCFrom("3DAI");

/// The states; the numbers are stored in level files and passed by triggers.
enum EAIState : int32_t {
    AI_ATTACK = 0,
    AI_WAIT = 1,
    AI_PATROL_LOOKOUT = 2,
    AI_PATROL = 3,
    AI_FOLLOW = 4,
    AI_FLEE = 5,
    AI_SCAN = 6,
    AI_PATROL_PAUSE = 7,
    AI_DISABLED = 8,
    AI_TALK = 9,
    AI_WANDER = 10,
};

/// The animation slots of SetAnimName.
enum EAIAnimSlot : int32_t { kIdleAnimSlot = 0, kMoveAnimSlot, kFlyAnimSlot, kRestAnimSlot, kAttackAnimSlot };

inline constexpr int kAIAnimNameSize = 40;

class C3DAI : public C3DAnimated {
public:
    C3DAI();
    ~C3DAI() override;

    // ---- the AI's operations, in order
    /// Copies a name into one animation slot (cut to fit); its length plus one, 0 for an unknown slot.
    virtual int32_t SetAnimName(int32_t slot, const char* name);
    /// The idle, move, rest and attack slots at once (the creatures' and aliens' tables).
    void SetGroundAnimNames(const char* const (&names)[4]);
    virtual void SetAIState(int32_t state);
    virtual void CheckArrival();
    virtual void UpdatePatrolTarget();
    virtual void ComputePatrolVector();
    /// Velocity toward the target point; `object` is only tested for null.
    virtual void MoveToTarget(CGameObject* object);
    virtual void UpdateFacing(float dt);
    virtual void OnArrived();
    virtual void FacingTarget() {}  // each frame while arrived and facing the target
    virtual void ComputeTargetVector();
    virtual void FaceTargetObject();
    virtual void OnFlyAnim() {}
    virtual void OnMoveAnim() {}
    virtual void OnRestAnim() {}
    virtual void OnIdleAnim() {}
    /// Attacks `object` for `seconds`, then the saved state, target and offset come back.
    virtual void SetTemporaryTarget(CGameObject* object, float seconds);
    virtual void OnTemporaryTargetEnd() {}
    virtual void CheckStuck(float dt);
    virtual void EndTalk() {}  // the multi-shot cut-scene calls it when its scene ends
    virtual void Attack();     ///< entry of AI_ATTACK: clears the arrival
    virtual void FaceTarget();
    /// A new wander point `step` away (or pushed away from a wall along `push` when push.x != 0).
    virtual void PickWanderPoint(float step, const OMedia3DVector& push);
    /// A ceiling within `height` above turns a rising AI downward.
    virtual void CheckCeiling(float dt, float height);
    virtual bool CanSeeTarget();

    // ---- game-object operations
    void InitObject() override;
    void ResetObject() override;
    void Touched(CGameObject* other) override;
    void UnTouch(CGameObject* other) override;
    void HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon) override;
    void Hitwall(const OMedia3DVector& normal) override;
    void Update(float dt) override;
    void EditorUpdate(float dt) override;
    void UpdateRotationToDestination(float dt) override;
    void ApplyProperties() override;
    void PostLoad() override;
    void StopMotion() override;

    /// Starts the animation of a slot name unless animations are suppressed.
    void StartAnim(const char* name);
    /// The same, only when it is not the current sequence.
    void StartAnimIfNew(const char* name);
    /// The patrol step of AI_PATROL and AI_PATROL_LOOKOUT.
    void PatrolStep(float dt);
    /// The wander step of AI_WANDER.
    void WanderStep(float dt);
    /// The end of AI_PATROL_PAUSE: the state before it again, and the next point of the chain.
    void EndPause();
    /// The next point of the chain after a pause.
    void TakeNextPatrolPoint();
    /// The follow offset turned by the target's rotation, with its z negated when `mirrored`.
    OMedia3DVector TurnedFollowOffset(bool mirrored) const;
    /// Direction and Distance from the target point.
    void RecomputeDirection();
    /// An object leaves the list: every reference to it is cleared (subclasses add theirs).
    virtual void ForgetObject(CGameObject* gone);
    /// True when the controlled object is the player and he is frozen.
    static bool PlayerFrozen();

    // ---- fields
    float AIClock = 0.0f;
    CGameObject* TargetObject = nullptr;
    float Speed = 200.0f;
    int32_t CurrentState = AI_WAIT;
    int32_t PreviousState = -1;
    OMedia3DVector FollowOffset{0, 0, 0, 0};
    OMedia3DVector Direction{0, 0, 0, 0};
    uint8_t Arrived = 0;
    float ArrivalTime = 0.0f;
    float Distance = 0.0f;
    float LastDistance = 0.0f;
    float VisibleRange = 2500.0f;
    char PatrolPoint[kTextFieldSize];
    char TargetName[kTextFieldSize];
    char IdleAnim[kAIAnimNameSize];
    char MoveAnim[kAIAnimNameSize];
    char FlyAnim[kAIAnimNameSize];
    char RestAnim[kAIAnimNameSize];
    char AttackAnim[kAIAnimNameSize];
    CGameObject* CurrentPatrolPoint = nullptr;
    CGameObject* PreviousPatrolPoint = nullptr;
    float FOV = 90.0f;
    OMedia3DVector TurnRates{1, 3, 2, 0};
    float AIClock2 = 0.0f;
    uint8_t FixedTargetPoint = 0;
    OMedia3DVector TargetPoint{0, 0, 0, 1};
    uint8_t Flying = 0;
    float PauseTimer = 0.0f;
    uint8_t FacingHold = 0;
    int32_t SavedState = AI_WAIT;
    OMedia3DVector SavedFollowOffset{0, 0, 0, 0};
    CGameObject* SavedTarget = nullptr;
    float TemporaryTargetTime = 0.0f;
    float StuckClock = 0.0f;
    float AlertTimer = 0.0f;
    int32_t AIState = AI_WAIT;  // the property: the initial state
    float FleeDistance = 1500.0f;
    float ArriveDistance = 110.0f;
    uint8_t MovesAlongHeading = 0;
    float FleeFactor = 0.0f;
    uint8_t WanderStarted = 0;
    float WanderClock = 0.0f;
    float WanderRange = 1500.0f;
    int32_t AnimationsSuppressed = 0;
    float FleeTimer = 0.0f;
    uint8_t Shrunk = 0;
    float ShrinkTimer = 0.0f;
    uint8_t StuckCheck = 1;
    OMedia3DVector PinPosition{0, 0, 0, 1};
    uint8_t Pinned = 0;
    uint8_t Pinnable = 0;
};

/// Whether the object is a real patrol point (only its fields are read as a patrol point's).
bool IsPatrolPoint(const CGameObject* object);
