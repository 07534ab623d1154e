// A long run of the real game under seeded random keys and mouse: each pass takes one of the demo
// levels in turn and plays it for a while with random presses, holds, pointer moves and clicks.
// Random answers may quit the game: the run then starts again in a fresh program folder, and those
// restarts are counted. A file the game asks for and does not find is only reported: what the game
// does then is for the watchdog to judge. The watchdog fails a pass that falls into a soft lock
// (nobody in control, the player frozen with nothing running, a fade or a full-screen picture that
// never ends, the player or the camera at no finite place), and no file of the folder may change but the saves. The run reports the virtual
// time, passes, restarts, the seed and the allocations of the steady frames within a level.
//
// The fault-injecting soak plays the same passes over copies of the program folder, each damaged
// in one way: a level file, a task file, a database, a non-finite value in a level record. Where
// play alone would not reach the damage, the player asks for it as a player does (the new game or
// a slot from the save page) or is set down on the level exit. Each must end without a soft lock,
// a sanitizer report or a change to the folder beyond the saves. Where the first level itself
// cannot be played there is no play to go on with: there the sound end is that the player is told
// so and can quit from inside (the message, then Escape, the quit question and Yes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <strings.h>
#include <vector>

#include "bench/AllocationCount.h"
#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/shell/Editor.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "tests/driver/FolderSnapshot.h"
#include "tests/driver/FreshProgramFolder.h"
#include "tests/driver/HeadlessGame.h"
#include "tests/driver/SoftLockWatchdog.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaSound.h"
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
const char* const kLevels[] = {"level5a.gam", "level1b.gam", "level1a.gam", "level1.gam",
                               "level2a.gam", "level3b.gam", "level1c.gam", "level4c.gam"};
constexpr int kLevelCount = int(std::size(kLevels));
constexpr double kLockSeconds = 20;     // the watchdog's limit of game time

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
constexpr int kF2 = 113, kNo = 78;

std::string GameTypeCode()
{
    if (!CurrentGame)
        return "none";
    const uint32_t c = uint32_t(CurrentGame->ObjectID);
    return {char(c >> 24), char(c >> 16), char(c >> 8), char(c)};
}

/// The files a player's saves write: the ten slots and the restart file, in the folder itself.
bool IsSaveFile(const std::string& path)
{
    if (path == "RestartLevel.tsk")
        return true;
    for (int n = 1; n <= kSaveSlotCount; ++n)
        if (path == "TobinGame" + std::to_string(n) + ".tsk")
            return true;
    return false;
}

