/*
 * Checks how the collision world files terrain polygons into its floor and wall grids, which
 * polygons it turns away, and how its object list behaves when objects come and go. Most tests
 * build a small terrain, hand it to CPhysics::Add3DTerrain, then look at the records and grid
 * cells or send a probe, line or slide through the result. The records, grids, object list and
 * gravity are static members of CPhysics shared by all tests, so the fixture resets them before
 * and after each one. Parameterised tests walk the borderline values of cell indices, steepness
 * and material names.
 */
#include "game/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/physics/PhysicsTestSupport.h"

using namespace physics_test;

namespace {

// Taken while the program starts, before any test or fixture sets the gravity.
const OMedia3DVector kGravityAtStart = CPhysics::Gravity;

// Compares the copy taken at start-up, because ResetWorld writes the same value into
// CPhysics::Gravity and would hide a wrong initial one.
TEST(CollisionWorldAtStart, gravityPullsDownAt5000UnitsPerSecondSquared)
{
    EXPECT_EQ(kGravityAtStart, OMedia3DVector(0, -5000, 0, 0));
    EXPECT_EQ(kGravityAtStart.w, 0.0f) << "a direction";
}

// services installs itself when the fixture is constructed and is taken out after TearDown, so
// every test body runs with it in place unless it swaps it itself.
class CollisionWorld : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
    void TearDown() override { ResetWorld(); }

    CFakePhysicsServices services;
};

// Counts the references to a record across the whole grid; with one reference per cell this is the
// number of cells the polygon is filed in.
int floorReferences(const PolyRecord* r) { return CPhysics::FloorGrid.CountReferences(r); }
int wallReferences(const PolyRecord* r) { return CPhysics::WallGrid.CountReferences(r); }

// ---- cells

struct CellCase {
    float coordinate;
    int cell;
};

// Needs no fixture reset, since CellIndex depends on its argument alone.
class CellIndexCase : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellIndexCase, truncatesTowardZeroAndKeepsFarCoordinatesOutside)
{
    EXPECT_EQ(CPolyGrid::CellIndex(GetParam().coordinate), GetParam().cell);
}

// The index is coordinate / 500 + 130 with the fraction cut off. -130.4 * 500 gives -0.4 and so
// cell 0, where rounding down would give -1; cell 0 therefore also takes in the strip just left of
// -65000. 32704500 gives 65539, which cut to 16 bits would be 3, a cell inside the grid, so such
// values and NaN become -32768 instead.
INSTANTIATE_TEST_SUITE_P(
    CollisionWorld, CellIndexCase,
    ::testing::Values(CellCase{-130.4f * 500, 0},       // truncation toward zero: still cell 0
                      CellCase{-131.2f * 500, -1},      // outside
                      CellCase{-130.0f * 500, 0}, CellCase{-65499.0f, 0}, CellCase{0.0f, 130},
                      CellCase{499.0f, 130}, CellCase{500.0f, 131}, CellCase{-1.0f, 129},
                      CellCase{129.999f * 500, 259}, CellCase{130.0f * 500, 260},
                      // beyond 16 bits an index must not wrap back into the grid
                      CellCase{32704500.0f, -32768}, CellCase{1e30f, -32768},
                      CellCase{-1e30f, -32768}, CellCase{std::numeric_limits<float>::quiet_NaN(), -32768}));

TEST_F(CollisionWorld, polygonAtTheGridsLeftEdgeLandsInCellZero)
{
    CTestTerrain t;
    const float x = -130.4f * 500;
    t.Triangle(Pt(x, 0, 0), Pt(x, 0, 10), Pt(x + 10, 0, 0));
    CPhysics::Add3DTerrain(t.shape());
    ASSERT_EQ(CPhysics::PolyRecords.size(), 1u);
    // The corners at x = -65200 and -65190 give -0.4 and -0.38, both cell 0, and z from 0 to 10
    // lies in cell 130.
    EXPECT_EQ(CPhysics::FloorGrid.Cell(0, 130).size(), 1u);
}

TEST_F(CollisionWorld, polygonWhollyOutsideTheGridIsDroppedAndItsRecordFreed)
{
    CTestTerrain t;
    // The corners at -65600 and -65700 give -1.2 and -1.4, so both ends are in cell -1 and no cell
    // is left to hold the polygon.
    const float x = -131.2f * 500;
    t.Triangle(Pt(x - 100, 0, 0), Pt(x - 100, 0, 10), Pt(x, 0, 0));
    CPhysics::Add3DTerrain(t.shape());
    EXPECT_TRUE(CPhysics::PolyRecords.empty());
    EXPECT_FALSE(CPhysics::ProbeWorld(Pt(x - 50, 100, 2), Pt(x - 50, -100, 2), false));
}

