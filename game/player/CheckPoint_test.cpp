// The race against Emil, checkpoint by checkpoint: what each racer's pass counts, who wins, what
// the story does then, and what a level without some of the race's objects still does.
#include "game/player/CheckPoint.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/characters/AI.h"
#include "game/characters/AIServices.h"
#include "game/characters/TalkingCharacters.h"
#include "game/engine/Alpha.h"
#include "game/levels/GameType.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/SceneTestSupport.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerScore.h"
#include "game/player/RaceServices.h"
#include "game/tasks/TaskList.h"

using namespace scene_test;

namespace {

class CRecordingRace : public CRaceServices {
public:
    int32_t PlaySound(int32_t id) override
    {
        sounds.push_back(id);
        return 0;
    }
    void ShowRacePicture(bool show) override { picture.push_back(show); }
    void PrintNumber(float x, float y, long font, const char* format, int32_t value) override
    {
        char line[64];
        // The format string is stored unexpanded beside the value, so a test checks both what is
        // printed and how. A value of 2 in the medium font at (530, 57) gives "(530, 57) MED 2
        // %d"; another font shows as "?".
        std::snprintf(line, sizeof line, "(%g, %g) %s %d %s", x, y, font == kFontMedium ? "MED" : "?", value, format);
        prints.push_back(line);
    }
    void LeaveGadget(CGameObject* player) override { left.push_back(player); }
    std::vector<int32_t> sounds;
    std::vector<bool> picture;
    std::vector<std::string> prints;
    std::vector<CGameObject*> left;
};

/// Something of a type name the race knows, with a tag (the object list owns it).
class CStandIn : public CTaskObject {
public:
    CStandIn(const char* typeName, const char* tag)
    {
        // A null type name keeps the type name the base class gives, for objects that the race
        // finds by tag alone.
        if (typeName)
            SetTypeName(typeName);
        std::snprintf(ObjectTag, sizeof ObjectTag, "%s", tag);
    }
};

[[gnu::noinline]] void Tag(CGameObject& o, const char* tag) { std::snprintf(o.ObjectTag, sizeof o.ObjectTag, "%s", tag); }

class CheckPointTest : public SceneTest {
protected:
    // The name passed on identifies this fixture to the shared scene set-up.
    CheckPointTest() : SceneTest("checkpoint") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        // The recorder is a member of the fixture, so TearDown has to take this pointer back
        // before the fixture is destroyed.
        SetRaceServices(&race);
        ResetTaskListForTest();
        // The race reads and moves the story through this task; 120 is a scene in which either
        // racer can win, and tests that need another call SetTask.
        AddItem("SCENE", 120);
        Score = 0;
        // -1 marks a stopwatch that has not run, which lets a test tell "never started" from
        // "restarted at 0".
        RaceStopwatch = LastLapTime = -1.0f;
        scooter = new CStandIn("C3DJeep", "SCOOTER");
    }
    /// A new level: every object goes, the scooter comes again.
    void Fresh()
    {
        // This ends the life of every object the fixture points to. The scooter is replaced at
        // once, but start, cp1, cp2 and finish dangle until Course or Make sets them again. Score,
        // tasks and the recorder's vectors are not reset here, so table tests clear what they
        // check.
        UnInitObjects();
        scooter = new CStandIn("C3DJeep", "SCOOTER");
    }
    void TearDown() override
    {
        SceneTest::TearDown();
        SetRaceServices(nullptr);
        ResetTaskListForTest();
        Score = 0;
        RaceStopwatch = LastLapTime = -1.0f;
        // The game object belongs to the object list, so the global must not carry its pointer
        // into the next test.
        CurrentGame = nullptr;
    }
    C3DCheckPoint* Make(const char* tag, const char* next)
    {
        // The constructor leaves CheckAvail at 0; a test has to call MakeAvailable before the
        // scooter counts here.
        auto* c = new C3DCheckPoint;
        Tag(*c, tag);
        std::snprintf(c->Next, sizeof c->Next, "%s", next);
        return c;
    }
    /// The demo loop: STARTLINE, CP1, CP2, FINISHLINE and round again, all hidden.
    void Course()
    {
        start = Make("STARTLINE", "CP1");
        cp1 = Make("CP1", "CP2");
        cp2 = Make("CP2", "FINISHLINE");
        finish = Make("FINISHLINE", "STARTLINE");
        // One call on any checkpoint hides the whole chain, so it has to come after all four
        // exist.
        start->PostLoad();
    }
    /// The scooter drives through the one available checkpoint.
    C3DCheckPoint* DriveNext()
    {
        // The loop must stop after one touch. Passing the start line makes CP1 available, so going
        // on would also drive CP1, CP2 and the finish line in the same call.
        for (C3DCheckPoint* c : {start, cp1, cp2, finish})
            if (c->CheckAvail) {
                c->Touched(scooter);
                return c;
            }
        return nullptr;
    }
    void Lap()
    {
        // Four passes take the start line, CP1, CP2 and the finish line, which adds 2 to the
        // player's half-laps. The start line must be the available one on entry; with none
        // available the calls do nothing.
        for (int i = 0; i < 4; ++i)
            DriveNext();
    }
    C3DEmil* Rival(const char* tag = "Emil1")
    {
        auto* emil = new C3DEmil;
        Tag(*emil, tag);
        // The race counts him only in this state, so a rival left in another one would make the
        // lap tests pass through without counting.
        emil->CurrentState = AI_PATROL;
        return emil;
    }
    /// The rival's lap: start line then finish line.
    void RivalLap(CGameObject* emil)
    {
        // Availability does not matter for the rival, so this works while both lines are hidden.
        // The order does: the finish line counts only after the start line has made his count odd.
        start->Touched(emil);
        finish->Touched(emil);
    }
    bool AllHidden() const
    {
        bool hidden = true;
        CObjectList::ForEach([&](CGameObject* o) {
            // Both the flag and the visibility must be off, since a checkpoint that is hidden but
            // still counting would break the race. Other objects are passed over, and a scene
            // without checkpoints counts as all hidden.
            if (auto* c = dynamic_cast<C3DCheckPoint*>(o))
                hidden = hidden && !c->CheckAvail && c->hidden();
        });
        return hidden;
    }
    CRecordingRace race;
    // What the race checks of the scooter: its type name.
    CStandIn* scooter = nullptr;
    C3DCheckPoint *start = nullptr, *cp1 = nullptr, *cp2 = nullptr, *finish = nullptr;
};

}  // namespace

