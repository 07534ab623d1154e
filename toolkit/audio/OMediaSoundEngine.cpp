/*
 * Plays sounds through OpenAL, with one source and one buffer for each channel. A static
 * initialiser registers makeEngine with the factory, and the engine then creates channels by count
 * and passes plays and stops to them by index. Channels keep a raw device pointer, which stays
 * valid through the engine's shared pointer. The current context is shared by the whole process,
 * so channel code makes its own device's context current before it touches the source.
 */
#include "toolkit/audio/OMediaSoundEngine.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "toolkit/assets/OMediaSound.h"
#include "toolkit/core/OMediaTrace.h"
#include "toolkit/audio/OMediaSoundDevice.h"

namespace {
OMediaEngine* makeEngine(long, OMediaWindow*)
{
    // Mixing needs no window; only a device.
    std::shared_ptr<OMediaSoundDevice> device = omt_OpenSoundDevice();
    return device ? new OMediaSoundEngine(std::move(device)) : nullptr;
}

// Known to the factory from the start: this unit is linked wherever the engine is used.
const bool sRegistered = [] {
    OMediaEngineFactory::get_factory()->register_engine(
        {omt_EngineKind::Sound, omc_OpenALSoundEngineID, omsef_NoChannelLimit, "OpenAL Soft", makeEngine});
    return true;
}();

// Anything but 2 channels counts as mono and anything but 8 bits as 16, which relies on set_pcm
// having refused other values.
ALenum formatOf(const OMediaSound& s)
{
    if (s.get_channels() == 2)
        return s.get_bits() == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    return s.get_bits() == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
}
}  // namespace

// ---- channel

OMediaSoundChannel::OMediaSoundChannel(const OMediaSoundDevice* device) : mDevice(device)
{
    mDevice->make_current();
    // Clears an older error, so that the checks below report on these calls alone.
    alGetError();
    alGenSources(1, &mSource);
    if (alGetError() != AL_NO_ERROR)
        return;
    alGenBuffers(1, &mBuffer);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &mSource);
        return;
    }
    // The pan is a direction relative to the listener; distance never changes the level.
    alSourcei(mSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(mSource, AL_ROLLOFF_FACTOR, 0.0f);
    mValid = true;
    // The setters skip values that have not changed, so the defaults must be sent to the new
    // source once here.
    apply_settings();
}

OMediaSoundChannel::~OMediaSoundChannel()
{
    // A failed constructor has already given back what it made.
    if (!mValid)
        return;
    mDevice->make_current();
    alSourceStop(mSource);
    // OpenAL refuses to delete a buffer that is still attached to a source, so it is detached and
    // the source goes first.
    alSourcei(mSource, AL_BUFFER, 0);
    alDeleteSources(1, &mSource);
    alDeleteBuffers(1, &mBuffer);
}

void OMediaSoundChannel::apply_settings()
{
    apply_volume();
    apply_frequency();
    apply_pan();
}

void OMediaSoundChannel::apply_volume()
{
    if (!mValid)
        return;
    mDevice->make_current();
    alSourcef(mSource, AL_GAIN, float(mVolume) / 255.0f);
}

void OMediaSoundChannel::apply_frequency()
{
    if (!mValid)
        return;
    mDevice->make_current();
    // 22050 Hz gives pitch 2, an octave up, and the upper limit of 441000 Hz gives 40.
    alSourcef(mSource, AL_PITCH, float(mFrequency) / float(omc_SoundBaseFrequency));
}

void OMediaSoundChannel::apply_pan()
{
    if (!mValid)
        return;
    mDevice->make_current();
    // +1000 is fully left; the listener looks down -z with +x to its right.
    float side = -float(mPan) / 1000.0f;
    // Places the source on a half circle in front of the listener: pan 500 gives x = -0.5 and z =
    // -0.866, still at distance 1. The max keeps a rounding error from reaching the square root as
    // a negative number.
    alSource3f(mSource, AL_POSITION, side, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - side * side)));
}

// Positional channels are set every frame, mostly to what they already are.
void OMediaSoundChannel::set_volume(long volume)
{
    volume = std::clamp(volume, 0L, 255L);
    if (volume != mVolume) {
        mVolume = volume;
        apply_volume();
    }
}

