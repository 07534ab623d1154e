// A second copy of the program refuses to start: two real processes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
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

ProgramRun runProgram(const std::string& program, const fs::path& runtimeDir, const std::string& prefix = "")
{
    std::string cmd = prefix + "env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR='" + runtimeDir.string() +
                      "' SDL_VIDEODRIVER=dummy '" + std::string(TP_RUNTIME_DIR) + "/" + program + "' 2>&1";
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
        ProgramRun r = runProgram(program, dir);
        EXPECT_EQ(r.exitCode, 0) << program;
        EXPECT_NE(r.output.find("Tobin Proxium: A game is already in progress"), std::string::npos)
            << program << " said: " << r.output;
    }
    running.release();
    fs::remove_all(dir);
}

TEST(SingleInstance, aLoneCopyStartsAndPlaysUntilItIsStopped)
{
    fs::path dir = freshRuntimeDir();
    // The game runs until it is told to quit; here Ctrl-C after a few seconds stops it.
    ProgramRun r = runProgram("game", dir, "timeout -s INT 3 ");
    EXPECT_EQ(r.exitCode, 124) << r.output;  // still running when the time was up
    EXPECT_EQ(r.output.find("already in progress"), std::string::npos) << r.output;
    fs::remove_all(dir);
}
