#include "game/physics/PolyGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

int CPolyGrid::CellIndex(float c)
{
    const double v = double(c) * 0.002 + 130.0;
    // Cell indices are 16-bit; anything beyond that range is far outside the grid, and must not
    // wrap back into it.
    if (!(v > -32768.0 && v < 32768.0))
        return -32768;
    return int(int16_t(v));
}

void CPolyGrid::Add(int i, int j, PolyRecord* record)
{
    SCellEntry e;
    e.record = record;
    e.cx = record->centre.x;
    e.cy = record->centre.y;
    e.cz = record->centre.z;
    e.radius = record->radius;
    e.slack = record->slack;
    e.normalLength = record->normalLength;
    e.rayReach = record->radius + record->slack;
    e.testable = record->testable;
    e.wall = record->normal.y > -0.7f && record->normal.y < 0.7f;
    const size_t cell = size_t(i) * kCells + size_t(j);
    std::vector<SCellEntry>& entries = mCells[cell];
    entries.push_back(e);

    if (mPartsOf[cell] < 0) {
        if (mPartsUsed == mParts.size()) {
            mParts.emplace_back();
            mPartsBuilt.push_back(0);
            mCellOfParts.push_back(0);
        }
        mPartsBuilt[mPartsUsed] = 0;
        mCellOfParts[mPartsUsed] = uint32_t(cell);
        mPartsOf[cell] = int32_t(mPartsUsed++);
        if (!mSweepPartsOf.empty()) {
            if (mSweepPartsUsed == mSweepParts.size())
                mSweepParts.emplace_back();
            mSweepPartsOf[cell] = int32_t(mSweepPartsUsed++);
        }
    }
    // A cell waits once, from its first entry not in its parts until the next build.
    if (mPartsBuilt[size_t(mPartsOf[cell])] == entries.size() - 1)
        mWaiting.push_back(uint32_t(cell));

    if (!(e.normalLength <= mMaxNormalLength))
        mMaxNormalLength = e.normalLength;
}

void CPolyGrid::BuildParts() const
{
    for (const uint32_t cell : mWaiting)
        BuildCellParts(cell);
    mWaiting.clear();
}

void CPolyGrid::BuildCellParts(size_t cell) const
{
    const std::vector<SCellEntry>& entries = mCells[cell];
    const size_t at = size_t(mPartsOf[cell]);
    const size_t from = mPartsBuilt[at];
    const int i = int(cell / kCells), j = int(cell % kCells);
    // A part takes every entry whose ray reach, with a wide margin, meets it; the outer parts of a
    // cell reach out for ever, so a point that rounds into the cell always finds its part.
    const double partSize = double(kCellSize) / kParts;
    const double inf = std::numeric_limits<double>::infinity();
    const double baseX = (i - kCells / 2) * double(kCellSize), baseZ = (j - kCells / 2) * double(kCellSize);
    auto gap = [&](double c, double base, int k) {
        const double lo = k == 0 ? -inf : base + k * partSize;
        const double hi = k == kParts - 1 ? inf : base + (k + 1) * partSize;
        return c < lo ? lo - c : (c > hi ? c - hi : 0.0);
    };
    // Along each axis: 0 is everything before the cell, 1..4 its quarters, 5 everything after.
    auto sweepGap = [&](double c, double base, int k) {
        const double lo = k == 0 ? -inf : base + (k - 1) * partSize;
        const double hi = k == kSweepParts - 1 ? inf : base + k * partSize;
        return c < lo ? lo - c : (c > hi ? c - hi : 0.0);
    };
    const bool sweeps = !mSweepPartsOf.empty();
    // First which parts each new entry is in (bits 0..15 the parts, 16..51 the sweep parts), then
    // the entries into the lists, the cell's lists at hand.
    mMasks.resize(entries.size() - from);
    for (size_t n = from; n < entries.size(); ++n) {
        const SCellEntry& e = entries[n];
        const double reach = double(e.rayReach) * 1.001 + 1.0;
        uint64_t mask = 0;
        double gx[kSweepParts], gz[kSweepParts];
        for (int k = 0; k < kParts; ++k) {
            gx[k] = gap(double(e.cx), baseX, k);
            gz[k] = gap(double(e.cz), baseZ, k);
        }
        for (int u = 0; u < kParts; ++u)
            for (int v = 0; v < kParts; ++v)
                // Not-a-number values keep the entry everywhere.
                if (!(gx[u] * gx[u] + gz[v] * gz[v] > reach * reach))
                    mask |= uint64_t(1) << (u * kParts + v);
        if (sweeps) {
            const double sweepReach = reach + kSweepMargin;
            for (int k = 0; k < kSweepParts; ++k) {
                gx[k] = sweepGap(double(e.cx), baseX, k);
                gz[k] = sweepGap(double(e.cz), baseZ, k);
            }
            for (int u = 0; u < kSweepParts; ++u)
                for (int v = 0; v < kSweepParts; ++v)
                    if (!(gx[u] * gx[u] + gz[v] * gz[v] > sweepReach * sweepReach))
                        mask |= uint64_t(1) << (kParts * kParts + u * kSweepParts + v);
        }
        mMasks[n - from] = mask;
    }
    SParts& parts = mParts[at];
    SSweepParts* sweep = sweeps ? &mSweepParts[size_t(mSweepPartsOf[cell])] : nullptr;
    for (size_t n = 0; n < mMasks.size(); ++n) {
        const uint32_t index = uint32_t(from + n);
        for (uint64_t m = mMasks[n]; m; m &= m - 1) {
            const int bit = std::countr_zero(m);
            if (bit < kParts * kParts)
                parts[size_t(bit)].push_back(index);
            else
                (*sweep)[size_t(bit - kParts * kParts)].push_back(index);
        }
    }
    mPartsBuilt[at] = uint32_t(entries.size());
}

