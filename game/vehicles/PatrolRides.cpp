/*
 * Implements two AI patrollers that carry or accompany play: a camel the player rides and a
 * sailboat that scores while it sails. Both let C3DAI::Update do the patrol and then apply their
 * own rules to the result. For the camel, Touched starts a ride and Dismount ends it, reached from
 * UpdateCamera by key or from ReturnControl. Rider and LoopChannel hold the ride's state between
 * those calls: a null Rider allows a mount, and a channel of -1 allows a new loop sound.
 */
#include "game/vehicles/PatrolRides.h"

#include <algorithm>
#include <cmath>

#include "game/core/Application.h"
#include "game/core/DebugLog.h"
#include "game/engine/DataBases.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Loaders.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "game/player/3DTobin.h"
#include "game/player/Gadgets.h"
#include "game/player/PlayerScore.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/core/OMediaCosSinTable.h"

namespace {
constexpr int32_t kRideLoopSound = 209;
constexpr int32_t kMountScore = 25, kVoyageScore = 50;
constexpr float kCamelRadius = 250.0f;
constexpr float kClimbCost = 240.0f, kLevelGain = 340.0f;  // Speed a second at least
constexpr float kSlowest = 630.0f, kFastest = 3300.0f;
// Gives a turn rate of 1.8 at speed 1100 and 5.4 at the top speed of 3300.
constexpr float kTurnPerSpeed = 1.8f / 1100.0f;
constexpr float kCameraXZ = 2.5f, kCameraY = 1.8f;  // catch-up a second
constexpr float kRock = 5.0f;                        // degrees either way

// Gives the object its shape from a database. If the shape can't be loaded, the object stays
// without it and only a log line tells of it.
void useShape(C3DAI& ai, const char* database, int32_t id, bool unlit)
{
    if (OMedia3DShape* shape = Load3DShape(OpenDatabase(database), id)) {
        ai.HighShape = shape;  // kept past the level database's life
        ai.SetShape(shape);
        if (unlit)
            MakeShapeUnLit(shape);
    } else {
        DebugLog("%s: no shape %ld in %s", ai.ObjectTag, long(id), database);
    }
}
}  // namespace

// ---- camel

C3DCamel::C3DCamel()
{
    SetTypeName("C3DCAMEL");
    DebugLog("C3DCAMEL()");
    C3DAI::InitObject();
    SetObjectID(kCamelCode);
    CurrentState = AIState = AI_PATROL;
    VisibleRange = 500.0f;
    Speed = 200.0f;
    FollowOffset = {0, 0, 300, 0};
    TurnRates = {2, 2, 2, 0};
    SetAnimName(kMoveAnimSlot, "WALK");
    SetAnimName(kIdleAnimSlot, "STOP");
    SetAnimName(kRestAnimSlot, "STOP");
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetDesignIntangible(true);
    MovesAlongHeading = 1;
    useShape(*this, "camel.omt", 0, false);
    InitPhysics();
}

C3DCamel::~C3DCamel()
{
    // In a destructor the virtual call reaches C3DCamel's own StopLoop, even when a subclass
    // overrides it.
    if (LoopChannel >= 0)
        StopLoop(LoopChannel);
}

int32_t C3DCamel::PlayLoop() { return PlaySound3D(this, -1, kRideLoopSound, true); }
void C3DCamel::StopLoop(int32_t channel) { StopSound(channel, false); }
bool C3DCamel::WantsOff() { return IsFirePressed() || IsJumpPressed(); }

// Drops the pointer to a rider that is going away, so that ReturnControl doesn't act on a ride
// whose rider no longer exists.
void C3DCamel::ForgetObject(CGameObject* gone)
{
    C3DAI::ForgetObject(gone);
    if (Rider == gone)
        Rider = nullptr;
}

void C3DCamel::PostLoad()
{
    C3DAI::PostLoad();
    SetRadius(kCamelRadius);
}

void C3DCamel::Touched(CGameObject* other)
{
    CGameObject::Touched(other);
    // The hidden rider stays where he got on; the patrol passing him again is no new mount.
    if (!other || Rider || !other->IsA("C3DTOBIN"))
        return;
    auto* tobin = dynamic_cast<C3DTobin*>(other);
    if (tobin)
        tobin->LeaveGadget();
    other->StopMotion();
    if (CurrentGame)
        CurrentGame->SetCameraTarget(this);
    SetAIState(AI_PATROL);
    if (tobin)
        tobin->ShowObject(false);
    AddScore(kMountScore);
    ShowObject(false);
    if (tobin)
        tobin->GadgetLock = 1;
    Rider = other;
    // A loop that is still playing is kept, so two never run at once.
    if (LoopChannel == -1)
        LoopChannel = PlayLoop();
}

void C3DCamel::Update(float dt)
{
    C3DAI::Update(dt);
    const OMedia3DVector a = GetAcceleration();
    // Cancels gravity, so the net vertical push is zero. It follows the AI's step and keeps the
    // horizontal acceleration found there.
    SetAcceleration(a.x, -CPhysics::Gravity.y, a.z);
    PaceBy(GetVelocity().y, dt);
}

