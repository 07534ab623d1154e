/*
 * Creates the story characters inside a small fake world and checks how they answer to a level
 * code and a SCENE value. A test picks its level with InLevel, makes a character, then either sets
 * SCENE and looks at visibility and AI state, or runs a talk through TalkAt and looks at SCENE,
 * score, HUD items and pickups. Score, tasks and HUD state are global, so the fixture resets them
 * around each test and the table loops reset what their next row depends on. Expected values are
 * mostly spelled out in tables here, so a change to a character's data row has to be matched by
 * hand.
 */
#include "game/characters/TalkingCharacters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/characters/AITestSupport.h"
#include "game/characters/SkateBoard.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/ObjectList.h"
#include "game/player/PlayerScore.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

using namespace ai_test;

namespace {

// Packs the first four characters into one integer, first character in the highest byte: "LEV1"
// becomes 0x4C455631. The string must have at least four characters, since four bytes are read
// without looking for the end.
int32_t Code(const char* c)
{
    // Going through uint8_t first stops a negative char from spreading its sign into the other
    // bytes, and shifting as unsigned keeps the top byte from overflowing a signed value.
    return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
                   uint32_t(uint8_t(c[3])));
}

// Stands in for a level trigger. A character's TalkTrigger holds a tag, and the object carrying
// that tag in ObjectTag is the one activated, so the count tells how often a talk really fired it.
class CTalkTrigger : public C3DAnimated {
public:
    explicit CTalkTrigger(const char* tag) { std::snprintf(ObjectTag, sizeof ObjectTag, "%s", tag); }
    void Activate(CGameObject*) override { ++count; }
    int count = 0;
};

/// Follows SCENE and counts what it hears.
class CListener : public CTaskObject {
public:
    void SetTaskState(int32_t v) override
    {
        // Counts the call itself, even if the value is the one already held, so a repeated
        // notification with an unchanged SCENE can be detected.
        ++heard;
        CTaskObject::SetTaskState(v);
    }
    int heard = 0;
};

// Keeps what the characters ask of the game services, in call order. Each tag is followed by a
// space, so a single reset of the finish line reads "FINISHLINE " and a second call would show up
// as a longer string.
class CRecordingServices : public CFakeAIServices {
public:
    void OpenPopup(int32_t type) override { popups.push_back(type); }
    void ResetCheckpointLaps(CGameObject* c) override { laps += std::string(c->ObjectTag) + " "; }
    void MakeCheckpointAvailable(CGameObject* c) override { available += std::string(c->ObjectTag) + " "; }
    std::vector<int32_t> popups;
    std::string laps, available;
};

// Gives each test a SCENE task at 0, a zero score, a fresh HUD and the recording services. No
// level is set until InLevel is called.
class TalkingCharactersTest : public AITest {
protected:
    void SetUp() override
    {
        AITest::SetUp();
        // Installed after the base set-up, so the recorder is the service object in force whatever
        // the base put there.
        SetAIServices(&recorder);
        ResetTaskListForTest();
        ResetHudStateForTest();
        // Has to follow the task list reset, since the tests read and write SCENE through that
        // list.
        AddItem("SCENE", 0);
        Score = 0;
    }
    void TearDown() override
    {
        // The base tears down while the recorder is still installed; only then is it detached. The
        // recorder is a member of the fixture, so a pointer left behind would dangle once the
        // fixture is gone.
        AITest::TearDown();
        SetAIServices(nullptr);
        ResetTaskListForTest();
        ResetHudStateForTest();
        Score = 0;
    }
    // Changes the current level. The first call creates the game object and later calls only give
    // it another type code, so characters made earlier in a test live on and see the new level.
    void InLevel(const char* code)
    {
        if (!game)
            game = new CGameType;  // the object list owns it
        game->SetTypeCode(Code(code));
        CurrentGame = game;
    }
    /// Talks as the friend does on meeting the player at this story value.
    void TalkAt(C3DTalkingCharacter* c, int32_t scene)
    {
        // SCENE is set first because setting it notifies the followers; TaskState is then written
        // directly so that the character holds this value for certain when OnTalked runs. Calling
        // OnTalked skips the approach and the talk trigger, but still gives the 100 points and the
        // story step.
        SetTask("SCENE", scene);
        c->TaskState = scene;
        c->OnTalked();
    }
    CRecordingServices recorder;
    CGameType* game = nullptr;
};

