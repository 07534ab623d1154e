/*
 * Tests the task list through its public functions, with fake object and task services standing in
 * for the game. Each test builds a CTaskList, which fills the global entries, then changes tasks
 * or requests a load and checks the entries, the calls the fakes recorded and the captured trace.
 * CFollower objects show what reaches the game objects: pushed values land in heard, refreshes in
 * restores. Because the entries, the pending request and the entry allocator are global, the
 * fixture resets them around the tests.
 */
#include "game/tasks/TaskList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/objects/FakeObjectServices.h"
#include "game/objects/ObjectList.h"
#include "game/tasks/FakeTaskServices.h"
#include "tests/driver/TraceCapture.h"
#include "toolkit/core/OMediaMemory.h"

namespace {
// An object that follows a task and remembers what it heard.
class CFollower : public CTaskObject {
public:
    // Several followers can share one log, which then shows the order in which they were called;
    // heard records values for one follower alone.
    explicit CFollower(const char* task, std::vector<std::string>* log = nullptr) : mLog(log)
    {
        std::strcpy(TaskName, task);
    }
    void SetTaskState(int32_t state) override
    {
        // The base call comes first so that TaskState is updated as in a real task object, which
        // the tests check next to the recorded values.
        CTaskObject::SetTaskState(state);
        heard.push_back(state);
        if (mLog)
            mLog->push_back(std::string(TaskName) + "=" + std::to_string(state));
    }
    // Counts the call without running the base version, so a TaskState checked after a refresh is
    // the one RefreshTaskStates assigned.
    void RestoreState() override { ++restores; }

    std::vector<int32_t> heard;
    int restores = 0;

private:
    std::vector<std::string>* mLog;
};

// Fails the allocation of the entry at this position (1 = first), then allocates normally.
int sFailAt = 0;
// This count runs on between uses, so a test sets it to zero before installing FailingAllocate;
// otherwise sFailAt would point at the wrong entry.
int sAllocations = 0;
void* FailingAllocate(size_t size)
{
    return ++sAllocations == sFailAt ? nullptr : omt_dll_allocate(size);
}

constexpr float kFrame = 1.0f / 30.0f;

class TaskListTest : public ::testing::Test {
protected:
    void SetUp() override { ResetTaskListForTest(); }
    // The allocator is static and would stay in force for the next test if it were not restored
    // here.
    void TearDown() override
    {
        SetTaskEntryAllocatorForTest(nullptr);
        UnInitObjects();
        ResetTaskListForTest();
    }
    // Besides collecting the hint numbers in call order, this checks that each hint was raised
    // with show set, as SetTask passes it.
    std::vector<int32_t> HintsShown() const
    {
        std::vector<int32_t> shown;
        for (const auto& h : tasks.hints) {
            EXPECT_TRUE(h.show);
            shown.push_back(h.hint);
        }
        return shown;
    }

    TraceCapture trace;
    CFakeObjectServices objects;
    CFakeTaskServices tasks;
};
}  // namespace

TEST_F(TaskListTest, aNewListHoldsTheInitialTasksInOrder)
{
    CTaskList list;
    // The expected rows are written out instead of being read from InitialTasks, so an accidental
    // edit of that table makes this test fail.
    const std::pair<const char*, int32_t> rows[] = {{"MOM", 0},      {"NESSA", 0},    {"DUSTY", 0},   {"SCENE", 30},
                                                    {"DINO", 0},     {"CLONE", 0},    {"KITTY1", 0},  {"KITTY2", 0},
                                                    {"KITTY3", 0},   {"HYDRANT1", 0}, {"HYDRANT2", 0}};
    // This must be an ASSERT: with more entries than rows, the loop below would read past the end
    // of the table.
    ASSERT_EQ(TaskEntries.Count(), std::size(rows));
    for (size_t i = 0; i < TaskEntries.Count(); ++i) {
        EXPECT_STREQ(TaskEntries[i]->name, rows[i].first) << i;
        EXPECT_EQ(TaskEntries[i]->value, rows[i].second) << rows[i].first;
    }
    EXPECT_EQ(GetTask("SCENE"), 30);
    EXPECT_EQ(GetTask("scene"), 30);
    EXPECT_EQ(GetTask("Hydrant2"), 0);
    EXPECT_EQ(GetTask("NOSUCHTASK"), 0);
    EXPECT_EQ(GetTask(nullptr), 0);
}

