// Line segments and the small geometry the collision world's sweeps and ray tests share: the
// segment/triangle test, and the closest points on a segment and on a triangle's edges.
#pragma once
#include "toolkit/core/OMedia3DVector.h"

class OMedia3DShape;
class OMedia3DPolygon;

/// Below this a length or determinant counts as zero.
inline constexpr float kPhysicsEpsilon = 1.1920929e-7f;

/// A segment from start to end. A successful ray/triangle test moves the end onto the hit.
struct SSegment {
    OMedia3DVector start;      // w as given
    OMedia3DVector direction;  // end - start, w 0
    OMedia3DVector end;        // w as given
};

SSegment MakeSegment(const OMedia3DVector& start, const OMedia3DVector& end);

/// Segment against the triangle (a, b, c). Counted from one side only unless bothSides: the side
/// from which the segment runs along (b - a) x (c - a). On a hit the segment's end becomes the
/// hit point (its w kept) and the result is true. u, v and distance (from the start) are written
/// as soon as they are known, also when the test then fails. A zero-length segment hits nothing.
bool RayTriangleIntersect(SSegment& segment, const OMedia3DVector& a, const OMedia3DVector& b,
                          const OMedia3DVector& c, float& u, float& v, float& distance, bool bothSides);

/// A segment's length and unit direction as RayTriangleIntersect works them out, for a walk that
/// tests one segment against many triangles (the test moves only the segment's end).
struct SSegmentDirection {
    float length;
    OMedia3DVector unit;  // undefined when the length is not above 0
};
SSegmentDirection DirectionOf(const SSegment& segment);

/// RayTriangleIntersect with the segment's direction already worked out (DirectionOf).
bool RayTriangleIntersect(SSegment& segment, const SSegmentDirection& direction, const OMedia3DVector& a,
                          const OMedia3DVector& b, const OMedia3DVector& c, float& u, float& v, float& distance,
                          bool bothSides);

/// The triangle of a polygon's corners 0, 1 and 2, ordered so that a one-sided test counts the
/// polygon only from its front (the side its stored normal faces), whichever way the mesh
/// winds. False for a polygon with fewer than three corners or a corner without a vertex.
bool PolygonTriangle(const OMedia3DShape& shape, const OMedia3DPolygon& polygon, OMedia3DVector& a,
                     OMedia3DVector& b, OMedia3DVector& c);

/// Segment against the triangle of a polygon (see PolygonTriangle), each corner moved by offset.
bool RayHitsPolygon(SSegment& segment, const OMedia3DShape* shape, const OMedia3DPolygon* polygon,
                    const OMedia3DVector& offset, float& distance, bool bothSides);

/// The point of the segment from a to b nearest to p (a when a and b coincide).
OMedia3DVector ClosestPointOnSegment(const OMedia3DVector& a, const OMedia3DVector& b, const OMedia3DVector& p);

/// The point of the edges (a, b), (b, c), (c, a) nearest to p; a tie goes to the later edge.
OMedia3DVector ClosestPointOnTriangleEdges(const OMedia3DVector& p, const OMedia3DVector& a, const OMedia3DVector& b,
                                           const OMedia3DVector& c);
