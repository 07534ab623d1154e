// The display service: the full-screen window and its video engine, the choice of card, mode and
// renderer, the world with its five layers, the game viewport, the shared random generator, and
// the conversions between camera, world and 2-D design space.
#pragma once
#include <cstdint>

#include "toolkit/core/OMedia3DVector.h"

class OMediaWorld;
class OMediaLayer;
class OMediaFullscreenWindow;
class OMediaVideoEngine;
class OMediaCanvasElement;
struct OMediaVideoCard;
struct OMediaRendererDef;
class CGameViewPort;

/// Built once at start-up, deleted at shut-down; the display globals it makes outlive it.
class CGfx {
public:
    CGfx();
    virtual ~CGfx();  ///< frees only the random state
};

// Display globals, created by CGfx (the window, engine, world and layers) and by the first
// SetDisplayMode (the viewport); never deleted.
extern OMediaFullscreenWindow* MainWindow;
extern OMediaVideoEngine* VideoEngine;
extern OMediaWorld* GameWorld;
extern OMediaLayer* SkyLayer;
extern OMediaLayer* BackdropLayer;  ///< nothing draws into it
extern OMediaLayer* WorldLayer;     ///< every 3-D object and sprite of a level
extern OMediaLayer* HudLayer;       ///< in-game menus and HUD pictures
extern OMediaLayer* TextLayer;      ///< the text printer
extern CGameViewPort* GameViewPort;

/// Renderer names in order of preference; the software build tries only the last.
inline constexpr int kRendererPreferenceCount = 5;
extern const char* const RendererPreferences[kRendererPreferenceCount];

/// The window, its video engine, then InitWorld. Pieces already made are kept.
void InitDisplay();
/// GameWorld and its five layers (back to front: sky, backdrop, world, HUD, text), then InitLayers.
void InitWorld();
/// The layers' flags, colours, far planes and 2-D fields of a fresh display.
void InitLayers();
/// The game viewport on the window, linked to the world and the world layer, covering the window.
/// Later calls do nothing.
void InitViewPort();
/// Chooses the card, then the mode (only when the card has exactly this one: otherwise the
/// defaults, the renderer and the toolkit's mode stay as they were) and the renderer; in every
/// case re-makes layers and viewport and reopens the text printer.
void SetDisplayMode(int width, int height, int depth, bool software);
/// Software build: the first card. Otherwise the first 3-D card that is not the primary display,
/// else the first 3-D card, else the first card. Null without cards.
const OMediaVideoCard* FindBestVideoCard();
/// The first preferred name the engine's renderers offer (case-blind), from entry 0, or only
/// entry 4 with `software`; else the engine's first renderer; null when it has none.
const OMediaRendererDef* FindRenderer(bool software);

void ClearLayerFlags(OMediaLayer* layer, uint32_t mask);  ///< null layer: nothing
void SetLayerFlags(OMediaLayer* layer, uint32_t mask);

// ---- camera and placement
/// A camera-space point turned by the camera's angles plus its position (w 1).
OMedia3DVector ViewToWorld(float x, float y, float z);
/// A camera-space direction turned by the camera's angles (w 0).
OMedia3DVector ViewToWorldDirection(float x, float y, float z);
/// The x and z angles (degrees) that make an up axis follow the ground normal while keeping the
/// heading (degrees), which receives the azimuth of the normal. A normal with y 0 gives no tilt.
void VectorToAngles(const OMedia3DVector& normal, float& xAngle, float& heading, float& zAngle);
/// Sizes a caption to its canvas in 640 x 480 design units and places it at (x, y), y downward;
/// -1 centres on that axis. A hidden caption is shown.
void PlaceCaption(float x, float y, OMediaCanvasElement* element);
/// Deletes the captions registered for removal (the game registers none).
void UnInitCaptions();

// ---- shared random generator
extern uint32_t* RandomState;  ///< allocated by CGfx, freed by its destructor
/// state = state * 1664525 + 32767; the value is the upper 16 bits (0..65535).
uint32_t NextRandom();
/// A value in 0..n.
inline uint32_t NextRandom(uint32_t n) { return uint32_t((uint64_t(NextRandom()) * (uint64_t(n) + 1)) >> 16); }
/// A value in 0 to 1.0 in steps of 0.001.
inline float RandomUnit() { return float(NextRandom(1000)) * 0.001f; }
