/*
 * Drives the AI trigger through CallTrigger, Activate, Touched and ResetObject and reads the
 * outcome from recordings. The doubles log their stop, sequence, state and drop calls, the
 * services log control and story calls, and the task, item and energy state is read back directly.
 * Objects refer to each other by tag, so a target, marker or next link is created before the call
 * that names it. Each trigger built by the fixture's Trigger() flips the FLAG object when it
 * accepts a call, which makes the flag's log the measure of acceptance.
 */
#include "game/levelobjects/AITrigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/characters/AI.h"
#include "game/levelobjects/TriggerTestSupport.h"
#include "game/objects/3DAnimated.h"
#include "game/objects/ObjectList.h"
#include "game/ui/HudFunctions.h"

using namespace trigger_test;

namespace {

/// An AI character that records what a trigger does to it.
class CTestAI : public C3DAI {
public:
    explicit CTestAI(const char* tag) { Name(ObjectTag, tag); }
    // Records without calling the base, so a test sees the state a trigger asked for and no AI
    // behaviour follows from it.
    void SetAIState(int32_t state) override { states.push_back(state); }
    void StopMotion() override { log.push_back("stop"); }
    // Stops and sequences share one log, so comparing it also checks their order;
    // SetSequence("RUN", 1) is stored as "seq RUN 1".
    void SetSequence(const char* name, int flag) override { log.push_back(std::string("seq ") + name + " " + std::to_string(flag)); }
    std::vector<int32_t> states;
    std::vector<std::string> log;
};

/// An animated object that is no AI.
class CTestAnimated : public C3DAnimated {
public:
    explicit CTestAnimated(const char* tag, const char* typeName = nullptr)
    {
        // Without a type name the object keeps the class chain of its base, so it answers IsA only
        // as an animated object.
        if (typeName)
            SetTypeName(typeName);
        Name(ObjectTag, tag);
    }
    void StopMotion() override { log.push_back("stop"); }
    void SetSequence(const char* name, int flag) override { log.push_back(std::string("seq ") + name + " " + std::to_string(flag)); }
    std::vector<std::string> log;
};

/// A stalactite that drops.
class CTestStalactite : public CTestAnimated, public CChainDroppable {
public:
    CTestStalactite() : CTestAnimated("ROCK", "C3DStalagtite") {}
    void Drop() override { log.push_back("drop"); }
};

/// The player with his sequence calls recorded.
class CRecordingTobin : public CTestTobin {
public:
    void StopMotion() override { log.push_back("stop"); }
    void SetSequence(const char* name, int flag) override { log.push_back(std::string("seq ") + name + " " + std::to_string(flag)); }
    std::vector<std::string> log;
};

// Supplies the flag and a factory for triggers that toggle it. A test that reuses one trigger for
// several calls clears the flag's log or counts on from the earlier entries.
class AITriggerTest : public TriggerTest {
protected:
    AITriggerTest() : TriggerTest("aitrigger") {}

    // The default "none" replaces the constructor's "TOB1", so the trigger accepts a null
    // activator and a test can fire it without a player. The caller owns the result; tests that
    // build many triggers delete each one before the next.
    C3DAITrigger* Trigger(const char* tag, const char* activateBy = "none")
    {
        auto* t = new C3DAITrigger;
        Name(t->ObjectTag, tag);
        Name(t->ActivateBy, activateBy);
        Name(t->ToggleObject, "FLAG");
        return t;
    }
    void SetUp() override
    {
        TriggerTest::SetUp();
        flag = new CStandIn("C3DSprite", "FLAG");
    }
    /// The toggle object records NextState: one entry per accepted call.
    CStandIn* flag = nullptr;
};

}  // namespace