TEST_F(CheckPointTest, madeFromItsCodeWithItsLookPropertiesAndRadius)
{
    struct Row {
        const char* level;
        float radius;
    };
    // The row without a game has to come first, because CurrentGame stays set for the rows after
    // it. "LV2A" and "LEV2" are near misses which show that the whole code must match for the
    // radius of 400.
    const Row rows[] = {{nullptr, 350.0f}, {"LV2B", 400.0f}, {"LV2A", 350.0f}, {"LEV2", 350.0f}};
    CGameType* game = nullptr;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level ? r.level : "no game");
        if (r.level) {
            if (!game)
                game = new CGameType;  // the object list owns it
            // The four letters are packed with the first in the top byte, so "LV2B" becomes
            // 0x4C563242. Going through uint8_t keeps a negative char from spreading its sign into
            // the higher bytes.
            game->SetTypeCode(int32_t(uint32_t(uint8_t(r.level[0])) << 24 | uint32_t(uint8_t(r.level[1])) << 16 |
                                      uint32_t(uint8_t(r.level[2])) << 8 | uint32_t(uint8_t(r.level[3]))));
            CurrentGame = game;
        }
        auto* c = dynamic_cast<C3DCheckPoint*>(CreateObject(omt_FourCCFrom("3CHK")));
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->IsA("C3DCHECKPOINT"));
        EXPECT_FLOAT_EQ(c->GetDesignRadius(), r.radius);
        EXPECT_STREQ(c->SpriteDatabase, "sprites.omt");
        EXPECT_EQ(c->SpriteIndex, 42);
        EXPECT_EQ(c->SpriteSize, 100);
        EXPECT_STREQ(c->Next, "none");
        EXPECT_EQ(c->CheckAvail, 0);
        EXPECT_FALSE(c->Design.CollidesWithWorld);
        EXPECT_FALSE(c->Design.FollowsGround);
        EXPECT_TRUE(c->Design.CollisionEnabled);
        EXPECT_TRUE(c->Design.Intangible);
        EXPECT_FALSE(c->Design.PhysicsActive);
        EXPECT_TRUE(c->IsSavedInLevel());
        // The two properties come last, in this order.
        const SObjectProperty* p = c->FindProperty("CheckAvail");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type, EDIT_LONG);
        // The list ends after "Next", so a property added behind these two would fail here and
        // show that the stored order has changed.
        ASSERT_NE(p->next, nullptr);
        EXPECT_STREQ(p->next->name, "Next");
        EXPECT_EQ(p->next->type, EDIT_ALPHA);
        EXPECT_EQ(p->next->next, nullptr);
        delete c;
    }
}

