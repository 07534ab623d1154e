// The input engine: game controllers. Keyboard and mouse never pass through it (they arrive as
// events, see OMediaEvents.h), and no controller is offered, so it lists no device.
#pragma once
#include "toolkit/video/OMediaEngineFactory.h"

class OMediaInputEngine : public OMediaEngine {
public:
    /// Number of controllers that could be opened.
    int get_device_count() const { return 0; }
    /// False: there is no such device.
    bool open_device(int index);
    void close_device() { mOpen = false; }
    bool has_open_device() const { return mOpen; }

private:
    bool mOpen = false;
};
