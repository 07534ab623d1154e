// The real game on its demo data, headless: the splash screens, the first level, and a swap to
// each demo level, with captures a person can look at (written beside this test's build).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "game/app/QelReal.h"
#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levels/GameType.h"
#include "game/levels/LevelGame.h"
#include "game/objects/3DTerrain.h"
#include "game/objects/ObjectList.h"
#include "game/shell/Editor.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"
#include "tests/driver/DemoGameTest.h"
#include "tests/driver/FreshProgramFolder.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/render/OMediaTestScene.h"
#include "toolkit/scene/OMediaCanvasElement.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/video/OMediaWindow.h"

namespace fs = std::filesystem;

namespace {
int32_t Code(const char (&s)[5]) { return int32_t(omt_FourCCFrom(s)); }

class DemoLevels : public DemoGameTest {
protected:
    DemoLevels() : DemoGameTest("gam/level5a.gam") {}

    /// The level's set-up leaves the camera at the origin, level with the ground; until the player
    /// drives it, the captures look from a player's eye height, a little down.
    void LookFromEyeHeight()
    {
        GameViewPort->place(0, 250, -300);
        GameViewPort->set_angles(-600, 0, 0);  // about 13 degrees down
        mGame->pass(1.0 / 30);
    }
    static int Splash() { return SplashElement && !SplashElement->hidden() && SplashElement->get_canvas() ? 1 : 0; }
};

/// The demo game in a program folder of its own, one of whose level files is damaged.
class DamagedLevels : public DemoGameTest {
protected:
    DamagedLevels() : DemoGameTest("gam/level5a.gam") {}
    void SetUp() override
    {
        mOld = fs::current_path();
        const fs::path demo(TP_RUNTIME_DIR);
        if (!fs::exists(demo / "gam/level5a.gam") || !fs::exists(demo / "gam/level1a.gam"))
            GTEST_SKIP() << "no demo data in " << TP_RUNTIME_DIR;
        mDir = fs::temp_directory_path() /
               ("tp-damaged-" + std::to_string(std::hash<std::string>{}(TP_CAPTURE_DIR) % 100000) + "-" +
                std::to_string(ScreenWidth) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(tp_test::MakeFreshProgramFolder(demo, mDir));
    }
    void TearDown() override
    {
        if (HasFailure() && mGame) {  // the run's trace stays in its folder for a look
            std::FILE* f = std::fopen((mDir / "trace.txt").string().c_str(), "w");
            for (const std::string& l : mGame->trace().lines())
                std::fprintf(f ? f : stderr, "%s\n", l.c_str());
            if (f)
                std::fclose(f);
        }
        mGame.reset();
        if (!mOld.empty())
            fs::current_path(mOld);
        std::error_code ec;
        if (!mDir.empty() && !HasFailure())
            fs::remove_all(mDir, ec);
    }
    /// The level file of the copy, damaged by `spoil`, then the game started on the copy.
    void StartWith(const char* file, const std::function<void(std::string&)>& spoil)
    {
        const fs::path path = mDir / "gam" / file;
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        ASSERT_GT(bytes.size(), 8u);
        spoil(bytes);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        fs::current_path(mDir);
        mGame = std::make_unique<HeadlessGame>();
    }
    static bool Told() { return PopupOpen && PopupType == kPopupMessage && std::string(PopupText) == kLevelNotLoadedMessage; }
    static bool InLevel(const char (&code)[5]) { return CurrentGame && CurrentGame->ObjectID == Code(code); }

    fs::path mDir, mOld;
};

// The damages a level file can come with.
void NoGameType(std::string& b) { b.replace(0, 4, "BOT3"); }  // the player's code as its level code
void CutInItsCode(std::string& b) { b.resize(3); }
void CutBeforeThePlayer(std::string& b) { b.resize(b.find("BOT3")); }  // his record's code comes first
}  // namespace

TEST_F(DemoLevels, theSplashScreensShowInTurnAndTheFirstLevelLoads)
{
    ASSERT_TRUE(mGame->loop_would_run());
    ASSERT_NE(GameShell, nullptr);
    ASSERT_NE(CurrentGame, nullptr);
    EXPECT_EQ(CurrentGame->ObjectID, kMainMenuCode);
    EXPECT_EQ(MainWindow ? MainWindow->get_title() : std::string(), "Tobin Proxium");

    mGame->pass(1.0 / 30);
    EXPECT_EQ(GameShell->SplashStage, 0);
    EXPECT_EQ(Splash(), 1);
    const auto title = Capture("splash-title");
    EXPECT_EQ(SplashElement->get_canvas()->get_width(), 640);

    Play(3.1);  // past three seconds: the second screen
    EXPECT_EQ(GameShell->SplashStage, 1);
    const auto second = Capture("splash-demo");
    EXPECT_GT(MeanDifference(title, second), 10.0) << "a new picture";

    Play(3.1);  // the third screen, and the first level is asked for
    EXPECT_EQ(GameShell->SplashStage, 2);
    Play(0.2);  // the delayed load swaps three ticks later
    ASSERT_NE(CurrentGame, nullptr);
    EXPECT_EQ(CurrentGame->ObjectID, Code("LV5A"));
    EXPECT_STREQ(GameShell->CurrentLevelFile, "level5a.gam");
    EXPECT_TRUE(SplashElement->hidden());
    EXPECT_GT(CountObjectsOfType(Code("3TER")), 0);
    EXPECT_EQ(CountObjectsOfType(Code("3SPR")), 2);  // the level file's signs
    EXPECT_EQ(CountObjectsOfType(kMainMenuCode), 1);  // it goes with the next swap

    Play(1.0);  // the loop keeps running the level
    EXPECT_EQ(CurrentGame->ObjectID, Code("LV5A"));
    Play(3.0);
    EXPECT_EQ(GameShell->SplashStage, 3);
    LookFromEyeHeight();
    Capture("level5a");
}

TEST_F(DemoLevels, eachDemoLevelLoadsWithItsTerrainAndLayers)
{
    GameShell->SplashStage = 3;  // straight to the levels
    struct Row {
        const char* file;
        int32_t code;
        float far;
        bool fog;
        const char* capture;
    };
    for (const Row& r : {Row{"level1b.gam", Code("LV1B"), 10000, false, "level1b"},
                         Row{"level1a.gam", Code("LV1A"), 5000, true, "level1a"},
                         Row{"level1.gam", Code("LEV1"), 28000, false, "level1"},
                         Row{"level5a.gam", Code("LV5A"), 16000, true, "level5a-again"}}) {
        SCOPED_TRACE(r.file);
        GameShell->LoadLevel(r.file);
        Play(0.5);
        ASSERT_NE(CurrentGame, nullptr);
        EXPECT_EQ(CurrentGame->ObjectID, r.code);
        EXPECT_GT(CountObjectsOfType(Code("3TER")), 0);
        EXPECT_GT(CountObjectsOfType(Code("3SPR")), 0);
        EXPECT_FLOAT_EQ(WorldLayer->far_plane, r.far);
        EXPECT_EQ(WorldLayer->fog_on, r.fog);
        LookFromEyeHeight();
        Capture(r.capture);
    }
    // The hub at SCENE 30 is day: its sky is the day sky (the lab's start moved the story on).
    SetTask("SCENE", 30);
    GameShell->LoadLevel("level1.gam");
    Play(0.2);
    auto* hub = dynamic_cast<CLevelGame*>(CurrentGame);
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->GetSkyPhase(), 0);
    EXPECT_NE(hub->SkyObject, nullptr);
}

