/*
 * Plays effects and one song over a fixed set of engine channels, and places the sounds owned by
 * game objects by their distance and direction from the camera. A play call fetches a sound from a
 * database, PlayOnChannel finds a channel and records the sound in SoundChannels, and
 * UpdateSounds, called each frame, frees finished channels and moves the positional ones.
 * InitSoundEngine has to come first; it resets all state, so the active sound database and
 * ObjectSoundsOn are to be set after it. Without an engine, play calls return -1 and the stop
 * calls do nothing.
 */
#include "game/engine/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/core/DebugLog.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/objects/GameObject.h"
#include "toolkit/app/OMediaBroadcaster.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/audio/OMediaSoundDevice.h"
#include "toolkit/audio/OMediaSoundEngine.h"
#include "toolkit/core/OMedia3DVector.h"
#include "toolkit/core/OMediaCosSinTable.h"
#include "toolkit/video/OMediaEngineFactory.h"
#include "toolkit/video/OMediaWindow.h"

// Owned here and deleted by resetSound. Null means the game runs silent, so it is tested before
// each use.
OMediaSoundEngine* SoundEngine = nullptr;
// These two refuse new sounds while 0: MusicEnabled in PlaySong, EffectsEnabled in PlaySoundID and
// PlaySoundNamedIfOn. Clearing one does not stop what already plays.
uint8_t MusicEnabled = 1;
uint8_t EffectsEnabled = 1;
int32_t MusicVolume = 10;
int32_t EffectsVolume = 10;
int32_t SavedMusicVolume = 10;
// Loudness lost per unit of distance: at 0.03 a sound fades from 255 to nothing at 255 / 0.03 =
// 8500 units.
float DistanceFactor = 0.03f;
// The channel of the current song, or -1 for none. findFreeChannel passes over it and UpdateSounds
// keeps it at MusicVolume.
int32_t SongChannel = -1;
// Where PlaySoundID and PlaySoundNamed look for their sounds. The pointer is not owned;
// ForgetSoundDatabase clears it when the database is deleted.
OMediaDataBase* ActiveSoundDatabase = nullptr;
namespace {
OMediaDataBase* sPreloadDatabase = nullptr;  // whose sounds are being read, one a frame
// Position in the database's list of sounds, not a sound id.
long sPreloadNext = 0;
}  // namespace
OMediaDataBase* ActiveSongDatabase = nullptr;
// Gate for the PlaySound family and StopSound; while 0 they do nothing and the play calls return
// -1.
uint8_t ObjectSoundsOn = 0;
int16_t NextChannel = 0;
// An entry whose Sound is set counts as taken, even when the sound has ended, until UpdateSounds
// or StopChannel lets go of it.
SoundChannelInfo SoundChannels[kSoundChannels];