// Expected construction values of one character. `state` is compared with both CurrentState and
// AIState, which must agree on a new object.
struct SClassRow {
    const char* code;
    const char* typeName;
    float speed, range;
    int32_t state;
    float followZ;
    const char* move;
    const char* attack;
    float radius, groundOffset;
};

TEST_F(TalkingCharactersTest, theFactoryMakesEveryMemberFromItsRow)
{
    const SClassRow rows[] = {
        {"3DUS", "C3DDUSTY", 160, 500, AI_PATROL_LOOKOUT, 450, "WALK", "WALK", 150, 0.5f},
        {"3CAR", "C3DARVO", 200, 500, AI_WAIT, 400, "WALK", "WALK", 100, 0.75f},
        {"3GRE", "C3DGRETA", 160, 500, AI_PATROL_LOOKOUT, 300, "WALK", "WALK", 150, 0.5f},
        {"3VRL", "C3DVERL", 160, 500, AI_PATROL_LOOKOUT, 300, "WALK", "WALK", 150, 0.5f},
        {"3OLA", "C3DOLAF", 160, 500, AI_PATROL_LOOKOUT, 300, "WALK", "WALK", 150, 0.5f},
        {"3MOM", "C3DMIRA", 160, 500, AI_PATROL_LOOKOUT, 300, "WALK", "WALK", 100, 0.75f},
        {"3NES", "C3DNESSA", 200, 500, AI_PATROL, 300, "RUN", "WALK", 150, 0.5f},
        {"3EMI", "C3DEMIL", 160, 1000, AI_WAIT, 300, "WALK", "WALK", 150, 0.5f},
        {"3BRA", "C3DBRASK", 160, 500, AI_PATROL_LOOKOUT, 300, "WALK", "WALK", 150, 0.5f},
        {"3MEG", "C3DMEGABARON", 160, 500, AI_PATROL_LOOKOUT, 300, "WALK", "WALK", 150, 0.5f},
    };
    for (const SClassRow& r : rows) {
        SCOPED_TRACE(r.code);
        // Made from the type code alone, as a level would do it, so this also proves that the
        // factory knows the code. The object is deleted at the end of the round.
        CGameObject* o = CreateObject(Code(r.code));
        ASSERT_NE(o, nullptr);
        auto* c = dynamic_cast<C3DTalkingCharacter*>(o);
        ASSERT_NE(c, nullptr);
        const std::string chain = c->TypeName();
        // TypeName gives the inheritance chain joined by underscores, and the part after the last
        // one is the class's own name. Without an underscore rfind returns npos, npos + 1 wraps to
        // 0, and the whole string is compared.
        EXPECT_EQ(chain.substr(chain.rfind('_') + 1), r.typeName);
        EXPECT_TRUE(c->IsA("C3DAI"));
        EXPECT_EQ(c->ObjectID, Code(r.code));
        EXPECT_EQ(c->Speed, r.speed);
        EXPECT_EQ(c->VisibleRange, r.range);
        EXPECT_EQ(c->CurrentState, r.state);
        EXPECT_EQ(c->AIState, r.state);
        EXPECT_EQ(c->FollowOffset.z, r.followZ);
        EXPECT_STREQ(c->MoveAnim, r.move);
        EXPECT_STREQ(c->IdleAnim, "STOP");
        EXPECT_STREQ(c->RestAnim, "STOP");
        EXPECT_STREQ(c->AttackAnim, r.attack);
        EXPECT_FLOAT_EQ(c->GetDesignRadius(), r.radius);
        EXPECT_FLOAT_EQ(c->GetDesignGroundOffsetFactor(), r.groundOffset);
        EXPECT_EQ(c->Pinnable, 1);
        EXPECT_TRUE(c->IsSequence("STOP"));
        EXPECT_NE(c->FindProperty("TalkTrigger4"), nullptr);
        delete o;
    }
}

