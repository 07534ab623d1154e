// The fair on the hub in the running game: the lift up to the ledge, the merry-go-round and off at
// its start point, a ride ticket, the octopus, the pirate ship, a slot loaded while seated on the
// ship, and the moving target hit with a baseball. Driven by keys and mouse from the gadget
// trial's saved game on the hub.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/characters/CreatureRides.h"
#include "game/levelobjects/Movers.h"
#include "game/levelobjects/Rides.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/player/Gadgets.h"
#include "game/player/PlayerScore.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "tests/driver/DemoGameTest.h"
#include "tools/mkdemo/RidesData.h"

namespace {
constexpr int kEscape = 27, kEnter = 13, kCtrl = 17, kSpace = 32, kInsert = 45;
using mkdemo::FairPlace;


template <class T>
T* Find(const char* tag)
{
    return dynamic_cast<T*>(FindObjectByTag(tag));
}

class Rides : public DemoGameTest {
protected:
    Rides() : DemoGameTest("gam/level1.gam") {}

    void Capture(const std::string& name) { DemoGameTest::Capture("rides-" + name); }
    void ToTheHub()
    {
        SplashToTheGadgetTrial();
    }
    bool WalkTo(const FairPlace& p, float near, double seconds)
    {
        return DemoGameTest::WalkTo(p.x, p.z, near, seconds);
    }
    /// Walks at the ride's middle until he is seated on it.
    bool Board(C3DRide& ride, double seconds)
    {
        const OMedia3DVector at = ride.GetPosition();
        DemoGameTest::WalkTo(at.x, at.z, 5, seconds, [&] { return ride.Riding != 0; });
        mGame->key_up(kWalkKey);
        return ride.Riding != 0;
    }
    /// Seated as every ride seats him, or back to himself.
    static void ExpectSeated(bool seated, const char* where)
    {
        SCOPED_TRACE(where);
        EXPECT_EQ(Tobin()->MovementState, seated ? kSeated : kWalking);
        EXPECT_EQ(Tobin()->GadgetLock, seated ? 1 : 0);
    }
    void Tap(int key, double seconds = 0.2)
    {
        mGame->key_down(key);
        Play(seconds);
        mGame->key_up(key);
        Frame();
    }
};

TEST_F(Rides, theLiftTheMerryGoRoundATicketTheOctopusTheShipASlotLoadedSeatedAndTheTarget)
{
    ToTheHub();
    C3DMover* lift = Find<C3DMover>("LIFT1");
    auto* merry = Find<C3DMerryGo>("MERRYGO1");
    auto* octopus = Find<C3DOctapuke>("OCTOPUS1");
    auto* ship = Find<C3DPirate>("PIRATE1");
    ASSERT_TRUE(lift && merry && octopus && ship);

    // The lift: onto the slab, whose pad opens it; it carries him up to the ledge.
    ASSERT_TRUE(WalkTo(mkdemo::kFairLift, 40, 40)) << At().x << " " << At().z;
    mGame->key_up(kWalkKey);
    ASSERT_TRUE(PlayUntil([&] { return lift->Travel.Closed == 0; }, 2)) << "the pad opened it";
    Play(1.5);
    EXPECT_EQ(lift->Rider, Tobin());
    Capture("1-lift-rising");
    ASSERT_TRUE(PlayUntil([&] { return lift->Travel.Left == 0.0f; }, 5));
    EXPECT_NEAR(At().y, mkdemo::kFairLiftTop, 5) << "up with the lift";
    ASSERT_TRUE(WalkTo(mkdemo::kFairLedge, 40, 5));
    mGame->key_up(kWalkKey);
    Play(0.5);
    EXPECT_GT(At().y, mkdemo::kFairLedgeTop) << "on the ledge";
    EXPECT_EQ(lift->Rider, nullptr);
    EXPECT_EQ(Tobin()->ForcedOnGround, 0);
    TurnTo(90);
    Play(0.3);
    Capture("2-on-the-ledge");

    // Down the ramp to the merry-go-round: on a horse, and off by Space at its start point.
    ASSERT_TRUE(WalkTo(mkdemo::kFairRampFoot, 60, 10));
    ASSERT_TRUE(Board(*merry, 15)) << At().x << " " << At().z;
    ExpectSeated(true, "merry-go-round");
    EXPECT_EQ(ControlLock, 1);
    Play(2.0);
    Capture("3-merry-go-round");
    Tap(kSpace);
    EXPECT_EQ(merry->Riding, 0);
    EXPECT_EQ(ControlLock, 0);
    EXPECT_LT(Apart(mkdemo::kFairMerryGoStart.x, mkdemo::kFairMerryGoStart.z), 60.0f) << "at its start point";
    Play(1.0);
    EXPECT_GT(merry->SpinSpeed, 0.0f) << "still slowing";
    Capture("4-off-the-merry-go-round");

    // The tickets on the way.
    const int32_t tickets = GetPickupCount(kRideTicket);
    ASSERT_TRUE(WalkTo({mkdemo::kFairTicket.x + 400, mkdemo::kFairTicket.z}, 40, 15));
    mGame->key_up(kWalkKey);
    Play(0.3);
    EXPECT_EQ(GetPickupCount(kRideTicket), tickets + 3);
    EXPECT_NE(GetItemState(kRideTicketMenu, kRideTicket), 0);
    Capture("5-tickets");

    // The octopus takes the camera and hides him; jump gets him off at its start point.
    int32_t score = Score;
    // Seen from outside first: seated, he is hidden and the camera rides under its arms.
    ASSERT_TRUE(WalkTo({mkdemo::kFairOctopus.x - 300, mkdemo::kFairOctopus.z + 1500}, 60, 10));
    mGame->key_up(kWalkKey);
    TurnTo(HeadingTowards(mkdemo::kFairOctopus.x, mkdemo::kFairOctopus.z));
    Play(0.3);
    Capture("6a-octopus-ahead");
    ASSERT_TRUE(Board(*octopus, 15)) << At().x << " " << At().z;
    ExpectSeated(true, "octopus");
    EXPECT_EQ(Score - score, kRidePoints);
    EXPECT_EQ(GetPickupCount(kRideTicket), tickets + 2);
    Play(2.0);
    EXPECT_TRUE(Tobin()->hidden());
    Capture("6-octopus");
    Tap(kInsert);
    EXPECT_EQ(octopus->Riding, 0);
    EXPECT_FALSE(Tobin()->hidden());
    EXPECT_LT(Apart(mkdemo::kFairOctopusStart.x, mkdemo::kFairOctopusStart.z), 60.0f);
    // The jump that took him off goes on: he lands.
    EXPECT_TRUE(PlayUntil([] { return Tobin()->MovementState == kWalking; }, 3));
    ExpectSeated(false, "octopus off");

    // The pirate ship: he swings with it on the deck, and gets off by fire.
    ASSERT_TRUE(Board(*ship, 15)) << At().x << " " << At().z;
    ExpectSeated(true, "ship");
    EXPECT_EQ(GetPickupCount(kRideTicket), tickets + 1);
    TurnTo(0);
    Play(1.2);
    Capture("7-pirate-ship");
    Tap(kCtrl);
    EXPECT_EQ(ship->Riding, 0);
    EXPECT_LT(Apart(mkdemo::kFairShipStart.x, mkdemo::kFairShipStart.z), 60.0f);
    Play(0.5);
    ExpectSeated(false, "ship off");

    // On again with the last ticket, and a slot loaded while he sits: he is his own again.
    ASSERT_TRUE(Board(*ship, 15));
    Play(0.5);
    ExpectSeated(true, "ship again");
    EXPECT_EQ(Tobin()->FallRescueEnabled, 0);
    LoadTheGadgetTrial();
    ExpectSeated(false, "loaded");
    EXPECT_EQ(Tobin()->FallRescueEnabled, 1);
    EXPECT_FALSE(Tobin()->hidden());
    const OMedia3DVector loaded = At();
    mGame->key_down(kWalkKey);
    Play(1.0);
    mGame->key_up(kWalkKey);
    EXPECT_GT(std::hypot(At().x - loaded.x, At().z - loaded.z), 100.0f) << "he walks";
    Capture("8-loaded-after-the-ship");

    // The shooting gallery: a ball at the target as it runs past lets out the trophy.
    auto* target = Find<C3DMovingTarget>("TARGET1");
    auto* trophy = Find<C3DAnimated>("FAIRTROPHY");
    ASSERT_TRUE(target && trophy);
    const float aimX = 3200, standZ = mkdemo::kFairTargetZ + 400;
    ASSERT_TRUE(DemoGameTest::WalkTo(aimX, standZ, 30, 40)) << At().x << " " << At().z;
    mGame->key_up(kWalkKey);
    ChooseGadget(6);
    ASSERT_EQ(PlayerMode, 6);
    TurnTo(HeadingTowards(aimX, mkdemo::kFairTargetZ));
    score = Score;
    bool hit = false;
    for (int throwNo = 0; throwNo < 6 && !hit; ++throwNo) {
        // Thrown as the target comes up to the aim, so that they meet.
        ASSERT_TRUE(PlayUntil([&] {
            const float x = target->GetPosition().x;
            return !target->Hidden && x > aimX - 70 && x < aimX - 30;
        }, 15));
        Tap(kCtrl);
        hit = PlayUntil([&] { return target->Hidden != 0; }, 2);
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(Score - score, target->NumPoints);
    Play(0.5);
    EXPECT_FALSE(trophy->hidden()) << "the trophy let out";
    Capture("9-target-hit");
}
}  // namespace
