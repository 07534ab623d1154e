/*
 * Pins down the numbers of the flight model shared by the flyer, the rocket ship and the sub. A
 * test sets the global KeyDown table or a craft's own fields, steps the craft and reads its state
 * back. UpdateCamera is the control step, turning input into Speed, Turn and the target attitude;
 * Update turns that state into velocity, acceleration and rotation. Some tests call one of the two
 * alone to keep them apart, others go through Fly. Most repeat over kFrameTimes to separate
 * per-frame amounts from per-second ones. KeyDown outlives a craft, so loops release their keys
 * before building the next one.
 */
#include "game/vehicles/FlyingObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/levelobjects/PickupItem.h"
#include "game/vehicles/FlightTestSupport.h"
#include "game/vehicles/RocketShip.h"
#include "game/vehicles/Sub.h"

namespace {

// Indexes into KeyDown for the arrow keys.
constexpr int kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40;

using CFlyer = CScriptedCraft<C3DFlyingObject>;
using CRocket = CScriptedCraft<C3DRocketShip>;
using CTestSub = CScriptedCraft<C3DSub>;
using FlyingObjectTest = FlightTest;

// Brings a difference of two angles into -180 to 180, so yaws on either side of the full turn
// compare by the short way: 10 - 350 = -340 becomes 20.
float Wrap(float d)
{
    // fmod keeps the sign and leaves less than one full turn, so a single correction below is
    // enough. Exactly 180 and -180 stay as they are.
    d = std::fmod(d, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d < -180.0f)
        d += 360.0f;
    return d;
}

// The lookup by name proves that a property exists; the next pointers prove the order, since each
// property found must directly follow the one before it.
TEST_F(FlyingObjectTest, theTenPropertiesInOrderWithTheThreeClassesDefaults)
{
    const char* names[] = {"MaxHeight", "MaxSpeed",        "AccelRate",  "DecelRate", "UpRate",
                           "DownRate",  "MaxVertVelocity", "NewGravity", "AccelLean", "DecelLean"};
    // The three value tables run parallel to names, so a property added or moved there needs the
    // same change in each of them.
    const float flyer[] = {2500, 1400, 400, 1.0f, 650, -650, 650, 0, 20, -20};
    const float rocket[] = {2500, 1400, 400, 1.0f, 650, -650, 650, 0, 20, -20};  // its ceiling comes by level
    const float sub[] = {4000, 200, 50, 20, 80, -80, 110, 0, 10, -10};
    C3DFlyingObject f;
    C3DRocketShip r;
    C3DSub s;
    const C3DFlyingObject* crafts[] = {&f, &r, &s};
    const float* values[] = {flyer, rocket, sub};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        // Starts empty for each craft, because the chain is compared within one craft. The first
        // property has no predecessor to check.
        const SObjectProperty* previous = nullptr;
        for (int i = 0; i < 10; ++i) {
            const SObjectProperty* p = crafts[c]->FindProperty(names[i]);
            // Must stop the test, as the pointer is dereferenced just below.
            ASSERT_NE(p, nullptr) << names[i];
            EXPECT_EQ(p->type, EDIT_FLOAT);
            EXPECT_FLOAT_EQ(*static_cast<const float*>(p->data), values[c][i]) << names[i];
            if (previous) {
                EXPECT_EQ(previous->next, p) << names[i] << " follows";
            }
            previous = p;
        }
        EXPECT_FLOAT_EQ(crafts[c]->GetDesignFriction(), 0.8f);
        EXPECT_TRUE(crafts[c]->GetDesignCollisionEnabled());
    }
    EXPECT_EQ(f.ObjectID, kFlyingObjectCode);
    EXPECT_EQ(r.ObjectID, kRocketShipCode);
    EXPECT_EQ(s.ObjectID, kSubCode);
}

