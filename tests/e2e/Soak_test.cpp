// A long run of the real game under seeded random keys and mouse: each pass takes one of the demo
// levels in turn and plays it for a while with random presses, holds, pointer moves and clicks.
// Random answers may quit the game or ask for a bonus level the demo has no file for: the run then
// starts again in a fresh program folder, and those restarts are counted. It reports the virtual
// time, passes, restarts, the seed and the allocations of the steady frames within a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
#include "game/levels/GameType.h"
#include "game/shell/Editor.h"
#include "tests/driver/FreshProgramFolder.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/audio/OMediaSoundDevice.h"

namespace fs = std::filesystem;

namespace {
constexpr uint32_t kSeed = 20261219;
constexpr int kFps = 30;
constexpr int kRate = 22050;
// Virtual time: twenty minutes, cut down under the address sanitizer to keep its real time modest.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kVirtualSeconds = 6 * 60;
#else
constexpr double kVirtualSeconds = 20 * 60;
#endif
constexpr double kSecondsPerPass = 40;  // one level's stay
constexpr double kWarmSeconds = 20;     // after this long in a level its frames count as steady
constexpr double kQuietSeconds = 6;     // at the end of a stay: no input, the last 3 s measured alone
const char* const kLevels[] = {"level5a.gam", "level1b.gam", "level1a.gam", "level1.gam"};

// The keys a player might press, with weights: mostly walking and turning.
struct KeyChoice {
    int vk;
    int weight;
};
constexpr KeyChoice kKeys[] = {
    {38, 30}, {40, 10}, {37, 12}, {39, 12},            // arrows
    {45, 6},  {96, 2},  {13, 6},  {17, 4},  {32, 4},  // jump, fire, skip
    {27, 2},  {113, 3}, {71, 3},  {73, 3},  {72, 2},  // Escape, menu, dog, pickups, help
    {89, 3},  {78, 3},  {9, 1},   {16, 1},  {33, 1},  // answers, Tab, Shift, PageUp
    {34, 1},  {49, 2},  {50, 2},  {51, 2},  {52, 1},  // PageDown, gadget keys
    {53, 1},  {80, 1},  {67, 1},  {65, 1},  {90, 1},  // P, C, A, Z
};

std::string GameTypeCode()
{
    const uint32_t c = uint32_t(CurrentGame->ObjectID);
    return {char(c >> 24), char(c >> 16), char(c >> 8), char(c)};
}

class Soak : public ::testing::Test {
protected:
    void SetUp() override
    {
        mOld = fs::current_path();
        mDemo = TP_RUNTIME_DIR;
        if (!fs::exists(mDemo / "gam/level1b.gam"))
            GTEST_SKIP() << "no demo data in " << TP_RUNTIME_DIR;
        // A folder for each build, mode and test: ctest runs the tests side by side.
        mDir = fs::temp_directory_path() / ("tp-soak-" + std::to_string(std::hash<std::string>{}(TP_CAPTURE_DIR) % 100000) +
                                            "-" + std::to_string(ScreenWidth) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        mDevice = OMediaSoundDevice::open_loopback(kRate);
        ASSERT_TRUE(mDevice);
        omt_sound_device::use(mDevice);
    }
    void TearDown() override
    {
        mGame.reset();
        omt_sound_device::use_default();
        fs::current_path(mOld);
        std::error_code ec;
        fs::remove_all(mDir, ec);
    }

    /// A new game process in a fresh copy of the program folder.
    void Start()
    {
        mGame.reset();
        fs::current_path(mOld);
        ASSERT_TRUE(tp_test::MakeFreshProgramFolder(mDemo, mDir));
        fs::current_path(mDir);
        mGame = std::make_unique<HeadlessGame>();
        std::fill(std::begin(mHeld), std::end(mHeld), false);
        std::fill(std::begin(mButton), std::end(mButton), false);
        mMissing = false;
        SetDebugLogSink(&Soak::Sink, this);  // in place of the driver's trace (undone by its end)
    }
    /// Every key and button let go.
    void LetGo()
    {
        for (int vk = 0; vk < 256; ++vk)
            if (mHeld[vk]) {
                mGame->key_up(vk);
                mHeld[vk] = false;
            }
        for (int b : {1, 3})
            if (mButton[b]) {
                mGame->mouse_button(b, false);
                mButton[b] = false;
            }
    }
    void Frame()
    {
        mDevice->render(mOut.data(), kRate / kFps);
        mGame->pass(1.0 / kFps);
    }
    /// One frame's random input: presses and releases, pointer moves, clicks.
    void RandomInput()
    {
        std::uniform_real_distribution<double> u(0, 1);
        if (u(mRandom) < 0.12) {
            int total = 0;
            for (const KeyChoice& k : kKeys)
                total += k.weight;
            int pick = std::uniform_int_distribution<int>(0, total - 1)(mRandom);
            for (const KeyChoice& k : kKeys) {
                if ((pick -= k.weight) < 0) {
                    if (mHeld[k.vk])
                        mGame->key_up(k.vk);
                    else
                        mGame->key_down(k.vk);
                    mHeld[k.vk] = !mHeld[k.vk];
                    break;
                }
            }
        }
        // Keys other than the arrows are let go again soon.
        for (const KeyChoice& k : kKeys)
            if (mHeld[k.vk] && (k.vk < 37 || k.vk > 40) && u(mRandom) < 0.3) {
                mGame->key_up(k.vk);
                mHeld[k.vk] = false;
            }
        if (u(mRandom) < 0.25)
            mGame->mouse_move(std::uniform_int_distribution<int>(0, ScreenWidth - 1)(mRandom),
                              std::uniform_int_distribution<int>(0, ScreenHeight - 1)(mRandom));
        for (int b : {1, 3})
            if (u(mRandom) < (b == 1 ? 0.03 : 0.01)) {
                mButton[b] = !mButton[b];
                mGame->mouse_button(b, mButton[b]);
            }
    }
    /// The game's trace, read as it comes without keeping it (keeping it would allocate in the
    /// frames that are counted): a load of a file that is not there is noted.
    static void Sink(void* self, const char* line)
    {
        auto* soak = static_cast<Soak*>(self);
        if (!soak->mMissing && (std::strstr(line, " is missing") || std::strstr(line, "cannot open"))) {
            soak->mMissing = true;
            std::snprintf(soak->mMissingLine, sizeof soak->mMissingLine, "%s", line);
        }
    }
    /// True when the game asked for a file that is not there.
    bool AskedForMissingFile()
    {
        if (!mMissing)
            return false;
        std::printf("restart after \"%s\"\n", mMissingLine);
        return true;
    }

    std::mt19937 mRandom{kSeed};
    std::shared_ptr<OMediaSoundDevice> mDevice;
    std::vector<int16_t> mOut = std::vector<int16_t>(size_t(kRate / kFps + 1) * 2);
    std::unique_ptr<HeadlessGame> mGame;
    bool mHeld[256] = {};
    bool mButton[4] = {};
    bool mMissing = false;
    char mMissingLine[160] = {};
    fs::path mOld, mDemo, mDir;
};
}  // namespace

TEST_F(Soak, seededRandomKeysAndMouseAcrossTheDemoLevelsForALongVirtualTime)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const int frames = int(kVirtualSeconds * kFps);
    const int perPass = int(kSecondsPerPass * kFps), warm = int(kWarmSeconds * kFps);
    const int quietFrom = perPass - int(kQuietSeconds * kFps), quietMeasured = perPass - 3 * kFps;
    int passes = 0, restarts = 0, quits = 0, missing = 0, levelIndex = 0, inPass = 0;
    long steadyFrames = 0, steadyAllocations = 0, worstPass = 0, steadyPasses = 0;
    long passAllocations = 0, quietAllocations = 0, quietTotal = 0, quietWorst = 0, quietPassesWithAny = 0;
    int swappedPasses = 0;
    bool swapped = false;
    for (int f = 0; f < frames; ++f) {
        if (inPass == 0) {
            // A pass: the next demo level (the first pass starts from the splash screens).
            if (passes > 0) {
                GameShell->SplashStage = 3;
                GameShell->LoadLevel(kLevels[levelIndex]);
            }
            levelIndex = (levelIndex + 1) % int(std::size(kLevels));
            ++passes;
            passAllocations = quietAllocations = 0;
            swapped = false;
        }
        if (inPass < quietFrom)
            RandomInput();
        else if (inPass == quietFrom)
            LetGo();
        const long before = sAllocations.load();
        const CGameObject* game = CurrentGame;
        Frame();
        const long made = sAllocations.load() - before;
        if (inPass >= warm && CurrentGame != game)
            swapped = true;  // a level swap (an exit, a restart, a loaded game) allocates by design
        if (inPass >= warm && inPass < quietFrom)
            passAllocations += made;
        if (inPass >= quietMeasured)
            quietAllocations += made;
        ++inPass;
        if (inPass == perPass) {
            std::printf("pass %d, level %s: %ld allocations in %.0f s of random play, %ld in 3 s without input%s\n", passes,
                        CurrentGame ? GameTypeCode().c_str() : "none", passAllocations,
                        kSecondsPerPass - kQuietSeconds - kWarmSeconds, quietAllocations,
                        swapped ? " (a level swap: not counted)" : "");
            if (swapped) {
                ++swappedPasses;
            } else {
                steadyAllocations += passAllocations;
                steadyFrames += quietFrom - warm;
                worstPass = std::max(worstPass, passAllocations);
                quietTotal += quietAllocations;
                quietWorst = std::max(quietWorst, quietAllocations);
                quietPassesWithAny += quietAllocations != 0;
                ++steadyPasses;
            }
            inPass = 0;
        }
        const bool quit = !mGame->loop_would_run();
        if (quit || AskedForMissingFile()) {
            ++restarts;
            (quit ? quits : missing) += 1;
            ASSERT_NO_FATAL_FAILURE(Start());
            inPass = 0;
            levelIndex = 0;
        }
    }
    std::printf("soak: seed %u, %.0f virtual s at %d fps, %d passes, %d restarts (%d quit, %d missing file), %d passes with a level swap; random play after %.0f s in a level: "
                "%.1f allocations per pass (worst %ld, %.3f per frame); without input: %.1f per 3 s (worst %ld, %ld "
                "of %ld passes with any)\n",
                kSeed, kVirtualSeconds, kFps, passes, restarts, quits, missing, swappedPasses, kWarmSeconds,
                steadyPasses ? double(steadyAllocations) / double(steadyPasses) : 0.0, worstPass,
                steadyFrames ? double(steadyAllocations) / double(steadyFrames) : 0.0,
                steadyPasses ? double(quietTotal) / double(steadyPasses) : 0.0, quietWorst, quietPassesWithAny,
                steadyPasses);
    EXPECT_GT(passes, int(kVirtualSeconds / kSecondsPerPass) / 2);
    RecordProperty("passes", passes);
    RecordProperty("restarts", restarts);
}

// Once a level has started and settled, its frames allocate nothing while nobody touches a key.
TEST_F(Soak, aLevelLeftWithoutInputAllocatesNothingOnceWarm)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const char* level : kLevels) {
        SCOPED_TRACE(level);
        GameShell->SplashStage = 3;
        GameShell->LoadLevel(level);
        for (int i = 0; i < 20 * kFps; ++i)  // the level's start, its intro and first sounds
            Frame();
        long made = 0;
        for (int i = 0; i < 3 * kFps; ++i) {
            const long before = sAllocations.load();
            Frame();
            made += sAllocations.load() - before;
        }
        EXPECT_EQ(made, 0);
    }
}
