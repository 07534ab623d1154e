/*
 * Translates key codes in both directions: letters and digits by offset, the rest by scanning one
 * table from the top. Several SDL keys can share a virtual key, so a trip from SDL and back may
 * end on a different key.
 */
#include "toolkit/app/OMediaKeyMap.h"

#include <SDL.h>

#include "platform/WinConstants.h"

namespace {
// Order matters where a vk appears twice, as the reverse lookup takes the first pair: VK_RETURN
// gives SDLK_RETURN, not SDLK_KP_ENTER.
struct KeyPair {
    SDL_Keycode sdl;
    int vk;
};
// Letters and digits are computed; everything else is listed.
constexpr KeyPair kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB}, {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RSHIFT, VK_SHIFT}, {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU}, {SDLK_RALT, VK_MENU}, {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR}, {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_END, VK_END}, {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT}, {SDLK_UP, VK_UP}, {SDLK_RIGHT, VK_RIGHT}, {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT}, {SDLK_DELETE, VK_DELETE},
    {SDLK_KP_0, VK_NUMPAD0}, {SDLK_KP_1, VK_NUMPAD1}, {SDLK_KP_2, VK_NUMPAD1 + 1}, {SDLK_KP_3, VK_NUMPAD1 + 2},
    {SDLK_KP_4, VK_NUMPAD1 + 3}, {SDLK_KP_5, VK_NUMPAD1 + 4}, {SDLK_KP_6, VK_NUMPAD1 + 5},
    {SDLK_KP_7, VK_NUMPAD1 + 6}, {SDLK_KP_8, VK_NUMPAD1 + 7}, {SDLK_KP_9, VK_NUMPAD9},
    {SDLK_F1, VK_F1}, {SDLK_F2, VK_F1 + 1}, {SDLK_F3, VK_F1 + 2}, {SDLK_F4, VK_F1 + 3}, {SDLK_F5, VK_F1 + 4},
    {SDLK_F6, VK_F1 + 5}, {SDLK_F7, VK_F1 + 6}, {SDLK_F8, VK_F1 + 7}, {SDLK_F9, VK_F1 + 8}, {SDLK_F10, VK_F10},
    {SDLK_F11, VK_F1 + 10}, {SDLK_F12, VK_F12},
    {SDLK_MINUS, VK_OEM_MINUS}, {SDLK_PERIOD, VK_OEM_PERIOD}, {SDLK_KP_MINUS, VK_SUBTRACT}, {SDLK_KP_PERIOD, VK_DECIMAL},
};
}  // namespace

int omt_VirtualKeyFromSDL(int32_t key, uint16_t mod)
{
    // SDL letter keycodes are lowercase characters and virtual keys uppercase ones, so SDLK_c
    // becomes 'A' + 2, 'C', with or without Shift.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    // Must come before the table scan, which would answer VK_NUMPAD0. The other keypad digits
    // ignore Num Lock.
    if (key == SDLK_KP_0 && !(mod & KMOD_NUM))
        return VK_INSERT;  // keypad 0 is Insert with Num Lock off
    for (const KeyPair& k : kKeys)
        if (k.sdl == key)
            return k.vk;
    return 0;
}

int32_t omt_SDLKeyFromVirtualKey(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return SDLK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return SDLK_0 + (vk - '0');
    for (const KeyPair& k : kKeys)
        if (k.vk == vk)
            return k.sdl;
    return 0;
}
