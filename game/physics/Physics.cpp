/*
 * Holds the world that physics works on: a list of objects and the terrain polygons. Add3DTerrain
 * hands checkpoint polygons to the services, offers them the others, and turns what remains into
 * precomputed records that the floor and wall grids point to by cell. Outside code names ground by
 * integer handles, which go stale when a clear changes the generation. Objects removed during a
 * walk of the list leave null holes, and CompactObjectList closes these once no walk is running.
 */
#include "game/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "game/objects/GameObject.h"
#include "game/physics/PhysicsPrivate.h"
#include "game/physics/PhysicsServices.h"
#include "toolkit/assets/OMedia3DShape.h"

// Raised when the services claim a polygon; neither Reset nor ClearPolyTerrains lowers it.
uint8_t TerrainPolygonClaimed = 0;

namespace CPhysics {

std::vector<CGameObject*> ObjectList;
CPolyGrid FloorGrid;
CPolyGrid WallGrid(true);
// Grid cells keep pointers to these records while more are appended, so the store must not move
// its elements as it grows.
CPolyRecordStore PolyRecords;
OMedia3DVector Gravity{0, -5000, 0, 0};

// While this is above zero, entries of ObjectList must keep their indices.
int ListWalks = 0;
bool ListHasHoles = false;

namespace {
// A shape handle encodes a position in this list, so the order must hold until the next clear.
std::vector<OMedia3DShape*> sTerrainShapes;  // shapes entered since the last clear
uint32_t sGeneration = 1;                    // 1..127, changes with every clear

constexpr uint32_t kHandleIndexBits = 24;
constexpr uint32_t kHandleIndexMask = (1u << kHandleIndexBits) - 1;

// The generation sits above the low 24 bits, which hold index + 1 so that 0 can mean no handle.
// Index 4 in generation 2 gives 0x02000005. A generation of at most 127 keeps the result positive,
// and an index that does not fit yields 0.
int32_t makeHandle(size_t index)
{
    if (index + 1 > kHandleIndexMask)
        return 0;
    return int32_t((sGeneration << kHandleIndexBits) | uint32_t(index + 1));
}

// The index a handle of the current generation names, or -1.
long handleIndex(int32_t handle, size_t count)
{
    const uint32_t h = uint32_t(handle);
    if (h == 0 || (h >> kHandleIndexBits) != sGeneration)
        return -1;
    // A low part of 0 wraps round to 4294967295 here, which the range check then rejects.
    const size_t index = (h & kHandleIndexMask) - 1;
    return index < count ? long(index) : -1;
}

// Tells whether a corner refers to an existing vertex; callers skip the corners that do not.
bool hasVertex(const OMedia3DShape& shape, const OMedia3DPolygon& polygon, size_t corner)
{
    return polygon.get_point(corner) < shape.vertices().size();
}
}  // namespace

// ---- special polygons

int CheckSpecialPolygon(const OMedia3DPolygon& polygon)
{
    const OMedia3DMaterial* material = polygon.get_material();
    if (!material)
        return -1;
    const std::string& name = material->db_name();  // "" without a name record
    if (name == "cstart")
        return 0;
    // Exactly one digit from 1 to 9 is accepted: "ccheck3" gives 3, while "ccheck0" and "ccheck10"
    // count as ordinary polygons.
    if (name.size() == 7 && name.compare(0, 6, "ccheck") == 0 && name[6] >= '1' && name[6] <= '9')
        return name[6] - '0';
    return -1;
}

// ---- terrain

PolyRecord MakePolyRecord(OMedia3DPolygon* polygon, OMedia3DShape* shape)
{
    PolyRecord r;
    r.polygon = polygon;
    r.shape = shape;
    r.normal = polygon->get_normal();
    r.normal.w = 0;
    r.normalLength = r.normal.quick_magnitude();
    double sx = 0, sy = 0, sz = 0;
    size_t n = 0;
    for (size_t k = 0; k < polygon->get_num_points(); ++k) {
        if (!hasVertex(*shape, *polygon, k))
            continue;
        const OMedia3DVector& v = shape->vertices()[polygon->get_point(k)];
        sx += v.x;
        sy += v.y;
        sz += v.z;
        ++n;
    }
    // Without a usable corner the centre keeps its default and the division by zero is avoided.
    if (n > 0)
        r.centre = OMedia3DVector(float(sx / double(n)), float(sy / double(n)), float(sz / double(n)), 1.0f);
    // A second pass, because the radius is the distance from the finished centre to the farthest
    // corner. Corners (0,0,0), (6,0,0), (0,0,6) have centre (2,0,2) and radius about 4.47.
    for (size_t k = 0; k < polygon->get_num_points(); ++k) {
        if (!hasVertex(*shape, *polygon, k))
            continue;
        const OMedia3DVector& v = shape->vertices()[polygon->get_point(k)];
        r.radius = std::max(r.radius, std::sqrt((v.x - r.centre.x) * (v.x - r.centre.x) +
                                                (v.y - r.centre.y) * (v.y - r.centre.y) +
                                                (v.z - r.centre.z) * (v.z - r.centre.z)));
    }
    r.testable = PolygonTriangle(*shape, *polygon, r.a, r.b, r.c);
    // The plane, box and edge values are not filled in yet, so the slack cannot be based on them.
    r.slack = RejectionSlack(r);
    // Infinity marks a record without a usable plane; only a well-shaped triangle replaces it
    // below.
    r.planeScale = std::numeric_limits<float>::infinity();
    if (r.testable) {
        const double e1[3] = {double(r.b.x) - r.a.x, double(r.b.y) - r.a.y, double(r.b.z) - r.a.z};
        const double e2[3] = {double(r.c.x) - r.a.x, double(r.c.y) - r.a.y, double(r.c.z) - r.a.z};
        const double nx = e1[1] * e2[2] - e1[2] * e2[1], ny = e1[2] * e2[0] - e1[0] * e2[2], nz = e1[0] * e2[1] - e1[1] * e2[0];
        // The length of the cross product, which is twice the triangle's area.
        const double area = std::sqrt(nx * nx + ny * ny + nz * nz);
        const double l1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
        const double l2 = std::sqrt(e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2]);
        // This is 1 / sin of the angle at corner a: edges of 3 and 4 at a right angle give 12 / 12
        // = 1, an angle of 30 degrees gives 2, and a needle grows without bound.
        const double scale = area > 0.0 ? l1 * l2 / area : 0.0;
        r.cornerSize = std::fabs(r.a.x) + std::fabs(r.a.y) + std::fabs(r.a.z) + std::fabs(r.b.x) + std::fabs(r.b.y) +
                       std::fabs(r.b.z) + std::fabs(r.c.x) + std::fabs(r.c.y) + std::fabs(r.c.z);
        r.top = std::max({r.a.y, r.b.y, r.c.y});
        r.low = OMedia3DVector(std::min({r.a.x, r.b.x, r.c.x}), std::min({r.a.y, r.b.y, r.c.y}), std::min({r.a.z, r.b.z, r.c.z}), 1);
        r.high = OMedia3DVector(std::max({r.a.x, r.b.x, r.c.x}), r.top, std::max({r.a.z, r.b.z, r.c.z}), 1);
        const OMedia3DVector& nv = r.normal;
        auto along = [&nv, &r](const OMedia3DVector& q) {
            return nv.x * (q.x - r.a.x) + nv.y * (q.y - r.a.y) + nv.z * (q.z - r.a.z);
        };
        // Lowest corner along the stored normal, measured from a. Corner a itself contributes the
        // 0, so the result is never positive.
        r.edgeLow = std::min({0.0f, along(r.b), along(r.c)});
        // Degenerate and needle-thin triangles stay testable but get no plane, as dividing by a
        // tiny area would magnify rounding errors.
        if (area > 0.0 && std::isfinite(scale) && scale < 1e6) {
            r.plane = OMedia3DVector(float(nx / area), float(ny / area), float(nz / area), 0);
            r.planeScale = float(scale);
        }
    }
    return r;
}

