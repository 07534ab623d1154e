/*
 * Drives vehicles frame by frame under set keys, mouse motion, contacts and floors, and checks the
 * resulting speed, steering, camera and wheel positions. Most of the motion tests run once for
 * each entry of kFrameTimes, because rates are per second and must give the same result whatever
 * the frame length. Keys, FrameDelta, GameViewPort and the terrain held by CPhysics are shared
 * state outside the vehicle, so loops clear or set them again before the next pass. A vehicle is
 * usually reset, put on wheels and given a speed before it is driven.
 */
#include "game/vehicles/Vehicle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/physics/GridTerrain.h"
#include "game/physics/Physics.h"
#include "game/vehicles/VehicleTestSupport.h"

namespace {

// Indexes into KeyDown, by Windows virtual-key code. Letter and digit keys are indexed by their
// character, as in KeyDown['X'].
constexpr int kVkLeft = 37, kVkUp = 38, kVkDown = 40, kVkCtrl = 17;

// The cruise speed stays at 0.66 of the maximum: 2250 gives 1485 and 2700 gives 1782. Adding 100
// to the base raises acceleration by 100 and the maximum by 450.
TEST_F(VehicleTest, theSpeedLimitsFollowTheBaseSpeed)
{
    C3DVehicle v;
    v.SetSpeed(100.0f);
    EXPECT_FLOAT_EQ(v.AccelerationRate, 700.0f);
    EXPECT_FLOAT_EQ(v.BrakeRate, 1200.0f);
    EXPECT_FLOAT_EQ(v.MaxSpeed, 2250.0f);
    EXPECT_FLOAT_EQ(v.CruiseSpeed, 1485.0f);
    v.AddSpeed(100.0f);
    EXPECT_FLOAT_EQ(v.AccelerationRate, 800.0f);
    EXPECT_FLOAT_EQ(v.AccelerationCopy, 800.0f);
    EXPECT_FLOAT_EQ(v.MaxSpeed, 2700.0f);
    EXPECT_FLOAT_EQ(v.CruiseSpeed, 1782.0f);
}

// Per-second rates: the same times give the same speeds at either frame time.
TEST_F(VehicleTest, accelerationAndTurboFollowTheTableAtBothFrameTimes)
{
    for (float dt : kFrameTimes) {
        SCOPED_TRACE(dt);
        {
            C3DVehicle v;
            v.ResetObject();
            PutOnWheels(v);
            KeyDown[kVkUp] = 1;
            Drive(v, 1.0f, dt);
            EXPECT_NEAR(v.GetFloat8(), 700.0f, 0.5f);
            // After 2.1 s at 700 a second the speed is about 1470, just short of the 1485 limit.
            Drive(v, 1.1f, dt);
            EXPECT_LT(v.GetFloat8(), 1485.0f);  // 2.1 s
            // 1485 / 700 is about 2.12 s, so 2.15 s is past the limit and the speed must sit on it
            // exactly, with no overshoot from the last frame.
            Drive(v, 0.05f, dt);
            EXPECT_FLOAT_EQ(v.GetFloat8(), 1485.0f);  // from 2.12 s
            Drive(v, 1.0f, dt);
            EXPECT_FLOAT_EQ(v.GetFloat8(), 1485.0f);
            // The shown speed is not the real one: at the cruise speed of 1485 it already reads
            // the full MaxSpeed.
            EXPECT_FLOAT_EQ(v.ShownSpeed, v.MaxSpeed);
        }
        {
            C3DVehicle v;
            v.ResetObject();
            PutOnWheels(v);
            KeyDown[kVkUp] = KeyDown['X'] = 1;
            Drive(v, 3.0f, dt);
            // Turbo lifts the limit to 1.25 times the cruise speed: 1485 x 1.25 = 1856.25.
            EXPECT_FLOAT_EQ(v.GetFloat8(), 1856.25f);
            EXPECT_TRUE(v.TurboActive);
            // 'X' released while still accelerating: 1200 a second down to 1485, then held.
            KeyDown['X'] = 0;
            Drive(v, 0.1f, dt);
            EXPECT_NEAR(v.GetFloat8(), 1856.25f - 120.0f, 0.5f);
            // The surplus of 371.25 takes about 0.31 s to lose at 1200 a second, so 0.4 s in all
            // is enough. Turbo counts as active until then, not just until the key is released.
            Drive(v, 0.3f, dt);
            EXPECT_FLOAT_EQ(v.GetFloat8(), 1485.0f);
            EXPECT_FALSE(v.TurboActive);
            Drive(v, 0.5f, dt);
            EXPECT_FLOAT_EQ(v.GetFloat8(), 1485.0f);
        }
        ClearInput();
    }
}

// With the wheels steered 45 degrees the vehicle turns 90 degrees a second, and turbo makes that
// 1.5 times as fast.
TEST_F(VehicleTest, theTurningRateGrowsWithSteerAndTurbo)
{
    const struct {
        bool turbo;
        float perSecond;
    } rows[] = {{false, 90.0f}, {true, 135.0f}};
    for (float dt : kFrameTimes)
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << dt << " turbo " << row.turbo);
            C3DVehicle v;
            v.ResetObject();
            PutOnWheels(v);
            v.SteerAngle = 45.0f;
            KeyDown['X'] = row.turbo;
            // Adding 0.5 rounds to the nearest whole frame; a plain cast could lose one when the
            // quotient falls just under a whole number.
            const int frames = int(0.5f / dt + 0.5f);
            for (int i = 0; i < frames; ++i) {
                // Speed and attitude are set again each frame, so that slowing down or tilting
                // cannot alter the turn being measured. Only the yaw carries over.
                Roll(v, 200.0f);
                v.SetRotation(0, v.GetRotation().y, 0);
                const float before = v.GetRotation().y;
                v.UpdateCamera(dt);
                v.Update(dt);
                // At 30 frames a second this is 3 degrees a frame without turbo and 4.5 with it.
                EXPECT_NEAR(v.GetRotation().y - before, row.perSecond * dt, 1e-3f);
            }
            ClearInput();
        }
}

