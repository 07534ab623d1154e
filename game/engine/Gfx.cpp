/*
 * Sets up the game's window, video engine, world, layers and viewport, and offers helpers for
 * random numbers, camera-space vectors and captions. Constructing CGfx registers the database
 * types, seeds the random state and runs InitDisplay, which creates only what does not exist yet.
 * SetDisplayMode then chooses card, mode and renderer, and creates the viewport on its first call,
 * so it needs the layers InitWorld made. The results are kept in globals that start out null.
 */
#include "game/engine/Gfx.h"

#include <cmath>
#include <strings.h>
#include <vector>

#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
#include "game/engine/Alpha.h"
#include "game/engine/DataBases.h"
#include "game/engine/GameViewPort.h"
#include "toolkit/app/OMediaApplication.h"
#include "toolkit/core/OMediaCosSinTable.h"
#include "toolkit/core/OMediaTimeCounter.h"
#include "toolkit/scene/OMediaCanvasElement.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/scene/OMediaWorld.h"
#include "toolkit/video/OMediaEngineFactory.h"
#include "toolkit/video/OMediaVideoEngine.h"
#include "toolkit/video/OMediaWindow.h"

OMediaFullscreenWindow* MainWindow = nullptr;
OMediaVideoEngine* VideoEngine = nullptr;
OMediaWorld* GameWorld = nullptr;
OMediaLayer* SkyLayer = nullptr;
OMediaLayer* BackdropLayer = nullptr;
OMediaLayer* WorldLayer = nullptr;
OMediaLayer* HudLayer = nullptr;
OMediaLayer* TextLayer = nullptr;
CGameViewPort* GameViewPort = nullptr;
uint32_t* RandomState = nullptr;

// Ordered from most to least preferred; FindRenderer walks it from the front for hardware and
// tries only the last name for software.
const char* const RendererPreferences[kRendererPreferenceCount] = {
    "DIRECT3D T&L HAL", "DIRECT3D HAL", "OPENGL", "RGB EMULATION", "OPEN MEDIA TOOLKIT"};

namespace {
uint32_t sFallbackState = 0;  // NextRandom before CGfx exists still answers

// Captions registered for removal by UnInitCaptions. The game registers none.
std::vector<OMediaCanvasElement*> sCaptions;

constexpr float kDegreesPerUnit = 0.02197265625f;  // 360 / 16384
// Turns the radians of atan into toolkit units: a quarter turn, pi / 2, gives 4096.
constexpr double kUnitsPerRadian = 16384.0 / (2.0 * 3.14159265358979323846);

// The rule of RotateBy: below 0 add a turn, above 360 take one off.
float wrapDegrees(float a)
{
    // At most one turn is corrected: -10 becomes 350 and 370 becomes 10, while exactly 360 stays
    // 360.
    if (a < 0.0f)
        return 360.0f + a;
    if (a > 360.0f)
        return a - 360.0f;
    return a;
}

// A camera-space vector turned by the camera's angles (toolkit units), as LocalToWorld turns.
OMedia3DVector turnByCamera(float x, float y, float z)
{
    // With no viewport yet the angles stay 0, so the vector is treated as already in world axes.
    int ax = 0, ay = 0, az = 0;
    if (GameViewPort) {
        ax = GameViewPort->anglex;
        ay = GameViewPort->angley;
        az = GameViewPort->anglez;
    }
    return omt_RotateToWorld(x, y, z, ax, ay, az);
}
}  // namespace

uint32_t NextRandom()
{
    // A reference, so that the step below is written back to whichever state is in use.
    uint32_t& s = RandomState ? *RandomState : sFallbackState;
    // Unsigned arithmetic wraps at 32 bits by definition, and the upper half is returned, 0 to
    // 65535. From state 0 the first result is 0 (state 32767) and the second 45805.
    s = s * 1664525u + 32767u;
    return s >> 16;
}

CGfx::CGfx()
{
    DebugLog("CGfx()");
    InitDatabaseTypes();  // cache size and the four object types
    // Seeded from the millisecond clock, so the sequence depends on when the game starts.
    RandomState = new uint32_t(OMediaTimeCounter::lowlevel_get_millisecs());
    InitDisplay();
}

CGfx::~CGfx()
{
    delete RandomState;
    // Back to null so that NextRandom turns to its fallback state instead of reading freed memory.
    RandomState = nullptr;
}

void InitDisplay()
{
    if (!MainWindow) {
        OMediaApplication* app = OMediaApplication::current();
        // The software build draws on the software device only: no GL on the window.
        OMediaFullscreenWindow::offer_gl(!SoftwareRendering);
        MainWindow = new OMediaFullscreenWindow(app ? app->get_supervisor() : nullptr, false);
    }
    if (MainWindow && !VideoEngine)
        VideoEngine = OMediaEngineFactory::get_factory()->create_video_engine(omc_BestEngineID, MainWindow);
    InitWorld();
}

