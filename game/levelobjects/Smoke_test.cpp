/*
 * Drives the smoke classes by calling Update with chosen frame times, so that sizes, alphas and
 * ages can be worked out beforehand. Random drift and delays are checked only against their
 * limits. Load comes before the blend checks because the puffs set their blend in PostLoad.
 */
#include "game/levelobjects/Smoke.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/levelobjects/EffectsTestSupport.h"

using namespace effects_test;
using scene_test::ImageWidth;

namespace {
class SmokeTest : public EffectsTest {};
}  // namespace

TEST_F(SmokeTest, aPuffGrowsPast400BackTo40RisesAndFadesOverItsLife)
{
    CPhysics::Gravity = OMedia3DVector(0, -800, 0, 0);
    auto* puff = Make<C3DSmokePuff>();
    Load();
    EXPECT_EQ(puff->get_blend_src(), 6);
    EXPECT_EQ(puff->get_blend_dest(), 1);
    EXPECT_EQ(ImageWidth(*puff), 38);  // image 37
    // Starts close to the limit of 400, so the fall back to 40 comes in the third frame.
    puff->SpriteSize = 360;
    // Frames of 0.25 s: 80 a second adds 20 a frame.
    struct Row {
        int32_t size;
        float alpha;
    };
    // 400 is kept because only a larger size restarts; the next frame's 420 becomes 40. Alpha
    // loses 0.25 / 10 = 0.025 a frame.
    const Row rows[] = {{380, 0.975f}, {400, 0.95f}, {40, 0.925f}, {60, 0.9f}, {80, 0.875f}};
    for (const Row& r : rows) {
        puff->Update(0.25f);
        EXPECT_EQ(puff->SpriteSize, r.size);
        EXPECT_FLOAT_EQ(puff->get_color().alpha, r.alpha);
        EXPECT_FALSE(puff->hidden());
    }
    EXPECT_FLOAT_EQ(puff->GetAcceleration().y, 825.0f);  // a net 25 up against gravity
    const OMedia3DVector v = puff->GetVelocity();
    // Five frames of at most 0.1 each, with a little room for rounding.
    EXPECT_LE(std::fabs(v.x), 5 * 0.1f + 1e-4f);
    EXPECT_LE(std::fabs(v.z), 5 * 0.1f + 1e-4f);
    EXPECT_EQ(v.y, 0.0f);
    // Past its life it hides, yet stays active and keeps ageing.
    for (int i = 0; i < 36; ++i)
        puff->Update(0.25f);
    // 5 + 36 frames of 0.25 s make 10.25 s, past the Lifetime of 10.
    EXPECT_TRUE(puff->hidden());
    EXPECT_TRUE(puff->Active);
    EXPECT_FLOAT_EQ(puff->Age, 10.25f);
}

TEST_F(SmokeTest, aGrowingPuffEmittedAgainWhileVisibleRestartsFromSpriteSizeAtTheNewPlace)
{
    auto* puff = Make<C3DNewSmokePuff>();
    Load();
    // Hidden by hand first, so that the visibility checked below can only come from Emit.
    puff->hide();
    EXPECT_EQ(puff->get_blend_src(), 6);
    puff->Emit(10, 20, 30, 1);
    EXPECT_FALSE(puff->hidden());
    struct Row {
        float size, alpha;
    };
    // 40 + 100 * 0.25 = 65, and alpha is 1 - 0.25 / 1 = 0.75.
    const Row first[] = {{65, 0.75f}, {90, 0.5f}};
    for (const Row& r : first) {
        puff->Update(0.25f);
        EXPECT_FLOAT_EQ(puff->Size, r.size);
        EXPECT_FLOAT_EQ(puff->get_color().alpha, r.alpha);
    }
    puff->Emit(-5, 0, 7, 1);
    EXPECT_FLOAT_EQ(puff->Size, 40.0f);
    EXPECT_FLOAT_EQ(puff->Age, 0.0f);
    EXPECT_EQ(puff->GetPosition().x, -5.0f);
    EXPECT_EQ(puff->GetPosition().z, 7.0f);
    // The third row falls 1.25 s after the first Emit, so a puff still visible there proves that
    // its life restarted with the second.
    const Row again[] = {{65, 0.75f}, {90, 0.5f}, {115, 0.25f}};
    for (const Row& r : again) {
        puff->Update(0.25f);
        EXPECT_FLOAT_EQ(puff->Size, r.size);
        EXPECT_FLOAT_EQ(puff->get_color().alpha, r.alpha);
        EXPECT_FALSE(puff->hidden());
    }
    // Age reaches exactly 1.0, which is no longer below Lifetime.
    puff->Update(0.25f);  // its second is over
    EXPECT_TRUE(puff->hidden());
    EXPECT_FALSE(puff->Active);
    puff->Update(0.25f);
    EXPECT_FLOAT_EQ(puff->Age, 1.0f);  // inactive: no longer ageing
}

