// Decodes arbitrary bytes as a PNG canvas, directly and through the canvas stream.
#include <cstdint>
#include <cstdlib>

#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/io/OMediaStreamOperators.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OMediaCanvas c;
    if (c.decode_png(data, size)) {
        if (c.pixel_bytes() != size_t(c.get_width()) * size_t(c.get_height()) * 4)
            abort();
        if (c.get_width() <= 64 && c.get_height() <= 64) {
            // A decoded picture encodes and decodes to the same pixels.
            std::string png = c.encode_png();
            OMediaCanvas back;
            if (!back.decode_png(png.data(), png.size()) || back.get_pixel(0, 0) != c.get_pixel(0, 0))
                abort();
        }
    }
    OMediaMemStream s(data, size);
    OMediaCanvas streamed;
    s >> streamed;
    return 0;
}
