// The gadget objects on their own: how each is made, the bubble's timeline, the ball's bounce,
// the beam's textures and its second set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/levels/GameType.h"
#include "game/objects/SceneTestSupport.h"
#include "game/physics/Physics.h"
#include "game/physics/PhysicsTestSupport.h"
#include "game/player/GadgetModels.h"
#include "game/player/GadgetSprites.h"

using namespace scene_test;

namespace {
// Fifty of these frames make one second, which the frame counts in the tests below rely on.
constexpr float kDt = 0.02f;

// Gives the gadgets small stand-alone assets before each test. The file names must match those
// that the InitObject methods load, or the texture and shape checks have nothing to look at.
class GadgetObjectsTest : public SceneTest {
protected:
    GadgetObjectsTest() : SceneTest("gadgetobjects") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        for (const char* png : {"ray0000.png", "ray0001.png", "ray0002.png", "3darrow.png", "fire.png", "tobiarvo.png"})
            WritePng(std::string("png/") + png, 4, 4, 0xFF80C0FFu);
        WriteFile("ASE/ray.ase", BoxFigureAse(2));
        WriteFile("ASE/rope01.ase", BoxFigureAse(1));
    }
    // Walks the object's linked property list to its end. Comparing two counts shows whether a
    // set-up registered the same properties twice.
    static size_t PropertyCount(const CGameObject& o)
    {
        size_t n = 0;
        for (const SObjectProperty* p = o.FirstProperty(); p; p = p->next)
            ++n;
        return n;
    }
};
}  // namespace