// The steps equal the default AccelRate, with no dt in them. The rocket gains 400 a frame until
// 1200 + 400 = 1600 is cut to its MaxSpeed of 1400; the sub gains 50 a frame up to 200.
TEST_F(FlyingObjectTest, accelerationIsAFixedAmountEachFrameWhateverTheFrameTime)
{
    for (const float dt : kFrameTimes) {
        SCOPED_TRACE(dt);
        CRocket rocket;
        CTestSub sub;
        KeyDown[kVkUp] = 1;
        const float rocketRows[] = {400, 800, 1200, 1400, 1400};
        const float subRows[] = {50, 100, 150, 200, 200};
        for (int i = 0; i < 5; ++i) {
            Fly(rocket, 1, dt);
            Fly(sub, 1, dt);
            EXPECT_FLOAT_EQ(rocket.Speed, rocketRows[i]) << "frame " << i + 1;
            EXPECT_FLOAT_EQ(sub.Speed, subRows[i]) << "frame " << i + 1;
        }
        ClearInput();
    }
}

// Aloft the amounts are shares of DecelRate taken once a frame: half when coasting near the top
// (sub 200 to 190), a tenth when braking (150 to 148), the whole when braking out of reverse (-50
// to -30). On the ground 500 a second applies, plus DecelRate a second if braking.
TEST_F(FlyingObjectTest, coastingAndBrakingTakeTheirAmountsPerFrameAloftAndPerSecondOnTheGround)
{
    struct Row {
        const char* what;
        bool sub, ground, brake;
        float start, after;  // after one frame of dt; nan: computed with dt below
        float perSecond;     // the part scaled by dt
    };
    // The coasting threshold for the rocket is 0.909 * 1400 = 1272.6, so 1272 lies just under it
    // and must not change. In the ground rows all the loss sits in perSecond: the braked sub at dt
    // 1/30 loses 520 / 30 = 17.3.
    const Row rows[] = {
        {"rocket coasting near the top", false, false, false, 1400, 1399.5f, 0},
        {"rocket coasting just below 0.909 of the top", false, false, false, 1272, 1272, 0},
        {"sub coasting near the top", true, false, false, 200, 190, 0},
        {"rocket braking aloft", false, false, true, 1000, 999.9f, 0},
        {"sub braking aloft", true, false, true, 150, 148, 0},
        {"rocket backing, braked", false, false, true, -50, -49, 0},
        {"sub backing, braked", true, false, true, -50, -30, 0},
        {"rocket braking on the ground", false, true, true, 1000, 1000, -(500 + 1.0f)},
        {"sub braking on the ground", true, true, true, 150, 150, -(500 + 20.0f)},
        {"rocket on the ground, no keys", false, true, false, 1000, 1000, -500},
    };
    for (const float dt : kFrameTimes)
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.what) + " at " + std::to_string(dt));
            CRocket rocket;
            CTestSub sub;
            // The cast gives both branches the base type, so the reference binds to the craft
            // itself and not to a temporary copy.
            C3DFlyingObject& craft = r.sub ? static_cast<C3DFlyingObject&>(sub) : rocket;
            craft.SetOnGround(r.ground);
            craft.Speed = r.start;
            KeyDown[kVkDown] = r.brake;
            // Calls the control step directly, so Speed shows its effect alone.
            craft.UpdateCamera(dt);
            EXPECT_NEAR(craft.Speed, r.after + r.perSecond * dt, 1e-3f);
            ClearInput();
        }
}

// The first second takes 900 to 400. The next would reach -100, so it also proves the stop at 0.
TEST_F(FlyingObjectTest, theGroundTakes500ASecondWhateverTheKeys)
{
    for (const float dt : kFrameTimes)
        for (int key : {0, kVkLeft, kVkRight}) {
            CRocket rocket;
            rocket.SetOnGround(true);
            rocket.Speed = 900.0f;
            // Key 0 stands for no key: its entry is written as 0, and the craft runs without
            // input.
            KeyDown[key] = key != 0;
            Fly(rocket, Frames(1.0f, dt), dt);
            EXPECT_NEAR(rocket.Speed, 400.0f, 0.05f) << dt << " key " << key;
            EXPECT_FLOAT_EQ(rocket.AirTime, 0.0f) << "standing, it is not aloft";
            Fly(rocket, Frames(1.0f, dt), dt);
            EXPECT_FLOAT_EQ(rocket.Speed, 0.0f) << "never below 0";
            ClearInput();
        }
}

