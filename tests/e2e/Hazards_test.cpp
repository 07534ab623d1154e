// The cave's hazards in the running game: Tobin walks into the tesla coil and is thrown back,
// presses its switch and the coil goes dark and silent, scalds himself on the steam valve,
// stands behind the fan and is pushed away, and walks under the stalactite, which falls and
// throws its rocks. Captures of each.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levelobjects/Fan.h"
#include "game/levelobjects/Stalactite.h"
#include "game/levelobjects/Tesla.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DPlayer.h"
#include "game/player/3DTobin.h"
#include "game/shell/Editor.h"
#include "tests/driver/DemoGameTest.h"
#include "tools/mkdemo/HazardsData.h"

namespace {
constexpr int kUp = 38;
constexpr int kRate = 44100;  // the hum plays on a loopback device

class Hazards : public DemoGameTest {
protected:
    Hazards() : DemoGameTest("gam/level3b.gam", kRate) {}

    void Capture(const std::string& name) { DemoGameTest::Capture("hazards-" + name); }
    /// Straight into the cave, Tobin in control.
    void IntoTheCave()
    {
        GameShell->SplashStage = 3;
        GameShell->LoadLevel(mkdemo::kHazardsLevelFile);
        ASSERT_TRUE(PlayUntil([] { return LevelCode() == int32_t(omt_FourCCFrom("LV3B")) && Tobin(); }, 8));
        Play(1.0);
        ASSERT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
    }
    /// Tobin stood `back` short of (x, z) facing +z, then walked forward until `done` holds.
    template <class F>
    bool WalkInto(float x, float z, float back, F done, double seconds = 2.0)
    {
        Tobin()->SetPosition(x, At().y, z - back);
        Tobin()->SetRotation(0, 0, 0);
        Play(0.3);
        mGame->key_down(kUp);
        const bool held = PlayUntil(done, seconds);
        mGame->key_up(kUp);
        return held;
    }
    /// A frame seen from `eye` toward `at`, the chase camera held back for it.
    void CaptureFrom(const std::string& name, const OMedia3DVector& eye, const OMedia3DVector& at)
    {
        SeenFrom(eye, at, [&] { Capture(name); });
    }
    template <class T>
    static T* Find(const char* tag) { return dynamic_cast<T*>(FindObjectByTag(tag)); }
};
}  // namespace

TEST_F(Hazards, theCoilThrowsTobinBackItsSwitchTurnsItOffTheValveScaldsTheFanPushesTheStalactiteFalls)
{
    IntoTheCave();
    auto* coil = Find<C3DTesla>("TESLA1");
    auto* fan = Find<C3DFan>("FAN1");
    auto* stalactite = Find<C3DStalagtite>("STALACTITE1");
    ASSERT_TRUE(coil && fan && stalactite);
    EXPECT_FALSE(coil->hidden());
    EXPECT_NE(coil->HumChannel, -1) << "the coil hums";

    // The coil: walking into it throws him back, away from it.
    ASSERT_TRUE(WalkInto(mkdemo::kCaveCoilX, mkdemo::kCaveCoilZ, 300, [] { return Tobin()->KnockBackActive != 0; }));
    const float hit = At().z;
    Play(0.4);
    Capture("coil-knockback");
    // Stunned for a second, then thrown.
    ASSERT_TRUE(PlayUntil([] { return Tobin()->KnockBackActive == 0; }, 2));
    Play(0.3);
    EXPECT_LT(At().z, hit - 100.0f) << "thrown back south, away from the coil";
    Play(1.0);

    // Its switch: a press turns the coil off, dark and silent.
    ASSERT_TRUE(WalkInto(mkdemo::kCaveSwitchX, mkdemo::kCaveSwitchZ, 250, [&] { return coil->Active == 0; }));
    Play(0.5);
    EXPECT_TRUE(coil->hidden());
    EXPECT_EQ(coil->HumChannel, -1);
    Capture("coil-off");
    // Now he walks through where it stood.
    ASSERT_FALSE(WalkInto(mkdemo::kCaveCoilX, mkdemo::kCaveCoilZ, 300, [] { return Tobin()->KnockBackActive != 0; }, 1.0));

    // The valve: 10 energy and 10 points.
    Play(1.0);
    const float energy = Energy;
    ASSERT_TRUE(WalkInto(mkdemo::kCaveValveX, mkdemo::kCaveValveZ, 300, [] { return Tobin()->HurtActive != 0; }));
    Play(0.3);
    EXPECT_FLOAT_EQ(Energy, energy - 10.0f);
    Capture("valve-hurt");

    // The fan: standing behind it he drifts away along its axis.
    Play(5.5);  // past his hurt
    ASSERT_EQ(fan->BladeSpeed, fan->FanSpeed) << "up to speed by now";
    Tobin()->SetPosition(mkdemo::kCaveFanX, At().y, mkdemo::kCaveFanZ - 500);
    Tobin()->SetRotation(0, 0, 0);
    Play(0.2);
    const float before = At().z;
    Play(1.0);
    CaptureFrom("fan-push", OMedia3DVector(mkdemo::kCaveFanX - 900, 500, mkdemo::kCaveFanZ - 900, 1),
                OMedia3DVector(mkdemo::kCaveFanX, 150, mkdemo::kCaveFanZ - 400, 1));
    EXPECT_LT(At().z, before - 50.0f) << "pushed away from the fan's back";
    EXPECT_NEAR(At().x, mkdemo::kCaveFanX, 60.0f);

    // The stalactite: walking under it drops it; it falls, vanishes and throws its rocks.
    EXPECT_FALSE(stalactite->hidden());
    const float high = stalactite->GetPosition().y;
    ASSERT_TRUE(WalkInto(mkdemo::kCaveStalactiteX, mkdemo::kCaveStalactiteZ, 300,
                         [&] { return stalactite->GetPhysicsActive(); }));
    Play(0.15);
    const OMedia3DVector side(mkdemo::kCaveStalactiteX - 900, 400, mkdemo::kCaveStalactiteZ - 700, 1);
    CaptureFrom("stalactite-falls", side, stalactite->GetPosition());
    EXPECT_LT(stalactite->GetPosition().y, high);
    ASSERT_TRUE(PlayUntil([&] { return stalactite->HasLanded != 0; }, 4));
    EXPECT_TRUE(stalactite->hidden());
    Play(0.2);
    for (C3DRock* rock : stalactite->Rocks) {
        ASSERT_NE(rock, nullptr);
        EXPECT_FALSE(rock->hidden());
    }
    CaptureFrom("stalactite-rocks", side, stalactite->GetPosition());
}
