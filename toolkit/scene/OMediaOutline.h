// An outline: corner points, each with a colour, in the coordinates of the element it outlines
// (screen pixels for a 2-D picture). An element fills one on request to show where it lies; the
// list belongs to whoever asked, and no renderer draws it by itself.
#pragma once
#include <vector>

#include "toolkit/assets/OMediaColor.h"

struct OMediaOutlinePoint {
    float x = 0, y = 0, z = 0;
    OMediaFARGBColor color;
};
using OMediaOutlinePointList = std::vector<OMediaOutlinePoint>;
