/*
 * Owns the toolkit's input engine and turns the key table and the pointer into what the game
 * reads. Pointer access goes through GetMousePosition and SetMousePosition, which use the main
 * window or, without one, the toolkit's virtual pointer. Capture and motion both rely on
 * CenterMouse: each reading is the distance from the viewport's centre since the last centring.
 */
#include "game/engine/Input.h"

#include "game/core/Application.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "toolkit/app/OMediaEvents.h"
#include "toolkit/app/OMediaInputEngine.h"
#include "toolkit/video/OMediaEngineFactory.h"
#include "toolkit/video/OMediaMouseCursor.h"
#include "toolkit/video/OMediaWindow.h"

uint8_t MouseCaptured = 0;

namespace {
int16_t sSavedX = 0, sSavedY = 0;  // where the pointer was when the mouse was captured

// The window the world shows in; without one the pointer is the toolkit's virtual one.
OMediaWindow* gameWindow() { return MainWindow; }
}  // namespace

CInput::CInput()
{
    CreateInputEngine();
}

CInput::~CInput() { ReleaseInputEngine(); }

void CInput::CreateInputEngine()
{
    if (InputEngine)
        return;
    OMediaEngine* e = OMediaEngineFactory::get_factory()->create_engine(omt_EngineKind::Input, omc_BestEngineID,
                                                                        MainWindow);
    InputEngine = dynamic_cast<OMediaInputEngine*>(e);
    // An engine of another type is not kept, so it is deleted here and InputEngine stays null.
    if (!InputEngine)
        delete e;
}

void CInput::ReleaseInputEngine()
{
    if (InputEngine && InputEngine->has_open_device())
        InputEngine->close_device();
    delete InputEngine;
    // Null lets CreateInputEngine build a new engine, and makes the destructor harmless after an
    // explicit release.
    InputEngine = nullptr;
}

bool KeyHit(int vk)
{
    // The range is tested first, so a bad code never indexes the table.
    if (vk < 0 || vk > 255 || !KeyDown[vk])
        return false;
    KeyDown[vk] = 0;
    return true;
}

void GetMousePosition(int& x, int& y)
{
    if (OMediaWindow* w = gameWindow()) {
        w->get_pointer_position(x, y);
        return;
    }
    x = omt_Pointer().x;
    y = omt_Pointer().y;
}

void SetMousePosition(int x, int y)
{
    if (OMediaWindow* w = gameWindow())
        w->set_pointer_position(x, y);
    else
        omt_WarpPointer(x, y);
}

int GetViewportCenterX()
{
    if (!GameViewPort)
        return 0;
    const OMediaRect& r = GameViewPort->get_bounds();
    return (r.right - r.left) / 2;
}

int GetViewportCenterY()
{
    if (!GameViewPort)
        return 0;
    const OMediaRect& r = GameViewPort->get_bounds();
    return (r.bottom - r.top) / 2;
}

void CenterMouse() { SetMousePosition(GetViewportCenterX(), GetViewportCenterY()); }

void CaptureMouse(bool capture)
{
    if (capture) {
        OMediaMouseCursor::hide();
        int x, y;
        // The position must be read before CenterMouse moves the pointer, or release would return
        // it to the centre.
        GetMousePosition(x, y);
        sSavedX = int16_t(x);
        sSavedY = int16_t(y);
        CenterMouse();
        MouseCaptured = 1;
    } else {
        SetMousePosition(sSavedX, sSavedY);
        OMediaMouseCursor::force_show();
        MouseCaptured = 0;
    }
}

void GetMouseDelta(int16_t& dx, int16_t& dy)
{
    int x, y;
    GetMousePosition(x, y);
    dx = int16_t(GetViewportCenterX() - x);
    dy = int16_t(GetViewportCenterY() - y);
    // Without this, the next reading would count the same offset again.
    CenterMouse();
}

void ResetInputForTest()
{
    MouseCaptured = 0;
    sSavedX = sSavedY = 0;
}
