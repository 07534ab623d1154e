// Windows message, command and virtual-key numbers. The game speaks in these; the toolkit
// translates SDL events into them so that game code can match on the familiar values.
#pragma once
#include <cstdint>

namespace platform {

inline constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr uint32_t WM_USER = 0x0400;

inline constexpr uintptr_t SC_CLOSE = 0xF060;
inline constexpr uintptr_t SC_RESTORE = 0xF120;

inline constexpr int64_t KEY_REPEAT_BIT = int64_t(1) << 30;  // lParam: key was already down

// Message box flags of the single-instance warning (system-modal | warning | OK).
inline constexpr uint32_t MB_OK = 0x0000;
inline constexpr uint32_t MB_ICONWARNING = 0x0030;
inline constexpr uint32_t MB_SYSTEMMODAL = 0x1000;

}  // namespace platform

// Virtual-key codes, indexes into the game's 256-entry key table.
inline constexpr int VK_BACK = 8;
inline constexpr int VK_TAB = 9;
inline constexpr int VK_RETURN = 13;
inline constexpr int VK_SHIFT = 16;
inline constexpr int VK_CONTROL = 17;
inline constexpr int VK_MENU = 18;  // Alt
inline constexpr int VK_ESCAPE = 27;
inline constexpr int VK_SPACE = 32;
inline constexpr int VK_PRIOR = 33;
inline constexpr int VK_NEXT = 34;
inline constexpr int VK_END = 35;
inline constexpr int VK_HOME = 36;
inline constexpr int VK_LEFT = 37;
inline constexpr int VK_UP = 38;
inline constexpr int VK_RIGHT = 39;
inline constexpr int VK_DOWN = 40;
inline constexpr int VK_INSERT = 45;
inline constexpr int VK_DELETE = 46;
inline constexpr int VK_NUMPAD0 = 96;
inline constexpr int VK_NUMPAD1 = 97;
inline constexpr int VK_NUMPAD9 = 105;
inline constexpr int VK_F1 = 112;
inline constexpr int VK_F10 = 121;
inline constexpr int VK_F12 = 123;
inline constexpr int VK_SUBTRACT = 109;  // keypad minus
inline constexpr int VK_DECIMAL = 110;   // keypad point
inline constexpr int VK_OEM_MINUS = 189;
inline constexpr int VK_OEM_PERIOD = 190;