TEST_F(CollisionWorld, polygonSpanningCellsThreeToFiveAndTenToElevenIsInSixCellsWithOneRecord)
{
    CTestTerrain t;
    // cell i covers x from (i - 130) x 500 to (i - 129) x 500
    t.Triangle(Pt(-63400, 0, -59900), Pt(-63400, 0, -59100), Pt(-62100, 0, -59900));
    CPhysics::Add3DTerrain(t.shape());
    ASSERT_EQ(CPhysics::PolyRecords.size(), 1u);
    const PolyRecord* r = &CPhysics::PolyRecords.front();
    EXPECT_EQ(floorReferences(r), 6);
    // Cells are filled by the bounding box and not by the exact outline: the sloping edge never
    // reaches cell (5, 11), yet the polygon is filed there as well.
    for (int i = 3; i <= 5; ++i)
        for (int j = 10; j <= 11; ++j)
            EXPECT_EQ(CPhysics::FloorGrid.Cell(i, j).size(), 1u) << i << "," << j;
    // The triangle faces straight up, so it is no wall.
    EXPECT_EQ(wallReferences(r), 0);
}

// ---- the steep threshold

struct SteepCase {
    float normalY;
    bool inWalls;
};

class SteepThreshold : public CollisionWorld, public ::testing::WithParamInterface<SteepCase> {};

TEST_P(SteepThreshold, steepPolygonsGoIntoBothGridsOthersIntoTheFloorGridOnly)
{
    CTestTerrain t;
    const float y = GetParam().normalY;
    // Completes the normal to unit length: y = 0.7 gives h = sqrt(0.51), about 0.714. The max
    // keeps a rounding error from putting a negative number under the root.
    const float h = std::sqrt(std::max(0.0f, 1 - y * y));
    // The triangle itself lies flat and only the given normal is tilted, so the test shows that
    // steepness is read from the stored normal and not worked out from the corners.
    t.TriangleWithNormal(Pt(0, 0, 0), Pt(0, 0, 100), Pt(100, 0, 0), OMedia3DVector(h, y, 0, 0));
    CPhysics::Add3DTerrain(t.shape());
    ASSERT_EQ(CPhysics::PolyRecords.size(), 1u);
    const PolyRecord* r = &CPhysics::PolyRecords.front();
    EXPECT_EQ(floorReferences(r), 1);
    EXPECT_EQ(wallReferences(r), GetParam().inWalls ? 1 : 0);
}

// A polygon is steep when normal y is below 0.7, and exactly 0.7 is not. The sign counts: a
// ceiling with y = -1 is steep, which a test on the absolute value would miss.
INSTANTIATE_TEST_SUITE_P(CollisionWorld, SteepThreshold,
                         ::testing::Values(SteepCase{0.7f, false}, SteepCase{0.699f, true}, SteepCase{1.0f, false},
                                           SteepCase{0.0f, true}, SteepCase{-1.0f, true}));

// ---- special polygons

struct SpecialCase {
    const char* material;  // null: no material
    int index;             // -1: ordinary
};

class SpecialPolygon : public CollisionWorld, public ::testing::WithParamInterface<SpecialCase> {};

// Runs the same floor once per name. Its two triangles share the material, so a special name
// reports two checkpoints and leaves no record, while an ordinary one leaves two records.
TEST_P(SpecialPolygon, isKnownByTheExactMaterialName)
{
    CTestTerrain t;
    t.Floor(0, 0, 100, 100, 0, GetParam().material);
    // A known value to start from, so the checks below can tell replaced flags from untouched
    // ones.
    t.polygon(0).set_flags(1);
    CPhysics::Add3DTerrain(t.shape());
    // 0 is a real index, the one for cstart, so only a negative answer means ordinary.
    const bool special = GetParam().index >= 0;
    EXPECT_EQ(CPhysics::CheckSpecialPolygon(t.polygon(0)), GetParam().index);
    if (special) {
        ASSERT_EQ(services.checkpoints.size(), 2u);
        EXPECT_EQ(services.checkpoints[0].index, GetParam().index);
        EXPECT_EQ(services.checkpoints[0].polygon, &t.polygon(0));
        EXPECT_EQ(services.checkpoints[0].shape, t.shape());
        EXPECT_EQ(t.polygon(0).get_flags(), om3dpf_Hidden);  // the whole word replaced
        EXPECT_TRUE(CPhysics::PolyRecords.empty());
        EXPECT_TRUE(services.claims.empty());  // never asked for
    } else {
        EXPECT_TRUE(services.checkpoints.empty());
        EXPECT_EQ(t.polygon(0).get_flags(), 1);
        EXPECT_EQ(CPhysics::PolyRecords.size(), 2u);
    }
    // The probe goes down through x = 50, z = 10, inside polygon 0, and must pass through a
    // checkpoint but stop at ordinary ground.
    EXPECT_EQ(CPhysics::ProbeWorld(Pt(50, 100, 10), Pt(50, -100, 10), false), !special);
}

