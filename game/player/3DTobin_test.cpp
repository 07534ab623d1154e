/*
 * Drives the player character through level starts, frames, hits, touches and vehicle boarding,
 * and checks what it asks of a fake services object that logs calls, sounds, songs and printed
 * text. A typical test puts a four-letter level code on the current game, runs the level start
 * through PostLoad, steps Update or a single helper by hand, then reads the log, the player's
 * fields and globals such as Energy, Score, PlayerMode and CameraTarget. Those globals outlive a
 * test, so the fixture resets several of them before or after it. The logs grow through a test, so
 * counts hold only from the last clear.
 */
#include "game/player/3DTobin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/engine/Alpha.h"
#include "game/engine/Sound.h"
#include "game/levelobjects/GadgetPickups.h"
#include "game/levelobjects/PickupTable.h"
#include "game/levelobjects/StartPoint.h"
#include "game/levelobjects/TriggerType.h"
#include "game/objects/3DSpriteObject.h"
#include "game/levels/GameType.h"
#include "game/objects/SceneTestSupport.h"
#include "game/physics/Physics.h"
#include "game/player/FakePlayerServices.h"
#include "game/player/GadgetSprites.h"
#include "game/player/PlayerScore.h"
#include "game/tasks/TaskList.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"

using namespace scene_test;

namespace {
// One frame in seconds, 50 frames to the second. The frame counts below follow from it: 251 frames
// are 5.02 s, just past a five-second effect.
constexpr float kDt = 0.02f;

// Packs the first four characters into one number, first character in the highest byte: "LEV3"
// gives 0x4C455633. The string must have at least four characters. The cast through uint8_t stops
// a negative char from filling the upper bytes, and the shift is done unsigned so that a high
// first byte cannot overflow a signed int.
int32_t Code(const char* c)
{
    return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
                   uint32_t(uint8_t(c[3])));
}

// A stand-in for the robot dog or the scooter: an object of that type code.
class CTypedObject : public CTaskObject {
public:
    // The type code and the type name are set separately because the player's code may look at
    // either one. Without typeName, the code alone identifies the object.
    explicit CTypedObject(const char* code, const char* typeName = nullptr)
    {
        ObjectID = Code(code);
        if (typeName)
            SetTypeName(typeName);
    }
};

// Remembers which helpers the player asked for, in order.
class CPartServices : public CFakePlayerServices {
public:
    // Logs the request and hands back null, so the player built in these tests has no ray, bubble,
    // menu, cursor, baseball or hook object from here and has to run without them.
    CGameObject* CreatePart(EPlayerPart part) override
    {
        parts.push_back(part);
        return nullptr;
    }
    // Returns a fixed channel, so a test can tell a song started here (7) from a stopped one (-1)
    // in MusicChannel.
    int32_t StartSong(const char* database) override
    {
        songs.push_back(database);
        return 7;
    }
    bool OpenDatabase(const char* name) override
    {
        opened.push_back(name);
        return true;
    }
    void CloseDatabase(const char* name) override { closed.push_back(name); }
    void UseSoundEffects(const char* name) override { effects.push_back(name); }
    // Goes into the shared call log rather than a list of its own, so pausing keeps its place
    // among the other logged calls and Count can find it.
    void SetGamePaused(bool paused) override { calls.push_back(paused ? "pause" : "unpause"); }
    std::vector<EPlayerPart> parts;
    std::vector<std::string> songs, opened, closed, effects;
};

// Builds a fresh player for each test on top of the scene fixture. The order in SetUp matters: the
// dog and scooter factories are in place before the player exists, and Score is zeroed after its
// construction so that neither an earlier test nor the constructor leaves points behind.
class C3DTobinTest : public SceneTest {
protected:
    C3DTobinTest() : SceneTest("3dtobin") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        // The task list keeps state outside the player, so it is reset here and again after the
        // scene is torn down. Otherwise one test's tasks would be seen by the next.
        ResetTaskListForTest();
        std::memset(KeyDown, 0, sizeof KeyDown);
        CPhysics::Gravity = {0, -800, 0, 0};
        services.makeDog = [] { return new CTypedObject("3RUS"); };
        services.makeScooter = [] { return new CTypedObject("3JEE", "C3DJeep"); };
        tobin = new C3DTobin;
        Score = 0;
    }
    void TearDown() override
    {
        // These globals hold pointers to this test's objects, or a lock on the controls. They are
        // cleared before the scene goes down, so neither the base's teardown nor the next test
        // meets an object of this one.
        ControlLock = 0;
        CurrentGame = nullptr;
        CameraTarget = nullptr;
        ThePlayer = nullptr;
        SceneTest::TearDown();
        ResetTaskListForTest();
    }
    // Makes the game type object on the first call and only changes its code afterwards. It does
    // not run the level start; tests that need just a current level use it alone and so avoid the
    // calls PostLoad would log.
    void InLevel(const char* code)
    {
        if (!game)
            game = new CGameType;
        game->SetTypeCode(Code(code));
        CurrentGame = game;
    }
    // Runs a whole level start on the same player, as a level change would. Only the call log is
    // emptied, before PostLoad, so Count covers this start and what follows; songs, sounds and
    // opened databases keep growing across several starts.
    void Start(const char* level)
    {
        InLevel(level);
        services.calls.clear();
        tobin->PostLoad();
    }
    /// The calls of the level set-up: from the first one after the un-greying of the eight gadgets.
    std::vector<std::string> LevelCalls() const
    {
        // Cuts the gadget set-up out of the longer start log. It begins after "ungrey 0.7", the
        // last of the eight gadgets made available again, and ends at the first "stop" or "picture
        // 0". For LEV1 nothing lies between them once the HUD calls are filtered, so the result is
        // empty.
        std::vector<std::string> out;
        const auto& c = services.calls;
        auto it = std::find(c.begin(), c.end(), "ungrey 0.7");
        for (++it; it < c.end(); ++it) {
            if (*it == "stop" || *it == "picture 0")
                break;
            // What choosing and leaving a gadget does to the HUD is the gadgets' own table.
            if (it->rfind("icon ", 0) == 0 || *it == "hide panel" || *it == "hide bar" || *it == "show bar" ||
                it->rfind("bar ", 0) == 0)
                continue;
            out.push_back(*it);
        }
        return out;
    }
    // Counts exact matches only: "fade 4 6" does not count "fade 4 60". It covers the time since
    // the log was last cleared, by Start or by the test itself.
    size_t Count(const std::string& call) const { return size_t(std::count(services.calls.begin(), services.calls.end(), call)); }

    CPartServices services;
    C3DTobin* tobin = nullptr;
    CGameType* game = nullptr;
};