// Pins the construction defaults and the property list, whose names and order are part of what is
// checked: inserting or moving a property fails this test.
TEST_F(AITriggerTest, constructionMakesAnEditorOnlyIntangibleSphereWithItsProperties)
{
    C3DAITrigger t;
    EXPECT_EQ(t.ObjectID, kAITriggerCode);
    EXPECT_TRUE(t.IsA("C3DAITRIGGER"));
    EXPECT_TRUE(t.IsA("C3DTRIGGERTYPE"));
    EXPECT_EQ(t.SpriteIndex, 9);
    EXPECT_EQ(t.SpriteSize, 50);
    EXPECT_EQ(t.EditorOnly, 1);
    EXPECT_FLOAT_EQ(t.GetDesignRadius(), 250.0f);
    EXPECT_FALSE(t.GetDesignPhysicsActive());
    EXPECT_TRUE(t.GetDesignCollisionEnabled());
    EXPECT_TRUE(t.GetDesignFlag3());
    EXPECT_TRUE(t.GetDesignIntangible());
    EXPECT_STREQ(t.ActivateBy, "TOB1");
    EXPECT_EQ(t.AIState, 2);

    std::vector<std::string> names;
    // Names are collected only after "FadeTime" has gone by, which skips the inherited properties
    // and leaves the trigger's own, starting with "Radius".
    bool after = false;
    for (const SObjectProperty* p = t.FirstProperty(); p; p = p->next) {
        if (after)
            names.push_back(p->name);
        after = after || std::string(p->name) == "FadeTime";
    }
    const std::vector<std::string> expected = {
        "Radius", "ActivateBy", "IsA", "ActivateByAnim", "ActivateState0", "ActivateObject0", "ActivateState1",
        "ActivateObject1", "ActivateState2", "ActivateObject2", "ActivateState3", "ActivateObject3", "ActivateState4",
        "ActivateObject4", "AITarget", "AIAnim", "AIState", "AISpeed", "AIPatrol", "AINewPos", "AINewRotY", "AIHideObj",
        "PlayerControlled", "TimesToTrigger", "TouchActivated"};
    EXPECT_EQ(names, expected);
    // "Radius" has no field of its own: its data pointer must be the design radius, so an edit of
    // the property changes the design value directly.
    SObjectProperty* radius = t.FindProperty("Radius");
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(radius->data, static_cast<void*>(&t.Design.Radius));
}

// There are two ways in: the activator is the one ActivateBy names, or its class matches IsA. The
// link refused under "TOB1" with IsA "none" is accepted once IsA is "C3DCUTSCENECAMERA" or just
// "cutscene", so the match ignores case and takes a part of a class name.
TEST_F(AITriggerTest, acceptanceByActivatorNameAndClass)
{
    auto* player = new CRecordingTobin;
    auto* link = new CStandIn("C3DCutSceneCamera", "LINK");
    struct Row {
        const char* what;
        const char* activateBy;
        const char* isA;
        CGameObject* activator;
        bool accepted;
    } rows[] = {
        {"the player himself", "TOB1", "none", player, true},
        {"a chain link while the player is there", "TOB1", "none", link, false},
        {"Activate (no activator) while the player is there", "TOB1", "none", nullptr, false},
        {"a link matching IsA", "TOB1", "C3DCUTSCENECAMERA", link, true},
        {"IsA matches a part of the class chain", "TOB1", "cutscene", link, true},
        {"IsA does not match", "TOB1", "C3DAI", link, false},
        {"ActivateBy none takes anybody", "none", "none", link, true},
        {"ActivateBy none takes nobody too", "none", "none", nullptr, true},
        {"a name nobody carries takes nobody", "GHOST", "none", link, false},
    };
    // Each row gets a new trigger, so no fire count or field carries over, and the cleared flag
    // log holds one entry for an accepted call and none for a refused one.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        C3DAITrigger* t = Trigger("T", r.activateBy);
        Name(t->IsAName, r.isA);
        flag->log.clear();
        t->CallTrigger(r.activator);
        EXPECT_EQ(flag->log.size(), r.accepted ? 1u : 0u);
        delete t;
    }

    // Activate ignores its argument: a start by name has no activator.
    C3DAITrigger* t = Trigger("T", "TOB1");
    flag->log.clear();
    // The player would pass "TOB1" if he were handed on as the activator; the empty log shows that
    // CallTrigger received null instead.
    t->Activate(player);
    EXPECT_TRUE(flag->log.empty());
}

// AITarget is not set here, so the player's single log entry can only come from ActivateByAnim,
// played on the activator and not on a target.
TEST_F(AITriggerTest, theActivatorPlaysActivateByAnimWhenItIsAnimated)
{
    auto* player = new CRecordingTobin;
    C3DAITrigger* t = Trigger("T", "TOB1");
    Name(t->ActivateByAnim, "WAVE");
    t->CallTrigger(player);
    EXPECT_EQ(player->log, std::vector<std::string>{"seq WAVE 1"});
}

