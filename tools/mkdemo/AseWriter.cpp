/*
 * Builds triangle meshes from quads and boxes, then turns them into ASE text held in one growing
 * string. The mesh helpers fill a vertex list and triangles that index it; the writer appends a
 * block for each call, so the text follows call order and the scene block should be requested
 * before the objects. Each object is written once in full with texture coordinates, then once more
 * per animation frame with positions and faces alone.
 */
#include "tools/mkdemo/AseWriter.h"

#include <cstdio>

namespace mkdemo {
namespace {
std::string F(float v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.4f", double(v));
    return b;
}
// n must not be negative: the cast to size_t would turn it into an enormous length.
std::string Tabs(int n) { return std::string(size_t(n), '\t'); }
}  // namespace

void AseMesh::add_quad(const OMedia3DVector& a, const OMedia3DVector& b, const OMedia3DVector& c,
                       const OMedia3DVector& d, int32_t mtlid, float u0, float v0, float u1, float v1)
{
    // Taken before the corners are appended, so it is the index of this quad's first vertex. Quads
    // never share vertices: a second quad starts at 4 and its triangles are 4, 5, 6 and 4, 6, 7.
    uint32_t base = uint32_t(vertices.size());
    for (const OMedia3DVector* p : {&a, &b, &c, &d})
        vertices.push_back(*p);
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    // Both halves start at corner a and keep the quad's winding, so they face the same way.
    const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& tri : corners) {
        AseTri t;
        for (int k = 0; k < 3; ++k) {
            t.v[k] = base + uint32_t(tri[k]);
            t.u[k] = uv[tri[k]][0];
            t.t[k] = uv[tri[k]][1];
        }
        t.mtlid = mtlid;
        tris.push_back(t);
    }
}

