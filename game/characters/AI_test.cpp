/*
 * Checks the base AI on its own: which state follows which, how it moves, turns and is pulled
 * down, and how touches, timers and targets redirect it. In most tests one CTestAI gets a few
 * fields set by hand and one or more updates, after which its state and velocity are compared; it
 * also logs the animations and hooks it ran in the strings anims and hooks. The target is found by
 * its tag in PostLoad, so a test that wants one creates it before that call. The closing test runs
 * a whole level of AIs twice from the same fixed seeds, once over each set of physics passes, and
 * requires the same record for each frame.
 */
#include "game/characters/AI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/characters/AITestSupport.h"
#include "game/physics/GridTerrain.h"
#include "game/physics/PhysicsPrivate.h"
#include "toolkit/assets/OMedia3DShape.h"

using namespace ai_test;

namespace {

class AIStateTest : public AITest {};

TEST_F(AIStateTest, constructionGivesTheDefaults)
{
    CTestAI* ai = MakeAI();
    EXPECT_TRUE(ai->IsA("C3DAI"));
    EXPECT_EQ(ai->ObjectID, kAICode);
    EXPECT_EQ(ai->CurrentState, AI_WAIT);
    EXPECT_EQ(ai->PreviousState, -1);
    EXPECT_STREQ(ai->PatrolPoint, "none");
    EXPECT_STREQ(ai->TargetName, "TOB1");
    EXPECT_STREQ(ai->MoveAnim, "RUN");
    EXPECT_STREQ(ai->RestAnim, "SIT");
    EXPECT_FLOAT_EQ(ai->GetDesignRadius(), 150.0f);
    EXPECT_FLOAT_EQ(ai->GetDesignGroundOffsetFactor(), 0.3f);
    EXPECT_TRUE(ai->GetDesignCanLeaveGround());
    EXPECT_FALSE(ai->GetDesignBouncesOffWalls());
    EXPECT_EQ(ai->HasCollision, 1);
    EXPECT_TRUE(mTrace.contains("C3DAI()"));
    // The properties, in their order, after the animated base's.
    std::string names;
    // The property list is a single chain that starts with the base classes' entries, so names are
    // collected only once PickupLink, the last of the animated base, has gone by.
    bool after = false;
    for (const SObjectProperty* p = ai->FirstProperty(); p; p = p->next) {
        if (after)
            names += std::string(p->name) + " ";
        // The flag is updated after the append, which keeps PickupLink itself out of the collected
        // names.
        after = after || std::string(p->name) == "PickupLink";
    }
    EXPECT_EQ(names, "PatrolPoint VisibleRange FOV TargetName AIState WanderRange ");
    EXPECT_EQ(ai->SetAnimName(kMoveAnimSlot, "WALK"), 5);
    EXPECT_STREQ(ai->MoveAnim, "WALK");
    EXPECT_EQ(ai->SetAnimName(7, "X"), 0);
}

// One transition from one state to another, with the state, the logged animations and the logged
// hooks it should leave. The log entries end in a space, so an empty string means that nothing
// ran.
struct SStateRow {
    const char* name;
    bool shrunk, suppressed;
    int32_t from, to;
    int32_t current, previous;
    const char* anims;
    const char* hooks;
    int32_t afterFrame;  // the state one frame later, with no target and no patrol point
};

TEST_F(AIStateTest, setAIStateTable)
{
    // Suppressing animations silences the entry animation, but the rest and move hooks still run;
    // only attack loses its hook as well. A shrunk AI refuses attack and scan, and the refusal
    // leaves PreviousState at its initial -1. Setting the state the AI is already in runs neither
    // animation nor hook, yet PreviousState takes that state.
    const SStateRow rows[] = {
        {"attack", false, false, AI_WAIT, AI_ATTACK, AI_ATTACK, AI_WAIT, "WALK ", "attack ", AI_ATTACK},
        {"attack suppressed", false, true, AI_WAIT, AI_ATTACK, AI_ATTACK, AI_WAIT, "", "", AI_ATTACK},
        {"wait", false, false, AI_PATROL, AI_WAIT, AI_WAIT, AI_PATROL, "SIT ", "rest ", AI_WAIT},
        {"wait suppressed", false, true, AI_PATROL, AI_WAIT, AI_WAIT, AI_PATROL, "", "rest ", AI_WAIT},
        {"lookout", false, false, AI_WAIT, AI_PATROL_LOOKOUT, AI_PATROL_LOOKOUT, AI_WAIT, "RUN ", "move ", AI_WAIT},
        {"patrol", false, false, AI_WAIT, AI_PATROL, AI_PATROL, AI_WAIT, "RUN ", "move ", AI_WAIT},
        {"patrol suppressed", false, true, AI_WAIT, AI_PATROL, AI_PATROL, AI_WAIT, "", "move ", AI_WAIT},
        {"follow", false, false, AI_WAIT, AI_FOLLOW, AI_FOLLOW, AI_WAIT, "RUN ", "move ", AI_FOLLOW},
        {"wander", false, false, AI_WAIT, AI_WANDER, AI_WANDER, AI_WAIT, "RUN ", "move ", AI_WANDER},
        {"scan", false, false, AI_WAIT, AI_SCAN, AI_SCAN, AI_WAIT, "SIT ", "rest ", AI_SCAN},
        {"scan suppressed", false, true, AI_WAIT, AI_SCAN, AI_SCAN, AI_WAIT, "", "rest ", AI_SCAN},
        {"flee", false, false, AI_WAIT, AI_FLEE, AI_FLEE, AI_WAIT, "", "", AI_FLEE},
        {"pause", false, false, AI_WAIT, AI_PATROL_PAUSE, AI_PATROL_PAUSE, AI_WAIT, "", "", AI_WAIT},
        {"disabled", false, false, AI_WAIT, AI_DISABLED, AI_DISABLED, AI_WAIT, "", "", AI_DISABLED},
        {"talk", false, false, AI_WAIT, AI_TALK, AI_TALK, AI_WAIT, "", "", AI_TALK},
        {"same state again", false, false, AI_PATROL, AI_PATROL, AI_PATROL, AI_PATROL, "", "", AI_WAIT},
        {"shrunk refuses attack", true, false, AI_PATROL, AI_ATTACK, AI_PATROL, -1, "", "", AI_WAIT},
        {"shrunk refuses scan", true, false, AI_PATROL, AI_SCAN, AI_PATROL, -1, "", "", AI_WAIT},
        {"shrunk accepts flee", true, false, AI_PATROL, AI_FLEE, AI_FLEE, AI_PATROL, "", "", AI_FLEE},
        {"unknown state is kept", false, false, AI_WAIT, 42, 42, AI_WAIT, "", "", 42},
    };
    for (const SStateRow& r : rows) {
        SCOPED_TRACE(r.name);
        CTestAI* ai = MakeAI(0, 0, r.from);
        ai->Shrunk = r.shrunk;
        ai->AnimationsSuppressed = r.suppressed;
        // The AI is given some speed so that a state which stops it, such as scan, differs from
        // one which leaves the velocity alone.
        ai->SetVelocity(50, 0, 50);
        // The logs are emptied right before the change, so that they hold nothing but what the
        // change itself caused.
        ai->Clear();
        ai->SetAIState(r.to);
        EXPECT_EQ(ai->CurrentState, r.current);
        EXPECT_EQ(ai->PreviousState, r.previous);
        EXPECT_EQ(ai->anims, r.anims);
        EXPECT_EQ(ai->hooks, r.hooks);
        if (r.current == AI_SCAN) {
            EXPECT_EQ(ai->GetVelocity().x, 0.0f) << "scan stops";
        }
        // A lookout or patroller without a patrol point falls to WAIT; a pause with no time left
        // ends and returns to the state before it; an unknown state does nothing.
        Frame(ai);
        EXPECT_EQ(ai->CurrentState, r.afterFrame);
        if (r.to == 42) {
            EXPECT_EQ(ai->GetVelocity().x, 50.0f) << "an unknown state keeps the velocity";
        }
        delete ai;
    }
}

TEST_F(AIStateTest, disabledStopsAndHides)
{
    // MakeAI sets the state without passing through SetAIState, so the hiding and stopping checked
    // here must come from Update and not from entering the state.
    CTestAI* ai = MakeAI(0, 0, AI_DISABLED);
    ai->SetVelocity(100, 0, 0);
    ai->Update(kDt);
    EXPECT_TRUE(ai->hidden());
    EXPECT_FALSE(ai->GetPhysicsActive());
    EXPECT_EQ(ai->GetVelocity().x, 0.0f);
}

struct SMoveRow {
    const char* name;
    int32_t state;
    float distance;
    bool arrived;
    float vx;  // along +x, toward the target point
};

TEST_F(AIStateTest, moveToTargetFactorsByStateAndDistance)
{
    // The test AI's own speed is 200. Only a follower hurries: at 1500 it moves at 340, which is
    // 1.7 times that, and at 2500 at 600, three times. Attack and patrol stay at 200 over the same
    // distances, and fleeing turns the sign around.
    const SMoveRow rows[] = {
        {"follow near", AI_FOLLOW, 500, false, 200},   {"follow 1500", AI_FOLLOW, 1500, false, 340},
        {"follow 2500", AI_FOLLOW, 2500, false, 600},  {"attack 2500", AI_ATTACK, 2500, false, 200},
        {"patrol 1500", AI_PATROL, 1500, false, 200},  {"flee runs away", AI_FLEE, 2500, false, -200},
        {"arrived", AI_FOLLOW, 1500, true, 0},         {"on the point", AI_PATROL, 0, false, 0},
    };
    for (const SMoveRow& r : rows) {
        SCOPED_TRACE(r.name);
        CTestAI* ai = MakeAI(0, 0, r.state);
        CTarget target("T");
        // MoveToTarget works from the stored Direction and Distance instead of measuring to the
        // object, so the target's own position plays no part and both values must be set before
        // the call.
        ai->Direction = OMedia3DVector(r.distance, 0, 0, 0);
        ai->Distance = r.distance;
        ai->Arrived = r.arrived;
        ai->Clear();
        ai->MoveToTarget(&target);
        const OMedia3DVector v = ai->GetVelocity();
        // The row on the point has a direction of length 0, and dividing by that length would give
        // a velocity that is not a number.
        EXPECT_TRUE(Finite(v)) << "a direction of no length gives no speed";
        EXPECT_NEAR(v.x, r.vx, 0.01f);
        EXPECT_EQ(v.z, 0.0f);
        // Arriving also starts the rest animation, where the other rows leave the animation alone.
        EXPECT_EQ(ai->anims, r.arrived ? "SIT " : "");
        delete ai;
    }
}

TEST_F(AIStateTest, moveToTargetWithoutObjectOrAlongHeading)
{
    CTestAI* ai = MakeAI(0, 0, AI_PATROL);
    ai->Direction = OMedia3DVector(0, 0, 500, 0);
    ai->Distance = 500;
    ai->SetVelocity(7, 0, 7);
    ai->MoveToTarget(nullptr);
    EXPECT_EQ(ai->GetVelocity().x, 7.0f) << "no object: nothing changes";
    CTarget target("T");
    // Direction still points along +z, so a velocity along -x shows that the heading has replaced
    // it.
    ai->MovesAlongHeading = 1;
    ai->SetRotation(0, 90, 0);  // faces -x
    ai->MoveToTarget(&target);
    EXPECT_NEAR(ai->GetVelocity().x, -200.0f, 0.5f);
    EXPECT_NEAR(ai->GetVelocity().z, 0.0f, 0.5f);
}

TEST_F(AIStateTest, aFrozenPlayerStopsEveryAITurningIncluded)
{
    CTarget player("TOB1", "C3DTobin");
    player.SetPosition(300, 0, 0);
    CameraTarget = &player;
    // The freeze is a property of the player, who is also the controlled object here, yet it has
    // to stop the AI.
    player.Frozen = 1;
    CTestAI* ai = MakeAI(0, 0, AI_FOLLOW);
    ai->PostLoad();
    // Speed and an unfinished turn are both in progress, so the frozen updates have something to
    // stop in each of them.
    ai->SetVelocity(100, 0, 0);
    ai->SetRotation(0, 0, 0);
    ai->SetDestination(0, 90, 0);
    ai->RotateToDest = 1;
    for (int i = 0; i < 20; ++i)
        ai->Update(kDt);
    EXPECT_EQ(ai->GetVelocity().x, 0.0f);
    EXPECT_EQ(ai->GetRotation().y, 0.0f);
    EXPECT_EQ(ai->CurrentState, AI_FOLLOW);
    player.Frozen = 0;
    // A single update is enough to start again, because the state, the destination and the wish to
    // turn were kept during the freeze.
    ai->Update(kDt);
    EXPECT_GT(ai->GetVelocity().x, 0.0f) << "follows again";
    EXPECT_NE(ai->GetRotation().y, 0.0f) << "turns again";
}

TEST_F(AIStateTest, aTemporaryTargetIsRestoredOnTimeAndCannotBeReplaced)
{
    CTarget player("TOB1");
    CTarget other("OTHER"), third("THIRD");
    CTestAI* ai = MakeAI(0, 0, AI_FOLLOW);
    ai->PostLoad();
    // The offset belongs to following the player. It must be zero while the temporary target is
    // attacked and come back as 400 afterwards.
    ai->FollowOffset = OMedia3DVector(0, 0, 400, 0);
    ASSERT_EQ(ai->TargetObject, &player);
    ai->SetTemporaryTarget(&other, 1.0f);
    EXPECT_EQ(ai->CurrentState, AI_ATTACK);
    EXPECT_EQ(ai->TargetObject, &other);
    EXPECT_EQ(ai->FollowOffset.z, 0.0f);
    // A second request is ignored while the first is running, and its 5 seconds must not lengthen
    // the first one's single second.
    ai->SetTemporaryTarget(&third, 5.0f);
    EXPECT_EQ(ai->TargetObject, &other) << "one at a time";
    // The two runs end at 0.9 and 1.1 seconds, before and after the one second that was asked for.
    Run(ai, 0.9f);
    EXPECT_EQ(ai->TargetObject, &other);
    Run(ai, 0.2f);
    EXPECT_EQ(ai->TargetObject, &player);
    EXPECT_EQ(ai->CurrentState, AI_FOLLOW);
    EXPECT_EQ(ai->FollowOffset.z, 400.0f);
    EXPECT_EQ(ai->TemporaryTargetTime, 0.0f);
    EXPECT_NE(ai->hooks.find("tempend"), std::string::npos);
}

TEST_F(AIStateTest, fleeEndsByFleeFactor)
{
    // With a FleeDistance of 300, the AI still runs at 200 and has got away at 400. A FleeFactor
    // of 0 then returns it to its initial state, while a factor of 1 leaves it fleeing but
    // standing still.
    for (float factor : {0.0f, 1.0f}) {
        SCOPED_TRACE(factor);
        CTarget player("TOB1");
        CTestAI* ai = MakeAI(0, 0, AI_PATROL);
        ai->PostLoad();
        ai->FleeFactor = factor;
        ai->FleeDistance = 300;
        ai->SetAIState(AI_FLEE);
        ai->SetPosition(0, 0, 200);
        Frame(ai);
        EXPECT_GT(ai->GetVelocity().z, 0.0f) << "runs away from the target";
        EXPECT_EQ(ai->CurrentState, AI_FLEE);
        ai->SetPosition(0, 0, 400);
        ai->Update(kDt);
        if (factor > 0) {
            EXPECT_EQ(ai->CurrentState, AI_FLEE);
            EXPECT_EQ(ai->GetVelocity().z, 0.0f);
        } else {
            EXPECT_EQ(ai->CurrentState, AI_PATROL) << "back to its initial state";
        }
        delete ai;
    }
}

TEST_F(AIStateTest, fleeTimerEndsFleeingUnlessShrunk)
{
    // The timer runs down to 0 in both cases, but a shrunk AI stays in the flee state after that.
    for (bool shrunk : {false, true}) {
        CTarget player("TOB1");
        CTestAI* ai = MakeAI(0, 0, AI_WAIT);
        ai->PostLoad();
        ai->Shrunk = shrunk;
        ai->SetAIState(AI_FLEE);
        ai->FleeTimer = 0.5f;
        Run(ai, 0.6f);
        EXPECT_EQ(ai->CurrentState, shrunk ? AI_FLEE : AI_WAIT);
        EXPECT_EQ(ai->FleeTimer, 0.0f);
        delete ai;
    }
}

TEST_F(AIStateTest, fleeReadsDetectableOnlyOfATargetThatExists)
{
    CTestAI* ai = MakeAI(0, 0, AI_WAIT);
    // No object has this name, so the AI flees with a null target, and reading Detectable from it
    // would crash.
    std::snprintf(ai->TargetName, sizeof ai->TargetName, "NOBODY");
    ai->PostLoad();
    ai->SetAIState(AI_FLEE);
    // The alert time is the same 5 in both halves, so the different results come from the target
    // alone.
    ai->AlertTimer = 5;
    ai->Update(kDt);
    EXPECT_EQ(ai->CurrentState, AI_FLEE) << "no target: nothing slipped out of sight";

    CTarget player("TOB1");
    std::snprintf(ai->TargetName, sizeof ai->TargetName, "TOB1");
    // The lookup by name is done in PostLoad, so changing TargetName has no effect until it is
    // called again.
    ai->PostLoad();
    ai->SetAIState(AI_FLEE);
    player.Detectable = 0;
    ai->AlertTimer = 5;
    ai->Update(kDt);
    EXPECT_EQ(ai->CurrentState, AI_PATROL_LOOKOUT);
}

TEST_F(AIStateTest, attackGivesUpOnAnUndetectableOrFarTarget)
{
    // An undetectable target ends the attack even at 1000, and a detectable one ends it at 3000.
    // Where the AI goes next depends on its initial state: a patroller to the lookout, a scanner
    // back to scanning.
    struct Row {
        int32_t initial;
        bool detectable;
        float z;
        int32_t expect;
    } rows[] = {
        {AI_PATROL, true, 1000, AI_ATTACK},
        {AI_PATROL, false, 1000, AI_PATROL_LOOKOUT},
        {AI_SCAN, false, 1000, AI_SCAN},
        {AI_PATROL, true, 3000, AI_PATROL_LOOKOUT},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.z);
        CTarget player("TOB1");
        player.SetPosition(0, 0, r.z);
        player.Detectable = r.detectable;
        CTestAI* ai = MakeAI(0, 0, r.initial);
        ai->PostLoad();
        ai->SetAIState(AI_ATTACK);
        ai->Clear();
        // The sequence is changed without the AI's doing, so Update has to notice that the attack
        // animation is no longer showing. The log then holds OTHER from this line and WALK from
        // the update.
        ai->SetSequence("OTHER", 1);
        ai->Update(kDt);
        EXPECT_EQ(ai->CurrentState, r.expect);
        if (r.expect == AI_ATTACK) {
            EXPECT_NEAR(ai->GetVelocity().z, 200.0f, 0.5f);
            EXPECT_EQ(ai->anims, "OTHER WALK ") << "the attack animation when another shows";
        }
        delete ai;
    }
}