TEST_F(CheckPointTest, aLevelStartHidesEveryCheckpointWhateverItsSavedFlag)
{
    Course();
    // Stands for a checkpoint saved as available in its level. PostLoad runs on the finish line,
    // so hiding this one shows that it reaches the others too.
    cp1->CheckAvail = 1;
    cp1->show();
    finish->PlayerCount = 3;
    finish->RivalCount = 4;
    finish->PostLoad();
    EXPECT_TRUE(AllHidden());
    EXPECT_EQ(finish->PlayerCount, 0);
    EXPECT_EQ(finish->RivalCount, 0);
    start->MakeAvailable();
    EXPECT_EQ(start->CheckAvail, 1);
    EXPECT_FALSE(start->hidden());
}

TEST_F(CheckPointTest, theScooterCountsOnlyAtTheAvailableCheckpoint)
{
    Course();
    // Nothing is available: even the start line ignores the scooter.
    for (C3DCheckPoint* c : {start, cp1, finish})
        c->Touched(scooter);
    EXPECT_EQ(finish->PlayerCount, 0);
    EXPECT_EQ(RaceStopwatch, -1.0f);
    EXPECT_EQ(Score, 0);
    EXPECT_TRUE(race.sounds.empty());

    start->MakeAvailable();
    // Another object passing counts nothing.
    start->Touched(new CStandIn(nullptr, "WALKER"));
    EXPECT_EQ(start->CheckAvail, 1);

    // The start line: the lap's first half, the stopwatch from 0, then the pass itself.
    start->Touched(scooter);
    // The pass was at the start line, yet the count is kept by the finish line, found by its tag.
    EXPECT_EQ(finish->PlayerCount, 1);
    EXPECT_EQ(RaceStopwatch, 0.0f);
    EXPECT_EQ(LastLapTime, -1.0f);  // no lap time before the stopwatch ran
    EXPECT_EQ(start->CheckAvail, 0);
    EXPECT_TRUE(start->hidden());
    EXPECT_EQ(Score, 10);
    EXPECT_EQ(race.sounds, std::vector<int32_t>{174});
    // The start line's "Next" names CP1, so this pass hands availability on and leaves one
    // checkpoint open.
    EXPECT_EQ(cp1->CheckAvail, 1);
    EXPECT_FALSE(cp1->hidden());
    // Passed again while hidden: nothing.
    start->Touched(scooter);
    EXPECT_EQ(finish->PlayerCount, 1);
    EXPECT_EQ(Score, 10);

    // These two calls take CP1 and CP2. With the start line that makes three passes at 10 points,
    // hence the score of 30 below.
    DriveNext();
    DriveNext();
    EXPECT_EQ(finish->CheckAvail, 1);
    EXPECT_EQ(Score, 30);
    // The finish line: sound 163 for the lap, then the pass.
    race.sounds.clear();
    finish->Touched(scooter);
    EXPECT_EQ(finish->PlayerCount, 2);
    EXPECT_EQ(race.sounds, (std::vector<int32_t>{163, 174}));
    // The finish line's "Next" leads back to the start, which closes the loop for another lap.
    EXPECT_EQ(start->CheckAvail, 1);

    // The next lap's start line keeps the last lap's time and restarts the stopwatch.
    RaceStopwatch = 41.5f;
    start->Touched(scooter);
    // The old reading must be copied before the restart; in the other order the lap time would be
    // 0.
    EXPECT_EQ(LastLapTime, 41.5f);
    EXPECT_EQ(RaceStopwatch, 0.0f);
    EXPECT_EQ(finish->PlayerCount, 3);
}