// The type names are given in capitals although the constructors use mixed case, so IsA has to
// match without regard to case. The target cursor is expected under the name its constructor sets,
// C3DSHADOW.
TEST_F(GadgetObjectsTest, eachGadgetHasItsTypeCodeNameAndStaysOutOfLevelsAndCollisions)
{
    struct Row {
        CGameObject* o;
        int32_t code;
        const char* type;
    };
    auto* fire = new C3DJetpackFire;
    auto* bubble = new C3DBubble;
    auto* ball = new C3DBaseball;
    auto* rope = new C3DGraplingHook;
    auto* ray = new C3DShrinkRay;
    auto* arrow = new C3DPointCursor;
    auto* target = new C3DTargetCursor;
    const Row rows[] = {
        {fire, omt_FourCCFrom("3JFI"), "C3DJETPACKFIRE"}, {bubble, omt_FourCCFrom("3BUB"), "C3DBUBBLE"},
        {ball, omt_FourCCFrom("3BAS"), "C3DBASEBALL"},    {rope, omt_FourCCFrom("3GRA"), "C3DGRAPLINGHOOK"},
        {ray, omt_FourCCFrom("3SHR"), "C3DSHRINKRAY"},    {arrow, omt_FourCCFrom("3PCU"), "C3DPOINTCURSOR"},
        {target, omt_FourCCFrom("3TAR"), "C3DSHADOW"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        EXPECT_EQ(r.o->ObjectID, r.code);
        EXPECT_TRUE(r.o->IsA(r.type));
        EXPECT_FALSE(r.o->IsSavedInLevel());
        EXPECT_FALSE(r.o->GetDesignLevelBound());
        EXPECT_FALSE(r.o->GetDesignCollisionEnabled());
    }
    EXPECT_FLOAT_EQ(fire->GetDesignGroundOffsetFactor(), 0.3f);
    EXPECT_FLOAT_EQ(fire->GetDesignRadius(), 20.0f);
    EXPECT_FLOAT_EQ(rope->GetDesignRadius(), 10.0f);
    EXPECT_FLOAT_EQ(ray->GetDesignRadius(), 40.0f);
    EXPECT_FLOAT_EQ(arrow->GetDesignRadius(), 40.0f);
    EXPECT_FLOAT_EQ(bubble->GetDesignRadius(), 150.0f);
    EXPECT_FLOAT_EQ(ball->GetDesignRadius(), 15.0f);
    EXPECT_FLOAT_EQ(ball->GetDesignFriction(), 0.46f);
    EXPECT_TRUE(ball->GetDesignPhysicsActive());
    EXPECT_FALSE(bubble->GetDesignPhysicsActive());
    EXPECT_TRUE(rope->hidden());
    // The half turn comes from the rope's InitObject, and PlaceRope later keeps it as the roll.
    EXPECT_FLOAT_EQ(rope->GetRotation().z, 180.0f);
    EXPECT_STREQ(rope->GetAnimName(), "ROPE");
    EXPECT_STREQ(ray->GetAnimName(), "RAY");
    EXPECT_STREQ(arrow->GetAnimName(), "ARROW");
    EXPECT_EQ(bubble->SpriteIndex, 1);
    EXPECT_EQ(bubble->SpriteSize, 240);
    EXPECT_EQ(ball->SpriteIndex, 2);
    EXPECT_EQ(target->SpriteIndex, 8);
    EXPECT_FLOAT_EQ(target->get_width(), 110.0f);
    EXPECT_FLOAT_EQ(target->get_height(), 110.0f);
    ASSERT_TRUE(arrow->Textures[0].Material);
    // The arrow is set up with omblendfc_SrcAlpha and omblendfc_One, which read back here as 6 and
    // 1.
    EXPECT_EQ(arrow->Textures[0].Material->get_blend_src(), 6);
    EXPECT_EQ(arrow->Textures[0].Material->get_blend_dest(), 1);
}

TEST_F(GadgetObjectsTest, theBubbleFadesInFloatsWobblingAndFadesOutWhenPopped)
{
    C3DBubble bubble;
    bubble.hide();
    bubble.Start();
    EXPECT_FALSE(bubble.hidden());
    EXPECT_EQ(bubble.Growing, 1);
    struct Step {
        int frames;
        float fade;
        bool growing, floating;
    };
    // After 50 frames Clock is about 1.0, which does not yet count as past 1, so the bubble still
    // grows. The 51st frame takes it to 1.02, where Fade is held at 1 and floating begins.
    const Step steps[] = {{25, 0.5f, true, false}, {25, 1.0f, true, false}, {1, 1.0f, false, true}};
    for (const Step& s : steps) {
        for (int i = 0; i < s.frames; ++i)
            bubble.Update(kDt);
        EXPECT_NEAR(bubble.Fade, s.fade, 1e-3f);
        EXPECT_EQ(bubble.Growing != 0, s.growing);
        EXPECT_EQ(bubble.Floating != 0, s.floating);
    }
    // Floating: the height wobbles by up to 30 around the sprite size at 10 radians a second.
    float low = 1e9f, high = -1e9f;
    // Fifty frames cover 10 radians, more than one full wave, so both ends of the wobble are met:
    // 240 - 30 = 210 and 240 + 30 = 270.
    for (int i = 0; i < 50; ++i) {
        bubble.Update(kDt);
        low = std::fmin(low, bubble.get_height());
        high = std::fmax(high, bubble.get_height());
        EXPECT_FLOAT_EQ(bubble.get_width(), 240.0f);
    }
    EXPECT_NEAR(low, 210.0f, 1.0f);
    EXPECT_NEAR(high, 270.0f, 1.0f);
    // Pop restarts the clock, so 25 frames bring the fade to 1 - 0.5. The 26 after that pass the
    // one-second mark, where the bubble hides itself.
    bubble.Pop();
    EXPECT_EQ(bubble.Floating, 0);
    for (int i = 0; i < 25; ++i)
        bubble.Update(kDt);
    EXPECT_NEAR(bubble.Fade, 0.5f, 1e-3f);
    for (int i = 0; i < 26; ++i)
        bubble.Update(kDt);
    EXPECT_EQ(bubble.Popping, 0);
    EXPECT_TRUE(bubble.hidden());
}

// Pops the bubble 0.2 s into its growth. The 60 frames that follow last 1.2 s, longer than the
// one-second fade-out, so by then no phase flag may be left set.
TEST_F(GadgetObjectsTest, aBubblePoppedWhileGrowingGoesForGood)
{
    C3DBubble bubble;
    bubble.Start();
    for (int i = 0; i < 10; ++i)
        bubble.Update(kDt);
    bubble.Pop();
    for (int i = 0; i < 60; ++i)
        bubble.Update(kDt);
    EXPECT_EQ(bubble.Growing, 0);
    EXPECT_EQ(bubble.Floating, 0);
    EXPECT_EQ(bubble.Popping, 0);
    EXPECT_TRUE(bubble.hidden());
}

// Landed turns the fall speed into an upward impulse: -1000 gives 650 and -200 gives 130. The
// horizontal parts stay zero even for the row that moves sideways.
TEST_F(GadgetObjectsTest, aLandingBallBouncesWith65PercentAndNoHorizontalChange)
{
    struct Row {
        float vx, vy, vz;
    };
    const Row rows[] = {{0, -1000, 0}, {0, -200, 0}, {300, -500, -120}};
    for (const Row& r : rows) {
        C3DBaseball ball;
        ball.SetVelocity(r.vx, r.vy, r.vz);
        ball.Landed();
        const OMedia3DVector i = ball.GetImpulse();
        EXPECT_FLOAT_EQ(i.y, -0.65f * r.vy);
        EXPECT_FLOAT_EQ(i.x, 0.0f);
        EXPECT_FLOAT_EQ(i.z, 0.0f);
    }
    // Through the physics step: dropped from rest onto a floor, it comes back up at 65 %.
    C3DBaseball ball;
    ball.SetCollisionEnabled(true);
    ball.SetVelocity(0, -400, 0);
    // Landed reads the velocity, so it has to run before the next line clears it. The impulse
    // outlives that clearing, and the physics step turns it into 0.65 * 400 = 260 upward.
    ball.Landed();
    ball.SetVelocity(0, 0, 0);  // what the ground snap leaves
    // Without gravity the speed after the step is the impulse alone.
    CPhysics::Gravity = {0, 0, 0, 0};
    CPhysics::MoveObject(&ball, kDt);
    EXPECT_NEAR(ball.GetVelocity().y, 260.0f, 0.01f);
    EXPECT_FLOAT_EQ(ball.GetVelocity().x, 0.0f);
}

// Runs the whole path through the physics: the fall, the landing on a floor at height 0, the
// impulse and the first step off the floor again.
TEST_F(GadgetObjectsTest, aThrownBallBouncesOnARealFloorKeepingItsHorizontalSpeed)
{
    struct Row {
        float vx, vy, vz;
    };
    // Slow landings too: a bounce smaller than the ground snap's reach must still leave the floor.
    const Row rows[] = {{0, -600, 0}, {300, -200, 0}, {-200, -1270, 150}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.vx) + " " + std::to_string(r.vz));
        CPhysics::Reset();
        CPhysics::Gravity = {0, 0, 0, 0};  // the speed at landing is the thrown one
        physics_test::CTestTerrain floor;
        floor.Floor(-5000, -5000, 5000, 5000, 0);
        CPhysics::Add3DTerrain(floor.shape());
        C3DBaseball ball;
        ball.SetDesignPosition(0, 40, 0);
        CPhysics::Add3DObject(&ball);
        ball.SetCollisionEnabled(true);
        ball.SetPhysicsActive(true);
        ball.SetOnGround(false);
        ball.SetVelocity(r.vx, r.vy, r.vz);
        bool bounced = false;
        // Twenty steps of 1/30 s are enough for the slowest row, which falls about 6.7 units a
        // step from a height of 40. The loop ends at the first upward speed.
        for (int i = 0; i < 20 && !bounced; ++i) {
            CPhysics::MoveObject(&ball, 1.0f / 30.0f);
            bounced = ball.GetVelocity().y > 0.0f;
        }
        ASSERT_TRUE(bounced);
        // One further step shows that the ball really leaves, where a ground snap would put it
        // back on the floor.
        CPhysics::MoveObject(&ball, 1.0f / 30.0f);
        EXPECT_FALSE(ball.GetOnGround()) << "off the floor";
        const OMedia3DVector v = ball.GetVelocity();
        EXPECT_NEAR(v.y, -0.65f * r.vy, 0.5f);
        // No horizontal change beyond the floor's friction over the landing frame.
        EXPECT_NEAR(v.x, r.vx, 0.03f * std::fabs(r.vx) + 0.5f);
        EXPECT_NEAR(v.z, r.vz, 0.03f * std::fabs(r.vz) + 0.5f);
        // The ball is registered by address and lives only for this pass, so the physics must let
        // go of it before the next row.
        CPhysics::Reset();
    }
}

