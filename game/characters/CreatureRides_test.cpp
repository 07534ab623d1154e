/*
 * Both rides are driven through boarding by touch: the player gets tickets, touches a freshly
 * reset ride, and the tests then step Update and simulate key presses. They check turning rates,
 * the cooldown, the camera target and whether the rider is hidden or turned. Each test deletes the
 * ride it made.
 */
#include "game/characters/CreatureRides.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/levelobjects/RideTestSupport.h"

using namespace ride_test;

namespace {
constexpr float kDt = 0.25f;

class CreatureRidesTest : public RideTest {
protected:
    // The tickets come before the touch because boarding needs one. The caller owns the returned
    // ride.
    template <class T>
    T* Boarded()
    {
        Tickets(1, 3);
        auto* ride = new T;
        ride->ResetObject();
        Touch(ride, tobin);
        return ride;
    }
};
}  // namespace

TEST_F(CreatureRidesTest, theOctopusSpinsAtSixtyRiddenCoolsDownTenSecondsThenIdlesAtTwenty)
{
    auto* octo = Boarded<C3DOctapuke>();
    ASSERT_EQ(octo->Riding, 1);
    Run(octo, 1.0f, kDt);
    EXPECT_NEAR(octo->GetRotation().y, 60, 0.01f);
    EXPECT_TRUE(dynamic_cast<OMediaElement*>(tobin)->hidden());
    Press(EInput::Secondary, true);
    octo->Update(kDt);
    ReleaseAll();
    ASSERT_EQ(octo->Riding, 0);
    EXPECT_FLOAT_EQ(octo->Cooldown, 10);
    // Read after the update that ended the ride, since that update still turned the octopus by 60
    // * 0.25 = 15 degrees.
    const float left = octo->GetRotation().y;
    const struct {
        float at;
        float cooldown;
        float turned;
    } rows[] = {{5, 5, 0}, {10, 0, 0}, {11, 0, 20}, {12, 0, 40}};
    // Row times count from getting off, and Run gets only the difference: 5, 5, 1 and 1 s. The
    // first ten seconds use up the cooldown without a turn, then each second adds 20 degrees.
    float t = 0;
    for (const auto& row : rows) {
        Run(octo, row.at - t, kDt);
        t = row.at;
        EXPECT_NEAR(octo->Cooldown, row.cooldown, 0.01f) << row.at << " s";
        EXPECT_NEAR(octo->GetRotation().y - left, row.turned, 0.01f) << row.at << " s";
    }
    delete octo;
}

TEST_F(CreatureRidesTest, withNoCurrentGameTheOctopusLeavesTheCameraAlone)
{
    CurrentGame = nullptr;
    auto* octo = Boarded<C3DOctapuke>();
    ASSERT_EQ(octo->Riding, 1);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin));
    Press(EInput::Enter, true);
    octo->Update(kDt);
    ReleaseAll();
    EXPECT_EQ(octo->Riding, 0);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin));
    delete octo;
    // Put back last, so the whole ride, deletion included, runs without a current game.
    CurrentGame = game;
}

TEST_F(CreatureRidesTest, theShipSwingsSixtyDegreesEitherWayRiddenOrNotAndTheRiderTurnsWithIt)
{
    auto* ship = new C3DPirate;
    ship->ResetObject();
    ship->PostLoad();
    EXPECT_FLOAT_EQ(ship->GetDesignRadius(), 800);
    ship->SetRotation(0, 45, 0);
    const float half = 3.14159265f / 2;
    ship->Update(half);  // sin = 1
    EXPECT_NEAR(ship->GetRotation().z, 60, 0.01f);
    EXPECT_FLOAT_EQ(ship->GetRotation().y, 45);
    ship->Update(2 * half);  // sin = -1
    EXPECT_NEAR(ship->GetRotation().z, -60, 0.01f);
    Tickets(1, 1);
    Touch(ship, tobin);
    ASSERT_EQ(ship->Riding, 1);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin));  // he stays the controlled object
    // The clock moves from 3 pi/2 to 2 pi, so the ship is about level here, and the 45 degrees
    // about y are the clearer sign that the rider took over its rotation.
    ship->Update(half);
    const OMedia3DVector r = tobin->GetRotation();
    EXPECT_FLOAT_EQ(r.y, ship->GetRotation().y);
    EXPECT_FLOAT_EQ(r.z, ship->GetRotation().z);
    EXPECT_FALSE(dynamic_cast<OMediaElement*>(tobin)->hidden());
    delete ship;
}
