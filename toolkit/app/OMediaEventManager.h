// The event manager: one broadcaster through which elements tell one another about changes (a
// slider's value, a colour channel). A value message points to an OMediaValueMessage.
#pragma once
#include "toolkit/app/OMediaBroadcaster.h"

/// What a value message points to: the value its sender holds.
struct OMediaValueMessage {
    float value = 0;
};

class OMediaEventManager {
public:
    /// The one broadcaster; a listener leaves it before it dies.
    static OMediaBroadcaster& broadcaster();
    /// Sends `code` with an OMediaValueMessage holding `value` to every listener.
    static void broadcast_value(long code, float value);
};
