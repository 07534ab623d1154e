// The ground plane (x and z; y is up) cut into 260 x 260 square cells of 500 units, each cell a
// list of the terrain polygons that reach into it, so that a sweep or ray looks only at the
// polygons of the few cells its path covers.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "toolkit/core/OMedia3DVector.h"

class OMedia3DShape;
class OMedia3DPolygon;

/// One terrain polygon in the collision world. Owned by the world; cells only refer to it.
/// Read once when the polygon enters: terrain meshes stay still while they are in the world.
/// Laid out by use, a cache line to each: the first line holds what the one-polygon test's
/// rejection reads and the corner the plane tests measure from, the second the rest of the
/// sweep's and the ray walks' plane and box tests, the third the other corners and the polygon.
struct alignas(64) PolyRecord {
    OMedia3DVector centre{0, 0, 0, 1};   // average of its vertices
    float radius = 0;                    // farthest vertex from the centre (exact)
    float normalLength = 1;              // |normal|, for the quick rejections
    float slack = 0;                     // of the quick rejections (see RejectionSlack)
    bool testable = false;               // it has three corners, so sweeps and rays can meet it
    OMedia3DVector normal{0, 1, 0, 0};   // the polygon's stored normal
    OMedia3DVector a;                    // corner 0 as the one-sided ray test wants it (with b, c)

    // The plane of the triangle (a, b, c), for the plane rejections: its unit normal, and how
    // much the rounding of the full test grows with the triangle's shape (|b - a| |c - a| /
    // |(b - a) x (c - a)|; infinite when the corners are in a line, which rejects nothing).
    OMedia3DVector plane{0, 0, 0, 0};
    float planeScale = 0;
    float cornerSize = 0;  // |a| + |b| + |c|, each the sum of its coordinates' sizes
    float top = 0;         // the highest of the three corners' y
    // The lowest of (corner - a) . normal: no point of the triangle lies lower along the normal.
    float edgeLow = 0;
    // The box of the corners, which holds every point of the triangle.
    OMedia3DVector low{0, 0, 0, 1}, high{0, 0, 0, 1};

    OMedia3DVector b, c;
    OMedia3DPolygon* polygon = nullptr;  // the toolkit polygon (its flags word may be written)
    OMedia3DShape* shape = nullptr;      // the mesh that owns it
    int32_t handle = 0;                  // what an object keeps as its ground polygon
    int32_t shapeHandle = 0;             // and as its ground object
};
static_assert(sizeof(PolyRecord) == 192, "three cache lines a record");

/// A record as a cell keeps it: the values of the quick rejections beside the reference, so that
/// a walk over a cell reads one compact array and touches a record only when it may be met.
struct SCellEntry {
    PolyRecord* record = nullptr;
    float cx = 0, cy = 0, cz = 0;  // the record's centre
    float radius = 0;              // the record's radius
    float slack = 0;               // the rejection slack of the record
    float normalLength = 1;        // the record's |normal|
    float rayReach = 0;            // radius + slack: how near a ray must come
    bool testable = false;         // the record's
    bool wall = false;             // its normal y is within +-0.7
};

class CPolyGrid {
public:
    static constexpr int kCells = 260;           // per axis
    static constexpr float kCellSize = 500.0f;   // units

    /// `sweepParts`: also keep the parts that sweeps use (see SweepPart).
    explicit CPolyGrid(bool sweepParts = false)
        : mCells(size_t(kCells) * kCells), mPartsOf(size_t(kCells) * kCells, -1),
          mSweepPartsOf(sweepParts ? size_t(kCells) * kCells : 0, -1)
    {
    }

    /// The cell index of a coordinate: c x 0.002 + 130 truncated toward zero (so every coordinate
    /// strictly between -131 x 500 and -130 x 500 still lands in cell 0). A coordinate far outside
    /// the grid, or not a number, gives an index outside 0..259.
    static int CellIndex(float c);
    static bool ValidIndex(int i) { return i >= 0 && i < kCells; }

    /// Cell (i, j), both in 0..259 (i from x, j from z).
    const std::vector<SCellEntry>& Cell(int i, int j) const { return mCells[size_t(i) * kCells + size_t(j)]; }
    /// Appends the record to cell (i, j), both in 0..259. The cell's parts (Part, SweepPart) take
    /// it at the next BuildParts, which they call themselves when parts wait.
    void Add(int i, int j, PolyRecord* record);
    /// Puts the entries added since the last build into their cells' parts: one pass per cell, so
    /// each part list grows once for a whole terrain instead of once per entry.
    void BuildParts() const;