namespace {
constexpr long kFallbackEngineId = 2;

// Turns a volume setting into the engine's 0 to 255: level 5 gives 150 and 8 gives 240, while 9
// would be 270 and is cut to 255, as loud as 10.
long volumeOfLevel(int32_t level) { return std::min(long(level) * 30, 255L); }

/// `v` as a whole number, first kept to lo..hi (a float beyond a long has none); a `v` that is
/// no number gives `otherwise`.
long wholeWithin(double v, long lo, long hi, long otherwise)
{
    // std::clamp hands a NaN back unchanged, and converting that to long is undefined, so it is
    // caught first.
    if (std::isnan(v))
        return otherwise;
    return long(std::clamp(v, double(lo), double(hi)));
}
// From this level of a positional sound on, every effects volume plays at its loudest (255).
constexpr long kLoudestLevel = 2550;

// The common guard for channel numbers from outside. It also lets the -1 of a failed play be
// passed on to SetChannelVolume or StopChannel without harm.
bool validChannel(int32_t channel) { return SoundEngine && channel >= 0 && channel < kSoundChannels; }

OMediaSoundChannel* engineChannel(int32_t channel)
{
    return validChannel(channel) ? SoundEngine->get_channel(channel) : nullptr;
}

// The smaller of the two counts, so a channel number below it is valid both for the engine and as
// an index into SoundChannels.
int32_t channelCount() { return SoundEngine ? std::min(SoundEngine->get_channel_count(), kSoundChannels) : 0; }

void clearChannels()
{
    for (SoundChannelInfo& c : SoundChannels)
        c = SoundChannelInfo{};
    NextChannel = 0;
}

// Round robin from NextChannel, once around: a channel that plays nothing and is not the song's.
int32_t findFreeChannel()
{
    const int32_t count = channelCount();
    for (int32_t looked = 0; looked < count; ++looked) {
        int32_t ch = NextChannel % count;
        // NextChannel moves on even when this channel is passed over, so the next search starts
        // behind it. With 8 channels, 7 is followed by (7 + 1) % 8 = 0.
        NextChannel = int16_t((ch + 1) % count);
        if (SoundChannels[ch].Sound || ch == SongChannel)
            continue;
        OMediaSoundChannel* c = SoundEngine->get_channel(ch);
        if (!c)
            continue;
        // The last user may have left its own pitch, volume and pan on the channel, so all three
        // go back to their defaults before it is handed out.
        c->set_frequency(omc_SoundBaseFrequency);
        c->set_volume(volumeOfLevel(EffectsVolume));
        c->set_pan(0);
        return ch;
    }
    return -1;
}

bool cameraPosition(OMedia3DVector& out)
{
    // With no viewport, out is left as it was, so callers must look at the result before using it.
    if (!GameViewPort)
        return false;
    out = OMedia3DVector(GameViewPort->x, GameViewPort->y, GameViewPort->z);
    return true;
}

float distanceToCamera(const CGameObject* object)
{
    OMedia3DVector cam;
    // Without an object or a camera the distance counts as 0.
    if (!object || !cameraPosition(cam))
        return 0.0f;
    OMedia3DVector p = object->GetPosition();
    return OMedia3DVector(cam.x - p.x, cam.y - p.y, cam.z - p.z).quick_magnitude();
}

OMediaSound* fetchByID(OMediaDataBase* db, int32_t id)
{
    if (!db || !db->object_exists(ommt_Sound, id))
        return nullptr;
    OMediaSound* s = db->get_sound(id);
    if (s)
        s->db_unlock();  // the channel keeps its own reference; the use count goes back at once
    return s;
}

OMediaSound* fetchByName(OMediaDataBase* db, const char* name)
{
    // Unlike fetchByID, a miss is logged here, with the name that was asked for.
    if (!name || !db || !db->object_exists(ommt_Sound, std::string_view(name))) {
        DebugLog("CSOUND: SoundDatabase->object_exists(%s) failed", name ? name : "");
        return nullptr;
    }
    OMediaSound* s = db->get_sound(std::string_view(name));
    if (s)
        s->db_unlock();
    return s;
}

// Puts the whole module back to its starting state, for InitSoundEngine and for tests. The channel
// records let go of their sounds before the engine is deleted.
void resetSound()
{
    sPreloadDatabase = nullptr;
    clearChannels();
    delete SoundEngine;
    SoundEngine = nullptr;
    MusicEnabled = EffectsEnabled = 1;
    MusicVolume = EffectsVolume = SavedMusicVolume = 10;
    DistanceFactor = 0.03f;
    SongChannel = -1;
    ActiveSoundDatabase = ActiveSongDatabase = nullptr;
    ObjectSoundsOn = 0;
}

// Silence needs a word of its own: the player would otherwise think the game broken. Tests choose
// their device and hear nothing from this.
void sayPlayingSilent()
{
    if (omt_sound_device::uses_default())
        std::fputs("Tobin Proxium: no sound device could be opened; the game plays without sound\n", stderr);
}

// A database that goes (a cut-scene's voices at its end, the effects at a level change) must not
// stay the active one. Channels keep their own reference to what they play, so a loop still
// playing from it is kept alive, never read from freed data.
class CDatabaseWatch : public OMediaListener {
public:
    CDatabaseWatch() { OMediaDataBase::get_database_broadcaster()->add_listener(this); }
    ~CDatabaseWatch() override { OMediaDataBase::get_database_broadcaster()->remove_listener(this); }
    void listen_to_message(long code, void* data) override
    {
        if (code != omsg_DataBaseDeleted || !data)
            return;
        // The pointer is only compared with the stored ones, never followed, so it does not matter
        // how much of the database is left by now.
        ForgetSoundDatabase(static_cast<OMediaDataBase*>(data));
    }
};
// Listens from program start to program end, so databases are watched whether or not a sound
// engine exists.
const CDatabaseWatch gDatabaseWatch;

// Ties a channel that has just started to its owner. It has to run after the play call, because
// PlayOnChannel clears the owner.
void makePositional(int32_t channel, CGameObject* owner)
{
    if (channel == -1 || !owner)
        return;
    SoundChannelInfo& c = SoundChannels[channel];
    c.Owner = owner;
    // Set before the first update, so that the first pitch change is measured from the present
    // distance and comes out as 0, not as a jump from the channel's last user.
    c.LastDistance = distanceToCamera(owner);
    if (SoundEngine->get_channel(channel)) {
        c.BaseFrequency = omc_SoundBaseFrequency;
        c.Positional = 1;
    }
    // Sets pan and volume at once, so the sound does not wait for the next UpdateSounds to be
    // placed.
    UpdatePositionalSound(channel);
}
}  // namespace