void InitWorld()
{
    if (!GameWorld)
        GameWorld = new OMediaWorld;
    // The five layers are created together, so SkyLayer being set stands for all of them.
    if (!SkyLayer) {
        SkyLayer = new OMediaLayer(GameWorld);
        BackdropLayer = new OMediaLayer(GameWorld);
        WorldLayer = new OMediaLayer(GameWorld);
        HudLayer = new OMediaLayer(GameWorld);
        TextLayer = new OMediaLayer(GameWorld);
    }
    InitLayers();
}

// Assigns the flags outright, so changes made through SetLayerFlags or ClearLayerFlags are lost at
// each call, including the one in each SetDisplayMode. Layers not created yet are skipped.
void InitLayers()
{
    if (SkyLayer) {
        SkyLayer->flags = 0x287;
        SkyLayer->background = {0, 0, 0, 1};
        SkyLayer->far_plane = 1000000.0f;
    }
    if (WorldLayer) {
        WorldLayer->flags = 0x9C;
        if (!SoftwareRendering)
            WorldLayer->flags2 |= omlf2_Bilinear;
        WorldLayer->background = {0, 0, 0, 1};
        WorldLayer->far_plane = FarPlane;
    }
    for (OMediaLayer* l : {BackdropLayer, HudLayer, TextLayer})
        if (l) {
            l->flags = 0x184;
            l->scale_2d = 1.0f;
            l->depth_2d = 0.0f;
        }
}

void InitViewPort()
{
    // The viewport is created and linked once. Later mode changes do not come past here; the
    // follow settings below tie its size to the window's.
    if (GameViewPort)
        return;
    GameViewPort = new CGameViewPort(MainWindow);
    if (GameWorld)
        GameViewPort->link(GameWorld);
    GameViewPort->link_layer(WorldLayer);
    if (MainWindow) {
        GameViewPort->link_window(MainWindow);
        GameViewPort->set_bounds(OMediaRect{0, 0, MainWindow->get_width(), MainWindow->get_height()});
        GameViewPort->set_follow_window_width(true);
        GameViewPort->set_follow_window_height(true);
    }
}

// Prefers an accelerated card that is not the primary display, then an accelerated one, then the
// first in the list; the software build goes straight to the first. The pointer leads into the
// engine's own list, so take it after refresh_card_list, as SetDisplayMode does.
const OMediaVideoCard* FindBestVideoCard()
{
    DebugLog("FindBestVideoCard()");
    if (!VideoEngine)
        return nullptr;
    const std::vector<OMediaVideoCard>& cards = VideoEngine->get_video_cards();
    if (cards.empty())
        return nullptr;
    if (!SoftwareRendering) {
        for (const OMediaVideoCard& c : cards)
            if ((c.flags & omvcf_3DAcceleration) && !(c.flags & omvcf_PrimaryDisplay)) {
                DebugLog("Secondary 3D Card found: %s", c.name.c_str());
                return &c;
            }
        for (const OMediaVideoCard& c : cards)
            if (c.flags & omvcf_3DAcceleration) {
                DebugLog("Primary 3D Card found: %s", c.name.c_str());
                return &c;
            }
    }
    DebugLog("Using First Video Card: %s", cards.front().name.c_str());
    return &cards.front();
}

const OMediaRendererDef* FindRenderer(bool software)
{
    if (!VideoEngine)
        return nullptr;
    const std::vector<OMediaRendererDef>& renderers = VideoEngine->get_renderers();
    // The preference is the outer loop, so its order wins over the engine's: with OPENGL listed
    // before DIRECT3D HAL, the latter is still chosen. If no name matches, the engine's first
    // renderer is returned, even for a software request.
    for (int i = software ? kRendererPreferenceCount - 1 : 0; i < kRendererPreferenceCount; ++i)
        for (const OMediaRendererDef& r : renderers)
            if (strcasecmp(r.name.c_str(), RendererPreferences[i]) == 0)
                return &r;
    return renderers.empty() ? nullptr : &renderers.front();
}