TEST_F(AIStateTest, checkCeilingTurnsARisingAIDown)
{
    // Only an AI that rises under an obstacle is turned down. One already falling at -50 keeps its
    // speed, and without an obstacle 300 stays 300.
    struct Row {
        bool wall;
        float vy, expect;
    } rows[] = {{true, 100, -85}, {true, 300, -180}, {true, -50, -50}, {false, 300, 300}};
    CTestAI* ai = MakeAI();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.vy);
        services.wall = r.wall;
        ai->SetVelocity(20, r.vy, 30);
        // The flag is set again for each row, because turning down clears it: a fixed point above
        // the ceiling could otherwise go on drawing the AI upward.
        ai->FixedTargetPoint = 1;
        ai->CheckCeiling(kDt, 200);
        EXPECT_FLOAT_EQ(ai->GetVelocity().y, r.expect);
        EXPECT_EQ(ai->GetVelocity().x, 20.0f);
        EXPECT_EQ(ai->FixedTargetPoint, r.wall && r.vy > 0 ? 0 : 1);
    }
    EXPECT_TRUE(services.sounds.empty()) << "not the controlled object";
    // The bump is heard only when the AI is itself the controlled object, so the same call that
    // was silent above now plays a sound.
    CameraTarget = ai;
    services.wall = true;
    ai->SetVelocity(0, 100, 0);
    ai->CheckCeiling(kDt, 200);
    EXPECT_EQ(services.sounds, std::vector<int32_t>{47});
}