TEST_F(TalkingCharactersTest, onlyEmilHasASkateboardAndItGoesExactlyOnceWithHim)
{
    // A character is built and destroyed at once, to show that the shared base class leaves no
    // skateboard behind.
    delete new C3DArvo;
    EXPECT_EQ(CountObjectsOfType(kSkateBoardCode), 0);
    auto* emil = new C3DEmil;
    ASSERT_NE(emil->Skateboard, nullptr);
    EXPECT_EQ(CountObjectsOfType(kSkateBoardCode), 1);
    EXPECT_TRUE(emil->Skateboard->IsA("C3DSKATEBOARD"));
    EXPECT_FALSE(emil->Skateboard->IsSavedInLevel());
    EXPECT_FALSE(emil->Skateboard->GetDesignPhysicsActive());
    EXPECT_TRUE(emil->GetDesignFollowsGround());
    delete emil;
    EXPECT_EQ(CountObjectsOfType(kSkateBoardCode), 0);
    // The level may delete the board first: Emil then has nothing left to delete.
    emil = new C3DEmil;
    // Deleting the board has to clear Emil's pointer to it; otherwise his destructor would delete
    // the same board a second time.
    delete emil->Skateboard;
    EXPECT_EQ(emil->Skateboard, nullptr);
    delete emil;
    EXPECT_EQ(CountObjectsOfType(kSkateBoardCode), 0);
}

struct SShowRow {
    ECharacter who;
    const char* level;
    int32_t scene;
    int expect;  // 1 shown, 0 hidden, -1 unchanged
};

// Asks CharacterVisibility directly, with no object or current level involved. Window ends are
// inclusive: Arvo on LV1B is shown at 60 and hidden at 61. A level without a window gives 0 for
// most rows here, but -1 for Verl on LEV1, whose visibility is left to the base rule. Nessa on
// LV4D is shown even at a negative value.
TEST_F(TalkingCharactersTest, visibilityTable)
{
    const SShowRow rows[] = {
        {ECharacter::Dusty, "LEV2", 200, 0},     {ECharacter::Dusty, "LEV2", 345, 1},
        {ECharacter::Dusty, "LEV2", 168, 1},     {ECharacter::Dusty, "LEV1", 110, 0},
        {ECharacter::Dusty, "LV5A", 7, 1},       {ECharacter::Dusty, "LV4A", 499, 0},
        {ECharacter::Arvo, "LV1B", 0, 1},        {ECharacter::Arvo, "LV1B", 60, 1},
        {ECharacter::Arvo, "LV1B", 61, 0},       {ECharacter::Arvo, "LEV3", 385, 1},
        {ECharacter::Greta, "LV3D", 419, 1},     {ECharacter::Greta, "LEV4", 280, 0},
        {ECharacter::Verl, "LEV1", 300, -1},     {ECharacter::Verl, "LV4C", 465, 1},
        {ECharacter::Verl, "LEV4", 310, 0},      {ECharacter::Olaf, "LV4A", 204, 0},
        {ECharacter::Olaf, "LV4A", 205, 1},      {ECharacter::Mira, "LEV1", 259, 1},
        {ECharacter::Nessa, "LV4D", -5, 1},      {ECharacter::Nessa, "LEV1", 280, 0},
        {ECharacter::Nessa, "LEV1", 369, 1},     {ECharacter::Emil, "LV2A", 140, 1},
        {ECharacter::Emil, "LV2B", 141, 1},      {ECharacter::Emil, "LEV1", 111, 0},
        {ECharacter::Brask, "LV4A", 600, 1},     {ECharacter::Brask, "LEV4", 390, 0},
        {ECharacter::MegaBaron, "LEV3", 409, 1}, {ECharacter::MegaBaron, "LEV3", 410, 0},
    };
    for (const SShowRow& r : rows) {
        SCOPED_TRACE(std::string(CharacterInfo(r.who).className) + " " + r.level + " " + std::to_string(r.scene));
        EXPECT_EQ(CharacterVisibility(CharacterInfo(r.who), Code(r.level), r.scene), r.expect);
    }
}

