/*
 * Runs the real game headless on a loopback sound device and checks the sound layer from outside,
 * through the channel table, the engine's channel values, the trace and the rendered samples. The
 * main fixture installs the device before it builds the game, because the engine is made while the
 * game starts, and tears both down in the opposite order. Positional expectations are worked out
 * from a camera at the origin, and a call to game->pass() stands for one frame of updates. Later
 * tests put their own engines into the engine factory, to see which one is chosen and how a play
 * goes on when a channel refuses it. The sound globals outlive a test, so each group ends by
 * resetting them and giving the default device back.
 */
#include "game/engine/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "game/engine/DataBases.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/objects/GameObject.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/audio/OMediaSoundDevice.h"
#include "toolkit/audio/OMediaSoundEngine.h"
#include "toolkit/video/OMediaEngineFactory.h"

namespace {
constexpr int kRate = 44100;
constexpr int32_t kBeep = 1, kSong = 2, kBlip = 3;

// Makes a mono sine of the given length at the base rate, peaking at 12000 of 32767 so that it has
// headroom in 16 bits. The result comes from a bare new; the tests hand it straight to a database.
OMediaSound* Tone(double seconds, double hz = 441)
{
    std::vector<int16_t> s(size_t(seconds * omc_SoundBaseFrequency));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(12000 * std::sin(2 * M_PI * hz * double(i) / omc_SoundBaseFrequency));
    auto* sound = new OMediaSound;
    sound->set_samples16(s, omc_SoundBaseFrequency);
    return sound;
}

// The real game, headless, with a loopback device in place of the sound card and a small
// effects database.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The device has to be in place before the game is constructed: the game looks for one as
        // it starts, and a game started without a device leaves SoundEngine null, which the check
        // below would catch.
        device = OMediaSoundDevice::open_loopback(kRate);
        ASSERT_TRUE(device);
        omt_sound_device::use(device);
        game = std::make_unique<HeadlessGame>();
        ASSERT_NE(SoundEngine, nullptr);
        ASSERT_NE(GameViewPort, nullptr);
        db.add_object(Tone(2.0), kBeep, "beep");
        db.add_object(Tone(4.0, 220), kSong, "song");
        db.add_object(Tone(0.05), kBlip, "blip");
        ActiveSoundDatabase = &db;
        // With the camera at the origin and all angles zero, an object's coordinates are also its
        // offset from the camera, so the distances and sides in the tests can be read off
        // directly.
        GameViewPort->place(0, 0, 0);
        GameViewPort->set_angles(0, 0, 0);
    }
    // The game goes first, because deleting its objects stops their channels and that still needs
    // the engine. The reset then clears the globals before the member db is destroyed, so
    // ActiveSoundDatabase is not left pointing at it.
    void TearDown() override
    {
        game.reset();
        ResetSoundForTest();
        omt_sound_device::use_default();
    }

    // A plain object at a place (the game deletes it at shut-down).
    CGameObject* ObjectAt(float x, float y, float z)
    {
        auto* o = new CGameObject;
        o->SetPosition(x, y, z);
        return o;
    }
    OMediaSoundChannel* Channel(int32_t ch) { return SoundEngine->get_channel(ch); }
    // Root-mean-square level of each side.
    std::pair<double, double> Levels(int frames = 4096)
    {
        // The buffer holds interleaved left and right samples. The first render is overwritten by
        // the second, which keeps the first 512 frames after a play out of the measurement;
        // `frames` must therefore be at least 512 for the buffer to hold both.
        std::vector<int16_t> out(size_t(frames) * 2);
        device->render(out.data(), 512);
        device->render(out.data(), frames);
        double l = 0, r = 0;
        for (int i = 0; i < frames; ++i) {
            l += double(out[size_t(i) * 2]) * out[size_t(i) * 2];
            r += double(out[size_t(i) * 2 + 1]) * out[size_t(i) * 2 + 1];
        }
        return {std::sqrt(l / frames), std::sqrt(r / frames)};
    }

    std::shared_ptr<OMediaSoundDevice> device;
    std::unique_ptr<HeadlessGame> game;
    OMediaDataBase db;
};
}  // namespace

TEST_F(SoundTest, startsWith32ChannelsAndNoSong)
{
    EXPECT_EQ(SoundEngine->get_channel_count(), kSoundChannels);
    EXPECT_EQ(SongChannel, -1);
    EXPECT_EQ(MusicEnabled, 1);
    EXPECT_EQ(EffectsEnabled, 1);
}

// NextChannel moves on with each search, so channel 0, though free again, is passed over until the
// search has gone round. The third play therefore gets 2 and the fourth 3.
TEST_F(SoundTest, freeChannelsAreTakenRoundRobin)
{
    EXPECT_EQ(PlaySoundID(-1, kBeep, true), 0);
    EXPECT_EQ(PlaySoundID(-1, kBeep, true), 1);
    StopChannel(0, false);
    EXPECT_EQ(PlaySoundID(-1, kBeep, true), 2);  // the search goes on from where it stopped
    EXPECT_EQ(PlaySoundID(40, kBeep, true), 3);  // a number beyond the channels searches too
}

