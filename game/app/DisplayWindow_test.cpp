// The game on a real display: it opens its desktop window, picks the window's GL renderer in the
// hardware build and presents frames. Runs only where DISPLAY is set (CTest runs it under an X
// server of its own when Xvfb is installed); elsewhere it skips.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "game/app/QelReal.h"
#include "game/core/BuildDefaults.h"
#include "game/engine/Alpha.h"
#include "game/engine/Gfx.h"
#include "platform/Platform.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/render/OMediaGLRenderer.h"
#include "toolkit/render/OMediaTestScene.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/video/OMediaVideoEngine.h"
#include "toolkit/video/OMediaWindow.h"

extern char** environ;

namespace {
bool HaveDisplay()
{
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// Under the tests' own X server a display that is not there is a fault, not a reason to skip.
bool DisplayRequired()
{
    const char* r = std::getenv("TP_DISPLAY_REQUIRED");
    return r && *r;
}
#define SKIP_WITHOUT_DISPLAY()         \
    do {                               \
        if (DisplayRequired())         \
            FAIL() << "no display";    \
        GTEST_SKIP() << "no display";  \
    } while (0)
}  // namespace

TEST(GameWindow, theHardwareBuildOpensARealWindowAndPresentsFramesWithOpenGL)
{
    if (!HaveDisplay())
        SKIP_WITHOUT_DISPLAY();
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(TP_RUNTIME_DIR);
    platform::VirtualClock clock;
    platform::SetClock(&clock);
    OMediaFullscreenWindow::force_offscreen(false);
    StartGame();
    ASSERT_NE(MainWindow, nullptr);
    ASSERT_FALSE(MainWindow->is_offscreen());
    EXPECT_TRUE(MainWindow->is_shown());
    EXPECT_EQ(VideoEngine->get_renderer_name(), "OPENGL");
    EXPECT_FALSE(SoftwareRendering);
    ASSERT_NE(TheApplication, nullptr);
    TheApplication->set_frame_pacing(false);
    const unsigned long before = MainWindow->presented_frames();
    for (int i = 0; i < 5; ++i) {
        PrintAlpha(-1, -1, kFontBig, "TOBIN");
        clock.advance_seconds(1.0 / 60);
        TheApplication->run_pass();
    }
    EXPECT_EQ(MainWindow->presented_frames(), before + 5);
    EXPECT_EQ(VideoEngine->get_renderer()->frames_presented(), 5u);
    OMediaCanvas frame;
    ASSERT_TRUE(MainWindow->capture_frame(frame));
    EXPECT_EQ(frame.get_width(), 640);
    EXPECT_EQ(frame.get_height(), 480);
    int lit = 0;
    for (int x = 0; x < 640; ++x)
        lit += PixelAt(frame, x, 240).r > 100;
    EXPECT_GT(lit, 20) << "the centred text";

    // The test scene and a line of the demo fonts through each renderer: they agree.
    auto parts = std::make_unique<TestSceneParts>();
    parts->build(*GameWorld, *SkyLayer, *WorldLayer, *HudLayer, 640, 480);
    auto draw = [&] {
        PrintAlpha(10, 10, kFontMedium, "SCORE 120");
        clock.advance_seconds(1.0 / 60);
        TheApplication->run_pass();
        auto f = omt_MakeRef<OMediaCanvas>();
        EXPECT_TRUE(MainWindow->capture_frame(*f));
        return f;
    };
    auto byWindow = draw();
    SetDisplayMode(640, 480, 16, true);
    EXPECT_EQ(VideoEngine->get_renderer_name(), "OPEN MEDIA TOOLKIT");
    SoftwareRendering = false;  // the same layers and filtering as the window's frame
    InitLayers();
    SetLayerFlags(WorldLayer, omlf_Lighting);
    auto bySoftware = draw();
    EXPECT_TRUE(Near(PixelAt(byWindow, 0, 479), {0, 255, 0}, 1));
    EXPECT_TRUE(Near(PixelAt(bySoftware, 0, 479), {0, 255, 0}, 1));
    EXPECT_LT(MeanDifference(byWindow, bySoftware), 2.0);
    parts.reset();
    InitLayers();
    ShutDownGame();
    platform::SetClock(nullptr);
    std::filesystem::current_path(old);
}

TEST(GameWindow, theProgramRunsOnTheDisplayWithoutFailing)
{
    if (!HaveDisplay())
        SKIP_WITHOUT_DISPLAY();
    const std::string program = std::string(TP_RUNTIME_DIR) + "/game";
    ASSERT_TRUE(std::filesystem::exists(program));
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    // Three seconds: the game either still runs its frames or has ended cleanly on its own (while
    // no game type exists the loop does not run).
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 30 && done == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        done = waitpid(pid, &status, WNOHANG);
    }
    if (done == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}
