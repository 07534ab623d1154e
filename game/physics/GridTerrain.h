// Test and benchmark terrain: a square grid of (side + 1)^2 heights turned into two triangles a
// square, so tests and benchmarks build their ground the same way.
#pragma once
#include <cstdint>

#include "toolkit/assets/OMedia3DShape.h"

/// The shape's vertices are the grid, row by row (row i along x, column j along z, (side + 1)
/// a row); adds the two triangles of every square and computes normals and bounds.
inline void TriangulateGrid(OMedia3DShape& shape, int side)
{
    auto at = [side](int i, int j) { return uint32_t(i * (side + 1) + j); };
    auto& ps = shape.polygons();
    ps.reserve(ps.size() + size_t(side) * size_t(side) * 2);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            OMedia3DPolygon a, b;
            a.corners = {{at(i, j), 0, 0}, {at(i, j + 1), 0, 0}, {at(i + 1, j), 0, 0}};
            b.corners = {{at(i + 1, j), 0, 0}, {at(i, j + 1), 0, 0}, {at(i + 1, j + 1), 0, 0}};
            ps.push_back(a);
            ps.push_back(b);
        }
    shape.compute_normals();
    shape.compute_bounds();
}

/// Seeded numbers for tests that build a ground and paths over it.
struct SGridRandom {
    uint32_t seed;
    uint32_t next()
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
    float range(float lo, float hi) { return lo + float(next() % 100000) / 100000.0f * (hi - lo); }
};

/// A ground of 100-unit squares, centred on the origin, whose corners rise 60 to 400 units one
/// time in `oneIn` (the slopes around them are walls).
inline void BumpyGrid(OMedia3DShape& shape, int side, uint32_t oneIn, SGridRandom& rnd)
{
    for (int i = 0; i <= side; ++i)
        for (int j = 0; j <= side; ++j) {
            const float y = rnd.next() % oneIn == 0 ? rnd.range(60, 400) : 0.0f;
            shape.vertices().push_back(OMedia3DVector((i - side / 2) * 100.0f, y, (j - side / 2) * 100.0f, 1));
        }
    TriangulateGrid(shape, side);
}
