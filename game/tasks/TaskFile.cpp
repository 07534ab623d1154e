/*
 * Saves the player's progress to a task file and brings it back. Loading has two phases:
 * ReadTaskFile decodes and checks the stream into an image, and ApplyTaskFile then changes the
 * game, so a damaged file changes nothing. WriteTaskFile and ReadTaskFile must keep the same order
 * and widths, because the file carries no field names. Whether the start-point texts are present
 * is not stored either: it follows from a player existing, at saving and again at loading.
 */
#include "game/tasks/TaskFile.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "game/core/DebugLog.h"
#include "game/objects/GameObject.h"
#include "game/objects/ObjectList.h"
#include "game/objects/TaskObject.h"
#include "game/shell/Editor.h"
#include "game/ui/HudFunctions.h"
#include "toolkit/io/OMediaFileStream.h"

STaskFileHeader TaskFileHeader;

namespace {
// Called by TaskGameSave after the last byte is written and before close, while the old file is
// still in place.
void (*sCommitHook)() = nullptr;

// The smallest task pair: an empty name (its 4-byte count) and a value.
constexpr uint64_t kMinTaskBytes = 8;

// Packs four characters with the first in the highest byte: "LV1B" gives 0x4C563142. The step
// through uint8_t keeps a character above 127 from spreading its sign into the other bytes. Needs
// at least four readable characters.
int32_t CodeOf(const char* s)
{
    return int32_t(uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
                   uint32_t(uint8_t(s[3])));
}

std::string CodeText(int32_t code)
{
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const char c = char(uint32_t(code) >> (24 - 8 * i));
        s[i] = c >= 32 && c < 127 ? c : '?';
    }
    return s;
}

// The player's start-point field when the player exists and has one; null otherwise.
SObjectProperty* StartPointOf(CGameObject* player)
{
    if (!player)
        return nullptr;
    SObjectProperty* p = player->FindProperty(kStartPointProperty);
    // A size of 0 is refused because ApplyTaskFile writes the terminator at size - 1, which would
    // wrap round.
    if (!p || p->type != EDIT_ALPHA || !p->data || p->size == 0) {
        DebugLog("ERROR: %s has no start-point field", kPlayerTag);
        return nullptr;
    }
    return p;
}

// Stops at the end of the field, so a text that fills it without a terminator is still read within
// bounds.
std::string FieldText(const SObjectProperty* p)
{
    const char* text = static_cast<const char*>(p->data);
    return std::string(text, strnlen(text, p->size));
}

// A text that must fit `capacity` bytes with its terminator; anything longer is a corrupt file.
bool ReadBoundedText(OMediaStreamOperators& s, char* field, size_t capacity, const char* what)
{
    std::string text;
    s >> text;
    if (s.failed()) {
        DebugLog("ERROR: task file ends inside %s", what);
        return false;
    }
    // Equal is already too long, since the terminator needs a byte: a field of 32 takes at most 31
    // characters.
    if (text.size() >= capacity) {
        DebugLog("ERROR: task file %s of %zu characters does not fit its field", what, text.size());
        return false;
    }
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
    return true;
}

// Reads the five header values in the order WriteTaskFile puts them and checks each.
// TaskGameLoadHeader uses it alone; ReadTaskFile starts with it.
bool ReadHeader(OMediaStreamOperators& s, STaskFileHeader& h)
{
    s >> h.levelCode >> h.energy >> h.redCells >> h.score >> h.currentHint;
    if (s.failed()) {
        DebugLog("ERROR: task file ends inside its header");
        return false;
    }
    // ApplyTaskFile relies on this check: it looks the level up again and uses the result without
    // testing for null.
    if (!LevelFileForCode(h.levelCode)) {
        DebugLog("ERROR: task file names the level code %s, which has no level file", CodeText(h.levelCode).c_str());
        return false;
    }
    // Values the game never writes mark a damaged file; the energy is shown as a whole number.
    if (!(h.energy >= 0.0f && h.energy <= kMaxEnergy)) {
        // An energy that is not a number ends here too: both comparisons are false for it, which
        // is why the condition is a negated range and not two tests for being outside.
        DebugLog("ERROR: task file holds the energy %g", double(h.energy));
        return false;
    }
    if (h.redCells < 0 || h.score < 0) {
        DebugLog("ERROR: task file holds %d red cells and the score %d", int(h.redCells), int(h.score));
        return false;
    }
    if (h.currentHint < 0 || h.currentHint >= kHudHintCount) {
        DebugLog("ERROR: task file holds the hint %d", int(h.currentHint));
        return false;
    }
    return true;
}

