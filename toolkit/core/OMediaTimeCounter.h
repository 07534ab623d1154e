// Millisecond clock of the toolkit, read from the platform's (injectable) clock.
#pragma once
#include <cstdint>

class OMediaTimeCounter {
public:
    static uint32_t lowlevel_get_millisecs();
};
