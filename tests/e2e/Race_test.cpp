// The race level from save slot 9: Tobin arrives at the walled loop with Emil waiting by the
// start and every checkpoint hidden; Emil's talk moves the story from 115 to 120 and opens the
// race at the start line, the only checkpoint shown.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <strings.h>

#include "game/characters/AI.h"
#include "game/characters/TalkingCharacters.h"
#include "game/core/BuildDefaults.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DPlayer.h"
#include "game/player/3DTobin.h"
#include "game/player/CheckPoint.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "game/vehicles/Car.h"
#include "tests/driver/DemoGameTest.h"

namespace {
constexpr int kEscape = 27, kEnter = 13;
const char* const kCourse[] = {"STARTLINE", "CP1", "CP2", "FINISHLINE"};

class Race : public DemoGameTest {
protected:
    Race() : DemoGameTest("gam/level2a.gam") {}

    void Capture(const std::string& name) { DemoGameTest::Capture("race-" + name); }
    /// Past the lab's welcome, then F2, the save page, slot 9, load and yes.
    void LoadRaceSlot()
    {
        for (int i = 0; i < 3; ++i)
            Press(kEscape);
        Play(1.0);
        Press(kEnter);
        Play(0.5);
        ASSERT_NO_FATAL_FAILURE(LoadSlot(9, "LV2A"));
    }
    static C3DCheckPoint* Check(const char* tag) { return FindCheckPoint(tag); }

    /// Slot 9, Emil's talk to its end: the race is open and Tobin has control.
    void OpenTheRace()
    {
        LoadRaceSlot();
        ASSERT_TRUE(WalkUpToEmil());
        ASSERT_TRUE(PlayUntil([&] { return Emil()->CurrentState != AI_TALK && HasControl(); }, 15));
    }
};
}  // namespace

TEST_F(Race, slotNineStartsBeforeEmilsTalkAndHisTalkOpensTheRaceAtTheStartLine)
{
    LoadRaceSlot();
    ASSERT_EQ(GetTask("SCENE"), 115);
    C3DEmil* emil = Emil();
    ASSERT_NE(emil, nullptr);
    EXPECT_FALSE(emil->hidden()) << "Emil is on the race level from 115";
    for (const char* tag : kCourse) {
        C3DCheckPoint* c = Check(tag);
        ASSERT_NE(c, nullptr) << tag;
        EXPECT_TRUE(c->hidden()) << tag << ": hidden until the race opens";
        EXPECT_EQ(c->CheckAvail, 0) << tag;
    }
    EXPECT_EQ(RaceStopwatch, -1.0f);
    Capture("1-arrival");

    // Up to Emil until he talks.
    for (int leg = 0; leg < 6 && emil->CurrentState != AI_TALK; ++leg) {
        const OMedia3DVector a = emil->LocalToWorld(0, 0, 200);
        WalkTo(a.x, a.z, 60, 3, [&] { return emil->CurrentState == AI_TALK; });
        PlayUntil([&] { return emil->CurrentState == AI_TALK; }, 1.0);
    }
    ASSERT_EQ(emil->CurrentState, AI_TALK) << "Emil saw Tobin";
    EXPECT_EQ(GetTask("SCENE"), 120);
    Play(0.8);
    Capture("2-emil-talks");
    ASSERT_TRUE(PlayUntil([&] { return emil->CurrentState != AI_TALK && HasControl(); }, 15));
    Play(0.5);

    // The race is open: the start line alone, and Emil skates his course.
    C3DCheckPoint* start = Check("STARTLINE");
    EXPECT_EQ(start->CheckAvail, 1);
    EXPECT_FALSE(start->hidden());
    for (const char* tag : {"CP1", "CP2", "FINISHLINE"}) {
        EXPECT_EQ(Check(tag)->CheckAvail, 0) << tag;
        EXPECT_TRUE(Check(tag)->hidden()) << tag;
    }
    EXPECT_STREQ(emil->MoveAnim, "SKATE");
    EXPECT_STREQ(emil->PatrolPoint, "EMIPAT1");
    // Tobin turned to the start line for the picture.
    C3DTobin* t = Tobin();
    const OMedia3DVector p = start->GetPosition(), q = t->GetPosition();
    t->SetRotation(0, std::atan2(p.x - q.x, p.z - q.z) * 180.0f / 3.14159265f, 0);
    Play(0.5);
    Capture("3-the-race-is-open");
    // Emil reaches his start line and counts his first half lap.
    EXPECT_TRUE(PlayUntil([] { return Check("FINISHLINE")->RivalCount >= 1; }, 10));
}

