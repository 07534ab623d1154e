/*
 * Tests the engine by rendering into memory through a loopback device and measuring the samples,
 * so no sound card is needed. The fixture opens the device and an engine with 32 channels; tests
 * start a tone, then read its level or pitch from the rendered frames. Time advances only when a
 * test renders, which makes the results repeatable. The last tests cover the device choice and the
 * factory instead, and work without the fixture.
 */
#include "toolkit/audio/OMediaSoundEngine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/assets/OMediaSound.h"
#include "toolkit/audio/OMediaSoundDevice.h"

namespace {
constexpr int kRate = 44100;

// A mono sine at `hz`, `seconds` long, sampled at `rate`.
omt_Ref<OMediaSound> Tone(double hz, double seconds, int rate = omc_SoundBaseFrequency, int16_t amplitude = 12000)
{
    // At the default rate a 441 Hz tone has 11025 / 441 = 25 samples a cycle. Two seconds hold 882
    // whole cycles, so such a tone loops without a click.
    std::vector<int16_t> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(amplitude * std::sin(2 * M_PI * hz * double(i) / rate));
    auto sound = omt_MakeRef<OMediaSound>();
    sound->set_samples16(s, rate);
    return sound;
}

struct Levels {
    double left = 0, right = 0;
};

// Each test gets a fresh device and engine, so channel settings do not carry over from one test to
// the next.
class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = OMediaSoundDevice::open_loopback(kRate);
        // A failed assertion here keeps the test body from running, so tests may use device and
        // engine without checking them.
        ASSERT_TRUE(device) << "the library offers no loopback device";
        engine = std::make_unique<OMediaSoundEngine>(device);
        ASSERT_EQ(engine->set_channel_count(32), 32);
    }

    std::vector<int16_t> Render(int frames)
    {
        std::vector<int16_t> out(size_t(frames) * 2);
        EXPECT_TRUE(device->render(out.data(), frames));
        return out;
    }
    // Root-mean-square level of each side over `frames`, after a short settling render.
    Levels Measure(int frames = 4096)
    {
        // These frames are thrown away, so a change from the previous volume or pan is not
        // measured as part of the new level. The volume test needs this, as it expects exactly 0
        // after muting.
        Render(512);
        std::vector<int16_t> out = Render(frames);
        Levels l;
        for (int i = 0; i < frames; ++i) {
            l.left += double(out[size_t(i) * 2]) * out[size_t(i) * 2];
            l.right += double(out[size_t(i) * 2 + 1]) * out[size_t(i) * 2 + 1];
        }
        l.left = std::sqrt(l.left / frames);
        l.right = std::sqrt(l.right / frames);
        return l;
    }
    // Cycles a second of the left side, from its rising zero crossings.
    double MeasurePitch(int frames = kRate / 2)
    {
        Render(512);
        std::vector<int16_t> out = Render(frames);
        int rising = 0;
        // Counts steps from below zero to zero or above, which happen once a cycle for a sine.
        // With the default half second each crossing stands for 2 Hz, so 220.5 Hz reads as about
        // 220, well within the 3% the pitch test allows.
        for (int i = 1; i < frames; ++i)
            if (out[size_t(i - 1) * 2] < 0 && out[size_t(i) * 2] >= 0)
                ++rising;
        return rising * double(kRate) / frames;
    }

    std::shared_ptr<OMediaSoundDevice> device;
    std::unique_ptr<OMediaSoundEngine> engine;
};
}  // namespace

TEST_F(SoundEngineTest, rendersSilenceWhenNothingPlays)
{
    Levels l = Measure();
    // Exact zero can be expected because the loopback device mixes in floats without dither and
    // converts 0.0 to 0.
    EXPECT_EQ(l.left, 0.0);
    EXPECT_EQ(l.right, 0.0);
}

TEST_F(SoundEngineTest, panPlusThousandIsFullyLeftAndMinusThousandFullyRight)
{
    struct Case {
        long pan;
        double minLeftOverRight, maxLeftOverRight;
    };
    // The bounds mirror each other: 0.67 is about 1 / 1.5 and 0.05 is 1 / 20. A half pan must be
    // heard on both sides, yet clearly stronger on one.
    const Case cases[] = {
        {1000, 20.0, 1e300},
        {500, 1.5, 20.0},
        {0, 0.9, 1.1},
        {-500, 0.05, 0.67},
        {-1000, 0.0, 0.05},
    };
    auto tone = Tone(441, 2.0);
    for (const Case& c : cases) {
        engine->get_channel(3)->set_pan(c.pan);
        ASSERT_TRUE(engine->play(3, tone, 0, true));
        Levels l = Measure();
        // The floor keeps the division finite when the right side is silent; the huge upper bound
        // of the first case accepts the result.
        double ratio = l.left / std::max(l.right, 1e-9);
        EXPECT_GE(ratio, c.minLeftOverRight) << "pan " << c.pan << " left " << l.left << " right " << l.right;
        EXPECT_LE(ratio, c.maxLeftOverRight) << "pan " << c.pan << " left " << l.left << " right " << l.right;
        engine->stop(3);
    }
}

