// Short taps in the running game: a key or a mouse button pressed and let go between two frames
// still does what a longer press does, once, at an ordinary and at a slow frame rate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/core/BuildDefaults.h"
#include "game/levels/GameType.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "tests/driver/DemoGameTest.h"

namespace {
constexpr int kEscape = 27, kEnter = 13, kF2 = 113;

class Taps : public DemoGameTest {
protected:
    Taps() : DemoGameTest("gam/level5a.gam") {}

    /// A frame of `mFrame` seconds.
    void Frame() override { mGame->pass(mFrame); }
    void Play(double seconds)
    {
        for (int i = 0; i < int(seconds / mFrame + 0.5); ++i)
            Frame();
    }
    /// Pressed a millisecond after a frame and let go `ms` later, before the next frame.
    void Tap(int ms, bool button, int key = 0)
    {
        mGame->clock().advance_seconds(0.001);
        button ? mGame->mouse_button(1, true) : mGame->key_down(key);
        mGame->clock().advance_seconds(ms / 1000.0);
        button ? mGame->mouse_button(1, false) : mGame->key_up(key);
        mGame->pass(mFrame - 0.001 - ms / 1000.0);
    }
    void Restart()
    {
        mGame.reset();
        mGame = std::make_unique<HeadlessGame>();
    }

    double mFrame = 1.0 / 30;
};
}  // namespace

TEST_F(Taps, aTwelveMillisecondEnterClosesTheWelcomeAndATenMillisecondClickOpensTheSavePage)
{
    for (double frame : {1.0 / 30, 0.05}) {
        mFrame = frame;
        Restart();
        const std::string at = std::to_string(int(std::lround(frame * 1000))) + " ms frames";
        for (int i = 0; i < 3; ++i) {
            Tap(12, false, kEscape);
            Play(0.2);
        }
        Play(1.0);
        ASSERT_NE(CurrentGame, nullptr) << at;
        ASSERT_EQ(CurrentGame->ObjectID, int32_t(omt_FourCCFrom("LV5A"))) << "three Escape taps, " << at;
        ASSERT_TRUE(IsPopupOpen()) << "the lab's welcome, " << at;
        Tap(12, false, kEnter);
        Play(0.5);
        EXPECT_FALSE(IsPopupOpen()) << "a 12 ms Enter, " << at;

        Tap(12, false, kF2);
        Play(0.3);
        ASSERT_EQ(MenuOpen, 1) << "a 12 ms F2, " << at;
        ASSERT_EQ(TheHud->GetCurrentMenu(), 3) << at;
        const MenuItem& save = HudMenus[3].Items[3];
        Point(save.X + 20, save.Y + 15);
        Play(0.2);
        Tap(10, true);
        Play(0.5);
        EXPECT_EQ(MenuOpen, 1) << at;
        EXPECT_EQ(TheHud->GetCurrentMenu(), 4) << "a 10 ms click on the save item, " << at;
    }
}