TEST_F(SoundTest, allChannelsBusyGivesMinusOneAndTheSongChannelIsNeverTakenForAnEffect)
{
    const int32_t song = PlaySong(&db, -1, kSong, true);
    ASSERT_NE(song, -1);
    EXPECT_EQ(SongChannel, song);
    // The song holds one channel, so 31 looping effects fill the rest. They loop so that none can
    // end and free its channel before the last play is tried.
    for (int i = 0; i < kSoundChannels - 1; ++i) {
        int32_t ch = PlaySoundID(-1, kBeep, true);
        ASSERT_NE(ch, -1) << i;
        EXPECT_NE(ch, song);
    }
    // Cleared here so that the message found below can only come from the play that finds no free
    // channel.
    game->trace().clear();
    EXPECT_EQ(PlaySoundID(-1, kBeep, true), -1);
    EXPECT_TRUE(game->trace().contains("CSOUND: channel == -1"));
    EXPECT_EQ(SoundChannels[song].Sound.get(), db.get_sound(kSong));
}

// A caller that names a channel may set it up beforehand, and the play must not undo that. A
// searched channel may still carry the settings of its last user, so it gets fresh ones: 11025 Hz,
// pan 0 and, with an effects volume of 6, a volume of 6 x 30 = 180.
TEST_F(SoundTest, fixedChannelKeepsItsFrequencyAndPanWhileASearchedOneIsReset)
{
    Channel(5)->set_frequency(8000);
    Channel(5)->set_pan(300);
    Channel(5)->set_volume(17);
    EXPECT_EQ(PlaySoundID(5, kBeep, false), 5);
    EXPECT_EQ(Channel(5)->get_frequency(), 8000);
    EXPECT_EQ(Channel(5)->get_pan(), 300);
    EXPECT_EQ(Channel(5)->get_volume(), 17);

    Channel(0)->set_frequency(8000);
    Channel(0)->set_pan(300);
    EffectsVolume = 6;
    EXPECT_EQ(PlaySoundID(-1, kBeep, false), 0);
    EXPECT_EQ(Channel(0)->get_frequency(), 11025);
    EXPECT_EQ(Channel(0)->get_pan(), 0);
    EXPECT_EQ(Channel(0)->get_volume(), 180);
}

TEST_F(SoundTest, positionalVolumeFallsWithDistanceAndEffectsVolume)
{
    struct Case {
        float distance;
        int32_t effects;
        float factor;
        long volume;
    };
    // The volume is 255 less distance x factor, not below 0, scaled by the effects volume over 10.
    // At 1000 units and 0.03 that is 255 - 30 = 225, and at effects volume 5 half of it, 112.5,
    // which becomes 112. At 8500 units the loss is the whole 255; at 20000 it would be 600 and the
    // volume stays at 0.
    const Case cases[] = {
        {1000, 10, 0.03f, 225},
        {500, 10, 0.03f, 240},
        {1000, 5, 0.03f, 112},
        {8500, 10, 0.03f, 0},
        {20000, 10, 0.03f, 0},
        {1000, 10, 0.1f, 155},
        {1000, 0, 0.03f, 0},
    };
    for (const Case& c : cases) {
        EffectsVolume = c.effects;
        DistanceFactor = c.factor;
        CGameObject* o = ObjectAt(-c.distance, 0, 0);
        int32_t ch = PlayPositionalID(o, -1, kBeep, true);
        ASSERT_NE(ch, -1);
        EXPECT_EQ(Channel(ch)->get_volume(), c.volume) << c.distance << " at " << c.effects;
        game->pass();  // the frame keeps it there
        EXPECT_EQ(Channel(ch)->get_volume(), c.volume) << c.distance << " at " << c.effects;
        StopChannel(ch, true);
    }
}

TEST_F(SoundTest, panFollowsTheSideOfTheCameraTheObjectIsOn)
{
    struct Case {
        int heading;
        float x, z;
        long pan;
    };
    // The pan is 1000 times the part of the unit direction to the object that points to the
    // camera's left. For (-500, -500) that part is 500 / 707.1 = 0.707, hence 707. A heading of
    // 4096 is a quarter turn and 8192 a half turn, after which left is the positive x side.
    const Case cases[] = {
        {0, -1000, 0, 1000},      // u = (1, 0, 0): the camera's negative x side, fully left
        {0, 1000, 0, -1000},
        {0, 0, 1000, 0},          // straight ahead
        {0, -500, -500, 707},
        {4096, 0, -1000, 1000},   // facing -x, the camera's left is -z
        {4096, -1000, 0, 0},
        {8192, 1000, 0, 1000},
    };
    for (const Case& c : cases) {
        GameViewPort->set_angles(0, c.heading, 0);
        CGameObject* o = ObjectAt(c.x, 0, c.z);
        int32_t ch = PlayPositionalID(o, -1, kBeep, true);
        ASSERT_NE(ch, -1);
        // One unit of tolerance takes up the rounding of the direction and of the turned camera's
        // axes.
        EXPECT_NEAR(Channel(ch)->get_pan(), c.pan, 1) << c.heading << " " << c.x << " " << c.z;
        StopChannel(ch, true);
    }
}

