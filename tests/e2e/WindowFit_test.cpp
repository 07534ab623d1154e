// The game in a real window on virtual X screens of several sizes: CTest runs this binary once per
// screen, each time under an X server of its own. Without a window manager nothing grants the
// full-screen request, so the window keeps its first size while SDL takes it for the screen's; a
// window manager's later resize the test makes itself through the server. Whatever the window,
// the whole frame shows in it with its aspect kept and black bars, every HUD element lies inside
// the frame, and a click on a menu item's centre, computed from the HUD's tables, hits that item.
// The window as the server shows it is written beside the test's build:
// window-<build>-<screen>-<window>-<what>.png.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "game/core/BuildDefaults.h"
#include "game/engine/Alpha.h"
#include "game/engine/Gfx.h"
#include "game/engine/Input.h"
#include "game/levels/GameType.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerScore.h"
#include "game/shell/Editor.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/HudTables.h"
#include "game/ui/InGameMenu.h"
#include "tests/driver/FreshProgramFolder.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/app/OMediaEvents.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/audio/OMediaSoundDevice.h"
#include "toolkit/render/OMediaCapture.h"
#include "toolkit/scene/OMediaCanvasElement.h"
#include "toolkit/scene/OMediaWorld.h"
#include "toolkit/video/OMediaWindow.h"
#include "toolkit/video/OMediaWindowTestSupport.h"

namespace fs = std::filesystem;

#ifdef TP_HAVE_X11
namespace {
constexpr int kEscape = 27, kEnter = 13, kF2 = 113, kN = 78;
constexpr int kPauseMenu = 3, kSavePage = 4;

int32_t Code(const char (&c)[5]) { return int32_t(omt_FourCCFrom(c)); }

// Each case opens a window of its own.
const ::testing::Environment* const kKeepGlDriverLoaded =
    ::testing::AddGlobalTestEnvironment(new tp_window_test::KeepGlDriverLoaded);

class WindowFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            if (std::getenv("TP_DISPLAY_REQUIRED"))
                FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        const fs::path demo(TP_RUNTIME_DIR);
        if (!fs::exists(demo / "omt/hud.omt") || !fs::exists(demo / "gam/level5a.gam"))
            GTEST_SKIP() << "no demo data in " << TP_RUNTIME_DIR;
        mOld = fs::current_path();
        // A program folder of its own: the save page's clicks write and delete slot files.
        mDir = fs::temp_directory_path() / ("tp-window-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(tp_test::MakeFreshProgramFolder(demo, mDir));
        fs::current_path(mDir);
        omt_sound_device::use_none();
        mGame = std::make_unique<HeadlessGame>(HeadlessGame::kRealWindow);
        ASSERT_NE(MainWindow, nullptr);
        ASSERT_FALSE(MainWindow->is_offscreen());
        ASSERT_TRUE(tp_window_test::ScreenSize(MainWindow->sdl_window(), mScreenW, mScreenH));
        mBuild = SoftwareRendering ? "soft" : "hard";
    }
    void TearDown() override
    {
        mGame.reset();
        omt_sound_device::use_default();
        if (!mOld.empty())
            fs::current_path(mOld);
        std::error_code ec;
        if (!mDir.empty())
            fs::remove_all(mDir, ec);
    }

    // ---- time and keys

    void Frame() { mGame->pass(1.0 / 30); }
    void Play(double seconds)
    {
        for (int i = 0; i < int(seconds * 30 + 0.5); ++i)
            Frame();
    }
    void Press(int key)
    {
        mGame->key_down(key);
        Frame();
        mGame->key_up(key);
        Frame();
    }
    template <class F>
    bool PlayUntil(F done, double seconds)
    {
        for (int i = 0; i < int(seconds * 30); ++i) {
            if (done())
                return true;
            Frame();
        }
        return done();
    }

    // ---- the window

