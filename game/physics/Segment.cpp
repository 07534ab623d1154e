/*
 * Builds segments from point pairs, tests them against triangles and finds nearest points on
 * segments and triangle edges. A polygon test runs through PolygonTriangle, which picks and orders
 * the corners, into the triangle test, which works with the length and unit direction from
 * DirectionOf. A hit changes only the segment's end, while its stored direction keeps the full
 * original length. A later test of the same segment can therefore accept a farther triangle and
 * move the end outward, so a caller that wants the nearest hit must compare distances.
 */
#include "game/physics/Segment.h"

#include <utility>

#include "toolkit/assets/OMedia3DShape.h"

SSegment MakeSegment(const OMedia3DVector& start, const OMedia3DVector& end)
{
    OMedia3DVector d = end - start;
    d.w = 0;
    return {start, d, end};
}

SSegmentDirection DirectionOf(const SSegment& segment)
{
    const float length = segment.direction.quick_magnitude();
    // Negated so that a NaN length also ends here instead of being divided by.
    if (!(length > 0.0f))
        return {length, OMedia3DVector(0, 0, 0, 0)};
    return {length, segment.direction / length};
}

bool RayTriangleIntersect(SSegment& segment, const OMedia3DVector& a, const OMedia3DVector& b,
                          const OMedia3DVector& c, float& u, float& v, float& distance, bool bothSides)
{
    return RayTriangleIntersect(segment, DirectionOf(segment), a, b, c, u, v, distance, bothSides);
}

bool RayTriangleIntersect(SSegment& segment, const SSegmentDirection& direction, const OMedia3DVector& a,
                          const OMedia3DVector& b, const OMedia3DVector& c, float& u, float& v, float& distance,
                          bool bothSides)
{
    const float length = direction.length;
    if (!(length > 0.0f))
        return false;
    const OMedia3DVector& d = direction.unit;
    const OMedia3DVector e1 = b - a;
    const OMedia3DVector e2 = c - a;
    const OMedia3DVector q1 = d.cross(e2);
    // det equals -d . (e1 x e2): negative when the segment runs along (b - a) x (c - a), near zero
    // when it runs level with the plane. With e1 = (10, 0, 0), e2 = (0, 0, 10) and d = (0, -1, 0),
    // q1 is (-10, 0, 0) and det is -100.
    const float det = e1.dot(q1);
    if (!(det <= -kPhysicsEpsilon || (bothSides && det >= kPhysicsEpsilon)))
        return false;
    const float inv = 1.0f / det;
    const OMedia3DVector s = segment.start - a;
    u = s.dot(q1) * inv;
    if (u < 0.0f || u > 1.0f)
        return false;
    const OMedia3DVector q2 = s.cross(e1);
    v = d.dot(q2) * inv;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    distance = e2.dot(q2) * inv;
    // A start on the plane counts, at distance 0; a segment that only just reaches it, with
    // distance equal to length, does not.
    if (distance < 0.0f || !(distance < length))
        return false;
    segment.end.x = segment.start.x + d.x * distance;
    segment.end.y = segment.start.y + d.y * distance;
    segment.end.z = segment.start.z + d.z * distance;
    return true;
}

bool PolygonTriangle(const OMedia3DShape& shape, const OMedia3DPolygon& polygon, OMedia3DVector& a,
                     OMedia3DVector& b, OMedia3DVector& c)
{
    const auto& vertices = shape.vertices();
    if (polygon.get_num_points() < 3)
        return false;
    const uint32_t ia = polygon.get_point(0), ib = polygon.get_point(1), ic = polygon.get_point(2);
    // Checked before the reads below, so a, b and c stay untouched on failure.
    if (ia >= vertices.size() || ib >= vertices.size() || ic >= vertices.size())
        return false;
    a = vertices[ia];
    b = vertices[ib];
    c = vertices[ic];
    // The one-sided test counts a triangle hit along (b - a) x (c - a); the front of a polygon is
    // the side its stored normal faces, so a triangle that winds toward the normal is turned.
    if ((b - a).cross(c - a).dot(polygon.get_normal()) > 0.0f)
        std::swap(b, c);
    return true;
}

bool RayHitsPolygon(SSegment& segment, const OMedia3DShape* shape, const OMedia3DPolygon* polygon,
                    const OMedia3DVector& offset, float& distance, bool bothSides)
{
    OMedia3DVector a, b, c;
    if (!shape || !polygon || !PolygonTriangle(*shape, *polygon, a, b, c))
        return false;
    // The offset's w is replaced by 0, so a point with w 1 can serve as the offset.
    const OMedia3DVector o(offset.x, offset.y, offset.z, 0);
    float u, v;
    return RayTriangleIntersect(segment, a + o, b + o, c + o, u, v, distance, bothSides);
}

OMedia3DVector ClosestPointOnSegment(const OMedia3DVector& a, const OMedia3DVector& b, const OMedia3DVector& p)
{
    OMedia3DVector ab = b - a;
    ab.w = 0;
    const float length = ab.quick_magnitude();
    if (length == 0.0f)
        return a;
    const OMedia3DVector e = ab / length;
    // e has unit length, so k is the distance from a along the segment and compares directly with
    // length.
    const float k = (p - a).dot(e);
    if (k < 0.0f)
        return a;
    if (k > length)
        return b;
    return a + e * k;
}

OMedia3DVector ClosestPointOnTriangleEdges(const OMedia3DVector& p, const OMedia3DVector& a, const OMedia3DVector& b,
                                           const OMedia3DVector& c)
{
    const OMedia3DVector c1 = ClosestPointOnSegment(a, b, p);
    const OMedia3DVector c2 = ClosestPointOnSegment(b, c, p);
    const OMedia3DVector c3 = ClosestPointOnSegment(c, a, p);
    const float d1 = (p - c1).quick_magnitude();
    const float d2 = (p - c2).quick_magnitude();
    const float d3 = (p - c3).quick_magnitude();
    // The strict comparisons make the tie rule: equal d1 and d2 drop c1 here, and an equal d3 then
    // beats c2.
    if (d2 > d1)
        return d3 > d1 ? c1 : c3;
    return d3 > d2 ? c2 : c3;
}
