/*
 * Writes the new-game task file into a test folder, then loads it over a running game whose values
 * differ. A value that ends at its new-game setting must therefore have come from the file.
 */
#include "tools/mkdemo/DemoTaskFile.h"

#include <gtest/gtest.h>

#include <sstream>

#include "game/engine/AssetTestFiles.h"
#include "game/objects/FakeObjectServices.h"
#include "game/objects/ObjectList.h"
#include "game/shell/Editor.h"
#include "game/tasks/FakeTaskFileServices.h"
#include "game/tasks/PlayerStandIn.h"
#include "game/tasks/TaskFile.h"
#include "tests/driver/TraceCapture.h"

TEST(DemoTaskFile, aNewGameStartsInTheYardWithFullStoryAtItsBeginning)
{
    AssetFolder folder("newgame");
    TraceCapture trace;
    CFakeObjectServices objects;
    ResetTaskListForTest();
    PickupCollectedTable.Set(12, 1);  // the generator writes none of the running table
    std::ostringstream log;
    std::string error;
    ASSERT_TRUE(mkdemo::WriteDemoTaskFile(folder.dir().string(), log, &error)) << error;
    EXPECT_EQ(TaskEntries.Count(), 0u);  // left as it found it
    // The writer copies this table, clears it for the save and puts the copy back, so entry 12
    // survives.
    EXPECT_EQ(PickupCollectedTable.Get(12), 1);

    // Read back by the game's reader, with a player standing elsewhere and a game in progress.
    CFakeTaskFileServices fake;
    // Values a new game does not have: a load that skipped energy would leave 3 instead of 50.
    fake.energy = 3;
    fake.score = 99;
    fake.counts[4] = 2;
    fake.states[0][2] = 1;
    PickupCollectedTable.Clear();
    PickupCollectedTable.Set(300, 2);
    {
        CEditor shell;
        CTaskList list;
        CPlayerStandIn player("ELSEWHERE");
        SetTask("SCENE", 250);
        SetTask("MOM", 4);
        ASSERT_TRUE(TaskGameLoadHeader(mkdemo::kNewGameFile));
        // The header holds the code as a number, first letter in the top byte: "LV1B" is
        // 0x4C563142.
        EXPECT_STREQ(LevelFileForCode(TaskFileHeader.levelCode), "level1b.gam");
        ASSERT_TRUE(TaskGameLoad(mkdemo::kNewGameFile));
        EXPECT_STREQ(player.StartPoint, "START1");
        EXPECT_STREQ(shell.PendingLevelFile, "level1b.gam");
        ASSERT_EQ(fake.travels.size(), 1u);
        EXPECT_EQ(fake.travels[0].start, "START1");
        EXPECT_EQ(fake.energy, 50.0f);
        EXPECT_EQ(fake.score, 0);
        EXPECT_EQ(fake.redCells, 0);
        EXPECT_EQ(fake.hint, 0);
        EXPECT_EQ(fake.counts[4], 0);
        EXPECT_EQ(fake.states[0][2], 0);
        // Entry 300 held 2 before the load, so 0 shows the table is replaced, not merged.
        EXPECT_EQ(PickupCollectedTable.Get(300), 0);
        for (const InitialTask& task : InitialTasks)
            EXPECT_EQ(GetTask(task.name), task.value) << task.name;
    }
    UnInitObjects();
    ResetTaskListForTest();
    PickupCollectedTable.Clear();
}
