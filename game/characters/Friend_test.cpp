/*
 * Exercises the talking character in the AI test world: its construction, its shadow, the choice
 * of a talk pair and the talk itself. A friend, a player target and a recording trigger are
 * placed, then the tests either call the talk step directly or let Update lead to it. Score and
 * the "SCENE" task are shared globals that the fixture resets around each test. The test friend
 * moves "SCENE" on by 10, so a trigger that sees 60 instead of 50 proves the story step ran before
 * it.
 */
#include "game/characters/Friend.h"

#include <gtest/gtest.h>

#include <string>

#include "game/characters/AITestSupport.h"
#include "game/objects/3DSpriteObject.h"
#include "game/player/PlayerScore.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

using namespace ai_test;

namespace {

/// A trigger that records its activations and the story value each one saw.
class CTalkTrigger : public C3DAnimated {
public:
    // The tag is what GetActivatedObject looks up, so it has to equal the name given to a talk
    // pair.
    explicit CTalkTrigger(const char* tag) { std::snprintf(ObjectTag, sizeof ObjectTag, "%s", tag); }
    void Activate(CGameObject* activator) override
    {
        ++count;
        this->activator = activator;
        // Sampled during the activation, since a look at the task afterwards could not tell which
        // of the two came first.
        sceneSeen = GetTask("SCENE");
    }
    int count = 0;
    CGameObject* activator = nullptr;
    int32_t sceneSeen = -1;
};

/// A scene that cannot play: it ends at once and hands the talker back.
class CFailingScene : public C3DAnimated {
public:
    explicit CFailingScene(C3DAI* talker) : talker(talker) { std::snprintf(ObjectTag, sizeof ObjectTag, "BROKEN"); }
    void Activate(CGameObject*) override
    {
        // Forcing the talk state and then ending it leaves AI_PATROL behind. Were FacingTarget to
        // set AI_TALK after Activate instead of before, it would overwrite that and the friend
        // would stay talking.
        talker->CurrentState = AI_TALK;
        talker->EndTalk();
    }
    C3DAI* talker;
};

class CTestFriend : public C3DFriend {
public:
    CTestFriend() { std::snprintf(ObjectTag, sizeof ObjectTag, "FRIEND"); }
    void OnTalked() override
    {
        // The base adds the 100 points and stops the motion, which an override has to keep by
        // calling it.
        C3DFriend::OnTalked();
        SetTask("SCENE", GetTask("SCENE") + 10);  // a story step of its own
    }
};

class FriendTest : public AITest {
protected:
    void SetUp() override
    {
        AITest::SetUp();
        ResetTaskListForTest();
        ResetHudStateForTest();
        // Added after the list is reset, so each test starts with the story at 50.
        AddItem("SCENE", 50);
        Score = 0;
    }
    void TearDown() override
    {
        AITest::TearDown();
        ResetTaskListForTest();
        Score = 0;
    }
    static void Pair(C3DFriend* f, int i, int32_t state, const char* trigger)
    {
        f->TalkState[i] = state;
        std::snprintf(f->TalkTrigger[i], sizeof f->TalkTrigger[i], "%s", trigger);
    }
};

TEST_F(FriendTest, constructionMakesAPinnableEditorOnlyCharacterWithAShadow)
{
    auto* f = new CTestFriend;
    EXPECT_EQ(f->Pinnable, 1);
    EXPECT_EQ(f->EditorOnly, 1);
    EXPECT_EQ(f->Flying, 0);
    EXPECT_FLOAT_EQ(f->GetDesignGroundOffsetFactor(), 0.05f);
    ASSERT_NE(f->Shadow, nullptr);
    EXPECT_TRUE(f->Shadow->GetDesignLevelBound());
    EXPECT_EQ(f->Shadow->Width, 90);
    EXPECT_EQ(f->Shadow->Height, 30);
    std::string names;
    bool after = false;
    for (const SObjectProperty* p = f->FirstProperty(); p; p = p->next) {
        if (after)
            names += std::string(p->name) + " ";
        // Raised only after the name was handled, so "WanderRange" itself is left out and the
        // string holds just what follows it: the properties C3DFriend adds after those of its
        // base.
        after = after || std::string(p->name) == "WanderRange";
    }
    EXPECT_EQ(names,
              "TalkState0 TalkTrigger0 TalkState1 TalkTrigger1 TalkState2 TalkTrigger2 TalkState3 TalkTrigger3 "
              "TalkState4 TalkTrigger4 ");
    EXPECT_EQ(f->TalkState[0], 0);
    EXPECT_EQ(f->TalkState[1], kTalkNever);
    EXPECT_STREQ(f->TalkTrigger[0], "none");
}

TEST_F(FriendTest, theSoftwareBuildHasNoShadow)
{
    // Has to be set before the friend is made, because the constructor reads it once to decide on
    // the shadow.
    SoftwareRendering = true;
    auto* f = new CTestFriend;
    EXPECT_EQ(f->Shadow, nullptr);
    f->Update(kDt);  // the shadow step does nothing
}

TEST_F(FriendTest, theShadowFollowsTheGroundWhilePhysicsActive)
{
    auto* f = new CTestFriend;
    ASSERT_NE(f->Shadow, nullptr);
    f->SetPosition(100, 300, 200);
    const float floor = 40;
    // The services keep a pointer to the local floor value. Clearing it further down makes the
    // probe miss.
    services.floorY = &floor;
    // Hidden first, so that being visible afterwards can only come from UpdateShadow.
    f->Shadow->hide();
    f->UpdateShadow();
    EXPECT_FALSE(f->Shadow->hidden());
    EXPECT_EQ(f->Shadow->GetPosition().x, 100.0f);
    // The floor at 40 plus the lift of 10 that keeps the shadow above the ground.
    EXPECT_EQ(f->Shadow->GetPosition().y, 50.0f);
    EXPECT_EQ(f->Shadow->GetPosition().z, 200.0f);
    services.floorY = nullptr;
    f->SetPosition(0, 0, 0);
    // A missed probe changes neither place nor visibility, so the shadow stays at x 100 although
    // the friend is now at 0.
    f->UpdateShadow();
    EXPECT_EQ(f->Shadow->GetPosition().x, 100.0f) << "no ground: it stays";
    f->SetPhysicsActive(false);
    f->UpdateShadow();
    EXPECT_TRUE(f->Shadow->hidden());
    // The deletion has to reach ForgetObject, which clears the pointer. Otherwise the last
    // UpdateShadow would use a deleted object.
    delete f->Shadow;
    EXPECT_EQ(f->Shadow, nullptr) << "a shadow deleted by the level is forgotten";
    f->UpdateShadow();
}

TEST_F(FriendTest, talkPairTable)
{
    // The first pair that passes both tests wins: its state matches and its trigger exists. The
    // disabled row uses task state -1 on purpose: it equals kTalkNever, so without the separate
    // check for that value pair 0 would match and return T0. In the first row pairs 1 to 4 match
    // by state, yet no object is tagged "none".
    struct Row {
        const char* name;
        int32_t states[kTalkPairs];
        const char* triggers[kTalkPairs];
        int32_t taskState;
        const char* expect;  // tag of the trigger, or null
    } rows[] = {
        {"all none never talks", {0, -2, 50, 50, 50}, {"none", "none", "none", "none", "none"}, 50, nullptr},
        {"300 chooses pair 0", {300, -2, -1, -1, -1}, {"T0", "T1", "none", "none", "none"}, 300, "T0"},
        {"another value takes the -2 pair", {300, -2, -1, -1, -1}, {"T0", "T1", "none", "none", "none"}, 120, "T1"},
        {"a missing trigger skips its pair", {300, 300, -1, -1, -1}, {"GONE", "T1", "none", "none", "none"}, 300, "T1"},
        {"a disabled pair never talks", {-1, -1, -1, -1, 7}, {"T0", "T1", "none", "none", "T0"}, -1, nullptr},
        {"the fifth pair", {-1, -1, -1, -1, 7}, {"T0", "T1", "none", "none", "T1"}, 7, "T1"},
        {"no match", {10, 20, 30, 40, 50}, {"T0", "T1", "T0", "T1", "T0"}, 60, nullptr},
    };
    // Only these two tags exist during the loop, so "GONE" and "none" find nothing.
    CTalkTrigger t0("T0"), t1("T1");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto* f = new CTestFriend;
        for (int i = 0; i < kTalkPairs; ++i)
            Pair(f, i, r.states[i], r.triggers[i]);
        // Written directly, with no Update before the lookup that could change it.
        f->TaskState = r.taskState;
        CGameObject* found = f->GetActivatedObject();
        if (r.expect) {
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(found->ObjectTag, r.expect);
        } else {
            EXPECT_EQ(found, nullptr);
        }
        delete f;
    }
    EXPECT_TRUE(mTrace.contains("GetActivatedObject TaskState is 300"));
}

