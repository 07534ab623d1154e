/*
 * Checks the four rides against one table of expected behaviour, then times the turning of the
 * merry-go-round and the sumo. The table tests loop over kRides, make a ride with Ride or Seated,
 * drive it with Touch, Press and Update, and use ExpectFree to see that the player is fully
 * restored. Player, score, tickets and keys are shared by all rows of a test, so each row deletes
 * its ride and sets again what it depends on.
 */
#include "game/levelobjects/Rides.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "game/characters/CreatureRides.h"
#include "game/levelobjects/RideTestSupport.h"

using namespace ride_test;

namespace {
constexpr float kDt = 0.05f;

// Each ride as the rules give it: how it is made, the seat in its frame, what it asks of the
// rider, and which inputs take him off.
struct RideRow {
    const char* name;
    std::function<C3DRide*()> make;
    float seat[3];
    bool ticket;
    int16_t offState;
    bool ridingFlag;
    bool noFallRescue;
    bool locksControls;
    bool takesCamera;
    bool hidesRider;
    std::set<EInput> offBy;
};
const std::set<EInput> kFire = {EInput::Primary, EInput::Enter, EInput::Ctrl};
// Tab and Space are missing because they count neither as fire nor as jump.
const std::set<EInput> kFireOrJump = {EInput::Primary, EInput::Enter,  EInput::Ctrl,
                                      EInput::Secondary, EInput::Insert, EInput::Pad0};
// The jump inputs plus the four that WantsOff reads directly. Enter is missing: it is fire, which
// this ride does not ask about, and it is not among those four.
const std::set<EInput> kMerryKeys = {EInput::Primary, EInput::Secondary, EInput::Insert, EInput::Pad0,
                                     EInput::Tab,     EInput::Space,     EInput::Ctrl};
// Values follow the field order of RideRow, so a new field needs a value in every row. The seats
// repeat the numbers each ride passes to Seat, such as 0, 110, 340 for the merry-go-round, and
// must change with them.
const RideRow kRides[] = {
    {"merry-go-round", [] { return new C3DMerryGo; }, {0, 110, 340}, false, 1, true, false, true, false, false, kMerryKeys},
    {"sumo", [] { return new C3DSumo; }, {260, 185, 550}, true, 0, true, false, false, false, false, kFire},
    {"octopus", [] { return new C3DOctapuke; }, {0, 700, 1000}, true, 0, false, true, false, true, true, kFireOrJump},
    {"pirate ship", [] { return new C3DPirate; }, {-300, -650, 0}, true, 0, false, true, false, false, false, kFireOrJump},
};

// The pointer cast gives null for an object that is not an OMediaElement, so pass only objects
// that are.
bool Shown(CGameObject* o) { return !dynamic_cast<OMediaElement*>(o)->hidden(); }

class RidesTest : public RideTest {
protected:
    C3DRide* Ride(const RideRow& r, const char* startPoint = "none")
    {
        C3DRide* ride = r.make();
        // The design position is what counts, since HoldInPlace returns the ride to it in each
        // Update. At x 2000 the seat is well away from the player's start at the origin.
        ride->SetDesignPosition(2000, 0, 0);
        ride->ResetObject();
        std::snprintf(ride->StartPoint, sizeof ride->StartPoint, "%s", startPoint);
        return ride;
    }
    /// He boards (with three tickets when the ride needs them) and sits one frame.
    C3DRide* Seated(const RideRow& r, const char* startPoint = "none")
    {
        // Given for every row, so that a ride without the ticket rule can be seen to leave the
        // count at 3.
        Tickets(1, 3);
        C3DRide* ride = Ride(r, startPoint);
        Touch(ride, tobin);
        // Boarding only sets states and flags; the seat position, the pose and the hiding come
        // with the first Update.
        ride->Update(kDt);
        return ride;
    }
    // Pass null once the ride is deleted: then only the player and the globals are checked.
    void ExpectFree(const RideRow& r, C3DRide* ride)
    {
        EXPECT_EQ(tobin->MovementState, r.offState);
        EXPECT_EQ(tobin->RidingFlag, 0);
        EXPECT_EQ(tobin->FallRescueEnabled, 1);
        EXPECT_EQ(tobin->GadgetLock, 0);
        EXPECT_EQ(ControlLock, 0);
        EXPECT_TRUE(Shown(tobin));
        EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin));
        if (ride) {
            EXPECT_EQ(ride->Riding, 0);
            EXPECT_EQ(ride->Rider, nullptr);
            EXPECT_TRUE(ride->GetCollisionEnabled());
        }
    }
};

}  // namespace

