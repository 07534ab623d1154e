// The props in the running game: the hub's trees, bushes, cacti, cones, trash cans, benches,
// drill, flag, grill and hook; the balloon that Tobin lets go and pops with a baseball, and the
// phone booths that take him from the hub to the yard and back. Driven by keys and mouse from
// the gadget trial's saved game on the hub.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/core/BuildDefaults.h"
#include "game/levelobjects/Balloon.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerScore.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "tests/driver/DemoGameTest.h"
#include "tools/mkdemo/PropsData.h"

namespace {
constexpr int kEscape = 27, kEnter = 13, kCtrl = 17, kDown = 40;
constexpr float kAim = 30.0f;  // degrees up: a ball reaches a balloon some 150 above his hand


class Props : public DemoGameTest {
protected:
    Props() : DemoGameTest("gam/level1.gam") {}

    void Capture(const std::string& name) { DemoGameTest::Capture("props-" + name); }
    /// From the lab's start: the save page's last slot (the gadget trial) takes him to the hub.
    void ToTheHub()
    {
        SplashToTheGadgetTrial();
    }
    static C3DBalloon* Balloon(const char* tag) { return dynamic_cast<C3DBalloon*>(FindObjectByTag(tag)); }
    /// The pop's distance bonus: from beyond 1000 of the controlled object, (d x 0.0333333 - 33)
    /// whole points.
    static int32_t DistanceBonus(const C3DBalloon* b)
    {
        const OMedia3DVector p = b->GetPosition(), t = Tobin()->GetPosition();
        const float d = std::sqrt((p.x - t.x) * (p.x - t.x) + (p.y - t.y) * (p.y - t.y) + (p.z - t.z) * (p.z - t.z));
        return d > 1000.0f ? int32_t(d * 0.0333333f - 33.0f) : 0;
    }
    /// Backs away with the down arrow, still facing it, until `apart` from it.
    void StepBackFrom(const CGameObject* o, float apart)
    {
        mGame->key_down(kDown);
        PlayUntil([&] { return Apart(o->GetPosition().x, o->GetPosition().z) >= apart; }, 3);
        mGame->key_up(kDown);
        Play(0.3);
    }
    /// A throw with the baseballs chosen: Ctrl held while the mouse, pushed forward or drawn back,
    /// brings the aim to `aim` degrees (0: flat), then let go.
    void Throw(float aim = 0.0f)
    {
        mGame->key_down(kCtrl);
        Play(0.2);
        const int cx = ScreenWidth / 2, cy = ScreenHeight / 2;
        for (int i = 0; i < 200 && std::fabs(Tobin()->ThrowPower - aim) > 2.0f; ++i) {
            mGame->mouse_move(cx, Tobin()->ThrowPower < aim ? cy - 60 : cy + 60);
            Frame();
            mGame->mouse_move(cx, cy);
            Frame();
        }
        mGame->key_up(kCtrl);
    }
    /// Walks into the level's phone booth until its travel page opens.
    void IntoTheBooth(const mkdemo::PropPlace& booth)
    {
        ASSERT_TRUE(WalkTo(booth.x, booth.z, 30, 20, [] { return MenuOpen != 0; }));
        Play(0.3);
        ASSERT_EQ(MenuOpen, 1);
        ASSERT_EQ(TheHud->GetCurrentMenu(), 1) << "the phone booth's page";
    }
    /// A destination of the travel page clicked; true once its level runs.
    bool TravelTo(int item, const char* code)
    {
        ClickItem(1, item);
        mGame->mouse_move(ScreenWidth / 2, ScreenHeight / 2);
        const int32_t want = int32_t(uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
                                     uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3])));
        const bool there = PlayUntil([want] { return LevelCode() == want && FadeIdle && Tobin(); }, 10);
        Play(1.5);
        while (IsPopupOpen())
            Press(kEnter), Play(0.5);
        return there;
    }
};

