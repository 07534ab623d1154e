#include "game/levelobjects/LightObj.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/levelobjects/EffectsTestSupport.h"

using namespace effects_test;
using scene_test::ImageWidth;

namespace {
class LightObjTest : public EffectsTest {};
}  // namespace

TEST_F(LightObjTest, aPulseOverPeriod2FromOffset1StartsBrightFadesOutAndBackIn)
{
    auto* light = Make<C3DLightObj>();
    light->Pulsate = 1;
    light->Period = 2.0f;
    light->OffsetTime = 1.0f;
    light->Red = 0.5f;
    Load();
    EXPECT_EQ(light->get_blend_src(), 6);
    EXPECT_EQ(light->get_blend_dest(), 1);
    EXPECT_EQ(ImageWidth(*light), 37);  // image 36
    EXPECT_FALSE(light->hidden());
    // Frames of 0.25 s; the alpha each frame leaves.
    const float alphas[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f /* past 2 s: restarts dark */, 0.25f, 0.5f, 0.75f, 1.0f,
                            0.75f};
    for (float a : alphas) {
        light->Update(0.25f);
        EXPECT_NEAR(light->get_color().alpha, a, 1e-5f);
        EXPECT_FLOAT_EQ(light->get_color().red, 0.5f);
    }
}

TEST_F(LightObjTest, aPeriodOfZeroOrLessKeepsItSteadyAtItsAlpha)
{
    for (float period : {0.0f, -1.0f}) {
        SCOPED_TRACE(period);
        auto* light = Make<C3DLightObj>();
        light->Pulsate = 1;
        light->Period = period;
        light->Alpha = 0.6f;
        Load();
        for (int i = 0; i < 5; ++i) {
            light->Update(0.25f);
            EXPECT_FALSE(std::isnan(light->get_color().alpha));
            EXPECT_FLOAT_EQ(light->get_color().alpha, 0.6f);
        }
        delete light;
    }
}

TEST_F(LightObjTest, minusOneTwiceWithinASecondTogglesOnceAndTheFirstAfterLoadingCounts)
{
    auto* light = Make<C3DLightObj>();
    light->OnSoundIndex = 41;
    light->OffSoundIndex = 42;
    Load();
    light->NextState(-1);  // right after loading: accepted
    EXPECT_EQ(light->Activated, 0);
    EXPECT_TRUE(light->hidden());
    light->Update(0.5f);
    light->NextState(-1);  // within the second
    EXPECT_EQ(light->Activated, 0);
    light->Update(0.5f);
    light->NextState(-1);
    EXPECT_EQ(light->Activated, 1);
    EXPECT_FALSE(light->hidden());
    light->NextState(0);  // the direct switches know no guard
    light->NextState(1);
    light->NextState(2);
    EXPECT_EQ(light->Activated, 1);
    EXPECT_EQ(sound.Ids(), (std::vector<int32_t>{42, 41, 42, 41}));
}

TEST_F(LightObjTest, anInactiveLightLoadsHiddenAndNoSoundIndexPlaysNothing)
{
    auto* light = Make<C3DLightObj>();
    light->Activated = 0;
    light->Alpha = 0.3f;
    Load();
    EXPECT_TRUE(light->hidden());
    light->Update(1.0f);
    light->NextState(1);
    EXPECT_FALSE(light->hidden());
    EXPECT_TRUE(sound.plays.empty());
    auto* on = Make<C3DLightObj>();
    on->Alpha = 0.3f;
    on->Green = 0.2f;
    on->PostLoad();
    EXPECT_FLOAT_EQ(on->get_color().alpha, 0.3f);
    EXPECT_FLOAT_EQ(on->get_color().green, 0.2f);
}
