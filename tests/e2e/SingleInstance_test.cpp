// A second copy of the program refuses to start: two real processes. A lone copy plays only on a
// display (CTest gives these tests an X server of their own where Xvfb is installed).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "game/app/QelReal.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace {
struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// On this process's X display, or with none (where a warning goes to stderr, not to a dialog
// that would wait for a click).
ProgramRun runProgram(const std::string& program, const fs::path& runtimeDir, bool display,
                      const std::string& prefix = "")
{
    std::string cmd = prefix + "env " + (display ? "" : "-u DISPLAY ") +
                      "-u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u SDL_VIDEODRIVER XDG_RUNTIME_DIR='" +
                      runtimeDir.string() + "' '" + std::string(TP_RUNTIME_DIR) + "/" + program + "' 2>&1";
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    std::array<char, 256> buf;
    while (fgets(buf.data(), int(buf.size()), p))
        r.output += buf.data();
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

fs::path freshRuntimeDir()
{
    fs::path d = fs::temp_directory_path() / ("tp-instance-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}
}  // namespace

TEST(SingleInstance, aSecondCopyWarnsAndExitsWithZero)
{
    fs::path dir = freshRuntimeDir();
    platform::SingleInstance running;  // this process plays the copy that is already running
    ASSERT_TRUE(running.acquire(dir.string(), kInstanceName));
    for (const char* program : {"game", "game_soft"}) {
        ProgramRun r = runProgram(program, dir, /*display*/ false);
        EXPECT_EQ(r.exitCode, 0) << program;
        EXPECT_NE(r.output.find("Tobin Proxium: A game is already in progress"), std::string::npos)
            << program << " said: " << r.output;
    }
    running.release();
    fs::remove_all(dir);
}

TEST(SingleInstance, aLoneCopyStartsAndPlaysUntilItIsStopped)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        // Under the tests' own X server a display that is not there is a fault.
        if (std::getenv("TP_DISPLAY_REQUIRED"))
            FAIL() << "no display";
        GTEST_SKIP() << "the game plays only on a display";
    }
    fs::path dir = freshRuntimeDir();
    // The game runs until it is told to quit; here Ctrl-C after a few seconds stops it.
    ProgramRun r = runProgram("game", dir, /*display*/ true, "timeout -s INT 3 ");
    EXPECT_EQ(r.exitCode, 124) << r.output;  // still running when the time was up
    EXPECT_EQ(r.output.find("already in progress"), std::string::npos) << r.output;
    fs::remove_all(dir);
}