const std::vector<uint32_t>* CPolyGrid::SweepPart(int i, int j, float minx, float maxx, float minz, float maxz) const
{
    if (mSweepPartsOf.empty() || !ValidIndex(i) || !ValidIndex(j))
        return nullptr;
    const int32_t at = mSweepPartsOf[size_t(i) * kCells + size_t(j)];
    if (at < 0)
        return nullptr;
    if (!mWaiting.empty())
        BuildParts();
    if (!std::isfinite(minx) || !std::isfinite(maxx) || !std::isfinite(minz) || !std::isfinite(maxz))
        return nullptr;
    const double partSize = double(kCellSize) / kParts;
    auto part = [partSize](float c, int cell) {
        const double local = double(c) - (cell - kCells / 2) * double(kCellSize);
        if (local < 0)
            return 0;
        if (local >= double(kCellSize))
            return kSweepParts - 1;
        const int k = int(std::floor(local / partSize)) + 1;
        return k < 1 ? 1 : (k > kParts ? kParts : k);
    };
    const int u = part(minx, i), v = part(minz, j);
    if (part(maxx, i) != u || part(maxz, j) != v)
        return nullptr;
    return &mSweepParts[size_t(at)][size_t(u * kSweepParts + v)];
}

const std::vector<uint32_t>* CPolyGrid::Part(int i, int j, float minx, float maxx, float minz, float maxz) const
{
    if (!ValidIndex(i) || !ValidIndex(j))
        return nullptr;
    const int32_t at = mPartsOf[size_t(i) * kCells + size_t(j)];
    if (at < 0)
        return nullptr;
    if (!mWaiting.empty())
        BuildParts();
    const double partSize = double(kCellSize) / kParts;
    auto part = [partSize](float c, int cell) {
        const double k = std::floor((double(c) - (cell - kCells / 2) * double(kCellSize)) / partSize);
        return k < 1 ? 0 : (k >= kParts - 1 ? kParts - 1 : int(k));
    };
    if (!std::isfinite(minx) || !std::isfinite(maxx) || !std::isfinite(minz) || !std::isfinite(maxz))
        return nullptr;
    const int u = part(minx, i), v = part(minz, j);
    if (part(maxx, i) != u || part(maxz, j) != v)
        return nullptr;
    return &mParts[size_t(at)][size_t(u * kParts + v)];
}

void CPolyGrid::Clear()
{
    // Emptied, not freed: the next level fills the same arrays instead of growing new ones
    // entry by entry (a level's terrain is a few thousand polygons, each in 52 part lists).
    // Only the cells in use have entries or parts.
    for (size_t p = 0; p < mPartsUsed; ++p) {
        const size_t cell = mCellOfParts[p];
        mCells[cell].clear();
        mPartsOf[cell] = -1;
        if (!mSweepPartsOf.empty())
            mSweepPartsOf[cell] = -1;
        for (std::vector<uint32_t>& part : mParts[p])
            part.clear();
    }
    mPartsUsed = 0;
    mWaiting.clear();
    for (size_t p = 0; p < mSweepPartsUsed; ++p)
        for (std::vector<uint32_t>& part : mSweepParts[p])
            part.clear();
    mSweepPartsUsed = 0;
    mMaxNormalLength = 0;
}

int CPolyGrid::CountReferences(const PolyRecord* record) const
{
    int n = 0;
    for (const std::vector<SCellEntry>& cell : mCells)
        n += int(std::count_if(cell.begin(), cell.end(), [record](const SCellEntry& e) { return e.record == record; }));
    return n;
}
