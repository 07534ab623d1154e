#include "game/levelobjects/Valve.h"

#include <gtest/gtest.h>

#include "game/levelobjects/HazardTestSupport.h"
#include "game/levelobjects/Smoke.h"

using namespace hazard_test;

namespace {
class ValveTest : public HazardTest {};
}  // namespace

TEST_F(ValveTest, touchingItScaldsThePlayerOncePerHitWithSound188AndNobodyElse)
{
    auto* valve = Make<C3DValve>("VAL1");
    Load();
    EXPECT_EQ(valve->GetDesignRadius(), 140.0f);
    EXPECT_TRUE(valve->IsSequence("DEFAULT"));
    EXPECT_EQ(TextureWidth(valve->HighShape.get()), 50);
    CFakePlayer player;
    valve->Touched(&player);
    ASSERT_EQ(player.hurts.size(), 1u);
    EXPECT_EQ(player.hurts[0].energy, -10.0f);
    EXPECT_EQ(player.hurts[0].score, -10.0f);
    EXPECT_EQ(player.hurts[0].seconds, 5.0f);
    EXPECT_EQ(sound.Ids(), std::vector<int32_t>{kValveSound});
    valve->Touched(&player);  // within his hurt
    EXPECT_EQ(player.hurts.size(), 1u);
    CFakePlayer dog("C3DRusko");
    valve->Touched(&dog);
    EXPECT_TRUE(dog.hurts.empty());
    // Two sounds for three touches: the player's second touch sounds again although it adds no
    // hurt, and the dog's adds nothing.
    EXPECT_EQ(sound.Ids().size(), 2u);
}

TEST_F(ValveTest, itsPuffsWaitHiddenAndRiseFromTheValveEverySteamPeriod)
{
    auto* valve = Make<C3DValve>();
    valve->SetDesignPosition(1000, 50, -2000);
    valve->SteamPeriod = 2.0f;
    Load();
    for (int i = 0; i < kValvePuffs; ++i) {
        ASSERT_NE(valve->Puffs[i], nullptr);
        EXPECT_TRUE(valve->Puffs[i]->hidden());
        EXPECT_FALSE(valve->Puffs[i]->Active);
    }
    // Frames of 0.25 s: past 2 s the five go up from the valve.
    for (int i = 0; i < 8; ++i)
        valve->Update(0.25f);
    // Eight frames make exactly 2.0 s, and the timer must pass the period, not just reach it. The
    // ninth frame brings it to 2.25 s.
    EXPECT_TRUE(valve->Puffs[0]->hidden());
    valve->Update(0.25f);
    for (int i = 0; i < kValvePuffs; ++i) {
        C3DSmokePuff* puff = valve->Puffs[i];
        EXPECT_FALSE(puff->hidden());
        EXPECT_TRUE(puff->Active);
        EXPECT_EQ(puff->GetPosition().x, 1000.0f);
        EXPECT_EQ(puff->GetPosition().z, -2000.0f);
        EXPECT_EQ(puff->Age, 0.0f);
    }
    // The timer starts again from 0, so the 0.25 s of overshoot is not carried into the next
    // period.
    EXPECT_EQ(valve->SteamTimer, 0.0f);
}

TEST_F(ValveTest, aPuffDeletedFirstIsForgottenAndItsSlotDoesNothing)
{
    auto* valve = Make<C3DValve>();
    valve->SteamPeriod = 0.5f;
    Load();
    delete valve->Puffs[2];
    EXPECT_EQ(valve->Puffs[2], nullptr);
    for (int i = 0; i < 4; ++i)
        valve->Update(0.25f);
    // The period of 0.5 s is passed in the third frame, at 0.75 s, so the puffs have gone up with
    // slot 2 empty.
    EXPECT_FALSE(valve->Puffs[1]->hidden());
}

TEST_F(ValveTest, theGeyserIsSceneryWithItsShapeAndNoSteam)
{
    auto* geyser = Make<C3DGeyser>();
    Load();
    EXPECT_EQ(geyser->ObjectID, kGeyserCode);
    EXPECT_TRUE(geyser->IsA("C3DGEYSER"));
    EXPECT_TRUE(geyser->IsA("C3DVALVE"));
    EXPECT_EQ(Edge(*geyser), 80.0f);
    EXPECT_FALSE(geyser->GetDesignCollisionEnabled());
    EXPECT_EQ(geyser->GetDesignFloat6(), 115.0f);
    // Ten seconds are twice the default SteamPeriod, time enough for a steaming geyser to show its
    // puffs.
    for (int i = 0; i < 40; ++i)
        geyser->Update(0.25f);
    for (int i = 0; i < kValvePuffs; ++i)
        if (C3DSmokePuff* puff = geyser->Puffs[i]) {
            EXPECT_TRUE(puff->hidden());
            EXPECT_FALSE(puff->Active);
        }
}