// Ties the sign of the pan to what is heard: a positive pan has to reach the left speaker. The
// tone's own level is about 12000 / 1.414 = 8485, so a bound of 1000 shows that it sounds without
// fixing the mixer's exact gain, and the far side may carry at most a twentieth.
TEST_F(SoundTest, soundOnTheCamerasLeftIsLoudInTheLeftSpeaker)
{
    CGameObject* left = ObjectAt(-300, 0, 0);
    int32_t ch = PlayPositionalID(left, -1, kBeep, true);
    ASSERT_NE(ch, -1);
    ASSERT_EQ(Channel(ch)->get_pan(), 1000);
    auto [l, r] = Levels();
    EXPECT_GT(l, 1000.0);
    EXPECT_LT(r, l * 0.05);

    // Without this the left tone would go on looping and fill the left side while the right one is
    // measured.
    StopChannel(ch, true);
    CGameObject* right = ObjectAt(300, 0, 0);
    ch = PlayPositionalID(right, -1, kBeep, true);
    auto [l2, r2] = Levels();
    EXPECT_GT(r2, 1000.0);
    EXPECT_LT(l2, r2 * 0.05);
}

// The shift is 0.75 Hz for each unit the distance changed since the last update. Going from 1000
// to 1100 gives -75, and from 1100 to 900 gives +150. It is added to the base frequency and not to
// the last one, so a frame without movement brings back 11025.
TEST_F(SoundTest, positionalPitchRisesComingCloserAndFallsGoingAway)
{
    CGameObject* o = ObjectAt(-1000, 0, 0);
    int32_t ch = PlayPositionalID(o, -1, kBeep, true);
    ASSERT_NE(ch, -1);
    EXPECT_EQ(Channel(ch)->get_frequency(), 11025);
    EXPECT_EQ(SoundChannels[ch].Positional, 1);
    o->SetPosition(-1100, 0, 0);
    game->pass();
    EXPECT_EQ(Channel(ch)->get_frequency(), 11025 - 75);
    o->SetPosition(-900, 0, 0);
    game->pass();
    EXPECT_EQ(Channel(ch)->get_frequency(), 11025 + 150);
    game->pass();
    EXPECT_EQ(Channel(ch)->get_frequency(), 11025);
}

// A sound or a camera at no finite place is silent, centred and at its base pitch, and a sound
// flung absurdly far in one frame falls to the lowest pitch: no float the channel cannot hold is
// turned into a whole number.
TEST_F(SoundTest, aSoundOrACameraAtNoFinitePlaceIsSilentCentredAndAtItsBasePitch)
{
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        const char* what;
        OMedia3DVector camera, object;
        long pan, frequency;
    };
    // The last case is the largest that still has a direction: 1.8e19 squared is 3.24e38, just
    // inside a float, so the pan is a true 1000. Its pitch drop of 0.75 x 1.8e19 = 1.35e19 is more
    // than a 64-bit integer holds, so the frequency has to be limited before it is converted.
    const Case cases[] = {
        {"the camera at no number", {nan, 0, 0}, {-1000, 0, 0}, 0, 11025},
        {"the sound at no number", {0, 0, 0}, {0, 0, nan}, 0, 11025},
        {"the sound infinitely far", {0, 0, 0}, {inf, 0, 0}, 0, 11025},
        {"the sound infinitely far behind", {0, 0, 0}, {0, 0, -inf}, 0, 11025},
        {"the sound flung out of reach on the left", {0, 0, 0}, {-1.8e19f, 0, 0}, 1000, 1},
    };
    for (const Case& c : cases) {
        // Each case starts from an ordinary camera and object, so the channel begins with a finite
        // last distance and the bad place first appears in the frame update. It also clears away
        // the camera position of the case before.
        GameViewPort->place(0, 0, 0);
        CGameObject* o = ObjectAt(-1000, 0, 0);
        int32_t ch = PlayPositionalID(o, -1, kBeep, true);
        ASSERT_NE(ch, -1);
        GameViewPort->place(c.camera.x, c.camera.y, c.camera.z);
        o->SetPosition(c.object.x, c.object.y, c.object.z);
        game->pass();
        EXPECT_EQ(Channel(ch)->get_volume(), 0) << c.what;
        EXPECT_EQ(Channel(ch)->get_pan(), c.pan) << c.what;
        EXPECT_EQ(Channel(ch)->get_frequency(), c.frequency) << c.what;
        StopChannel(ch, true);
    }
}