TEST_F(FriendTest, aTalkMovesTheStoryBeforeTheTriggerAndEndTalkGivesPatrol)
{
    CTarget player("TOB1");
    // The heading of 90 and the 270 expected below are half a turn apart, so the two look at each
    // other.
    player.SetRotation(0, 90, 0);
    CTalkTrigger trigger("SCENE1");
    auto* f = new CTestFriend;
    Pair(f, 0, 50, "SCENE1");
    f->TaskState = 50;
    f->PostLoad();
    // Gives the friend a motion, so that the stop made by OnTalked can be seen.
    f->SetVelocity(100, 0, 0);
    f->FacingTarget();
    EXPECT_EQ(trigger.count, 1);
    EXPECT_EQ(trigger.activator, &trigger) << "the trigger is its own activator";
    EXPECT_EQ(trigger.sceneSeen, 60) << "the step came first";
    EXPECT_EQ(Score, 100);
    EXPECT_EQ(f->GetVelocity().x, 0.0f);
    EXPECT_EQ(f->CurrentState, AI_TALK);
    EXPECT_EQ(f->TalkCount, 1);
    EXPECT_EQ(f->TalkTime, 0.0f);
    EXPECT_FLOAT_EQ(f->Destination.y, 270.0f) << "faces the player";
    // Update calls FacingTarget in AI_ATTACK only, so a talking friend starts no second line and
    // just its talk clock runs on from 0.
    f->Update(kDt);
    EXPECT_EQ(f->CurrentState, AI_TALK) << "talking does nothing";
    EXPECT_FLOAT_EQ(f->TalkTime, kDt);
    f->EndTalk();
    EXPECT_EQ(f->CurrentState, AI_PATROL);
    f->ResetObject();
    EXPECT_EQ(f->TalkCount, 0);
    EXPECT_EQ(f->TalkTime, 100.0f);
}