TEST_F(TaskListTest, theListObjectSurvivesLevelChangesAndIsNeverSaved)
{
    RequestTaskGameLoad("TobinGame3.tsk");
    CTaskList list;
    // The constructor passes "CTaskList", but the tag is expected in capitals, and EXPECT_STREQ on
    // the next line is sensitive to case.
    EXPECT_TRUE(list.IsA("CTASKLIST"));
    EXPECT_STREQ(list.ObjectTag, "CTASKLIST");
    EXPECT_FALSE(list.GetDesignLevelBound());
    EXPECT_FALSE(list.GetLevelBound());
    EXPECT_FALSE(list.IsSavedInLevel());
    EXPECT_EQ(list.StatesRefreshed, 0);
    EXPECT_EQ(TaskLoadPending, 0);  // the constructor drops an earlier request
    EXPECT_STREQ(PendingTaskFile, "");
}

TEST_F(TaskListTest, aRecreatedListStartsTheStoryAgainWithoutASecondSetOfEntries)
{
    // Allocated with new because it is destroyed through DeleteLater and DeleteMarkedObjects; the
    // entries stay behind for the second list to find.
    auto* first = new CTaskList;
    SetTask("SCENE", 200);
    SetTask("DINO", 10);
    AddItem("EXTRA", 4);
    first->DeleteLater();
    DeleteMarkedObjects();

    CTaskList second;
    EXPECT_EQ(GetTask("SCENE"), 30);
    EXPECT_EQ(GetTask("DINO"), 0);
    EXPECT_EQ(GetTask("EXTRA"), 4);  // not one of the initial tasks: left alone
    EXPECT_EQ(TaskEntries.Count(), std::size(InitialTasks) + 1);
    SetTask("SCENE", 50);
    EXPECT_EQ(GetTask("SCENE"), 50);
}

TEST_F(TaskListTest, aListBuiltAfterAFailedAllocationAddsTheMissingEntry)
{
    sAllocations = 0;
    sFailAt = 4;  // "SCENE"
    SetTaskEntryAllocatorForTest(FailingAllocate);
    auto* first = new CTaskList;
    EXPECT_TRUE(trace.contains("ERROR: Unable to allocate variable SCENE in AddItem"));
    // Only the failed entry is skipped and the constructor carries on, so ten entries remain and
    // "DINO" moves up to index 3.
    EXPECT_EQ(TaskEntries.Count(), std::size(InitialTasks) - 1);
    EXPECT_EQ(GetTask("SCENE"), 0);
    EXPECT_EQ(GetTask("DINO"), 0);
    EXPECT_STREQ(TaskEntries[3]->name, "DINO");

    SetTaskEntryAllocatorForTest(nullptr);
    first->DeleteLater();
    DeleteMarkedObjects();
    // The second constructor finds ten names and appends only "SCENE", which therefore ends up
    // last instead of at index 3. Lookups go by name, so GetTask still gives 30.
    CTaskList second;
    EXPECT_EQ(TaskEntries.Count(), std::size(InitialTasks));
    EXPECT_EQ(GetTask("SCENE"), 30);
}

TEST_F(TaskListTest, addItemAppendsEvenANameThatIsThereAndCutsLongNames)
{
    CTaskList list;
    AddItem("scene", 99);
    EXPECT_EQ(TaskEntries.Count(), std::size(InitialTasks) + 1);
    EXPECT_EQ(GetTask("SCENE"), 30);  // the first entry of the name is read
    SetTask("Scene", 60);             // every entry of the name is written
    // Index 3 is the initial "SCENE" entry and the last index is the duplicate added above.
    // Checking both by position is needed because GetTask would show only the first.
    EXPECT_EQ(TaskEntries[3]->value, 60);
    EXPECT_EQ(TaskEntries[TaskEntries.Count() - 1]->value, 60);

    const std::string longName(150, 'Q');
    AddItem(longName.c_str(), 7);
    EXPECT_EQ(std::strlen(TaskEntries[TaskEntries.Count() - 1]->name), 99u);
    // The lookup must use the 99 characters that were stored, since the full 150-character name
    // would no longer match; the small letters also check that case is ignored.
    EXPECT_EQ(GetTask(std::string(99, 'q').c_str()), 7);
}

