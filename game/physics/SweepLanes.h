// The quick rejections of a cell's entries, four at a time (the sweep's sphere and plane tests,
// the ray walks' reach): the same arithmetic as the one-entry forms kept here beside them, lane
// by lane, so that both pass the same entries.
#pragma once
#if defined(__SSE2__) && !defined(TP_PORTABLE_LANES)
#include <emmintrin.h>
#define TP_LANES_KIND sse2_lanes
#else
#include "game/physics/PortableLanes.h"
#define TP_LANES_KIND portable_lanes
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "game/physics/Physics.h"
#include "game/physics/PhysicsPrivate.h"

namespace CPhysics {

/// Whether a sphere of radius r swept from the start of `path` to `at` (the target as a segment)
/// may meet the entry's polygon: the face test's segment stays within r |n| of the path, and an
/// edge point lies no nearer the target than the record's sphere allows. `bound` is the sweep's
/// edge bound (-1: none).
[[gnu::always_inline]] inline bool MayCollide(const SCellEntry& e, const SSegmentReach& path, const SSegmentReach& at,
                                              float r, bool edges, float bound)
{
    if (!e.testable)
        return false;
    const bool edgeReach = edges && e.wall;
    if (edgeReach && bound == -1.0f)
        return true;
    const float faceReach = e.radius + r * e.normalLength + e.slack;
    const float edgeReachBy = e.radius + bound + e.slack;
    if (path.boxFirst) {
        // The target lies in the path's box, so a centre beyond that box by the larger reach's
        // margin is beyond both reaches: one look at the box for the two.
        const float reach = edgeReach ? std::max(faceReach, edgeReachBy) : faceReach;
        const SSegmentReach& wider = at.size > path.size ? at : path;
        if (path.SurelyBeyondBy(e.cx, e.cy, e.cz, reach, wider.size))
            return false;
        if (path.Within(e.cx, e.cy, e.cz, faceReach))
            return true;
        return edgeReach && at.Reaches(e.cx, e.cy, e.cz, edgeReachBy);
    }
    if (path.Reaches(e.cx, e.cy, e.cz, faceReach))
        return true;
    return edgeReach && at.Reaches(e.cx, e.cy, e.cz, edgeReachBy);
}

// What of the full contact test of a sphere of radius r swept from p to t can succeed on the
// record's triangle. The face test cannot when its segment (p to the sphere's deepest point) does
// not cross the triangle's plane from its front; the edge test cannot when the plane lies beyond the edge
// bound, when the centre lies beyond it outside the corners' box (which holds every edge point)
// or, for an object without precise collision, when every corner lies below the centre. Each
// by a margin far above the rounding of the full test, which then answers false as well.
// `bound` is the sweep's edge bound (-1: none).
struct SPlaneSides {
    bool face, edge;
};
inline SPlaneSides PlaneSides(const PolyRecord& rec, const OMedia3DVector& p, const OMedia3DVector& t, float r, bool edges,
                              bool precise, float bound)
{
    const OMedia3DVector& n = rec.normal;
    const bool edgeTest = edges && n.y > -kSteepNormalY && n.y < kSteepNormalY;
    if (!(rec.planeScale < 1e6f))
        return {true, edgeTest};
    const OMedia3DVector& a = rec.a;
    const float size = std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z) + std::fabs(t.x) + std::fabs(t.y) +
                       std::fabs(t.z) + rec.cornerSize + 3 * r * rec.normalLength;
    const float margin = (1e-4f * size + 1e-3f) * rec.planeScale;
    if (!(margin < 1e18f))
        return {true, edgeTest};
    const OMedia3DVector& u = rec.plane;
    const float sp = u.x * (p.x - a.x) + u.y * (p.y - a.y) + u.z * (p.z - a.z);
    const float dx = t.x - n.x * r, dy = std::max(t.y - n.y * r, t.y), dz = t.z - n.z * r;
    const float sd = u.x * (dx - a.x) + u.y * (dy - a.y) + u.z * (dz - a.z);
    // Counted from one side only: the segment must start on the side (b - a) x (c - a) faces
    // away from and end on the side it faces.
    bool face = sp < margin && sd > -margin;
    const OMedia3DVector& lo = rec.low;
    const OMedia3DVector& hi = rec.high;
    if (face) {
        // The face test's hit lies on its segment and in the corners' box. Where the segment
        // meets the plane at a shallow angle its rounding grows, so only a crossing within 60
        // degrees of the plane's normal is judged, with twice the margin.
        const float rise = sd - sp;
        const float lx = dx - p.x, ly = dy - p.y, lz = dz - p.z;
        if (rise > 0.0f && 4.0f * rise * rise >= lx * lx + ly * ly + lz * lz) {
            const float m = 2.0f * margin;
            face = !(std::min(p.x, dx) - hi.x > m || lo.x - std::max(p.x, dx) > m || std::min(p.z, dz) - hi.z > m ||
                     lo.z - std::max(p.z, dz) > m || std::min(p.y, dy) - hi.y > m || lo.y - std::max(p.y, dy) > m);
        }
    }
    if (!edgeTest || (!precise && rec.top + margin < t.y))
        return {face, false};
    // An edge pushes only a centre in front of its point along the normal: none when every
    // point of the triangle lies in front of the centre.
    const float front = n.x * (t.x - a.x) + n.y * (t.y - a.y) + n.z * (t.z - a.z);
    if (rec.edgeLow - front > margin * rec.normalLength)
        return {face, false};
    if (bound == -1.0f)
        return {face, true};
    const float reach = bound + margin;
    const float st = u.x * (t.x - a.x) + u.y * (t.y - a.y) + u.z * (t.z - a.z);
    if (std::fabs(st) > reach)
        return {face, false};
    const bool outside = t.x - hi.x > reach || lo.x - t.x > reach || t.z - hi.z > reach || lo.z - t.z > reach ||
                         t.y - hi.y > reach || lo.y - t.y > reach;
    if (outside || precise)
        return {face, !outside};
    // Without precise collision the nearest edge point must not lie below the centre: every edge
    // point at or above it lies in the x/z box of the corners and edge crossings at that height.
    const float y0 = t.y - margin;
    float bx0 = std::numeric_limits<float>::infinity(), bx1 = -bx0, bz0 = bx0, bz1 = -bx0;
    auto take = [&](float x, float z) {
        bx0 = std::min(bx0, x);
        bx1 = std::max(bx1, x);
        bz0 = std::min(bz0, z);
        bz1 = std::max(bz1, z);
    };
    const OMedia3DVector* corners[3] = {&a, &rec.b, &rec.c};
    for (int k = 0; k < 3; ++k) {
        const OMedia3DVector& q = *corners[k];
        const OMedia3DVector& w = *corners[(k + 1) % 3];
        if (q.y >= y0)
            take(q.x, q.z);
        if ((q.y < y0) != (w.y < y0)) {
            const float f = (y0 - q.y) / (w.y - q.y);
            take(q.x + (w.x - q.x) * f, q.z + (w.z - q.z) * f);
        }
    }
    const float gx = std::max({bx0 - t.x, t.x - bx1, 0.0f}), gz = std::max({bz0 - t.z, t.z - bz1, 0.0f});
    return {face, !(gx * gx + gz * gz > reach * reach)};
}