TEST_F(VehicleTest, brakingHoldsASecondAtRestThenReversesWithTheMirror)
{
    for (float dt : kFrameTimes) {
        SCOPED_TRACE(dt);
        C3DVehicle v;
        v.ResetObject();
        PutOnWheels(v);
        Roll(v, 1000.0f);
        KeyDown[kVkDown] = 1;
        Drive(v, dt, dt);
        // The first frame takes 1200 x dt; the simulation's drag then holds off while braking.
        EXPECT_NEAR(v.GetFloat8(), 1000.0f - 1200.0f * dt, 0.01f);
        // 1000 / 1200 is the 0.83 s needed to stop. With the frame already driven the vehicle has
        // just come to rest.
        Drive(v, 1.0f / 1.2f, dt);
        EXPECT_FLOAT_EQ(v.GetFloat8(), 0.0f);
        Drive(v, 0.9f, dt);
        EXPECT_FLOAT_EQ(v.GetFloat8(), 0.0f) << "held at a standstill for one second";
        // The total time at rest now exceeds the one-second hold, which leaves over half a second
        // to reach the reverse limit of 0.4 x 1485 = 594.
        Drive(v, 0.2f + 0.5f, dt);
        EXPECT_FLOAT_EQ(v.GetFloat8(), -594.0f);
        ASSERT_NE(v.MirrorViewport, nullptr);
        const OMediaRect b = v.MirrorViewport->get_bounds();
        // The mirror is centred near the top edge. On a screen 800 wide it is 240 wide and starts
        // at 280.
        EXPECT_EQ(b.width(), int(ScreenWidth * 0.3f));
        EXPECT_EQ(b.height(), int(ScreenHeight * 0.2f + 1.0f));
        EXPECT_EQ(b.left, int(ScreenWidth * 0.5f - b.width() * 0.5f));
        EXPECT_EQ(b.top, 4);
        // Accelerating takes the mirror away in that frame.
        KeyDown[kVkUp] = 1;
        Drive(v, dt, dt);
        EXPECT_EQ(v.MirrorViewport, nullptr);
        ClearInput();
    }
}