// At distance 0 there is no direction to pan by, so the values the channel search gave are kept:
// pan 0 and the effects volume times 30, limited to 255.
TEST_F(SoundTest, objectAtTheCameraLeavesTheChannelAsItWas)
{
    CGameObject* o = ObjectAt(0, 0, 0);
    int32_t ch = PlayPositionalID(o, -1, kBeep, true);
    ASSERT_NE(ch, -1);
    EXPECT_EQ(Channel(ch)->get_volume(), 255);
    EXPECT_EQ(Channel(ch)->get_pan(), 0);
}

// A bad number must neither touch another channel nor reach beyond the table. 32 is the first
// number past the end, and the sound on channel 0 shows that nothing else was stopped.
TEST_F(SoundTest, stopChannelIgnoresChannelsOutOfRange)
{
    int32_t ch = PlaySoundID(-1, kBeep, true);
    ASSERT_EQ(ch, 0);
    StopChannel(-1, true);
    StopChannel(32, true);
    StopChannel(-77, false);
    EXPECT_TRUE(IsChannelPlaying(0));
    EXPECT_FALSE(IsChannelPlaying(-1));
    EXPECT_FALSE(IsChannelPlaying(32));
    StopChannel(0, true);
    EXPECT_FALSE(IsChannelPlaying(0));
    EXPECT_EQ(SoundChannels[0].Sound.get(), nullptr);
}

// The volumes are read before any frame has run, so the play itself has to set them: 255 - 1000 x
// 0.03 = 225. The flat level for an effects volume of 10 would be 255.
TEST_F(SoundTest, objectPositionalSoundsStartAtTheirDistanceVolume)
{
    ObjectSoundsOn = 1;
    EffectsVolume = 10;
    CGameObject* o = ObjectAt(-1000, 0, 0);
    int32_t a = PlaySound3D(o, -1, kBeep, true);
    int32_t b = PlaySound3DByName(o, -1, "beep", true);
    ASSERT_NE(a, -1);
    ASSERT_NE(b, -1);
    EXPECT_EQ(Channel(a)->get_volume(), 225);  // not the flat 255 for the first frame
    EXPECT_EQ(Channel(b)->get_volume(), 225);
}

TEST_F(SoundTest, objectSoundsPlayOnlyWhileObjectSoundsOnIsSet)
{
    CGameObject* o = ObjectAt(-100, 0, 0);
    ObjectSoundsOn = 0;
    EXPECT_EQ(PlaySound(-1, kBeep, false), -1);
    EXPECT_EQ(PlaySound3D(o, -1, kBeep, false), -1);
    EXPECT_EQ(PlaySoundByName(-1, "beep", false), -1);
    EXPECT_EQ(PlaySound3DByName(o, -1, "beep", false), -1);
    EXPECT_FALSE(IsChannelPlaying(0));

    // Turned on again to show that the switch is read at each call. The flat volume for level 7 is
    // 7 x 30 = 210.
    ObjectSoundsOn = 1;
    EffectsVolume = 7;
    int32_t ch = PlaySound(-1, kBeep, true);
    ASSERT_NE(ch, -1);
    EXPECT_EQ(Channel(ch)->get_volume(), 210);
    ObjectSoundsOn = 0;
    StopSound(ch, true);  // ignored while object sounds are off
    EXPECT_TRUE(IsChannelPlaying(ch));
    ObjectSoundsOn = 1;
    StopSound(ch, true);
    EXPECT_FALSE(IsChannelPlaying(ch));

    EXPECT_NE(PlaySound3D(o, -1, kBeep, false), -1);
    EXPECT_NE(PlaySoundByName(-1, "beep", false), -1);
    EXPECT_NE(PlaySound3DByName(o, -1, "beep", false), -1);
}

// Goes through the ways a play can lack a sound: an unknown id, an unknown name, a null name, a
// null sound and no active database. Each answers -1 and none may crash; the messages differ, so
// the trace need not be cleared in between.
TEST_F(SoundTest, missingSoundsAnswerMinusOneWithTheirTraces)
{
    game->trace().clear();
    EXPECT_EQ(PlaySoundID(-1, 99, false), -1);
    EXPECT_EQ(PlaySoundNamed(-1, "nope", false), -1);
    EXPECT_TRUE(game->trace().contains("CSOUND: SoundDatabase->object_exists(nope) failed"));
    EXPECT_EQ(PlaySoundNamed(-1, nullptr, false), -1);
    EXPECT_EQ(PlayOnChannel(-1, nullptr, false), -1);
    EXPECT_TRUE(game->trace().contains("CSOUND: sound == omc_NULL"));
    ActiveSoundDatabase = nullptr;
    EXPECT_EQ(PlaySoundID(-1, kBeep, false), -1);
    EXPECT_EQ(PlaySoundNamed(-1, "beep", false), -1);
}

