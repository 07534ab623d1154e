// Input events: what the loop turns into messages, the pointer state it keeps, and the scripted
// events that tests push through the very same path.
#pragma once
#include <cstdint>

class OMediaSupervisor;
class OMediaInputLatch;

/// Where the pointer is, in window pixels, and the motion gathered since it was last taken.
struct OMediaPointerState {
    int x = 0, y = 0;
    int motion_x = 0, motion_y = 0;
    uint8_t buttons = 0;  ///< held buttons: bit 0 primary, bit 1 secondary
};
OMediaPointerState& omt_Pointer();
/// Moves the pointer without producing motion (a window warp where a window exists).
void omt_WarpPointer(int x, int y);

/// Takes every pending SDL event and delivers it to the supervisor's broadcasters as messages.
/// With a latch, a release that ends a press of the same batch waits for the next call (the
/// application's loop passes its own). Returns true when an unhandled close request asks the
/// application to stop.
bool omt_PumpEvents(OMediaSupervisor& supervisor, OMediaInputLatch* latch = nullptr);

/// Sends a Windows message record to the supervisor's system broadcaster; returns `handled`.
bool omt_SendWindowsMessage(OMediaSupervisor& supervisor, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Scripted events, queued as real SDL events (needs only SDL's event subsystem, no display).
namespace omt_script {
bool push_key(int vk, bool down, bool repeat = false, bool alt = false, bool numlock = true);
bool push_mouse_motion(int x, int y);
bool push_mouse_button(int button /*1 primary, 3 secondary*/, bool down);
bool push_focus(bool gained);
bool push_restore();
bool push_close();
}  // namespace omt_script
