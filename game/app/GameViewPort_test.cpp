/*
 * Checks the viewport's part of a frame: how the timer measures an interval, which intervals are
 * let through, how the sky matrix follows the camera's angles, and in what order objects hear of
 * the frame. The tests move the clock of a headless game by hand, run a pass and look at the
 * globals, the sky layer and the probes' records. Angles are whole numbers in which 4096 is a
 * quarter turn, and matrices are written out row by row. FrameDelta and the pause flags are shared
 * by the whole program, so tests reset or restore them.
 */
#include "game/app/GameViewPort.h"

#include <gtest/gtest.h>

#include <string>

#include "game/engine/Gfx.h"
#include "game/levels/GameType.h"
#include "game/objects/TaskObject.h"
#include "game/physics/Physics.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/scene/OMediaLayer.h"

namespace {
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Compares with a small tolerance, as the sine and cosine of a quarter turn need not come out as
// exact zeros and ones; the index in the message tells which element is off.
void expectMatrix(const float* m, const float* want)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], want[i], 1e-6f) << "element " << i;
}
}  // namespace

TEST(FrameTimer, firstFrameAfterResetCoversOnlyTheTimeSinceTheReset)
{
    HeadlessGame g;
    // Without the reset the next interval would be 5.02 seconds, which is out of range, and the
    // frame would advance nothing.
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
    // The reading of 0 before the clock moved has not lost any time: the whole 0.01 is reported
    // here. Reporting it moves the reference, so the next reading at the same moment is 0 again.
    EXPECT_NEAR(GameViewPort->GetElapsedSeconds(), 0.01f, 1e-6f);
    EXPECT_EQ(GameViewPort->GetElapsedSeconds(), 0.0f);
}

TEST(FrameGate, intervalsOutsideZeroToOneSecondAdvanceNothingButStillRender)
{
    HeadlessGame g;
    struct Case {
        double seconds;
        bool advances;
    } cases[] = {{0.0, false}, {1.0 / 60, true}, {0.999, true}, {1.0, false}, {3.5, false}};
    // The cases stand on both sides of each limit: 0 and 1.0 are themselves refused, while 1/60
    // and 0.999 pass. A refused frame must still be counted as rendered.
    for (const Case& c : cases) {
        GameViewPort->set_angles(0, 4096, 0);  // the sky follows the camera only on frames that advance
        // The 2 on the diagonal cannot occur in a rotation, whose elements lie between -1 and 1.
        // If it is still there after the pass, the sky was not touched.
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

TEST(FrameGate, whilePausedTheSkyStillFollowsTheCamera)
{
    HeadlessGame g;
    // The two flags together stop the game; the assertion below makes sure of it, or the test
    // would only show a running game.
    PauseNeverSet = 0;
    GamePaused = 1;
    ASSERT_FALSE(IsGameRunning());
    GameViewPort->set_angles(0, 4096, 0);
    g.pass();
    float want[16];
    BuildSkyMatrix(0, 4096, 0, want);
    expectMatrix(SkyLayer->matrix(), want);
    GamePaused = 0;
    PauseNeverSet = 1;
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
    // Row 0 of Ry is (0,0,-1), which picks out minus row 2 of Rx, (0,1,0). The opposite order, Rx
    // * Ry, would begin with (0,0,-1), so this case tells the two apart.
    const float both[16] = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    expectMatrix(m, both);
}

TEST(SkyMatrix, turnsWithTheCameraButNeverMovesWithIt)
{
    HeadlessGame g;
    GameViewPort->set_angles(0, 0, 0);
    // With all angles zero, only a translation taken from this position could make the matrix
    // differ from the identity.
    GameViewPort->place(1000, 50, -3000);
    g.pass();
    expectMatrix(SkyLayer->matrix(), kIdentity);
}

// ---- objects in the frame

namespace {
std::string sFrameLog;  // what every probe heard, in the order the frame told them: "Ua" is a's update

// A probe keeps its own record and also adds to the shared log, where its tag tells it from the
// others.
class CFrameProbe : public CTaskObject {
public:
    explicit CFrameProbe(char tag = '?') : mTag(tag) {}
    void Update(float dt) override
    {
        hear('U');
        lastDt = dt;
    }
    void PositionChanged() override { hear('P'); }
    void RotationChanged() override { hear('R'); }
    std::string heard;
    float lastDt = 0;

private:
    void hear(char what)
    {
        heard.push_back(what);
        sFrameLog.push_back(what);
        sFrameLog.push_back(mTag);
    }
    char mTag;
};
}  // namespace

TEST(FrameObjects, everyObjectUpdatesThenRefreshesItsTransformEachFrame)
{
    HeadlessGame g;
    auto* a = new CFrameProbe('a');
    auto* b = new CFrameProbe('b');
    auto* c = new CFrameProbe('c');
    sFrameLog.clear();
    g.pass(0.02);
    for (CFrameProbe* o : {a, b, c})
        EXPECT_EQ(o->heard, "UPR");
    EXPECT_NEAR(a->lastDt, 0.02f, 1e-6f);
    // All updates first, then all transforms: no object refreshes before the last one has updated.
    const size_t lastUpdate = sFrameLog.rfind('U');
    const size_t firstRefresh = sFrameLog.find_first_of("PR");
    ASSERT_NE(lastUpdate, std::string::npos);
    ASSERT_NE(firstRefresh, std::string::npos);
    EXPECT_LT(lastUpdate, firstRefresh) << sFrameLog;
    // 18 characters: three probes times three calls times a letter and a tag. It catches a call
    // made twice, which the order checks would let through.
    EXPECT_EQ(sFrameLog.size(), 3u * 3u * 2u) << sFrameLog;
}

TEST(FrameObjects, aPausedGameStillUpdatesItsObjects)
{
    HeadlessGame g;
    auto* o = new CFrameProbe;
    PauseNeverSet = 0;
    GamePaused = 1;
    ASSERT_FALSE(IsGameRunning());
    g.pass(0.02);
    EXPECT_EQ(o->heard, "UPR");
    GamePaused = 0;
    PauseNeverSet = 1;
}

TEST(FrameObjects, aDroppedFrameReachesNoObject)
{
    HeadlessGame g;
    auto* o = new CFrameProbe;
    // Neither interval lies inside the accepted range, so the probe's record must stay empty over
    // both frames.
    g.pass(1.0);
    g.pass(0.0);
    EXPECT_EQ(o->heard, "");
}

TEST(FrameObjects, pausingStopsTheFallButNotTheUpdates)
{
    HeadlessGame g;
    auto* o = new CFrameProbe;
    o->SetDesignPosition(0, 1000, 0);
    CPhysics::Add3DObject(o);  // no terrain: it falls freely under gravity
    struct Step {
        bool paused;
        bool falls;
    } steps[] = {{false, true}, {true, false}, {true, false}, {false, true}};
    for (const Step& s : steps) {
        PauseNeverSet = 0;
        GamePaused = s.paused ? 1 : 0;
        // Height is compared across a single pass, so each step is judged alone, whatever was
        // fallen before.
        float before = o->GetPosition().y;
        o->heard.clear();
        g.pass(0.02);
        EXPECT_EQ(o->GetPosition().y < before, s.falls) << "paused " << s.paused;
        EXPECT_EQ(o->heard, "UPR") << "paused " << s.paused;  // updates run either way
    }
    // The flags outlive the test, and a later one that expects a running game would otherwise find
    // it paused.
    GamePaused = 0;
    PauseNeverSet = 1;
}