// A pitch of 16 acts like the up key (+400 in a frame) and -16 like the brake (500 to 499.9), both
// without dt. The pitch itself returns at 20 a second, but only as far as about 10 either side of
// level.
TEST_F(FlyingObjectTest, theMousePitchPastFifteenSpeedsOrBrakesAndDriftsBackTwentyASecond)
{
    for (const float dt : kFrameTimes) {
        SCOPED_TRACE(dt);
        CRocket forward;
        forward.MousePitch = 16.0f;
        Fly(forward, 1, dt);
        EXPECT_FLOAT_EQ(forward.Speed, 400.0f);
        EXPECT_TRUE(forward.Accelerating);

        CRocket back;
        back.Speed = 500.0f;
        back.MousePitch = -16.0f;
        Fly(back, 1, dt);
        EXPECT_FLOAT_EQ(back.Speed, 499.9f);
        EXPECT_TRUE(back.Braking);

        CRocket drift;
        drift.MousePitch = 30.0f;
        Fly(drift, Frames(1.0f, dt), dt);
        EXPECT_NEAR(drift.MousePitch, 10.0f, 1e-3f) << "20 a second while above 10";
        Fly(drift, Frames(1.0f, dt), dt);
        // The last drift step may start just above 10 and end below it, so the pitch can rest up
        // to one frame's drift, 20 * dt, under 10.
        EXPECT_GT(drift.MousePitch, 10.0f - 20.0f * dt - 1e-3f) << "then it stays by 10";
        EXPECT_LE(drift.MousePitch, 10.0f + 1e-3f);

        CRocket up;
        up.MousePitch = -30.0f;
        // Half a second gives back 10 degrees, which stops short of the limit and shows the same
        // rate for negative pitch.
        Fly(up, Frames(0.5f, dt), dt);
        EXPECT_NEAR(up.MousePitch, -20.0f, 1e-3f);

        CRocket moved;
        moved.MouseY = 300;
        Fly(moved, 1, dt);
        // The drift acts on the sum, and only past 10. With dt 0.05 the mouse adds 15 and 1 comes
        // off, leaving 14; with dt 1/60 it adds 5, which stays.
        const float added = 300.0f * dt;
        EXPECT_NEAR(moved.MousePitch, added > 10.0f ? added - 20.0f * dt : added, 1e-4f)
            << "the mouse adds its motion times dt, then the drift back";
    }
}

// Covers how Update picks VertAccel. Below speed 100 the old value is left alone; from there
// UpRate applies when accelerating, DownRate when braking, and otherwise 160 against the vertical
// motion until it is within 60. At the ceiling a climb gives 0 while a dive still works.
TEST_F(FlyingObjectTest, theHeightIsHeldFromSpeedHundredAndPutBackAtTheCeiling)
{
    struct Row {
        const char* what;
        float speed, y, vy, vertAccelBefore;
        bool accelerating, braking;
        float vertAccel, vyAfter, yAfter;
    };
    const float top = 2500.0f;
    // yAfter stays 0 in the rows that have vertical speed, because Update sets the push and limits
    // the velocity but does not move the craft by it. Only the ceiling rows write the height.
    const Row rows[] = {
        {"speed 99: nothing", 99, 0, 300, 123, false, false, 123, 300, 0},
        {"speed 100 rising: toward level", 100, 0, 300, 0, false, false, -160, 300, 0},
        {"sinking: toward level", 500, 0, -300, 0, false, false, 160, -300, 0},
        {"within 60: level", 500, 0, 59, 77, false, false, 0, 0, 0},
        {"within -60: level", 500, 0, -60, 77, false, false, 0, 0, 0},
        {"accelerating: climb", 500, 0, 0, 0, true, false, 650, 0, 0},
        {"braking: dive", 500, 0, 0, 0, false, true, -650, 0, 0},
        {"too fast up: the limit", 500, 0, 900, 0, true, false, 650, 650, 0},
        {"too fast down: the limit", 500, 0, -900, 0, false, true, -650, -650, 0},
        {"at the ceiling", 500, top + 40, 0, 650, true, false, 0, 0, top},
        {"at the ceiling, braking", 500, top, 0, 0, false, true, -650, 0, top},
    };
    for (const float dt : kFrameTimes)
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.what) + " at " + std::to_string(dt));
            C3DFlyingObject f;
            f.Speed = r.speed;
            f.SetPosition(0, r.y, 0);
            f.SetVelocity(0, r.vy, 0);
            f.VertAccel = r.vertAccelBefore;
            // Set by hand in place of the control step, so keys play no part here.
            f.Accelerating = r.accelerating;
            f.Braking = r.braking;
            f.Update(dt);
            EXPECT_FLOAT_EQ(f.VertAccel, r.vertAccel);
            EXPECT_FLOAT_EQ(f.GetVelocity().y, r.vyAfter);
            EXPECT_FLOAT_EQ(f.GetPosition().y, r.yAfter);
            // The acceleration has to cancel gravity as well, so adding gravity back must leave
            // exactly VertAccel, including the 123 that was left untouched.
            EXPECT_FLOAT_EQ(f.GetAcceleration().y + CPhysics::Gravity.y, r.vertAccel) << "the net vertical push";
        }
}