void AseMesh::add_box(const OMedia3DVector& lo, const OMedia3DVector& hi, int32_t mtlid, float u0, float v0, float u1,
                      float v1, bool inward)
{
    // Each bit of i picks hi over lo for one axis: corner 5 (binary 101) is (hi.x, lo.y, hi.z).
    auto P = [&](int i) { return OMedia3DVector((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1); };
    // Corners clockwise seen from outside, as the toolkit's cube builder lays them.
    const int faces[6][4] = {{2, 3, 1, 0}, {7, 6, 4, 5}, {6, 2, 0, 4}, {3, 7, 5, 1}, {6, 7, 3, 2}, {0, 1, 5, 4}};
    for (const auto& f : faces) {
        // Swapping the corners in pairs reverses the winding and keeps the texture upright and
        // unmirrored when seen from inside.
        if (inward)
            add_quad(P(f[1]), P(f[0]), P(f[3]), P(f[2]), mtlid, u0, v0, u1, v1);
        else
            add_quad(P(f[0]), P(f[1]), P(f[2]), P(f[3]), mtlid, u0, v0, u1, v1);
    }
}

void AseWriter::scene(long firstFrame, long lastFrame, int frameSpeed, int ticksPerFrame)
{
    mText += "*SCENE {\n\t*SCENE_FILENAME \"demo.max\"\n\t*SCENE_FIRSTFRAME " + std::to_string(firstFrame) +
             "\n\t*SCENE_LASTFRAME " + std::to_string(lastFrame) + "\n\t*SCENE_FRAMESPEED " + std::to_string(frameSpeed) +
             "\n\t*SCENE_TICKSPERFRAME " + std::to_string(ticksPerFrame) +
             "\n\t*SCENE_BACKGROUND_STATIC 0.0000\t0.0000\t0.0000\n\t*SCENE_AMBIENT_STATIC 0.2000\t0.2000\t0.2000\n}\n";
}

// Faces index into positions, so each frame needs the same vertex count and order as m.vertices.
void AseWriter::mesh(const AseMesh& m, const std::vector<OMedia3DVector>& positions, long time, bool full, int indent)
{
    std::string t = Tabs(indent);
    mText += t + "*MESH {\n" + t + "\t*TIMEVALUE " + std::to_string(time) + "\n";
    mText += t + "\t*MESH_NUMVERTEX " + std::to_string(positions.size()) + "\n";
    mText += t + "\t*MESH_NUMFACES " + std::to_string(m.tris.size()) + "\n";
    mText += t + "\t*MESH_VERTEX_LIST {\n";
    for (size_t i = 0; i < positions.size(); ++i) {
        const OMedia3DVector& p = positions[i];
        // Our (x, y, z) is the exporter's (x, z, y).
        mText += t + "\t\t*MESH_VERTEX " + std::to_string(i) + "\t" + F(p.x) + "\t" + F(p.z) + "\t" + F(p.y) + "\n";
    }
    mText += t + "\t}\n" + t + "\t*MESH_FACE_LIST {\n";
    // The exporter's winding is the mirror of ours: corners a, c, b.
    for (size_t i = 0; i < m.tris.size(); ++i) {
        // Exchanging y and z mirrors the space; without the swapped corners each face would point
        // the wrong way.
        const AseTri& f = m.tris[i];
        mText += t + "\t\t*MESH_FACE " + std::to_string(i) + ":    A: " + std::to_string(f.v[0]) +
                 " B: " + std::to_string(f.v[2]) + " C: " + std::to_string(f.v[1]) +
                 " AB: 1 BC: 1 CA: 0\t *MESH_SMOOTHING 1 \t*MESH_MTLID " + std::to_string(f.mtlid) + "\n";
    }
    mText += t + "\t}\n";
    if (full) {
        mText += t + "\t*MESH_NUMTVERTEX " + std::to_string(m.tris.size() * 3) + "\n" + t + "\t*MESH_TVERTLIST {\n";
        static const int order[3] = {0, 2, 1};  // our corner of the exporter's A, B, C
        for (size_t i = 0; i < m.tris.size(); ++i)
            for (int j = 0; j < 3; ++j) {
                int k = order[j];
                // Flips v, which here runs from the top: 0 is written as 1.
                mText += t + "\t\t*MESH_TVERT " + std::to_string(i * 3 + size_t(j)) + "\t" + F(m.tris[i].u[k]) + "\t" +
                         F(1.0f - m.tris[i].t[k]) + "\t0.0000\n";
            }
        mText += t + "\t}\n" + t + "\t*MESH_NUMTVFACES " + std::to_string(m.tris.size()) + "\n" + t + "\t*MESH_TFACELIST {\n";
        // Texture vertices are unshared and already in A, B, C order, so face 2 simply uses 6, 7,
        // 8.
        for (size_t i = 0; i < m.tris.size(); ++i)
            mText += t + "\t\t*MESH_TFACE " + std::to_string(i) + "\t" + std::to_string(i * 3) + "\t" +
                     std::to_string(i * 3 + 1) + "\t" + std::to_string(i * 3 + 2) + "\n";
        mText += t + "\t}\n";
    }
    mText += t + "}\n";
}

void AseWriter::add_object(const std::string& name, const AseMesh& m, const std::vector<std::vector<OMedia3DVector>>& frames,
                           long frameTicks)
{
    mText += "*GEOMOBJECT {\n\t*NODE_NAME \"" + name + "\"\n\t*NODE_TM {\n\t\t*NODE_NAME \"" + name +
             "\"\n\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n\t\t*TM_ROW1 0.0000\t1.0000\t0.0000\n"
             "\t\t*TM_ROW2 0.0000\t0.0000\t1.0000\n\t\t*TM_ROW3 0.0000\t0.0000\t0.0000\n\t}\n";
    mesh(m, m.vertices, 0, true, 1);
    if (!frames.empty()) {
        mText += "\t*MESH_ANIMATION {\n";
        // Frame k is stamped k * frameTicks: with 160, frame 3 is at 480.
        for (size_t k = 0; k < frames.size(); ++k)
            mesh(m, frames[k], long(k) * frameTicks, false, 2);
        mText += "\t}\n";
    }
    mText += "\t*PROP_MOTIONBLUR 0\n\t*PROP_CASTSHADOW 1\n\t*PROP_RECVSHADOW 1\n\t*MATERIAL_REF 0\n}\n";
}

}  // namespace mkdemo