TEST_F(AIStateTest, pinnedByTheControlledObjectAndReleasedOnlyByIt)
{
    CTarget player("TOB1", "C3DTobin");
    CTarget dog("DOG", "C3DRusko");
    CameraTarget = &player;
    CTestAI* ai = MakeAI(0, 0, AI_WAIT);
    ai->Touched(&player);
    EXPECT_EQ(ai->Pinned, 0) << "not pinnable";
    ai->Pinnable = 1;
    ai->AnimationsSuppressed = 1;
    // The place where the AI stands when it is touched is the place it is held at. The move to
    // 500, 500 below is undone by the next update, which puts it back at 10, 20.
    ai->SetPosition(10, 0, 20);
    ai->Clear();
    ai->Touched(&player);
    EXPECT_EQ(ai->Pinned, 1);
    EXPECT_EQ(ai->anims, "SIT ") << "even while suppressed";
    ai->SetPosition(500, 0, 500);
    ai->Update(kDt);
    EXPECT_EQ(ai->GetPosition().x, 10.0f);
    EXPECT_EQ(ai->GetPosition().z, 20.0f);
    ai->UnTouch(&player);
    EXPECT_EQ(ai->Pinned, 0);

    // The dog is not the controlled object here, so it pins by its type. Its own untouch then
    // leaves the AI pinned, since the player is the one being controlled.
    ai->Touched(&dog);
    EXPECT_EQ(ai->Pinned, 1) << "the robot dog pins too";
    ai->UnTouch(&dog);
    EXPECT_EQ(ai->Pinned, 1) << "only the controlled object releases";
}