TEST_F(SmokeTest, anEmitterSendsUpItsPuffsOneAtATimeFromItsOwnPosition)
{
    auto* smoke = Make<C3DSmoke>();
    Load();
    EXPECT_TRUE(smoke->hidden());
    smoke->SetDesignPosition(100, 50, -20);
    for (C3DSmokePuff* p : smoke->Puffs) {
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->hidden());
        EXPECT_FALSE(p->Active);
        EXPECT_FALSE(p->IsSavedInLevel());
        // A speed other than zero, so that the zeros checked later show that the emission reset
        // it.
        p->SetVelocity(3, 4, 5);
    }
    int emitted = 0;
    for (int frame = 0; frame < 40; ++frame) {  // 4 s
        int before = 0;
        for (C3DSmokePuff* p : smoke->Puffs)
            before += p->Active;
        smoke->Update(0.1f);
        int after = 0;
        for (C3DSmokePuff* p : smoke->Puffs)
            after += p->Active;
        EXPECT_LE(after - before, 1) << "one a frame at most";
        if (after > before) {
            // Free puffs are taken from index 0 up, and none becomes free again: only the emitter
            // is updated here, so those sent up stay active at Age 0. The newest is therefore the
            // last one counted.
            C3DSmokePuff* p = smoke->Puffs[after - 1];
            EXPECT_FALSE(p->hidden());
            EXPECT_EQ(p->Age, 0.0f);
            EXPECT_EQ(p->GetPosition().x, 100.0f);
            EXPECT_EQ(p->GetPosition().y, 50.0f);
            EXPECT_EQ(p->Origin.z, -20.0f);
            EXPECT_EQ(p->GetVelocity().x, 0.0f);
            EXPECT_EQ(p->GetVelocity().y, 0.0f);
        }
        emitted = after;
    }
    // 0.6 to 1.6 s apart: at least two in 4 s, at most six.
    EXPECT_GE(emitted, 2);
    // In frames of 0.1 s the longest wait ends by 1.7 s, so two fit in 3.4 s; at just over 0.6 s
    // each, no more than six fit in 4 s.
    EXPECT_LE(emitted, 6);
}

TEST_F(SmokeTest, anEmitterReusesAPuffWhoseLifeIsOverAndForgetsOneDeletedBeforeIt)
{
    auto* smoke = Make<C3DSmoke>();
    Load();
    C3DSmokePuff* gone = smoke->Puffs[0];
    // The deletion reaches the emitter through the object-removed listener, which empties the
    // slot.
    delete gone;
    EXPECT_EQ(smoke->Puffs[0], nullptr);
    // Every other puff is in the air and young: nothing to send up.
    for (int i = 1; i < kSmokePuffCount; ++i) {
        smoke->Puffs[i]->Active = 1;
        smoke->Puffs[i]->Age = 1.0f;
    }
    // 1.7 s is more than the longest wait of 1.6, so whatever delay was drawn, only the lack of a
    // free puff holds the emission back.
    smoke->Update(1.7f);
    EXPECT_GT(smoke->EmitTimer, 1.6f);
    smoke->Puffs[9]->Age = 10.5f;
    // No time needs to pass: the timer kept its 1.7 s, so a puff with its life over is used at
    // once.
    smoke->Update(0.0f);
    EXPECT_EQ(smoke->Puffs[9]->Age, 0.0f);
    EXPECT_EQ(smoke->EmitTimer, 0.0f);
}
