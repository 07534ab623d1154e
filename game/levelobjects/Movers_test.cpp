/*
 * Checks the moving level objects by creating them, feeding them contacts and fixed time steps,
 * and comparing positions, flags, score and sounds with values worked out by hand. The first
 * fixture supplies Tobin as a rider and builds movers at a known design position; the second
 * builds moving targets and records the sounds they play. Tests drive Update, Touch and UnTouch
 * directly, so the order of those calls within a test stands in for the frame order of the game.
 */
#include "game/levelobjects/Movers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/levelobjects/GadgetPickups.h"
#include "game/levelobjects/PickupItem.h"
#include "game/levelobjects/PickupTestSupport.h"
#include "game/levelobjects/RideTestSupport.h"
#include "game/levelobjects/Trophy.h"
#include "game/player/GadgetSprites.h"

using namespace ride_test;

namespace {
constexpr float kDt = 0.25f;  // exact in binary, so the tables land on their rows

class MoversTest : public RideTest {
protected:
    // The properties are set before ResetObject, which reads ItemClosed to choose the starting
    // height. The caller deletes the mover.
    C3DMover* Mover(int32_t closed, float speed = 5.0f, float openTime = 3.0f)
    {
        auto* m = new C3DMover;
        m->SetDesignPosition(100, 50, -200);
        m->ItemClosed = closed;
        m->DoorSpeed = speed;
        m->OpenTime = openTime;
        m->ResetObject();
        return m;
    }
    // Measured from the design position, so 0 is closed and 500 is fully open.
    static float Height(CGameObject* m) { return m->GetPosition().y - m->GetDesignPosition().y; }
};

}  // namespace

TEST_F(MoversTest, aMoverStoredOpenStartsUpAndNextStateMovesItOverDoorSpeed)
{
    C3DMover* m = Mover(0);
    EXPECT_FLOAT_EQ(Height(m), 500);
    EXPECT_EQ(m->Travel.Closed, 0);
    m->NextState(1);  // lower it: 5 s
    // 500 in 5 s is 100 a second: after 1 s it stands at 400. The row at 6 s shows that it stops
    // at the bottom.
    const struct {
        float at;
        float height;
    } rows[] = {{1, 400}, {2.5f, 250}, {5, 0}, {6, 0}};
    float t = 0;
    for (const auto& row : rows) {
        // The rows hold times since the start, so only the gap since the previous row is run: 1,
        // 1.5, 2.5 and 1 s.
        Run(m, row.at - t, kDt);
        t = row.at;
        EXPECT_NEAR(Height(m), row.height, 0.01f) << row.at << " s";
    }
    EXPECT_FLOAT_EQ(m->GetPosition().x, 100);
    EXPECT_FLOAT_EQ(m->GetPosition().z, -200);
    delete m;
}

TEST_F(MoversTest, nextStateHalfwayReversesItFromWhereItIsAndItsCurrentValueDoesNothing)
{
    C3DMover* m = Mover(1);
    EXPECT_FLOAT_EQ(Height(m), 0);
    m->NextState(0);  // open: 5 s up
    Run(m, 2.5f, kDt);
    EXPECT_NEAR(Height(m), 250, 0.01f);
    m->NextState(0);  // its current value, mid-move: nothing
    EXPECT_FLOAT_EQ(m->Travel.Left, 2.5f);
    // 3.5 s of the 5 s climb are done now: 500 * 3.5 / 5 = 350.
    Run(m, 1.0f, kDt);
    EXPECT_NEAR(Height(m), 350, 0.01f);
    m->NextState(1);  // reversed where it is: 3.5 s up means 3.5 s down
    EXPECT_FLOAT_EQ(m->Travel.Left, 3.5f);
    // One step of 0.25 s leaves 3.25 s of travel: 500 * 3.25 / 5 = 325.
    m->Update(kDt);
    EXPECT_NEAR(Height(m), 325, 0.01f);
    Run(m, 3.25f, kDt);
    EXPECT_NEAR(Height(m), 0, 0.01f);
    // The mover is closed at this point, so the toggle opens it.
    m->NextState(7);  // any other value toggles
    EXPECT_EQ(m->Travel.Closed, 0);
    delete m;
}