// The whole name has to match, in lower case, with one digit that is not 0: a second digit, a
// missing one or a trailing space makes the polygon ordinary.
INSTANTIATE_TEST_SUITE_P(CollisionWorld, SpecialPolygon,
                         ::testing::Values(SpecialCase{"cstart", 0}, SpecialCase{"ccheck1", 1},
                                           SpecialCase{"ccheck3", 3}, SpecialCase{"ccheck9", 9},
                                           SpecialCase{"CStart", -1}, SpecialCase{"cCheck3", -1},
                                           SpecialCase{"ccheck0", -1}, SpecialCase{"ccheck10", -1},
                                           SpecialCase{"ccheck", -1}, SpecialCase{"cstart ", -1},
                                           SpecialCase{"", -1}, SpecialCase{nullptr, -1}));

TEST_F(CollisionWorld, materialWithoutNameRecordIsOrdinary)
{
    // The terrain is never entered; CheckSpecialPolygon is asked directly about a material that
    // had no set_db_record call.
    CTestTerrain t;
    t.Floor(0, 0, 100, 100, 0);
    omt_Ref<OMedia3DMaterial> unnamed = omt_MakeRef<OMedia3DMaterial>();
    t.polygon(0).set_material(unnamed.get());
    EXPECT_EQ(CPhysics::CheckSpecialPolygon(t.polygon(0)), -1);
}

TEST_F(CollisionWorld, checkpointPolygonNeitherBlocksNorSupports)
{
    CTestTerrain t;
    t.WallX(100, -500, 500, -500, 500, true);
    // Both triangles of the wall need the name, or the other half would still block.
    for (size_t i = 0; i < 2; ++i) {
        omt_Ref<OMedia3DMaterial> m = omt_MakeRef<OMedia3DMaterial>();
        m->set_db_record(7, "ccheck3");
        t.polygon(i).set_material(m.get());
    }
    CPhysics::Add3DTerrain(t.shape());
    CRecorder o("o");
    o.SetDesignRadius(10);
    CPhysics::Add3DObject(&o);
    OMedia3DVector p = Pt(0, 0, 0);
    CPhysics::SweepContext = {nullptr, 130000, 10};
    // Called directly, without a step. p is changed in place, so reaching x = 200 means the whole
    // move went through the wall at x = 100.
    CPhysics::SlideAgainstWorld(&o, p, OMedia3DVector(200, 0, 0, 0), true);
    EXPECT_FLOAT_EQ(p.x, 200);
    EXPECT_EQ(o.HitSurfaces, 0);
    EXPECT_FALSE(CPhysics::LineHitsWorld(Pt(0, 0, 0), Pt(200, 0, 0), false));
}

// ---- claims

TEST_F(CollisionWorld, claimedPolygonStaysOutAndRaisesTheClaimFlag)
{
    CTestTerrain t;
    t.Triangle(Pt(0, 0, 0), Pt(0, 0, 30), Pt(30, 0, 0));
    // Must be set before the terrain is entered, since Add3DTerrain asks for the claim while it
    // files the polygon.
    services.claimAll = true;
    CPhysics::Add3DTerrain(t.shape());
    EXPECT_EQ(TerrainPolygonClaimed, 1);
    EXPECT_TRUE(CPhysics::PolyRecords.empty());
    ASSERT_EQ(services.claims.size(), 1u);
    EXPECT_EQ(services.claims[0].shape, t.shape());
    EXPECT_EQ(services.claims[0].polygon, &t.polygon(0));
    // The centre is the mean of the corners: x = (0 + 0 + 30) / 3 = 10 and z = (0 + 30 + 0) / 3 =
    // 10.
    const OMedia3DVector c = services.claims[0].centre;
    EXPECT_FLOAT_EQ(c.x, 10);
    EXPECT_FLOAT_EQ(c.y, 0);
    EXPECT_FLOAT_EQ(c.z, 10);
    EXPECT_FLOAT_EQ(c.w, 1);
}