TEST_F(AIStateTest, aTouchedFollowerStepsAroundAndAScannerAttacks)
{
    CTarget player("TOB1");
    player.SetPosition(0, 0, 0);
    player.SetRotation(0, 0, 0);
    CTestAI* ai = MakeAI(0, 0, AI_FOLLOW);
    ai->PostLoad();
    // The AI follows 300 ahead of the player and stands at 150 when touched. It is sent to the
    // opposite side at -300, so the distance to go is 150 + 300 = 450.
    ai->FollowOffset = OMedia3DVector(0, 0, 300, 0);
    ai->SetPosition(0, 0, 150);
    ai->Arrived = 1;
    ai->Touched(&player);
    EXPECT_EQ(ai->Arrived, 0);
    EXPECT_EQ(ai->FixedTargetPoint, 1);
    EXPECT_NEAR(ai->TargetPoint.z, -300.0f, 0.01f);
    EXPECT_NEAR(ai->Distance, 450.0f, 0.01f);
    ai->Update(kDt);
    // A follower's point is normally worked out from the player again, which would put it back at
    // +300; the fixed flag prevents that until the AI arrives.
    EXPECT_NEAR(ai->TargetPoint.z, -300.0f, 0.01f) << "the fixed point holds";
    // Both settings are switched off so that the arrival can be seen to switch them on again.
    ai->SetDesignCollidesWithWorld(false);
    ai->SetDesignFollowsGround(false);
    // This is 50 short of the point at -300, so arriving means coming close and not hitting it
    // exactly.
    ai->SetPosition(0, 0, -250);
    ai->Update(kDt);
    EXPECT_EQ(ai->FixedTargetPoint, 0) << "arrived: released";
    EXPECT_TRUE(ai->GetDesignCollidesWithWorld());
    EXPECT_TRUE(ai->GetDesignFollowsGround()) << "and on the ground again";

    ai->SetAIState(AI_SCAN);
    ai->Touched(&player);
    EXPECT_EQ(ai->CurrentState, AI_ATTACK);
}