/// A temporary file of the game's own writes: a save's name, ".tmp-" and six letters or digits.
bool IsSaveTemporary(const std::string& path)
{
    const size_t at = path.rfind(".tmp-");
    if (at == std::string::npos || path.size() != at + 11 || !IsSaveFile(path.substr(0, at)))
        return false;
    return std::all_of(path.begin() + long(at) + 5, path.end(), [](char c) { return std::isalnum(uint8_t(c)) != 0; });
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
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        mDir = fs::temp_directory_path() / ("tp-soak-" + std::to_string(std::hash<std::string>{}(TP_CAPTURE_DIR) % 100000) +
                                            "-" + std::to_string(ScreenWidth) + "-" + name);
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

    /// What a fault case does to the fresh folder before the game starts in it.
    virtual void Damage(const fs::path& folder) { (void)folder; }

    /// A new game process in a fresh copy of the program folder. The folder the last one played in
    /// is checked first: nothing in it may have changed but the saves.
    void Start()
    {
        mGame.reset();
        CheckFolder();
        fs::current_path(mOld);
        ASSERT_TRUE(tp_test::MakeFreshProgramFolder(mDemo, mDir));
        ASSERT_NO_FATAL_FAILURE(Damage(mDir));
        mSnapshot = tp_test::SnapshotFolder(mDir);
        mSnapshotTaken = true;
        fs::current_path(mDir);
        mGame = std::make_unique<HeadlessGame>(HeadlessGame::kNewProcess);
        std::fill(std::begin(mHeld), std::end(mHeld), false);
        std::fill(std::begin(mButton), std::end(mButton), false);
        mMissing = false;
        mDog.Reset();
        SetDebugLogSink(&Soak::Sink, this);  // in place of the driver's trace (undone by its end)
    }
    /// The game shut down, its folder compared with the copy it started from: only the saves may
    /// have changed or come, and no temporary file of a save may be left (one left from before
    /// may go).
    void CheckFolder()
    {
        if (!mSnapshotTaken)
            return;
        mSnapshotTaken = false;
        const tp_test::FolderSnapshot after = tp_test::SnapshotFolder(mDir);
        std::string changes = tp_test::FolderChanges(mSnapshot, after, IsSaveFile, IsSaveTemporary);
        for (const auto& [path, hash] : after)
            if (IsSaveTemporary(path))
                changes += "a save's temporary file left: " + path + "\n";
        EXPECT_EQ(changes, "") << "the run changed its program folder beyond the saves";
    }
    /// The end of a run: the game shut down and its folder checked.
    void Finish()
    {
        mGame.reset();
        CheckFolder();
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
    /// The watchdog's look after a frame; false once it has tripped.
    bool Watch() { return mDog.Observe(1.0 / kFps); }
    /// A frame and the watchdog's look at it.
    bool Tick()
    {
        Frame();
        return Watch();
    }
    /// The watchdog's finding as a test failure, with the game's last trace lines.
    void ReportLock(int pass)
    {
        std::string recent;
        for (int i = 0; i < kRecent; ++i)
            if (const char* line = mRecent[(mRecentNext + i) % kRecent]; line[0])
                recent += std::string("  ") + line + "\n";
        ADD_FAILURE() << "pass " << pass << ": " << mDog.What() << "\nthe game's last trace lines:\n" << recent;
    }
    /// A pass: the next demo level (the first pass of a game starts from the splash screens).
    void BeginPass(bool first, int& levelIndex)
    {
        if (!first) {
            GameShell->SplashStage = 3;
            GameShell->LoadLevel(kLevels[levelIndex]);
        }
        levelIndex = (levelIndex + 1) % kLevelCount;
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
    /// The game's trace, read as it comes without allocating (the counted frames must hold only
    /// the game's allocations): the last lines are kept in place, and a load of a file that is
    /// not there is noted.
    static void Sink(void* self, const char* line)
    {
        auto* soak = static_cast<Soak*>(self);
        std::snprintf(soak->mRecent[soak->mRecentNext], sizeof soak->mRecent[0], "%s", line);
        soak->mRecentNext = (soak->mRecentNext + 1) % kRecent;
        const char* load = std::strstr(line, "does not exist for TaskGameLoad");
        const bool slotHeader = load && std::strstr(load, "Header");  // an empty slot on the save page
        if (!soak->mMissing &&
            (std::strstr(line, " is missing") || std::strstr(line, "cannot open") || (load && !slotHeader))) {
            soak->mMissing = true;
            std::snprintf(soak->mMissingLine, sizeof soak->mMissingLine, "%s", line);
        }
    }
    /// True once for each time the game asked for a file that is not there (the first few are
    /// printed).
    bool AskedForMissingFile()
    {
        if (!mMissing)
            return false;
        mMissing = false;
        if (++mMissingNotes <= 12)
            std::printf("the game asked for a missing file: \"%s\"\n", mMissingLine);
        return true;
    }

    static constexpr int kRecent = 16;
    std::mt19937 mRandom{kSeed};
    std::shared_ptr<OMediaSoundDevice> mDevice;
    std::vector<int16_t> mOut = std::vector<int16_t>(size_t(kRate / kFps + 1) * 2);
    std::unique_ptr<HeadlessGame> mGame;
    SoftLockWatchdog mDog{kLockSeconds};
    tp_test::FolderSnapshot mSnapshot;
    bool mSnapshotTaken = false;
    bool mHeld[256] = {};
    bool mButton[4] = {};
    bool mMissing = false;
    int mMissingNotes = 0;
    char mMissingLine[160] = {};
    char mRecent[kRecent][200] = {};
    int mRecentNext = 0;
    fs::path mOld, mDemo, mDir;
};
}  // namespace

TEST_F(Soak, seededRandomKeysAndMouseAcrossTheDemoLevelsForALongVirtualTime)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const int frames = int(kVirtualSeconds * kFps);
    const int perPass = int(kSecondsPerPass * kFps), warm = int(kWarmSeconds * kFps);
    const int quietFrom = perPass - int(kQuietSeconds * kFps), quietMeasured = perPass - 3 * kFps;
    int passes = 0, restarts = 0, quits = 0, locks = 0, missing = 0, levelIndex = 0, inPass = 0;
    long steadyFrames = 0, steadyAllocations = 0, worstPass = 0, steadyPasses = 0;
    long passAllocations = 0, quietAllocations = 0, quietTotal = 0, quietWorst = 0, quietPassesWithAny = 0;
    int swappedPasses = 0;
    bool swapped = false;
    double longest[SoftLockWatchdog::kKinds] = {};
    for (int f = 0; f < frames; ++f) {
        if (inPass == 0) {
            BeginPass(passes == 0, levelIndex);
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
                        GameTypeCode().c_str(), passAllocations, kSecondsPerPass - kQuietSeconds - kWarmSeconds,
                        quietAllocations, swapped ? " (a level swap: not counted)" : "");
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
        missing += AskedForMissingFile();
        const bool locked = !Watch();
        if (locked) {
            ReportLock(passes);
            ++locks;
        }
        for (int k = 0; k < SoftLockWatchdog::kKinds; ++k)
            longest[k] = std::max(longest[k], mDog.Longest(SoftLockWatchdog::Kind(k)));
        const bool quit = !mGame->loop_would_run();
        if (quit || locked) {
            ++restarts;
            quits += quit;
            ASSERT_NO_FATAL_FAILURE(Start());
            inPass = 0;
            levelIndex = 0;
        }
    }
    std::printf("soak: seed %u, %.0f virtual s at %d fps, %d passes, %d restarts (%d quit, %d soft lock), %d missing "
                "files asked for, %d passes with a level swap; random play after %.0f s in a level: "
                "%.1f allocations per pass (worst %ld, %.3f per frame); without input: %.1f per 3 s (worst %ld, %ld "
                "of %ld passes with any); longest spans: %.1f s without control, %.1f s frozen with nothing "
                "running, %.1f s of fade, %.1f s of picture, %.1f s at no finite place\n",
                kSeed, kVirtualSeconds, kFps, passes, restarts, quits, locks, missing, swappedPasses, kWarmSeconds,
                steadyPasses ? double(steadyAllocations) / double(steadyPasses) : 0.0, worstPass,
                steadyFrames ? double(steadyAllocations) / double(steadyFrames) : 0.0,
                steadyPasses ? double(quietTotal) / double(steadyPasses) : 0.0, quietWorst, quietPassesWithAny,
                steadyPasses, longest[0], longest[1], longest[2], longest[3], longest[4]);
    ASSERT_NO_FATAL_FAILURE(Finish());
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

namespace {
/// The player goes about the level: he (or what he rides or flies) drives the camera, nothing
/// holds him and nothing plays over him (no menu, pop-up, cut-scene, fade, bonus screen or
/// picture), and no other level is on its way.
bool Walking(const SPlayState& s)
{
    return s.player && s.control && !s.playerFrozen && !s.menu && !s.popup && !s.cutScene && !s.fade &&
           !s.bonusScreen && !s.picture && GameShell && !GameShell->PendingLoad;
}
}  // namespace

// Once a level has settled, Tobin walking and turning on it allocates nothing in any frame that
// is only walking. A frame that starts or ends anything else (a cut-scene, a conversation, a
// message, a fade, another level) is left out: those load what they show by design.
TEST_F(Soak, walkingOnEveryLevelAllocatesNothingOnceSettled)
{
    constexpr int kUp = 38;
    constexpr int kSettleSeconds = 20, kWalkSeconds = 30;  // the intro, first sounds and sights
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const char* level : kLevels) {
        SCOPED_TRACE(level);
        GameShell->SplashStage = 3;
        GameShell->LoadLevel(level);
        // The level's start and its intro, a welcome answered, until he is free to go.
        for (int i = 0; i < 30 * kFps && (i < 3 * kFps || !Walking(ReadPlayState())); ++i) {
            if (PopupOpen && i % 2 == 0)
                mGame->key_down(13);
            Frame();
            mGame->key_up(13);
        }
        ASSERT_TRUE(ThePlayer && CameraTarget) << "nobody to walk";
        const OMedia3DVector from = CameraTarget->GetPosition();
        // He walks in a wide circle: forward held, the mouse turning him a little each frame.
        mGame->key_down(kUp);
        tp_alloc::AttributeByStack(true);  // what the driver allocates through our copies of library code is its own
        const int cx = ScreenWidth / 2, cy = ScreenHeight / 2;
        long made = 0;
        int walked = 0;
        for (int i = 0; i < kWalkSeconds * kFps; ++i) {
            mGame->mouse_move(cx + ((i & 1) ? 6 : 0), cy);
            const CGameObject* game = CurrentGame;
            const bool walking = Walking(ReadPlayState());
            const long before = sAllocations.load();
            Frame();
            const long frame = sAllocations.load() - before;
            if (i < kSettleSeconds * kFps || !walking || CurrentGame != game || !Walking(ReadPlayState()))
                continue;  // still settling, or more than a walk
            made += frame;
            ++walked;
        }
        tp_alloc::AttributeByStack(false);
        mGame->key_up(kUp);
        ASSERT_TRUE(CameraTarget) << "nobody walked";
        const OMedia3DVector to = CameraTarget->GetPosition();
        EXPECT_GT(walked, 0) << "he never walked";
        EXPECT_TRUE(to.x != from.x || to.z != from.z) << "he did not move";
#if TP_COUNT_MALLOC
        EXPECT_EQ(made, 0) << "in " << walked << " frames of walking";
#else
        // Under the sanitizers every operator new counts, the driver's through our unoptimised
        // copies of library code too (no stack tells them apart there): the walk runs for the
        // sanitizers' sake, the count is checked in the other builds.
        (void)made;
#endif
    }
}