// Creation order is part of the check: six single helpers at places 0 to 5, twenty baseballs at 6
// to 25 and the grappling hook last at 26, which makes 27 requests. The shadow and the task list
// do not come through CreatePart, so they are checked as pointers.
TEST_F(C3DTobinTest, theConstructorMakesItsHelpersInOrderAndSetsTheRunsStart)
{
    const std::vector<EPlayerPart> expected = {EPlayerPart::ShrinkRay,    EPlayerPart::Bubble,     EPlayerPart::InGameMenu,
                                               EPlayerPart::RocketShip,   EPlayerPart::TargetCursor,
                                               EPlayerPart::PointCursor};
    ASSERT_EQ(services.parts.size(), expected.size() + kBaseballCount + 1);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), services.parts.begin()));
    for (int i = 0; i < kBaseballCount; ++i)
        EXPECT_EQ(services.parts[expected.size() + size_t(i)], EPlayerPart::Baseball);
    EXPECT_EQ(services.parts.back(), EPlayerPart::GrapplingHook);
    ASSERT_NE(tobin->TaskList, nullptr);
    ASSERT_NE(tobin->Shadow, nullptr);

    EXPECT_EQ(services.GetItemState(0, 9), 1);
    EXPECT_EQ(services.GetItemState(0, 10), 1);
    EXPECT_EQ(services.GetItemState(1, 0), 1);
    for (int item = 2; item <= 8; ++item)
        EXPECT_EQ(services.GetItemState(1, item), 0);

    // ThePlayer holds the interface part of the object. With several base classes that address can
    // differ from the object's own, hence the cast before comparing.
    EXPECT_EQ(ThePlayer, static_cast<CPlayerInterface*>(tobin));
    EXPECT_EQ(tobin->ObjectID, kPlayerCode);
    EXPECT_TRUE(tobin->IsA("C3DTOBIN"));
    EXPECT_TRUE(tobin->IsA("C3DPLAYER"));
    EXPECT_FLOAT_EQ(Energy, 50.0f);
    EXPECT_EQ(PlayerMode, -1);
    EXPECT_FLOAT_EQ(LevelCountdown, -1.0f);
    EXPECT_FLOAT_EQ(RaceStopwatch, -1.0f);
    EXPECT_EQ(SaveSlotSelector, 6);
    EXPECT_FALSE(tobin->GetDesignLevelBound());
    EXPECT_FALSE(tobin->IsSavedInLevel());
    EXPECT_EQ(tobin->PreciseCollision, 1);
    EXPECT_EQ(tobin->Persistent, 1);
    EXPECT_EQ(tobin->FireLatch, 1);
    EXPECT_FLOAT_EQ(tobin->GetPosition().y, 600.0f);
    EXPECT_STREQ(tobin->GetAnimName(), "RUN");
}

// ---- level start

TEST_F(C3DTobinTest, perLevelGadgetSetUp)
{
    // Each row gives a level's gadget calls in exact order, after the filtering of LevelCalls. The
    // rows run one after another on the same player, so a row also shows that the level before it
    // left nothing that changes the calls.
    struct Case {
        const char* level;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"LEV3", {"grey 0.7", "grey 0.3", "grey 0.0", "grey 0.1", "grey 0.5"}},
        {"LV3D", {"grey 0.7", "grey 0.3", "grey 0.0", "grey 0.1", "grey 0.5"}},
        {"LV3C", {"grey 0.4", "grey 0.7", "grey 0.3", "grey 0.0", "grey 0.1", "grey 0.5"}},
        {"LV1A", {"grey 0.1", "grey 0.7"}},
        {"LV4A", {"grey 0.1", "grey 0.7"}},
        {"LEV6", {"leave", "select 2", "hint 46 on", "grey 0.7", "grey 0.3", "grey 0.5", "grey 0.4", "grey 0.6",
                  "grey 0.1", "save RestartLevel.tsk"}},
        {"LEV7", {"leave", "select 2", "hint 14 on", "grey 0.7", "grey 0.3", "grey 0.5", "grey 0.4", "grey 0.6",
                  "grey 0.1", "save RestartLevel.tsk"}},
        {"LEV8", {"leave", "select 2"}},
        {"LV4B", {"leave", "grey 0.5", "grey 0.4", "grey 0.1", "grey 0.2", "select 7", "top panel on",
                  "save RestartLevel.tsk"}},
        {"LV5A", {"grey 0.7", "grey 0.0", "grey 0.5", "grey 0.6", "grey 0.4", "leave", "save RestartLevel.tsk",
                  "activate 0.1 on", "activate 0.3 on", "popup 12", "select 1"}},
        {"LV5B", {"grey 0.7", "grey 0.0", "grey 0.5", "grey 0.6", "grey 0.4", "activate 0.3 on", "leave"}},
        {"VR01", {"leave", "ungrey 0.0"}},
        {"VR03", {"leave", "ungrey 0.2", "select 2"}},
        {"VR04", {"leave", "ungrey 0.3", "select 3"}},
        {"VR05", {"ungrey 0.4", "leave"}},
        {"VR07", {"leave", "ungrey 0.6"}},
        {"VR08", {"leave", "ungrey 0.7", "select 7"}},
        {"LEV1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Start(c.level);
        std::vector<std::string> got = LevelCalls();
        // The bonus levels grey all eight first.
        if (c.level[0] == 'V') {
            // The size is asserted before the first eight calls are erased; with fewer than eight
            // the erase would run past the end. What remains is compared with the row, so "ungrey
            // 0.2" for VR03 is the one gadget given back after all were taken.
            ASSERT_GE(got.size(), 8u);
            EXPECT_EQ(got[0], "grey 0.0");
            EXPECT_EQ(got[7], "grey 0.7");
            got.erase(got.begin(), got.begin() + 8);
            EXPECT_EQ(tobin->FreeGadgets, 1);
        } else {
            EXPECT_EQ(tobin->FreeGadgets, 0);
        }
        EXPECT_EQ(got, c.calls);
    }
}

// Energy 5 is raised to 20 on LV4B, while Energy 0 stays 0 on LEV3, so the refill belongs to
// certain levels. The later starts also show that values set by one level are put back by the
// next: the countdown goes from 900 to -1 and DistanceFactor from 0.02 to 0.07.
TEST_F(C3DTobinTest, levelStartValuesOfTheHardLevels)
{
    Energy = 5;
    Start("LV4B");
    EXPECT_FLOAT_EQ(LevelCountdown, 900.0f);
    EXPECT_FLOAT_EQ(Energy, 20.0f);
    Start("LV5A");
    EXPECT_EQ(GetTask("SCENE"), 500);
    EXPECT_FLOAT_EQ(DistanceFactor, 0.02f);
    EXPECT_FLOAT_EQ(LevelCountdown, -1.0f);
    Energy = 0;
    Start("LEV3");
    EXPECT_FLOAT_EQ(Energy, 0.0f);  // not a hard level
    EXPECT_FLOAT_EQ(DistanceFactor, 0.07f);
    EXPECT_EQ(CameraTarget, tobin);
    EXPECT_FLOAT_EQ(tobin->GetDesignRadius(), 60.0f);
    EXPECT_FLOAT_EQ(tobin->GetDesignGroundOffsetFactor(), 1.265f);
    EXPECT_EQ(ObjectSoundsOn, 1);
    EXPECT_EQ(services.opened.back(), "SoundEffects.omt");
    ASSERT_FALSE(services.effects.empty()) << "effects play from the level's start";
    EXPECT_EQ(services.effects.back(), "SoundEffects.omt");
    HoldCutSceneView = 1;  // a fading exit held the view into this load
    Start("LEV3");
    EXPECT_EQ(HoldCutSceneView, 0);
}

