// The demo's save slots written into a folder of their own and read back by the game's own
// reader, over a game whose gadget page holds other states, so that every state a slot sets is
// seen to come from it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

#include "game/engine/AssetTestFiles.h"
#include "game/objects/FakeObjectServices.h"
#include "game/objects/ObjectList.h"
#include "game/shell/Editor.h"
#include "game/tasks/FakeTaskFileServices.h"
#include "game/tasks/PlayerStandIn.h"
#include "game/tasks/TaskFile.h"
#include "tests/driver/TraceCapture.h"

namespace slot_test {

/// `write` (folder, log, error) writes `slot`; the slot is then loaded and must lead to
/// `levelFile`. `check` (fake services, player) runs while the loaded task list still stands.
template <class Write, class Check>
void WriteAndReadBack(const char* folderName, const char* slot, const char* levelFile, Write write, Check check)
{
    AssetFolder folder(folderName);
    TraceCapture trace;
    CFakeObjectServices objects;
    ResetTaskListForTest();
    std::ostringstream log;
    std::string error;
    ASSERT_TRUE(write(folder.dir().string(), log, &error)) << error;
    EXPECT_EQ(TaskEntries.Count(), 0u) << "the writer leaves the task list as it found it";

    CFakeTaskFileServices fake;
    for (int16_t item = 0; item < 9; ++item)
        fake.states[0][item] = 4;
    {
        CEditor shell;
        CTaskList list;
        CPlayerStandIn player("ELSEWHERE");
        ASSERT_TRUE(TaskGameLoadHeader(slot));
        EXPECT_STREQ(LevelFileForCode(TaskFileHeader.levelCode), levelFile);
        ASSERT_TRUE(TaskGameLoad(slot));
        EXPECT_STREQ(shell.PendingLevelFile, levelFile);
        check(fake, player);
    }
    UnInitObjects();
    ResetTaskListForTest();
    PickupCollectedTable.Clear();
}

}  // namespace slot_test
