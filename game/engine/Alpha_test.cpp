/*
 * Checks the text printer inside a headless game, using a font database written for the purpose.
 * Glyph widths are computed from canvas ids, so expected positions can be worked out from the id
 * table. The expectations assume a 640 by 480 screen, whose centre is world (0, 0). Most checks
 * read the sprite pool directly; a few run whole passes and look at captured pixels.
 * HideUnusedText is called between prints where a case needs to start from sprite 0 again.
 */
#include "game/engine/Alpha.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/BuildDefaults.h"
#include "game/engine/AssetTestFiles.h"
#include "game/engine/Gfx.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/render/OMediaTestScene.h"
#include "toolkit/scene/OMediaCanvasElement.h"

namespace {
// Glyph canvas ids 0..131 each exist, width 4 + id % 7 and height 12, except the 'TIME' digits
// (118..127), which are 9 high, and the "0" of 'LARG' and 'BIG' (131), which is 15 high: odd
// line heights for the centring. Opaque white, so captures show them.
int GlyphWidth(int id) { return 4 + id % 7; }
int GlyphHeight(int id)
{
    if (id >= 118 && id <= 127)
        return 9;
    return id == 131 ? 15 : 12;
}

// Writes "alpha.omt" into a folder of its own and starts a game there. The file has to exist
// before the game starts, since the tests expect to find the font database open.
class Printer : public ::testing::Test {
protected:
    void SetUp() override
    {
        OMediaOmtWriter w;
        for (int id = 0; id <= 131; ++id) {
            OMediaCanvas c(GlyphWidth(id), GlyphHeight(id));
            c.fill(0xFFFFFFFFu);
            w.add_canvas(id, "", c);
        }
        OMediaCanvas loading(640, 480);
        loading.fill(0xFF102030u);
        // Id 200 lies beyond the font ids; the printer asks for this canvas by its name.
        w.add_canvas(200, "Loading", loading);
        ASSERT_TRUE(w.write_to_file((mFolder.dir() / "alpha.omt").string()));
        mGame = std::make_unique<HeadlessGame>();
    }
    void TearDown() override
    {
        // The game ends while its working folder still exists; mFolder is destroyed later.
        mGame.reset();
        // Undoes the change made by the software build test, so that later tests see the starting
        // value.
        SoftwareRendering = mSoftware;
    }

    /// The x of each sprite placed since the last hide.
    std::vector<float> Xs() const
    {
        std::vector<float> xs;
        for (int i = 0; i < AlphaSpritesUsed(); ++i)
            xs.push_back(AlphaSprite(i)->x);
        return xs;
    }

    AssetFolder mFolder{"alpha"};
    std::unique_ptr<HeadlessGame> mGame;
    const bool mSoftware = SoftwareRendering;
};
}  // namespace

// Covers the irregular places of the id table. Letters count up from the font's first one, so 'Z'
// of font 0 is 92 + 25 = 117, and 'TIME' shares its letters with 'MED', so its 'B' is 11. Code
// 12345 matches no font and falls back to font 0.
TEST_F(Printer, theGlyphTableFollowsTheFixedIdsOfEachFont)
{
    ASSERT_NE(AlphaDatabase, nullptr);
    struct Case {
        long font;
        char c;
        int id;  // -1: no glyph
    } cases[] = {
        {kFontMedium, '0', 0},  {kFontMedium, '1', 8},  {kFontMedium, '9', 9},  {kFontMedium, 'A', 10},
        {kFontMedium, 'Z', 35}, {kFontMedium, ' ', 129}, {kFontLarge, '0', 131}, {kFontLarge, '4', 44},
        {kFontLarge, 'A', 46},  {kFontBig, ' ', 128},    {kFontBig, '9', 39},    {kFontTime, '0', 118},
        {kFontTime, '9', 119},  {kFontTime, 'B', 11},    {kFontTime, ' ', -1},   {kFontSmall, ' ', 130},
        {kFontSmall, '5', 87},  {0, 'A', 92},            {0, ' ', -1},           {12345, 'Z', 117},
        {kFontMedium, '!', -1}, {kFontMedium, '_', -1},
    };
    for (const Case& k : cases) {
        OMediaCanvas* g = AlphaGlyph(k.font, k.c);
        if (k.id < 0) {
            EXPECT_EQ(g, nullptr) << k.font << " '" << k.c << "'";
            continue;
        }
        ASSERT_NE(g, nullptr) << k.font << " '" << k.c << "'";
        EXPECT_EQ(g->db_id(), k.id) << k.font << " '" << k.c << "'";
    }
}

