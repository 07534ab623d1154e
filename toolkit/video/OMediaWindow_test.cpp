// A real window on a real display. These tests run only where DISPLAY is set (CTest runs them
// under an X server of its own when Xvfb is installed); elsewhere they skip.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include <utility>

#include "toolkit/app/OMediaEvents.h"
#include "toolkit/render/OMediaGLRenderer.h"
#include "toolkit/render/OMediaTestScene.h"
#include "toolkit/video/OMediaVideoEngine.h"
#include "toolkit/video/OMediaWindow.h"
#include "toolkit/video/OMediaWindowTestSupport.h"

namespace {
constexpr int W = 320, H = 240;

const ::testing::Environment* const kKeepGlDriverLoaded =
    ::testing::AddGlobalTestEnvironment(new tp_window_test::KeepGlDriverLoaded);

// Under the tests' own X server a display that is not there is a fault, not a reason to skip.
bool DisplayRequired()
{
    const char* r = std::getenv("TP_DISPLAY_REQUIRED");
    return r && *r;
}
#define SKIP_WITHOUT_DISPLAY(why)  \
    do {                           \
        if (DisplayRequired())     \
            FAIL() << why;         \
        GTEST_SKIP() << why;       \
    } while (0)

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            SKIP_WITHOUT_DISPLAY("no display");
        mWindow = std::make_unique<OMediaFullscreenWindow>(nullptr, false);
        if (mWindow->is_offscreen())
            SKIP_WITHOUT_DISPLAY("the display does not take a window: " << mWindow->offscreen_reason());
        mEngine = std::make_unique<OMediaVideoEngine>(mWindow.get());
        mEngine->refresh_card_list();
        ASSERT_TRUE(mEngine->select_video_card(&mEngine->get_video_cards()[0]));
        ASSERT_TRUE(mEngine->set_video_mode({W, H, 32}));
        mWindow->show();
    }
    void TearDown() override
    {
        mEngine.reset();
        mWindow.reset();
    }

    const OMediaRendererDef* Renderer(const char* name) const
    {
        for (const OMediaRendererDef& r : mEngine->get_renderers())
            if (r.name == name)
                return &r;
        return nullptr;
    }

    omt_Ref<OMediaCanvas> DrawAndPresent(TestScene& scene)
    {
        scene.camera.link_window(mWindow.get());
        scene.camera.render_viewport(scene.camera.getrenderer());
        mWindow->present();
        auto f = omt_MakeRef<OMediaCanvas>();
        EXPECT_TRUE(mWindow->capture_frame(*f));
        return f;
    }

    std::unique_ptr<OMediaFullscreenWindow> mWindow;
    std::unique_ptr<OMediaVideoEngine> mEngine;
};

void ExpectTheScene(const OMediaCanvas& f)
{
    EXPECT_TRUE(Near(PixelAt(f, 40, 40), {0, 0, 255}, 2)) << "sky";
    EXPECT_TRUE(Near(PixelAt(f, 0, H - 1), {0, 255, 0}, 1)) << "picture";
    EXPECT_TRUE(Near(PixelAt(f, 12, 12), {255, 255, 255}, 1)) << "glyph";
    EXPECT_TRUE(Near(PixelAt(f, 82, 120), {255, 0, 0}, 2)) << "sprite";
}
}  // namespace

