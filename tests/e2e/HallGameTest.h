// The end-to-end tests of the hall: a new game from the lab's menu, the yard's intro skipped, and
// the yard's exit to the hall, all by keys and the mouse.
#pragma once
#include <gtest/gtest.h>

#include "game/levelobjects/CutSceneCamera.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/ui/HudFunctions.h"
#include "tests/driver/DemoGameTest.h"
#include "tools/mkdemo/TriggerData.h"

class HallGameTest : public DemoGameTest {
protected:
    static constexpr int kEscape = 27, kEnter = 13, kSpace = 32, kF2 = 113;

    HallGameTest() : DemoGameTest("gam/level1a.gam") {}
    static int32_t Level(const char (&code)[5]) { return int32_t(omt_FourCCFrom(code)); }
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
        ASSERT_NO_FATAL_FAILURE(NewGameFromTheMenu());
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
