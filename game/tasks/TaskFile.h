// Task files (".tsk" in the program folder): a whole saved game. The level to return to, the
// player's meters and counters, the collected-pickup table, the pickup counts, the player's start
// point (only while the player, the object tagged "TOB1", exists), the gadget and destination menu
// states and every task value. The same layout serves the ten save slots, "RestartLevel.tsk" and
// the shipped "NewGame.tsk". Saves go through a temporary file renamed over the slot, so a failed
// or killed save keeps the previous one; loads read the whole file into a staging record, check
// it and only then apply it, so a bad file changes nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/levelobjects/PickupTable.h"
#include "game/tasks/TaskFileServices.h"
#include "game/tasks/TaskList.h"

class OMediaStreamOperators;

inline constexpr const char* kPlayerTag = "TOB1";
inline constexpr const char* kStartPointProperty = "StartPoint";
inline constexpr size_t kStartPointSize = 80;  // the player's start-point field, terminator included
inline constexpr int32_t kGadgetMenu = 0, kGadgetItems = 9;
inline constexpr int32_t kDestinationMenu = 1, kDestinationItems = 10;
inline constexpr int32_t kPickupMenu = 2;

/// A level code and the level file a saved game made there returns to.
struct LevelCodeFile {
    const char* code;  // four characters
    const char* file;  // within the level folder
};
inline constexpr LevelCodeFile LevelCodeFiles[] = {
    {"LEV1", "level1.gam"},   {"LEV2", "level2.gam"},   {"LEV3", "level3.gam"},   {"LEV4", "level4.gam"},
    {"LEV5", "level5.gam"},   {"LEV6", "level6.gam"},   {"LEV7", "level7.gam"},   {"LEV8", "level8.gam"},
    {"LV1A", "level1a.gam"},  {"LV1B", "level1b.gam"},  {"LV1C", "level1c.gam"},  {"LV1D", "level1d.gam"},
    {"LV1E", "level1e.gam"},  {"LV1F", "level1f.gam"},  {"LV2A", "level2a.gam"},  {"LV2B", "level2b.gam"},
    {"LV3A", "level3a.gam"},  {"LV3B", "level3b.gam"},  {"LV3C", "level3c.gam"},  {"LV3D", "level3d.gam"},
    {"LV3E", "level3e.gam"},  {"LV4A", "level4a.gam"},  {"LV4B", "level4b.gam"},  {"LV4C", "level4c.gam"},
    {"LV4D", "level4d.gam"},  {"LV5A", "level5a.gam"},  {"LV5B", "level5b.gam"},  {"VR01", "VR01.gam"},
    {"VR02", "VR02.gam"},     {"VR03", "VR03.gam"},     {"VR04", "VR04.gam"},     {"VR05", "VR05.gam"},
    {"VR06", "VR06.gam"},     {"VR07", "VR07.gam"},     {"VR08", "VR08.gam"},
};
/// The level file of a level code; null for a code the table does not list.
const char* LevelFileForCode(int32_t code);

/// Fields 1 to 5 of a task file, for the save-slot screen.
struct STaskFileHeader {
    int32_t levelCode = 0;
    float energy = 0;
    int16_t redCells = 0;
    int32_t score = 0;
    int32_t currentHint = 0;
};
/// The header of the last file TaskGameLoadHeader read whole.
extern STaskFileHeader TaskFileHeader;

/// A task file read whole, before anything of it is applied.
struct STaskFileImage {
    STaskFileHeader header;
    int32_t collected[CPickupCollectedTable::kSize] = {};
    int32_t pickupCounts[kPickupKinds] = {};
    bool hasStartPoint = false;
    char startPoint[kStartPointSize] = {};
    char secondStartPoint[kStartPointSize] = {};
    int16_t gadgetStates[kGadgetItems] = {};
    int16_t destinationStates[kDestinationItems] = {};
    struct Task {
        char name[sizeof TaskEntry::name];
        int32_t value;
    };
    int32_t taskCount = 0;     // as stored; 0 or below means no task section
    std::vector<Task> tasks;   // every pair read, negative values included
};

/// Writes the current state to `file` through a temporary file renamed over it. False (with a
/// trace) when the name is refused, the running level has no saved-game code, or any part of
/// the file could not be written; the old file then stays as it was.
bool TaskGameSave(const char* file);
/// Reads `file` whole, checks it and restores the state from it. False, with nothing changed,
/// for a missing, unreadable, short or corrupt file or a level code without a level file.
bool TaskGameLoad(const char* file);
/// Reads fields 1 to 5 of `file` into TaskFileHeader; false, with it unchanged, when the file is
/// missing, short or names a level code without a level file.
bool TaskGameLoadHeader(const char* file);

/// The task file of the current state, into any stream; false when a write failed.
bool WriteTaskFile(OMediaStreamOperators& stream);
/// Reads a task file into `image` and checks it whole. `withStartPoint`: whether the file holds
/// the start points (the player exists). False (with a trace) for a short or corrupt file.
bool ReadTaskFile(OMediaStreamOperators& stream, bool withStartPoint, STaskFileImage& image);
/// Restores the state from a checked image.
void ApplyTaskFile(const STaskFileImage& image);
/// ReadTaskFile, then ApplyTaskFile when it was read whole; the player's presence decides the
/// layout. The loader's core, shared with the fuzz target.
bool LoadTaskFileFrom(OMediaStreamOperators& stream);

/// Runs after a save's file is written and before it replaces the old one; for tests that stop
/// a save there. nullptr removes it.
void SetTaskSaveCommitHookForTest(void (*hook)());
