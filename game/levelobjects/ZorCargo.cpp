/*
 * Flies the cargo container and lays its mines. The constructor fills the pool with hidden mines
 * unless the level's code rules them out, and Update, only while patrolling, runs two timers in
 * turn: the patrol time before the first mine, then the time between mines. When the second runs
 * out, DropMine takes the next mine of the ring and makes it live at the container's position.
 */
#include "game/levelobjects/ZorCargo.h"

#include <cmath>

#include "game/core/DebugLog.h"
#include "game/levelobjects/ChildOwners.h"
#include "game/levelobjects/Mine.h"
#include "game/levelobjects/ShapeProps.h"
#include "game/levels/GameType.h"
#include "game/physics/Physics.h"
#include "game/tasks/TaskList.h"

namespace {
constexpr float kCargoSpeed = 500.0f;
constexpr float kCargoTopSpeed = 1800.0f;  // no chase from this speed on
constexpr float kFastDropSpeed = 1000.0f;
constexpr float kFastDrop = 2.0f;  // s between mines above kFastDropSpeed
constexpr float kSlowDrop = 5.0f;  // s

// Gives 0 without a current game, a code that is not in the list of levels without mines, so the
// pool is filled then too. The constructor asks for it, so the level's code must be set before a
// container is made.
int32_t levelCode() { return CurrentGame ? CurrentGame->ObjectID : 0; }
}  // namespace

bool C3DZorCargo::LevelHasMines(int32_t code)
{
    static constexpr int32_t kNoMines[] = {omt_FourCCFrom("LEV3"), omt_FourCCFrom("LEV5"), omt_FourCCFrom("LV4C"),
                                           omt_FourCCFrom("LV3D"), omt_FourCCFrom("LV1D")};
    for (int32_t none : kNoMines)
        if (code == none)
            return false;
    return true;
}

C3DZorCargo::C3DZorCargo()
{
    SetTypeName("C3DZorCargo");
    DebugLog("C3DZORCARGO()");
    SetObjectID(kZorCargoCode);
    InitPhysics();
    Speed = kCargoSpeed;
    CurrentState = AIState = AI_WAIT;
    for (int32_t slot = kIdleAnimSlot; slot <= kAttackAnimSlot; ++slot)
        SetAnimName(slot, "none");
    TurnRates = OMedia3DVector(0.1f, 0.8f, 0.5f, 0.0f);
    SetDesignCollisionEnabled(false);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetDesignIntangible(true);
    SetFixedShape(*this, "objectslevel5a.omt", 2);
    SetDesignRadius(100.0f);  // after the shape, which brings its own
    if (LevelHasMines(levelCode()))
        for (C3DMine*& mine : Mines) {
            mine = new C3DMine;
            if (!mine)
                continue;
            mine->SetSavedInLevel(false);
            mine->WaitingInPool = true;
            mine->hide();
        }
}

C3DZorCargo::~C3DZorCargo() = default;

void C3DZorCargo::ForgetObject(CGameObject* gone)
{
    C3DAI::ForgetObject(gone);
    // Empties the slot of a mine that is going, so that DropMine finds null there and not a dead
    // pointer.
    ForgetChild(Mines, gone);
}

void C3DZorCargo::ResetObject()
{
    C3DAI::ResetObject();
    // The wait before the first mine starts over, and laying begins again at slot 0. Speed is not
    // set here.
    PatrolTimer = 0.0f;
    DropTimer = 0.0f;
    MineIndex = 0;
}

void C3DZorCargo::Update(float dt)
{
    C3DAI::Update(dt);
    const OMedia3DVector a = GetAcceleration();
    // Replaces the y acceleration left by the AI's update with the opposite of gravity. It stands
    // before the patrol check and so holds in every state.
    SetAcceleration(a.x, -CPhysics::Gravity.y, a.z);
    if (CurrentState != AI_PATROL)
        return;
    if (CGameObject* controlled = CameraTarget;
        controlled && Speed < kCargoTopSpeed && controlled->IsA("C3DROCKET")) {
        const OMedia3DVector d = controlled->GetPosition() - GetPosition();
        // Nothing in this method slows the container again. The chase speed of 1400 is also above
        // kFastDropSpeed, so mines then follow at the 2 s interval.
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < kCargoChaseRange)
            Speed = kCargoChaseSpeed;
    }
    PatrolTimer += dt;
    if (PatrolTimer <= kCargoPatrolBeforeMines)
        return;
    // Starts in the very frame that passes 25 s. With frames of 0.25 s that is at 25.25 s, and the
    // 5 s interval is first exceeded 20 frames later, at 30.25 s.
    DropTimer += dt;
    if (DropTimer <= (Speed > kFastDropSpeed ? kFastDrop : kSlowDrop))
        return;
    DropTimer = 0.0f;
    DropMine();
}

void C3DZorCargo::DropMine()
{
    if (MineIndex < 0 || MineIndex >= kCargoMines)
        MineIndex = 0;
    C3DMine* mine = Mines[MineIndex];
    if (!mine)
        return;
    // Moves on only after a mine was found, from slot 29 back to 0. In a level without mines the
    // index therefore stays where it is.
    MineIndex = MineIndex >= kCargoMines - 1 ? 0 : MineIndex + 1;
    const OMedia3DVector at = GetPosition();
    mine->SetDesignPosition(at.x, at.y, at.z);
    mine->MakeLive();
}

void C3DZorCargo::SetTaskState(int32_t value)
{
    CheckLevel(value);
    if (levelCode() == int32_t(omt_FourCCFrom("LEV5")))
        ShowObject(GetTask("SCENE") >= kCargoShowScene);
    else
        ShowObject(true);
}

void C3DZorCargo::RestoreState() { SetTask(TaskName, GetTask(TaskName)); }
