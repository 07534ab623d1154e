/*
 * Recolours and turns a canvas element from broadcast value messages, and ties a mouse press on it
 * to its window's tracking. The constructor joins the event manager's listeners and the destructor
 * leaves them. A press hides the cursor and starts tracking; every update then polls the button
 * and, once it is up, ends tracking and shows the cursor again.
 */
#include "game/ui/MenuElement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/core/DebugLog.h"
#include "game/engine/Gfx.h"
#include "game/objects/3DSprite.h"
#include "toolkit/app/OMediaEventManager.h"
#include "toolkit/app/OMediaEvents.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/video/OMediaMouseCursor.h"
#include "toolkit/video/OMediaWindow.h"

namespace {
constexpr float kPercent = 0.01f;

// Clamping comes before the narrowing cast, so a coordinate of 40000 is kept as 32767 and does not
// wrap to a negative number.
int16_t ToInt16(int v) { return int16_t(std::clamp(v, int(INT16_MIN), int(INT16_MAX))); }

// A share of a turn to toolkit angle units, rounded; any turn count folds into one turn.
int TurnsToAngle(double turns)
{
    // The fold to one turn is done in floating point, because a huge turn count would not fit the
    // integer that the rounding result is cast to.
    const double units = std::fmod(turns * omc_AnglesPerTurn, double(omc_AnglesPerTurn));
    // The mask brings negative remainders into range: with 16384 units to a turn, -0.25 turns is
    // -4096 and becomes 12288. A remainder that rounds up to a full turn becomes 0.
    return int(std::lround(units)) & omc_AngleMask;
}
}  // namespace

CMenuElement::CMenuElement()
{
    SetTypeName("CMenuElement");
    InitObject();
    SetCanvasObjectID(*this, *this, kMenuElementCode);
    set_blend(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
    MenuByte = 0;
    MenuLong1 = 0;
    MenuLong2 = 0;
    PressX = 0;
    PressY = 0;
    OMediaEventManager::broadcaster().add_listener(this);
}

CMenuElement::~CMenuElement() { OMediaEventManager::broadcaster().remove_listener(this); }

void CMenuElement::listen_to_message(long message, void* sender)
{
    DebugLog("MenuElement Msg=%d", int(message));
    // The range test precedes any use of sender, which is read as a value message only for these
    // codes.
    if (message < kMenuMsgRed || message > kMenuMsgRotation)
        return;
    if (!sender) {
        DebugLog("ERROR: MenuElement message %d without a value", int(message));
        return;
    }
    const float v = static_cast<const OMediaValueMessage*>(sender)->value;
    if (!std::isfinite(v)) {
        DebugLog("ERROR: MenuElement message %d with a value that is not a number", int(message));
        return;
    }
    OMediaFARGBColor c = get_color();
    switch (message) {
    case kMenuMsgRed: c.red = v * kPercent; break;
    case kMenuMsgGreen: c.green = v * kPercent; break;
    case kMenuMsgBlue: c.blue = v * kPercent; break;
    case kMenuMsgAlpha: c.alpha = v * kPercent; break;
    case kMenuMsgRotation: anglez = TurnsToAngle(double(v) * 0.01); return;
    default: return;
    }
    set_color(c);
}

void CMenuElement::clicked(bool pressed) { TrackPress(omt_OwnerWindow(*this), pressed); }

void CMenuElement::update_logic(float millisecs)
{
    // Polling here catches a button released away from the picture, which brings no release to
    // this element.
    TrackRelease(omt_OwnerWindow(*this));
    OMediaCanvasElement::update_logic(millisecs);
}

void CMenuElement::TrackPress(OMediaWindow* owner, bool pressed)
{
    DebugLog("Clicked in MenuElement");
    // Hiding comes before the owner test, and also on a release, so the cursor returns only
    // through TrackRelease.
    OMediaMouseCursor::hide();
    if (!owner)
        return;
    if (!pressed) {
        owner->end_mouse_tracking(this);
        return;
    }
    int px = 0, py = 0;
    owner->get_pointer_position(px, py);
    PressX = ToInt16(px);
    PressY = ToInt16(py);
    DebugLog("x=%d  y=%d", int(PressX), int(PressY));
    owner->start_mouse_tracking(this);
    DebugLog("Click selected for object");
}

void CMenuElement::TrackRelease(OMediaWindow* owner)
{
    // Without a window the one pointer still tells, so a hidden cursor always comes back.
    const bool held = owner ? owner->mouse_button_down() : omt_Pointer().buttons != 0;
    if (held)
        return;
    if (owner)
        owner->end_mouse_tracking(this);
    OMediaMouseCursor::show();
}

void CMenuElement::BuildQuad()
{
    OMediaOutlinePointList* outline = get_outline();
    if (!outline)
        return;
    // Emptied before the canvas is looked up, so an element without one leaves no stale corners.
    outline->clear();
    const OMediaCanvas* canvas = get_canvas();
    if (!canvas)
        return;
    const float hw = float(canvas->get_width()) * 0.5f, hh = float(canvas->get_height()) * 0.5f;
    OMediaFARGBColor c = get_color();
    c.alpha *= 0.5f;
    // Clockwise from the top-left, y up.
    outline->push_back({x - hw, y + hh, z, c});
    outline->push_back({x + hw, y + hh, z, c});
    outline->push_back({x + hw, y - hh, z, c});
    outline->push_back({x - hw, y - hh, z, c});
}

CGameObject* CreateMenuElement() { return new CMenuElement; }

void SetGameCaption()
{
    if (!MainWindow) {
        DebugLog("ERROR: SetGameCaption without a window");
        return;
    }
    MainWindow->set_title("Tobin Proxium");
}
