/*
 * Checks the missile-firing turret and helicopter by stepping Update by hand with fixed frame
 * times and reading the pool index, the missiles and the recorded sounds. The fixture supplies one
 * target tagged TOB1 and resets the pause globals around each test. The timing checks rest on the
 * AI clock gaining twice the frame time and on a shot falling due once its period is exceeded, not
 * merely reached.
 */
#include "game/characters/Harrier.h"

#include <gtest/gtest.h>

#include "game/characters/AITestSupport.h"
#include "game/levelobjects/Missile.h"

using namespace ai_test;

namespace {

class HarrierTest : public AITest {
protected:
    void SetUp() override
    {
        AITest::SetUp();
        // Both pause values are globals, so they are put back here and again in TearDown; a pause
        // left over from one test would hold the next one still.
        GamePaused = 0;
        PauseNeverSet = 1;
        target = new CTarget("TOB1", "C3DTobin");
        target->SetPosition(0, 0, 1000);
    }
    void TearDown() override
    {
        GamePaused = 0;
        PauseNeverSet = 1;
        AITest::TearDown();
    }
    template <class T>
    static int Launched(const T* shooter)
    {
        int n = 0;
        for (const C3DMissile* m : shooter->Missiles)
            n += m && m->Flying;
        return n;
    }
    /// Frames of `dt` without moving anything: which frames fired (by the number of missiles
    /// that changed position) is read from `shots`.
    template <class T>
    std::vector<float> Shots(T* shooter, float seconds, float dt)
    {
        std::vector<float> times;
        const int frames = int(seconds / dt + 0.5f);
        for (int i = 1; i <= frames; ++i) {
            // A shot is recognised by NextMissile moving on. The index also moves past an emptied
            // slot, so a due shot that launches nothing would be counted too.
            const int16_t before = shooter->NextMissile;
            shooter->Update(dt);
            if (shooter->NextMissile != before)
                times.push_back(i * dt);
        }
        return times;
    }
    static void Pause(bool paused)
    {
        GamePaused = paused ? 1 : 0;
        PauseNeverSet = 0;
    }

    CTarget* target = nullptr;
};

// ---- the turret

TEST_F(HarrierTest, anAttackingTurretFiresEveryFourAndAHalfClockUnitsAndRecoilsForOnePointEight)
{
    auto* turret = new C3DZorTurret;
    turret->SetDesignPosition(0, 0, 0);
    turret->AIState = AI_ATTACK;
    turret->CurrentState = AI_ATTACK;
    turret->PostLoad();
    // The clock runs at twice real time: 4.5 units are 2.25 s, exceeded on the frame after.
    const std::vector<float> shots = Shots(turret, 5.0f, 0.125f);
    // Each frame adds 0.25 units. Eighteen frames make exactly 4.5, which is not yet past the
    // period, so the shot comes on frame 19 at 2.375 s. The second follows 19 frames later,
    // because the clock starts again from zero; carrying over the spare 0.25 would bring it at
    // 4.625 s.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_FLOAT_EQ(shots[0], 2.375f);
    EXPECT_FLOAT_EQ(shots[1], 4.75f);
    EXPECT_EQ(services.sounds, (std::vector<int32_t>{kTurretFireSound, kTurretFireSound}));

    // Recoil: 100 back along its own axis until the clock passes 1.8 (0.9 s).
    turret->SetRotation(0, 0, 0);
    turret->SetPosition(0, 0, 0);
    turret->Fire(0, 0, 320);
    EXPECT_NEAR(turret->GetPosition().z, -100.0f, 0.01f);
    // The direct call to Fire bypasses the timing in Update, so the clock is zeroed by hand to
    // count the recoil from here.
    turret->AIClock = 0;
    for (int i = 0; i < 7; ++i)
        turret->Update(0.125f);  // 1.75 units
    EXPECT_NEAR(turret->GetPosition().z, -100.0f, 0.01f);
    turret->Update(0.125f);  // 2.0 units
    EXPECT_NEAR(turret->GetPosition().z, 0.0f, 0.01f);

    const C3DMissile* m = turret->Missiles[0];
    EXPECT_EQ(m->Flying, 1);
    EXPECT_FALSE(m->hidden());
    EXPECT_FALSE(m->GetDesignCollidesWithWorld());
    EXPECT_FALSE(m->GetDesignFollowsGround());
    EXPECT_FLOAT_EQ(m->GetDesignRadius(), 50.0f);
}

TEST_F(HarrierTest, theTurretAimsAheadByWhatIsSteered)
{
    CTarget scooter("SCOOT", "C3DJeep");
    CTarget rocket("ROCKET", "C3DRocketShip");
    CTarget other("OTHER", "C3DPod");
    rocket.SetPosition(0, 0, 2000);
    const struct {
        CGameObject* steered;
        float z;
    } rows[] = {{target, 200}, {&scooter, 400}, {&rocket, 700}, {&other, 700}, {nullptr, 700}};
    auto* turret = new C3DZorTurret;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.steered ? r.steered->ObjectTag : "none");
        CameraTarget = r.steered;
        // Set to the limit itself, the clock goes to 4.75 with the next 0.125 s frame and so
        // passes the fire period in every row.
        turret->AIClock = 4.5f;
        turret->Update(0.125f);
        EXPECT_FLOAT_EQ(turret->FollowOffset.x, 0);
        EXPECT_FLOAT_EQ(turret->FollowOffset.z, r.z);
    }
    // CameraTarget is a global and three of the rows pointed it at locals of this test, so it must
    // not outlive them.
    CameraTarget = nullptr;
}

