// The contact pass (sphere pairs, spheres against the boxes of mesh objects, the touch callbacks)
// and the ray tests into the terrain.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "game/objects/GameObject.h"
#include "game/physics/Physics.h"
#include "game/physics/PhysicsPrivate.h"
#include "game/physics/SweepLanes.h"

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

template <class List>
bool listed(const List& list, const CGameObject* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

// Touching-list membership in constant time: a list of up to kShortTouchList entries is searched
// as it stands; the entries of longer lists, as the contact pass last saw them, are kept as
// (object, listed) pairs in an open-addressed table. The lists are public and any callback may
// write them directly, so the table answers only while no callback has run since it was built or
// since the lists were found unchanged; otherwise the object's own list answers.
constexpr size_t kShortTouchList = 8;

class CTouchIndex {
public:
    void Clear(size_t entries)
    {
        size_t size = 16;
        while (size < 2 * entries)
            size *= 2;
        mSlots.assign(size, SSlot{});
        mMask = size - 1;
        valid = true;
    }
    void Add(const CGameObject* self, const CGameObject* other)
    {
        for (size_t k = hash(self, other);; k = (k + 1) & mMask) {
            SSlot& s = mSlots[k];
            if (!s.self) {
                s = SSlot{self, other};
                return;
            }
            if (s.self == self && s.other == other)
                return;
        }
    }
    bool Has(const CGameObject* self, const CGameObject* other) const
    {
        for (size_t k = hash(self, other);; k = (k + 1) & mMask) {
            const SSlot& s = mSlots[k];
            if (!s.self)
                return false;
            if (s.self == self && s.other == other)
                return true;
        }
    }

    bool valid = false;

private:
    struct SSlot {
        const CGameObject* self = nullptr;
        const CGameObject* other = nullptr;
    };
    size_t hash(const CGameObject* self, const CGameObject* other) const
    {
        uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(self)) * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t(reinterpret_cast<uintptr_t>(other)) * 0xC2B2AE3D27D4EB4Full;
        return size_t(h ^ (h >> 29)) & mMask;
    }
    std::vector<SSlot> mSlots;
    size_t mMask = 0;
};

CTouchIndex sTouchIndex;

bool isTouching(const CGameObject* self, const CGameObject* other)
{
    if (self->TouchingList.size() <= kShortTouchList)
        return listed(self->TouchingList, other);
    return sTouchIndex.valid ? sTouchIndex.Has(self, other) : self->IsTouching(other);
}

// What a callback may do is unknown: the table stops answering until the lists are checked.
void beforeCallback() { sTouchIndex.valid = false; }