// With a limit of 2, calls one and two flip the flag and the third does not, yet FireCount ends at
// 3: a call refused by the limit is still counted. ResetObject is what makes the trigger usable
// again.
TEST_F(AITriggerTest, timesToTriggerCountsAcceptedCallsAndTheResetClearsTheCount)
{
    C3DAITrigger* t = Trigger("T");
    t->TimesToTrigger = 2;
    for (int i = 0; i < 3; ++i)
        t->CallTrigger(nullptr);
    EXPECT_EQ(flag->log.size(), 2u);
    EXPECT_EQ(t->FireCount, 3);
    t->ResetObject();
    EXPECT_EQ(t->FireCount, 0);
    EXPECT_FALSE(t->GetCollisionEnabled());  // TouchActivated 0
    t->TouchActivated = 1;
    t->ResetObject();
    EXPECT_TRUE(t->GetCollisionEnabled());

    // Touches fire it only while TouchActivated is set.
    flag->log.clear();
    // The reset put the count back to 0, so this touch is the first of the two allowed. The next
    // one would be the second and still within the limit, so only TouchActivated being 0 can hold
    // it back. The flag serves as the toucher because ActivateBy "none" takes any object.
    t->Touched(flag);
    EXPECT_EQ(flag->log.size(), 1u);
    t->TouchActivated = 0;
    t->Touched(flag);
    EXPECT_EQ(flag->log.size(), 1u);
}

// The player gets more than other controlled objects: he stops, plays STOP and has his footsteps
// dealt with before control goes to nobody. The joined service calls fix that order.
TEST_F(AITriggerTest, playerControlledNullStopsThePlayerAndGivesControlToNobody)
{
    auto* player = new CRecordingTobin;
    services.controlled = player;
    C3DAITrigger* t = Trigger("T");
    Name(t->PlayerControlled, "NULL");
    t->CallTrigger(nullptr);
    EXPECT_EQ(player->log, (std::vector<std::string>{"stop", "seq STOP 1"}));
    EXPECT_EQ(services.joined(), "footsteps TOB1 | control nobody");

    // Another controlled object only stops; other values change nothing.
    auto* other = new CTestAnimated("CAR");
    services.controlled = other;
    services.calls.clear();
    t->CallTrigger(nullptr);
    EXPECT_EQ(other->log, std::vector<std::string>{"stop"});
    EXPECT_EQ(services.joined(), "control nobody");
    // The previous call left nobody in control, so the object is put back; otherwise the check
    // that "TOB1" leaves control alone would prove nothing.
    services.controlled = other;
    services.calls.clear();
    Name(t->PlayerControlled, "TOB1");
    t->CallTrigger(nullptr);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(services.controlled, other);
}