TEST_F(VehicleTest, coastingHalvesInAboutOnePointFourSecondsAndStopsNearZero)
{
    for (float dt : kFrameTimes) {
        SCOPED_TRACE(dt);
        C3DVehicle v;
        v.ResetObject();
        PutOnWheels(v);
        Roll(v, 1000.0f);
        Drive(v, 1.4f, dt);
        // The loss is proportional to the speed, unlike the fixed 1200 a second of braking, so the
        // result hardly depends on the frame time.
        EXPECT_NEAR(v.GetFloat8(), 500.0f, 10.0f);
        // Drag alone would only shrink 0.9 a little in one frame. An exact 0 needs a cut-off near
        // zero, and it must work in both directions.
        Roll(v, 0.9f);
        v.Update(dt);
        EXPECT_EQ(v.GetFloat8(), 0.0f);
        Roll(v, -0.9f);
        v.Update(dt);
        EXPECT_EQ(v.GetFloat8(), 0.0f);
    }
}

TEST_F(VehicleTest, keysSteerToTheLimitAndCentreButTheMouseHolds)
{
    for (float dt : kFrameTimes) {
        SCOPED_TRACE(dt);
        CMouseSteered<C3DVehicle> v;
        KeyDown[kVkLeft] = 1;
        // The keys steer at 200 degrees a second: 40 degrees after 0.2 s, and the limit of 45
        // after 0.225 s. Centring in 0.23 s needs the same rate.
        Drive(v, 0.2f, dt);
        EXPECT_LT(v.SteerAngle, 45.0f);
        Drive(v, 0.03f, dt);
        EXPECT_FLOAT_EQ(v.SteerAngle, 45.0f);  // at 0.225 s
        Drive(v, 0.77f, dt);
        EXPECT_FLOAT_EQ(v.SteerAngle, 45.0f);
        KeyDown[kVkLeft] = 0;
        Drive(v, 0.23f, dt);
        EXPECT_FLOAT_EQ(v.SteerAngle, 0.0f);
        v.MouseX = 10;
        // 2 x 10 a second for 0.5 s gives 10 degrees. Once the mouse stops, that angle must stay,
        // where a released key would let it return to 0.
        Drive(v, 0.5f, dt);
        EXPECT_NEAR(v.SteerAngle, 10.0f, 0.01f);  // 2 x dx a second
        v.MouseX = 0;
        Drive(v, 1.0f, dt);
        EXPECT_NEAR(v.SteerAngle, 10.0f, 0.01f);
        ClearInput();
    }
}

