// The hall's switch, button pair and floor buttons in the running game, played by keys and the
// mouse: Tobin throws the switch and the second door opens, throws it again and it shuts; he
// presses the pair in turn; he walks the floor buttons out of order and in order to the gate.
#include <gtest/gtest.h>

#include <string>

#include "game/levelobjects/LightCone.h"
#include "game/levelobjects/SlidingDoors.h"
#include "game/levelobjects/Switches.h"
#include "game/player/PlayerScore.h"
#include "game/tasks/TaskList.h"
#include "tests/e2e/HallGameTest.h"
#include "tools/mkdemo/DoorsData.h"
#include "tools/mkdemo/SwitchesData.h"

namespace {
class Switches : public HallGameTest {
protected:
    static constexpr int kBackKey = 40;  // Down
    void Capture(const std::string& name) { DemoGameTest::Capture("switches-" + name); }
    template <class T>
    static T* Find(const char* tag)
    {
        return dynamic_cast<T*>(FindObjectByTag(tag));
    }
    /// Backs away with the down arrow, still facing the same way.
    void StepBack(double seconds)
    {
        mGame->key_down(kBackKey);
        Play(seconds);
        mGame->key_up(kBackKey);
        Play(0.2);
    }
    /// Walks into the prop at `p` until `pressed` holds.
    template <class F>
    bool WalkInto(const mkdemo::SwitchPlace& p, F pressed)
    {
        return WalkTo(p.x, p.z, 10, 8, pressed) && pressed();
    }
};

TEST_F(Switches, tobinThrowsTheSwitchTheSecondDoorOpensThrownAgainItShuts)
{
    ASSERT_NO_FATAL_FAILURE(ToTheHall());
    auto* lever = Find<C3DSwitch>("SWITCH1");
    auto* door = Find<C3DDoorUpDown>("DOOR2");
    ASSERT_TRUE(lever && door);
    ASSERT_EQ(lever->MyState, 1);
    ASSERT_EQ(door->Travel.Closed, 1);
    ASSERT_NE(lever->Corona, nullptr);
    const float closedY = door->GetPosition().y;
    const mkdemo::SwitchPlace s = mkdemo::kHallSwitch;
    ASSERT_TRUE(WalkTo(s.x, s.z - 350, 30, 10));
    TurnTo(HeadingTowards(s.x, s.z));
    Play(0.3);
    EXPECT_FALSE(lever->hidden());
    EXPECT_FALSE(lever->Corona->hidden());
    Capture("1-the-switch");

    ASSERT_TRUE(WalkInto(s, [&] { return lever->MyState == 0; }));
    EXPECT_EQ(door->Travel.Closed, 0) << "thrown, it opens the door";
    EXPECT_TRUE(lever->hidden()) << "switched off, it hides";
    EXPECT_TRUE(lever->Corona->hidden());
    TurnTo(HeadingTowards(mkdemo::kHallDoor2.x, mkdemo::kHallDoor2.z));
    ASSERT_TRUE(PlayUntil([&] { return door->GetPosition().y > closedY + 150.0f; }, door->DoorSpeed));
    Capture("2-door-rising");
    ASSERT_TRUE(PlayUntil([&] { return !door->Travel.Moving(); }, door->DoorSpeed + 1.0));
    EXPECT_NEAR(door->GetPosition().y, closedY + door->OpenAmount, 1.0f);

    // Out of its reach and back into it, well before the door would shut by itself.
    ASSERT_TRUE(WalkTo(s.x, s.z - 350, 30, 6));
    ASSERT_TRUE(door->Travel.Closed == 0 && !door->Travel.Moving());
    ASSERT_TRUE(WalkInto(s, [&] { return lever->MyState == 1; }));
    EXPECT_EQ(door->Travel.Closed, 1) << "thrown again, it shuts the door";
    EXPECT_FALSE(lever->hidden());
    EXPECT_FALSE(lever->Corona->hidden());
    ASSERT_TRUE(WalkTo(s.x, s.z - 350, 30, 6));
    TurnTo(HeadingTowards(mkdemo::kHallDoor2.x, mkdemo::kHallDoor2.z));
    ASSERT_TRUE(PlayUntil([&] { return !door->Travel.Moving(); }, door->DoorSpeed + 1.0));
    EXPECT_NEAR(door->GetPosition().y, closedY, 1.0f);
    Capture("3-door-shut-switch-back");
}

TEST_F(Switches, theButtonPairTakesTurns)
{
    ASSERT_NO_FATAL_FAILURE(ToTheHall());
    auto* first = Find<C3DButton>("BUTTON1");
    auto* second = Find<C3DButton>("BUTTON2");
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->Available && first->IsUp());
    ASSERT_FALSE(second->Available);
    const mkdemo::SwitchPlace b1 = mkdemo::kHallButton1, b2 = mkdemo::kHallButton2;
    ASSERT_TRUE(WalkTo(b1.x, b1.z - 650, 30, 10));
    TurnTo(HeadingTowards(b1.x, b1.z));
    Play(0.3);
    Capture("4-buttons");

    // Into the first from the front, and a step back to see both.
    ASSERT_TRUE(WalkInto(b1, [&] { return !first->IsUp(); }));
    EXPECT_FALSE(first->Available);
    EXPECT_TRUE(second->Available && second->IsUp()) << "the partner comes up";
    StepBack(0.6);
    Capture("5-first-pressed");

