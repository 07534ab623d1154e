// The story level's opening in the running game: Tobin arrives at his start point, the intro
// cut-scene takes the camera with its voice over ducked music, Space skips it, and control, the
// effects and the level music come back to him. Sound plays on a loopback device, so the clip's
// time passes with the frames; without a sound device the shot lasts as long as its clip.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/app/QelReal.h"
#include "game/engine/DataBases.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Sound.h"
#include "game/levelobjects/CutSceneCamera.h"
#include "game/levelobjects/LaserTrigger.h"
#include "game/levelobjects/StartPoint.h"
#include "game/levelobjects/TriggerType.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/shell/Editor.h"
#include "game/ui/HudFunctions.h"
#include "tests/driver/DemoGameTest.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/audio/OMediaSoundDevice.h"

namespace {
constexpr int kEscape = 27, kEnter = 13, kSpace = 32, kUp = 38;
constexpr int kRate = 44100;

class CutScenes : public DemoGameTest {
protected:
    CutScenes() : DemoGameTest("gam/level1b.gam", kRate) {}
    void Capture(const std::string& name) { DemoGameTest::Capture("cutscene-" + name); }
    static C3DTobin* Tobin() { return dynamic_cast<C3DTobin*>(ThePlayer); }
    static C3DCutSceneCamera* Intro() { return dynamic_cast<C3DCutSceneCamera*>(FindObjectByTag("INTRO")); }
    static float CameraDistanceToTobin()
    {
        const OMedia3DVector p = Tobin()->GetPosition();
        return std::hypot(GameViewPort->x - p.x, GameViewPort->y - p.y, GameViewPort->z - p.z);
    }
    static bool SongPlays() { return SongChannel != -1 && IsChannelPlaying(SongChannel); }

};

// No sound rate: the game starts as on a machine without a sound card.
class CutScenesWithoutSound : public DemoGameTest {
protected:
    CutScenesWithoutSound() : DemoGameTest("gam/level1b.gam") {}
    static C3DCutSceneCamera* Intro() { return dynamic_cast<C3DCutSceneCamera*>(FindObjectByTag("INTRO")); }
    static float CameraDistanceToTobin()
    {
        const OMedia3DVector p = Tobin()->GetPosition();
        return std::hypot(GameViewPort->x - p.x, GameViewPort->y - p.y, GameViewPort->z - p.z);
    }
};
}  // namespace

TEST_F(CutScenes, theIntroTakesTheCameraAtArrivalSpaceSkipsItAndTobinHasControlAndHisMusicBack)
{
    PastTheSplashAndTheWelcome();
    ASSERT_FALSE(IsPopupOpen());
    ASSERT_NE(Tobin(), nullptr);
    GameShell->LoadLevel("level1b.gam");
    // Arrival: he stands at START1, and its script starts one frame after the load.
    for (int i = 0; i < 90 && !(Intro() && Intro()->Running); ++i)
        Play(1.0 / 30);
    ASSERT_EQ(CurrentGame->ObjectID, int32_t(omt_FourCCFrom("LV1B")));
    C3DCutSceneCamera* intro = Intro();
    ASSERT_NE(intro, nullptr);
    ASSERT_TRUE(intro->Running) << "the start point fired the intro";
    auto* start = dynamic_cast<C3DStartPoint*>(FindObjectByTag("START1"));
    ASSERT_NE(start, nullptr);
    EXPECT_NEAR(Tobin()->GetPosition().x, start->GetDesignPosition().x, 1.0f);
    EXPECT_NEAR(Tobin()->GetPosition().z, start->GetDesignPosition().z, 1.0f);
    EXPECT_EQ(CameraTarget, nullptr) << "nobody steers during the scene";
    EXPECT_TRUE(Tobin()->Frozen);
    EXPECT_EQ(ActiveSoundDatabase, OpenDatabase("intro1b.omt"));
    EXPECT_EQ(SoundEffectsLoaded, 0);
    EXPECT_FALSE(SongPlays()) << "the music stops for the voice";
    EXPECT_EQ(MusicVolume, 3);
    EXPECT_TRUE(IsChannelPlaying(intro->VoiceChannel));

    // The shots: the camera closes in on him while he talks.
    Play(0.8);
    const float first = CameraDistanceToTobin();
    Capture("1-intro-shot");
    Play(1.4);
    const float second = CameraDistanceToTobin();
    EXPECT_LT(second, first - 60.0f) << "zooming in";
    EXPECT_STREQ(Tobin()->GetAnimName(), "TALK");
    Capture("2-intro-closer");
    ASSERT_TRUE(intro->Running);

    // Space while the clip plays skips it.
    Press(kSpace);
    EXPECT_FALSE(intro->Running);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin())) << "DEFAULT gave him control";
    EXPECT_FALSE(Tobin()->Frozen);
    EXPECT_EQ(SkipChainFlag, 0);
    EXPECT_EQ(ActiveSoundDatabase, OpenDatabase(kSoundEffectsDatabase));
    EXPECT_EQ(SoundEffectsLoaded, 1);
    EXPECT_TRUE(SongPlays()) << "the level music is back";
    EXPECT_EQ(ActiveSongDatabase, OpenDatabase("music1b.omt"));
    EXPECT_EQ(MusicVolume, SavedMusicVolume);
    bool voicesOpen = false;
    for (long i = 0; const char* n = GetDatabaseName(i); ++i)
        voicesOpen |= SameName(n, "intro1b.omt");
    EXPECT_FALSE(voicesOpen) << "the voices are closed";
    Play(0.5);
    EXPECT_FALSE(IsPopupOpen()) << "the same Space (or Escape) asked nothing";
    Capture("3-control-back");

    // He walks again.
    const float z = Tobin()->GetPosition().z;
    mGame->key_down(kUp);
    Play(0.6);
    mGame->key_up(kUp);
    EXPECT_GT(Tobin()->GetPosition().z, z + 100.0f);
    Play(0.3);
    Capture("4-walking");

    // On through the first beam: the alarm sounds, the yard turns red and the second beam goes out.
    auto* beam1 = dynamic_cast<C3DLaserTrigger*>(FindObjectByTag("LASER1"));
    auto* beam2 = dynamic_cast<C3DLaserTrigger*>(FindObjectByTag("LASER2"));
    ASSERT_NE(beam1, nullptr);
    ASSERT_NE(beam2, nullptr);
    EXPECT_EQ(beam2->Active, 1);
    mGame->key_down(kUp);
    for (int i = 0; i < 90 && beam1->AlarmTimer == 0.0f; ++i)
        Play(1.0 / 30);
    mGame->key_up(kUp);
    EXPECT_GT(beam1->AlarmTimer, 9.0f) << "he walked through the beam at z " << Tobin()->GetPosition().z;
    EXPECT_EQ(beam2->Active, 0) << "the first beam switched the second";
    EXPECT_TRUE(beam2->hidden());
    Play(0.2);
    Capture("5-laser-alarm");
}