// The lane classes by the kind of lanes they are built on, so both kinds can live in one program.
inline namespace TP_LANES_KIND {

/// What the four-lane rejections share: a segment in lanes and SSegmentReach's tests on four
/// points, with the same arithmetic.
struct SLaneMath {
    // A segment's terms in every lane.
    struct SLaneSegment {
        explicit SLaneSegment(const SSegmentReach& s)
            : ax(_mm_set1_ps(s.ax)), ay(_mm_set1_ps(s.ay)), az(_mm_set1_ps(s.az)), abx(_mm_set1_ps(s.abx)),
              aby(_mm_set1_ps(s.aby)), abz(_mm_set1_ps(s.abz)), len2(_mm_set1_ps(s.len2)), lox(_mm_set1_ps(s.lox)),
              hix(_mm_set1_ps(s.hix)), loy(_mm_set1_ps(s.loy)), hiy(_mm_set1_ps(s.hiy)), loz(_mm_set1_ps(s.loz)),
              hiz(_mm_set1_ps(s.hiz))
        {
        }
        __m128 ax, ay, az, abx, aby, abz, len2, lox, hix, loy, hiy, loz, hiz;
    };

    static __m128 select(__m128 mask, __m128 yes, __m128 no)
    {
        return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
    }
    // The flags' word as the fourth float of an entry's second vector holds them (little-endian).
    static constexpr int kTestableBit = 1 << (8 * (offsetof(SCellEntry, testable) - offsetof(SCellEntry, rayReach) - 4));
    static constexpr int kWallBit = 1 << (8 * (offsetof(SCellEntry, wall) - offsetof(SCellEntry, rayReach) - 4));
    static_assert(offsetof(SCellEntry, cy) == offsetof(SCellEntry, cx) + 4 && offsetof(SCellEntry, cz) == offsetof(SCellEntry, cx) + 8 &&
                      offsetof(SCellEntry, radius) == offsetof(SCellEntry, cx) + 12,
                  "an entry's centre and radius side by side");
    static_assert(offsetof(SCellEntry, normalLength) == offsetof(SCellEntry, slack) + 4 &&
                      offsetof(SCellEntry, rayReach) == offsetof(SCellEntry, slack) + 8 &&
                      offsetof(SCellEntry, testable) == offsetof(SCellEntry, slack) + 12 &&
                      offsetof(SCellEntry, wall) == offsetof(SCellEntry, slack) + 13 && sizeof(bool) == 1,
                  "an entry's slack, |normal|, ray reach and flags side by side");
    static __m128 fabs(__m128 v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }

    // SSegmentReach::SurelyBeyondBy.
    static __m128 surelyBeyond(const SLaneSegment& s, __m128 cx, __m128 cy, __m128 cz, __m128 reach, __m128 coordinates)
    {
        const __m128 sizes = _mm_add_ps(_mm_add_ps(_mm_add_ps(fabs(cx), fabs(cy)), fabs(cz)), coordinates);
        const __m128 m = _mm_add_ps(_mm_add_ps(_mm_mul_ps(reach, _mm_set1_ps(1.0001f)), _mm_mul_ps(_mm_set1_ps(1e-4f), sizes)),
                                    _mm_set1_ps(1e-3f));
        __m128 out = _mm_cmpgt_ps(_mm_sub_ps(cx, s.hix), m);
        out = _mm_or_ps(out, _mm_cmpgt_ps(_mm_sub_ps(s.lox, cx), m));
        out = _mm_or_ps(out, _mm_cmpgt_ps(_mm_sub_ps(cz, s.hiz), m));
        out = _mm_or_ps(out, _mm_cmpgt_ps(_mm_sub_ps(s.loz, cz), m));
        out = _mm_or_ps(out, _mm_cmpgt_ps(_mm_sub_ps(cy, s.hiy), m));
        out = _mm_or_ps(out, _mm_cmpgt_ps(_mm_sub_ps(s.loy, cy), m));
        return _mm_and_ps(_mm_cmplt_ps(reach, _mm_set1_ps(1e18f)), out);
    }
    // SSegmentReach::Within.
    static __m128 within(const SLaneSegment& s, __m128 cx, __m128 cy, __m128 cz, __m128 reach)
    {
        const __m128 abx = s.abx, aby = s.aby, abz = s.abz, len2 = s.len2;
        const __m128 zero = _mm_setzero_ps();
        const __m128 acx = _mm_sub_ps(cx, s.ax);
        const __m128 acy = _mm_sub_ps(cy, s.ay);
        const __m128 acz = _mm_sub_ps(cz, s.az);
        const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(acx, abx), _mm_mul_ps(acy, aby)), _mm_mul_ps(acz, abz));
        __m128 k = select(_mm_cmpgt_ps(len2, zero), _mm_div_ps(dot, len2), zero);
        k = select(_mm_cmplt_ps(k, zero), zero, select(_mm_cmpgt_ps(k, _mm_set1_ps(1.0f)), _mm_set1_ps(1.0f), k));
        const __m128 dx = _mm_sub_ps(acx, _mm_mul_ps(abx, k));
        const __m128 dy = _mm_sub_ps(acy, _mm_mul_ps(aby, k));
        const __m128 dz = _mm_sub_ps(acz, _mm_mul_ps(abz, k));
        const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
        return _mm_cmple_ps(d2, _mm_mul_ps(reach, reach));
    }


    // within() for a segment whose ab and length are all zero, where k is 0 and each d the
    // point's own difference: the same values without the division.
    static __m128 withinPoint(const SLaneSegment& s, __m128 cx, __m128 cy, __m128 cz, __m128 reach)
    {
        const __m128 dx = _mm_sub_ps(cx, s.ax), dy = _mm_sub_ps(cy, s.ay), dz = _mm_sub_ps(cz, s.az);
        const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
        return _mm_cmple_ps(d2, _mm_mul_ps(reach, reach));
    }

    // Four entries' values in lanes: each entry as two vectors, its centre and radius, then its
    // slack, |normal|, ray reach and flags.
    struct SEntries {
        [[gnu::always_inline]] SEntries(const SCellEntry* const* e, int count)
        {
            const SCellEntry& e0 = *e[0];
            const SCellEntry& e1 = *e[count > 1 ? 1 : 0];
            const SCellEntry& e2 = *e[count > 2 ? 2 : 0];
            const SCellEntry& e3 = *e[count > 3 ? 3 : 0];
            cx = _mm_loadu_ps(&e0.cx), cy = _mm_loadu_ps(&e1.cx), cz = _mm_loadu_ps(&e2.cx), radius = _mm_loadu_ps(&e3.cx);
            _MM_TRANSPOSE4_PS(cx, cy, cz, radius);
            slack = _mm_loadu_ps(&e0.slack), normalLength = _mm_loadu_ps(&e1.slack), rayReach = _mm_loadu_ps(&e2.slack);
            __m128 flags = _mm_loadu_ps(&e3.slack);
            _MM_TRANSPOSE4_PS(slack, normalLength, rayReach, flags);
            const __m128i bits = _mm_castps_si128(flags);
            const unsigned used = (1u << count) - 1;
            testable = unsigned(_mm_movemask_ps(_mm_castsi128_ps(
                           _mm_cmpeq_epi32(_mm_and_si128(bits, _mm_set1_epi32(kTestableBit)), _mm_set1_epi32(kTestableBit))))) &
                       used;
            walls = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(bits, _mm_set1_epi32(kWallBit)), _mm_set1_epi32(kWallBit)));
        }
        __m128 cx, cy, cz, radius, slack, normalLength, rayReach, walls;
        unsigned testable;  // bits, of the first `count` only
    };
};

