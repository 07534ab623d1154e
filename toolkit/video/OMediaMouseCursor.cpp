/*
 * Keeps the wanted pointer state in sVisible and hands it to SDL on each hide or show made while
 * SDL's video subsystem runs.
 */
#include "toolkit/video/OMediaMouseCursor.h"

#include <SDL.h>

namespace {
bool sVisible = true;

void apply()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(sVisible ? SDL_ENABLE : SDL_DISABLE);
}
}  // namespace

void OMediaMouseCursor::hide()
{
    sVisible = false;
    apply();
}

void OMediaMouseCursor::show()
{
    sVisible = true;
    apply();
}

void OMediaMouseCursor::force_show() { show(); }

bool OMediaMouseCursor::is_visible() { return sVisible; }
