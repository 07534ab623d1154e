/*
 * Checks the shared particle list, the state Reset restores and the arithmetic of one Update.
 * Update takes its step as an argument, so each expected value follows by hand from the starting
 * values.
 */
#include "game/objects/3DParticle.h"

#include <gtest/gtest.h>

#include "game/engine/Gfx.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/scene/OMediaWorld.h"

TEST(C3DParticle, particlesAreListedWhileTheyLive)
{
    // Holds only while no particle made elsewhere in the test program is still alive.
    EXPECT_TRUE(C3DParticle::List().empty());
    {
        C3DParticle a, b;
        ASSERT_EQ(C3DParticle::List().size(), 2u);
        EXPECT_EQ(C3DParticle::List()[0], &a);
    }
    EXPECT_TRUE(C3DParticle::List().empty());
    // Nothing in the game makes particles: both steps act on an empty list.
    C3DParticle::Update(0.1f);
    C3DParticle::Reset();
}

TEST(C3DParticle, resetUnlinksHidesAndRestoresTheParticleSettings)
{
    OMediaWorld world;
    OMediaLayer layer(&world);
    C3DParticle p;
    p.link(&world);
    p.link_layer(&layer);
    auto canvas = omt_MakeRef<OMediaCanvas>(2, 2);
    p.set_canvas(canvas.get());
    // Starts from a blend other than the particle one, so that the restored values show.
    p.set_blend(1, 0);
    C3DParticle::Reset();
    EXPECT_EQ(p.getworld(), nullptr);
    EXPECT_EQ(p.getlayer(), nullptr);
    EXPECT_TRUE(p.hidden());
    // 584 is the 0x248 that Reset writes.
    EXPECT_EQ(p.get_flags(), 584u);
    EXPECT_EQ(p.get_draw_mode(), 3u);
    EXPECT_EQ(p.get_blend_src(), 6);
    EXPECT_EQ(p.get_blend_dest(), 1);
    EXPECT_EQ(p.get_mode_value_a(), 3);
    EXPECT_EQ(p.get_mode_value_b(), 3);
    EXPECT_EQ(p.get_canvas(), nullptr);
    EXPECT_EQ(p.id, omt_FourCCFrom("PART"));
    EXPECT_EQ(world.element_count(), 0u);
}

TEST(C3DParticle, aLivingParticleFliesFallsGrowsAndFades)
{
    C3DParticle p;
    p.Life = 0.75f;
    p.Velocity = {10, 0, -20, 0};
    p.FallRate = 2;
    p.GrowthRate = 4;
    p.set_size(1, 1);
    C3DParticle::Update(0.5f);
    EXPECT_FLOAT_EQ(p.Life, 0.25f);
    EXPECT_FLOAT_EQ(p.Velocity.y, -100);  // 0.5 x 2 x 100
    EXPECT_FLOAT_EQ(p.x, 5);
    // The move uses the velocity after the fall: -100 x 0.5 = -50.
    EXPECT_FLOAT_EQ(p.y, -50);
    EXPECT_FLOAT_EQ(p.z, -10);
    EXPECT_FLOAT_EQ(p.get_width(), 3);
    EXPECT_FLOAT_EQ(p.get_height(), 3);
    EXPECT_EQ(p.get_color(), (OMediaFARGBColor{0.25f, 1, 1, 1}));
    EXPECT_FALSE(p.hidden());

    C3DParticle::Update(0.5f);  // life runs out: alpha clamped at 0, hidden on the next step
    EXPECT_FLOAT_EQ(p.Life, -0.25f);
    EXPECT_EQ(p.get_color().alpha, 0.0f);
    EXPECT_FALSE(p.hidden());
    C3DParticle::Update(0.5f);
    EXPECT_TRUE(p.hidden());
    // The step that hides the particle returns to the loop before ageing it, so the life stays at
    // -0.25.
    EXPECT_FLOAT_EQ(p.Life, -0.25f);

    // A hidden particle is left alone.
    C3DParticle q;
    q.Life = 1;
    q.hide();
    C3DParticle::Update(0.5f);
    EXPECT_FLOAT_EQ(q.Life, 1);
}