TEST_F(Props, theHubsPropsTheBalloonLetGoAndPoppedAndThePhoneBoothsThereAndBack)
{
    ToTheHub();
    // Stood at the start, looking over the props ahead.
    Tobin()->SetRotation(0, 0, 0);
    Play(1.0);
    Capture("1-hub");

    // With the baseballs in hand, from a few steps in front of the red balloon, he walks on
    // until he touches it: it is let go and rises.
    ChooseGadget(6);
    ASSERT_EQ(PlayerMode, 6);
    C3DBalloon* balloon = Balloon("BALLOON1");
    ASSERT_NE(balloon, nullptr);
    ASSERT_EQ(balloon->Tethered, 1);
    ASSERT_TRUE(WalkTo(mkdemo::kHubBalloon.x, mkdemo::kHubBalloon.z - 320, 10));
    ASSERT_TRUE(WalkTo(mkdemo::kHubBalloon.x, mkdemo::kHubBalloon.z - 260, 10, 3));
    ASSERT_TRUE(WalkTo(mkdemo::kHubBalloon.x, mkdemo::kHubBalloon.z, 10, 3, [&] { return balloon->Tethered == 0; }));
    ASSERT_EQ(balloon->Tethered, 0);
    // A step back, watching it rise.
    StepBackFrom(balloon, 220);
    EXPECT_GT(balloon->GetPosition().y, 160.0f) << "it rises";
    Capture("2-balloon-released");

    // Let go, it can still be popped: a throw aimed up before it rises out of reach.
    int32_t before = Score;
    Throw(kAim);
    ASSERT_TRUE(PlayUntil([&] { return balloon->Popped != 0; }, 2)) << "at " << balloon->GetPosition().y;
    EXPECT_TRUE(balloon->hidden());
    EXPECT_EQ(Score - before, 200 + DistanceBonus(balloon)) << "a released balloon";
    Play(0.5);
    Capture("3-red-balloon-popped");

    // The blue one, still tied: from a few steps in front of it, a throw pops it.
    C3DBalloon* blue = Balloon("BALLOON2");
    ASSERT_NE(blue, nullptr);
    const OMedia3DVector at = blue->GetPosition();
    ASSERT_TRUE(WalkTo(at.x, at.z - 300, 20));
    ASSERT_EQ(PlayerMode, 6);
    TurnTo(HeadingTowards(at.x, at.z));
    Play(0.3);
    before = Score;
    Throw();
    ASSERT_TRUE(PlayUntil([&] { return blue->Popped != 0; }, 2));
    EXPECT_TRUE(blue->hidden());
    EXPECT_EQ(Score - before, 10) << "a tied balloon from nearby, the red one not scored again";
    Play(0.5);
    Capture("4-blue-balloon-popped");

    // The hub's booth: its page, the yard, and the yard's booth back to the hub.
    IntoTheBooth(mkdemo::kHubBooth);
    EXPECT_EQ(PlayerMode, -1) << "the baseballs put away";
    Capture("5-travel-page");
    ASSERT_TRUE(TravelTo(0, "LV1B"));
    EXPECT_LT(Apart(mkdemo::kYardBoothArrival.x, mkdemo::kYardBoothArrival.z), 80.0f);
    EXPECT_EQ(MenuOpen, 0) << "arriving beside the booth does not open the page again";
    Tobin()->SetRotation(0, 0, 0);
    Play(1.0);
    Capture("6-yard-booth");
    // The demo's saved game has only the yard among its destinations yet: the hub is shown too.
    if (GetItemState(1, 1) == kItemHidden)
        ActivateItem(1, 1, kItemAvailable);
    IntoTheBooth(mkdemo::kYardBooth);
    ASSERT_TRUE(TravelTo(1, "LEV1"));
    EXPECT_LT(Apart(mkdemo::kHubBoothArrival.x, mkdemo::kHubBoothArrival.z), 80.0f);
    EXPECT_EQ(MenuOpen, 0);
    Tobin()->SetRotation(0, 180, 0);
    Play(1.0);
    Capture("7-hub-booth");
    // The balloon popped before the trip is there again, whole: the level was loaded anew.
    ASSERT_NE(Balloon("BALLOON2"), nullptr);
    EXPECT_EQ(Balloon("BALLOON2")->Popped, 0);
}
}  // namespace
