// The soft-lock watchdog: its spans on given looks at the game, then on the real game, where it
// stays quiet through a stretch of ordinary play (the welcome, walking, the in-game menu, the
// story level's intro) and trips on each kind of soft lock made by hand.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "game/levels/GameType.h"
#include "game/levels/LevelGame.h"
#include "game/player/3DTobin.h"
#include "game/shell/Editor.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "tests/driver/DemoGameTest.h"
#include "tests/driver/SoftLockWatchdog.h"

namespace {
constexpr double kFrame = 1.0 / 30;
using W = SoftLockWatchdog;

/// Feeds the same look for `seconds`; true while the watchdog is quiet.
bool Hold(W& w, const SPlayState& s, double seconds)
{
    bool quiet = true;
    for (int i = 0; i < int(seconds / kFrame + 0.5); ++i)
        quiet = w.Observe(s, kFrame);
    return quiet;
}

SPlayState Playing()
{
    SPlayState s;
    s.control = s.player = true;
    return s;
}
}  // namespace

// Each kind of lock trips once it has lasted more than the limit, not before; the frames in
// between of normal play start its span again.
TEST(SoftLockWatchdog, eachKindOfLockTripsOnlyWhenItLastsLongerThanTheLimit)
{
    struct Case {
        const char* what;
        std::function<void(SPlayState&)> lock;
        W::Kind kind;
    };
    const Case cases[] = {
        {"nobody in control", [](SPlayState& s) { s.control = false; }, W::kNobodyInControl},
        {"the player frozen", [](SPlayState& s) { s.playerFrozen = true; }, W::kPlayerFrozen},
        {"a fade", [](SPlayState& s) { s.fade = true; }, W::kFadeNeverEnds},
        {"a picture", [](SPlayState& s) { s.picture = true; }, W::kPictureNeverEnds},
        {"a place that is not finite", [](SPlayState& s) { s.lostPlace = true; }, W::kLostPlace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        W w(20.0);
        SPlayState locked = Playing();
        c.lock(locked);
        EXPECT_TRUE(Hold(w, locked, 15.0));
        EXPECT_TRUE(Hold(w, Playing(), kFrame));
        EXPECT_TRUE(Hold(w, locked, 19.9));
        EXPECT_FALSE(w.Tripped()) << "the span started again after a frame of play";
        EXPECT_FALSE(Hold(w, locked, 0.5));
        ASSERT_TRUE(w.Tripped());
        EXPECT_EQ(w.TrippedKind(), c.kind);
        EXPECT_NE(std::string(w.What()).find(W::KindName(c.kind)), std::string::npos) << w.What();
        EXPECT_FALSE(w.Observe(Playing(), kFrame)) << "it stays tripped";
        w.Reset();
        EXPECT_FALSE(w.Tripped());
        EXPECT_TRUE(Hold(w, locked, 19.9));
    }
}

// A frozen player is no lock while something runs that holds him on purpose; with no player
// there is nobody to freeze.
TEST(SoftLockWatchdog, aFrozenPlayerIsNoLockWhileAMenuPopupCutSceneFadeOrBonusScreenRuns)
{
    const std::function<void(SPlayState&)> running[] = {
        [](SPlayState& s) { s.menu = true; },     [](SPlayState& s) { s.popup = true; },
        [](SPlayState& s) { s.cutScene = true; }, [](SPlayState& s) { s.bonusScreen = true; },
    };
    for (const auto& run : running) {
        W w(20.0);
        SPlayState s = Playing();
        s.playerFrozen = true;
        run(s);
        EXPECT_TRUE(Hold(w, s, 60.0));
        EXPECT_NEAR(w.Longest(W::kPlayerFrozen), 0.0, 1e-9);
    }
    W w(20.0);
    SPlayState s = Playing();
    s.playerFrozen = true;
    s.fade = true;
    EXPECT_TRUE(Hold(w, s, 19.9));
    EXPECT_NEAR(w.Longest(W::kPlayerFrozen), 0.0, 1e-9);
    s = Playing();
    s.player = false;
    s.playerFrozen = true;
    EXPECT_TRUE(Hold(w, s, 60.0));
}

// The bonus screen shows its pictures one after another: each one has the whole limit.
TEST(SoftLockWatchdog, eachPictureOfTheBonusScreenCountsOnItsOwn)
{
    W w(20.0);
    SPlayState s = Playing();
    s.picture = s.bonusScreen = s.playerFrozen = true;
    for (int step = 1; step <= 10; ++step) {
        s.pictureStep = step + 1;
        EXPECT_TRUE(Hold(w, s, 15.0)) << step;
    }
    EXPECT_FALSE(Hold(w, s, 6.0)) << "the last picture stays";
    EXPECT_EQ(w.TrippedKind(), W::kPictureNeverEnds);
}

namespace {
class WatchdogInTheGame : public DemoGameTest {
protected:
    WatchdogInTheGame() : DemoGameTest("gam/level1b.gam", 22050) {}
    void Frame() override
    {
        DemoGameTest::Frame();
        mDog.Observe(kFrame);
    }
    static C3DTobin* Tobin() { return dynamic_cast<C3DTobin*>(ThePlayer); }
    /// In the lab with control, past the splash screens and the welcome.
    void InTheLab()
    {
        PastTheSplashAndTheWelcome();
        ASSERT_NE(Tobin(), nullptr);
        ASSERT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
        ASSERT_FALSE(IsPopupOpen());
    }

    SoftLockWatchdog mDog{20.0};
};
}  // namespace

TEST_F(WatchdogInTheGame, staysQuietThroughTheWelcomeWalkingTheMenuAndTheStoryLevelsIntro)
{
    Play(2.0);  // the splash screens, left to run out
    ASSERT_TRUE(PlayUntil([] { return IsPopupOpen(); }, 10.0)) << "the lab's welcome";
    Play(25.0);  // the welcome left open: the game waits for the player
    EXPECT_FALSE(mDog.Tripped()) << mDog.What();
    Press(13);
    Play(1.0);
    ASSERT_NE(Tobin(), nullptr);
    mGame->key_down(38);  // walking
    Play(3.0);
    mGame->key_up(38);
    Press(113);  // the in-game menu, left open
    ASSERT_EQ(MenuOpen, 1);
    Play(25.0);
    EXPECT_TRUE(Tobin()->Frozen);
    Press(113);
    ASSERT_EQ(MenuOpen, 0);
    GameShell->LoadLevel("level1b.gam");  // the yard: its intro takes the camera for a while
    Play(30.0);
    EXPECT_FALSE(mDog.Tripped()) << mDog.What();
    EXPECT_GT(mDog.Longest(W::kNobodyInControl), 1.0) << "the intro held the camera";
    EXPECT_LT(mDog.Longest(W::kNobodyInControl), 20.0);
    EXPECT_LT(mDog.Longest(W::kPlayerFrozen), 1.0);
}

// Each lock made by hand in the lab trips the watchdog with its own kind.
TEST_F(WatchdogInTheGame, tripsOnEachKindOfSoftLockMadeByHand)
{
    struct Case {
        const char* what;
        std::function<void()> lock;
        W::Kind kind;
    };
    const Case cases[] = {
        {"Tobin frozen with nothing running", [] { Tobin()->Frozen = 1; }, W::kPlayerFrozen},
        {"the game paused with nothing running", [] { dynamic_cast<CLevelGame*>(CurrentGame)->SetPaused(true); }, W::kPlayerFrozen},
        {"the camera on nobody", [] { CurrentGame->SetCameraTarget(nullptr); }, W::kNobodyInControl},
        // Set by hand: a fade started by the game is at most 10 s long.
        {"a fade that never ends",
         [] {
             FadeState = 4;
             FadeDuration = FadeTime = 1.0e6f;
             FadeIdle = 0;
         },
         W::kFadeNeverEnds},
        {"the loading picture left up", [] { TheHud->ShowPicture(kHudPictureLoading, true, 0, -1); },
         W::kPictureNeverEnds},
        {"Tobin carried off to no number",
         [] { Tobin()->SetPosition(std::numeric_limits<float>::quiet_NaN(), 0, 0); }, W::kLostPlace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mGame.reset();
        mGame = std::make_unique<HeadlessGame>();
        ASSERT_NO_FATAL_FAILURE(InTheLab());
        Play(2.0);
        mDog.Reset();
        c.lock();
        Play(19.0);
        EXPECT_FALSE(mDog.Tripped()) << mDog.What();
        Play(2.0);
        ASSERT_TRUE(mDog.Tripped());
        EXPECT_EQ(mDog.TrippedKind(), c.kind) << mDog.What();
    }
}
