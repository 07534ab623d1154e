/*
 * Checks saving and loading of task files against fake services, so a test can set a game state,
 * write it, disturb it and see what a load brings back. Most tests run PlaySomeGame, save to a
 * file or to memory, call Scramble, load, and finish with ExpectGameRestored. Refused input is
 * checked the other way round: a Snapshot taken before the load must equal one taken after.
 * Whether a test creates the player before it writes or loads decides the file layout, so both
 * steps need the same choice.
 */
#include "game/tasks/TaskFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/engine/AssetTestFiles.h"
#include "game/objects/FakeObjectServices.h"
#include "game/objects/ObjectList.h"
#include "game/shell/Editor.h"
#include "game/tasks/FakeTaskFileServices.h"
#include "game/tasks/FakeTaskServices.h"
#include "game/tasks/PlayerStandIn.h"
#include "game/tasks/TaskList.h"
#include "game/tasks/TaskServices.h"
#include "game/ui/HudFunctions.h"
#include "tests/driver/TraceCapture.h"
#include "toolkit/io/OMediaStreamOperators.h"

namespace fs = std::filesystem;

namespace {
// Packs four characters with the first in the highest byte: "LV1F" becomes 0x4C563146. Going
// through uint8_t stops a negative char from spreading its sign bits, and shifting as uint32_t
// avoids signed overflow.
int32_t Code(const char* s)
{
    return int32_t(uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
                   uint32_t(uint8_t(s[3])));
}

// An object that follows a task and counts what the load gives it.
class CListener : public CTaskObject {
public:
    explicit CListener(const char* task) { std::snprintf(TaskName, sizeof TaskName, "%s", task); }
    void SetTaskState(int32_t state) override
    {
        // The base class takes the state first, then it is recorded, so heard lists the values in
        // the order they arrived, repeats included.
        CTaskObject::SetTaskState(state);
        heard.push_back(state);
    }
    void RestoreState() override { ++restores; }
    std::vector<int32_t> heard;
    int restores = 0;
};

// Byte layout of the files written here: header 18, table 16800, counts 116.
constexpr size_t kHeaderBytes = 4 + 4 + 2 + 4 + 4;
// 18 + 16800 + 116 = 16934, the offset where the layouts part: the two start points begin here
// with a player, the gadget states without one.
constexpr size_t kPickupsEnd = kHeaderBytes + 4 * CPickupCollectedTable::kSize + 4 * kPickupKinds;

// A file that cannot be opened reads as an empty string, so comparisons with this result should
// expect some content.
std::string ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteFileBytes(const std::string& name, const std::string& bytes)
{
    // The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed
    // and the file closed before the caller loads it. An existing file is replaced.
    std::ofstream(name, std::ios::binary) << bytes;
}

// In a child process: saves with files limited to `bytes`; exits 3 when the save reports failure.
void SaveWithFilesCappedAt(rlim_t bytes, const char* file)
{
    // By default SIGXFSZ kills the process when a write passes the limit. Ignored, it lets the
    // write fail with an error, which is the path the save has to report.
    signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both lowered. An ordinary process cannot raise its hard limit again,
    // which is why this must run in a child and not in the test process.
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    // _exit ends the child at once, without running exit handlers or the fixture's destructors.
    // Code 1 means the save claimed success, which the caller's expected code 3 turns into a test
    // failure.
    _exit(TaskGameSave(file) ? 1 : 3);
}

class TaskFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The task list, pickup table and header are globals that outlive a test, so they are
        // emptied first. The reset must come before the new CTaskList, or it would wipe the
        // initial tasks.
        ResetTaskListForTest();
        PickupCollectedTable.Clear();
        TaskFileHeader = {};
        mList = new CTaskList;  // the initial tasks
        mShell = std::make_unique<CEditor>();
    }
    void TearDown() override
    {
        mShell.reset();
        UnInitObjects();
        ResetTaskListForTest();
        PickupCollectedTable.Clear();
        // The hook is global as well; left installed, it would run in the saves of later tests.
        SetTaskSaveCommitHookForTest(nullptr);
    }

    /// A game in progress at the second level of the yard.
    void PlaySomeGame()
    {
        // The code has to be one LevelCodeFiles lists, or TaskGameSave refuses the state. The
        // other values also stay within what a load accepts, such as energy up to 100 and a hint
        // up to 47.
        fake.levelCode = Code("LV1F");
        fake.energy = 37.5f;
        fake.redCells = 12;
        fake.score = 123456;
        fake.hint = 17;
        // Entries 0 and 4199 are the first and last of the 4200, so a table read that is shifted
        // or one entry short shows up. Kinds 0 and 28 do the same for the counts below.
        PickupCollectedTable.Set(0, 1);
        PickupCollectedTable.Set(201, 2);
        PickupCollectedTable.Set(4199, 7);
        fake.counts[0] = 3;
        fake.counts[5] = 0;
        fake.counts[28] = 9;
        fake.states[kGadgetMenu][0] = 1;
        fake.states[kGadgetMenu][8] = 4;   // greyed
        fake.states[kDestinationMenu][9] = 4;
        fake.states[kDestinationMenu][3] = 2;
        SetTask("SCENE", 210);
        SetTask("DINO", 3);
        // Adds a task beside the initial ones, to show that the file carries added entries too.
        AddItem("EXTRA", 44);
    }
    /// Everything a load can change, for comparing before and after.
    struct Snapshot {
        std::vector<int32_t> table, tasks;
        std::string start, pending;
        // The meters, counts and menu states held by the fake are not copied; only the number of
        // its recorded calls is compared.
        size_t calls;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take() const
    {
        Snapshot s;
        s.table.assign(PickupCollectedTable.data(), PickupCollectedTable.data() + CPickupCollectedTable::kSize);
        for (const TaskEntry* e : TaskEntries)
            s.tasks.push_back(e->value);
        // Without a player an empty string stands in, so snapshots compare equal as long as there
        // is still none.
        s.start = player ? player->StartPoint : "";
        s.pending = mShell->PendingLevelFile;
        s.calls = fake.calls.size();
        return s;
    }
    /// The state a load replaces: all different from PlaySomeGame's.
    void Scramble()
    {
        PickupCollectedTable.Clear();
        PickupCollectedTable.Set(55, 1);
        fake.energy = 1;
        fake.redCells = 0;
        fake.score = 0;
        fake.hint = 0;
        std::memset(fake.counts, 0, sizeof fake.counts);
        std::memset(fake.states, 0, sizeof fake.states);
        fake.states[kPickupMenu][5] = 1;  // showing, though its saved count is 0
        SetTask("SCENE", 30);
        SetTask("DINO", 0);
        SetTask("EXTRA", 0);
        // Names a level other than the saved one, so finding "level1f.gam" after a load proves
        // that the load set it.
        std::strcpy(mShell->PendingLevelFile, "level5a.gam");
        if (player)
            std::strcpy(player->StartPoint, "ELSEWHERE");
        // Cleared last, so that what a test finds in calls and travels comes from the load that
        // follows.
        fake.calls.clear();
        fake.travels.clear();
    }
    void ExpectGameRestored()
    {
        EXPECT_EQ(fake.energy, 37.5f);
        EXPECT_EQ(fake.redCells, 12);
        EXPECT_EQ(fake.score, 123456);
        EXPECT_EQ(fake.hint, 17);
        EXPECT_EQ(PickupCollectedTable.Get(0), 1);
        EXPECT_EQ(PickupCollectedTable.Get(201), 2);
        EXPECT_EQ(PickupCollectedTable.Get(4199), 7);
        // Scramble set this entry and the saved game did not, so a load has to replace the whole
        // table and not merge into it.
        EXPECT_EQ(PickupCollectedTable.Get(55), 0);
        EXPECT_EQ(fake.counts[0], 3);
        EXPECT_EQ(fake.counts[28], 9);
        EXPECT_EQ(fake.states[kPickupMenu][0], 1);
        EXPECT_EQ(fake.states[kPickupMenu][5], 0);  // a zero count hides its item
        EXPECT_EQ(fake.states[kPickupMenu][28], 1);
        EXPECT_EQ(fake.states[kGadgetMenu][0], 1);
        EXPECT_EQ(fake.states[kGadgetMenu][8], 4);  // greyed stays greyed
        EXPECT_EQ(fake.states[kDestinationMenu][9], 4);
        EXPECT_EQ(fake.states[kDestinationMenu][3], 2);
        EXPECT_EQ(GetTask("SCENE"), 210);
        EXPECT_EQ(GetTask("DINO"), 3);
        EXPECT_EQ(GetTask("EXTRA"), 44);
        // Expected with and without a player, since tests of both kinds end here.
        EXPECT_STREQ(mShell->PendingLevelFile, "level1f.gam");
    }
    /// The bytes of a file of the current state.
    static std::string Bytes()
    {
        OMediaMemStream s;
        EXPECT_TRUE(WriteTaskFile(s));
        return s.data();
    }
    bool LoadBytes(const std::string& bytes)
    {
        // Goes straight to the loader's core, without the file name checks or the reading from
        // disk that TaskGameLoad adds.
        OMediaMemStream s(bytes.data(), bytes.size());
        return LoadTaskFileFrom(s);
    }

    // Members are built in this order before SetUp and destroyed in reverse after TearDown, so the
    // folder outlasts the fakes declared after it.
    AssetFolder folder{"taskfile"};
    TraceCapture trace;
    CFakeObjectServices objects;
    CFakeTaskFileServices fake;
    CTaskList* mList = nullptr;
    std::unique_ptr<CEditor> mShell;
    // Null means the game has no player. A test that wants start points in the file creates one
    // before it saves or calls Bytes.
    CPlayerStandIn* player = nullptr;
};
}  // namespace