// Left is positive. 160 a second for 0.2 s gives 32, and another 0.2 s would give 64 but stops at
// 45. Released, 130 a second for 0.2 s takes off 26, and the return ends at 0 without crossing it.
TEST_F(FlyingObjectTest, keysTurnAt160ToFortyFiveAndLetGoAt130AfterwardsButTheMouseTurnStays)
{
    for (const float dt : kFrameTimes) {
        SCOPED_TRACE(dt);
        CRocket r;
        KeyDown[kVkLeft] = 1;
        Fly(r, Frames(0.2f, dt), dt);
        EXPECT_NEAR(r.Turn, 32.0f, 1e-3f);
        Fly(r, Frames(0.2f, dt), dt);
        EXPECT_FLOAT_EQ(r.Turn, 45.0f);
        KeyDown[kVkLeft] = 0;
        Fly(r, Frames(0.2f, dt), dt);
        EXPECT_NEAR(r.Turn, 45.0f - 26.0f, 1e-3f);
        Fly(r, Frames(1.0f, dt), dt);
        EXPECT_FLOAT_EQ(r.Turn, 0.0f);
        KeyDown[kVkRight] = 1;
        Fly(r, Frames(0.1f, dt), dt);
        EXPECT_NEAR(r.Turn, -16.0f, 1e-3f);
        KeyDown[kVkRight] = 0;
        // From -16 the release gives back 13 in 0.1 s, so the return works from the right-hand
        // side too.
        Fly(r, Frames(0.1f, dt), dt);
        EXPECT_NEAR(r.Turn, -3.0f, 1e-3f);

        // 60 a second for half a second makes 30. No turn key was used, so nothing brings the turn
        // back once the mouse rests.
        CRocket m;
        m.MouseX = 60;
        Fly(m, Frames(0.5f, dt), dt);
        EXPECT_NEAR(m.Turn, 30.0f, 1e-3f);
        m.MouseX = 0;
        Fly(m, Frames(1.0f, dt), dt);
        EXPECT_NEAR(m.Turn, 30.0f, 1e-3f) << "the mouse turn stays";
        EXPECT_FALSE(m.TurnKeyUsed);
    }
}

