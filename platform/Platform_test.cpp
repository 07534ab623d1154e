/*
 * Checks the operating-system services against the real file system, environment and C library:
 * program folder, instance lock, clock, message queue and time zone. The helper types make a
 * folder or change a variable for one scope and undo it in their destructors, so a failed
 * assertion still cleans up. Several services keep state for the whole process, namely the
 * installed clock, the posted messages and the once-only lock warning, so tests here put that
 * state back or depend on nothing having used it before.
 */
#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ctime>
#include <tuple>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(ProgramFolder, cutsAfterTheLastSeparatorButNotTheFirstCharacter)
{
    struct Case {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/usr/games/tobin/game", "/usr/games/tobin/"},
        {"/game", ""},  // only the first character is a separator
        {"game", ""},
        {"", ""},
        {"a/b", "a/"},
        {"/a/b/", "/a/b/"},
    };
    // The scan runs from the end down to index 1. For "a/b" it finds the separator at 1 and
    // returns the first two characters; for "/a/b/" the last character matches and the whole path
    // comes back.
    for (const Case& c : cases)
        EXPECT_EQ(platform::FolderOfProgramPath(c.path), c.folder) << c.path;
}

TEST(ProgramFolder, emptyFolderLeavesTheWorkingFolderUnchanged)
{
    auto before = fs::current_path();
    EXPECT_FALSE(platform::SetWorkingFolder(""));
    EXPECT_EQ(fs::current_path(), before);
}

TEST(ProgramFolder, programPathIsThisTestBinary)
{
    std::string path = platform::ProgramPath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(platform::FolderOfProgramPath(path).back(), '/');
}

// Two objects in one process can stand in for two processes, because flock belongs to each
// separate open of the file, and each acquire opens it anew.
TEST(SingleInstance, secondHolderIsRefusedUntilTheFirstReleases)
{
    fs::path dir = fs::temp_directory_path() / ("tp-lock-" + std::to_string(getpid()));
    fs::create_directories(dir);
    platform::SingleInstance first, second;
    EXPECT_TRUE(first.acquire(dir.string(), "game"));
    EXPECT_FALSE(second.acquire(dir.string(), "game"));
    first.release();
    EXPECT_TRUE(second.acquire(dir.string(), "game"));
    second.release();
    fs::remove_all(dir);
}

namespace {
// A fresh folder of this test, removed again at the end.
struct TempFolder {
    explicit TempFolder(const std::string& tag)
        : path(fs::temp_directory_path() / ("tp-" + tag + "-" + std::to_string(getpid())))
    {
        // Clears what an earlier run with the same process id may have left.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

// Sets an environment variable for the life of the object, then puts the old value back.
struct ScopedEnv {
    ScopedEnv(const char* name, const char* value) : name(name)
    {
        // The old value is copied, since changing the environment may invalidate the pointer from
        // getenv. An empty optional means the variable was unset, which differs from set but
        // empty.
        if (const char* old = getenv(name))
            before = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (before)
            setenv(name, before->c_str(), 1);
        else
            unsetenv(name);
    }
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name;
    std::optional<std::string> before;
};

// Permission bits of the path itself, without following a link; -1 when it cannot be read, which
// equals no real mode.
int modeOf(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
}  // namespace

TEST(SingleInstance, theLockFileNameIsTheNameWithoutSpacesOrSeparators)
{
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"OMT SingleWindow", "OMT-SingleWindow.lock"},
        {"game", "game.lock"},
        {"a/b\\c", "a-b-c.lock"},
        {"tab\there", "tab-here.lock"},
        {"v1.2_x-y", "v1.2_x-y.lock"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::LockFileName(c.name), c.file) << c.name;

    TempFolder dir("lockname");
    platform::SingleInstance lock;
    ASSERT_TRUE(lock.acquire(dir.path.string(), "OMT SingleWindow"));
    EXPECT_TRUE(lock.held());
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir.path))
        files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"OMT-SingleWindow.lock"});
}

// The warning is printed once per process, so a test that caused it earlier would leave nothing to
// capture here. The first call fails on opening the file and names its path; the second, without a
// folder, must stay silent.
TEST(SingleInstance, withoutAPlaceForTheLockTheGameRunsAndSaysSoOnce)
{
    TempFolder dir("nolock");
    platform::SingleInstance lock;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(lock.acquire((dir.path / "missing").string(), "game"));
    EXPECT_FALSE(lock.held());
    EXPECT_TRUE(lock.acquire("", "game"));
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line = "no single-instance lock";
    const size_t first = said.find(line);
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(line, first + 1), std::string::npos) << said;
    EXPECT_NE(said.find("missing/game.lock"), std::string::npos) << said;
}

