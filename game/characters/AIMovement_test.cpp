/*
 * Drives a CTestAI through its states and checks the state, aim point and velocity it ends with.
 * Tests that need points or a target make them first, name them in the AI's text fields and then
 * call PostLoad, so a later change of TargetName needs another PostLoad. Frame and Run move the AI
 * by its velocity after each Update; tests that call Update alone leave it standing, which is how
 * a blocked AI is played. Random picks and sight go through the fixture's services member, so the
 * expected points can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/characters/AI.h"
#include "game/characters/AITestSupport.h"
#include "game/levelobjects/AITrigger.h"
#include "game/physics/PhysicsTestSupport.h"

using namespace ai_test;
using physics_test::CTestTerrain;
using physics_test::Pt;

namespace {

class AIMovementTest : public AITest {
protected:
    /// Runs the AI and records each patrol point it walks to, in order, once per change.
    std::string Walk(C3DAI* ai, float seconds)
    {
        std::string visited;
        CGameObject* last = nullptr;
        for (float t = 0; t < seconds; t += kDt) {
            Frame(ai);
            if (ai->CurrentPatrolPoint && ai->CurrentPatrolPoint != last)
                visited += std::string(ai->CurrentPatrolPoint->ObjectTag) + " ";
            // `last` also takes null, so an AI that loses its point and gets the same one back is
            // recorded twice. Staying with one point adds nothing: A kept for 100 frames gives "A
            // " once.
            last = ai->CurrentPatrolPoint;
        }
        return visited;
    }
    // PostLoad comes last because it looks up the target's name. NOBODY matches no object, so a
    // lookout has nobody to attack. The stuck check is off; the tests about it switch StuckCheck
    // on afterwards.
    CTestAI* Patroller(const char* first, int32_t state = AI_PATROL)
    {
        CTestAI* ai = MakeAI(0, 0, state);
        std::snprintf(ai->PatrolPoint, sizeof ai->PatrolPoint, "%s", first);
        std::snprintf(ai->TargetName, sizeof ai->TargetName, "NOBODY");
        ai->StuckCheck = 0;
        ai->PostLoad();
        return ai;
    }
};

TEST_F(AIMovementTest, patrolPointIsAnInertMarker)
{
    // With physics, ground following and collision off, the point stays where it is placed and an
    // AI can walk onto it.
    C3DPatrolPoint* p = MakePoint("P", 0, 0, "none");
    EXPECT_EQ(p->ObjectID, kPatrolPointCode);
    EXPECT_TRUE(p->IsA("C3DPATROLPOINT"));
    EXPECT_EQ(p->SpriteIndex, 6);
    EXPECT_EQ(p->SpriteSize, 50);
    EXPECT_FLOAT_EQ(p->GetDesignRadius(), 250.0f);
    EXPECT_FALSE(p->GetDesignPhysicsActive());
    EXPECT_FALSE(p->GetDesignCollidesWithWorld());
    EXPECT_FALSE(p->GetDesignFollowsGround());
    EXPECT_FALSE(p->GetDesignCollisionEnabled());
    for (const char* name : {"CallObjectTag", "ActivateAnim", "SoundDatabase", "SoundIndex", "NextPatrolPoint",
                             "WaitAnim", "WaitTime"})
        EXPECT_NE(p->FindProperty(name), nullptr) << name;
    EXPECT_TRUE(IsPatrolPoint(p));
}

TEST_F(AIMovementTest, chainTable)
{
    // The AI starts at the origin, 1000 from A, and B is 1000 further on. At 400 units per second
    // 30 s allow at most 12000 units, well over the five legs needed before the sixth name of "A B
    // A B A B " is recorded. "none" at B leads back to A, the point named in PatrolPoint.
    struct Row {
        const char* name;
        const char* bNext;
        float seconds;
        const char* visited;
        int32_t endState;
    } rows[] = {
        {"A, B, WAIT stops at B", "WAIT", 30, "A B ", AI_WAIT},
        {"wait in any case", "wait", 30, "A B ", AI_WAIT},
        {"A, B, none walks round", "none", 30, "A B A B A B ", AI_PATROL},
        {"A, B, SCAN scans at B", "SCAN", 30, "A B ", AI_SCAN},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        C3DPatrolPoint* a = MakePoint("A", 0, 1000, "B");
        C3DPatrolPoint* b = MakePoint("B", 1000, 1000, r.bNext);
        CTestAI* ai = Patroller("A");
        ai->Speed = 400;
        std::string visited = Walk(ai, r.seconds);
        // Only the beginning is compared, because the patrol that walks round goes on after the
        // six names. The rows that stop are compared whole below, so a point too many would show.
        EXPECT_EQ(visited.substr(0, std::string(r.visited).size()), r.visited);
        EXPECT_EQ(ai->CurrentState, r.endState);
        if (r.endState != AI_PATROL) {
            EXPECT_EQ(visited, r.visited);
            // Arrival counts at some distance from the point, not on it, hence the margin of 120
            // on each axis.
            EXPECT_NEAR(ai->GetPosition().x, 1000.0f, 120.0f);
            EXPECT_NEAR(ai->GetPosition().z, 1000.0f, 120.0f);
        }
        // The next row makes its own A and B; with the old ones still there, a lookup by tag could
        // find the wrong object.
        delete ai;
        delete a;
        delete b;
    }
}

TEST_F(AIMovementTest, aWaitTimeHoldsTheAIThenThePreviousStateResumes)
{
    C3DPatrolPoint* a = MakePoint("A", 0, 500, "B", 3.0f, "LOOK");
    C3DPatrolPoint* b = MakePoint("B", 0, 1500, "WAIT");
    // Starting as a lookout tells the two patrol states apart: a pause that went back to plain
    // AI_PATROL would fail here.
    CTestAI* ai = Patroller("A", AI_PATROL_LOOKOUT);
    float t = 0;
    // The limit of 10 s ends the loop for a patroller that never arrives; the assertion after it
    // then reports the failure.
    while (ai->CurrentState != AI_PATROL_PAUSE && t < 10) {
        Frame(ai);
        t += kDt;
    }
    ASSERT_EQ(ai->CurrentState, AI_PATROL_PAUSE);
    EXPECT_TRUE(ai->IsSequence("LOOK"));
    EXPECT_EQ(ai->GetVelocity().z, 0.0f);
    const OMedia3DVector held = ai->GetPosition();
    // 2.9 s lie inside the wait of 3 s, and the next 0.2 s bring the total to 3.1 s, past its end.
    Run(ai, 2.9f);
    EXPECT_EQ(ai->CurrentState, AI_PATROL_PAUSE);
    EXPECT_EQ(ai->GetPosition().z, held.z);
    Run(ai, 0.2f);
    EXPECT_EQ(ai->CurrentState, AI_PATROL_LOOKOUT);
    EXPECT_EQ(ai->CurrentPatrolPoint, b);
    EXPECT_EQ(ai->Arrived, 0);
    Frame(ai);
    EXPECT_GT(ai->GetVelocity().z, 0.0f) << "on to the next point";
    delete a;
    delete b;
}

TEST_F(AIMovementTest, aPatrolPointNamingNothingGivesWait)
{
    CTestAI* ai = Patroller("NOWHERE");
    // Gives each axis a speed, so that the zeros afterwards prove the AI stopped itself. The y
    // part must pass through unchanged, since the wait ends only the horizontal movement.
    ai->SetVelocity(50, -20, 50);
    ai->Update(kDt);
    EXPECT_EQ(ai->CurrentState, AI_WAIT);
    EXPECT_EQ(ai->GetVelocity().x, 0.0f);
    EXPECT_EQ(ai->GetVelocity().z, 0.0f);
    EXPECT_EQ(ai->GetVelocity().y, -20.0f) << "a falling AI keeps falling";
}

TEST_F(AIMovementTest, aTargetThatIsNoPatrolPointHoldsTheAIWithoutReadingIt)
{
    // CUBE is a plain animated object without the wait and next-point fields of a C3DPatrolPoint.
    // The AI may walk to it but must not read its memory as those fields; it keeps it as its
    // point, stays in AI_PATROL and logs the error.
    CTarget cube("CUBE");
    cube.SetPosition(0, 0, 300);
    CTestAI* ai = Patroller("CUBE");
    Run(ai, 5);
    EXPECT_EQ(ai->CurrentState, AI_PATROL) << "no wait is read from another class";
    EXPECT_EQ(ai->CurrentPatrolPoint, &cube);
    EXPECT_NEAR(ai->GetPosition().z, 300.0f, 120.0f);
    EXPECT_TRUE(mTrace.contains("ERROR: invalid NextPatrol point for AI1"));
}

TEST_F(AIMovementTest, aBlockedPatrollerIsFreedAtTheSecondStuckCheck)
{
    C3DPatrolPoint* a = MakePoint("A", 0, 2000, "B");
    C3DPatrolPoint* b = MakePoint("B", 2000, 0, "A");
    CTestAI* ai = Patroller("A");
    // The check comes about every 5 s and compares the distance to the point with the one stored
    // last time. At 5 s it sees 2000 against 0, which counts as movement; at 10 s it sees 2000
    // against 2000 and sends the AI on to B. Hence t must end between 9.9 and 10.2.
    ai->StuckCheck = 1;
    // Blocked: the AI never moves.
    float t = 0;
    for (; t < 12 && ai->CurrentPatrolPoint != b; t += kDt)
        ai->Update(kDt);
    EXPECT_EQ(ai->CurrentPatrolPoint, b);
    EXPECT_GT(t, 9.9f) << "the first check compares with a last distance of 0";
    EXPECT_LT(t, 10.2f);
    delete a;
    delete b;
}

// The stuck check measures the way to the patrol point, so a target that walks about does not
// hide that the patroller is blocked.
TEST_F(AIMovementTest, aBlockedPatrollerIsFreedWhateverItsTargetDoes)
{
    // At 300 units per second the walking target covers 1500 units between two checks, so its
    // distance from the AI goes from 1000 to 500 and then to 2000. A check that measured the way
    // to the target would take that for progress.
    const struct Row {
        const char* name;
        float targetSpeed;  // along x, units per second
    } rows[] = {{"a standing target", 0}, {"a walking target", 300}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        C3DPatrolPoint* a = MakePoint("A", 0, 2000, "B");
        C3DPatrolPoint* b = MakePoint("B", 2000, 0, "A");
        CTarget player("TOB1");
        player.SetPosition(-1000, 0, 0);
        CTestAI* ai = Patroller("A");
        std::snprintf(ai->TargetName, sizeof ai->TargetName, "TOB1");
        // Patroller already ran PostLoad with NOBODY, so the new name needs a second pass before
        // TargetObject is set.
        ai->PostLoad();
        ASSERT_EQ(ai->TargetObject, &player);
        ai->StuckCheck = 1;
        float t = 0;
        for (; t < 12 && ai->CurrentPatrolPoint != b; t += kDt) {
            player.MoveBy(r.targetSpeed * kDt, 0, 0);
            ai->Update(kDt);  // blocked: it never moves
        }
        EXPECT_EQ(ai->CurrentPatrolPoint, b);
        EXPECT_LT(t, 10.2f);
        delete ai;
        delete a;
        delete b;
    }
}

// A trigger may set an AI to a pause without a wait time, or pause it again during a timed wait
// at a point: either way the pause ends and the patrol goes on to the next point.
TEST_F(AIMovementTest, aPauseSetByATriggerEndsAndThePatrolGoesOn)
{
    const struct Row {
        const char* name;
        float wait;  // at the first point
    } rows[] = {{"no wait running", 0.0f}, {"over a timed wait", 3.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        C3DPatrolPoint* a = MakePoint("A", 0, 500, "B", r.wait, "LOOK");
        // B lies 2500 beyond A, so the AI is still on its way there when its velocity is checked.
        C3DPatrolPoint* b = MakePoint("B", 0, 3000, "A");
        CTestAI* ai = Patroller("A");
        auto* trigger = new C3DAITrigger;
        std::snprintf(trigger->ObjectTag, sizeof trigger->ObjectTag, "HOLDAI1");
        std::snprintf(trigger->ActivateBy, sizeof trigger->ActivateBy, "none");
        std::snprintf(trigger->AITarget, sizeof trigger->AITarget, "AI1");
        trigger->AIState = AI_PATROL_PAUSE;
        // The rows reach the trigger differently: with a wait time the AI is already pausing at A
        // and gets paused a second time, without one it is stopped while walking.
        if (r.wait > 0) {
            for (float t = 0; t < 10 && ai->CurrentState != AI_PATROL_PAUSE; t += kDt)
                Frame(ai);
            ASSERT_EQ(ai->CurrentState, AI_PATROL_PAUSE) << "waits at A";
        } else {
            Run(ai, 1.0f);  // on its way to A
        }
        // In the timed row the state to go back to must remain the patrol. Were it taken from the
        // current state, the pause would return to itself and never end.
        trigger->Activate(nullptr);
        EXPECT_EQ(ai->CurrentState, AI_PATROL_PAUSE);
        // Leaves room for a whole new wait after the trigger, 0.2 s in the first row and 3.2 s in
        // the second, so the result is the same whether the 3 s start over or run on.
        Run(ai, r.wait + 0.2f);
        EXPECT_EQ(ai->CurrentState, AI_PATROL);
        EXPECT_EQ(ai->CurrentPatrolPoint, b);
        EXPECT_GT(ai->GetVelocity().z, 0.0f) << "walking on";
        delete trigger;
        delete ai;
        delete a;
        delete b;
    }
}

TEST_F(AIMovementTest, sightTable)
{
    // The targets off to the side are about 400 away: (306, 257) lies atan(306 / 257) = 50 degrees
    // from +z and (376, 137) lies 70 degrees from it. With FOV 90 the first is seen and the second
    // is not, which fits a limit of 60 degrees to either side, wider than half the FOV.
    struct Row {
        const char* name;
        float fov;
        float x, z;  // the target; the AI at the origin faces +z
        bool detectable;
        float alert;
        bool wall;
        bool seen;
    } rows[] = {
        {"ahead", 90, 0, 400, true, 0, false, true},
        {"behind, FOV 90", 90, 0, -400, true, 0, false, false},
        {"50 degrees off, FOV 90", 90, 306, 257, true, 0, false, true},
        {"70 degrees off, FOV 90: a 60 degree cone", 90, 376, 137, true, 0, false, false},
        {"behind, FOV 359", 359, 0, -400, true, 0, false, true},
        {"beside, FOV 270", 270, 400, 0, true, 0, false, true},
        {"cloaked", 90, 0, 400, false, 0, false, false},
        {"cloaked, alert", 90, 0, 400, false, 2, false, true},
        {"out of range", 90, 0, 600, true, 0, false, false},
        {"a wall between", 359, 0, 400, true, 0, true, false},
    };
    CTarget player("TOB1");
    CTestAI* ai = MakeAI(0, 0, AI_WAIT);
    // A range of 500 takes in the targets at 400 and leaves out the one at 600.
    ai->VisibleRange = 500;
    ai->PostLoad();
    ai->SetRotation(0, 0, 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ai->FOV = r.fov;
        player.SetPosition(r.x, 0, r.z);
        player.Detectable = r.detectable;
        // An alert time above 0 lets the AI see a target that is not Detectable; the two cloaked
        // rows differ in nothing else.
        ai->AlertTimer = r.alert;
        services.wall = r.wall;
        EXPECT_EQ(ai->CanSeeTarget(), r.seen);
    }
    std::snprintf(ai->TargetName, sizeof ai->TargetName, "NOBODY");
    ai->PostLoad();
    EXPECT_FALSE(ai->CanSeeTarget());
}

TEST_F(AIMovementTest, aOneTriangleWallOfTheWorldBlocksSight)
{
    // Sends the sight test through CAIServices to the real collision world instead of answering
    // with `wall`.
    services.realWorld = true;
    CTestTerrain terrain;
    // The wall stands at z = 200, so it cuts the way to a target at 400 but not to one at 150.
    terrain.Triangle(Pt(-500, -100, 200), Pt(0, 800, 200), Pt(500, -100, 200));  // facing the AI
    CPhysics::Add3DTerrain(terrain.shape());
    CTarget player("TOB1");
    player.SetPosition(0, 0, 400);
    CTestAI* ai = MakeAI(0, 0, AI_WAIT);
    ai->FOV = 359;
    ai->PostLoad();
    EXPECT_FALSE(ai->CanSeeTarget());
    player.SetPosition(0, 0, 150);
    EXPECT_TRUE(ai->CanSeeTarget()) << "in front of the wall";
    // The collision world is static and outlives the test, while the shape comes from a local
    // terrain, so the world is reset before that goes out of scope.
    CPhysics::Reset();
}

TEST_F(AIMovementTest, computeTargetVectorTurnsTheOffsetByTheTarget)
{
    CTarget player("TOB1");
    player.SetPosition(1000, 0, 0);
    player.SetRotation(0, 90, 0);
    CTestAI* ai = MakeAI(0, 0, AI_FOLLOW);
    ai->PostLoad();
    // The offset is given in the target's own axes. Turned by the heading of 90 degrees, (0, 0,
    // 300) becomes (-300, 0, 0), so the aim point has x = 1000 - 300 = 700, and the AI at the
    // origin is 700 away from it.
    ai->FollowOffset = OMedia3DVector(0, 0, 300, 0);
    ai->ComputeTargetVector();
    EXPECT_NEAR(ai->TargetPoint.x, 700.0f, 0.5f);
    EXPECT_NEAR(ai->TargetPoint.z, 0.0f, 0.5f);
    EXPECT_NEAR(ai->Distance, 700.0f, 0.5f);
    ai->SetAIState(AI_WANDER);
    ai->TargetPoint = OMedia3DVector(5, 0, 5, 1);
    ai->ComputeTargetVector();
    EXPECT_EQ(ai->TargetPoint.x, 5.0f) << "a wanderer keeps its own point";
}

TEST_F(AIMovementTest, arrivalHysteresisInFollowOnly)
{
    // In AI_FOLLOW an arrival ends further out than it begins: 100 arrives, 150 keeps an arrival
    // already made and 170 ends it, so a follower does not flicker between walking and resting at
    // the edge. In AI_PATROL the earlier flag does not count: at 120 it drops although it was set.
    struct Row {
        int32_t state;
        float distance;
        bool wasArrived, arrived;
    } rows[] = {
        {AI_FOLLOW, 100, false, true}, {AI_FOLLOW, 150, true, true},  {AI_FOLLOW, 170, true, false},
        {AI_PATROL, 120, true, false}, {AI_PATROL, 150, false, false},
    };
    CTestAI* ai = MakeAI();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.distance);
        ai->CurrentState = r.state;
        ai->Arrived = r.wasArrived;
        ai->Distance = r.distance;
        ai->CheckArrival();
        EXPECT_EQ(ai->Arrived, r.arrived);
    }
}

TEST_F(AIMovementTest, facingByStateAndArrival)
{
    CTarget player("TOB1");
    player.SetPosition(0, 0, 0);
    player.SetRotation(0, 30, 0);
    CTestAI* ai = MakeAI(0, 0, AI_WAIT);
    ai->PostLoad();
    ai->TargetPoint = OMedia3DVector(500, 0, 0, 1);
    // Three distinct values mark the destination, so a y still at 2 shows that the state left the
    // heading alone.
    ai->SetDestination(1, 2, 3);
    for (int32_t state : {AI_WAIT, AI_TALK, AI_SCAN, AI_PATROL_PAUSE}) {
        ai->CurrentState = state;
        ai->UpdateFacing(kDt);
        EXPECT_EQ(ai->Destination.y, 2.0f) << "never turns in state " << state;
    }
    ai->CurrentState = AI_PATROL;
    ai->UpdateFacing(kDt);
    EXPECT_NEAR(ai->Destination.y, 270.0f, 0.1f) << "toward +x on the ground";
    // Fleeing adds half a turn to the heading toward the point: 270 + 180 = 450. The sum is not
    // wrapped to 90, so a reader of Destination must not expect 0 to 360.
    ai->CurrentState = AI_FLEE;
    ai->UpdateFacing(kDt);
    EXPECT_NEAR(ai->Destination.y, 450.0f, 0.1f) << "away when fleeing";
    // Arrived and following: faces the target that faces it, then rests after 7 s.
    ai->CurrentState = AI_FOLLOW;
    ai->Arrived = 1;
    ai->Clear();
    // The target's heading is 30 and the AI looks the opposite way: 30 + 180 = 210.
    ai->UpdateFacing(kDt);
    EXPECT_NEAR(ai->Destination.y, 210.0f, 0.01f);
    EXPECT_EQ(ai->hooks, "facing idle ");
    EXPECT_EQ(ai->anims, "WAG ");
    ai->ArrivalTime = 7.5f;
    ai->Clear();
    ai->UpdateFacing(kDt);
    EXPECT_EQ(ai->hooks, "facing rest ");
    EXPECT_EQ(ai->anims, "SIT ");
    // In the air: pitch and heading, with the flying animation.
    ai->SetOnGround(false);
    ai->Clear();
    ai->UpdateFacing(kDt);
    EXPECT_EQ(ai->anims, "FLY ");
    // Held until the speed is above 1.
    ai->FacingHold = 1;
    ai->Speed = 0;
    ai->SetDestination(0, 0, 0);
    ai->UpdateFacing(kDt);
    EXPECT_EQ(ai->FacingHold, 1);
    ai->Speed = 5;
    ai->UpdateFacing(kDt);
    EXPECT_EQ(ai->FacingHold, 0);
    EXPECT_EQ(ai->Destination.y, 0.0f) << "the frame that clears the hold does not turn";
}

TEST_F(AIMovementTest, lookoutStillPatrolsInTheFrameItSwitchesToAttack)
{
    C3DPatrolPoint* a = MakePoint("A", 0, 1000, "none");
    CTarget player("TOB1");
    player.SetPosition(0, 0, 300);
    CTestAI* ai = MakeAI(0, 0, AI_PATROL_LOOKOUT);
    std::snprintf(ai->PatrolPoint, sizeof ai->PatrolPoint, "A");
    ai->StuckCheck = 0;
    ai->PostLoad();
    ai->Clear();
    // One update does both steps: the lookout sees the player and goes over to AI_ATTACK, and the
    // patrol step still takes A as its aim. TargetPoint.z is therefore the point's 1000 in this
    // frame, not the player's 300.
    ai->Update(kDt);
    EXPECT_EQ(ai->CurrentState, AI_ATTACK);
    EXPECT_EQ(ai->CurrentPatrolPoint, a) << "the patrol step ran in the same frame";
    EXPECT_EQ(ai->anims, "WALK RUN ");
    EXPECT_NEAR(ai->TargetPoint.z, 1000.0f, 0.01f);
}

TEST_F(AIMovementTest, aWandererBeyondItsRangeHeadsHome)
{
    C3DPatrolPoint* home = MakePoint("HOME", 0, 0, "none");
    CTestAI* ai = MakeAI(5000, 0, AI_WANDER);
    std::snprintf(ai->PatrolPoint, sizeof ai->PatrolPoint, "HOME");
    ai->PostLoad();
    // The two numbers give the x and z of the random direction: 32768 yields 0 and 65535 almost 1.
    // This pair asks for a step along +x only.
    services.randoms = {65535, 32768};
    // At 5000 from home the AI is out of range, so 550 times the whole offset is taken off too:
    // 5000 + 1500 - 2750000 = -2743500. The aim lies far past home, but the direction to walk is
    // still the one toward it.
    ai->PickWanderPoint(1500, OMedia3DVector(0, 0, 0, 0));
    // Straight home and beyond: the pull is not normalised.
    EXPECT_NEAR(ai->TargetPoint.x, 5000.0f + 1500.0f * 1.0f - 550.0f * 5000.0f, 1.0f);
    EXPECT_NEAR(ai->TargetPoint.z, 0.0f, 1.0f);
    // Inside the range: only the random step.
    ai->SetPosition(100, 0, 0);
    // With the pair swapped the step goes along +z: z = 0 + 200, while x stays at 100.
    services.randoms = {32768, 65535};
    ai->PickWanderPoint(200, OMedia3DVector(0, 0, 0, 0));
    EXPECT_NEAR(ai->TargetPoint.x, 100.0f, 1.0f);
    EXPECT_NEAR(ai->TargetPoint.z, 200.0f, 1.0f);
    // A push from a wall.
    ai->PickWanderPoint(500, OMedia3DVector(1, 0, 0, 0));
    EXPECT_NEAR(ai->TargetPoint.x, 650.0f, 0.01f);
    delete home;
}

TEST_F(AIMovementTest, zeroDirectionsGiveNoSpeedNeverNaN)
{
    // The rare zero random direction.
    CTestAI* ai = MakeAI(0, 0, AI_WANDER);
    // 32768 on both axes is a direction of length 0. Dividing by that length would give NaN, which
    // would spread to velocity and position, so the aim must stay on the AI itself.
    services.randoms = {32768, 32768};
    ai->PickWanderPoint(1500, OMedia3DVector(0, 0, 0, 0));
    EXPECT_TRUE(Finite(ai->TargetPoint));
    EXPECT_EQ(ai->TargetPoint.x, 0.0f);
    // A flee vector of zero: the seen target stands on the AI.
    CTarget player("TOB1");
    ai->FleeFactor = 1;
    ai->FOV = 359;
    ai->PostLoad();
    ai->PickWanderPoint(1500, OMedia3DVector(0, 0, 0, 0));
    EXPECT_TRUE(Finite(ai->TargetPoint));
    // A target at the AI's own position, while attacking and fleeing.
    for (int32_t state : {AI_ATTACK, AI_FLEE, AI_FOLLOW}) {
        ai->SetAIState(state);
        // Clears an arrival left from the round before, so that each state has to deal with the
        // zero distance itself.
        ai->Arrived = 0;
        ai->Update(kDt);
        EXPECT_TRUE(Finite(ai->GetVelocity())) << state;
        EXPECT_EQ(ai->GetVelocity().x, 0.0f);
        EXPECT_TRUE(Finite(ai->GetRotation()));
    }
}

TEST_F(AIMovementTest, aWandererPicksAPointAtTheStartAfter11SecondsAndOnArrival)
{
    CTarget player("TOB1");
    player.SetPosition(0, 0, 50000);
    CTestAI* ai = MakeAI(0, 0, AI_WANDER);
    ai->PostLoad();
    // Full x and zero z: the pick at the start aims 1500 along +x.
    services.randoms = {65535, 32768};
    ai->Update(kDt);
    EXPECT_EQ(ai->WanderStarted, 1);
    EXPECT_NEAR(ai->TargetPoint.x, 1500.0f, 1.0f);
    ai->Update(kDt);  // the direction follows the new point from the next frame
    EXPECT_GT(ai->GetVelocity().x, 0.0f);
    services.randoms = {32768, 65535};
    // 50 short of the point at 1500 counts as arrived, and the swapped numbers put the next aim
    // along +z.
    ai->SetPosition(1450, 0, 0);
    ai->Update(kDt);  // arrives: a new point 1400 away
    EXPECT_NEAR(ai->TargetPoint.z, 1400.0f, 1.0f);
    EXPECT_EQ(ai->WanderClock, 0.0f);
    // Held where it stands, far from that point, it keeps it for 11 s, then picks one 200 away.
    services.randoms = {65535, 32768};
    // About 545 updates without moving, just under the limit of 11 s. A pick made too early would
    // use up the two queued numbers and show as a changed aim.
    for (int i = 0; i < int(10.9f / kDt); ++i)
        ai->Update(kDt);
    EXPECT_NEAR(ai->TargetPoint.z, 1400.0f, 1.0f) << "still the arrival's point at 10.9 s";
    // Runs past 11 s but stops once the clock falls back, so the values checked are those of the
    // pick itself: x = 1450 + 200 = 1650 and z = 0.
    for (int i = 0; i < int(0.2f / kDt) && ai->WanderClock > 1.0f; ++i)
        ai->Update(kDt);
    EXPECT_LT(ai->WanderClock, 1.0f) << "the clock restarts with the pick";
    EXPECT_NEAR(ai->TargetPoint.x, 1650.0f, 1.0f);
    EXPECT_NEAR(ai->TargetPoint.z, 0.0f, 1.0f);
}

TEST_F(AIMovementTest, aStuckAIWithoutARealPointIsPutBackHome)
{
    CTarget home("HOME"), crate("CRATE");
    home.SetPosition(-500, 0, -500);
    crate.SetPosition(0, 0, 3000);
    CTestAI* ai = Patroller("CRATE");
    std::snprintf(ai->PatrolPoint, sizeof ai->PatrolPoint, "CRATE");
    ai->StuckCheck = 1;
    // 502 updates of 0.02 s make 10.04 s, just enough for the checks at 5 and 10 s. CRATE is no
    // patrol point and has no next one to go on to, so the AI is set down at the object
    // PatrolPoint names.
    for (int i = 0; i < 502; ++i)
        ai->Update(kDt);  // never moves: two checks
    EXPECT_EQ(ai->GetPosition().z, 3000.0f) << "placed at the object named by PatrolPoint";
    std::snprintf(ai->PatrolPoint, sizeof ai->PatrolPoint, "HOME");
    ai->LastDistance = ai->Distance;  // no progress since the last check
    // A single step of 5.1 s passes the interval, so the check runs at once.
    ai->CheckStuck(5.1f);
    EXPECT_EQ(ai->GetPosition().x, -500.0f);
}

TEST_F(AIMovementTest, wallsPushAWandererAwayAndLiftAFlyer)
{
    CTestAI* ai = MakeAI(100, 100, AI_WANDER);
    ai->HitSurface(OMedia3DVector(0, 0, -1, 0), nullptr);
    EXPECT_NEAR(ai->TargetPoint.x, 100.0f, 0.01f) << "push.x is 0: a random pick";
    // The push along -x gives 100 - 550 = -450. The wander clock starts over, so the new aim gets
    // its full time.
    ai->HitSurface(OMedia3DVector(-1, 0, 0, 0), nullptr);
    EXPECT_NEAR(ai->TargetPoint.x, -450.0f, 0.01f);
    EXPECT_EQ(ai->WanderClock, 0.0f);
    ai->SetAIState(AI_PATROL);
    // The AI is at height 0, so an aim at 500 sends it upward along the wall.
    ai->Flying = 1;
    ai->Hitwall(OMedia3DVector(1, 0, 0, 0));
    EXPECT_EQ(ai->FixedTargetPoint, 1);
    EXPECT_EQ(ai->TargetPoint.y, 500.0f);
    EXPECT_TRUE(mTrace.contains("Hitwall called by AI1"));
}

}  // namespace


// Only the lookout and the scanner look for the target; a waiting AI neither looks nor turns, so a
// character that should notice the player must not start in AI_WAIT.
TEST_F(AIMovementTest, whoLooksForATargetStandingInSight)
{
    MakePoint("A", 0, 1000, "none");
    CTarget player("TOB1");
    player.SetPosition(0, 0, 300);  // ahead, in range and in the cone, nothing between
    const struct Row {
        int32_t state, after;
    } rows[] = {
        {AI_WAIT, AI_WAIT},     {AI_PATROL, AI_PATROL}, {AI_PATROL_LOOKOUT, AI_ATTACK},
        {AI_SCAN, AI_ATTACK},   {AI_TALK, AI_TALK},     {AI_PATROL_PAUSE, AI_PATROL_PAUSE},
        {AI_FOLLOW, AI_FOLLOW}, {AI_FLEE, AI_FLEE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.state);
        CTestAI* ai = MakeAI(0, 0, r.state);
        std::snprintf(ai->PatrolPoint, sizeof ai->PatrolPoint, "A");
        ai->StuckCheck = 0;
        // Long enough that the pause row cannot finish its pause within the single update.
        ai->PauseTimer = 5;
        ai->PostLoad();
        // The target must be visible in each row; otherwise an unchanged state would say nothing
        // about who looks.
        ASSERT_TRUE(ai->CanSeeTarget());
        // A heading and a speed set beforehand show what AI_WAIT touches: the velocity goes to 0
        // and the destination stays at 45.
        ai->SetDestination(0, 45, 0);
        ai->SetVelocity(30, 0, 30);
        ai->Update(kDt);
        EXPECT_EQ(ai->CurrentState, r.after);
        if (r.state == AI_WAIT) {
            EXPECT_EQ(ai->Destination.y, 45.0f) << "no turn toward the target";
            EXPECT_EQ(ai->GetVelocity().x, 0.0f);
        }
        delete ai;
    }
}

// The line of sight runs between the two positions raised by 200, so a wall lower than that
// hides nothing, and one higher blocks.
TEST_F(AIMovementTest, theLineOfSightRunsAboveALowWall)
{
    services.realWorld = true;
    const struct Row {
        float top;
        bool seen;
    } rows[] = {{150, true}, {190, true}, {260, false}, {800, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.top);
        CTestTerrain terrain;
        // The line of sight passes x = 0 at height 200, and the tip of the triangle stands at x =
        // 0, the one place where the wall is as high as `top`. Its edges slope down from there, so
        // a tip placed elsewhere would test a lower wall.
        terrain.Triangle(Pt(-2000, -100, 200), Pt(0, r.top, 200), Pt(2000, -100, 200));  // facing the AI
        CPhysics::Add3DTerrain(terrain.shape());
        CTarget player("TOB1");
        player.SetPosition(0, 0, 400);
        CTestAI* ai = MakeAI(0, 0, AI_WAIT);
        ai->FOV = 359;
        ai->PostLoad();
        EXPECT_EQ(ai->CanSeeTarget(), r.seen);
        delete ai;
        // The next row sets up its own wall; one left over from this row could decide its result.
        CPhysics::Reset();
    }
}
