/*
 * Steps the projectile and the rocket with fixed frame times and compares size, colour, position
 * and smoke after known ages. The steps of 0.5 s and 0.125 s are exact in binary, so the clocks
 * land precisely on the limits and show which side of each one counts. Objects are made, then
 * loaded, then updated, as in a level.
 */
#include "game/levelobjects/Projectiles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/levelobjects/HazardTestSupport.h"
#include "game/levelobjects/Smoke.h"

using namespace hazard_test;
using pickup_test::CStandIn;

namespace {
class ProjectileTest : public HazardTest {
protected:
    // Collision is switched on by hand after the load, so that finding it off later proves the
    // projectile did it.
    C3DProjectile* Loaded()
    {
        auto* p = Make<C3DProjectile>("PRO1");
        Load();
        p->SetCollisionEnabled(true);
        return p;
    }
};
}  // namespace

TEST_F(ProjectileTest, itGlowsGrowingFor6SecondsThenGoesWithoutCollisionOrPhysics)
{
    C3DProjectile* p = Loaded();
    EXPECT_TRUE(p->IsA("C3DPROJECILE"));
    EXPECT_EQ(p->get_blend_src(), 6);
    EXPECT_EQ(p->get_blend_dest(), 1);
    EXPECT_EQ(scene_test::ImageWidth(*p), 7);
    // Eleven steps reach 5.5 s, where the width is 50 + 20 * 5.5 = 160. The twelfth reaches 6 s
    // and ends the glow.
    for (int frame = 1; frame < 12; ++frame) {
        p->Update(0.5f);
        const float age = 0.5f * float(frame);
        EXPECT_FLOAT_EQ(p->get_width(), 50.0f + 20.0f * age);
        EXPECT_NEAR(p->get_color().green, std::sin(0.5f * age), 1e-5f);
        EXPECT_NEAR(p->get_color().blue, std::sin(1.5f * age), 1e-5f);
        EXPECT_FLOAT_EQ(p->get_color().alpha, 0.9f);
        EXPECT_FALSE(p->hidden());
    }
    p->Update(0.5f);
    EXPECT_TRUE(p->hidden());
    EXPECT_FALSE(p->GetCollisionEnabled());
    EXPECT_FALSE(p->GetPhysicsActive());
}

TEST_F(ProjectileTest, itSticksToACharacterStopsItAndMovedToASecondOneRestartsItsFiveSeconds)
{
    C3DProjectile* p = Loaded();
    // Given a speed so that the zero after the touch means something.
    p->SetVelocity(300, 0, 0);
    C3DAI first, second;
    first.SetPosition4(100, 0, 0, 1);
    first.Speed = 200;
    second.SetPosition4(-400, 0, 50, 1);
    second.Speed = 300;
    p->Touched(&first);
    EXPECT_TRUE(p->Stuck);
    EXPECT_EQ(p->GetPosition().x, 100.0f);
    EXPECT_EQ(p->GetVelocity().x, 0.0f);
    EXPECT_EQ(first.Speed, 0.0f);
    EXPECT_EQ(p->get_width(), 550.0f);
    // Six steps are 3 s: 550 - 3 * 100 = 250.
    for (int i = 0; i < 6; ++i)
        p->Update(0.5f);
    EXPECT_FLOAT_EQ(p->get_width(), 250.0f);  // shrinking by 100 a second
    p->Touched(&second);
    EXPECT_EQ(p->Age, 0.0f);
    EXPECT_EQ(p->GetPosition().x, -400.0f);
    EXPECT_EQ(second.Speed, 0.0f);
    // Ten steps make exactly 5 s on the second character, which is not yet past the limit. Without
    // the restart the 3 s spent on the first would have ended it long before.
    for (int i = 0; i < 10; ++i)
        p->Update(0.5f);
    EXPECT_FALSE(p->hidden());
    EXPECT_TRUE(p->GetCollisionEnabled());
    p->Update(0.5f);
    // The end of a hit: gone, and no unseen obstacle for anyone else.
    EXPECT_TRUE(p->hidden());
    EXPECT_FALSE(p->Stuck);
    EXPECT_FALSE(p->GetCollisionEnabled());
    EXPECT_FALSE(p->GetPhysicsActive());
}

TEST_F(ProjectileTest, onlyARealCharacterHoldsItAndTheTerrainHidesIt)
{
    C3DProjectile* p = Loaded();
    CStandIn trigger("C3DAITrigger");  // its name holds "C3DAI"
    // Passes the test by name but fails the cast, so the projectile flies on.
    p->Touched(&trigger);
    EXPECT_FALSE(p->Stuck);
    C3DAI ai;
    p->Touched(&ai);
    ASSERT_TRUE(p->Stuck);
    CStandIn ground("C3DTerrain");
    p->Touched(&ground);
    EXPECT_TRUE(p->hidden());
}

TEST_F(ProjectileTest, theRocketTrailsAPuffEveryTenthOnlyWhilePatrollingAndHoldsItsRotation)
{
    auto* rocket = Make<C3DRocket>("RCK1");
    // The constructor's radius; the load below replaces it with 1.
    EXPECT_EQ(rocket->GetDesignRadius(), 100.0f);
    rocket->SetDesignPosition(0, 500, 0);
    rocket->SetDesignRotation(0, 90, 0);
    std::snprintf(rocket->PatrolPoint, sizeof rocket->PatrolPoint, "FAR");
    Load();
    EXPECT_TRUE(rocket->IsA("C3DZORVANSHIP"));
    EXPECT_FALSE(rocket->IsA("C3DROCKET"));
    EXPECT_EQ(rocket->GetDesignRadius(), 1.0f);
    EXPECT_EQ(Edge(*rocket), 150.0f);
    EXPECT_EQ(rocket->CurrentState, AI_PATROL);
    for (C3DNewSmokePuff* puff : rocket->Puffs)
        EXPECT_TRUE(puff->hidden());
    // Each frame of 0.125 s is longer than the 0.1 s between puffs, so twelve frames give twelve
    // puffs, and 12 - 10 leaves the index at 2.
    for (int frame = 0; frame < 12; ++frame) {
        rocket->SetRotation(10, 20, 30);  // as the patrol would turn it
        rocket->Update(0.125f);
        EXPECT_EQ(rocket->GetRotation().y, 90.0f);
    }
    EXPECT_EQ(rocket->NextPuff, 2);  // twelve puffs: the index went round once
    C3DNewSmokePuff* puff = rocket->Puffs[0];
    EXPECT_FALSE(puff->hidden());
    // The last one 10 below the rocket in its own frame as the patrol had turned it.
    const OMedia3DVector off = rocket->Puffs[1]->GetPosition() - rocket->GetPosition();
    EXPECT_NEAR(std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z), 10.0f, 0.01f);
    EXPECT_LT(off.y, -9.0f);
    rocket->SetAIState(AI_WAIT);
    // The index stands still while waiting, although the puff timer keeps running.
    const int32_t next = rocket->NextPuff;
    for (int frame = 0; frame < 4; ++frame)
        rocket->Update(0.125f);
    EXPECT_EQ(rocket->NextPuff, next);
    // A puff deleted first leaves its slot empty.
    delete rocket->Puffs[3];
    EXPECT_EQ(rocket->Puffs[3], nullptr);
    rocket->SetAIState(AI_PATROL);
    // Starting from slot 2, twelve puffs go once round the ring and so pass the empty slot 3,
    // which must be skipped without a crash.
    for (int frame = 0; frame < 12; ++frame)
        rocket->Update(0.125f);
}