TEST_F(TaskFileTest, everyLevelCodeNamesItsLevelFileAndLv1fIsAmongThem)
{
    const struct {
        const char* code;
        const char* file;
    } rows[] = {{"LEV1", "level1.gam"},  {"LEV8", "level8.gam"},  {"LV1A", "level1a.gam"}, {"LV1E", "level1e.gam"},
                {"LV1F", "level1f.gam"}, {"LV2B", "level2b.gam"}, {"LV3E", "level3e.gam"}, {"LV4D", "level4d.gam"},
                {"LV5A", "level5a.gam"}, {"LV5B", "level5b.gam"}, {"VR01", "VR01.gam"},    {"VR08", "VR08.gam"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        ASSERT_NE(LevelFileForCode(Code(row.code)), nullptr);
        EXPECT_STREQ(LevelFileForCode(Code(row.code)), row.file);
    }
    EXPECT_EQ(std::size(LevelCodeFiles), 35u);
    for (size_t i = 0; i < std::size(LevelCodeFiles); ++i) {
        // Each file name must also fit the shell's PendingLevelFile buffer, terminator included,
        // because a load leaves the name there.
        EXPECT_TRUE(IsPlainFileName(LevelCodeFiles[i].file, sizeof CEditor::PendingLevelFile));
        // Compares each pair of rows once. A code listed twice would name two level files, and the
        // search order would decide between them.
        for (size_t j = i + 1; j < std::size(LevelCodeFiles); ++j)
            EXPECT_STRNE(LevelCodeFiles[i].code, LevelCodeFiles[j].code);
    }
    EXPECT_EQ(LevelFileForCode(Code("LV6A")), nullptr);
    EXPECT_EQ(LevelFileForCode(Code("EDIT")), nullptr);
    // 0 is what LevelCode() gives when no level runs, so it must not lead to a file.
    EXPECT_EQ(LevelFileForCode(0), nullptr);
}

TEST_F(TaskFileTest, aSavedGameComesBackWithThePlayersStartPoint)
{
    player = new CPlayerStandIn("DOCK2");
    PlaySomeGame();
    ASSERT_TRUE(TaskGameSave("TobinGame3.tsk"));
    const std::string bytes = ReadFile("TobinGame3.tsk");
    // Both start points ("DOCK2" twice) sit between the pickup counts and the menu states.
    ASSERT_GT(bytes.size(), kPickupsEnd + 18);
    // A string is stored as a four-byte length and its characters, without a terminator: 4 + 5 = 9
    // bytes. The explicit 9 is needed because the literal holds zero bytes, at which a plain
    // conversion would stop.
    EXPECT_EQ(bytes.substr(kPickupsEnd, 9), std::string("\5\0\0\0DOCK2", 9));
    EXPECT_EQ(bytes.substr(kPickupsEnd + 9, 9), std::string("\5\0\0\0DOCK2", 9));

    Scramble();
    ASSERT_TRUE(TaskGameLoad("TobinGame3.tsk"));
    ExpectGameRestored();
    EXPECT_STREQ(player->StartPoint, "DOCK2");
    ASSERT_EQ(fake.travels.size(), 1u);
    // The level and start point appear twice because the saved place serves both as the
    // destination and as the place to return to.
    EXPECT_EQ(fake.travels[0], (CFakeTaskFileServices::Travel{"level1f.gam", "DOCK2", "level1f.gam", "DOCK2"}));
    EXPECT_TRUE(trace.contains("LoadTask 5  SCENE  210"));
}

TEST_F(TaskFileTest, withoutThePlayerTheFileHasNoStartPointsAndReadsBackTheSame)
{
    PlaySomeGame();
    ASSERT_TRUE(TaskGameSave("TobinGame1.tsk"));
    const std::string bytes = ReadFile("TobinGame1.tsk");
    // The gadget states follow the pickup counts directly.
    ASSERT_GT(bytes.size(), kPickupsEnd + 4);
    // The first word is gadget state 0, which PlaySomeGame set to 1. A start point here would
    // begin with its length instead.
    EXPECT_EQ(bytes.substr(kPickupsEnd, 4), std::string("\1\0\0\0", 4));
    int32_t count = 0;
    // The 9 gadget and 10 destination states take 4 bytes each, so the task count sits at 16934 +
    // 76 = 17010.
    std::memcpy(&count, bytes.data() + kPickupsEnd + 4 * (kGadgetItems + kDestinationItems), 4);
    EXPECT_EQ(count, int32_t(TaskEntries.Count()));

    Scramble();
    ASSERT_TRUE(TaskGameLoad("TobinGame1.tsk"));
    ExpectGameRestored();
    EXPECT_TRUE(fake.travels.empty());
}

TEST_F(TaskFileTest, aFileWithoutTasksRestoresTheRestAndCallsNoRestoreState)
{
    auto* follower = new CListener("DINO");
    PlaySomeGame();
    ResetTaskListForTest();  // no entries: the file's task count is 0
    const std::string noTasks = Bytes();
    Scramble();
    // Scramble sets DINO too, so the list is emptied to leave only what the load delivers.
    follower->heard.clear();
    ASSERT_TRUE(LoadBytes(noTasks));
    EXPECT_EQ(fake.score, 123456);
    EXPECT_EQ(fake.states[kGadgetMenu][8], 4);
    EXPECT_EQ(follower->restores, 0);
    EXPECT_TRUE(follower->heard.empty());
    EXPECT_FALSE(trace.contains("LoadTask 4"));

    // With tasks, every object's RestoreState runs once after them; the follower hears its
    // value from SetTask and once more from the loader.
    AddItem("DINO", 6);
    follower->heard.clear();
    ASSERT_TRUE(LoadBytes(Bytes()));
    EXPECT_EQ(follower->restores, 1);
    EXPECT_EQ(follower->heard, (std::vector<int32_t>{6, 6}));
    EXPECT_TRUE(trace.contains("TaskState DINO found, state set to 6"));
}

TEST_F(TaskFileTest, aMissingFileChangesNothing)
{
    player = new CPlayerStandIn("DOCK2");
    PlaySomeGame();
    // Marker values that differ from the defaults and from the saved game, so a header that was
    // cleared or partly filled would be noticed.
    TaskFileHeader = {Code("LV2A"), 5, 6, 7, 8};
    const Snapshot before = Take();
    EXPECT_FALSE(TaskGameLoad("TobinGame9.tsk"));
    EXPECT_FALSE(TaskGameLoadHeader("TobinGame9.tsk"));
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(TaskFileHeader.levelCode, Code("LV2A"));
    EXPECT_EQ(TaskFileHeader.score, 7);
    EXPECT_TRUE(trace.contains("WARNING file TobinGame9.tsk does not exist for TaskGameLoad"));
    // Names that are no plain file name are refused the same way.
    for (const char* name : {"", "../TobinGame1.tsk", "/tmp/TobinGame1.tsk", "saves/a.tsk"}) {
        // Load and save apply the same rule: an empty name, a parent path, an absolute path and a
        // subfolder are all turned down.
        EXPECT_FALSE(TaskGameLoad(name)) << name;
        EXPECT_FALSE(TaskGameSave(name)) << name;
    }
    EXPECT_FALSE(TaskGameLoad(nullptr));
    EXPECT_EQ(Take(), before);
}

TEST_F(TaskFileTest, theHeaderReaderTakesTheFirstFiveFieldsOfAWholeHeader)
{
    PlaySomeGame();
    ASSERT_TRUE(TaskGameSave("TobinGame2.tsk"));
    // Taken after the save, so that the comparison covers the header read alone.
    const Snapshot before = Take();
    ASSERT_TRUE(TaskGameLoadHeader("TobinGame2.tsk"));
    EXPECT_EQ(TaskFileHeader.levelCode, Code("LV1F"));
    EXPECT_EQ(TaskFileHeader.energy, 37.5f);
    EXPECT_EQ(TaskFileHeader.redCells, 12);
    EXPECT_EQ(TaskFileHeader.score, 123456);
    EXPECT_EQ(TaskFileHeader.currentHint, 17);
    EXPECT_EQ(Take(), before);  // it only reads

    const std::string bytes = ReadFile("TobinGame2.tsk");
    // Covers lengths 0 to 17. At 14 bytes four of the five fields are complete, yet the old header
    // must survive, so the reader may not fill TaskFileHeader field by field.
    for (size_t cut = 0; cut < kHeaderBytes; ++cut) {
        SCOPED_TRACE(cut);
        TaskFileHeader = {Code("LV2A"), 5, 6, 7, 8};
        WriteFileBytes("Short.tsk", bytes.substr(0, cut));
        EXPECT_FALSE(TaskGameLoadHeader("Short.tsk"));
        EXPECT_EQ(TaskFileHeader.levelCode, Code("LV2A"));
        EXPECT_EQ(TaskFileHeader.currentHint, 8);
    }
    std::string unmapped = bytes;
    const int32_t code = Code("ZZZZ");
    std::memcpy(unmapped.data(), &code, 4);
    WriteFileBytes("Unmapped.tsk", unmapped);
    EXPECT_FALSE(TaskGameLoadHeader("Unmapped.tsk"));
    EXPECT_EQ(TaskFileHeader.levelCode, Code("LV2A"));
}

TEST_F(TaskFileTest, brokenFilesLeaveTheRunningGameAsItWas)
{
    player = new CPlayerStandIn("DOCK2");
    PlaySomeGame();
    const std::string good = Bytes();
    // Builds the stored form by hand: word copies an integer in the machine's byte order, and text
    // puts the length before the characters, so text("A") is the bytes 1 0 0 0 and then 'A'.
    const auto word = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    const auto text = [&](const std::string& s) { return word(int32_t(s.size())) + s; };
    const std::string head = good.substr(0, kPickupsEnd);
    std::string states;
    // The nineteen menu states are zero except the fourth, whose 4 lets the accepted load at the
    // end show that the states landed in their places.
    for (int i = 0; i < kGadgetItems + kDestinationItems; ++i)
        states += word(i == 3 ? 4 : 0);

    struct Case {
        std::string name, bytes;
    };
    std::vector<Case> cases;
    // Cut at every byte of the header, at every entry of the table and count, and at every byte
    // after them: every field boundary and every point inside the strings.
    for (size_t cut = 0; cut < kHeaderBytes; ++cut)
        cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
    // Steps by whole entries, since 4200 table entries and 29 counts give 4229 cuts already.
    for (size_t cut = kHeaderBytes; cut < kPickupsEnd; cut += 4)
        cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
    for (size_t cut = kPickupsEnd; cut < good.size(); ++cut)
        cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
    std::string unmapped = good;
    const int32_t zzzz = Code("ZZZZ");
    std::memcpy(unmapped.data(), &zzzz, 4);
    // Only the first four bytes differ from the good file, so the level code alone must cause the
    // refusal.
    cases.push_back({"unmapped level code", unmapped});
    cases.push_back({"80-character start point", head + text(std::string(80, 'S')) + text("B") + states + word(0)});
    cases.push_back({"80-character second start point", head + text("A") + text(std::string(80, 'S')) + states + word(0)});
    // The length claims 1000 characters while two follow; the next case claims INT32_MAX, which
    // must be refused as well.
    cases.push_back({"start point longer than the file", head + word(1000) + "AB"});
    cases.push_back({"start point of 2 GB", head + word(INT32_MAX) + "AB"});
    cases.push_back({"task count past the bytes left", head + text("A") + text("B") + states + word(3) + text("SCENE") + word(40)});
    cases.push_back({"huge task count", head + text("A") + text("B") + states + word(INT32_MAX) + text("SCENE") + word(40)});
    cases.push_back({"task name longer than the file", head + text("A") + text("B") + states + word(1) + word(500) + word(40)});
    // The name is there in full and the rest of the file is well formed, so the refusal has to
    // come from its length.
    cases.push_back({"100-character task name", head + text("A") + text("B") + states + word(1) + text(std::string(100, 'N')) + word(40)});
    cases.push_back({"menu state outside 16 bits", head + text("A") + text("B") + word(70000) + states.substr(4) + word(0)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, so that a failure is reported under the case that caused it.
        const Snapshot before = Take();
        EXPECT_FALSE(LoadBytes(c.bytes));
        EXPECT_EQ(Take(), before);
        EXPECT_TRUE(fake.travels.empty());
    }
    // The same through a file.
    WriteFileBytes("Broken.tsk", good.substr(0, good.size() - 2));
    const Snapshot before = Take();
    EXPECT_FALSE(TaskGameLoad("Broken.tsk"));
    EXPECT_EQ(Take(), before);

    // A 79-character start point is the longest that fits.
    ASSERT_TRUE(LoadBytes(head + text(std::string(79, 'S')) + text("B") + states + word(0)));
    EXPECT_EQ(std::string(player->StartPoint), std::string(79, 'S'));
    // The load also proves that head, states and an empty task section make an acceptable file, so
    // the cases built from them above fail for their own defect.
    EXPECT_EQ(fake.states[kGadgetMenu][3], 4);
}

TEST_F(TaskFileTest, valuesNoGameWritesAreRefusedLikeADamagedFile)
{
    PlaySomeGame();  // no player: the menu states follow the pickup counts
    const std::string good = Bytes();
    // The type of the value decides how many bytes are overwritten, hence the casts in the table.
    // int16_t(-1) at offset 8 changes bytes 8 and 9; a plain int would spill into the score at
    // offset 10.
    const auto at = [&](size_t offset, const auto value) {
        std::string b = good;
        std::memcpy(b.data() + offset, &value, sizeof value);
        return b;
    };
    // The table starts at 18, the counts at 18 + 16800 = 16818 and the states at 16934. Pickup
    // kind 6 is thus at 16818 + 24 = 16842, and destination state 1, behind the nine gadget
    // states, at 16934 + 40 = 16974.
    constexpr size_t kEnergy = 4, kRedCells = 8, kScore = 10, kHint = 14, kTable = kHeaderBytes,
                     kCounts = kTable + 4 * CPickupCollectedTable::kSize, kStates = kPickupsEnd;
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"energy NaN", at(kEnergy, std::numeric_limits<float>::quiet_NaN()), false},
        {"energy infinite", at(kEnergy, std::numeric_limits<float>::infinity()), false},
        {"energy minus infinite", at(kEnergy, -std::numeric_limits<float>::infinity()), false},
        {"energy -1e30", at(kEnergy, -1e30f), false},
        {"energy -0.5", at(kEnergy, -0.5f), false},
        {"energy 100.5", at(kEnergy, 100.5f), false},
        {"energy 0", at(kEnergy, 0.0f), true},
        {"energy 100", at(kEnergy, 100.0f), true},
        {"red cells -1", at(kRedCells, int16_t(-1)), false},
        {"score -1", at(kScore, int32_t(-1)), false},
        {"hint -1", at(kHint, int32_t(-1)), false},
        {"hint 48", at(kHint, int32_t(48)), false},
        {"hint 47", at(kHint, int32_t(47)), true},
        {"hint 0", at(kHint, int32_t(0)), true},
        {"collected -1", at(kTable + 4 * 300, int32_t(-1)), false},
        {"collected 2", at(kTable + 4 * 300, int32_t(2)), true},  // a picked-up image, a red cell's count
        {"count -1", at(kCounts + 4 * 6, int32_t(-1)), false},
        {"gadget state 5", at(kStates + 4 * 2, int32_t(5)), false},
        {"gadget state -1", at(kStates + 4 * 2, int32_t(-1)), false},
        {"gadget state 4", at(kStates + 4 * 2, int32_t(4)), true},
        {"destination state 5", at(kStates + 4 * (kGadgetItems + 1), int32_t(5)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Repeated for each case because the accepted ones do change the state.
        Scramble();
        const Snapshot before = Take();
        EXPECT_EQ(LoadBytes(c.bytes), c.loads);
        if (!c.loads) {
            EXPECT_EQ(Take(), before);
        }
        // The save page reads the same header values as a damaged slot.
        if (c.bytes.substr(kHeaderBytes) == good.substr(kHeaderBytes)) {
            // Reached by the cases that alter nothing past the first 18 bytes, energy to hint. For
            // these the header reader must give the same verdict as the full load.
            WriteFileBytes("Odd.tsk", c.bytes);
            TaskFileHeader = {Code("LV2A"), 5, 6, 7, 8};
            EXPECT_EQ(TaskGameLoadHeader("Odd.tsk"), c.loads);
            // No case here alters the score and loads, so an accepted header shows the saved
            // 123456, and a refused one leaves the marker 7.
            EXPECT_EQ(TaskFileHeader.score, c.loads ? 123456 : 7);
        }
    }
}

// A stored count below zero makes a load refuse the whole file, so writing -2 as it stands would
// leave a save that cannot be loaded.
TEST_F(TaskFileTest, aCountTakenBelowZeroIsSavedAsNone)
{
    PlaySomeGame();
    fake.counts[4] = -2;
    ASSERT_TRUE(TaskGameSave("TobinGame7.tsk"));
    Scramble();
    // Set to something other than 0, so the zero found afterwards must come from the file.
    fake.counts[4] = 5;
    ASSERT_TRUE(TaskGameLoad("TobinGame7.tsk"));
    EXPECT_EQ(fake.counts[4], 0);
    EXPECT_EQ(fake.states[kPickupMenu][4], 0);
}

TEST_F(TaskFileTest, aNegativeTaskIsSkippedAndTheTasksAfterItStillLoad)
{
    auto* follower = new CListener("CLONE");
    PlaySomeGame();
    const auto word = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    const auto text = [&](const std::string& s) { return word(int32_t(s.size())) + s; };
    // Keeps the file up to the end of the menu states and replaces the task section by three
    // pairs. The negative one stands in the middle, to show that the reader still consumes its
    // bytes and stays in step for SCENE.
    const std::string bytes = Bytes().substr(0, kPickupsEnd + 4 * (kGadgetItems + kDestinationItems)) + word(3) +
                              text("DINO") + word(8) + text("CLONE") + word(-1) + text("SCENE") + word(90);
    SetTask("CLONE", 5);
    follower->heard.clear();
    ASSERT_TRUE(LoadBytes(bytes));
    EXPECT_EQ(GetTask("DINO"), 8);
    EXPECT_EQ(GetTask("CLONE"), 5);  // kept
    EXPECT_EQ(GetTask("SCENE"), 90);
    EXPECT_TRUE(follower->heard.empty());
    // RestoreState runs for the object although its own task was skipped, because the file does
    // have a task section.
    EXPECT_EQ(follower->restores, 1);
}

TEST_F(TaskFileTest, aFailedSaveReturnsFalseAndKeepsTheOldSlot)
{
    PlaySomeGame();
    WriteFileBytes("TobinGame4.tsk", "old save");
    // The file system refuses the bytes past the first thousand.
    EXPECT_EXIT(SaveWithFilesCappedAt(1000, "TobinGame4.tsk"), ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(ReadFile("TobinGame4.tsk"), "old save");

    // A slot that cannot be replaced (a folder stands there).
    fs::create_directory("TobinGame5.tsk");
    // A file cannot be renamed over a directory, so here the contents are written and the last
    // step fails.
    EXPECT_FALSE(TaskGameSave("TobinGame5.tsk"));
    EXPECT_TRUE(fs::is_directory("TobinGame5.tsk"));

    // A level with no saved-game code would make a save no load returns to.
    fake.levelCode = Code("EDIT");
    EXPECT_FALSE(TaskGameSave("TobinGame4.tsk"));
    EXPECT_EQ(ReadFile("TobinGame4.tsk"), "old save");
    // None of the failed saves above may leave its temporary file behind, including the one made
    // in the child process.
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(TaskFileTest, aSaveStoppedBeforeItsRenameKeepsTheOldSlot)
{
    PlaySomeGame();
    ASSERT_TRUE(TaskGameSave("TobinGame6.tsk"));
    const std::string old = ReadFile("TobinGame6.tsk");
    // Changes the state after the good save, so a slot replaced by mistake would differ from old
    // and would bring back 400 and 9.
    SetTask("SCENE", 400);
    fake.score = 9;
    // The program dies with the new file written whole beside the slot.
    SetTaskSaveCommitHookForTest([] { _exit(7); });
    EXPECT_EXIT(TaskGameSave("TobinGame6.tsk"), ::testing::ExitedWithCode(7), "");
    SetTaskSaveCommitHookForTest(nullptr);
    EXPECT_EQ(ReadFile("TobinGame6.tsk"), old);
    Scramble();
    ASSERT_TRUE(TaskGameLoad("TobinGame6.tsk"));
    ExpectGameRestored();
}

TEST_F(TaskFileTest, theTaskListsRequestedLoadReachesTheReader)
{
    PlaySomeGame();
    ASSERT_TRUE(TaskGameSave("RestartLevel.tsk"));
    Scramble();
    // Goes through the task list's services instead of calling TaskGameLoad directly, so the link
    // between the two modules is what is tested.
    EXPECT_TRUE(TaskServices().TaskGameLoad("RestartLevel.tsk"));
    ExpectGameRestored();
}

// Runs without the fixture, so no fake services are created and the calls reach the defaults. The
// HUD values are globals, which is why they are reset both before and after.
TEST(TaskFileServices, theDefaultsReadAndWriteTheHudsOwnValues)
{
    ResetHudStateForTest();
    CTaskFileServices& s = TaskFileServices();
    PickupCounts[3] = 7;
    EXPECT_EQ(s.PickupCount(3), 7);
    s.SetPickupCount(4, 2);
    // Reads the HUD's global directly, since reading back through the service could not tell a
    // real write from a private copy.
    EXPECT_EQ(PickupCounts[4], 2);
    EXPECT_EQ(s.PickupCount(29), 0);
    s.SetPickupCount(-1, 5);  // ignored, as by the HUD
    s.ActivateItem(0, 5, 4);
    EXPECT_EQ(GetItemState(0, 5), 4);
    s.DeactivateItem(0, 5);
    EXPECT_EQ(s.GetItemState(0, 5), 0);
    // Menu 7 and, above, kind 29 are the first values past the valid ranges, where the defaults
    // must answer 0 without touching the HUD.
    EXPECT_EQ(s.GetItemState(7, 0), 0);
    s.SetCurrentHint(12);
    EXPECT_EQ(CurrentHint, 12);
    ResetHudStateForTest();
}