// Three starts in a row on one player, each building on the last: a plain start, a start with a
// kept return position, and a start after a restart point was stored.
TEST_F(C3DTobinTest, theStartPointPlacesThePlayerAndItsCameraAndStartsItsSong)
{
    auto* point = new C3DStartPoint;
    CopyName(point->ObjectTag, "START1");
    point->SetDesignPosition(100, 50, -400);
    point->SetDesignRotation(0, 90, 0);
    point->ViewportPx = 1;
    point->ViewportPy = 2;
    point->ViewportPz = 3;
    CopyName(point->MusicDatabase, "song1.omt");
    // Lower case on purpose: the point is tagged "START1", so the search for the start point must
    // ignore case.
    CopyName(tobin->StartPoint, "start1");
    Start("LEV1");
    EXPECT_FLOAT_EQ(tobin->GetDesignPosition().z, -400.0f);
    EXPECT_FLOAT_EQ(tobin->GetPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(tobin->GetDesignRotation().y, 90.0f);
    EXPECT_FLOAT_EQ(tobin->LastGroundPosition.y, 50.0f);
    ASSERT_EQ(services.songs.size(), 1u);
    EXPECT_EQ(services.songs[0], "song1.omt");
    EXPECT_STREQ(tobin->MusicDatabaseName, "song1.omt");
    EXPECT_EQ(tobin->MusicChannel, 7);
    // The camera ends behind the player, 300 back and 200 up (he faces -x).
    EXPECT_NEAR(tobin->CameraPosition.x, 100.0f + 300.0f, 0.5f);
    EXPECT_NEAR(tobin->CameraPosition.y, 250.0f, 0.5f);
    // The dog stands 150 behind him.
    ASSERT_NE(tobin->RobotDog, nullptr);
    // The player stands at x 100 and faces -x, so 150 behind him is x 250. The camera, 300 behind,
    // is at x 400.
    EXPECT_NEAR(tobin->RobotDog->GetPosition().x, 250.0f, 0.5f);

    // A level exit keeps the return position; a restart point replaces the start point.
    tobin->KeepReturnPosition = 1;
    tobin->ReturnPosition = {7, 8, 9, 1};
    CopyName(point->MusicDatabase, "none");
    Start("LEV1");
    // The flag works for one start only. Left set, it would make the next start ignore its start
    // point as well.
    EXPECT_EQ(tobin->KeepReturnPosition, 0);
    EXPECT_FLOAT_EQ(tobin->GetPosition().x, 7.0f);
    // A database named "none" means silence: the running song's database is closed, the channel
    // drops to -1 and no new song is asked for, so the song list still has one entry.
    EXPECT_STREQ(tobin->MusicDatabaseName, "none");
    EXPECT_EQ(tobin->MusicChannel, -1);
    EXPECT_EQ(services.songs.size(), 1u);
    EXPECT_NE(std::find(services.closed.begin(), services.closed.end(), "song1.omt"), services.closed.end());

    CopyName(tobin->StartPoint, "nowhere");
    CopyName(tobin->RestartStartPoint, "START1");
    tobin->SetDesignPosition(0, 0, 0);
    Start("LEV1");
    EXPECT_STREQ(tobin->StartPoint, "START1");
    // The restart name takes the place of "nowhere" and is then set back to "none", so it steers
    // one start and not those after it.
    EXPECT_STREQ(tobin->RestartStartPoint, "none");
    EXPECT_FLOAT_EQ(tobin->GetDesignPosition().x, 100.0f);
}

// Names of 150 characters must be cut to the field size less one for the terminator. This also has
// to hold when the level start copies the restart name into StartPoint, where the two fields must
// agree on the length.
TEST_F(C3DTobinTest, namesAreCutToTheirFields)
{
    const std::string longName(150, 'n');
    CopyName(tobin->RestartStartPoint, longName.c_str());
    EXPECT_EQ(std::strlen(tobin->RestartStartPoint), size_t(kPlayerNameSize - 1));
    CopyName(tobin->ReturnLevel, longName.c_str());
    EXPECT_EQ(std::strlen(tobin->ReturnLevel), size_t(kReturnNameSize - 1));
    Start("LEV1");
    EXPECT_EQ(std::string(tobin->StartPoint), std::string(kPlayerNameSize - 1, 'n'));

    // A song name that fills the start point's field arrives whole, terminated.
    auto* point = new C3DStartPoint;
    CopyName(point->ObjectTag, tobin->StartPoint);
    std::memset(point->MusicDatabase, 's', sizeof point->MusicDatabase);  // no terminator at all
    Start("LEV1");
    EXPECT_EQ(std::strlen(tobin->MusicDatabaseName), size_t(kReturnNameSize - 1));
}

// The second start must find the existing dog and scooter instead of making more, so the counters
// stay at 1 and the dog's pointer stays the same.
TEST_F(C3DTobinTest, theDogAndTheScooterAreMadeOnceAndALevelsOwnScooterIsKept)
{
    Start("LEV1");
    EXPECT_EQ(services.dogsMade, 1);
    EXPECT_EQ(services.scootersMade, 1);
    CGameObject* dog = tobin->RobotDog;
    Start("LEV1");
    EXPECT_EQ(services.dogsMade, 1);
    EXPECT_EQ(services.scootersMade, 1);
    EXPECT_EQ(tobin->RobotDog, dog);
    ASSERT_NE(tobin->Scooter, nullptr);
    // A scooter that the player made himself starts with collision off in its design values.
    EXPECT_FALSE(tobin->Scooter->GetDesignCollisionEnabled());

    // A level change deletes the made scooter; a level with its own keeps that one.
    tobin->Scooter->DeleteLater();
    DeleteMarkedObjects();
    // Built without a type name, so the level's own scooter is recognised by its type code "3JEE".
    // The counter staying at 1 shows that none was made beside it.
    auto* own = new CTypedObject("3JEE");
    Start("LEV2");
    EXPECT_EQ(services.scootersMade, 1);
    EXPECT_EQ(tobin->Scooter, own);
}

// Every piece of state here is something a level change can cut short. A timer left below 0
// matters most: that is its value after a restart was asked for, and while it stays there no new
// countdown begins.
TEST_F(C3DTobinTest, aLevelStartForgetsTheBoardedSubAndEndsTheRestartTimer)
{
    tobin->BoardedSub = new CTypedObject("3SUB");
    tobin->RestartTimer = -0.5f;
    tobin->HurtActive = tobin->SmallHitActive = tobin->KnockBackActive = 1;
    tobin->JumpPhase = 3;
    PlayerMode = 5;
    Start("LEV1");
    EXPECT_EQ(tobin->BoardedSub, nullptr);
    EXPECT_FLOAT_EQ(tobin->RestartTimer, 0.0f);
    EXPECT_EQ(tobin->HurtActive + tobin->SmallHitActive + tobin->KnockBackActive, 0);
    EXPECT_EQ(tobin->JumpPhase, 0);
    EXPECT_EQ(PlayerMode, -1);
    EXPECT_EQ(Count("unpause"), 1u);
}

// ---- the frame

TEST_F(C3DTobinTest, theStopwatchPrintsMinutesSecondsAndHundredths)
{
    InLevel("LEV1");
    // Update adds the frame before printing, so the clock shows exactly 75.25 s: 1 minute, 15
    // seconds and 25 hundredths, printed as three texts. The lap time 42.7 is cut to whole
    // seconds, not rounded to 43, and padded to three places.
    RaceStopwatch = 75.25f - kDt;
    LastLapTime = 42.7f;
    tobin->Update(kDt);
    ASSERT_EQ(services.printed.size(), 4u);
    EXPECT_EQ(services.printed[0], (SPrinted{271, 15, "01"}));
    EXPECT_EQ(services.printed[1], (SPrinted{307, 15, "15"}));
    EXPECT_EQ(services.printed[2], (SPrinted{343, 15, "25"}));
    EXPECT_EQ(services.printed[3], (SPrinted{535, 30, " 42"}));
    for (int32_t font : services.fonts)
        EXPECT_EQ(font, int32_t(kFontTime));
    EXPECT_EQ(Count("top panel on"), 1u);
}

TEST_F(C3DTobinTest, theReactorCountdownRunsOutAndRestartsTheLevel)
{
    Start("LV4B");
    ASSERT_FLOAT_EQ(LevelCountdown, 900.0f);
    // Set just above 0 so that it runs out within three frames. The restart follows 8 s later,
    // about 8.05 s in all or some 403 frames; the limit of 1000 frames keeps a broken countdown
    // from looping for ever.
    LevelCountdown = 0.05f;
    tobin->ReactorSwitched = 1;
    tobin->Update(kDt);
    EXPECT_FLOAT_EQ(LevelCountdown, 0.05f);  // the reactor stops it
    tobin->ReactorSwitched = 0;
    services.calls.clear();
    services.sounds.clear();
    int frames = 0;
    while (Count("load RestartLevel.tsk") == 0 && frames < 1000) {
        tobin->Update(kDt);
        ++frames;
    }
    EXPECT_NEAR(frames * kDt, 0.05f + 8.0f, 2 * kDt);
    ASSERT_FALSE(services.sounds.empty());
    EXPECT_EQ(services.sounds[0].id, 91);
    for (int i = 0; i < 100; ++i)
        tobin->Update(kDt);
    EXPECT_EQ(Count("load RestartLevel.tsk"), 1u) << "asked for once";
    // Elsewhere a countdown below 0 only stops.
    Start("LEV1");
    // The 600 frames that follow are 12 s, well past the 8.05 s after which LV4B asked for its
    // restart, so a request on this level would have shown up.
    LevelCountdown = 0.01f;
    services.calls.clear();
    for (int i = 0; i < 600; ++i)
        tobin->Update(kDt);
    EXPECT_EQ(Count("load RestartLevel.tsk"), 0u);
}

// The frame that finds the meter empty only starts the sequence: it stops the sounds, fades,
// pauses the game and sets the timer to 10.8 without counting it down yet. The load is asked for
// when the timer has run out, 540 frames later, which is why the expected time has one kDt more.
TEST_F(C3DTobinTest, energyOutRestartsAHardLevelAfterItsTimer)
{
    Start("LEV6");
    Energy = 0;
    services.calls.clear();
    tobin->Update(kDt);
    EXPECT_EQ(services.allStopped, 1);
    EXPECT_EQ(Count("fade 4 6"), 1u);
    EXPECT_EQ(Count("pause"), 1u);
    EXPECT_FLOAT_EQ(tobin->RestartTimer, 10.8f);
    EXPECT_EQ(services.sounds.back().id, 229);
    int frames = 1;
    while (Count("load RestartLevel.tsk") == 0 && frames < 2000) {
        tobin->Update(kDt);
        ++frames;
    }
    EXPECT_NEAR(frames * kDt, 10.8f + kDt, 2 * kDt);
    // At or below 0 but not reset, the timer marks a restart already asked for. The next level
    // start puts it back to 0; without that mark the empty meter would start a second sequence
    // while the load is still waiting.
    EXPECT_LE(tobin->RestartTimer, 0.0f);
    // Until the swap nothing starts again.
    for (int i = 0; i < 100; ++i)
        tobin->Update(kDt);
    EXPECT_EQ(Count("load RestartLevel.tsk"), 1u);
    EXPECT_EQ(Count("fade 4 6"), 1u);
    // The loaded level starts with the timer at rest.
    Start("LEV6");
    EXPECT_FLOAT_EQ(tobin->RestartTimer, 0.0f);

    Start("LEV3");
    Energy = 0;
    tobin->Update(kDt);
    EXPECT_FLOAT_EQ(tobin->RestartTimer, 0.0f);
}

// When the restart load fails, play goes on in the same level. The refill to 20 is needed along
// with clearing the timer: with the timer at 0 and the meter still empty, the next frame would
// begin another restart. The 700 frames after the failure are 14 s, longer than a whole countdown.
TEST_F(C3DTobinTest, aRestartThatCannotBeLoadedPlaysOnWithTwentyEnergyAndAsksNoMore)
{
    Start("LV5B");
    EXPECT_EQ(Count("save RestartLevel.tsk"), 0u) << "the restart file of the level before stays";
    services.calls.clear();
    Energy = 0;
    for (int i = 0; i < 600 && Count("load RestartLevel.tsk") == 0; ++i)
        tobin->Update(kDt);
    ASSERT_EQ(Count("load RestartLevel.tsk"), 1u);
    EXPECT_FLOAT_EQ(Energy, 0.0f);
    // The task list could not load it.
    ThePlayer->TaskGameLoadFailed();
    EXPECT_FLOAT_EQ(Energy, 20.0f);
    EXPECT_FLOAT_EQ(tobin->RestartTimer, 0.0f) << "the menu keys work again";
    for (int i = 0; i < 700; ++i)
        tobin->Update(kDt);
    EXPECT_EQ(Count("load RestartLevel.tsk"), 1u);
    EXPECT_EQ(Count("fade 4 6"), 1u);
    // Running out again is a new restart.
    Energy = 0;
    for (int i = 0; i < 600 && Count("load RestartLevel.tsk") == 1; ++i)
        tobin->Update(kDt);
    EXPECT_EQ(Count("fade 4 6"), 2u);
    EXPECT_EQ(Count("load RestartLevel.tsk"), 2u);

    // Any other failed load leaves the meter alone.
    Start("LEV6");
    // The meter is empty here but no restart is pending, so the failed load belongs to something
    // else and must not refill it.
    Energy = 0;
    tobin->TaskGameLoadFailed();
    EXPECT_FLOAT_EQ(Energy, 0.0f);
}

// Pause stops the loops but leaves the channel numbers of the jetpack, bubble and footsteps in
// place, and Resume starts a loop again where the number is not -1. Swim is -1 and stays silent.
// The ray's number is wiped, so the ray does not come back by itself and must be fired again.
TEST_F(C3DTobinTest, pauseAndResumeRestartExactlyTheMarkedLoops)
{
    Start("LEV1");
    CopyName(tobin->MusicDatabaseName, "song2.omt");
    tobin->MusicChannel = 3;
    tobin->JetpackChannel = 11;
    tobin->FootstepChannel = 12;
    tobin->SwimChannel = -1;
    tobin->BubbleChannel = 13;
    tobin->RayChannel = 14;
    tobin->Pause();
    EXPECT_EQ(tobin->MusicChannel, -1);
    EXPECT_EQ(tobin->RayChannel, -1);
    EXPECT_EQ(tobin->FireLatch, 1);
    EXPECT_EQ(tobin->JetpackChannel, 11);  // kept as the mark
    for (int32_t channel : {3, 11, 12, 13, 14})
        EXPECT_NE(std::find(services.stopped.begin(), services.stopped.end(), channel), services.stopped.end()) << channel;
    EXPECT_TRUE(tobin->AnimPaused);

    services.sounds.clear();
    tobin->Resume();
    EXPECT_FALSE(tobin->AnimPaused);
    std::vector<int32_t> ids;
    for (const auto& sound : services.sounds)
        ids.push_back(sound.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 1, 5}));  // bubble, jetpack, footsteps; no ray, no swim
    // The song is started anew from the stored database name, since its channel was set to -1.
    // With the name "none" there is nothing to open.
    EXPECT_EQ(services.songs.back(), "song2.omt");

    // No song database: nothing is reopened.
    CopyName(tobin->MusicDatabaseName, "none");
    const size_t songs = services.songs.size();
    tobin->Pause();
    tobin->Resume();
    EXPECT_EQ(services.songs.size(), songs);
}

