/*
 * Gives the program one shared broadcaster, built on first use, and sends float values through it.
 */
#include "toolkit/app/OMediaEventManager.h"

OMediaBroadcaster& OMediaEventManager::broadcaster()
{
    static OMediaBroadcaster b;
    return b;
}

void OMediaEventManager::broadcast_value(long code, float value)
{
    // The message lives on this stack frame, so listeners must copy the value before returning.
    OMediaValueMessage msg{value};
    broadcaster().broadcast_message(code, &msg);
}