void InitSoundEngine()
{
    resetSound();  // a second start (tests) must not keep the first engine's channels
    // Probed before an engine is created. With no device both kinds of sound are switched off and
    // SoundEngine stays null.
    if (!omt_ProbeSoundDevice()) {
        MusicEnabled = 0;
        EffectsEnabled = 0;
        sayPlayingSilent();
        return;
    }
    OMediaEngineFactory* factory = OMediaEngineFactory::get_factory();
    const std::vector<long> ids = factory->get_engine_ids(omt_EngineKind::Sound);
    // The fallback id holds unless an engine reports omsef_NoChannelLimit; if several do, the last
    // one listed wins.
    long id = kFallbackEngineId;
    for (long i : ids)
        if (factory->get_engine_flags(omt_EngineKind::Sound, i) & omsef_NoChannelLimit)
            id = i;
    if (id == 0 && !ids.empty())
        id = ids.front();
    if (id == 0) {
        sayPlayingSilent();
        return;
    }
    OMediaEngine* engine = factory->create_engine(omt_EngineKind::Sound, id, MainWindow);
    // The factory returns the general engine type. If the cast fails, SoundEngine is null and the
    // object has to be deleted through the original pointer.
    SoundEngine = dynamic_cast<OMediaSoundEngine*>(engine);
    if (!SoundEngine) {
        delete engine;
        sayPlayingSilent();
        return;
    }
    SoundEngine->set_channel_count(kSoundChannels);
    clearChannels();
}

// Starts a sound on the channel asked for, or on a free one when the number is out of range, such
// as -1. A fixed channel is used even if it is busy. Returns the channel that plays, or -1 when
// there is no engine, no sound or no channel left.
int32_t PlayOnChannel(int32_t channel, OMediaSound* sound, bool loop)
{
    if (!SoundEngine)
        return -1;
    const int32_t count = channelCount();
    bool fixed = channel >= 0 && channel < count;
    for (int32_t tries = 0;; ++tries) {
        int32_t ch = fixed ? channel : findFreeChannel();
        if (ch == -1) {
            DebugLog("CSOUND: channel == -1");
            return -1;
        }
        if (!sound) {
            DebugLog("CSOUND: sound == omc_NULL");
            return -1;
        }
        if (SoundEngine->play(ch, sound, 0, loop)) {
            SoundChannels[ch].Sound = sound;
            // Cleared so that an earlier owner no longer steers this channel; makePositional sets
            // the new one afterwards.
            SoundChannels[ch].Owner = nullptr;
            return ch;
        }
        DebugLog("CSOUND: SoundEngine->play(%ld) failed", long(ch));
        DebugLog("CSOUND: bRetry");
        // At most count attempts in all. A fixed channel that fails is tried once, then the search
        // goes over to free channels.
        if (tries + 1 >= count)
            return -1;
        fixed = false;
    }
}

// Only marks the database; reading starts with the next PreloadNextSound. A second call replaces
// the first database, and null stops the preloading.
void PreloadSounds(OMediaDataBase* database)
{
    sPreloadDatabase = database;
    sPreloadNext = 0;
}

// Reads one sound ahead and returns true while there was an entry to handle, even if that entry
// gave no sound. The call that finds the end returns false and forgets the database, so further
// calls cost next to nothing.
bool PreloadNextSound()
{
    if (!sPreloadDatabase)
        return false;
    if (sPreloadNext >= sPreloadDatabase->count_objects(ommt_Sound)) {
        sPreloadDatabase = nullptr;
        return false;
    }
    if (const OMediaDBEntry* e = sPreloadDatabase->get_entry_at(ommt_Sound, sPreloadNext++))
        fetchByID(sPreloadDatabase, e->id);
    return true;
}

int32_t PlaySoundID(int32_t channel, int32_t id, bool loop)
{
    if (!SoundEngine || !EffectsEnabled)
        return -1;
    OMediaSound* s = fetchByID(ActiveSoundDatabase, id);
    if (!s)
        return -1;
    return PlayOnChannel(channel, s, loop);
}

int32_t PlaySoundNamed(int32_t channel, const char* name, bool loop)
{
    if (!SoundEngine)
        return -1;
    // EffectsEnabled is not looked at here; PlaySoundNamedIfOn adds that test.
    OMediaSound* s = fetchByName(ActiveSoundDatabase, name);
    if (!s)
        return -1;
    return PlayOnChannel(channel, s, loop);
}

