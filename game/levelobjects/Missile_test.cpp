#include "game/levelobjects/Missile.h"

#include <gtest/gtest.h>

#include <string>

#include "game/levelobjects/EffectsTestSupport.h"
#include "game/physics/Physics.h"
#include "game/physics/PhysicsTestSupport.h"

using namespace effects_test;
using pickup_test::CStandIn;

namespace {
constexpr float kDt = 0.125f;  // four frames make the half second exactly

class MissileTest : public EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        WriteLook("missile.ase", {"missile.png"});
        CPhysics::Reset();
        CPhysics::Gravity = {0, -5000, 0, 0};
    }
    void TearDown() override
    {
        CPhysics::Reset();
        EffectsTest::TearDown();
    }
    /// A missile as a launcher leaves it idle: hidden, collision off.
    C3DMissile* Idle()
    {
        auto* m = Make<C3DMissile>("MIS1");
        m->hide();
        m->SetDesignCollisionEnabled(false);
        return m;
    }
};
}  // namespace

TEST_F(MissileTest, aNewMissileIsUnsavedIntangibleWithoutCollisionAndWearsItsAdditiveLook)
{
    C3DMissile* m = Make<C3DMissile>();
    EXPECT_EQ(m->ObjectID, kMissileCode);
    EXPECT_TRUE(m->IsA("C3DMISSILE"));
    EXPECT_FALSE(m->IsSavedInLevel());
    EXPECT_FALSE(m->GetDesignCollisionEnabled());
    EXPECT_FALSE(m->GetDesignBouncesOffWalls());
    EXPECT_TRUE(m->GetDesignIntangible());
    EXPECT_FALSE(m->GetDesignPhysicsActive()) << "it does not fall before its launch";
    EXPECT_FALSE(m->GetPhysicsActive());
    EXPECT_EQ(m->GetDesignRadius(), 40.0f);
    EXPECT_TRUE(m->IsSequence("DEFAULT"));
    EXPECT_EQ(TextureWidth(m->HighShape.get()), 10);
    ASSERT_TRUE(m->Textures[0].Material);
    EXPECT_EQ(m->Textures[0].Material->get_blend_src(), 6);
    EXPECT_EQ(m->Textures[0].Material->get_blend_dest(), 1);
}

TEST_F(MissileTest, theLaunchSetsWhatTheContractSaysForBothLaunchSpeeds)
{
    struct Row {
        float speed;
        float yaw;
        OMedia3DVector velocity;
    };
    const Row rows[] = {
        {kHelicopterMissileSpeed, 0.0f, {0, 0, 2500, 0}},
        {kTurretMissileSpeed, 0.0f, {0, 0, 1000, 0}},
        {kTurretMissileSpeed, 90.0f, {-1000, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.speed) + " yaw " + std::to_string(r.yaw));
        CStandIn launcher("C3DHarrier");
        launcher.SetPosition4(100, 200, 300, 1);
        launcher.SetRotation(0, r.yaw, 0);
        C3DMissile* m = Idle();
        m->FlightTimer = 0.3f;
        m->SetPhysicsActive(false);
        m->Launch(launcher, r.speed, {0, 0, 320, 1});
        EXPECT_FALSE(m->hidden());
        EXPECT_TRUE(m->GetPhysicsActive());
        EXPECT_TRUE(m->GetDesignCollisionEnabled());
        EXPECT_TRUE(m->Flying);
        EXPECT_EQ(m->FlightTimer, 0.0f);
        const OMedia3DVector v = m->GetVelocity();
        EXPECT_NEAR(v.x, r.velocity.x, 0.05f);
        EXPECT_NEAR(v.y, r.velocity.y, 0.05f);
        EXPECT_NEAR(v.z, r.velocity.z, 0.05f);
        // The muzzle is 320 ahead of the launcher.
        const OMedia3DVector p = m->GetPosition();
        EXPECT_NEAR(p.x, 100 + r.velocity.x / r.speed * 320, 0.05f);
        EXPECT_NEAR(p.y, 200, 0.05f);
        EXPECT_NEAR(p.z, 300 + r.velocity.z / r.speed * 320, 0.05f);
        EXPECT_EQ(m->GetRotation().y, r.yaw);
        delete m;
    }
}

