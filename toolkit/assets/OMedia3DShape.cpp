/*
 * Builds, measures and serialises polygon meshes. The builders and both read_mesh() overloads
 * clear the shape, fill the vertices, then the polygons whose corners index them, and end with
 * compute_bounds(), so radius and box match the new geometry. write_mesh() fixes the payload
 * layout: a 16-byte header, 12 bytes a vertex, then for each polygon a 22-byte head and 12 bytes a
 * corner. The memory reader walks that layout itself and hands whatever it refuses to the stream
 * reader, which words the errors.
 */
#include "toolkit/assets/OMedia3DShape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "toolkit/io/OMediaStreamOperators.h"

namespace {
constexpr uint32_t kMeshMagic = omt_FourCCFrom("TPMS");
constexpr uint32_t kMeshVersion = 1;
// Bytes one record takes in the payload. The readers divide the bytes left by these, so a count
// the payload could not hold is refused before a vector is resized for it: with 120 bytes left, 11
// vertices are too many, as 120 / 12 = 10.
constexpr uint64_t kVertexBytes = 12;            // x, y, z
constexpr uint64_t kPolygonHeadBytes = 2 + 4 + 12 + 4;  // flags, material, normal, corner count
constexpr uint64_t kCornerBytes = 12;            // vertex, u, v

bool Finite(float a, float b, float c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }
}  // namespace

float OMedia3DBox::value(int i) const
{
    switch (i) {
    case 0: return minx;
    case 1: return miny;
    case 2: return minz;
    case 3: return maxx;
    case 4: return maxy;
    case 5: return maxz;
    default: return 0;
    }
}

// Two lookups, two checks: first the polygon and its corner, then the vertex index stored in that
// corner, which may point past the end after an edit through vertices() or polygons().
OMedia3DVector OMedia3DShape::get_polygon_vertex(size_t p, size_t i) const
{
    if (p >= mPolygons.size() || i >= mPolygons[p].corners.size())
        return {0, 0, 0, 1};
    uint32_t v = mPolygons[p].corners[i].vertex;
    if (v >= mVertices.size())
        return {0, 0, 0, 1};
    return mVertices[v];
}

void OMedia3DShape::clear()
{
    ++mChanges;
    mVertices.clear();
    mPolygons.clear();
    // With no vertices left this sets radius and box back to zero.
    compute_bounds();
}