    /// The window as the server has it.
    void RealSize(int& w, int& h) const { ASSERT_TRUE(tp_window_test::RealSize(MainWindow->sdl_window(), w, h)); }
    /// A window manager makes the window w x h; the game follows within a frame or two.
    void ResizeWindow(int w, int h)
    {
        ASSERT_TRUE(tp_window_test::Resize(MainWindow->sdl_window(), w, h));
        Play(0.2);
        int rw = 0, rh = 0;
        RealSize(rw, rh);
        ASSERT_EQ(rw, w);
        ASSERT_EQ(rh, h);
    }
    std::string WindowName() const
    {
        int w = 0, h = 0;
        tp_window_test::RealSize(MainWindow->sdl_window(), w, h);
        return std::to_string(w) + "x" + std::to_string(h);
    }

    /// What the server shows: the frame fitted whole into the window with black bars, and every
    /// HUD element inside the frame. The window is written as a PNG.
    void ExpectTheWholeFrameShows(const std::string& what)
    {
        SCOPED_TRACE(what + " in a " + WindowName() + " window");
        OMediaCanvas frame, shown;
        ASSERT_TRUE(MainWindow->capture_frame(frame));
        ASSERT_EQ(frame.get_width(), ScreenWidth);
        ASSERT_EQ(frame.get_height(), ScreenHeight);
        ASSERT_TRUE(tp_window_test::Grab(MainWindow->sdl_window(), shown));
        omt_WriteCapturePNG(shown, (fs::path(TP_CAPTURE_DIR) / ("window-" + mBuild + "-" + std::to_string(mScreenW) + "x" +
                                                               std::to_string(mScreenH) + "-" + WindowName() + "-" +
                                                               what + ".png"))
                                       .string());
        const tp_window_test::FitCheck c = tp_window_test::CompareFit(frame, shown);
        EXPECT_LT(c.meanDifference, 8.0) << "the window shows the frame, whole";
        EXPECT_LE(c.brightestBar, 2) << "the bars are black";
        mGlyphsShown = ExpectEveryHudElementInsideTheFrame();
    }
    /// Every HUD picture and printed glyph in view lies wholly inside the frame (one that a
    /// panel's slide has taken wholly out of it is not in view). Text is printed anew each frame
    /// and hidden once drawn: a glyph sprite that still has its glyph was drawn where it stands.
    /// Returns the glyphs in view.
    static int ExpectEveryHudElementInsideTheFrame()
    {
        const float W = ScreenWidth, H = ScreenHeight;
        int inView = 0, glyphs = 0;
        for (OMediaElement* e : GameWorld->elements()) {
            auto* c = dynamic_cast<OMediaCanvasElement*>(e);
            if (!c || !c->get_canvas() || (c->getlayer() != HudLayer && c->getlayer() != TextLayer))
                continue;
            if (c->hidden() && c->getlayer() != TextLayer)
                continue;
            // 2-D positions: origin at the frame's centre, y up; the anchor is a top or bottom corner.
            const float left = c->x + W / 2, right = left + c->get_width();
            const float top = c->get_anchor() == omt_CanvasAnchor::BottomLeft ? H / 2 - c->y - c->get_height()
                                                                                : H / 2 - c->y;
            const float bottom = top + c->get_height();
            if (right <= 0 || left >= W || bottom <= 0 || top >= H)
                continue;
            ++inView;
            glyphs += c->getlayer() == TextLayer;
            const bool inside = left >= -1 && top >= -1 && right <= W + 1 && bottom <= H + 1;
            EXPECT_TRUE(inside) << "a " << c->get_width() << " x " << c->get_height() << " element at (" << left << ", "
                                << top << ") of a " << W << " x " << H << " frame, canvas " << c->get_canvas()->db_id();
        }
        EXPECT_GT(inView, 0);
        return glyphs;
    }

    // ---- the pointer, as the player moves it over the window