TEST_F(AIStateTest, postLoadFindsTheTargetWithoutAnEntryAnimation)
{
    CTarget player("TOB1");
    player.SetPosition(1, 2, 3);
    CTestAI* ai = MakeAI(0, 0, AI_PATROL);
    ai->SetDesignRotation(0, 45, 0);
    ai->Clear();
    ai->PostLoad();
    EXPECT_EQ(ai->TargetObject, &player);
    EXPECT_EQ(ai->TargetPoint.z, 3.0f);
    // PostLoad does not go through the entry of the state, so no animation starts there.
    // PreviousState equals the current state for the same reason, and the move animation waits for
    // the first update.
    EXPECT_EQ(ai->anims, "");
    EXPECT_EQ(ai->PreviousState, AI_PATROL);
    EXPECT_EQ(ai->Destination.y, 45.0f);
    // A patrol point to walk to: the first frame starts the move animation.
    C3DPatrolPoint* p = MakePoint("P1", 0, 1000, "none");
    std::snprintf(ai->PatrolPoint, sizeof ai->PatrolPoint, "P1");
    ai->Update(kDt);
    EXPECT_EQ(ai->anims, "RUN ");
    EXPECT_GT(ai->GetVelocity().z, 0.0f);
    // The AI keeps a plain pointer to its point, so the deletion has to clear it, or the next
    // update would follow freed memory.
    delete p;
    EXPECT_EQ(ai->CurrentPatrolPoint, nullptr) << "a deleted point is forgotten";
}