TEST_F(RidesTest, boardingSeatsHimAsEachRideSays)
{
    for (const RideRow& r : kRides) {
        SCOPED_TRACE(r.name);
        C3DRide* ride = Seated(r);
        ASSERT_EQ(ride->Riding, 1);
        EXPECT_EQ(ride->Rider, tobin);
        EXPECT_FALSE(ride->GetCollisionEnabled());
        EXPECT_EQ(tobin->MovementState, kSeated);
        EXPECT_EQ(tobin->RidingFlag, r.ridingFlag ? 1 : 0);
        EXPECT_EQ(tobin->FallRescueEnabled, r.noFallRescue ? 0 : 1);
        EXPECT_EQ(tobin->GadgetLock, 1);
        EXPECT_EQ(ControlLock, r.locksControls ? 1 : 0);
        EXPECT_EQ(CameraTarget, r.takesCamera ? static_cast<CGameObject*>(ride) : tobin);
        EXPECT_EQ(Shown(tobin), !r.hidesRider);
        // Worked out after the Update, so it includes the same turn Seat used. The merry-go-round
        // has by now turned 40 * 0.05 = 2 degrees.
        const OMedia3DVector seat = ride->LocalToWorld(r.seat[0], r.seat[1], r.seat[2]);
        const OMedia3DVector at = tobin->GetPosition();
        EXPECT_NEAR(at.x, seat.x, 0.01f);
        EXPECT_NEAR(at.y, seat.y, 0.01f);
        EXPECT_NEAR(at.z, seat.z, 0.01f);
        // A second touch while seated changes nothing (no second ticket).
        Touch(ride, tobin);
        // A ticket ride took one of the three at boarding, leaving 2; a second charge would show
        // as 1.
        EXPECT_EQ(GetPickupCount(27), r.ticket ? 2 : 3);
        // He is still seated here, so it is the destructor that has to free him.
        delete ride;
        ExpectFree(r, nullptr);
    }
}

TEST_F(RidesTest, ticketRidesNeedAnActiveTicketAndSpendOne)
{
    struct Case {
        int16_t state;
        int32_t count;
        bool boards;
    };
    // State 4 shows that any state but 0 counts as active, and a count of 1 that the last ticket
    // can be spent.
    const Case cases[] = {{0, 3, false}, {1, 0, false}, {4, 1, true}, {1, 3, true}};
    for (const RideRow& r : kRides)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(r.name) + " item state " + std::to_string(c.state) + " count " +
                         std::to_string(c.count));
            Score = 0;
            // Needed because the player is shared: the merry-go-round row leaves him airborne, and
            // the first sumo case, which refuses him, expects to find him still walking.
            tobin->MovementState = kWalking;
            Tickets(c.state, c.count);
            C3DRide* ride = Ride(r);
            Touch(ride, tobin);
            const bool boards = !r.ticket || c.boards;
            EXPECT_EQ(ride->Riding, boards ? 1 : 0);
            // With three tickets a ticket ride leaves 2 and scores 100; a refused boarding or a
            // free ride changes neither number.
            EXPECT_EQ(GetPickupCount(27), r.ticket && boards ? c.count - 1 : c.count);
            EXPECT_EQ(Score, r.ticket && boards ? 100 : 0);
            EXPECT_EQ(tobin->MovementState, boards ? kSeated : kWalking);
            delete ride;
        }
}

TEST_F(RidesTest, onlyTobinBoards)
{
    for (const RideRow& r : kRides) {
        SCOPED_TRACE(r.name);
        // Tickets are at hand, so the dog cannot be turned away merely for want of one.
        Tickets(1, 3);
        C3DRide* ride = Ride(r);
        auto* dog = new CNamedObject("C3DRusko", "DOG");
        Touch(ride, dog);
        EXPECT_EQ(ride->Riding, 0);
        delete ride;
        delete dog;
    }
}