TEST_F(TalkingCharactersTest, theTaskStateShowsAndHidesByTheTable)
{
    InLevel("LEV2");
    auto* dusty = new C3DDusty;
    // Setting the task is enough: the change reaches Dusty, who looks up his window for the
    // current level. On LEV2 he is hidden at 200 and shown at 340.
    SetTask("SCENE", 200);
    EXPECT_TRUE(dusty->hidden());
    SetTask("SCENE", 340);
    EXPECT_FALSE(dusty->hidden());
    // Verl keeps what his level properties decide.
    InLevel("LEV1");
    auto* verl = new C3DVerl;
    // With -1 from the table the base rule decides: a required value of 100 hides him at 50 and
    // shows him at 150.
    verl->RequiredLevel = 100;
    SetTask("SCENE", 50);
    EXPECT_TRUE(verl->hidden());
    SetTask("SCENE", 150);
    EXPECT_FALSE(verl->hidden());
}

TEST_F(TalkingCharactersTest, visibilityExtras)
{
    InLevel("LV1B");
    auto* arvo = new C3DArvo;
    SetTask("SCENE", 40);
    EXPECT_EQ(arvo->CurrentState, AI_WAIT) << "no escape point in this level";
    EXPECT_TRUE(mTrace.contains("Showing Arvo"));
    // Created only now, so that the first SCENE change ran without an escape point. Once it
    // exists, a value above 30 moves Arvo to its position and sets him scanning; 30 itself does
    // nothing.
    CTarget escape("ARVOESC3");
    escape.SetPosition(10, 20, 30);
    SetTask("SCENE", 30);
    EXPECT_EQ(arvo->CurrentState, AI_WAIT) << "only above 30";
    SetTask("SCENE", 31);
    EXPECT_EQ(arvo->CurrentState, AI_SCAN);
    EXPECT_EQ(arvo->GetPosition().z, 30.0f);

    InLevel("LEV1");
    auto* nessa = new C3DNessa;
    // Put into a waiting state first, because patrolling is her starting state and the next check
    // would otherwise pass without any change.
    nessa->SetAIState(AI_WAIT);
    SetTask("SCENE", 250);
    EXPECT_EQ(nessa->CurrentState, AI_PATROL);
    SetTask("SCENE", 300);
    EXPECT_EQ(nessa->CurrentState, AI_ATTACK);
    EXPECT_STREQ(nessa->MoveAnim, "WALK");
    InLevel("LV4D");
    // Her move animation is already WALK from the step at 300. Setting RUN again makes the last
    // check prove that LV4D changes it by itself.
    nessa->SetAnimName(kMoveAnimSlot, "RUN");
    SetTask("SCENE", 1);
    EXPECT_STREQ(nessa->MoveAnim, "WALK");
}

// Outside his story window Arvo is hidden: seeing Tobin in front of him he neither talks nor
// moves the story; once the window opens he does both.
TEST_F(TalkingCharactersTest, outsideHisStoryWindowArvoStaysOutOfTheStory)
{
    InLevel("LV1B");
    CTarget player("TOB1");
    player.SetPosition(0, 0, 50);  // ahead of him, in sight
    CTalkTrigger talk("ARVOTALK");
    C3DPatrolPoint* p = MakePoint("P1", 0, 2000, "none");
    auto* arvo = new C3DArvo;
    // Lets the first talk slot match whatever the story value is, so only his visibility can hold
    // him back in the first step.
    arvo->TalkState[0] = kTalkAlways;
    std::snprintf(arvo->TalkTrigger[0], sizeof arvo->TalkTrigger[0], "ARVOTALK");
    std::snprintf(arvo->PatrolPoint, sizeof arvo->PatrolPoint, "P1");
    arvo->AIState = arvo->CurrentState = AI_PATROL_LOOKOUT;
    arvo->SetOnGround(true);
    arvo->PostLoad();
    // The closed window comes first: at 61 he is hidden and SCENE stays 61. At 50 he is shown,
    // talks once, earns 100 points and moves SCENE to 60.
    const struct Step {
        int32_t scene;
        bool shown;
        int32_t sceneAfter;
    } steps[] = {{61, false, 61}, {50, true, 60}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.scene);
        Score = 0;
        talk.count = 0;
        SetTask("SCENE", s.scene);
        arvo->TaskState = s.scene;
        arvo->SetTaskState(s.scene);
        ASSERT_EQ(arvo->hidden(), !s.shown);
        // Stops at the first talk, so a second one cannot add points. In the hidden case all ten
        // updates run, which shows that he had time to talk and did not.
        for (int i = 0; i < 10 && talk.count == 0; ++i)
            arvo->Update(kDt);
        EXPECT_EQ(talk.count, s.shown ? 1 : 0);
        EXPECT_EQ(Score, s.shown ? 100 : 0);
        EXPECT_EQ(GetTask("SCENE"), s.sceneAfter);
    }
    // Deleted before the patrol point he was sent to, and before the local player and trigger go
    // out of scope.
    delete arvo;
    delete p;
}

