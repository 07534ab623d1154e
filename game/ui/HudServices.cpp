#include "game/ui/HudServices.h"

#include "game/app/DebugLog.h"
#include "game/player/PlayerScore.h"

namespace {
CHudServices sDefaults;
CHudServices* sServices = &sDefaults;
}  // namespace

CHudServices& HudServices() { return *sServices; }

void SetHudServices(CHudServices* services) { sServices = services ? services : &sDefaults; }

void CHudServices::AddScore(int32_t points) { ::AddScore(points); }

int32_t CHudServices::Score() { return ::Score; }

int32_t CHudServices::RedCellCount() { return ::RedCellCount; }

bool CHudServices::HoldCutSceneView() { return false; }
