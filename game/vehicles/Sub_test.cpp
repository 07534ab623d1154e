/*
 * Drives the flying sub one frame at a time and reads back what it did to itself and to the shared
 * sky and world layers. The tint test walks a table of heights, the fog test asks SubTintAt
 * directly, and the others set speed, pilot or velocity by hand before an Update. Where a test
 * reuses a smoke puff it rewinds SmokeIndex first, so that the update meets the same slot.
 */
#include "game/vehicles/Sub.h"

#include <gtest/gtest.h>

#include "game/engine/Gfx.h"
#include "game/levelobjects/Smoke.h"
#include "game/vehicles/FlightTestSupport.h"
#include "game/vehicles/VehicleServices.h"
#include "toolkit/scene/OMediaLayer.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;
using SubTest = FlightTest;

TEST_F(SubTest, theDepthTintsSkyAndWaterAndTheFogClosesIn)
{
    InitWorld();
    ASSERT_NE(SkyLayer, nullptr);
    ASSERT_NE(WorldLayer, nullptr);
    struct Row {
        float y, red, green, fogEnd;
    };
    const Row rows[] = {
        {-1000, 0.0f, 0.1f, 750}, {0, 0.0f, 0.1f, 1000}, {400, 0.1f, 0.1f, 1100}, {2000, 0.2f, 0.4f, 1500},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.y);
        C3DSub sub;
        sub.SetPosition(0, r.y, 0);
        sub.Update(kDt);
        for (const OMediaLayer* layer : {SkyLayer, WorldLayer}) {
            EXPECT_NEAR(layer->background.r, r.red, 1e-5f);
            EXPECT_NEAR(layer->background.g, r.green, 1e-5f);
            EXPECT_FLOAT_EQ(layer->background.b, 1.0f);
            EXPECT_FLOAT_EQ(layer->background.a, 0.0f);
        }
        EXPECT_FLOAT_EQ(WorldLayer->fog_start, 100.0f);
        EXPECT_NEAR(WorldLayer->fog_end, r.fogEnd, 1e-2f);
    }
}

TEST_F(SubTest, deepDownTheFogEndStaysBeyondItsStart)
{
    // The rows above follow 1000 + y / 4, which at -3600 gives 100, the fog start itself; deeper
    // still the range would turn round if the end simply went on falling.
    for (const float y : {-3600.0f, -4000.0f, -20000.0f}) {
        const SSubTint t = SubTintAt(y);
        EXPECT_GT(t.fogEnd, t.fogStart) << y;
    }
}

TEST_F(SubTest, itCarriesItsPilotAndTrailsPuffsAboveSpeedTwenty)
{
    C3DSub sub;
    C3DAnimated pilot;
    BoardVehicle(&sub, &pilot);
    EXPECT_EQ(sub.Pilot, static_cast<CGameObject*>(&pilot));
    EXPECT_TRUE(sub.HasRider());
    C3DAnimated other;
    EXPECT_FALSE(sub.CanCollideWith(&pilot)) << "the pilot inside never pushes it";
    EXPECT_TRUE(sub.CanCollideWith(&other));
    sub.SetPosition(10, 20, 30);
    sub.SetRotation(0, 40, 0);
    sub.Speed = 21.0f;
    C3DSmokePuff* puff = sub.SmokePuffs[0];
    ASSERT_NE(puff, nullptr);
    puff->Age = 9.0f;
    sub.Update(kDt);
    EXPECT_NEAR(pilot.GetPosition().x, sub.GetPosition().x, 1e-4f);
    EXPECT_FLOAT_EQ(pilot.GetRotation().y, sub.GetRotation().y);
    EXPECT_FALSE(puff->hidden());
    EXPECT_FLOAT_EQ(puff->Age, 0.0f);
    const OMedia3DVector at = sub.LocalToWorld(0, 0, -150);
    EXPECT_NEAR(puff->GetPosition().z, at.z, 1e-3f);
    // Twenty itself is not above the threshold, so the puff in slot 0 must be hidden this time.
    sub.Speed = 20.0f;
    sub.SmokeIndex = 0;
    sub.Update(kDt);
    EXPECT_TRUE(puff->hidden());
    delete puff;
    EXPECT_EQ(sub.SmokePuffs[0], nullptr);
    sub.SmokeIndex = 0;
    sub.Update(kDt);  // the empty slot is skipped
    // The pilot is declared after the sub and so destroyed before it; clearing the pointer keeps
    // the sub from holding a dead object.
    sub.Pilot = nullptr;
}

TEST_F(SubTest, theSubClimbsGentlyAndTurnsAtItsOwnGains)
{
    CScriptedCraft<C3DSub> sub;
    EXPECT_FLOAT_EQ(sub.GetDesignGroundOffsetFactor(), 0.3f);
    EXPECT_FLOAT_EQ(sub.GetDesignRadius(), 150.0f);
    EXPECT_TRUE(sub.GetDesignCanLeaveGround());
    sub.Speed = 150.0f;
    sub.Accelerating = 1;
    sub.Update(kDt);
    EXPECT_FLOAT_EQ(sub.VertAccel, 80.0f);
    sub.SetVelocity(0, 500, 0);
    sub.Update(kDt);
    EXPECT_FLOAT_EQ(sub.GetVelocity().y, 110.0f);
}

}  // namespace