TEST_F(VehicleTest, headOnHitsCrashUnlessSwitchedOffAndGlancingHitsSlow)
{
    const OMedia3DVector wall(0, 0, -1, 0);  // facing the vehicle head-on
    {
        C3DVehicle v;
        v.ResetObject();
        Roll(v, 30.0f);
        v.HitSurface(wall, nullptr);
        EXPECT_TRUE(v.Crashed);
        EXPECT_EQ(v.GetFloat8(), 0.0f);
    }
    {
        C3DVehicle v;
        v.ResetObject();
        Roll(v, 20.0f);
        v.HitSurface(wall, nullptr);
        EXPECT_FALSE(v.Crashed) << "20 is not above 20";
    }
    {
        C3DVehicle v;
        v.ResetObject();
        v.CrashOnImpact = 0;
        Roll(v, 1000.0f);
        // HitSurface takes no frame time, so the slowing is scaled by the global FrameDelta, which
        // has to be set first.
        FrameDelta = 1.0f / 30.0f;
        v.HitSurface(wall, nullptr);
        EXPECT_FALSE(v.Crashed);
        // With crashes off, a head-on hit brakes at 3.5 times the brake rate: 3.5 x 1200 / 30 =
        // 140, which leaves 860.
        EXPECT_NEAR(v.GetFloat8(), 1000.0f - 3.5f * 1200.0f / 30.0f, 0.01f);
    }
    for (float dt : kFrameTimes) {
        // 60 degrees off the heading: |cos| 0.5, no crash; c -0.5 x 1.5.
        C3DVehicle v;
        v.ResetObject();
        Roll(v, 1000.0f);
        FrameDelta = dt;
        // The heading is +z, so its dot product with this unit normal is -0.5. The loss is 1.5 x
        // 0.5 x 1200 = 900 a second, or 30 in a frame of 1/30 s.
        v.HitSurface(OMedia3DVector(0.8660254f, 0, -0.5f, 0), nullptr);
        EXPECT_FALSE(v.Crashed);
        EXPECT_NEAR(v.GetFloat8(), 1000.0f - 1.5f * 0.5f * 1200.0f * dt, 0.01f);
    }
}

// The speed value and the velocity vector are set separately here. With a zero velocity there is
// no direction to compare with the wall, so even a head-on normal neither crashes nor slows the
// vehicle.
TEST_F(VehicleTest, aContactWithoutMotionLeavesTheSpeedAlone)
{
    C3DVehicle v;
    v.ResetObject();
    v.SetFloat8(500.0f);
    v.SetVelocity(0, 0, 0);
    FrameDelta = 1.0f / 30.0f;
    v.HitSurface(OMedia3DVector(0, 0, -1, 0), nullptr);
    EXPECT_EQ(v.GetFloat8(), 500.0f);
}

TEST_F(VehicleTest, aCrashLiftsTheCameraAndEndsAtRestAfterFourSecondsWithCollisionOn)
{
    GameViewPort = new CGameViewPort(nullptr);
    for (float dt : kFrameTimes) {
        SCOPED_TRACE(dt);
        GameViewPort->place(0, 0, -300);
        C3DVehicle v;
        v.ResetObject();
        Roll(v, 800.0f);
        v.HitSurface(OMedia3DVector(0, 0, -1, 0), nullptr);
        ASSERT_TRUE(v.Crashed);
        // With collision off the crash cannot end, so the loop can run past the four seconds and
        // still find the vehicle crashed.
        v.SetCollisionEnabled(false);
        float lastY = GameViewPort->y;
        const int frames = int(4.0f / dt + 0.5f);
        // Two extra frames put the end surely beyond four seconds, whatever the rounding of the
        // frame time.
        for (int i = 0; i < frames + 2; ++i) {
            v.Update(dt);
            v.UpdateChaseCamera(dt);
            EXPECT_GE(GameViewPort->y, lastY) << "the camera only climbs";
            lastY = GameViewPort->y;
        }
        EXPECT_GT(GameViewPort->y, 0.0f);
        EXPECT_LT(GameViewPort->y, 500.0f);
        EXPECT_TRUE(v.Crashed) << "stays crashed while collision is off";
        v.SetCollisionEnabled(true);
        // The time is already up, so a single update with collision back on must end the crash and
        // leave both velocity and speed at 0.
        v.Update(dt);
        EXPECT_FALSE(v.Crashed);
        EXPECT_EQ(v.GetVelocity().quick_magnitude(), 0.0f);
        EXPECT_EQ(v.GetFloat8(), 0.0f);
    }
}