TEST_F(MoversTest, anOpenMoverClosesByItselfAfterOpenTime)
{
    C3DMover* m = Mover(0, 2.0f, 3.0f);
    Run(m, 3.0f, kDt);
    EXPECT_EQ(m->Travel.Closed, 0);  // not yet more than 3 s
    // One step past 3 s flips the state to closed; the way down then takes the 2 s run below.
    m->Update(kDt);
    EXPECT_EQ(m->Travel.Closed, 1);
    Run(m, 2.0f, kDt);
    EXPECT_NEAR(Height(m), 0, 0.01f);
    Run(m, 10.0f, kDt);  // a closed mover stays closed
    EXPECT_EQ(m->Travel.Closed, 1);
    EXPECT_NEAR(Height(m), 0, 0.01f);
    delete m;
}

TEST_F(MoversTest, aDoorSpeedOfZeroOrLessGoesToTheEndAtOnce)
{
    // Zero and negative speeds are both tried, since a division by DoorSpeed could give an
    // infinite or reversed height.
    for (float speed : {0.0f, -3.0f}) {
        SCOPED_TRACE(speed);
        C3DMover* m = Mover(1, speed);
        m->NextState(0);
        m->Update(kDt);
        EXPECT_FLOAT_EQ(Height(m), 500);
        EXPECT_TRUE(std::isfinite(m->GetPosition().y));
        m->NextState(1);
        m->Update(kDt);
        EXPECT_FLOAT_EQ(Height(m), 0);
        delete m;
    }
}

TEST_F(MoversTest, tobinRidesItKeepingHisXAndZAndStepsOffFree)
{
    C3DMover* m = Mover(1, 4.0f);
    // Ten above the slab and falling, to show that the touch itself snaps him to y 50 and clears
    // his fall speed.
    tobin->SetPosition(130, 60, -180);
    tobin->SetVelocity(20, -300, 5);
    Touch(m, tobin);
    EXPECT_EQ(m->Rider, tobin);
    EXPECT_FLOAT_EQ(tobin->GetPosition().y, 50);
    EXPECT_FLOAT_EQ(tobin->GetVelocity().y, 0);
    m->NextState(0);
    // Eight frames are 2 s, half of the 4 s climb. His walking must survive the carrying, which
    // may overwrite only his height.
    for (int frame = 1; frame <= 8; ++frame) {
        m->Update(kDt);
        tobin->MoveBy(3, 0, -2);  // he walks about on it
        EXPECT_EQ(tobin->ForcedOnGround, 1);
        EXPECT_FLOAT_EQ(tobin->GetAcceleration().y, 800);  // gravity cancelled
    }
    // The height he gets each frame is the one the mover had before its move that frame.
    EXPECT_NEAR(tobin->GetPosition().y, 50 + 500 * (7 * kDt / 4), 0.01f);
    EXPECT_FLOAT_EQ(tobin->GetPosition().x, 130 + 8 * 3);
    EXPECT_FLOAT_EQ(tobin->GetPosition().z, -180 - 8 * 2);
    m->UnTouch(tobin);
    EXPECT_EQ(tobin->ForcedOnGround, 0);
    EXPECT_EQ(m->Rider, nullptr);
    delete m;
}

