// The pickup sound channel on the game's own sound engine: a loopback device in place of the sound
// card, the real game headless, and the pickups' default services.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/engine/Sound.h"
#include "game/levelobjects/PickupItem.h"
#include "game/levelobjects/PickupTable.h"
#include "game/levels/GameType.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/audio/OMediaSoundDevice.h"
#include "toolkit/audio/OMediaSoundEngine.h"

namespace {
// Samples a second of the loopback device. LetShortSoundsEnd derives its quarter of a second from
// it.
constexpr int kRate = 44100;
// Ids of the three sounds in the fixture's own database. They differ so that a channel's sound can
// be matched to the pickup, or the outsider, that started it.
constexpr int32_t kBlip = 7, kChime = 9, kLoop = 5;

// Builds a sine tone of the given length at the engine's base frequency. The peak of 12000 stays
// well inside the 16-bit range, so no sample overflows in the cast.
OMediaSound* Tone(double seconds, double hz)
{
    std::vector<int16_t> s(static_cast<size_t>(seconds * omc_SoundBaseFrequency));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(12000 * std::sin(2 * M_PI * hz * double(i) / omc_SoundBaseFrequency));
    auto* sound = new OMediaSound;
    sound->set_samples16(s, omc_SoundBaseFrequency);
    return sound;
}

// Has nothing of the character but the type name; Take uses it both as the camera target and as
// the toucher.
class CTobinStandIn : public CTaskObject {
public:
    CTobinStandIn() { SetTypeName("C3DTobin"); }
};

class PickupSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The loopback has to be the current device before the game is built, so that the game's
        // sound engine comes up on it and not on a real card.
        device = OMediaSoundDevice::open_loopback(kRate);
        ASSERT_TRUE(device);
        omt_sound_device::use(device);
        game = std::make_unique<HeadlessGame>();
        ASSERT_NE(SoundEngine, nullptr);
        db.add_object(Tone(0.05, 880), kBlip, "blip");
        db.add_object(Tone(0.05, 660), kChime, "chime");
        db.add_object(Tone(2.0, 220), kLoop, "loop");
        ActiveSoundDatabase = &db;
        // With this at 0 the object-level plays do nothing, and the channel checks below would
        // have no sound to look at.
        ObjectSoundsOn = 1;
        PickupCollectedTable.Clear();
        // The record is a global that outlives a test; a channel number left from an earlier one
        // would mean nothing to the new engine.
        PickupSoundChannel = {};
        tobin = new CTobinStandIn;
    }
    void TearDown() override
    {
        CameraTarget = nullptr;
        PickupCollectedTable.Clear();
        PickupSoundChannel = {};
        game.reset();
        ResetSoundForTest();
        omt_sound_device::use_default();
    }
    C3DPickupItem* Item(int32_t index, int32_t sound)
    {
        auto* i = new C3DPickupItem;
        i->PickupIndex = index;
        i->SoundIndex = sound;
        return i;
    }
    void Take(C3DPickupItem* item)
    {
        CameraTarget = tobin;
        item->Touched(tobin);
    }
    /// Plays the device on past the short sounds and lets the game free their channels.
    void LetShortSoundsEnd()
    {
        std::vector<int16_t> out(static_cast<size_t>(kRate));
        // A quarter of a second is five times the 0.05 s of blip and chime but far less than the 2
        // s loop. The pass that follows is what gives the channels back.
        device->render(out.data(), kRate / 4);
        game->pass();
    }

    std::shared_ptr<OMediaSoundDevice> device;
    std::unique_ptr<HeadlessGame> game;
    OMediaDataBase db;
    CTobinStandIn* tobin = nullptr;
};
}  // namespace

// A channel number alone is not enough to know our sound: the recorded sound must match too, or a
// foreign loop would look like a pickup sound that never ends.
TEST_F(PickupSound, aLoopOnTheChannelOurSoundLeftNeitherSilencesPickupsNorIsStoppedByThem)
{
    C3DPickupItem* a = Item(301, kBlip);
    C3DPickupItem* b = Item(302, kChime);
    C3DPickupItem* c = Item(303, kChime);
    Take(a);
    // Kept apart because the next pickup sound may overwrite the record.
    const int32_t ours = PickupSoundChannel.Channel;
    ASSERT_NE(ours, -1);
    EXPECT_TRUE(IsChannelPlaying(ours));
    Take(b);  // while the first plays: no second sound
    EXPECT_EQ(PickupSoundChannel.Channel, ours);
    int playing = 0;
    // Counting over all channels also catches a second sound started somewhere other than the
    // recorded channel.
    for (int ch = 0; ch < kSoundChannels; ++ch)
        playing += IsChannelPlaying(ch);
    EXPECT_EQ(playing, 1);

    // The blip ends; footsteps loop on the very channel it had.
    LetShortSoundsEnd();
    ASSERT_FALSE(IsChannelPlaying(ours));
    // The channel is busy again, but with kLoop where the record says kBlip. The next pickup must
    // therefore count its own sound as ended and look for another channel.
    ASSERT_EQ(PlaySoundID(ours, kLoop, true), ours);
    Take(c);
    EXPECT_NE(PickupSoundChannel.Channel, ours);
    EXPECT_NE(PickupSoundChannel.Channel, -1);
    EXPECT_TRUE(IsChannelPlaying(PickupSoundChannel.Channel));
    EXPECT_EQ(SoundChannels[PickupSoundChannel.Channel].Sound.get(), db.get_sound(kChime));
    EXPECT_TRUE(IsChannelPlaying(ours)) << "the loop plays on";
    EXPECT_EQ(SoundChannels[ours].Sound.get(), db.get_sound(kLoop));
}

TEST_F(PickupSound, anAmbientItemStopsOnlyItsOwnLoop)
{
    C3DPickupItem* hum = Item(301, kLoop);
    hum->IsAmbient = 1;
    // One update is enough to start the loop and fill in AmbientChannel.
    hum->Update(0.02f);
    const int32_t ch = hum->AmbientChannel.Channel;
    ASSERT_NE(ch, -1);
    EXPECT_TRUE(IsChannelPlaying(ch));
    EXPECT_EQ(SoundChannels[ch].Owner, hum);
    Take(hum);
    EXPECT_FALSE(IsChannelPlaying(ch));

    // A second one whose loop was stopped by someone else, and the channel reused.
    C3DPickupItem* other = Item(302, kLoop);
    other->IsAmbient = 1;
    other->Update(0.02f);
    const int32_t ch2 = other->AmbientChannel.Channel;
    ASSERT_NE(ch2, -1);
    // Stopped from outside, so the item's record still names ch2 and the loop. The chime then
    // takes the same number, which leaves the sound as the one difference.
    StopChannel(ch2, true);
    ASSERT_EQ(PlaySoundID(ch2, kChime, false), ch2);
    Take(other);
    // Nothing rendered the device since the chime began, so it cannot have run out by itself:
    // silence here would mean the item stopped it.
    EXPECT_TRUE(IsChannelPlaying(ch2)) << "someone else's sound is not stopped";
}
