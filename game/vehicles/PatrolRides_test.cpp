/*
 * Tests the camel ride and the sailboat without real sound or keys. CTestCamel replaces the
 * camel's three virtual hooks with recorded calls and a switch, and the fixture supplies a game, a
 * score and a player under the tag that Dismount looks up. The rules are driven through PaceBy and
 * Sail directly where the AI's patrol would blur the numbers, while mounting and dismounting run
 * through Touched, UpdateCamera and ReturnControl as in play.
 */
#include "game/vehicles/PatrolRides.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/engine/GameViewPort.h"
#include "game/player/3DTobin.h"
#include "game/player/FakePlayerServices.h"
#include "game/player/PlayerScore.h"
#include "game/vehicles/FlightTestSupport.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

/// The camel with its loop and dismount keys scripted.
class CTestCamel : public C3DCamel {
public:
    // One entry for each loop started or stopped, so a test can tell a repeated start from a
    // single one.
    std::vector<int32_t> loops;
    std::vector<int32_t> stopped;
    bool off = false;

protected:
    int32_t PlayLoop() override
    {
        loops.push_back(209);
        // A recognisable channel number that is neither -1 nor 0, so tests can see it stored and
        // later cleared.
        return 7;
    }
    void StopLoop(int32_t channel) override { stopped.push_back(channel); }
    bool WantsOff() override { return off; }
};

class PatrolRidesTest : public FlightTest {
protected:
    void SetUp() override
    {
        FlightTest::SetUp();
        game = new CGameType;
        CurrentGame = game;
        Score = 0;
        tobin = new C3DTobin;
        // Dismount finds the player by this tag, not through Rider; without it he would stay
        // hidden.
        CopyName(tobin->ObjectTag, "TOB1");
        tobin->SetDesignPosition(100, 0, 200);
        tobin->ShowObject(true);
        CameraTarget = tobin;
    }
    void TearDown() override
    {
        // These globals outlive the test, so they are cleared before the base fixture takes the
        // rest down.
        CurrentGame = nullptr;
        CameraTarget = nullptr;
        Score = 0;
        FlightTest::TearDown();
    }
    CFakePlayerServices services;
    CGameType* game = nullptr;
    C3DTobin* tobin = nullptr;
};

// Each row runs one second in frames of dt. 3200 + 340 = 3540 stops at 3300, 700 - 240 = 460 stops
// at 630, and a climb at 400 costs 400 because that exceeds the minimum of 240.
TEST_F(PatrolRidesTest, theCamelGainsOnTheLevelAndLosesClimbingWithinItsLimits)
{
    struct Row {
        float speed, vy, seconds, after;
    };
    const Row rows[] = {
        {1000, 0, 1, 1340},   {1000, -500, 1, 1500}, {3200, 0, 1, 3300},  {3300, 0, 1, 3300},
        {1000, 100, 1, 760},  {1000, 400, 1, 630}, {700, 100, 1, 630}, {630, 400, 1, 630},
    };
    for (const float dt : kFrameTimes)
        for (const Row& r : rows) {
            SCOPED_TRACE(std::to_string(r.speed) + " vy " + std::to_string(r.vy) + " at " + std::to_string(dt));
            CTestCamel camel;
            camel.Speed = r.speed;
            for (int i = 0; i < Frames(r.seconds, dt); ++i)
                camel.PaceBy(r.vy, dt);
            EXPECT_NEAR(camel.Speed, r.after, 0.05f);
            // Computed from the speed reached, so the turn rates must follow the last change and
            // not the one before.
            const float turn = camel.Speed / 1100.0f * 1.8f;
            EXPECT_NEAR(camel.TurnRates.x, turn, 1e-4f);
            EXPECT_NEAR(camel.TurnRates.y, turn, 1e-4f);
            EXPECT_NEAR(camel.TurnRates.z, turn, 1e-4f);
        }
    CTestCamel camel;
    camel.Update(kDt);
    EXPECT_FLOAT_EQ(camel.GetAcceleration().y, -CPhysics::Gravity.y) << "it does not fall";
}

