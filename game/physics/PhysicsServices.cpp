/*
 * Passes the collision world's polygon notices and claims on to CurrentGame, through one
 * replaceable services pointer that PhysicsServices() reads at each call.
 */
#include "game/physics/PhysicsServices.h"

#include "game/levels/GameType.h"

namespace {
CPhysicsServices sDefaults;
// Never null: the setter swaps nullptr for sDefaults, so PhysicsServices() dereferences it
// unchecked.
CPhysicsServices* sServices = &sDefaults;
}  // namespace

CPhysicsServices& PhysicsServices() { return *sServices; }

void SetPhysicsServices(CPhysicsServices* services) { sServices = services ? services : &sDefaults; }

void CPhysicsServices::CheckpointPolygon(int index, OMedia3DPolygon* polygon, OMedia3DShape* shape)
{
    // Without a current game the notice is dropped, not kept for later.
    if (CurrentGame)
        CurrentGame->CheckpointPolygon(index, polygon, shape);
}

bool CPhysicsServices::ClaimPolygon(OMedia3DShape* shape, OMedia3DPolygon* polygon, const OMedia3DVector& centre)
{
    return CurrentGame && CurrentGame->ClaimPolygon(shape, polygon, centre);
}
