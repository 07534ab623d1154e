// Sine and cosine by toolkit angle (16384 units a turn).
#pragma once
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