// Update rebuilds the horizontal velocity from Speed along the heading and adds a sideways part:
// 0.2 * 11 / 55 * 1000 = 40. The 0.2 equals 1 less the default friction of 0.8.
TEST_F(FlyingObjectTest, theTurnDriftsTheCraftSidewaysByFrictionTurnAndSpeed)
{
    for (const float dt : kFrameTimes) {
        C3DFlyingObject f;
        f.Speed = 1000.0f;
        f.Turn = 11.0f;
        f.SetVelocity(0, 300, 1000);
        f.Update(dt);
        EXPECT_FLOAT_EQ(f.LastTurn, 11.0f);
        EXPECT_NEAR(f.GetRotation().y, 11.0f * dt, 1e-4f);
        // Taken after Update, since the heading has already turned by 11 * dt and the velocity
        // follows the new one.
        const OMedia3DVector ahead = f.LocalToWorldDirection(0, 0, 1), side = f.LocalToWorldDirection(1, 0, 0);
        const OMedia3DVector v = f.GetVelocity();
        EXPECT_NEAR(v.x * ahead.x + v.z * ahead.z, 1000.0f, 0.5f);
        // The absolute value leaves the side of the drift unchecked; only its size is fixed.
        EXPECT_NEAR(std::fabs(v.x * side.x + v.z * side.z), 0.2f * 11.0f / 55.0f * 1000.0f, 0.1f);
        EXPECT_FLOAT_EQ(v.y, 300.0f) << "the vertical speed is kept";
    }
}

TEST_F(FlyingObjectTest, aSpinTurnsHalfRoundInOneSecondAndLeavesTheVelocityAlone)
{
    for (const float dt : kFrameTimes) {
        SCOPED_TRACE(dt);
        C3DFlyingObject f;
        f.Speed = 1000.0f;
        f.SetVelocity(0, 0, 1000);
        KeyDown['T'] = 1;
        // Yaw may wrap during the spin, so the small wrapped steps are summed instead of comparing
        // the first and last readings.
        float turned = 0.0f, last = 0.0f;
        for (int i = 0; i < Frames(1.0f, dt); ++i) {
            f.Update(dt);
            turned += Wrap(f.GetRotation().y - last);
            last = f.GetRotation().y;
            EXPECT_FLOAT_EQ(f.GetVelocity().z, 1000.0f);
            EXPECT_FLOAT_EQ(f.GetVelocity().x, 0.0f);
        }
        EXPECT_NEAR(turned, 180.0f, 1e-2f);
        EXPECT_LE(f.SpinTimer, 1e-5f);
        // The key is still down here, so a spin that restarted on a held key would show up as a
        // running timer.
        f.Update(dt);
        EXPECT_FLOAT_EQ(f.SpinTimer, 0.0f) << "a held key spins once";
        KeyDown['T'] = 0;

        // No speed was given to this craft, so the key must not start a spin.
        C3DFlyingObject still;
        KeyDown[13] = 1;
        still.Update(dt);
        EXPECT_FLOAT_EQ(still.SpinTimer, 0.0f) << "only while moving";
        KeyDown[13] = 0;
    }
}

// The key is down for the first frame only, so the rest of the roll runs on its timer: 270 * 0.5 =
// 135 degrees after half a second.
TEST_F(FlyingObjectTest, aRollTurns270ASecondAndBarrelRollPickupsSetItsTime)
{
    for (const float dt : kFrameTimes) {
        C3DFlyingObject f;
        f.Speed = 500.0f;
        f.SetVelocity(0, 0, 500);
        KeyDown['R'] = 1;
        f.Update(dt);
        KeyDown['R'] = 0;
        EXPECT_NEAR(f.GetRotation().z, 270.0f * dt, 1e-3f);
        // Starts at 1 because one frame has already run with the key down.
        for (int i = 1; i < Frames(0.5f, dt); ++i)
            f.Update(dt);
        EXPECT_NEAR(f.GetRotation().z, 135.0f, 1e-2f);
    }
    // The tag matches in either case, and only the two known tags set a time. The last row keeps a
    // good tag but changes the object code, which must be enough to refuse it.
    const struct {
        const char* tag;
        int32_t code;
        float timer;
    } rows[] = {{"BARRELROLL", kPickupItemCode, 1.2f}, {"barrelroll2", kPickupItemCode, 2.4f},
                {"BARRELROLL3", kPickupItemCode, 0.0f}, {"BARRELROLL", omt_FourCCFrom("3SPR"), 0.0f}};
    for (const auto& row : rows) {
        C3DFlyingObject f;
        C3DPickupItem pickup;
        std::strcpy(pickup.ObjectTag, row.tag);
        pickup.ObjectID = row.code;
        f.Touched(&pickup);
        EXPECT_FLOAT_EQ(f.RollTimer, row.timer) << row.tag;
    }
}

