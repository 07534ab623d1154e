#include "game/engine/Gfx.h"

#include "game/app/BuildDefaults.h"
#include "game/app/DebugLog.h"
#include "game/app/GameViewPort.h"
#include "game/engine/DataBases.h"
#include "toolkit/core/OMediaTimeCounter.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/scene/OMediaWorld.h"

OMediaWorld* GameWorld = nullptr;
OMediaLayer* SkyLayer = nullptr;
OMediaLayer* BackdropLayer = nullptr;
OMediaLayer* WorldLayer = nullptr;
OMediaLayer* HudLayer = nullptr;
OMediaLayer* TextLayer = nullptr;
CGameViewPort* GameViewPort = nullptr;
uint32_t* RandomState = nullptr;

namespace {
uint32_t sFallbackState = 0;  // NextRandom before CGfx exists still answers
}

uint32_t NextRandom()
{
    uint32_t& s = RandomState ? *RandomState : sFallbackState;
    s = s * 1664525u + 32767u;
    return s >> 16;
}

CGfx::CGfx()
{
    DebugLog("CGfx()");
    InitDatabaseTypes();  // cache size and the four object types
    RandomState = new uint32_t(OMediaTimeCounter::lowlevel_get_millisecs());
    InitDisplay();
}

CGfx::~CGfx()
{
    delete RandomState;
    RandomState = nullptr;
}

void InitDisplay()
{
    // The full-screen window and its video engine come with the display module.
    InitWorld();
}

void InitWorld()
{
    if (!GameWorld)
        GameWorld = new OMediaWorld;
    if (!SkyLayer) {
        SkyLayer = new OMediaLayer(GameWorld);
        BackdropLayer = new OMediaLayer(GameWorld);
        WorldLayer = new OMediaLayer(GameWorld);
        HudLayer = new OMediaLayer(GameWorld);
        TextLayer = new OMediaLayer(GameWorld);
    }
    InitLayers();
}

void InitLayers()
{
    if (SkyLayer) {
        SkyLayer->flags = 0x287;
        SkyLayer->background = {0, 0, 0};
        SkyLayer->far_plane = 1000000.0f;
    }
    if (WorldLayer) {
        WorldLayer->flags = 0x9C;
        if (!SoftwareRendering)
            WorldLayer->flags2 |= omlf2_Bilinear;
        WorldLayer->background = {0, 0, 0};
        WorldLayer->far_plane = FarPlane;
    }
    for (OMediaLayer* l : {BackdropLayer, HudLayer, TextLayer})
        if (l)
            l->flags = 0x184;
}

void InitViewPort()
{
    if (GameViewPort)
        return;
    GameViewPort = new CGameViewPort(nullptr);
    if (GameWorld)
        GameViewPort->link(GameWorld);
    GameViewPort->link_layer(WorldLayer);
}

void SetDisplayMode(int width, int height, int depth, bool software)
{
    DebugLog("SetDisplayMode(%d,%d,%d,%d)", width, height, depth, int(software));
    // Without a video engine there is no mode to match: the requested values stay as they were.
    InitLayers();
    InitViewPort();
}

void ClearLayerFlags(OMediaLayer* layer, uint32_t mask)
{
    if (layer)
        layer->flags &= ~mask;
}

void SetLayerFlags(OMediaLayer* layer, uint32_t mask)
{
    if (layer)
        layer->flags |= mask;
}
