// The balloon target: who lets it go, what pops it and for how many points, and how it rises.
#include <gtest/gtest.h>

#include "game/levelobjects/Balloon.h"
#include "game/levelobjects/GadgetPickups.h"
#include "game/levelobjects/PickupItem.h"
#include "game/levelobjects/PickupTestSupport.h"
#include "game/levelobjects/StoryItems.h"
#include "game/player/GadgetSprites.h"

using namespace pickup_test;

namespace {
constexpr float kDt = 0.1f;

// Adds a tethered balloon at height 300 and a loose baseball to what PickupTest sets up, and loads
// the level, so each test starts with an unpopped balloon.
class BalloonTest : public PickupTest {
protected:
    void SetUp() override
    {
        PickupTest::SetUp();
        balloon = Make<C3DBalloon>("BALLOON");
        balloon->SetDesignPosition(0, 300, 0);
        ball = new C3DBaseball;
        Load();
    }
    // Uses the balloon's own height and z, so x alone is the distance from it.
    void At(CGameObject* o, float x) { o->SetPosition(x, 300, 0); }

    C3DBalloon* balloon = nullptr;
    C3DBaseball* ball = nullptr;
};

TEST_F(BalloonTest, popPointsByDistanceAndTether)
{
    struct Row {
        const char* what;
        float distance;  // of the controlled Tobin; < 0: nobody in control
        bool released;
        int32_t points;
    };
    // The points are written as base plus distance bonus. The bonus is about a thirtieth of the
    // distance less 33, cut to a whole number: 4000 gives 133.3 - 33, so 100.
    const Row rows[] = {
        {"from 1600", 1600, false, 10 + 20},
        {"from exactly 1000", 1000, false, 10},
        {"from 400", 400, false, 10},
        {"nobody in control", -1, false, 10},
        {"released, from 400", 400, true, 200},
        {"released, from 1600", 1600, true, 200 + 20},
        {"from 4000", 4000, false, 10 + 100},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Fresh();
        // A reset leaves Popped set, so it has to be cleared by hand or every row after the first
        // would score nothing.
        balloon->Popped = 0;
        Load();
        CameraTarget = tobin;
        // The release happens at the balloon, with Tobin in control. Only afterwards is he moved
        // to the distance that the row measures.
        At(tobin, 0);
        if (r.released)
            Touch(balloon, tobin);
        ASSERT_EQ(balloon->Tethered, r.released ? 0 : 1);
        At(tobin, r.distance);
        if (r.distance < 0)
            CameraTarget = nullptr;
        // The ball's own 50 units must not matter, as the bonus is measured from the controlled
        // object.
        At(ball, 50);
        Touch(balloon, ball);
        EXPECT_EQ(Score, r.points);
        EXPECT_TRUE(balloon->hidden());
        EXPECT_EQ(balloon->Popped, 1);
        EXPECT_EQ(sound.Ids(), std::vector<int32_t>{kBalloonPopSound});
        ASSERT_FALSE(sound.plays.empty());
        EXPECT_FALSE(sound.plays[0].loop);
    }
}

TEST_F(BalloonTest, theRocketShipPopsItButNoPickupDoes)
{
    CStandIn ship("C3DRocketShip", "C3DROCKETSHIP");
    auto* ballPickup = new C3DBaseballPickup;
    auto* fuel = new C3DRocketFuel;
    CStandIn stranger("C3DCube");
    // Those that must not pop it come first, because one pop would leave the balloon hidden and
    // scored for all that follow.
    for (CGameObject* other : std::initializer_list<CGameObject*>{ballPickup, fuel, &stranger}) {
        SCOPED_TRACE(other->TypeName());
        Touch(balloon, other);
        EXPECT_EQ(balloon->Popped, 0);
        EXPECT_FALSE(balloon->hidden());
        EXPECT_EQ(Score, 0);
        EXPECT_TRUE(sound.plays.empty());
    }
    Touch(balloon, &ship);
    EXPECT_EQ(balloon->Popped, 1);
    // The tethered score without a distance bonus.
    EXPECT_EQ(Score, 10);
}

TEST_F(BalloonTest, onlyTheControlledTobinLetsItGoOnce)
{
    CStandIn jeep("C3DJeep", "C3DJEEP");
    CameraTarget = &jeep;  // Tobin rides as a passenger
    Touch(balloon, tobin);
    EXPECT_EQ(balloon->Tethered, 1);
    EXPECT_FALSE(balloon->GetPhysicsActive());

    CameraTarget = tobin;
    Touch(balloon, tobin);
    EXPECT_EQ(balloon->Tethered, 0);
    EXPECT_TRUE(balloon->GetPhysicsActive());
    EXPECT_TRUE(balloon->GetCollisionEnabled()) << "a released balloon can still be popped";
    // A second touch by Tobin takes the early return for a balloon already let go, so it neither
    // ties, pops nor scores.
    Touch(balloon, tobin);
    EXPECT_EQ(balloon->Tethered, 0);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(balloon->Popped, 0);
}

TEST_F(BalloonTest, aReleasedBalloonRisesStraightUpToItsTopSpeed)
{
    // Read from the physics, so the expected acceleration holds for any gravity.
    const float g = CPhysics::Gravity.y;
    balloon->Update(kDt);
    EXPECT_FLOAT_EQ(balloon->GetAcceleration().y, 0.0f) << "a tethered balloon is left alone";

    CameraTarget = tobin;
    Touch(balloon, tobin);
    struct Row {
        OMedia3DVector before, after;
    };
    // Sideways speed always goes to zero. Upward speed is cut at 70 (69 stays, 400 becomes 70),
    // and a fall of -30 is left to the acceleration.
    const Row rows[] = {
        {{5, 0, 3, 0}, {0, 0, 0, 0}},
        {{5, 69, -3, 0}, {0, 69, 0, 0}},
        {{0, 70, 0, 0}, {0, 70, 0, 0}},
        {{-8, 400, 2, 0}, {0, 70, 0, 0}},
        {{0, -30, 0, 0}, {0, -30, 0, 0}},
    };
    for (const Row& r : rows) {
        balloon->SetVelocity(r.before.x, r.before.y, r.before.z);
        balloon->Update(kDt);
        const OMedia3DVector v = balloon->GetVelocity();
        EXPECT_FLOAT_EQ(v.x, r.after.x);
        EXPECT_FLOAT_EQ(v.y, r.after.y);
        EXPECT_FLOAT_EQ(v.z, r.after.z);
        EXPECT_FLOAT_EQ(balloon->GetAcceleration().y, 10.0f - g);
    }
    // Popped, it no longer rises.
    Touch(balloon, ball);
    balloon->SetAcceleration(0, 0, 0);
    // 200 is above the ceiling, so finding it unchanged proves that Update returned before
    // touching the motion.
    balloon->SetVelocity(0, 200, 0);
    balloon->Update(kDt);
    EXPECT_FLOAT_EQ(balloon->GetVelocity().y, 200.0f);
    EXPECT_FLOAT_EQ(balloon->GetAcceleration().y, 0.0f);
}

TEST_F(BalloonTest, aPoppedBalloonStaysPoppedAcrossALevelReset)
{
    Touch(balloon, ball);
    ASSERT_EQ(Score, 10);
    // The load resets the level; the pop and the hidden state must outlast it.
    Load();
    EXPECT_TRUE(balloon->hidden());
    EXPECT_EQ(balloon->Popped, 1);
    EXPECT_EQ(balloon->Tethered, 1);
    // Both touches end at the Popped test: the ball adds neither points nor a second sound, and
    // Tobin does not untie the balloon.
    Touch(balloon, ball);
    Touch(balloon, tobin);
    EXPECT_EQ(Score, 10);
    EXPECT_EQ(balloon->Tethered, 1);
    EXPECT_EQ(sound.plays.size(), 1u);
}

TEST_F(BalloonTest, theResetTintsItAndHoldsItStill)
{
    // Three different values, none of them a default, so swapped colour channels would show.
    balloon->Red = 0.2f;
    balloon->Green = 0.4f;
    balloon->Blue = 0.6f;
    balloon->SetVelocity(1, 2, 3);
    balloon->SetAcceleration(4, 5, 6);
    balloon->ResetObject();
    // The 0.8 is the fixed alpha; only the three colours come from properties.
    EXPECT_EQ(balloon->get_color(), OMediaFARGBColor(0.8f, 0.2f, 0.4f, 0.6f));
    EXPECT_FLOAT_EQ(balloon->GetVelocity().quick_magnitude(), 0.0f);
    EXPECT_FLOAT_EQ(balloon->GetAcceleration().quick_magnitude(), 0.0f);
    // Loaded in either build it keeps its tint (the software build dims plain sprites).
    for (bool software : {false, true}) {
        SoftwareRendering = software;
        Load();
        EXPECT_EQ(balloon->get_color(), OMediaFARGBColor(0.8f, 0.2f, 0.4f, 0.6f)) << software;
    }
    // This flag is shared with the other tests, so it is put back.
    SoftwareRendering = false;
    // Its tint is a property of the level record.
    for (const char* name : {"Red", "Green", "Blue"})
        EXPECT_NE(balloon->FindProperty(name), nullptr) << name;
}
}  // namespace
