/*
 * Gives the HUD one replaceable object to ask for score, red cells and the cut-scene camera; the
 * default methods read and change the other modules' globals directly.
 */
#include "game/ui/HudServices.h"

#include "game/core/DebugLog.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levelobjects/TriggerType.h"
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

bool CHudServices::HoldCutSceneView() { return ::HoldCutSceneView != 0; }

void CHudServices::RestoreCutSceneView()
{
    if (!GameViewPort)
        return;
    const SCutSceneView& v = LastCutSceneView;
    GameViewPort->place(v.X, v.Y, v.Z);
    // The held view supplies two angles here; the third is set to 0.
    GameViewPort->set_angles(int(v.AngleX), int(v.AngleY), 0);
}