TEST_F(C3DTobinTest, jetpackAndFootstepLoops)
{
    InLevel("LEV1");
    tobin->StartJetpack(2);
    EXPECT_EQ(services.sounds.back().id, 1);
    EXPECT_TRUE(services.sounds.back().loop);
    EXPECT_EQ(Count("show bar"), 1u);
    const int32_t channel = tobin->JetpackChannel;
    // The fake does not mark a started sound as playing, so the test does. StartJetpack asks
    // whether its channel still plays before starting another loop.
    services.playing.insert(channel);
    tobin->StartJetpack(2);
    EXPECT_EQ(tobin->JetpackChannel, channel);  // running: not started twice
    tobin->StopJetpack();
    EXPECT_EQ(tobin->JetpackChannel, -1);
    EXPECT_EQ(Count("hide bar"), 1u);
    PlayerMode = 2;
    tobin->StopJetpack();
    EXPECT_EQ(Count("hide bar"), 1u);  // the cloak keeps the bar
    PlayerMode = -1;

    tobin->StartFootsteps();
    EXPECT_EQ(services.sounds.back().id, 5);
    services.playing.insert(tobin->FootstepChannel);
    // Changing the sound while the steps are heard starts the new loop at once, without waiting
    // for the next StartFootsteps.
    tobin->SetFootstepSound(9);
    EXPECT_EQ(services.sounds.back().id, 9);
}