TEST_F(SoundEngineTest, volumeIsALinearGainOf255)
{
    auto tone = Tone(441, 2.0);
    engine->play(0, tone, 0, true);
    Levels full = Measure();
    // The volume changes while the tone plays, so this also shows that a setter reaches a running
    // source. 51 / 255 is the expected 0.2.
    engine->get_channel(0)->set_volume(51);
    Levels fifth = Measure();
    engine->get_channel(0)->set_volume(0);
    Levels none = Measure();
    ASSERT_GT(full.left, 1000.0);
    EXPECT_NEAR(fifth.left / full.left, 0.2, 0.02);
    EXPECT_EQ(none.left, 0.0);
}

TEST_F(SoundEngineTest, frequencyScalesPitchWithItsOwnRateAt11025)
{
    struct Case {
        int sampleRate;
        long frequency;
        double expectHz;
    };
    // The expected pitch is 441 * frequency / 11025, so 5513 gives about 220.5. The sample rate
    // has no part in it.
    const Case cases[] = {
        {11025, 11025, 441},
        {11025, 22050, 882},
        {11025, 5513, 220.5},
        {22050, 11025, 441},  // a sound plays at its own rate at 11025, whatever that rate is
    };
    for (const Case& c : cases) {
        auto tone = Tone(441, 4.0, c.sampleRate);
        engine->get_channel(1)->set_frequency(c.frequency);
        ASSERT_TRUE(engine->play(1, tone, 0, true));
        EXPECT_NEAR(MeasurePitch(), c.expectHz, c.expectHz * 0.03) << c.sampleRate << " Hz at " << c.frequency;
        engine->stop(1);
    }
}

TEST_F(SoundEngineTest, oneShotStopsAtItsEndWhileALoopGoesOnUntilStopped)
{
    auto shortTone = Tone(441, 0.1);
    ASSERT_TRUE(engine->play(0, shortTone, 0, false));
    ASSERT_TRUE(engine->play(1, shortTone, 0, true));
    // Nothing has been rendered yet, so even the short tone is still at its start.
    EXPECT_TRUE(engine->is_playing(0));
    // Half a second is five times the length of the tone: the one-shot runs out while the loop
    // comes round several times.
    Render(kRate / 2);
    EXPECT_FALSE(engine->is_playing(0));
    EXPECT_TRUE(engine->is_playing(1));
    engine->stop(1);
    EXPECT_FALSE(engine->is_playing(1));
    EXPECT_EQ(engine->get_channel(1)->get_sound(), nullptr);
}

TEST_F(SoundEngineTest, stereoSoundPlaysAsRecordedWhateverThePan)
{
    std::vector<uint8_t> pcm;
    const int frames = omc_SoundBaseFrequency * 2;
    for (int i = 0; i < frames; ++i) {
        int16_t l = int16_t(12000 * std::sin(2 * M_PI * 441 * i / omc_SoundBaseFrequency));
        // The right side is silence. Each sample is stored low byte first, as the sound keeps it:
        // -2 is 0xFFFE and becomes FE, FF.
        for (int16_t v : {l, int16_t(0)}) {
            pcm.push_back(uint8_t(uint16_t(v) & 0xFF));
            pcm.push_back(uint8_t(uint16_t(v) >> 8));
        }
    }
    auto stereo = omt_MakeRef<OMediaSound>();
    ASSERT_TRUE(stereo->set_pcm(pcm, omc_SoundBaseFrequency, 2, 16));
    // Fully right is the setting that would move the tone away from the left side if the pan were
    // applied to stereo sounds.
    engine->get_channel(2)->set_pan(-1000);
    ASSERT_TRUE(engine->play(2, stereo, 0, true));
    Levels l = Measure();
    EXPECT_GT(l.left, 1000.0);
    EXPECT_LT(l.right, l.left * 0.01);
}

TEST_F(SoundEngineTest, eightBitSoundsPlay)
{
    std::vector<uint8_t> pcm(omc_SoundBaseFrequency);
    // In unsigned 8-bit data 128 is silence, so the wave swings between about 68 and 188.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = uint8_t(128 + 60 * std::sin(2 * M_PI * 441 * double(i) / omc_SoundBaseFrequency));
    auto sound = omt_MakeRef<OMediaSound>();
    ASSERT_TRUE(sound->set_pcm(pcm, omc_SoundBaseFrequency, 1, 8));
    ASSERT_TRUE(engine->play(5, sound, 0, true));
    EXPECT_GT(Measure().left, 1000.0);
}

TEST_F(SoundEngineTest, playRefusesBadChannelsAndNoSound)
{
    auto tone = Tone(441, 0.5);
    EXPECT_FALSE(engine->play(-1, tone, 0, false));
    // With 32 channels the valid indices are 0 to 31, so 32 is the first one outside.
    EXPECT_FALSE(engine->play(32, tone, 0, false));
    EXPECT_FALSE(engine->play(0, nullptr, 0, false));
    EXPECT_EQ(engine->get_channel(32), nullptr);
    EXPECT_EQ(engine->get_channel(-1), nullptr);
    EXPECT_FALSE(engine->is_playing(32));
    engine->stop(-1);  // nothing happens
}

