/*
 * Each service forwards to the engine, HUD or player code, reached through one replaceable pointer
 * that starts at a static default object.
 */
#include "game/player/RaceServices.h"

#include <cmath>

#include "game/core/BuildDefaults.h"
#include "game/engine/Alpha.h"
#include "game/engine/Sound.h"
#include "game/objects/GameObject.h"
#include "game/player/PlayerInterface.h"
#include "game/ui/HudFunctions.h"

// Without the leading :: the name would find this one-argument member and not compile.
int32_t CRaceServices::PlaySound(int32_t id) { return ::PlaySound(-1, id, false); }

void CRaceServices::ShowRacePicture(bool show) { ShowHudElement(show); }

void CRaceServices::PrintNumber(float x, float y, long font, const char* format, int32_t value)
{
    // Rounds to the nearest pixel: x = 101 at a scale of 1.5 gives 151.5, drawn at 152.
    PrintAlpha(std::lround(x * ScreenScaleX), std::lround(y * ScreenScaleY), font, format, value);
}

void CRaceServices::LeaveGadget(CGameObject* player)
{
    // The cast yields null for a null player too, so that is ignored as well.
    if (auto* p = dynamic_cast<CPlayerInterface*>(player))
        p->LeaveGadget();
}

namespace {
CRaceServices sDefaults;
CRaceServices* sServices = &sDefaults;
}  // namespace

CRaceServices& RaceServices() { return *sServices; }
// Only the pointer is kept, so the object must outlive its use here.
void SetRaceServices(CRaceServices* services) { sServices = services ? services : &sDefaults; }
