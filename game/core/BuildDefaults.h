// The display defaults: the only thing that differs between `game` and `game_soft`. They are
// ordinary globals; SetDisplayMode rewrites them when the card offers the exact mode.
#pragma once
#include <cstdint>

extern bool SoftwareRendering;  ///< only the toolkit's own renderer; less visual detail
extern int16_t ScreenDepth;     // bits
extern int16_t ScreenHeight;    // pixels
extern int16_t ScreenWidth;     // pixels
extern float FarPlane;          // world units, given to the world layer

/// 640 x 480 design units to the current mode.
extern float ScreenScaleX;
extern float ScreenScaleY;
