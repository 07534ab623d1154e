/*
 * Checks the doors from both ends: the game's door classes load the generated models, and the
 * level lists place the right objects. The fixture writes the door, props and cut scene data
 * before each test, since the doors take their shapes from more than the panel's files. The first
 * two tests create door objects and run PostLoad() before looking at shapes. The last one reads
 * only the object lists and compares the alien door's place with the guard's.
 */
#include "tools/mkdemo/DoorsData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "game/engine/DataBases.h"
#include "game/levelobjects/SlidingDoors.h"
#include "game/levelobjects/SwingDoors.h"
#include "game/objects/SceneTestSupport.h"
#include "tools/mkdemo/CutSceneData.h"
#include "tools/mkdemo/DemoLevelTestSupport.h"
#include "tools/mkdemo/EnemyData.h"
#include "tools/mkdemo/PropsData.h"

namespace {
using demo_level_test::Find;
using demo_level_test::Prop;

class DoorsDataTest : public scene_test::SceneTest {
protected:
    DoorsDataTest() : SceneTest("doorsdata") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        // The shared animation data is cleared before the files are made, so that a door loads
        // from this test's folder and not from what an earlier test left.
        C3DAnimated::ResetSharedDatabaseForTest();
        std::ostringstream log;
        std::string error;
        // This writes only the panel's model and picture. The .omt databases that the shape test
        // opens are not among its files, so the other two makers run as well.
        ASSERT_TRUE(mkdemo::MakeDoorsData(mFolder.dir(), &error)) << error;
        ASSERT_TRUE(mkdemo::MakePropsData(mFolder.dir(), mFolder.dir() / "src", log, &error)) << error;
        ASSERT_TRUE(mkdemo::MakeCutSceneData(mFolder.dir(), log, &error)) << error;
    }
    void TearDown() override
    {
        SceneTest::TearDown();
        C3DAnimated::ResetSharedDatabaseForTest();
    }
};
}  // namespace

TEST_F(DoorsDataTest, theDoorPanelLoadsItsModelAndTextureForBothDoorKinds)
{
    auto* updown = new C3DDoorUpDown;
    auto* swing = new C3DSwingDoor;
    // The two door classes are unrelated enough to need a cast to their common base, which lets
    // one loop body check both.
    for (C3DAnimated* d : {static_cast<C3DAnimated*>(updown), static_cast<C3DAnimated*>(swing)}) {
        d->PostLoad();
        EXPECT_NE(d->FindAnim("HIRAY"), nullptr);
        EXPECT_TRUE(d->Textures[0].Canvas);
        ASSERT_NE(d->HighShape.get(), nullptr);
        const auto box = d->HighShape->get_bounding_box();
        // Values 1 and 4 are the low and high y of the box. The panel spans y 0 to 300, and the
        // tolerance of 1 leaves room for rounding in the conversion.
        EXPECT_NEAR(box.value(4) - box.value(1), 300, 1);  // a door's height
    }
    // The lookups above could pass while some other file was missing, so the trace is searched for
    // load errors as well.
    EXPECT_FALSE(mTrace.contains("does not exist"));
    EXPECT_FALSE(mTrace.contains("cannot be read"));
}

TEST_F(DoorsDataTest, theAlienDoorsAndTheGateHaveShapesOfTheirOwn)
{
    auto* gate = new C3DGate1;
    auto* big = new C3DZorBigdoor;
    auto* door = new C3DZorDoor;
    // Set before PostLoad(), as the yard's object does through its OmtIndex property. The gate and
    // the big door get no number here and have to find shapes 1 and 3 by themselves.
    door->OmtIndex = mkdemo::kAlienDoorShape;
    door->PostLoad();
    gate->PostLoad();
    big->PostLoad();
    EXPECT_EQ(gate->get_shape(), OpenDatabase("objects.omt")->get_shape(1));
    OMediaDataBase* level5a = OpenDatabase("objectslevel5a.omt");
    EXPECT_EQ(big->get_shape(), level5a->get_shape(3));
    EXPECT_EQ(door->get_shape(), level5a->get_shape(mkdemo::kAlienDoorShape));
    // Not the slab (0) nor the beam (1) that others take from the same database.
    EXPECT_NE(door->get_shape(), level5a->get_shape(0));
    EXPECT_NE(door->get_shape(), level5a->get_shape(1));
    EXPECT_NE(gate->get_shape(), OpenDatabase("objects.omt")->get_shape(4));
}

TEST_F(DoorsDataTest, theHallHasItsDoorsAndTheYardsAlienDoorStandsInTheGuardsWay)
{
    const auto hall = mkdemo::HallLevelDoors();
    const struct {
        const char* tag;
        const char* code;
    } rows[] = {{"DOOR1", "3DUD"}, {"DOOR2", "3DUD"}, {"GATE1", "3GAT"}, {"SWING1", "3SWN"}};
    for (const auto& r : rows) {
        const mkdemo::DemoObject* o = Find(hall, r.tag);
        // A missing tag has to end the test here, because the next line reads through the pointer.
        ASSERT_NE(o, nullptr) << r.tag;
        EXPECT_STREQ(o->code, r.code);
    }
    // An empty string means that the object does not set the property at all.
    EXPECT_EQ(Prop(*Find(hall, "DOOR1"), "TouchActivated"), "");  // Tobin opens it: the default 1
    EXPECT_EQ(Prop(*Find(hall, "DOOR2"), "TouchActivated"), "0");  // only the switch
    const auto yard = mkdemo::YardLevelDoors();
    const mkdemo::DemoObject* alienDoor = Find(yard, "ALIENDOOR");
    const auto enemies = mkdemo::StoryLevelEnemies();
    const mkdemo::DemoObject* guard = Find(enemies, "GUARD1");
    ASSERT_NE(alienDoor, nullptr);
    ASSERT_NE(guard, nullptr);
    EXPECT_STREQ(alienDoor->code, "3DOR");
    // The distance is measured on the ground, without height. With the door at (-1800, -1500), a
    // guard at (-1800, -1200) would be 300 away and pass.
    EXPECT_LT(std::hypot(alienDoor->x - guard->x, alienDoor->z - guard->z), 400.0f);
}