// Climbing costs the vertical speed or 240 a second, whichever is more; level or downhill gains
// the descent speed or 340. At dt 1/30 and vy 100, 1000 drops by 8 to 992. A vy of exactly 0
// counts as level. A camel already below 630, such as one at its starting 200, isn't slowed or
// raised by a climb.
void C3DCamel::PaceBy(float vy, float dt)
{
    if (vy > 0.0f) {
        if (Speed > kSlowest)
            Speed = std::max(kSlowest, Speed - std::max(vy, kClimbCost) * dt);
    } else if (Speed < kFastest) {
        // The smaller of the two is negative, so subtracting it adds speed: a vy of -500 gains 500
        // a second.
        Speed = std::min(kFastest, Speed - std::min(vy, -kLevelGain) * dt);
    }
    const float turn = Speed * kTurnPerSpeed;
    TurnRates = {turn, turn, turn, TurnRates.w};
}

void C3DCamel::UpdateCamera(float dt)
{
    if (GameViewPort) {
        const OMedia3DVector target = LocalToWorld(0.0f, 20.0f, 700.0f);
        OMedia3DVector c(GameViewPort->x, GameViewPort->y, GameViewPort->z, 1);
        // Each frame closes a share of the remaining gap, about 8 percent across and 6 percent up
        // at dt 1/30, so the camera eases in behind the moving target point.
        c.x += (target.x - c.x) * dt * kCameraXZ;
        c.y += (target.y - c.y) * dt * kCameraY;
        c.z += (target.z - c.z) * dt * kCameraXZ;
        GameViewPort->place(c.x, c.y, c.z);
        int ax = 0, ay = 0;
        (LocalToWorld(0.0f, 0.0f, 1200.0f) - c).angles(ax, ay);
        // The masked difference is folded to at most half a turn either way, so the yaw passed on
        // lies the short way from the present one.
        int turn = (ay - GameViewPort->angley) & omc_AngleMask;
        if (turn > omc_AnglesPerTurn / 2)
            turn -= omc_AnglesPerTurn;
        GameViewPort->set_angles(ax, GameViewPort->angley + turn, 0);
    }
    // Kept outside the viewport test, so the rider can get off even without a camera.
    if (WantsOff())
        Dismount();
}

void C3DCamel::Dismount()
{
    if (LoopChannel >= 0)
        StopLoop(LoopChannel);
    // -1 lets the next mount start the loop again. This and Rider are cleared before the player is
    // looked up, so the ride ends even if he isn't found.
    LoopChannel = -1;
    Rider = nullptr;
    CGameObject* player = FindObjectByTag("TOB1");
    if (!player)
        return;
    const OMedia3DVector p = player->GetDesignPosition();
    player->SetPosition(p.x, p.y, p.z);
    if (CurrentGame)
        CurrentGame->SetCameraTarget(player);
    if (auto* tobin = dynamic_cast<C3DTobin*>(player)) {
        tobin->ShowObject(true);
        tobin->GadgetLock = 0;
    }
}

void C3DCamel::ReturnControl()
{
    if (Rider)
        Dismount();
}

// ---- sailboat

C3DSailboat::C3DSailboat()
{
    SetTypeName("C3DSAILBOAT");
    DebugLog("C3DSAILBOAT");
    C3DAI::InitObject();
    SetObjectID(kSailboatCode);
    Speed = 200.0f;
    CurrentState = AIState = AI_WAIT;
    for (int32_t slot : {kIdleAnimSlot, kMoveAnimSlot, kFlyAnimSlot, kRestAnimSlot, kAttackAnimSlot})
        SetAnimName(slot, "none");
    TurnRates.y = 0.3f;
    SetDesignFollowsGround(true);
    SetDesignCollisionEnabled(true);
    Flying = 0;
    StuckCheck = 0;
    useShape(*this, "objects.omt", 13, true);
    SetDesignRadius(100.0f);  // after the shape, which would set its own
    InitPhysics();
}

C3DSailboat::~C3DSailboat() = default;

void C3DSailboat::Update(float dt)
{
    C3DAI::Update(dt);
    Sail(dt);
}

void C3DSailboat::Sail(float dt)
{
    if (CurrentState == AI_PATROL_LOOKOUT || CurrentState == AI_PATROL) {
        Clock += dt;
        Flying = 1;
        const OMedia3DVector r = GetRotation();
        SetRotation(kRock * std::sin(4.0f * Clock), r.y, kRock * std::sin(3.5f * Clock));
        if (!Scored) {
            Scored = 1;
            AddScore(kVoyageScore);
        }
        Pinnable = 1;
    } else {
        // Clearing Scored is what makes the next voyage score. Clock is not reset, so the rocking
        // resumes at the phase where it stopped.
        Scored = Pinnable = Pinned = Flying = 0;
    }
}
