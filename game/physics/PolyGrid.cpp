#include "game/physics/PolyGrid.h"

#include <algorithm>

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
    mCells[size_t(i) * kCells + size_t(j)].push_back(e);
}

void CPolyGrid::Clear()
{
    for (std::vector<SCellEntry>& cell : mCells)
        if (cell.capacity() != 0)
            std::vector<SCellEntry>().swap(cell);
}

int CPolyGrid::CountReferences(const PolyRecord* record) const
{
    int n = 0;
    for (const std::vector<SCellEntry>& cell : mCells)
        n += int(std::count_if(cell.begin(), cell.end(), [record](const SCellEntry& e) { return e.record == record; }));
    return n;
}
