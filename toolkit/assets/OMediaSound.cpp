/*
 * Holds a sound as interleaved PCM bytes, 8-bit unsigned or 16-bit little-endian, and converts it
 * to and from WAV. set_samples16() and decode_wav() both hand their bytes to set_pcm(), which
 * checks the layout before it changes anything, so a failed decode leaves the old sound in place.
 * read_class() and write_class() carry the same WAV bytes through a stream.
 */
#include "toolkit/assets/OMediaSound.h"

#include <cstring>

#include "toolkit/io/OMediaStreamOperators.h"

namespace {
// Built byte by byte, so the result depends on neither the host's byte order nor the alignment of
// p.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint16_t v)
{
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}
}  // namespace

size_t OMediaSound::get_frame_count() const
{
    size_t frame = size_t(mChannels) * size_t(mBits / 8);
    // 40 bytes of 16-bit stereo are 40 / 4 = 10 frames; a frame size of 0 gives 0 instead of a
    // division by zero.
    return frame ? mData.size() / frame : 0;
}

bool OMediaSound::set_pcm(std::vector<uint8_t> data, int rate, int channels, int bits)
{
    if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 1 || rate > 384000)
        return false;
    // The check above must come first, since 0 channels would make this divisor zero.
    if (data.size() % (size_t(channels) * size_t(bits / 8)) != 0 || data.size() > kMaxDataBytes)
        return false;
    mData = std::move(data);
    mRate = rate;
    mChannels = channels;
    mBits = bits;
    return true;
}

void OMediaSound::set_samples16(const std::vector<int16_t>& samples, int rate)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        uint16_t u = uint16_t(samples[i]);
        // Low byte first: -2 is 0xFFFE and is stored as FE, FF.
        bytes[2 * i] = uint8_t(u & 0xFF);
        bytes[2 * i + 1] = uint8_t(u >> 8);
    }
    // When the rate or the size is refused, the sound becomes empty instead of keeping its old
    // samples.
    if (!set_pcm(std::move(bytes), rate, 1, 16))
        set_pcm({}, 11025, 1, 16);
}

int16_t OMediaSound::get_sample(size_t frame, int channel) const
{
    if (channel < 0 || channel >= mChannels || frame >= get_frame_count())
        return 0;
    size_t i = frame * size_t(mChannels) + size_t(channel);
    if (mBits == 8)
        return int16_t((int(mData[i]) - 128) * 256);
    return int16_t(uint16_t(mData[2 * i] | (mData[2 * i + 1] << 8)));
}

bool OMediaSound::decode_wav(const void* data, size_t size, std::string* error)
{
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        return false;
    };
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p || size < 12)
        return fail("too short for a WAV");
    if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");
    size_t pos = 12;
    bool haveFormat = false;
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    // pos never exceeds size here, so the unsigned subtraction cannot wrap; the checks at the end
    // of the loop keep it so.
    while (size - pos >= 8) {
        const uint8_t* chunk = p + pos;
        uint32_t len = Le32(chunk + 4);
        size_t left = size - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end 16 bytes into the chunk's payload, so a shorter one would
            // be read past its end.
            if (len < 16 || len > left)
                return fail("format chunk cut short");
            uint16_t format = Le16(chunk + 8);
            channels = Le16(chunk + 10);
            rate = Le32(chunk + 12);
            bits = Le16(chunk + 22);
            if (format != 1)
                return fail("not PCM");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return fail("data before format");
            // A data length past the end is a truncated file: keep the whole frames that are there.
            size_t n = len <= left ? len : left;
            if (n > kMaxDataBytes)
                return fail("data too large");
            if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 1 || rate > 384000)
                return fail("unsupported channels, bits or rate");
            size_t frame = size_t(channels) * size_t(bits / 8);
            // Drops a partial last frame, which set_pcm() would refuse: 7 bytes of 16-bit mono
            // become 6, or three frames.
            n -= n % frame;
            std::vector<uint8_t> bytes(chunk + 8, chunk + 8 + n);
            return set_pcm(std::move(bytes), int(rate), channels, bits) || fail("bad PCM layout");
        }
        if (len > left)
            break;
        pos += 8 + size_t(len) + (len & 1);  // chunks are padded to even lengths
        // An odd last chunk may lack its padding byte, which would put pos one past the end.
        if (pos > size)
            break;
    }
    return fail("no data chunk");
}

std::string OMediaSound::encode_wav() const
{
    std::string s;
    uint32_t blockAlign = uint32_t(mChannels * (mBits / 8));
    s += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    Put32(s, uint32_t(36 + mData.size()));
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, uint16_t(mChannels));
    Put32(s, uint32_t(mRate));
    // Bytes per second: 44100 Hz in 16-bit stereo gives 44100 * 4 = 176400.
    Put32(s, uint32_t(mRate) * blockAlign);
    Put16(s, uint16_t(blockAlign));
    Put16(s, uint16_t(mBits));
    s += "data";
    Put32(s, uint32_t(mData.size()));
    s.append(reinterpret_cast<const char*>(mData.data()), mData.size());
    return s;
}

void OMediaSound::read_class(OMediaStreamOperators& stream)
{
    // Takes everything left in the stream as one WAV, so nothing else may follow it there. The
    // 4096 bytes above the data limit leave room for headers and other chunks.
    uint64_t left = stream.bytes_left();
    if (left == 0 || left > uint64_t(kMaxDataBytes) + 4096) {
        stream.set_failed();
        return;
    }
    std::string bytes(size_t(left), '\0');
    if (!stream.read_exact(bytes.data(), bytes.size()) || !decode_wav(bytes.data(), bytes.size()))
        stream.set_failed();
}

void OMediaSound::write_class(OMediaStreamOperators& stream)
{
    std::string wav = encode_wav();
    if (!stream.write_exact(wav.data(), wav.size()))
        stream.set_failed();
}
