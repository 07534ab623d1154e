// Flight and rides in the running game, by keys and mouse: the lab opens in the rocket ship, which
// lifts off, rolls through the barrel-roll pickup, crashes into the lab's wall and blinks, climbs
// to the lab's ceiling spinning and rolling, and is left from the gadget page with Tobin falling;
// a pause on foot plays no engine; on the hub the camel is ridden and the sailboat set sailing;
// the sub is flown down through its sea's tints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/player/Gadgets.h"
#include "game/player/PlayerScore.h"
#include "game/ui/HudFunctions.h"
#include "game/vehicles/PatrolRides.h"
#include "game/vehicles/RocketShip.h"
#include "game/vehicles/Sub.h"
#include "game/engine/Gfx.h"
#include "tests/driver/DemoGameTest.h"
#include "tools/mkdemo/FlightData.h"
#include "toolkit/scene/OMediaLayer.h"

namespace {
constexpr int kEscape = 27, kEnter = 13, kCtrl = 17, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr int kSoundRate = 22050;

template <class T>
T* Find(const char* tag)
{
    return dynamic_cast<T*>(FindObjectByTag(tag));
}

class Flight : public DemoGameTest {
protected:
    Flight() : DemoGameTest("gam/level4c.gam", kSoundRate) {}

    void Capture(const std::string& name) { DemoGameTest::Capture("flight-" + name); }
    static C3DRocketShip* Rocket() { return Tobin() ? dynamic_cast<C3DRocketShip*>(Tobin()->RocketShip) : nullptr; }
    static bool Shown(const OMediaElement* e) { return e && !e->hidden(); }
    /// Past the splash screens and the lab's welcome, still in the rocket.
    void IntoTheLab()
    {
        for (int i = 0; i < 3; ++i)
            Press(kEscape);
        Play(1.0);
        ASSERT_EQ(LevelCode(), int32_t(omt_FourCCFrom("LV5A")));
        ASSERT_NE(Tobin(), nullptr);
        Press(kEnter);  // the welcome
        Play(0.2);
        ASSERT_FALSE(IsPopupOpen());
    }
};

TEST_F(Flight, theLabOpensInTheRocketThatRollsCrashesClimbsToItsCeilingAndIsLeftInTheAir)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheLab());
    C3DRocketShip* rocket = Rocket();
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(PlayerMode, 1);
    EXPECT_EQ(rocket->Pilot, static_cast<CGameObject*>(Tobin()));
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(rocket));
    EXPECT_FLOAT_EQ(rocket->MaxHeight, 3900.0f) << "the lab's ceiling";
    const float energy = Energy;

    // Lift-off: four frames of thrust, full speed, the flame lit.
    mGame->key_down(kUp);
    for (int i = 0; i < 4; ++i)
        Frame();
    mGame->key_up(kUp);
    EXPECT_FLOAT_EQ(rocket->Speed, 1400.0f);
    Frame();
    EXPECT_TRUE(Shown(rocket->Flame)) << "the flame burns while it flies";
    EXPECT_EQ(rocket->ThrustState, 1) << "coasting hum";
    Capture("1-lift-off");

    // Straight on: through the barrel-roll pickup, then into the hook plate's wall ahead.
    ASSERT_TRUE(PlayUntil([&] { return rocket->RollTimer > 0.0f; }, 2.0)) << rocket->GetPosition().y << " "
                                                                             << rocket->GetPosition().z;
    Play(0.3);
    Capture("2-barrel-roll");
    ASSERT_TRUE(PlayUntil([&] { return rocket->Hit != 0; }, 3.0)) << rocket->GetPosition().z;
    EXPECT_FLOAT_EQ(rocket->HitDuration, 1.0f) << "a wall of no hot or water material";
    EXPECT_FLOAT_EQ(Energy, energy - 1.0f);
    float palest = 1.0f;
    for (int i = 0; i < 10; ++i) {
        Frame();
        palest = std::min(palest, rocket->Flash);
    }
    EXPECT_LT(palest, 0.5f) << "it blinks red";
    Capture("3-wall-crash");

    // Away from the wall, climbing and turning, a spin and a roll on the way, up to the ceiling.
    mGame->key_down(kUp);
    mGame->key_down(kLeft);
    Play(1.0);
    mGame->key_down('T');
    Frame();
    mGame->key_up('T');
    EXPECT_GT(rocket->SpinTimer, 0.0f);
    Play(0.5);
    Capture("4-spin");
    Play(0.6);
    mGame->key_down('R');
    Frame();
    mGame->key_up('R');
    Play(0.3);
    EXPECT_GT(rocket->RollTimer, 0.0f);
    Capture("5-roll");
    ASSERT_TRUE(PlayUntil([&] { return rocket->GetPosition().y >= 3899.0f; }, 6.0)) << rocket->GetPosition().y << " air " << rocket->AirTime << " falling " << int(rocket->Falling);
    Play(0.5);
    EXPECT_NEAR(rocket->GetPosition().y, 3900.0f, 1.0f) << "held at the ceiling";
    Capture("6-at-the-ceiling");
    mGame->key_up(kLeft);
    mGame->key_up(kUp);

    // Left from the gadget page: the rocket goes, Tobin falls from where it was.
    const float high = rocket->GetPosition().y;
    LeaveTheRocket();
    EXPECT_EQ(PlayerMode, -1);
    EXPECT_EQ(rocket->Pilot, nullptr);
    EXPECT_TRUE(rocket->hidden());
    EXPECT_EQ(rocket->ThrustChannel, -1);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
    EXPECT_LT(Tobin()->GetPosition().y, high);
    EXPECT_GT(Tobin()->GetPosition().y, 1000.0f) << "still high up";
    Capture("7-falling");
}

