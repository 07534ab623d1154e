// Waypoints: sphere markers that levels place, each listed in one global waypoint list from its
// construction until the list is cleared (every level change) or the waypoint is deleted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/objects/3DSphere.h"

inline constexpr int32_t kWayPointCode = omt_FourCCFrom("WAYP");

class CWayPoint : public C3DSphere {
public:
    CWayPoint();
    ~CWayPoint() override;  ///< leaves the waypoint list

    int16_t WayValue1 = 0;
    int16_t WayValue2 = 0;
};

/// Every waypoint constructed since the list was last cleared, oldest first.
const std::vector<CWayPoint*>& WayPointList();
size_t WayPointCount();
/// Empties the list; the waypoints themselves are untouched.
void ClearWayPoints();