TEST_F(Race, threeKeyedLapsOnTheScooterWinAndSendEmilToHisPost)
{
    OpenTheRace();
    OntoTheScooter();
    C3DJeep* scooter = Scooter();
    ASSERT_NE(scooter, nullptr);
    EXPECT_EQ(scooter->Driver, static_cast<CGameObject*>(Tobin()));
    Capture("4-on-the-scooter");
    bool shown = false;
    const bool won = DriveRound([&] {
        if (!shown && Check("FINISHLINE")->PlayerCount == 3) {
            Capture("5-second-lap");  // the lap count and stopwatch on the screen
            shown = true;
        }
        return GetTask("SCENE") == 130;
    }, 90);
    ASSERT_TRUE(won) << "SCENE " << GetTask("SCENE") << ", player count " << Check("FINISHLINE")->PlayerCount
                     << ", Emil's " << Check("FINISHLINE")->RivalCount;
    Play(0.5);
    Capture("6-tobin-won");
    // Emil sent to his post, walking; every checkpoint hidden; Tobin on his feet with control.
    C3DEmil* emil = Emil();
    EXPECT_EQ(emil->CurrentState, AI_PATROL_LOOKOUT);
    EXPECT_STREQ(emil->MoveAnim, "WALK");
    EXPECT_EQ(emil->Speed, 170.0f);
    for (const char* tag : kCourse)
        EXPECT_TRUE(Check(tag)->hidden()) << tag;
    EXPECT_TRUE(PlayUntil([] { return HasControl(); }, 3)) << "off the scooter";
    // Tobin walks free: the hidden scooter no longer carries him.
    const OMedia3DVector before = Tobin()->GetPosition();
    WalkTo(before.x + 300, before.z, 40, 4);
    EXPECT_GT(std::hypot(Tobin()->GetPosition().x - before.x, Tobin()->GetPosition().z - before.z), 150.0f);
}

TEST_F(Race, leftIdleEmilWinsAndTheRetryRacesHimSlower)
{
    OpenTheRace();
    OntoTheScooter();
    ASSERT_TRUE(PlayUntil([] { return GetTask("SCENE") == 125; }, 90)) << "Emil's three laps";
    Play(0.5);
    Capture("7-emil-won");
    // Tobin put down by Emil's post and given back his feet; the course hidden.
    EXPECT_TRUE(PlayUntil([] { return HasControl(); }, 3));
    for (const char* tag : kCourse)
        EXPECT_TRUE(Check(tag)->hidden()) << tag;
    C3DEmil* emil = Emil();
    EXPECT_EQ(emil->RetryCount, 0);
    // He talks again at 125, and races once more, a step slower.
    ASSERT_TRUE(PlayUntil([&] { return emil->CurrentState != AI_TALK; }, 5));
    ASSERT_TRUE(WalkUpToEmil());
    ASSERT_TRUE(PlayUntil([&] { return emil->CurrentState != AI_TALK && HasControl(); }, 15));
    EXPECT_EQ(emil->RetryCount, 1);
    EXPECT_EQ(Check("STARTLINE")->CheckAvail, 1);
    // Every 5 s he glides, then pushes off again.
    ASSERT_TRUE(PlayUntil([&] { return strcasecmp(emil->MoveAnim, "GLIDE") == 0; }, 7));
    EXPECT_EQ(emil->Speed, 500.0f);
    ASSERT_TRUE(PlayUntil([&] { return strcasecmp(emil->MoveAnim, "SKATE") == 0; }, 7));
    EXPECT_EQ(emil->Speed, 800.0f);
}
