// The contact pass (sphere pairs, spheres against the boxes of mesh objects, the touch callbacks)
// and the ray tests into the terrain.
#include <algorithm>

#include "game/objects/GameObject.h"
#include "game/physics/Physics.h"
#include "game/physics/PhysicsPrivate.h"

namespace CPhysics {

OMedia3DVector HitPoint{0, 0, 0, 1};
OMedia3DPolygon* HitPolygon = nullptr;
OMedia3DShape* HitShape = nullptr;
const PolyRecord* HitRecord = nullptr;
SSegment CurrentSegment;

namespace {
constexpr int32_t kMeshCollision = 2;

// The twelve triangles of a mesh object's box: for each corner, which box corner (0 the first,
// 1 the second) gives its x, y and z.
struct SBoxCorner {
    uint8_t x, y, z;
};
constexpr SBoxCorner kBoxTriangles[12][3] = {
    {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
    {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {1, 1, 0}, {1, 0, 1}}, {{1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
    {{1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {{1, 0, 1}, {0, 1, 1}, {0, 0, 1}},
    {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
    {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}}, {{1, 1, 1}, {1, 1, 0}, {0, 1, 0}},
};

bool listed(const std::vector<CGameObject*>& list, const CGameObject* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

void touchOrTouching(CGameObject* self, CGameObject* other)
{
    if (self->IsTouching(other))
        self->Touching(other);
    else
        self->Touched(other);
}

void clearHit()
{
    HitPolygon = nullptr;
    HitShape = nullptr;
    HitRecord = nullptr;
}

void takeHit(const PolyRecord* record)
{
    HitRecord = record;
    HitPolygon = record->polygon;
    HitShape = record->shape;
}

// Cells under the x/z box of the two points, no margin.
struct SCellRange {
    int i0, i1, j0, j1;
};
SCellRange cellsBetween(const OMedia3DVector& from, const OMedia3DVector& to)
{
    return {CPolyGrid::CellIndex(std::min(from.x, to.x)), CPolyGrid::CellIndex(std::max(from.x, to.x)),
            CPolyGrid::CellIndex(std::min(from.z, to.z)), CPolyGrid::CellIndex(std::max(from.z, to.z))};
}

bool rayHitsRecord(SSegment& segment, const PolyRecord& record, float& distance, bool bothSides)
{
    if (!record.testable || !SegmentMayHit(segment.start, segment.end, record))
        return false;
    float u, v;
    return RayTriangleIntersect(segment, record.a, record.b, record.c, u, v, distance, bothSides);
}

bool lineHitsGrid(const CPolyGrid& grid, const OMedia3DVector& from, const OMedia3DVector& to, bool bothSides)
{
    clearHit();
    CurrentSegment = MakeSegment(from, to);
    const SCellRange r = cellsBetween(from, to);
    const bool hit = grid.AnyCell(r.i0, r.i1, r.j0, r.j1, [&](const std::vector<PolyRecord*>& cell) {
        for (const PolyRecord* record : cell) {
            float d;
            if (rayHitsRecord(CurrentSegment, *record, d, bothSides)) {
                takeHit(record);
                return true;
            }
        }
        return false;
    });
    HitPoint = CurrentSegment.end;
    return hit;
}
}  // namespace

// ---- contacts

namespace {
// The contact test of a sphere object b against mesh object m's box. `paired` answers whether
// both are still in the world; a HitSurface that deletes m ends the test at once.
template <class Paired>
bool meshTouches(CGameObject* m, CGameObject* b, const Paired& paired)
{
    if (!m || !b || !b->GetCollidesWithWorld())
        return false;
    const float rM = m->GetRadius();
    const float rB = b->GetRadius();
    const float d = (b->GetPosition() - m->GetPosition()).quick_magnitude();
    if (b->GetCollisionKind() == kMeshCollision)
        return rM + rB >= d;
    if (2 * rM + rB < d)
        return false;

    const OMedia3DVector first = m->GetBoundsCorner2();
    const OMedia3DVector second = m->GetBoundsCorner1();
    OMedia3DVector box[2][2][2];
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z)
                box[x][y][z] = m->LocalToWorld(x ? second.x : first.x, y ? second.y : first.y, z ? second.z : first.z);

    SweepContext.faceBound = -1.0f;
    SweepContext.edgeBound = rB;
    OMedia3DVector p = b->GetPreviousPosition();
    OMedia3DVector t = b->GetPosition();
    const bool precise = b->PreciseCollision != 0;
    for (const auto& tri : kBoxTriangles) {
        const OMedia3DVector& c0 = box[tri[0].x][tri[0].y][tri[0].z];
        const OMedia3DVector& c1 = box[tri[1].x][tri[1].y][tri[1].z];
        const OMedia3DVector& c2 = box[tri[2].x][tri[2].y][tri[2].z];
        OMedia3DVector n = (c1 - c0).cross(c2 - c0);
        n.normalize();
        n.w = 0;
        if (SphereTriangleContact(c0, c2, c1, n, p, t, rB, true, precise)) {
            b->HitSurface(n, nullptr);  // a box face, no terrain polygon
            if (!paired())
                return false;
        }
    }
    if (SweepContext.faceBound == -1.0f && !(SweepContext.edgeBound < rB))
        return false;
    if (m->GetIntangible())
        return true;
    OMedia3DVector move = t - p;
    move.w = 0;
    SlideAgainstWorld(b, p, move, false);
    b->SetPosition4(p.x, p.y, p.z, p.w);
    return true;
}
}  // namespace

void CheckTouches(float dt)
{
    (void)dt;
    SListWalk walk;
    for (size_t i = 0; i < ObjectList.size(); ++i) {
        CGameObject* a = ObjectList[i];
        if (!a || !a->GetCollisionEnabled())
            continue;
        for (size_t j = i; j < ObjectList.size() && ObjectList[i] == a; ++j) {
            CGameObject* b = ObjectList[j];
            if (!b || b == a || !b->GetCollisionEnabled())
                continue;
            // Any callback may delete either object or take it out of the world (its entry
            // becomes a hole): the pair then ends before the next call.
            const auto paired = [&] { return j < ObjectList.size() && ObjectList[i] == a && ObjectList[j] == b; };
            if (!a->CanCollideWith(b) || !paired() || !b->CanCollideWith(a) || !paired())
                continue;
            bool touch;
            if (a->GetCollisionKind() == kMeshCollision) {
                touch = meshTouches(a, b, paired);
            } else if (b->GetCollisionKind() == kMeshCollision) {
                touch = meshTouches(b, a, paired);
            } else {
                OMedia3DVector between = b->GetPosition() - a->GetPosition();
                const float d = between.quick_magnitude();
                touch = d < a->GetRadius() + b->GetRadius() && !listed(a->NoCollisionList, b);
                if (touch) {
                    a->Bump(b, d);
                    if (!paired())
                        continue;
                    b->Bump(a, d);
                }
            }
            if (!paired())
                continue;
            if (touch) {
                touchOrTouching(a, b);
                if (paired())
                    touchOrTouching(b, a);
            } else {
                if (a->IsTouching(b))
                    a->UnTouch(b);
                if (paired() && b->IsTouching(a))
                    b->UnTouch(a);
            }
        }
    }
}

bool MeshTouches(CGameObject* m, CGameObject* b)
{
    return meshTouches(m, b, [] { return true; });
}

// ---- ray tests

bool LineHitsWalls(const OMedia3DVector& from, const OMedia3DVector& to, bool bothSides)
{
    return lineHitsGrid(WallGrid, from, to, bothSides);
}

bool LineHitsFloors(const OMedia3DVector& from, const OMedia3DVector& to, bool bothSides)
{
    return lineHitsGrid(FloorGrid, from, to, bothSides);
}

bool LineHitsWorld(const OMedia3DVector& from, const OMedia3DVector& to, bool bothSides)
{
    return LineHitsWalls(from, to, bothSides) || LineHitsFloors(from, to, bothSides);
}

bool ProbeWorld(const OMedia3DVector& from, const OMedia3DVector& to, bool bothSides)
{
    clearHit();
    float best = (to - from).quick_magnitude();
    const PolyRecord* found = nullptr;
    SSegment nearest;
    const SCellRange r = cellsBetween(from, to);
    const SSegment fresh = MakeSegment(from, to);
    FloorGrid.ForEachCell(r.i0, r.i1, r.j0, r.j1, [&](const std::vector<PolyRecord*>& cell) {
        for (const PolyRecord* record : cell) {
            SSegment segment = fresh;
            float d;
            if (!rayHitsRecord(segment, *record, d, bothSides))
                continue;
            const float away = (segment.end - from).quick_magnitude();
            if (away < best) {
                best = away;
                nearest = segment;
                found = record;
            }
        }
    });
    if (!found)
        return false;
    takeHit(found);
    CurrentSegment = nearest;
    HitPoint = CurrentSegment.end;
    return true;
}

}  // namespace CPhysics