// One call applies all the settings at once, then the same trigger is called again with single
// fields changed, so later checks build on values left by earlier calls.
TEST_F(AITriggerTest, anAITargetIsShownOrHiddenMovedAndGetsItsStateSpeedPatrolAndHeading)
{
    auto* ai = new CTestAI("GUARD");
    auto* marker = new CStandIn("C3DSprite", "SPOT");
    marker->SetPosition(10, 20, 30);
    // Only the y angle may change; the odd x and z values, 5 and 7, show later that the heading
    // leaves the other axes alone.
    ai->SetRotation(5, 90, 7);
    // Set beforehand so that the null expected after the call proves that naming a new patrol
    // point also drops the pointer to the old one. Otherwise the character would keep a point that
    // no longer fits its PatrolPoint name.
    ai->CurrentPatrolPoint = marker;
    C3DAITrigger* t = Trigger("T");
    Name(t->AITarget, "GUARD");
    Name(t->AINewPos, "SPOT");
    Name(t->AIPatrol, "POST2");
    Name(t->AIAnim, "RUN");
    t->AIState = 3;
    t->AISpeed = 350;
    t->AIHideObj = 1;
    t->AINewRotY = 0.0f;
    t->CallTrigger(nullptr);

    EXPECT_TRUE(ai->hidden());
    EXPECT_FALSE(ai->GetPhysicsActive());
    EXPECT_EQ(ai->states, std::vector<int32_t>{3});
    EXPECT_FLOAT_EQ(ai->Speed, 350.0f);
    EXPECT_STREQ(ai->PatrolPoint, "POST2");
    EXPECT_EQ(ai->CurrentPatrolPoint, nullptr);
    EXPECT_EQ(ai->log, std::vector<std::string>{"seq RUN 1"});
    const OMedia3DVector p = ai->GetPosition();
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_FLOAT_EQ(p.y, 20);
    EXPECT_FLOAT_EQ(p.z, 30);

    struct Heading {
        float newRotY;
        float expected;
    } headings[] = {{0.0f, 0.0f}, {-1.0f, 0.0f}, {-1.5f, -1.5f}, {45.0f, 45.0f}};
    for (const Heading& h : headings) {
        SCOPED_TRACE(h.newRotY);
        t->AINewRotY = h.newRotY;
        t->AIHideObj = 0;
        t->CallTrigger(nullptr);
        EXPECT_FLOAT_EQ(ai->GetRotation().y, h.expected);
        // The heading has to reach the rotation, the design rotation and Destination together, so
        // each is checked.
        EXPECT_FLOAT_EQ(ai->GetDesignRotation().y, h.expected);
        EXPECT_FLOAT_EQ(ai->Destination.y, h.expected);
        EXPECT_FLOAT_EQ(ai->GetRotation().x, 5);
        EXPECT_FLOAT_EQ(ai->GetRotation().z, 7);
        EXPECT_FALSE(ai->hidden());
        EXPECT_TRUE(ai->GetPhysicsActive());
    }
    // AISpeed -1 and AIPatrol "none" leave them.
    t->AISpeed = -1;
    Name(t->AIPatrol, "none");
    ai->CurrentPatrolPoint = marker;
    t->CallTrigger(nullptr);
    EXPECT_FLOAT_EQ(ai->Speed, 350.0f);
    EXPECT_EQ(ai->CurrentPatrolPoint, marker);
}

// Hiding, moving and animating apply to targets that are no AI as well, while state, speed, patrol
// point and heading need a real AI character. The class name alone cannot decide that, because IsA
// matches parts of names.
TEST_F(AITriggerTest, aTargetThatIsNoAIGetsTheGeneralStepsAndNoAIOperation)
{
    // Another AI trigger answers IsA "C3DAI" ("C3DAITRIGGER"), but it is no AI character.
    C3DAITrigger* target = Trigger("NOTANAI");
    Name(target->ActivateBy, "NOBODY");  // it refuses the chain link it is handed on to
    // The caller's AIState is 8, so a 77 that survives shows the call did not write an AI state
    // into this object.
    target->AIState = 77;
    auto* animated = new CTestAnimated("PROP");
    auto* rock = new CTestStalactite;
    auto* marker = new CStandIn("C3DSprite", "SPOT");
    marker->SetPosition(1, 2, 3);

    C3DAITrigger* t = Trigger("T");
    Name(t->AINewPos, "SPOT");
    Name(t->AIAnim, "SPIN");
    t->AIHideObj = 1;
    t->AISpeed = 999;
    t->AIState = 8;

    Name(t->AITarget, "NOTANAI");
    // Cleared so that the message looked for below comes from this call.
    mTrace.clear();
    t->CallTrigger(nullptr);
    EXPECT_TRUE(target->hidden());
    EXPECT_FLOAT_EQ(target->GetPosition().x, 1);
    EXPECT_EQ(target->AIState, 77);  // nothing written into it as if it were an AI
    EXPECT_TRUE(mTrace.contains("C3DAITrigger T: target NOTANAI is named like an AI but is none; no AI operation"));

    Name(t->AITarget, "PROP");
    t->CallTrigger(nullptr);
    EXPECT_TRUE(animated->hidden());
    EXPECT_FALSE(animated->GetPhysicsActive());
    EXPECT_EQ(animated->log, std::vector<std::string>{"seq SPIN 1"});
    EXPECT_FLOAT_EQ(animated->GetPosition().z, 3);

    Name(t->AITarget, "ROCK");
    t->CallTrigger(nullptr);
    // The animation starts before the drop, and the shared log fixes that order.
    EXPECT_EQ(rock->log, (std::vector<std::string>{"seq SPIN 1", "drop"}));
}

