// The real game's display, headless, in whichever build this binary was made for: a test scene
// in the game's own layers, the text printer with the fonts of the demo "alpha.omt", captured
// through the test driver. The pictures are left in the build folder for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "game/core/BuildDefaults.h"
#include "game/engine/Alpha.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/render/OMediaTestScene.h"
#include "toolkit/video/OMediaVideoEngine.h"

namespace {
// The demo data lives next to the programs, where the game runs.
class GameDisplay : public ::testing::Test {
protected:
    // The old folder is saved before the skip check because TearDown also runs after a skip and
    // goes back to it. The folder changes before the game is built, since the game finds its data
    // relative to it, and the screen size is read only once the game has set it.
    void SetUp() override
    {
        mOld = std::filesystem::current_path();
        if (!std::filesystem::exists(std::filesystem::path(TP_RUNTIME_DIR) / "alpha.omt"))
            GTEST_SKIP() << "no demo data in " << TP_RUNTIME_DIR;
        std::filesystem::current_path(TP_RUNTIME_DIR);
        mGame = std::make_unique<HeadlessGame>();
        mGame->empty_stage();
        W = ScreenWidth;
        H = ScreenHeight;
        mParts = std::make_unique<TestSceneParts>();
        mParts->build(*GameWorld, *SkyLayer, *WorldLayer, *HudLayer, W, H);
    }
    // The scene parts go before the game whose layers they were built into. InitLayers and the
    // camera reset undo what a test changed. After a skipped SetUp both pointers are null and
    // there may be no viewport, hence the check.
    void TearDown() override
    {
        mParts.reset();
        InitLayers();
        if (GameViewPort) {
            GameViewPort->place(0, 0, 0);
            GameViewPort->set_angles(0, 0, 0);
        }
        mGame.reset();
        std::filesystem::current_path(mOld);
    }

    // One frame with a line of text, captured.
    omt_Ref<OMediaCanvas> Frame(const char* name = nullptr)
    {
        // The text is printed anew for each frame, before the pass that draws it, because a
        // printed line lasts for one frame only.
        PrintAlpha(10, 10, kFontMedium, "SCORE 120");
        mGame->pass();
        auto f = omt_MakeRef<OMediaCanvas>();
        EXPECT_TRUE(mGame->capture(*f));
        if (name)
            mGame->capture_png((std::filesystem::path(TP_CAPTURE_DIR) / (std::string(name) + "-" + std::to_string(W) + "x" +
                                                                        std::to_string(H) + ".png")).string());
        return f;
    }

    bool ScreenOf(float x, float y, float z, int& sx, int& sy) const { return mGame->screen_of(x, y, z, sx, sy); }

    int W = 0, H = 0;
    std::filesystem::path mOld;
    std::unique_ptr<HeadlessGame> mGame;
    std::unique_ptr<TestSceneParts> mParts;
};
}  // namespace

TEST_F(GameDisplay, drawsTheBuildsModeWithTheToolkitsOwnRendererHeadless)
{
    EXPECT_EQ(VideoEngine->get_renderer_name(), "OPEN MEDIA TOOLKIT");
    auto f = Frame();
    // The build decides the size, 320x240 for software and 640x480 otherwise, while the renderer
    // expected above is the same in both.
    EXPECT_EQ(f->get_width(), SoftwareRendering ? 320 : 640);
    EXPECT_EQ(f->get_height(), SoftwareRendering ? 240 : 480);
}

