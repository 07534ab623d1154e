// The per-frame step: integrate every physics object, sweep it against the steep terrain
// polygons, put it on the floor, slow it by friction and stop it when slow.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/objects/GameObject.h"
#include "game/physics/Physics.h"
#include "game/physics/PhysicsPrivate.h"

namespace CPhysics {

SSweepContext SweepContext;
bool UseReferencePasses = false;

namespace {
constexpr float kNoBound = -1.0f;
constexpr float kFarFaceBound = 130000.0f;  // farther than any sweep reaches
constexpr float kRestSpeed = 0.1f;
// Each pass that meets a polygon tightens a bound, so a sweep settles in a few passes; the cap
// only stops a slide that would creep on by rounding for ever.
constexpr int kMaxSweepPasses = 32;

void notifyStopped(CGameObject* object, const PolyRecord& record)
{
    const OMedia3DVector n = record.normal;
    if (n.y > -kSteepNormalY)
        object->HitSurface(n, record.polygon);
    else
        object->HitCeiling(record.polygon);
}
}  // namespace

void Step(float dt)
{
    if (dt == 0.0f)
        return;
    SListWalk walk;
    for (size_t i = 0; i < ObjectList.size(); ++i)
        if (CGameObject* object = ObjectList[i])
            MoveObject(object, dt);
    CheckTouches(dt);
}

void MoveObject(CGameObject* object, float dt)
{
    if (!object)
        return;
    const bool wasOnGround = object->GetOnGround();
    if (object->GetFollowsGround())
        object->SetOnGround(false);
    if (!object->GetPhysicsActive())
        return;
    object->SetGroundPoint(0, kNoFloorY, 0);

    const OMedia3DVector spin = object->GetAngularVelocity();
    object->RotateBy(spin.x * dt, spin.y * dt, spin.z * dt);

    OMedia3DVector v = object->GetVelocity();
    v += object->GetImpulse();
    object->SetImpulse(0, 0, 0);
    v += object->GetAcceleration() * dt;
    v += Gravity * dt;
    object->SetVelocity(v.x, v.y, v.z);
    const OMedia3DVector step(v.x * dt, v.y * dt, v.z * dt, 0);

    if (object->GetCollisionEnabled()) {
        if (object->GetCollidesWithWorld()) {
            OMedia3DVector p = object->GetPosition();
            const OMedia3DVector start = p;
            SweepContext = {nullptr, kFarFaceBound, object->GetRadius()};
            object->SetPreviousPosition4(p.x, p.y, p.z, p.w);
            if (step.y > 0.0f) {
                SlideAgainstWorld(object, p, step, true);
            } else {
                // Down or level: only the horizontal part is swept; the ground snap takes the fall.
                SlideAgainstWorld(object, p, OMedia3DVector(step.x, 0, step.z, 0), true);
                p.y += step.y;
            }
            // A callback that placed the object during the sweep wins over the sweep.
            const OMedia3DVector now = object->GetPosition();
            if (now.x == start.x && now.y == start.y && now.z == start.z && now.w == start.w) {
                p.y = std::max(p.y, kNoFloorY);
                object->SetPosition4(p.x, p.y, p.z, p.w);
            }
        } else {
            const OMedia3DVector p = object->GetPosition();
            object->SetPreviousPosition4(p.x, p.y, p.z, p.w);
            object->MoveByV(step);
        }
        if (object->GetFollowsGround())
            SnapToGround(object, wasOnGround);
        if (object->GetFloat8() == 0.0f)
            ApplyFriction(object, dt);
    } else if (!object->GetFlag14()) {
        object->MoveByV(step);
    }

    const float f = object->GetRestFactor();
    if (object->GetAngularVelocity().quick_magnitude() * f <= kRestSpeed)
        object->SetAngularVelocity(0, 0, 0);
    if (object->GetVelocity().quick_magnitude() * f <= kRestSpeed && object->GetFloat8() == 0.0f)
        object->SetVelocity(0, 0, 0);
}

void ApplyFriction(CGameObject* object, float dt)
{
    if (!object || !object->GetOnGround())
        return;
    const OMedia3DVector v = object->GetVelocity();
    if (!(v.quick_magnitude() > 0.0f))
        return;
    const float k = object->GetFriction();
    object->SetVelocity(v.x - v.x * k * dt, v.y, v.z - v.z * k * dt);
    const OMedia3DVector w = object->GetAngularVelocity();
    object->SetAngularVelocity(w.x - w.x * k * dt, w.y - w.y * k * dt, w.z - w.z * k * dt);
}

// ---- the sweep

namespace {
// SphereTriangleContact; without `face` the face test is known to fail and is not made.
bool sphereTriangleContact(const OMedia3DVector& a, const OMedia3DVector& b, const OMedia3DVector& c,
                           const OMedia3DVector& n, const OMedia3DVector& p, OMedia3DVector& t, float r,
                           bool edges, bool precise, bool face)
{
    // The point of the sphere deepest toward the triangle; never below the centre except for a
    // ceiling, which is met from below.
    const OMedia3DVector deepest(t.x - n.x * r, std::max(t.y - n.y * r, t.y), t.z - n.z * r, 1);
    SSegment segment = MakeSegment(p, deepest);
    float u, v, d;
    if (face && RayTriangleIntersect(segment, a, b, c, u, v, d, false)) {
        if (SweepContext.faceBound != kNoBound && !(d < SweepContext.faceBound))
            return false;
        SweepContext.faceBound = d;
        const OMedia3DVector& h = segment.end;
        t.x = h.x + n.x * r;
        t.z = h.z + n.z * r;
        if (n.y < -kSteepNormalY)
            t.y = h.y + n.y * r;
        return true;
    }
    if (!edges || !(n.y > -kSteepNormalY && n.y < kSteepNormalY))
        return false;
    const OMedia3DVector closest = ClosestPointOnTriangleEdges(t, a, b, c);
    if (!precise && closest.y < t.y)
        return false;
    OMedia3DVector e = closest - t;
    e.w = 0;
    d = e.quick_magnitude();
    if (!(d > 0.0f))
        return false;  // the centre on the edge itself gives no direction to push along
    const OMedia3DVector unit = e / d;
    if (unit.dot(n) >= 0.0f)
        return false;
    if (SweepContext.edgeBound != kNoBound && !(d < SweepContext.edgeBound))
        return false;
    SweepContext.edgeBound = d;
    t.x = closest.x - unit.x * r;
    t.z = closest.z - unit.z * r;
    return true;
}
}  // namespace

bool SphereTriangleContact(const OMedia3DVector& a, const OMedia3DVector& b, const OMedia3DVector& c,
                           const OMedia3DVector& n, const OMedia3DVector& p, OMedia3DVector& t, float r,
                           bool edges, bool precise)
{
    return sphereTriangleContact(a, b, c, n, p, t, r, edges, precise, true);
}

namespace {
// The quick rejection of CollideWithPolygon, on a cell's copy of the record's values. Exact in
// effect: the face test's segment stays within r |n| of the path from p to t, and an edge point
// lies no nearer t than the record's sphere allows. `at` is the point t as a segment.
[[gnu::always_inline]] inline bool mayCollide(const SCellEntry& e, const SSegmentReach& path, const SSegmentReach& at, float r, bool edges)
{
    const bool edgeReach = edges && e.wall;
    const float bound = SweepContext.edgeBound;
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
struct SPlaneSides {
    bool face, edge;
};
SPlaneSides planeSides(const PolyRecord& rec, const OMedia3DVector& p, const OMedia3DVector& t, float r, bool edges,
                       bool precise)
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
    const float bound = SweepContext.edgeBound;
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

// Whether the segment from a to b comes within `reach` of point c: the full test of
// SSegmentReach::Reaches, without the box it works out for the many points of a cell walk.
inline bool plainReaches(const OMedia3DVector& a, const OMedia3DVector& b, const OMedia3DVector& c, float reach)
{
    const float abx = b.x - a.x, aby = b.y - a.y, abz = b.z - a.z;
    const float len2 = abx * abx + aby * aby + abz * abz;
    const float acx = c.x - a.x, acy = c.y - a.y, acz = c.z - a.z;
    float k = len2 > 0.0f ? (acx * abx + acy * aby + acz * abz) / len2 : 0.0f;
    k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
    const float dx = acx - abx * k, dy = acy - aby * k, dz = acz - abz * k;
    return dx * dx + dy * dy + dz * dz <= reach * reach;
}
}  // namespace

bool CollideWithPolygon(const CGameObject* object, const PolyRecord& record, const OMedia3DVector& p,
                        OMedia3DVector& t, bool edges)
{
    if (!record.testable)
        return false;
    const float r = object->GetRadius();
    // mayCollide's rejection on the record itself: one polygon is tested here, so nothing is
    // worked out for a walk that does not come.
    if (!plainReaches(p, t, record.centre, record.radius + r * record.normalLength + record.slack)) {
        const bool wall = record.normal.y > -kSteepNormalY && record.normal.y < kSteepNormalY;
        if (!edges || !wall)
            return false;
        if (SweepContext.edgeBound != -1.0f &&
            !plainReaches(t, t, record.centre, record.radius + SweepContext.edgeBound + record.slack))
            return false;
    }
    return SphereTriangleContact(record.a, record.b, record.c, record.normal, p, t, r, edges,
                                 object->PreciseCollision != 0);
}

void SlideAgainstWorld(CGameObject* object, OMedia3DVector& position, const OMedia3DVector& step, bool edges)
{
    if (!object)
        return;
    const bool precise = object->PreciseCollision != 0;
    const float r = object->GetRadius();
    OMedia3DVector s(step.x, step.y, step.z, 0);
    // Only a polygon met by this sweep is reported; one left from another object's sweep is not.
    const PolyRecord* stoppedBy = nullptr;
    for (int pass = 1;; ++pass) {
        const float len = s.quick_magnitude();
        if (!precise && len < kPhysicsEpsilon) {
            // A vehicle held by a wall hears it every frame: its speed answers each push. Other
            // objects turn or pick new targets on a hit, so they hear it only when it stopped them short.
            if (stoppedBy && object->IsA("C3DVEHICLE"))
                notifyStopped(object, *stoppedBy);
            return;
        }
        OMedia3DVector target(position.x + s.x, position.y + s.y, position.z + s.z, 1);
        const float reach = r + len;
        const int i0 = CPolyGrid::CellIndex(std::min(target.x, position.x) - reach);
        const int i1 = CPolyGrid::CellIndex(std::max(target.x, position.x) + reach);
        const int j0 = CPolyGrid::CellIndex(std::min(target.z, position.z) - reach);
        const int j1 = CPolyGrid::CellIndex(std::max(target.z, position.z) + reach);
        bool hit = false;
        WallGrid.ForEachCellAt(i0, i1, j0, j1, [&](int i, int j, const std::vector<SCellEntry>& cell) {
            // A contact moves the target, so the path is worked out again after each one.
            SSegmentReach path(position, target);
            SSegmentReach at(target, target);
            auto test = [&](const SCellEntry& e) {
                if (!e.testable || !mayCollide(e, path, at, r, edges))
                    return false;
                const PolyRecord& record = *e.record;
                SPlaneSides sides{true, edges};
                if (!UseReferencePasses) {
                    sides = planeSides(record, position, target, r, edges, precise);
                    if (!sides.face && !sides.edge)
                        return false;
                }
                if (!sphereTriangleContact(record.a, record.b, record.c, record.normal, position, target, r,
                                           sides.edge, precise, sides.face))
                    return false;
                SweepContext.lastHit = &record;
                stoppedBy = &record;
                hit = true;
                path = SSegmentReach(position, target);
                at = SSegmentReach(target, target);
                return true;
            };
            // While the path lies in one part of the cell and looks no farther than the parts
            // allow, only that part's entries can pass the rejection.
            auto partOfPath = [&]() -> const std::vector<uint32_t>* {
                const float bound = SweepContext.edgeBound;
                if (UseReferencePasses || !(r * WallGrid.MaxNormalLength() <= CPolyGrid::kSweepMargin) ||
                    (edges && !(bound >= 0.0f && bound <= CPolyGrid::kSweepMargin)))
                    return nullptr;
                return WallGrid.SweepPart(i, j, std::min(position.x, target.x), std::max(position.x, target.x),
                                          std::min(position.z, target.z), std::max(position.z, target.z));
            };
            size_t next = 0;  // the first entry not yet tested or passed over
            if (const std::vector<uint32_t>* part = partOfPath()) {
                bool left = false;
                for (const uint32_t k : *part) {
                    next = size_t(k) + 1;
                    if (test(cell[k]) && partOfPath() != part) {
                        left = true;  // the corrected path left the part: test the rest one by one
                        break;
                    }
                }
                if (!left)
                    return;
            }
            for (size_t k = next; k < cell.size(); ++k)
                test(cell[k]);
        });
        if (hit && pass < kMaxSweepPasses) {
            // The target was corrected: run the pass again from the same start.
            s = target - position;
            s.w = 0;
            continue;
        }
        position = target;
        if (stoppedBy)
            notifyStopped(object, *stoppedBy);
        return;
    }
}

// ---- the ground snap

void SnapToGround(CGameObject* object) { SnapToGround(object, object && object->GetOnGround()); }

void SnapToGround(CGameObject* object, bool wasOnGround)
{
    if (!object)
        return;
    const OMedia3DVector a = object->GetAcceleration();
    const OMedia3DVector v = object->GetVelocity();
    const OMedia3DVector prev = object->GetPreviousPosition();
    const OMedia3DVector p = object->GetPosition();
    float top = std::max(p.y, prev.y);
    const float r = object->GetRadius();
    const float g = object->GetGroundOffsetFactor();
    const float reach = g < 0.1f ? r : g * r;
    if (UseReferencePasses) {
        // A floor crossed on the way down: reach back up by the part of the move beyond it.
        if (ProbeWorld(prev, p, false))
            top += (p - prev).quick_magnitude() - (HitPoint - prev).quick_magnitude();
        if (!ProbeWorld(OMedia3DVector(p.x, top + reach, p.z, 1), OMedia3DVector(p.x, p.y - 2 * r, p.z, 1), false))
            return;
    } else {
        // The same two probes, walked together; the second is walked again only when the first
        // hit, which moves its start.
        SFloorProbe crossed(prev, p, false);
        SFloorProbe below(OMedia3DVector(p.x, top + reach, p.z, 1), OMedia3DVector(p.x, p.y - 2 * r, p.z, 1), false);
        WalkFloorTogether(crossed, below);
        if (ApplyProbe(crossed)) {
            top += (p - prev).quick_magnitude() - (HitPoint - prev).quick_magnitude();
            below = SFloorProbe(OMedia3DVector(p.x, top + reach, p.z, 1), OMedia3DVector(p.x, p.y - 2 * r, p.z, 1), false);
            WalkFloor(below);
        }
        if (!ApplyProbe(below))
            return;
    }
    const PolyRecord* ground = HitRecord;
    const float standY = HitPoint.y + g * r;
    if (object->GetCanLeaveGround() && p.y > standY)
        return;

    object->SetGroundPoint(0, standY, 0);
    object->SetPosition4(p.x, standY, p.z, p.w);
    object->SetAcceleration(a.x, 0, a.z);
    if (!wasOnGround)
        object->Landed();
    object->SetVelocity(v.x, 0, v.z);
    object->SetOnGround(true);
    object->SetGroundObject(ground ? ground->shapeHandle : 0);
    object->SetGroundPolygon(ground ? ground->handle : 0);
}

}  // namespace CPhysics