// The story level's intro closes the sound effects and its end gives them back: a few seconds
// later every effect has been read again, so none is read when it first plays.
TEST_F(Soak, effectsGivenBackAfterTheIntroAreReadBeforeTheyPlay)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    GameShell->SplashStage = 3;
    GameShell->LoadLevel("level1b.gam");
    bool intro = false;
    int i = 0;
    for (; i < 60 * kFps && !(intro && Walking(ReadPlayState())); ++i) {
        Frame();
        intro = intro || ReadPlayState().cutScene;
    }
    ASSERT_TRUE(intro) << "no intro";
    ASSERT_LT(i, 60 * kFps) << "he never got control";
    for (int k = 0; k < 5 * kFps; ++k)
        Frame();
    OMediaDataBase* effects = ActiveSoundDatabase;
    ASSERT_NE(effects, nullptr);
    std::vector<int32_t> ids;
    for (long k = 0, n = effects->count_objects(ommt_Sound); k < n; ++k)
        ids.push_back(effects->get_entry_at(ommt_Sound, k)->id);
    ASSERT_FALSE(ids.empty());
    const long before = sAllocations.load();
    for (int32_t id : ids)
        if (OMediaSound* sound = effects->get_sound(id))
            sound->db_unlock();
    EXPECT_EQ(sAllocations.load() - before, 0) << "reading " << ids.size() << " effects";
}

