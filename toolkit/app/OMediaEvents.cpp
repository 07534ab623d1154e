/*
 * Translates SDL events into the messages that listeners expect and sends them through a
 * supervisor's two broadcasters: keys, activation, restore and close as Windows-style messages,
 * mouse buttons and clicks as input messages. Pointer motion sends nothing; it updates a shared
 * pointer state that callers read through omt_Pointer. The pump asks the input latch, when given
 * one, whether an event goes out now or waits for a later pass. The omt_script functions push
 * made-up events onto the same SDL queue, so scripted input takes the same path as real input.
 */
#include "toolkit/app/OMediaEvents.h"

#include <SDL.h>

#include "platform/WinConstants.h"
#include "toolkit/app/OMediaBroadcaster.h"
#include "toolkit/app/OMediaInputLatch.h"
#include "toolkit/app/OMediaKeyMap.h"

namespace {
// Shared by the whole program and changed by motion, button and focus events as well as by warps.
OMediaPointerState sPointer;
// The window in which the real pointer is known to be at sPointer (null when it is not known).
SDL_Window* sPointerWindow = nullptr;

// Listeners get the address of this parameter, which is valid only until the broadcast returns.
void sendMouseButton(OMediaSupervisor& sup, long value)
{
    sup.input_broadcaster().broadcast_message(omsg_MouseButton, &value);
}
}  // namespace

OMediaPointerState& omt_Pointer() { return sPointer; }

void omt_WarpPointer(int x, int y)
{
    // A warp is a round trip to the window system, and the captured mouse is put back every
    // frame: where the pointer already is (its last motion or warp in this window) none is sent.
    SDL_Window* w = SDL_GetMouseFocus();
    if (w && w == sPointerWindow && x == sPointer.x && y == sPointer.y)
        return;
    sPointer.x = x;
    sPointer.y = y;
    // Stays null when no window has the mouse, so the same warp asked for again later is sent and
    // not skipped as already done.
    sPointerWindow = nullptr;
    if (w) {
        SDL_WarpMouseInWindow(w, x, y);
        sPointerWindow = w;
    }
}

// Delivery is synchronous, so the records can live on the stack and the answer is ready on return.
// Setting handled does not stop the broadcast: later listeners still get the message and can see
// the flag.
bool omt_SendWindowsMessage(OMediaSupervisor& sup, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    OMediaWinMessage msg{nullptr, message, wParam, lParam};
    OMediaWinMessageRecord rec{&msg, 0};
    sup.system_broadcaster().broadcast_message(omsg_WindowsMessage, &rec);
    return rec.handled != 0;
}

namespace {
// One event as its messages; true when it is a close request nobody took.
bool deliver(OMediaSupervisor& sup, const SDL_Event& e, OMediaInputLatch* latch)
{
    // Only a close request can turn this true.
    bool quit = false;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int vk = omt_VirtualKeyFromSDL(e.key.keysym.sym, e.key.keysym.mod);
        bool down = e.type == SDL_KEYDOWN;
        // Alt held down, or the Alt or F10 key itself, selects the system variants: X with Alt
        // gives WM_SYSKEYDOWN, X alone WM_KEYDOWN.
        bool sys = (e.key.keysym.mod & KMOD_ALT) || vk == VK_MENU || vk == VK_F10;
        uint32_t m = sys ? (down ? platform::WM_SYSKEYDOWN : platform::WM_SYSKEYUP)
                         : (down ? platform::WM_KEYDOWN : platform::WM_KEYUP);
        intptr_t lParam = (down && e.key.repeat) ? intptr_t(platform::KEY_REPEAT_BIT) : 0;
        omt_SendWindowsMessage(sup, m, uintptr_t(vk), lParam);
        break;
    }
    case SDL_MOUSEMOTION:
        sPointer.x = e.motion.x;
        sPointer.y = e.motion.y;
        // An event that names no existing window gives null here, so the next warp is sent even to
        // the same position.
        sPointerWindow = SDL_GetWindowFromID(e.motion.windowID);
        // Deltas add up because several motions can arrive in one pass: moves of 3 and 4 leave 7
        // more than before.
        sPointer.motion_x += e.motion.xrel;
        sPointer.motion_y += e.motion.yrel;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Bit 1 is the left button and 2 the right; other buttons give 0 and leave the mask as it
        // was. With right held (2), pressing left makes 3 and releasing it returns to 2.
        const uint8_t bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
        sPointer.buttons = uint8_t(down ? (sPointer.buttons | bit) : (sPointer.buttons & ~bit));
        if (e.button.button == SDL_BUTTON_LEFT) {
            sendMouseButton(sup, down ? 1 : 2);
            if (down) {
                // A click goes out on the press, not the release, and after the button message for
                // the same press.
                OMediaClickRecord click{e.button.x, e.button.y, 1};
                sup.input_broadcaster().broadcast_message(omsg_Click, &click);
            }
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            sendMouseButton(sup, down ? 3 : 4);
        }
        break;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            omt_SendWindowsMessage(sup, platform::WM_ACTIVATEAPP, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // No frame of ours comes before the focus goes: what waits for one comes now, so
            // no release is lost.
            if (latch) {
                // The null latch sends these events straight out and keeps the nested call from
                // touching the list being walked.
                for (size_t i = 0; i < latch->held_count(); ++i)
                    deliver(sup, latch->held(i), nullptr);
                // Without this the next pass would deliver the same events a second time.
                latch->drop_held();
            }
            // A release while another window has the focus never arrives.
            sPointer.buttons = 0;
            // Sent last, so listeners have the pending releases before they learn that the program
            // is inactive.
            omt_SendWindowsMessage(sup, platform::WM_ACTIVATEAPP, 0, 0);
            break;
        case SDL_WINDOWEVENT_ENTER:
        case SDL_WINDOWEVENT_LEAVE:
            sPointerWindow = nullptr;  // where the pointer came in is its motion's to say
            break;
        case SDL_WINDOWEVENT_RESTORED:
            omt_SendWindowsMessage(sup, platform::WM_SYSCOMMAND, platform::SC_RESTORE, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // A listener that sets handled keeps the program running; otherwise the request
            // travels back through the pump, and the application quits.
            if (!omt_SendWindowsMessage(sup, platform::WM_SYSCOMMAND, platform::SC_CLOSE, 0))
                quit = true;
            break;
        default:
            break;
        }
        break;
    // Treated like a window close, so listeners see one kind of close request and can refuse
    // either.
    case SDL_QUIT:
        if (!omt_SendWindowsMessage(sup, platform::WM_SYSCOMMAND, platform::SC_CLOSE, 0))
            quit = true;
        break;
    default:
        break;
    }
    return quit;
}
}  // namespace

