/*
 * Opens OpenAL devices, pairs each with one context and closes both when the last shared pointer
 * goes. The two open functions differ in how they get the device and in its attributes; both
 * finish in with_context, which takes over the device. A process-wide choice, set through
 * omt_sound_device, decides whether the probe and omt_OpenSoundDevice use the real output, a
 * handed-in device or nothing.
 */
#include "toolkit/audio/OMediaSoundDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
enum class Choice { Default, None, Given };
Choice sChoice = Choice::Default;
// Read only while the choice is Given, where null counts as no device. Callers share this one
// device, so two engines opened on it mix into the same output.
std::shared_ptr<OMediaSoundDevice> sGiven;

ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }

// 32 game channels must never run into the library's source limit, stereo songs included.
constexpr ALCint kSources = 64;
}  // namespace

std::shared_ptr<OMediaSoundDevice> OMediaSoundDevice::open_default()
{
    ALCdevice* d = alcOpenDevice(nullptr);
    if (!d)
        return nullptr;
    const ALCint attrs[] = {ALC_MONO_SOURCES, kSources, ALC_STEREO_SOURCES, kSources, 0};
    // On failure with_context has already closed the device, so it must not be closed again here.
    std::shared_ptr<OMediaSoundDevice> out = with_context(d, attrs);
    if (out) {
        ALCint rate = 0;
        alcGetIntegerv(d, ALC_FREQUENCY, 1, &rate);
        out->mRate = rate;
    }
    return out;
}

std::shared_ptr<OMediaSoundDevice> OMediaSoundDevice::open_loopback(int rate)
{
    // The extension and its functions are looked up on a null device because none is open yet.
    if (rate <= 0 || !alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return nullptr;
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    if (!openLoopback || !supported)
        return nullptr;
    ALCdevice* d = openLoopback(nullptr);
    if (!d)
        return nullptr;
    // Mixed as floats and converted here: the library dithers integer output, and a test must
    // read true silence as 0.
    if (!supported(d, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(d);
        return nullptr;
    }
    // Plain stereo panning: a test reads left and right as a listener with speakers would hear them.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE,
                            ALC_MONO_SOURCES, kSources, ALC_STEREO_SOURCES, kSources, 0};
    std::shared_ptr<OMediaSoundDevice> out = with_context(d, attrs);
    if (out) {
        out->mLoopback = true;
        out->mRate = rate;
    }
    return out;
}

std::shared_ptr<OMediaSoundDevice> OMediaSoundDevice::with_context(void* device, const int* attrs)
{
    ALCcontext* c = alcCreateContext(dev(device), attrs);
    if (!c) {
        alcCloseDevice(dev(device));
        return nullptr;
    }
    std::shared_ptr<OMediaSoundDevice> out(new OMediaSoundDevice);
    out->mDevice = device;
    out->mContext = c;
    return out;
}

OMediaSoundDevice::~OMediaSoundDevice()
{
    if (mContext) {
        // The context is released before it is destroyed, and the device goes last, since OpenAL
        // does not close a device that still has contexts.
        if (alcGetCurrentContext() == ctx(mContext))
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(ctx(mContext));
    }
    if (mDevice)
        alcCloseDevice(dev(mDevice));
}

bool OMediaSoundDevice::render(int16_t* out, int frames)
{
    if (!mLoopback || !out || frames < 0)
        return false;
    static auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!renderSamples)
        return false;
    // Room for 512 stereo frames, so longer requests go in pieces: 1100 frames are mixed as 512,
    // 512 and 76. Sounds that overlap can add up beyond 1.0, hence the clamp before scaling to 16
    // bits.
    float mixed[1024];
    while (frames > 0) {
        int n = std::min(frames, int(std::size(mixed) / 2));
        renderSamples(dev(mDevice), mixed, n);
        for (int i = 0; i < n * 2; ++i)
            out[i] = int16_t(std::lround(std::clamp(mixed[i], -1.0f, 1.0f) * 32767.0f));
        out += n * 2;
        frames -= n;
    }
    return true;
}

void OMediaSoundDevice::make_current() const
{
    // The current context belongs to the whole process, so another device may have taken it since
    // the last call. The comparison avoids a needless switch.
    if (mContext && alcGetCurrentContext() != ctx(mContext))
        alcMakeContextCurrent(ctx(mContext));
}

bool omt_ProbeSoundDevice()
{
    switch (sChoice) {
    case Choice::None:
        return false;
    case Choice::Given:
        return sGiven != nullptr;
    case Choice::Default:
        break;
    }
    // Opens and closes the output without making a context, so a probe leaves nothing behind.
    ALCdevice* d = alcOpenDevice(nullptr);
    if (!d)
        return false;
    alcCloseDevice(d);
    return true;
}

std::shared_ptr<OMediaSoundDevice> omt_OpenSoundDevice()
{
    switch (sChoice) {
    case Choice::None:
        return nullptr;
    case Choice::Given:
        return sGiven;
    case Choice::Default:
        break;
    }
    return OMediaSoundDevice::open_default();
}

namespace omt_sound_device {
void use_default()
{
    sChoice = Choice::Default;
    // Drops this reference; the device lives on while an engine still holds it.
    sGiven.reset();
}
void use_none()
{
    sChoice = Choice::None;
    sGiven.reset();
}
bool uses_default() { return sChoice == Choice::Default; }
void use(std::shared_ptr<OMediaSoundDevice> device)
{
    sChoice = Choice::Given;
    sGiven = std::move(device);
}
}  // namespace omt_sound_device