// The line test is made to hit at all times, so a ceiling is always there. A rise of 100 turns
// into a fall of 85, but a rise of 500 into a fall of only 300, so the push down does not grow in
// proportion (that would be 425).
TEST_F(C3DTobinTest, theCeilingPushesTheRisingPlayerDown)
{
    InLevel("LEV1");
    services.lineHits = [](const OMedia3DVector&, const OMedia3DVector&, OMedia3DVector&) { return true; };
    struct Case {
        float vy, expected;
    };
    for (const Case& c : {Case{100, -85}, Case{500, -300}}) {
        tobin->SetVelocity(0, c.vy, 0);
        tobin->HitCeilingCheck(kDt);
        EXPECT_FLOAT_EQ(tobin->GetVelocity().y, c.expected);
    }
    EXPECT_TRUE(services.sounds.empty());  // not within 5 s of the start
    // The sound needs more than 5 s since it last played, and playing it sets the time back to 0.
    // A player bumping along a ceiling is pushed down each time but not heard each time.
    tobin->CeilingSoundTime = 5.1f;
    tobin->HitCeilingCheck(kDt);
    ASSERT_EQ(services.sounds.size(), 1u);
    EXPECT_EQ(services.sounds[0].id, 47);
    EXPECT_FLOAT_EQ(tobin->CeilingSoundTime, 0.0f);
}

// With a popup open the step returns before touching the timer. Then 0.05 goes to 0.03 and 0.01,
// showing the panel twice, and the third frame takes it below 0, hides the panel and sets the
// timer to exactly 0.
TEST_F(C3DTobinTest, controlsWaitForPopupsAndTheHelpPanelTimesOut)
{
    tobin->HelpTimer = 0.05f;
    services.popupOpen = true;
    tobin->UpdateControls(kDt);
    EXPECT_FLOAT_EQ(tobin->HelpTimer, 0.05f);
    services.popupOpen = false;
    for (int i = 0; i < 3; ++i)
        tobin->UpdateControls(kDt);
    EXPECT_EQ(Count("show panel"), 2u);
    EXPECT_EQ(Count("hide panel"), 1u);
    EXPECT_FLOAT_EQ(tobin->HelpTimer, 0.0f);
}

// A step of 0.3 s stores one position each call. After 302 calls the last two have overwritten
// places 0 and 1: Trail[0] holds position 300, Trail[299] still holds 299, and the next write goes
// to 2.
TEST_F(C3DTobinTest, theTrailRingWraps)
{
    for (int i = 0; i < kTrailLength + 2; ++i) {
        tobin->SetPosition(float(i), 0, 0);
        tobin->RecordTrail(0.3f);
    }
    EXPECT_EQ(tobin->TrailIndex, 2);
    EXPECT_FLOAT_EQ(tobin->Trail[0].x, float(kTrailLength));
    EXPECT_FLOAT_EQ(tobin->Trail[299].x, 299.0f);
}

}  // namespace

