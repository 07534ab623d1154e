/*
 * Cuts the platform clock's nanoseconds to whole milliseconds; the 32-bit result wraps after about
 * 49.7 days.
 */
#include "toolkit/core/OMediaTimeCounter.h"

#include "platform/Platform.h"

uint32_t OMediaTimeCounter::lowlevel_get_millisecs()
{
    return uint32_t(platform::CurrentClock().now_ns() / 1'000'000);
}