TEST_F(FriendTest, aSceneThatEndsAtOnceLeavesTheFriendPatrolling)
{
    auto* f = new CTestFriend;
    CFailingScene scene(f);
    Pair(f, 0, 50, "BROKEN");
    f->TaskState = 50;
    f->FacingTarget();
    EXPECT_EQ(f->CurrentState, AI_PATROL) << "not stuck talking";
    // The count goes up before the trigger is activated, so a scene that fails still counts as a
    // talk.
    EXPECT_EQ(f->TalkCount, 1);
}

TEST_F(FriendTest, aFriendThatSeesThePlayerTalksWhileAttacking)
{
    CTarget player("TOB1");
    player.SetPosition(0, 0, 300);
    CTalkTrigger trigger("SCENE1");
    auto* f = new CTestFriend;
    // Matches any story value, so the test need not set TaskState.
    Pair(f, 0, kTalkAlways, "SCENE1");
    C3DPatrolPoint* p = MakePoint("P1", 0, 2000, "none");
    std::snprintf(f->PatrolPoint, sizeof f->PatrolPoint, "P1");
    f->AIState = f->CurrentState = AI_PATROL_LOOKOUT;
    f->SetOnGround(true);
    f->PostLoad();
    // One step covers the whole path: the base update turns the lookout into an attack on seeing
    // the player, and C3DFriend::Update tests the state after that call and talks at once.
    f->Update(kDt);
    EXPECT_EQ(trigger.count, 1);
    EXPECT_EQ(f->CurrentState, AI_TALK);
    f->EndTalk();
    // EndTalk leaves AI_PATROL, not the lookout state the friend began in, so the player in view
    // does not start the line again.
    f->Update(kDt);
    EXPECT_EQ(trigger.count, 1) << "patrolling does not talk";
    delete p;
}

// Switched off by a trigger, or hidden (out of its story window), a friend standing beside the
// player gives no points, starts no line and moves the story nowhere; shown, it talks.
TEST_F(FriendTest, aHiddenOrDisabledFriendBesideThePlayerStaysOutOfTheStory)
{
    const struct Row {
        const char* name;
        bool hidden, disabled;
        bool talks;
    } rows[] = {
        {"shown beside him", false, false, true},
        {"switched off beside him", false, true, false},
        {"hidden beside him", true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Score = 0;
        // The row that talks leaves the story at 60, so both it and the score are put back for
        // each row.
        SetTask("SCENE", 50);
        CTarget player("TOB1");
        player.SetPosition(0, 0, 60);
        CTalkTrigger trigger("SCENE1");
        auto* f = new CTestFriend;
        Pair(f, 0, kTalkAlways, "SCENE1");
        f->TaskState = 50;
        f->AIState = f->CurrentState = AI_FOLLOW;
        f->SetOnGround(true);
        f->PostLoad();
        f->Arrived = 1;  // already at his side
        if (r.hidden)
            f->ShowObject(false);
        if (r.disabled)
            f->SetAIState(AI_DISABLED);  // as a trigger does
        // Stops at the first activation, so a talking row is measured after one talk, while a
        // silent row has to stay silent for all ten steps.
        for (int i = 0; i < 10 && trigger.count == 0; ++i) {
            f->Update(kDt);
            f->SetOnGround(true);
        }
        EXPECT_EQ(trigger.count, r.talks ? 1 : 0);
        EXPECT_EQ(Score, r.talks ? 100 : 0);
        EXPECT_EQ(GetTask("SCENE"), r.talks ? 60 : 50);
        EXPECT_EQ(f->TalkCount, r.talks ? 1 : 0);
        delete f;
    }
}

}  // namespace
