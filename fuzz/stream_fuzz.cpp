// Reads arbitrary bytes as a sequence of encoded values, the way level and task readers do,
// and checks that a failed stream never hands back anything but zeroes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "toolkit/io/OMediaStreamOperators.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // First byte chooses the order of reads, the rest is the stream.
    uint8_t plan = data[0];
    OMediaMemStream s(data + 1, size - 1);
    for (int step = 0; step < 64 && s.good(); ++step) {
        switch ((plan >> (step % 4 * 2)) & 3) {
        case 0: {
            int32_t v;
            s >> v;
            if (s.failed() && v != 0)
                abort();
            break;
        }
        case 1: {
            float f;
            s >> f;
            break;
        }
        case 2: {
            std::string t;
            s >> t;
            if (t.size() > OMediaStreamOperators::kMaxTextBytes)
                abort();
            break;
        }
        case 3: {
            char field[16];
            s.read_text(field, sizeof field);
            if (field[sizeof field - 1] != 0 && std::string(field, sizeof field).find('\0') == std::string::npos)
                abort();
            int16_t h;
            s >> h;
            break;
        }
        }
    }
    return 0;
}
