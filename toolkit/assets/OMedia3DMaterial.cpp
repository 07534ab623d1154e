/*
 * Stores a material's blend pair, forcing each factor into the enum's range 0..7: 9 becomes 7, -1
 * becomes 0.
 */
#include "toolkit/assets/OMedia3DMaterial.h"

#include <algorithm>

void OMedia3DMaterial::set_blend(int src, int dest)
{
    mBlendSrc = std::clamp(src, 0, omblendfc_Count - 1);
    mBlendDest = std::clamp(dest, 0, omblendfc_Count - 1);
}
