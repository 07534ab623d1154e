#include "game/physics/PhysicsServices.h"

#include "game/levels/GameType.h"

namespace {
CPhysicsServices sDefaults;
CPhysicsServices* sServices = &sDefaults;
}  // namespace

CPhysicsServices& PhysicsServices() { return *sServices; }

void SetPhysicsServices(CPhysicsServices* services) { sServices = services ? services : &sDefaults; }

void CPhysicsServices::CheckpointPolygon(int index, OMedia3DPolygon* polygon, OMedia3DShape* shape)
{
    (void)index;
    (void)polygon;
    (void)shape;
    // The game type's CheckpointPolygon joins here with its module; the base's is empty.
}

bool CPhysicsServices::ClaimPolygon(OMedia3DShape* shape, OMedia3DPolygon* polygon, const OMedia3DVector& centre)
{
    (void)shape;
    (void)polygon;
    (void)centre;
    if (!CurrentGame)
        return false;
    // The game type's ClaimPolygon joins here with its module; the base's answers false.
    return false;
}