// States are 4 bytes each in the file but int16_t in the image; the range check comes before the
// narrowing, so a value such as 65537 is refused and not cut down to 1.
bool ReadStates(OMediaStreamOperators& s, int16_t* states, int32_t count, const char* what)
{
    for (int32_t i = 0; i < count; ++i) {
        int32_t state = 0;
        s >> state;
        if (s.failed()) {
            DebugLog("ERROR: task file ends inside the %s states", what);
            return false;
        }
        // Item states are 0 (hidden) to 4 (greyed); anything else is no state of ours.
        if (state < kItemHidden || state > kItemGreyed) {
            DebugLog("ERROR: task file holds the %s state %d", what, int(state));
            return false;
        }
        states[i] = int16_t(state);
    }
    return true;
}

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }
}  // namespace

// Null for a code that is not in the table. Saving and loading both use that to refuse a level
// nobody could return to.
const char* LevelFileForCode(int32_t code)
{
    for (const LevelCodeFile& row : LevelCodeFiles)
        if (CodeOf(row.code) == code)
            return row.file;
    return nullptr;
}

void SetTaskSaveCommitHookForTest(void (*hook)()) { sCommitHook = hook; }

// ---- writing

bool WriteTaskFile(OMediaStreamOperators& s)
{
    CTaskFileServices& services = TaskFileServices();
    // Each value goes out in the width of its getter's return type, so changing such a type
    // changes the file format.
    s << services.LevelCode() << services.Energy() << services.RedCellCount() << services.Score()
      << services.CurrentHint();
    // Table entries and pickup counts have no length in front of them; changing kSize or
    // kPickupKinds makes existing files unreadable.
    for (size_t i = 0; i < CPickupCollectedTable::kSize; ++i)
        s << PickupCollectedTable.Get(int64_t(i));
    for (int32_t k = 0; k < kPickupKinds; ++k)
        s << std::max(services.PickupCount(k), 0);  // a count taken below 0 is none; the reader refuses it
    if (CGameObject* player = FindObjectByTag(kPlayerTag)) {
        // The format holds the start point whenever the player exists; the game keeps one field
        // for it, written as both the design and the run-time value.
        const SObjectProperty* p = StartPointOf(player);
        const std::string start = p ? FieldText(p) : std::string();
        s << start << start;
    }
    for (int32_t i = 0; i < kGadgetItems; ++i)
        s << int32_t(services.GetItemState(kGadgetMenu, i));
    for (int32_t i = 0; i < kDestinationItems; ++i)
        s << int32_t(services.GetItemState(kDestinationMenu, i));
    s << int32_t(TaskEntries.Count());
    for (const TaskEntry* e : TaskEntries)
        s << std::string_view(e->name, strnlen(e->name, sizeof e->name)) << e->value;
    // Tested once at the end: an earlier failure leaves the stream failed, so it still shows here.
    return s.good();
}

// Refuses a bad name or an unknown level before the file is opened. From then on the old file is
// replaced only by a close that succeeds.
bool TaskGameSave(const char* file)
{
    if (!IsPlainFileName(file, kTaskFileNameSize)) {
        DebugLog("ERROR: TaskGameSave refuses the file name \"%.100s\"", file ? file : "");
        return false;
    }
    const int32_t code = TaskFileServices().LevelCode();
    if (!LevelFileForCode(code)) {
        // A save no load could return to would only replace a good one.
        DebugLog("ERROR: TaskGameSave: the level code %s has no level file; %s is kept", CodeText(code).c_str(), file);
        return false;
    }
    OMediaFileStream stream(file);
    if (!stream.open(omt_FileMode::SafeReplace)) {
        DebugLog("ERROR: TaskGameSave cannot write %s", file);
        return false;
    }
    if (!WriteTaskFile(stream)) {
        // Not closed: the stream drops its unfinished file and the old one stays.
        DebugLog("ERROR: TaskGameSave could not write %s whole; the old file stays", file);
        return false;
    }
    if (sCommitHook)
        sCommitHook();
    // Closing is what puts the new file in place, so it can fail after all writes went well and
    // its result decides the save.
    if (!stream.close()) {
        DebugLog("ERROR: TaskGameSave could not write %s whole; the old file stays", file);
        return false;
    }
    return true;
}

// ---- reading

