// The story level's triggers in the running game: after the intro, Tobin passes the teleporter's
// corner and the story moves on with its first hint, walks into the volume whose chain takes the
// crate sign away, and goes through the exit to the hall: the screen fades out, the hall is loaded
// with him at its arrival point, and its exit brings him back to the yard's. Sound plays on a
// loopback device, so clips take their time as in the game.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/app/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levelobjects/TriggerType.h"
#include "game/levels/GameType.h"
#include "game/levels/LoadLevel.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/shell/Editor.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"
#include "tests/driver/DemoGameTest.h"
#include "toolkit/audio/OMediaSoundDevice.h"
#include "tools/mkdemo/TriggerData.h"

namespace {
constexpr int kEscape = 27, kEnter = 13, kSpace = 32;
constexpr int kRate = 44100;

int32_t Level(const char (&code)[5]) { return int32_t(omt_FourCCFrom(code)); }

class LevelExit : public DemoGameTest {
protected:
    LevelExit() : DemoGameTest("gam/level1b.gam", kRate) {}
    void Capture(const std::string& name) { DemoGameTest::Capture("exit-" + name); }
    static C3DTobin* Tobin() { return dynamic_cast<C3DTobin*>(ThePlayer); }
    static int32_t CurrentLevel() { return CurrentGame ? CurrentGame->ObjectID : 0; }
    /// Puts him down at a place of the level (he stands and the contact pass finds what is there).
    static void PutAt(const mkdemo::TriggerPlace& p)
    {
        const OMedia3DVector at = Tobin()->GetPosition();
        Tobin()->SetPosition(p.x, at.y, p.z);
        Tobin()->SetVelocity(0, 0, 0);
    }
    static void ExpectAt(const mkdemo::TriggerPlace& p)
    {
        EXPECT_NEAR(Tobin()->GetPosition().x, p.x, 2.0f);
        EXPECT_NEAR(Tobin()->GetPosition().z, p.z, 2.0f);
    }
    /// Frames until the level with that code runs (at most `seconds`).
    void PlayUntilLevel(int32_t code, double seconds)
    {
        for (int i = 0; i < int(seconds * 30) && CurrentLevel() != code; ++i)
            Play(1.0 / 30);
    }

};
}  // namespace

TEST_F(LevelExit, theStoryMovesOnAVolumeStartsAChainAndTheExitsLeadToTheHallAndBack)
{
    for (int i = 0; i < 3; ++i)
        Press(kEscape);
    Play(1.0);
    ASSERT_NE(Tobin(), nullptr);
    Press(kEnter);  // the lab's welcome
    Play(0.3);
    ASSERT_FALSE(IsPopupOpen());
    GameShell->LoadLevel("level1b.gam");
    PlayUntilLevel(Level("LV1B"), 2.0);
    ASSERT_EQ(CurrentLevel(), Level("LV1B"));
    Play(0.5);
    Press(kSpace);  // the intro, skipped
    for (int i = 0; i < 90 && CameraTarget != static_cast<CGameObject*>(Tobin()); ++i)
        Play(1.0 / 30);
    ASSERT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
    Play(0.5);
    SetTask("SCENE", 30);  // as a new game has it (the lab moved it on)

    // The teleporter's corner: SCENE 30 becomes 35, which raises hint 1.
    PutAt(mkdemo::kTeleportTalk);
    Play(0.3);
    EXPECT_EQ(GetTask("SCENE"), 35);
    EXPECT_EQ(CurrentHint, 1);
    EXPECT_NE(HintFlags[1], 0);
    Play(1.0);  // the hint panel slides in
    Capture("1-hint");

    // The volume's chain takes the crate sign away and ends with Tobin steering.
    auto* sign = dynamic_cast<OMediaElement*>(FindObjectByTag("CRATESIGN"));
    ASSERT_NE(sign, nullptr);
    EXPECT_FALSE(sign->hidden());
    PutAt(mkdemo::kChainVolume);
    Play(0.3);
    EXPECT_TRUE(sign->hidden());
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
    EXPECT_EQ(SoundEffectsLoaded, 1);

    // The exit to the hall: the screen fades out first, the load waits for it.
    PutAt(mkdemo::kYardExit);
    Play(2.0 / 30);
    EXPECT_EQ(CurrentLevel(), Level("LV1B"));
    EXPECT_FALSE(FadeIdle) << "a fade runs";
    EXPECT_STREQ(Tobin()->StartPoint, mkdemo::kHallArrival);
    EXPECT_STREQ(Tobin()->DestinationLevel, "level1a.gam");
    Play(0.5);
    EXPECT_EQ(CurrentLevel(), Level("LV1B")) << "still fading out";
    Capture("2-fading-out");
    PlayUntilLevel(Level("LV1A"), 3.0);
    ASSERT_EQ(CurrentLevel(), Level("LV1A"));
    Play(1.5);
    ExpectAt(mkdemo::kHallArrivalPlace);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
    EXPECT_STREQ(Tobin()->ReturnLevel, "level1b.gam");
    EXPECT_EQ(HoldCutSceneView, 0);
    Capture("3-in-the-hall");

    // And back through the hall's exit, to the yard's arrival point (not the intro's start).
    PutAt(mkdemo::kHallExit);
    Play(0.3);
    EXPECT_EQ(CurrentLevel(), Level("LV1A"));
    PlayUntilLevel(Level("LV1B"), 3.0);
    ASSERT_EQ(CurrentLevel(), Level("LV1B"));
    Play(1.5);
    ExpectAt(mkdemo::kYardArrival);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin())) << "no intro at this start point";
    EXPECT_EQ(GetTask("SCENE"), 35) << "the story stays";
    EXPECT_FALSE(IsPopupOpen());
    Capture("4-back-in-the-yard");
}

TEST_F(LevelExit, fadeTypeMinusOneSwapsAtTheNextTickAndOtherFadesWaitForTheDarkScreen)
{
    for (int i = 0; i < 3; ++i)
        Press(kEscape);
    Play(1.0);
    ASSERT_NE(Tobin(), nullptr);
    Press(kEnter);
    struct Row {
        int32_t fadeType;
        int minTicks, maxTicks;
    } rows[] = {
        {-1, 1, 2},   // no fade: the shell's next tick
        {0, 20, 60},  // the fade-out (1 s) first
        {4, 20, 60},  // not an exit fade: taken as 0, so the load is not left cancelled
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fadeType);
        GameShell->LoadLevel("level1b.gam");
        PlayUntilLevel(Level("LV1B"), 2.0);
        ASSERT_EQ(CurrentLevel(), Level("LV1B"));
        Play(0.5);
        Press(kSpace);  // the intro, when it plays
        for (int i = 0; i < 90 && CameraTarget != static_cast<CGameObject*>(Tobin()); ++i)
            Play(1.0 / 30);
        auto* exit = dynamic_cast<C3DLoadLevel*>(FindObjectByTag("TOHALL"));
        ASSERT_NE(exit, nullptr);
        exit->FadeType = r.fadeType;
        PutAt(mkdemo::kYardExit);
        int ticks = 0;
        for (; ticks < 120 && CurrentLevel() != Level("LV1A"); ++ticks)
            Play(1.0 / 30);
        EXPECT_EQ(CurrentLevel(), Level("LV1A"));
        EXPECT_GE(ticks, r.minTicks);
        EXPECT_LE(ticks, r.maxTicks);
        Play(1.5);
        ExpectAt(mkdemo::kHallArrivalPlace);
        EXPECT_TRUE(FadeIdle) << "the fades have ended";
        EXPECT_FALSE(GameShell->PendingLoad);
    }
}