TEST_F(MoversTest, anUntouchWhileHeStillStandsOnTheSlabKeepsHimRidingAndSteppingOffEndsIt)
{
    // A slab 300 across, its top on its origin: carried at its own speed he never sweeps into
    // its top, so the contact pass untouches him while he stands on it.
    C3DMover* m = Mover(1, 4.0f);
    // The top corner has y 0, so the slab's top is at its own position and the height test
    // compares his feet with that.
    m->SetBoundsCorner14(-150, -30, -150, 1);
    m->SetBoundsCorner24(150, 0, 150, 1);
    tobin->SetPosition(130, 60, -180);
    Touch(m, tobin);
    m->NextState(0);
    for (int frame = 1; frame <= 8; ++frame) {
        // Update followed by UnTouch plays the worst case, a contact pass that drops him every
        // frame.
        m->Update(kDt);
        m->UnTouch(tobin);
        ASSERT_EQ(m->Rider, tobin) << frame;
        EXPECT_EQ(tobin->ForcedOnGround, 1);
    }
    // He may trail by one frame's climb, 500 * 0.25 / 4 = 31.25, which is less than the standing
    // slack of 40.
    EXPECT_NEAR(tobin->GetPosition().y, m->GetPosition().y, 500 * kDt / 4 + 0.01f) << "carried up";
    m->Update(kDt);
    EXPECT_EQ(m->Rider, tobin) << "out of the touching list, still on the slab";
    // Off its edge, or jumped clear of its top: let go.
    const struct {
        // 200 sideways is past the half width of 150; 60 up is past the slack of 40 while still
        // over the slab. Each case breaks one condition alone.
        float dx, dy;
    } away[] = {{200, 0}, {0, 60}};
    for (const auto& a : away) {
        // The case before has let him go, so he has to touch again to become the rider.
        Touch(m, tobin);
        m->Update(kDt);
        const OMedia3DVector top = m->GetPosition();
        tobin->SetPosition(top.x + a.dx, top.y + a.dy, top.z);
        m->UnTouch(tobin);
        EXPECT_EQ(m->Rider, nullptr) << a.dx << " " << a.dy;
        EXPECT_EQ(tobin->ForcedOnGround, 0);
    }
    delete m;
}

TEST_F(MoversTest, aRiderWhoseContactEndedWithNoUntouchIsLetGo)
{
    C3DMover* m = Mover(1);
    Touch(m, tobin);
    m->Update(kDt);
    ASSERT_EQ(tobin->ForcedOnGround, 1);
    tobin->SetCollisionEnabled(false);  // the rocket ship: the contact pass skips the pair
    m->Update(kDt);
    EXPECT_EQ(m->Rider, nullptr);
    EXPECT_EQ(tobin->ForcedOnGround, 0);
    // Moved far from the slab, so a carry that still ran would pull him back down and show up.
    tobin->SetPosition(0, 900, 0);
    m->Update(kDt);
    EXPECT_FLOAT_EQ(tobin->GetPosition().y, 900);  // not pinned any more
    delete m;
}

TEST_F(MoversTest, aMoverLeavingTheListLetsHimGoAndForgetsHimWhenHeLeavesFirst)
{
    C3DMover* m = Mover(1);
    Touch(m, tobin);
    m->Update(kDt);
    ASSERT_EQ(tobin->ForcedOnGround, 1);
    delete m;
    EXPECT_EQ(tobin->ForcedOnGround, 0);

    m = Mover(1);
    Touch(m, tobin);
    // Deleting him takes him off the object list, and the removal listener must clear Rider; the
    // Update below would otherwise use a dangling pointer.
    delete tobin;
    tobin = nullptr;
    EXPECT_EQ(m->Rider, nullptr);
    m->Update(kDt);
    delete m;
}

TEST_F(MoversTest, anAlienOpensIt)
{
    C3DMover* m = Mover(1);
    // The alien type sits in the middle of this class chain, so a guard must count as one as well.
    // He opens the slab but does not become its rider.
    auto* alien = new CNamedObject("C3DAI_C3DENEMY_C3DZORVAN_C3DZORVANGUARD", "GUARD");
    Touch(m, alien);
    EXPECT_EQ(m->Travel.Closed, 0);
    EXPECT_EQ(m->Rider, nullptr);
    delete alien;
    delete m;
}

TEST_F(MoversTest, thePendulumSwingsSwingHeightDegreesAboutZ)
{
    auto* p = new C3DPendulum;
    EXPECT_GE(p->SwingTime, 0.0f);
    EXPECT_LE(p->SwingTime, 2.5f);
    p->SwingHeight = 45;
    // Turns about x and y are given odd values to show that the swing leaves them alone.
    p->SetRotation(10, 30, 0);
    p->SwingTime = 0;
    float low = 0, high = 0;
    // A cycle lasts 2 pi, about 6.28 s, so 8 s passes both extremes wherever it starts.
    for (int i = 0; i < 800; ++i) {  // 8 s at 0.01: more than a cycle
        p->Update(0.01f);
        low = std::min(low, p->GetRotation().z);
        high = std::max(high, p->GetRotation().z);
    }
    EXPECT_NEAR(high, 45, 0.01f);
    EXPECT_NEAR(low, -45, 0.01f);
    EXPECT_FLOAT_EQ(p->GetRotation().x, 10);
    EXPECT_FLOAT_EQ(p->GetRotation().y, 30);
    // A quarter cycle in one big step reaches the peak, so the angle depends on the time and not
    // on the number of steps.
    p->SwingTime = 0;
    p->Update(3.14159265f / 2);
    EXPECT_NEAR(p->GetRotation().z, 45, 0.01f);
    delete p;
}