    /// When the x/z box lies within one quarter-by-quarter part of cell (i, j): the indices, in
    /// cell order, of the cell's entries that a segment inside that part can come within ray reach
    /// of (every other entry fails the ray rejection there). Null otherwise.
    const std::vector<uint32_t>* Part(int i, int j, float minx, float maxx, float minz, float maxz) const;

    /// How far beyond its ray reach a sweep may look and still use SweepPart.
    static constexpr float kSweepMargin = 100.0f;
    /// For a grid that keeps sweep parts: when the x/z box lies within one part of cell (i, j),
    /// the parts being the cell's quarters and the four sides beyond it, the indices, in cell order,
    /// of the entries that come within ray reach plus kSweepMargin of that part. Null otherwise.
    const std::vector<uint32_t>* SweepPart(int i, int j, float minx, float maxx, float minz, float maxz) const;
    /// The largest |normal| of the entries added since the last Clear.
    float MaxNormalLength() const { return mMaxNormalLength; }

    /// Empties every cell (their arrays keep their room for the next terrain); the records are not
    /// touched.
    void Clear();
    /// How many cells refer to the record.
    int CountReferences(const PolyRecord* record) const;

    /// Calls f(cell) for every cell with i in i0..i1 and j in j0..j1 (i outer, both ascending),
    /// skipping indices outside the grid.
    template <class F>
    void ForEachCell(int i0, int i1, int j0, int j1, F&& f) const
    {
        AnyCell(i0, i1, j0, j1, [&f](const std::vector<SCellEntry>& cell) {
            f(cell);
            return false;
        });
    }
    /// The same walk, calling f(i, j, cell).
    template <class F>
    void ForEachCellAt(int i0, int i1, int j0, int j1, F&& f) const
    {
        AnyCellAt(i0, i1, j0, j1, [&](int i, int j, const auto& cell) {
            f(i, j, cell);
            return false;
        });
    }
    /// The same walk, stopped by the first cell for which f answers true; true when stopped.
    template <class F>
    bool AnyCell(int i0, int i1, int j0, int j1, F&& f) const
    {
        return AnyCellAt(i0, i1, j0, j1, [&](int, int, const auto& cell) { return f(cell); });
    }
    /// The walk itself, clamped to the grid: f(i, j, cell), stopped by the first true answer.
    template <class F>
    bool AnyCellAt(int i0, int i1, int j0, int j1, F&& f) const
    {
        if (i0 < 0) i0 = 0;
        if (j0 < 0) j0 = 0;
        if (i1 > kCells - 1) i1 = kCells - 1;
        if (j1 > kCells - 1) j1 = kCells - 1;
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j)
                if (f(i, j, Cell(i, j)))
                    return true;
        return false;
    }

private:
    static constexpr int kParts = 4;  // per axis and cell
    using SParts = std::array<std::vector<uint32_t>, kParts * kParts>;

    void BuildCellParts(size_t cell) const;

    std::vector<std::vector<SCellEntry>> mCells;  // cell (i, j) at i x 260 + j
    std::vector<int32_t> mPartsOf;                // per cell: its index in mParts, or -1
    // Built on demand from the cells' entries; only BuildParts writes them.
    mutable std::vector<SParts> mParts;           // the first mPartsUsed are in use; the rest wait empty
    size_t mPartsUsed = 0;
    mutable std::vector<uint32_t> mPartsBuilt;    // per cell in use (as mParts): its entries in the parts
    std::vector<uint32_t> mCellOfParts;           // per cell in use (as mParts): which cell
    mutable std::vector<uint32_t> mWaiting;       // the cells with entries not yet in their parts
    mutable std::vector<uint64_t> mMasks;         // BuildCellParts' scratch: per entry, the parts it is in
    static constexpr int kSweepParts = kParts + 2;  // the quarters and the sides beyond the cell
    using SSweepParts = std::array<std::vector<uint32_t>, kSweepParts * kSweepParts>;
    std::vector<int32_t> mSweepPartsOf;  // empty when the grid keeps no sweep parts
    mutable std::vector<SSweepParts> mSweepParts;
    size_t mSweepPartsUsed = 0;
    float mMaxNormalLength = 0;
};