int32_t PlaySoundNamedIfOn(int32_t channel, const char* name, bool loop)
{
    if (!SoundEngine || !EffectsEnabled)
        return -1;
    return PlaySoundNamed(channel, name, loop);
}

int32_t PlayPositionalID(CGameObject* owner, int32_t channel, int32_t id, bool loop)
{
    // The channel may be -1 after a failed play; makePositional then does nothing and the -1
    // reaches the caller.
    int32_t ch = PlaySoundID(channel, id, loop);
    makePositional(ch, owner);
    return ch;
}

int32_t PlayPositionalNamed(CGameObject* owner, int32_t channel, const char* name, bool loop)
{
    int32_t ch = PlaySoundNamedIfOn(channel, name, loop);
    makePositional(ch, owner);
    return ch;
}

int32_t PlaySong(OMediaDataBase* database, int32_t channel, int32_t id, bool loop)
{
    // The old song ends first, even when no new one can start. StopChannel also sets SongChannel
    // to -1, which is what is returned if music is off or the database is null.
    StopChannel(SongChannel, true);
    if (SoundEngine && MusicEnabled && database) {
        ActiveSongDatabase = database;
        SongChannel = PlayOnChannel(channel, fetchByID(database, id), loop);
    }
    return SongChannel;
}

float SoundSecondsOfID(int32_t id)
{
    const OMediaSound* s = fetchByID(ActiveSoundDatabase, id);
    // -1 marks a sound that is missing or has no usable rate. Otherwise 44100 frames at a rate of
    // 22050 give 2 seconds.
    if (!s || s->get_rate() <= 0)
        return -1.0f;
    return float(double(s->get_frame_count()) / s->get_rate());
}

void StopChannel(int32_t channel, bool release)
{
    if (!validChannel(channel))
        return;
    SoundEngine->stop(channel);
    // Must come before SongChannel is set to -1 below, or the song would no longer be recognised.
    if (release && channel == SongChannel)
        ActiveSongDatabase = nullptr;
    // Giving the sound back means letting go of our reference: the database keeps its own
    // while it is open, and the engine let go of its reference when it stopped.
    SoundChannels[channel].Sound.reset();
    if (channel == SongChannel)
        SongChannel = -1;
}

void StopAllSounds()
{
    // Passing false keeps ActiveSongDatabase, while the sounds and SongChannel are given up all
    // the same.
    for (int32_t i = 0; i < kSoundChannels; ++i)
        StopChannel(i, false);
}

bool IsChannelPlaying(int32_t channel)
{
    OMediaSoundChannel* c = engineChannel(channel);
    return c && c->is_playing();
}

void SetChannelVolume(int32_t channel, int32_t level)
{
    if (OMediaSoundChannel* c = engineChannel(channel))
        c->set_volume(volumeOfLevel(level));
}

// Owner is a plain pointer that UpdatePositionalSound follows, so an object that owns channels has
// to pass through here before it is destroyed.
void StopSoundsOfObject(CGameObject* object)
{
    if (!object)
        return;
    for (int32_t i = 0; i < kSoundChannels; ++i) {
        if (SoundChannels[i].Owner == object) {
            // StopChannel leaves the owner in place, so it is cleared here.
            SoundChannels[i].Owner = nullptr;
            StopChannel(i, true);
        }
    }
}

void UpdateSounds(float dt)
{
    (void)dt;
    // Ahead of the engine test, so preloading goes on in a silent game too.
    PreloadNextSound();
    if (!SoundEngine)
        return;
    for (int32_t i = 0; i < kSoundChannels; ++i) {
        SoundChannelInfo& info = SoundChannels[i];
        OMediaSoundChannel* c = SoundEngine->get_channel(i);
        bool playing = c && c->is_playing();
        // The sound ended by itself: letting go of it makes the channel free for findFreeChannel.
        if (!playing && info.Sound) {
            info.Sound.reset();
            info.Owner = nullptr;
            if (i == SongChannel)
                SongChannel = -1;
        }
        if (playing && info.Owner)
            UpdatePositionalSound(i);
        // This is how a change of MusicVolume reaches a song that is already playing.
        if (playing && i == SongChannel && c->get_volume() != volumeOfLevel(MusicVolume))
            c->set_volume(volumeOfLevel(MusicVolume));
    }
}

