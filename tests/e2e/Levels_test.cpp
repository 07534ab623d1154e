// The real game on its demo data, headless: the splash screens, the first level, and a swap to
// each demo level, with captures a person can look at (written beside this test's build).
#include <gtest/gtest.h>

#include <filesystem>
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
#include "tests/driver/DemoGameTest.h"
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
