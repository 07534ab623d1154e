/*
 * Tests the fall by stepping Update with chosen times and reading the recorded sounds. No physics
 * step runs, so the long fall test moves the leaves by hand. MakeLeaves gives them a home position
 * and a long idle countdown, which leaves it to each test to start the fall.
 */
#include "game/levelobjects/Leaves.h"

#include <gtest/gtest.h>

#include "game/levelobjects/EffectsTestSupport.h"
#include "game/levelobjects/GadgetPickups.h"
#include "game/player/GadgetSprites.h"

using namespace effects_test;
using scene_test::ImageWidth;

namespace {
class LeavesTest : public EffectsTest {
protected:
    C3DLeaves* MakeLeaves()
    {
        auto* leaves = Make<C3DLeaves>();
        Load();
        leaves->SetDesignPosition(10, 300, 20);
        leaves->IdleCountdown = 100.0f;  // no fall by itself while a test runs
        return leaves;
    }
};
}  // namespace

TEST_F(LeavesTest, touchedByTobinTheyFallSevenSecondsWithOneSoundAndAreBackInPlace)
{
    CPhysics::Gravity = OMedia3DVector(0, -800, 0, 0);
    C3DLeaves* leaves = MakeLeaves();
    // The test images are one wider than their number, so a width of 50 identifies image 49.
    EXPECT_EQ(ImageWidth(*leaves), 50);  // frame 0 is image 49
    EXPECT_TRUE(leaves->GetDesignCollisionEnabled());
    EXPECT_TRUE(leaves->GetDesignIntangible());
    Touch(leaves, tobin);
    EXPECT_TRUE(leaves->Blowing);
    EXPECT_EQ(sound.Ids(), (std::vector<int32_t>{177}));
    EXPECT_TRUE(leaves->GetPhysicsActive());
    EXPECT_FALSE(leaves->GetCollisionEnabled());
    // Frames of 0.5 s: the fall time left after each; touched again at 1 s and 6 s.
    const float left[] = {6.5f, 6.0f, 5.5f, 5.0f, 4.5f, 4.0f, 3.5f, 3.0f, 2.5f, 2.0f, 1.5f, 1.0f, 0.5f};
    // Thirteen steps use up 6.5 s; the fourteenth, after the loop, ends the fall.
    for (size_t i = 0; i < std::size(left); ++i) {
        // 75 is 150 units a second over 0.5 s. The last pass puts the leaves at 300 - 75 * 12 =
        // -600, so being back at 300 afterwards proves the return.
        leaves->SetPosition(10, 300 - 75.0f * float(i), 20);  // the physics step's part
        leaves->Update(0.5f);
        EXPECT_FLOAT_EQ(leaves->FallTimer, left[i]);
        EXPECT_FLOAT_EQ(leaves->GetVelocity().y, -150.0f);
        EXPECT_FLOAT_EQ(leaves->GetAcceleration().y, 800.0f);
        // If a touch restarted the fall, the next pass would find 6.5 s left instead of the listed
        // value.
        if (i == 1 || i == 11)
            Touch(leaves, tobin);
    }
    EXPECT_EQ(sound.Ids(), (std::vector<int32_t>{177})) << "no second sound, no restart";
    leaves->Update(0.5f);  // 7 s
    EXPECT_FALSE(leaves->Blowing);
    EXPECT_EQ(leaves->FallTimer, 0.0f);
    EXPECT_EQ(leaves->GetPosition().y, 300.0f);
    EXPECT_EQ(leaves->GetPosition().x, 10.0f);
    EXPECT_TRUE(leaves->GetCollisionEnabled());
    EXPECT_FALSE(leaves->GetPhysicsActive());
    EXPECT_EQ(leaves->Frame, 0);
    EXPECT_GE(leaves->IdleCountdown, 0.0f);
    EXPECT_LE(leaves->IdleCountdown, 30.0f);
    Touch(leaves, tobin);  // at rest again: a new fall
    EXPECT_TRUE(leaves->Blowing);
    EXPECT_EQ(sound.Ids(), (std::vector<int32_t>{177, 177}));
}

TEST_F(LeavesTest, onlyTheThrownBallStartsThemNotTheBaseballPickupNorAnyoneElse)
{
    C3DLeaves* leaves = MakeLeaves();
    auto* pickup = Make<C3DBaseballPickup>();
    pickup_test::CStandIn stranger("C3DHOSKELFISH");
    // Neither may start a fall, or the ball's touch below would be ignored as one made during it.
    for (CGameObject* other : {static_cast<CGameObject*>(pickup), static_cast<CGameObject*>(&stranger)}) {
        Touch(leaves, other);
        EXPECT_FALSE(leaves->Blowing) << other->TypeName();
    }
    EXPECT_TRUE(sound.plays.empty());
    auto* ball = Make<C3DBaseball>();
    Touch(leaves, ball);
    EXPECT_TRUE(leaves->Blowing);
    EXPECT_EQ(sound.Ids(), (std::vector<int32_t>{177}));
}

TEST_F(LeavesTest, theyFallByThemselvesSilentlyOnceTheIdleCountdownRunsOut)
{
    C3DLeaves* leaves = MakeLeaves();
    leaves->IdleCountdown = 0.3f;
    // Leaves 0.05 s on the countdown; the next step takes it below 0.
    leaves->Update(0.25f);
    EXPECT_FALSE(leaves->Blowing);
    leaves->Update(0.25f);
    EXPECT_TRUE(leaves->Blowing);
    // The step that starts the fall takes nothing off it, so the full 7 s remain.
    EXPECT_FLOAT_EQ(leaves->FallTimer, 7.0f);
    EXPECT_TRUE(sound.plays.empty());
}

TEST_F(LeavesTest, whileFallingTheyFlutterThroughTheirFivePictures)
{
    C3DLeaves* leaves = MakeLeaves();
    // 0.1 s is longer than the 0.07 s a picture lasts, so only being at rest holds the picture.
    leaves->Update(0.1f);
    EXPECT_EQ(ImageWidth(*leaves), 50) << "at rest the picture stays";
    Touch(leaves, tobin);
    // Drops the 0.1 s gathered at rest, so the first change is due to its own 0.08 s step.
    leaves->FrameTimer = 0.0f;
    // Frames of 0.08 s: each one shows the next picture (images 46, 47, 48, 45, 49, 46).
    const int widths[] = {47, 48, 49, 46, 50, 47};
    // Six steps over five pictures also cover the wrap from the last picture to the first and on.
    for (int w : widths) {
        leaves->Update(0.08f);
        EXPECT_EQ(ImageWidth(*leaves), w);
    }
}