bool ReadTaskFile(OMediaStreamOperators& s, bool withStartPoint, STaskFileImage& image)
{
    if (!ReadHeader(s, image.header))
        return false;
    // These numbers are only stored at first, so one test for failure after both loops is enough;
    // their values are checked after it.
    for (int32_t& entry : image.collected)
        s >> entry;
    for (int32_t& count : image.pickupCounts)
        s >> count;
    if (s.failed()) {
        DebugLog("ERROR: task file ends inside its pickups");
        return false;
    }
    // Collectors mark a pickup with 1, 2 or a count of their own, never below 0; counts likewise.
    for (size_t i = 0; i < CPickupCollectedTable::kSize; ++i)
        if (image.collected[i] < 0) {
            DebugLog("ERROR: task file marks pickup %zu with %d", i, int(image.collected[i]));
            return false;
        }
    for (int32_t k = 0; k < kPickupKinds; ++k)
        if (image.pickupCounts[k] < 0) {
            DebugLog("ERROR: task file counts %d of pickup kind %d", int(image.pickupCounts[k]), int(k));
            return false;
        }
    // The caller decides this from the player's presence. A wrong answer shifts the rest: the two
    // texts would be taken for item states, or the states for texts.
    image.hasStartPoint = withStartPoint;
    if (withStartPoint &&
        (!ReadBoundedText(s, image.startPoint, sizeof image.startPoint, "the start point") ||
         !ReadBoundedText(s, image.secondStartPoint, sizeof image.secondStartPoint, "the second start point")))
        return false;
    if (!ReadStates(s, image.gadgetStates, kGadgetItems, "gadget") ||
        !ReadStates(s, image.destinationStates, kDestinationItems, "destination"))
        return false;
    s >> image.taskCount;
    if (s.failed()) {
        DebugLog("ERROR: task file ends before its task count");
        return false;
    }
    image.tasks.clear();
    // Zero or less is a complete file without tasks, not an error.
    if (image.taskCount <= 0)
        return true;
    // Dividing the bytes left avoids an overflow that multiplying the count could bring. With 20
    // bytes left, 20 / 8 allows 2 pairs, so a count of 3 is refused before any pair is read.
    if (uint64_t(image.taskCount) > s.bytes_left() / kMinTaskBytes) {
        DebugLog("ERROR: task file names %d tasks but holds at most %llu", int(image.taskCount),
                 static_cast<unsigned long long>(s.bytes_left() / kMinTaskBytes));
        return false;
    }
    // Grown pair by pair, so the memory taken follows the bytes actually there.
    for (int32_t i = 0; i < image.taskCount; ++i) {
        STaskFileImage::Task task;
        if (!ReadBoundedText(s, task.name, sizeof task.name, "a task name"))
            return false;
        s >> task.value;
        if (s.failed()) {
            DebugLog("ERROR: task file ends inside the value of %s", task.name);
            return false;
        }
        image.tasks.push_back(task);
    }
    return true;
}