TEST(SingleInstance, theLockFolderIsTheRuntimeFolderWhenUsableElseOurOwnTemporaryOne)
{
    TempFolder runtime("runtime");
    const std::string own = platform::PrivateFolderIn(P_tmpdir);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own, std::string(P_tmpdir) + "/tobin-proxium-" + std::to_string(geteuid()));
    EXPECT_EQ(modeOf(own), 0700);
    std::ofstream((runtime.path / "file").string()) << "x";
    // An absent value unsets the variable. A relative path is refused even if it exists, and a
    // missing path or a plain file is not a folder, so these cases fall back to our own folder.
    struct Case {
        std::optional<std::string> xdg;
        std::string folder;
    } cases[] = {
        {runtime.path.string(), runtime.path.string()},
        {std::nullopt, own},
        {std::string(), own},
        {std::string("relative/run"), own},
        {(runtime.path / "gone").string(), own},
        {(runtime.path / "file").string(), own},
    };
    const std::string programFolder = platform::FolderOfProgramPath(platform::ProgramPath());
    for (const Case& c : cases) {
        ScopedEnv env("XDG_RUNTIME_DIR", c.xdg ? c.xdg->c_str() : nullptr);
        const std::string folder = platform::InstanceLockFolder();
        EXPECT_EQ(folder, c.folder) << (c.xdg ? *c.xdg : "(unset)");
        // The program folder ends in a separator, so one is added before comparing.
        EXPECT_NE(folder + "/", programFolder);
    }
}

TEST(SingleInstance, ourTemporaryFolderIsMadePrivateAndAStrangersIsRefused)
{
    TempFolder base("private");
    const std::string mine = (base.path / ("tobin-proxium-" + std::to_string(geteuid()))).string();
    EXPECT_EQ(platform::PrivateFolderIn(base.path.string()), mine);
    EXPECT_EQ(modeOf(mine), 0700);
    // mkdir now reports that the folder exists, which is accepted; the owner is right, so only the
    // mode has to be restored.
    chmod(mine.c_str(), 0777);
    EXPECT_EQ(platform::PrivateFolderIn(base.path.string()), mine);  // ours: made private again
    EXPECT_EQ(modeOf(mine), 0700);

    fs::remove_all(mine);
    fs::create_directories(base.path / "elsewhere");
    // The link leads to a real folder of this user, so only looking at the link itself can tell it
    // apart.
    fs::create_directory_symlink(base.path / "elsewhere", mine);
    EXPECT_EQ(platform::PrivateFolderIn(base.path.string()), "");  // a link put in our name

    fs::remove(mine);
    std::ofstream(mine) << "x";
    EXPECT_EQ(platform::PrivateFolderIn(base.path.string()), "");  // not a folder
    // Only the last folder is created, so a missing base makes the call fail.
    EXPECT_EQ(platform::PrivateFolderIn((base.path / "no-such-base").string()), "");

    if (geteuid() == 0) {  // only root can hand a folder to a stranger
        fs::remove(mine);
        fs::create_directory(mine);
        ASSERT_EQ(chown(mine.c_str(), 4321, 4321), 0);
        EXPECT_EQ(platform::PrivateFolderIn(base.path.string()), "");
    }
}

TEST(Clock, virtualClockMovesOnlyWhenAdvanced)
{
    platform::VirtualClock clock;
    platform::SetClock(&clock);
    int64_t start = platform::PerformanceCounter();
    // Returns at once and leaves the time alone, so five seconds of sleep cost the test nothing.
    platform::CurrentClock().sleep_ns(5'000'000'000);
    EXPECT_EQ(platform::PerformanceCounter(), start);
    clock.advance_seconds(0.25);
    // A quarter second is 250,000,000 of the 1,000,000,000 counts in a second.
    EXPECT_EQ(platform::PerformanceCounter() - start, platform::PerformanceFrequency() / 4);
    // The clock is a local object, so it must be uninstalled before it goes out of scope.
    platform::SetClock(nullptr);
    EXPECT_GT(platform::PerformanceCounter(), 0);
}

TEST(PostedMessages, comeOutInOrderOnce)
{
    // The queue is shared by the whole process; leftovers would come out first.
    platform::ClearPostedMessages();
    platform::PostAppMessage(2, 0);
    platform::PostAppMessage(3, 7);
    platform::PostedMessage m;
    ASSERT_TRUE(platform::TakePostedMessage(m));
    EXPECT_EQ(m.wParam, 2u);
    ASSERT_TRUE(platform::TakePostedMessage(m));
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_EQ(m.lParam, 7);
    EXPECT_FALSE(platform::TakePostedMessage(m));
}

TEST(TimeZone, thePinnedZoneGivesTheSameLocalTimesAndAUsersSettingStays)
{
    const char* had = std::getenv("TZ");
    // Copied before the environment changes; afterwards the old pointer serves only to tell
    // whether TZ was set.
    const std::string kept = had ? had : "";
    const auto local = [](time_t t) {
        tm out{};
        localtime_r(&t, &out);
        return std::make_tuple(out.tm_year, out.tm_yday, out.tm_hour, out.tm_min, out.tm_isdst, out.tm_gmtoff);
    };
    const time_t times[] = {0, 1'000'000'000, 1'700'000'000, 1'715'000'000};
    unsetenv("TZ");
    // localtime_r need not look at TZ again by itself, so each change made here is followed by a
    // tzset, directly or through PinTimeZone.
    tzset();
    std::vector<decltype(local(0))> before;
    for (time_t t : times)
        before.push_back(local(t));
    platform::PinTimeZone();
    ASSERT_NE(std::getenv("TZ"), nullptr);
    for (size_t i = 0; i < std::size(times); ++i)
        EXPECT_EQ(local(times[i]), before[i]) << times[i];

    // A value already present is not overwritten, so the pin takes effect only when TZ is unset.
    setenv("TZ", "EST5", 1);
    platform::PinTimeZone();
    EXPECT_STREQ(std::getenv("TZ"), "EST5");

    if (had)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
