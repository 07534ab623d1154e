// Start-up and shut-down of the real game code, headless.
#include <gtest/gtest.h>

#include "game/app/GameViewPort.h"
#include "game/app/QelReal.h"
#include "game/engine/Gfx.h"
#include "platform/Platform.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/scene/OMediaWorld.h"

TEST(Startup, buildsTheServicesInOrderAndShutsDownCleanly)
{
    platform::VirtualClock clock;
    platform::SetClock(&clock);
    TraceCapture trace;
    bool loop = StartGame();
    EXPECT_FALSE(loop);  // no game type yet: the loop does not run
    ShutDownGame();
    platform::SetClock(nullptr);

    const char* order[] = {"CGfx()", "SetDisplayMode(640,480,16,0)", "+LoadNewLevel()", "-LoadNewLevel()",
                           "~CQelReal()", "CLEAN EXIT"};
    int at = 0;
    for (const char* line : order) {
        int found = trace.find(line, at);
        EXPECT_GE(found, at) << line;
        if (found >= 0)
            at = found + 1;
    }
    EXPECT_EQ(TheApplication, nullptr);
}

TEST(Startup, theWorldHasFiveLayersBackToFrontAndTheViewportIsTheCamera)
{
    HeadlessGame g;
    ASSERT_NE(GameWorld, nullptr);
    const auto& layers = GameWorld->layers();
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers[0], SkyLayer);
    EXPECT_EQ(layers[1], BackdropLayer);
    EXPECT_EQ(layers[2], WorldLayer);
    EXPECT_EQ(layers[3], HudLayer);
    EXPECT_EQ(layers[4], TextLayer);
    EXPECT_EQ(SkyLayer->flags, 0x287u);
    EXPECT_EQ(WorldLayer->flags, 0x9Cu);
    EXPECT_FLOAT_EQ(WorldLayer->far_plane, 15000.0f);
    EXPECT_EQ(WorldLayer->flags2 & omlf2_Bilinear, omlf2_Bilinear);
    ASSERT_NE(GameViewPort, nullptr);
    EXPECT_EQ(GameViewPort->getworld(), GameWorld);
}

TEST(Startup, restartingReusesTheDisplayObjects)
{
    OMediaWorld* world = nullptr;
    CGameViewPort* vp = nullptr;
    {
        HeadlessGame g;
        world = GameWorld;
        vp = GameViewPort;
    }
    HeadlessGame again;
    EXPECT_EQ(GameWorld, world);
    EXPECT_EQ(GameViewPort, vp);
    again.passes(3);
    EXPECT_GE(GameViewPort->rendered_frames(), 3u);
}

TEST(Random, nextRandomFollowsTheLinearCongruence)
{
    HeadlessGame g;
    ASSERT_NE(RandomState, nullptr);
    *RandomState = 0;
    EXPECT_EQ(NextRandom(), 0u);
    EXPECT_EQ(*RandomState, 32767u);
    *RandomState = 1;
    EXPECT_EQ(NextRandom(), 25u);
    EXPECT_EQ(*RandomState, 1664525u + 32767u);
    *RandomState = 0xFFFFFFFFu;
    uint32_t v = NextRandom(1000);
    EXPECT_LE(v, 1000u);
}