// One step turns each axis by gain * difference * dt. For the flyer's yaw that is 4 * 20 / 30 =
// 2.67 degrees, and for its roll 3 * -20 / 30 = -2. The sub has lower gains on pitch and roll but
// the same one on yaw.
TEST_F(FlyingObjectTest, theAttitudeClosesEachAxisByItsGainTheShortWayRound)
{
    struct Row {
        bool sub;
        OMedia3DVector from, to;
        float gx, gy, gz;
    };
    const Row rows[] = {
        {false, {0, 350, 0, 1}, {10, 10, 340, 1}, 2, 4, 3},
        {true, {0, 350, 0, 1}, {10, 10, 340, 1}, 1.5f, 4, 0.9f},
    };
    const float dt = 1.0f / 30.0f;
    for (const Row& r : rows) {
        C3DFlyingObject flyer;
        C3DSub sub;
        C3DFlyingObject& f = r.sub ? static_cast<C3DFlyingObject&>(sub) : flyer;
        f.SetRotation(r.from.x, r.from.y, r.from.z);
        f.SetDestination(r.to.x, r.to.y, r.to.z);
        f.RotateToDest = 1;
        f.UpdateRotationToDestination(dt);
        const OMedia3DVector got = f.GetRotation();
        EXPECT_NEAR(got.x, r.gx * 10.0f * dt, 1e-3f);
        EXPECT_NEAR(Wrap(got.y - 350.0f), r.gy * 20.0f * dt, 1e-3f) << "350 to 10 is +20";
        EXPECT_NEAR(Wrap(got.z), r.gz * -20.0f * dt, 1e-3f) << "0 to 340 is -20";
        EXPECT_TRUE(f.RotateToDest);
        // Placed on the target, so the next step finds no difference left and clears the flag that
        // the first step had to keep.
        f.SetRotation(r.to.x, r.to.y, r.to.z);
        f.UpdateRotationToDestination(dt);
        EXPECT_FALSE(f.RotateToDest) << "there: nothing pending";
    }
}

// Pitch aims at AccelLean or DecelLean and yaw at the present heading. Roll aims at minus Turn,
// which after one frame of the left key is 160 / 30 = 5.33.
TEST_F(FlyingObjectTest, theControlStepSetsTheTargetAttitude)
{
    CRocket r;
    KeyDown[kVkUp] = 1;
    KeyDown[kVkLeft] = 1;
    r.SetRotation(0, 77, 0);
    r.UpdateCamera(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(r.Destination.x, 20.0f);
    EXPECT_FLOAT_EQ(r.Destination.y, 77.0f);
    EXPECT_NEAR(r.Destination.z, -160.0f / 30.0f, 1e-4f);
    // Without this the up key would still be held together with the brake.
    ClearInput();
    KeyDown[kVkDown] = 1;
    r.UpdateCamera(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(r.Destination.x, -20.0f);
}

TEST_F(FlyingObjectTest, aResetStopsTheCraftAndRemembersItsYaw)
{
    C3DFlyingObject f;
    // Values other than zero, so that the checks below prove the reset cleared them.
    f.Turn = f.LastTurn = f.VertAccel = 5.0f;
    f.Accelerating = f.Braking = 1;
    f.SetDesignRotation(0, 123, 0);
    f.SetVelocity(1, 2, 3);
    f.ResetObject();
    EXPECT_FLOAT_EQ(f.Turn, 0.0f);
    EXPECT_FLOAT_EQ(f.LastTurn, 0.0f);
    EXPECT_FLOAT_EQ(f.VertAccel, 0.0f);
    EXPECT_FALSE(f.Accelerating);
    EXPECT_FALSE(f.Braking);
    EXPECT_FLOAT_EQ(f.GetVelocity().z, 0.0f);
    EXPECT_TRUE(f.GetIntangible());
    EXPECT_FLOAT_EQ(f.StartYaw, 123.0f);
}

}  // namespace