/// MayCollide for four entries at once, for a walk that looks at the box first. Set up again
/// whenever the path, the target or the bound changes.
class CSweepLanes : SLaneMath {
public:
    CSweepLanes(const SSegmentReach& path, const SSegmentReach& at, float r, bool edges, float bound)
        : mPath(path), mAt(at), mR(_mm_set1_ps(r)), mBound(_mm_set1_ps(bound)),
          mWider(_mm_set1_ps(at.size > path.size ? at.size : path.size)), mAtSize(_mm_set1_ps(at.size)),
          mEdges(edges), mAllWalls(edges && bound == -1.0f),
          mAtPoint(at.abx == 0.0f && at.aby == 0.0f && at.abz == 0.0f && at.len2 == 0.0f)
    {
    }

    /// Bit l set when MayCollide passes entry l (lanes past `count` stay clear; count 1..4).
    [[gnu::always_inline]] unsigned Candidates(const SCellEntry* const* e, int count) const
    {
        const SEntries in(e, count);
        const unsigned testable = in.testable;
        if (!testable)
            return 0;
        const __m128 edgeLanes = mEdges ? in.walls : _mm_setzero_ps();
        const __m128 cx = in.cx, cy = in.cy, cz = in.cz, radius = in.radius, slack = in.slack,
                     normalLength = in.normalLength;
        const unsigned walls = unsigned(_mm_movemask_ps(edgeLanes));
        const unsigned sure = mAllWalls ? walls & testable : 0u;
        if (sure == testable)
            return sure;

        const __m128 faceReach = _mm_add_ps(_mm_add_ps(radius, _mm_mul_ps(mR, normalLength)), slack);
        const __m128 edgeReachBy = _mm_add_ps(_mm_add_ps(radius, mBound), slack);
        // std::max(face, edge): edge only when face < edge.
        const __m128 larger = select(_mm_cmplt_ps(faceReach, edgeReachBy), edgeReachBy, faceReach);
        const __m128 reach = select(edgeLanes, larger, faceReach);
        const unsigned near = ~unsigned(_mm_movemask_ps(surelyBeyond(mPath, cx, cy, cz, reach, mWider))) & testable;
        if (!(near & ~sure))
            return sure;
        const unsigned face = unsigned(_mm_movemask_ps(within(mPath, cx, cy, cz, faceReach)));
        unsigned pass = near & face;
        if (near & walls & ~pass) {
            const __m128 edge = _mm_andnot_ps(surelyBeyond(mAt, cx, cy, cz, edgeReachBy, mAtSize),
                                              mAtPoint ? withinPoint(mAt, cx, cy, cz, edgeReachBy)
                                                       : within(mAt, cx, cy, cz, edgeReachBy));
            pass |= near & walls & unsigned(_mm_movemask_ps(edge));
        }
        return pass | sure;
    }

private:
    SLaneSegment mPath, mAt;
    __m128 mR, mBound, mWider, mAtSize;
    bool mEdges, mAllWalls;
    bool mAtPoint;  // the target's segment has no length: within() with k = 0 throughout
};

