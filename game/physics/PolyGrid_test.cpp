#include "game/physics/PolyGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <random>

namespace {
// Records scattered over a few cells near the centre and their borders, of all sizes.
std::deque<PolyRecord> ScatteredRecords(size_t n)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-1200.0f, 1200.0f), size(0.0f, 400.0f), ny(-1.0f, 1.0f);
    std::deque<PolyRecord> records(n);
    for (PolyRecord& r : records) {
        r.centre = OMedia3DVector(pos(rng), 0, pos(rng), 1);
        r.radius = size(rng);
        r.slack = size(rng) * 0.01f;
        r.normal = OMedia3DVector(0, ny(rng), 0, 0);
        r.normalLength = 1 + size(rng) * 0.001f;
        r.testable = true;
    }
    return records;
}

// The cells a record's box covers, as the terrain enters them.
template <class F>
void ForCellsOf(const PolyRecord& r, F&& f)
{
    const int i0 = CPolyGrid::CellIndex(r.centre.x - r.radius), i1 = CPolyGrid::CellIndex(r.centre.x + r.radius);
    const int j0 = CPolyGrid::CellIndex(r.centre.z - r.radius), j1 = CPolyGrid::CellIndex(r.centre.z + r.radius);
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j)
            f(i, j);
}

// Distance from (x, z) to the box [x0, x1] x [z0, z1].
double Gap(double x, double z, double x0, double x1, double z0, double z1)
{
    const double gx = x < x0 ? x0 - x : (x > x1 ? x - x1 : 0.0);
    const double gz = z < z0 ? z0 - z : (z > z1 ? z - z1 : 0.0);
    return std::sqrt(gx * gx + gz * gz);
}
}  // namespace

// The parts of a cell hold, in cell order, exactly the entries whose ray reach (with its margin)
// meets them, however the entries came in: all before the first query, or a few at a time with
// queries and builds between.
TEST(PolyGrid, partsHoldTheEntriesThatReachThemInCellOrderHoweverTheyWereAdded)
{
    std::deque<PolyRecord> records = ScatteredRecords(600);
    CPolyGrid whole(true), bits(true);
    for (PolyRecord& r : records)
        ForCellsOf(r, [&](int i, int j) { whole.Add(i, j, &r); });
    whole.BuildParts();
    size_t n = 0;
    for (PolyRecord& r : records) {
        ForCellsOf(r, [&](int i, int j) { bits.Add(i, j, &r); });
        if (++n % 37 == 0)
            bits.Part(130, 130, 10, 11, 10, 11);  // a query between adds builds what waits
        if (n % 101 == 0)
            bits.BuildParts();
    }

    const double q = CPolyGrid::kCellSize / 4, inf = std::numeric_limits<double>::infinity();
    int checkedParts = 0;
    for (int i = 126; i <= 134; ++i)
        for (int j = 126; j <= 134; ++j) {
            const std::vector<SCellEntry>& cell = whole.Cell(i, j);
            ASSERT_EQ(cell.size(), bits.Cell(i, j).size());
            const double bx = (i - 130) * double(CPolyGrid::kCellSize), bz = (j - 130) * double(CPolyGrid::kCellSize);
            for (int u = 0; u < 4; ++u)
                for (int v = 0; v < 4; ++v) {
                    // A point well inside part (u, v) of the cell, and that part's box.
                    const float x = float(bx + (u + 0.5) * q), z = float(bz + (v + 0.5) * q);
                    const std::vector<uint32_t>* a = whole.Part(i, j, x, x, z, z);
                    const std::vector<uint32_t>* b = bits.Part(i, j, x, x, z, z);
                    if (cell.empty()) {
                        EXPECT_EQ(a, nullptr);
                        continue;
                    }
                    ASSERT_NE(a, nullptr);
                    ASSERT_NE(b, nullptr);
                    EXPECT_EQ(*a, *b);
                    std::vector<uint32_t> expected;
                    const double x0 = u == 0 ? -inf : bx + u * q, x1 = u == 3 ? inf : bx + (u + 1) * q;
                    const double z0 = v == 0 ? -inf : bz + v * q, z1 = v == 3 ? inf : bz + (v + 1) * q;
                    for (uint32_t k = 0; k < cell.size(); ++k)
                        if (Gap(cell[k].cx, cell[k].cz, x0, x1, z0, z1) <= double(cell[k].rayReach) * 1.001 + 1.0)
                            expected.push_back(k);
                    EXPECT_EQ(*a, expected) << i << ", " << j << " part " << u << ", " << v;
                    ++checkedParts;
                    // The sweep part of the same quarter: the reach grows by the sweep margin.
                    const std::vector<uint32_t>* sa = whole.SweepPart(i, j, x, x, z, z);
                    const std::vector<uint32_t>* sb = bits.SweepPart(i, j, x, x, z, z);
                    ASSERT_NE(sa, nullptr);
                    ASSERT_NE(sb, nullptr);
                    EXPECT_EQ(*sa, *sb);
                    std::vector<uint32_t> sweepExpected;
                    const double sx0 = bx + u * q, sx1 = bx + (u + 1) * q, sz0 = bz + v * q, sz1 = bz + (v + 1) * q;
                    for (uint32_t k = 0; k < cell.size(); ++k)
                        if (Gap(cell[k].cx, cell[k].cz, sx0, sx1, sz0, sz1) <=
                            double(cell[k].rayReach) * 1.001 + 1.0 + CPolyGrid::kSweepMargin)
                            sweepExpected.push_back(k);
                    EXPECT_EQ(*sa, sweepExpected) << i << ", " << j << " sweep part " << u << ", " << v;
                }
        }
    EXPECT_GT(checkedParts, 0);
}

// A cleared grid filled again holds only the new entries in its parts.
TEST(PolyGrid, aClearedGridFilledAgainKeepsNoOldEntryInItsParts)
{
    std::deque<PolyRecord> records = ScatteredRecords(200);
    CPolyGrid grid(true);
    for (size_t k = 0; k < 150; ++k)
        ForCellsOf(records[k], [&](int i, int j) { grid.Add(i, j, &records[k]); });
    grid.BuildParts();
    grid.Clear();
    for (size_t k = 0; k < 150; ++k)
        EXPECT_EQ(grid.CountReferences(&records[k]), 0);
    EXPECT_EQ(grid.Part(130, 130, 10, 11, 10, 11), nullptr);
    EXPECT_EQ(grid.SweepPart(130, 130, 10, 11, 10, 11), nullptr);
    EXPECT_EQ(grid.MaxNormalLength(), 0.0f);
    for (size_t k = 150; k < 200; ++k)
        ForCellsOf(records[k], [&](int i, int j) { grid.Add(i, j, &records[k]); });
    for (int i = 126; i <= 134; ++i)
        for (int j = 126; j <= 134; ++j) {
            const size_t n = grid.Cell(i, j).size();
            for (int u = 0; u < 4; ++u)
                for (int v = 0; v < 4; ++v) {
                    const float x = float((i - 130) * 500 + u * 125 + 60), z = float((j - 130) * 500 + v * 125 + 60);
                    if (const std::vector<uint32_t>* p = grid.Part(i, j, x, x, z, z)) {
                        EXPECT_TRUE(std::is_sorted(p->begin(), p->end()));
                        for (uint32_t k : *p)
                            EXPECT_LT(k, n);
                    }
                    if (const std::vector<uint32_t>* p = grid.SweepPart(i, j, x, x, z, z)) {
                        for (uint32_t k : *p)
                            EXPECT_LT(k, n);
                    }
                }
        }
}