namespace {
// ---- damage and touches

class CToucher : public CTaskObject {
public:
    // The reaction to a touch is chosen by the class name and for some classes by the tag, so a
    // plain object with both set can play a missile, a button or a vehicle.
    CToucher(const char* typeName, const char* tag = nullptr)
    {
        SetTypeName(typeName);
        if (tag)
            CopyName(ObjectTag, tag);
    }
};

TEST_F(C3DTobinTest, hurtsAndSmallHitsCostOnceAndTheBubbleProtects)
{
    InLevel("LEV1");
    Energy = 50;
    Score = 100;
    // The second Hurt changes nothing, because HurtActive is still set: 50 becomes 40, not 30. The
    // same flag keeps a lasting contact from draining the meter in each frame.
    tobin->Hurt(-10, -10, 5);
    tobin->Hurt(-10, -10, 5);
    EXPECT_FLOAT_EQ(Energy, 40.0f);
    EXPECT_EQ(Score, 90);
    EXPECT_EQ(tobin->HurtActive, 1);
    EXPECT_FLOAT_EQ(tobin->HitTimer, 5.0f);
    // The red pulse lasts its time, then the colour is normal and a new hurt counts.
    for (int i = 0; i < 251; ++i)
        tobin->UpdateHitEffects(kDt);
    EXPECT_EQ(tobin->HurtActive, 0);
    EXPECT_FLOAT_EQ(tobin->HitColour.y, 1.0f);
    tobin->Hurt(-10, 0, 1);
    EXPECT_FLOAT_EQ(Energy, 30.0f);

    // A small hit has a flag of its own, so it counts although the hurt before it is still
    // running: energy 30 goes to 25 and score 90 to 85, once for the two calls.
    tobin->SmallHit();
    tobin->SmallHit();
    EXPECT_FLOAT_EQ(Energy, 25.0f);
    EXPECT_EQ(Score, 85);
    tobin->UpdateHitEffects(0.1f);
    EXPECT_FLOAT_EQ(tobin->HitColour.y, 1.0f);  // green: full green, red and blue pulse
    EXPECT_LT(tobin->HitColour.x, 1.0f);

    tobin->HurtActive = tobin->SmallHitActive = 0;
    // Mode 0 is the bubble. Both kinds of hit are refused whole there: no cost, and no flag set
    // that would start a colour pulse.
    PlayerMode = 0;
    tobin->Hurt(-10, -10, 5);
    tobin->SmallHit();
    EXPECT_FLOAT_EQ(Energy, 25.0f);
    EXPECT_EQ(tobin->HurtActive + tobin->SmallHitActive, 0);
    PlayerMode = -1;
}

// The pass is repeated over three starts, the last one a return to a level already played, so a
// reset or a three-second wait that worked only once per run or per level would fail here.
TEST_F(C3DTobinTest, everyLevelStartOfARunClearsAHitsLookAndHoldsOffTheGroundForThreeSeconds)
{
    OMedia3DPolygon shock;
    omt_Ref<OMedia3DMaterial> m(new OMedia3DMaterial);
    // The material's record number 125 is what makes the polygon a shocking wall for HitSurface.
    m->set_db_record(125, "shock");
    shock.set_material(m.get());
    for (const char* level : {"LEV1", "LEV2", "LEV1"}) {
        SCOPED_TRACE(level);
        // A hurt's red pulse and a knock-back's shock texture, both cut short by the level change.
        CameraTarget = tobin;
        // Cleared because a hurt still running would make the next Hurt do nothing, and no red
        // pulse would be left for the level start to remove.
        tobin->HurtActive = 0;
        tobin->Hurt(-1, 0, 5);
        tobin->UpdateHitEffects(0.1f);
        ASSERT_LT(tobin->HitColour.y, 1.0f);
        tobin->KnockBackActive = 1;
        tobin->UpdateHitEffects(0.06f);
        ASSERT_EQ(tobin->ShownTexture, 1);
        Start(level);
        EXPECT_EQ(tobin->HitColour, OMedia3DVector(1, 1, 1, 1));
        EXPECT_EQ(tobin->ShownTexture, 0);
        EXPECT_EQ(tobin->KnockBackActive, 0);

        // The shocking wall does nothing for three seconds after the start, then knocks him back.
        Energy = 50;
        for (int i = 0; i < int(2.9f / kDt); ++i)
            tobin->Update(kDt);
        tobin->HitSurface({-1, 0, 0, 0}, &shock);
        EXPECT_EQ(tobin->KnockBackActive, 0) << "within the first 3 s";
        EXPECT_FLOAT_EQ(Energy, 50.0f);
        for (int i = 0; i < int(0.2f / kDt); ++i)
            tobin->Update(kDt);
        tobin->HitSurface({-1, 0, 0, 0}, &shock);
        EXPECT_EQ(tobin->KnockBackActive, 1) << "after them";
        EXPECT_FLOAT_EQ(Energy, 45.0f);
        // Some play on this level before the next start.
        for (int i = 0; i < int(5.0f / kDt); ++i)
            tobin->Update(kDt);
    }
}

// The whole course of a knock-back: the cost and the splat at once, one second held still while
// the texture blinks, then the fling along the wall's normal and a cooldown in which new ones are
// refused.
TEST_F(C3DTobinTest, aKnockBackSplatsBlinksThenFlingsAndCoolsDown)
{
    InLevel("LEV1");
    CameraTarget = tobin;
    tobin->SetOnGround(true);
    tobin->SetSequence("FENCE", 0);  // a held state does not stop it
    Energy = 50;
    Score = 10;
    tobin->Speed = 300;
    tobin->KnockBack({0.6f, 0, -0.8f, 0});
    EXPECT_TRUE(tobin->IsSequence("SPLAT"));
    EXPECT_EQ(tobin->KnockBackActive, 1);
    EXPECT_FLOAT_EQ(tobin->Speed, 0.0f);
    EXPECT_FLOAT_EQ(Energy, 45.0f);
    EXPECT_EQ(Score, 5);
    EXPECT_EQ(services.sounds.back().id, 37);
    tobin->KnockBack({1, 0, 0, 0});
    EXPECT_FLOAT_EQ(Energy, 45.0f);  // one at a time

    bool shocked = false;
    int frames = 0;
    // Each frame is sampled because the shock texture blinks and may be off at the end. The
    // velocity is checked only while the knock-back lasts, since the frame that ends it sets the
    // fling.
    while (tobin->KnockBackActive && frames < 200) {
        tobin->UpdateHitEffects(kDt);
        shocked = shocked || tobin->ShownTexture == 1;
        if (tobin->KnockBackActive) {
            EXPECT_FLOAT_EQ(tobin->GetVelocity().x, 0.0f);  // held still
        }
        ++frames;
    }
    EXPECT_TRUE(shocked);
    EXPECT_NEAR(frames * kDt, 1.0f, 1.5f * kDt);
    EXPECT_EQ(tobin->ShownTexture, 0);
    // The fling is 7000 times the normal level with the ground, 0.6 to 4200 and -0.8 to -5600,
    // with a fixed 100 upward instead of the normal's own height.
    EXPECT_FLOAT_EQ(tobin->GetVelocity().x, 4200.0f);
    EXPECT_FLOAT_EQ(tobin->GetVelocity().y, 100.0f);
    EXPECT_FLOAT_EQ(tobin->GetVelocity().z, -5600.0f);
    EXPECT_TRUE(tobin->IsSequence("STOP"));
    EXPECT_FLOAT_EQ(tobin->KnockCooldown, 0.9f);

    tobin->KnockBack({1, 0, 0, 0});
    EXPECT_EQ(tobin->KnockBackActive, 0);  // cooling down
    // 46 frames are 0.92 s, just more than the 0.9 s cooldown.
    for (int i = 0; i < 46; ++i)
        tobin->UpdateHitEffects(kDt);
    tobin->KnockBack({1, 0, 0, 0});
    EXPECT_EQ(tobin->KnockBackActive, 1);
}

// Each row is one toucher with its state and the player's movement; a hurt costs 10 energy and
// makes a sound. A shrunken enemy, a patrolling guard, a plant tagged "NESSAPLANT" and a player in
// the bubble make the touch harmless, and then nothing flees either.
TEST_F(C3DTobinTest, theTouchTableByClassNameAndState)
{
    struct Case {
        const char* typeName;
        const char* tag;
        bool shrunk;
        int32_t state;
        int16_t movement;
        bool hurts;
        float flee;  // 0: no flight
    };
    const Case cases[] = {
        {"C3DMissile", nullptr, false, 0, kWalking, true, 0},
        {"C3DGirlEatingPlant", nullptr, false, 0, kWalking, true, 500},
        {"C3DGirlEatingPlant", nullptr, true, 0, kWalking, false, 0},
        {"C3DGirlEatingPlant", "NESSAPLANT", false, 0, kWalking, false, 0},
        {"C3DHoskelFish", nullptr, false, 0, kWalking, true, 500},
        {"C3DZorvanSoldier", nullptr, false, 0, kWalking, true, 1500},
        {"C3DZorvanGuard", nullptr, false, 1, kWalking, false, 0},  // patrolling
        {"C3DZorvanSpy", nullptr, false, 0, kInBubble, false, 0},
        {"C3DZorvanSpy", nullptr, true, 0, kWalking, false, 0},
        {"C3DLudovic", nullptr, false, 0, kWalking, true, 1500},
        {"C3DProp", nullptr, false, 0, kWalking, false, 0},
    };
    InLevel("LEV1");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typeName << " " << (c.tag ? c.tag : ""));
        auto* other = new CToucher(c.typeName, c.tag);
        if (c.shrunk)
            services.shrunk.insert(other);
        services.states[other] = c.state;
        // The movement, the hurt flag and the meter are set again for each row. Without clearing
        // HurtActive, the row after a hurting one would seem harmless.
        tobin->MovementState = c.movement;
        tobin->HurtActive = 0;
        Energy = 50;
        services.fled.clear();
        services.sounds.clear();
        services.attackStopped.clear();
        tobin->Touched(other);
        EXPECT_FLOAT_EQ(Energy, c.hurts ? 40.0f : 50.0f);
        EXPECT_EQ(services.sounds.empty(), !c.hurts);
        if (c.flee > 0) {
            ASSERT_EQ(services.fled.size(), 1u);
            EXPECT_FLOAT_EQ(services.fled[0].second, c.flee);
        } else {
            EXPECT_TRUE(services.fled.empty());
        }
        EXPECT_EQ(services.attackStopped.size(), std::string(c.typeName) == "C3DZorvanSoldier" ? 1u : 0u);
        // A second touch within the blink costs nothing.
        tobin->Touched(other);
        EXPECT_FLOAT_EQ(Energy, c.hurts ? 40.0f : 50.0f);
    }
}