// Returns true when some close request went unconsumed. Without a latch, events are delivered as
// they are polled, including a press and its release in one pass.
bool omt_PumpEvents(OMediaSupervisor& sup, OMediaInputLatch* latch)
{
    bool quit = false;
    SDL_Event e;
    if (latch) {
        latch->begin_pass();
        // Held events come before newly polled ones, so a release kept from an earlier pass is
        // offered before this pass's input. Each is put to admit again before it goes out.
        while (latch->next_held(e))
            if (latch->admit(e))
                quit = deliver(sup, e, latch) || quit;
    }
    while (SDL_PollEvent(&e))
        if (!latch || latch->admit(e))
            quit = deliver(sup, e, latch) || quit;
    return quit;
}

namespace omt_script {
namespace {
// Not reset between scripts, so the first motion of a script is measured from where the previous
// one ended.
int sScriptX = 0, sScriptY = 0;  // where the last scripted motion left the pointer

bool push(SDL_Event& e)
{
    e.common.timestamp = 0;
    // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it and a
    // negative value is an error.
    return SDL_PushEvent(&e) == 1;
}
}  // namespace

bool push_key(int vk, bool down, bool repeat, bool alt, bool numlock)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    int32_t key = omt_SDLKeyFromVirtualKey(vk);
    // With Num Lock off, Insert is sent as the keypad's 0 key, and the modifiers below then lack
    // KMOD_NUM.
    if (vk == VK_INSERT && !numlock)
        key = SDLK_KP_0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    // The alt flag only marks this event; it pushes no press of the Alt key itself.
    e.key.keysym.mod = uint16_t((alt ? KMOD_LALT : 0) | (numlock ? KMOD_NUM : 0));
    return push(e);
}

bool push_mouse_motion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    // Relative motion is worked out from the last scripted position: from (30, 40) to (50, 40)
    // gives 20 and 0.
    e.motion.xrel = x - sScriptX;
    e.motion.yrel = y - sScriptY;
    sScriptX = x;
    sScriptY = y;
    return push(e);
}

bool push_mouse_button(int button, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    // 3 means the right button and any other number the left, so the middle button cannot be
    // scripted.
    e.button.button = uint8_t(button == 3 ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Button events carry the last scripted position, so a script moves the pointer first and then
    // presses.
    e.button.x = sScriptX;
    e.button.y = sScriptY;
    return push(e);
}

// The window ID stays 0, so these events name no particular window.
static bool pushWindow(uint8_t what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return push(e);
}
bool push_focus(bool gained) { return pushWindow(gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST); }
bool push_restore() { return pushWindow(SDL_WINDOWEVENT_RESTORED); }
bool push_close() { return pushWindow(SDL_WINDOWEVENT_CLOSE); }
}  // namespace omt_script