// ---- the fault-injecting soak

namespace {
constexpr int kFaultPasses = kLevelCount;  // one round of the levels for each damaged folder
constexpr double kProvokeFrom = 5;     // s into a pass before the player asks for the damaged file
constexpr double kProvokeEvery = 3;    // s between tries while the game is not ready for it
constexpr uint32_t kDamageSeed = 20261226;

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
bool WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}
bool CutFile(const fs::path& file, size_t size)
{
    std::string bytes = ReadBytes(file);
    if (bytes.size() <= size)
        return false;
    bytes.resize(size);
    return WriteBytes(file, bytes);
}

// ---- where the fields of a level file lie (the layout of docs/formats/level.md)

struct LevelEntry {
    std::string name;
    int32_t type = 0;
    size_t value = 0;  // offset of the value's first byte
};
struct LevelRecord {
    size_t start = 0, checksum = 0;  // offsets of the type code and of the checksum
    std::string tag;
    std::vector<LevelEntry> entries;
};

uint32_t Word(const std::string& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + size_t(i)]);
    return v;
}
void PutWord(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = char(v >> (8 * i));
}

/// The records of a level file that read whole, in order.
std::vector<LevelRecord> LevelRecords(const std::string& b)
{
    std::vector<LevelRecord> records;
    size_t at = 8;
    auto word = [&](uint32_t& v) {
        if (at + 4 > b.size())
            return false;
        v = Word(b, at);
        at += 4;
        return true;
    };
    if (b.size() < 8)
        return records;
    const uint32_t count = Word(b, 4);
    for (uint32_t r = 0; r < count; ++r) {
        LevelRecord rec;
        rec.start = at;
        uint32_t code = 0, properties = 0;
        if (!word(code) || !word(properties))
            return records;
        for (uint32_t p = 0; p < properties; ++p) {
            LevelEntry e;
            uint32_t n = 0, type = 0, length = 0;
            if (!word(n) || at + n > b.size())
                return records;
            e.name = b.substr(at, n);
            at += n;
            if (!word(type) || !word(length))
                return records;
            e.type = int32_t(type);
            e.value = at;
            if (type == 1) {
                uint32_t text = 0;
                if (!word(text) || at + text > b.size())
                    return records;
                if (strcasecmp(e.name.c_str(), "ObjectTag") == 0)
                    rec.tag = b.substr(at, text);
                at += text;
            } else if (type == 2 || type == 3 || type == 4 || type == 6) {
                at += 4;
            }
            rec.entries.push_back(e);
        }
        rec.checksum = at;
        uint32_t sum = 0;
        if (!word(sum))
            return records;
        records.push_back(rec);
    }
    return records;
}