// Has no way to fail halfway and checks little itself, so it must be given an image that
// ReadTaskFile accepted. Values and items come first, tasks last.
void ApplyTaskFile(const STaskFileImage& image)
{
    CTaskFileServices& services = TaskFileServices();
    services.SetEnergy(image.header.energy);
    services.SetRedCellCount(image.header.redCells);
    services.SetScore(image.header.score);
    services.SetCurrentHint(image.header.currentHint);
    for (size_t i = 0; i < CPickupCollectedTable::kSize; ++i)
        PickupCollectedTable.Set(int64_t(i), image.collected[i]);
    for (int32_t k = 0; k < kPickupKinds; ++k) {
        // Switched off first and on again only for a count above 0, so a kind the player held
        // before the load does not stay visible when the file has none of it.
        services.DeactivateItem(kPickupMenu, k);
        services.SetPickupCount(k, image.pickupCounts[k]);
        if (image.pickupCounts[k] > 0)
            services.ActivateItem(kPickupMenu, k, 1);
    }

    const char* level = LevelFileForCode(image.header.levelCode);  // known: the image was checked
    if (GameShell) {
        // strncpy leaves no terminator when the name fills the buffer, hence the explicit one
        // after it.
        std::strncpy(GameShell->PendingLevelFile, level, sizeof GameShell->PendingLevelFile - 1);
        GameShell->PendingLevelFile[sizeof GameShell->PendingLevelFile - 1] = '\0';
    } else {
        DebugLog("TaskFile: no shell for the level %s", level);
    }
    if (image.hasStartPoint) {
        if (SObjectProperty* p = StartPointOf(FindObjectByTag(kPlayerTag))) {
            char* field = static_cast<char*>(p->data);
            std::strncpy(field, image.startPoint, p->size - 1);
            field[p->size - 1] = '\0';
        }
        // Called even when the player has no start-point field to fill. The same level and start
        // serve as the return place, and the first of the two texts is used for both.
        services.PlayerLoadLevel(level, image.startPoint, level, image.startPoint);
    }

    for (int32_t i = 0; i < kGadgetItems; ++i) {
        services.DeactivateItem(kGadgetMenu, i);
        services.ActivateItem(kGadgetMenu, i, image.gadgetStates[i]);
    }
    for (int32_t i = 0; i < kDestinationItems; ++i) {
        services.DeactivateItem(kDestinationMenu, i);
        services.ActivateItem(kDestinationMenu, i, image.destinationStates[i]);
    }

    // Leaves before the last loop as well: without tasks in the file, RestoreState is not called
    // on any object.
    if (image.taskCount <= 0)
        return;
    DebugLog("LoadTask 4");
    for (const STaskFileImage::Task& task : image.tasks) {
        if (task.value < 0) {
            // Skipped alone: the pairs after it still load.
            DebugLog("LoadTask: task %s has the negative value %d and is skipped", task.name, int(task.value));
            continue;
        }
        DebugLog("LoadTask 5  %s  %d", task.name, int(task.value));
        SetTask(task.name, task.value);
        // Passes the value to each object whose task has this name, ignoring case, so "scene" in
        // the file reaches "SCENE". An object named "none" is left out even if the file holds a
        // task of that name.
        CObjectList::ForEach([&](CGameObject* o) {
            auto* t = dynamic_cast<CTaskObject*>(o);
            if (t && !SameName(t->TaskName, "none") && SameName(t->TaskName, task.name)) {
                DebugLog("TaskState %s found, state set to %d", task.name, int(task.value));
                t->SetTaskState(task.value);
            }
        });
    }
    DebugLog("LoadTask 6");
    // A separate pass, so that RestoreState runs when the last task has its value. It also reaches
    // task objects that no pair in the file matched.
    CObjectList::ForEach([](CGameObject* o) {
        if (auto* t = dynamic_cast<CTaskObject*>(o))
            t->RestoreState();
    });
}

// The player has to be in the object list before this call if the file was saved with one, because
// its presence decides how the stream is read.
bool LoadTaskFileFrom(OMediaStreamOperators& stream)
{
    auto image = std::make_unique<STaskFileImage>();
    if (!ReadTaskFile(stream, FindObjectByTag(kPlayerTag) != nullptr, *image))
        return false;
    ApplyTaskFile(*image);
    return true;
}

namespace {
// Opens `file` for reading with the loaders' traces; false when it is missing or will not open.
bool OpenTaskFile(OMediaFileStream& stream, const char* file, const char* who)
{
    // The name is checked before the disk is touched, and a missing file gets a warning where one
    // that will not open gets an error.
    if (!IsPlainFileName(file, kTaskFileNameSize)) {
        DebugLog("ERROR: %s refuses the file name \"%.100s\"", who, file ? file : "");
        return false;
    }
    stream.setpath(file);
    if (!stream.fileexists()) {
        DebugLog("WARNING file %s does not exist for %s", file, who);
        return false;
    }
    if (!stream.open(omt_FileMode::Read)) {
        DebugLog("ERROR opening file %s for %s", file, who);
        return false;
    }
    return true;
}
}  // namespace

bool TaskGameLoad(const char* file)
{
    DebugLog("LoadTask 1");
    OMediaFileStream stream;
    if (!OpenTaskFile(stream, file, "TaskGameLoad"))
        return false;
    DebugLog("LoadTask 2");
    DebugLog("LoadTask 3");
    const bool loaded = LoadTaskFileFrom(stream);
    stream.close();
    if (!loaded)
        DebugLog("ERROR: %s is not a whole task file; nothing was loaded", file);
    return loaded;
}

// Reads just the header, without applying anything to the game. It goes into a local first, so a
// failed read leaves TaskFileHeader with its previous values.
bool TaskGameLoadHeader(const char* file)
{
    OMediaFileStream stream;
    if (!OpenTaskFile(stream, file, "TaskGameLoadHeader"))
        return false;
    STaskFileHeader header;
    const bool read = ReadHeader(stream, header);
    stream.close();
    if (read)
        TaskFileHeader = header;
    return read;
}
