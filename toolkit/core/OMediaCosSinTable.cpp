/*
 * Fills one turn of sines once, on the first call of global(), and rotates vectors with them.
 * Cosines come from the same table, read a quarter turn ahead.
 */
#include "toolkit/core/OMediaCosSinTable.h"

#include <cmath>

OMediaCosSinTable::OMediaCosSinTable()
{
    for (int i = 0; i < omc_AnglesPerTurn; ++i)
        mSin[i] = float(std::sin(i * (2.0 * 3.14159265358979323846 / omc_AnglesPerTurn)));
    // Exact values at the quarter turns, so that axis-aligned rotations stay exact.
    mSin[0] = 0.0f;
    mSin[omc_AnglesPerTurn / 4] = 1.0f;
    // The computed sine of half a turn is about 1.2e-16, since pi is rounded.
    mSin[omc_AnglesPerTurn / 2] = 0.0f;
    mSin[3 * omc_AnglesPerTurn / 4] = -1.0f;
}

const OMediaCosSinTable& OMediaCosSinTable::global()
{
    static const OMediaCosSinTable table;
    return table;
}

OMedia3DVector omt_RotateToWorld(float x, float y, float z, int ax, int ay, int az)
{
    const OMediaCosSinTable& t = OMediaCosSinTable::global();
    const float sx = t.sine(ax), cx = t.cosine(ax);
    const float sy = t.sine(ay), cy = t.cosine(ay);
    const float sz = t.sine(az), cz = t.cosine(az);
    // The turns apply in the order z, x, y. With ay = 4096 alone, (0, 0, 1) gives w = 1 and the
    // result (-1, 0, 0).
    const float u = x * cz + y * sz;
    const float v = y * cz - x * sz;
    const float w = z * cx - v * sx;
    return {u * cy - w * sy, v * cx + z * sx, w * cy + u * sy, 0};
}