void OMediaSoundChannel::set_frequency(long hz)
{
    hz = std::clamp(hz, 1L, omc_MaxFrequency);
    if (hz != mFrequency) {
        mFrequency = hz;
        apply_frequency();
    }
}

void OMediaSoundChannel::set_pan(long pan)
{
    pan = std::clamp(pan, -1000L, 1000L);
    if (pan != mPan) {
        mPan = pan;
        apply_pan();
    }
}

bool OMediaSoundChannel::play(OMediaSound* sound, bool loop)
{
    // A null sound is refused before anything is touched, so what the channel was playing goes on.
    // Failures further down leave the channel stopped.
    if (!mValid || !sound)
        return false;
    mDevice->make_current();
    alSourceStop(mSource);
    // A buffer cannot be refilled while a source uses it, so it must be detached before
    // alBufferData.
    alSourcei(mSource, AL_BUFFER, 0);
    mSound = sound;
    if (sound->get_frame_count() == 0)
        return true;  // nothing to hear: the channel is free again at once
    alGetError();
    const std::vector<uint8_t>& data = sound->data();
    alBufferData(mBuffer, formatOf(*sound), data.data(), ALsizei(data.size()), sound->get_rate());
    if (alGetError() != AL_NO_ERROR) {
        omt_Trace("OMediaSoundEngine: samples refused (%d Hz, %d channels, %d bits)", sound->get_rate(),
                  sound->get_channels(), sound->get_bits());
        mSound.reset();
        return false;
    }
    alSourcei(mSource, AL_BUFFER, ALint(mBuffer));
    alSourcei(mSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // A stereo sound goes to the speakers as recorded.
    if (alIsExtensionPresent("AL_SOFT_direct_channels"))
        alSourcei(mSource, AL_DIRECT_CHANNELS_SOFT, sound->get_channels() == 2 ? AL_TRUE : AL_FALSE);
    alSourcePlay(mSource);
    if (alGetError() != AL_NO_ERROR) {
        alSourcei(mSource, AL_BUFFER, 0);
        mSound.reset();
        return false;
    }
    return true;
}

void OMediaSoundChannel::stop()
{
    if (!mValid)
        return;
    mDevice->make_current();
    alSourceStop(mSource);
    alSourcei(mSource, AL_BUFFER, 0);
    mSound.reset();
}

bool OMediaSoundChannel::is_playing() const
{
    // A one-shot that has ended still holds its sound, so the source state has to be asked as
    // well.
    if (!mValid || !mSound)
        return false;
    mDevice->make_current();
    ALint state = AL_STOPPED;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// ---- engine

OMediaSoundEngine::OMediaSoundEngine(std::shared_ptr<OMediaSoundDevice> device) : mDevice(std::move(device)) {}

OMediaSoundEngine::~OMediaSoundEngine()
{
    mChannels.clear();  // before the device they live on
}

int OMediaSoundEngine::set_channel_count(int count)
{
    count = std::clamp(count, 0, omc_MaxSoundChannels);
    if (!mDevice)
        return 0;
    // Shrinking destroys the channels at the end, which stops their sounds and makes pointers from
    // get_channel to them invalid.
    if (count < int(mChannels.size()))
        mChannels.resize(size_t(count));
    while (int(mChannels.size()) < count) {
        std::unique_ptr<OMediaSoundChannel> c(new OMediaSoundChannel(mDevice.get()));
        // The channel that could not get its source or buffer is dropped, and those made before it
        // stay.
        if (!c->mValid) {
            omt_Trace("OMediaSoundEngine: only %d channels", int(mChannels.size()));
            break;
        }
        mChannels.push_back(std::move(c));
    }
    return int(mChannels.size());
}

OMediaSoundChannel* OMediaSoundEngine::get_channel(int channel) const
{
    if (channel < 0 || channel >= int(mChannels.size()))
        return nullptr;
    return mChannels[size_t(channel)].get();
}

bool OMediaSoundEngine::play(int channel, OMediaSound* sound, long flags, bool loop)
{
    (void)flags;
    OMediaSoundChannel* c = get_channel(channel);
    return c && c->play(sound, loop);
}

void OMediaSoundEngine::stop(int channel)
{
    if (OMediaSoundChannel* c = get_channel(channel))
        c->stop();
}

bool OMediaSoundEngine::is_playing(int channel) const
{
    const OMediaSoundChannel* c = get_channel(channel);
    return c && c->is_playing();
}
