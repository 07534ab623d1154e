/*
 * Checks the mesh pieces by measuring the triangles they produce instead of comparing vertex
 * lists. Normal, Centroid and Area derive direction, position and size from a mesh, and
 * ExpectFacesOut joins the first two for closed shapes. Triangle counts show how a face was cut,
 * and material numbers tell which part a triangle came from.
 */
#include "tools/mkdemo/TerrainKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using mkdemo::AseMesh;
using mkdemo::AseTri;
using mkdemo::V;

// Left unnormalised: its length is twice the triangle's area, which Area relies on.
V Normal(const AseMesh& m, const AseTri& t)
{
    const V& a = m.vertices[t.v[0]];
    return (m.vertices[t.v[1]] - a).cross(m.vertices[t.v[2]] - a);
}

V Centroid(const AseMesh& m, const AseTri& t)
{
    return (m.vertices[t.v[0]] + m.vertices[t.v[1]] + m.vertices[t.v[2]]) / 3;
}

float Area(const AseMesh& m)
{
    float a = 0;
    for (const AseTri& t : m.tris)
        a += Normal(m, t).quick_magnitude() / 2;
    return a;
}

// Every triangle faces away from `inside` (a point within a closed piece).
void ExpectFacesOut(const AseMesh& m, const V& inside)
{
    // Without this an empty mesh would pass, as the loop would check nothing.
    ASSERT_FALSE(m.tris.empty());
    for (size_t i = 0; i < m.tris.size(); ++i)
        EXPECT_GT(Normal(m, m.tris[i]).dot(Centroid(m, m.tris[i]) - inside), 0.0f) << "triangle " << i;
}
}  // namespace

TEST(TerrainKit, aQuadFacesTheWayAskedWhicheverWayItsCornersRun)
{
    const V a(0, 0, 0, 1), b(100, 0, 0, 1), c(100, 0, 100, 1), d(0, 0, 100, 1);
    // The corners stay the same for both directions, so one of the two runs has to go through the
    // reversed order.
    for (V outward : {V(0, 1, 0), V(0, -1, 0)}) {
        AseMesh m;
        mkdemo::FacingQuad(m, a, b, c, d, 5, outward);
        ASSERT_EQ(m.tris.size(), 2u);
        for (const AseTri& t : m.tris) {
            EXPECT_GT(Normal(m, t).dot(outward), 0.0f);
            EXPECT_EQ(t.mtlid, 5);
        }
    }
}

TEST(TerrainKit, aTiledQuadIsCutIntoPiecesOfAtMostTheTileThatCoverItExactly)
{
    AseMesh m;
    mkdemo::TiledQuad(m, {0, 400, 0, 1}, {1000, 400, 0, 1}, {1000, 0, 0, 1}, {0, 0, 0, 1}, 3, 300, {0, 0, -1});
    EXPECT_EQ(m.tris.size(), 4u * 2u * 2u);  // 1000 / 300 -> 4 across, 400 / 300 -> 2 down
    EXPECT_NEAR(Area(m), 1000.0f * 400.0f, 1.0f);
    for (const AseTri& t : m.tris)
        EXPECT_LT(Normal(m, t).z, 0.0f);
    AseMesh exact;  // a side that is a whole number of tiles gets no sliver
    mkdemo::TiledQuad(exact, {0, 600, 0, 1}, {600, 600, 0, 1}, {600, 0, 0, 1}, {0, 0, 0, 1}, 3, 300, {0, 0, -1});
    EXPECT_EQ(exact.tris.size(), 2u * 2u * 2u);
}

TEST(TerrainKit, closedPiecesFaceOutward)
{
    AseMesh box;
    mkdemo::TiledBox(box, {-500, 0, -100, 1}, {500, 300, 100, 1}, 1, 250, 2);
    ExpectFacesOut(box, {0, 150, 0});
    int top = 0;
    // Material 2 was passed only as the top's, so it picks out the top face's triangles.
    for (const AseTri& t : box.tris)
        if (t.mtlid == 2) {
            ++top;
            EXPECT_GT(Normal(box, t).y, 0.0f);
        }
    EXPECT_EQ(top, 4 * 1 * 2);  // the top, 1000 x 200 in pieces of 250

    AseMesh prism;
    mkdemo::Prism(prism, 100, -50, 60, 0, 450, 6, 1);
    ExpectFacesOut(prism, {100, 225, -50});

    AseMesh roof;  // with the ceiling it closes over
    mkdemo::GableRoof(roof, 0, 0, 1000, 600, 700, 500, 1, 2);
    // The roof piece is open below; this downward quad at eaves height closes it, so that a point
    // at y 800, under the ridge at 1200, lies inside.
    mkdemo::FacingQuad(roof, {0, 700, 0, 1}, {1000, 700, 0, 1}, {1000, 700, 600, 1}, {0, 700, 600, 1}, 1, {0, -1, 0});
    ExpectFacesOut(roof, {500, 800, 300});
}

TEST(TerrainKit, aFloorGridHasOneUpwardCellEachWithItsMaterial)
{
    AseMesh m;
    // Encodes column and row in one number, unique while there are fewer than ten rows.
    mkdemo::FloorGrid(m, -1000, -1000, 4, 3, 500, 10, [](int i, int j) { return i * 10 + j; });
    ASSERT_EQ(m.tris.size(), 4u * 3u * 2u);
    EXPECT_NEAR(Area(m), 2000.0f * 1500.0f, 1.0f);
    for (const AseTri& t : m.tris) {
        EXPECT_GT(Normal(m, t).y, 0.0f);
        const V c = Centroid(m, t);
        EXPECT_FLOAT_EQ(c.y, 10.0f);
        // Works back from position to cell. A centroid lies strictly inside its cell, so
        // truncation finds the index: in column 1, from x -500 to 0, it sits near -333 or -167,
        // and adding 1000 and dividing by 500 gives 1.
        EXPECT_EQ(t.mtlid, int((c.x + 1000) / 500) * 10 + int((c.z + 1000) / 500));
    }
}
