// Test helpers for the cut-scene family: the real game headless with a loopback sound device, an
// empty stage, a working folder with the level's effects ("SoundEffects.omt"), a voice database,
// two music databases and the beam database, a game type, Tobin as "TOB1" in control with his
// level music playing, and sound time that passes only when a test listens.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/Application.h"
#include "game/engine/AssetTestFiles.h"
#include "game/engine/DataBases.h"
#include "game/engine/Sound.h"
#include "game/levelobjects/AITrigger.h"
#include "game/levelobjects/MusicTrigger.h"
#include "game/levelobjects/PickupItem.h"
#include "game/levelobjects/TriggerType.h"
#include "game/levelobjects/TriggerVolume.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/tasks/TaskList.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/audio/OMediaSoundDevice.h"

namespace cutscene_test {

inline constexpr int kRate = 44100;
/// Voice clips of "voices.omt": id and length.
inline constexpr int32_t kLongClip = 1, kShortClip = 2, kThirdClip = 3;
inline constexpr double kLongSeconds = 1.0, kShortSeconds = 0.5, kThirdSeconds = 0.3;
/// Effects of "SoundEffects.omt".
inline constexpr int32_t kAmbientLoop = 300, kTouchSound = 301;

inline constexpr int kToneRate = 11025;

/// Adds a tone of that length and pitch to the database being written.
inline void AddTone(OMediaOmtWriter& w, int32_t id, const char* name, double seconds, double hz)
{
    std::vector<int16_t> s(size_t(seconds * kToneRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(8000 * std::sin(6.2831853 * hz * double(i) / kToneRate));
    OMediaSound sound;
    sound.set_samples16(s, kToneRate);
    w.add_sound(id, name, sound);
}

/// Links a chain reaches without being carried on by them: a trigger volume and a pickup item
/// (no chain starts either), a music trigger (it never hands on), an AI trigger that refuses a
/// chain link (its ActivateBy is the player) and one that ends in "none".
inline const char* const kDeadEndLinks[] = {"VOLUME", "PICKUP", "SONG", "REFUSES", "ENDSNONE"};

/// Makes the objects of kDeadEndLinks (the music trigger switches to "music2.omt").
inline void AddDeadEndLinks()
{
    auto name = [](CGameObject* o, const char* tag) { std::snprintf(o->ObjectTag, sizeof o->ObjectTag, "%s", tag); };
    name(new C3DTrigger, "VOLUME");
    name(new C3DPickupItem, "PICKUP");
    auto* song = new C3DMusicTrigger;
    name(song, "SONG");
    std::snprintf(song->MusicDatabase, sizeof song->MusicDatabase, "%s", "music2.omt");
    name(new C3DAITrigger, "REFUSES");
    auto* ends = new C3DAITrigger;
    name(ends, "ENDSNONE");
    std::snprintf(ends->ActivateBy, sizeof ends->ActivateBy, "%s", "none");
}

class CutSceneTest : public ::testing::Test {
protected:
    explicit CutSceneTest(const std::string& tag) : mFolder(tag) {}

    void SetUp() override
    {
        WriteDatabases();
        device = OMediaSoundDevice::open_loopback(kRate);
        ASSERT_TRUE(device);
        omt_sound_device::use(device);
        game = std::make_unique<HeadlessGame>();
        ASSERT_NE(SoundEngine, nullptr);
        game->empty_stage();
        CloseAllDatabases();
        std::memset(KeyDown, 0, sizeof KeyDown);
        SkipChainFlag = 0;
        KeyLatch = 0;
        EffectsVolume = MusicVolume = SavedMusicVolume = 10;
        level = new CGameType;
        tobin = new C3DTobin;
        std::snprintf(tobin->ObjectTag, sizeof tobin->ObjectTag, "%s", kPlayerTag);
        LevelSoundOn();
    }
    void TearDown() override
    {
        game.reset();
        ResetSoundForTest();
        omt_sound_device::use_default();
        ResetGameTypeGlobals();
    }

    /// The level as it plays: effects open, Tobin in control with song 0 of "music.omt".
    void LevelSoundOn()
    {
        ActiveSoundDatabase = OpenDatabase(kSoundEffectsDatabase);
        ASSERT_NE(ActiveSoundDatabase, nullptr);
        SoundEffectsLoaded = 1;
        std::snprintf(tobin->MusicDatabaseName, sizeof tobin->MusicDatabaseName, "%s", "music.omt");
        OMediaDataBase* songs = OpenDatabase("music.omt");
        ASSERT_NE(songs, nullptr);
        tobin->MusicChannel = PlaySong(songs, -1, 0, true);
        ASSERT_NE(tobin->MusicChannel, -1);
        Control(tobin);
    }
    static void Control(CGameObject* o) { CurrentGame->SetCameraTarget(o); }

    /// Sound time passes: every playing sound advances by that many seconds.
    void Listen(double seconds)
    {
        std::vector<int16_t> out(4096 * 2);
        for (int left = int(seconds * kRate); left > 0; left -= 4096)
            device->render(out.data(), std::min(left, 4096));
    }
    /// Frames of 1/30 s of the given objects, with the sound time between them.
    void Frames(std::initializer_list<CGameObject*> objects, double seconds)
    {
        for (int i = 0; i < int(seconds * 30 + 0.5); ++i) {
            Listen(1.0 / 30);
            for (CGameObject* o : objects)
                o->Update(1.0f / 30);
        }
    }

    static bool IsOpen(const char* name)
    {
        for (long i = 0; const char* n = GetDatabaseName(i); ++i)
            if (SameName(n, name))
                return true;
        return false;
    }
    static bool AnyFrozen()
    {
        return CObjectList::Find([](CGameObject* o) {
                   auto* t = dynamic_cast<CTaskObject*>(o);
                   return t && t->Frozen;
               }) != nullptr;
    }
    /// A trace line holds the text.
    bool Traced(const std::string& text) const
    {
        for (const std::string& line : game->trace().lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    static bool SongPlays() { return SongChannel != -1 && IsChannelPlaying(SongChannel); }
    /// The level's sound is back: the effects are the active database with the gate open, the
    /// song plays at the saved volume, no voices are open and nobody is frozen.
    void ExpectLevelSoundBack(const std::string& why)
    {
        EXPECT_EQ(ActiveSoundDatabase, OpenDatabase(kSoundEffectsDatabase)) << why;
        EXPECT_EQ(SoundEffectsLoaded, 1) << why;
        EXPECT_FALSE(IsOpen("voices.omt")) << why;
        EXPECT_TRUE(SongPlays()) << why;
        EXPECT_EQ(MusicVolume, SavedMusicVolume) << why;
        EXPECT_FALSE(AnyFrozen()) << why;
    }

    AssetFolder mFolder;
    std::shared_ptr<OMediaSoundDevice> device;
    std::unique_ptr<HeadlessGame> game;
    CGameType* level = nullptr;
    C3DTobin* tobin = nullptr;

private:
    void WriteDatabases()
    {
        OMediaOmtWriter effects;
        AddTone(effects, kAmbientLoop, "hum", 0.4, 200);
        AddTone(effects, kTouchSound, "ding", 0.2, 900);
        AddTone(effects, 56, "alarm", 0.5, 1200);
        ASSERT_TRUE(mFolder.write(kSoundEffectsDatabase, effects));
        OMediaOmtWriter voices;
        AddTone(voices, kLongClip, "hello", kLongSeconds, 300);
        AddTone(voices, kShortClip, "yes", kShortSeconds, 500);
        AddTone(voices, kThirdClip, "bye", kThirdSeconds, 400);
        ASSERT_TRUE(mFolder.write("voices.omt", voices));
        for (const char* name : {"music.omt", "music2.omt"}) {
            OMediaOmtWriter songs;
            AddTone(songs, 0, "theme", 5.0, 220);
            AddTone(songs, 1, "other", 5.0, 330);
            AddTone(songs, 7, "seventh", 5.0, 440);
            ASSERT_TRUE(mFolder.write(name, songs));
        }
        OMediaOmtWriter beams;
        OMedia3DShape box, beam;
        box.make_cube(10);
        beam.make_cube(100);
        beams.add_shape(0, "box", box);
        beams.add_shape(1, "beam", beam);
        ASSERT_TRUE(mFolder.write("objectslevel5a.omt", beams));
    }
};

}  // namespace cutscene_test
