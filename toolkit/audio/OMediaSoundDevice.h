// Where sound goes: the default output (the program) or a loopback device that renders into
// memory (tests). Without a device the game runs silent, as it expects; the probe tells.
#pragma once
#include <cstdint>
#include <memory>

class OMediaSoundDevice {
public:
    /// The default output; null when it cannot be opened (no sound card, no server).
    static std::shared_ptr<OMediaSoundDevice> open_default();
    /// A device that mixes only when asked (render), stereo at `rate`; null when the
    /// library lacks loopback support.
    static std::shared_ptr<OMediaSoundDevice> open_loopback(int rate = 44100);

    ~OMediaSoundDevice();
    OMediaSoundDevice(const OMediaSoundDevice&) = delete;
    OMediaSoundDevice& operator=(const OMediaSoundDevice&) = delete;

    bool is_loopback() const { return mLoopback; }
    int get_rate() const { return mRate; }  ///< output frames a second (0 when unknown)

    /// Loopback only: mixes `frames` stereo frames into `out` (left, right interleaved) and
    /// advances every playing sound by that much. False on a device that plays by itself.
    bool render(int16_t* out, int frames);

    /// Makes this device's context the current one (the engine calls it before its work).
    void make_current() const;

private:
    OMediaSoundDevice() = default;
    /// A context with these attributes on an opened device; without one the device is closed.
    static std::shared_ptr<OMediaSoundDevice> with_context(void* device, const int* attrs);
    void* mDevice = nullptr;   // ALCdevice*
    void* mContext = nullptr;  // ALCcontext*
    bool mLoopback = false;
    int mRate = 0;
};

/// Can sound play at all: the device tests have handed in, else whether the default output opens.
bool omt_ProbeSoundDevice();
/// The device a new engine plays on: the one handed in, else the default output; null for none.
std::shared_ptr<OMediaSoundDevice> omt_OpenSoundDevice();

// Tests hand the device in, so a run never depends on the machine's sound card.
namespace omt_sound_device {
void use_default();                                    ///< the program's choice (the start state)
void use_none();                                       ///< as if there were no sound card
void use(std::shared_ptr<OMediaSoundDevice> device);   ///< this one (null: as use_none)
bool uses_default();                                   ///< neither use_none nor use was called since
}  // namespace omt_sound_device
