/*
 * Checks the frame timer, the range of intervals that advance the game, and the sky matrix. The
 * timer tests drive a headless game whose clock moves only by the seconds a test gives it, so
 * intervals are exact. The matrix tests call BuildSkyMatrix directly and compare with products
 * worked out by hand.
 */
#include "game/engine/GameViewPort.h"

#include <gtest/gtest.h>

#include "game/engine/Gfx.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/scene/OMediaLayer.h"

namespace {
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void expectMatrix(const float* m, const float* want)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], want[i], 1e-6f) << "element " << i;
}
}  // namespace

TEST(FrameTimer, firstFrameAfterResetCoversOnlyTheTimeSinceTheReset)
{
    HeadlessGame g;
    // Without the reset the next pass would measure 5.02 s, which is out of range, instead of 0.02
    // s.
    g.clock().advance_seconds(5.0);  // a long load
    ResetFrameTimer();
    EXPECT_EQ(FrameDelta, 0.0f);
    g.pass(0.02);
    EXPECT_NEAR(FrameDelta, 0.02f, 1e-6f);
}

TEST(FrameTimer, aZeroIntervalKeepsTheReferenceSoTimeAccumulates)
{
    HeadlessGame g;
    ASSERT_NE(GameViewPort, nullptr);
    ResetFrameTimer();
    EXPECT_EQ(GameViewPort->GetElapsedSeconds(), 0.0f);
    g.clock().advance_seconds(0.01);
    EXPECT_NEAR(GameViewPort->GetElapsedSeconds(), 0.01f, 1e-6f);
    // The non-zero reading just before moved the reference to now, so reading again at the same
    // instant gives 0.
    EXPECT_EQ(GameViewPort->GetElapsedSeconds(), 0.0f);
}

TEST(FrameGate, intervalsOutsideZeroToOneSecondAdvanceNothingButStillRender)
{
    HeadlessGame g;
    struct Case {
        double seconds;
        bool advances;
    } cases[] = {{0.0, false}, {1.0 / 60, true}, {0.999, true}, {1.0, false}, {3.5, false}};
    for (const Case& c : cases) {
        GameViewPort->set_angles(0, 4096, 0);  // the sky follows the camera only on frames that advance
        // A rotation has no element beyond 1, so a 2 in the first place can only be this marker.
        // At heading 4096 an advancing frame overwrites it with 0.
        float marker[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
        SkyLayer->set_matrix(marker);
        unsigned long frames = GameViewPort->rendered_frames();
        g.pass(c.seconds);
        EXPECT_EQ(GameViewPort->rendered_frames(), frames + 1) << c.seconds;
        EXPECT_EQ(SkyLayer->matrix()[0] != 2.0f, c.advances) << c.seconds;
        if (!c.advances && c.seconds > 0) {
            EXPECT_FLOAT_EQ(FrameDelta, float(c.seconds));  // the out-of-range value stays until the next frame
        }
    }
}

TEST(SkyMatrix, identityAtZeroAndTheInverseCameraTurnOtherwise)
{
    float m[16];
    BuildSkyMatrix(0, 0, 0, m);
    expectMatrix(m, kIdentity);

    // A quarter turn of heading: Ry(-90) has rows (0,0,-1), (0,1,0), (1,0,0).
    BuildSkyMatrix(0, 4096, 0, m);
    const float ry[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    expectMatrix(m, ry);

    // A quarter turn of pitch: Rx(-90) has rows (1,0,0), (0,0,1), (0,-1,0).
    BuildSkyMatrix(4096, 0, 0, m);
    const float rx[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1};
    expectMatrix(m, rx);

    // Order Ry * Rx * Rz: heading and pitch together.
    BuildSkyMatrix(4096, 4096, 0, m);
    // First row: (0,0,-1) of Ry times Rx is minus Rx's third row, (0,1,0). In the opposite order
    // it would be (0,0,-1), so this case tells the two orders apart.
    const float both[16] = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    expectMatrix(m, both);
}

TEST(SkyMatrix, turnsWithTheCameraButNeverMovesWithIt)
{
    HeadlessGame g;
    GameViewPort->set_angles(0, 0, 0);
    // Only the position differs from the origin, so a translation leaking into the sky would show
    // in the last row or column.
    GameViewPort->place(1000, 50, -3000);
    g.pass();
    expectMatrix(SkyLayer->matrix(), kIdentity);
}
