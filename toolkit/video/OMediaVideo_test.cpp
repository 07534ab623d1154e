/*
 * Exercises the video engine, the engine factory, the mouse cursor and the windows without needing
 * a display. Most tests put an engine on an offscreen window, refresh and select a card, then
 * check how modes and renderers follow; one goes on to draw a scene and read the frame back. The
 * last two check the arithmetic that fits a frame into a window and maps pixels both ways. Test
 * cards and forced offscreen mode are state shared by the whole process, so the tests that set
 * them also put them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "toolkit/app/OMediaEvents.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/render/OMediaGLRenderer.h"
#include "toolkit/render/OMediaTestScene.h"
#include "toolkit/video/OMediaEngineFactory.h"
#include "toolkit/video/OMediaMouseCursor.h"
#include "toolkit/video/OMediaVideoEngine.h"
#include "toolkit/video/OMediaWindow.h"

namespace {
// Compares the three fields as int, so callers can pass plain loop values without narrowing them
// to int16_t.
bool HasMode(const OMediaVideoCard& c, int w, int h, int d)
{
    for (const OMediaVideoMode& m : c.modes)
        if (m.width == w && m.height == h && m.depth == d)
            return true;
    return false;
}
}  // namespace

TEST(VideoEngine, anOffscreenWindowHasOnePrimaryCardWithTheFixedModesAndOnlyTheSoftwareRenderer)
{
    OMediaOffscreenWindow w;
    OMediaVideoEngine e(&w);
    EXPECT_EQ(w.get_video_engine(), &e);
    e.refresh_card_list();
    ASSERT_EQ(e.get_video_cards().size(), 1u);
    const OMediaVideoCard& c = e.get_video_cards()[0];
    EXPECT_EQ(c.name, "Linux display");
    // Equality, not a bit test: it also proves the acceleration flag is absent, since an offscreen
    // window is never probed for a GL context.
    EXPECT_EQ(c.flags, omvcf_PrimaryDisplay);
    EXPECT_EQ(c.modes.size(), 8u);
    // All the fixed sizes are 4:3, so the height follows from the width: 1024 * 3 / 4 = 768.
    // Together with the count of 8, this pins the list to exactly these modes.
    for (int w2 : {320, 640, 800, 1024})
        for (int d : {16, 32})
            EXPECT_TRUE(HasMode(c, w2, w2 * 3 / 4, d)) << w2 << "x" << d;
    ASSERT_EQ(c.renderers.size(), 1u);
    EXPECT_EQ(c.renderers[0].name, "OPEN MEDIA TOOLKIT");
}

TEST(VideoEngine, modesAndRenderersNeedASelectedCardAndOnlyOfferedModesAreTaken)
{
    OMediaOffscreenWindow w;
    OMediaVideoEngine e(&w);
    e.refresh_card_list();
    EXPECT_TRUE(e.get_renderers().empty());
    // 320x240x32 is on the machine's card, but no card is selected yet, so it is refused.
    EXPECT_FALSE(e.set_video_mode({320, 240, 32}));
    EXPECT_FALSE(e.select_video_card(nullptr));
    // A valid card object outside the engine's own list, so its address falls outside the range
    // that is accepted.
    OMediaVideoCard stranger;
    EXPECT_FALSE(e.select_video_card(&stranger));
    ASSERT_TRUE(e.select_video_card(&e.get_video_cards()[0]));
    // The size is offered but the depth is not: all three fields must match, and the refusal
    // leaves the window at its width of 640.
    EXPECT_FALSE(e.set_video_mode({640, 480, 24}));
    EXPECT_EQ(w.get_width(), 640);
    ASSERT_TRUE(e.set_video_mode({320, 240, 32}));
    EXPECT_EQ(w.get_width(), 320);
    EXPECT_EQ(w.get_height(), 240);
    ASSERT_TRUE(e.select_renderer(e.get_renderers()[0]));
    ASSERT_NE(e.get_renderer(), nullptr);
    EXPECT_EQ(e.get_renderer()->width(), 320);
    // Kept to show by address that the mode change and the second select_renderer below do not
    // make a new renderer.
    OMediaGLRenderer* first = e.get_renderer();
    ASSERT_TRUE(e.set_video_mode({640, 480, 16}));
    EXPECT_TRUE(e.select_renderer(e.get_renderers()[0]));
    EXPECT_EQ(e.get_renderer(), first) << "the same renderer is kept and resized";
    EXPECT_EQ(first->height(), 480);
    // select_renderer does not look the definition up in the card, so this reaches the creation
    // step and fails there. The software renderer has already been dropped by then, hence the null
    // below.
    EXPECT_FALSE(e.select_renderer({"OPENGL", omt_RendererKind::Window})) << "no GL window offscreen";
    EXPECT_EQ(e.get_renderer(), nullptr);
}

TEST(VideoEngine, testCardsReplaceTheMachinesUntilCleared)
{
    std::vector<OMediaVideoCard> cards(2);
    cards[0].name = "A";
    cards[1].name = "B";
    cards[1].flags = omvcf_3DAcceleration;
    // The engine copies this list at its next refresh; the setting itself belongs to the class,
    // not to one engine.
    OMediaVideoEngine::set_test_cards(&cards);
    OMediaOffscreenWindow w;
    OMediaVideoEngine e(&w);
    e.refresh_card_list();
    ASSERT_EQ(e.get_video_cards().size(), 2u);
    EXPECT_EQ(e.get_video_cards()[1].name, "B");
    OMediaVideoEngine::set_test_cards(nullptr);
    // Clearing the test cards changes nothing in this engine until it refreshes; only then does
    // its own copy give way to the machine's card.
    e.refresh_card_list();
    ASSERT_EQ(e.get_video_cards().size(), 1u);
    EXPECT_EQ(e.get_video_cards()[0].name, "Linux display");
}

TEST(VideoEngine, theWindowPresentsAndCapturesWhatTheViewportsDrew)
{
    OMediaOffscreenWindow w(nullptr, 320, 240);
    OMediaVideoEngine e(&w);
    e.refresh_card_list();
    e.select_video_card(&e.get_video_cards()[0]);
    e.set_video_mode({320, 240, 32});
    ASSERT_TRUE(e.select_renderer(e.get_renderers()[0]));
    TestScene scene(320, 240);
    // Linking is what lets the camera find the engine's renderer, so the renderer has to be
    // selected before the check below.
    scene.camera.link_window(&w);
    ASSERT_EQ(scene.camera.getrenderer(), e.get_renderer());
    scene.camera.render_viewport(scene.camera.getrenderer());
    EXPECT_FALSE(w.present()) << "an offscreen window has no refresh to wait for";
    // The window counts a frame before it asks the engine to present, so the count rises even
    // though present returned false.
    EXPECT_EQ(w.presented_frames(), 1u);
    OMediaCanvas frame;
    ASSERT_TRUE(w.capture_frame(frame));
    EXPECT_EQ(frame.get_width(), 320);
    EXPECT_TRUE(Near(PixelAt(frame, 0, 239), {0, 255, 0}, 1));
}

TEST(EngineFactory, makesTheBestVideoEngineAndKnowsNoOtherVideoId)
{
    OMediaEngineFactory* f = OMediaEngineFactory::get_factory();
    ASSERT_EQ(f, OMediaEngineFactory::get_factory());
    OMediaOffscreenWindow w;
    OMediaVideoEngine* e = f->create_video_engine(omc_BestEngineID, &w);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(w.get_video_engine(), e);
    EXPECT_EQ(f->create_video_engine(3, &w), nullptr);
    // The caller owns the engine the factory returned. Its destructor detaches it from the window,
    // which the next check relies on.
    delete e;
    EXPECT_EQ(w.get_video_engine(), nullptr);
    auto ids = f->get_engine_ids(omt_EngineKind::Video);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids[0], omc_BestEngineID);
}

TEST(EngineFactory, otherModulesRegisterTheirEnginesWithIdsAndFlags)
{
    struct Dummy : OMediaEngine {};
    OMediaEngineFactory* f = OMediaEngineFactory::get_factory();
    f->register_engine({omt_EngineKind::Input, 9, 2, "test input", [](long, OMediaWindow*) -> OMediaEngine* { return new Dummy; }});
    EXPECT_EQ(f->get_engine_flags(omt_EngineKind::Input, 9), 2u);
    // An id nobody registered reads as no flags rather than as an error.
    EXPECT_EQ(f->get_engine_flags(omt_EngineKind::Input, 10), 0u);
    OMediaEngine* e = f->create_engine(omt_EngineKind::Input, 9, nullptr);
    EXPECT_NE(dynamic_cast<Dummy*>(e), nullptr);
    delete e;
    // Ids count per kind: 9 exists for input engines but not for sound.
    EXPECT_EQ(f->create_engine(omt_EngineKind::Sound, 9, nullptr), nullptr);
    // A non-video engine registered under a video id is not handed out as one.
    f->register_engine({omt_EngineKind::Video, 9, 0, "wrong", [](long, OMediaWindow*) -> OMediaEngine* { return new Dummy; }});
    EXPECT_EQ(f->create_video_engine(9, nullptr), nullptr);
}

TEST(MouseCursor, isOneOnOffStateNotACounter)
{
    // Two hides followed by one show must leave the cursor visible; a counter like the ones some
    // window systems keep would still be at hidden.
    OMediaMouseCursor::hide();
    OMediaMouseCursor::hide();
    EXPECT_FALSE(OMediaMouseCursor::is_visible());
    OMediaMouseCursor::show();
    EXPECT_TRUE(OMediaMouseCursor::is_visible());
    OMediaMouseCursor::hide();
    OMediaMouseCursor::force_show();
    EXPECT_TRUE(OMediaMouseCursor::is_visible());
}

TEST(Window, offscreenPointerPositionsAreTheVirtualPointers)
{
    OMediaOffscreenWindow w(nullptr, 320, 240);
    // With no real window behind it, the position goes to the shared pointer state unscaled and
    // reads back the same.
    w.set_pointer_position(100, 60);
    int x = 0, y = 0;
    w.get_pointer_position(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 60);
    // There is no SDL window to draw into, so the call returns before it looks at the null pixels.
    EXPECT_FALSE(w.present_pixels(nullptr, 1, 1));
    w.set_title("Tobin Proxium");
    EXPECT_EQ(w.get_title(), "Tobin Proxium");
    w.set_logical_size(0, 10);  // refused
    EXPECT_EQ(w.get_width(), 320);
    // Offscreen the frame is the whole drawable, whatever the mode becomes.
    EXPECT_EQ(w.frame_rect(), (OMediaFrameRect{0, 0, 320, 240}));
    w.set_logical_size(640, 480);
    EXPECT_EQ(w.drawable_width(), 640);
    EXPECT_EQ(w.frame_rect(), (OMediaFrameRect{0, 0, 640, 480}));
}

TEST(Window, aFullscreenWindowWithoutADisplayIsOffscreen)
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // The expected reason names the driver taken from the environment, so the test holds only
    // under that exact setting.
    if (!driver || std::string(driver) != "dummy")
        GTEST_SKIP() << "runs with SDL's dummy video driver, which has no display";
    std::string why;
    EXPECT_FALSE(OMediaFullscreenWindow::display_available(why));
    EXPECT_EQ(why, "SDL_VIDEODRIVER=dummy: the video driver \"dummy\" shows nothing");
    OMediaFullscreenWindow w(nullptr, false);
    EXPECT_TRUE(w.is_offscreen());
    // The flag is read in the constructor, so it affects windows made from here on; the first
    // window went offscreen because of its driver instead.
    OMediaFullscreenWindow::force_offscreen(true);
    OMediaFullscreenWindow forced(nullptr, false);
    EXPECT_TRUE(forced.is_offscreen());
    OMediaFullscreenWindow::force_offscreen(false);
}

TEST(Window, theFrameFitsItsWindowWithItsAspectKeptAndCentred)
{
    struct Row {
        int frameW, frameH, areaW, areaH;
        OMediaFrameRect fit;
    };
    // The smaller of the two scales wins and the spare space is halved. For 640x480 in 1000x600
    // the scales are 1.5625 and 1.25, giving 800x600 with (1000 - 800) / 2 = 100 at the left. An
    // area without width gives an empty rectangle.
    for (const Row& r : {Row{640, 480, 640, 480, {0, 0, 640, 480}}, Row{640, 480, 800, 600, {0, 0, 800, 600}},
                         Row{640, 480, 1024, 768, {0, 0, 1024, 768}}, Row{320, 240, 640, 480, {0, 0, 640, 480}},
                         Row{640, 480, 1000, 600, {100, 0, 800, 600}}, Row{640, 480, 600, 700, {0, 125, 600, 450}},
                         Row{320, 240, 1280, 1024, {0, 32, 1280, 960}}, Row{640, 480, 0, 480, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(std::to_string(r.frameW) + " in " + std::to_string(r.areaW) + "x" + std::to_string(r.areaH));
        EXPECT_EQ(omt_FitFrame(r.frameW, r.frameH, r.areaW, r.areaH), r.fit);
    }
}

TEST(Window, everyPixelOfTheFrameGoesOutToItsWindowAndComesBackAsItself)
{
    struct Size {
        int w, h;
    };
    // No area is smaller than its frame in either direction; when shrinking, several frame pixels
    // would share one window pixel and could not all come back.
    for (const Size frame : {Size{320, 240}, Size{640, 480}})
        for (const Size area : {Size{640, 480}, Size{800, 600}, Size{1024, 768}, Size{1000, 600}, Size{700, 900}}) {
            const OMediaFrameRect fit = omt_FitFrame(frame.w, frame.h, area.w, area.h);
            int wrong = 0;
            for (int y = 0; y < frame.h; ++y)
                for (int x = 0; x < frame.w; ++x) {
                    int ax = 0, ay = 0, bx = 0, by = 0;
                    omt_FrameToArea(fit, frame.w, frame.h, x, y, ax, ay);
                    omt_AreaToFrame(fit, frame.w, frame.h, ax, ay, bx, by);
                    // Adds at most one per pixel, whether the round trip missed or the window
                    // pixel fell outside the fitted rectangle, so a failure shows as one count
                    // instead of thousands of messages.
                    wrong += (bx != x || by != y || ax < fit.x || ax >= fit.x + fit.w || ay < fit.y || ay >= fit.y + fit.h);
                }
            EXPECT_EQ(wrong, 0) << frame.w << " in " << area.w << "x" << area.h;
        }
    // The bars lie outside the frame.
    const OMediaFrameRect wide = omt_FitFrame(640, 480, 1000, 600);
    int fx = 0, fy = 0;
    // The frame covers x from 100 to 899 here. Column 50 maps to floor(-49.5 * 640 / 800) = -40
    // and column 950 to 680: positions in the bars are not clamped to the frame.
    omt_AreaToFrame(wide, 640, 480, 50, 300, fx, fy);
    EXPECT_LT(fx, 0);
    omt_AreaToFrame(wide, 640, 480, 950, 300, fx, fy);
    EXPECT_GE(fx, 640);
}
