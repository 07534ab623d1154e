/*
 * Checks the segment geometry on small triangles whose results can be worked out by hand. The
 * parameterized suites run one body over a table of cases: rays against a fixed level triangle,
 * nearest points on a segment and on that triangle's edges, and polygon winding against the stored
 * normal. The single tests pin down the side effects and edge cases, such as the moved end,
 * outputs written by a failed test, unusable corners and the polygon offset.
 */
#include "game/physics/Segment.h"

#include <gtest/gtest.h>

#include "toolkit/assets/OMedia3DShape.h"

namespace {

OMedia3DVector Pt(float x, float y, float z) { return {x, y, z, 1}; }

// A level triangle whose (b - a) x (c - a) points down: a downward segment meets it one-sided.
const OMedia3DVector kA = Pt(0, 0, 0), kB = Pt(10, 0, 0), kC = Pt(0, 0, 10);

// One segment against the triangle kA, kB, kC; why is printed when an expectation fails.
struct RayCase {
    const char* why;
    OMedia3DVector from, to;
    bool bothSides;
    bool hit;
};

class RayTriangle : public ::testing::TestWithParam<RayCase> {};

// On a hit the end must lie in the triangle's plane, y = 0, and the returned distance must match
// how far that end is from the start.
TEST_P(RayTriangle, acceptsOnlyWhatTheSignRuleAndTheSegmentAllow)
{
    const RayCase& c = GetParam();
    SSegment s = MakeSegment(c.from, c.to);
    float u = -99, v = -99, d = -99;
    EXPECT_EQ(RayTriangleIntersect(s, kA, kB, kC, u, v, d, c.bothSides), c.hit) << c.why;
    if (c.hit) {
        EXPECT_NEAR(s.end.y, 0, 1e-5) << c.why;
        EXPECT_NEAR(d, (s.end - c.from).quick_magnitude(), 1e-4) << c.why;
    } else {
        EXPECT_EQ(s.end, c.to) << c.why;  // a miss leaves the end alone
    }
}

// The misses each stop at a different check. The level segment has det 0, which even bothSides
// rejects. The one that stops short is 4.5 long with the plane 5 away, the one ending on the plane
// has distance 5 equal to its length, and the one starting past it gets distance -1. At x = -1, u
// is -0.1. The slanted segment crosses y = 0 at (1, 0, 2), inside the triangle.
INSTANTIATE_TEST_SUITE_P(
    Segment, RayTriangle,
    ::testing::Values(RayCase{"down through the front", Pt(1, 5, 2), Pt(1, -5, 2), false, true},
                      RayCase{"up through the back", Pt(1, -5, 2), Pt(1, 5, 2), false, false},
                      RayCase{"up through the back, both sides", Pt(1, -5, 2), Pt(1, 5, 2), true, true},
                      RayCase{"slanted", Pt(-3, 5, 2), Pt(5, -5, 2), false, true},
                      RayCase{"level with the plane", Pt(-5, 0, 2), Pt(15, 0, 2), true, false},
                      RayCase{"stops short", Pt(1, 5, 2), Pt(1, 0.5f, 2), false, false},
                      RayCase{"ends on the plane", Pt(1, 5, 2), Pt(1, 0, 2), false, false},
                      RayCase{"starts past it", Pt(1, -1, 2), Pt(1, -5, 2), false, false},
                      RayCase{"beside it", Pt(8, 5, 8), Pt(8, -5, 8), false, false},
                      RayCase{"before its first edge", Pt(-1, 5, 2), Pt(-1, -5, 2), false, false},
                      RayCase{"zero length", Pt(1, 0, 2), Pt(1, 0, 2), true, false}));

TEST(Segment, hitMovesTheEndOntoTheTriangleAndKeepsItsW)
{
    SSegment s = MakeSegment(Pt(1, 5, 2), OMedia3DVector(1, -5, 2, 7));
    // The ends carry different w, 1 and 7, yet the direction must still have w 0.
    EXPECT_EQ(s.direction.w, 0);
    float u, v, d;
    ASSERT_TRUE(RayTriangleIntersect(s, kA, kB, kC, u, v, d, false));
    EXPECT_FLOAT_EQ(s.end.x, 1);
    EXPECT_FLOAT_EQ(s.end.y, 0);
    EXPECT_FLOAT_EQ(s.end.z, 2);
    EXPECT_EQ(s.end.w, 7);
    EXPECT_FLOAT_EQ(d, 5);
    // The hit (1, 0, 2) is a tenth of the way along the 10-long side to kB and two tenths along
    // the one to kC.
    EXPECT_FLOAT_EQ(u, 0.1f);  // barycentric: u along b - a, v along c - a
    EXPECT_FLOAT_EQ(v, 0.2f);
}

TEST(Segment, outValuesAreWrittenEvenWhenTheTestFails)
{
    SSegment s = MakeSegment(Pt(8, 5, 8), Pt(8, -5, 8));  // u is fine, u + v is not
    float u = -99, v = -99, d = -99;
    EXPECT_FALSE(RayTriangleIntersect(s, kA, kB, kC, u, v, d, false));
    // u passes its own range check, then v is stored before u + v = 1.6 is rejected, so both hold
    // values while the distance does not.
    EXPECT_FLOAT_EQ(u, 0.8f);
    EXPECT_FLOAT_EQ(v, 0.8f);
    EXPECT_EQ(d, -99);  // never reached
}

// A query point and its expected nearest point, shared by the segment and the triangle edge
// suites.
struct ClosestCase {
    OMedia3DVector p, expected;
};

class ClosestOnSegment : public ::testing::TestWithParam<ClosestCase> {};

TEST_P(ClosestOnSegment, clampsToTheEnds)
{
    EXPECT_EQ(ClosestPointOnSegment(Pt(0, 0, 0), Pt(10, 0, 0), GetParam().p), GetParam().expected);
}

// The points project to -5, 15, 4 and 10 along a segment of length 10. The first two are clamped
// to an end; the last equals the length, so it passes both clamps and is computed as the end
// itself.
INSTANTIATE_TEST_SUITE_P(Segment, ClosestOnSegment,
                         ::testing::Values(ClosestCase{Pt(-5, 3, 0), Pt(0, 0, 0)}, ClosestCase{Pt(15, 3, 0), Pt(10, 0, 0)},
                                           ClosestCase{Pt(4, 3, -2), Pt(4, 0, 0)}, ClosestCase{Pt(10, 1, 0), Pt(10, 0, 0)}));

TEST(Segment, closestPointOnAZeroLengthSegmentIsItsStart)
{
    // Without the zero-length check the direction would come from a division by zero.
    EXPECT_EQ(ClosestPointOnSegment(Pt(3, 4, 5), Pt(3, 4, 5), Pt(9, 9, 9)), OMedia3DVector(3, 4, 5));
}

class ClosestOnEdges : public ::testing::TestWithParam<ClosestCase> {};

TEST_P(ClosestOnEdges, picksTheNearestEdgeAndTheLaterOneOnATie)
{
    EXPECT_EQ(ClosestPointOnTriangleEdges(GetParam().p, kA, kB, kC), GetParam().expected);
}

// In the tie, (2, 0, 0) and (0, 0, 2) both lie sqrt(29) from the point, while the nearest point of
// edge (b, c), (5, 0, 5), is sqrt(43) away; the later edge (c, a) wins.
INSTANTIATE_TEST_SUITE_P(Segment, ClosestOnEdges,
                         ::testing::Values(ClosestCase{Pt(5, 0, -3), Pt(5, 0, 0)},   // edge (a, b)
                                           ClosestCase{Pt(6, 0, 6), Pt(5, 0, 5)},    // edge (b, c)
                                           ClosestCase{Pt(-3, 0, 5), Pt(0, 0, 5)},   // edge (c, a)
                                           ClosestCase{Pt(2, 5, 2), Pt(0, 0, 2)}));  // (a, b) and (c, a) tie

// ---- polygons

struct WindingCase {
    OMedia3DVector normal;
    // True when b and c are expected to come back swapped.
    bool turned;
};

class PolygonWinding : public ::testing::TestWithParam<WindingCase> {};

// The mesh order gives (b - a) x (c - a) = (0, 100, 0). Its dot product with the upward normal is
// 100, so the corners are swapped; with the downward normal it is -100 and they stay.
TEST_P(PolygonWinding, triangleIsOrderedSoThatItsFrontCounts)
{
    OMedia3DShape shape;
    shape.vertices() = {Pt(0, 0, 0), Pt(0, 0, 10), Pt(10, 0, 0)};  // (b - a) x (c - a) points up
    OMedia3DPolygon p;
    p.corners = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    p.set_normal(GetParam().normal);
    OMedia3DVector a, b, c;
    ASSERT_TRUE(PolygonTriangle(shape, p, a, b, c));
    EXPECT_EQ(a, shape.vertices()[0]);
    EXPECT_EQ(b, shape.vertices()[GetParam().turned ? 2 : 1]);
    EXPECT_EQ(c, shape.vertices()[GetParam().turned ? 1 : 2]);

    // Either way the polygon is met from the side its normal faces.
    const float up = GetParam().normal.y;
    // up is 1 or -1, so this segment starts on the side the normal faces and the one called back
    // starts on the opposite side.
    SSegment s = MakeSegment(Pt(2, 5 * up, 2), Pt(2, -5 * up, 2));
    float d;
    EXPECT_TRUE(RayHitsPolygon(s, &shape, &p, OMedia3DVector(0, 0, 0, 1), d, false));
    SSegment back = MakeSegment(Pt(2, -5 * up, 2), Pt(2, 5 * up, 2));
    EXPECT_FALSE(RayHitsPolygon(back, &shape, &p, OMedia3DVector(0, 0, 0, 1), d, false));
}

INSTANTIATE_TEST_SUITE_P(Segment, PolygonWinding,
                         ::testing::Values(WindingCase{OMedia3DVector(0, 1, 0, 0), true},
                                           WindingCase{OMedia3DVector(0, -1, 0, 0), false}));

TEST(Segment, polygonWithoutThreeUsableCornersHasNoTriangle)
{
    OMedia3DShape shape;
    shape.vertices() = {Pt(0, 0, 0), Pt(0, 0, 10), Pt(10, 0, 0)};
    OMedia3DPolygon p;
    OMedia3DVector a, b, c;
    p.corners = {{0, 0, 0}, {1, 0, 0}};
    EXPECT_FALSE(PolygonTriangle(shape, p, a, b, c));
    // Three corners now, but the last one asks for vertex 3 and the shape has only 0 to 2.
    p.corners = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    EXPECT_FALSE(PolygonTriangle(shape, p, a, b, c));
    float d;
    SSegment s = MakeSegment(Pt(2, 5, 2), Pt(2, -5, 2));
    // bothSides is true, so the miss cannot come from the side rule; the corner still points past
    // the vertices.
    EXPECT_FALSE(RayHitsPolygon(s, &shape, &p, OMedia3DVector(0, 0, 0, 1), d, true));
    EXPECT_FALSE(RayHitsPolygon(s, nullptr, nullptr, OMedia3DVector(0, 0, 0, 1), d, true));
}

TEST(Segment, polygonTestMovesTheTriangleByTheOffset)
{
    OMedia3DShape shape;
    shape.vertices() = {Pt(0, 0, 0), Pt(0, 0, 10), Pt(10, 0, 0)};
    OMedia3DPolygon p;
    p.corners = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    p.set_normal(OMedia3DVector(0, 1, 0, 0));
    SSegment s = MakeSegment(Pt(2, 500, 2), Pt(2, -500, 2));
    float d;
    ASSERT_TRUE(RayHitsPolygon(s, &shape, &p, OMedia3DVector(0, 100, 0, 1), d, false));
    // The triangle lies at y = 0 and is lifted to 100, which the segment from y = 500 meets after
    // 400; an ignored offset would give 0 and 500.
    EXPECT_FLOAT_EQ(s.end.y, 100);
    EXPECT_FLOAT_EQ(d, 400);
}

}  // namespace