TEST_F(HarrierTest, theTurretsPoolGoesZeroOneTwoZeroAndAnEmptiedSlotFiresNothing)
{
    auto* turret = new C3DZorTurret;
    std::vector<int16_t> order;
    for (int i = 0; i < 4; ++i) {
        order.push_back(turret->NextMissile);
        turret->Fire(0, 0, 320);
    }
    EXPECT_EQ(order, (std::vector<int16_t>{0, 1, 2, 0}));
    EXPECT_EQ(Launched(turret), 3);

    C3DMissile* gone = turret->Missiles[1];
    // The test deletes the missile directly and tells the turret nothing; the slot has to become
    // null through the objects' own notice of deletion.
    delete gone;
    EXPECT_EQ(turret->Missiles[1], nullptr);
    services.sounds.clear();
    // The index stands at 1 after four shots, so these three calls take slots 1, 2 and 0. Two
    // sounds mean that the index steps over the empty slot instead of stopping at it.
    for (int i = 0; i < 3; ++i)
        turret->Fire(0, 0, 320);
    EXPECT_EQ(services.sounds.size(), 2u) << "the empty slot is silent";
}

TEST_F(HarrierTest, aCloakedTargetSendsTheTurretToScanWithItsClockStillRunning)
{
    auto* turret = new C3DZorTurret;
    turret->PostLoad();
    turret->Update(0.125f);
    ASSERT_EQ(turret->CurrentState, AI_ATTACK) << "it saw its target";
    CameraTarget = target;
    target->Detectable = 0;
    // 3 s are 6 clock units, more than the 4.5 a shot takes, so it is the loss of the target and
    // not the clock that holds the fire.
    const std::vector<float> shots = Shots(turret, 3.0f, 0.125f);
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(turret->CurrentState, AI_SCAN);
    EXPECT_FLOAT_EQ(turret->FollowOffset.z, 200.0f) << "the aim is still updated";
    EXPECT_GT(turret->AIClock, 0.0f);
    CameraTarget = nullptr;
}

TEST_F(HarrierTest, applyingPropertiesRecordsThePositionOnly)
{
    auto* turret = new C3DZorTurret;
    auto* heli = new C3DHarrier;
    for (C3DAI* ai : {static_cast<C3DAI*>(turret), static_cast<C3DAI*>(heli)}) {
        ai->CurrentState = AI_WANDER;
        ai->SetPosition(10, 20, 30);
        ai->ApplyProperties();
        EXPECT_EQ(ai->CurrentState, AI_WANDER);
        EXPECT_FLOAT_EQ(ai->GetDesignPosition().z, 30.0f);
        EXPECT_EQ(ai->TargetObject, nullptr) << "no post-load";
    }
}

TEST_F(HarrierTest, nothingFiresOrCountsWhilePaused)
{
    auto* turret = new C3DZorTurret;
    auto* heli = new C3DHarrier;
    for (C3DAI* ai : {static_cast<C3DAI*>(turret), static_cast<C3DAI*>(heli)}) {
        ai->AIState = ai->CurrentState = AI_ATTACK;
        ai->PostLoad();
    }
    Pause(true);
    EXPECT_TRUE(Shots(heli, 30.0f, 0.25f).empty());
    EXPECT_TRUE(Shots(turret, 30.0f, 0.25f).empty());
    EXPECT_FLOAT_EQ(heli->AIClock, 0.0f);
    EXPECT_EQ(Launched(heli), 0);
    Pause(false);
    // Three frames bring the clock from 0 to 1.5 units, past 1.2 on the third, so exactly one shot
    // is due.
    EXPECT_EQ(Shots(heli, 0.75f, 0.25f).size(), 1u) << "one shot after the pause, no volley";
}

// ---- the helicopter

TEST_F(HarrierTest, anAttackingHelicopterFiresEveryPointSixSecondsFromAlternateSides)
{
    auto* heli = new C3DHarrier;
    heli->SetPosition(0, 500, 0);
    heli->AIState = heli->CurrentState = AI_ATTACK;
    heli->PostLoad();
    std::vector<float> sides;
    for (int i = 1; i <= 12; ++i) {
        // Index and side are read before Update, which changes both when a shot goes off.
        const int16_t n = heli->NextMissile;
        const uint8_t side = heli->MuzzleSide;
        heli->Update(0.25f);
        if (heli->NextMissile == n)
            continue;
        // The expected muzzle uses the helicopter's pose after Update, the same pose the shot has
        // to be launched from.
        const OMedia3DVector muzzle = heli->LocalToWorld(side ? 150.0f : -150.0f, -70, 60);
        const OMedia3DVector p = heli->Missiles[n]->GetPosition();
        EXPECT_NEAR(p.x, muzzle.x, 0.01f);
        EXPECT_NEAR(p.y, muzzle.y, 0.01f);
        sides.push_back(side ? 150.0f : -150.0f);
        EXPECT_NEAR(heli->Missiles[n]->GetVelocity().quick_magnitude(), 2500.0f, 0.5f);
    }
    // 1.2 clock units: exceeded every third frame of 0.25 s (0.5 units each).
    EXPECT_EQ(sides, (std::vector<float>{150, -150, 150, -150}));
}

