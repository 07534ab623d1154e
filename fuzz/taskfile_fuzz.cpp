// Reads arbitrary bytes as a task file, the way a saved game is loaded. The first byte says
// whether the player (the object tagged "TOB1") stands in the level, which decides the layout;
// the rest is the file. A file that is refused must leave the game as it was, and the player's
// start point always stays inside its field.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/levelobjects/PickupTable.h"
#include "game/objects/ObjectList.h"
#include "game/shell/Editor.h"
#include "game/tasks/PlayerStandIn.h"
#include "game/tasks/TaskFile.h"
#include "game/tasks/TaskList.h"
#include "toolkit/io/OMediaStreamOperators.h"

namespace {
struct World {
    CEditor shell;
    CTaskList list;
    CPlayerStandIn* player = nullptr;
};

World& TheWorld()
{
    static World* world = new World;
    return *world;
}

struct Snapshot {
    int32_t table[CPickupCollectedTable::kSize];
    int32_t tasks[64];
    size_t taskCount;
    char start[kStartPointSize];
    char pending[sizeof CEditor::PendingLevelFile];
};

void Take(Snapshot& s, const World& w)
{
    std::memcpy(s.table, PickupCollectedTable.data(), sizeof s.table);
    s.taskCount = TaskEntries.Count() < 64 ? TaskEntries.Count() : 64;
    for (size_t i = 0; i < s.taskCount; ++i)
        s.tasks[i] = TaskEntries[i]->value;
    std::memcpy(s.start, w.player ? w.player->StartPoint : "", w.player ? sizeof s.start : 1);
    std::memcpy(s.pending, w.shell.PendingLevelFile, sizeof s.pending);
}

bool Same(const Snapshot& a, const Snapshot& b, bool withPlayer)
{
    return std::memcmp(a.table, b.table, sizeof a.table) == 0 && a.taskCount == b.taskCount &&
           std::memcmp(a.tasks, b.tasks, a.taskCount * sizeof a.tasks[0]) == 0 &&
           (!withPlayer || std::strcmp(a.start, b.start) == 0) &&
           std::memcmp(a.pending, b.pending, sizeof a.pending) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    World& w = TheWorld();
    const bool withPlayer = data[0] & 1;
    if (withPlayer && !w.player)
        w.player = new CPlayerStandIn("START1");
    if (!withPlayer && w.player) {
        delete w.player;
        w.player = nullptr;
    }
    static Snapshot before, after;
    Take(before, w);
    OMediaMemStream stream(data + 1, size - 1);
    const bool loaded = LoadTaskFileFrom(stream);
    Take(after, w);
    if (!loaded && !Same(before, after, withPlayer))
        abort();
    if (w.player && std::memchr(w.player->StartPoint, 0, sizeof w.player->StartPoint) == nullptr)
        abort();
    if (loaded) {
        // A loaded file is longer than its header; the code is stored little-endian.
        const int32_t code = int32_t(uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 |
                                     uint32_t(data[4]) << 24);
        if (!LevelFileForCode(code))
            abort();
    }
    return 0;
}