TEST_F(SoundTest, namedPlayIgnoresTheEffectsSwitchButItsIfOnFormDoesNot)
{
    EffectsEnabled = 0;
    EXPECT_EQ(PlaySoundID(-1, kBeep, false), -1);
    EXPECT_EQ(PlaySoundNamedIfOn(-1, "beep", false), -1);
    EXPECT_EQ(PlayPositionalNamed(nullptr, -1, "beep", false), -1);
    EXPECT_NE(PlaySoundNamed(-1, "beep", false), -1);
}

// Playback moves on as the device renders: half a second takes both clips of 0.05 s well past
// their end. The channel entry still holds its sound then, because it is UpdateSounds, run by the
// frame, that notices the stop and releases it. For the song's channel that must also put
// SongChannel back to -1.
TEST_F(SoundTest, aFinishedSoundFreesItsChannelAtTheNextUpdate)
{
    int32_t song = PlaySong(&db, -1, kBlip, false);
    int32_t ch = PlaySoundID(-1, kBlip, false);
    ASSERT_NE(song, -1);
    ASSERT_NE(ch, -1);
    std::vector<int16_t> out(kRate);
    device->render(out.data(), kRate / 2);
    EXPECT_NE(SoundChannels[ch].Sound.get(), nullptr);
    game->pass();
    EXPECT_EQ(SoundChannels[ch].Sound.get(), nullptr);
    EXPECT_EQ(SoundChannels[song].Sound.get(), nullptr);
    EXPECT_EQ(SongChannel, -1);
}

TEST_F(SoundTest, songFollowsTheMusicVolumeAndIsReplacedByTheNext)
{
    int32_t first = PlaySong(&db, -1, kSong, true);
    ASSERT_NE(first, -1);
    EXPECT_EQ(ActiveSongDatabase, &db);
    MusicVolume = 4;
    game->pass();
    EXPECT_EQ(Channel(first)->get_volume(), 120);
    // The same song from the same database still replaces the one playing; a repeated request does
    // not let the old one go on.
    int32_t second = PlaySong(&db, -1, kSong, true);
    EXPECT_NE(second, -1);
    EXPECT_FALSE(IsChannelPlaying(first));
    EXPECT_EQ(SongChannel, second);

    // PlaySong stops the old song before it looks at the switch, so a refused song leaves silence
    // and no active song database.
    MusicEnabled = 0;
    EXPECT_EQ(PlaySong(&db, -1, kSong, true), -1);  // still stops the song that played
    EXPECT_FALSE(IsChannelPlaying(second));
    EXPECT_EQ(ActiveSongDatabase, nullptr);
}

// The object's destructor stops the channels it owns, which keeps the per-frame update from
// reading a deleted owner. Two channels are used to show that the search does not end at the first
// match, and an unowned one to show that it is left alone.
TEST_F(SoundTest, deletingAnObjectStopsItsPositionalSounds)
{
    CGameObject* o = ObjectAt(-100, 0, 0);
    int32_t a = PlayPositionalID(o, -1, kBeep, true);
    int32_t b = PlayPositionalNamed(o, -1, "beep", true);
    int32_t other = PlaySoundID(-1, kBeep, true);
    ASSERT_NE(a, -1);
    ASSERT_NE(b, -1);
    EXPECT_EQ(SoundChannels[a].Owner, o);
    delete o;
    EXPECT_FALSE(IsChannelPlaying(a));
    EXPECT_FALSE(IsChannelPlaying(b));
    EXPECT_EQ(SoundChannels[a].Owner, nullptr);
    EXPECT_TRUE(IsChannelPlaying(other));
    game->pass();  // nothing follows the deleted object
}

TEST_F(SoundTest, aDatabaseThatGoesIsNoLongerActiveAndWhatStillPlaysFromItKeepsItsSound)
{
    struct Case {
        bool effects, song;
    };
    // The database that goes is in turn the source of the effects, of the song and of both, so
    // each of the two globals is seen cleared when it points there and untouched when it points to
    // db.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        auto* voices = new OMediaDataBase;
        voices->add_object(Tone(2.0), kBeep, "beep");
        voices->add_object(Tone(4.0, 220), kSong, "song");
        OMediaDataBase* effects = c.effects ? voices : &db;
        ActiveSoundDatabase = effects;
        const int32_t loop = PlaySoundID(-1, kBeep, true);
        const int32_t song = c.song ? PlaySong(voices, -1, kSong, true) : PlaySong(&db, -1, kSong, true);
        ASSERT_NE(loop, -1);
        ASSERT_NE(song, -1);
        UnInitDatabase(voices);  // as closing it by name does
        EXPECT_EQ(ActiveSoundDatabase, c.effects ? nullptr : &db);
        EXPECT_EQ(ActiveSongDatabase, c.song ? nullptr : &db);
        // Both go on from their own reference; a frame later they are still there.
        game->pass();
        EXPECT_TRUE(IsChannelPlaying(loop));
        EXPECT_TRUE(IsChannelPlaying(song));
        ASSERT_NE(SoundChannels[loop].Sound.get(), nullptr);
        // The channel's own reference is what keeps the sound alive once its database has been
        // deleted.
        EXPECT_GE(SoundChannels[loop].Sound->refcount(), 1);
        EXPECT_EQ(PlaySoundID(-1, kBeep, false) == -1, c.effects) << "nothing more from a database that is gone";
        // Frees the channels and with them the last references to the deleted database's sounds,
        // so the next case starts clean.
        StopAllSounds();
        ActiveSoundDatabase = &db;
    }
}

