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

void CPolyGrid::Clear()
{
    for (std::vector<PolyRecord*>& cell : mCells)
        if (cell.capacity() != 0)
            std::vector<PolyRecord*>().swap(cell);
}

int CPolyGrid::CountReferences(const PolyRecord* record) const
{
    int n = 0;
    for (const std::vector<PolyRecord*>& cell : mCells)
        n += int(std::count(cell.begin(), cell.end(), record));
    return n;
}