    /// The real pointer on the window's pixel that shows the design point (x, y) (640 x 480
    /// units, y down), and the frames until the game has seen it arrive.
    void PointAt(float x, float y)
    {
        int rw = 0, rh = 0;
        RealSize(rw, rh);
        const tp_window_test::Fit f = tp_window_test::FitOf(ScreenWidth, ScreenHeight, rw, rh);
        const double mx = std::floor(x * ScreenScaleX), my = std::floor(y * ScreenScaleY);
        const int wx = f.x + int((mx + 0.5) * f.w / ScreenWidth), wy = f.y + int((my + 0.5) * f.h / ScreenHeight);
        ASSERT_TRUE(tp_window_test::WarpPointer(MainWindow->sdl_window(), wx, wy));
        for (int i = 0; i < 50 && (omt_Pointer().x != wx || omt_Pointer().y != wy); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frame();
        }
        ASSERT_EQ(omt_Pointer().x, wx);
        ASSERT_EQ(omt_Pointer().y, wy);
        Frame();  // the page sees the pointer over the item
    }

    /// The item a click at the design point hits by the HUD's rules, typed from its tables: the
    /// last available item whose rollover picture holds the point (-1 for none).
    static int ExpectedHit(int page, float x, float y)
    {
        int hit = -1;
        for (const HudMenuRow& r : HudMenu(page, SoftwareRendering).rows) {
            const int16_t state = GetItemState(page, r.item);
            const OMediaCanvas* pic = r.rollover >= 0 ? TheHud->GetCanvas(r.rollover) : nullptr;
            if (state == kItemHidden || state == kItemGreyed || !pic)
                continue;
            if (x > r.x && x < r.x + float(pic->get_width()) && y > r.y && y < r.y + float(pic->get_height()))
                hit = std::max(hit, int(r.item));
        }
        return hit;
    }

    /// Back on a page of the in-game menu, as a player gets there: No to a question, Escape out
    /// of another page, F2 for the in-game menu, and its save item for the save page.
    void BackTo(int page)
    {
        for (int i = 0; i < 8; ++i) {
            if (IsPopupOpen()) {
                Press(kN);
            } else if (MenuOpen && TheHud->GetCurrentMenu() == page) {
                return;
            } else if (MenuOpen && TheHud->GetCurrentMenu() == kPauseMenu && page == kSavePage) {
                ClickCentre(kPauseMenu, 3);
            } else if (MenuOpen) {
                Press(kEscape);
            } else {
                Press(kF2);
            }
            Play(0.1);
        }
        ASSERT_TRUE(MenuOpen && TheHud->GetCurrentMenu() == page) << "page " << page;
    }

    /// A click on the centre of the item's picture; returns the item the HUD took it for.
    int ClickCentre(int page, int item)
    {
        const MenuItem* it = HudItem(page, item);
        const OMediaCanvas* pic = it && it->RolloverImage >= 0 ? TheHud->GetCanvas(it->RolloverImage) : nullptr;
        if (!pic)
            return -2;
        PointAt(it->X + float(pic->get_width()) / 2, it->Y + float(pic->get_height()) / 2);
        return Click();
    }
    /// A click with the primary button where the pointer is; returns the item the HUD took it for.
    int Click()
    {
        TheHud->SelectedItem = -1;
        mGame->mouse_button(1, true);
        Frame();
        const int taken = TheHud->SelectedItem;
        mGame->mouse_button(1, false);
        Frame();
        Frame();
        return taken;
    }

    /// Every available item of the page, clicked on its centre: the click hits what the tables
    /// say is there, and each item that does something is there at its own centre.
    void ClickEveryItem(int page, std::initializer_list<int> working)
    {
        for (const HudMenuRow& r : HudMenu(page, SoftwareRendering).rows) {
            BackTo(page);
            if (HasFatalFailure())
                return;
            const int16_t state = GetItemState(page, r.item);
            if (r.rollover < 0 || state == kItemHidden || state == kItemGreyed || !TheHud->GetCanvas(r.rollover))
                continue;
            const OMediaCanvas* pic = TheHud->GetCanvas(r.rollover);
            const float cx = r.x + float(pic->get_width()) / 2, cy = r.y + float(pic->get_height()) / 2;
            PointAt(cx, cy);
            if (HasFatalFailure())
                return;
            const int expected = ExpectedHit(page, cx, cy);  // the pointer over it may light captions
            const int taken = Click();
            EXPECT_EQ(taken, expected) << "page " << page << " item " << r.item << " in a " << WindowName() << " window";
            if (std::find(working.begin(), working.end(), int(r.item)) != working.end()) {
                EXPECT_EQ(expected, r.item) << "page " << page << ": item " << r.item << "'s centre is its own";
            }
        }
    }

