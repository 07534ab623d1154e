// The hall's doors in the running game, played by keys and the mouse: a new game, the yard's exit
// to the hall, and Tobin walks into the up-down door, which rises, rests open and comes down by
// itself.
#include <gtest/gtest.h>

#include <string>

#include "game/levelobjects/CutSceneCamera.h"
#include "game/levelobjects/SlidingDoors.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/ui/HudFunctions.h"
#include "tests/driver/DemoGameTest.h"
#include "tools/mkdemo/DoorsData.h"
#include "tools/mkdemo/TriggerData.h"

namespace {
constexpr int kEscape = 27, kEnter = 13, kSpace = 32, kF2 = 113;

int32_t Level(const char (&code)[5]) { return int32_t(omt_FourCCFrom(code)); }

class Doors : public DemoGameTest {
protected:
    Doors() : DemoGameTest("gam/level1a.gam") {}
    void Capture(const std::string& name) { DemoGameTest::Capture("doors-" + name); }
    static int32_t CurrentLevel() { return CurrentGame ? CurrentGame->ObjectID : 0; }
    static C3DCutSceneCamera* Intro() { return dynamic_cast<C3DCutSceneCamera*>(FindObjectByTag("INTRO")); }
    static bool HasControl() { return Tobin() && CameraTarget == static_cast<CGameObject*>(Tobin()); }
    void PlayUntilLevel(int32_t code, double seconds)
    {
        for (int i = 0; i < int(seconds * 30) && CurrentLevel() != code; ++i)
            Play(1.0 / 30);
    }
    /// A new game, the intro skipped, and the yard's exit to the hall.
    void ToTheHall()
    {
        for (int i = 0; i < 3; ++i)
            Press(kEscape);
        Play(1.0);
        ASSERT_NE(Tobin(), nullptr);
        Press(kEnter);
        Play(0.3);
        Press(kF2);
        Play(0.3);
        ASSERT_EQ(MenuOpen, 1);
        ClickItem(3, 3);
        Play(0.2);
        ClickItem(4, 2);
        Play(0.2);
        ASSERT_TRUE(IsPopupOpen());
        Point(265, 270);
        Click();
        PlayUntilLevel(Level("LV1B"), 6.0);
        ASSERT_EQ(CurrentLevel(), Level("LV1B"));
        ASSERT_TRUE(PlayUntil([] { return Intro() && Intro()->Running; }, 3.0));
        Play(0.5);
        Press(kSpace);
        ASSERT_TRUE(PlayUntil([] { return HasControl(); }, 3.0));
        Play(0.5);
        while (IsPopupOpen())
            Press(kEnter), Play(0.5);
        ASSERT_TRUE(WalkTo(-200, -600, 60, 15));
        WalkTo(mkdemo::kYardExit.x, mkdemo::kYardExit.z - 100, 10, 8, [] { return !FadeIdle; });
        PlayUntilLevel(Level("LV1A"), 4.0);
        ASSERT_EQ(CurrentLevel(), Level("LV1A"));
        Play(1.5);
        while (IsPopupOpen())
            Press(kEnter), Play(0.5);
        ASSERT_TRUE(HasControl());
    }
};
}  // namespace

TEST_F(Doors, tobinWalksIntoTheHallsDoorItRisesAndComesDownByItself)
{
    ToTheHall();
    auto* door = dynamic_cast<C3DDoorUpDown*>(FindObjectByTag("DOOR1"));
    ASSERT_NE(door, nullptr);
    ASSERT_EQ(door->Travel.Closed, 1);
    const float closedY = door->GetPosition().y;
    ASSERT_TRUE(WalkTo(mkdemo::kHallDoor.x, mkdemo::kHallDoor.z - 450, 40, 12));
    TurnTo(HeadingTowards(mkdemo::kHallDoor.x, mkdemo::kHallDoor.z));
    Play(0.3);
    Capture("1-before-the-door");
    ASSERT_TRUE(WalkTo(mkdemo::kHallDoor.x, mkdemo::kHallDoor.z, 10, 5, [&] { return door->Travel.Closed == 0; }));
    EXPECT_EQ(door->Travel.Closed, 0) << "his touch opens it";
    Play(1.0);
    EXPECT_GT(door->GetPosition().y, closedY + 100.0f) << "it rises";
    Capture("2-rising");
    ASSERT_TRUE(PlayUntil([&] { return !door->Travel.Moving(); }, 3.0));
    EXPECT_NEAR(door->GetPosition().y, closedY + door->OpenAmount, 1.0f);
    Capture("3-open");
    // Nobody asks: after OpenTime at rest it comes down again.
    ASSERT_TRUE(PlayUntil([&] { return door->Travel.Closed == 1; }, door->OpenTime + 1.0));
    ASSERT_TRUE(PlayUntil([&] { return !door->Travel.Moving(); }, door->DoorSpeed + 1.0));
    EXPECT_NEAR(door->GetPosition().y, closedY, 1.0f);
    Capture("4-closed-again");
}
