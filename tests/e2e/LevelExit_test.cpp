// The story level's triggers in the running game, played by keys and the mouse: a new game from
// the in-game menu arrives at START1, whose intro cut-scene closes in on Tobin until Space skips it;
// he walks past the teleporter's corner and the story moves on with its first hint, walks into the
// volume whose chain takes the crate sign away, and goes through the exit to the hall: the screen
// fades out, the hall is loaded with him at its arrival point, and its exit brings him back to the
// yard's. Sound plays on a loopback device, so clips take their time as in the game.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levelobjects/CutSceneCamera.h"
#include "game/levelobjects/TriggerType.h"
#include "game/levels/GameType.h"
#include "game/levels/LoadLevel.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/shell/Editor.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/HudTables.h"
#include "tests/driver/DemoGameTest.h"
#include "toolkit/audio/OMediaSoundDevice.h"
#include "game/levelobjects/SlidingDoors.h"
#include "game/levelobjects/Switches.h"
#include "game/vehicles/RocketShip.h"
#include "tools/mkdemo/ChapterTwoData.h"
#include "tools/mkdemo/TriggerData.h"

namespace {
constexpr int kEscape = 27, kEnter = 13, kSpace = 32, kUp = 38;
constexpr int kRate = 44100;

int32_t Level(const char (&code)[5]) { return int32_t(omt_FourCCFrom(code)); }

class LevelExit : public DemoGameTest {
protected:
    LevelExit() : DemoGameTest("gam/level1b.gam", kRate) {}
    void Capture(const std::string& name) { DemoGameTest::Capture("exit-" + name); }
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
    static C3DRocketShip* Rocket() { return Tobin() ? dynamic_cast<C3DRocketShip*>(Tobin()->RocketShip) : nullptr; }
    static bool Flying() { return Rocket() && Rocket()->Pilot; }
    static C3DCutSceneCamera* Intro() { return dynamic_cast<C3DCutSceneCamera*>(FindObjectByTag("INTRO")); }
    static bool HasControl() { return Tobin() && CameraTarget == static_cast<CGameObject*>(Tobin()); }
    static float CameraDistanceToTobin()
    {
        const OMedia3DVector p = Tobin()->GetPosition();
        return std::hypot(GameViewPort->x - p.x, GameViewPort->y - p.y, GameViewPort->z - p.z);
    }
    /// Frames until the level with that code runs (at most `seconds`).
    void PlayUntilLevel(int32_t code, double seconds)
    {
        for (int i = 0; i < int(seconds * 30) && CurrentLevel() != code; ++i)
            Play(1.0 / 30);
    }

};
}  // namespace