TEST_F(CheckPointTest, theFinishLineTwiceWithoutTheStartLineCountsOnce)
{
    Course();
    start->MakeAvailable();
    Lap();
    ASSERT_EQ(finish->PlayerCount, 2);
    // Made available again (Emil's talk does that) and passed again, the count is even: no lap.
    finish->MakeAvailable();
    // The recorder is emptied so that only the second pass is heard: it still gets the pass sound
    // 174, but not the lap sound 163, because the count of 2 was even.
    race.sounds.clear();
    finish->Touched(scooter);
    EXPECT_EQ(finish->PlayerCount, 2);
    EXPECT_EQ(race.sounds, std::vector<int32_t>{174});
}

TEST_F(CheckPointTest, theRivalsStartLineCountsFromAnEvenCountAndHisFinishFromAnOdd)
{
    Course();
    C3DEmil* emil = Rival();
    start->Touched(emil);
    start->Touched(emil);  // a second touch is no half lap
    // The first touch goes from 0 to 1. The second finds an odd count and is ignored, as the
    // repeated finish touch is at 2.
    EXPECT_EQ(finish->RivalCount, 1);
    finish->Touched(emil);
    finish->Touched(emil);
    EXPECT_EQ(finish->RivalCount, 2);
    // Not patrolling: not racing.
    emil->CurrentState = AI_WAIT;
    // The count is even, so the start line would accept him if he were patrolling; the state alone
    // keeps it at 2.
    RivalLap(emil);
    EXPECT_EQ(finish->RivalCount, 2);
    // His touch changes no availability and awards nothing.
    EXPECT_TRUE(AllHidden());
    EXPECT_EQ(Score, 0);
}

