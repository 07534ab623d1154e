// What the parts of the collision world share and nobody else uses.
#pragma once
#include <cmath>

#include "toolkit/core/OMedia3DVector.h"

namespace CPhysics {

extern int ListWalks;       // > 0 while a walk over ObjectList runs
extern bool ListHasHoles;   // entries were nulled during a walk
/// Drops the holes a walk left, once no walk runs.
void CompactObjectList();

/// Keeps ObjectList's indices valid while it lives: removals leave holes until the last walk ends.
struct SListWalk {
    SListWalk() { ++ListWalks; }
    ~SListWalk()
    {
        --ListWalks;
        CompactObjectList();
    }
    SListWalk(const SListWalk&) = delete;
    SListWalk& operator=(const SListWalk&) = delete;
};

}  // namespace CPhysics

#include "game/physics/PolyGrid.h"
#include "game/physics/Segment.h"

namespace CPhysics {

/// The record of the last ray test's hit (HitPolygon's), or null.
extern const PolyRecord* HitRecord;

/// The contact pass that visits every pair of the list, with no broad phase; the tests and the
/// benchmarks compare the pass with it.
void CheckTouchesEveryPair(float dt);
/// When set, the world runs its plain passes, for the tests and benchmarks to compare with:
/// CheckTouches visits every pair, SnapToGround probes twice, sweeps and ray tests walk whole
/// cells and skip the box rejection.
extern bool UseReferencePasses;

/// Slack of the quick rejections, so that rounding never turns away a polygon the full test
/// would have met.
inline float RejectionSlack(const PolyRecord& r) { return 0.01f + 1e-5f * (std::fabs(r.centre.x) + std::fabs(r.centre.y) + std::fabs(r.centre.z) + r.radius); }

/// Whether the segment from a to b comes within a distance of a point, with the segment's own
/// terms worked out once for the many points of a cell walk.
struct SSegmentReach {
    float ax, ay, az, abx, aby, abz, len2;
    float lox, hix, loy, hiy, loz, hiz, size;  // the segment's box and the size of its coordinates
    bool boxFirst = !UseReferencePasses;
    SSegmentReach(const OMedia3DVector& a, const OMedia3DVector& b)
        : ax(a.x), ay(a.y), az(a.z), abx(b.x - a.x), aby(b.y - a.y), abz(b.z - a.z),
          len2(abx * abx + aby * aby + abz * abz), lox(std::fmin(a.x, b.x)), hix(std::fmax(a.x, b.x)),
          loy(std::fmin(a.y, b.y)), hiy(std::fmax(a.y, b.y)), loz(std::fmin(a.z, b.z)), hiz(std::fmax(a.z, b.z)),
          size(std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z) + std::fabs(b.x) + std::fabs(b.y) + std::fabs(b.z))
    {
    }
    /// True only when the point lies farther than `reach` outside the segment's box on some axis,
    /// by a margin far above the rounding of the full test, which then answers false as well.
    bool SurelyBeyond(float cx, float cy, float cz, float reach) const { return SurelyBeyondBy(cx, cy, cz, reach, size); }
    /// SurelyBeyond with the margin of coordinates of the given size (at least this segment's).
    bool SurelyBeyondBy(float cx, float cy, float cz, float reach, float coordinates) const
    {
        if (!(reach < 1e18f))
            return false;
        const float m = reach * 1.0001f + 1e-4f * (std::fabs(cx) + std::fabs(cy) + std::fabs(cz) + coordinates) + 1e-3f;
        return cx - hix > m || lox - cx > m || cz - hiz > m || loz - cz > m || cy - hiy > m || loy - cy > m;
    }
    bool Reaches(float cx, float cy, float cz, float reach) const
    {
        return !(boxFirst && SurelyBeyond(cx, cy, cz, reach)) && Within(cx, cy, cz, reach);
    }
    /// Reaches without the box.
    bool Within(float cx, float cy, float cz, float reach) const
    {
        const float acx = cx - ax, acy = cy - ay, acz = cz - az;
        float k = len2 > 0.0f ? (acx * abx + acy * aby + acz * abz) / len2 : 0.0f;
        k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
        const float dx = acx - abx * k, dy = acy - aby * k, dz = acz - abz * k;
        return dx * dx + dy * dy + dz * dz <= reach * reach;
    }
};

