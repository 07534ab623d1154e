/*
 * Each test writes the shared input and game globals (KeyDown, the mouse buttons, MenuOpen, the
 * sound channels), steps a car, scooter or tank by hand and reads the result back from the
 * vehicle, its rider or those globals. Update covers the engine sound, jumping and the carried
 * rider, UpdateCamera covers the camera keys, driving and getting out, and HitSurface covers
 * walls. Because the globals outlive a vehicle, several tests put back the keys or channels they
 * changed before going on. Speeds are set directly, so no test has to drive a vehicle up to them.
 */
#include "game/vehicles/Car.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/levels/ObjectFactory.h"
#include "game/objects/3DAnimated.h"
#include "game/vehicles/VehicleServices.h"
#include "game/vehicles/VehicleTestSupport.h"

namespace {

constexpr int kVkUp = 38, kVkDown = 40, kVkInsert = 45, kVkNumpad0 = 96, kVkBack = 8;

/// A rider that records the sequences it is given.
class CRider : public C3DAnimated {
public:
    // Only the name is kept and the base is not called, so the last entry is the sequence most
    // recently asked for.
    void SetSequence(const char* name, int flag) override
    {
        (void)flag;
        sequences.emplace_back(name);
    }
    std::vector<std::string> sequences;
};

using CarTest = VehicleTest;

// At 190 the loop plays 5100 above its base of 11025, at 16125; at -594 the drop is cut off at
// 7000.
TEST_F(CarTest, theEngineTracksTheSpeedAndNeverDropsBelowSevenThousand)
{
    ObjectSoundsOn = 1;
    const struct {
        float speed;
        int32_t frequency;
    } rows[] = {{0.0f, 11025}, {190.0f, 11025 + 5100}, {-594.0f, 7000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.speed);
        C3DCar car;
        car.EngineChannel = 5;  // a loop already playing
        car.SetFloat8(row.speed);
        car.Update(1.0f / 30.0f);
        EXPECT_EQ(SoundChannels[5].BaseFrequency, row.frequency);
    }
    // The channel table is shared by the whole program, so the frequency written by the last row
    // is cleared.
    SoundChannels[5].BaseFrequency = 0;
}

// The roll is half the steering angle with its sign turned: 45 gives -22.5, reached in one call
// since Drive takes no time step.
TEST_F(CarTest, theBodyLeansAwayFromTheTurn)
{
    C3DCar car;
    car.SteerAngle = 45.0f;
    car.Drive();
    EXPECT_FLOAT_EQ(car.GetRotation().z, -22.5f);
}

TEST_F(CarTest, aCarBrakesOnlyWithTheDownArrowAndKeepsItsCamera)
{
    C3DVehicle plain;
    C3DCar car;
    // Both vehicles get the same wheel contact, so the differing answers below come from the input
    // alone.
    plain.RearWheelsOnGround = car.RearWheelsOnGround = 2;
    SecondaryButtonDown = 1;
    EXPECT_TRUE(plain.IsBraking());
    EXPECT_FALSE(car.IsBraking());
    SecondaryButtonDown = 0;
    KeyDown[kVkDown] = 1;
    EXPECT_TRUE(car.IsBraking());
    ClearInput();

    GameViewPort = new CGameViewPort(nullptr);
    for (int key : {'1', '5', '7', 'C', 'V', 'X'}) {
        KeyDown[key] = 1;
        car.UpdateCamera(1.0f / 30.0f);
        EXPECT_EQ(car.CameraMode, 1) << char(key);
        KeyDown[key] = 0;
    }
    // Mode 8 lasts only while B is down; the first step after the release returns to mode 1.
    KeyDown['B'] = 1;
    car.UpdateCamera(1.0f / 30.0f);
    EXPECT_EQ(car.CameraMode, 8);
    KeyDown['B'] = 0;
    car.UpdateCamera(1.0f / 30.0f);
    EXPECT_EQ(car.CameraMode, 1);
}

TEST_F(CarTest, aPlacedVehicleResetsWhereTheLevelPutIt)
{
    C3DTank tank;
    tank.SetDesignPosition(1200, 40, -800);
    tank.SetDesignRotation(0, 90, 0);
    // Moves the live position off the design one, so the reset has something to undo.
    tank.SetPosition4(5, 5, 5, 1);
    tank.ResetObject();
    EXPECT_EQ(tank.GetPosition(), OMedia3DVector(1200, 40, -800));
    EXPECT_EQ(tank.GetRotation(), OMedia3DVector(0, 90, 0));
}

TEST_F(CarTest, oneJumpPerPressFromEachJumpInput)
{
    // -1 is no key code here; it selects the secondary mouse button in the press helper.
    for (int input : {kVkInsert, kVkNumpad0, -1}) {
        SCOPED_TRACE(input);
        C3DJeep jeep;
        CRider rider;
        jeep.Driver = &rider;
        jeep.SetOnGround(true);
        auto press = [&](bool down) {
            if (input < 0)
                SecondaryButtonDown = down;
            else
                KeyDown[input] = down;
        };
        press(true);
        jeep.Update(1.0f / 30.0f);
        EXPECT_FLOAT_EQ(jeep.GetImpulse().y, 700.0f);
        // The impulse is zeroed by hand so that a repeated jump would show up as 700 again.
        jeep.SetImpulse(0, 0, 0);
        jeep.Update(1.0f / 30.0f);
        EXPECT_FLOAT_EQ(jeep.GetImpulse().y, 0.0f) << "held: no second jump";
        press(false);
        // The release must be seen by an Update of its own before the next press counts as a new
        // jump.
        jeep.Update(1.0f / 30.0f);
        press(true);
        jeep.Update(1.0f / 30.0f);
        EXPECT_FLOAT_EQ(jeep.GetImpulse().y, 700.0f);
        ClearInput();
    }
}

TEST_F(CarTest, theRiderScootsFromTenAndStopsBelowWithinAThirdOfASecond)
{
    const struct {
        float speed;
        const char* sequence;
    } rows[] = {{9.9f, "SCOOTSTOP"}, {10.0f, "SCOOT"}, {400.0f, "SCOOT"}};
    for (const auto& row : rows)
        for (float dt : kFrameTimes) {
            SCOPED_TRACE(testing::Message() << row.speed << " " << dt);
            C3DJeep jeep;
            CRider rider;
            jeep.Driver = &rider;
            jeep.SetPhysicsActive(false);  // the speed stays as set
            // The bound makes the updates cover more than 0.3 s at whatever frame time is used:
            // with dt = 1/30 it is 0.35, which gives 11 updates.
            for (float t = 0.0f; t < 0.3f + 1.5f * dt; t += dt) {
                // Set again before every update, so the 10.0 threshold is compared with exactly
                // the row's speed.
                jeep.SetFloat8(row.speed);
                jeep.Update(dt);
            }
            ASSERT_FALSE(rider.sequences.empty());
            EXPECT_EQ(rider.sequences.back(), row.sequence);
            EXPECT_EQ(rider.GetPosition(), jeep.GetPosition());
        }
}

TEST_F(CarTest, aScooterWithoutADriverStaysAtRestAndNeverCrashes)
{
    C3DJeep jeep;
    EXPECT_FALSE(jeep.CrashOnImpact);
    jeep.SteerAngle = 30.0f;
    jeep.SetFloat8(500.0f);
    jeep.Update(1.0f / 30.0f);
    EXPECT_EQ(jeep.GetFloat8(), 0.0f);
    EXPECT_EQ(jeep.SteerAngle, 0.0f);
    jeep.SetFloat8(800.0f);
    jeep.SetVelocity(0, 0, 800.0f);
    // The surface normal points along -z against a velocity along +z, a head-on hit at 800 that
    // still must not crash it.
    jeep.HitSurface(OMedia3DVector(0, 0, -1, 0), nullptr);
    EXPECT_FALSE(jeep.Crashed);
}

TEST_F(CarTest, aScooterPushingAWallKeepsACrawlOnlyWithTheThrottle)
{
    // HitSurface is given no time step, so the frame length is set through the global.
    FrameDelta = 1.0f / 30.0f;
    for (bool throttle : {true, false}) {
        C3DJeep jeep;
        jeep.SetFloat8(240.0f);
        jeep.SetVelocity(0, 0, 240.0f);
        KeyDown[kVkUp] = throttle;
        jeep.HitSurface(OMedia3DVector(0, 0, -1, 0), nullptr);
        // With the throttle down one hit takes 10 off 240; without it the speed is left alone.
        EXPECT_FLOAT_EQ(jeep.GetFloat8(), throttle ? 230.0f : 240.0f);
    }
}

TEST_F(CarTest, restingClearsTheDriverTheEngineAndTheCollisionFlag)
{
    ObjectSoundsOn = 1;
    C3DJeep jeep;
    CRider rider;
    BoardVehicle(&jeep, &rider);
    EXPECT_TRUE(jeep.HasRider());
    // A made-up channel stands in for a playing loop, so that resting has one to forget.
    jeep.EngineChannel = 7;
    ReadyScooter(&jeep, false);
    EXPECT_FALSE(jeep.HasRider());
    EXPECT_EQ(jeep.EngineChannel, -1);
    EXPECT_FALSE(jeep.GetDesignCollisionEnabled());
    // The next frame neither carries him back nor starts the engine again.
    rider.SetPosition4(900, 0, 900, 1);
    jeep.Update(1.0f / 30.0f);
    EXPECT_EQ(rider.GetPosition(), OMedia3DVector(900, 0, 900));
    EXPECT_EQ(jeep.EngineChannel, -1);
    jeep.Resume();
    EXPECT_EQ(jeep.EngineChannel, -1) << "resume stays silent";
}

TEST_F(CarTest, aMadeScooterStaysHiddenUntilMadeReady)
{
    CGameObject* made = CreateObject(kJeepCode);
    auto* jeep = dynamic_cast<C3DJeep*>(made);
    ASSERT_NE(jeep, nullptr);
    SetUpMadeScooter(jeep);
    EXPECT_TRUE(jeep->hidden());
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(jeep->Wheels[i], nullptr);
        EXPECT_TRUE(jeep->Wheels[i]->hidden());
    }
    // Slots 0 and 3 are opposite corners, so these two checks cover both axles and both sides.
    EXPECT_EQ(jeep->WheelOffsets[0], OMedia3DVector(-3, 1, 73));
    EXPECT_EQ(jeep->WheelOffsets[3], OMedia3DVector(3, 1, -30));
    ReadyScooter(jeep, true);
    EXPECT_FALSE(jeep->hidden());
    EXPECT_FALSE(jeep->Wheels[2]->hidden());
}