TEST_F(LevelExit, aNewGameArrivesThroughTheIntroTheStoryMovesOnAVolumeStartsAChainAndTheExitsLeadToTheHallAndBack)
{
    for (int i = 0; i < 3; ++i)
        Press(kEscape);
    Play(1.0);
    ASSERT_NE(Tobin(), nullptr);
    Press(kEnter);  // the lab's welcome
    Play(0.3);
    ASSERT_FALSE(IsPopupOpen());

    // A new game from the in-game menu's save page: the story level at START1, SCENE 30.
    ASSERT_NO_FATAL_FAILURE(NewGameFromTheMenu());
    PlayUntilLevel(Level("LV1B"), 6.0);
    ASSERT_EQ(CurrentLevel(), Level("LV1B"));
    ASSERT_TRUE(PlayUntil([] { return Intro() && Intro()->Running; }, 3.0)) << "START1 fired the intro";
    const CGameObject* start = FindObjectByTag("START1");
    ASSERT_NE(start, nullptr);
    EXPECT_NEAR(Tobin()->GetPosition().x, start->GetDesignPosition().x, 2.0f);
    EXPECT_NEAR(Tobin()->GetPosition().z, start->GetDesignPosition().z, 2.0f);
    EXPECT_EQ(GetTask("SCENE"), 30);
    EXPECT_EQ(CameraTarget, nullptr) << "nobody steers during the intro";

    // The intro's shots close in on him; Space skips it and he steers again.
    Play(0.8);
    const float first = CameraDistanceToTobin();
    Capture("0-1-intro-shot");
    Play(1.0);
    EXPECT_LT(CameraDistanceToTobin(), first - 40.0f) << "the shot zooms in";
    Capture("0-2-intro-closer");
    ASSERT_TRUE(Intro()->Running);
    Press(kSpace);
    EXPECT_FALSE(Intro()->Running);
    ASSERT_TRUE(PlayUntil([] { return HasControl(); }, 3.0));
    EXPECT_FALSE(Tobin()->Frozen);
    Play(0.5);
    EXPECT_FALSE(IsPopupOpen()) << "the same Space asked nothing";

    // The teleporter's corner, walked to: SCENE 30 becomes 35, which raises hint 1.
    ASSERT_TRUE(WalkTo(mkdemo::kTeleportTalk.x, mkdemo::kTeleportTalk.z, 120, 10,
                       [] { return GetTask("SCENE") == 35; }));
    EXPECT_EQ(GetTask("SCENE"), 35);
    EXPECT_EQ(CurrentHint, 1);
    EXPECT_NE(HintFlags[1], 0);
    Play(1.0);  // the hint panel slides in
    Capture("1-hint");

    // The volume's chain takes the crate sign away and ends with Tobin steering.
    auto* sign = dynamic_cast<OMediaElement*>(FindObjectByTag("CRATESIGN"));
    ASSERT_NE(sign, nullptr);
    EXPECT_FALSE(sign->hidden());
    ASSERT_TRUE(WalkTo(mkdemo::kChainVolume.x, mkdemo::kChainVolume.z, 120, 15, [&] { return sign->hidden(); }));
    Play(0.3);
    EXPECT_TRUE(sign->hidden());
    EXPECT_TRUE(HasControl());
    EXPECT_EQ(SoundEffectsLoaded, 1);

    // The exit to the hall: the screen fades out first, the load waits for it.
    ASSERT_TRUE(WalkTo(-200, -600, 60, 15));
    WalkTo(mkdemo::kYardExit.x, mkdemo::kYardExit.z - 100, 10, 8, [] { return !FadeIdle; });
    ASSERT_FALSE(FadeIdle) << "a fade runs";
    EXPECT_EQ(CurrentLevel(), Level("LV1B"));
    EXPECT_STREQ(Tobin()->StartPoint, mkdemo::kHallArrival);
    EXPECT_STREQ(Tobin()->DestinationLevel, "level1a.gam");
    Play(0.5);
    EXPECT_EQ(CurrentLevel(), Level("LV1B")) << "still fading out";
    Capture("2-fading-out");
    PlayUntilLevel(Level("LV1A"), 3.0);
    ASSERT_EQ(CurrentLevel(), Level("LV1A"));
    Play(1.5);
    ExpectAt(mkdemo::kHallArrivalPlace);
    EXPECT_TRUE(HasControl());
    EXPECT_STREQ(Tobin()->ReturnLevel, "level1b.gam");
    EXPECT_EQ(HoldCutSceneView, 0);
    Capture("3-in-the-hall");

    // And back through the hall's exit, to the yard's arrival point (not the intro's start).
    WalkTo(mkdemo::kHallExit.x, mkdemo::kHallExit.z - 150, 10, 8, [] { return !FadeIdle; });
    EXPECT_EQ(CurrentLevel(), Level("LV1A"));
    PlayUntilLevel(Level("LV1B"), 3.0);
    ASSERT_EQ(CurrentLevel(), Level("LV1B"));
    Play(1.5);
    ExpectAt(mkdemo::kYardArrival);
    EXPECT_TRUE(HasControl()) << "no intro at this start point";
    EXPECT_FALSE(Intro() && Intro()->Running);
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

// The second chapter's links, each walked into: its level loads with Tobin at its start point and
// steering; the race's way to the base stays shut until the race is won.
TEST_F(LevelExit, theSecondChaptersExitsEachLoadTheirLevelAtTheirStartPointAndTheRacesOpensWhenItIsWon)
{
    PastTheSplashAndTheWelcome();
    ASSERT_NE(Tobin(), nullptr);
    struct Row {
        const mkdemo::ChapterTwoExit& exit;
        const char* start;   // where the level is entered for the test
        float fromX, fromZ;  // where he sets off towards the exit
        const char (&code)[5], (&toCode)[5];
    } rows[] = {
        {mkdemo::kRaceBaseExit, "START1", -1400, 100, "LV2A", "LV5A"},
        {mkdemo::kBaseCaveExit, "FROMRACE", 20000, 2250, "LV5A", "LV3B"},
        {mkdemo::kCaveStreetExit, "START1", 1200, -1400, "LV3B", "LV1C"},
        {mkdemo::kStreetHubExit, "START1", -800, -900, "LV1C", "LEV1"},
        {mkdemo::kHubSeaExit, "START1", -3600, 4200, "LEV1", "LV4C"},
        {mkdemo::kSeaHubExit, "START1", -300, -150, "LV4C", "LEV1"},
    };
    auto walkIn = [&](const Row& r, double seconds) {
        PutAt({r.fromX, r.fromZ, 0});
        Play(0.3);
        return WalkTo(r.exit.place.x, r.exit.place.z, 20, seconds, [] { return !FadeIdle; });
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.exit.tag);
        Tobin()->PlayerLoadLevel(r.exit.level, r.start);
        ASSERT_TRUE(PlayUntil([&] { return CurrentLevel() == Level(r.code) && FadeIdle; }, 8.0));
        Play(1.0);
        if (IsPopupOpen())
            Press(kEnter);  // the base's start asks the lab's question
        if (Flying())
            LeaveTheRocket();
        Play(1.0);
        ASSERT_TRUE(HasControl());
        if (&r.exit == &mkdemo::kRaceBaseExit) {
            SetTask("SCENE", mkdemo::kRaceBaseExitScene - 1);
            walkIn(r, 4);
            Play(1.0);
            EXPECT_TRUE(FadeIdle) << "shut before the race is won";
            EXPECT_EQ(CurrentLevel(), Level(r.code));
            SetTask("SCENE", mkdemo::kRaceBaseExitScene);
        }
        walkIn(r, 6);
        ASSERT_FALSE(FadeIdle) << "the exit fades out";
        PlayUntilLevel(Level(r.toCode), 4.0);
        ASSERT_EQ(CurrentLevel(), Level(r.toCode));
        ASSERT_TRUE(PlayUntil([] { return FadeIdle; }, 3.0));
        Play(1.0);
        if (IsPopupOpen())
            Press(kEnter);
        Play(0.5);
        EXPECT_STREQ(Tobin()->StartPoint, r.exit.toStart);
        const std::string name = std::string("c2-") + r.exit.level + "-" + r.exit.tag;
        if (Flying()) {
            // The base opens in the rocket ship, set off north from its start point.
            EXPECT_NEAR(Rocket()->GetPosition().x, r.exit.toPlace.x, 10.0f);
            EXPECT_GE(Rocket()->GetPosition().z, r.exit.toPlace.z);
            EXPECT_LT(Rocket()->GetPosition().z, r.exit.toPlace.z + 600.0f);
            Capture(name);
        } else {
            ExpectAt({r.exit.toPlace.x, r.exit.toPlace.z, 0});
            EXPECT_TRUE(HasControl());
            Capture(name);
        }
    }
}

