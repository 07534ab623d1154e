/*
 * Checks the second chapter's data as a player would meet it: the chain of exits and arrivals
 * between levels, the route through the base, the wing's wall geometry and the save slot. The
 * level tests look objects up by code and tag in the assembled demo levels and compare their
 * positions and text properties with the header's constants. The geometry test measures the
 * generated vertices directly, and the slot test writes the file and examines what is read back
 * from it.
 */
#include "tools/mkdemo/ChapterTwoData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "game/engine/AssetTestFiles.h"
#include "game/levels/LevelGames.h"
#include "game/objects/FakeObjectServices.h"
#include "game/objects/ObjectList.h"
#include "game/shell/Editor.h"
#include "game/tasks/FakeTaskFileServices.h"
#include "game/tasks/PlayerStandIn.h"
#include "game/tasks/TaskFile.h"
#include "tests/driver/TraceCapture.h"
#include "tools/mkdemo/DemoLevelTestSupport.h"
#include "tools/mkdemo/SlotTestSupport.h"

namespace mkdemo {
namespace {

using demo_level_test::Find;
using demo_level_test::LevelOf;
using demo_level_test::Prop;

// True strictly between the four wall lines of the compound. The door at z 0 and the gate at z
// 2000 stand on those lines, so they do not count as inside, and neither does the yard behind the
// gate.
bool Inside(float x, float z)
{
    return x > kBaseWestX && x < kBaseEastX && z > kBaseSouthZ && z < kBaseNorthZ;
}

TEST(ChapterTwoData, theRoadRunsFromTheRaceThroughTheBaseCaveStreetAndHubToTheSeaAndBack)
{
    const struct Link {
        const char* level;
        const char* exit;
        const char* toLevel;
        const char* toStart;
        const char* gate;  // the task that holds it shut, "" for none
        int gateLevel;
    } road[] = {
        {"level2a.gam", "TOBASE", "level5a.gam", "FROMRACE", "SCENE", 130},
        {"level5a.gam", "TOCAVE", "level3b.gam", "FROMBASE", "", 0},
        {"level3b.gam", "TOSTREET", "level1c.gam", "FROMCAVE", "", 0},
        {"level1c.gam", "TOHUB", "level1.gam", "FROMSTREET", "", 0},
        {"level1.gam", "TOSEA", "level4c.gam", "FROMHUB", "", 0},
        {"level4c.gam", "TOHUB", "level1.gam", "SEABACK", "", 0},
    };
    // Both arrays are walked with one index, so they need the same length and the same order; a
    // new exit has to be added at the same position in each.
    ASSERT_EQ(std::size(road), std::size(kChapterTwoExits));
    for (size_t i = 0; i < std::size(road); ++i) {
        const Link& l = road[i];
        const ChapterTwoExit& e = kChapterTwoExits[i];
        SCOPED_TRACE(std::string(l.level) + " " + l.exit);
        EXPECT_STREQ(e.level, l.level);
        EXPECT_STREQ(e.tag, l.exit);
        const DemoLevel* from = LevelOf(l.level);
        ASSERT_NE(from, nullptr);
        const DemoObject* exit = Find(*from, "LOAD", l.exit);
        ASSERT_NE(exit, nullptr);
        EXPECT_FLOAT_EQ(exit->x, e.place.x);
        EXPECT_FLOAT_EQ(exit->z, e.place.z);
        // Exit() writes the radius through Num, which rounds to a whole number. The exact
        // comparison holds because the radii in use, 150 and 100, are whole.
        EXPECT_EQ(std::stof(Prop(*exit, "Radius")), e.place.radius);
        EXPECT_EQ(Prop(*exit, "LevelName"), l.toLevel);
        EXPECT_EQ(Prop(*exit, "StartPoint"), l.toStart);
        if (*l.gate) {
            // The race's exit is the one that passes gate properties to Exit(); the others are
            // built with the default empty list.
            EXPECT_EQ(Prop(*exit, "RequiredTask"), l.gate);
            EXPECT_EQ(Prop(*exit, "RequiredLevel"), std::to_string(l.gateLevel));
        } else {
            EXPECT_EQ(Prop(*exit, "RequiredTask"), "") << "open to anyone";
        }
        const DemoLevel* to = LevelOf(l.toLevel);
        ASSERT_NE(to, nullptr);
        const DemoObject* arrival = Find(*to, "STRT", l.toStart);
        ASSERT_NE(arrival, nullptr);
        // toPlace repeats the arrival's position inside the exit's own record, so this catches a
        // start point that was moved in one place and not in the other.
        EXPECT_FLOAT_EQ(arrival->x, e.toPlace.x);
        EXPECT_FLOAT_EQ(arrival->z, e.toPlace.z);
    }
}

TEST(ChapterTwoData, theRacesWayToTheBaseStandsOffTheRacingLine)
{
    // The race goes round the block through its checkpoints, 1400 out from the middle.
    const ChapterTwoPlace& p = kRaceBaseExit.place;
    // The larger of the two offsets measures distance from the middle in squares, matching a
    // course round a block. For the exit at (-1750, 400) it is 1750: 350 away from the line at
    // 1400, more than the 300 asked for, and 1750 + 150 = 1900 stays below 1940.
    const float out = std::max(std::fabs(p.x), std::fabs(p.z));
    EXPECT_GT(std::fabs(out - 1400.0f), p.radius + 150.0f);
    EXPECT_LT(out + p.radius, 2000.0f - 60.0f) << "inside the outer wall";
}

TEST(ChapterTwoData, theBaseLeadsFromTheFieldThroughTheDoorButtonsPadsAndGateToTheWayOn)
{
    const DemoLevel* base = LevelOf(kBaseLevelFile);
    ASSERT_NE(base, nullptr);
    EXPECT_STREQ(base->code, "LV5A");
    const DemoObject* start = Find(*base, "STRT", "FROMRACE");
    ASSERT_NE(start, nullptr);
    EXPECT_LT(start->z, kBaseSouthZ - 3000) << "a flight to the compound";

    // The cargo craft patrols from the start, over the field between the start and the walls.
    const DemoObject* cargo = Find(*base, "3ZCA", kBaseCargoTag);
    ASSERT_NE(cargo, nullptr);
    EXPECT_EQ(Prop(*cargo, "AIState"), "3");
    std::string point = Prop(*cargo, "PatrolPoint");
    // Follows the links by tag, one step for each of the four patrol points; after the fourth step
    // the name must be the one the craft started with.
    for (int i = 0; i < 4; ++i) {
        const DemoObject* p = Find(*base, "3PAT", point);
        ASSERT_NE(p, nullptr) << point;
        // The corners lie 1200 either side of z -2600, at -3800 and -1400, so they fit between the
        // start at -4000 and the south wall at 0.
        EXPECT_GT(p->z, start->z);
        EXPECT_LT(p->z, kBaseSouthZ);
        EXPECT_GT(p->y, kBaseWallHeight);
        point = Prop(*p, "NextPatrolPoint");
    }
    EXPECT_EQ(point, Prop(*cargo, "PatrolPoint")) << "a closed round";

    // The lever stands outside the south wall and works the door in its opening.
    const DemoObject* lever = Find(*base, "3SWI", kBaseSwitchTag);
    const DemoObject* door = Find(*base, "3DUD", kBaseDoorTag);
    ASSERT_NE(lever, nullptr);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(Prop(*lever, "SwitchObject"), door->tag);
    EXPECT_LT(lever->z, kBaseSouthZ);
    EXPECT_FLOAT_EQ(door->z, kBaseSouthZ);
    EXPECT_EQ(Prop(*door, "TouchActivated"), "0") << "only the lever opens it";

    // Inside: the button pair hands on to each other, the pads light one after another to the gate.
    for (int i = 0; i < 2; ++i) {
        const DemoObject* b = Find(*base, "3BUT", kBaseButtonTags[i]);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(Inside(b->x, b->z));
        // 1 - i names the other button of the pair: 0 gives 1 and 1 gives 0.
        EXPECT_EQ(Prop(*b, "ActivateButton"), kBaseButtonTags[1 - i]);
    }
    const DemoObject* gate = Find(*base, "3GAT", kBaseGateTag);
    ASSERT_NE(gate, nullptr);
    EXPECT_FLOAT_EQ(gate->z, kBaseNorthZ);
    // Starts at the south wall and moves up to each pad in turn, so the z values 900, 1300 and
    // 1650 must keep rising.
    float lastZ = kBaseSouthZ;
    const char* next[] = {"FLOOR2", "FLOOR3", "GATE1"};
    for (int i = 0; i < 3; ++i) {
        const DemoObject* pad = Find(*base, "3STE", kBaseFloorPadTags[i]);
        ASSERT_NE(pad, nullptr);
        EXPECT_TRUE(Inside(pad->x, pad->z));
        EXPECT_GT(pad->z, lastZ) << "each a step nearer the gate";
        lastZ = pad->z;
        EXPECT_EQ(Prop(*pad, "NextButton"), next[i]);
        // Just the first pad is given ButtonAvailable; the later ones are written without it and
        // depend on the pad before them.
        EXPECT_EQ(Prop(*pad, "ButtonAvailable"), i == 0 ? "1" : "");
    }
    // The way on waits in the yard behind the gate.
    const DemoObject* exit = Find(*base, "LOAD", "TOCAVE");
    ASSERT_NE(exit, nullptr);
    // The whole touch circle has to lie in the yard, or the exit could be reached through a wall.
    // With z 2600 and radius 150 it spans 2450 to 2750, inside the limits 2060 and 3140.
    EXPECT_GT(exit->z - std::stof(Prop(*exit, "Radius")), kBaseNorthZ + 60);
    EXPECT_LT(exit->z + std::stof(Prop(*exit, "Radius")), kBaseYardNorthZ - 60);
}

TEST(ChapterTwoData, theWingsWallsLeaveADoorwayAndAGatewayAndTheWingIsOutOfTheLabsSight)
{
    const auto shapes = BaseWingShapes();
    // The order matters as well as the count: the field comes first and the walls second, and
    // shapes[1] is read below.
    ASSERT_EQ(shapes.size(), 2u);
    // The lab's floor ends at x 2000; its farthest sight is the LV5A row's.
    const SLevelRow* lab = FindLevelRow(int32_t(omt_FourCCFrom("LV5A")));
    ASSERT_NE(lab, nullptr);
    // Comparing x alone is enough, since the true distance can't be shorter than the gap along one
    // axis. The field's west edge at 18000 gives the smallest gap, 16000.
    for (const auto& [name, mesh] : shapes)
        for (const OMedia3DVector& v : mesh.vertices)
            ASSERT_GE(v.x - 2000.0f, lab->worldFar) << name;

    // Along a wall's line, the nearest wall corners each side of the middle: the opening.
    const AseMesh& walls = shapes[1].second;
    // Takes corners within half a wall's thickness of the line, which covers both faces of the
    // wall. The height test leaves out the roof, which starts at the top of the walls and has an
    // edge on the gate's line.
    auto opening = [&](float z) {
        float west = -1e9f, east = 1e9f;
        for (const OMedia3DVector& v : walls.vertices)
            if (std::fabs(v.z - z) <= 30.0f + 1e-3f && v.y < kBaseWallHeight) {
                if (v.x < 20000.0f)
                    west = std::max(west, v.x);
                else
                    east = std::min(east, v.x);
            }
        // If one side had no corners, its starting value of 1e9 would remain and the opening would
        // come out far too wide for the check against the panel.
        return std::pair{west, east};
    };
    constexpr float kTobinWidth = 120;  // his radius twice
    const struct {
        const char* what;
        float z, panel;  // the panel that shuts it: the door 200 wide, the gate 280
    } openings[] = {{"doorway", kBaseSouthZ, 200}, {"gateway", kBaseNorthZ, 280}};
    // The gaps are twice kDoorGap and kGateGap, 220 and 300. Each leaves 20 beside its panel, well
    // under Tobin's 120, so changing a gap or a panel width means checking both limits.
    for (const auto& o : openings) {
        const auto [west, east] = opening(o.z);
        SCOPED_TRACE(o.what);
        EXPECT_GT(east - west, o.panel) << "the panel moves freely";
        EXPECT_LT(east - west - o.panel, kTobinWidth) << "no way past it shut";
        EXPECT_GT(east - west, kTobinWidth) << "open, he walks through";
    }
}

TEST(ChapterTwoData, slotEightStartsOnTheHubBesideTheRaceWithTheScooterAndTheBaseballs)
{
    slot_test::WriteAndReadBack("chaptertwo", kChapterTwoSlotFile, "level1.gam", WriteChapterTwoSlot,
                                [](const CFakeTaskFileServices& fake, const CPlayerStandIn& player) {
                                    EXPECT_STREQ(player.StartPoint, "RACEBACK");
                                    EXPECT_EQ(fake.energy, 100.0f);
                                    // The scooter (4) and the baseballs (6); every other gadget hidden.
                                    const int16_t want[9] = {0, 0, 0, 0, 1, 0, 1, 0, 0};
                                    // ChapterTwoPageZero accepts items 4 and 6 and no others,
                                    // which gives the two ones in the table.
                                    for (int16_t item = 0; item < 9; ++item)
                                        EXPECT_EQ(fake.states[0][item], want[item]) << "item " << item;
                                    EXPECT_EQ(fake.states[1][0], 1);
                                    // This is less than the 130 set as RequiredLevel on the race's
                                    // exit to the base.
                                    EXPECT_EQ(GetTask("SCENE"), 115) << "Emil's call";
                                });
}

}  // namespace
}  // namespace mkdemo