TEST_F(DamagedLevels, aLevelThatCannotBePlayedSendsThePlayerBackToTheLevelHeWasInAndSaysSo)
{
    struct Case {
        const char* name;
        void (*spoil)(std::string&);
    } cases[] = {{"no game type", NoGameType}, {"cut in its code", CutInItsCode}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith("level1a.gam", c.spoil);
        if (HasFatalFailure())
            return;
        PastTheSplashAndTheWelcome();
        ASSERT_TRUE(InLevel("LV5A"));
        ASSERT_NE(Tobin(), nullptr);
        Tobin()->PlayerLoadLevel("level1.gam", "START1");
        ASSERT_TRUE(PlayUntil([] { return InLevel("LEV1"); }, 3.0));
        Play(1.0);
        ASSERT_FALSE(IsPopupOpen());

        Tobin()->PlayerLoadLevel("level1a.gam", "START1");  // as an exit to the hall asks for it
        ASSERT_TRUE(PlayUntil(Told, 3.0));
        EXPECT_TRUE(InLevel("LEV1"));
        EXPECT_STREQ(GameShell->CurrentLevelFile, "level1.gam");
        ASSERT_NE(Tobin(), nullptr);
        EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
        EXPECT_GT(CountObjectsOfType(Code("3TER")), 0);
        Play(0.2);
        Capture(std::string("damaged-level-") + (c.spoil == NoGameType ? "no-game-type" : "cut"));

        Press(13);  // OK: play goes on
        Play(0.3);
        EXPECT_FALSE(IsPopupOpen());
        EXPECT_TRUE(IsGameRunning());
        Press(27);  // and the quit question is there
        Play(0.2);
        EXPECT_TRUE(IsPopupOpen());
        EXPECT_EQ(PopupType, kPopupQuit);
        Press('N');
        Play(0.2);
        EXPECT_FALSE(IsPopupOpen());
        EXPECT_EQ(TheApplication->app_state.quit, 0);
        mGame.reset();
        fs::current_path(mOld);
        ASSERT_TRUE(tp_test::MakeFreshProgramFolder(fs::path(TP_RUNTIME_DIR), mDir));
    }
}

