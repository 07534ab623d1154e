/*
 * Builds simple geometry and small noise textures by computation. Texture work runs through Paint,
 * which calls a per-pixel function that Tile fills from Hash and Argb. Mesh work appends to the
 * caller's AseMesh: boxes, prisms and roofs split their flat faces in TiledQuad, which hands each
 * cell to FacingQuad, while single triangles go through FacingTri; both test the winding against a
 * given outward direction. Ground and FloorGrid skip that test and rely on a fixed corner order.
 * Nothing is kept between calls.
 */
#include "tools/mkdemo/TerrainKit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mkdemo {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed)
{
    // The products are expected to overflow; unsigned arithmetic makes them wrap in a defined way,
    // so equal inputs give equal noise.
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

uint32_t Argb(int a, int r, int g, int b)
{
    // Clamping comes before the shifts, as a negative or oversized value would spill into the
    // neighbouring channels: 300 becomes 255 and -5 becomes 0.
    auto c = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

omt_Ref<OMediaCanvas> Paint(int size, const std::function<uint32_t(int x, int y)>& pixel)
{
    auto c = omt_MakeRef<OMediaCanvas>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            c->set_pixel(x, y, pixel(x, y));
    return c;
}

omt_Ref<OMediaCanvas> Tile(int size, int r, int g, int b, int grain, uint32_t seed, float stripes, float shift)
{
    return Paint(size, [=](int x, int y) {
        // An odd modulus centres the noise on zero: a grain of 4 takes the hash modulo 9, giving
        // 0..8, and ends at -4..4. A grain of 0 gives no noise.
        int n = int(Hash(uint32_t(x), uint32_t(y), seed) % uint32_t(2 * grain + 1)) - grain;
        // The bracket counts whole waves, so a shift of 0.5 swaps crests and troughs.
        float w = stripes > 0 ? std::sin((float(y) / float(size) * stripes + shift) * 2 * std::numbers::pi_v<float>) : 0;
        int d = n + int(w * 24);
        return Argb(255, r + d, g + d, b + d);
    });
}

// Only a, b and c decide the winding, so d should lie in their plane. A dot product of exactly
// zero keeps the order as given.
void FacingQuad(AseMesh& m, V a, V b, V c, V d, int mtl, V outward)
{
    // Reversed as b, a, d, c so the texture is mirrored, never turned: its top stays on a-b.
    if ((b - a).cross(c - a).dot(outward) < 0)
        m.add_quad(b, a, d, c, mtl);
    else
        m.add_quad(a, b, c, d, mtl);
}

void TiledQuad(AseMesh& m, V a, V b, V c, V d, int mtl, float tile, V outward)
{
    (void)c;  // a parallelogram: c is a + (b - a) + (d - a)
    const V eu = b - a, ev = d - a;
    // The small slack absorbs rounding: a side measuring 2.0004 tiles gets 2 pieces, not 3, while
    // 1000 over 300 still gets 4. At least one piece is made even for a very short side; tile must
    // be above zero.
    const int nu = std::max(1, int(std::ceil(eu.quick_magnitude() / tile - 1e-3f)));
    const int nv = std::max(1, int(std::ceil(ev.quick_magnitude() / tile - 1e-3f)));
    auto at = [&](int i, int j) {
        V p = a + eu * (float(i) / float(nu)) + ev * (float(j) / float(nv));
        // Set outright, so the point doesn't depend on what the vector arithmetic leaves in w.
        p.w = 1;
        return p;
    };
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i)
            FacingQuad(m, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), mtl, outward);
}

void FacingTri(AseMesh& m, V a, V b, V c, int mtl, V outward)
{
    // Swapping b and c turns the winding but leaves a in place, so a keeps the middle of the
    // texture's edge at v = 0.
    if ((b - a).cross(c - a).dot(outward) < 0)
        std::swap(b, c);
    // Taken before the pushes: the triangle's indices count from its own three new vertices, which
    // it shares with no other.
    const uint32_t base = uint32_t(m.vertices.size());
    m.vertices.push_back(a);
    m.vertices.push_back(b);
    m.vertices.push_back(c);
    AseTri t;
    const float u[3] = {0.5f, 1, 0}, v[3] = {0, 1, 1};
    for (int k = 0; k < 3; ++k) {
        t.v[k] = base + uint32_t(k);
        t.u[k] = u[k];
        t.t[k] = v[k];
    }
    t.mtlid = mtl;
    m.tris.push_back(t);
}

