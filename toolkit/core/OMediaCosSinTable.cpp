#include "toolkit/core/OMediaCosSinTable.h"

#include <cmath>

OMediaCosSinTable::OMediaCosSinTable()
{
    for (int i = 0; i < omc_AnglesPerTurn; ++i)
        mSin[i] = float(std::sin(i * (2.0 * 3.14159265358979323846 / omc_AnglesPerTurn)));
    // Exact values at the quarter turns, so that axis-aligned rotations stay exact.
    mSin[0] = 0.0f;
    mSin[omc_AnglesPerTurn / 4] = 1.0f;
    mSin[omc_AnglesPerTurn / 2] = 0.0f;
    mSin[3 * omc_AnglesPerTurn / 4] = -1.0f;
}

const OMediaCosSinTable& OMediaCosSinTable::global()
{
    static const OMediaCosSinTable table;
    return table;
}