    // The second within the first one's lock: it hands the turn back.
    ASSERT_TRUE(WalkInto(b2, [&] { return !second->IsUp(); }));
    EXPECT_GT(first->PressLock, 0.0f) << "pressed before the first one reset by itself";
    EXPECT_FALSE(second->Available);
    EXPECT_TRUE(first->Available && first->IsUp()) << "and hands it back";
    StepBack(0.6);
    TurnTo(HeadingTowards((b1.x + b2.x) / 2, b1.z));
    Capture("6-second-pressed");
}

// The floor buttons out of order and in order. The gate obeys from SCENE 330: the story's state
// when he first reaches the hall keeps it locked; the later state is set for the second run.
class FloorButtons : public Switches, public ::testing::WithParamInterface<int32_t> {};

TEST_P(FloorButtons, outOfOrderNothingInOrderEachLightsTheNextAndTheLastAsksTheGate)
{
    ASSERT_NO_FATAL_FAILURE(ToTheHall());
    const int32_t scene = GetParam();
    if (scene)
        SetTask("SCENE", scene);
    const bool unlocked = GetTask("SCENE") >= kGateUnlockScene;
    C3DSteamVent* floor[3] = {Find<C3DSteamVent>("FLOOR1"), Find<C3DSteamVent>("FLOOR2"), Find<C3DSteamVent>("FLOOR3")};
    auto* gate = Find<C3DGate1>("GATE1");
    ASSERT_TRUE(floor[0] && floor[1] && floor[2] && gate);
    ASSERT_EQ(floor[0]->ButtonAvailable, 1);
    const float closedY = gate->GetPosition().y;
    const auto& at = mkdemo::kHallFloorButtons;
    const std::string prefix = unlocked ? "scene330-" : "story-";

    // The row from behind its first button, round the pillar.
    ASSERT_TRUE(WalkTo(-600, -1100, 40, 10));
    ASSERT_TRUE(WalkTo(-1300, -1150, 30, 10));
    TurnTo(HeadingTowards((at[0].x + at[1].x + at[2].x) / 3, (at[0].z + at[1].z + at[2].z) / 3));
    Play(0.3);
    Capture(prefix + "7-floor-buttons");

    // Past the swing door to the second button first: it is dark and refuses.
    ASSERT_TRUE(WalkTo(-950, -600, 40, 10));
    ASSERT_TRUE(WalkTo(-950, -150, 40, 10));
    TurnTo(HeadingTowards(at[1].x, at[1].z));
    const int32_t score = Score;
    ASSERT_TRUE(WalkTo(at[1].x, at[1].z, 20, 5));
    EXPECT_EQ(floor[1]->ButtonAvailable, 0);
    EXPECT_TRUE(floor[1]->IsUp()) << "a dark button is not pressed";
    EXPECT_EQ(floor[0]->ButtonAvailable, 1);
    EXPECT_EQ(Score, score);

    auto pressed = [&](int i) {
        EXPECT_FALSE(floor[i]->IsUp()) << i;
        EXPECT_EQ(Score, score + 50 * (i + 1));
        if (i < 2) {
            EXPECT_EQ(floor[i + 1]->ButtonAvailable, 1) << "the next one lights";
        }
    };
    ASSERT_TRUE(WalkInto(at[0], [&] { return floor[0]->ButtonAvailable == 0; }));
    pressed(0);
    TurnTo(HeadingTowards(at[1].x, at[1].z));
    Play(0.3);
    Capture(prefix + "8-first-pressed");
    ASSERT_TRUE(WalkInto(at[1], [&] { return floor[1]->ButtonAvailable == 0; }));
    pressed(1);
    // The last one lies before the gate: he walks over it towards the gate.
    const mkdemo::DoorPlace g = mkdemo::kHallGate;
    ASSERT_TRUE(WalkTo(at[2].x, at[2].z - 160, 20, 8));
    TurnTo(HeadingTowards(at[2].x, g.z));
    ASSERT_EQ(gate->Travel.Closed, 1);
    ASSERT_TRUE(WalkTo(g.x, g.z - 160, 20, 4, [&] { return floor[2]->ButtonAvailable == 0; }));
    ASSERT_EQ(floor[2]->ButtonAvailable, 0);
    pressed(2);
    EXPECT_EQ(gate->Travel.Closed, unlocked ? 0 : 1) << "the last button asks the gate";
    // A few steps on, past the swing door, while it rises.
    WalkTo(g.x, g.z - 220, 30, 0.8);
    ASSERT_TRUE(PlayUntil([&] { return !unlocked || gate->GetPosition().y > closedY + 150.0f; }, gate->DoorSpeed));
    EXPECT_EQ(gate->Travel.Moving(), unlocked);
    Capture(prefix + "9-gate");
    ASSERT_TRUE(PlayUntil([&] { return !gate->Travel.Moving(); }, gate->DoorSpeed + 1.0));
    EXPECT_NEAR(gate->GetPosition().y, closedY + (unlocked ? gate->OpenAmount : 0.0f), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Story, FloorButtons, ::testing::Values(0, kGateUnlockScene));
}  // namespace
