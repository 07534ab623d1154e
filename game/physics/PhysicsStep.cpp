// The per-frame step: integrate every physics object, sweep it against the steep terrain
// polygons, put it on the floor, slow it by friction and stop it when slow.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/objects/GameObject.h"
#include "game/physics/Physics.h"
#include "game/physics/PhysicsPrivate.h"
#include "game/physics/SweepLanes.h"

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
    // MayCollide's rejection on the record itself: one polygon is tested here, so nothing is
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
            CSweepLanes lanes(path, at, r, edges, SweepContext.edgeBound);
            CPlaneLanes planes(position, target, r, edges, precise, SweepContext.edgeBound);
            // The full test of an entry the rejection passed.
            auto meets = [&](const SCellEntry& e, SPlaneSides sides) {
                const PolyRecord& record = *e.record;
                if (!sphereTriangleContact(record.a, record.b, record.c, record.normal, position, target, r,
                                           sides.edge, precise, sides.face))
                    return false;
                SweepContext.lastHit = &record;
                stoppedBy = &record;
                hit = true;
                path = SSegmentReach(position, target);
                at = SSegmentReach(target, target);
                lanes = CSweepLanes(path, at, r, edges, SweepContext.edgeBound);
                planes = CPlaneLanes(position, target, r, edges, precise, SweepContext.edgeBound);
                return true;
            };
            if (UseReferencePasses) {
                for (const SCellEntry& e : cell)
                    if (MayCollide(e, path, at, r, edges, SweepContext.edgeBound))
                        meets(e, {true, edges});
                return;
            }
            // Entries entry(0..n-1) in order: the sphere rejection four entries at a time, then the
            // plane rejection four of the entries left at a time, then the full test one by one.
            // A contact moves the target, so the walk starts again after it; stop() may end it
            // there instead. Answers one past the entry it stopped after, or 0 when it went through.
            auto walk = [&](size_t n, auto&& entry, auto&& stop) -> size_t {
                const SCellEntry* left[8];  // passed the sphere rejection, not yet the plane one
                size_t leftAt[8];
                int count = 0;
                size_t k = 0;
                while (k < n || count > 0) {
                    while (count < 4 && k < n) {
                        const int m = int(std::min<size_t>(4, n - k));
                        const SCellEntry* block[4];
                        for (int l = 0; l < m; ++l)
                            block[l] = &entry(k + size_t(l));
                        for (unsigned c = lanes.Candidates(block, m); c; c &= c - 1) {
                            const int l = __builtin_ctz(c);
                            left[count] = block[l];
                            leftAt[count++] = k + size_t(l);
                        }
                        k += size_t(m);
                    }
                    if (count == 0)
                        break;
                    const int m = std::min(count, 4);
                    const PolyRecord* records[4] = {};
                    for (int l = 0; l < m; ++l)
                        records[l] = left[l]->record;
                    bool met = false;
                    const CPlaneLanes::SSides sides = planes.Sides(records, m);
                    for (unsigned c = sides.face | sides.edge; c && !met; c &= c - 1) {
                        const int l = __builtin_ctz(c);
                        const unsigned bit = 1u << l;
                        if (!meets(*left[l], {(sides.face & bit) != 0, (sides.edge & bit) != 0}))
                            continue;
                        if (stop())
                            return leftAt[l] + 1;
                        k = leftAt[l] + 1;
                        count = 0;
                        met = true;
                    }
                    if (!met) {
                        for (int l = m; l < count; ++l) {
                            left[l - m] = left[l];
                            leftAt[l - m] = leftAt[l];
                        }
                        count -= m;
                    }
                }
                return 0;
            };
            // While the path lies in one part of the cell and looks no farther than the parts
            // allow, only that part's entries can pass the rejection.
            auto partOfPath = [&]() -> const std::vector<uint32_t>* {
                const float bound = SweepContext.edgeBound;
                if (!(r * WallGrid.MaxNormalLength() <= CPolyGrid::kSweepMargin) ||
                    (edges && !(bound >= 0.0f && bound <= CPolyGrid::kSweepMargin)))
                    return nullptr;
                return WallGrid.SweepPart(i, j, std::min(position.x, target.x), std::max(position.x, target.x),
                                          std::min(position.z, target.z), std::max(position.z, target.z));
            };
            size_t next = 0;  // the first entry not yet tested or passed over
            if (const std::vector<uint32_t>* part = partOfPath()) {
                const std::vector<uint32_t>& in = *part;
                const size_t done = walk(
                    in.size(), [&](size_t k) -> const SCellEntry& { return cell[in[k]]; },
                    // The corrected path left the part: test the rest one by one.
                    [&] { return partOfPath() != part; });
                if (done == 0)
                    return;
                next = size_t(in[done - 1]) + 1;
            }
            walk(
                cell.size() - next, [&](size_t k) -> const SCellEntry& { return cell[next + k]; }, [] { return false; });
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