TEST_F(SoundTest, stopAllSoundsStopsEveryChannelAndTheSong)
{
    PlaySong(&db, -1, kSong, true);
    for (int i = 0; i < 5; ++i)
        PlaySoundID(-1, kBeep, true);
    StopAllSounds();
    for (int i = 0; i < kSoundChannels; ++i)
        EXPECT_FALSE(IsChannelPlaying(i)) << i;
    EXPECT_EQ(SongChannel, -1);
}

// Level 8 is the last one below the limit, at 240; level 9 would be 270 and is held at 255, as is
// 10.
TEST_F(SoundTest, setChannelVolumeIsTheLevelTimesThirtyAtMost255)
{
    struct Case {
        int32_t level;
        long volume;
    } cases[] = {{0, 0}, {1, 30}, {8, 240}, {9, 255}, {10, 255}};
    ASSERT_EQ(PlaySoundID(3, kBeep, true), 3);
    for (const Case& c : cases) {
        SetChannelVolume(3, c.level);
        EXPECT_EQ(Channel(3)->get_volume(), c.volume) << c.level;
    }
    SetChannelVolume(-1, 5);  // nothing
}

TEST(SoundWithoutDevice, gameRunsSilentAndEveryPlayAnswersMinusOne)
{
    // Chosen before the game is built, as the device is probed during its start. The inner block
    // then destroys the game before the globals are reset.
    omt_sound_device::use_none();
    {
        HeadlessGame game;
        EXPECT_EQ(SoundEngine, nullptr);
        EXPECT_EQ(MusicEnabled, 0);
        EXPECT_EQ(EffectsEnabled, 0);
        OMediaDataBase db;
        db.add_object(Tone(0.5), kBeep, "beep");
        ActiveSoundDatabase = &db;
        ObjectSoundsOn = 1;
        auto* o = new CGameObject;
        EXPECT_EQ(PlayOnChannel(-1, db.get_sound(kBeep), false), -1);
        EXPECT_EQ(PlaySoundID(-1, kBeep, false), -1);
        EXPECT_EQ(PlaySoundNamed(-1, "beep", false), -1);
        EXPECT_EQ(PlaySoundNamedIfOn(-1, "beep", false), -1);
        EXPECT_EQ(PlayPositionalID(o, -1, kBeep, false), -1);
        EXPECT_EQ(PlayPositionalNamed(o, -1, "beep", false), -1);
        EXPECT_EQ(PlaySong(&db, -1, kBeep, true), -1);
        EXPECT_EQ(PlaySound(-1, kBeep, false), -1);
        EXPECT_EQ(PlaySound3D(o, -1, kBeep, false), -1);
        EXPECT_EQ(PlaySoundByName(-1, "beep", false), -1);
        EXPECT_EQ(PlaySound3DByName(o, -1, "beep", false), -1);
        EXPECT_FALSE(IsChannelPlaying(0));
        // Stopping and volume changes have to be harmless with a null engine too, since callers do
        // not ask first whether there is one.
        StopChannel(0, true);
        StopAllSounds();
        SetChannelVolume(0, 5);
        game.passes(3);
        // What a clip would last is still known from its data.
        EXPECT_NEAR(SoundSecondsOfID(kBeep), 0.5f, 1e-3f);
        EXPECT_FLOAT_EQ(SoundSecondsOfID(kSong), -1.0f);
        // Besides the check below, this drops the pointer to db, which was declared after the game
        // and so is destroyed before it.
        ActiveSoundDatabase = nullptr;
        EXPECT_FLOAT_EQ(SoundSecondsOfID(kBeep), -1.0f);
    }
    ResetSoundForTest();
    omt_sound_device::use_default();
}

// Even with the default device selected, a headless game stays without an engine, so tests make no
// noise and give the same result on machines with and without a sound card.
TEST(SoundWithoutDevice, headlessGameNeverOpensTheMachinesSoundCard)
{
    omt_sound_device::use_default();
    {
        HeadlessGame game;
        EXPECT_EQ(SoundEngine, nullptr);
        EXPECT_EQ(EffectsEnabled, 0);
    }
    ResetSoundForTest();
    omt_sound_device::use_default();
}