TEST_F(DamagedLevels, aFirstLevelThatCannotBePlayedSaysSoAndTheGameCanStillBeQuit)
{
    struct Case {
        const char* name;
        void (*spoil)(std::string&);
        bool scenery;  // the level's game type and terrain stay behind the message
    } cases[] = {{"cut before the player", CutBeforeThePlayer, true}, {"no game type", NoGameType, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith("level5a.gam", c.spoil);
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 3; ++i)
            Press(27);
        ASSERT_TRUE(PlayUntil(Told, 3.0)) << "the message";
        EXPECT_EQ(Tobin(), nullptr);
        EXPECT_EQ(InLevel("LV5A"), c.scenery);
        EXPECT_EQ(CountObjectsOfType(Code("3TER")) > 0, c.scenery);
        Play(0.5);
        Capture(std::string("damaged-first-level-") + (c.scenery ? "cut" : "no-game-type"));

        Press(13);
        Play(0.3);
        EXPECT_FALSE(IsPopupOpen());
        Press(27);
        Play(0.2);
        ASSERT_TRUE(IsPopupOpen()) << "Escape asks to quit";
        EXPECT_EQ(PopupType, kPopupQuit);
        Press('N');
        Play(3.0);  // no round of retries: nothing more happens
        EXPECT_FALSE(IsPopupOpen());
        size_t said = 0;
        for (const std::string& line : mGame->trace().lines())
            said += line.find("cannot be played") != std::string::npos;
        EXPECT_EQ(said, 1u);
        Press(27);
        Play(0.2);
        ASSERT_TRUE(IsPopupOpen());
        Press('Y');
        EXPECT_EQ(TheApplication->app_state.quit, 1) << "Yes quits";
        mGame.reset();
        fs::current_path(mOld);
        ASSERT_TRUE(tp_test::MakeFreshProgramFolder(fs::path(TP_RUNTIME_DIR), mDir));
    }
}