TEST_F(MissileTest, inFlightGravityIsCancelledAndTheWorldStopsItOnlyAfterHalfASecond)
{
    CStandIn launcher("C3DHarrier");
    C3DMissile* m = Idle();
    m->Launch(launcher, kTurretMissileSpeed, {0, 0, 0, 1});
    m->SetDesignCollidesWithWorld(false);
    m->SetDesignFollowsGround(false);
    for (int frame = 1; frame <= 4; ++frame) {
        m->Update(kDt);
        EXPECT_EQ(m->GetAcceleration().y, 5000.0f);
        EXPECT_FALSE(m->GetDesignCollidesWithWorld()) << frame;
        EXPECT_FALSE(m->GetDesignFollowsGround()) << frame;
    }
    EXPECT_EQ(m->FlightTimer, 0.5f);
    m->Update(kDt);
    EXPECT_TRUE(m->GetDesignCollidesWithWorld());
    EXPECT_TRUE(m->GetDesignFollowsGround());
    EXPECT_EQ(m->FlightTimer, 0.0f);
    // They stay on from then.
    for (int frame = 0; frame < 6; ++frame)
        m->Update(kDt);
    EXPECT_TRUE(m->GetDesignCollidesWithWorld());
    // An idle missile is left to gravity.
    m->Explode();
    m->SetAcceleration(0, 0, 0);
    m->Update(kDt);
    EXPECT_EQ(m->GetAcceleration().y, 0.0f);
}

TEST_F(MissileTest, itEndsOnThePlayerTheScooterAndAnythingNamedRocketOnly)
{
    struct Row {
        const char* type;
        bool ends;
    };
    const Row rows[] = {
        {"C3DTobin", true},        {"C3DJeep", true},         {"C3DRocketShip", true},
        {"C3DRocketFuel", true},   {"C3DZorvanShip", false},  {"C3DAI", false},
        {"C3DRock", false},        {"C3DMissile", false},
    };
    CStandIn launcher("C3DHarrier");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        C3DMissile* m = Idle();
        m->Launch(launcher, kHelicopterMissileSpeed, {0, 0, 0, 1});
        m->SetDesignCollidesWithWorld(true);
        m->SetDesignFollowsGround(true);
        m->FlightTimer = 0.2f;
        CStandIn other(r.type);
        m->Touched(&other);
        EXPECT_EQ(bool(m->Spent), r.ends);
        EXPECT_EQ(m->hidden(), r.ends);
        EXPECT_EQ(!m->Flying, r.ends);
        EXPECT_EQ(m->GetDesignCollisionEnabled(), !r.ends);
        EXPECT_EQ(m->GetDesignPhysicsActive(), !r.ends);
        EXPECT_EQ(m->GetDesignCollidesWithWorld(), !r.ends);
        EXPECT_EQ(m->GetDesignFollowsGround(), !r.ends);
        EXPECT_EQ(m->FlightTimer == 0.0f, r.ends);
        EXPECT_EQ(m->GetVelocity().z == 0.0f, r.ends);
        delete m;
    }
}

TEST_F(MissileTest, aWallACeilingOrTheGroundEndsIt)
{
    CStandIn launcher("C3DHarrier");
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        C3DMissile* m = Idle();
        m->Launch(launcher, kHelicopterMissileSpeed, {0, 0, 0, 1});
        if (which == 0)
            m->HitSurface({-1, 0, 0, 0}, nullptr);
        else if (which == 1)
            m->HitCeiling(nullptr);
        else
            m->Landed();
        EXPECT_TRUE(m->Spent);
        EXPECT_TRUE(m->hidden());
        EXPECT_FALSE(m->Flying);
        EXPECT_EQ(m->GetVelocity().z, 0.0f);
        delete m;
    }
}

TEST_F(MissileTest, aRelaunchedMissileFliesThroughTheWallThatStoppedIt)
{
    // Walls at x 200 (crossed in the first half second) and x 800 (met after it).
    physics_test::CTestTerrain walls;
    walls.WallX(200, -1000, 1000, -1000, 1000, true);
    walls.WallX(800, -1000, 1000, -1000, 1000, true);
    CPhysics::Add3DTerrain(walls.shape());
    CStandIn launcher("C3DHarrier");
    launcher.SetRotation(0, 270, 0);  // facing +x
    C3DMissile* m = Idle();
    CPhysics::Add3DObject(m);
    const float dt = 1.0f / 32.0f;
    auto fly = [&](int frames) {
        for (int i = 0; i < frames && m->Flying; ++i) {
            m->Update(dt);
            CPhysics::MoveObject(m, dt);
        }
    };
    m->Launch(launcher, kTurretMissileSpeed, {0, 0, 0, 1});
    m->SetDesignCollidesWithWorld(false);  // as the turret fires it the first time
    m->SetDesignFollowsGround(false);
    fly(40);
    EXPECT_TRUE(m->Spent);
    EXPECT_GT(m->GetPosition().x, 500.0f);
    EXPECT_LT(m->GetPosition().x, 800.0f);
    // Again from just before the far wall: the first half second passes it.
    launcher.SetPosition4(700, 0, 0, 1);
    m->Launch(launcher, kTurretMissileSpeed, {0, 0, 0, 1});
    fly(12);
    EXPECT_TRUE(m->Flying);
    EXPECT_GT(m->GetPosition().x, 1000.0f);
}
