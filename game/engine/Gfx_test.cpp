/*
 * These tests run each case against a fresh headless game and read the results from the display
 * globals and the trace. A test that needs its own hardware hands a card list to UseCards, then
 * either refreshes the engine's list and calls one chooser directly, or lets SetDisplayMode run
 * the whole choice. Others write the screen sizes, layer fields or camera angles straight into the
 * globals. These globals are shared by the whole program, so the fixture puts the build settings
 * back after each test.
 */
#include "game/engine/Gfx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/render/OMediaGLRenderer.h"
#include "toolkit/scene/OMediaCanvasElement.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/scene/OMediaWorld.h"
#include "toolkit/video/OMediaVideoEngine.h"
#include "toolkit/video/OMediaWindow.h"

namespace {
// Starts the game and puts the build defaults back afterwards, whatever a test changed.
class Display : public ::testing::Test {
protected:
    void SetUp() override { mGame = std::make_unique<HeadlessGame>(); }
    void TearDown() override
    {
        mGame.reset();
        // The engine was given the address of mCards, which dies with the fixture, so the pointer
        // is withdrawn here.
        OMediaVideoEngine::set_test_cards(nullptr);
        SoftwareRendering = mSoftware;
        ScreenDepth = mDepth;
        ScreenHeight = mHeight;
        ScreenWidth = mWidth;
        ScreenScaleX = mScaleX;
        ScreenScaleY = mScaleY;
        // The viewport is not deleted with the game, so angles left by a camera test would carry
        // over into the next one. Its position is not reset here.
        if (GameViewPort)
            GameViewPort->set_angles(0, 0, 0);
    }

    /// Makes the engine see these cards at the next SetDisplayMode.
    void UseCards(std::vector<OMediaVideoCard> cards)
    {
        // The list is kept in a member because the engine receives only its address; a local list
        // would be gone by the next refresh.
        mCards = std::move(cards);
        OMediaVideoEngine::set_test_cards(&mCards);
    }

    std::unique_ptr<HeadlessGame> mGame;
    std::vector<OMediaVideoCard> mCards;
    // These are read while the fixture is constructed, before SetUp starts the game, so they hold
    // the settings as they were before the test touched anything.
    const bool mSoftware = SoftwareRendering;
    const int16_t mDepth = ScreenDepth, mHeight = ScreenHeight, mWidth = ScreenWidth;
    const float mScaleX = ScreenScaleX, mScaleY = ScreenScaleY;
};

// Builds a card for the fake list. In the cases below, flags 5 is reported as a primary 3-D card
// and 1 as a secondary one, while 4 and 0 count as not 3-D.
OMediaVideoCard Card(const char* name, uint32_t flags, std::vector<OMediaVideoMode> modes = OMediaVideoEngine::standard_modes(),
                     std::vector<const char*> renderers = {"OPEN MEDIA TOOLKIT"})
{
    OMediaVideoCard c;
    c.name = name;
    c.flags = flags;
    c.modes = std::move(modes);
    // Each renderer is of the software kind whatever its name, so an entry called OPENGL does not
    // need a GL window. The test of a failing renderer therefore fills in its own list.
    for (const char* r : renderers)
        c.renderers.push_back({r, omt_RendererKind::Software});
    return c;
}
}  // namespace

TEST_F(Display, startUpMakesTheWindowEngineWorldAndViewportOnce)
{
    ASSERT_NE(MainWindow, nullptr);
    EXPECT_TRUE(MainWindow->is_offscreen());
    EXPECT_TRUE(MainWindow->is_shown());
    ASSERT_NE(VideoEngine, nullptr);
    EXPECT_EQ(MainWindow->get_video_engine(), VideoEngine);
    ASSERT_NE(GameViewPort, nullptr);
    EXPECT_EQ(GameViewPort->getwindow(), MainWindow);
    EXPECT_EQ(GameViewPort->getsupervisor(), MainWindow);
    EXPECT_EQ(GameViewPort->getlayer(), WorldLayer);
    EXPECT_EQ(GameViewPort->get_bounds(), (OMediaRect{0, 0, 640, 480}));
    EXPECT_TRUE(GameViewPort->follows_window_width());
    EXPECT_TRUE(GameViewPort->follows_window_height());
    // The second calls must keep what exists: the same viewport address, and still five layers
    // rather than ten.
    CGameViewPort* vp = GameViewPort;
    InitViewPort();
    EXPECT_EQ(GameViewPort, vp);
    InitDisplay();
    EXPECT_EQ(GameWorld->layers().size(), 5u);
}

