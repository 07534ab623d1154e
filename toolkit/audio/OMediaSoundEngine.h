// The sound engine: a fixed set of channels, each playing one sound at a time with its own
// volume, frequency and pan. Mixing is OpenAL Soft's; each channel is one source.
//
//   volume     0..255, gain = volume / 255
//   frequency  Hz; a sound plays at its own rate at 11025 (pitch = frequency / 11025)
//   pan        -1000..1000, +1000 fully left, 0 centre
//
// A stereo sound plays as is (no panning). A channel holds a reference to the sound it plays,
// so closing the sound's database never pulls the samples away from under the mixer.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/assets/OMediaDBObject.h"
#include "toolkit/video/OMediaEngineFactory.h"

class OMediaSound;
class OMediaSoundDevice;

inline constexpr int omc_SoundBaseFrequency = 11025;  ///< Hz at which a sound plays at its own rate
inline constexpr int omc_MaxSoundChannels = 64;

class OMediaSoundChannel {
public:
    OMediaSoundChannel(const OMediaSoundChannel&) = delete;
    OMediaSoundChannel& operator=(const OMediaSoundChannel&) = delete;
    ~OMediaSoundChannel();

    /// Stops and lets go of the sound; its settings stay.
    void stop();
    bool is_playing() const;
    /// The sound last given to play (null after stop).
    OMediaSound* get_sound() const { return mSound.get(); }

    void set_volume(long volume);  ///< clamped to 0..255
    long get_volume() const { return mVolume; }
    void set_frequency(long hz);   ///< clamped to 1..omc_MaxFrequency
    long get_frequency() const { return mFrequency; }
    void set_pan(long pan);        ///< clamped to -1000..1000
    long get_pan() const { return mPan; }

    static constexpr long omc_MaxFrequency = 40 * omc_SoundBaseFrequency;

private:
    friend class OMediaSoundEngine;
    explicit OMediaSoundChannel(const OMediaSoundDevice* device);
    bool play(OMediaSound* sound, bool loop);
    void apply_settings();
    void apply_volume();
    void apply_frequency();
    void apply_pan();

    const OMediaSoundDevice* mDevice;
    unsigned mSource = 0, mBuffer = 0;
    bool mValid = false;
    omt_Ref<OMediaSound> mSound;
    long mVolume = 255, mFrequency = omc_SoundBaseFrequency, mPan = 0;
};

/// Engine flag: channels are not limited by hardware (every engine here mixes in software).
inline constexpr uint32_t omsef_NoChannelLimit = 1u << 1;
/// The id the engine factory knows this engine by.
inline constexpr long omc_OpenALSoundEngineID = 1;

/// Made by the engine factory (kind Sound) on omt_OpenSoundDevice(); the factory gives null
/// when there is no device.
class OMediaSoundEngine : public OMediaEngine {
public:
    explicit OMediaSoundEngine(std::shared_ptr<OMediaSoundDevice> device);
    ~OMediaSoundEngine() override;
    OMediaSoundEngine(const OMediaSoundEngine&) = delete;
    OMediaSoundEngine& operator=(const OMediaSoundEngine&) = delete;

    /// Makes `count` channels (0..omc_MaxSoundChannels); returns how many exist, fewer when the
    /// library runs out of sources. Channels already there are kept.
    int set_channel_count(int count);
    int get_channel_count() const { return int(mChannels.size()); }
    /// Null outside 0..count-1.
    OMediaSoundChannel* get_channel(int channel) const;

    /// Plays the sound on the channel from its start, replacing what the channel played; the
    /// channel's volume, frequency and pan stay. `flags` is reserved (0). False for a bad
    /// channel, no sound, or when the library refuses the samples. Virtual so that a test can
    /// put in an engine that refuses.
    virtual bool play(int channel, OMediaSound* sound, long flags, bool loop);
    void stop(int channel);
    bool is_playing(int channel) const;

    const std::shared_ptr<OMediaSoundDevice>& get_device() const { return mDevice; }

private:
    std::shared_ptr<OMediaSoundDevice> mDevice;
    std::vector<std::unique_ptr<OMediaSoundChannel>> mChannels;
};
