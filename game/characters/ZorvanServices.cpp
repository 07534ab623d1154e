/*
 * Passes the aliens' sound and camera requests to the global sound functions and the viewport,
 * through a replaceable object that starts out as the built-in default.
 */
#include "game/characters/ZorvanServices.h"

#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Sound.h"

int32_t CZorvanServices::PlaySound(int32_t channel, int32_t id, bool loop) { return ::PlaySound(channel, id, loop); }

int32_t CZorvanServices::PlaySound3D(CGameObject* owner, int32_t channel, int32_t id, bool loop)
{
    return ::PlaySound3D(owner, channel, id, loop);
}

void CZorvanServices::StopSound(int32_t channel) { ::StopSound(channel, true); }

bool CZorvanServices::CameraPosition(OMedia3DVector* position)
{
    if (!GameViewPort)
        return false;
    if (position)
        *position = OMedia3DVector(GameViewPort->x, GameViewPort->y, GameViewPort->z, 1);
    return true;
}

namespace {
CZorvanServices sDefaults;
CZorvanServices* sServices = &sDefaults;
}  // namespace

CZorvanServices& ZorvanServices() { return *sServices; }
// The pointer is stored as given, so an installed object must outlive its use; passing null brings
// the defaults back.
void SetZorvanServices(CZorvanServices* services) { sServices = services ? services : &sDefaults; }