TEST_F(Display, theHardwareBuildWithoutAGlWindowFallsBackToTheSoftwareRenderer)
{
    const OMediaVideoCard* card = VideoEngine->get_current_video_card();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->name, "Linux display");
    EXPECT_TRUE(mGame->trace().contains("Using First Video Card: Linux display"));
    ASSERT_NE(VideoEngine->get_renderer(), nullptr);
    EXPECT_EQ(VideoEngine->get_renderer_name(), "OPEN MEDIA TOOLKIT");
    EXPECT_EQ(VideoEngine->get_current_mode(), (OMediaVideoMode{640, 480, 16}));
    EXPECT_EQ(MainWindow->get_width(), 640);
    // Only the renderer fell back; the flag that selects the software build stays false.
    EXPECT_FALSE(SoftwareRendering);
}

// The first case lists the primary 3-D card ahead of the secondary one, so list order alone would
// pick wrongly. The last case has a 3-D card too, but the software build ignores it.
TEST_F(Display, findBestVideoCardPrefersASecondary3DCardThenAPrimaryOneThenTheFirst)
{
    struct Case {
        std::vector<OMediaVideoCard> cards;
        bool software;
        const char* chosen;
        const char* trace;
    } cases[] = {
        {{Card("plain", 4), Card("primary3d", 5), Card("second3d", 1)}, false, "second3d", "Secondary 3D Card found: second3d"},
        {{Card("plain", 4), Card("primary3d", 5)}, false, "primary3d", "Primary 3D Card found: primary3d"},
        {{Card("plain", 4), Card("other", 0)}, false, "plain", "Using First Video Card: plain"},
        {{Card("plain", 4), Card("second3d", 1)}, true, "plain", "Using First Video Card: plain"},
    };
    for (const Case& c : cases) {
        UseCards(c.cards);
        VideoEngine->refresh_card_list();
        // FindBestVideoCard takes no argument and goes by this global, unlike FindRenderer below,
        // which is told the build by its parameter.
        SoftwareRendering = c.software;
        // Without this, a line traced by an earlier case could satisfy the checks of this one.
        mGame->trace().clear();
        const OMediaVideoCard* got = FindBestVideoCard();
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->name, c.chosen);
        EXPECT_TRUE(mGame->trace().contains("FindBestVideoCard()"));
        EXPECT_TRUE(mGame->trace().contains(c.trace)) << c.trace;
    }
    // An empty list is not the same as no list: the engine still gets a valid pointer, and finds
    // no cards behind it.
    UseCards({});
    VideoEngine->refresh_card_list();
    EXPECT_EQ(FindBestVideoCard(), nullptr);
}

// The order of the preferences decides, not the order on the card: DIRECT3D HAL wins although it
// is offered last. Matching ignores case, and the result carries the engine's own spelling, such
// as "OpenGL".
TEST_F(Display, findRendererSearchesThePreferencesAndFallsBackToTheFirst)
{
    struct Case {
        std::vector<const char*> offered;
        bool software;
        const char* chosen;  // nullptr: none
    } cases[] = {
        {{"OPEN MEDIA TOOLKIT", "OPENGL", "DIRECT3D HAL"}, false, "DIRECT3D HAL"},
        {{"open media toolkit", "OpenGL"}, false, "OpenGL"},
        {{"RGB EMULATION", "OPEN MEDIA TOOLKIT"}, false, "RGB EMULATION"},
        {{"OPENGL", "Open Media Toolkit"}, true, "Open Media Toolkit"},  // only entry 4 is tried
        {{"OPENGL", "DIRECT3D HAL"}, true, "OPENGL"},                    // none matches: the first
        {{"SOMETHING", "ELSE"}, false, "SOMETHING"},
        {{}, false, nullptr},
    };
    for (const Case& c : cases) {
        UseCards({Card("card", 4, OMediaVideoEngine::standard_modes(), c.offered)});
        VideoEngine->refresh_card_list();
        // The renderers searched are those of the selected card, so it has to be selected first,
        // with a pointer taken after the refresh.
        VideoEngine->select_video_card(&VideoEngine->get_video_cards()[0]);
        const OMediaRendererDef* r = FindRenderer(c.software);
        if (!c.chosen) {
            EXPECT_EQ(r, nullptr);
            continue;
        }
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->name, c.chosen);
    }
}

