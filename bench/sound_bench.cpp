// Cost of the per-frame sound update with every channel following a moving object, and of
// mixing one frame's worth of 32 channels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/AllocationCount.h"

#include "game/engine/Sound.h"
#include "game/objects/GameObject.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/audio/OMediaSoundDevice.h"
#include "toolkit/audio/OMediaSoundEngine.h"

namespace {

// Sets up a game with one sounding object per channel. It works through global sound state that
// the destructor puts back, so only one may exist at a time.
struct LoudGame {
    std::shared_ptr<OMediaSoundDevice> device = OMediaSoundDevice::open_loopback(44100);
    std::unique_ptr<HeadlessGame> game;
    OMediaDataBase db;
    std::vector<CGameObject*> objects;

    LoudGame()
    {
        // The loopback device goes in before the game is created, so that it is already current
        // when the game starts.
        omt_sound_device::use(device);
        game = std::make_unique<HeadlessGame>();
        // One second of a sine wave, as the buffer holds as many samples as the base frequency.
        std::vector<int16_t> s(omc_SoundBaseFrequency);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = int16_t(8000 * std::sin(double(i) * 0.25));
        auto* tone = new OMediaSound;
        tone->set_samples16(s, omc_SoundBaseFrequency);
        db.add_object(tone, 1, "tone");
        ActiveSoundDatabase = &db;
        for (int i = 0; i < kSoundChannels; ++i) {
            auto* o = new CGameObject;
            o->SetPosition(float(i * 50 - 800), 0, 300);
            objects.push_back(o);
            PlayPositionalID(o, -1, 1, true);
        }
    }
    ~LoudGame()
    {
        // The global pointer is cleared first because db dies with this struct; the default device
        // returns only after the game is gone and the sound state is reset.
        ActiveSoundDatabase = nullptr;
        game.reset();
        ResetSoundForTest();
        omt_sound_device::use_default();
    }
};
}  // namespace

static void BM_UpdateSoundsAllPositional(benchmark::State& state)
{
    LoudGame g;
    float t = 0;
    long before = sAllocations.load();
    for (auto _ : state) {
        t += 1.0f;
        // The sine of t shifts each object by up to 40 units, so every update sees new positions.
        for (size_t i = 0; i < g.objects.size(); ++i)
            g.objects[i]->SetPosition4(float(i) * 50 - 800 + std::sin(t) * 40, 0, 300, 1);
        UpdateSounds(1.0f / 60);
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(sAllocations.load() - before) / double(state.iterations()));
}
BENCHMARK(BM_UpdateSoundsAllPositional);

static void BM_MixOneFrameOf32Channels(benchmark::State& state)
{
    LoudGame g;
    // 44100 / 60 = 735 sample frames, doubled for two channels; render() takes the count of
    // frames, not of values.
    std::vector<int16_t> out(735 * 2);  // 1/60 s at 44100
    for (auto _ : state)
        g.device->render(out.data(), 735);
}
BENCHMARK(BM_MixOneFrameOf32Channels);