TEST_F(AIStateTest, turnFactorIsClampedAtOne)
{
    // The share of the turn made in one update is the rate times the time step. At rate 3 a full
    // second would give 3 times 90, or 270 degrees, and swing far past the goal; held at 1, the
    // share ends the turn exactly at 90.
    CTestAI* ai = MakeAI(0, 0, AI_WAIT);
    ai->TurnRates = OMedia3DVector(1, 3, 2, 0);
    ai->SetRotation(0, 0, 0);
    ai->SetDestination(0, 90, 0);
    ai->RotateToDest = 1;
    ai->UpdateRotationToDestination(kDt);
    EXPECT_NEAR(ai->GetRotation().y, 90.0f * 3 * kDt, 1e-3f) << "normal frames are unchanged";
    ai->SetRotation(0, 0, 0);
    ai->RotateToDest = 1;
    ai->UpdateRotationToDestination(1.0f);
    EXPECT_NEAR(ai->GetRotation().y, 90.0f, 1e-3f) << "a long frame stops at the destination";
}

}  // namespace

// Walkers are pulled down harder than the world's gravity (three times while patrolling, seven
// otherwise, with the world's own on top); a flyer's pull cancels gravity. x and z are kept.
TEST_F(AIStateTest, theVerticalPullByStateAndFlying)
{
    // The factor is what the AI adds on top of the world's own pull, so 2 makes three times
    // gravity in total and 6 makes seven. For a flyer -1 and the world's 1 add up to nothing,
    // whatever its state.
    const struct Row {
        int32_t state;
        bool flying;
        float factor;  // of the world's gravity
    } rows[] = {
        {AI_PATROL, false, 2},  {AI_WAIT, false, 6},   {AI_ATTACK, false, 6},
        {AI_FOLLOW, false, 6},  {AI_PATROL, true, -1}, {AI_WAIT, true, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.state) + (r.flying ? " flying" : ""));
        CTestAI* ai = MakeAI(0, 0, r.state);
        // Without a target, attack and follow keep their state through the update, so the pull
        // that is checked belongs to the state of the row.
        std::snprintf(ai->TargetName, sizeof ai->TargetName, "NOBODY");
        ai->PostLoad();
        ai->Flying = r.flying;
        // The values 7 and -3 show that only the vertical part is replaced while the sideways
        // parts survive.
        ai->SetAcceleration(7, 0, -3);
        ai->Update(kDt);
        EXPECT_FLOAT_EQ(ai->GetAcceleration().y, r.factor * CPhysics::Gravity.y);
        EXPECT_FLOAT_EQ(ai->GetAcceleration().x, 7.0f);
        EXPECT_FLOAT_EQ(ai->GetAcceleration().z, -3.0f);
        delete ai;
    }
}