TEST_F(Display, theSoftwareBuildTriesOnlyItsOwnRendererAndUsesTheFirstCard)
{
    UseCards({Card("first", 4, OMediaVideoEngine::standard_modes(), {"OPENGL", "OPEN MEDIA TOOLKIT"}),
              Card("fast", 1, OMediaVideoEngine::standard_modes(), {"DIRECT3D HAL"})});
    // The global must be set before the call, because the card is chosen by it and not by the last
    // argument. With false here, the secondary 3-D card "fast" would win.
    SoftwareRendering = true;
    SetDisplayMode(320, 240, 32, true);
    ASSERT_NE(VideoEngine->get_current_video_card(), nullptr);
    EXPECT_EQ(VideoEngine->get_current_video_card()->name, "first");
    EXPECT_EQ(VideoEngine->get_renderer_name(), "OPEN MEDIA TOOLKIT");
    EXPECT_EQ(ScreenWidth, 320);
    EXPECT_EQ(ScreenHeight, 240);
    EXPECT_EQ(ScreenDepth, 32);
    // The scales are relative to the 640 x 480 design: 320 / 640 and 240 / 480 both give 0.5.
    EXPECT_FLOAT_EQ(ScreenScaleX, 0.5f);
    EXPECT_FLOAT_EQ(ScreenScaleY, 0.5f);
    EXPECT_TRUE(SoftwareRendering);
    EXPECT_EQ(GameViewPort->get_bounds(), (OMediaRect{0, 0, 320, 240}));
}

TEST_F(Display, aRendererThatCannotBeMadeFallsBackToTheToolkitsOwn)
{
    // OPENGL is preferred over the toolkit's renderer and is chosen first; being of the window
    // kind it then cannot be made offscreen, which forces the fallback.
    OMediaVideoCard card = Card("card", 5);
    card.renderers = {{"OPENGL", omt_RendererKind::Window}, {"OPEN MEDIA TOOLKIT", omt_RendererKind::Software}};
    UseCards({card});
    SetDisplayMode(640, 480, 16, false);  // no GL window offscreen
    EXPECT_TRUE(mGame->trace().contains("SetDisplayMode: renderer OPENGL cannot be made"));
    EXPECT_EQ(VideoEngine->get_renderer_name(), "OPEN MEDIA TOOLKIT");
    ASSERT_NE(VideoEngine->get_renderer(), nullptr);
}

TEST_F(Display, aModeTheCardLacksChangesNothing)
{
    // 640 x 480 at 32 bits only: the hardware build's 16-bit request is not met.
    UseCards({Card("card", 5, {{640, 480, 32}, {320, 240, 16}}, {"OPENGL", "OPEN MEDIA TOOLKIT"})});
    // The address is kept so that the check below also catches a renderer that was deleted and
    // made again under the same name.
    OMediaGLRenderer* renderer = VideoEngine->get_renderer();
    const std::string name = VideoEngine->get_renderer_name();
    mGame->trace().clear();
    SetDisplayMode(640, 480, 16, true);
    EXPECT_TRUE(mGame->trace().contains("SetDisplayMode(640,480,16,1)"));
    // The argument asks for software, yet a 3-D card is reported: the card is chosen by the old
    // flag, before the mode is checked.
    EXPECT_TRUE(mGame->trace().contains("Primary 3D Card found: card"));
    EXPECT_EQ(ScreenWidth, 640);
    EXPECT_EQ(ScreenHeight, 480);
    EXPECT_EQ(ScreenDepth, 16);
    EXPECT_FALSE(SoftwareRendering) << "the software flag is not taken either";
    EXPECT_EQ(VideoEngine->get_renderer(), renderer);
    EXPECT_EQ(VideoEngine->get_renderer_name(), name);
    EXPECT_EQ(VideoEngine->get_current_mode(), (OMediaVideoMode{640, 480, 16}));

    // Width and height match the second mode, but depth 24 does not match its 16, so this request
    // is refused as well and the scale stays at 1.
    SetDisplayMode(320, 240, 24, false);
    EXPECT_EQ(ScreenWidth, 640);
    EXPECT_FLOAT_EQ(ScreenScaleX, 1.0f);
    EXPECT_EQ(MainWindow->get_width(), 640);
}