// The base as a player first sees it: from the rocket over the field, then on foot at the door its
// lever opens, and inside over the pads to the gate the story has unlocked.
TEST_F(LevelExit, theBaseReadsFromTheAirAndAtItsDoorAndGate)
{
    PastTheSplashAndTheWelcome();
    ASSERT_NE(Tobin(), nullptr);
    Tobin()->PlayerLoadLevel(mkdemo::kBaseLevelFile, mkdemo::kBaseFromRace);
    ASSERT_TRUE(PlayUntil([] { return CurrentLevel() == Level("LV5A") && FadeIdle; }, 8.0));
    Play(1.0);
    if (IsPopupOpen())
        Press(kEnter);
    ASSERT_TRUE(Flying()) << "the base opens in the rocket ship";
    EXPECT_EQ(GetTask("SCENE"), mkdemo::kBaseLevelScene);
    Capture("base-1-start");
    mGame->key_down(kUp);
    ASSERT_TRUE(PlayUntil([&] { return Rocket()->GetPosition().z > mkdemo::kBaseCargo.z; }, 6.0));
    mGame->key_up(kUp);
    Capture("base-2-over-the-field");
    ASSERT_TRUE(PlayUntil([&] { return Rocket()->GetPosition().z > mkdemo::kBaseLanding.z; }, 6.0));
    Capture("base-3-nearing-the-walls");
    LeaveTheRocket();
    ASSERT_TRUE(PlayUntil([] { return HasControl(); }, 4.0));
    Play(1.5);

    auto* lever = dynamic_cast<C3DSwitch*>(FindObjectByTag(mkdemo::kBaseSwitchTag));
    auto* door = dynamic_cast<C3DDoorUpDown*>(FindObjectByTag(mkdemo::kBaseDoorTag));
    auto* gate = dynamic_cast<C3DGate1*>(FindObjectByTag(mkdemo::kBaseGateTag));
    ASSERT_TRUE(lever && door && gate);
    const mkdemo::ChapterTwoPlace d = mkdemo::kBaseDoor, s = mkdemo::kBaseSwitch;
    PutAt({d.x, d.z - 700, 0});
    TurnTo(0);
    Play(0.5);
    Capture("base-4-at-the-door");
    EXPECT_EQ(door->Travel.Closed, 1);
    ASSERT_TRUE(WalkTo(s.x, s.z, 10, 8, [&] { return lever->MyState == 0; }));
    EXPECT_EQ(door->Travel.Closed, 0) << "the lever opens the door";
    ASSERT_TRUE(WalkTo(s.x, s.z - 350, 30, 6));  // out of the lever's reach, or it shuts the door again
    ASSERT_TRUE(WalkTo(d.x, d.z - 300, 30, 6));
    TurnTo(0);
    ASSERT_TRUE(PlayUntil([&] { return !door->Travel.Moving(); }, door->DoorSpeed + 1.0));
    Capture("base-5-door-open");

    // Through the doorway, over the pads in their order, to the gate.
    ASSERT_TRUE(WalkTo(d.x, d.z + 250, 30, 6));
    for (int i = 0; i < 3; ++i) {
        const mkdemo::ChapterTwoPlace p = mkdemo::kBaseFloorPads[i];
        auto* pad = dynamic_cast<C3DSteamVent*>(FindObjectByTag(mkdemo::kBaseFloorPadTags[i]));
        ASSERT_NE(pad, nullptr);
        if (i == 0) {
            ASSERT_TRUE(WalkTo(d.x + 300, d.z + 300, 30, 6));
            TurnTo(HeadingTowards(mkdemo::kBaseGate.x, mkdemo::kBaseGate.z));
            Play(0.3);
            Capture("base-6-inside-the-pads-and-the-gate");
        }
        ASSERT_TRUE(WalkTo(p.x, p.z, 15, 8, [&] { return pad->ButtonAvailable == 0; })) << i;
        EXPECT_EQ(pad->ButtonAvailable, 0) << i;
    }
    EXPECT_EQ(gate->Travel.Closed, 0) << "the last pad opens the gate the story unlocked";
    ASSERT_TRUE(WalkTo(mkdemo::kBaseGate.x - 250, mkdemo::kBaseGate.z - 700, 30, 6));
    TurnTo(HeadingTowards(mkdemo::kBaseGate.x, mkdemo::kBaseGate.z));
    ASSERT_TRUE(PlayUntil([&] { return !gate->Travel.Moving(); }, gate->DoorSpeed + 1.0));
    Capture("base-7-gate-open");
    ASSERT_TRUE(WalkTo(mkdemo::kBaseGate.x, mkdemo::kBaseGate.z - 200, 30, 6));
    WalkTo(mkdemo::kBaseCaveExit.place.x, mkdemo::kBaseCaveExit.place.z, 20, 8, [] { return !FadeIdle; });
    EXPECT_FALSE(FadeIdle) << "through the gate to the way on";
    PlayUntilLevel(Level("LV3B"), 4.0);
    EXPECT_EQ(CurrentLevel(), Level("LV3B"));
}