// The text printer is taken down before the mode can change and set up again at the end. Without
// an exact match of width, height and depth, the screen size, the scales and SoftwareRendering
// keep their values, but layers, viewport and text are still set up.
void SetDisplayMode(int width, int height, int depth, bool software)
{
    DebugLog("SetDisplayMode(%d,%d,%d,%d)", width, height, depth, int(software));
    UnInitAlpha();
    if (VideoEngine) {
        VideoEngine->refresh_card_list();
        const OMediaVideoCard* card = FindBestVideoCard();
        VideoEngine->select_video_card(card);
        const OMediaVideoMode* mode = nullptr;
        if (card)
            for (const OMediaVideoMode& m : card->modes)
                if (m.width == width && m.height == height && m.depth == depth) {
                    mode = &m;
                    break;
                }
        if (mode) {
            ScreenDepth = int16_t(depth);
            ScreenHeight = int16_t(height);
            ScreenWidth = int16_t(width);
            // The factors are 1/640 and 1/480, so positions laid out for 640x480 fit other modes:
            // at 320x240 both scales are 0.5.
            ScreenScaleX = float(ScreenWidth) * 0.0015625f;
            ScreenScaleY = float(ScreenHeight) * 0.0020833334f;
            VideoEngine->set_video_mode(*mode);
            if (const OMediaRendererDef* r = FindRenderer(software)) {
                if (!VideoEngine->select_renderer(*r)) {
                    // A renderer that cannot be made would leave the screen black for good.
                    DebugLog("SetDisplayMode: renderer %s cannot be made", r->name.c_str());
                    const OMediaRendererDef* own = FindRenderer(true);
                    // Trying the same renderer again would be pointless, so the fallback runs only
                    // when it is a different one.
                    if (own && own != r)
                        VideoEngine->select_renderer(*own);
                }
            }
            // Set before InitLayers below, which reads it to decide on bilinear filtering.
            SoftwareRendering = software;
        }
    }
    InitLayers();
    InitViewPort();
    InitAlpha();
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

OMedia3DVector ViewToWorld(float x, float y, float z)
{
    // Turned first and moved second: the offset is given along the camera's axes, so the camera
    // position may be added only once it lies along the world's.
    OMedia3DVector p = turnByCamera(x, y, z);
    if (GameViewPort) {
        p.x += GameViewPort->x;
        p.y += GameViewPort->y;
        p.z += GameViewPort->z;
    }
    p.w = 1.0f;
    return p;
}

// Leaves out the camera position, since a direction has no place.
OMedia3DVector ViewToWorldDirection(float x, float y, float z) { return turnByCamera(x, y, z); }

// Heading is both input and output: the tilts are turned by the value passed in, then it is
// replaced by the normal's own heading. For n = (0, 1, 1) and heading 0, tz is 45 degrees or 2048
// units, xa is -45, and the results are xAngle 315, zAngle 0 and heading 0.
void VectorToAngles(const OMedia3DVector& n, float& xAngle, float& heading, float& zAngle)
{
    // Tilts in toolkit units; a horizontal normal (y 0) has no defined tilt and gets none.
    double tz = 0, tx = 0;
    if (n.y != 0.0f) {
        const double ay = std::fabs(double(n.y));
        tz = std::atan(std::fabs(double(n.z)) / ay) * kUnitsPerRadian;
        tx = std::atan(std::fabs(double(n.x)) / ay) * kUnitsPerRadian;
        // The tilt is computed from absolute values, so its sign comes from here: negative when
        // n.z and n.y have opposite signs. A zero component is left out because it has no sign to
        // compare.
        if ((n.z < 0) != (n.y < 0) && n.z != 0.0f)
            tz = -tz;
        if ((n.x < 0) != (n.y < 0) && n.x != 0.0f)
            tx = -tx;
    }
    const OMediaCosSinTable& t = OMediaCosSinTable::global();
    // The factor is close to 16384 / 360, so 90 degrees becomes 4096 units; the mask then brings
    // the index into the table's range.
    const double units = double(heading) * 45.511112;
    // A heading a long cannot hold (or NaN) is taken as 0 rather than undefined behaviour.
    const int index = (units > -9.0e18 && units < 9.0e18) ? int(long(units) & omc_AngleMask) : 0;
    const double s = t.sine(index), c = t.cosine(index);
    const float xa = float((tx * s - tz * c) * kDegreesPerUnit);
    const float za = float((tx * c + tz * s) * kDegreesPerUnit);

    float h = 0.0f;
    if (n.z != 0.0f) {
        h = float(std::atan(std::fabs(double(n.x)) / std::fabs(double(n.z))) * 180.0 / 3.14159265358979323846);
        if ((n.x < 0) != (n.z < 0) && n.x != 0.0f)
            h = -h;
    } else if (n.x != 0.0f) {
        h = 90.0f;  // atan of |x| / 0
    }
    xAngle = wrapDegrees(xa);
    zAngle = wrapDegrees(za);
    heading = wrapDegrees(h);
}

// Takes 640x480 coordinates from the top left and converts them to a centred origin with y
// upwards. At 640x480, (10, 10) becomes (-310, 230); at 320x240 it becomes (-155, 115). An x or y
// of -1 centres that axis by half the scaled picture size, and without a canvas the size is 0.
void PlaceCaption(float x, float y, OMediaCanvasElement* e)
{
    if (!e)
        return;
    const OMediaCanvas* c = e->get_canvas();
    const float w = c ? float(c->get_width()) * ScreenScaleX : 0.0f;
    const float h = c ? float(c->get_height()) * ScreenScaleY : 0.0f;
    e->set_size(w, h);
    e->x = (x == -1.0f) ? -w / 2 : x * ScreenScaleX - float(ScreenWidth / 2);
    e->y = (y == -1.0f) ? h / 2 : float(ScreenHeight / 2) - y * ScreenScaleY;
    if (e->hidden())
        e->show();
    e->update_logic(0);
}

void UnInitCaptions()
{
    for (OMediaCanvasElement* e : sCaptions)
        delete e;
    // The pointers are dead after the deletes; clearing them makes a second call harmless.
    sCaptions.clear();
}
