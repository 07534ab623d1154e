// The race level from save slot 9: Tobin arrives at the walled loop with Emil waiting by the
// start and every checkpoint hidden; Emil's talk moves the story from 115 to 120 and opens the
// race at the start line, the only checkpoint shown.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/characters/AI.h"
#include "game/characters/TalkingCharacters.h"
#include "game/core/BuildDefaults.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/player/CheckPoint.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "tests/driver/DemoGameTest.h"

namespace {
constexpr int kEscape = 27, kEnter = 13, kF2 = 113;
const char* const kCourse[] = {"STARTLINE", "CP1", "CP2", "FINISHLINE"};

class Race : public DemoGameTest {
protected:
    Race() : DemoGameTest("gam/level2a.gam") {}

    void Capture(const std::string& name) { DemoGameTest::Capture("race-" + name); }
    static C3DTobin* Tobin() { return dynamic_cast<C3DTobin*>(ThePlayer); }
    static C3DEmil* Emil() { return dynamic_cast<C3DEmil*>(FindObjectByTag("Emil1")); }
    static bool HasControl() { return Tobin() && CameraTarget == static_cast<CGameObject*>(Tobin()); }

    void ClickAt(float x, float y)
    {
        mGame->mouse_move(int(std::lround(x * ScreenScaleX)), int(std::lround(y * ScreenScaleY)));
        Frame();
        mGame->mouse_button(1, true);
        Frame();
        mGame->mouse_button(1, false);
        Frame();
        Frame();
    }
    void ClickItem(int page, int item)
    {
        const MenuItem& it = HudMenus[page].Items[item];
        ClickAt(it.X + 20, it.Y + 15);
    }
    /// Past the lab's welcome, then F2, the save page, slot 9, load and yes.
    void LoadRaceSlot()
    {
        for (int i = 0; i < 3; ++i)
            Press(kEscape);
        Play(1.0);
        Press(kEnter);
        Play(0.5);
        Press(kF2);
        Play(0.2);
        ASSERT_EQ(MenuOpen, 1);
        ClickItem(3, 3);
        Play(0.2);
        ASSERT_EQ(TheHud->GetCurrentMenu(), 4);
        ClickItem(4, 14);  // slot 9
        Play(0.1);
        ClickItem(4, 3);
        Play(0.2);
        ASSERT_TRUE(IsPopupOpen());
        ClickAt(265, 270);
        const int32_t race = int32_t(omt_FourCCFrom("LV2A"));
        for (int i = 0; i < 8 * 30 && !(CurrentGame && CurrentGame->ObjectID == race && FadeIdle); ++i)
            Frame();
        ASSERT_NE(CurrentGame, nullptr);
        ASSERT_EQ(CurrentGame->ObjectID, race) << "the race level";
        Play(1.0);
        if (IsPopupOpen())
            Press(kEnter);
        ASSERT_NE(Tobin(), nullptr);
    }
    static C3DCheckPoint* Check(const char* tag) { return FindCheckPoint(tag); }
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