/// The float `property` of the object tagged `tag` set to `value`, the record's checksum kept
/// right, so that the value itself is what the reader meets. False when there is no such field.
bool SetLevelFloat(const fs::path& file, const char* tag, const char* property, float value)
{
    std::string b = ReadBytes(file);
    for (const LevelRecord& r : LevelRecords(b)) {
        if (strcasecmp(r.tag.c_str(), tag) != 0)
            continue;
        for (const LevelEntry& e : r.entries)
            if (e.type == 3 && strcasecmp(e.name.c_str(), property) == 0) {
                uint32_t bits = 0;
                std::memcpy(&bits, &value, 4);
                PutWord(b, r.checksum, Word(b, r.checksum) - Word(b, e.value) + bits);
                PutWord(b, e.value, bits);
                return WriteBytes(file, b);
            }
    }
    return false;
}

/// The level file cut `into` bytes into the record of the object tagged `tag` (0: just before it).
bool CutLevelAtRecord(const fs::path& file, const char* tag, size_t into)
{
    const std::string b = ReadBytes(file);
    for (const LevelRecord& r : LevelRecords(b))
        if (strcasecmp(r.tag.c_str(), tag) == 0)
            return CutFile(file, r.start + into);
    return false;
}

/// Seeded noise over the records: eight runs of four bytes at places of the seed's choosing.
bool NoiseInLevel(const fs::path& file)
{
    std::string b = ReadBytes(file);
    if (b.size() < 64)
        return false;
    std::mt19937 random(kDamageSeed);
    for (int run = 0; run < 8; ++run) {
        const size_t at = 8 + random() % (b.size() - 12);
        for (size_t i = 0; i < 4; ++i)
            b[at + i] = char(random() & 0xff);
    }
    return WriteBytes(file, b);
}

/// The level code replaced by a code the factory knows that is no game type.
bool LevelCodeOf(const fs::path& file, const char (&code)[5])
{
    std::string b = ReadBytes(file);
    if (b.size() < 4)
        return false;
    PutWord(b, 0, uint32_t(omt_FourCCFrom(code)));
    return WriteBytes(file, b);
}

bool Remove(const fs::path& file)
{
    std::error_code ec;
    return fs::remove(file, ec);
}

// ---- the fault cases

/// What the player does in each pass to reach the damage.
enum class Ask {
    Nothing,         // the passes' own level loads reach it
    NewGame,         // F2, the save page, "new game", Yes
    LoadSlot10,      // F2, the save page, slot 10, load, Yes
    ExitOfTheYard,   // set down on the yard's level exit
};

/// How a run over the damaged folder ends soundly.
enum class End {
    Played,       // play goes on: the watchdog's rules hold throughout
    ToldAndQuit,  // nothing can be played: the player is told so, and can quit from inside
};

