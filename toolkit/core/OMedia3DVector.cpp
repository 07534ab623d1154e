#include "toolkit/core/OMedia3DVector.h"

#include "toolkit/core/OMediaTypes.h"

namespace {
int radiansToAngle(double r)
{
    constexpr double unitsPerRadian = omc_AnglesPerTurn / (2.0 * 3.14159265358979323846);
    return int(std::lround(r * unitsPerRadian)) & omc_AngleMask;
}
}  // namespace

void OMedia3DVector::angles(int& ax, int& ay) const
{
    // Forward is +z; heading h looks along (-sin h, 0, cos h), pitch p lifts it by sin p.
    double horizontal = std::sqrt(double(x) * x + double(z) * z);
    ax = (horizontal == 0 && y == 0) ? 0 : radiansToAngle(std::atan2(double(y), horizontal));
    ay = (x == 0 && z == 0) ? 0 : radiansToAngle(std::atan2(-double(x), double(z)));
}