TEST_F(CollisionWorld, withoutGameTypeNoPolygonIsClaimed)
{
    SetPhysicsServices(nullptr);  // the defaults: no game type runs in this test
    CTestTerrain t;
    t.Floor(0, 0, 100, 100, 0);
    CPhysics::Add3DTerrain(t.shape());
    EXPECT_EQ(TerrainPolygonClaimed, 0);
    EXPECT_EQ(CPhysics::PolyRecords.size(), 2u);
    // Gives the fixture its own services back. Only EXPECT checks come before this, so a failed
    // one does not skip it.
    SetPhysicsServices(&services);
}

// ---- records

TEST_F(CollisionWorld, recordKeepsCentreAndExactRadius)
{
    CTestTerrain t;
    t.Triangle(Pt(0, 0, 0), Pt(0, 0, 3), Pt(3, 0, 0));
    CPhysics::Add3DTerrain(t.shape());
    ASSERT_EQ(CPhysics::PolyRecords.size(), 1u);
    const PolyRecord& r = CPhysics::PolyRecords.front();
    EXPECT_EQ(r.polygon, &t.polygon(0));
    EXPECT_EQ(r.shape, t.shape());
    EXPECT_FLOAT_EQ(r.centre.x, 1);
    EXPECT_FLOAT_EQ(r.centre.z, 1);
    EXPECT_FLOAT_EQ(r.centre.w, 1);
    // The radius reaches from the centre to the farthest corner: from (1, 0, 1) to (0, 0, 3) is
    // sqrt(1 + 4), while the corner at the origin is only sqrt(2) away.
    EXPECT_FLOAT_EQ(r.radius, std::sqrt(5.0f));
}