// One player goes through all these touches without a reset, so the later ones happen with the sub
// already boarded and the camera on it.
TEST_F(C3DTobinTest, touchesThatBoardSwitchOrCatch)
{
    Start("LV4B");
    CameraTarget = tobin;
    auto* button = new CToucher("C3DButton", "REACTOR");
    tobin->Touched(button);
    EXPECT_EQ(tobin->ReactorSwitched, 1);
    EXPECT_EQ(Count("reactor flag"), 1u);
    auto* other = new CToucher("C3DButton", "DOOR");
    // Cleared by hand so that a wrong reaction to the other button would set it again and be seen.
    tobin->ReactorSwitched = 0;
    tobin->Touched(other);
    EXPECT_EQ(tobin->ReactorSwitched, 0);

    auto* sub = new CToucher("C3DSub");
    tobin->Touched(sub);
    EXPECT_EQ(tobin->BoardedSub, sub);
    EXPECT_EQ(CameraTarget, sub);
    // A boarded sub is taken out of the level save.
    EXPECT_FALSE(sub->IsSavedInLevel());
    EXPECT_TRUE(tobin->IsSequence("DRIVE"));
    auto* second = new CToucher("C3DSub");
    tobin->Touched(second);
    EXPECT_EQ(tobin->BoardedSub, sub);  // boarded once

    auto* ball = new C3DBaseball;
    ball->SetDesignPhysicsActive(true);
    ball->SetDesignCollisionEnabled(true);
    tobin->Touched(ball);
    EXPECT_FALSE(ball->GetDesignCollisionEnabled());
    EXPECT_FALSE(ball->GetDesignPhysicsActive());
    // The pickup's class name holds the ball's, but it keeps its own rules.
    auto* pickup = new C3DBaseballPickup;
    const bool collides = pickup->GetDesignCollisionEnabled();
    tobin->Touched(pickup);
    EXPECT_EQ(pickup->GetDesignCollisionEnabled(), collides);

    PlayerMode = 3;
    services.calls.clear();
    tobin->Touched(new CToucher("C3DAITrigger", "DEACTIVATE"));
    EXPECT_EQ(Count("leave"), 1u);
    tobin->Touched(new CToucher("C3DAITrigger", "OTHER"));
    EXPECT_EQ(Count("leave"), 1u);

    ASSERT_NE(tobin->Scooter, nullptr);
    tobin->Touched(tobin->Scooter);
    EXPECT_EQ(CameraTarget, tobin->Scooter);
    EXPECT_TRUE(tobin->IsSequence("SCOOT"));
    // The scooter goes on the player's no-collision list, so the rider does not collide with the
    // vehicle he sits on.
    EXPECT_NE(std::find(tobin->NoCollisionList.begin(), tobin->NoCollisionList.end(), tobin->Scooter),
              tobin->NoCollisionList.end());
    // The list keeps the order of boarding and shows that the second sub was never handed to the
    // services.
    EXPECT_EQ(services.boarded, (std::vector<CGameObject*>{sub, tobin->Scooter}));
}

// The scooter carries its rider into the tank: he stays on the scooter, and is no driver of the
// tank too (two vehicles would carry him each frame). On foot he boards it.
TEST_F(C3DTobinTest, aRiderOnTheScooterPassesTheTankByAndOnFootBoardsIt)
{
    Start("LEV1");
    ASSERT_NE(tobin->Scooter, nullptr);
    CameraTarget = tobin;
    tobin->Touched(tobin->Scooter);
    ASSERT_EQ(CameraTarget, tobin->Scooter);
    auto* tank = new CToucher("C3DTank");
    // Drops the scooter's own boarding, so that anything in the list afterwards comes from the
    // tank.
    services.boarded.clear();
    tobin->Touched(tank);
    EXPECT_EQ(CameraTarget, tobin->Scooter);
    EXPECT_TRUE(services.boarded.empty());
    EXPECT_TRUE(tobin->IsSequence("SCOOT"));

    // Control is read from CameraTarget: pointing it back at the player is what makes him count as
    // on foot, and the same tank now takes him.
    CameraTarget = tobin;
    tobin->Touched(tank);
    EXPECT_EQ(CameraTarget, tank);
    EXPECT_EQ(services.boarded, (std::vector<CGameObject*>{tank}));
    EXPECT_TRUE(tobin->IsSequence("FLY"));
}