TEST_F(PatrolRidesTest, mountingHidesBothScoresOnceAndGettingOffBringsTobinBack)
{
    CTestCamel camel;
    camel.ShowObject(true);
    camel.Touched(tobin);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(&camel));
    EXPECT_EQ(camel.CurrentState, AI_PATROL);
    EXPECT_TRUE(tobin->hidden());
    EXPECT_TRUE(camel.hidden());
    EXPECT_EQ(Score, 25);
    EXPECT_EQ(tobin->GadgetLock, 1);
    ASSERT_EQ(camel.loops.size(), 1u);
    EXPECT_EQ(camel.LoopChannel, 7);

    // The camel still has its rider, so this second touch must not score, hide or start a loop
    // again.
    camel.Touched(tobin);
    EXPECT_EQ(Score, 25) << "the patrol passing the hidden rider is no new mount";
    EXPECT_EQ(camel.loops.size(), 1u);

    // Moved away first, so that the return to x = 100 below proves that Dismount placed him.
    tobin->SetPosition(5000, 0, 5000);
    camel.off = true;
    camel.UpdateCamera(kDt);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin));
    EXPECT_FALSE(tobin->hidden());
    EXPECT_EQ(tobin->GadgetLock, 0);
    EXPECT_FLOAT_EQ(tobin->GetPosition().x, 100.0f) << "back at his design position";
    EXPECT_EQ(camel.LoopChannel, -1);
    EXPECT_EQ(camel.stopped.size(), 1u);
    EXPECT_TRUE(camel.hidden()) << "the camel stays hidden";

    // With Rider cleared, the same player can mount and score once more: 25 + 25 = 50.
    camel.off = false;
    camel.Touched(tobin);
    EXPECT_EQ(Score, 50);
    EXPECT_EQ(camel.loops.size(), 2u) << "a later mount loops again";
}

// ReturnControl has to end the ride without a key press. The second call must stop nothing,
// because Rider is already null.
TEST_F(PatrolRidesTest, aChainTakingControlMidRideGetsTobinOff)
{
    CTestCamel camel;
    camel.Touched(tobin);
    camel.ReturnControl();
    EXPECT_FALSE(tobin->hidden());
    EXPECT_EQ(tobin->GadgetLock, 0);
    EXPECT_EQ(camel.LoopChannel, -1);
    EXPECT_EQ(camel.stopped.size(), 1u);
    camel.ReturnControl();
    EXPECT_EQ(camel.stopped.size(), 1u) << "without a rider nothing";
}

// The camera starts at the origin, so its position after one frame is simply the target times dt
// and the rate: 2.5 across, 1.8 up.
TEST_F(PatrolRidesTest, theRideCameraClosesOnItsPointFasterAcrossThanUp)
{
    GameViewPort = new CGameViewPort(nullptr);
    GameViewPort->place(0, 0, 0);
    CTestCamel camel;
    camel.SetPosition(1000, 500, 0);
    camel.UpdateCamera(kDt);
    const OMedia3DVector target = camel.LocalToWorld(0, 20, 700);
    EXPECT_NEAR(GameViewPort->x, target.x * kDt * 2.5f, 1e-3f);
    EXPECT_NEAR(GameViewPort->y, target.y * kDt * 1.8f, 1e-3f);
    EXPECT_NEAR(GameViewPort->z, target.z * kDt * 2.5f, 1e-3f);
}

TEST_F(PatrolRidesTest, theSailboatRocksWhileSailingAndScoresEachVoyage)
{
    C3DSailboat boat;
    boat.SetRotation(0, 33, 0);
    boat.CurrentState = AI_PATROL;
    boat.Speed = 0.0f;  // sailing in place
    const struct {
        float t;
    } rows[] = {{0.25f}, {0.5f}, {1.0f}};
    float clock = 0.0f;
    for (const auto& row : rows) {
        // The rows hold total times, so each step is the gap to the one before: 0.25, 0.25, then
        // 0.5. The angles depend on the summed Clock alone.
        const float dt = row.t - clock;
        boat.Sail(dt);
        clock = row.t;
        EXPECT_NEAR(boat.Clock, row.t, 1e-5f);
        EXPECT_NEAR(boat.GetRotation().x, 5.0f * std::sin(4.0f * row.t), 1e-3f) << row.t;
        EXPECT_NEAR(boat.GetRotation().z, 5.0f * std::sin(3.5f * row.t), 1e-3f) << row.t;
        EXPECT_TRUE(boat.Flying);
        EXPECT_TRUE(boat.Pinnable);
    }
    EXPECT_EQ(Score, 50) << "once a voyage";
    boat.CurrentState = AI_WAIT;
    // Set by hand to show that leaving the patrol states also releases a pinned boat.
    boat.Pinned = 1;
    boat.Sail(kDt);
    EXPECT_FALSE(boat.Flying);
    EXPECT_FALSE(boat.Pinnable);
    EXPECT_FALSE(boat.Pinned);
    EXPECT_FALSE(boat.Scored);
    // The other sailing state. Scored was cleared by the wait in between, so this counts as a new
    // voyage.
    boat.CurrentState = AI_PATROL_LOOKOUT;
    boat.Sail(kDt);
    EXPECT_EQ(Score, 100) << "a new voyage scores again";
}

}  // namespace