TEST_F(CheckPointTest, theRivalsLapSoundPlaysBelowScene130AndAbove161HeIsIgnored)
{
    struct Row {
        int32_t scene;
        int32_t count;
        bool sound;
    };
    // The rows sit on both sides of each limit: 129 sounds and 130 does not, 161 still counts the
    // finish and 162 no longer does. From 162 the start line still gives its half-lap, so the
    // count stops at 1 instead of 2.
    const Row rows[] = {{120, 2, true}, {129, 2, true}, {130, 2, false}, {145, 2, false}, {161, 2, false},
                        {162, 1, false}, {170, 1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        Fresh();
        race.sounds.clear();
        SetTask("SCENE", r.scene);
        Course();
        C3DEmil* emil = Rival();
        RivalLap(emil);
        EXPECT_EQ(finish->RivalCount, r.count);
        EXPECT_EQ(race.sounds, r.sound ? std::vector<int32_t>{102} : std::vector<int32_t>{});
    }
}

TEST_F(CheckPointTest, tobinsThirdFinishWinsAndSendsEmilToHisPost)
{
    struct Row {
        int32_t scene, after;
    };
    // Scenes 120 and 125 both lead to 130, and 145 leads to 160. Scene 140 has no step of its own,
    // so the race closes there and the story stays.
    const Row rows[] = {{120, 130}, {125, 130}, {145, 160}, {140, 140}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        Fresh();
        race.left.clear();
        SetTask("SCENE", r.scene);
        Course();
        auto* tobin = new CStandIn(nullptr, "TOB1");
        auto* post = new CStandIn(nullptr, "PUTEMILHERE");
        post->SetPosition(500, 20, -700);
        C3DEmil* emil = Rival();
        emil->SetPosition(1, 2, 3);
        // Set beforehand so that the null check below proves the win clears his old target.
        emil->CurrentPatrolPoint = post;
        start->MakeAvailable();
        Lap();
        Lap();
        // Two full laps are four half-laps and must not win yet; the sixth half-lap decides.
        EXPECT_EQ(finish->PlayerCount, 4);
        EXPECT_EQ(GetTask("SCENE"), r.scene);
        Lap();
        EXPECT_EQ(GetTask("SCENE"), r.after);
        EXPECT_TRUE(AllHidden());
        EXPECT_EQ(finish->PlayerCount, 0);
        EXPECT_EQ(finish->RivalCount, 0);
        EXPECT_EQ(race.left, std::vector<CGameObject*>{tobin});
        EXPECT_EQ(emil->GetPosition().x, 500.0f);
        EXPECT_EQ(emil->GetPosition().z, -700.0f);
        EXPECT_EQ(emil->CurrentState, AI_PATROL_LOOKOUT);
        EXPECT_STREQ(emil->MoveAnim, "WALK");
        EXPECT_STREQ(emil->PatrolPoint, "EMILWALK0");
        EXPECT_EQ(emil->CurrentPatrolPoint, nullptr);
        EXPECT_EQ(emil->Speed, 170.0f);
        // Three laps are twelve passes. The first eleven give 10 points each, 110 in all, and the
        // twelfth ends the race before any award.
        EXPECT_EQ(Score, 0 + 10 * 11 + 0) << "the winning pass awards nothing";
        // Fresh leaves the score alone, so without this the next row would begin at 110.
        Score = 0;
    }
}

TEST_F(CheckPointTest, emilFirstPutsTobinOffTheScooterAtThePostAndHidesTheRace)
{
    struct Row {
        int32_t scene, after;
    };
    // A loss moves 120 to 125 and 145 to 150, while 130 has no step for it and stays.
    const Row rows[] = {{120, 125}, {145, 150}, {130, 130}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        Fresh();
        race.left.clear();
        SetTask("SCENE", r.scene);
        Course();
        auto* tobin = new CStandIn(nullptr, "TOB1");
        auto* post = new CStandIn(nullptr, "PUTEMILHERE");
        post->SetPosition(500, 20, -700);
        C3DEmil* emil = Rival();
        start->MakeAvailable();
        // This also leaves the start line available and the player's count at 2, so the checks
        // after the loss prove that both are cleared.
        Lap();  // Tobin has one lap
        RivalLap(emil);
        RivalLap(emil);
        EXPECT_EQ(GetTask("SCENE"), r.scene);
        RivalLap(emil);
        EXPECT_EQ(GetTask("SCENE"), r.after);
        EXPECT_EQ(race.left, std::vector<CGameObject*>{tobin});
        EXPECT_EQ(tobin->GetPosition().x, 500.0f);
        EXPECT_EQ(tobin->GetPosition().y, 20.0f);
        EXPECT_EQ(tobin->GetPosition().z, -700.0f);
        EXPECT_TRUE(AllHidden());
        EXPECT_EQ(finish->PlayerCount, 0);
        EXPECT_EQ(finish->RivalCount, 0);
        EXPECT_EQ(emil->CurrentState, AI_PATROL_LOOKOUT);
        EXPECT_STREQ(emil->MoveAnim, "WALK");
        EXPECT_STREQ(emil->PatrolPoint, "EMILWALK0");
        EXPECT_EQ(emil->Speed, 170.0f);
    }
}

TEST_F(CheckPointTest, aFinishAfterTheRivalsUnplacedWinHidesTheRaceAndChangesNothingElse)
{
    Course();
    auto* tobin = new CStandIn(nullptr, "TOB1");
    C3DEmil* emil = Rival();
    start->MakeAvailable();
    Lap();
    Lap();
    for (int i = 0; i < 3; ++i)
        RivalLap(emil);  // no "PUTEMILHERE": the count stays
    // With no post to put Tobin at, the reset is skipped and the six half-laps stay, which marks
    // the race as already lost for the lap below.
    EXPECT_EQ(finish->RivalCount, 6);
    EXPECT_EQ(GetTask("SCENE"), 125) << "the story still moves on";
    EXPECT_TRUE(race.left.empty());
    emil->SetPosition(7, 8, 9);
    new CStandIn(nullptr, "PUTEMILHERE");
    Lap();
    EXPECT_TRUE(AllHidden());
    EXPECT_EQ(race.left, std::vector<CGameObject*>{tobin});
    // A win from 125 would lead to 130, as the win test shows; the rival's earlier six half-laps
    // prevent it.
    EXPECT_EQ(GetTask("SCENE"), 125);
    EXPECT_EQ(emil->GetPosition().x, 7.0f);
}

TEST_F(CheckPointTest, missingOrWrongTaggedObjectsAreSkippedAndTheStoryStillMovesOn)
{
    // No finish line at all: the start line starts the stopwatch and passes on.
    start = Make("STARTLINE", "CP1");
    // Course is not used here, so the chain consists of this one checkpoint and there is nowhere
    // to keep a count.
    start->MakeAvailable();
    new CStandIn(nullptr, "CP1");  // "Next" names something that is no checkpoint
    start->Touched(scooter);
    EXPECT_EQ(RaceStopwatch, 0.0f);
    EXPECT_EQ(Score, 10);
    EXPECT_EQ(start->CheckAvail, 0);

    // A finish line that is no checkpoint holds no counters.
    Fresh();
    new CStandIn(nullptr, "FINISHLINE");
    start = Make("STARTLINE", "none");
    start->MakeAvailable();
    start->Touched(scooter);
    C3DEmil* emil = Rival();
    start->Touched(emil);
    // The start line must not fall back on its own counters when the finish line cannot hold them.
    EXPECT_EQ(start->PlayerCount, 0);
    EXPECT_EQ(start->RivalCount, 0);

    // Tobin wins with no rival, no post and no player: the story step alone.
    Fresh();
    SetTask("SCENE", 120);
    Course();
    new CStandIn("C3DJeep", "Emil1");  // the wrong class under the rival's name
    // Five half-laps put him in the middle of the third lap, so a single finish pass wins without
    // driving the course.
    finish->PlayerCount = 5;
    finish->MakeAvailable();
    finish->Touched(scooter);
    EXPECT_EQ(GetTask("SCENE"), 130);
    EXPECT_TRUE(race.left.empty());
    EXPECT_TRUE(AllHidden());

    // "Emil2" stands in for "Emil1"; without a post he stays where he is but walks off.
    Fresh();
    SetTask("SCENE", 145);
    Course();
    C3DEmil* second = Rival("Emil2");
    second->SetPosition(3, 4, 5);
    finish->PlayerCount = 5;
    finish->MakeAvailable();
    finish->Touched(scooter);
    EXPECT_EQ(GetTask("SCENE"), 160);
    // The y and z values are not checked; x alone shows that he was not moved.
    EXPECT_EQ(second->GetPosition().x, 3.0f);
    EXPECT_EQ(second->CurrentState, AI_PATROL_LOOKOUT);
    EXPECT_EQ(second->Speed, 170.0f);
}

TEST_F(CheckPointTest, theFinishLineShowsBothLapsWhileTheStopwatchRuns)
{
    Course();
    start->Update(0.02f);
    cp1->Update(0.02f);
    EXPECT_TRUE(race.picture.empty()) << "only the finish line draws";
    // Odd counts are mid-lap: 5 half-laps print as 2 and 3 print as 1, so a lap that is still
    // being driven does not show. The rival's number is the upper one.
    finish->RivalCount = 5;
    finish->PlayerCount = 3;
    struct Row {
        float stopwatch;
        bool shown;
    };
    // The limit is strict: at exactly 0 nothing shows yet.
    const Row rows[] = {{-1.0f, false}, {0.0f, false}, {0.5f, true}, {80.0f, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stopwatch);
        race.picture.clear();
        race.prints.clear();
        RaceStopwatch = r.stopwatch;
        finish->Update(0.02f);
        // The picture call comes on each running update, with false when the stopwatch is not
        // running, so the picture is also switched off here.
        EXPECT_EQ(race.picture, std::vector<bool>{r.shown});
        if (r.shown)
            EXPECT_EQ(race.prints, (std::vector<std::string>{"(530, 57) MED 2 %d", "(530, 88) MED 1 %d"}));
        else
            EXPECT_TRUE(race.prints.empty());
    }
    // Paused: nothing is drawn.
    race.picture.clear();
    GamePaused = 1;
    PauseNeverSet = 0;
    // The stopwatch still reads 80 from the last row, so the pause alone keeps the picture call
    // away.
    finish->Update(0.02f);
    EXPECT_TRUE(race.picture.empty());
}

TEST_F(CheckPointTest, emilsTalkOpensTheRaceAndClearsTheLaps)
{
    Course();
    finish->PlayerCount = 3;
    finish->RivalCount = 4;
    // The laps are cleared before the start line opens, so the new race cannot begin with old
    // half-laps.
    AIServices().ResetCheckpointLaps(finish);
    AIServices().MakeCheckpointAvailable(start);
    EXPECT_EQ(finish->PlayerCount, 0);
    EXPECT_EQ(finish->RivalCount, 0);
    EXPECT_EQ(start->CheckAvail, 1);
    EXPECT_FALSE(start->hidden());
    // Anything else is left alone.
    AIServices().MakeCheckpointAvailable(new CStandIn(nullptr, "STARTLINE"));
    // There is nothing to compare afterwards; the test only asks that a null checkpoint is
    // tolerated.
    AIServices().ResetCheckpointLaps(nullptr);
}