// One talk: SCENE before it, SCENE expected after it in `next`, and optionally the state of one
// HUD item. Equal `scene` and `next` mean that the talk leaves the story where it is.
struct SStepRow {
    ECharacter who;
    const char* level;
    int32_t scene, next;
    int menu, item;
    int16_t itemState;  // -1: not checked
};

// Each row talks once. The 100 points come with every talk here, even where no story step applies,
// as for Dusty at 111. Steps can depend on the level: Emil at 140 moves on to 145 on LEV2 but
// stays at 140 on LV2A.
TEST_F(TalkingCharactersTest, storyStepTable)
{
    const SStepRow rows[] = {
        {ECharacter::Dusty, "LEV1", 110, 115, 0, 0, -1},   {ECharacter::Dusty, "LEV2", 340, 350, 0, 0, -1},
        {ECharacter::Dusty, "LEV2", 111, 111, 0, 0, -1},   {ECharacter::Arvo, "LV1B", 50, 60, 0, 0, -1},
        {ECharacter::Arvo, "LEV1", 65, 70, 0, 0, -1},      {ECharacter::Arvo, "LEV2", 270, 280, 0, 0, -1},
        {ECharacter::Greta, "LEV4", 260, 270, 0, 7, 1},    {ECharacter::Verl, "LEV4", 290, 290, 0, 0, -1},
        {ECharacter::Olaf, "LV4A", 205, 205, 0, 0, -1},    {ECharacter::Mira, "LEV1", 200, 205, 1, 3, 1},
        {ECharacter::Mira, "LEV1", 210, 220, 0, 0, -1},    {ECharacter::Nessa, "LEV1", 255, 260, 0, 0, -1},
        {ECharacter::Nessa, "LV3C", 400, 410, 0, 0, -1},   {ECharacter::Emil, "LEV1", 115, 120, 0, 0, -1},
        {ECharacter::Emil, "LV2A", 130, 140, 0, 6, 1},     {ECharacter::Emil, "LEV2", 140, 145, 0, 0, -1},
        {ECharacter::Emil, "LV2A", 140, 140, 0, 0, -1},    {ECharacter::Emil, "LV2A", 141, 141, 0, 0, -1},
        {ECharacter::Emil, "LEV2", 150, 145, 0, 0, -1},    {ECharacter::Emil, "LEV2", 160, 162, 1, 6, 1},
        {ECharacter::Brask, "LEV1", 280, 290, 0, 0, -1},   {ECharacter::Brask, "LEV2", 310, 320, 1, 4, 1},
        {ECharacter::Brask, "LEV4", 360, 380, 0, 0, -1},   {ECharacter::MegaBaron, "LEV3", 390, 390, 0, 1, kItemGreyed},
    };
    for (const SStepRow& r : rows) {
        const SCharacterInfo& info = CharacterInfo(r.who);
        SCOPED_TRACE(std::string(info.className) + " at " + std::to_string(r.scene) + " on " + r.level);
        InLevel(r.level);
        // Clears items set by earlier rows, which could otherwise satisfy a later check; the score
        // is zeroed so that each row can expect exactly 100.
        ResetHudStateForTest();
        Score = 0;
        auto* c = dynamic_cast<C3DTalkingCharacter*>(CreateObject(info.code));
        ASSERT_NE(c, nullptr);
        TalkAt(c, r.scene);
        EXPECT_EQ(GetTask("SCENE"), r.next);
        EXPECT_EQ(Score, 100);
        if (r.itemState >= 0) {
            EXPECT_EQ(GetItemState(r.menu, int16_t(r.item)), r.itemState);
        }
        delete c;
    }
    // Emil's last step hands over the prize.
    InLevel("LEV2");
    ResetHudStateForTest();
    auto* emil = new C3DEmil;
    // The same step that the table checks for SCENE and item (1, 6) also makes item (2, 20)
    // available and adds one pickup of kind 20.
    TalkAt(emil, 160);
    EXPECT_EQ(GetItemState(2, 20), kItemAvailable);
    EXPECT_EQ(GetPickupCount(20), 1);
    // Greta always narrows her sight.
    auto* greta = new C3DGreta;
    greta->VisibleRange = 2000;
    TalkAt(greta, 5);
    EXPECT_EQ(greta->VisibleRange, 500.0f);
}

