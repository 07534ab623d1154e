// The vehicles in the running game on the hub, from the gadget trial's save slot: the scooter
// chosen from the gadget page, ridden and pushed against the house beside the tank, with and
// without the throttle; the tank driven into that house until it crashes, left with Backspace, and found
// where the level placed it after the slot is loaded again. Keys and mouse only; positions are
// read to steer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/Wheel.h"
#include "tests/driver/DemoGameTest.h"

namespace {
constexpr int kUp = 38, kDown = 40, kLeft = 37, kRight = 39, kBackspace = 8;
constexpr float kTankX = 4500, kTankZ = 600;  // where the hub places it, facing the house
constexpr float kHouseWallZ = 1400;           // the house's -z wall, from x 3700 to 5300
constexpr float kWallX = 4100;                // where the scooter meets it, clear of the tank and the door

class Vehicles : public DemoGameTest {
protected:
    Vehicles() : DemoGameTest("gam/level1.gam") {}

    void Capture(const std::string& name) { DemoGameTest::Capture("vehicles-" + name); }
    static C3DTank* Tank() { return dynamic_cast<C3DTank*>(FindObjectByTag("TANK1")); }
    static C3DJeep* Ridden() { return dynamic_cast<C3DJeep*>(CameraTarget); }
    static bool HasControl() { return Tobin() && CameraTarget == static_cast<CGameObject*>(Tobin()); }
    static float HeadingOf(const CGameObject* o, float x, float z)
    {
        const OMedia3DVector p = o->GetPosition();
        return std::atan2(p.x - x, z - p.z) * 180.0f / 3.14159265f;
    }

    /// Drives the vehicle he controls toward (x, z) with the up arrow (let go above `cap`),
    /// steering with the arrows by its heading, until it is within `near` or `stop` holds; the
    /// keys are let go after.
    template <class F>
    bool DriveToward(float x, float z, float near, double seconds, F stop, float cap = 1e9f)
    {
        bool up = true, braking = false;
        int held = 0;
        mGame->key_down(kUp);
        bool done = false;
        for (int i = 0; i < int(seconds * 30) && !done; ++i) {
            CGameObject* v = CameraTarget;
            const OMedia3DVector p = v->GetPosition();
            if (stop() || std::hypot(p.x - x, p.z - z) < near) {
                done = true;
                break;
            }
            const float off = std::remainder(HeadingOf(v, x, z) - v->GetRotation().y, 360.0f);
            const int key = off > 2 ? kLeft : off < -2 ? kRight : 0;
            const bool fast = v->GetFloat8() > cap, tooFast = v->GetFloat8() > 1.3f * cap;
            HoldKey(kUp, !fast, up);
            HoldKey(kDown, tooFast, braking);
            HoldOnly(key, held);
            Frame();
        }
        for (int k : {kUp, kDown, kLeft, kRight})
            mGame->key_up(k);
        Frame();
        return done;
    }
    bool DriveToward(float x, float z, float near, double seconds)
    {
        return DriveToward(x, z, near, seconds, [] { return false; });
    }

    /// From the start round the fair to 350 before the tank, on foot.
    void UpToTheTank()
    {
        const float legs[][2] = {{600, -400}, {2500, -400}, {3300, 300}, {kTankX, 250}};
        for (const auto& l : legs)
            ASSERT_TRUE(WalkTo(l[0], l[1], 60, 20)) << "on the way to the tank, at " << At().x << ", " << At().z;
    }
    /// Up to the tank and into it: he boards it.
    void IntoTheTank()
    {
        UpToTheTank();
        C3DTank* tank = Tank();
        EXPECT_LT(std::hypot(tank->GetPosition().x - kTankX, tank->GetPosition().z - kTankZ), 5.0f)
            << "it waits where it was placed";
        WalkTo(kTankX, kTankZ, 10, 5, [&] { return CameraTarget == static_cast<CGameObject*>(tank); });
        ASSERT_EQ(CameraTarget, static_cast<CGameObject*>(tank)) << "he boards the tank, at " << At().x << ", " << At().z;
        ASSERT_EQ(tank->Driver, static_cast<CGameObject*>(Tobin()));
    }
};
}  // namespace