TEST_F(MoversTest, theFerrisWheelTurnsAndItsChairsHangUprightAt435)
{
    auto* wheel = new C3DFerris;
    wheel->SetDesignPosition(0, 1000, 0);
    wheel->ResetObject();
    // A yaw of 30 makes the test tell apart the turn that chairs copy from the z turn that they
    // must not.
    wheel->SetRotation(0, 30, 0);
    for (C3DFerChair* chair : wheel->Chairs) {
        ASSERT_NE(chair, nullptr);
        EXPECT_FALSE(chair->IsSavedInLevel());
        EXPECT_TRUE(chair->IsA("C3DFERCHAIR"));
    }
    // 20 degrees a second for 0.5 s turns the wheel by 10.
    wheel->Update(0.5f);
    EXPECT_NEAR(wheel->GetRotation().z, 10, 0.01f);
    const float local[4][2] = {{435, 0}, {-435, 0}, {0, 435}, {0, -435}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const OMedia3DVector c = wheel->Chairs[i]->GetPosition();
        const OMedia3DVector want = wheel->LocalToWorld(local[i][0], local[i][1], 0);
        EXPECT_NEAR(c.x, want.x, 0.01f);
        EXPECT_NEAR(c.y, want.y, 0.01f);
        EXPECT_NEAR(c.z, want.z, 0.01f);
        const OMedia3DVector r = wheel->Chairs[i]->GetRotation();
        EXPECT_FLOAT_EQ(r.x, 0);
        EXPECT_FLOAT_EQ(r.y, 30);
        EXPECT_FLOAT_EQ(r.z, 0);
        // 435 from the hub whatever the turn.
        const float dx = c.x - 0, dy = c.y - 1000, dz = c.z - 0;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 435, 0.05f);
    }
    // A chair deleted first (the editor's Delete): the wheel forgets it and places the others.
    C3DFerChair* gone = wheel->Chairs[2];
    // Slot 2 is cleared through the removal listener. Slot 3 comes after it, so its position shows
    // that Update passes over the gap and goes on.
    delete gone;
    EXPECT_EQ(wheel->Chairs[2], nullptr);
    wheel->Update(0.5f);
    EXPECT_NEAR(wheel->Chairs[3]->GetPosition().y, wheel->LocalToWorld(0, -435, 0).y, 0.01f);
    delete wheel;  // the chairs stay for the level swap
}

// ---- the moving target

namespace {
class TargetTest : public pickup_test::PickupTest {
protected:
    C3DMovingTarget* Target(const char* activate = "none")
    {
        auto* t = new C3DMovingTarget;
        std::snprintf(t->ActivateObject, sizeof t->ActivateObject, "%s", activate);
        t->ResetObject();
        return t;
    }
    // Asks the drawn element whether it is hidden, not the target's own Hidden flag.
    static bool Hidden(CGameObject* o) { return dynamic_cast<OMediaElement*>(o)->hidden(); }
};
}  // namespace

TEST_F(TargetTest, itRunsFromStartToDestOverAndOverAndStandsWhenTheyAreOnePlace)
{
    C3DMovingTarget* t = Target();
    t->StartPosX = 0;
    t->DestPosX = 1000;
    t->Speed = 200;
    t->SetPosition(0, 0, 0);
    t->Update(0.1f);
    EXPECT_NEAR(t->GetVelocity().x, 200, 1.0f);  // quick_magnitude is near the length
    // 50 short of the destination, inside the arrival distance of 100.
    t->SetPosition(950, 0, 0);
    t->Update(0.1f);
    EXPECT_FLOAT_EQ(t->GetPosition().x, 0);  // within 100: back to the start
    // The all-zero defaults: on its destination it stands, with a finite velocity.
    C3DMovingTarget* still = Target();
    still->SetPosition(0, 0, 0);
    still->Update(0.1f);
    const OMedia3DVector v = still->GetVelocity();
    EXPECT_FLOAT_EQ(v.x, 0);
    EXPECT_FLOAT_EQ(v.y, 0);
    EXPECT_FLOAT_EQ(v.z, 0);
    EXPECT_FLOAT_EQ(still->GetAcceleration().y, -CPhysics::Gravity.y);
    delete t;
    delete still;
}