/// SSegmentReach::Reaches of four entries' centres by their ray reach, for a walk that looks at
/// the box first.
class CReachLanes : SLaneMath {
public:
    explicit CReachLanes(const SSegmentReach& s) : mSegment(s), mSize(_mm_set1_ps(s.size)) {}

    /// Bit l set when entry l is testable and the segment reaches it (count 1..4).
    [[gnu::always_inline]] unsigned Candidates(const SCellEntry* const* e, int count) const
    {
        const SEntries in(e, count);
        if (!in.testable)
            return 0;
        const unsigned near =
            ~unsigned(_mm_movemask_ps(surelyBeyond(mSegment, in.cx, in.cy, in.cz, in.rayReach, mSize))) & in.testable;
        if (!near)
            return 0;
        return near & unsigned(_mm_movemask_ps(within(mSegment, in.cx, in.cy, in.cz, in.rayReach)));
    }

private:
    SLaneSegment mSegment;
    __m128 mSize;
};

/// PlaneSides for four records at once. Set up again whenever the start, the target or the
/// bound changes.
class CPlaneLanes {
    static_assert(offsetof(PolyRecord, edgeLow) == offsetof(PolyRecord, planeScale) + 3 * sizeof(float),
                  "the plane terms side by side, read as one vector");
    static_assert(offsetof(PolyRecord, top) == offsetof(PolyRecord, planeScale) + 2 * sizeof(float) &&
                      offsetof(PolyRecord, cornerSize) == offsetof(PolyRecord, planeScale) + sizeof(float),
                  "the plane terms side by side, read as one vector");

public:
    CPlaneLanes(const OMedia3DVector& p, const OMedia3DVector& t, float r, bool edges, bool precise, float bound)
        : mPx(_mm_set1_ps(p.x)), mPy(_mm_set1_ps(p.y)), mPz(_mm_set1_ps(p.z)), mTx(_mm_set1_ps(t.x)),
          mTy(_mm_set1_ps(t.y)), mTz(_mm_set1_ps(t.z)), mR(_mm_set1_ps(r)), mR3(_mm_set1_ps(3 * r)),
          mBound(_mm_set1_ps(bound)),
          mEnds(_mm_set1_ps(std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z) + std::fabs(t.x) + std::fabs(t.y) +
                            std::fabs(t.z))),
          mEdges(edges), mPrecise(precise), mUnbounded(bound == -1.0f)
    {
    }

    /// Bit l of `face` and `edge` as PlaneSides answers for record l.
    struct SSides {
        unsigned face, edge;
    };
    [[gnu::always_inline]] SSides Sides(const PolyRecord* const* rec, int count) const
    {
        const PolyRecord& r0 = *rec[0];
        const PolyRecord& r1 = *rec[count > 1 ? 1 : 0];
        const PolyRecord& r2 = *rec[count > 2 ? 2 : 0];
        const PolyRecord& r3 = *rec[count > 3 ? 3 : 0];
        const unsigned used = (1u << count) - 1;
        __m128 nx = load(r0.normal), ny = load(r1.normal), nz = load(r2.normal), nw = load(r3.normal);
        _MM_TRANSPOSE4_PS(nx, ny, nz, nw);
        __m128 ax = load(r0.a), ay = load(r1.a), az = load(r2.a), aw = load(r3.a);
        _MM_TRANSPOSE4_PS(ax, ay, az, aw);
        __m128 ux = load(r0.plane), uy = load(r1.plane), uz = load(r2.plane), uw = load(r3.plane);
        _MM_TRANSPOSE4_PS(ux, uy, uz, uw);
        __m128 scale = _mm_loadu_ps(&r0.planeScale), corners = _mm_loadu_ps(&r1.planeScale),
               top = _mm_loadu_ps(&r2.planeScale), edgeLow = _mm_loadu_ps(&r3.planeScale);
        _MM_TRANSPOSE4_PS(scale, corners, top, edgeLow);
        const __m128 normalLength = _mm_setr_ps(r0.normalLength, r1.normalLength, r2.normalLength, r3.normalLength);

        const __m128 steep = _mm_set1_ps(kSteepNormalY);
        const __m128 zero = _mm_setzero_ps();
        const unsigned edgeTest =
            mEdges ? unsigned(_mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(ny, _mm_sub_ps(zero, steep)), _mm_cmplt_ps(ny, steep))))
                   : 0u;
        // A triangle with its corners in a line, or a margin out of range, rejects nothing.
        const __m128 size = _mm_add_ps(_mm_add_ps(mEnds, corners), _mm_mul_ps(mR3, normalLength));
        const __m128 margin = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(1e-4f), size), _mm_set1_ps(1e-3f)), scale);
        const unsigned judged = unsigned(_mm_movemask_ps(
            _mm_and_ps(_mm_cmplt_ps(scale, _mm_set1_ps(1e6f)), _mm_cmplt_ps(margin, _mm_set1_ps(1e18f)))));

        const __m128 sp = dot(ux, uy, uz, _mm_sub_ps(mPx, ax), _mm_sub_ps(mPy, ay), _mm_sub_ps(mPz, az));
        const __m128 dx = _mm_sub_ps(mTx, _mm_mul_ps(nx, mR));
        const __m128 dyLow = _mm_sub_ps(mTy, _mm_mul_ps(ny, mR));
        const __m128 dy = select(_mm_cmplt_ps(dyLow, mTy), mTy, dyLow);  // std::max(dyLow, t.y)
        const __m128 dz = _mm_sub_ps(mTz, _mm_mul_ps(nz, mR));
        const __m128 sd = dot(ux, uy, uz, _mm_sub_ps(dx, ax), _mm_sub_ps(dy, ay), _mm_sub_ps(dz, az));
        const __m128 negMargin = _mm_sub_ps(zero, margin);
        unsigned face = unsigned(_mm_movemask_ps(_mm_and_ps(_mm_cmplt_ps(sp, margin), _mm_cmpgt_ps(sd, negMargin))));
        __m128 lox = zero, loy = zero, loz = zero, hix = zero, hiy = zero, hiz = zero;
        bool boxes = false;
        if (face & used) {
            const __m128 rise = _mm_sub_ps(sd, sp);
            const __m128 lx = _mm_sub_ps(dx, mPx), ly = _mm_sub_ps(dy, mPy), lz = _mm_sub_ps(dz, mPz);
            const __m128 length2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(lx, lx), _mm_mul_ps(ly, ly)), _mm_mul_ps(lz, lz));
            const __m128 steepCrossing = _mm_and_ps(
                _mm_cmpgt_ps(rise, zero), _mm_cmpge_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(4.0f), rise), rise), length2));
            if (_mm_movemask_ps(steepCrossing) & int(face & used)) {
                loadBoxes(rec, count, lox, loy, loz, hix, hiy, hiz);
                boxes = true;
                const __m128 m = _mm_mul_ps(_mm_set1_ps(2.0f), margin);
                // std::min(p, d) is d only when d < p; std::max(p, d) d only when p < d.
                const __m128 minx = select(_mm_cmplt_ps(dx, mPx), dx, mPx), maxx = select(_mm_cmplt_ps(mPx, dx), dx, mPx);
                const __m128 miny = select(_mm_cmplt_ps(dy, mPy), dy, mPy), maxy = select(_mm_cmplt_ps(mPy, dy), dy, mPy);
                const __m128 minz = select(_mm_cmplt_ps(dz, mPz), dz, mPz), maxz = select(_mm_cmplt_ps(mPz, dz), dz, mPz);
                __m128 apart = _mm_cmpgt_ps(_mm_sub_ps(minx, hix), m);
                apart = _mm_or_ps(apart, _mm_cmpgt_ps(_mm_sub_ps(lox, maxx), m));
                apart = _mm_or_ps(apart, _mm_cmpgt_ps(_mm_sub_ps(minz, hiz), m));
                apart = _mm_or_ps(apart, _mm_cmpgt_ps(_mm_sub_ps(loz, maxz), m));
                apart = _mm_or_ps(apart, _mm_cmpgt_ps(_mm_sub_ps(miny, hiy), m));
                apart = _mm_or_ps(apart, _mm_cmpgt_ps(_mm_sub_ps(loy, maxy), m));
                face &= ~unsigned(_mm_movemask_ps(_mm_and_ps(steepCrossing, apart)));
            }
        }
        unsigned edge = edgeTest & used & judged;
        if (edge && !mPrecise)
            edge &= ~unsigned(_mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(top, margin), mTy)));
        if (edge) {
            const __m128 tax = _mm_sub_ps(mTx, ax), tay = _mm_sub_ps(mTy, ay), taz = _mm_sub_ps(mTz, az);
            const __m128 front = dot(nx, ny, nz, tax, tay, taz);
            edge &= ~unsigned(_mm_movemask_ps(_mm_cmpgt_ps(_mm_sub_ps(edgeLow, front), _mm_mul_ps(margin, normalLength))));
            if (edge && !mUnbounded) {
                const __m128 reach = _mm_add_ps(mBound, margin);
                const __m128 st = dot(ux, uy, uz, tax, tay, taz);
                __m128 off = _mm_cmpgt_ps(fabs(st), reach);
                if (!boxes)
                    loadBoxes(rec, count, lox, loy, loz, hix, hiy, hiz);
                off = _mm_or_ps(off, _mm_cmpgt_ps(_mm_sub_ps(mTx, hix), reach));
                off = _mm_or_ps(off, _mm_cmpgt_ps(_mm_sub_ps(lox, mTx), reach));
                off = _mm_or_ps(off, _mm_cmpgt_ps(_mm_sub_ps(mTz, hiz), reach));
                off = _mm_or_ps(off, _mm_cmpgt_ps(_mm_sub_ps(loz, mTz), reach));
                off = _mm_or_ps(off, _mm_cmpgt_ps(_mm_sub_ps(mTy, hiy), reach));
                off = _mm_or_ps(off, _mm_cmpgt_ps(_mm_sub_ps(loy, mTy), reach));
                edge &= ~unsigned(_mm_movemask_ps(off));
                if (edge && !mPrecise)
                    edge &= ~unsigned(_mm_movemask_ps(edgePointsFar(rec, count, ax, ay, az, margin, reach)));
            }
        }
        // Where the margin is out of range PlaneSides lets both tests be made.
        const unsigned unjudged = ~judged & used;
        return {((face & judged) | unjudged) & used, edge | (edgeTest & unjudged)};
    }