TEST_F(CutScenes, theIntroPlayedToItsEndGivesControlBackToo)
{
    PastTheSplashAndTheWelcome();
    ASSERT_FALSE(IsPopupOpen());
    GameShell->LoadLevel("level1b.gam");
    for (int i = 0; i < 90 && !(Intro() && Intro()->Running); ++i)
        Play(1.0 / 30);
    ASSERT_NE(Intro(), nullptr);
    ASSERT_TRUE(Intro()->Running);
    for (int i = 0; i < 300 && Intro()->Running; ++i)
        Play(1.0 / 30);
    EXPECT_FALSE(Intro()->Running);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
    EXPECT_FALSE(Tobin()->Frozen);
    EXPECT_STREQ(Tobin()->GetAnimName(), "STOP");
    EXPECT_TRUE(SongPlays());
    EXPECT_EQ(SoundEffectsLoaded, 1);
    Play(0.5);
    Capture("6-after-the-intro");
}

TEST_F(CutScenesWithoutSound, theIntroShowsItsShotForTheLengthOfItsClip)
{
    ASSERT_EQ(SoundEngine, nullptr) << "no sound device";
    PastTheSplashAndTheWelcome();
    GameShell->LoadLevel("level1b.gam");
    for (int i = 0; i < 90 && !(Intro() && Intro()->Running); ++i)
        Play(1.0 / 30);
    C3DCutSceneCamera* intro = Intro();
    ASSERT_NE(intro, nullptr);
    ASSERT_TRUE(intro->Running) << "the intro plays without its voice";
    EXPECT_EQ(intro->VoiceChannel, -1);
    EXPECT_EQ(CameraTarget, nullptr);
    EXPECT_TRUE(Tobin()->Frozen);

    // How long the voice would speak, from the voice data itself.
    OMediaDataBase* voices = OpenDatabase(intro->SoundDatabase);
    ASSERT_NE(voices, nullptr);
    OMediaSound* clip = voices->get_sound(intro->SoundIndex);
    ASSERT_NE(clip, nullptr);
    const double seconds = double(clip->get_frame_count()) / clip->get_rate();
    clip->db_unlock();
    ASSERT_GT(seconds, 1.0);

    Play(0.3);
    const float first = CameraDistanceToTobin();
    int frames = 9;
    float last = first;
    for (; frames < int(seconds * 30) + 30 && intro->Running; ++frames) {
        last = CameraDistanceToTobin();
        if (frames == 60)
            Capture("cutscene-silent-1-intro-shot");
        Play(1.0 / 30);
    }
    EXPECT_NEAR(frames / 30.0, seconds, 2.0 / 30) << "the shot lasts as long as its clip";
    EXPECT_FALSE(intro->Running);
    EXPECT_LT(last, first - 30.0f) << "the camera closed in while the shot was held";

    // The chain ended as the intro says: control and the level's effects back to Tobin.
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
    EXPECT_FALSE(Tobin()->Frozen);
    EXPECT_EQ(SoundEffectsLoaded, 1);
    EXPECT_EQ(MusicVolume, SavedMusicVolume);
    const float z = Tobin()->GetPosition().z;
    mGame->key_down(kUp);
    Play(0.6);
    mGame->key_up(kUp);
    EXPECT_GT(Tobin()->GetPosition().z, z + 100.0f) << "he walks again";
    Capture("cutscene-silent-2-after-the-intro");
}
