/*
 * Stores named integers in TaskEntries, passes changes on to game objects, and defers saved-game
 * loads. SetTask writes the matching entries and then pushes the value into each CTaskObject of
 * that name, while RefreshTaskStates works the other way round and looks up each object's value
 * with GetTask. RequestTaskGameLoad records a name and raises TaskLoadPending; CTaskList::Update
 * acts on them later, after any refresh that is due. The entries and the request are globals, so
 * constructing a CTaskList changes both: it resets the initial tasks and drops a waiting request.
 */
#include "game/tasks/TaskList.h"

#include <strings.h>

#include <cstring>
#include <iterator>

#include "game/core/DebugLog.h"
#include "game/objects/ObjectList.h"
#include "game/objects/ObjectServices.h"
#include "game/tasks/TaskServices.h"
#include "toolkit/core/OMediaMemory.h"

CTaskEntryList TaskEntries;
char PendingTaskFile[kTaskFileNameSize] = {};
uint8_t TaskLoadPending = 0;

static_assert(std::size(InitialTasks) == 11);

namespace {
// Clear releases entries with omt_dll_free, so a replacement must hand out memory which that call
// can release, or nullptr to take AddItem's error path.
void* (*sAllocate)(size_t) = omt_dll_allocate;

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

void ClearRequest()
{
    PendingTaskFile[0] = '\0';
    TaskLoadPending = 0;
}
}  // namespace

void CTaskEntryList::Clear()
{
    for (TaskEntry* e : mEntries)
        omt_dll_free(e);
    mEntries.clear();
}

int32_t StoryHintFor(int32_t scene)
{
    for (const StoryHint& row : StoryHints)
        if (row.scene == scene)
            return row.hint;
    return -1;
}

void AddItem(const char* name, int32_t value)
{
    if (!name) {
        DebugLog("ERROR: Unable to allocate variable %s in AddItem", "(null)");
        return;
    }
    auto* entry = static_cast<TaskEntry*>(sAllocate(sizeof(TaskEntry)));
    if (!entry) {
        DebugLog("ERROR: Unable to allocate variable %s in AddItem", name);
        return;
    }
    // strncpy writes no terminator when the source fills the count, so the last byte is set by
    // hand.
    std::strncpy(entry->name, name, sizeof entry->name - 1);
    entry->name[sizeof entry->name - 1] = '\0';
    entry->value = value;
    TaskEntries.Append(entry);
}

void SetTask(const char* name, int32_t value)
{
    if (!name)
        return;
    DebugLog("SETTING task %s to %d", name, value);
    if (SameName(name, "SCENE")) {
        // Before the value changes: the hint may read the story counter it is raised for.
        const int32_t hint = StoryHintFor(value);
        if (hint != -1)
            TaskServices().ShowHint(hint, true);
    }
    for (TaskEntry* e : TaskEntries)
        if (SameName(e->name, name))
            e->value = value;
    DebugLog("SETTING task %s to %d", name, value);
    CObjectList::ForEach([&](CGameObject* o) {
        if (auto* t = dynamic_cast<CTaskObject*>(o); t && SameName(t->TaskName, name))
            t->SetTaskState(value);
    });
}

int32_t GetTask(const char* name)
{
    if (!name)
        return 0;
    for (const TaskEntry* e : TaskEntries)
        if (SameName(e->name, name))
            return e->value;
    return 0;
}

void RefreshTaskStates()
{
    CObjectList::ForEach([](CGameObject* o) {
        if (auto* t = dynamic_cast<CTaskObject*>(o)) {
            // The state is stored before RestoreState runs, so an override can already read the
            // new value there.
            t->TaskState = GetTask(t->TaskName);
            t->RestoreState();
        }
    });
}

void RequestTaskGameLoad(const char* file)
{
    if (!file) {
        DebugLog("ERROR: no task file named in RequestTaskGameLoad");
        ClearRequest();
        return;
    }
    // The terminator needs a byte of its own: 119 characters fit, while at 120 strnlen stops at
    // the limit and the name is refused.
    const size_t length = strnlen(file, kTaskFileNameSize);
    if (length >= kTaskFileNameSize) {
        // A cut name would load some other file; the request is dropped instead.
        DebugLog("ERROR: task file name %.40s... too long in RequestTaskGameLoad", file);
        ClearRequest();
        return;
    }
    std::memcpy(PendingTaskFile, file, length + 1);
    TaskLoadPending = 1;
}

void ResetTaskListForTest()
{
    TaskEntries.Clear();
    ClearRequest();
}

void SetTaskEntryAllocatorForTest(void* (*allocate)(size_t size))
{
    sAllocate = allocate ? allocate : omt_dll_allocate;
}

CTaskList::CTaskList()
{
    SetTypeName("CTaskList");
    SetSavedInLevel(false);
    SetDesignLevelBound(false);
    ClearRequest();
    // The list outlives every task list object: a new one (a re-created player, a return to the
    // main menu) starts the story again on the entries already there instead of adding a second
    // set that the first would hide.
    for (const InitialTask& task : InitialTasks) {
        bool found = false;
        // The search goes on after a match, so duplicates made by AddItem all return to the
        // initial value.
        for (TaskEntry* e : TaskEntries)
            if (SameName(e->name, task.name)) {
                e->value = task.value;
                found = true;
            }
        if (!found)
            AddItem(task.name, task.value);
    }
}

void CTaskList::Update(float dt)
{
    CTaskObject::Update(dt);
    if (ObjectServices().ShellInEditMode()) {
        StatesRefreshed = 0;
    } else if (!StatesRefreshed) {
        StatesRefreshed = 1;
        RefreshTaskStates();
    }
    if (TaskLoadPending) {
        const bool loaded = TaskServices().TaskGameLoad(PendingTaskFile);
        // The flag drops before a failure is reported, so a request made from TaskGameLoadFailed
        // stays pending for the next update.
        TaskLoadPending = 0;
        if (!loaded)
            TaskServices().TaskGameLoadFailed(PendingTaskFile);
    }
}

void CTaskList::EditorUpdate(float dt)
{
    CTaskObject::EditorUpdate(dt);
    if (ObjectServices().ShellInEditMode())
        StatesRefreshed = 0;
}