void touchOrTouching(CGameObject* self, CGameObject* other)
{
    const bool touching = isTouching(self, other);
    beforeCallback();
    if (touching)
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

// The ray test of an entry that passed the ray rejection.
bool rayHitsReached(SSegment& segment, const SSegmentDirection& direction, const SSegmentReach& reach, const SCellEntry& e,
                    float& distance, bool bothSides)
{
    const PolyRecord& record = *e.record;
    if (reach.boxFirst && SurelyMissed(segment.start, segment.end, reach, direction, record))
        return false;
    float u, v;
    return RayTriangleIntersect(segment, direction, record.a, record.b, record.c, u, v, distance, bothSides);
}

// Calls f(entry) for the entries of the cells under the x/z box of the segment, cell by cell in
// the grid's order, stopping when f answers true. A box within one part of one cell walks only
// the entries of that part, which are all the others could not pass the ray rejection.
template <class F>
bool anyEntryUnder(const CPolyGrid& grid, const OMedia3DVector& from, const OMedia3DVector& to, F&& f)
{
    const SCellRange r = cellsBetween(from, to);
    if (r.i0 == r.i1 && r.j0 == r.j1 && !UseReferencePasses) {
        if (const std::vector<uint32_t>* part = grid.Part(r.i0, r.j0, std::min(from.x, to.x), std::max(from.x, to.x),
                                                          std::min(from.z, to.z), std::max(from.z, to.z))) {
            const std::vector<SCellEntry>& cell = grid.Cell(r.i0, r.j0);
            for (const uint32_t k : *part)
                if (f(cell[k]))
                    return true;
            return false;
        }
    }
    return grid.AnyCell(r.i0, r.i1, r.j0, r.j1, [&](const std::vector<SCellEntry>& cell) {
        for (const SCellEntry& e : cell)
            if (f(e))
                return true;
        return false;
    });
}

// The entries entry(0..n-1) four at a time through the ray rejection of each of the lanes, in
// order: f(k, entry) for each lane k that passes it, stopping when f answers true.
template <size_t N, class Entry, class F>
bool anyReachedIn(size_t n, Entry&& entry, const CReachLanes* const (&lanes)[N], F&& f)
{
    for (size_t b = 0; b < n; b += 4) {
        const int m = int(std::min<size_t>(4, n - b));
        const SCellEntry* block[4];
        for (int l = 0; l < m; ++l)
            block[l] = &entry(b + size_t(l));
        unsigned passed[N];
        unsigned any = 0;
        for (size_t k = 0; k < N; ++k)
            any |= passed[k] = lanes[k]->Candidates(block, m);
        for (; any; any &= any - 1) {
            const int l = __builtin_ctz(any);
            for (size_t k = 0; k < N; ++k)
                if (passed[k] >> l & 1 && f(k, *block[l]))
                    return true;
        }
    }
    return false;
}

// anyEntryUnder for entries that pass the ray rejection of each of the segments (their from and
// to as given, their reach and its lanes), made four entries at a time: f(k, entry) for each
// segment k the entry passes.
// One walk over the cells of both boxes when every box lies within one part of one cell; else
// the segments one after the other, each over its own cells.
template <size_t N, class F>
bool anyReachedUnder(const CPolyGrid& grid, const OMedia3DVector (&ends)[N][2], const SSegmentReach* const (&reach)[N],
                     const CReachLanes* const (&lanes)[N], F&& f)
{
    if (UseReferencePasses) {
        for (size_t k = 0; k < N; ++k)
            if (anyEntryUnder(grid, ends[k][0], ends[k][1], [&](const SCellEntry& e) {
                    return e.testable && reach[k]->Reaches(e.cx, e.cy, e.cz, e.rayReach) && f(k, e);
                }))
                return true;
        return false;
    }
    SCellRange r = cellsBetween(ends[0][0], ends[0][1]);
    float minx = std::min(ends[0][0].x, ends[0][1].x), maxx = std::max(ends[0][0].x, ends[0][1].x);
    float minz = std::min(ends[0][0].z, ends[0][1].z), maxz = std::max(ends[0][0].z, ends[0][1].z);
    bool together = r.i0 == r.i1 && r.j0 == r.j1;
    for (size_t k = 1; k < N && together; ++k) {
        const SCellRange rk = cellsBetween(ends[k][0], ends[k][1]);
        together = rk.i0 == r.i0 && rk.i1 == r.i0 && rk.j0 == r.j0 && rk.j1 == r.j0;
        minx = std::min({minx, ends[k][0].x, ends[k][1].x});
        maxx = std::max({maxx, ends[k][0].x, ends[k][1].x});
        minz = std::min({minz, ends[k][0].z, ends[k][1].z});
        maxz = std::max({maxz, ends[k][0].z, ends[k][1].z});
    }
    if (together) {
        // Every box lies in one part: each segment would walk exactly this list on its own.
        if (const std::vector<uint32_t>* part = grid.Part(r.i0, r.j0, minx, maxx, minz, maxz)) {
            const std::vector<SCellEntry>& cell = grid.Cell(r.i0, r.j0);
            const std::vector<uint32_t>& in = *part;
            return anyReachedIn(in.size(), [&](size_t k) -> const SCellEntry& { return cell[in[k]]; }, lanes, f);
        }
    }
    for (size_t k = 0; k < N; ++k) {
        const CReachLanes* const one[1] = {lanes[k]};
        auto fk = [&](size_t, const SCellEntry& e) { return f(k, e); };
        const OMedia3DVector& from = ends[k][0];
        const OMedia3DVector& to = ends[k][1];
        r = cellsBetween(from, to);
        if (r.i0 == r.i1 && r.j0 == r.j1) {
            if (const std::vector<uint32_t>* part = grid.Part(r.i0, r.j0, std::min(from.x, to.x), std::max(from.x, to.x),
                                                              std::min(from.z, to.z), std::max(from.z, to.z))) {
                const std::vector<SCellEntry>& cell = grid.Cell(r.i0, r.j0);
                const std::vector<uint32_t>& in = *part;
                if (anyReachedIn(in.size(), [&](size_t j) -> const SCellEntry& { return cell[in[j]]; }, one, fk))
                    return true;
                continue;
            }
        }
        if (grid.AnyCell(r.i0, r.i1, r.j0, r.j1, [&](const std::vector<SCellEntry>& cell) {
                return anyReachedIn(cell.size(), [&](size_t j) -> const SCellEntry& { return cell[j]; }, one, fk);
            }))
            return true;
    }
    return false;
}

bool lineHitsGrid(const CPolyGrid& grid, const OMedia3DVector& from, const OMedia3DVector& to, bool bothSides)
{
    clearHit();
    CurrentSegment = MakeSegment(from, to);
    const SSegmentReach reach(CurrentSegment.start, CurrentSegment.end);
    const SSegmentDirection direction = DirectionOf(CurrentSegment);
    const OMedia3DVector ends[1][2] = {{from, to}};
    const SSegmentReach* const reaches[1] = {&reach};
    const CReachLanes lanes(reach);
    const CReachLanes* const lanesOf[1] = {&lanes};
    const bool hit = anyReachedUnder(grid, ends, reaches, lanesOf, [&](size_t, const SCellEntry& e) {
        float d;
        if (!rayHitsReached(CurrentSegment, direction, reach, e, d, bothSides))
            return false;
        takeHit(e.record);
        return true;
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

namespace {
// One pair of the contact pass, i earlier than j, a the object at i when its row began. True
// when a callback ran that may have changed the world (moved, added or removed objects, changed
// touching lists); the queries CanCollideWith and IsTouching are taken to change nothing.
bool visitPair(size_t i, size_t j, CGameObject* a)
{
    CGameObject* b = ObjectList[j];
    if (!b || b == a || !b->GetCollisionEnabled())
        return false;
    // Any callback may delete either object or take it out of the world (its entry becomes a
    // hole): the pair then ends before the next call.
    const auto paired = [&] { return j < ObjectList.size() && ObjectList[i] == a && ObjectList[j] == b; };
    if (!a->CanCollideWith(b) || !paired() || !b->CanCollideWith(a) || !paired())
        return !paired();
    bool touch;
    bool acted = false;
    if (a->GetCollisionKind() == kMeshCollision) {
        beforeCallback();
        touch = meshTouches(a, b, paired);
        acted = true;
    } else if (b->GetCollisionKind() == kMeshCollision) {
        beforeCallback();
        touch = meshTouches(b, a, paired);
        acted = true;
    } else {
        OMedia3DVector between = b->GetPosition() - a->GetPosition();
        const float d = between.quick_magnitude();
        touch = d < a->GetRadius() + b->GetRadius() && !listed(a->NoCollisionList, b);
        if (touch) {
            acted = true;
            beforeCallback();
            a->Bump(b, d);
            if (!paired())
                return true;
            b->Bump(a, d);
        }
    }
    if (!paired())
        return true;
    if (touch) {
        touchOrTouching(a, b);
        if (paired())
            touchOrTouching(b, a);
        return true;
    }
    if (isTouching(a, b)) {
        acted = true;
        beforeCallback();
        a->UnTouch(b);
    }
    if (paired() && isTouching(b, a)) {
        acted = true;
        beforeCallback();
        b->UnTouch(a);
    }
    return acted;
}

// The broad phase: the pairs of the object list that can make a callback this pass, in pass
// order. A pair is kept when the x/z boxes of its objects meet (each box reaches as far as the
// object can touch: its radius, twice that for a mesh, plus an allowance for moves made by
// callbacks), when one of the two records the other as touching, or when either object has a
// position or radius the boxes cannot hold. Every other pair neither touches nor untouches, so
// skipping it changes nothing, and visiting one more changes nothing either. After a callback the
// snapshot is checked again: the objects that left their allowance or whose touching lists were
// written (a new stamp) are taken again and their new pairs merged into those still to come; a
// changed list of objects builds everything again. Only the objects placed since the last check
// (the objects' placement log) can have left their allowance, so only those are looked at, unless
// a touching list was written, which any object's may have been.
class CPairFinder {
public:
    /// The snapshot and the pairs of the whole pass; the pass starts at the first pair.
    void Build()
    {
        const size_t n = ObjectList.size();
        mCount = n;
        mSnap.resize(n);
        mWatch.resize(n);
        mObjects.assign(ObjectList.begin(), ObjectList.end());
        mSeenWrites = CTouchingList::Writes();
        // Every move from here on is listed, so that Refresh looks again only at those objects.
        CGameObject::StartPlacementLog(n + 64);
        // Room by the number of objects, each with the contacts its list holds without growing:
        // contacts that start in play (more pairs, longer lists) then allocate nothing.
        const size_t room = n * CGameObject::kTouchRoom + 64;
        if (mTouchFlat.capacity() < 2 * room)
            mTouchFlat.reserve(2 * room);
        for (std::vector<uint64_t>* pairs : {&mPairs, &mAdded, &mMerged, &mSorted})
            if (pairs->capacity() < room)
                pairs->reserve(room);
        if (mChanged.capacity() < n)
            mChanged.reserve(n);
        mBoxes.clear();
        mWild.clear();
        mByObject.clear();
        mTouchFlat.clear();
        mPairs.clear();
        mNext = 0;
        for (size_t k = 0; k < n; ++k) {
            SSnap& e = mSnap[k];
            e.object = ObjectList[k];
            e.touchAt = e.touchSize = 0;
            if (!e.object)
                continue;
            take(e);
            mByObject.push_back({e.object, uint32_t(k)});
            if (e.wild)
                mWild.push_back(uint32_t(k));
            else
                mBoxes.push_back({e.x0, uint32_t(k)});
        }
        // Sweep along x, then test z.
        std::sort(mBoxes.begin(), mBoxes.end(), [](const SBoxStart& l, const SBoxStart& r) { return l.x0 < r.x0 || (l.x0 == r.x0 && l.index < r.index); });
        for (size_t u = 0; u < mBoxes.size(); ++u) {
            const SSnap& bu = mSnap[mBoxes[u].index];
            for (size_t v = u + 1; v < mBoxes.size() && mBoxes[v].x0 <= bu.x1; ++v) {
                const SSnap& bv = mSnap[mBoxes[v].index];
                if (bv.z0 <= bu.z1 && bu.z0 <= bv.z1)
                    addPair(mBoxes[u].index, mBoxes[v].index);
            }
        }
        for (const uint32_t w : mWild)
            for (size_t k = 0; k < n; ++k)
                if (mSnap[k].object && k != w)
                    addPair(w, uint32_t(k));
        std::sort(mByObject.begin(), mByObject.end());
        // Long lists are first checked against a table of the objects in the list.
        const bool filter = mTouchFlat.size() > 4 * mByObject.size();
        if (filter) {
            mInList.Clear(mByObject.size());
            for (const auto& [object, k] : mByObject)
                mInList.Add(object, nullptr);
        }
        for (size_t k = 0; k < n; ++k)
            addTouchingPairs(uint32_t(k), filter);
        sortPairs();
        mPairs.erase(std::unique(mPairs.begin(), mPairs.end()), mPairs.end());
        indexTouching();
        // Room for the lists and pairs a pass's changes add, so that a settled frame allocates nothing.
        if (mTouchFlat.capacity() < 2 * mTouchFlat.size() + 64)
            mTouchFlat.reserve(2 * mTouchFlat.size() + 64);
        if (mMerged.capacity() < mPairs.capacity())
            mMerged.reserve(mPairs.capacity());
        if (mSorted.capacity() < mPairs.capacity())
            mSorted.reserve(mPairs.capacity());
    }

    /// The next pair of the pass; false when none is left.
    bool Next(uint64_t& key)
    {
        if (mNext >= mPairs.size())
            return false;
        key = mPairs[mNext++];
        return true;
    }

    /// After a callback that may have changed the world, `key` the pair it came from: the pairs
    /// after it cover again every pair that can make a callback, and the touch table answers for
    /// the lists as they are.
    void Refresh(uint64_t key)
    {
        if (ObjectList.size() != mCount)
            return rebuild(key);
        if (mCount && std::memcmp(ObjectList.data(), mObjects.data(), mCount * sizeof(CGameObject*)) != 0)
            return rebuild(key);
        mChanged.clear();
        // The pairs still to come hold no object before this pair's row: those are looked at only
        // for a change of the list.
        const size_t row = size_t(key >> 32);
        // Every list from the row on was as the snapshot has it when the count was last read.
        const bool written = CTouchingList::Writes() != mSeenWrites;
        // And every object not listed since the last look has the place, radius and kind it had.
        const std::vector<CGameObject*>& placed = CGameObject::TakePlaced();
        auto movedAt = [&](size_t k) {
            const CGameObject* o = mObjects[k];
            const SWatch& w = mWatch[k];
            if (w.wild)  // a wild object is paired with everything already
                return false;
            const OMedia3DVector p = o->GetPosition();
            return !(o->GetRadius() == w.radius) || o->GetCollisionKind() != w.kind ||
                   !(std::fabs(p.x - w.x) <= w.allowance) || !(std::fabs(p.z - w.z) <= w.allowance);
        };
        auto look = [&](size_t k) {
            const bool listChanged = written && mObjects[k]->TouchingList.Stamp() != mWatch[k].touchStamp;
            const bool moved = movedAt(k);
            if (listChanged || moved)
                mChanged.push_back({uint32_t(k), listChanged, moved});
        };
        if (written) {
            for (size_t k = row; k < mCount; ++k)
                if (mObjects[k])
                    look(k);
        } else {
            for (CGameObject* o : placed) {
                auto it = std::lower_bound(mByObject.begin(), mByObject.end(), std::pair<CGameObject*, uint32_t>{o, 0});
                for (; it != mByObject.end() && it->first == o; ++it)
                    if (it->second >= row)
                        look(it->second);
            }
            // In the order of the list, as the walk over every object gives them.
            std::sort(mChanged.begin(), mChanged.end(), [](const SChange& l, const SChange& r) { return l.index < r.index; });
#ifndef NDEBUG
            // Checked builds make the walk the log saves: an object that moved without being listed
            // had its place, radius or kind written past its setters, and its pairs would be lost.
            for (size_t k = row; k < mCount; ++k)
                if (mObjects[k] && movedAt(k) &&
                    !std::binary_search(mChanged.begin(), mChanged.end(), SChange{uint32_t(k), false, false},
                                        [](const SChange& l, const SChange& r) { return l.index < r.index; })) {
                    std::fprintf(stderr, "contact pass: object %s placed past its setters\n", mObjects[k]->ObjectTag);
                    std::abort();
                }
#endif
        }
        mSeenWrites = CTouchingList::Writes();  // what changed is taken again below
        if (mChanged.empty())
            return;
        bool longLists = false;
        for (const SChange& c : mChanged) {
            SSnap& e = mSnap[c.index];
            longLists |= e.touchSize > kShortTouchList;
            if (c.moved)
                take(e);
            else
                takeTouching(e);
            longLists |= e.touchSize > kShortTouchList;
        }
        if (longLists) {
            // The touch table holds every long list, also those of the objects before the row.
            for (size_t k = 0; k < row && k < mCount; ++k)
                if (mSnap[k].object && mSnap[k].object->TouchingList.Stamp() != mWatch[k].touchStamp)
                    takeTouching(mSnap[k]);
            indexTouching();
        }
        mAdded.clear();
        for (const SChange& c : mChanged) {
            const SSnap& e = mSnap[c.index];
            if (c.moved)
                for (size_t k = 0; k < mCount; ++k) {
                    const SSnap& o = mSnap[k];
                    if (o.object && k != c.index &&
                        (e.wild || o.wild || (o.x0 <= e.x1 && e.x0 <= o.x1 && o.z0 <= e.z1 && e.z0 <= o.z1)))
                        mAdded.push_back(ordered(c.index, uint32_t(k)));
                }
            if (c.list) {
                const size_t from = mPairs.size();
                addTouchingPairs(c.index, false);
                mAdded.insert(mAdded.end(), mPairs.begin() + long(from), mPairs.end());
                mPairs.resize(from);
            }
        }
        // Only the pairs after this one are still to come.
        std::erase_if(mAdded, [key](uint64_t k) { return k <= key; });
        if (!mAdded.empty()) {
            std::sort(mAdded.begin(), mAdded.end());
            mAdded.erase(std::unique(mAdded.begin(), mAdded.end()), mAdded.end());
            mMerged.clear();
            std::set_union(mPairs.begin() + long(mNext), mPairs.end(), mAdded.begin(), mAdded.end(), std::back_inserter(mMerged));
            mPairs.swap(mMerged);
            mNext = 0;
        }
    }

    static uint64_t Key(uint32_t i, uint32_t j) { return uint64_t(i) << 32 | j; }

private:
    struct SSnap {
        CGameObject* object = nullptr;
        float x = 0, z = 0, radius = 0, allowance = 0;
        int32_t kind = 0;
        bool wild = false;
        double x0 = 0, x1 = 0, z0 = 0, z1 = 0;  // the box, when not wild
        uint32_t touchAt = 0, touchSize = 0;   // the touching list, in mTouchFlat
    };
    // What Refresh compares, side by side for its walk over the objects.
    struct SWatch {
        float x = 0, z = 0, radius = 0, allowance = 0;
        int32_t kind = 0;
        bool wild = false;
        uint64_t touchStamp = 0;  // the touching list's stamp when taken
    };
    struct SBoxStart {
        double x0;
        uint32_t index;
    };
    struct SChange {
        uint32_t index;
        bool list, moved;
    };
    static uint64_t ordered(uint32_t i, uint32_t j) { return i < j ? Key(i, j) : Key(j, i); }
    // Sorts mPairs, whose halves are both object indices below mCount: counted by the second
    // half, then, keeping that order, by the first. The same order as a comparison sort, in
    // two passes over the pairs.
    void sortPairs()
    {
        const size_t n = mCount;
        mSorted.resize(mPairs.size());
        for (int half = 0; half < 2; ++half) {
            const std::vector<uint64_t>& from = half == 0 ? mPairs : mSorted;
            std::vector<uint64_t>& to = half == 0 ? mSorted : mPairs;
            const int shift = half == 0 ? 0 : 32;
            mCounts.assign(n + 1, 0);
            for (const uint64_t key : from)
                ++mCounts[size_t(uint32_t(key >> shift)) + 1];
            for (size_t k = 1; k <= n; ++k)
                mCounts[k] += mCounts[k - 1];
            for (const uint64_t key : from)
                to[mCounts[size_t(uint32_t(key >> shift))]++] = key;
        }
    }
    void addPair(uint32_t i, uint32_t j) { mPairs.push_back(ordered(i, j)); }

    // The object's place, reach and touching list as they are now.
    void take(SSnap& e)
    {
        const OMedia3DVector p = e.object->GetPosition();
        e.x = p.x;
        e.z = p.z;
        e.radius = e.object->GetRadius();
        e.kind = e.object->GetCollisionKind();
        const float reach = e.kind == kMeshCollision ? 2 * e.radius : e.radius;
        e.wild = !std::isfinite(e.x) || !std::isfinite(e.z) || !std::isfinite(reach) || !(reach >= 0.0f) ||
                 std::fabs(e.x) > 1e30f || std::fabs(e.z) > 1e30f || reach > 1e30f;
        if (!e.wild) {
            e.allowance = 0.25f * reach + 1.0f;
            const double half = double(reach) * (1 + 1e-4) + double(e.allowance) + 1e-3 +
                                1e-6 * (std::fabs(double(e.x)) + std::fabs(double(e.z)));
            e.x0 = double(e.x) - half;
            e.x1 = double(e.x) + half;
            e.z0 = double(e.z) - half;
            e.z1 = double(e.z) + half;
        }
        SWatch& w = mWatch[size_t(&e - mSnap.data())];
        w.x = e.x;
        w.z = e.z;
        w.radius = e.radius;
        w.allowance = e.allowance;
        w.kind = e.kind;
        w.wild = e.wild;
        takeTouching(e);
    }
    void takeTouching(SSnap& e)
    {
        const CTouchingList& touching = e.object->TouchingList;
        mWatch[size_t(&e - mSnap.data())].touchStamp = touching.Stamp();
        e.touchAt = uint32_t(mTouchFlat.size());
        e.touchSize = uint32_t(touching.size());
        mTouchFlat.insert(mTouchFlat.end(), touching.begin(), touching.end());
    }
    // The pairs of object k with each listed object of its recorded touching list.
    void addTouchingPairs(uint32_t k, bool filter)
    {
        const SSnap& e = mSnap[k];
        for (uint32_t t = 0; t < e.touchSize; ++t) {
            const CGameObject* other = mTouchFlat[e.touchAt + t];
            if (filter && !mInList.Has(other, nullptr))
                continue;  // not in the list: no pair
            auto it = std::lower_bound(mByObject.begin(), mByObject.end(), std::pair<CGameObject*, uint32_t>{const_cast<CGameObject*>(other), 0});
            for (; it != mByObject.end() && it->first == other; ++it)
                if (it->second != k)
                    addPair(k, it->second);
        }
    }
    // The touch table of the recorded lists longer than kShortTouchList.
    void indexTouching()
    {
        size_t indexed = 0;
        for (size_t k = 0; k < mCount; ++k)
            indexed += mSnap[k].touchSize > kShortTouchList ? mSnap[k].touchSize : 0;
        sTouchIndex.Clear(indexed);
        for (size_t k = 0; k < mCount; ++k) {
            const SSnap& e = mSnap[k];
            for (uint32_t t = 0; e.touchSize > kShortTouchList && t < e.touchSize; ++t)
                sTouchIndex.Add(e.object, mTouchFlat[e.touchAt + t]);
        }
    }
    void rebuild(uint64_t key)
    {
        Build();
        mNext = size_t(std::upper_bound(mPairs.begin(), mPairs.end(), key) - mPairs.begin());
    }

    size_t mCount = 0;
    std::vector<SSnap> mSnap;
    std::vector<SWatch> mWatch;        // beside mSnap
    std::vector<CGameObject*> mObjects;  // the object list as built
    uint64_t mSeenWrites = 0;            // CTouchingList::Writes() when the lists were last compared
    std::vector<SBoxStart> mBoxes;
    std::vector<uint32_t> mWild;
    std::vector<std::pair<CGameObject*, uint32_t>> mByObject;
    CTouchIndex mInList;  // the objects of mByObject
    std::vector<CGameObject*> mTouchFlat;
    std::vector<uint64_t> mPairs;  // sorted; those from mNext on are still to come
    size_t mNext = 0;
    std::vector<SChange> mChanged;
    std::vector<uint64_t> mAdded, mMerged;
    std::vector<uint64_t> mSorted;  // sortPairs' first pass
    std::vector<uint32_t> mCounts;  // and its counts
};

CPairFinder sPairFinder;
}  // namespace

void CheckTouchesEveryPair(float dt)
{
    (void)dt;
    sTouchIndex.valid = false;  // the plain pass asks the objects themselves
    SListWalk walk;
    for (size_t i = 0; i < ObjectList.size(); ++i) {
        CGameObject* a = ObjectList[i];
        if (!a || !a->GetCollisionEnabled())
            continue;
        for (size_t j = i; j < ObjectList.size() && ObjectList[i] == a; ++j)
            visitPair(i, j, a);
    }
}

void CheckTouches(float dt)
{
    if (UseReferencePasses) {
        CheckTouchesEveryPair(dt);
        return;
    }
    SListWalk walk;
    CPairFinder& finder = sPairFinder;
    finder.Build();
    size_t row = SIZE_MAX;
    CGameObject* a = nullptr;
    bool rowOpen = false;
    uint64_t key;
    while (finder.Next(key)) {
        const size_t i = size_t(key >> 32), j = size_t(key & 0xffffffffu);
        if (i != row) {
            // Rows without a pair only ever query the object, so its row starts here.
            row = i;
            a = i < ObjectList.size() ? ObjectList[i] : nullptr;
            rowOpen = a && a->GetCollisionEnabled();
        }
        if (!rowOpen || j >= ObjectList.size() || ObjectList[i] != a)
            continue;
        if (visitPair(i, j, a)) {
            finder.Refresh(key);
            sTouchIndex.valid = true;  // every list is as the table has it
        }
    }
    sTouchIndex.valid = false;
    CGameObject::StopPlacementLog();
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

SFloorProbe::SFloorProbe(const OMedia3DVector& f, const OMedia3DVector& t, bool both)
    : from(f), to(t), fresh(MakeSegment(f, t)), direction(DirectionOf(fresh)), reach(fresh.start, fresh.end), bothSides(both),
      best((t - f).quick_magnitude())
{
}

void SFloorProbe::Visit(const SCellEntry& e)
{
    if (e.testable && reach.Reaches(e.cx, e.cy, e.cz, e.rayReach))
        VisitReached(e);
}

void SFloorProbe::VisitReached(const SCellEntry& e)
{
    const PolyRecord& record = *e.record;
    if (reach.boxFirst && SurelyMissed(from, to, reach, direction, record))
        return;
    SSegment segment = fresh;
    float u, v, d;
    if (!RayTriangleIntersect(segment, direction, record.a, record.b, record.c, u, v, d, bothSides))
        return;
    const float away = (segment.end - from).quick_magnitude();
    if (away < best) {
        best = away;
        nearest = segment;
        found = &record;
    }
}

void WalkFloor(SFloorProbe& probe)
{
    const OMedia3DVector ends[1][2] = {{probe.from, probe.to}};
    const SSegmentReach* const reaches[1] = {&probe.reach};
    const CReachLanes lanes(probe.reach);
    const CReachLanes* const lanesOf[1] = {&lanes};
    anyReachedUnder(FloorGrid, ends, reaches, lanesOf, [&](size_t, const SCellEntry& e) {
        probe.VisitReached(e);
        return false;
    });
}

void WalkFloorTogether(SFloorProbe& first, SFloorProbe& second)
{
    const OMedia3DVector ends[2][2] = {{first.from, first.to}, {second.from, second.to}};
    const SSegmentReach* const reaches[2] = {&first.reach, &second.reach};
    SFloorProbe* const probes[2] = {&first, &second};
    const CReachLanes lanes[2] = {CReachLanes(first.reach), CReachLanes(second.reach)};
    const CReachLanes* const lanesOf[2] = {&lanes[0], &lanes[1]};
    anyReachedUnder(FloorGrid, ends, reaches, lanesOf, [&](size_t k, const SCellEntry& e) {
        probes[k]->VisitReached(e);
        return false;
    });
}

bool ApplyProbe(const SFloorProbe& probe)
{
    clearHit();
    if (!probe.found)
        return false;
    takeHit(probe.found);
    CurrentSegment = probe.nearest;
    HitPoint = CurrentSegment.end;
    return true;
}

bool ProbeWorld(const OMedia3DVector& from, const OMedia3DVector& to, bool bothSides)
{
    SFloorProbe probe(from, to, bothSides);
    WalkFloor(probe);
    return ApplyProbe(probe);
}

}  // namespace CPhysics