TEST_F(Display, initLayersGivesEachLayerItsSettings)
{
    // Three settings are spoiled first, so the checks show that InitLayers writes them and does
    // not merely find the start-up values.
    SkyLayer->flags = 0;
    WorldLayer->far_plane = 1;
    HudLayer->flags = 0;
    InitLayers();
    EXPECT_EQ(SkyLayer->flags, 0x287u);
    EXPECT_FLOAT_EQ(SkyLayer->far_plane, 1000000.0f);
    EXPECT_EQ(WorldLayer->flags, 0x9Cu);
    EXPECT_FLOAT_EQ(WorldLayer->far_plane, FarPlane);
    EXPECT_TRUE(WorldLayer->flags2 & omlf2_Bilinear);
    for (OMediaLayer* l : {BackdropLayer, HudLayer, TextLayer}) {
        EXPECT_EQ(l->flags, 0x184u);
        EXPECT_FLOAT_EQ(l->scale_2d, 1.0f);
        EXPECT_FLOAT_EQ(l->depth_2d, 0.0f);
    }
    // The flags are emptied first, so this shows that the software build does not set the filter
    // bit; it does not show that InitLayers would clear one already set.
    WorldLayer->flags2 = 0;
    SoftwareRendering = true;
    InitLayers();
    EXPECT_FALSE(WorldLayer->flags2 & omlf2_Bilinear) << "the software build filters nothing";
}

TEST_F(Display, layerFlagsAreSetAndClearedByMaskAndANullLayerIsIgnored)
{
    WorldLayer->flags = 0x9C;
    // Setting adds bits and keeps the rest: 0x9C becomes 0xBC. Clearing 0x88 then removes two bits
    // that were both set, and 0xBC becomes 0x34.
    SetLayerFlags(WorldLayer, omlf_Lighting);
    EXPECT_EQ(WorldLayer->flags, 0xBCu);
    ClearLayerFlags(WorldLayer, 0x88);
    EXPECT_EQ(WorldLayer->flags, 0x34u);
    SetLayerFlags(nullptr, 1);
    ClearLayerFlags(nullptr, 1);
}

// The value comes from the state after the step. From 0 the state becomes 32767, whose upper half
// is 0. From 1 it becomes 1697292, and 1697292 / 65536 is 25 with the remainder dropped.
TEST_F(Display, nextRandomFromZeroAndFromOne)
{
    ASSERT_NE(RandomState, nullptr);
    *RandomState = 0;
    EXPECT_EQ(NextRandom(), 0u);
    EXPECT_EQ(*RandomState, 32767u);
    *RandomState = 1;
    EXPECT_EQ(NextRandom(), 25u);
    EXPECT_EQ(*RandomState, 1664525u + 32767u);
    *RandomState = 0;
    EXPECT_EQ(NextRandom(9), 0u);  // a value in 0..9 from the upper bits
}

TEST_F(Display, placeCaptionSizesAndPlacesInDesignUnits)
{
    auto canvas = omt_MakeRef<OMediaCanvas>(200, 100);
    OMediaCanvasElement e;
    e.set_canvas(canvas);
    e.hide();
    // The size and scales are written by hand, with no change of mode. The factors are 1/640 and
    // 1/480, so both scales come to about 0.5.
    ScreenWidth = 320;
    ScreenHeight = 240;
    ScreenScaleX = 320 * 0.0015625f;
    ScreenScaleY = 240 * 0.0020833334f;
    PlaceCaption(-1, -1, &e);
    // The 200 x 100 canvas shrinks to 100 x 50. The origin is the middle of the screen with y
    // upward and the element hangs from its top left corner, so centring gives x = -100 / 2 and y
    // = 50 / 2.
    EXPECT_FLOAT_EQ(e.get_width(), 100);
    EXPECT_FLOAT_EQ(e.get_height(), 50);
    EXPECT_FLOAT_EQ(e.x, -50);
    EXPECT_FLOAT_EQ(e.y, 25);
    EXPECT_FALSE(e.hidden());
    PlaceCaption(0, 0, &e);
    // Design point (0, 0) is the top left corner of the 320 x 240 screen, and (640, 480) below is
    // the bottom right one.
    EXPECT_FLOAT_EQ(e.x, -160);
    EXPECT_FLOAT_EQ(e.y, 120);
    PlaceCaption(640, 480, &e);
    EXPECT_FLOAT_EQ(e.x, 160);
    EXPECT_NEAR(e.y, -120, 1e-3f);
    ScreenWidth = 640;
    ScreenHeight = 480;
    ScreenScaleX = ScreenScaleY = 1;
    PlaceCaption(-1, 100, &e);
    EXPECT_FLOAT_EQ(e.get_width(), 200);
    EXPECT_FLOAT_EQ(e.x, -100);
    // Only x is centred here; y is half the screen less the offset, 240 - 100 = 140.
    EXPECT_FLOAT_EQ(e.y, 140);
    // The call has no result to check; it must simply return for a null element.
    PlaceCaption(-1, -1, nullptr);
    OMediaCanvasElement bare;  // no canvas: size 0
    PlaceCaption(-1, -1, &bare);
    EXPECT_EQ(bare.get_width(), 0.0f);
    UnInitCaptions();
}