TEST_F(SoundEngineTest, aSoundWithoutSamplesPlaysAndIsDoneAtOnce)
{
    auto empty = omt_MakeRef<OMediaSound>();
    // Even with looping asked for, play returns before it starts the source, so the channel reads
    // as free.
    EXPECT_TRUE(engine->play(0, empty, 0, true));
    EXPECT_FALSE(engine->is_playing(0));
}

TEST_F(SoundEngineTest, settingsAreClampedAndKeptAcrossPlays)
{
    OMediaSoundChannel* c = engine->get_channel(4);
    // Each value lies outside its range and must come back as the nearest limit. Nothing plays
    // yet, so settings are accepted on an idle channel.
    c->set_volume(300);
    c->set_pan(-5000);
    c->set_frequency(-20);
    EXPECT_EQ(c->get_volume(), 255);
    EXPECT_EQ(c->get_pan(), -1000);
    EXPECT_EQ(c->get_frequency(), 1);
    c->set_volume(-3);
    EXPECT_EQ(c->get_volume(), 0);
    c->set_frequency(8000);
    c->set_pan(250);
    auto tone = Tone(441, 0.5);
    engine->play(4, tone, 0, false);
    // A play must not reset what was set before it.
    EXPECT_EQ(c->get_frequency(), 8000);
    EXPECT_EQ(c->get_pan(), 250);
}

TEST_F(SoundEngineTest, playingChannelKeepsItsSoundAliveAfterEveryoneElseLetsGo)
{
    OMediaSound* raw = nullptr;
    {
        auto tone = Tone(441, 1.0);
        raw = tone.get();
        ASSERT_TRUE(engine->play(0, tone, 0, true));
    }
    EXPECT_EQ(engine->get_channel(0)->get_sound(), raw);
    // The local reference ended with the block above, so the one left is the channel's. Without it
    // raw would point to a destroyed sound.
    EXPECT_EQ(raw->refcount(), 1);
    EXPECT_GT(Measure().left, 1000.0);
}

namespace {
// Asks the factory for a sound engine and takes ownership of it. Null is a valid answer and passes
// the check, since the cast of null is null as well.
std::unique_ptr<OMediaSoundEngine> FromFactory(long id)
{
    OMediaEngine* e = OMediaEngineFactory::get_factory()->create_engine(omt_EngineKind::Sound, id, nullptr);
    auto* sound = dynamic_cast<OMediaSoundEngine*>(e);
    EXPECT_EQ(e, sound) << "the factory made something else for a sound id";
    return std::unique_ptr<OMediaSoundEngine>(sound);
}
}  // namespace

TEST(SoundDevice, probeAndFactoryEnginesFollowTheHandedInDevice)
{
    // The choice is shared by the whole process, so the test sets a known state first and puts the
    // default back at the end.
    omt_sound_device::use_default();
    EXPECT_TRUE(omt_sound_device::uses_default());
    omt_sound_device::use_none();
    EXPECT_FALSE(omt_sound_device::uses_default());
    EXPECT_FALSE(omt_ProbeSoundDevice());
    EXPECT_EQ(FromFactory(omc_OpenALSoundEngineID), nullptr);

    auto loop = OMediaSoundDevice::open_loopback();
    ASSERT_TRUE(loop);
    omt_sound_device::use(loop);
    EXPECT_TRUE(omt_ProbeSoundDevice());
    auto engine = FromFactory(omc_OpenALSoundEngineID);
    ASSERT_TRUE(engine);
    // The engine must play on the very device handed in, not on another one opened for it.
    EXPECT_EQ(engine->get_device(), loop);
    // An id that was never registered gives no engine, even though a device is available.
    EXPECT_EQ(FromFactory(777), nullptr);

    // A null device still counts as a choice, so the probe says no instead of falling back to the
    // default output.
    omt_sound_device::use(nullptr);
    EXPECT_FALSE(omt_ProbeSoundDevice());
    omt_sound_device::use_default();
}

TEST(SoundDevice, factoryOffersASoundEngineWithoutChannelLimit)
{
    // Reads the registration alone and creates no engine, so it needs no device.
    OMediaEngineFactory* f = OMediaEngineFactory::get_factory();
    std::vector<long> ids = f->get_engine_ids(omt_EngineKind::Sound);
    ASSERT_FALSE(ids.empty());
    EXPECT_NE(f->get_engine_flags(omt_EngineKind::Sound, omc_OpenALSoundEngineID) & omsef_NoChannelLimit, 0u);
}

TEST(SoundDevice, onlyALoopbackDeviceRenders)
{
    auto loop = OMediaSoundDevice::open_loopback(22050);
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->is_loopback());
    EXPECT_EQ(loop->get_rate(), 22050);
    int16_t buf[8];
    // Four stereo frames fill all eight values of the buffer.
    EXPECT_TRUE(loop->render(buf, 4));
    EXPECT_FALSE(loop->render(nullptr, 4));
    // A rate of 0 is refused before the library is asked for a device.
    EXPECT_EQ(OMediaSoundDevice::open_loopback(0), nullptr);
}