TEST_F(Flight, aPauseOnFootPlaysNoEngine)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheLab());
    LeaveTheRocket();
    ASSERT_EQ(PlayerMode, -1);
    Press(kEscape);  // the quit question pauses the game
    Play(0.3);
    ASSERT_TRUE(IsPopupOpen());
    EXPECT_EQ(GamePaused, 1);
    Press('N');
    Play(0.5);
    ASSERT_FALSE(IsPopupOpen());
    EXPECT_EQ(Rocket()->ThrustState, 0);
    EXPECT_EQ(Rocket()->ThrustChannel, -1) << "no drone after the pause";
    Capture("8-paused-on-foot");
}

TEST_F(Flight, onTheHubTheCamelIsRiddenAndTheSailboatSetSailing)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheLab());
    LoadTheGadgetTrial();
    auto* camel = Find<C3DCamel>("CAMEL1");
    auto* boat = Find<C3DSailboat>("SAILBOAT1");
    ASSERT_TRUE(camel && boat);
    EXPECT_EQ(PlayerMode, -1);

    // Onto the camel's path: it comes by and he is up.
    const int32_t score = Score;
    ASSERT_TRUE(WalkTo(mkdemo::kHubCamelStop.x, mkdemo::kHubCamelStop.z, 60, 20,
                       [&] { return CameraTarget == static_cast<CGameObject*>(camel); }));
    ASSERT_TRUE(PlayUntil([&] { return CameraTarget == static_cast<CGameObject*>(camel); }, 15.0));
    EXPECT_EQ(Score, score + 25);
    EXPECT_TRUE(Tobin()->hidden());
    EXPECT_EQ(Tobin()->GadgetLock, 1);
    EXPECT_GE(camel->LoopChannel, 0) << "the plod";
    Play(1.5);
    EXPECT_EQ(Score, score + 25) << "once a mount";
    Capture("9-camel-ride");
    Press(kCtrl);
    Play(0.5);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
    EXPECT_FALSE(Tobin()->hidden());
    EXPECT_EQ(Tobin()->GadgetLock, 0);
    EXPECT_EQ(camel->LoopChannel, -1);
    Capture("10-off-the-camel");

    // To the bank by the moorings: she sets sail, 50 points.
    EXPECT_EQ(boat->CurrentState, AI_WAIT);
    const int32_t before = Score;
    ASSERT_TRUE(WalkTo(mkdemo::kHubBoatTrigger.x, mkdemo::kHubBoatTrigger.z, 80, 25, [&] { return boat->Scored != 0; }));
    ASSERT_TRUE(PlayUntil([&] { return boat->Scored != 0; }, 3.0));
    EXPECT_EQ(Score, before + 50);
    EXPECT_TRUE(boat->Pinnable);
    Play(1.0);
    Capture("11-sailboat");
}

TEST_F(Flight, theSubIsBoardedAndFlownDownThroughTheTints)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheLab());
    LeaveTheRocket();
    Tobin()->PlayerLoadLevel("level4c.gam", "START1");
    ASSERT_TRUE(PlayUntil([] { return LevelCode() == int32_t(omt_FourCCFrom("LV4C")) && FadeIdle; }, 8.0));
    Play(1.0);
    if (IsPopupOpen())
        Press(kEnter);
    auto* sub = Find<C3DSub>("SUB1");
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(WalkTo(mkdemo::kSeaSub.x, mkdemo::kSeaSub.z, 100, 6, [&] { return sub->Pilot != nullptr; }));
    ASSERT_TRUE(PlayUntil([&] { return sub->Pilot != nullptr; }, 2.0));
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(sub));
    mGame->key_down(kUp);
    Play(1.0);
    mGame->key_up(kUp);
    const float shallowGreen = WorldLayer->background.g;
    Capture("12-sub-shallow");
    mGame->key_down(kDown);
    ASSERT_TRUE(PlayUntil([&] { return sub->GetPosition().y < -1000.0f; }, 20.0)) << sub->GetPosition().y;
    mGame->key_up(kDown);
    Play(0.3);
    EXPECT_NEAR(WorldLayer->background.g, 0.1f, 1e-3f);
    EXPECT_LT(WorldLayer->fog_end, 1000.0f) << "the fog closes in";
    EXPECT_GE(shallowGreen, WorldLayer->background.g);
    Capture("13-sub-deep");
}

}  // namespace
