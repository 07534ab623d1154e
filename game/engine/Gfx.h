// The display service: window, world with its five layers, the game viewport and the shared
// random generator.
#pragma once
#include <cstdint>

class OMediaWorld;
class OMediaLayer;
class CGameViewPort;

/// Built once at start-up, deleted at shut-down; the display globals it makes outlive it.
class CGfx {
public:
    CGfx();
    virtual ~CGfx();
};

// Display globals, created by CGfx and never deleted.
extern OMediaWorld* GameWorld;
extern OMediaLayer* SkyLayer;
extern OMediaLayer* BackdropLayer;
extern OMediaLayer* WorldLayer;
extern OMediaLayer* HudLayer;
extern OMediaLayer* TextLayer;
extern CGameViewPort* GameViewPort;

void InitDisplay();
void InitWorld();
void InitLayers();
void InitViewPort();
/// Chooses the mode (when the card has exactly this one) and renderer, then re-makes layers,
/// viewport and text printer.
void SetDisplayMode(int width, int height, int depth, bool software);

void ClearLayerFlags(OMediaLayer* layer, uint32_t mask);
void SetLayerFlags(OMediaLayer* layer, uint32_t mask);

// ---- shared random generator
extern uint32_t* RandomState;  ///< allocated by CGfx, freed by its destructor
/// state = state * 1664525 + 32767; the value is the upper 16 bits (0..65535).
uint32_t NextRandom();
/// A value in 0..n.
inline uint32_t NextRandom(uint32_t n) { return uint32_t((uint64_t(NextRandom()) * (uint64_t(n) + 1)) >> 16); }
/// A value in 0 to 1.0 in steps of 0.001.
inline float RandomUnit() { return float(NextRandom(1000)) * 0.001f; }