TEST_F(CollisionWorld, recordsFollowTheShapesPolygonOrder)
{
    CTestTerrain t;
    t.Floor(0, 0, 100, 100, 0);
    t.Floor(1000, 0, 1100, 100, 0);
    CPhysics::Add3DTerrain(t.shape());
    ASSERT_EQ(CPhysics::PolyRecords.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(CPhysics::PolyRecords[i].polygon, &t.polygon(i));
}

// Entering a shape again must add neither records nor cell entries, or each contact with it could
// be found twice.
TEST_F(CollisionWorld, shapeEnteredTwiceKeepsEachPolygonOncePerCell)
{
    CTestTerrain t;
    t.Triangle(Pt(-100, 0, -100), Pt(-100, 0, 100), Pt(100, 0, -100));  // four cells around the origin
    t.WallX(10, -10, 10, 0, 100, true);
    CPhysics::Add3DTerrain(t.shape());
    CPhysics::Add3DTerrain(t.shape());
    ASSERT_EQ(CPhysics::PolyRecords.size(), 3u);
    EXPECT_EQ(floorReferences(&CPhysics::PolyRecords[0]), 4);
    // The triangle and both halves of the wall, because steep polygons are filed in the floor grid
    // too; the wall grid holds just the two halves.
    EXPECT_EQ(CPhysics::FloorGrid.Cell(130, 130).size(), 3u);
    EXPECT_EQ(CPhysics::WallGrid.Cell(130, 130).size(), 2u);
}

TEST_F(CollisionWorld, nullShapeDoesNothing)
{
    CPhysics::Add3DTerrain(nullptr);
    EXPECT_TRUE(CPhysics::PolyRecords.empty());
    EXPECT_TRUE(services.claims.empty());
}

TEST_F(CollisionWorld, polygonWithFewerThanThreeCornersEntersButIsNeverMet)
{
    CTestTerrain t;
    t.Floor(0, 0, 100, 100, 0);
    t.polygon(0).corners.resize(2);
    t.polygon(1).corners.clear();
    CPhysics::Add3DTerrain(t.shape());
    ASSERT_EQ(CPhysics::PolyRecords.size(), 1u);  // the cornerless one covers no cell
    EXPECT_FALSE(CPhysics::PolyRecords[0].testable);
    // The point (10, 10) lies inside the triangle that polygon 0 formed before it lost a corner,
    // so the miss comes from testable being false.
    EXPECT_FALSE(CPhysics::ProbeWorld(Pt(10, 100, 10), Pt(10, -100, 10), false));
}

TEST_F(CollisionWorld, cornerWithoutVertexIsLeftOutOfTheRecord)
{
    CTestTerrain t;
    t.Triangle(Pt(0, 0, 0), Pt(0, 0, 30), Pt(30, 0, 0));
    // The shape has three vertices, so index 999 points at none.
    t.polygon(0).corners.push_back({999, 0, 0});
    CPhysics::Add3DTerrain(t.shape());
    ASSERT_EQ(CPhysics::PolyRecords.size(), 1u);
    // The sum is divided by the three corners found: 30 / 3 = 10, where dividing by four would
    // give 7.5.
    EXPECT_FLOAT_EQ(CPhysics::PolyRecords[0].centre.x, 10);
    EXPECT_TRUE(CPhysics::PolyRecords[0].testable);
}

// ---- clearing, reset and the object list

TEST_F(CollisionWorld, afterClearingTheTerrainNoTestFindsAnything)
{
    CTestTerrain t;
    t.Floor(-500, -500, 500, 500, 0);
    t.WallX(100, -500, 500, -100, 500, true);
    CPhysics::Add3DTerrain(t.shape());
    // Shows first that the floor can be hit; without this the misses after clearing would prove
    // nothing.
    ASSERT_TRUE(CPhysics::ProbeWorld(Pt(0, 100, 0), Pt(0, -100, 0), false));
    const int32_t handle = CPhysics::PolyRecords[0].handle;
    ASSERT_NE(CPhysics::GroundPolygonOf(handle), nullptr);

    CPhysics::ClearPolyTerrains();
    EXPECT_TRUE(CPhysics::PolyRecords.empty());
    EXPECT_EQ(CPhysics::HitPolygon, nullptr);
    EXPECT_FALSE(CPhysics::ProbeWorld(Pt(0, 100, 0), Pt(0, -100, 0), false));
    EXPECT_FALSE(CPhysics::LineHitsWorld(Pt(0, 50, 0), Pt(200, 50, 0), false));
    CRecorder o("o");
    o.SetDesignRadius(10);
    OMedia3DVector p = Pt(0, 50, 0);
    CPhysics::SlideAgainstWorld(&o, p, OMedia3DVector(200, 0, 0, 0), true);
    EXPECT_FLOAT_EQ(p.x, 200);
    EXPECT_EQ(CPhysics::GroundPolygonOf(handle), nullptr);  // an old ground polygon no longer resolves

    // The new records start at index 0 again, so the old handle would fit by index alone. Its
    // generation no longer matches, which keeps an object from taking a new polygon for the ground
    // it stood on before.
    CPhysics::Add3DTerrain(t.shape());  // the same index in a new generation
    EXPECT_EQ(CPhysics::GroundPolygonOf(handle), nullptr);
}

TEST_F(CollisionWorld, groundHandlesResolveToPolygonAndShape)
{
    CTestTerrain a, b;
    a.Floor(0, 0, 100, 100, 0);
    b.Floor(0, 0, 100, 100, 50);
    CPhysics::Add3DTerrain(a.shape());
    CPhysics::Add3DTerrain(b.shape());
    // Two records come from a and two from b, so index 3 is the second polygon of b.
    const PolyRecord& r = CPhysics::PolyRecords[3];
    EXPECT_EQ(CPhysics::GroundPolygonOf(r.handle), &b.polygon(1));
    EXPECT_EQ(CPhysics::GroundRecordOf(r.handle), &r);
    EXPECT_EQ(CPhysics::GroundShapeOf(r.shapeHandle), b.shape());
    EXPECT_EQ(CPhysics::ShapeHandle(b.shape()), r.shapeHandle);
    EXPECT_NE(CPhysics::ShapeHandle(a.shape()), r.shapeHandle);
    // A handle of 0, one that was never given out and a negative one all resolve to null and not
    // to some polygon.
    EXPECT_EQ(CPhysics::GroundPolygonOf(0), nullptr);
    EXPECT_EQ(CPhysics::GroundPolygonOf(12345), nullptr);
    EXPECT_EQ(CPhysics::GroundShapeOf(-1), nullptr);
}

// Values set before the object is added do not all survive: the ground point is zeroed in both its
// design and run-time form, and the position from SetPosition gives way to the design position.
TEST_F(CollisionWorld, addingAnObjectResetsItAndAppendsIt)
{
    CRecorder o("o");
    o.SetDesignGroundPoint(5, 6, 7);
    o.SetDesignPosition(1, 2, 3);
    o.SetPosition(9, 9, 9);
    CPhysics::Add3DObject(&o);
    EXPECT_EQ(o.GetDesignGroundPoint(), OMedia3DVector(0, 0, 0));
    EXPECT_EQ(o.GetGroundPoint(), OMedia3DVector(0, 0, 0));
    EXPECT_EQ(o.GetPosition(), OMedia3DVector(1, 2, 3));  // run-time values from the design ones
    ASSERT_EQ(CPhysics::ObjectList.size(), 1u);
    EXPECT_EQ(CPhysics::ObjectList[0], &o);
}

// The list does not filter duplicates, so removal has to take out every entry and not just the
// first.
TEST_F(CollisionWorld, objectAddedTwiceIsListedTwiceAndRemovedCompletely)
{
    CRecorder a("a"), b("b");
    CPhysics::Add3DObject(&a);
    CPhysics::Add3DObject(&b);
    CPhysics::Add3DObject(&a);
    EXPECT_EQ(CPhysics::ObjectList, (std::vector<CGameObject*>{&a, &b, &a}));
    CPhysics::RemoveObject(&a);
    EXPECT_EQ(CPhysics::ObjectList, (std::vector<CGameObject*>{&b}));
}

// The destructor itself must clear all entries; one left behind would be a dangling pointer for
// the next step.
TEST_F(CollisionWorld, deletingAnObjectAddedTwiceTakesItOutOfTheList)
{
    CRecorder keep("keep");
    auto* gone = new CRecorder("gone");
    CPhysics::Add3DObject(gone);
    CPhysics::Add3DObject(&keep);
    CPhysics::Add3DObject(gone);
    delete gone;
    EXPECT_EQ(CPhysics::ObjectList, (std::vector<CGameObject*>{&keep}));
}

TEST_F(CollisionWorld, resetEmptiesTheListAndTheTerrainButLeavesObjectsAlone)
{
    CTestTerrain t;
    t.Floor(-500, -500, 500, 500, 0);
    CPhysics::Add3DTerrain(t.shape());
    CRecorder o("o");
    o.SetDesignPosition(0, 100, 0);
    o.SetDesignVelocity(10, 0, 0);
    CPhysics::Add3DObject(&o);
    CPhysics::Reset();
    EXPECT_TRUE(CPhysics::ObjectList.empty());
    EXPECT_TRUE(CPhysics::PolyRecords.empty());
    // The object is no longer listed, so neither its velocity nor gravity acts on it.
    CPhysics::Step(0.1f);
    EXPECT_EQ(o.GetPosition(), OMedia3DVector(0, 100, 0));
    EXPECT_EQ(o.GetVelocity(), OMedia3DVector(10, 0, 0));

    // Adding it again is enough to make it move, so Reset left nothing in the object that blocks
    // it.
    CPhysics::Add3DObject(&o);
    CPhysics::Step(0.1f);
    EXPECT_NE(o.GetPosition(), OMedia3DVector(0, 100, 0));
}

TEST_F(CollisionWorld, removalDuringTheStepLeavesTheRestOfTheWalkIntact)
{
    // Deletes its victim from inside Landed, so the object list shrinks while CPhysics::Step is
    // still going through it.
    struct CDeleter : CRecorder {
        using CRecorder::CRecorder;
        CGameObject* victim = nullptr;
        void Landed() override
        {
            CRecorder::Landed();
            delete victim;  // an owner deleting what it made, in the middle of the step
            victim = nullptr;
        }
    };
    CTestTerrain t;
    t.Floor(-500, -500, 500, 500, 0);
    CPhysics::Add3DTerrain(t.shape());
    CDeleter first("first");
    auto* second = new CRecorder("second");
    CRecorder third("third");
    first.victim = second;
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (CGameObject* o : {static_cast<CGameObject*>(&first), static_cast<CGameObject*>(second),
                           static_cast<CGameObject*>(&third)}) {
        o->SetDesignRadius(10);
        // With radius 10 over a floor at height 0 each object starts just touching the ground, so
        // it lands within the first step.
        o->SetDesignPosition(0, 10, 0);
        CPhysics::Add3DObject(o);
    }
    CPhysics::Step(0.05f);
    // Exactly one landing: third was neither skipped nor visited twice when the entry before it
    // disappeared.
    EXPECT_EQ(third.Landings, 1);
    EXPECT_EQ(CPhysics::ObjectList, (std::vector<CGameObject*>{&first, &third}));
}

}  // namespace