// The point (10, 20) becomes x = 10 - 320 = -310 and y = 240 - 20 = 220. 'A' is canvas 10 with
// width 4 + 10 % 7 = 7, so the '7' after it starts at -303.
TEST_F(Printer, textIsPlacedFromTheTopLeftCornerInScreenPixels)
{
    PrintAlpha(10, 20, kFontMedium, "A%d", 7);
    ASSERT_EQ(AlphaSpritesUsed(), 2);
    OMediaCanvasElement* a = AlphaSprite(0);
    EXPECT_FLOAT_EQ(a->x, 10 - 320);
    EXPECT_FLOAT_EQ(a->y, 240 - 20);
    EXPECT_FLOAT_EQ(a->get_width(), GlyphWidth(10));
    EXPECT_FLOAT_EQ(a->get_height(), 12);
    EXPECT_FLOAT_EQ(AlphaSprite(1)->x, 10 - 320 + GlyphWidth(10));
    EXPECT_EQ(AlphaSprite(1)->get_canvas()->db_id(), 2);  // '7' of 'MED'
    EXPECT_EQ(a->getlayer(), TextLayer);
    EXPECT_EQ(a->getworld(), GameWorld);
    EXPECT_EQ(a->id, omt_FourCCFrom("ALPH"));
    EXPECT_EQ(a->get_blend_src(), 6);
    EXPECT_EQ(a->get_blend_dest(), 7);
    EXPECT_EQ(a->get_color(), OMediaFARGBColor(1, 1, 1, 1));
    EXPECT_FALSE(a->hidden());
}

// "AB" is 7 + 8 = 15 wide, so it starts at -15 / 2 = -7 and 'B' follows at 0. The later "Z" is 4
// wide and starts at -2, which shows that the first line's width is not carried over.
TEST_F(Printer, minusOneCentresTheLineOnBothAxes)
{
    PrintAlpha(-1, -1, kFontMedium, "AB");
    const int wa = GlyphWidth(10), wb = GlyphWidth(11);
    ASSERT_EQ(AlphaSpritesUsed(), 2);
    EXPECT_FLOAT_EQ(AlphaSprite(0)->x, float(-(wa + wb) / 2));
    EXPECT_FLOAT_EQ(AlphaSprite(1)->x, float(-(wa + wb) / 2 + wa));
    EXPECT_FLOAT_EQ(AlphaSprite(0)->y, 6);  // half the height of the font's "0"
    // A second centred line of the same frame is centred on its own.
    PrintAlpha(-1, 100, kFontMedium, "Z");
    ASSERT_EQ(AlphaSpritesUsed(), 3);
    EXPECT_FLOAT_EQ(AlphaSprite(2)->x, float(-GlyphWidth(35) / 2));
    EXPECT_FLOAT_EQ(AlphaSprite(2)->y, 240 - 100);
}

// For height 9 the top is 240 - 4.5 = 235.5, cut to 235, which gives y = 5. Halving 9 to 4 first
// would give a top of 236 and y = 4. Height 15 goes the same way: 232.5 is cut to 232, and y is 8.
TEST_F(Printer, aCentredLineSitsHalfItsHeightAboveTheMiddleTruncatedOnce)
{
    // The top is 240 - height / 2 in whole pixels, cut once: an odd height puts the line's
    // top half a pixel higher, never a pixel lower.
    struct Case {
        long font;
        int height;  // of the font's "0"
        float y;     // toolkit y of the line, upward from the centre
    } cases[] = {{kFontMedium, 12, 6}, {kFontTime, 9, 5}, {kFontLarge, 15, 8}, {kFontBig, 15, 8}};
    for (const Case& c : cases) {
        ASSERT_EQ(AlphaGlyph(c.font, '0')->get_height(), c.height);
        PrintAlpha(0, -1, c.font, "0");
        ASSERT_EQ(AlphaSpritesUsed(), 1) << c.height;
        EXPECT_FLOAT_EQ(AlphaSprite(0)->y, c.y) << c.height;
        // Starts the count again, so that each case finds its glyph in sprite 0.
        HideUnusedText();
    }
}