TEST_F(HarrierTest, theSidesAlternateInEveryStateSoAnAttackMayStartFromEither)
{
    auto* heli = new C3DHarrier;
    services.wall = true;  // never sees its target
    heli->AIState = heli->CurrentState = AI_PATROL_LOOKOUT;
    heli->PostLoad();
    EXPECT_TRUE(Shots(heli, 30.0f, 0.25f).empty()) << "no fire on the lookout, however close";
    heli->SetAIState(AI_ATTACK);
    heli->AIClock = 0;
    // The lookout frames above have been switching the side as well, so it is put back to a known
    // value before the count.
    heli->MuzzleSide = 1;
    heli->Update(0.25f), heli->Update(0.25f);  // 1.0 unit
    heli->SetAIState(AI_PATROL_LOOKOUT);
    heli->Update(0.25f);  // 1.5: toggles without a shot
    EXPECT_EQ(heli->MuzzleSide, 0);
    heli->SetAIState(AI_ATTACK);
    const int16_t n = heli->NextMissile;
    // Three frames are 1.5 units, enough for another shot, and the side left at 0 by the silent
    // toggle must put it at x = -150.
    heli->Update(0.25f), heli->Update(0.25f), heli->Update(0.25f);
    EXPECT_NE(heli->NextMissile, n);
    EXPECT_NEAR(heli->Missiles[n]->GetPosition().x, heli->LocalToWorld(-150, -70, 60).x, 0.01f);
}

TEST_F(HarrierTest, theTwentyFirstShotReusesMissileZeroAndAnEmptiedSlotFiresNothing)
{
    auto* heli = new C3DHarrier;
    for (int i = 0; i < 20; ++i)
        heli->FireMissile(150, -70, 60);
    EXPECT_EQ(heli->NextMissile, 0);
    EXPECT_EQ(Launched(heli), 20);
    // Exploding missile 0 before the twenty-first shot lets the check that follows tell a relaunch
    // from a flight that had not ended.
    heli->Missiles[0]->Explode();
    heli->FireMissile(150, -70, 60);
    EXPECT_EQ(heli->Missiles[0]->Flying, 1);
    EXPECT_EQ(heli->NextMissile, 1);

    delete heli->Missiles[1];
    EXPECT_EQ(heli->Missiles[1], nullptr);
    // The index stands at 1, the hole just made. It has to move on to 2 all the same, or the
    // helicopter would keep trying the empty slot.
    heli->FireMissile(150, -70, 60);
    EXPECT_EQ(heli->NextMissile, 2);
}

}  // namespace

namespace {

TEST_F(HarrierTest, theTurretAndTheHelicopterAreMadeWithTheirSettingsAndPools)
{
    auto* turret = new C3DZorTurret;
    EXPECT_TRUE(turret->IsA("C3DZORTURRET"));
    EXPECT_EQ(turret->ObjectID, omt_FourCCFrom("3TUR"));
    EXPECT_FLOAT_EQ(turret->Speed, 0.0f);
    EXPECT_EQ(turret->CurrentState, AI_SCAN);
    EXPECT_FLOAT_EQ(turret->FOV, 359.0f);
    EXPECT_FLOAT_EQ(turret->VisibleRange, 15000.0f);
    EXPECT_FLOAT_EQ(turret->TurnRates.x, 8.0f);
    EXPECT_FLOAT_EQ(turret->TurnRates.y, 4.0f);
    EXPECT_FLOAT_EQ(turret->FollowOffset.y, -500.0f);
    // The value as built; once Update aims the turret, 200, 400 or 700 replaces it.
    EXPECT_FLOAT_EQ(turret->FollowOffset.z, 2000.0f);
    EXPECT_FALSE(turret->GetCollisionEnabled());
    EXPECT_FALSE(turret->GetDesignFollowsGround());
    auto* heli = new C3DHarrier;
    EXPECT_TRUE(heli->IsA("C3DHARRIER"));
    EXPECT_EQ(heli->ObjectID, omt_FourCCFrom("3HAR"));
    EXPECT_FLOAT_EQ(heli->Speed, 400.0f);
    EXPECT_EQ(heli->CurrentState, AI_PATROL_LOOKOUT);
    EXPECT_EQ(heli->MuzzleSide, 1);
    for (const C3DMissile* m : turret->Missiles) {
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->hidden());
        EXPECT_FALSE(m->GetDesignCollisionEnabled());
    }
    for (const C3DMissile* m : heli->Missiles) {
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->hidden());
    }
}

}  // namespace
