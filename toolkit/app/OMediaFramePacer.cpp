#include "toolkit/app/OMediaFramePacer.h"

int64_t OMediaFramePacer::period_ns(int refreshHz)
{
    return 1'000'000'000 / (refreshHz > 0 ? refreshHz : kDefaultRefreshHz);
}

int64_t OMediaFramePacer::wait_after_pass(int64_t start, int64_t now, bool displayPaced, int refreshHz)
{
    const int64_t period = period_ns(refreshHz);
    if (!mStarted) {
        mStarted = true;
        mNext = start;
    }
    mNext += period;
    // The swap held the pass for the refresh: the display is the clock.
    if (displayPaced && now - start >= period * 3 / 4) {
        mNext = now;
        return 0;
    }
    // More than a period behind (a load, a stall): start the grid again rather than run a burst
    // of passes to catch up.
    if (mNext < now - period)
        mNext = now;
    return mNext > now ? mNext - now : 0;
}