namespace {

// A level of many AIs as the AI benchmark builds it: patrollers on the lookout walking rings of
// three points, wanderers and followers of a target that walks a wide circle, over a bumpy ground
// whose walls block their sight; the followers crowd each other. Each frame runs every AI, then
// the physics step. The record holds, frame by frame, every AI's position, state and target.
struct SAIRun {
    // One string per frame, so that a difference can be reported with the frame in which it first
    // appears.
    std::vector<std::string> frames;
    int sightings = 0;
    int touches = 0;  // touching-list entries summed over the frames
};

// Builds and runs the level from constant seeds, with plainPasses as the one thing that varies
// between two calls. Anything added here must be just as repeatable, since the caller compares the
// records exactly.
SAIRun RunAILevel(bool plainPasses, int ais, int frames)
{
    CPhysics::Reset();
    // The physics settings are static and shared with other tests, so they are set only after the
    // reset and put back at the end.
    CPhysics::Gravity = OMedia3DVector(0, -800, 0, 0);
    CPhysics::UseReferencePasses = plainPasses;
    // The fake belongs to this run, so the second run reads the same random numbers from the
    // beginning.
    CFakeAIServices services;
    services.realWorld = true;
    uint32_t seed = 77;
    for (int i = 0; i < 400000; ++i) {
        // The unsigned product wraps around at 32 bits, which is well defined. The lowest bits of
        // such a sequence repeat after a few steps, so the lowest 8 are dropped and the next 16
        // kept, giving values from 0 to 65535.
        seed = seed * 1664525u + 1013904223u;
        services.randoms.push_back((seed >> 8) & 0xffff);
    }
    uint32_t heights = 11;
    omt_Ref<OMedia3DShape> terrain = omt_MakeRef<OMedia3DShape>();
    constexpr int kSide = 60;
    constexpr float kTile = 100;
    for (int i = 0; i <= kSide; ++i)
        for (int j = 0; j <= kSide; ++j) {
            heights = heights * 1664525u + 1013904223u;
            // About one corner in nine is raised to 400, which gives the walls, and the rest of
            // the ground stays flat at 0.
            const float h = (heights >> 8) % 9 == 0 ? 400.0f : 0.0f;
            // With 60 tiles of 100 the ground reaches from -3000 to 3000 on both axes, so AIs
            // placed within 2500 start on it.
            terrain->vertices().push_back(OMedia3DVector((i - kSide / 2) * kTile, h, (j - kSide / 2) * kTile, 1));
        }
    TriangulateGrid(*terrain, kSide);
    CPhysics::Add3DTerrain(terrain.get());

    // The walker is made before the AIs, because their PostLoad looks the target up by this tag.
    auto* walker = new CTarget("TOB1");
    std::vector<CTestAI*> list;
    uint32_t place = 3;
    // Gives a number from 0 up to but not including 1, in steps of one ten-thousandth. It has a
    // seed of its own, so placing objects takes nothing from the random numbers meant for the AIs.
    auto unit = [&place] {
        place = place * 1664525u + 1013904223u;
        return float((place >> 8) % 10000) / 10000.0f;
    };
    for (int i = 0; i < ais; ++i) {
        const float x = (unit() * 2 - 1) * 2500, z = (unit() * 2 - 1) * 2500;
        char tag[32], next[32];
        for (int k = 0; k < 3; ++k) {
            std::snprintf(tag, sizeof tag, "PT%d_%d", i, k);
            // The modulo closes the ring: for the fifth AI's number 4 the chain is PT4_0, PT4_1,
            // PT4_2 and then PT4_0 again.
            std::snprintf(next, sizeof next, "PT%d_%d", i, (k + 1) % 3);
            MakePoint(tag, x + (unit() - 0.5f) * 1200, z + (unit() - 0.5f) * 1200, next);
        }
        auto* ai = new CTestAI;
        std::snprintf(tag, sizeof tag, "AI%d", i);
        ai->CopyTag(tag);
        std::snprintf(ai->PatrolPoint, sizeof ai->PatrolPoint, "PT%d_0", i);
        // Of every four AIs one wanders, one follows and two keep a lookout, which makes 30, 30
        // and 60 with 120 of them. The initial and the current state are set together, so an AI
        // that falls back returns to its own role.
        ai->AIState = ai->CurrentState = i % 4 == 0 ? AI_WANDER : i % 4 == 1 ? AI_FOLLOW : AI_PATROL_LOOKOUT;
        // The followers share this offset and therefore head for the same spot, which is what
        // makes them crowd and touch.
        ai->FollowOffset = OMedia3DVector(0, 0, 300, 0);
        ai->FOV = 120;
        ai->SetDesignPosition(x, 20, z);
        ai->PostLoad();
        ai->InitPhysics();
        list.push_back(ai);
    }
    SAIRun run;
    const float dt = 1.0f / 30;
    char buf[400];
    for (int f = 0; f < frames; ++f) {
        const float t = float(f + 1) * dt;
        // The circle has a radius of 2000 and is walked at 0.2 radians a second, so in 240 frames,
        // or 8 seconds, the target covers about a quarter of it.
        walker->SetPosition4(std::cos(t * 0.2f) * 2000, 10, std::sin(t * 0.2f) * 2000, 1);
        walker->SetRotation(0, std::fmod(t * 11.0f, 360.0f), 0);
        for (CTestAI* ai : list) {
            ai->Update(dt);
            // An AI that has found the target is counted and sent straight back to its lookout;
            // otherwise it would go on attacking and be counted again in the following frames.
            if (ai->CurrentState == AI_ATTACK) {
                ++run.sightings;
                ai->SetAIState(AI_PATROL_LOOKOUT);
            }
        }
        CPhysics::Step(dt);
        std::string frame;
        for (CTestAI* ai : list) {
            const OMedia3DVector p = ai->GetPosition();
            // The format %a writes a float in hexadecimal without rounding, so even a difference
            // in the last bit makes the strings unequal, which rounded decimals could hide.
            std::snprintf(buf, sizeof buf, "%s %a %a %a %d %s %d %a %a|", ai->ObjectTag, p.x, p.y, p.z, int(ai->CurrentState),
                          ai->TargetObject ? ai->TargetObject->ObjectTag : "-", int(ai->FixedTargetPoint),
                          ai->TargetPoint.x, ai->TargetPoint.z);
            frame += buf;
            run.touches += int(ai->TouchingList.size());
        }
        run.frames.push_back(std::move(frame));
    }
    UnInitObjects();
    CPhysics::Reset();
    // This switch is global as well, and left on it would carry the plain passes into later tests.
    CPhysics::UseReferencePasses = false;
    return run;
}

TEST_F(AIStateTest, aCrowdedLevelOfAIsRunsTheSameOverTheBroadPhaseAsOverThePlainPasses)
{
    const SAIRun plain = RunAILevel(true, 120, 240);
    const SAIRun fast = RunAILevel(false, 120, 240);
    // Two runs in which nothing happened would match as well, so the comparison counts only if
    // there were sightings and touches.
    EXPECT_GT(plain.sightings, 0) << "lookouts should see the target";
    EXPECT_GT(plain.touches, 0) << "followers should crowd";
    ASSERT_EQ(plain.frames.size(), fast.frames.size());
    // The check stops at the first frame that differs, because the frames after it depend on that
    // one and would only repeat the failure.
    for (size_t f = 0; f < plain.frames.size(); ++f)
        ASSERT_EQ(plain.frames[f], fast.frames[f]) << "frame " << f;
}

}  // namespace