// The radius is measured from the origin, not from the middle of the box. A single vertex (3, 4,
// 0) gives radius 5 and a box whose minimum and maximum are both (3, 4, 0). No vertices give
// zeros.
void OMedia3DShape::compute_bounds()
{
    mRadius = 0;
    mBox = OMedia3DBox();
    // The first vertex sets both ends of the box. Starting from the zero box instead would pull
    // the origin into it, even for a mesh that lies wholly to one side.
    bool first = true;
    for (const OMedia3DVector& v : mVertices) {
        mRadius = std::max(mRadius, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
        if (first) {
            mBox = {v.x, v.y, v.z, v.x, v.y, v.z};
            first = false;
            continue;
        }
        mBox.minx = std::min(mBox.minx, v.x);
        mBox.miny = std::min(mBox.miny, v.y);
        mBox.minz = std::min(mBox.minz, v.z);
        mBox.maxx = std::max(mBox.maxx, v.x);
        mBox.maxy = std::max(mBox.maxy, v.y);
        mBox.maxz = std::max(mBox.maxz, v.z);
    }
}

void OMedia3DShape::compute_normals()
{
    ++mChanges;
    for (size_t p = 0; p < mPolygons.size(); ++p) {
        if (mPolygons[p].corners.size() < 3)
            continue;
        // Three corners are enough because a polygon is taken as flat. With corners clockwise seen
        // from the front, (b - a) x (c - a) points to the viewer, so reversing a polygon's corners
        // turns its normal round.
        OMedia3DVector a = get_polygon_vertex(p, 0), b = get_polygon_vertex(p, 1), c = get_polygon_vertex(p, 2);
        OMedia3DVector n = (b - a).cross(c - a);
        n.normalize();
        mPolygons[p].set_normal(n);
    }
}

void OMedia3DShape::set_material(OMedia3DMaterial* m)
{
    ++mChanges;
    for (OMedia3DPolygon& p : mPolygons)
        p.set_material(m);
}

std::vector<OMedia3DMaterial*> OMedia3DShape::get_materials() const
{
    std::vector<OMedia3DMaterial*> out;
    for_each_material([&](OMedia3DMaterial* m) { out.push_back(m); });
    return out;
}

void OMedia3DShape::make_cube(float size, int options)
{
    (void)options;
    clear();
    float h = size * 0.5f;
    // The bits of i pick the signs: bit 0 for x, bit 1 for y, bit 2 for z. Vertex 5 (binary 101)
    // is (h, -h, h). The face table below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        mVertices.push_back({(i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h, 1});
    // Each face: corners clockwise seen from outside (top-left, top-right, bottom-right, bottom-left).
    struct Face { int v[4]; OMedia3DVector n; };
    const Face faces[6] = {
        {{2, 3, 1, 0}, {0, 0, -1}},  // front (-z)
        {{7, 6, 4, 5}, {0, 0, 1}},   // back (+z)
        {{6, 2, 0, 4}, {-1, 0, 0}},  // left (-x)
        {{3, 7, 5, 1}, {1, 0, 0}},   // right (+x)
        {{6, 7, 3, 2}, {0, 1, 0}},   // top (+y)
        {{0, 1, 5, 4}, {0, -1, 0}},  // bottom (-y)
    };
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Eight vertices serve all six faces, since u and v belong to the corner and the normal to the
    // polygon. The normals come from the table, so they have to agree with its corner order.
    for (const Face& f : faces) {
        OMedia3DPolygon p;
        for (int k = 0; k < 4; ++k)
            p.corners.push_back({uint32_t(f.v[k]), uv[k][0], uv[k][1]});
        p.set_normal(f.n);
        mPolygons.push_back(std::move(p));
    }
    compute_bounds();
}

void OMedia3DShape::make_sphere(float size, int rings, int segments)
{
    clear();
    // Two rings at least, since the first band leaves out one corner and the last band another; a
    // single band would lose both and keep two corners. The upper limits hold the mesh to 257 *
    // 257 = 66049 vertices, well under kMaxVertices.
    rings = std::clamp(rings, 2, 256);
    segments = std::clamp(segments, 3, 256);
    const double pi = std::numbers::pi;
    // Rows of vertices from the top pole (row 0) to the bottom pole (row `rings`); each row holds
    // segments + 1 vertices so that the seam gets its own u = 1 column.
    for (int r = 0; r <= rings; ++r) {
        double phi = pi * double(r) / double(rings);
        for (int s = 0; s <= segments; ++s) {
            double theta = 2 * pi * double(s) / double(segments);
            mVertices.push_back({float(size * std::sin(phi) * std::cos(theta)), float(size * std::cos(phi)),
                                 float(size * std::sin(phi) * std::sin(theta)), 1});
        }
    }
    // Rows are segments + 1 long, matching the loop above. With 8 segments, index(2, 3) is 2 * 9 +
    // 3 = 21.
    auto index = [&](int r, int s) { return uint32_t(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            OMedia3DPolygon p;
            float u0 = float(s) / float(segments), u1 = float(s + 1) / float(segments);
            float v0 = float(r) / float(rings), v1 = float(r + 1) / float(rings);
            // Clockwise seen from outside; at a pole two corners meet and one is left out.
            if (r != 0)
                p.corners.push_back({index(r, s), u0, v0});
            // These two corners are in every patch. In the top band the triangle is (0, s + 1),
            // (1, s + 1), (1, s); in the bottom band the corner (r + 1, s) is the one missing.
            p.corners.push_back({index(r, s + 1), u1, v0});
            p.corners.push_back({index(r + 1, s + 1), u1, v1});
            if (r != rings - 1)
                p.corners.push_back({index(r + 1, s), u0, v1});
            // Outward normal through the middle of the patch.
            double phi = pi * (double(r) + 0.5) / double(rings);
            double theta = 2 * pi * (double(s) + 0.5) / double(segments);
            p.set_normal({float(std::sin(phi) * std::cos(theta)), float(std::cos(phi)), float(std::sin(phi) * std::sin(theta))});
            mPolygons.push_back(std::move(p));
        }
    }
    compute_bounds();
}

// The types sent to the stream make the format: flags are 16 bits, material id and corner count 32
// bits each. A change of type here must be matched in both readers and in the size constants
// above.
bool OMedia3DShape::write_mesh(OMediaStreamOperators& out, const std::vector<int32_t>* materialIds) const
{
    out << kMeshMagic << kMeshVersion << uint32_t(mVertices.size()) << uint32_t(mPolygons.size());
    for (const OMedia3DVector& v : mVertices)
        out << v.x << v.y << v.z;
    for (size_t i = 0; i < mPolygons.size(); ++i) {
        const OMedia3DPolygon& p = mPolygons[i];
        // An entry in materialIds wins; past the end of that list, or without one, the material's
        // own database id is used. A polygon with no material, or with one that has no database
        // record, gets -1.
        int32_t mat = -1;
        if (materialIds && i < materialIds->size())
            mat = (*materialIds)[i];
        else if (p.get_material() && p.get_material()->has_db_record())
            mat = p.get_material()->db_id();
        out << p.get_flags() << mat << p.get_normal().x << p.get_normal().y << p.get_normal().z
            << uint32_t(p.corners.size());
        for (const OMedia3DPolygonCorner& c : p.corners)
            out << c.vertex << c.u << c.v;
    }
    return out.good();
}

bool OMedia3DShape::read_mesh(OMediaStreamOperators& in, std::vector<int32_t>& materialIds, std::string* error)
{
    ++mChanges;
    // Every refusal goes through here, so a caller sees an empty shape and an empty id list, never
    // a half-read mesh. The offset is where the stream stands when the check fails, which may be
    // past the value at fault.
    auto fail = [&](const std::string& why) {
        clear();
        materialIds.clear();
        if (error)
            *error = why + " at offset " + std::to_string(in.getposition());
        return false;
    };
    clear();
    materialIds.clear();
    uint32_t magic = 0, version = 0, nv = 0, np = 0;
    in >> magic >> version >> nv >> np;
    if (!in.good())
        return fail("mesh header cut short");
    if (magic != kMeshMagic)
        return fail("not a mesh payload");
    if (version != kMeshVersion)
        return fail("mesh version " + std::to_string(version) + " unknown");
    if (nv > kMaxVertices || nv > in.bytes_left() / kVertexBytes)
        return fail("vertex count " + std::to_string(nv) + " too large");
    // A polygon needs at least its 22-byte head, so this bounds np before the resize. The vertices
    // are still unread and count among the bytes left; a shortage that slips through is caught
    // polygon by polygon below.
    if (np > kMaxPolygons || np > in.bytes_left() / kPolygonHeadBytes)
        return fail("polygon count " + std::to_string(np) + " too large");
    mVertices.resize(nv);
    for (OMedia3DVector& v : mVertices) {
        in >> v.x >> v.y >> v.z;
        v.w = 1;
    }
    if (!in.good())
        return fail("vertices cut short");
    // A NaN or infinity would poison the bounds, the renderer's clipping and the collision tests.
    for (size_t i = 0; i < mVertices.size(); ++i)
        if (!Finite(mVertices[i].x, mVertices[i].y, mVertices[i].z))
            return fail("vertex " + std::to_string(i) + " is not finite");
    // The polygons are fresh, because clear() ran first, so their materials are null. materialIds
    // runs parallel to them, and the caller resolves ids to materials by index.
    mPolygons.resize(np);
    materialIds.resize(np, -1);
    for (uint32_t i = 0; i < np; ++i) {
        OMedia3DPolygon& p = mPolygons[i];
        uint16_t flags = 0;
        int32_t mat = -1;
        float nx = 0, ny = 0, nz = 0;
        uint32_t nc = 0;
        in >> flags >> mat >> nx >> ny >> nz >> nc;
        if (!in.good())
            return fail("polygon " + std::to_string(i) + " cut short");
        if (!Finite(nx, ny, nz))
            return fail("polygon " + std::to_string(i) + " normal is not finite");
        // Checked before the resize, as for the other counts. A corner takes 12 bytes, so 30 bytes
        // left allow at most 2.
        if (nc > kMaxCorners || nc > in.bytes_left() / kCornerBytes)
            return fail("polygon " + std::to_string(i) + " corner count " + std::to_string(nc) + " too large");
        p.set_flags(flags);
        p.set_normal({nx, ny, nz});
        materialIds[i] = mat;
        p.corners.resize(nc);
        for (OMedia3DPolygonCorner& c : p.corners) {
            in >> c.vertex >> c.u >> c.v;
            // Once loaded, a corner can index the vertices directly; with nv = 0 any corner is
            // refused.
            if (c.vertex >= nv)
                return fail("polygon " + std::to_string(i) + " vertex index " + std::to_string(c.vertex) + " out of range");
            if (!Finite(c.u, c.v, 0))
                return fail("polygon " + std::to_string(i) + " u, v not finite");
        }
        if (!in.good())
            return fail("polygon " + std::to_string(i) + " corners cut short");
    }
    compute_bounds();
    return true;
}

namespace {
// Little-endian values read from a payload in memory, bounds checked by the caller.
uint32_t Le32(const uint8_t* b)
{
    // Putting the value together byte by byte gives the same result whatever the host's byte
    // order, and needs no alignment of b.
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
float LeFloat(const uint8_t* b)
{
    const uint32_t bits = Le32(b);
    float v;
    // Copies the bit pattern; a cast would convert the number instead.
    std::memcpy(&v, &bits, 4);
    return v;
}
}  // namespace

bool OMedia3DShape::read_mesh(const void* data, size_t size, std::vector<int32_t>& materialIds, std::string* error)
{
    // A well-formed payload is read straight from memory; anything the checks below refuse is read
    // again through a stream, so a bad payload clears the shape and words its error as before.
    auto slow = [&] {
        // Starts again from the first byte, not from where the fast path stopped. The stream read
        // clears what was filled so far and finds the fault itself, so its message has the right
        // offset.
        OMediaMemStream in(data, size);
        return read_mesh(in, materialIds, error);
    };
    const uint8_t* at = static_cast<const uint8_t*>(data);
    const uint8_t* const end = at + size;
    // The header is four 32-bit values, 16 bytes. The size test has to come first, as Le32()
    // checks no bounds.
    if (size < 16 || Le32(at) != kMeshMagic || Le32(at + 4) != kMeshVersion)
        return slow();
    const uint32_t nv = Le32(at + 8), np = Le32(at + 12);
    at += 16;
    if (nv > kMaxVertices || nv > uint64_t(end - at) / kVertexBytes)
        return slow();
    ++mChanges;
    clear();
    materialIds.clear();
    mVertices.resize(nv);
    for (OMedia3DVector& v : mVertices) {
        v.x = LeFloat(at);
        v.y = LeFloat(at + 4);
        v.z = LeFloat(at + 8);
        v.w = 1;
        at += kVertexBytes;
        if (!Finite(v.x, v.y, v.z))
            return slow();
    }
    // The vertices are already behind `at`, so this is stricter than the stream read's test at the
    // same count. No good payload is lost, since the polygons must fit in what remains; a bad one
    // gets its message from slow().
    if (np > kMaxPolygons || np > uint64_t(end - at) / kPolygonHeadBytes)
        return slow();
    mPolygons.resize(np);
    materialIds.resize(np, -1);
    for (uint32_t i = 0; i < np; ++i) {
        if (uint64_t(end - at) < kPolygonHeadBytes)
            return slow();
        OMedia3DPolygon& p = mPolygons[i];
        // Offsets within the 22-byte head: flags at 0, material at 2, normal at 6, 10 and 14,
        // corner count at 18. They follow the order in which write_mesh() puts the values out.
        const uint16_t flags = uint16_t(at[0] | (at[1] << 8));
        const int32_t mat = int32_t(Le32(at + 2));
        const float nx = LeFloat(at + 6), ny = LeFloat(at + 10), nz = LeFloat(at + 14);
        const uint32_t nc = Le32(at + 18);
        at += kPolygonHeadBytes;
        if (!Finite(nx, ny, nz) || nc > kMaxCorners || nc > uint64_t(end - at) / kCornerBytes)
            return slow();
        p.set_flags(flags);
        p.set_normal({nx, ny, nz});
        materialIds[i] = mat;
        p.corners.resize(nc);
        // The test on nc above covers the whole run of corners, so these reads need no bounds
        // check of their own.
        for (OMedia3DPolygonCorner& c : p.corners) {
            c.vertex = decltype(c.vertex)(Le32(at));
            c.u = LeFloat(at + 4);
            c.v = LeFloat(at + 8);
            at += kCornerBytes;
            if (c.vertex >= nv || !Finite(c.u, c.v, 0))
                return slow();
        }
    }
    compute_bounds();
    return true;
}
