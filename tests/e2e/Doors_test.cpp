// The hall's doors in the running game, played by keys and the mouse: a new game, the yard's exit
// to the hall, and Tobin walks into the up-down door, which rises, rests open and comes down by
// itself.
#include <gtest/gtest.h>

#include <string>

#include "game/levelobjects/SlidingDoors.h"
#include "tests/e2e/HallGameTest.h"
#include "tools/mkdemo/DoorsData.h"

namespace {
class Doors : public HallGameTest {
protected:
    void Capture(const std::string& name) { DemoGameTest::Capture("doors-" + name); }
};
}  // namespace

TEST_F(Doors, tobinWalksIntoTheHallsDoorItRisesAndComesDownByItself)
{
    ToTheHall();
    auto* door = dynamic_cast<C3DDoorUpDown*>(FindObjectByTag("DOOR1"));
    ASSERT_NE(door, nullptr);
    ASSERT_EQ(door->Travel.Closed, 1);
    const float closedY = door->GetPosition().y;
    ASSERT_TRUE(WalkTo(mkdemo::kHallDoor.x, mkdemo::kHallDoor.z - 450, 40, 12));
    TurnTo(HeadingTowards(mkdemo::kHallDoor.x, mkdemo::kHallDoor.z));
    Play(0.3);
    Capture("1-before-the-door");
    ASSERT_TRUE(WalkTo(mkdemo::kHallDoor.x, mkdemo::kHallDoor.z, 10, 5, [&] { return door->Travel.Closed == 0; }));
    EXPECT_EQ(door->Travel.Closed, 0) << "his touch opens it";
    Play(1.0);
    EXPECT_GT(door->GetPosition().y, closedY + 100.0f) << "it rises";
    Capture("2-rising");
    ASSERT_TRUE(PlayUntil([&] { return !door->Travel.Moving(); }, 3.0));
    EXPECT_NEAR(door->GetPosition().y, closedY + door->OpenAmount, 1.0f);
    Capture("3-open");
    // Nobody asks: after OpenTime at rest it comes down again.
    ASSERT_TRUE(PlayUntil([&] { return door->Travel.Closed == 1; }, door->OpenTime + 1.0));
    ASSERT_TRUE(PlayUntil([&] { return !door->Travel.Moving(); }, door->DoorSpeed + 1.0));
    EXPECT_NEAR(door->GetPosition().y, closedY, 1.0f);
    Capture("4-closed-again");
}
