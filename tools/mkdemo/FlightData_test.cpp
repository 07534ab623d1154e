/*
 * Checks the finished demo levels against the flight data rather than testing the builders alone.
 * DemoLevels supplies the assembled object lists and Level picks one by its code, returning a
 * pointer into that vector. The vector therefore has to stay alive in a local while the pointer is
 * used.
 */
#include "tools/mkdemo/FlightData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "tools/mkdemo/GadgetData.h"

namespace mkdemo {
namespace {

const DemoLevel* Level(const std::vector<DemoLevel>& levels, const char* code)
{
    for (const DemoLevel& l : levels)
        if (std::strcmp(l.code, code) == 0)
            return &l;
    return nullptr;
}

TEST(FlightData, theHubsRidesStandOnFreeGroundTheBoatOnTheRiverItsTriggerOnTheBank)
{
    const std::vector<DemoLevel> levels = DemoLevels();
    const DemoLevel* hub = Level(levels, "LEV1");
    ASSERT_NE(hub, nullptr);
    std::set<std::string> mine;
    for (const DemoObject& o : HubFlightRides())
        mine.insert(o.tag);
    // The rides are already merged into the hub's list, so their tags separate them from the
    // objects they must keep clear of.
    for (const DemoObject& o : hub->objects) {
        if (!mine.count(o.tag))
            continue;
        for (const DemoObject& other : hub->objects) {
            if (mine.count(other.tag))
                continue;
            // Distance is taken in the ground plane; a height difference does not count as
            // clearance.
            EXPECT_GT(std::hypot(o.x - other.x, o.z - other.z), 400.0f) << o.tag << " by " << other.tag;
        }
    }
    for (const FlightPlace& p : {kHubBoatFrom, kHubBoatTo}) {
        EXPECT_GT(p.z, 5000.0f);
        EXPECT_LT(p.z, 6000.0f);
    }
    // The two z ranges meet at 5000: the boat's places lie above it, the trigger below.
    EXPECT_LT(kHubBoatTrigger.z, 5000.0f) << "on the bank";
    EXPECT_GT(kHubBoatTrigger.z, 4000.0f);
}

TEST(FlightData, theSeaHoldsItsSubAndSlotTenOffersTheRocket)
{
    const std::vector<DemoLevel> levels = DemoLevels();
    const DemoLevel* sea = Level(levels, "LV4C");
    ASSERT_NE(sea, nullptr);
    EXPECT_STREQ(sea->file, "level4c.gam");
    const auto& objects = sea->objects;
    EXPECT_TRUE(std::any_of(objects.begin(), objects.end(), [](const DemoObject& o) { return std::strcmp(o.code, "3SUB") == 0; }));
    EXPECT_TRUE(std::find(std::begin(kGadgetTrialItems), std::end(kGadgetTrialItems), 1) != std::end(kGadgetTrialItems));
    const DemoLevel* lab = Level(levels, "LV5A");
    ASSERT_NE(lab, nullptr);
    EXPECT_TRUE(std::any_of(lab->objects.begin(), lab->objects.end(),
                            [](const DemoObject& o) { return std::strcmp(o.code, "3PIC") == 0 && std::strcmp(o.tag, "BARRELROLL") == 0; }));
}

}  // namespace
}  // namespace mkdemo
