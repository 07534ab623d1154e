// Decodes arbitrary bytes as a WAV file, the way a sound payload of a database is read. What
// decodes holds whole frames of a layout we play and writes back to bytes that decode the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "toolkit/assets/OMediaSound.h"
#include "toolkit/io/OMediaStreamOperators.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OMediaSound s;
    std::string why;
    if (!s.decode_wav(data, size, &why)) {
        if (why.empty())
            abort();  // a refusal always says why
    } else {
        const size_t frame = size_t(s.get_channels()) * size_t(s.get_bits() / 8);
        if (frame == 0 || s.data().size() % frame != 0 || s.data().size() > size ||
            s.get_frame_count() * frame != s.data().size())
            abort();
        for (size_t i = 0; i < s.get_frame_count(); i += 97)
            s.get_sample(i, s.get_channels() - 1);
        const std::string wav = s.encode_wav();
        OMediaSound back;
        if (!back.decode_wav(wav.data(), wav.size()) || back.data() != s.data() || back.get_rate() != s.get_rate() ||
            back.get_channels() != s.get_channels() || back.get_bits() != s.get_bits())
            abort();
    }
    // The database's path: the whole stream is the file.
    OMediaMemStream stream(data, size);
    OMediaSound streamed;
    streamed.read_class(stream);
    return 0;
}