TEST_F(TaskListTest, theHintIsRaisedWhileTheOldValueStillStands)
{
    CTaskList list;
    std::vector<int32_t> seen;
    // The hook reads the counter during the hint call. It sees 30, the initial value, although
    // SetTask was asked for 35.
    tasks.duringHint = [&] { seen.push_back(GetTask("SCENE")); };
    SetTask("SCENE", 35);
    EXPECT_EQ(HintsShown(), std::vector<int32_t>{1});
    EXPECT_EQ(seen, std::vector<int32_t>{30});
    EXPECT_EQ(GetTask("SCENE"), 35);
    SetTask("SCENE", 36);
    EXPECT_EQ(HintsShown(), std::vector<int32_t>{1});  // 36 raises none
    EXPECT_EQ(GetTask("SCENE"), 36);
}

TEST_F(TaskListTest, scene330RaisesHint31And340RaisesHint30)
{
    CTaskList list;
    // These two rows do not rise with the scene values, so tidying the hint numbers into ascending
    // order would break this test.
    SetTask("SCENE", 330);
    SetTask("SCENE", 340);
    EXPECT_EQ(HintsShown(), (std::vector<int32_t>{31, 30}));
}

TEST_F(TaskListTest, onlyTheStoryCounterAtAHintValueRaisesAHint)
{
    CTaskList list;
    // The cases without a hint cover values beside a row (36, 551), between rows (335) and
    // negative (-35), another task at a hint value, and names one letter longer or shorter than
    // "SCENE", which a prefix comparison would let through.
    const struct {
        const char* name;
        int32_t value;
        int32_t hint;  // -1 none
    } cases[] = {
        {"SCENE", 35, 1},   {"scene", 108, 8},   {"Scene", 141, 10}, {"SCENE", 280, 25},
        {"SCENE", 550, 47}, {"SCENE", 36, -1},   {"SCENE", 0, -1},   {"SCENE", -35, -1},
        {"SCENE", 30, -1},  {"SCENE", 335, -1},  {"SCENE", 551, -1}, {"SCENE", 7, -1},
        {"DINO", 35, -1},   {"SCENES", 35, -1},  {"SCEN", 35, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        // The fake collects hints over the whole test, so they are cleared to leave just those of
        // the current case.
        tasks.hints.clear();
        SetTask(c.name, c.value);
        EXPECT_EQ(HintsShown(), c.hint == -1 ? std::vector<int32_t>{} : std::vector<int32_t>{c.hint});
    }
}

TEST_F(TaskListTest, everyRowOfTheHintTableRaisesItsHintAndNothingElseDoes)
{
    // SCENE value -> hint, as the story's table has them.
    const std::pair<int32_t, int32_t> rows[] = {
        {35, 1},   {50, 2},   {60, 3},   {70, 4},   {90, 5},   {100, 6},  {108, 8},  {140, 10}, {141, 10},
        {160, 11}, {162, 12}, {168, 13}, {178, 14}, {200, 15}, {205, 16}, {210, 17}, {220, 18}, {230, 19},
        {231, 20}, {250, 21}, {260, 22}, {270, 23}, {280, 25}, {290, 26}, {300, 27}, {310, 28}, {320, 29},
        {330, 31}, {340, 30}, {350, 32}, {360, 33}, {380, 34}, {390, 35}, {400, 36}, {410, 37}, {420, 38},
        {430, 39}, {460, 40}, {470, 41}, {480, 42}, {500, 43}, {510, 44}, {520, 45}, {540, 46}, {550, 47},
    };
    CTaskList list;
    // The range starts below the first row at 35 and ends above the last at 550, so the gaps and
    // both ends are checked as well as the rows. StoryHintFor is checked directly and again
    // through SetTask.
    for (int32_t scene = -10; scene <= 600; ++scene) {
        SCOPED_TRACE(scene);
        int32_t want = -1;
        for (const auto& [value, hint] : rows)
            if (value == scene)
                want = hint;
        EXPECT_EQ(StoryHintFor(scene), want);
        tasks.hints.clear();
        SetTask("SCENE", scene);
        EXPECT_EQ(HintsShown(), want == -1 ? std::vector<int32_t>{} : std::vector<int32_t>{want});
    }
}

TEST_F(TaskListTest, settingATaskNoEntryHasStillReachesItsFollowers)
{
    CTaskList list;
    std::vector<std::string> log;
    // The followers are declared in the order the log is expected to show. "LADDER2" must stay
    // silent because names are compared whole, and "scene" because it follows another task.
    CFollower a("LADDER", &log), b("scene", &log), c("ladder", &log), d("LADDER2", &log);
    SetTask("Ladder", 5);
    EXPECT_EQ(log, (std::vector<std::string>{"LADDER=5", "ladder=5"}));  // list order, any case
    EXPECT_EQ(a.TaskState, 5);
    EXPECT_EQ(b.TaskState, 0);
    EXPECT_EQ(TaskEntries.Count(), std::size(InitialTasks));
    EXPECT_EQ(GetTask("LADDER"), 0);
    EXPECT_TRUE(trace.contains("SETTING task Ladder to 5"));
}

TEST_F(TaskListTest, settingATaskReachesFollowersAfterTheValueChanged)
{
    CTaskList list;
    CFollower follower("SCENE");
    // Reads the task back from inside its own notification, which gives 10 only if SetTask has
    // written the entries before it calls the objects.
    struct CReader : CFollower {
        using CFollower::CFollower;
        void SetTaskState(int32_t state) override
        {
            CFollower::SetTaskState(state);
            read = GetTask("DINO");
        }
        int32_t read = -1;
    } reader("dino");
    SetTask("DINO", 10);
    EXPECT_EQ(reader.read, 10);
    EXPECT_TRUE(follower.heard.empty());
}

TEST_F(TaskListTest, theRefreshAfterALevelLoadSetsStatesDirectlyAndRestoresEachObject)
{
    CTaskList list;
    // Set before the followers exist, so they never hear of it; the 12 that dino shows later can
    // only come from the refresh, and heard stays empty.
    SetTask("DINO", 12);
    CFollower scene("scene"), dino("DINO"), unknown("NOSUCHTASK");
    // A leftover state shows that the refresh overwrites objects whose task has no entry, giving
    // them GetTask's 0 instead of skipping them.
    unknown.TaskState = 7;
    list.PostLoad();
    EXPECT_EQ(list.StatesRefreshed, 0);
    list.Update(kFrame);
    EXPECT_EQ(list.StatesRefreshed, 1);
    EXPECT_EQ(scene.TaskState, 30);
    EXPECT_EQ(dino.TaskState, 12);
    EXPECT_EQ(unknown.TaskState, 0);
    for (const CFollower* f : {&scene, &dino, &unknown}) {
        EXPECT_EQ(f->restores, 1);
        EXPECT_TRUE(f->heard.empty());  // no SetTaskState on a refresh
    }
    list.Update(kFrame);  // once per level load
    EXPECT_EQ(scene.restores, 1);
    list.PostLoad();
    list.Update(kFrame);
    EXPECT_EQ(scene.restores, 2);
}

TEST_F(TaskListTest, theEditorKeepsTheRefreshDueUntilItIsLeft)
{
    CTaskList list;
    CFollower follower("scene");
    objects.editMode = true;
    // Both routes are tried in edit mode: Update called directly, and the frame call that leads to
    // EditorUpdate. Neither may restore the follower or mark the states as refreshed.
    list.Update(kFrame);
    list.SetFrameTime(kFrame);  // the editor's path: EditorUpdate
    EXPECT_EQ(list.StatesRefreshed, 0);
    EXPECT_EQ(follower.restores, 0);
    EXPECT_EQ(follower.TaskState, 0);

    objects.editMode = false;
    list.SetFrameTime(kFrame);
    EXPECT_EQ(follower.restores, 1);
    EXPECT_EQ(follower.TaskState, 30);
    // A single frame in edit mode is enough to set StatesRefreshed back to 0, so the next normal
    // frame refreshes a second time.
    objects.editMode = true;
    list.SetFrameTime(kFrame);
    objects.editMode = false;
    list.SetFrameTime(kFrame);
    EXPECT_EQ(follower.restores, 2);  // leaving the editor refreshes again
}

TEST_F(TaskListTest, twoRequestsLoadTheLastOneOnce)
{
    CTaskList list;
    RequestTaskGameLoad("TobinGame1.tsk");
    RequestTaskGameLoad("TobinGame2.tsk");
    EXPECT_TRUE(tasks.loads.empty());  // nothing loads inside the request
    list.Update(kFrame);
    // A second update shows that the first one lowered the flag; otherwise the same file would be
    // loaded again.
    list.Update(kFrame);
    EXPECT_EQ(tasks.loads, std::vector<std::string>{"TobinGame2.tsk"});
}

TEST_F(TaskListTest, theDeferredLoadRunsAfterTheRefreshAndClearsItsFlagWhateverItsResult)
{
    for (bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        // A new list in each pass starts with StatesRefreshed at 0, so a refresh is due in the
        // same update as the load and their order can be seen.
        CTaskList list;
        CFollower follower("scene");
        tasks.loads.clear();
        tasks.loadAnswer = answer;
        // Stays at -1 if the load hook never runs, which tells that case apart from a load that
        // ran before the refresh and saw 0.
        int restoresDuringLoad = -1;
        tasks.duringLoad = [&] { restoresDuringLoad = follower.restores; };
        RequestTaskGameLoad("NewGame.tsk");
        EXPECT_EQ(TaskLoadPending, 1);
        list.Update(kFrame);
        EXPECT_EQ(restoresDuringLoad, 1);
        EXPECT_EQ(TaskLoadPending, 0);
        EXPECT_EQ(tasks.loads, std::vector<std::string>{"NewGame.tsk"});
        // A failed load is reported, once, so that whoever waits for it can give play back.
        EXPECT_EQ(tasks.failures, answer ? std::vector<std::string>{} : std::vector<std::string>{"NewGame.tsk"});
        // Another update must neither retry the load nor report the failure again, so the count
        // stays at one for the failing pass and zero for the other.
        list.Update(kFrame);
        EXPECT_EQ(tasks.failures.size(), answer ? 0u : 1u);
        tasks.failures.clear();
    }
}

TEST_F(TaskListTest, aRequestedLoadRunsEvenWhenNoRefreshIsDue)
{
    CTaskList list;
    CFollower follower("scene");
    // Uses up the refresh that is due after construction, so the next update has only the load to
    // do and restores stays at 1.
    list.Update(kFrame);
    RequestTaskGameLoad("RestartLevel.tsk");
    list.Update(kFrame);
    EXPECT_EQ(follower.restores, 1);
    EXPECT_EQ(tasks.loads, std::vector<std::string>{"RestartLevel.tsk"});
}

TEST_F(TaskListTest, aFileNameThatDoesNotFitIsRefusedAndLeavesNothingPending)
{
    CTaskList list;
    // 119 characters and the terminator fill the 120-byte buffer exactly, making this the longest
    // name accepted.
    const std::string fits(119, 'a');
    RequestTaskGameLoad(fits.c_str());
    EXPECT_EQ(TaskLoadPending, 1);
    EXPECT_EQ(std::string(PendingTaskFile), fits);

    const std::string tooLong(120, 'b');
    // One character more is refused, and the request accepted just before is dropped with it
    // rather than kept. The trace quotes the first 40 characters of the name.
    RequestTaskGameLoad(tooLong.c_str());
    EXPECT_EQ(TaskLoadPending, 0);
    EXPECT_STREQ(PendingTaskFile, "");
    EXPECT_TRUE(trace.contains("ERROR: task file name " + std::string(40, 'b') + "... too long in RequestTaskGameLoad"));

    // A null name also cancels the valid request made just before it, so the update below finds
    // nothing to load.
    RequestTaskGameLoad("TobinGame4.tsk");
    RequestTaskGameLoad(nullptr);
    EXPECT_EQ(TaskLoadPending, 0);
    list.Update(kFrame);
    EXPECT_TRUE(tasks.loads.empty());
}

TEST_F(TaskListTest, theDefaultServicesTraceAndLoadNothing)
{
    // Passing nullptr selects the default services, which trace the hint (50 raises hint 2) and
    // answer false to a load. The flag must still be lowered after that answer.
    SetTaskServices(nullptr);
    CTaskList list;
    SetTask("SCENE", 50);
    EXPECT_TRUE(trace.contains("ShowHint 2"));
    RequestTaskGameLoad("NewGame.tsk");
    list.Update(kFrame);
    EXPECT_EQ(TaskLoadPending, 0);
    EXPECT_FALSE(TaskServices().TaskGameLoad("NewGame.tsk"));
    // Puts the fixture's fake back in place, undoing the switch made at the start of this test.
    SetTaskServices(&tasks);
}
