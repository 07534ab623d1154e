/*
 * Drives the stalactite and its rocks by hand: the tests make one, load the level, then call Drop,
 * Landed and Update themselves, so that the steps and times are exact. They follow the hang, the
 * fall and the throw, repeated drops, the timed rest of a rock, and a rock deleted before the
 * drop. Sounds are counted from the plays the fixture's sound object recorded.
 */
#include "game/levelobjects/Stalactite.h"

#include <gtest/gtest.h>

#include "game/levelobjects/HazardTestSupport.h"

using namespace hazard_test;

namespace {
class StalactiteTest : public HazardTest {
protected:
    // Counts the plays of one sound that do not loop; the condition is a bool and adds 0 or 1.
    int Plays(int32_t id) const
    {
        int n = 0;
        for (const auto& p : sound.plays)
            n += p.id == id && !p.loop;
        return n;
    }
};
}  // namespace

TEST_F(StalactiteTest, itHangsThenFallsSpinningAndOnLandingThrowsItsThreeRocks)
{
    auto* s = Make<C3DStalagtite>("STA1");
    s->SetDesignPosition(100, 900, -300);
    Load();
    EXPECT_EQ(Edge(*s), 40.0f);
    EXPECT_EQ(s->GetCollisionKind(), 2);
    EXPECT_FALSE(s->GetCollisionEnabled());
    for (C3DRock* rock : s->Rocks) {
        ASSERT_NE(rock, nullptr);
        EXPECT_TRUE(rock->hidden());
        EXPECT_FALSE(rock->IsSavedInLevel());
        EXPECT_EQ(Edge(*rock), 100.0f);
    }
    const float x0 = s->GetRotation().x;
    s->Update(0.25f);
    EXPECT_EQ(s->GetRotation().x, x0);  // hanging: no spin
    s->Drop();
    EXPECT_EQ(Plays(kStalactiteDropSound), 1);
    EXPECT_TRUE(s->GetCollisionEnabled());
    EXPECT_TRUE(s->GetPhysicsActive());
    for (C3DRock* rock : s->Rocks)
        EXPECT_TRUE(rock->GetCollisionEnabled());
    s->Update(0.25f);
    // 20 degrees a second for 0.25 s make 5 degrees.
    EXPECT_FLOAT_EQ(s->GetRotation().x, x0 + 5.0f);
    // Put by hand where a fall would end, as the test calls Landed itself.
    s->SetPosition4(100, 0, -300, 1);
    s->Landed();
    EXPECT_TRUE(s->hidden());
    EXPECT_FALSE(s->GetCollisionEnabled());
    EXPECT_EQ(Plays(kStalactiteLandSound), 1);
    // Written out again instead of shared with the game code, so that a changed throw there fails
    // here.
    const OMedia3DVector throws[] = {{200, 400, 150, 0}, {-100, 500, -250, 0}, {0, 600, 350, 0}};
    for (int i = 0; i < kStalactiteRocks; ++i) {
        SCOPED_TRACE(i);
        C3DRock* rock = s->Rocks[i];
        EXPECT_FALSE(rock->hidden());
        EXPECT_TRUE(rock->GetPhysicsActive());
        EXPECT_TRUE(rock->GetCollisionEnabled());
        EXPECT_EQ(rock->GetPosition().x, 100.0f);
        EXPECT_EQ(rock->GetPosition().z, -300.0f);
        EXPECT_EQ(rock->GetImpulse().x, throws[i].x);
        EXPECT_EQ(rock->GetImpulse().y, throws[i].y);
        EXPECT_EQ(rock->GetImpulse().z, throws[i].z);
    }
}