TEST_F(RidesTest, eachRideLetsHimOffByItsOwnInputsOnly)
{
    // Each pairing of ride and input gets a new ride and start point, so an input that ended one
    // ride cannot affect the next check.
    for (const RideRow& r : kRides)
        for (EInput input : kAllInputs) {
            SCOPED_TRACE(std::string(r.name) + ", " + InputName(input));
            auto* start = new CNamedObject("C3DStartPoint", "RIDEEXIT");
            start->SetPosition(-500, 20, 700);
            C3DRide* ride = Seated(r, "RIDEEXIT");
            Press(input, true);
            ride->Update(kDt);
            // Released before the checks, so that no key stays down for the next boarding.
            Press(input, false);
            const bool off = r.offBy.count(input) != 0;
            EXPECT_EQ(ride->Riding, off ? 0 : 1);
            if (off) {
                ExpectFree(r, ride);
                const OMedia3DVector at = tobin->GetPosition();
                // Exact values, because GetOff copies the start point's position without any
                // arithmetic.
                EXPECT_FLOAT_EQ(at.x, -500);
                EXPECT_FLOAT_EQ(at.y, 20);
                EXPECT_FLOAT_EQ(at.z, 700);
            }
            delete ride;
            delete start;
            // Holds for both outcomes: if the input did not let him off, deleting the ride did.
            ExpectFree(r, nullptr);
        }
}

TEST_F(RidesTest, aStartPointNamingNothingLeavesHimWhereTheSeatWas)
{
    for (const RideRow& r : kRides) {
        SCOPED_TRACE(r.name);
        C3DRide* ride = Seated(r, "NOSUCHPOINT");
        Press(EInput::Ctrl, true);  // fire on every ride
        ride->Update(kDt);
        ReleaseAll();
        ASSERT_EQ(ride->Riding, 0);
        // The ride seats him before it looks at the keys in the same Update, so its present turn
        // still gives the point where he was left.
        const OMedia3DVector seat = ride->LocalToWorld(r.seat[0], r.seat[1], r.seat[2]);
        const OMedia3DVector at = tobin->GetPosition();
        EXPECT_NEAR(at.x, seat.x, 0.01f);
        EXPECT_NEAR(at.y, seat.y, 0.01f);
        EXPECT_NEAR(at.z, seat.z, 0.01f);
        delete ride;
    }
}

TEST_F(RidesTest, fireHeldWhileBoardingEndsTheRideOnTheNextFrame)
{
    for (const RideRow& r : kRides) {
        SCOPED_TRACE(r.name);
        Tickets(1, 3);
        C3DRide* ride = Ride(r);
        Press(EInput::Ctrl, true);
        Touch(ride, tobin);
        // The key is already down, yet the touch alone seats him, since Board does not look at the
        // off keys.
        EXPECT_EQ(ride->Riding, 1);
        ride->Update(kDt);
        EXPECT_EQ(ride->Riding, 0);
        ReleaseAll();
        ExpectFree(r, ride);
        delete ride;
    }
}

// A level swap, slot load, restart or the editor's Delete takes the ride away under him: he
// gets off as by his own keys (no start point) and is not left seated, locked or hidden.
TEST_F(RidesTest, aRideLeavingTheListWithHimSeatedGivesHimBack)
{
    for (const RideRow& r : kRides) {
        SCOPED_TRACE(r.name);
        auto* start = new CNamedObject("C3DStartPoint", "RIDEEXIT");
        start->SetPosition(-500, 20, 700);
        C3DRide* ride = Seated(r, "RIDEEXIT");
        // Read while he is seated, as the place where he should still be afterwards.
        const OMedia3DVector seat = tobin->GetPosition();
        ride->UnInitObject();  // the swap uninitialises every object, then deletes them
        // The destructor calls GetOff a second time, which must find nothing left to do.
        delete ride;
        ExpectFree(r, nullptr);
        EXPECT_FLOAT_EQ(tobin->GetPosition().x, seat.x);  // not at the start point
        delete start;
    }
}

