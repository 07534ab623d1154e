/*
 * Checks the switch and button data at two levels. The first test writes the generated models and
 * pictures to a test folder, lets the game's own object classes load them, and measures the shape
 * each one shows. The second needs no loaded object: it follows the names in the hall's object
 * list, across to the door list where a link leaves it, so a renamed target breaks the test.
 */
#include "tools/mkdemo/SwitchesData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/levelobjects/Switches.h"
#include "game/objects/SceneTestSupport.h"
#include "tools/mkdemo/DemoLevelTestSupport.h"
#include "tools/mkdemo/DoorsData.h"

namespace {
using demo_level_test::Find;
using demo_level_test::Prop;

class SwitchesDataTest : public scene_test::SceneTest {
protected:
    SwitchesDataTest() : SceneTest("switchesdata") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        // Models held in the shared database would outlive one test, so it is reset before this
        // test's files are written and again after teardown.
        C3DAnimated::ResetSharedDatabaseForTest();
        std::string error;
        // A fatal failure here makes gtest skip the test body, so nothing is loaded from a
        // half-written folder.
        ASSERT_TRUE(mkdemo::MakeSwitchesData(mFolder.dir(), &error)) << error;
    }
    void TearDown() override
    {
        SceneTest::TearDown();
        C3DAnimated::ResetSharedDatabaseForTest();
    }
    // Values 1 and 4 of the box are its low and high y. HighShape must be set, so callers check it
    // first.
    static float Height(C3DAnimated& o)
    {
        const auto box = o.HighShape->get_bounding_box();
        return box.value(4) - box.value(1);
    }
};
}  // namespace

TEST_F(SwitchesDataTest, eachSwitchAndButtonLoadsItsModelsAndTexture)
{
    auto* lever = new C3DSwitch;
    auto* button = new C3DButton;
    auto* floor = new C3DSteamVent;
    // The height ranges also tell the two looks apart: the button's cap tops out at 160 up and 116
    // pushed in, so 140 to 170 accepts only the raised one.
    const struct {
        C3DAnimated* object;
        const char* up;    // the entry shown first
        const char* down;  // null: a single look
        float minHeight, maxHeight;
    } rows[] = {
        {lever, "HIDEFAULT", nullptr, 180, 230},  // the knob under its glow
        {button, "HIUP", "HIDOWN", 140, 170},
        {floor, "HIUP", "HIDOWN", 20, 50},
    };
    for (const auto& r : rows) {
        r.object->PostLoad();
        EXPECT_NE(r.object->FindAnim(r.up), nullptr) << r.up;
        if (r.down) {
            EXPECT_NE(r.object->FindAnim(r.down), nullptr) << r.down;
        }
        EXPECT_TRUE(r.object->Textures[0].Canvas);
        ASSERT_NE(r.object->HighShape.get(), nullptr);
        EXPECT_GE(Height(*r.object), r.minHeight);
        EXPECT_LE(Height(*r.object), r.maxHeight);
    }
    // Checked after the loop, so the trace covers the loading of all three objects.
    EXPECT_FALSE(mTrace.contains("does not exist"));
    EXPECT_FALSE(mTrace.contains("cannot be read"));
}

TEST_F(SwitchesDataTest, theHallsSwitchWorksTheSecondDoorThePairTakesTurnsAndTheFloorChainEndsAtTheGate)
{
    const auto hall = mkdemo::HallLevelSwitches();
    const auto doors = mkdemo::HallLevelDoors();
    const mkdemo::DemoObject* lever = Find(hall, "SWITCH1");
    ASSERT_NE(lever, nullptr);
    EXPECT_STREQ(lever->code, "3SWI");
    EXPECT_EQ(Prop(*lever, "Toggle"), "-1");
    // Looked up by the switch's own property rather than a literal "DOOR2", which tests the link
    // itself.
    const mkdemo::DemoObject* door = Find(doors, Prop(*lever, "SwitchObject"));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(Prop(*door, "TouchActivated"), "0") << "only the switch opens it";

    const mkdemo::DemoObject* b1 = Find(hall, "BUTTON1");
    const mkdemo::DemoObject* b2 = Find(hall, "BUTTON2");
    ASSERT_TRUE(b1 && b2);
    EXPECT_EQ(Prop(*b1, "ActivateButton"), "BUTTON2");
    EXPECT_EQ(Prop(*b2, "ActivateButton"), "BUTTON1");
    EXPECT_NE(Prop(*b1, "ButtonAvailable"), Prop(*b2, "ButtonAvailable")) << "one of them is up";
    // Apart by more than two touch radii, so one walk presses one button.
    EXPECT_GT(std::hypot(b1->x - b2->x, b1->z - b2->z), 300.0f);

    // FLOOR1 lit, then each names the next, the last the gate.
    const char* chain[] = {"FLOOR1", "FLOOR2", "FLOOR3", "GATE1"};
    // Stops at 3 because chain[i + 1] then reaches the gate, the last entry.
    for (int i = 0; i < 3; ++i) {
        const mkdemo::DemoObject* b = Find(hall, chain[i]);
        ASSERT_NE(b, nullptr) << chain[i];
        EXPECT_STREQ(b->code, "3STE");
        // FLOOR2 and FLOOR3 leave the property out, which Prop reports as an empty string.
        EXPECT_EQ(Prop(*b, "ButtonAvailable"), i == 0 ? "1" : "") << chain[i];
        EXPECT_EQ(Prop(*b, "NextButton"), chain[i + 1]);
    }
    const mkdemo::DemoObject* gate = Find(doors, "GATE1");
    ASSERT_NE(gate, nullptr);
    EXPECT_STREQ(gate->code, "3GAT");
}