/// Whether the segment from a to b comes within `reach` of point c.
inline bool SegmentReaches(const OMedia3DVector& a, const OMedia3DVector& b, const OMedia3DVector& c, float reach)
{
    return SSegmentReach(a, b).Reaches(c.x, c.y, c.z, reach);
}

/// True only when the ray test of the segment from `from` to `to` (its box and direction as
/// given) surely misses the record's triangle: both ends lie on one side of the triangle's plane,
/// or the segment's box and the box of the corners lie apart on some axis, by a margin far above
/// the rounding of the ray test. The rounding of where the segment meets the plane grows as it
/// turns toward the plane, so the boxes are compared only for a segment within 60 degrees of the
/// plane's normal, with twice the margin.
inline bool SurelyMissed(const OMedia3DVector& from, const OMedia3DVector& to, const SSegmentReach& segment,
                         const SSegmentDirection& direction, const PolyRecord& r)
{
    if (!(r.planeScale < 1e6f))
        return false;
    const float m = (1e-4f * (segment.size + r.cornerSize) + 1e-3f) * r.planeScale;
    const OMedia3DVector& u = r.plane;
    const float sf = u.x * (from.x - r.a.x) + u.y * (from.y - r.a.y) + u.z * (from.z - r.a.z);
    const float st = u.x * (to.x - r.a.x) + u.y * (to.y - r.a.y) + u.z * (to.z - r.a.z);
    if ((sf > m && st > m) || (sf < -m && st < -m))
        return true;
    const OMedia3DVector& d = direction.unit;
    const float along = d.x * u.x + d.y * u.y + d.z * u.z;
    if (!(direction.length > 0.0f) || !(4.0f * along * along >= 1.0f))
        return false;
    const float m2 = 2.0f * m;
    return segment.lox - r.high.x > m2 || r.low.x - segment.hix > m2 || segment.loz - r.high.z > m2 ||
           r.low.z - segment.hiz > m2 || segment.loy - r.high.y > m2 || r.low.y - segment.hiy > m2;
}

/// A nearest-hit probe of the floor grid (ProbeWorld's walk), with its answer kept apart from the
/// world's ray-test results until ApplyProbe, so that two probes can share one walk.
struct SFloorProbe {
    SFloorProbe(const OMedia3DVector& from, const OMedia3DVector& to, bool bothSides);
    void Visit(const SCellEntry& e);
    /// Visit of an entry that passed the ray rejection.
    void VisitReached(const SCellEntry& e);

    OMedia3DVector from, to;
    SSegment fresh;
    SSegmentDirection direction;  // fresh's
    SSegmentReach reach;
    bool bothSides;
    float best;                         // distance of the nearest hit so far
    const PolyRecord* found = nullptr;  // its record
    SSegment nearest;                   // its segment, ending at the hit point
};
void WalkFloor(SFloorProbe& probe);
/// Both walks, as WalkFloor (first) then WalkFloor (second) make them; one walk when both
/// segments lie within one part of one cell.
void WalkFloorTogether(SFloorProbe& first, SFloorProbe& second);
/// Leaves the probe's answer in the world's results, as ProbeWorld does; true on a hit.
bool ApplyProbe(const SFloorProbe& probe);

/// Whether a segment can meet the polygon at all: the polygon lies within its record's sphere.
inline bool SegmentMayHit(const OMedia3DVector& a, const OMedia3DVector& b, const PolyRecord& r)
{
    return SegmentReaches(a, b, r.centre, r.radius + RejectionSlack(r));
}

}  // namespace CPhysics