TEST_F(Display, vectorToAnglesOfALevelNormalIsNoTiltForEveryHeading)
{
    for (float h : {0.0f, 45.0f, 90.0f, 180.0f, 271.5f, 359.9f}) {
        // The tilts start at -1 so that an output left unwritten would fail. The heading goes in
        // as the object's heading and comes out as the normal's azimuth, which is 0 for a vertical
        // normal.
        float ax = -1, az = -1, heading = h;
        VectorToAngles(OMedia3DVector(0, 1, 0), ax, heading, az);
        EXPECT_FLOAT_EQ(ax, 0.0f) << h;
        EXPECT_FLOAT_EQ(az, 0.0f) << h;
        EXPECT_FLOAT_EQ(heading, 0.0f) << h;
    }
}

TEST_F(Display, vectorToAnglesTiltsWithTheSlopeAndKeepsItInRange)
{
    // A normal (s, c, 0) leans by the arctangent of s / c, exactly 20 degrees. A tilt of -20 is
    // reported as 340.
    const float s = std::sin(20 * 3.14159265f / 180), c = std::cos(20 * 3.14159265f / 180);
    struct Case {
        OMedia3DVector n;
        float heading;
        float ax, az;
    } cases[] = {
        {{s, c, 0}, 0, 0, 20},         // rising toward -x: roll only at heading 0
        {{0, c, s}, 0, 340, 0},        // toward -z: pitch, negative and wrapped
        {{s, c, 0}, 90, 20, 0},        // the same slope at heading 90: pitch instead of roll
        {{-s, c, 0}, 0, 0, 340},
    };
    for (const Case& k : cases) {
        float ax, az, heading = k.heading;
        VectorToAngles(k.n, ax, heading, az);
        EXPECT_NEAR(ax, k.ax, 0.05f) << k.n.x << " " << k.n.z << " at " << k.heading;
        EXPECT_NEAR(az, k.az, 0.05f) << k.n.x << " " << k.n.z << " at " << k.heading;
        EXPECT_GE(heading, 0.0f);
        EXPECT_LE(heading, 360.0f);
    }
}

TEST_F(Display, vectorToAnglesOfAHorizontalNormalOrAWildHeadingGivesNoTiltAndNoNaN)
{
    // The exact comparisons with 0 also rule out NaN, which equals nothing. The incoming heading
    // may be huge or NaN, since with y 0 the tilts are 0 and the azimuth comes from the normal
    // alone.
    float ax, az, heading = 1e30f;
    VectorToAngles(OMedia3DVector(1, 0, 0), ax, heading, az);
    EXPECT_EQ(ax, 0.0f);
    EXPECT_EQ(az, 0.0f);
    EXPECT_FLOAT_EQ(heading, 90.0f);
    heading = std::nanf("");
    VectorToAngles(OMedia3DVector(0, 0, 0), ax, heading, az);
    EXPECT_EQ(ax, 0.0f);
    EXPECT_EQ(az, 0.0f);
    EXPECT_EQ(heading, 0.0f);
}

TEST_F(Display, viewToWorldTurnsByTheCameraAndAddsItsPositionForPointsOnly)
{
    GameViewPort->place(100, 20, -30);
    GameViewPort->set_angles(0, 4096, 0);  // heading 90: ahead is -x
    // The point 50 ahead turns to (-50, 0, 0), and adding the camera's (100, 20, -30) gives (50,
    // 20, -30). The direction below gets the same turn without the position.
    OMedia3DVector p = ViewToWorld(0, 0, 50);
    EXPECT_NEAR(p.x, 50, 1e-3f);
    EXPECT_NEAR(p.y, 20, 1e-3f);
    EXPECT_NEAR(p.z, -30, 1e-3f);
    EXPECT_EQ(p.w, 1.0f);
    OMedia3DVector d = ViewToWorldDirection(0, 0, 50);
    EXPECT_NEAR(d.x, -50, 1e-3f);
    EXPECT_NEAR(d.z, 0, 1e-3f);
    EXPECT_EQ(d.w, 0.0f);
    GameViewPort->set_angles(4096, 0, 0);  // looking up
    d = ViewToWorldDirection(0, 0, 1);
    EXPECT_NEAR(d.y, 1, 1e-4f);
    // With the camera pitched straight up, its own up axis points backwards, to -z.
    d = ViewToWorldDirection(0, 1, 0);
    EXPECT_NEAR(d.z, -1, 1e-4f);
    // TearDown resets only the angles, so the position is returned to the origin here.
    GameViewPort->place(0, 0, 0);
}