// The popup lasts 1.2 s after a gain. Steps of 0.1 and 1.0 leave 0.1 s, halfway through the final
// 0.2 s of flight, where the text has moved 150 right and 100 down. The next 0.5 still draws once
// and ends the timer at exactly 0.
TEST_F(C3DTobinTest, theScorePopupShowsTheLastGainAndFliesOff)
{
    CameraTarget = tobin;
    AddScore(25);
    tobin->DrawScorePopup(0.1f);
    ASSERT_EQ(services.printed.size(), 1u);
    EXPECT_EQ(services.printed[0], (SPrinted{300, 210, "25"}));
    EXPECT_EQ(services.fonts[0], int32_t(kFontBig));
    services.printed.clear();
    tobin->DrawScorePopup(1.0f);  // 0.1 s left
    ASSERT_EQ(services.printed.size(), 1u);
    // 0.1 s into the last 0.2 s: it flies off to the right and down.
    EXPECT_EQ(services.printed[0], (SPrinted{300 + 150, 210 + 100, "25"}));
    services.printed.clear();
    tobin->DrawScorePopup(0.5f);
    tobin->DrawScorePopup(0.5f);
    EXPECT_EQ(services.printed.size(), 1u);  // the last frame, then nothing
    EXPECT_FLOAT_EQ(GainTimer, 0.0f);
    CameraTarget = nullptr;
    AddScore(5);
    services.printed.clear();
    tobin->DrawScorePopup(0.1f);
    ASSERT_EQ(services.printed.size(), 1u);
    EXPECT_EQ(services.printed[0], (SPrinted{450, 210, "5"})) << "aside while nothing is controlled";
}
}  // namespace

namespace {
// With the same key held, an ordinary Update leaves the collected table alone and EditorUpdate
// clears it. Each wiped pickup's menu entry is switched off too, 29 in all.
TEST_F(C3DTobinTest, theEditorsKeyWipesTheCollectedPickupsOnlyInEditMode)
{
    InLevel("LEV1");
    PickupCollectedTable.Set(17, 1);
    KeyDown[82] = 1;
    tobin->Update(kDt);
    EXPECT_TRUE(PickupCollectedTable.IsCollected(17));
    // A ray loop is marked as running to show that the editor's step also ends the ray's sound.
    tobin->RayChannel = 4;
    tobin->EditorUpdate(kDt);
    EXPECT_FALSE(PickupCollectedTable.IsCollected(17));
    EXPECT_EQ(tobin->RayChannel, -1);
    size_t off = 0;
    // rfind with start 0 matches only at the beginning of the text, so this takes calls that start
    // with "activate 2." and end in " off". The length test keeps size() - 4 from wrapping round
    // to a huge number.
    for (const std::string& c : services.calls)
        off += c.rfind("activate 2.", 0) == 0 && c.size() > 4 && c.substr(c.size() - 4) == " off";
    EXPECT_EQ(off, 29u);
    KeyDown[82] = 0;
}

// Entering water plays one splash and one loop. The loop is not started again while its channel
// plays, and the splash is left out with it, so calling EnterWater repeatedly adds no sound.
TEST_F(C3DTobinTest, waterLoopsAndSplashes)
{
    InLevel("LEV1");
    tobin->EnterWater();
    ASSERT_EQ(services.sounds.size(), 2u);
    EXPECT_EQ(services.sounds[0].id, 39);
    EXPECT_EQ(services.sounds[1].id, 51);
    EXPECT_TRUE(services.sounds[1].loop);
    services.playing.insert(tobin->SwimChannel);
    tobin->EnterWater();
    EXPECT_EQ(services.sounds.size(), 2u);  // already swimming
    tobin->LeaveWater();
    EXPECT_EQ(tobin->SwimChannel, -1);

    services.sounds.clear();
    tobin->Splash();
    PlayerMode = 0;
    tobin->Splash();
    PlayerMode = -1;
    std::vector<int32_t> ids;
    for (const auto& s : services.sounds)
        ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{39, 190, 39}));

    // The air meter is held between 0 and 100: 99 + 5 stops at 100, and 100 - 150 stops at 0.
    tobin->AirMeter = 99;
    tobin->AddAir(5);
    EXPECT_FLOAT_EQ(tobin->AirMeter, 100.0f);
    tobin->AddAir(-150);
    EXPECT_FLOAT_EQ(tobin->AirMeter, 0.0f);
}

// The probe finds ground at y 100 wherever the player is. The shadow's centre is half its height
// above that, less 2; with a Height of 64 it would be at 130. The height above ground is taken
// from the shadow's centre and not from the hit point, so it would then be 570.
TEST_F(C3DTobinTest, theShadowLiesOnTheGroundBelowAndMeasuresTheHeight)
{
    InLevel("LEV1");
    services.probeHits = [](const OMedia3DVector& from, const OMedia3DVector&, OMedia3DVector& hit) {
        hit = {from.x, 100, from.z, 1};
        return true;
    };
    tobin->SetPosition(5, 700, 6);
    tobin->UpdateShadow(kDt);
    const float y = 100.0f + float(tobin->Shadow->Height) / 2.0f - 2.0f;
    EXPECT_FLOAT_EQ(tobin->Shadow->GetPosition().y, y);
    EXPECT_FLOAT_EQ(tobin->Shadow->GetPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(tobin->HeightAboveGround, 700.0f - y);
}

// The same call is made twice and only the movement state differs: while walking it changes
// nothing, while airborne it ends the jump, puts out the jetpack's burn and plays the fall.
TEST_F(C3DTobinTest, landingFromAFallOnlyWhileAirborneAndRestartPoints)
{
    InLevel("LV5A");
    tobin->JumpPhase = 3;
    tobin->JetpackFlame->BurnTime = 4;
    tobin->MovementState = kWalking;
    tobin->LandFromFall();
    EXPECT_EQ(tobin->JumpPhase, 3);
    tobin->MovementState = kAirborne;
    tobin->LandFromFall();
    EXPECT_EQ(tobin->JumpPhase, 0);
    EXPECT_FLOAT_EQ(tobin->JetpackFlame->BurnTime, 0.0f);
    EXPECT_TRUE(tobin->IsSequence("FALL"));

    tobin->SetPosition(1, 2, 3);
    tobin->StoreRestartPointNotice();
    // A restart point is stored as the level's code together with the position, so a position is
    // tied to the level it was taken in.
    EXPECT_EQ(tobin->RestartLevelCode, Code("LV5A"));
    EXPECT_FLOAT_EQ(tobin->RestartPosition.z, 3.0f);
    EXPECT_EQ(Count("picture 19"), 1u);
    EXPECT_EQ(services.pictures.back(), (SPicture{19, 200, 18, 0}));
}

// With CameraTarget null the frame still clears up: the help timer is zeroed and its panel hidden,
// and the jetpack loop is stopped, which would otherwise sound on with nobody in control.
TEST_F(C3DTobinTest, withoutAControlledObjectTheHelpersAndLoopsStop)
{
    InLevel("LEV1");
    CameraTarget = nullptr;
    tobin->HelpTimer = 3;
    tobin->JetpackChannel = 5;
    services.playing.insert(5);
    tobin->Update(kDt);
    EXPECT_FLOAT_EQ(tobin->HelpTimer, 0.0f);
    EXPECT_EQ(tobin->JetpackChannel, -1);
    EXPECT_EQ(Count("hide panel"), 1u);
    // A menu page open: the frame stops after showing menu 2 again.
    services.menuOpen = true;
    services.currentMenu = 2;
    RaceStopwatch = 1;
    tobin->Update(kDt);
    EXPECT_EQ(Count("show menu"), 1u);
    // The stopwatch has not moved, so the frame returned before the clocks. An open menu page
    // therefore stops the race time.
    EXPECT_FLOAT_EQ(RaceStopwatch, 1.0f);
}
}  // namespace