namespace {
bool addToCell(int i, int j, PolyRecord* record, bool checkDuplicates)
{
    if (checkDuplicates) {
        // Compares polygons rather than records, since a shape entered again brings new records
        // for the same polygons.
        for (const SCellEntry& e : FloorGrid.Cell(i, j))
            if (e.record->polygon == record->polygon)
                return false;
    }
    FloorGrid.Add(i, j, record);
    // Steep polygons go into both grids. The wall grid's entries are thus also in the floor grid,
    // and the one duplicate search above covers both.
    if (record->normal.y < kSteepNormalY)
        WallGrid.Add(i, j, record);
    return true;
}
}  // namespace

bool AddPolyToCell(int i, int j, PolyRecord* record)
{
    if (!record || !CPolyGrid::ValidIndex(i) || !CPolyGrid::ValidIndex(j))
        return false;
    return addToCell(i, j, record, true);
}

void Add3DTerrain(OMedia3DShape* shape)
{
    if (!shape)
        return;
    // A polygon can already be in a cell only when its shape entered before; a new shape skips
    // the duplicate search, which keeps large terrains fast to enter.
    const auto known = std::find(sTerrainShapes.begin(), sTerrainShapes.end(), shape);
    const bool enteredBefore = known != sTerrainShapes.end();
    // For a new shape the search ended at end(), so the index is the slot push_back fills next. It
    // is taken first because push_back may invalidate the iterator.
    const int32_t shapeHandle = makeHandle(size_t(known - sTerrainShapes.begin()));
    if (!enteredBefore)
        sTerrainShapes.push_back(shape);

    for (OMedia3DPolygon& polygon : shape->polygons()) {
        const int special = CheckSpecialPolygon(polygon);
        if (special >= 0) {
            polygon.set_flags(om3dpf_Hidden);
            PhysicsServices().CheckpointPolygon(special, &polygon, shape);
            continue;
        }
        // The record is made before the claim is settled because the services are given its
        // centre; a claimed polygon's record is taken off again.
        PolyRecords.push_back(MakePolyRecord(&polygon, shape));
        PolyRecord* record = &PolyRecords.back();
        if (PhysicsServices().ClaimPolygon(shape, &polygon, record->centre)) {
            TerrainPolygonClaimed = 1;
            PolyRecords.pop_back();
            continue;
        }
        // The bounds start inside out so that the first usable corner replaces them.
        float minx = 99999.0f, minz = 99999.0f, maxx = -99999.0f, maxz = -99999.0f;
        for (size_t k = 0; k < polygon.get_num_points(); ++k) {
            if (!hasVertex(*shape, polygon, k))
                continue;
            const OMedia3DVector& v = shape->vertices()[polygon.get_point(k)];
            minx = std::min(minx, v.x);
            maxx = std::max(maxx, v.x);
            minz = std::min(minz, v.z);
            maxz = std::max(maxz, v.z);
        }
        record->handle = makeHandle(PolyRecords.size() - 1);
        record->shapeHandle = shapeHandle;
        bool added = false;
        // Cells are chosen by the bounding rectangle, clipped to the grid. Indices -3 to 2 become
        // 0 to 2; -5 to -2 become 0 to -2, and the loop does not run.
        const int i0 = std::max(CPolyGrid::CellIndex(minx), 0);
        const int i1 = std::min(CPolyGrid::CellIndex(maxx), CPolyGrid::kCells - 1);
        const int j0 = std::max(CPolyGrid::CellIndex(minz), 0);
        const int j1 = std::min(CPolyGrid::CellIndex(maxz), CPolyGrid::kCells - 1);
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j)
                added |= addToCell(i, j, record, enteredBefore);
        // No cell points to the record in this case, so it can be dropped, and the next one reuses
        // its index.
        if (!added)
            PolyRecords.pop_back();
    }
    FloorGrid.BuildParts();
    WallGrid.BuildParts();
}