void UpdatePositionalSound(int32_t channel)
{
    if (!validChannel(channel))
        return;
    SoundChannelInfo& info = SoundChannels[channel];
    OMedia3DVector cam;
    if (!info.Owner || !cameraPosition(cam))
        return;
    OMedia3DVector p = info.Owner->GetPosition();
    OMedia3DVector d(cam.x - p.x, cam.y - p.y, cam.z - p.z);
    float dist = d.quick_magnitude();
    // On the camera's very spot there is no direction, and the division below would be by zero;
    // pan, volume and pitch stay as they are.
    if (dist == 0.0f)
        return;
    // Unit vector from the sound to the camera. With a heading whose cosine is 1 and sine 0, a
    // sound 100 units lower in x gives u.x = 1 and a pan of 1000. Height counts in the length, so
    // a sound far above moves towards the centre.
    OMedia3DVector u = d / dist;
    const OMediaCosSinTable& t = OMediaCosSinTable::global();
    const int heading = GameViewPort->angley;
    // A sound or a camera at no finite place is silent and centred.
    long pan = wholeWithin(1000.0f * (u.x * t.cosine(heading) + u.z * t.sine(heading)), -1000, 1000, 0);
    long level = wholeWithin(255.0f - DistanceFactor * dist, 0, kLoudestLevel, 0);
    // At EffectsVolume 10 the factor is 1, at 5 it is 0.5. With DistanceFactor 0.03, a sound 1000
    // units away has level 255 - 30 = 225 and plays at 225 or 112.
    long volume = long(double(EffectsVolume) * 25.5 / 255.0 * double(level));
    OMediaSoundChannel* c = SoundEngine->get_channel(channel);
    if (!c)
        return;
    c->set_pan(pan);
    c->set_volume(volume);
    if (info.Positional) {
        // A sound coming closer rises, one going away falls; from or to no finite place it keeps
        // its base pitch.
        long change = 0;
        if (std::isfinite(dist) && std::isfinite(info.LastDistance))
            change = wholeWithin((dist - info.LastDistance) * 0.75f, -OMediaSoundChannel::omc_MaxFrequency,
                                 OMediaSoundChannel::omc_MaxFrequency, 0);
        // Coming 100 units closer since the last update makes change -75, so the frequency is 75
        // above the base. It is taken from the base each time, so changes do not add up over the
        // frames.
        c->set_frequency(long(info.BaseFrequency) - change);
        info.LastDistance = dist;
    }
}

int32_t PlaySound(int32_t channel, int32_t id, bool loop)
{
    if (!ObjectSoundsOn)
        return -1;
    int32_t ch = PlaySoundID(channel, id, loop);
    // A fixed channel does not pass through findFreeChannel and could still have its last user's
    // volume, so the volume is set here in any case.
    SetChannelVolume(ch, EffectsVolume);
    return ch;
}

int32_t PlaySound3D(CGameObject* owner, int32_t channel, int32_t id, bool loop)
{
    if (!ObjectSoundsOn)
        return -1;
    int32_t ch = PlayPositionalID(owner, channel, id, loop);
    // Replaces the distance volume that makePositional has just set, which is why the update has
    // to be run once more after it.
    SetChannelVolume(ch, EffectsVolume);
    // The flat effects volume would make a distant sound start loud until the next frame.
    UpdatePositionalSound(ch);
    return ch;
}

int32_t PlaySoundByName(int32_t channel, const char* name, bool loop)
{
    if (!ObjectSoundsOn)
        return -1;
    int32_t ch = PlaySoundNamedIfOn(channel, name, loop);
    SetChannelVolume(ch, EffectsVolume);
    return ch;
}

int32_t PlaySound3DByName(CGameObject* owner, int32_t channel, const char* name, bool loop)
{
    if (!ObjectSoundsOn)
        return -1;
    int32_t ch = PlayPositionalNamed(owner, channel, name, loop);
    SetChannelVolume(ch, EffectsVolume);
    // The flat effects volume would make a distant sound start loud until the next frame.
    UpdatePositionalSound(ch);
    return ch;
}

void StopSound(int32_t channel, bool release)
{
    // While object sounds are off, a stop request is dropped as well; StopChannel itself has no
    // such gate.
    if (ObjectSoundsOn)
        StopChannel(channel, release);
}

// Drops each pointer held to this database, preloading included. Channels that play its sounds are
// not stopped.
void ForgetSoundDatabase(OMediaDataBase* database)
{
    if (!database)
        return;
    if (ActiveSoundDatabase == database)
        ActiveSoundDatabase = nullptr;
    if (ActiveSongDatabase == database)
        ActiveSongDatabase = nullptr;
    if (sPreloadDatabase == database)
        sPreloadDatabase = nullptr;
}

void ResetSoundForTest() { resetSound(); }