TEST_F(VehicleTest, cameraKeysCycleAndLookBackPickTheirModes)
{
    GameViewPort = new CGameViewPort(nullptr);
    C3DVehicle v;
    // Indexed by key: '1' gives mode 6, '5' gives 11 and '9' gives 15. The keys are not cleared
    // between steps, yet each step must give the mode of the key just pressed.
    const int modes[9] = {6, 3, 1, 2, 11, 12, 20, 13, 15};
    for (int k = 0; k < 9; ++k) {
        KeyDown['1' + k] = 1;
        v.UpdateCamera(1.0f / 30.0f);
        EXPECT_EQ(v.CameraMode, modes[k]) << "key " << char('1' + k);
    }
    // Ctrl held: no camera key counts.
    KeyDown[kVkCtrl] = KeyDown['1'] = 1;
    v.UpdateCamera(1.0f / 30.0f);
    // Without Ctrl the '1' key would have chosen mode 6; the mode of the last key, '9', has to
    // remain.
    EXPECT_EQ(v.CameraMode, 15);
    ClearInput();

    v.CameraMode = 6;
    // 'C' goes round 1, 2 and 6 only, starting here from 6.
    const int cycle[] = {1, 2, 6, 1};
    for (int expected : cycle) {
        KeyDown['C'] = 1;
        v.UpdateCamera(1.0f / 30.0f);
        EXPECT_EQ(v.CameraMode, expected);
    }
    KeyDown['V'] = 1;
    v.UpdateCamera(1.0f / 30.0f);
    EXPECT_EQ(v.CameraMode, 2);
    KeyDown['B'] = 1;
    v.UpdateCamera(1.0f / 30.0f);
    EXPECT_EQ(v.CameraMode, 8);
    // A second frame with 'B' still held must not save mode 8 over the saved mode 2, or releasing
    // the key would not lead back to it.
    v.UpdateCamera(1.0f / 30.0f);
    EXPECT_EQ(v.CameraMode, 8);
    KeyDown['B'] = 0;
    v.UpdateCamera(1.0f / 30.0f);
    EXPECT_EQ(v.CameraMode, 2);
    EXPECT_EQ(v.SavedCameraMode, 0);
}

TEST_F(VehicleTest, theDriversViewHidesTheBodyAndModeTwentyLooksDownFromAbove)
{
    GameViewPort = new CGameViewPort(nullptr);
    C3DVehicle v;
    PutOnWheels(v);
    v.SetPosition4(100, 0, 200, 1);
    v.CameraMode = 6;
    v.UpdateChaseCamera(1.0f / 30.0f);
    EXPECT_TRUE(v.hidden());
    EXPECT_TRUE(v.Wheels[0]->hidden());
    EXPECT_FLOAT_EQ(GameViewPort->y, 100.0f);
    v.CameraMode = 20;
    v.UpdateChaseCamera(1.0f / 30.0f);
    // The same vehicle was hidden by the driver's view, so leaving that mode has to show the body
    // and wheels again.
    EXPECT_FALSE(v.hidden());
    EXPECT_FALSE(v.Wheels[3]->hidden());
    EXPECT_FLOAT_EQ(GameViewPort->x, 100.0f);
    EXPECT_FLOAT_EQ(GameViewPort->y, 1000.0f);
    EXPECT_FLOAT_EQ(GameViewPort->z, 200.0f - 500.0f);
    EXPECT_EQ(GameViewPort->anglex, 14336);  // 45 degrees down
}

TEST_F(VehicleTest, overNoGroundTheWheelsHangFifteenBelowAndTheNoseGoesDown)
{
    C3DVehicle v;
    PutOnWheels(v);
    v.SetPosition4(0, 500, 0, 1);
    for (int i = 0; i < 4; ++i)
        v.WheelOffsets[i] = OMedia3DVector(i % 2 ? 40.0f : -40.0f, 10.0f, i < 2 ? 60.0f : -60.0f, 1);
    // Drive places the wheels, Update counts those on the ground, and the next Drive acts on that
    // count. The tilt is therefore checked only after the second Drive.
    v.Drive();
    v.Update(1.0f / 30.0f);  // counts the wheels the last placement left
    EXPECT_EQ(v.WheelsOnGround, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v.Wheels[i]->GetPosition().y, 500.0f + 10.0f - 15.0f, 1e-3f);
        EXPECT_FALSE(v.Wheels[i]->GetOnGround());
    }
    v.Drive();
    // 340 degrees is the same as -20, the nose-down attitude the vehicle now turns toward.
    EXPECT_FLOAT_EQ(v.Destination.x, 340.0f);
    EXPECT_FLOAT_EQ(v.RotateRate, 2.0f);
}