// World points are projected through ScreenOf before their pixels are read, so the same scene
// coordinates serve both screen sizes.
TEST_F(GameDisplay, theSceneShowsEveryPieceWhereItBelongs)
{
    auto f = Frame("scene");
    int sx, sy;
    ASSERT_TRUE(ScreenOf(0, 0, 350, sx, sy));
    bool white = false, grey = false;
    // The search covers H / 10 pixels to each side of the projected centre, a 96x96 square at 480
    // lines and 48x48 at 240. Both checker shades must turn up somewhere in it, so the exact edge
    // between them does not matter.
    for (int y = sy - H / 10; y < sy + H / 10; ++y)
        for (int x = sx - H / 10; x < sx + H / 10; ++x) {
            white = white || Near(PixelAt(f, x, y), {255, 255, 255}, 6);
            grey = grey || Near(PixelAt(f, x, y), {128, 128, 128}, 6);
        }
    EXPECT_TRUE(white && grey) << "the lit checker cube straight ahead";
    ASSERT_TRUE(ScreenOf(-150, 0, 400, sx, sy));
    EXPECT_TRUE(Near(PixelAt(f, sx, sy), {255, 0, 0}, 2)) << "the sprite billboard";
    ASSERT_TRUE(ScreenOf(900, 500, 1500, sx, sy));
    EXPECT_TRUE(Near(PixelAt(f, sx, sy), {160, 160, 160}, 8)) << "the wall half way through the fog";
    EXPECT_TRUE(Near(PixelAt(f, W / 8, H / 6), {0, 0, 255}, 2)) << "the sky ahead";
    EXPECT_TRUE(Near(PixelAt(f, 0, H - 1), {0, 255, 0}, 1)) << "the picture anchored bottom-left";
    // Column 39 is still green and column 40 is not, which fixes the picture's width at 40 pixels
    // on either screen size.
    EXPECT_TRUE(Near(PixelAt(f, 39, H - 20), {0, 255, 0}, 1));
    EXPECT_FALSE(Near(PixelAt(f, 40, H - 1), {0, 255, 0}, 60));
    // The 'MED' font of the demo data: pale yellow glyphs with a black outline, from (10, 10).
    int text = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 200; ++x)
            text += Near(PixelAt(f, x, y), {255, 236, 120}, 3);
    EXPECT_GT(text, 100) << "the printed line";
    EXPECT_FALSE(Near(PixelAt(f, 5, 5), {255, 236, 120}, 3));
}

TEST_F(GameDisplay, theSkyTurnsWithTheCameraButNeverMovesWithIt)
{
    // These three pieces would shift on the screen when the camera moves. With them hidden, a
    // difference between the two frames could only come from the sky or from something else that
    // should stand still.
    mParts->cube.hide();
    mParts->wall.hide();
    mParts->sprite.hide();
    auto before = Frame();
    GameViewPort->place(4000, 200, -9000);
    auto moved = Frame();
    EXPECT_LT(MeanDifference(before, moved), 0.01);
    struct Case {
        int ay;
        TestRGB centre;
    } cases[] = {{4096, {255, 0, 255}}, {8192, {255, 255, 0}}, {12288, {0, 255, 255}}, {0, {0, 0, 255}}};
    // A full turn is 16384 units, so the cases look a quarter, a half and three quarters round,
    // each at a face of another colour. The last goes back to 0 and must find the blue of the
    // start.
    for (const Case& c : cases) {
        GameViewPort->set_angles(0, c.ay, 0);
        auto f = Frame(c.ay == 4096 ? "sky-turned" : nullptr);
        EXPECT_TRUE(Near(PixelAt(f, W / 2, H / 2), c.centre, 1)) << c.ay;
    }
}

TEST_F(GameDisplay, textIsCentredBothWaysAndGoneTheFrameAfter)
{
    // Without the scene the screen is black, so a pixel brighter than the threshold belongs to the
    // text.
    mParts.reset();
    // A coordinate of -1 asks for centring on that axis.
    PrintAlpha(-1, -1, kFontBig, "88");
    mGame->pass();
    OMediaCanvas shown;
    ASSERT_TRUE(mGame->capture(shown));
    // The box starts inside out, so the first lit pixel sets all four sides. With no lit pixel
    // maxx stays -1 and the assertion below stops the test before a meaningless centre is used.
    int minx = W, maxx = -1, miny = H, maxy = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            TestRGB p = PixelAt(shown, x, y);
            if (p.r + p.g + p.b > 60) {
                minx = std::min(minx, x);
                maxx = std::max(maxx, x);
                miny = std::min(miny, y);
                maxy = std::max(maxy, y);
            }
        }
    ASSERT_GE(maxx, 0);
    EXPECT_NEAR((minx + maxx) / 2.0, W / 2.0, 4);
    EXPECT_NEAR((miny + maxy) / 2.0, H / 2.0, 4);
    // This pass prints nothing, so the middle of the old text box must be black again.
    mGame->pass();
    OMediaCanvas gone;
    ASSERT_TRUE(mGame->capture(gone));
    EXPECT_TRUE(Near(PixelAt(gone, (minx + maxx) / 2, (miny + maxy) / 2), {0, 0, 0}, 1));
}