TEST_F(Vehicles, theScooterFromTheGadgetPageRidesAndAWallHoldsItAtACrawlOnlyWithTheThrottle)
{
    PastTheSplashAndTheWelcome();
    LoadTheGadgetTrial();
    C3DTobin* t = Tobin();
    ASSERT_NE(t->Scooter, nullptr);
    auto* scooter = dynamic_cast<C3DJeep*>(t->Scooter);
    ASSERT_NE(scooter, nullptr);
    EXPECT_TRUE(scooter->hidden()) << "made at the level start, hidden until scooter mode";

    // The scooter from page 0: made ready where the dog stood; he walks into it and rides.
    ChooseGadget(4);
    ASSERT_EQ(PlayerMode, 4);
    EXPECT_FALSE(scooter->hidden());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(scooter->Wheels[i]->hidden()) << "wheel " << i;
    const OMedia3DVector made = scooter->GetPosition();
    WalkTo(made.x, made.z, 40, 10, [] { return Ridden() != nullptr; });
    ASSERT_TRUE(PlayUntil([] { return Ridden() != nullptr; }, 2)) << "he boards it";
    ASSERT_EQ(Ridden(), scooter);
    EXPECT_EQ(scooter->Driver, static_cast<CGameObject*>(t));
    Play(0.5);
    Capture("1-on-the-scooter");

    // Ridden by the up arrow: it rolls on all four wheels and carries him.
    const OMedia3DVector from = scooter->GetPosition();
    ASSERT_TRUE(DriveToward(2400, 400, 150, 12)) << "at " << scooter->GetPosition().x << ", " << scooter->GetPosition().z;
    EXPECT_GT(std::hypot(scooter->GetPosition().x - from.x, scooter->GetPosition().z - from.z), 2000.0f);
    EXPECT_EQ(scooter->WheelsOnGround, 4);
    EXPECT_EQ(t->GetPosition().x, scooter->GetPosition().x);
    EXPECT_EQ(t->GetPosition().z, scooter->GetPosition().z);
    Capture("2-riding");

    // Round onto a line straight at the house's wall, slowly so that it turns inside the gap
    // between the fair and the tank, then into it with the throttle held: from the first contact
    // the wall holds it at a crawl every frame for 2 s.
    const float slow = 500;
    ASSERT_TRUE(DriveToward(kWallX - 400, 350, 120, 10, [] { return false; }, slow));
    ASSERT_EQ(Ridden(), scooter);
    ASSERT_TRUE(DriveToward(kWallX, kHouseWallZ + 2000, 0, 8, [&] { return scooter->GetPosition().z > kHouseWallZ - 250; }, slow))
        << "at " << scooter->GetPosition().x << ", " << scooter->GetPosition().z << " heading " << scooter->GetRotation().y;
    ASSERT_EQ(Ridden(), scooter);
    EXPECT_NEAR(std::remainder(scooter->GetRotation().y, 360.0f), 0.0f, 8.0f) << "nearly square to the wall";
    mGame->key_down(kUp);
    std::vector<float> speeds, zs;
    for (int i = 0; i < 90; ++i) {
        Frame();
        speeds.push_back(scooter->GetFloat8());
        zs.push_back(scooter->GetPosition().z);
    }
    size_t stopped = 1;
    while (stopped < zs.size() && std::fabs(zs[stopped] - zs[stopped - 1]) > 0.5f)
        ++stopped;
    ASSERT_LT(stopped, size_t(20)) << "stopped by the wall, at " << zs.back();
    const float wallZ = zs[stopped];
    EXPECT_LT(wallZ, kHouseWallZ) << "it stays out of the house";
    for (size_t i = stopped; i < stopped + 60; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i - stopped << " against the wall");
        EXPECT_GE(speeds[i], 230.0f);
        // Each frame's report takes up to 3.5 x 1200 / 30 off what it gathers: reported only
        // once, it would gather speed toward its cruise of 1188.
        if (i >= stopped + 10) {
            EXPECT_LE(speeds[i], 230.0f + 600.0f / 30.0f + 0.5f);
        }
        EXPECT_NEAR(zs[i], wallZ, 1.0f) << "held at the wall";
    }
    EXPECT_FALSE(scooter->Crashed) << "the scooter never crashes";
    Capture("3-scooter-held-by-the-wall");

    // The throttle let go: the wall takes nothing; only the rolling drag slows it, by half its
    // speed a second.
    mGame->key_up(kUp);
    float last = scooter->GetFloat8();
    for (int i = 0; i < 60; ++i) {
        Frame();
        const float s = scooter->GetFloat8();
        EXPECT_NEAR(s, last * (1.0f - 0.5f / 30.0f), 0.02f + 1e-3f * last) << "frame " << i << " without the throttle";
        last = s;
    }
    EXPECT_GT(last, 50.0f) << "after 2 s the drag alone leaves it rolling";
    EXPECT_NEAR(scooter->GetPosition().z, wallZ, 5.0f);

    // Ridden into the tank, he stays on the scooter: the tank takes no driver.
    C3DTank* tank = Tank();
    ASSERT_NE(tank, nullptr);
    bool touched = false;
    DriveToward(tank->GetPosition().x, tank->GetPosition().z, 0, 10, [&] {
        const OMedia3DVector p = scooter->GetPosition(), q = tank->GetPosition();
        touched = touched || std::hypot(p.x - q.x, p.z - q.z) < scooter->GetRadius() + tank->GetRadius() + 5.0f;
        return touched || Ridden() != scooter;
    }, slow);
    ASSERT_TRUE(touched) << "at " << scooter->GetPosition().x << ", " << scooter->GetPosition().z;
    Play(0.5);
    EXPECT_EQ(Ridden(), scooter);
    EXPECT_EQ(scooter->Driver, static_cast<CGameObject*>(t));
    EXPECT_EQ(tank->Driver, nullptr);
    EXPECT_EQ(t->GetPosition().x, scooter->GetPosition().x) << "carried by the scooter alone";
}