struct Fault {
    const char* name;
    std::function<bool(const fs::path&)> damage;
    Ask ask;
    End end = End::Played;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

const Fault kFaults[] = {
    // Damaged level files.
    {"storyLevelWithNoiseInItsRecords", [](const fs::path& d) { return NoiseInLevel(d / "gam/level1b.gam"); },
     Ask::Nothing},
    // The first level itself cannot be played, and there is nothing to go back to.
    {"firstLevelCutBeforeThePlayersRecord",
     [](const fs::path& d) { return CutLevelAtRecord(d / "gam/level5a.gam", "TOB1", 0); }, Ask::Nothing,
     End::ToldAndQuit},
    {"storyLevelCutInThePlayersRecord",
     [](const fs::path& d) { return CutLevelAtRecord(d / "gam/level1b.gam", "TOB1", 40); }, Ask::Nothing},
    {"storyLevelWhoseCodeIsNoGameType", [](const fs::path& d) { return LevelCodeOf(d / "gam/level1b.gam", "3TOB"); },
     Ask::Nothing},
    {"hallLevelMissing", [](const fs::path& d) { return Remove(d / "gam/level1a.gam"); }, Ask::Nothing},
    // Task files missing or cut.
    {"newGameFileMissing", [](const fs::path& d) { return Remove(d / "NewGame.tsk"); }, Ask::NewGame},
    {"newGameFileCutAfterItsHeader", [](const fs::path& d) { return CutFile(d / "NewGame.tsk", 100); }, Ask::NewGame},
    {"saveSlotCutAfterItsHeader",
     [](const fs::path& d) {
         std::error_code ec;
         fs::copy_file(fs::path(TP_RUNTIME_DIR) / "TobinGame10.tsk", d / "TobinGame10.tsk", ec);
         return !ec && CutFile(d / "TobinGame10.tsk", 1000);
     },
     Ask::LoadSlot10},
    // A save killed while it was written left its temporary file beside the slots (the game's
    // own, which has to go) and a file of the player's own that looks like one (which stays).
    {"staleSaveTemporaryFromAKilledSave",
     [](const fs::path& d) {
         const std::string bytes = ReadBytes(fs::path(TP_RUNTIME_DIR) / "NewGame.tsk");
         return WriteBytes(d / "TobinGame3.tsk.tmp-Q7xK2p", bytes.substr(0, 500)) &&
                WriteBytes(d / "TobinGame3.tsk.tmp-mine", "kept");
     },
     Ask::Nothing},
    // Missing databases.
    {"storyLevelTerrainDatabaseMissing", [](const fs::path& d) { return Remove(d / "omt/level1b.omt"); }, Ask::Nothing},
    {"introVoiceDatabaseMissing", [](const fs::path& d) { return Remove(d / "omt/intro1b.omt"); }, Ask::Nothing},
    {"hudDatabaseMissing", [](const fs::path& d) { return Remove(d / "omt/hud.omt"); }, Ask::Nothing},
    // A non-finite value in a level record.
    {"startPointPositionNaN",
     [](const fs::path& d) { return SetLevelFloat(d / "gam/level1b.gam", "START1", "PositionX", kNaN); }, Ask::Nothing},
    {"playerRotationInfinite",
     [](const fs::path& d) { return SetLevelFloat(d / "gam/level1b.gam", "TOB1", "RotationY", kInf); }, Ask::Nothing},
    {"introZoomSpeedNaN",
     [](const fs::path& d) { return SetLevelFloat(d / "gam/level1b.gam", "INTRO", "ZoomSpeed", kNaN); }, Ask::Nothing},
    {"characterPositionMinusInfinite",
     [](const fs::path& d) { return SetLevelFloat(d / "gam/level1b.gam", "ARVO", "PositionZ", -kInf); }, Ask::Nothing},
    {"levelExitFadeTimeInfinite",
     [](const fs::path& d) { return SetLevelFloat(d / "gam/level1b.gam", "TOHALL", "FadeTime", kInf); },
     Ask::ExitOfTheYard},
};

class FaultSoak : public Soak, public ::testing::WithParamInterface<Fault> {
protected:
    void Damage(const fs::path& folder) override { ASSERT_TRUE(GetParam().damage(folder)) << GetParam().name; }