TEST_F(TalkingCharactersTest, miraHandsInAKind18PickupOnlyWhenThereIsOne)
{
    // With two pickups one is left and the item stays available. With one, the count falls to 0
    // and the item is hidden. With none, the count stays 0 and the item is hidden all the same.
    struct Row {
        int32_t before, after;
        int16_t item;
    } rows[] = {{0, 0, kItemHidden}, {1, 0, kItemHidden}, {2, 1, kItemAvailable}};
    InLevel("LEV1");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.before);
        ResetHudStateForTest();
        AddPickupCount(18, r.before);
        // Made available even when the count is 0, so that a hidden item afterwards can only be
        // the work of the talk.
        ActivateItem(2, 18, kItemAvailable);
        auto* mira = new C3DMira;
        TalkAt(mira, 230);
        EXPECT_EQ(GetTask("SCENE"), 250);
        EXPECT_EQ(GetPickupCount(18), r.after) << "never below 0";
        EXPECT_EQ(GetItemState(2, 18), r.item);
        delete mira;
    }
}

TEST_F(TalkingCharactersTest, miraWithPhysicsClearTalksWithoutPointsOrStep)
{
    InLevel("LEV1");
    CTalkTrigger trigger("MIRATALK");
    auto* mira = new C3DMira;
    // The slot's value has to equal the TaskState set below for this talk to be chosen.
    mira->TalkState[0] = 200;
    std::snprintf(mira->TalkTrigger[0], sizeof mira->TalkTrigger[0], "MIRATALK");
    mira->SetDesignPhysicsActive(false);
    SetTask("SCENE", 200);
    mira->TaskState = 200;
    // Goes in through FacingTarget rather than TalkAt, because the trigger is run there. With her
    // design physics flag clear, the trigger and the change to AI_TALK still happen, while
    // OnTalked gives no points and no step.
    mira->FacingTarget();
    EXPECT_EQ(trigger.count, 1) << "the trigger still runs";
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(GetTask("SCENE"), 200);
    EXPECT_EQ(mira->CurrentState, AI_TALK);
}

TEST_F(TalkingCharactersTest, endTalkExtensions)
{
    // Greta at 270 without kind-7 pickups: only the talk's 100 points, and the bonus question.
    InLevel("LEV4");
    auto* greta = new C3DGreta;
    TalkAt(greta, 260);
    EXPECT_EQ(GetTask("SCENE"), 270);
    greta->EndTalk();
    EXPECT_EQ(Score, 100);
    EXPECT_EQ(recorder.popups, std::vector<int32_t>{4});
    EXPECT_EQ(greta->CurrentState, AI_PATROL);
    // With three of them: 300 more, all handed in.
    AddPickupCount(7, 3);
    ActivateItem(2, 7, kItemAvailable);
    // Ending the talk again at 270 pays 100 for each kind-7 pickup: 100 + 3 * 100 = 400. All are
    // taken and the item is hidden.
    greta->EndTalk();
    EXPECT_EQ(Score, 400);
    EXPECT_EQ(GetPickupCount(7), 0);
    EXPECT_EQ(GetItemState(2, 7), kItemHidden);

    // Nessa at 260 gives a kind-7 pickup.
    recorder.popups.clear();
    InLevel("LEV1");
    auto* nessa = new C3DNessa;
    TalkAt(nessa, 255);
    nessa->EndTalk();
    EXPECT_EQ(GetPickupCount(7), 1);
    EXPECT_EQ(GetItemState(2, 7), kItemAvailable);
    EXPECT_TRUE(recorder.popups.empty());

    // Emil at 140 on LV2A: he and his board go, and the bonus question.
    InLevel("LV2A");
    CTarget finish("FINISHLINE", "C3DCheckPoint"), start("STARTLINE", "C3DCheckPoint");
    auto* emil = new C3DEmil;
    // Set to something other than null, so that the null check after EndTalk proves the old target
    // was dropped and the new patrol name can take effect.
    emil->CurrentPatrolPoint = &finish;
    TalkAt(emil, 140);
    EXPECT_EQ(GetTask("SCENE"), 140) << "no step on LV2A";
    emil->EndTalk();
    EXPECT_EQ(emil->CurrentState, AI_PATROL);
    EXPECT_STREQ(emil->MoveAnim, "SKATE");
    EXPECT_STREQ(emil->PatrolPoint, "EMIPAT1");
    EXPECT_EQ(emil->CurrentPatrolPoint, nullptr);
    EXPECT_TRUE(emil->hidden());
    EXPECT_TRUE(emil->Skateboard->hidden());
    EXPECT_EQ(recorder.popups, std::vector<int32_t>{2});
    EXPECT_EQ(recorder.laps, "FINISHLINE ");
    EXPECT_EQ(recorder.available, "") << "not at 140";
    // The start line becomes available at 150 and not at 140, so the same Emil ends a second talk
    // at the later value.
    SetTask("SCENE", 150);
    emil->EndTalk();
    EXPECT_EQ(recorder.available, "STARTLINE ");
}

