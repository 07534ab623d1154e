// Sine and cosine by toolkit angle (16384 units a turn).
#pragma once
#include "toolkit/core/OMedia3DVector.h"
#include "toolkit/core/OMediaTypes.h"

class OMediaCosSinTable {
public:
    static const OMediaCosSinTable& global();

    /// Angle is masked to one turn, so any integer is a valid index.
    float sine(int angle) const { return mSin[angle & omc_AngleMask]; }
    float cosine(int angle) const { return mSin[(angle + omc_AnglesPerTurn / 4) & omc_AngleMask]; }

private:
    OMediaCosSinTable();
    float mSin[omc_AnglesPerTurn];
};

/// (x, y, z) turned from an object's (or the camera's) frame into the world's: Ry * Rx * Rz of
/// three toolkit angles, with the table's sines and cosines. The result is a direction (w 0).
OMedia3DVector omt_RotateToWorld(float x, float y, float z, int ax, int ay, int az);
