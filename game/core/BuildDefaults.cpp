// Compiled once per program with that program's defaults (see game/CMakeLists.txt).
#include "game/core/BuildDefaults.h"

#ifndef TP_SOFTWARE_RENDERING
#error "build defaults come from the program target"
#endif

bool SoftwareRendering = TP_SOFTWARE_RENDERING;
int16_t ScreenDepth = TP_SCREEN_DEPTH;
int16_t ScreenHeight = TP_SCREEN_HEIGHT;
int16_t ScreenWidth = TP_SCREEN_WIDTH;
float FarPlane = TP_FAR_PLANE;

float ScreenScaleX = TP_SCREEN_WIDTH * 0.0015625f;
float ScreenScaleY = TP_SCREEN_HEIGHT * 0.0020833334f;