// At 0.03 s a frame the clock passes 0.1 on each fourth frame. At 0.5 s it passes on each frame
// and still moves one texture at a time, because the beam clears the clock after a step.
TEST_F(GadgetObjectsTest, theBeamsTexturesTakeTurnsOneStepPerTenthWhateverTheFrameTime)
{
    struct Row {
        float dt;
        int frames;
        std::vector<int> order;  // TextureIndex after each step
    };
    const Row rows[] = {{0.03f, 12, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0}}, {0.5f, 4, {1, 2, 0, 1}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.dt);
        C3DShrinkRay ray;
        std::vector<int> seen;
        for (int i = 0; i < r.frames; ++i) {
            ray.Update(r.dt);
            seen.push_back(ray.TextureIndex);
        }
        EXPECT_EQ(seen, r.order);
        ASSERT_TRUE(ray.HighShape);
        // Checks the shape as well as the index: the material it draws with has to be the one of
        // the current slot.
        EXPECT_EQ(ray.HighShape->get_materials().front(), ray.Textures[ray.TextureIndex].Material.get());
    }
}

// Spoils the blend and colour of one slot, then lets the first update run InitObject again. The
// look must come back while the property list and the loaded canvas stay as they were.
TEST_F(GadgetObjectsTest, theBeamsSecondSetUpKeepsItsPropertiesAndAssetsButRestoresItsLook)
{
    C3DShrinkRay ray;
    const size_t properties = PropertyCount(ray);
    // The address is kept because a texture loaded a second time would show up as a different
    // canvas.
    OMediaCanvas* canvas = ray.Textures[1].Canvas.get();
    ASSERT_NE(canvas, nullptr);
    ray.Textures[1].Material->set_blend(1, 0);
    ray.Textures[1].Material->set_color({1, 0, 0, 0});
    ray.Update(kDt);
    EXPECT_EQ(ray.Initialised, 1);
    EXPECT_EQ(PropertyCount(ray), properties);
    EXPECT_EQ(ray.Textures[1].Canvas.get(), canvas);
    EXPECT_EQ(ray.Textures[1].Material->get_blend_src(), 6);
    EXPECT_EQ(ray.Textures[1].Material->get_blend_dest(), 1);
    // The set-up writes a colour with alpha 1 and calls SetFade(0.5) afterwards, so 0.5 here shows
    // that the fade was applied last.
    EXPECT_FLOAT_EQ(ray.Textures[1].Material->get_color().alpha, 0.5f);
    ray.Update(kDt);
    EXPECT_EQ(PropertyCount(ray), properties) << "once only";
}
