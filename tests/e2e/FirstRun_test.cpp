// What the program says on its first run on a bare machine with a display: its own lines, none
// of the libraries' chatter, and what is missing when its data is not beside it. The cases that
// play need a display (CTest gives them an X server of their own where Xvfb is installed).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
constexpr const char* kSilent = "Tobin Proxium: no sound device could be opened; the game plays without sound";

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// A program folder of its own: a copy of the program, with or without (stand-in) data.
class ProgramFolder {
public:
    explicit ProgramFolder(bool withData)
        : mDir(fs::temp_directory_path() / ("tp-firstrun-" + std::to_string(getpid())))
    {
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        fs::copy_file(fs::path(TP_RUNTIME_DIR) / "game", mDir / "game");
        if (withData) {
            std::ofstream((mDir / "alpha.omt").string()) << "not fonts";
            fs::create_directories(mDir / "omt");
            fs::create_directories(mDir / "gam");
        }
    }
    ~ProgramFolder() { fs::remove_all(mDir); }

    // Runs the copy with a bare environment plus `env`, for at most six seconds (while no
    // game type ends it, the loop keeps running), on this process's X display unless
    // `display` is false. Standard output and error together.
    ProgramRun run(const std::string& env, bool display = true) const
    {
        const std::string cmd = std::string("cd / && env ") + (display ? "" : "-u DISPLAY ") +
                                "-u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR"
                                " -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER -u ALSOFT_LOGLEVEL -u ALSOFT_DRIVERS " +
                                env + " timeout 6 '" + (mDir / "game").string() + "' 2>&1";
        ProgramRun r;
        // Without a runtime folder the lock is this user's, so a copy another test started may
        // hold it for a moment.
        for (int attempt = 0; attempt < 20; ++attempt) {
            r = ProgramRun{};
            FILE* p = popen(cmd.c_str(), "r");
            if (!p)
                return r;
            std::array<char, 512> buf;
            while (fgets(buf.data(), int(buf.size()), p))
                r.output += buf.data();
            int status = pclose(p);
            r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (r.output.find("A game is already in progress") == std::string::npos)
                break;
            sleep(1);
        }
        return r;
    }
    std::string dir() const { return mDir.string(); }

private:
    fs::path mDir;
};

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Lines that are not the game's own.
std::string foreignLines(const std::string& output)
{
    std::istringstream in(output);
    std::string line, out;
    while (std::getline(in, line))
        if (!line.empty() && line.rfind("Tobin Proxium: ", 0) != 0)
            out += line + "\n";
    return out;
}

bool endedOrStillRunning(const ProgramRun& r) { return r.exitCode == 0 || r.exitCode == 124; }

bool HaveDisplay()
{
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}
// Under the tests' own X server a display that is not there is a fault, not a reason to skip.
bool DisplayRequired() { return std::getenv("TP_DISPLAY_REQUIRED") != nullptr; }
#define SKIP_WITHOUT_DISPLAY()                  \
    do {                                        \
        if (!HaveDisplay() && DisplayRequired()) \
            FAIL() << "no display";             \
        if (!HaveDisplay())                     \
            GTEST_SKIP() << "no display";       \
    } while (0)
}  // namespace

TEST(FirstRun, withoutASoundDeviceTheGameSaysOnceThatItPlaysSilentAndNothingElse)
{
    SKIP_WITHOUT_DISPLAY();
    ProgramFolder folder(true);
    ProgramRun r = folder.run("ALSOFT_DRIVERS=none");
    EXPECT_TRUE(endedOrStillRunning(r)) << r.exitCode << ": " << r.output;
    EXPECT_EQ(count(r.output, kSilent), 1) << r.output;
    EXPECT_EQ(foreignLines(r.output), "") << r.output;
}

TEST(FirstRun, theMachinesSoundAndVideoLibrariesKeepTheirChatterToThemselves)
{
    SKIP_WITHOUT_DISPLAY();
    // Whatever sound this machine has: no library line, whether the game plays silent or not.
    ProgramFolder folder(true);
    ProgramRun r = folder.run("");
    EXPECT_TRUE(endedOrStillRunning(r)) << r.exitCode << ": " << r.output;
    EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("AL lib"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("XDG_RUNTIME_DIR"), std::string::npos) << r.output;
    EXPECT_EQ(foreignLines(r.output), "") << r.output;
}

TEST(FirstRun, aSoundLogTheUserAskedForIsKept)
{
    SKIP_WITHOUT_DISPLAY();
    ProgramFolder folder(true);
    ProgramRun r = folder.run("ALSOFT_DRIVERS=none ALSOFT_LOGLEVEL=3");
    EXPECT_NE(r.output.find("AL lib: (II)"), std::string::npos) << r.output;
    EXPECT_EQ(count(r.output, kSilent), 1) << r.output;
}

TEST(FirstRun, theStartDeletesWhatKilledSavesLeftAndNothingElse)
{
    ProgramFolder folder(true);
    const fs::path dir = folder.dir();
    const char* left[] = {"TobinGame1.tsk.tmp-a1B2c3", "TobinGame10.tsk.tmp-Zz09yX", "RestartLevel.tsk.tmp-q1w2e3"};
    const char* kept[] = {"TobinGame1.tsk", "NewGame.tsk.tmp-a1B2c3", "notes.tmp-a1B2c3", "TobinGame1.tsk.tmp-a1"};
    for (const char* name : left)
        std::ofstream((dir / name).string()) << "half a save";
    for (const char* name : kept)
        std::ofstream((dir / name).string()) << "kept";
    ProgramRun r = folder.run("ALSOFT_DRIVERS=none");
    EXPECT_TRUE(endedOrStillRunning(r)) << r.exitCode << ": " << r.output;
    for (const char* name : left)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const char* name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
}

// Without a display, so that no dialog waits for a click; start-up goes on all the same, to
// where it finds there is no display.
TEST(FirstRun, missingDataIsNamedWithHowToMakeItAndTheGameStillStarts)
{
    ProgramFolder folder(false);
    ProgramRun r = folder.run("ALSOFT_DRIVERS=none", /*display*/ false);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("Tobin Proxium: The game data is missing or unreadable in " + folder.dir()),
              std::string::npos)
        << r.output;
    for (const char* entry : {"  alpha.omt (", "  omt/ (", "  gam/ ("})
        EXPECT_NE(r.output.find(entry), std::string::npos) << entry << " in " << r.output;
    EXPECT_NE(r.output.find("scripts/play.sh"), std::string::npos) << r.output;
    // It went on to start the game.
    const size_t started = r.output.find("Tobin Proxium: no display to show the game on");
    ASSERT_NE(started, std::string::npos) << r.output;
    EXPECT_GT(started, r.output.find("scripts/play.sh")) << r.output;

    ProgramFolder complete(true);
    r = complete.run("ALSOFT_DRIVERS=none", false);
    EXPECT_EQ(r.output.find("missing"), std::string::npos) << r.output;
}