private:
    static __m128 load(const OMedia3DVector& v) { return _mm_loadu_ps(&v.x); }
    static __m128 select(__m128 mask, __m128 yes, __m128 no)
    {
        return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
    }
    static __m128 fabs(__m128 v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }
    // u.x * x + u.y * y + u.z * z, in that order.
    static __m128 dot(__m128 ux, __m128 uy, __m128 uz, __m128 x, __m128 y, __m128 z)
    {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(ux, x), _mm_mul_ps(uy, y)), _mm_mul_ps(uz, z));
    }
    static void loadBoxes(const PolyRecord* const* rec, int count, __m128& lox, __m128& loy, __m128& loz, __m128& hix,
                          __m128& hiy, __m128& hiz)
    {
        const PolyRecord& r0 = *rec[0];
        const PolyRecord& r1 = *rec[count > 1 ? 1 : 0];
        const PolyRecord& r2 = *rec[count > 2 ? 2 : 0];
        const PolyRecord& r3 = *rec[count > 3 ? 3 : 0];
        __m128 lw = load(r3.low), hw = load(r3.high);
        lox = load(r0.low), loy = load(r1.low), loz = load(r2.low);
        _MM_TRANSPOSE4_PS(lox, loy, loz, lw);
        hix = load(r0.high), hiy = load(r1.high), hiz = load(r2.high);
        _MM_TRANSPOSE4_PS(hix, hiy, hiz, hw);
    }

    // Without precise collision: whether every edge point at or above the target's height less
    // the margin lies farther than `reach` from the target in x and z (PlaneSides' last test).
    __m128 edgePointsFar(const PolyRecord* const* rec, int count, __m128 ax, __m128 ay, __m128 az, __m128 margin,
                         __m128 reach) const
    {
        const PolyRecord& r0 = *rec[0];
        const PolyRecord& r1 = *rec[count > 1 ? 1 : 0];
        const PolyRecord& r2 = *rec[count > 2 ? 2 : 0];
        const PolyRecord& r3 = *rec[count > 3 ? 3 : 0];
        __m128 bx = load(r0.b), by = load(r1.b), bz = load(r2.b), bw = load(r3.b);
        _MM_TRANSPOSE4_PS(bx, by, bz, bw);
        __m128 cx = load(r0.c), cy = load(r1.c), cz = load(r2.c), cw = load(r3.c);
        _MM_TRANSPOSE4_PS(cx, cy, cz, cw);
        const __m128 y0 = _mm_sub_ps(mTy, margin);
        const __m128 infinity = _mm_set1_ps(std::numeric_limits<float>::infinity());
        __m128 bx0 = infinity, bx1 = _mm_sub_ps(_mm_setzero_ps(), infinity), bz0 = infinity, bz1 = bx1;
        // std::min(lo, x) is x only when x < lo, std::max(hi, x) x only when hi < x.
        auto take = [&](__m128 mask, __m128 x, __m128 z) {
            bx0 = select(_mm_and_ps(mask, _mm_cmplt_ps(x, bx0)), x, bx0);
            bx1 = select(_mm_and_ps(mask, _mm_cmplt_ps(bx1, x)), x, bx1);
            bz0 = select(_mm_and_ps(mask, _mm_cmplt_ps(z, bz0)), z, bz0);
            bz1 = select(_mm_and_ps(mask, _mm_cmplt_ps(bz1, z)), z, bz1);
        };
        auto side = [&](__m128 qx, __m128 qy, __m128 qz, __m128 wx, __m128 wy, __m128 wz) {
            take(_mm_cmpge_ps(qy, y0), qx, qz);
            const __m128 crosses = _mm_xor_ps(_mm_cmplt_ps(qy, y0), _mm_cmplt_ps(wy, y0));
            const __m128 f = _mm_div_ps(_mm_sub_ps(y0, qy), _mm_sub_ps(wy, qy));
            take(crosses, _mm_add_ps(qx, _mm_mul_ps(_mm_sub_ps(wx, qx), f)), _mm_add_ps(qz, _mm_mul_ps(_mm_sub_ps(wz, qz), f)));
        };
        side(ax, ay, az, bx, by, bz);
        side(bx, by, bz, cx, cy, cz);
        side(cx, cy, cz, ax, ay, az);
        // std::max({u, v, 0}): the first of the largest.
        const __m128 zero = _mm_setzero_ps();
        auto largest = [&](__m128 u, __m128 v) {
            const __m128 m = select(_mm_cmplt_ps(u, v), v, u);
            return select(_mm_cmplt_ps(m, zero), zero, m);
        };
        const __m128 gx = largest(_mm_sub_ps(bx0, mTx), _mm_sub_ps(mTx, bx1));
        const __m128 gz = largest(_mm_sub_ps(bz0, mTz), _mm_sub_ps(mTz, bz1));
        return _mm_cmpgt_ps(_mm_add_ps(_mm_mul_ps(gx, gx), _mm_mul_ps(gz, gz)), _mm_mul_ps(reach, reach));
    }

    __m128 mPx, mPy, mPz, mTx, mTy, mTz, mR, mR3, mBound, mEnds;
    bool mEdges, mPrecise, mUnbounded;
};

}  // namespace TP_LANES_KIND

}  // namespace CPhysics
