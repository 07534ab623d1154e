// The game's named story values ("tasks"): small integers that characters, triggers, pickups and
// level exits read and change, above all the story counter "SCENE". The values live in one global
// ordered list for the whole run. Setting a task hands its value to every object that follows that
// task; setting "SCENE" to certain values raises a story hint. CTaskList, a small object that
// survives level changes, refreshes every object's task state after each level load and runs a
// requested saved-game load between frames. Names compare without regard to case.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/objects/TaskObject.h"

/// One named story value.
struct TaskEntry {
    char name[100];  // NUL-terminated, up to 99 characters
    int32_t value;
};

/// The ordered list of task entries. Entries are only ever appended; it owns them and frees them
/// when emptied (at program exit, or by the test reset).
class CTaskEntryList {
public:
    CTaskEntryList() = default;
    CTaskEntryList(const CTaskEntryList&) = delete;
    CTaskEntryList& operator=(const CTaskEntryList&) = delete;
    ~CTaskEntryList() { Clear(); }

    size_t Count() const { return mEntries.size(); }
    TaskEntry* operator[](size_t i) const { return mEntries[i]; }
    std::vector<TaskEntry*>::const_iterator begin() const { return mEntries.begin(); }
    std::vector<TaskEntry*>::const_iterator end() const { return mEntries.end(); }

    void Append(TaskEntry* entry) { mEntries.push_back(entry); }  ///< takes ownership
    void Clear();

private:
    std::vector<TaskEntry*> mEntries;
};

extern CTaskEntryList TaskEntries;

/// The tasks every task list starts with, in list order.
struct InitialTask {
    const char* name;
    int32_t value;
};
inline constexpr InitialTask InitialTasks[] = {
    {"MOM", 0},    {"NESSA", 0},  {"DUSTY", 0},  {"SCENE", 30},    {"DINO", 0},     {"CLONE", 0},
    {"KITTY1", 0}, {"KITTY2", 0}, {"KITTY3", 0}, {"HYDRANT1", 0}, {"HYDRANT2", 0},
};

/// The story hint that a "SCENE" value raises. Exact values only; the order is the game's.
struct StoryHint {
    int32_t scene;
    int32_t hint;
};
inline constexpr StoryHint StoryHints[] = {
    {35, 1},   {50, 2},   {60, 3},   {70, 4},   {90, 5},   {100, 6},  {108, 8},  {140, 10},
    {141, 10}, {160, 11}, {162, 12}, {168, 13}, {178, 14}, {200, 15}, {205, 16}, {210, 17},
    {220, 18}, {230, 19}, {231, 20}, {250, 21}, {260, 22}, {270, 23}, {280, 25}, {290, 26},
    {300, 27}, {310, 28}, {320, 29}, {330, 31}, {340, 30}, {350, 32}, {360, 33}, {380, 34},
    {390, 35}, {400, 36}, {410, 37}, {420, 38}, {430, 39}, {460, 40}, {470, 41}, {480, 42},
    {500, 43}, {510, 44}, {520, 45}, {540, 46}, {550, 47},
};
/// The hint raised by this "SCENE" value; -1 when it raises none.
int32_t StoryHintFor(int32_t scene);

/// A requested saved-game load, run by the task list's next update.
inline constexpr size_t kTaskFileNameSize = 120;
extern char PendingTaskFile[kTaskFileNameSize];
extern uint8_t TaskLoadPending;

/// Appends a new entry without looking for one of the same name (a longer name is cut to 99
/// characters). When no memory is left the entry is skipped with a trace.
void AddItem(const char* name, int32_t value);
/// Raises the story hint first (for "SCENE", while the old value still stands), then sets every
/// entry of that name, then hands the value to every object following that name, in list order.
/// A name that no entry has adds nothing but still reaches the objects.
void SetTask(const char* name, int32_t value);
/// The value of the first entry of that name; 0 when there is none.
int32_t GetTask(const char* name);
/// Every task object's state := GetTask of its TaskName (no SetTaskState), then its RestoreState.
void RefreshTaskStates();
/// Asks for `file` to be loaded by the task list's next update; a later request replaces an
/// earlier one. A name that does not fit PendingTaskFile is refused and leaves nothing pending.
/// A load that fails is reported once (CTaskServices::TaskGameLoadFailed).
void RequestTaskGameLoad(const char* file);

/// Empties the list and forgets any pending request, for tests.
void ResetTaskListForTest();
/// Entries come from this allocator; nullptr restores the toolkit's. For tests.
void SetTaskEntryAllocatorForTest(void* (*allocate)(size_t size));

/// The object that keeps objects in step with the task values: it refreshes them once after every
/// level load (and on leaving edit mode) and runs a requested saved-game load between frames. It
/// survives level changes and is never written to a level file.
class CTaskList : public CTaskObject {
public:
    /// Sets up the initial tasks: entries already there take their initial values again, missing
    /// ones are appended. Clears any pending load request.
    CTaskList();

    // ---- overrides of the game object
    void Update(float dt) override;        ///< base update, refresh when due, then a pending load
    void EditorUpdate(float dt) override;  ///< keeps the refresh due while the editor runs
    void PostLoad() override { StatesRefreshed = 0; }

    // ---- operations of the task list
    virtual void RefreshTaskStates() { ::RefreshTaskStates(); }

    uint8_t StatesRefreshed = 0;  // objects refreshed since the last level load or edit-mode frame
};
