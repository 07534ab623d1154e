#include "game/objects/SceneServices.h"

#include "game/levels/GameType.h"

namespace {
CSceneServices sDefaults;
CSceneServices* sServices = &sDefaults;
}  // namespace

CSceneServices& SceneServices() { return *sServices; }

void SetSceneServices(CSceneServices* services) { sServices = services ? services : &sDefaults; }

void CSceneServices::GroundContact(CGameObject* object, OMedia3DMaterial* material, OMediaCanvas* canvas, float dt)
{
    (void)object;
    (void)material;
    (void)canvas;
    (void)dt;
    if (!CurrentGame)
        return;
    // The game type's GroundContact joins here with its module; the base's does nothing.
}