// The table has 32 entries but the engine may hold fewer channels. With three, the fourth play
// fails although entries 3 to 31 are free, and the frame at the end has to cope with entries that
// have no engine channel behind them.
TEST_F(SoundTest, channelsTheEngineLacksAreNeverSearched)
{
    ASSERT_EQ(SoundEngine->set_channel_count(3), 3);
    EXPECT_EQ(PlaySoundID(-1, kBeep, true), 0);
    EXPECT_EQ(PlaySoundID(-1, kBeep, true), 1);
    EXPECT_EQ(PlaySoundID(-1, kBeep, true), 2);
    EXPECT_EQ(PlaySoundID(-1, kBeep, true), -1);
    EXPECT_EQ(PlaySoundID(10, kBeep, true), -1);  // beyond the engine's count: a search, and none is free
    EXPECT_FALSE(IsChannelPlaying(10));
    SetChannelVolume(10, 5);
    game->pass();
}

// ---- which engine the game makes, and plays the engine refuses

namespace {
std::vector<long> sMade;  // ids MakeTestEngine was asked for

// Plays on the handed-in device like the library's engine, but refuses the channels it is told to.
class RefusingEngine : public OMediaSoundEngine {
public:
    using OMediaSoundEngine::OMediaSoundEngine;
    bool play(int channel, OMediaSound* sound, long flags, bool loop) override
    {
        // Noted before the refusal is decided, so `tried` lists refused and accepted plays alike,
        // in the order they were asked for.
        tried.push_back(channel);
        if (std::find(refused.begin(), refused.end(), channel) != refused.end())
            return false;
        return OMediaSoundEngine::play(channel, sound, flags, loop);
    }
    std::vector<int> refused;
    std::vector<int> tried;
};

// The id is noted even when no device can be opened and null is returned, so sMade shows which
// engine was chosen and not whether making it worked.
OMediaEngine* MakeTestEngine(long id, OMediaWindow*)
{
    sMade.push_back(id);
    std::shared_ptr<OMediaSoundDevice> device = omt_OpenSoundDevice();
    return device ? new RefusingEngine(std::move(device)) : nullptr;
}

// Gives the library's entry a working maker again after a test has registered its id with
// MakeTestEngine; it leaves sMade alone.
OMediaEngine* MakeLibraryEngine(long, OMediaWindow*)
{
    std::shared_ptr<OMediaSoundDevice> device = omt_OpenSoundDevice();
    return device ? new OMediaSoundEngine(std::move(device)) : nullptr;
}

// Sound engines of a test in the factory, which keeps every engine it was given: at the end the
// test's are parked (no flags, nothing to make) and the library's is as it was.
class TestEngines {
public:
    ~TestEngines() { park(); }
    void add(long id, bool unlimited)
    {
        OMediaEngineFactory::get_factory()->register_engine(
            {omt_EngineKind::Sound, id, unlimited ? omsef_NoChannelLimit : 0u, "test", MakeTestEngine});
        mIds.push_back(id);
    }
    // May be called more than once: the list of ids is emptied, so a second call just registers
    // the library's engine again. The fixture below calls it and the destructor does so once more.
    void park()
    {
        OMediaEngineFactory* f = OMediaEngineFactory::get_factory();
        for (long id : mIds)
            f->register_engine({omt_EngineKind::Sound, id, 0u, "parked", nullptr});
        mIds.clear();
        // Has to come after the loop, because a test that added the library's id has just had it
        // parked there.
        f->register_engine({omt_EngineKind::Sound, omc_OpenALSoundEngineID, omsef_NoChannelLimit, "OpenAL Soft",
                            MakeLibraryEngine});
    }

private:
    std::vector<long> mIds;
};
}  // namespace