TEST_F(TargetTest, onlyTheThrownBallScoresAndNotWhileHidden)
{
    C3DMovingTarget* t = Target("NOBODY");
    auto* pickup = new C3DBaseballPickup;
    Touch(t, pickup);
    EXPECT_EQ(Score, 0);
    EXPECT_FALSE(Hidden(t));
    auto* ball = new C3DBaseball;
    Touch(t, ball);
    EXPECT_EQ(Score, 10);
    EXPECT_TRUE(Hidden(t));
    EXPECT_EQ(sound.Ids(), std::vector<int32_t>{kTargetMissSound});  // ActivateObject names nothing
    Touch(t, ball);
    EXPECT_EQ(Score, 10);  // hidden
    // 14 of the 15 s leave 1 s on the timer, so the next ball still must not score. The 1.5 s
    // after that take it below zero.
    t->Update(14.0f);
    Touch(t, ball);
    EXPECT_EQ(Score, 10);
    t->Update(1.5f);  // 15 s: shown again
    EXPECT_FALSE(Hidden(t));
    Touch(t, ball);
    EXPECT_EQ(Score, 20);
    delete t;
    delete ball;
    delete pickup;
}

TEST_F(TargetTest, aRespawnTimeOfZeroOrLessShowsItAgainAtItsNextUpdate)
{
    // With these times the timer never blocks a hit, so the second touch proves that the hidden
    // flag does.
    for (float respawn : {0.0f, -2.0f}) {
        SCOPED_TRACE(respawn);
        Fresh();
        C3DMovingTarget* t = Target();
        t->RespawnTime = respawn;
        auto* ball = new C3DBaseball;
        Touch(t, ball);
        EXPECT_TRUE(Hidden(t));
        Touch(t, ball);
        EXPECT_EQ(Score, 10);  // no second score while hidden
        t->Update(0.1f);
        EXPECT_FALSE(Hidden(t));
        Touch(t, ball);
        EXPECT_EQ(Score, 20);
        delete t;
        delete ball;
    }
}

TEST_F(TargetTest, theSixthHitFiresTheTrophyOrPickupItem)
{
    struct Case {
        const char* name;
        CGameObject* (*make)();
        int32_t* (*counter)(CGameObject*);
    };
    // One row for each type that carries a hit counter. The counter is a separate field in the two
    // classes, so each row brings its own way to reach it.
    const Case cases[] = {
        {"trophy", [] { return static_cast<CGameObject*>(new C3DTrophy); },
         [](CGameObject* o) { return &dynamic_cast<C3DTrophy*>(o)->HitCount; }},
        {"pickup item", [] { return static_cast<CGameObject*>(new C3DPickupItem); },
         [](CGameObject* o) { return &dynamic_cast<C3DPickupItem*>(o)->HitCount; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        CGameObject* prize = c.make();
        std::snprintf(prize->ObjectTag, sizeof prize->ObjectTag, "%s", "PRIZE");
        C3DMovingTarget* t = Target("PRIZE");
        // With no waiting time, the short Update after each hit shows the target again and the
        // next ball counts.
        t->RespawnTime = 0;
        auto* ball = new C3DBaseball;
        for (int hit = 1; hit <= 6; ++hit) {
            Touch(t, ball);
            t->Update(0.01f);
            // HitsRequired is left at 5: the count climbs to 5, and the sixth hit fires and puts
            // it back to 0. Six hits at 10 points make the 60 below.
            EXPECT_EQ(*c.counter(prize), hit == 6 ? 0 : hit) << "hit " << hit;
        }
        EXPECT_EQ(Score, 60);
        // A single fire sound shows that the first five hits stayed silent.
        EXPECT_EQ(sound.Ids(), std::vector<int32_t>{kTargetFireSound});
        delete t;
        delete ball;
        delete prize;
    }
}
