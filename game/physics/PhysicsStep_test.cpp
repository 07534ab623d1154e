/*
 * These tests drive the CPhysics step and the sweep beneath it, and check where objects end, what
 * velocity they keep and which callbacks they hear. Most build a small terrain, create a recording
 * object through the fixture, set its design values, enter it into the world and then call Step.
 * Others call the sweep, the snap, the friction or the single-triangle contact directly, and those
 * that depend on the sweep bounds load CPhysics::SweepContext first. The randomized and grid tests
 * at the end run one sweep with and without the quick rejections and require identical bytes.
 * World state is static in CPhysics, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "game/physics/GridTerrain.h"
#include "game/physics/Physics.h"
#include "game/physics/PhysicsPrivate.h"
#include "game/physics/PhysicsTestSupport.h"

using namespace physics_test;

namespace {

class PhysicsStep : public ::testing::Test {
protected:
    // Several tests set CPhysics::Gravity to zero and leave it so. The reset has to bring the
    // default back, because other tests count on it: 0.1 s of it gives a velocity of -500, so it
    // is 5000 units per second squared.
    void SetUp() override { ResetWorld(); }
    void TearDown() override
    {
        objects.clear();
        ResetWorld();
    }

    // The fixture's vector owns the object, and the returned reference stays valid when the vector
    // grows because the object itself lives on the heap. Only design values are written here, so
    // the object takes no part in the physics until Enter is called, and a test can still change
    // its design in between.
    template <class T = CRecorder>
    T& Make(const char* name, OMedia3DVector position, float radius)
    {
        auto* o = new T(name);
        objects.emplace_back(o);
        o->SetDesignRadius(radius);
        o->SetDesignPosition(position.x, position.y, position.z);
        return *o;
    }
    // Design values set after this would be lost to the reset of Add3DObject, so add last.
    static void Enter(CGameObject& o) { CPhysics::Add3DObject(&o); }

    // As a fixture member the terrain outlives the test body, so the shape handed to Add3DTerrain
    // still exists while TearDown resets the world.
    CTestTerrain terrain;
    std::vector<std::unique_ptr<CGameObject>> objects;
};

// ---- resting, snapping, landing

TEST_F(PhysicsStep, restingObjectGainsGravityAndIsSnappedBackEveryFrame)
{
    terrain.Floor(-500, -500, 500, 500, 0);
    CPhysics::Add3DTerrain(terrain.shape());
    CRecorder& o = Make("o", Pt(-100, 10, -100), 10);
    // An upward acceleration is planted so that the zero expected below proves the snap cleared
    // it, rather than that it was never there.
    o.SetDesignAcceleration(0, 7, 0);
    Enter(o);
    for (int frame = 0; frame < 3; ++frame) {
        CPhysics::Step(0.1f);
        EXPECT_FLOAT_EQ(o.GetPosition().y, 10) << frame;
        EXPECT_EQ(o.GetVelocity(), OMedia3DVector(0, 0, 0)) << frame;
        EXPECT_EQ(o.GetAcceleration().y, 0) << frame;  // the snap zeroes it too
        EXPECT_TRUE(o.GetOnGround());
    }
    // Three frames of snapping count as one landing, because only the change from off the ground
    // to on it is reported.
    EXPECT_EQ(o.Landings, 1);
    // The ground point carries the standing height, floor 0 plus radius 10, and not the height of
    // the floor itself.
    EXPECT_FLOAT_EQ(o.GetGroundPoint().y, 10);
    EXPECT_EQ(CPhysics::GroundPolygonOf(o.GetGroundPolygon()), &terrain.polygon(0));
    EXPECT_EQ(CPhysics::GroundShapeOf(o.GetGroundObject()), terrain.shape());
}

TEST_F(PhysicsStep, fallingObjectLandsOnceAndStaysOnTheFloor)
{
    terrain.Floor(-500, -500, 500, 500, 0);
    CPhysics::Add3DTerrain(terrain.shape());
    // The drop to standing height is 300 - 20 = 280 units. Gravity adds 100 units per second in
    // each 0.02 s frame, so the moves are 2, 4, 6 and so on, and about 17 frames cover the
    // distance. That leaves over ten of the 30 frames to show that no second landing follows.
    CRecorder& o = Make("o", Pt(0, 300, 40), 20);
    Enter(o);
    int landedAt = -1;
    for (int frame = 0; frame < 30; ++frame) {
        CPhysics::Step(0.02f);
        if (o.Landings == 1 && landedAt < 0)
            landedAt = frame;
    }
    EXPECT_GT(landedAt, 0);
    EXPECT_EQ(o.Landings, 1);
    EXPECT_FLOAT_EQ(o.GetPosition().y, 20);
}

TEST_F(PhysicsStep, floorPassedInOneFrameStillCatchesTheObject)
{
    terrain.Floor(-500, -500, 500, 500, 0);
    CPhysics::Add3DTerrain(terrain.shape());
    CPhysics::Gravity = OMedia3DVector(0, 0, 0, 0);
    CRecorder& o = Make("o", Pt(-100, 30, -100), 10);
    // The object would end at y = -270, so a check of the end position alone would find no floor
    // near it. The snap has to notice that the floor lay between the previous and the new
    // position.
    o.SetDesignVelocity(0, -3000, 0);
    Enter(o);
    CPhysics::Step(0.1f);  // 300 units down, far through the floor
    EXPECT_FLOAT_EQ(o.GetPosition().y, 10);
    EXPECT_EQ(o.Landings, 1);
}

// One row for an object 5 units above its standing height, with no gravity to pull it down: it
// either stays at 15 and counts as airborne, or is drawn down to 10 and counts as standing.
struct LeaveGroundCase {
    bool canLeaveGround;
    float expectedY;
    bool onGround;
};

class StandingHeight : public PhysicsStep, public ::testing::WithParamInterface<LeaveGroundCase> {};

TEST_P(StandingHeight, objectThatMayLeaveTheGroundKeepsFlyingAboveIt)
{
    terrain.Floor(-500, -500, 500, 500, 0);
    CPhysics::Add3DTerrain(terrain.shape());
    CPhysics::Gravity = OMedia3DVector(0, 0, 0, 0);
    CRecorder& o = Make("o", Pt(-100, 15, -100), 10);  // standing height is 10
    o.SetDesignCanLeaveGround(GetParam().canLeaveGround);
    Enter(o);
    CPhysics::Step(0.1f);
    EXPECT_FLOAT_EQ(o.GetPosition().y, GetParam().expectedY);
    EXPECT_EQ(o.GetOnGround(), GetParam().onGround);
}

INSTANTIATE_TEST_SUITE_P(PhysicsStep, StandingHeight,
                         ::testing::Values(LeaveGroundCase{true, 15, false}, LeaveGroundCase{false, 10, true}));

TEST_F(PhysicsStep, groundOffsetFactorSetsTheStandingHeight)
{
    terrain.Floor(-500, -500, 500, 500, 0);
    CPhysics::Add3DTerrain(terrain.shape());
    CRecorder& o = Make("o", Pt(-100, 15, -100), 10);
    // The standing height becomes 2.5 * 10 = 25 above the floor. The object starts at 15, below
    // that, so the snap must lift it, not only lower it.
    o.SetDesignGroundOffsetFactor(2.5f);
    Enter(o);
    CPhysics::Step(0.01f);
    EXPECT_FLOAT_EQ(o.GetPosition().y, 25);
}

TEST_F(PhysicsStep, snapOnItsOwnLandsWhatWasNotOnTheGround)
{
    terrain.Floor(-500, -500, 500, 500, 0);
    CPhysics::Add3DTerrain(terrain.shape());
    CRecorder& wheel = Make("wheel", Pt(-100, 12, -100), 10);
    Enter(wheel);
    // No Step has run to record where the object came from, so the previous position is given by
    // hand before the snap is called on its own.
    wheel.SetPreviousPosition4(-100, 12, -100, 1);
    CPhysics::SnapToGround(&wheel);
    EXPECT_FLOAT_EQ(wheel.GetPosition().y, 10);
    EXPECT_EQ(wheel.Landings, 1);
    CPhysics::SnapToGround(&wheel);  // on the ground now: no second landing
    EXPECT_EQ(wheel.Landings, 1);
}

TEST_F(PhysicsStep, objectWithoutFloorFallsNoLowerThanTheFloorlessHeight)
{
    CRecorder& o = Make("o", Pt(0, -24990, 0), 10);
    // One frame moves it at least 1000 units down from -24990, well past the limit. It is held at
    // -25000 and its ground point is put there too, yet it does not count as standing, since there
    // is no polygon beneath it.
    o.SetDesignVelocity(0, -10000, 0);
    Enter(o);
    CPhysics::Step(0.1f);
    EXPECT_FLOAT_EQ(o.GetPosition().y, -25000);
    EXPECT_FLOAT_EQ(o.GetGroundPoint().y, -25000);
    EXPECT_FALSE(o.GetOnGround());
}

// ---- sweeping

TEST_F(PhysicsStep, sphereMovingIntoAWallAtAnAngleSlidesAlongIt)
{
    // The last argument picks the facing: true gives the normal (-1, 0, 0), towards the
    // approaching object. The walls are one-sided, so this decides whether the sweep can be
    // stopped.
    terrain.WallX(100, -500, 500, -500, 500, true);
    CPhysics::Add3DTerrain(terrain.shape());
    CPhysics::Gravity = OMedia3DVector(0, 0, 0, 0);
    CRecorder& o = Make("o", Pt(0, 0, 0), 10);
    o.SetDesignFollowsGround(false);
    o.SetDesignVelocity(2000, 0, 1000);
    Enter(o);
    CPhysics::Step(0.1f);
    const OMedia3DVector p = o.GetPosition();
    EXPECT_NEAR(p.x, 90, 1e-3);              // on the wall plane plus the radius
    // The unhindered step is (200, 0, 100), which puts the sphere's front at x = 210. The line
    // from the starting centre to that front point crosses x = 100 after 100/210 of its length, so
    // z is 47.6, not the 45 that stopping the centre at x = 90 on its own path would give.
    EXPECT_NEAR(p.z, 100 * 100 / 210.0, 1e-2);  // where the sphere's front met the wall
    EXPECT_FLOAT_EQ(p.y, 0);                 // its own height
    EXPECT_EQ(o.HitSurfaces, 1);
    EXPECT_EQ(o.LastNormal, OMedia3DVector(-1, 0, 0));
    EXPECT_EQ(o.GetPreviousPosition(), OMedia3DVector(0, 0, 0));
}

TEST_F(PhysicsStep, sweepThatMeetsNothingMovesTheWholeStep)
{
    terrain.WallX(100, -500, 500, -500, 500, true);
    CPhysics::Add3DTerrain(terrain.shape());
    CRecorder& o = Make("o", Pt(0, 0, 0), 10);
    OMedia3DVector p = Pt(0, 0, 0);
    // The sweep works on the position passed to it by reference. It is called here without
    // entering the object into the world, so p holds the result.
    CPhysics::SlideAgainstWorld(&o, p, OMedia3DVector(50, 20, -30, 0), true);
    EXPECT_EQ(p, OMedia3DVector(50, 20, -30));
    EXPECT_EQ(o.HitSurfaces + o.HitCeilings, 0);
}

TEST_F(PhysicsStep, movingAwayFromAWallsBackIsNotStopped)
{
    terrain.WallX(100, -500, 500, -500, 500, false);  // faces +x: we come from behind
    CPhysics::Add3DTerrain(terrain.shape());
    CRecorder& o = Make("o", Pt(0, 0, 0), 10);
    OMedia3DVector p = Pt(0, 0, 0);
    // The context holds the last polygon hit, the face bound and the edge bound, in that order. A
    // contact farther away than its bound is ignored, and a negative bound means no limit.
    CPhysics::SweepContext = {nullptr, 130000, 10};
    CPhysics::SlideAgainstWorld(&o, p, OMedia3DVector(200, 0, 0, 0), true);
    EXPECT_FLOAT_EQ(p.x, 200);
}

TEST_F(PhysicsStep, upwardMoveIsSweptInFull)
{
    terrain.Ceiling(-500, -500, 500, 500, 100);
    CPhysics::Add3DTerrain(terrain.shape());
    CPhysics::Gravity = OMedia3DVector(0, 0, 0, 0);
    CRecorder& o = Make("o", Pt(-100, 50, -100), 10);
    o.SetDesignFollowsGround(false);
    // The move would end at y = 150, but the ceiling at 100 stops the centre one radius below it,
    // at 90. Upward motion has no snap to catch it later, so the sweep must handle the vertical
    // part as well.
    o.SetDesignVelocity(0, 1000, 0);
    Enter(o);
    CPhysics::Step(0.1f);
    EXPECT_NEAR(o.GetPosition().y, 90, 1e-3);
    EXPECT_EQ(o.HitCeilings, 1);
    EXPECT_EQ(o.HitSurfaces, 0);
    EXPECT_EQ(o.GetVelocity().y, 0);  // the base's ceiling reaction
}

TEST_F(PhysicsStep, downwardMoveLeavesItsVerticalPartUnswept)
{
    // A steep slope right below: falling straight onto it is not swept, only the snap could
    // stop it, and this object does not follow the ground.
    terrain.TriangleWithNormal(Pt(-300, 400, -300), Pt(300, -400, -300), Pt(0, 0, 300), OMedia3DVector(0.8f, 0.6f, 0, 0));
    CPhysics::Add3DTerrain(terrain.shape());
    // The slope must really be listed in the wall grid. Otherwise the object would pass through
    // simply because nothing was there to sweep against, and the test would prove nothing.
    ASSERT_GT(CPhysics::WallGrid.CountReferences(&CPhysics::PolyRecords[0]), 0);
    CPhysics::Gravity = OMedia3DVector(0, 0, 0, 0);
    CRecorder& o = Make("o", Pt(0, 50, 0), 5);
    o.SetDesignFollowsGround(false);
    o.SetDesignVelocity(0, -1000, 0);
    Enter(o);
    CPhysics::Step(0.1f);
    // The full 100 units are taken, from 50 to -50, straight through the slope that passes through
    // the origin.
    EXPECT_FLOAT_EQ(o.GetPosition().y, -50);
    EXPECT_EQ(o.HitSurfaces, 0);
}

struct EdgeCase {
    bool precise;
    bool stopped;
};

class WallEdgeBelowCentre : public PhysicsStep, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(WallEdgeBelowCentre, stopsOnlyPreciseObjects)
{
    // The unhindered step ends at x = 80. There the centre is sqrt(20 * 20 + 30 * 30) = 36 from
    // the top edge at (100, 20), inside the radius of 50, so the edge can stop it. The face
    // cannot, because at the height of the centre, y = 50, there is no wall.
    terrain.WallX(100, -500, 500, 0, 20, true);  // a low wall, its top edge below the centre
    CPhysics::Add3DTerrain(terrain.shape());
    CPhysics::Gravity = OMedia3DVector(0, 0, 0, 0);
    CRecorder& o = Make("o", Pt(0, 50, 0), 50);
    o.PreciseCollision = GetParam().precise;
    o.SetDesignFollowsGround(false);
    o.SetDesignVelocity(800, 0, 0);
    Enter(o);
    CPhysics::Step(0.1f);
    if (GetParam().stopped) {
        // The bound of 79 only asks that the edge held the object short of its free end at 80. The
        // exact resting place depends on how the edge contact pushes it out.
        EXPECT_LT(o.GetPosition().x, 79);
        EXPECT_GE(o.HitSurfaces, 1);
    } else {
        EXPECT_FLOAT_EQ(o.GetPosition().x, 80);
        EXPECT_EQ(o.HitSurfaces, 0);
    }
    EXPECT_FLOAT_EQ(o.GetPosition().y, 50);
}

INSTANTIATE_TEST_SUITE_P(PhysicsStep, WallEdgeBelowCentre,
                         ::testing::Values(EdgeCase{false, false}, EdgeCase{true, true}));

TEST_F(PhysicsStep, tinyStepIsNotSweptUnlessPrecise)
{
    terrain.WallX(100, -500, 500, -500, 500, true);
    CPhysics::Add3DTerrain(terrain.shape());
    CRecorder& o = Make("o", Pt(95, 100, 37), 10);  // already in the wall
    // The sphere overlaps the wall by 5 units: its front is at x = 105 and the wall at 100. With a
    // zero step an object that is not precise is left in that overlap, while a precise one is
    // pushed back to x = 90.
    CPhysics::SweepContext = {nullptr, 130000, 10};
    OMedia3DVector p = Pt(95, 100, 37);
    CPhysics::SlideAgainstWorld(&o, p, OMedia3DVector(0, 0, 0, 0), true);
    EXPECT_FLOAT_EQ(p.x, 95);
    EXPECT_EQ(o.HitSurfaces, 0);

    o.PreciseCollision = 1;  // the push-out's zero step then puts it in front of the wall
    // A sweep can leave changed bounds in the context, so it is loaded afresh before the second
    // call. Otherwise the first call could influence what the second one finds.
    CPhysics::SweepContext = {nullptr, 130000, 10};
    CPhysics::SlideAgainstWorld(&o, p, OMedia3DVector(0, 0, 0, 0), true);
    EXPECT_NEAR(p.x, 90, 1e-3);
    EXPECT_EQ(o.HitSurfaces, 1);
}

TEST_F(PhysicsStep, callbackThatTeleportsDuringTheSweepWins)
{
    terrain.WallX(100, -500, 500, -500, 500, true);
    CPhysics::Add3DTerrain(terrain.shape());
    CPhysics::Gravity = OMedia3DVector(0, 0, 0, 0);
    CRecorder& o = Make("o", Pt(0, 100, 37), 10);
    o.SetDesignFollowsGround(false);
    o.SetDesignVelocity(2000, 0, 0);
    Enter(o);
    // The hit callback moves the object while the sweep is still working on its own copy of the
    // position. If the step then stored its result regardless, the object would end at the wall
    // near x = 90 and the teleport would be lost.
    o.TeleportOnHit = true;
    o.TeleportTo = Pt(-300, 7, 5);
    CPhysics::Step(0.1f);
    EXPECT_EQ(o.GetPosition(), OMedia3DVector(-300, 7, 5));
}

// The object hears which terrain polygon stopped it: the wall or ceiling triangle itself, not a
// floor polygon listed before it.
struct StoppedByCase {
    const char* what;
    OMedia3DVector velocity;
    bool ceiling;
};

class StoppedBy : public PhysicsStep, public ::testing::WithParamInterface<StoppedByCase> {};

TEST_P(StoppedBy, theObjectHearsThePolygonThatStoppedIt)
{
    const StoppedByCase& c = GetParam();
    // The floor lies at -200, out of reach of a sphere of radius 10 that stays near height 0. It
    // is there to take the first polygon indices, so that reporting an index counted among walls
    // only, or just the first polygon, would show up.
    terrain.Floor(-500, -500, 500, 500, -200);
    // A single large triangle crosses the path. At x = 100 it covers the points with y and z from
    // -500 up to y + z = 500, which includes the point straight ahead at (0, 0), so there is only
    // one polygon that can be the right answer.
    const size_t wall = terrain.Triangle(Pt(100, -500, -500), Pt(100, -500, 1000), Pt(100, 1000, -500));
    const size_t ceiling = terrain.Triangle(Pt(-500, 100, -500), Pt(1000, 100, -500), Pt(-500, 100, 1000));
    CPhysics::Add3DTerrain(terrain.shape());
    CPhysics::Gravity = OMedia3DVector(0, 0, 0, 0);
    CRecorder& o = Make("o", Pt(0, 0, 0), 10);
    o.SetDesignFollowsGround(false);
    o.SetDesignVelocity(c.velocity.x, c.velocity.y, c.velocity.z);
    Enter(o);
    CPhysics::Step(0.1f);
    EXPECT_EQ(o.HitCeilings, c.ceiling ? 1 : 0) << c.what;
    EXPECT_EQ(o.HitSurfaces, c.ceiling ? 0 : 1) << c.what;
    EXPECT_EQ(o.LastPolygon, &terrain.polygon(c.ceiling ? ceiling : wall)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(PhysicsStep, StoppedBy,
                         ::testing::Values(StoppedByCase{"a wall", OMedia3DVector(2000, 0, 0, 0), false},
                                           StoppedByCase{"a ceiling", OMedia3DVector(0, 2000, 0, 0), true}));

// Pushing head-on into a wall: the wall takes the whole step after the first frame. A vehicle
// hears it every frame; anything else only in the frame it arrived.
TEST_F(PhysicsStep, aVehicleHeldByAWallHearsItEveryFrame)
{
    terrain.WallX(100, -500, 500, -500, 500, true);
    CPhysics::Add3DTerrain(terrain.shape());
    CPhysics::Gravity = OMedia3DVector(0, 0, 0, 0);
    // All three rows use the same recorder class, so the type name set on the object is what makes
    // it a vehicle here, not its C++ type.
    const struct {
        const char* typeName;
        int hits;
    } rows[] = {{"C3DVehicle", 3}, {"C3DTobin", 1}, {"C3DRusko", 1}};
    for (const auto& row : rows) {
        CRecorder& o = Make("o", Pt(0, 0, 0), 10);
        o.SetTypeName(row.typeName);
        o.SetDesignFollowsGround(false);
        o.SetDesignBouncesOffWalls(false);
        Enter(o);
        for (int frame = 0; frame < 3; ++frame) {
            // The velocity is given again each frame because the wall contact may take it away.
            // Without it only the first frame would press against the wall, and the rows could not
            // differ.
            o.SetVelocity(2000, 0, 0);
            CPhysics::MoveObject(&o, 0.1f);
        }
        EXPECT_EQ(o.HitSurfaces, row.hits) << row.typeName;
        EXPECT_NEAR(o.GetPosition().x, 90, 1e-3) << row.typeName;
        // The fixture keeps owning the object until TearDown, so it is only taken out of the
        // physics here. The next row then has the world to itself.
        CPhysics::RemoveObject(&o);
    }
}

TEST_F(PhysicsStep, wallBounceSendsTheObjectBack)
{
    terrain.WallX(100, -500, 500, -500, 500, true);
    CPhysics::Add3DTerrain(terrain.shape());
    CPhysics::Gravity = OMedia3DVector(0, 0, 0, 0);
    // This recorder is built on CTaskObject, whose own reaction to the wall is under test. With a
    // friction of 0.5 the speed of 1000 comes back as -500.
    auto& o = Make<CRecorderOf<CTaskObject>>("o", Pt(0, 100, 37), 10);
    o.SetDesignFollowsGround(false);
    o.SetDesignFriction(0.5f);
    o.SetDesignVelocity(1000, 0, 0);
    Enter(o);
    CPhysics::Step(0.2f);
    EXPECT_NEAR(o.GetPosition().x, 90, 1e-3);
    EXPECT_NEAR(o.GetVelocity().x, -500, 1e-2);
    CPhysics::Step(0.2f);
    // The first step ended at the wall at x = 90, and the second moves -500 * 0.2 = -100 from
    // there, giving -10. It also shows that an object touching the wall can leave it freely.
    EXPECT_NEAR(o.GetPosition().x, -10, 1e-2);
}

TEST_F(PhysicsStep, objectsNotCollidingWithTheWorldMoveUnswept)
{
    terrain.WallX(100, -500, 500, -500, 500, true);
    CPhysics::Add3DTerrain(terrain.shape());
    CPhysics::Gravity = OMedia3DVector(0, 0, 0, 0);
    CRecorder& o = Make("o", Pt(0, 0, 0), 10);
    o.SetDesignFollowsGround(false);
    o.SetDesignCollidesWithWorld(false);
    o.SetDesignVelocity(2000, 0, 0);
    Enter(o);
    CPhysics::Step(0.1f);
    EXPECT_FLOAT_EQ(o.GetPosition().x, 200);
    // The previous position must be recorded on the unswept path as well, not only when the sweep
    // runs.
    EXPECT_EQ(o.GetPreviousPosition(), OMedia3DVector(0, 0, 0));
    EXPECT_EQ(o.HitSurfaces, 0);
}

// ---- collision switched off

TEST_F(PhysicsStep, collisionOffMovesThroughWallsUnswept)
{
    terrain.WallX(100, -500, 500, -500, 500, true);
    CPhysics::Add3DTerrain(terrain.shape());
    CPhysics::Gravity = OMedia3DVector(0, 0, 0, 0);
    CRecorder& o = Make("o", Pt(0, 0, 0), 10);
    o.SetDesignCollisionEnabled(false);
    o.SetDesignVelocity(2000, 0, 0);
    Enter(o);
    CPhysics::Step(0.1f);
    EXPECT_FLOAT_EQ(o.GetPosition().x, 200);
}

TEST_F(PhysicsStep, collisionOffWithFlag14HoldsStillButGainsGravity)
{
    CRecorder& o = Make("o", Pt(0, 100, 0), 10);
    o.SetDesignCollisionEnabled(false);
    o.SetDesignFlag14(true);
    Enter(o);
    CPhysics::Step(0.1f);
    EXPECT_EQ(o.GetPosition(), OMedia3DVector(0, 100, 0));
    EXPECT_FLOAT_EQ(o.GetVelocity().y, -500);

    CPhysics::Gravity = OMedia3DVector(0, 0, 0, 0);
    // This also clears the -500 gathered from gravity above, which would otherwise keep the object
    // from counting as slow.
    o.SetVelocity(0.15f, 0, 0);
    CPhysics::Step(0.1f);
    EXPECT_EQ(o.GetVelocity(), OMedia3DVector(0, 0, 0));  // still stops when slow
}

// ---- friction and rest

struct RestCase {
    float speed;
    float float8;
    bool stops;
};

class RestStop : public PhysicsStep, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestStop, slowObjectsStopUnlessFloat8IsSet)
{
    // With gravity off, the speed along x is the whole speed, so the rows test the threshold and
    // nothing else.
    CPhysics::Gravity = OMedia3DVector(0, 0, 0, 0);
    CRecorder& o = Make("o", Pt(0, 0, 0), 10);
    o.SetDesignRestFactor(0.5f);
    o.SetDesignFloat8(GetParam().float8);
    o.SetDesignVelocity(GetParam().speed, 0, 0);
    o.SetDesignAngularVelocity(0, GetParam().speed, 0);
    Enter(o);
    CPhysics::Step(0.01f);
    EXPECT_EQ(o.GetVelocity().x, GetParam().stops ? 0.0f : GetParam().speed);
    // Spin stops by the same rule whatever float 8 says.
    EXPECT_EQ(o.GetAngularVelocity().y, std::fabs(GetParam().speed) * 0.5f <= 0.1f ? 0.0f : GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(PhysicsStep, RestStop,
                         ::testing::Values(RestCase{0.19f, 0, true}, RestCase{0.21f, 0, false},
                                           RestCase{0.19f, 1, false}, RestCase{-0.19f, 0, true}));

TEST_F(PhysicsStep, groundFrictionSlowsHorizontalAndAngularMotion)
{
    terrain.Floor(-5000, -5000, 5000, 5000, 0);
    CPhysics::Add3DTerrain(terrain.shape());
    CRecorder& o = Make("o", Pt(0, 10, 0), 10);
    Enter(o);
    CPhysics::Step(0.1f);  // settle on the floor
    ASSERT_TRUE(o.GetOnGround());
    // The speeds are set after the settling frame because friction needs the object on the ground.
    // One frame of 0.1 s then leaves 1 - 0.9 * 0.1 = 0.91 of each: 100 becomes 91, -50 becomes
    // -45.5, and the spin of 10 becomes 9.1.
    o.SetVelocity(100, 0, -50);
    o.SetAngularVelocity(10, 50, 0);
    CPhysics::Step(0.1f);
    EXPECT_NEAR(o.GetVelocity().x, 100 * (1 - 0.9f * 0.1f), 1e-3);
    EXPECT_NEAR(o.GetVelocity().z, -50 * (1 - 0.9f * 0.1f), 1e-3);
    EXPECT_NEAR(o.GetAngularVelocity().y, 50 * (1 - 0.9f * 0.1f), 1e-3);
    EXPECT_NEAR(o.GetAngularVelocity().x, 10 * (1 - 0.9f * 0.1f), 1e-3);
}

TEST_F(PhysicsStep, slidingObjectComesToRestAndStaysStill)
{
    terrain.Floor(-5000, -5000, 5000, 5000, 0);
    CPhysics::Add3DTerrain(terrain.shape());
    CRecorder& o = Make("o", Pt(0, 10, 0), 10);
    o.SetDesignVelocity(300, 0, 0);
    Enter(o);
    int frames = 0;
    // Friction takes 0.9 * 0.05 = 4.5 percent per frame, which shrinks the speed without bringing
    // it to exactly zero. The loop ends because the rest rule sets it to zero, and the frame limit
    // keeps a broken rule from hanging the test.
    while (o.GetVelocity().x != 0 && frames < 1000) {
        CPhysics::Step(0.05f);
        ++frames;
    }
    ASSERT_LT(frames, 1000);
    const OMedia3DVector rest = o.GetPosition();
    EXPECT_GT(rest.x, 0);
    CPhysics::Step(0.05f);
    // The comparison is exact: neither gravity nor the snap may shift a resting object, even by
    // rounding.
    EXPECT_EQ(o.GetPosition(), rest);
}

TEST_F(PhysicsStep, float8KeepsVelocityOnTheGround)
{
    terrain.Floor(-5000, -5000, 5000, 5000, 0);
    CPhysics::Add3DTerrain(terrain.shape());
    CRecorder& o = Make("o", Pt(0, 10, 0), 10);
    o.SetDesignFloat8(1);
    o.SetDesignVelocity(100, 0, 0);
    Enter(o);
    for (int i = 0; i < 5; ++i)
        CPhysics::Step(0.1f);
    EXPECT_TRUE(o.GetOnGround());
    EXPECT_FLOAT_EQ(o.GetVelocity().x, 100);
}

TEST_F(PhysicsStep, frictionActsOnlyOnTheGround)
{
    CRecorder& o = Make("o", Pt(0, 10, 0), 10);
    Enter(o);
    o.SetVelocity(100, 0, 0);
    // Called directly, so the ground flag is the only thing that differs between the two calls:
    // first 100 stays, then 100 * 0.91 = 91.
    CPhysics::ApplyFriction(&o, 0.1f);
    EXPECT_FLOAT_EQ(o.GetVelocity().x, 100);
    o.SetOnGround(true);
    CPhysics::ApplyFriction(&o, 0.1f);
    EXPECT_FLOAT_EQ(o.GetVelocity().x, 91);
}

// ---- the rest of the integration

TEST_F(PhysicsStep, zeroFrameTimeDoesNothing)
{
    CRecorder& o = Make("o", Pt(0, 100, 0), 10);
    o.SetDesignVelocity(10, 0, 0);
    o.SetDesignOnGround(true);
    Enter(o);
    o.SetOnGround(true);
    // A zero frame time must return before the ground flag is cleared, unlike the inactive object
    // in the next test, which loses the flag but keeps position and velocity.
    CPhysics::Step(0.0f);
    EXPECT_EQ(o.GetPosition(), OMedia3DVector(0, 100, 0));
    EXPECT_EQ(o.GetVelocity(), OMedia3DVector(10, 0, 0));
    EXPECT_TRUE(o.GetOnGround());
}

TEST_F(PhysicsStep, inactiveObjectOnlyLosesItsGroundFlag)
{
    CRecorder& o = Make("o", Pt(0, 100, 0), 10);
    o.SetDesignPhysicsActive(false);
    o.SetDesignVelocity(10, 0, 0);
    Enter(o);
    o.SetOnGround(true);
    CPhysics::Step(0.1f);
    EXPECT_FALSE(o.GetOnGround());
    EXPECT_EQ(o.GetPosition(), OMedia3DVector(0, 100, 0));
    EXPECT_EQ(o.GetVelocity(), OMedia3DVector(10, 0, 0));
}

TEST_F(PhysicsStep, impulseIsSpentInOneFrame)
{
    CPhysics::Gravity = OMedia3DVector(0, 0, 0, 0);
    CRecorder& o = Make("o", Pt(0, 0, 0), 10);
    o.SetDesignFollowsGround(false);
    Enter(o);
    o.SetImpulse(50, 0, 0);
    o.SetAcceleration(10, 0, 0);
    CPhysics::Step(0.1f);
    // The impulse goes in whole and the acceleration is scaled by time: 50 + 10 * 0.1 = 51. The
    // position then uses the new velocity, 51 * 0.1 = 5.1. In the next frame only the acceleration
    // is left, which gives 52.
    EXPECT_FLOAT_EQ(o.GetVelocity().x, 51);
    EXPECT_EQ(o.GetImpulse(), OMedia3DVector(0, 0, 0));
    EXPECT_FLOAT_EQ(o.GetPosition().x, 5.1f);
    CPhysics::Step(0.1f);
    EXPECT_FLOAT_EQ(o.GetVelocity().x, 52);
}

TEST_F(PhysicsStep, angularVelocityTurnsTheObject)
{
    CPhysics::Gravity = OMedia3DVector(0, 0, 0, 0);
    CRecorder& o = Make("o", Pt(0, 0, 0), 10);
    o.SetDesignAngularVelocity(0, 90, 0);
    o.SetDesignFollowsGround(false);
    Enter(o);
    CPhysics::Step(0.5f);
    EXPECT_FLOAT_EQ(o.GetRotation().y, 45);
}

// ---- one triangle against a moving sphere

TEST_F(PhysicsStep, faceContactFartherThanTheBoundIsIgnored)
{
    // the wall x = 100 facing -x, triangle ordered for the one-sided test
    const OMedia3DVector a = Pt(100, -500, -500), b = Pt(100, 500, -500), c = Pt(100, -500, 500);
    const OMedia3DVector n(-1, 0, 0, 0);
    OMedia3DVector t = Pt(200, -100, -100);
    CPhysics::SweepContext = {nullptr, 50, 10};  // a nearer face was met already
    // The start lies 100 units in front of the plane, beyond the face bound of 50, so the contact
    // is refused and the target left as it was. The last two arguments switch on the edges and the
    // precise test.
    EXPECT_FALSE(CPhysics::SphereTriangleContact(a, b, c, n, Pt(0, -100, -100), t, 10, true, false));
    EXPECT_EQ(t, OMedia3DVector(200, -100, -100));
    CPhysics::SweepContext = {nullptr, -1, 10};
    EXPECT_TRUE(CPhysics::SphereTriangleContact(a, b, c, n, Pt(0, -100, -100), t, 10, true, false));
    EXPECT_NEAR(t.x, 90, 1e-4);
    EXPECT_FLOAT_EQ(t.y, -100);
    // An accepted face contact lowers the bound to its own distance, here 100, so that later
    // polygons count only if they are nearer.
    EXPECT_NEAR(CPhysics::SweepContext.faceBound, 100, 1e-3);
}

TEST_F(PhysicsStep, edgeContactPushesTheTargetAwayFromTheEdge)
{
    // a wall facing -x whose end is at z = 0; the sphere goes past the end
    const OMedia3DVector a = Pt(100, -500, -500), b = Pt(100, 500, -500), c = Pt(100, 500, 0);
    const OMedia3DVector n(-1, 0, 0, 0);
    // The offset to the corner (100, 500, 0) is (4, 0, -6), a distance of sqrt(52) = 7.2, so the
    // sphere of radius 10 overlaps the corner. The contact moves the target out to 10 and stores
    // 7.2, the distance before the push, as the new edge bound.
    OMedia3DVector t = Pt(96, 500, 6);  // beside the corner at its own height
    CPhysics::SweepContext = {nullptr, -1, 10};
    ASSERT_TRUE(CPhysics::SphereTriangleContact(a, b, c, n, Pt(96, 500, 50), t, 10, true, true));
    const OMedia3DVector e = Pt(100, 500, 0) - t;
    EXPECT_NEAR(e.quick_magnitude(), 10, 1e-3);  // exactly the radius from the corner now
    EXPECT_NEAR(CPhysics::SweepContext.edgeBound, std::sqrt(16.0f + 36.0f), 1e-4);

    OMedia3DVector far = Pt(96, 500, 6);
    // The corner is 7.2 away and the bound is 5, so there is no contact. A miss leaves the target
    // alone, which lets the call without edges below use the same variable.
    CPhysics::SweepContext = {nullptr, -1, 5};  // the edge lies beyond the bound
    EXPECT_FALSE(CPhysics::SphereTriangleContact(a, b, c, n, Pt(96, 500, 50), far, 10, true, true));
    CPhysics::SweepContext = {nullptr, -1, 10};
    EXPECT_FALSE(CPhysics::SphereTriangleContact(a, b, c, n, Pt(96, 500, 50), far, 10, false, true));  // no edges
}

// The quick rejection of the one-polygon test turns away only contacts the full test would not
// make: over a bumpy ground, paths near each polygon (spheres of every size, with and without
// edges, bounds set and unbounded) give the same answer, target and bounds with and without it.
TEST_F(PhysicsStep, theOnePolygonTestMakesTheContactsOfTheFullTest)
{
    omt_Ref<OMedia3DShape> ground = omt_MakeRef<OMedia3DShape>();
    SGridRandom rnd{5};
    BumpyGrid(*ground, 12, 4, rnd);
    auto next = [&rnd] { return rnd.next(); };
    auto range = [&rnd](float lo, float hi) { return rnd.range(lo, hi); };
    CPhysics::Add3DTerrain(ground.get());
    CRecorder& ball = Make("ball", Pt(0, 0, 0), 30);
    int contacts = 0, misses = 0;
    for (const PolyRecord& record : CPhysics::PolyRecords) {
        for (int k = 0; k < 40; ++k) {
            const float r = range(5, 150);
            ball.SetRadius(r);
            ball.PreciseCollision = next() % 2;
            const bool edges = next() % 4 != 0;
            // Half the paths start about a radius off a point of the polygon, where contacts
            // begin and end; the others anywhere around it.
            OMedia3DVector p;
            if (k % 2 == 0) {
                // u and v weigh the two sides from a, and their range reaches 0.2 past the
                // triangle on each side. The offset along the normal runs up to 1.3 radii either
                // way, so the paths begin both inside and just outside the reach of a contact.
                const float u = range(-0.2f, 1.2f), v = range(-0.2f, 1.2f - u);
                OMedia3DVector n = record.normal;
                n.normalize();
                p = record.a + (record.b - record.a) * u + (record.c - record.a) * v + n * (r * range(-1.3f, 1.3f));
                // The comparison below covers all bytes of the vector, w included, so w is set
                // outright and not left to the vector arithmetic.
                p.w = 1;
            } else {
                const float spread = record.radius + r + 60;
                p = record.centre + OMedia3DVector(range(-spread, spread), range(-spread, spread), range(-spread, spread), 0);
            }
            const OMedia3DVector target = p + OMedia3DVector(range(-60, 60), range(-60, 60), range(-60, 60), 0);
            // Three mixes of bounds: 0 leaves the face unlimited and the edge at the radius, 1
            // limits the face and leaves the edge unlimited, and 2 limits both at random.
            const uint32_t bound = next() % 3;
            const CPhysics::SSweepContext start{nullptr, bound == 0 ? -1.0f : range(0, 200),
                                                bound == 1 ? -1.0f : (bound == 0 ? r : range(0, 200))};
            CPhysics::SweepContext = start;
            OMedia3DVector quick = target;
            const bool quickHit = CPhysics::CollideWithPolygon(&ball, record, p, quick, edges);
            const CPhysics::SSweepContext afterQuick = CPhysics::SweepContext;
            // The first call may have tightened the bounds, so the full test has to begin from the
            // same context or the two would answer different questions.
            CPhysics::SweepContext = start;
            OMedia3DVector full = target;
            // A record that is not testable makes no contact, and the short circuit then leaves
            // target and bounds untouched. The quick path has to behave the same for such records.
            const bool fullHit = record.testable && CPhysics::SphereTriangleContact(record.a, record.b, record.c, record.normal, p, full, r, edges, ball.PreciseCollision != 0);
            ASSERT_EQ(quickHit, fullHit) << "polygon " << record.handle << ", path " << k;
            // Bytes are compared instead of values within a tolerance: a rejection may skip work
            // but must not change a single rounding. Even 0.0 against -0.0 would fail here.
            ASSERT_EQ(std::memcmp(&quick, &full, sizeof quick), 0) << "polygon " << record.handle << ", path " << k;
            ASSERT_EQ(std::memcmp(&afterQuick.faceBound, &CPhysics::SweepContext.faceBound, sizeof(float)), 0);
            ASSERT_EQ(std::memcmp(&afterQuick.edgeBound, &CPhysics::SweepContext.edgeBound, sizeof(float)), 0);
            (fullHit ? contacts : misses)++;
        }
    }
    // Equal answers would prove little if nearly all paths hit or nearly all missed, so both
    // outcomes must occur often.
    EXPECT_GT(contacts, 500) << "paths should meet polygons";
    EXPECT_GT(misses, 500) << "and pass others by";
}

// The sweep's rejections (parts of cells, the planes of walls the path stays clear of) pass over
// only walls the full test would not meet: sweeps of spheres of every size, precise or not, with
// and without edges, end where the plain sweep over whole cells and full tests ends them.
TEST_F(PhysicsStep, sweepsEndWhereThePlainSweepEndsThem)
{
    omt_Ref<OMedia3DShape> ground = omt_MakeRef<OMedia3DShape>();
    SGridRandom rnd{9};
    BumpyGrid(*ground, 16, 3, rnd);
    auto next = [&rnd] { return rnd.next(); };
    auto range = [&rnd](float lo, float hi) { return rnd.range(lo, hi); };
    CPhysics::Add3DTerrain(ground.get());
    CRecorder& ball = Make("ball", Pt(0, 0, 0), 30);
    int stopped = 0;
    for (int k = 0; k < 3000; ++k) {
        const float r = range(5, 200);
        ball.SetRadius(r);
        ball.PreciseCollision = next() % 2;
        const bool edges = next() % 4 != 0;
        const OMedia3DVector start = Pt(range(-700, 700), range(-50, 450), range(-700, 700));
        const OMedia3DVector step(range(-120, 120), range(-60, 60), range(-120, 120), 0);
        // One sweep in five runs with an unlimited edge bound, the others with the sphere's radius
        // as the bound.
        const CPhysics::SSweepContext context{nullptr, 130000, next() % 5 == 0 ? -1.0f : r};
        OMedia3DVector ends[2];
        CPhysics::SSweepContext after[2];
        // The flag doubles as the index: slot 1 holds the plain sweep and slot 0 the one with
        // rejections. Each starts from the same position and context.
        for (const bool plain : {true, false}) {
            CPhysics::UseReferencePasses = plain;
            CPhysics::SweepContext = context;
            ends[plain] = start;
            CPhysics::SlideAgainstWorld(&ball, ends[plain], step, edges);
            after[plain] = CPhysics::SweepContext;
        }
        // The switch is static and is put back before the assertions, because a failing ASSERT
        // leaves the function at once and would otherwise carry the plain mode into later tests.
        CPhysics::UseReferencePasses = false;
        ASSERT_EQ(std::memcmp(&ends[0], &ends[1], sizeof ends[0]), 0) << "sweep " << k;
        ASSERT_EQ(after[0].lastHit, after[1].lastHit) << "sweep " << k;
        ASSERT_EQ(std::memcmp(&after[0].faceBound, &after[1].faceBound, sizeof(float)), 0) << "sweep " << k;
        ASSERT_EQ(std::memcmp(&after[0].edgeBound, &after[1].edgeBound, sizeof(float)), 0) << "sweep " << k;
        stopped += after[0].lastHit != nullptr;
    }
    EXPECT_GT(stopped, 300) << "many sweeps should meet walls";
}

}  // namespace

namespace {
// The terrain's walls a sweep can meet (testable records steeper than a floor), in record order.
std::vector<const PolyRecord*> TestableWalls()
{
    std::vector<const PolyRecord*> walls;
    for (const PolyRecord& record : CPhysics::PolyRecords)
        if (record.testable && std::fabs(record.normal.y) < CPhysics::kSteepNormalY)
            walls.push_back(&record);
    return walls;
}

// Centres just inside and just beyond a sphere's reach outside the box of a wall's corners, on
// every side, where the edge test's box rejection draws its line: the sweep still ends where the
// plain sweep ends it.
TEST_F(PhysicsStep, sweepsBesideTheBoxOfAWallsCornersEndWhereThePlainSweepEndsThem)
{
    omt_Ref<OMedia3DShape> ground = omt_MakeRef<OMedia3DShape>();
    constexpr int kSide = 6;
    // Of the 7 by 7 vertices, 100 units apart, about one in five is raised to 250 and the rest
    // stay at 0; i = 1, j = 1 gives 10 % 5 = 0 and so a spike. The climb of 250 over 100 units
    // makes the sides of the spikes steep enough to be walls.
    for (int i = 0; i <= kSide; ++i)
        for (int j = 0; j <= kSide; ++j)
            ground->vertices().push_back(Pt((i - kSide / 2) * 100.0f, (i * 7 + j * 3) % 5 == 0 ? 250.0f : 0.0f, (j - kSide / 2) * 100.0f));
    TriangulateGrid(*ground, kSide);
    CPhysics::Add3DTerrain(ground.get());
    CRecorder& ball = Make("ball", Pt(0, 0, 0), 30);
    int stopped = 0, sweeps = 0;
    for (const PolyRecord* wall : TestableWalls()) {
        const PolyRecord& record = *wall;
        // The corners of the box are kept as arrays so that the loops below can choose the axis by
        // index.
        const float lo[3] = {std::min({record.a.x, record.b.x, record.c.x}), std::min({record.a.y, record.b.y, record.c.y}),
                             std::min({record.a.z, record.b.z, record.c.z})};
        const float hi[3] = {std::max({record.a.x, record.b.x, record.c.x}), std::max({record.a.y, record.b.y, record.c.y}),
                             std::max({record.a.z, record.b.z, record.c.z})};
        for (const float r : {20.0f, 90.0f, 150.0f})
            for (int axis = 0; axis < 3; ++axis)
                for (const int side : {-1, 1})
                    for (const float beyond : {0.9f, 0.999f, 1.0f, 1.001f, 1.1f})
                        for (const bool precise : {false, true}) {
                            ball.SetRadius(r);
                            ball.PreciseCollision = precise;
                            float c[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
                            // The centre is moved off one face of the box and stays at the middle
                            // of the other two axes. With a face at x = 100 and a radius of 20, a
                            // factor of 0.999 puts it at 119.98, just within reach, and 1.001 at
                            // 120.02, just beyond.
                            c[axis] = (side < 0 ? lo[axis] : hi[axis]) + float(side) * r * beyond;
                            const OMedia3DVector start = Pt(c[0], c[1], c[2]);
                            // A short step along the wall, so the edge test decides.
                            const OMedia3DVector step(record.plane.z * 0.5f, 0.25f, -record.plane.x * 0.5f, 0);
                            OMedia3DVector ends[2];
                            CPhysics::SSweepContext after[2];
                            for (const bool plain : {true, false}) {
                                CPhysics::UseReferencePasses = plain;
                                CPhysics::SweepContext = {nullptr, 130000, r};
                                ends[plain] = start;
                                CPhysics::SlideAgainstWorld(&ball, ends[plain], step, true);
                                after[plain] = CPhysics::SweepContext;
                            }
                            CPhysics::UseReferencePasses = false;
                            ASSERT_EQ(std::memcmp(&ends[0], &ends[1], sizeof ends[0]), 0) << "record " << record.handle;
                            ASSERT_EQ(after[0].lastHit, after[1].lastHit) << "record " << record.handle;
                            ASSERT_EQ(std::memcmp(&after[0].edgeBound, &after[1].edgeBound, sizeof(float)), 0);
                            stopped += after[0].lastHit != nullptr;
                            ++sweeps;
                        }
    }
    EXPECT_GT(stopped, sweeps / 10) << "many sweeps should touch an edge";
}
}  // namespace

namespace {
// Sweeps whose face test ends near a corner of a wall, and centres just in front of and just
// behind a wall's plane beside its corners, where the face test's corner box and the edge test's
// side of the normal draw their lines; some polygons keep a normal tilted off their triangle's
// plane. The sweep still ends where the plain sweep ends it.
TEST_F(PhysicsStep, sweepsAtTheCornersOfWallsEndWhereThePlainSweepEndsThem)
{
    omt_Ref<OMedia3DShape> ground = omt_MakeRef<OMedia3DShape>();
    SGridRandom rnd{21};
    BumpyGrid(*ground, 10, 3, rnd);
    auto range = [&rnd](float lo, float hi) { return rnd.range(lo, hi); };
    // The normals are tilted before the terrain is added, so that the records are built from them.
    // The result is not scaled back to length 1, which is why a normalized copy is made below for
    // placing the spheres.
    for (OMedia3DPolygon& polygon : ground->polygons())
        if (rnd.next() % 3 == 0) {
            const OMedia3DVector n = polygon.get_normal();
            polygon.set_normal(OMedia3DVector(n.x + range(-0.2f, 0.2f), n.y + range(-0.2f, 0.2f), n.z + range(-0.2f, 0.2f), 0));
        }
    CPhysics::Add3DTerrain(ground.get());
    CRecorder& ball = Make("ball", Pt(0, 0, 0), 30);
    int stopped = 0, sweeps = 0;
    for (const PolyRecord* wall : TestableWalls()) {
        const PolyRecord& record = *wall;
        OMedia3DVector unit = record.normal;
        unit.normalize();
        for (const OMedia3DVector* corner : {&record.a, &record.b, &record.c})
            for (int k = 0; k < 24; ++k) {
                const float r = k % 3 == 0 ? 20.0f : (k % 3 == 1 ? 90.0f : 150.0f);
                ball.SetRadius(r);
                ball.PreciseCollision = k % 2;
                const OMedia3DVector near(corner->x + range(-4, 4), corner->y + range(-4, 4), corner->z + range(-4, 4), 0);
                OMedia3DVector start, step;
                if (k < 12) {
                    // Into the wall, the deepest point of the sphere ending beside the corner.
                    step = OMedia3DVector(-unit.x * range(5, 60) + range(-20, 20), range(-10, 10),
                                          -unit.z * range(5, 60) + range(-20, 20), 0);
                    // The sweep is built backwards: the centre ends one radius along the record's
                    // normal from a point near the corner, so the sphere's deepest point lands
                    // there, and the start follows by taking the step away.
                    const OMedia3DVector target = near + record.normal * r;
                    start = Pt(target.x - step.x, target.y - step.y, target.z - step.z);
                } else {
                    // The centre just off the plane beside the corner, moving a little along the wall.
                    const float off = range(-3, 3);
                    // The offset of up to 3 units either way puts the centre in front of the plane
                    // in some sweeps and behind it in others, while the sphere, at least 20 in
                    // radius, still reaches the corner.
                    start = Pt(near.x + unit.x * off, near.y + unit.y * off, near.z + unit.z * off);
                    step = OMedia3DVector(unit.z * range(-2, 2), range(-0.5f, 0.5f), -unit.x * range(-2, 2), 0);
                }
                OMedia3DVector ends[2];
                CPhysics::SSweepContext after[2];
                for (const bool plain : {true, false}) {
                    CPhysics::UseReferencePasses = plain;
                    CPhysics::SweepContext = {nullptr, 130000, k % 5 == 0 ? -1.0f : r};
                    ends[plain] = start;
                    CPhysics::SlideAgainstWorld(&ball, ends[plain], step, true);
                    after[plain] = CPhysics::SweepContext;
                }
                CPhysics::UseReferencePasses = false;
                ASSERT_EQ(std::memcmp(&ends[0], &ends[1], sizeof ends[0]), 0) << "record " << record.handle << ", sweep " << k;
                ASSERT_EQ(after[0].lastHit, after[1].lastHit) << "record " << record.handle << ", sweep " << k;
                ASSERT_EQ(std::memcmp(&after[0].faceBound, &after[1].faceBound, sizeof(float)), 0);
                ASSERT_EQ(std::memcmp(&after[0].edgeBound, &after[1].edgeBound, sizeof(float)), 0);
                // The assertions above have shown both sweeps to agree on the last hit, so
                // counting the one with rejections is enough.
                stopped += after[0].lastHit != nullptr;
                ++sweeps;
            }
    }
    // At least a quarter of the sweeps must end on a hit, or the corners would have been missed
    // and the agreement would say little.
    EXPECT_GT(stopped, sweeps / 4) << "many sweeps should meet a wall";
}
}  // namespace
