/*
 * Checks the key translation both ways: chosen SDL keys and modifiers against literal codes, then
 * a sweep of virtual keys through the reverse lookup and back.
 */
#include "toolkit/app/OMediaKeyMap.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/WinConstants.h"

TEST(KeyMap, sdlKeysBecomeTheGamesVirtualKeys)
{
    // The codes are written as numbers or characters rather than VK_ names, so a wrong constant
    // would fail here too. SDLK_KP_0 appears with and without Num Lock, and the last two keys have
    // no code.
    struct Case {
        SDL_Keycode key;
        uint16_t mod;
        int vk;
    } cases[] = {
        {SDLK_a, 0, 'A'}, {SDLK_z, KMOD_SHIFT, 'Z'}, {SDLK_0, 0, '0'}, {SDLK_9, 0, '9'},
        {SDLK_LEFT, 0, 37}, {SDLK_UP, 0, 38}, {SDLK_RIGHT, 0, 39}, {SDLK_DOWN, 0, 40},
        {SDLK_INSERT, 0, 45}, {SDLK_DELETE, 0, 46}, {SDLK_RETURN, 0, 13}, {SDLK_KP_ENTER, 0, 13},
        {SDLK_ESCAPE, 0, 27}, {SDLK_SPACE, 0, 32}, {SDLK_TAB, 0, 9}, {SDLK_BACKSPACE, 0, 8},
        {SDLK_PAGEDOWN, 0, 34}, {SDLK_LSHIFT, 0, 16}, {SDLK_RSHIFT, 0, 16}, {SDLK_LCTRL, 0, 17},
        {SDLK_RCTRL, 0, 17}, {SDLK_LALT, 0, 18}, {SDLK_F1, 0, 112}, {SDLK_F10, 0, 121}, {SDLK_F12, 0, 123},
        {SDLK_KP_0, KMOD_NUM, 96}, {SDLK_KP_0, 0, 45}, {SDLK_KP_1, KMOD_NUM, 97}, {SDLK_KP_9, KMOD_NUM, 105},
        {SDLK_MINUS, 0, 189}, {SDLK_PERIOD, 0, 190}, {SDLK_KP_MINUS, 0, 109}, {SDLK_KP_PERIOD, KMOD_NUM, 110},
        {SDLK_CAPSLOCK, 0, 0}, {SDLK_PRINTSCREEN, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(omt_VirtualKeyFromSDL(c.key, c.mod), c.vk) << SDL_GetKeyName(c.key) << " mod " << c.mod;
}

TEST(KeyMap, everyMappedVirtualKeyHasAnSDLKeyThatMapsBack)
{
    for (int vk = 1; vk < 256; ++vk) {
        int32_t key = omt_SDLKeyFromVirtualKey(vk);
        if (key) {
            // KMOD_NUM is needed for 96: it gives SDLK_KP_0, which without Num Lock would come
            // back as 45.
            EXPECT_EQ(omt_VirtualKeyFromSDL(key, KMOD_NUM), vk) << vk;
        }
    }
    EXPECT_EQ(omt_SDLKeyFromVirtualKey(0), 0);
}