TEST_F(RealWindow, opensADesktopWindowWhoseCardOffersBothRenderers)
{
    std::string why = "unset";
    EXPECT_TRUE(OMediaFullscreenWindow::display_available(why)) << why;
    EXPECT_EQ(why, "");
    EXPECT_NE(mWindow->sdl_window(), nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(mWindow->sdl_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    const OMediaVideoCard& card = mEngine->get_video_cards()[0];
    EXPECT_EQ(card.flags, omvcf_3DAcceleration | omvcf_PrimaryDisplay);
    ASSERT_EQ(card.renderers.size(), 2u);
    EXPECT_EQ(card.renderers[0].name, "OPENGL");
    EXPECT_EQ(card.renderers[1].name, "OPEN MEDIA TOOLKIT");
    mWindow->set_title("Tobin Proxium");
    EXPECT_STREQ(SDL_GetWindowTitle(mWindow->sdl_window()), "Tobin Proxium");
}

TEST_F(RealWindow, theWindowRendererAgreesWithTheSoftwareRenderer)
{
    const OMediaRendererDef* gl = Renderer("OPENGL");
    ASSERT_NE(gl, nullptr);
    ASSERT_TRUE(mEngine->select_renderer(*gl));
    TestScene scene(W, H);
    auto windowFrame = DrawAndPresent(scene);
    ExpectTheScene(*windowFrame);
    EXPECT_EQ(mEngine->get_renderer()->frames_presented(), 1u);

    auto software = OMediaGLRenderer::create(omt_RendererKind::Software, omc_SoftwareRendererName, nullptr, W, H);
    ASSERT_NE(software, nullptr);
    scene.camera.link_window(nullptr);
    software->render_world(&scene.world, &scene.camera);
    OMediaCanvas softFrame;
    ASSERT_TRUE(software->capture(softFrame));
    ExpectTheScene(softFrame);
    EXPECT_LT(MeanDifference(*windowFrame, softFrame), 2.0);

    // Turned and moved, they still agree.
    scene.camera.place(30, 40, -50);
    scene.camera.set_angles(300, 500, 0);
    scene.turn_sky_with_camera();
    auto turned = DrawAndPresent(scene);
    scene.camera.link_window(nullptr);
    software->render_world(&scene.world, &scene.camera);
    ASSERT_TRUE(software->capture(softFrame));
    EXPECT_LT(MeanDifference(*turned, softFrame), 2.0);
}

TEST_F(RealWindow, framesOfTheWindowsOwnSizeDrawnInItsBackBufferAreTheFrameTargetsFrames)
{
    // Without a window manager the window keeps its windowed size: a frame of that size fills it.
    const int dw = mWindow->drawable_width(), dh = mWindow->drawable_height();
    if (!mEngine->set_video_mode({int16_t(dw), int16_t(dh), 32}))
        GTEST_SKIP() << "the window's size " << dw << " x " << dh << " is no mode";
    const OMediaRendererDef* gl = Renderer("OPENGL");
    ASSERT_NE(gl, nullptr);
    ASSERT_TRUE(mEngine->select_renderer(*gl));
    auto* renderer = dynamic_cast<OMediaGLRenderer*>(mEngine->get_renderer());
    ASSERT_NE(renderer, nullptr);
    TestScene scene(dw, dh);
    scene.camera.link_window(mWindow.get());
    struct Frames {
        OMediaCanvas drawn, shown, turned;
        bool direct = false;
    };
    auto drawBoth = [&](bool allow, Frames& f) {
        omt_AllowDirectWindowFrames(allow);
        scene.camera.place(0, 0, 0);
        scene.camera.set_angles(0, 0, 0);
        scene.turn_sky_with_camera();
        scene.camera.render_viewport(renderer);
        f.direct = renderer->draws_into_window();
        EXPECT_TRUE(renderer->capture(f.drawn));
        mWindow->present();
        EXPECT_TRUE(renderer->capture(f.shown));
        scene.camera.place(30, 40, -50);
        scene.camera.set_angles(300, 500, 0);
        scene.turn_sky_with_camera();
        scene.camera.render_viewport(renderer);
        mWindow->present();
        mWindow->present();  // nothing drawn in between: the window keeps the frame
        EXPECT_TRUE(renderer->capture(f.turned));
    };
    Frames copied, direct;
    drawBoth(false, copied);
    drawBoth(true, direct);
    omt_AllowDirectWindowFrames(true);
    EXPECT_FALSE(copied.direct);
    EXPECT_TRUE(direct.direct) << "the window's GL visual has no 24-bit depth or not 8 bits a channel";
    auto same = [](const OMediaCanvas& a, const OMediaCanvas& b) {
        return a.pixel_bytes() == b.pixel_bytes() &&
               std::equal(std::as_const(a).pixels(), std::as_const(a).pixels() + a.pixel_bytes(),
                          std::as_const(b).pixels());
    };
    EXPECT_TRUE(same(copied.drawn, direct.drawn)) << "drawn";
    EXPECT_TRUE(same(copied.shown, direct.shown)) << "shown";
    EXPECT_TRUE(same(copied.turned, direct.turned)) << "turned, presented twice";
    EXPECT_TRUE(same(copied.drawn, copied.shown));
    EXPECT_TRUE(Near(PixelAt(direct.shown, 40, 40), {0, 0, 255}, 2)) << "the sky: a frame, not an empty window";
    EXPECT_FALSE(same(direct.shown, direct.turned)) << "the turned view is another frame";
}

TEST_F(RealWindow, softwareFramesReachTheWindow)
{
    const OMediaRendererDef* omt = Renderer("OPEN MEDIA TOOLKIT");
    ASSERT_NE(omt, nullptr);
    ASSERT_TRUE(mEngine->select_renderer(*omt));
    TestScene scene(W, H);
    for (int i = 0; i < 3; ++i)
        ExpectTheScene(*DrawAndPresent(scene));
    EXPECT_EQ(mEngine->get_renderer()->frames_presented(), 3u);
    EXPECT_EQ(mWindow->presented_frames(), 3u);
}

// The software renderer's context stays current from one shown frame to the next: another
// renderer's context drawing in between, offscreen or the window's own GL, takes the thread from
// it, and the next frame is drawn in the renderer's own context all the same.
TEST_F(RealWindow, softwareFramesAreTheirOwnWhenOtherContextsDrawBetweenThem)
{
    const OMediaRendererDef* omt = Renderer("OPEN MEDIA TOOLKIT");
    const OMediaRendererDef* gl = Renderer("OPENGL");
    ASSERT_NE(omt, nullptr);
    ASSERT_NE(gl, nullptr);
    ASSERT_TRUE(mEngine->select_renderer(*omt));
    TestScene scene(W, H);
    auto other = OMediaGLRenderer::create(omt_RendererKind::Software, omc_SoftwareRendererName, nullptr, W, H);
    ASSERT_TRUE(other);
    auto view = [&](int i) {
        scene.camera.place(float(10 * i), 0, 0);
        scene.camera.set_angles(0, 300 * i, 0);
        scene.turn_sky_with_camera();
    };
    auto offscreen = [&] {
        auto f = omt_MakeRef<OMediaCanvas>();
        other->render_world(&scene.world, &scene.camera);
        EXPECT_TRUE(other->capture(*f));
        return f;
    };
    auto same = [](const OMediaCanvas& a, const OMediaCanvas& b) {
        return a.pixel_bytes() == b.pixel_bytes() &&
               std::memcmp(std::as_const(a).pixels(), std::as_const(b).pixels(), a.pixel_bytes()) == 0;
    };
    omt_Ref<OMediaCanvas> shown;
    for (int i = 0; i < 3; ++i) {
        view(i);
        auto want = offscreen();
        shown = DrawAndPresent(scene);
        EXPECT_TRUE(same(*shown, *want)) << "frame " << i << ", after an offscreen frame";
    }
    ASSERT_TRUE(mEngine->select_renderer(*gl));
    DrawAndPresent(scene);
    ASSERT_TRUE(mEngine->select_renderer(*omt));
    for (int i = 3; i < 5; ++i) {
        view(i);
        shown = DrawAndPresent(scene);
        EXPECT_TRUE(same(*shown, *offscreen())) << "frame " << i << ", after the window's GL frame";
    }
    OMediaCanvas onScreen;
    ASSERT_TRUE(tp_window_test::Grab(mWindow->sdl_window(), onScreen));
    EXPECT_LT(tp_window_test::CompareFit(*shown, onScreen).meanDifference, 3.0);
    scene.camera.link_window(nullptr);
}

#ifdef TP_HAVE_X11
TEST_F(RealWindow, aFrameGivenBottomUpWithAlphaToIgnoreShowsAsTheUprightOpaqueOne)
{
    // As GL reads a frame back: the bottom row first, alpha whatever the drawing left there.
    std::vector<uint8_t> upright(size_t(W) * H * 4), bottomUp(upright.size());
    unsigned seed = 7;
    for (uint8_t& b : upright) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    const size_t row = size_t(W) * 4;
    for (int y = 0; y < H; ++y)
        std::copy_n(upright.begin() + long(y * row), row, bottomUp.begin() + long((H - 1 - y) * row));
    for (size_t i = 3; i < upright.size(); i += 4)
        upright[i] = 255;
    // The window's own pixels first (a BGRA frame), then SDL's renderer (RGBA), which stays.
    for (const bool bgra : {true, false}) {
        SCOPED_TRACE(bgra ? "BGRA" : "RGBA");
        OMediaCanvas want, got;
        mWindow->present_pixels(upright.data(), W, H, bgra);
        ASSERT_TRUE(tp_window_test::Grab(mWindow->sdl_window(), want));
        mWindow->present_pixels(bottomUp.data() + (H - 1) * row, -long(row), W, H, bgra, true);
        ASSERT_TRUE(tp_window_test::Grab(mWindow->sdl_window(), got));
        ASSERT_EQ(got.get_width(), want.get_width());
        ASSERT_EQ(got.get_height(), want.get_height());
        const OMediaCanvas &g = got, &w = want;
        EXPECT_EQ(std::memcmp(g.pixels(), w.pixels(), w.pixel_bytes()), 0);
    }
}
#endif

namespace {
// Mesa's rasteriser names the threads of each pool llvmpipe-0, llvmpipe-1, ...
int RasteriserPools()
{
    int pools = 0;
    for (const auto& t : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(t.path() / "comm");
        std::string name;
        std::getline(comm, name);
        pools += name == "llvmpipe-0";
    }
    return pools;
}
}  // namespace

TEST(RealWindowWithoutGL, showsSoftwareFramesWithTheSoftwareDevicesRasteriserAlone)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        SKIP_WITHOUT_DISPLAY("no display");
    OMediaFullscreenWindow::offer_gl(false);
    auto window = std::make_unique<OMediaFullscreenWindow>(nullptr, false);
    OMediaFullscreenWindow::offer_gl(true);
    if (window->is_offscreen())
        SKIP_WITHOUT_DISPLAY("the display does not take a window: " << window->offscreen_reason());
    auto engine = std::make_unique<OMediaVideoEngine>(window.get());
    engine->refresh_card_list();
    ASSERT_TRUE(engine->select_video_card(&engine->get_video_cards()[0]));
    ASSERT_TRUE(engine->set_video_mode({W, H, 32}));
    window->show();
    const std::vector<OMediaRendererDef>& renderers = engine->get_renderers();
    ASSERT_FALSE(renderers.empty());
    EXPECT_EQ(renderers.size(), 1u);
    EXPECT_EQ(engine->get_video_cards()[0].flags & omvcf_3DAcceleration, 0u);
    ASSERT_EQ(renderers.back().name, "OPEN MEDIA TOOLKIT");
    ASSERT_TRUE(engine->select_renderer(renderers.back()));
    TestScene scene(W, H);
    scene.camera.link_window(window.get());
    for (int i = 0; i < 3; ++i) {
        scene.camera.render_viewport(scene.camera.getrenderer());
        window->present();
    }
    auto f = omt_MakeRef<OMediaCanvas>();
    ASSERT_TRUE(window->capture_frame(*f));
    ExpectTheScene(*f);
    OMediaCanvas shown;
    ASSERT_TRUE(tp_window_test::Grab(window->sdl_window(), shown));
    EXPECT_LT(tp_window_test::CompareFit(*f, shown).meanDifference, 3.0);
    // The software device's own pool at most (none where its driver draws on the caller's thread).
    EXPECT_LE(RasteriserPools(), 1);
    scene.camera.link_window(nullptr);
}

TEST_F(RealWindow, thePointerIsReadInTheModesPixels)
{
    // The mode fills the desktop window with its aspect kept: a point of the mode goes out and
    // comes back as itself.
    mWindow->set_pointer_position(100, 60);
    int x = 0, y = 0;
    mWindow->get_pointer_position(x, y);
    EXPECT_NEAR(x, 100, 1);
    EXPECT_NEAR(y, 60, 1);
}

#ifdef TP_HAVE_X11
namespace {
// Without a window manager nothing grants the full-screen request: the window keeps the size it
// was made with (640 x 480) while SDL takes it for the screen's. What a window manager would do
// later, a resize, the tests do through the server.
class RealWindowSize : public RealWindow {
protected:
    void SetUp() override
    {
        RealWindow::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        SDL_PumpEvents();
        ASSERT_TRUE(tp_window_test::RealSize(mWindow->sdl_window(), mRealW, mRealH));
    }
    void ResizeTo(int w, int h)
    {
        ASSERT_TRUE(tp_window_test::Resize(mWindow->sdl_window(), w, h));
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ASSERT_TRUE(tp_window_test::RealSize(mWindow->sdl_window(), mRealW, mRealH));
        ASSERT_EQ(mRealW, w);
        ASSERT_EQ(mRealH, h);
    }
    /// The scene drawn and presented; what the server shows against the frame fitted into it.
    void ExpectTheFrameFitsTheWindow(TestScene& scene, const char* what)
    {
        auto frame = DrawAndPresent(scene);
        OMediaCanvas shown;
        ASSERT_TRUE(tp_window_test::Grab(mWindow->sdl_window(), shown));
        ASSERT_EQ(shown.get_width(), mRealW);
        const tp_window_test::FitCheck c = tp_window_test::CompareFit(*frame, shown);
        EXPECT_LT(c.meanDifference, 3.0) << what << " in " << mRealW << "x" << mRealH;
        EXPECT_LE(c.brightestBar, 2) << what << " in " << mRealW << "x" << mRealH << ": the bars are black";
    }
    int mRealW = 0, mRealH = 0;
};
}  // namespace

TEST_F(RealWindowSize, theWindowsDrawableIsTheOneTheServerHas)
{
    // Made 640 x 480 whatever the mode (320 x 240 here), and left so without a window manager.
    EXPECT_EQ(mRealW, 640);
    EXPECT_EQ(mRealH, 480);
    int sdlW = 0, sdlH = 0;
    SDL_GetWindowSize(mWindow->sdl_window(), &sdlW, &sdlH);
    EXPECT_EQ(mWindow->drawable_width(), mRealW) << "SDL says " << sdlW << "x" << sdlH;
    EXPECT_EQ(mWindow->drawable_height(), mRealH);
    ResizeTo(500, 300);
    EXPECT_EQ(mWindow->drawable_width(), 500);
    EXPECT_EQ(mWindow->drawable_height(), 300);
    EXPECT_EQ(mWindow->frame_rect(), (OMediaFrameRect{50, 0, 400, 300}));
}

TEST_F(RealWindowSize, everyRendererFitsItsFrameIntoTheWindowAsItIsAndAsItIsResized)
{
    // The window's GL renderer, and the software one through SDL's software renderer.
    for (const char* renderer : {"OPENGL", "OPEN MEDIA TOOLKIT"}) {
        SCOPED_TRACE(renderer);
        ResizeTo(640, 480);
        const OMediaRendererDef* r = Renderer(renderer);
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(mEngine->select_renderer(*r));
        TestScene scene(W, H);
        ExpectTheFrameFitsTheWindow(scene, "as made");
        ResizeTo(700, 400);  // bars beside
        ExpectTheFrameFitsTheWindow(scene, "wide");
        ResizeTo(300, 420);  // bars above and below, and smaller than the frame
        ExpectTheFrameFitsTheWindow(scene, "tall");
    }
}

TEST_F(RealWindowSize, thePointerIsSentNowhereWhereItAlreadyIs)
{
    // The real pointer in the window, so that warps reach the server.
    ASSERT_TRUE(tp_window_test::WarpPointer(mWindow->sdl_window(), 10, 10));
    SDL_PumpEvents();
    ASSERT_EQ(SDL_GetMouseFocus(), mWindow->sdl_window());
    Display* d = nullptr;
    ::Window x = 0;
    ASSERT_TRUE(tp_window_test::XOf(mWindow->sdl_window(), d, x));
    mWindow->set_pointer_position(100, 60);
    const unsigned long afterFirst = XNextRequest(d);
    mWindow->set_pointer_position(100, 60);  // the captured mouse put back where it is
    EXPECT_EQ(XNextRequest(d), afterFirst) << "a request for a pointer already there";
    mWindow->set_pointer_position(101, 60);
    EXPECT_GT(XNextRequest(d), afterFirst) << "the pointer moved";
    int px = 0, py = 0;
    mWindow->get_pointer_position(px, py);
    EXPECT_EQ(px, 101);
    EXPECT_EQ(py, 60);
}

TEST_F(RealWindowSize, thePointerIsReadAndPutThroughTheFitOfTheRealWindow)
{
    struct Row {
        int windowW, windowH;  // the window as the server has it
        int px, py;            // a window pixel ...
        int mx, my;            // ... and the mode's pixel it shows
    };
    // 320 x 240 in 640 x 480 is doubled; in 700 x 400 it fills 533 x 400 from x 83.
    for (const Row& r : {Row{640, 480, 201, 121, 100, 60}, Row{640, 480, 0, 479, 0, 239}, Row{700, 400, 250, 100, 100, 60},
                         Row{700, 400, 40, 200, -26, 120}}) {
        SCOPED_TRACE(std::to_string(r.windowW) + "x" + std::to_string(r.windowH));
        ResizeTo(r.windowW, r.windowH);
        omt_Pointer().x = r.px;
        omt_Pointer().y = r.py;
        int x = 0, y = 0;
        mWindow->get_pointer_position(x, y);
        EXPECT_EQ(x, r.mx);
        EXPECT_EQ(y, r.my);
    }
    ResizeTo(700, 400);
    mWindow->set_pointer_position(100, 60);
    EXPECT_EQ(omt_Pointer().x, 250);
    EXPECT_EQ(omt_Pointer().y, 100);
}
#endif