// '{' is code 123, which toupper leaves alone and which lies above the last glyph code, 95. 'B'
// therefore follows 'A' directly.
TEST_F(Printer, lowerCasePrintsAsCapitalsAndCharactersWithoutAGlyphNeitherPlaceNorAdvance)
{
    PrintAlpha(0, 0, kFontMedium, "a{b");
    ASSERT_EQ(AlphaSpritesUsed(), 2);
    EXPECT_EQ(AlphaSprite(0)->get_canvas()->db_id(), 10);
    EXPECT_EQ(AlphaSprite(1)->get_canvas()->db_id(), 11);
    EXPECT_FLOAT_EQ(AlphaSprite(1)->x, AlphaSprite(0)->x + GlyphWidth(10));
    HideUnusedText();
    // These fall on both sides of the range: tab is below 32, the backquote is 96, just past the
    // end, and \x80 is negative where char is signed.
    PrintAlpha(0, 0, kFontMedium, "\x80~`\t");
    EXPECT_EQ(AlphaSpritesUsed(), 0);
}

// In 'TIME' the '1' is canvas 127 and 5 wide, so the '2' starts 5 pixels on. In 'MED' the '1' is 5
// wide and the space 7, which puts the '2' 12 pixels on.
TEST_F(Printer, theTimeFontHasNoSpaceSoDigitsEitherSideTouch)
{
    PrintAlpha(0, 0, kFontTime, "1 2");
    ASSERT_EQ(AlphaSpritesUsed(), 2);
    EXPECT_FLOAT_EQ(AlphaSprite(1)->x, AlphaSprite(0)->x + GlyphWidth(127));
    HideUnusedText();
    PrintAlpha(0, 0, kFontMedium, "1 2");  // 'MED' has one
    ASSERT_EQ(AlphaSpritesUsed(), 3);
    EXPECT_FLOAT_EQ(AlphaSprite(2)->x, AlphaSprite(0)->x + GlyphWidth(8) + GlyphWidth(129));
}

// Font 0 has no space, so three characters use two sprites.
TEST_F(Printer, anUnknownFontCodeUsesFontZero)
{
    PrintAlpha(0, 0, 42, "A B");
    ASSERT_EQ(AlphaSpritesUsed(), 2);
    EXPECT_EQ(AlphaSprite(0)->get_canvas()->db_id(), 92);
}

// After the second pass the sprites are hidden already, but the captured picture still shows them,
// because hiding follows the render. The pixel (12, 12) lies inside the 'H', which starts at (10,
// 10) and is 7 wide and 12 high.
TEST_F(Printer, textPrintedInOneFrameIsGoneInTheNext)
{
    mGame->pass();
    PrintAlpha(10, 10, kFontMedium, "HI");
    mGame->pass();  // renders the text, then hides it
    EXPECT_EQ(AlphaSpritesUsed(), 0);
    EXPECT_TRUE(AlphaSprite(0)->hidden());
    OMediaCanvas shown;
    ASSERT_TRUE(mGame->capture(shown));
    EXPECT_TRUE(Near(PixelAt(shown, 12, 12), {255, 255, 255}, 1));
    mGame->pass();
    OMediaCanvas next;
    ASSERT_TRUE(mGame->capture(next));
    EXPECT_TRUE(Near(PixelAt(next, 12, 12), {0, 0, 0}, 1));
}

// Two limits apply in turn: the text buffer cuts 300 characters to 255, then the pool stops at
// 250. The further "B" finds no sprite left.
TEST_F(Printer, moreThan250CharactersInAFrameDrawOnlyTheFirst250)
{
    std::string line(300, 'A');
    PrintAlpha(0, 0, kFontSmall, "%s", line.c_str());
    EXPECT_EQ(AlphaSpritesUsed(), kAlphaSprites);
    PrintAlpha(0, 0, kFontSmall, "B");
    EXPECT_EQ(AlphaSpritesUsed(), kAlphaSprites);
    HideUnusedText();
    EXPECT_EQ(AlphaSpritesUsed(), 0);
}