TEST_F(TalkingCharactersTest, emilSkatesAndGlidesSlowerWithEachRetry)
{
    struct Row {
        // The figures fit a loss of 100 per retry down to a floor of 200 gliding and 400 skating.
        // Three retries give 600 - 300 = 300 and 900 - 300 = 600; six and eight both sit on the
        // floors.
        int retries;
        float glide, skate;
    } rows[] = {{0, 600, 900}, {3, 300, 600}, {6, 200, 400}, {8, 200, 400}};
    InLevel("LEV1");
    // Far enough that he cannot arrive during a row: about 10 s at no more than 900 covers roughly
    // 9000 of the 50000 units.
    C3DPatrolPoint* course = MakePoint("EMIPAT1", 0, 50000, "none");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.retries);
        auto* emil = new C3DEmil;
        // Each talk at 125 adds one retry and sets SCENE back to 120. The row without retries must
        // come first, since it expects SCENE still at the fixture's 0.
        for (int i = 0; i < r.retries; ++i)
            TalkAt(emil, 125);
        EXPECT_EQ(emil->RetryCount, r.retries);
        EXPECT_EQ(GetTask("SCENE"), r.retries ? 120 : 0);
        emil->EndTalk();  // SKATE
        emil->StuckCheck = 0;
        for (int i = 0; i < 251; ++i)  // just past 5 s
            emil->Update(kDt);
        EXPECT_EQ(emil->Speed, r.glide);
        EXPECT_STREQ(emil->MoveAnim, "GLIDE");
        // Another 251 updates pass the second 5 s mark, where he changes back from gliding to
        // skating.
        for (int i = 0; i < 251; ++i)
            emil->Update(kDt);
        EXPECT_EQ(emil->Speed, r.skate);
        EXPECT_STREQ(emil->MoveAnim, "SKATE");
        delete emil;
    }
    delete course;
}

TEST_F(TalkingCharactersTest, emilCannotBePinnedWhileHePatrols)
{
    InLevel("LEV1");
    CTarget player("TOB1", "C3DTobin");
    // Points at a local object, so it is set back to null before the test returns.
    CameraTarget = &player;
    auto* emil = new C3DEmil;
    C3DPatrolPoint* p = MakePoint("EMIPAT1", 0, 5000, "none");
    emil->EndTalk();
    emil->Touched(&player);
    EXPECT_EQ(emil->Pinned, 1);
    // One update while patrolling frees him again. Arvo, touched and set patrolling in the same
    // way below, stays pinned, so this belongs to Emil alone.
    emil->Update(kDt);
    EXPECT_EQ(emil->Pinned, 0);
    emil->SetPosition(1, 0, 2);
    emil->Update(kDt);
    EXPECT_EQ(emil->Skateboard->GetPosition().x, 1.0f) << "the board rides under him";
    auto* arvo = new C3DArvo;
    arvo->Touched(&player);
    arvo->SetAIState(AI_PATROL);
    arvo->Update(kDt);
    EXPECT_EQ(arvo->Pinned, 1) << "the others stay pinned";
    delete p;
    CameraTarget = nullptr;
}

