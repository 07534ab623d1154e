// A sound: PCM samples as stored in its WAV file (8-bit unsigned or 16-bit signed little-endian,
// interleaved when stereo), with its rate. Songs, effects and voice clips are all sounds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/assets/OMediaDBObject.h"
#include "toolkit/io/OMediaClassStreamer.h"

class OMediaSound : public OMediaDBObject, public OMediaClassStreamer {
public:
    static constexpr uint32_t kMaxDataBytes = 256u << 20;  ///< longer data is refused as corrupt

    omt_FourCC db_type() const override { return ommt_Sound; }

    int get_rate() const { return mRate; }          ///< frames a second
    int get_channels() const { return mChannels; }  ///< 1 or 2
    int get_bits() const { return mBits; }          ///< 8 or 16
    const std::vector<uint8_t>& data() const { return mData; }
    size_t get_frame_count() const;                 ///< samples per channel

    /// Replaces the samples. False (nothing changed) for channels not 1..2, bits not 8/16, rate
    /// not 1..384000 or a byte count that is not whole frames.
    bool set_pcm(std::vector<uint8_t> data, int rate, int channels, int bits);
    /// 16-bit mono from signed samples.
    void set_samples16(const std::vector<int16_t>& samples, int rate);
    /// Sample i of channel c as -32768..32767 (8-bit data scaled); 0 outside.
    int16_t get_sample(size_t frame, int channel = 0) const;

    // ---- WAV (RIFF, PCM format 1)
    bool decode_wav(const void* data, size_t size, std::string* error = nullptr);
    std::string encode_wav() const;

    void read_class(OMediaStreamOperators& stream) override;   ///< WAV; fails the stream on bad data
    void write_class(OMediaStreamOperators& stream) override;  ///< WAV

private:
    std::vector<uint8_t> mData;
    int mRate = 11025, mChannels = 1, mBits = 16;
};