TEST_F(RidesTest, aRideWhoseRiderLeftTheListFirstForgetsHim)
{
    for (const RideRow& r : kRides) {
        SCOPED_TRACE(r.name);
        C3DRide* ride = Seated(r);
        // Deleting him sets off the removal listener, which reaches ForgetRider; the ride itself
        // has not been updated in between.
        delete tobin;
        tobin = nullptr;
        EXPECT_EQ(ride->Rider, nullptr);
        EXPECT_EQ(ride->Riding, 0);
        Press(EInput::Ctrl, true);
        // With fire held, an Update must neither seat nor release the player who is gone.
        ride->Update(kDt);
        ReleaseAll();
        delete ride;
        EXPECT_NE(CameraTarget, static_cast<CGameObject*>(ride));
        // A new player for the next row.
        tobin = new C3DTobin;
        // Done by hand, because SetUp prepared only the first player and the next row boards with
        // this one.
        CameraTarget = tobin;
        tobin->PostLoad();
    }
}

TEST_F(RidesTest, theMerryGoRoundTurnsAtFortyWhileRiddenAndStopsFourSecondsAfter)
{
    auto* ride = new C3DMerryGo;
    ride->ResetObject();
    Touch(ride, tobin);
    EXPECT_FLOAT_EQ(ride->SpinSpeed, 40);
    Run(ride, 1.0f);
    // One second at 40 degrees a second, taken in steps of 0.05 s, each worth 2 degrees.
    EXPECT_NEAR(ride->GetRotation().y, 40, 0.01f);
    Press(EInput::Space, true);
    ride->Update(kDt);
    ReleaseAll();
    ASSERT_EQ(ride->Riding, 0);
    EXPECT_EQ(tobin->FireLatch, 0);
    EXPECT_EQ(tobin->MovementState, kAirborne);
    // Speed is 40 less 10 for each second since he got off. The row at 6 seconds shows that it
    // stays at 0 and does not go negative.
    const struct {
        float after;
        float speed;
    } rows[] = {{1, 30}, {2, 20}, {3, 10}, {4, 0}, {6, 0}};
    float t = 0;
    for (const auto& row : rows) {
        // Rows give times since he got off, so only the difference from the last row is run.
        Run(ride, row.after - t);
        t = row.after;
        EXPECT_NEAR(ride->SpinSpeed, row.speed, 0.01f) << row.after << " s after";
    }
    const float still = ride->GetRotation().y;
    Run(ride, 1.0f);
    EXPECT_FLOAT_EQ(ride->GetRotation().y, still);
    // It never travels.
    EXPECT_FLOAT_EQ(ride->GetPosition().x, ride->GetDesignPosition().x);
    delete ride;
}

TEST_F(RidesTest, theSumoTurnsAtSixtyRiddenThenPausesTenSecondsThenIdlesAtTwenty)
{
    Tickets(1, 1);
    auto* ride = new C3DSumo;
    ride->ResetObject();
    ride->PostLoad();
    EXPECT_FLOAT_EQ(ride->GetDesignRadius(), 680);
    Run(ride, 1.0f);  // before any ride it idles
    EXPECT_NEAR(ride->GetRotation().y, 20, 0.01f);
    Touch(ride, tobin);
    ASSERT_EQ(ride->Riding, 1);
    Run(ride, 1.0f);
    // The 20 degrees of idling plus 60 from one second of riding.
    EXPECT_NEAR(ride->GetRotation().y, 80, 0.01f);
    Press(EInput::Enter, true);
    ride->Update(kDt);
    ReleaseAll();
    ASSERT_EQ(ride->Riding, 0);
    // Still the full 10, as the Update that lets him off starts the timer without counting it
    // down.
    EXPECT_FLOAT_EQ(ride->PauseTimer, 10);
    // Taken after he got off, because that last ridden frame turned the sumo another 3 degrees.
    const float left = ride->GetRotation().y;
    Run(ride, 10.0f);
    EXPECT_FLOAT_EQ(ride->GetRotation().y, left);
    EXPECT_FLOAT_EQ(ride->PauseTimer, 0);
    Run(ride, 1.0f);
    // Idling resumes from the angle where it paused.
    EXPECT_NEAR(ride->GetRotation().y, left + 20, 0.01f);
    // No ticket left: the gate stays shut.
    Touch(ride, tobin);
    EXPECT_EQ(ride->Riding, 0);
    delete ride;
}
