/*
 * Forwards each default service to the module behind it and holds the one pointer through which
 * the AI reaches them; with nothing installed, or null passed in, that pointer leads to sDefaults.
 */
#include "game/characters/AIServices.h"

#include "game/core/DebugLog.h"
#include "game/engine/Gfx.h"
#include "game/engine/Sound.h"
#include "game/objects/GameObject.h"
#include "game/physics/Physics.h"
#include "game/player/CheckPoint.h"
#include "game/ui/HudFunctions.h"

bool CAIServices::LineHitsWorld(const OMedia3DVector& from, const OMedia3DVector& to)
{
    return CPhysics::LineHitsWorld(from, to, false);
}

bool CAIServices::ProbeWorld(const OMedia3DVector& from, const OMedia3DVector& to, OMedia3DVector* hit)
{
    const bool found = CPhysics::ProbeWorld(from, to, false);
    // The point is read from CPhysics right after the probe that found it. On a miss `hit` keeps
    // its old value.
    if (found && hit)
        *hit = CPhysics::HitPoint;
    return found;
}

uint32_t CAIServices::Random() { return NextRandom(); }

int32_t CAIServices::PlaySound(int32_t channel, int32_t id, bool loop) { return ::PlaySound(channel, id, loop); }

void CAIServices::OpenPopup(int32_t type) { ::OpenPopup(type); }

void CAIServices::ResetCheckpointLaps(CGameObject* checkpoint)
{
    // The cast gives null for a null pointer or another class, and the call then does nothing.
    if (auto* c = dynamic_cast<C3DCheckPoint*>(checkpoint))
        c->ResetLaps();
}

void CAIServices::MakeCheckpointAvailable(CGameObject* checkpoint)
{
    if (auto* c = dynamic_cast<C3DCheckPoint*>(checkpoint))
        c->MakeAvailable();
}

namespace {
CAIServices sDefaults;
CAIServices* sServices = &sDefaults;
}  // namespace

CAIServices& AIServices() { return *sServices; }
void SetAIServices(CAIServices* services) { sServices = services ? services : &sDefaults; }