void Ground(AseMesh& m, float x0, float z0, float x1, float z1, float y0, float y1, int mtl)
{
    // This order faces up only while x0 < x1 and z0 < z1; swapping one pair turns the quad over.
    m.add_quad({x0, y0, z1, 1}, {x1, y1, z1, 1}, {x1, y1, z0, 1}, {x0, y0, z0, 1}, mtl);
}

void FloorGrid(AseMesh& m, float x0, float z0, int cols, int rows, float cell, float y,
               const std::function<int(int i, int j)>& mtl)
{
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) {
            float x = x0 + float(i) * cell, z = z0 + float(j) * cell;
            Ground(m, x, z, x + cell, z + cell, y, y, mtl(i, j));
        }
}

void TiledBox(AseMesh& m, V lo, V hi, int mtl, float tile, int topMtl)
{
    // The corner number is a bit mask: 1 picks hi.x, 2 hi.y and 4 hi.z, so corner 5 is (hi.x,
    // lo.y, hi.z).
    auto P = [&](int i) { return V((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1); };
    // Each face from its upper edge down, as the mesh's own box lays them.
    const int faces[6][4] = {{2, 3, 1, 0}, {7, 6, 4, 5}, {6, 2, 0, 4}, {3, 7, 5, 1}, {6, 7, 3, 2}, {0, 1, 5, 4}};
    // Row for row with faces; index 4 must remain the top, since the material choice below tests
    // for it.
    const V out[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int f = 0; f < 6; ++f) {
        int material = f == 4 && topMtl >= 0 ? topMtl : mtl;
        TiledQuad(m, P(faces[f][0]), P(faces[f][1]), P(faces[f][2]), P(faces[f][3]), material, tile, out[f]);
    }
}

void Prism(AseMesh& m, float cx, float cz, float radius, float y0, float y1, int sides, int mtl, int capMtl, float tile)
{
    const float step = 2 * std::numbers::pi_v<float> / float(sides);
    // The last side asks for k = sides, a full turn, which meets the first rim point again to
    // within rounding.
    auto rim = [&](int k, float y) {
        float a = float(k) * step;
        return V(cx + radius * std::cos(a), y, cz + radius * std::sin(a), 1);
    };
    const int cap = capMtl >= 0 ? capMtl : mtl;
    const V top(cx, y1, cz, 1), bottom(cx, y0, cz, 1);
    for (int k = 0; k < sides; ++k) {
        // A flat side faces along the angle halfway between its two edges: with 6 sides, side 0
        // spans 0 to 60 degrees and faces 30.
        float mid = (float(k) + 0.5f) * step;
        V out(std::cos(mid), 0, std::sin(mid));
        TiledQuad(m, rim(k, y1), rim(k + 1, y1), rim(k + 1, y0), rim(k, y0), mtl, tile, out);
        FacingTri(m, top, rim(k, y1), rim(k + 1, y1), cap, {0, 1, 0});
        FacingTri(m, bottom, rim(k + 1, y0), rim(k, y0), cap, {0, -1, 0});
    }
}

void GableRoof(AseMesh& m, float x0, float z0, float x1, float z1, float y, float rise, int mtl, int endMtl)
{
    const float zm = (z0 + z1) / 2, yr = y + rise;
    // The outward vector needs only to lie on the slope's outer side, as its sign alone is used.
    // The ridge edge comes first, so the texture's top runs along it. No underside is added.
    TiledQuad(m, {x0, yr, zm, 1}, {x1, yr, zm, 1}, {x1, y, z0, 1}, {x0, y, z0, 1}, mtl, 400, {0, 1, -1});
    TiledQuad(m, {x1, yr, zm, 1}, {x0, yr, zm, 1}, {x0, y, z1, 1}, {x1, y, z1, 1}, mtl, 400, {0, 1, 1});
    FacingTri(m, {x0, yr, zm, 1}, {x0, y, z0, 1}, {x0, y, z1, 1}, endMtl, {-1, 0, 0});
    FacingTri(m, {x1, yr, zm, 1}, {x1, y, z1, 1}, {x1, y, z0, 1}, endMtl, {1, 0, 0});
}

}  // namespace mkdemo