    // ---- the game, as a player starts it

    void SplashScreen()
    {
        Play(0.5);
        ASSERT_NE(SplashElement, nullptr);
        ASSERT_FALSE(SplashElement->hidden());
        ExpectTheWholeFrameShows("splash");
        // The picture covers the frame from corner to corner.
        EXPECT_NEAR(SplashElement->get_width(), ScreenWidth, 0.5);
        EXPECT_NEAR(SplashElement->get_height(), ScreenHeight, 0.5);
    }
    void IntoTheLab()
    {
        for (int i = 0; i < 3 && !(CurrentGame && CurrentGame->ObjectID == Code("LV5A")); ++i) {
            Press(kEscape);
            Play(0.3);
        }
        ASSERT_TRUE(PlayUntil([] { return CurrentGame && CurrentGame->ObjectID == Code("LV5A") && TheHud && ThePlayer; }, 6.0));
        Play(1.0);
    }
    void WelcomeAndLab()
    {
        ASSERT_TRUE(IsPopupOpen());
        ExpectTheWholeFrameShows("welcome");
        Press(kEnter);
        Play(0.5);
        ASSERT_FALSE(IsPopupOpen());
        ExpectTheWholeFrameShows("lab");
        EXPECT_FALSE(TheHud->Element(kHudScorePanel)->hidden());
        // Once the story hint has gone, the score at the bottom right: every figure in the frame.
        Score = 100;
        HintTime = 8.0f;
        Play(1.0);
        ExpectTheWholeFrameShows("lab-score");
        EXPECT_GE(mGlyphsShown, 5) << "the energy and the score are printed";
    }
    void MenuPages(bool everyItem)
    {
        BackTo(kPauseMenu);
        ExpectTheWholeFrameShows("in-game-menu");
        if (everyItem)
            ClickEveryItem(kPauseMenu, {1, 3, 4, 6, 12, 13});
        BackTo(kSavePage);
        ExpectTheWholeFrameShows("save-page");
        if (everyItem)
            ClickEveryItem(kSavePage, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
        // Back in play.
        while (MenuOpen || IsPopupOpen()) {
            Press(IsPopupOpen() ? kN : kEscape);
            Play(0.1);
        }
    }

    std::unique_ptr<HeadlessGame> mGame;
    fs::path mOld, mDir;
    int mScreenW = 0, mScreenH = 0;
    std::string mBuild;
    int mGlyphsShown = 0;  // by the last capture
};
}  // namespace

TEST_F(WindowFit, theSplashTheLabAndTheMenusShowWholeAndEveryMenuItemIsHitAtItsCentre)
{
    // No window manager: the window is as the game made it, whatever the screen.
    SplashScreen();
    IntoTheLab();
    WelcomeAndLab();
    MenuPages(true);
}

TEST_F(WindowFit, aWindowResizedWhilePlayingKeepsTheWholeFrameAndTheClicks)
{
    SplashScreen();
    IntoTheLab();
    Press(kEnter);  // the welcome
    Play(0.3);
    struct Shape {
        int w, h;
    };
    // Full screen granted at last; then wider and taller than the frame's 4:3.
    for (const Shape s : {Shape{mScreenW, mScreenH}, Shape{mScreenW, mScreenH * 2 / 3}, Shape{mScreenW * 2 / 3, mScreenH}}) {
        ResizeWindow(s.w, s.h);
        if (HasFatalFailure())
            return;
        ExpectTheWholeFrameShows("lab");
        MenuPages(true);
        if (HasFatalFailure())
            return;
    }
}
#endif
