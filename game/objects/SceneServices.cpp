/*
 * Passes ground contact reports to the current game type through a replaceable object, dropping
 * them while CurrentGame is null.
 */
#include "game/objects/SceneServices.h"

#include "game/levels/GameType.h"

namespace {
CSceneServices sDefaults;
CSceneServices* sServices = &sDefaults;
}  // namespace

CSceneServices& SceneServices() { return *sServices; }

// Keeps just the pointer: replace it before destroying the installed object.
void SetSceneServices(CSceneServices* services) { sServices = services ? services : &sDefaults; }

void CSceneServices::GroundContact(CGameObject* object, OMedia3DMaterial* material, OMediaCanvas* canvas, float dt)
{
    if (CurrentGame)
        CurrentGame->GroundContact(object, material, canvas, dt);
}
