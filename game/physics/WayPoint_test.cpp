/*
 * Checks that waypoints join the global list in creation order, leave it when deleted and outlive
 * its clearing. The list is global and survives a test, so the fixture empties it both before and
 * after.
 */
#include "game/physics/WayPoint.h"

#include <gtest/gtest.h>

#include "game/engine/Gfx.h"
#include "game/objects/ObjectList.h"

namespace {
class WayPointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitWorld();
        ClearWayPoints();
    }
    void TearDown() override
    {
        UnInitObjects();
        ClearWayPoints();
    }
};
}  // namespace

TEST_F(WayPointTest, waypointsAreSpheresListedInCreationOrder)
{
    auto* a = new CWayPoint;
    auto* b = new CWayPoint;
    // The type name is still the sphere's; ObjectID is what marks a waypoint.
    EXPECT_STREQ(a->TypeName(), "CGAMEOBJECT_C3DOBJECT_C3DSPHERE");
    EXPECT_EQ(a->ObjectID, omt_FourCCFrom("WAYP"));
    EXPECT_EQ(a->id, omt_FourCCFrom("WAYP"));
    EXPECT_TRUE(a->IsSavedInLevel());
    EXPECT_NE(a->get_shape(), nullptr);
    ASSERT_EQ(WayPointCount(), 2u);
    EXPECT_EQ(WayPointList()[0], a);
    EXPECT_EQ(WayPointList()[1], b);
}

TEST_F(WayPointTest, clearingEmptiesTheListAndLeavesTheWaypoints)
{
    ClearWayPoints();
    EXPECT_EQ(WayPointCount(), 0u) << "an empty list stays empty";
    auto* a = new CWayPoint;
    ClearWayPoints();
    EXPECT_EQ(WayPointCount(), 0u);
    // The object list still counts the first waypoint although the waypoint list is empty, so the
    // two are independent.
    EXPECT_EQ(CObjectList::Count(), 1u) << "the waypoint itself lives on";
    EXPECT_NE(a->get_shape(), nullptr);
    auto* b = new CWayPoint;
    ASSERT_EQ(WayPointCount(), 1u);
    EXPECT_EQ(WayPointList()[0], b) << "listed again from the start";
}

TEST_F(WayPointTest, aDeletedWaypointLeavesTheList)
{
    auto* a = new CWayPoint;
    auto* b = new CWayPoint;
    auto* c = new CWayPoint;
    // Removing the middle one shows that its neighbours close up and keep their order.
    b->DeleteLater();
    DeleteMarkedObjects();
    ASSERT_EQ(WayPointCount(), 2u);
    EXPECT_EQ(WayPointList()[0], a);
    EXPECT_EQ(WayPointList()[1], c);
    // One cleared from the list and then deleted changes nothing.
    ClearWayPoints();
    // The destructor looks for itself in the list, finds nothing and leaves it unchanged.
    delete a;
    EXPECT_EQ(WayPointCount(), 0u);
}
