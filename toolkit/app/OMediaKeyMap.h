// SDL keys to Windows virtual-key codes: one table. Internal to the toolkit (SDL key values are
// plain integers here so this header needs no SDL).
#pragma once
#include <cstdint>

/// The virtual-key code of an SDL keycode, given the key modifiers; 0 for keys the game has no code for.
int omt_VirtualKeyFromSDL(int32_t sdlKeycode, uint16_t sdlMod);
/// An SDL keycode that produces `vk` (with Num Lock on); 0 when none does.
int32_t omt_SDLKeyFromVirtualKey(int vk);
