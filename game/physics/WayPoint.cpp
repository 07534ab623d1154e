/*
 * Keeps the global waypoint list, which holds pointers without owning them.
 */
#include "game/physics/WayPoint.h"

#include <algorithm>

namespace {
// Built at first use, so it exists before the first waypoint is added, even during static
// initialization.
std::vector<CWayPoint*>& waypoints()
{
    static std::vector<CWayPoint*> list;
    return list;
}
}  // namespace

CWayPoint::CWayPoint()
{
    WayValue1 = 0;
    WayValue2 = 0;
    waypoints().push_back(this);
    C3DObject::SetObjectID(kWayPointCode);
}

CWayPoint::~CWayPoint() { std::erase(waypoints(), this); }

const std::vector<CWayPoint*>& WayPointList() { return waypoints(); }

size_t WayPointCount() { return waypoints().size(); }

void ClearWayPoints() { waypoints().clear(); }