    static C3DTobin* Tobin() { return dynamic_cast<C3DTobin*>(ThePlayer); }
    /// The player walks in a level with nothing in the way of a request.
    static bool Ready()
    {
        return Tobin() && TheHud && CameraTarget == static_cast<CGameObject*>(Tobin()) && FadeIdle && !MenuOpen &&
               !PopupOpen && IsGameRunning() && !TheHud->BonusActive && GameShell && GameShell->SplashStage == 3 &&
               !GameShell->PendingLoad;
    }
    // Frames of a request: false once the watchdog tripped.
    bool Wait(int frames)
    {
        for (int i = 0; i < frames; ++i)
            if (!Tick())
                return false;
        return true;
    }
    bool Press(int vk)
    {
        mGame->key_down(vk);
        if (!Tick())
            return false;
        mGame->key_up(vk);
        return Tick();
    }
    /// The pointer on a point of the 640 x 480 design space, and a click there.
    bool ClickAt(float x, float y)
    {
        mGame->mouse_move(int(std::lround(x * ScreenScaleX)), int(std::lround(y * ScreenScaleY)));
        if (!Tick())
            return false;
        mGame->mouse_button(1, true);
        if (!Tick())
            return false;
        mGame->mouse_button(1, false);
        return Wait(4);
    }
    bool ClickItem(int page, int item)
    {
        const MenuItem& it = HudMenus[page].Items[item];
        return ClickAt(it.X + 20, it.Y + 15);
    }
    /// Whatever the request left open is closed again: it is tried later.
    void Abandon()
    {
        if (PopupOpen)
            Press(kNo);
        if (MenuOpen)
            Press(kF2);
    }
    /// The save page through F2 and the menu's save item; false when it did not open.
    bool SavePage()
    {
        if (!Press(kF2) || !Wait(3))
            return false;
        if (!MenuOpen || TheHud->GetCurrentMenu() != 3)
            return false;
        return ClickItem(3, 3) && MenuOpen && TheHud && TheHud->GetCurrentMenu() == 4;
    }
    /// The question of `type` answered Yes with the mouse.
    bool Yes(int32_t type)
    {
        if (!PopupOpen || PopupType != type)
            return false;
        return ClickAt(265, 270);
    }
    /// The player asks for the damaged file: true when the request was made.
    bool AskForIt(Ask ask)
    {
        LetGo();
        bool made = false;
        switch (ask) {
        case Ask::Nothing: return true;
        case Ask::NewGame: made = SavePage() && ClickItem(4, 2) && Yes(kPopupNewGame); break;
        case Ask::LoadSlot10:
            made = SavePage() && ClickItem(4, 5 + kSaveSlotCount) && ClickItem(4, 3) && Yes(kPopupLoad);
            break;
        case Ask::ExitOfTheYard:
            if (CurrentGame && CurrentGame->ObjectID == omt_FourCCFrom("LV1B"))
                if (CGameObject* exit = FindObjectByTag("TOHALL")) {
                    const OMedia3DVector p = exit->GetPosition();
                    Tobin()->SetPosition(p.x, p.y, p.z);
                    made = true;
                }
            break;
        }
        if (!made && !mDog.Tripped())
            Abandon();
        return made;
    }

    /// The player is told that the level could not be loaded.
    static bool Told()
    {
        return PopupOpen && PopupType == kPopupMessage && std::strcmp(PopupText, kLevelNotLoadedMessage) == 0;
    }
    /// A frame of a game with nothing to play, and the watchdog's look at it. Nobody can have
    /// control here: the sound end is the message and the quit question, so once the shell
    /// knows it has nothing to play, its quit question stands for control; every other rule of
    /// the watchdog holds as in play.
    bool TickWithNothingToPlay()
    {
        Frame();
        SPlayState look = ReadPlayState();
        if (GameShell && GameShell->NoLevelToPlay)
            look.control = true;
        return mDog.Observe(look, 1.0 / kFps);
    }
    bool PressWithNothingToPlay(int vk)
    {
        mGame->key_down(vk);
        bool quiet = TickWithNothingToPlay();
        mGame->key_up(vk);
        for (int i = 0; i < 4; ++i)
            quiet = TickWithNothingToPlay() && quiet;
        return quiet;
    }
    /// One process's run over a folder with nothing to play: seeded random play for a pass's
    /// time (random answers may quit: the next process starts), then the player quits on purpose
    /// from inside: the message closed, Escape, the quit question, Yes. Each process must tell
    /// him within the watchdog's limit. False, with a failure, when it did not end so.
    bool ToldAndQuitPass(int pass, int& quits)
    {
        const int perPass = int(kSecondsPerPass * kFps), quietFrom = perPass - int(kQuietSeconds * kFps);
        const int tellWithin = int(kLockSeconds * kFps);
        int sinceStart = 0;
        bool told = false;
        for (int inPass = 0; inPass < perPass; ++inPass, ++sinceStart) {
            if (inPass < quietFrom)
                RandomInput();
            else if (inPass == quietFrom)
                LetGo();
            if (!TickWithNothingToPlay())
                return false;
            told = told || Told();
            if (!told && sinceStart > tellWithin) {
                ADD_FAILURE() << "pass " << pass << ": the player was not told within " << kLockSeconds
                              << " s that the level could not be loaded";
                return false;
            }
            if (!mGame->loop_would_run()) {
                ++quits;  // random answers found the quit question
                Start();
                if (::testing::Test::HasFatalFailure())
                    return false;
                sinceStart = 0;
                told = false;
            }
        }
        LetGo();
        EXPECT_TRUE(told) << "pass " << pass << ": the player was never told";
        EXPECT_TRUE(GameShell && GameShell->NoLevelToPlay) << "pass " << pass;
        if (Told() && !PressWithNothingToPlay(13))  // OK closes the message
            return false;
        if (PopupOpen && PopupType == kPopupQuit && !PressWithNothingToPlay(kNo))
            return false;
        EXPECT_FALSE(PopupOpen) << "pass " << pass << ": pop-up " << PopupType << " stays";
        if (!PressWithNothingToPlay(27))
            return false;
        if (!PopupOpen || PopupType != kPopupQuit) {
            ADD_FAILURE() << "pass " << pass << ": Escape did not ask to quit (pop-up " << int(PopupOpen) << ", type "
                          << PopupType << ")";
            return false;
        }
        mGame->key_down(89);  // Yes
        TickWithNothingToPlay();
        mGame->key_up(89);
        for (int i = 0; i < 4 && mGame->loop_would_run(); ++i)
            TickWithNothingToPlay();
        if (mGame->loop_would_run()) {
            ADD_FAILURE() << "pass " << pass << ": Yes to the quit question did not quit";
            return false;
        }
        ++quits;
        return true;
    }
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }
std::string FaultName(const ::testing::TestParamInfo<Fault>& info) { return info.param.name; }
}  // namespace