// Calls InitSoundEngine directly, without a game. Among engines without a channel limit the last
// one listed wins; if there are none, engine 2 is asked for, and if that makes nothing there is no
// engine. An id of 0 counts as no choice, which is why an unlimited engine 0 leads to the first
// one listed, id 1.
TEST(SoundEngineChoice, theLastEngineWithoutAChannelLimitElseTwoElseTheFirst)
{
    std::shared_ptr<OMediaSoundDevice> device = OMediaSoundDevice::open_loopback(kRate);
    ASSERT_TRUE(device);
    omt_sound_device::use(device);
    struct Engine {
        long id;
        bool unlimited;
    };
    struct Case {
        const char* what;
        bool libraryUnlimited;  // the library's engine, id 1, listed first
        std::vector<Engine> others;
        long made;  // 0: none
    } cases[] = {
        {"a later unlimited engine", true, {{11, true}}, 11},
        {"the last of two unlimited", true, {{21, true}, {22, true}}, 22},
        {"a limited one after it changes nothing", true, {{31, true}, {32, false}}, 31},
        {"only limited others", true, {{41, false}}, 1},
        {"none unlimited: engine 2", false, {{2, false}, {51, false}}, 2},
        {"none unlimited and no engine 2", false, {{61, false}}, 0},
        {"an unlimited engine 0: the first listed", true, {{0, true}}, 1},
    };
    for (const Case& c : cases) {
        // Made anew in each case, so its destructor parks the case's engines before the next
        // begins. Parked ids stay listed, but without the flag and without a maker they produce no
        // engine.
        TestEngines engines;
        engines.add(omc_OpenALSoundEngineID, c.libraryUnlimited);
        for (const Engine& e : c.others)
            engines.add(e.id, e.unlimited);
        sMade.clear();
        InitSoundEngine();
        EXPECT_EQ(sMade, c.made ? std::vector<long>{c.made} : std::vector<long>{}) << c.what;
        EXPECT_EQ(SoundEngine != nullptr, c.made != 0) << c.what;
        if (SoundEngine) {
            EXPECT_EQ(SoundEngine->get_channel_count(), kSoundChannels) << c.what;
        }
        EXPECT_EQ(EffectsEnabled, 1) << c.what;  // the device was there
        ResetSoundForTest();
    }
    omt_sound_device::use_default();
}

namespace {
// The game with an engine that refuses plays on chosen channels.
class RefusedPlay : public SoundTest {
protected:
    void SetUp() override
    {
        // Registered before the base set-up builds the game. Being listed after the library's
        // engine and without a channel limit, it is the one the game picks; the cast below
        // confirms it.
        engines.add(9, true);
        SoundTest::SetUp();
        engine = dynamic_cast<RefusingEngine*>(SoundEngine);
        ASSERT_NE(engine, nullptr);
    }
    void TearDown() override
    {
        SoundTest::TearDown();
        engines.park();
    }
    int Count(const std::string& line) const
    {
        const auto& lines = game->trace().lines();
        return int(std::count(lines.begin(), lines.end(), line));
    }
    TestEngines engines;
    RefusingEngine* engine = nullptr;
};
}  // namespace

TEST_F(RefusedPlay, aRefusedPlayIsTriedAgainOnTheNextFreeChannel)
{
    struct Case {
        int32_t channel;
        std::vector<int> refused;
        int32_t result;
        std::vector<int> tried;
    } cases[] = {
        {-1, {0}, 1, {0, 1}},
        {-1, {0, 1, 2}, 3, {0, 1, 2, 3}},
        {5, {5}, 0, {5, 0}},  // a fixed channel that refuses gives way to a searched one
        {5, {5, 0}, 1, {5, 0, 1}},
    };
    for (const Case& c : cases) {
        StopAllSounds();
        // The search start carries over from one case to the next, so it is put back to 0 to make
        // the order in `tried` predictable. For channel 5 refusing, the retry then searches from 0
        // and gives {5, 0}.
        NextChannel = 0;
        engine->refused = c.refused;
        engine->tried.clear();
        game->trace().clear();
        EXPECT_EQ(PlaySoundID(c.channel, kBeep, true), c.result) << c.channel << " " << c.refused.size();
        EXPECT_EQ(engine->tried, c.tried);
        EXPECT_EQ(SoundChannels[c.result].Sound.get(), db.get_sound(kBeep));
        // A refused channel must be given up again, or it would look busy with nothing playing on
        // it. Each refusal leaves one failure line naming the channel and one retry line.
        for (int ch : c.refused) {
            EXPECT_EQ(SoundChannels[ch].Sound.get(), nullptr) << ch;
            EXPECT_EQ(Count("CSOUND: SoundEngine->play(" + std::to_string(ch) + ") failed"), 1) << ch;
        }
        EXPECT_EQ(Count("CSOUND: bRetry"), int(c.refused.size()));
    }
}

// Guards against an endless retry: the search goes through 0 to 31 once, makes 32 attempts and
// gives up. The play at the end shows that the refused channels are free for use.
TEST_F(RefusedPlay, whenEveryChannelRefusesEachIsTriedOnceAndThePlayGivesMinusOne)
{
    for (int ch = 0; ch < kSoundChannels; ++ch)
        engine->refused.push_back(ch);
    game->trace().clear();
    EXPECT_EQ(PlaySoundID(-1, kBeep, true), -1);
    std::vector<int> all(kSoundChannels);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(engine->tried, all);
    EXPECT_EQ(Count("CSOUND: bRetry"), kSoundChannels);
    for (const SoundChannelInfo& info : SoundChannels)
        EXPECT_EQ(info.Sound.get(), nullptr);
    engine->refused.clear();
    EXPECT_NE(PlaySoundID(-1, kBeep, true), -1);  // nothing was left claimed
}
