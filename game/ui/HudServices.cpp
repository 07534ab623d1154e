#include "game/ui/HudServices.h"

#include "game/app/DebugLog.h"

namespace {
CHudServices sDefaults;
CHudServices* sServices = &sDefaults;
}  // namespace

CHudServices& HudServices() { return *sServices; }

void SetHudServices(CHudServices* services) { sServices = services ? services : &sDefaults; }

void CHudServices::AddScore(int32_t points)
{
    // The player's score joins here.
    DebugLog("AddScore %d", points);
}

int32_t CHudServices::Score() { return 0; }

int32_t CHudServices::RedCellCount() { return 0; }

bool CHudServices::HoldCutSceneView() { return false; }