TEST_F(CarTest, sixWheelsReplaceTheFourWithoutLeavingAnyBehind)
{
    C3DCar car;
    car.SetupCar4(100, -100, 50, 50, 10, 1, 1);
    const size_t withFour = CObjectList::Count();
    // The arguments run first, third, then second axle, while the slots run front to back. The 0
    // and 80 given last in their groups therefore land in slot 3, on the middle axle, and -200 and
    // 70 in slot 5, on the rear one.
    car.SetupCar6(200, -200, 0, 60, 70, 80, 12, 1, 3, 2);
    // Six wheels in place of four is a net gain of two objects; a larger count would mean old
    // wheels were still listed.
    EXPECT_EQ(CObjectList::Count(), withFour + 2);
    EXPECT_EQ(car.WheelOffsets[0], OMedia3DVector(-60, 12, 200));
    EXPECT_EQ(car.WheelOffsets[3], OMedia3DVector(80, 12, 0));
    EXPECT_EQ(car.WheelOffsets[5], OMedia3DVector(70, 12, -200));
    EXPECT_FLOAT_EQ(car.Wheels[4]->GetDesignRadius(), 80.0f);
}

TEST_F(CarTest, theTankWaitsForMenusAndBackspaceLetsItsDriverOut)
{
    C3DTank tank;
    EXPECT_EQ(tank.ObjectID, kTankCode);
    EXPECT_FLOAT_EQ(tank.GetDesignRadius(), 150.0f);
    EXPECT_EQ(tank.WheelOffsets[0], OMedia3DVector(-80, 14, 159));
    CRider rider;
    BoardVehicle(&tank, &rider);
    CameraTarget = &tank;
    tank.RearWheelsOnGround = 2;
    KeyDown[kVkUp] = 1;
    // The throttle stays down through both camera steps, so the menu flag is the only thing that
    // changes between them.
    MenuOpen = 1;
    tank.UpdateCamera(1.0f / 30.0f);
    EXPECT_EQ(tank.GetFloat8(), 0.0f) << "no driving under a menu";
    MenuOpen = 0;
    tank.UpdateCamera(1.0f / 30.0f);
    EXPECT_GT(tank.GetFloat8(), 0.0f);
    KeyDown[kVkUp] = 0;
    tank.Update(1.0f / 30.0f);
    EXPECT_NEAR(rider.GetPosition().y, tank.GetPosition().y + 100.0f, 1e-3f) << "he rides on it";
    KeyDown[kVkBack] = 1;
    tank.UpdateCamera(1.0f / 30.0f);
    EXPECT_EQ(tank.Driver, nullptr);
    // He must land farther out than the tank's design radius of 150, not merely lose the link to
    // it.
    EXPECT_GT((rider.GetPosition() - tank.GetPosition()).quick_magnitude(), 200.0f);
}

}  // namespace