// The comer is not "TOB1", so the IsA match both lets it in and makes it the target; NAMED, though
// a valid AITarget, stays untouched.
TEST_F(AITriggerTest, anIsAMatchMakesTheActivatorTheTargetOverAITarget)
{
    auto* named = new CTestAnimated("NAMED");
    auto* comer = new CTestAnimated("COMER", "C3DRusko");
    C3DAITrigger* t = Trigger("T", "TOB1");
    Name(t->IsAName, "C3DRUSKO");
    Name(t->AITarget, "NAMED");
    Name(t->AIAnim, "DANCE");
    t->CallTrigger(comer);
    EXPECT_EQ(comer->log, std::vector<std::string>{"seq DANCE 1"});
    EXPECT_TRUE(named->log.empty());
}

// A pair whose state equals the trigger's task state wins over NextTrigger, and only one of the
// two is called. The log text also shows that each kind of link is started by its own operation.
TEST_F(AITriggerTest, handsOnToTheSelectedObjectElseToNextTrigger)
{
    auto* music = new CChainKind("C3DMusicTrigger", "SONG");
    auto* camera = new CChainKind("C3DCutSceneCamera", "SHOT");
    C3DAITrigger* t = Trigger("T");
    Name(t->NextTrigger, "SHOT");
    t->CallTrigger(nullptr);
    EXPECT_EQ(camera->log, std::vector<std::string>{"cut-scene"});
    EXPECT_TRUE(music->log.empty());

    // The task state is still 0 here, so pair 0 selects SONG and SHOT keeps its single entry.
    t->Pairs.State[0] = 0;
    Name(t->Pairs.Object[0], "SONG");
    t->CallTrigger(nullptr);
    EXPECT_EQ(music->log, std::vector<std::string>{"music"});
    EXPECT_EQ(camera->log.size(), 1u);

    // The task state picks the pair.
    t->SetTaskState(4);
    t->CallTrigger(nullptr);
    EXPECT_EQ(camera->log.size(), 2u);
}

