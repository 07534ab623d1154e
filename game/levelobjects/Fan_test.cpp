#include "game/levelobjects/Fan.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/levelobjects/HazardTestSupport.h"

using namespace hazard_test;

namespace {
constexpr float kDt = 1.0f / 30.0f;

class FanTest : public HazardTest {
protected:
    /// A fan at the origin facing +z, turning at full speed.
    C3DFan* Running()
    {
        auto* fan = Make<C3DFan>("FAN1");
        Load();
        fan->BladeSpeed = fan->TargetSpeed = 400.0f;
        return fan;
    }
    /// The velocity the controlled stand-in gains in one fan update.
    OMedia3DVector PushOver(C3DFan& fan, const OMedia3DVector& at, float dt)
    {
        tobin->SetPosition4(at.x, at.y, at.z, 1);
        tobin->SetVelocity(0, 0, 0);
        fan.Update(dt);
        return tobin->GetVelocity();
    }
};
}  // namespace

TEST_F(FanTest, switchedOnItRampsTo400InAbout31SecondsAndBackToNothingIn2)
{
    auto* fan = Make<C3DFan>();
    fan->FanOn = 0;
    Load();
    EXPECT_EQ(fan->TargetSpeed, 0.0f);
    CameraTarget = nullptr;
    fan->NextState(5);
    EXPECT_EQ(fan->FanOn, 1);
    int frames = 0;
    while (fan->BladeSpeed < 400.0f && frames < 1000) {
        fan->Update(kDt);
        ++frames;
    }
    EXPECT_NEAR(frames * kDt, 3.1f, 0.05f);
    EXPECT_EQ(fan->BladeSpeed, 400.0f);
    fan->NextState(0);
    EXPECT_EQ(fan->FanOn, 0);
    frames = 0;
    while (fan->BladeSpeed > 0.0f && frames < 1000) {
        fan->Update(kDt);
        ++frames;
    }
    EXPECT_NEAR(frames * kDt, 2.0f, 0.05f);
    // A reset takes the target from FanOn again.
    fan->FanOn = 1;
    fan->ResetObject();
    EXPECT_EQ(fan->TargetSpeed, 400.0f);
}

TEST_F(FanTest, itPushesOnlyWhoStandsBehindItAlongItsAxisByHalfTheBladeSpeedAtHalfRange)
{
    struct Row {
        OMedia3DVector at;
        float vz;  // gained in a frame of 1/30 s
    };
    const Row rows[] = {
        {{0, 0, 500, 1}, 0.0f},      // in front of its face
        {{0, 0, 1400, 1}, 0.0f},
        {{0, 0, -750, 1}, -200.0f},  // behind it, half the range
        {{0, 0, -1500, 1}, 0.0f},    // out of range
        {{0, 0, -375, 1}, -300.0f},
    };
    C3DFan* fan = Running();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.at.z);
        const OMedia3DVector v = PushOver(*fan, r.at, kDt);
        EXPECT_NEAR(v.z, r.vz, 0.01f);
        EXPECT_NEAR(v.x, 0.0f, 0.01f);
        EXPECT_NEAR(v.y, 0.0f, 0.01f);
    }
}

TEST_F(FanTest, thePushIsARatePerSecondTheSameAtEveryFrameRate)
{
    C3DFan* fan = Running();
    // A second at 30, 60 and 120 frames gives the same speed; one frame of 1/60 s half of 1/30's.
    for (int rate : {30, 60, 120}) {
        SCOPED_TRACE(rate);
        tobin->SetPosition4(0, 0, -750, 1);
        tobin->SetVelocity(0, 0, 0);
        for (int i = 0; i < rate; ++i) {
            tobin->SetPosition4(0, 0, -750, 1);
            fan->Update(1.0f / float(rate));
        }
        EXPECT_NEAR(tobin->GetVelocity().z, -6000.0f, 1.0f);
    }
    EXPECT_NEAR(PushOver(*fan, {0, 0, -750, 1}, 1.0f / 60.0f).z, -100.0f, 0.01f);
}

TEST_F(FanTest, whoStandsOnTheFansOwnPositionIsNotPushedAndNothingBecomesNaN)
{
    C3DFan* fan = Running();
    const OMedia3DVector v = PushOver(*fan, {0, 0, 0, 1}, kDt);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_FALSE(std::isnan(tobin->GetPosition().x));
}

TEST_F(FanTest, withRangeZeroOrNobodyInControlItOnlyTurns)
{
    C3DFan* fan = Running();
    fan->FanRange = 0.0f;
    const float before = fan->GetRotation().z;
    EXPECT_EQ(PushOver(*fan, {0, 0, -100, 1}, kDt).z, 0.0f);
    EXPECT_NEAR(fan->GetRotation().z - before, 400.0f * kDt * 0.35f, 1e-3f);
    fan->FanRange = 1500.0f;
    CameraTarget = nullptr;
    fan->Update(kDt);  // nobody to push
}
