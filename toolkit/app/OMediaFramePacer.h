// The loop's frame clock: after each pass, how long to wait so passes start one display refresh
// apart. Passes are scheduled on a fixed grid of the refresh period, so a sleep that runs long or
// a pass that costs more is taken off the next wait instead of stretching every frame. A swap that
// really waited for the display (the pass took about a period) needs no wait of ours; a swap that
// claims to but returns at once (a virtual display) is paced like no vsync at all.
#pragma once
#include <cstdint>

class OMediaFramePacer {
public:
    /// The refresh rate of a display that does not say: 60 a second.
    static constexpr int kDefaultRefreshHz = 60;

    /// The period of a refresh rate in Hz (kDefaultRefreshHz when it is 0 or negative).
    static int64_t period_ns(int refreshHz);
    /// Called at the end of a pass that ran from `start` to `now` (ns); `displayPaced` when its
    /// swap waits for the display's refresh. Returns the nanoseconds to sleep before the next pass.
    int64_t wait_after_pass(int64_t start, int64_t now, bool displayPaced, int refreshHz);

private:
    bool mStarted = false;
    int64_t mNext = 0;  // when the next pass is due
};
