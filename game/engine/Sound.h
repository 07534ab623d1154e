// Sound: short effects, positional effects that follow an object, and one background song, on
// the toolkit's sound engine with 32 channels. Effects come from ActiveSoundDatabase, the song
// from the database PlaySong is given. Positional channels are re-panned, re-levelled and
// re-pitched every frame from the camera. Without a sound device every play returns -1.
#pragma once
#include <cstdint>

#include "toolkit/assets/OMediaDBObject.h"

class OMediaSoundEngine;
class OMediaDataBase;
class OMediaSound;
class CGameObject;

inline constexpr int kSoundChannels = 32;

/// What the game keeps per channel.
struct SoundChannelInfo {
    omt_Ref<OMediaSound> Sound;      ///< null: the channel is free
    CGameObject* Owner = nullptr;    ///< positional sounds follow it
    float LastDistance = 0;          ///< to the camera at the last update, world units
    int32_t BaseFrequency = 0;       ///< Hz
    uint8_t Positional = 0;
};

extern OMediaSoundEngine* SoundEngine;  ///< made by InitSoundEngine; null without a device
extern uint8_t MusicEnabled;            ///< songs are not started while clear
extern uint8_t EffectsEnabled;          ///< effects are not started while clear
extern int32_t MusicVolume;             ///< 0..10
extern int32_t EffectsVolume;           ///< 0..10
extern int32_t SavedMusicVolume;        ///< the music volume to restore after a cut-scene
extern float DistanceFactor;            ///< positional volume lost per world unit (of 255)
extern int32_t SongChannel;             ///< -1 for none
extern OMediaDataBase* ActiveSoundDatabase;
extern OMediaDataBase* ActiveSongDatabase;
extern uint8_t ObjectSoundsOn;          ///< the object-level play functions play only while set
extern int16_t NextChannel;             ///< where the next search for a free channel starts
extern SoundChannelInfo SoundChannels[kSoundChannels];

/// Probes the device; without one music and effects are switched off and no engine is made.
void InitSoundEngine();

/// The core of every play: a channel 0..31 is used as it is; -1 (or any other number) searches a
/// free one and gives it 11025 Hz, the effects volume and pan 0. A refused play is retried on
/// the next free channel, once per channel. The channel, or -1.
int32_t PlayOnChannel(int32_t channel, OMediaSound* sound, bool loop);

int32_t PlaySoundID(int32_t channel, int32_t id, bool loop);
int32_t PlaySoundNamed(int32_t channel, const char* name, bool loop);        ///< also while effects are off
int32_t PlaySoundNamedIfOn(int32_t channel, const char* name, bool loop);
int32_t PlayPositionalID(CGameObject* owner, int32_t channel, int32_t id, bool loop);
int32_t PlayPositionalNamed(CGameObject* owner, int32_t channel, const char* name, bool loop);
/// Replaces the song; the song's channel (SongChannel), -1 when none plays.
int32_t PlaySong(OMediaDataBase* database, int32_t channel, int32_t id, bool loop);

/// How long sound `id` of the active sound database plays, in seconds, with or without a sound
/// device; -1 when the database holds no readable sound of that id.
float SoundSecondsOfID(int32_t id);

/// Ignored outside 0..31. `release` gives the sound back to its database.
void StopChannel(int32_t channel, bool release);
void StopAllSounds();
bool IsChannelPlaying(int32_t channel);
/// The channel's volume becomes level x 30, at most 255.
void SetChannelVolume(int32_t channel, int32_t level);
/// Stops (with release) every channel the object owns; its destructor calls it.
void StopSoundsOfObject(CGameObject* object);

/// Once a frame: frees stopped channels, follows positional sounds, keeps the song's volume.
void UpdateSounds(float dt);
/// Pan, volume and (for positional channels) frequency of an owned channel from the camera.
void UpdatePositionalSound(int32_t channel);

// ---- object-level wrappers: -1 and nothing while ObjectSoundsOn is clear; a play ends with
// SetChannelVolume (result, EffectsVolume).
int32_t PlaySound(int32_t channel, int32_t id, bool loop);
int32_t PlaySound3D(CGameObject* owner, int32_t channel, int32_t id, bool loop);
int32_t PlaySoundByName(int32_t channel, const char* name, bool loop);
int32_t PlaySound3DByName(CGameObject* owner, int32_t channel, const char* name, bool loop);
void StopSound(int32_t channel, bool release);

/// A database is about to be deleted: it stops being the active sound or song database. Every
/// deletion that goes through the database broadcaster calls it; channels keep their sounds.
void ForgetSoundDatabase(OMediaDataBase* database);
/// Every sound of `database` read and decoded, one a frame from the next UpdateSounds on (its
/// cache keeps them), so that the first play of one in the middle of a level reads and decodes
/// nothing while the level's load takes no longer. A second call starts over with its database.
void PreloadSounds(OMediaDataBase* database);
/// Reads the next sound of the preload; false when none is left.
bool PreloadNextSound();

/// Deletes the engine and puts every sound global back to its start value (tests).
void ResetSoundForTest();