// The match ignores case, and printing again keeps the same banner. HideUnusedText touches only
// the pool, so the picture is still there two passes later; its fill colour is what the centre
// pixel shows.
TEST_F(Printer, loadingShowsTheLoadingPictureInTheHardwareBuild)
{
    ASSERT_FALSE(SoftwareRendering);
    PrintAlpha(5, 5, kFontMedium, "LoAdInG");
    EXPECT_EQ(AlphaSpritesUsed(), 0);
    OMediaCanvasElement* banner = LoadingBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->id, omt_FourCCFrom("LOAD"));
    EXPECT_EQ(banner->getlayer(), TextLayer);
    ASSERT_NE(banner->get_canvas(), nullptr);
    EXPECT_EQ(banner->get_canvas()->db_name(), "Loading");
    EXPECT_TRUE(banner->get_canvas()->display_switch1() || banner->get_canvas()->display_switch2());
    EXPECT_FLOAT_EQ(banner->x, -320);
    EXPECT_FLOAT_EQ(banner->y, 240);
    EXPECT_FLOAT_EQ(banner->get_width(), 640);
    PrintAlpha(0, 0, kFontMedium, "loading");
    EXPECT_EQ(LoadingBanner(), banner);
    mGame->pass();
    mGame->pass();  // it stays: it is no pooled text
    OMediaCanvas frame;
    ASSERT_TRUE(mGame->capture(frame));
    EXPECT_TRUE(Near(PixelAt(frame, 320, 240), {0x10, 0x20, 0x30}, 1));
    // The reset deletes the banner and does not build another; that waits for the next "loading".
    ResetAlpha();
    EXPECT_EQ(LoadingBanner(), nullptr);
}

// With the flag set, the seven letters take seven pooled sprites.
TEST_F(Printer, loadingIsOrdinaryTextInTheSoftwareBuild)
{
    SoftwareRendering = true;
    PrintAlpha(0, 0, kFontMedium, "Loading");
    EXPECT_EQ(LoadingBanner(), nullptr);
    EXPECT_EQ(AlphaSpritesUsed(), 7);
}

// Closing clears the glyph table but keeps the pool, so sprite 0 can still be examined: hidden and
// in no world. Opening again makes the same text print.
TEST_F(Printer, aMissingFontDatabasePrintsNothing)
{
    UnInitAlpha();
    EXPECT_EQ(AlphaDatabase, nullptr);
    EXPECT_EQ(AlphaGlyph(kFontMedium, 'A'), nullptr);
    PrintAlpha(0, 0, kFontMedium, "ABC");
    EXPECT_EQ(AlphaSpritesUsed(), 0);
    EXPECT_TRUE(AlphaSprite(0)->hidden());
    EXPECT_EQ(AlphaSprite(0)->getworld(), nullptr);
    PrintAlpha(0, 0, kFontMedium, "loading");  // no picture to show: an empty banner
    ASSERT_NE(LoadingBanner(), nullptr);
    EXPECT_EQ(LoadingBanner()->get_canvas(), nullptr);
    InitAlpha();
    PrintAlpha(0, 0, kFontMedium, "ABC");
    EXPECT_EQ(AlphaSpritesUsed(), 3);
}

// Setting the current mode again still restarts the printer: the sprite count returns to 0, and
// the glyphs are there for the next print.
TEST_F(Printer, aModeChangeClosesAndReopensThePrinter)
{
    PrintAlpha(0, 0, kFontMedium, "A");
    OMediaDataBase* before = AlphaDatabase;
    SetDisplayMode(ScreenWidth, ScreenHeight, ScreenDepth, SoftwareRendering);
    EXPECT_EQ(AlphaSpritesUsed(), 0);
    ASSERT_NE(AlphaDatabase, nullptr);
    (void)before;
    PrintAlpha(0, 0, kFontMedium, "A");
    EXPECT_EQ(AlphaSpritesUsed(), 1);
}
