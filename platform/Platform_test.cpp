#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <filesystem>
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

TEST(Clock, virtualClockMovesOnlyWhenAdvanced)
{
    platform::VirtualClock clock;
    platform::SetClock(&clock);
    int64_t start = platform::PerformanceCounter();
    platform::CurrentClock().sleep_ns(5'000'000'000);
    EXPECT_EQ(platform::PerformanceCounter(), start);
    clock.advance_seconds(0.25);
    EXPECT_EQ(platform::PerformanceCounter() - start, platform::PerformanceFrequency() / 4);
    platform::SetClock(nullptr);
    EXPECT_GT(platform::PerformanceCounter(), 0);
}

TEST(PostedMessages, comeOutInOrderOnce)
{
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
