#include "game/levelobjects/Mine.h"

#include <gtest/gtest.h>

#include "game/levelobjects/HazardTestSupport.h"

using namespace hazard_test;
using scene_test::ImageWidth;

namespace {
constexpr float kDt = 0.1f;  // more than a blast step a frame

class MineTest : public HazardTest {
protected:
    C3DMine* Loaded()
    {
        auto* mine = Make<C3DMine>("MIN1");
        Load();
        return mine;
    }
};
}  // namespace

TEST_F(MineTest, twoMinesMadeInOneFrameBlinkOutOfPhaseBetweenTheirFirstAndLastFrame)
{
    auto* a = Make<C3DMine>();
    auto* b = Make<C3DMine>();
    Load();
    EXPECT_NE(a->BlinkTimer, b->BlinkTimer);
    EXPECT_GE(a->BlinkTimer, 0.0f);
    EXPECT_LE(a->BlinkTimer, 1.0f);
    EXPECT_EQ(a->GetDesignRadius(), 200.0f);
    EXPECT_FALSE(a->IsSavedInLevel());
    EXPECT_FALSE(a->GetDesignCollisionEnabled());
    // Frames of 0.25 s from a timer at 0: lit after 1 s, idle again 1 s later.
    a->BlinkTimer = 0.0f;
    struct Row {
        int32_t state;
        int width;  // image 88 + frame is 89 + frame wide
    };
    const int start = ImageWidth(*a);
    const Row rows[] = {{kMineIdle, start}, {kMineIdle, start}, {kMineIdle, start}, {kMineLit, 98},
                        {kMineLit, 98},     {kMineLit, 98},     {kMineLit, 98},     {kMineIdle, 89}};
    for (const Row& r : rows) {
        a->Update(0.25f);
        EXPECT_EQ(a->State, r.state);
        EXPECT_EQ(ImageWidth(*a), r.width);
    }
}

TEST_F(MineTest, theBlastShowsFramesZeroToEightHalfTransparentFromTheSecondAndHidesOnTheNinth)
{
    C3DMine* mine = Loaded();
    mine->SetCollisionEnabled(true);  // as the cargo drops it
    mine->Explode();
    EXPECT_EQ(mine->State, kMineExploding);
    mine->BlinkTimer = 0.0f;
    for (int step = 0; step < 9; ++step) {
        SCOPED_TRACE(step);
        mine->Update(kDt);
        EXPECT_EQ(ImageWidth(*mine), 89 + step);
        EXPECT_FLOAT_EQ(mine->get_color().alpha, step == 0 ? 1.0f : 0.5f);
        EXPECT_EQ(mine->hidden(), step == 8);
    }
    EXPECT_EQ(mine->State, kMineGone);
}

TEST_F(MineTest, aGoneMineHasNoCollisionAndExplodingItAgainDoesNothing)
{
    C3DMine* mine = Loaded();
    mine->SetCollisionEnabled(true);
    mine->Explode();
    for (int i = 0; i < 12; ++i)
        mine->Update(kDt);
    ASSERT_EQ(mine->State, kMineGone);
    EXPECT_FALSE(mine->GetCollisionEnabled());
    // The rocket ship touching it again and again.
    for (int touch = 0; touch < 3; ++touch) {
        mine->Explode();
        for (int i = 0; i < 12; ++i)
            mine->Update(kDt);
        EXPECT_EQ(mine->State, kMineGone);
        EXPECT_GE(mine->FrameIndex, 0);
        EXPECT_LT(mine->FrameIndex, kMineFrames);
        EXPECT_EQ(ImageWidth(*mine), 97);
    }
    // An exploding mine does not start again either.
    C3DMine* other = Make<C3DMine>();
    other->PostLoad();
    other->Explode();
    other->Update(kDt);
    other->Update(kDt);
    other->Explode();
    EXPECT_EQ(other->FrameIndex, 2);
}

TEST_F(MineTest, aMineMadeLiveAgainIsACleanIdleMine)
{
    C3DMine* mine = Loaded();
    mine->Explode();
    for (int i = 0; i < 12; ++i)
        mine->Update(kDt);
    ASSERT_EQ(mine->State, kMineGone);
    mine->MakeLive();
    EXPECT_EQ(mine->State, kMineIdle);
    EXPECT_EQ(mine->FrameIndex, 0);
    EXPECT_EQ(mine->BlinkTimer, 0.0f);
    EXPECT_EQ(ImageWidth(*mine), 89);
    EXPECT_FLOAT_EQ(mine->get_color().alpha, 1.0f);
    EXPECT_FALSE(mine->hidden());
    EXPECT_TRUE(mine->GetCollisionEnabled());
    // It explodes again from its first frame.
    mine->Explode();
    mine->Update(kDt);
    EXPECT_EQ(ImageWidth(*mine), 89);
}