void ClearPolyTerrains()
{
    // The grids are emptied before the records they point to.
    FloorGrid.Clear();
    WallGrid.Clear();
    PolyRecords.clear();
    sTerrainShapes.clear();
    // Steps 126 to 127 and 127 to 1, never reaching 0. Handles given out before the clear no
    // longer match.
    sGeneration = sGeneration % 127 + 1;
    // These may still point into the terrain just dropped.
    SweepContext.lastHit = nullptr;
    HitPolygon = nullptr;
    HitShape = nullptr;
}

// ---- objects

void Reset()
{
    ObjectList.clear();
    ListHasHoles = false;
    ClearPolyTerrains();
}

void Add3DObject(CGameObject* object)
{
    if (!object)
        return;
    object->SetDesignGroundPoint(0, 0, 0);
    object->ResetObject();
    // Nothing looks for duplicates: an object added twice is listed twice, and RemoveObject takes
    // out both entries.
    ObjectList.push_back(object);
}

void RemoveObject(CGameObject* object)
{
    if (!object)
        return;
    if (ListWalks > 0) {
        // A walk is running: leave a hole, so that its indices stay right.
        for (CGameObject*& entry : ObjectList)
            if (entry == object) {
                entry = nullptr;
                ListHasHoles = true;
            }
        return;
    }
    std::erase(ObjectList, object);
}

void CompactObjectList()
{
    // With nested walks the holes wait until the outermost has ended.
    if (ListWalks > 0 || !ListHasHoles)
        return;
    std::erase(ObjectList, nullptr);
    ListHasHoles = false;
}

// ---- ground handles

const PolyRecord* GroundRecordOf(int32_t handle)
{
    const long index = handleIndex(handle, PolyRecords.size());
    return index < 0 ? nullptr : &PolyRecords[size_t(index)];
}

OMedia3DPolygon* GroundPolygonOf(int32_t handle)
{
    const PolyRecord* r = GroundRecordOf(handle);
    return r ? r->polygon : nullptr;
}

OMedia3DShape* GroundShapeOf(int32_t handle)
{
    // Shape and record handles share one format, so the value does not tell which kind it is; the
    // caller must ask the matching function.
    const long index = handleIndex(handle, sTerrainShapes.size());
    return index < 0 ? nullptr : sTerrainShapes[size_t(index)];
}

int32_t ShapeHandle(const OMedia3DShape* shape)
{
    if (!shape)
        return 0;
    // The reverse of GroundShapeOf; a shape not entered since the last clear gives 0.
    const auto it = std::find(sTerrainShapes.begin(), sTerrainShapes.end(), shape);
    return it == sTerrainShapes.end() ? 0 : makeHandle(size_t(it - sTerrainShapes.begin()));
}

}  // namespace CPhysics