TEST_F(Vehicles, theTankCrashesIntoTheHouseIsLeftWithBackspaceAndStandsWhereItWasPlacedAfterReloads)
{
    PastTheSplashAndTheWelcome();
    LoadTheGadgetTrial();
    C3DTank* tank = Tank();
    ASSERT_NE(tank, nullptr);
    EXPECT_FALSE(tank->hidden());
    const OMedia3DVector placed = tank->GetPosition();
    EXPECT_EQ(placed.x, kTankX);
    EXPECT_EQ(placed.z, kTankZ);
    EXPECT_EQ(tank->GetRotation().y, 0.0f) << "facing the house";
    Play(1.0);
    EXPECT_EQ(tank->WheelsOnGround, 4) << "it stands on its four wheels";
    EXPECT_NEAR(tank->GetRotation().x, 0.0f, 0.5f) << "level";

    IntoTheTank();
    Play(0.5);
    EXPECT_NEAR(At().y, tank->GetPosition().y + 100.0f, 1.0f) << "carried on top";
    Capture("4-in-the-tank");

    // Straight at the house with the up arrow: a head-on hit above 20 crashes it.
    mGame->key_down(kUp);
    ASSERT_TRUE(PlayUntil([&] { return tank->Crashed != 0; }, 6)) << "at " << tank->GetPosition().z;
    EXPECT_GT(tank->GetPosition().z, kHouseWallZ - 300.0f) << "at the house's wall";
    EXPECT_LT(tank->GetPosition().z, kHouseWallZ);
    EXPECT_EQ(tank->GetFloat8(), 0.0f);
    Play(1.0);
    mGame->key_up(kUp);
    EXPECT_TRUE(tank->Crashed) << "for four seconds";
    Capture("5-the-tank-crashed");

    // Backspace: he climbs out beside it, walks, and the tank stays put without him.
    Press(kBackspace);
    Play(0.3);
    ASSERT_TRUE(HasControl());
    EXPECT_EQ(tank->Driver, nullptr);
    EXPECT_GT(std::hypot(At().x - tank->GetPosition().x, At().z - tank->GetPosition().z), 200.0f);
    TurnTo(HeadingTowards(tank->GetPosition().x, tank->GetPosition().z));
    Play(0.3);
    Capture("6-out-of-the-tank");
    Play(3.0);
    EXPECT_FALSE(tank->Crashed) << "at rest after four seconds";
    const OMedia3DVector left = tank->GetPosition(), before = At();
    WalkTo(before.x - 400, before.z - 300, 40, 4);
    EXPECT_GT(std::hypot(At().x - before.x, At().z - before.z), 300.0f) << "he walks free";
    EXPECT_LT((tank->GetPosition() - left).quick_magnitude(), 1.0f) << "nobody drives it";

    // Loaded again, twice: the tank stands where the level put it, level and at rest.
    for (int reload = 0; reload < 2; ++reload) {
        SCOPED_TRACE(reload);
        LoadTheGadgetTrial();
        C3DTank* again = Tank();
        ASSERT_NE(again, nullptr);
        Play(0.5);
        EXPECT_NEAR(again->GetPosition().x, placed.x, 1.0f);
        EXPECT_NEAR(again->GetPosition().y, placed.y, 1.0f);
        EXPECT_NEAR(again->GetPosition().z, placed.z, 1.0f);
        EXPECT_EQ(again->GetRotation().y, 0.0f);
        EXPECT_NEAR(again->GetRotation().x, 0.0f, 0.5f);
        EXPECT_EQ(again->WheelsOnGround, 4);
        EXPECT_FALSE(again->Crashed);
        EXPECT_EQ(again->Driver, nullptr);
        EXPECT_TRUE(HasControl());
    }
    // Seen from before it, the house behind.
    UpToTheTank();
    TurnTo(HeadingTowards(kTankX, kTankZ));
    Play(0.5);
    EXPECT_NEAR(Tank()->GetPosition().z, kTankZ, 1.0f);
    Capture("7-the-tank-after-reloads");
}