TEST_F(StalactiteTest, droppedTwiceItSoundsTwiceButLandsOncePerResetLeavingNoHiddenObstacle)
{
    auto* s = Make<C3DStalagtite>();
    Load();
    s->Drop();
    s->Landed();
    // The rocks rest 10 s and lose their collision.
    for (C3DRock* rock : s->Rocks) {
        rock->Landed();
        // 41 steps of 0.25 s make 10.25 s, one step more than the 10 s rest needs.
        for (int i = 0; i < 41; ++i)
            rock->Update(0.25f);
        EXPECT_FALSE(rock->GetCollisionEnabled());
    }
    // Cleared so that a second throw would show in the impulse checked after the next landing.
    for (C3DRock* rock : s->Rocks)
        rock->SetImpulse(0, 0, 0);
    s->Drop();
    EXPECT_EQ(Plays(kStalactiteDropSound), 2);
    EXPECT_FALSE(s->GetCollisionEnabled());
    for (C3DRock* rock : s->Rocks)
        EXPECT_FALSE(rock->GetCollisionEnabled());
    s->Landed();
    EXPECT_EQ(Plays(kStalactiteLandSound), 1);
    EXPECT_EQ(s->Rocks[0]->GetImpulse().y, 0.0f);
    // A reset lets it hang, drop and throw again.
    s->ResetObject();
    EXPECT_FALSE(s->hidden());
    s->Drop();
    s->Landed();
    EXPECT_EQ(Plays(kStalactiteLandSound), 2);
    EXPECT_EQ(s->Rocks[2]->GetImpulse().y, 600.0f);
}

TEST_F(StalactiteTest, aRockTumblesInFlightRestsTenSecondsAfterEachLandingThenLosesItsCollision)
{
    auto* s = Make<C3DStalagtite>();
    Load();
    s->Drop();
    s->Landed();
    C3DRock* rock = s->Rocks[0];
    // Replaces the random spin with known values. In 0.1 s they turn the rock by 1 * 100 * 0.1 =
    // 10, 0.5 * 50 * 0.1 = 2.5 and 0.25 * 70 * 0.1 = 1.75.
    rock->Spin = {1.0f, 0.5f, 0.25f, 0};
    const OMedia3DVector r0 = rock->GetRotation();
    rock->Update(0.1f);
    EXPECT_NEAR(rock->GetRotation().x - r0.x, 10.0f, 1e-3f);
    EXPECT_NEAR(rock->GetRotation().y - r0.y, 2.5f, 1e-3f);
    EXPECT_NEAR(rock->GetRotation().z - r0.z, 1.75f, 1e-3f);
    rock->Landed();
    EXPECT_EQ(rock->GroundTimer, kRockRestTime);
    const OMedia3DVector r1 = rock->GetRotation();
    // These 20 steps use up 5 of the 10 s. The second landing sets the timer back to 10, and the
    // 39 steps after it leave 0.25 s.
    for (int i = 0; i < 20; ++i)
        rock->Update(0.25f);
    rock->Landed();  // a bounce restarts the rest
    for (int i = 0; i < 39; ++i)
        rock->Update(0.25f);
    EXPECT_TRUE(rock->GetCollisionEnabled());
    EXPECT_EQ(rock->GetRotation().x, r1.x);
    // The 40th step since the bounce brings the timer to exactly 0, as quarter seconds are not
    // rounded in a float.
    rock->Update(0.25f);
    EXPECT_FALSE(rock->GetCollisionEnabled());
    rock->Update(0.25f);
    EXPECT_NE(rock->GetRotation().x, r1.x);  // tumbling in place
}

TEST_F(StalactiteTest, aRockDeletedFirstIsForgottenAndTheOthersAreStillThrown)
{
    auto* s = Make<C3DStalagtite>();
    Load();
    // The stalactite must drop its pointer when the rock goes, or the landing below would use a
    // deleted object.
    delete s->Rocks[1];
    EXPECT_EQ(s->Rocks[1], nullptr);
    s->Drop();
    s->Landed();
    EXPECT_FALSE(s->Rocks[0]->hidden());
    EXPECT_FALSE(s->Rocks[2]->hidden());
}