TEST_P(FaultSoak, theSeededPassesOverADamagedFolderEndWithNoSoftLockAndChangeOnlyTheSaves)
{
    const Fault& fault = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start());
    if (fault.end == End::ToldAndQuit) {
        int passes = 0, quits = 0;
        bool ended = true;
        while (passes < kFaultPasses && ended) {
            ++passes;
            if (passes > 1) {
                ASSERT_NO_FATAL_FAILURE(Start());
            }
            ended = ToldAndQuitPass(passes, quits);
        }
        if (mDog.Tripped())
            ReportLock(passes);
        std::printf("fault soak %s: seed %u, %d passes with nothing to play, each told and quit from inside, %d "
                    "quits; longest spans: %.1f s frozen with nothing running, %.1f s of fade, %.1f s of picture, "
                    "%.1f s at no finite place%s\n",
                    fault.name, kSeed, passes, quits, mDog.Longest(SoftLockWatchdog::kPlayerFrozen),
                    mDog.Longest(SoftLockWatchdog::kFadeNeverEnds), mDog.Longest(SoftLockWatchdog::kPictureNeverEnds),
                    mDog.Longest(SoftLockWatchdog::kLostPlace), ended ? "" : "; stopped");
        ASSERT_NO_FATAL_FAILURE(Finish());
        return;
    }
    const int perPass = int(kSecondsPerPass * kFps), quietFrom = perPass - int(kQuietSeconds * kFps);
    int passes = 0, asked = 0, quits = 0, missing = 0, levelIndex = 0;
    bool locked = false;
    double longest[SoftLockWatchdog::kKinds] = {};
    while (passes < kFaultPasses && !locked) {
        BeginPass(passes == 0, levelIndex);
        ++passes;
        bool done = fault.ask == Ask::Nothing;
        int nextTry = int(kProvokeFrom * kFps);
        for (int inPass = 0; inPass < perPass && !locked; ++inPass) {
            if (!done && inPass >= nextTry && inPass < quietFrom && Ready()) {
                done = AskForIt(fault.ask);
                asked += done;
                nextTry = inPass + int(kProvokeEvery * kFps);
                if (mDog.Tripped()) {
                    locked = true;
                    break;
                }
            }
            if (inPass < quietFrom)
                RandomInput();
            else if (inPass == quietFrom)
                LetGo();
            locked = !Tick();
            missing += AskedForMissingFile();
            if (!locked && !mGame->loop_would_run()) {
                ++quits;
                ASSERT_NO_FATAL_FAILURE(Start());
                levelIndex = 0;
                break;
            }
        }
        for (int k = 0; k < SoftLockWatchdog::kKinds; ++k)
            longest[k] = std::max(longest[k], mDog.Longest(SoftLockWatchdog::Kind(k)));
    }
    if (locked)
        ReportLock(passes);
    std::printf("fault soak %s: seed %u, %d passes, the damage asked for %d times, %d quits, %d missing files asked "
                "for; longest spans: %.1f s without control, %.1f s frozen with nothing running, %.1f s of fade, "
                "%.1f s of picture, %.1f s at no finite place%s\n",
                fault.name, kSeed, passes, asked, quits, missing, longest[0], longest[1], longest[2], longest[3], longest[4],
                locked ? "; stopped at a soft lock" : "");
    if (fault.ask != Ask::Nothing && !locked) {
        EXPECT_GT(asked, 0) << "the player never reached the damaged file";
    }
    ASSERT_NO_FATAL_FAILURE(Finish());
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultSoak, ::testing::ValuesIn(kFaults), FaultName);