// Each row sets one task value and fires a trigger of that name. Rows with an unchanged value
// cover the refusals: teleportexplanation moves 30 and 31 to 35 but leaves 32, and INVISPART has
// separate steps from 162 and 490 but none from 168.
TEST_F(AITriggerTest, theStoryTableMovesTheStoryByTheTriggersName)
{
    // The player has to exist for the rows that test for him, such as PUTRUSKO and TOBEND.
    new CTestTobin;
    struct Row {
        const char* name;
        const char* task;
        int32_t before;
        float energy;
        int32_t after;
        std::string calls;
        int items;  // menu 2 item that becomes available, -1 none
    } rows[] = {
        {"teleportexplanation", "SCENE", 30, 50, 35, "", -1},
        {"TELEPORTEXPLANATION", "SCENE", 31, 50, 35, "", -1},
        {"teleportexplanation", "SCENE", 32, 50, 32, "", -1},
        {"ARVOOUT", "SCENE", 70, 50, 75, "", -1},
        {"CALLFROMEMIL", "SCENE", 90, 50, 100, "", -1},
        {"TICKETBOOTH", "SCENE", 320, 50, 330, "", 28},
        {"RESCUEARVO", "SCENE", 480, 50, 490, "", -1},
        {"SEEARVO", "SCENE", 520, 50, 530, "", -1},
        {"EVADEZORS", "SCENE", 540, 50, 550, "", -1},
        {"INVISPART", "SCENE", 162, 50, 168, "", -1},
        {"INVISPART", "SCENE", 490, 50, 500, "", -1},
        {"INVISPART", "SCENE", 168, 50, 168, "", -1},
        {"ESCAPESHIP", "SCENE", 172, 50, 178, "", -1},
        {"GOINGHOME", "SCENE", 178, 50, 200, "", -1},
        {"LANDSHIP", "SCENE", 510, 50, 520, "", -1},
        {"REMOTE", "SCENE", 1, 50, 1, "popup 3", -1},
        {"ABDUCTED", "SCENE", 530, 50, 540, "", -1},
        {"SAVEARVO", "SCENE", 510, 50, 520, "", -1},
        {"ARVODIS", "SCENE", 380, 50, 390, "", -1},
        {"BEAMOFF", "SCENE", 410, 50, 420, "", 24},
        {"VERLINV", "SCENE", 460, 50, 470, "", -1},
        {"PUTRUSKO", "SCENE", 120, 50, 120, "leave gadget TOB1 | gadget 4 TOB1", -1},
        {"PUTRUSKO", "SCENE", 145, 50, 145, "leave gadget TOB1 | gadget 4 TOB1", -1},
        {"PUTRUSKO", "SCENE", 121, 50, 121, "", -1},
        {"GORUSKO", "SCENE", 168, 50, 170, "popup 6", -1},
        {"TOBEND", "SCENE", 7, 50, 7, "leave gadget TOB1", -1},
        {"RECHARGE", "SCENE", 7, 20, 7, "", -1},
        {"KITEND1", "KITTY1", 0, 50, 10, "", -1},
        {"KITEND2", "KITTY2", 3, 50, 3, "", -1},
        {"KITEND3", "KITTY3", 0, 50, 10, "", -1},
        {"GETFUEL4", "SCENE", 390, 50, 400, "popup 5", -1},
        {"BONUSSCREEN", "SCENE", 7, 50, 7, "bonus", -1},
        {"GIVEKEY", "SCENE", 205, 50, 210, "", 17},
        {"GIVEKEY", "SCENE", 204, 50, 204, "", -1},
        {"GIVEAUTO", "SCENE", 330, 50, 340, "", 22},
        {"SOMEBODY", "SCENE", 30, 50, 30, "", -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " at " + std::to_string(r.before));
        // Clears the items and pickups a former row gave, which would otherwise show up as
        // unexpected in this one.
        ResetHudStateForTest();
        SetTask(r.task, r.before);
        Energy = r.energy;
        C3DAITrigger* t = Trigger(r.name);
        // Cleared after the task is set, so that only what the trigger itself causes is compared.
        services.calls.clear();
        flag->log.clear();
        t->CallTrigger(nullptr);
        EXPECT_EQ(GetTask(r.task), r.after);
        EXPECT_EQ(services.joined(), r.calls);
        EXPECT_EQ(flag->log.size(), 1u);  // the toggle flips whatever the story does
        // All four items are checked for each row, so a wrong item fails as well as a missing one.
        // A collected item must be both available in menu 2 and counted once as a pickup.
        for (int item : {17, 22, 24, 28}) {
            EXPECT_EQ(GetItemState(2, int16_t(item)), item == r.items ? kItemAvailable : kItemHidden) << item;
            EXPECT_EQ(GetPickupCount(item), item == r.items ? 1 : 0) << item;
        }
        delete t;
    }
    // The gadget menu's item and the energy.
    ResetHudStateForTest();
    SetTask("SCENE", 168);
    Trigger("GORUSKO")->CallTrigger(nullptr);
    EXPECT_EQ(GetItemState(0, 2), kItemAvailable);
    // RECHARGE raises 20 to 25 but leaves 30 alone: it tops up low energy and must not lower a
    // higher value.
    Energy = 20;
    Trigger("RECHARGE")->CallTrigger(nullptr);
    EXPECT_FLOAT_EQ(Energy, 25);
    Energy = 30;
    Trigger("RECHARGE")->CallTrigger(nullptr);
    EXPECT_FLOAT_EQ(Energy, 30);
}

TEST_F(AITriggerTest, teleportExplanationRaisesTheFirstHint)
{
    SetTask("SCENE", 30);
    // Cleared after SetTask, so the hint at the front of the list belongs to the trigger's call.
    taskServices.hints.clear();
    Trigger("teleportexplanation")->CallTrigger(nullptr);
    ASSERT_FALSE(taskServices.hints.empty());
    EXPECT_EQ(taskServices.hints.front().hint, 1);
    EXPECT_TRUE(taskServices.hints.front().show);
    EXPECT_EQ(GetTask("SCENE"), 35);
}

// No player is built here. Task 120 is a value PUTRUSKO accepts, so his absence is the only thing
// left to stop it.
TEST_F(AITriggerTest, playerDependentRowsDoNothingWithoutThePlayer)
{
    SetTask("SCENE", 120);
    Trigger("PUTRUSKO")->CallTrigger(nullptr);
    Trigger("TOBEND")->CallTrigger(nullptr);
    EXPECT_TRUE(services.calls.empty());
}