// Each wheel stands on the floor found under its offset point, but never more than 15 below or
// above the offset height: the axle point is 10 up, the wheels' radius 10.
TEST_F(VehicleTest, theWheelsStandOnTheFloorWithinFifteenOfTheirOffset)
{
    const struct {
        float floor, wheelY;
    } rows[] = {
        {-100.0f, -5.0f},  // beyond the probe's reach: 15 below
        {-8.0f, 2.0f},     // a radius above the floor
        {0.0f, 10.0f},
        {12.0f, 22.0f},
        {18.0f, 25.0f},    // 15 above at most
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.floor);
        // Each row starts from empty physics, so that a floor from an earlier row cannot hold the
        // wheels up.
        CPhysics::Reset();
        omt_Ref<OMedia3DShape> floor = omt_MakeRef<OMedia3DShape>();
        // Four corner points at one height make a single flat grid cell, wide enough to lie under
        // all the wheels.
        for (float x : {-1000.0f, 1000.0f})
            for (float z : {-1000.0f, 1000.0f})
                floor->vertices().push_back(OMedia3DVector(x, row.floor, z, 1));
        TriangulateGrid(*floor, 1);
        CPhysics::Add3DTerrain(floor.get());
        C3DVehicle v;
        PutOnWheels(v);
        for (int i = 0; i < 4; ++i) {
            v.WheelOffsets[i] = OMedia3DVector(i % 2 ? 40.0f : -40.0f, 10.0f, i < 2 ? 60.0f : -60.0f, 1);
            v.Wheels[i]->SetRadius(10.0f);
        }
        v.Drive();
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(v.Wheels[i]->GetPosition().y, row.wheelY, 1e-3f) << "wheel " << i;
    }
    CPhysics::Reset();
}

TEST_F(VehicleTest, aBrakedWheelDoesNotRollAndAWheelWithoutSizeNeverDoes)
{
    C3DVehicle v;
    PutOnWheels(v);
    v.SetFollowsGround(false);
    v.SetFloat8(300.0f);
    // This first call places the wheels at the start, so the next one sees a vehicle that has
    // moved 50 along z.
    v.Drive();
    v.SetPosition4(0, 0, 50, 1);
    v.Drive();
    EXPECT_NE(v.Wheels[0]->RollAngle, 0.0f);
    const float rolled = v.Wheels[1]->RollAngle;
    v.Braking = 1;
    v.SetPosition4(0, 0, 100, 1);
    v.Drive();
    // The vehicle moved another 50, but a braked wheel slides and keeps its angle.
    EXPECT_EQ(v.Wheels[1]->RollAngle, rolled);
    v.Braking = 0;
    v.Wheels[2]->SetRadius(0.0f);
    const float before = v.Wheels[2]->RollAngle;
    v.SetPosition4(0, 0, 150, 1);
    v.Drive();
    EXPECT_EQ(v.Wheels[2]->RollAngle, before);
    // A distance divided by a radius of 0 would give an infinite or undefined angle, which would
    // spoil the wheel's rotation.
    EXPECT_TRUE(std::isfinite(v.Wheels[2]->GetRotation().z));
}

TEST_F(VehicleTest, aWheelDeletedFirstLeavesItsSlot)
{
    auto* v = new C3DVehicle;
    PutOnWheels(*v);
    C3DWheel* w = v->Wheels[1];
    // The wheel's destructor tells its owner, which empties the slot. Otherwise Drive would use a
    // dead wheel and the vehicle would delete it a second time.
    delete w;
    EXPECT_EQ(v->Wheels[1], nullptr);
    v->Drive();
    delete v;  // deletes the other three only
}

}  // namespace