TEST_F(TalkingCharactersTest, restoreStateNotifiesAgainAndPlacesArvoAndHidesEmil)
{
    InLevel("LEV1");
    CListener listener;
    auto* arvo = new C3DArvo;
    CTarget place("ARVO8");
    place.SetPosition(7, 8, 9);
    SetTask("SCENE", 70);
    // Setting SCENE has already notified the listener. Counting from 0 here leaves just the one
    // notification that RestoreState sends.
    listener.heard = 0;
    arvo->RestoreState();
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(arvo->GetPosition().x, 7.0f);
    // One past the value at which ARVO8 applies: he must stay at the origin, where the next line
    // puts him.
    SetTask("SCENE", 71);
    arvo->SetPosition(0, 0, 0);
    arvo->RestoreState();
    EXPECT_EQ(arvo->GetPosition().x, 0.0f);

    InLevel("LV2A");
    auto* emil = new C3DEmil;
    emil->show();
    SetTask("SCENE", 139);
    emil->RestoreState();
    EXPECT_FALSE(emil->hidden());
    SetTask("SCENE", 140);
    // Shown again after SCENE changes, so that his being hidden afterwards comes from RestoreState
    // and not from the change itself.
    emil->show();
    emil->RestoreState();
    EXPECT_TRUE(emil->hidden());
}

}  // namespace

namespace {

TEST_F(TalkingCharactersTest, sequencesLoadOnceExceptOlafsAndThreeWalkersPlaceTheirElementHomeOnReset)
{
    // The files must exist before the characters are made, because the constructors already load
    // the sequences: the counts are read straight after construction.
    for (const char* f : {"arvowalk.ase", "arvotalk.ase", "arvoteleport.ase", "arvocheer.ase", "arvoinhale.ase",
                          "arvostop.ase", "olaftalk.ase", "olafwalk.ase", "olafcount.ase", "olafstop.ase"})
        WriteFile(std::string("ASE/") + f, scene_test::BoxFigureAse(2));
    auto* arvo = new C3DArvo;
    EXPECT_EQ(arvo->EntryCount, 6);
    EXPECT_NE(arvo->FindAnim("HITELE"), nullptr);
    arvo->InitObject();
    EXPECT_EQ(arvo->EntryCount, 6) << "once per object";
    auto* olaf = new C3DOlaf;
    EXPECT_EQ(olaf->EntryCount, 4);
    // A second InitObject adds his four sequences to those he has instead of replacing them, so
    // the count goes from 4 to 8.
    olaf->InitObject();
    EXPECT_EQ(olaf->EntryCount, 8) << "Olaf loads his on every InitObject";

    struct Row {
        ECharacter who;
        bool home;
    } rows[] = {{ECharacter::Mira, true}, {ECharacter::Nessa, true}, {ECharacter::Brask, true},
                {ECharacter::Dusty, false}};
    CTarget point("SOMEWHERE");
    for (const Row& r : rows) {
        SCOPED_TRACE(CharacterInfo(r.who).className);
        auto* c = dynamic_cast<C3DTalkingCharacter*>(CreateObject(CharacterInfo(r.who).code));
        ASSERT_NE(c, nullptr);
        c->SetDesignPosition(100, 0, 200);
        // Moves both the run-time position and the element's own x away from the design position.
        // ResetObject brings the first back for all four, but the element only for Mira, Nessa and
        // Brask; Dusty's x stays at 900.
        c->SetPosition(900, 0, 900);
        c->CurrentPatrolPoint = &point;
        c->ResetObject();
        EXPECT_EQ(c->GetPosition().x, 100.0f) << "the base reset takes the design position";
        EXPECT_EQ(c->x, r.home ? 100.0f : 900.0f) << "these three also move their element there";
        EXPECT_EQ(c->CurrentPatrolPoint, nullptr);
        EXPECT_EQ(c->CurrentState, c->AIState);
        delete c;
    }
}

}  // namespace
