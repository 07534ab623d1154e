/*
 * Exercises CGameObject through CProbe, a subclass that counts or stores the hook calls the base
 * makes. Each test builds probes, drives them through the public setters and contact calls, then
 * compares the run-time values, contact lists and hook counters with worked-out numbers.
 * CFakeObjectServices takes the place of the game around an object: tests load its answers
 * beforehand and read back the calls it recorded. Pause state, purge state and posted messages are
 * globals, so the fixture puts them back after each test. The toolkit's allocate and free are
 * defined here over a table of live blocks, which the last test consults.
 */
#include "game/objects/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/levels/GameType.h"
#include "game/objects/FakeObjectServices.h"
#include "game/objects/ObjectList.h"
#include "platform/Platform.h"
#include "tests/driver/TraceCapture.h"
#include "toolkit/core/OMediaMemory.h"

// This program brings its own toolkit allocator, malloc underneath like the toolkit's, so that a
// test can see which blocks came from it: defined here, the toolkit's unit is never linked in.
namespace {
constexpr size_t kMaxToolkitBlocks = 4096;
// Static storage is zeroed before any constructor runs, so the table already works for blocks
// allocated during static initialisation.
void* sToolkitBlocks[kMaxToolkitBlocks];  // live blocks; null slots are free
// Only ever counts up: freeing an untracked block does not lower it. While it is 0, a block
// missing from the table really did not come from this allocator, or has been freed.
size_t sUntrackedBlocks = 0;              // blocks the table had no room for

// By address only: the block may be gone already.
bool IsToolkitBlock(uintptr_t address)
{
    for (const void* b : sToolkitBlocks)
        if (b && reinterpret_cast<uintptr_t>(b) == address)
            return true;
    return false;
}
}  // namespace

// Hands out malloc memory and notes the address in the first free slot. A full table does not fail
// the request; the block is returned all the same and only counted as untracked.
void* omt_dll_allocate(size_t size)
{
    // malloc(0) may return null, which a caller would take for lack of memory, so an empty request
    // gets one byte.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        return nullptr;
    for (void*& b : sToolkitBlocks)
        if (!b) {
            b = p;
            return p;
        }
    ++sUntrackedBlocks;
    return p;
}

// Clears the block's slot, then frees it. A block that was never tracked matches no slot and is
// still freed; null is ignored, and must be, since it would match the first free slot.
void omt_dll_free(void* p)
{
    if (!p)
        return;
    for (void*& b : sToolkitBlocks)
        if (b == p) {
            // The slot is emptied before the memory goes back, so the address is no longer listed
            // by the time malloc can hand it out again.
            b = nullptr;
            break;
        }
    std::free(p);
}

namespace {
// A plain game object that records the hooks the base calls.
class CProbe : public CGameObject {
public:
    CProbe() = default;
    // Stands in for a line of derived constructors: the base has already put in its own name, and
    // each name given here is appended in order, so the list runs from the least to the most
    // derived class.
    explicit CProbe(std::initializer_list<const char*> classes)
    {
        for (const char* c : classes)
            SetTypeName(c);
    }
    // Counts and then passes the call on, so the base's own per-frame work still runs;
    // EditorUpdate below only counts.
    void Update(float dt) override
    {
        ++updates;
        CGameObject::Update(dt);
    }
    void EditorUpdate(float) override { ++editorUpdates; }
    void PositionChanged() override { ++positionChanges; }
    void SetElementAngles(int ax, int ay, int az) override
    {
        angles[0] = ax;
        angles[1] = ay;
        angles[2] = az;
        ++angleChanges;
    }
    void BumpHook(CGameObject*) override { ++bumpHooks; }
    void Activate(CGameObject* activator) override { activatedBy = activator; }

    int updates = 0, editorUpdates = 0, positionChanges = 0, angleChanges = 0, bumpHooks = 0;
    // Starts at -1, which no wrapped angle can be, so a hook that was never called is not mistaken
    // for one that delivered 0.
    int angles[3] = {-1, -1, -1};
    CGameObject* activatedBy = nullptr;
};

// The services are a member of the fixture, so they outlive both the probes local to a test body
// and the TearDown call.
class GameObjectTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT has left the test body early, so a test may change the pause and
    // purge globals without restoring them itself.
    void TearDown() override
    {
        UnInitObjects();
        GamePaused = 0;
        PauseNeverSet = 1;
        PurgePending = 0;
        platform::ClearPostedMessages();
    }
    CFakeObjectServices services;
};

// Compares w as well, because it carries meaning here: positions have w 1, velocities and
// directions w 0. The checks are not fatal, so one call can report several wrong components.
void expectVector(const OMedia3DVector& v, float x, float y, float z, float w, float tolerance = 1e-4f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
    EXPECT_NEAR(v.w, w, tolerance);
}
}  // namespace

// ---- identity

TEST_F(GameObjectTest, eachConstructorAppendsItsUpperCaseNameAndTheTagIsTheMostDerived)
{
    CProbe tobin({"C3DObject", "C3DAnimated", "C3DPlayer", "C3DTobin"});
    EXPECT_STREQ(tobin.TypeName(), "CGAMEOBJECT_C3DOBJECT_C3DANIMATED_C3DPLAYER_C3DTOBIN");
    EXPECT_STREQ(tobin.ObjectTag, "C3DTOBIN");
    CProbe plain;
    EXPECT_STREQ(plain.TypeName(), "CGAMEOBJECT");
    EXPECT_STREQ(plain.ObjectTag, "CGAMEOBJECT");
}

// The name is looked for anywhere in the joined chain, so part of a name matches, and so does a
// piece that spans the underscore between two classes. Null gives false.
TEST_F(GameObjectTest, isATestsTheChainInAnyCaseAndMatchesSubstrings)
{
    CProbe tobin({"C3DObject", "C3DAnimated", "C3DPlayer", "C3DTobin"});
    struct Case {
        const char* name;
        bool is;
    } cases[] = {
        {"c3dobject", true}, {"C3DPLAYER", true},  {"C3DTobin", true}, {"CGameObject", true},
        {"3DANIM", true},    {"C3DOBJECT_C3DANIMATED", true},         {"C3DWHEEL", false},
        {"C3DTOBINX", false}, {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tobin.IsA(c.name), c.is) << (c.name ? c.name : "null");
    // A name longer than the whole chain must simply give false.
    EXPECT_FALSE(tobin.IsA(std::string(300, 'C').c_str()));
}

TEST_F(GameObjectTest, longClassNamesAreCutToTheirFields)
{
    CProbe o;
    const std::string longName(150, 'a');
    // Five names of 150 characters come to 750, before the base's name and the separators are
    // added.
    for (int i = 0; i < 5; ++i)
        o.SetTypeName(longName.c_str());
    EXPECT_LT(std::strlen(o.TypeName()), sizeof o.TypeNameChain);
    // Equality, not just a bound: the tag is filled up to its last character, leaving room for the
    // terminator only.
    EXPECT_EQ(std::strlen(o.ObjectTag), sizeof o.ObjectTag - 1);
    // The cut takes the end of the chain; its beginning stays searchable.
    EXPECT_TRUE(o.IsA("CGAMEOBJECT_AAAA"));
}

// ---- values

TEST_F(GameObjectTest, constructorGivesTheDefaultValuesToBothCopies)
{
    CProbe o;
    for (const CObjectValues* v : {&o.Design, &o.RunTime}) {
        // The order must match the table of wanted values below. A failure prints the index
        // counted from 0, so "flag 3" is Intangible.
        const uint8_t flags[15] = {v->Flag1,          v->Flag2,          v->Flag3,           v->Intangible,
                                   v->AlignToGround,  v->LevelBound,     v->CanLeaveGround,  v->FollowsGround,
                                   v->CollidesWithWorld, v->BouncesOffWalls, v->PhysicsActive, v->OnGround,
                                   v->CollisionEnabled, v->Flag14,       v->Flag15};
        const uint8_t want[15] = {0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1};
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(flags[i], want[i]) << "flag " << i;
        EXPECT_EQ(v->Friction, 0.9f);
        EXPECT_EQ(v->Float2, 100.0f);
        EXPECT_EQ(v->Velocity.w, 0.0f);
        EXPECT_EQ(v->Position.w, 1.0f);
    }
    EXPECT_EQ(o.RotationAllowed, 1);
    EXPECT_EQ(o.SavedInLevel, 1);
    EXPECT_EQ(o.CollisionKind, 1);
    EXPECT_EQ(o.RotateRate, 1.0f);
    expectVector(o.Destination, 0, 0, 0, 1);
    // -1 stands for no sound on the channel; 0 would be a channel number like any other.
    EXPECT_EQ(o.TouchChannel, -1);
    EXPECT_EQ(o.TouchingChannel, -1);
    EXPECT_EQ(o.UnTouchChannel, -1);
}

TEST_F(GameObjectTest, designSettersCarryTheValueIntoTheRunTimeCopy)
{
    CProbe o;
    o.SetDesignIntangible(true);
    o.SetDesignRadius(40.0f);
    o.SetDesignVelocity(1, 2, 3);
    o.SetDesignLong5(77);
    EXPECT_TRUE(o.GetDesignIntangible());
    EXPECT_TRUE(o.GetIntangible());
    EXPECT_EQ(o.GetRadius(), 40.0f);
    expectVector(o.GetVelocity(), 1, 2, 3, 0);
    EXPECT_EQ(o.GetLong5(), 77);
}

TEST_F(GameObjectTest, designPlacementNotifiesButRunTimeSet4DoesNot)
{
    CProbe o;
    o.positionChanges = o.angleChanges = 0;
    // These two write the run-time copy without calling a hook. The design setters further down
    // write both copies and call their hook once each, filling in w as 1.
    o.SetPosition4(1, 2, 3, 1);
    o.SetRotation(10, 20, 30);
    EXPECT_EQ(o.positionChanges, 0);
    EXPECT_EQ(o.angleChanges, 0);
    o.SetDesignPosition(4, 5, 6);
    EXPECT_EQ(o.positionChanges, 1);
    expectVector(o.GetDesignPosition(), 4, 5, 6, 1);
    expectVector(o.GetPosition(), 4, 5, 6, 1);
    o.SetDesignRotation(0, 90, 0);
    EXPECT_EQ(o.angleChanges, 1);
    expectVector(o.GetRotation(), 0, 90, 0, 1);
}

// The contact pass's record of moves: each placed object once, nothing while the log is off, and
// an object deleted while listed leaves it.
TEST_F(GameObjectTest, placementLogListsEachPlacedObjectOnceUntilTaken)
{
    // On the heap, because one of them has to be deleted while it is listed.
    auto* a = new CProbe;
    auto* b = new CProbe;
    auto* gone = new CProbe;
    a->SetPosition4(1, 0, 0, 1);  // before the log: not listed
    CGameObject::StartPlacementLog(4);
    EXPECT_TRUE(CGameObject::TakePlaced().empty());
    a->SetPosition4(2, 0, 0, 1);
    a->MoveBy(1, 0, 0);
    // The only call that lists b in this round: a change of radius counts as a placement although
    // the position stays the same.
    b->SetRadius(5);
    gone->SetCollisionKind(2);
    a->SetPosition(3, 0, 0);
    delete gone;
    EXPECT_EQ(CGameObject::TakePlaced(), (std::vector<CGameObject*>{a, b}));
    EXPECT_TRUE(CGameObject::TakePlaced().empty()) << "a take starts the list anew";
    b->MoveByV(OMedia3DVector(1, 0, 0, 0));
    EXPECT_EQ(CGameObject::TakePlaced(), std::vector<CGameObject*>{b}) << "listed again after a take";
    // Leaves a listed and not taken when the log stops. If stopping emptied the list but a still
    // counted as listed, its move after the restart would be missed.
    a->SetRadius(6);
    CGameObject::StopPlacementLog();
    b->SetPosition4(0, 0, 0, 1);
    CGameObject::StartPlacementLog(4);
    EXPECT_TRUE(CGameObject::TakePlaced().empty()) << "stopping empties the log and stops listing";
    a->SetPosition4(0, 0, 0, 1);
    EXPECT_EQ(CGameObject::TakePlaced(), std::vector<CGameObject*>{a}) << "a was taken off the list when it stopped";
    CGameObject::StopPlacementLog();
    delete a;
    delete b;
}

// ResetObject brings the run-time copy back to the design values and clears passing state such as
// contacts, turning and the deletion mark. Three values are left as they are at run time.
TEST_F(GameObjectTest, resetCopiesDesignToRunTimeExceptOnGroundFlag15AndFloat2)
{
    CProbe o;
    // Written straight into the design copy, since the design setters would carry the values over
    // at once and leave nothing for the reset to do.
    o.Design.Intangible = 1;
    o.Design.Radius = 12.0f;
    o.Design.Float2 = 5.0f;
    o.Design.OnGround = 1;
    o.Design.Flag15 = 0;
    o.Design.Velocity = {1, 2, 3, 7};
    o.Design.Position = {10, 20, 30, 1};
    o.Design.Long6 = 9;
    // OnGround, Flag15 and Float2 get run-time values that differ from the design ones (0 against
    // 1, 1 against 0, 42 against 5), so a copy of any of them would show.
    o.SetOnGround(false);
    o.SetFlag15(true);
    o.SetFloat2(42.0f);
    o.TouchingList.push_back(&o);
    // The reset zeroes x, y and z only; the odd w of 5 is there to prove that w is kept.
    o.Destination = {1, 2, 3, 5};
    o.RotationAllowed = 0;
    o.RotateToDest = 1;
    o.MarkedForDeletion = 1;
    o.positionChanges = 0;

    o.ResetObject();

    EXPECT_FALSE(o.GetOnGround());
    EXPECT_TRUE(o.GetFlag15());
    EXPECT_EQ(o.GetFloat2(), 42.0f);
    EXPECT_TRUE(o.GetIntangible());
    EXPECT_EQ(o.GetRadius(), 12.0f);
    expectVector(o.GetVelocity(), 1, 2, 3, 7);  // all four components
    expectVector(o.GetPosition(), 10, 20, 30, 1);
    EXPECT_EQ(o.GetLong6(), 9);
    EXPECT_EQ(o.positionChanges, 0);  // no notification
    EXPECT_TRUE(o.TouchingList.empty());
    expectVector(o.Destination, 0, 0, 0, 5);
    EXPECT_EQ(o.RotationAllowed, 1);
    EXPECT_EQ(o.RotateToDest, 0);
    EXPECT_EQ(o.MarkedForDeletion, 0);
}

// ---- rotation

TEST_F(GameObjectTest, rotateByWrapsOncePerAxis)
{
    // One turn is added or taken off at most once: 0 - 400 gives -400 + 360 = -40, still negative,
    // and 200 + 300 = 500 gives 140. Exactly 360 is left alone, since only a value above it wraps.
    struct Case {
        float from, delta, want;
    } cases[] = {
        {5, -10, 355}, {355, 10, 5}, {0, -400, -40}, {350, 10, 360}, {0, 0, 0}, {200, 300, 140}, {10, -10, 0},
    };
    for (const Case& c : cases) {
        CProbe o;
        o.SetRotation(c.from, c.from, c.from);
        o.RotateBy(0, 0, c.delta);
        EXPECT_FLOAT_EQ(o.GetRotation().z, c.want) << c.from << " + " << c.delta;
        EXPECT_FLOAT_EQ(o.GetRotation().x, c.from);
    }
}

TEST_F(GameObjectTest, rotationTowardTheDestinationTakesTheShortWayAndSnapsInTheLastDegree)
{
    // A frame turns by the shorter gap times rate times dt. From 90 to 0 at rate 2 with dt 0.25
    // that is -90 * 0.5 = -45, which leaves 45. From 10 to 350 the gap of 340 becomes -20, so a
    // tenth of it leads to 8.
    struct Case {
        float from, to, rate, dt, afterOneFrame;
    } cases[] = {
        {0, 90, 1, 0.1f, 9},      // a tenth of the way
        {10, 350, 1, 0.1f, 8},    // -20, not 340
        {350, 10, 1, 0.1f, 352},  // +20 across 360
        {0, 5, 1, 0.1f, 0.5f},    // 0.5 of a 5-degree gap
        {0, 0.5f, 1, 0.1f, 0.5f}, // below one degree: arrives
        {90, 0, 2, 0.25f, 45},
    };
    for (const Case& c : cases) {
        CProbe o;
        o.SetRotation(0, c.from, 0);
        o.SetDestination(0, c.to, 0);
        o.RotateRate = c.rate;
        o.RotateToDest = 1;
        o.UpdateRotationToDestination(c.dt);
        EXPECT_NEAR(o.GetRotation().y, c.afterOneFrame, 1e-4f) << c.from << " -> " << c.to;
    }
}

TEST_F(GameObjectTest, rotationArrivesAndTheFrameAfterArrivalStopsIt)
{
    CProbe o;
    o.SetDestination(0, 90, 0);
    o.RotateToDest = 1;
    int frames = 0;
    // Each frame closes a tenth of the gap, which alone would never reach 90. After 43 frames
    // about 0.97 of a degree is left and the snap closes it, so the exact comparison can succeed.
    // The limit of 1000 keeps a broken snap from looping for good.
    while (o.GetRotation().y != 90.0f && frames < 1000) {
        o.UpdateRotationToDestination(0.1f);
        ++frames;
        ASSERT_EQ(o.RotateToDest, 1) << "frame " << frames;
    }
    ASSERT_LT(frames, 1000);
    // The arriving frame leaves RotateToDest set; it takes one more call, which finds no gap left,
    // to clear it.
    o.UpdateRotationToDestination(0.1f);
    EXPECT_EQ(o.RotateToDest, 0);
    EXPECT_EQ(o.GetRotation().y, 90.0f);
}

TEST_F(GameObjectTest, rotationTowardTheDestinationWaitsForPauseAndPermission)
{
    struct Case {
        bool paused, allowed, running;
    } cases[] = {{true, true, false}, {false, false, false}, {false, true, true}};
    for (const Case& c : cases) {
        CProbe o;
        o.SetDestination(0, 90, 0);
        o.RotateToDest = 1;
        o.RotationAllowed = c.allowed;
        // The two globals are set as a pair: 0 and 1 for a paused game, 1 and 0 for a running one.
        PauseNeverSet = c.paused ? 0 : 1;
        GamePaused = c.paused;
        o.UpdateRotationToDestination(0.1f);
        EXPECT_EQ(o.GetRotation().y != 0.0f, c.running);
    }
}

TEST_F(GameObjectTest, rotationChangedGivesToolkitAnglesOfOneTurn)
{
    // A full turn is 16384 units, so 90 degrees is 16384 / 4 = 4096. Results are wrapped into one
    // turn: -90 gives -4096 + 16384 = 12288, and 450 gives the same as 90. Infinity and NaN have
    // no angle and give 0.
    struct Case {
        float degrees;
        int units;
    } cases[] = {{0, 0}, {90, 4096}, {-90, 12288}, {360, 0}, {450, 4096}, {180, 8192},
                   {std::numeric_limits<float>::infinity(), 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        CProbe o;
        o.SetRotation(c.degrees, 0, c.degrees);
        o.RotationChanged();
        EXPECT_EQ(o.angles[0], c.units) << c.degrees;
        EXPECT_EQ(o.angles[1], 0);
        EXPECT_EQ(o.angles[2], c.units) << c.degrees;
    }
}

// ---- conversions

TEST_F(GameObjectTest, localToWorldTurnsByTheRunTimeRotationAndAddsThePosition)
{
    CProbe o;
    o.SetPosition4(100, 0, 50, 1);
    o.SetRotation(0, 90, 0);  // a quarter turn of heading faces -x
    expectVector(o.LocalToWorldDirection(0, 0, 1), -1, 0, 0, 0);
    // The local offset (0, 0, 10) turns into (-10, 0, 0) and is added to (100, 0, 50). In the
    // vector form on the next line the w of 0 is ignored; the result is a point with w 1 either
    // way.
    expectVector(o.LocalToWorld(0, 0, 10), 90, 0, 50, 1);
    expectVector(o.LocalToWorldV({0, 0, 10, 0}), 90, 0, 50, 1);
    o.SetRotation(90, 0, 0);  // a positive x angle looks up
    expectVector(o.LocalToWorldDirection(0, 0, 1), 0, 1, 0, 0);
    o.SetRotation(0, 0, 0);
    expectVector(o.LocalToWorldDirection(1, 2, 3), 1, 2, 3, 0);
}

TEST_F(GameObjectTest, rotateAboutPointTurnsThePositionAboutThePivot)
{
    // The offset from the pivot is (10, 0, 0); a quarter turn makes it (0, 0, 10), and adding the
    // pivot back gives (10, 0, 10). The result is only returned: the last call, with no turn,
    // still finds the object at (20, 0, 0).
    CProbe o;
    o.SetPosition4(20, 0, 0, 1);
    expectVector(o.RotateAboutPoint(10, 0, 0, 0, 90, 0), 10, 0, 10, 1);
    expectVector(o.RotateAboutPointV({10, 0, 0, 1}, {0, 90, 0, 0}), 10, 0, 10, 1);
    expectVector(o.RotateAboutPointV({10, 0, 0, 1}, 0, 0, 0), 20, 0, 0, 1);
}

TEST_F(GameObjectTest, motionDirectionFollowsTheVelocityOrElseTheHeading)
{
    CProbe o;
    o.SetPosition4(1, 2, 3, 1);
    o.SetVelocity(0, 0, 5);
    // Despite its name the result is a point: the position plus the unit direction times the given
    // distance. The speed of 5 drops out, so z is 3 + 2 = 5.
    expectVector(o.GetMotionDirection(2), 1, 2, 5, 1);
    o.SetVelocity(0, 0, 0);
    o.SetRotation(0, 90, 0);
    expectVector(o.GetMotionDirection(2), -1, 2, 3, 1);
}

// ---- contacts

TEST_F(GameObjectTest, touchedRecordsEachContactOnceAndAsksForItsSoundOnce)
{
    CProbe a, b, c;
    services.touchAnswer = 7;
    a.Touched(&b);
    a.Touched(&b);
    a.Touched(&c);
    EXPECT_EQ(a.TouchingList, (std::vector<CGameObject*>{&b, &c}));
    EXPECT_EQ(a.TouchChannel, 7);
    ASSERT_EQ(services.questions.size(), 1u);  // the channel is taken until its sound ends
    EXPECT_EQ(services.questions[0].self, &a);
    EXPECT_EQ(services.questions[0].other, &b);
}

TEST_F(GameObjectTest, anObjectMarkedForDeletionStartsNoContacts)
{
    CProbe a, b;
    // Set directly rather than through DeleteLater, which would also post a purge message.
    a.MarkedForDeletion = 1;
    a.Touched(&b);
    EXPECT_TRUE(a.TouchingList.empty());
    EXPECT_TRUE(services.questions.empty());
}

TEST_F(GameObjectTest, withoutAGameTypeTheDefaultServicesLeaveEveryChannelSilent)
{
    // Takes the fake away, so the questions about sounds go to the default services.
    SetObjectServices(nullptr);
    ASSERT_EQ(CurrentGame, nullptr);
    CProbe a, b;
    a.Touched(&b);
    a.Touching(&b);
    a.UnTouch(&b);
    EXPECT_EQ(a.TouchChannel, -1);
    EXPECT_EQ(a.TouchingChannel, -1);
    EXPECT_EQ(a.UnTouchChannel, -1);
    // The fake goes back in before a and b are destroyed, so their destructors and TearDown find
    // the same services as in the other tests.
    SetObjectServices(&services);
}

TEST_F(GameObjectTest, unTouchForgetsEveryEntryAndWakesPhysicsThatTheDesignWants)
{
    CProbe a, b;
    services.untouchAnswer = 3;
    // b is listed twice around another entry: both must go and the one between must stay.
    a.TouchingList = {&b, &a, &b};
    a.SetPhysicsActive(false);
    a.UnTouch(&b);
    EXPECT_EQ(a.TouchingList, std::vector<CGameObject*>{&a});
    EXPECT_TRUE(a.GetPhysicsActive());
    EXPECT_EQ(a.UnTouchChannel, 3);

    // The design setter also switches the run-time flag off, and with the design against it
    // UnTouch must not switch it on again.
    a.SetDesignPhysicsActive(false);
    a.UnTouch(&b);
    EXPECT_FALSE(a.GetPhysicsActive());
}

TEST_F(GameObjectTest, touchSoundChannelsAreFreedWhenTheirSoundEnds)
{
    CProbe a, b;
    services.touchAnswer = 4;
    services.touchingAnswer = 5;
    services.untouchAnswer = 6;
    a.Touched(&b);
    a.Touching(&b);
    a.UnTouch(&b);
    // Only channel 5 still plays, so 4 and 6 are given back and become -1.
    services.playing = {5};
    a.UpdateTouchSounds();
    EXPECT_EQ(a.TouchChannel, -1);
    EXPECT_EQ(a.TouchingChannel, 5);
    EXPECT_EQ(a.UnTouchChannel, -1);
}

TEST_F(GameObjectTest, objectEnteredActivatesTheEnteringObjectWithThisOne)
{
    CProbe trigger, player;
    trigger.ObjectEntered(&player);
    EXPECT_EQ(player.activatedBy, &trigger);
    // Nothing to check afterwards; entering with null just has to return.
    trigger.ObjectEntered(nullptr);
}

// ---- bumps and push-out

TEST_F(GameObjectTest, twoOverlappingSpheresArePushedApartAndNeverDown)
{
    struct Case {
        OMedia3DVector a, b;  // positions; both radius 10
    } cases[] = {
        {{0, 0, 0, 1}, {15, 0, 0, 1}},  // side by side
        {{0, 10, 0, 1}, {0, 0, 0, 1}},  // one on top of the other
        {{0, 0, 0, 1}, {6, 8, 0, 1}},   // diagonal, 10 apart
        {{3, 0, 4, 1}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        CProbe a, b;
        a.SetDesignRadius(10);
        b.SetDesignRadius(10);
        a.SetPosition4(c.a.x, c.a.y, c.a.z, 1);
        b.SetPosition4(c.b.x, c.b.y, c.b.z, 1);
        const float distance = (c.a - c.b).quick_magnitude();
        // Each object takes half of the overlap, and the push is that half squared. For the
        // diagonal pair the overlap is 20 - 10 = 10, so the push is 5 * 5 = 25.
        const float push = (20 - distance) / 2 * ((20 - distance) / 2);
        a.Bump(&b, distance);
        b.Bump(&a, distance);
        for (auto [self, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
            OMedia3DVector away = self->GetPosition() - other->GetPosition();
            away.w = 0;
            away.normalize();
            const OMedia3DVector v = self->GetVelocity();
            EXPECT_NEAR(v.x, away.x * push, 1e-4f);
            EXPECT_NEAR(v.z, away.z * push, 1e-4f);
            EXPECT_GE(v.y, 0.0f);
            // A downward part is dropped, not spread over the other axes. In the diagonal case b
            // gets (15, 20, 0) while a gets (-15, 0, 0), its x no larger than it would be
            // otherwise.
            EXPECT_NEAR(v.y, away.y > 0 ? away.y * push : 0.0f, 1e-4f);
        }
    }
}

// With radii of 10 and a distance of 5 the spheres overlap by 15, so only the skip can keep the
// velocity at zero. The hook must stay silent as well.
TEST_F(GameObjectTest, bumpIsSkippedForItselfAndForIntangibleOthers)
{
    CProbe a, b;
    a.SetDesignRadius(10);
    b.SetDesignRadius(10);
    b.SetPosition4(5, 0, 0, 1);
    a.Bump(&a, 0);
    b.SetIntangible(true);
    a.Bump(&b, 5);
    a.Bump(nullptr, 5);
    EXPECT_EQ(a.bumpHooks, 0);
    expectVector(a.GetVelocity(), 0, 0, 0, 0);
}

TEST_F(GameObjectTest, bumpPushesOnlyWhatPhysicsMovesAndCallsTheHookWhileFlag2IsSet)
{
    // Push and hook are decided separately. The hook depends on Flag2 alone; the push needs active
    // physics, and is withheld when the object's own kind is 2 or when the other is a C3DWheel.
    struct Case {
        bool physics, flag2;
        int32_t kind;
        const char* otherClass;
        bool pushed;
        int hooks;
    } cases[] = {
        {true, true, 1, "C3DObject", true, 1},  {false, true, 1, "C3DObject", false, 1},
        {true, false, 1, "C3DObject", true, 0}, {true, true, 2, "C3DObject", false, 1},
        {true, true, 1, "C3DWheel", false, 1},
    };
    for (const Case& c : cases) {
        CProbe a, b({c.otherClass});
        a.SetDesignRadius(10);
        b.SetDesignRadius(10);
        b.SetPosition4(15, 0, 0, 1);
        a.SetPhysicsActive(c.physics);
        a.SetFlag2(c.flag2);
        a.SetCollisionKind(c.kind);
        a.Bump(&b, 15);
        EXPECT_EQ(a.GetVelocity().x != 0.0f, c.pushed) << c.otherClass << " kind " << c.kind;
        EXPECT_EQ(a.bumpHooks, c.hooks);
    }
}

TEST_F(GameObjectTest, pushOutKeepsTheWholeOverlapAgainstAMeshAndNothingWhenApart)
{
    CProbe a, mesh;
    a.SetDesignRadius(10);
    mesh.SetCollisionKind(2);
    mesh.SetPosition4(15, 0, 0, 1);
    // The radius of the other object comes in as an argument, so mesh needs none of its own. The
    // overlap is 10 + 10 - 15 = 5, and its square gives 25; a halved overlap would give 6.25.
    a.PushOut(&mesh, mesh.GetPosition(), 10, 15);
    EXPECT_FLOAT_EQ(a.GetVelocity().x, -25.0f);  // overlap 5, not halved
    a.SetVelocity(0, 0, 0);
    a.PushOut(&mesh, mesh.GetPosition(), 10, 20);  // touching, not overlapping
    a.PushOut(&mesh, a.GetPosition(), 10, 5);      // same place: no direction
    expectVector(a.GetVelocity(), 0, 0, 0, 0);
}

TEST_F(GameObjectTest, pushOutSweepsThePositionThroughTheWorld)
{
    CProbe a, b;
    a.SetDesignRadius(10);
    a.SetPosition4(0, 0, 0, 1);
    b.SetPosition4(15, 0, 0, 1);
    // The answer the fake world gives to a sweep. The push itself goes into the velocity, so the
    // sweep asks for a zero step, yet the offset the world returns must still end up in the
    // position.
    services.slideOffset = {0, 3, 0, 0};
    a.PushOut(&b, b.GetPosition(), 10, 15);
    ASSERT_EQ(services.slides.size(), 1u);
    EXPECT_EQ(services.slides[0].object, &a);
    EXPECT_TRUE(services.slides[0].edges);
    expectVector(services.slides[0].step, 0, 0, 0, 0);
    expectVector(a.GetPosition(), 0, 3, 0, 1);
}

TEST_F(GameObjectTest, aMovingObjectSetsWhatItPushesSpinningUnlessItCanLeaveTheGround)
{
    // b moves across the line between the two objects, which is what gives the pushed one a spin.
    // The ground flag that prevents it belongs to a, the object being pushed, not to the mover.
    for (bool canLeave : {false, true}) {
        CProbe a, b;
        a.SetDesignRadius(10);
        b.SetPosition4(0, 0, 15, 1);
        b.SetVelocity(10, 0, 0);
        a.SetCanLeaveGround(canLeave);
        a.PushOut(&b, b.GetPosition(), 10, 15);
        // n = (0, 0, -1), u = (1, 0, 0), p = (0, 0, 1): n.p = -1, times 10 and 0.05.
        EXPECT_FLOAT_EQ(a.GetAngularVelocity().y, canLeave ? 0.0f : -0.5f);
    }
}

TEST_F(GameObjectTest, hitCeilingStopsOnlyUpwardMotion)
{
    // Velocity and acceleration are cut independently of each other: rising at 5 with acceleration
    // -2 loses the speed but keeps the acceleration. The other two axes are not touched, and the
    // ceiling object may be null.
    struct Case {
        float vy, ay, wantVy, wantAy;
    } cases[] = {{5, 2, 0, 0}, {-5, -2, -5, -2}, {5, -2, 0, -2}, {0, 3, 0, 0}};
    for (const Case& c : cases) {
        CProbe o;
        o.SetVelocity(1, c.vy, 2);
        o.SetAcceleration(3, c.ay, 4);
        o.HitCeiling(nullptr);
        expectVector(o.GetVelocity(), 1, c.wantVy, 2, 0);
        expectVector(o.GetAcceleration(), 3, c.wantAy, 4, 0);
    }
}

TEST_F(GameObjectTest, bounceOffWallMirrorsTheHorizontalVelocityAndLosesFriction)
{
    CProbe o;
    // What remains after the bounce is 1 - friction: 10 mirrored to -10 and halved gives -5. The
    // vertical -3 is neither mirrored nor reduced.
    o.SetFriction(0.5f);
    o.SetVelocity(10, -3, 0);
    o.BounceOffWall({-1, 0, 0, 0});
    expectVector(o.GetVelocity(), -5, -3, 0, 0);
    // Heading turned by half a turn: 180 degrees times speed 10 times 0.001.
    EXPECT_NEAR(o.GetAngularVelocity().y, 1.8f, 1e-4f);

    // At 45 degrees only the part along the normal flips, so the heading turns by 90 degrees, and
    // with no friction the speed stays at sqrt(200). The spin is about 90 * 14.14 * 0.001 = 1.27;
    // its sign is left open.
    CProbe glancing;
    glancing.SetFriction(0.0f);
    glancing.SetVelocity(10, 0, 10);
    glancing.BounceOffWall({-1, 0, 0, 0});
    expectVector(glancing.GetVelocity(), -10, 0, 10, 0);
    EXPECT_NEAR(std::abs(glancing.GetAngularVelocity().y), 90 * std::sqrt(200.0f) * 0.001f, 0.01f);
}

// Vertical speed does not count: without horizontal motion there is no heading to turn, so neither
// velocity nor spin may change.
TEST_F(GameObjectTest, bounceOffWallWithoutHorizontalSpeedChangesNothing)
{
    CProbe o;
    o.SetVelocity(0, -7, 0);
    o.BounceOffWall({-1, 0, 0, 0});
    expectVector(o.GetVelocity(), 0, -7, 0, 0);
    expectVector(o.GetAngularVelocity(), 0, 0, 0, 0);
}

// ---- collision exclusions

TEST_F(GameObjectTest, collisionExclusionsAreMutual)
{
    CProbe a, b;
    a.DisableCollisionWith(&b);
    a.DisableCollisionWith(&b);  // no test for duplicates
    a.DisableCollisionWith(nullptr);
    EXPECT_EQ(a.NoCollisionList, (std::vector<CGameObject*>{&b, &b}));
    EXPECT_EQ(b.NoCollisionList, (std::vector<CGameObject*>{&a, &a}));
    // One call from the other side undoes both earlier ones: it removes the duplicates too, and
    // from both lists.
    b.EnableCollisionWith(&a);
    EXPECT_TRUE(a.NoCollisionList.empty());
    EXPECT_TRUE(b.NoCollisionList.empty());
}

TEST_F(GameObjectTest, collisionByTypeCodeSkipsObjectsAlreadyExcluded)
{
    CProbe player, rock1, rock2, other;
    rock1.ObjectID = rock2.ObjectID = 0x33524F4B;  // '3ROK'
    other.ObjectID = 0x33534B59;
    // Excluded by pointer first, so the call by code that follows has to skip rock1 and add only
    // rock2.
    player.DisableCollisionWith(&rock1);
    player.DisableCollisionID(0x33524F4B);
    EXPECT_EQ(player.NoCollisionList, (std::vector<CGameObject*>{&rock1, &rock2}));
    EXPECT_EQ(rock2.NoCollisionList, std::vector<CGameObject*>{&player});
    // Exclusions do not remember how they were made: enabling by code also frees rock1, which was
    // excluded by pointer.
    player.EnableCollisionID(0x33524F4B);
    EXPECT_TRUE(player.NoCollisionList.empty());
    EXPECT_TRUE(rock1.NoCollisionList.empty());
}

// b lives on the heap so that it can die before a. A pointer left behind in either list would
// dangle the next time a goes through it.
TEST_F(GameObjectTest, aDeletedObjectLeavesNoPointerInOtherObjectsLists)
{
    CProbe a;
    auto* b = new CProbe;
    a.DisableCollisionWith(b);
    a.Touched(b);
    delete b;
    EXPECT_TRUE(a.NoCollisionList.empty());
    EXPECT_TRUE(a.TouchingList.empty());
}

// ---- life cycle

TEST_F(GameObjectTest, destructionStopsItsSoundsAndLeavesTheListAndTheCollisionWorld)
{
    auto* o = new CProbe;
    // Holds only if earlier tests left no object on the list.
    ASSERT_EQ(CObjectList::Count(), 1u);
    delete o;
    EXPECT_EQ(CObjectList::Count(), 0u);
    // The deleted pointer is compared as an address only and must not be followed.
    EXPECT_EQ(services.stoppedSoundsOf, std::vector<CGameObject*>{o});
    EXPECT_EQ(services.removedFromWorld, std::vector<CGameObject*>{o});
}

TEST_F(GameObjectTest, deleteLaterMarksAndPostsOnePurgeMessage)
{
    // Both the message queue and the pending flag are global, and the count below is exact, so the
    // test starts from a known state.
    platform::ClearPostedMessages();
    PurgePending = 0;
    CProbe a, b;
    a.DeleteLater();
    b.DeleteLater();
    EXPECT_EQ(a.MarkedForDeletion, 1);
    EXPECT_EQ(b.MarkedForDeletion, 1);
    // The second call finds a purge already pending and posts nothing; one message serves all
    // marked objects.
    EXPECT_EQ(platform::PostedMessageCount(), 1u);
    EXPECT_EQ(PurgePending, 1);
    a.MarkedForDeletion = b.MarkedForDeletion = 0;  // stack objects: keep them off the purge
}

TEST_F(GameObjectTest, frameTimeRunsUpdateOrInEditModeTheEditorUpdateAndNothingForZero)
{
    CProbe o;
    // A frame of zero length must not reach Update at all.
    o.SetFrameTime(0.0f);
    EXPECT_EQ(o.updates, 0);
    o.SetFrameTime(0.02f);
    EXPECT_EQ(o.updates, 1);
    EXPECT_EQ(o.FrameTime, 0.02f);
    services.editMode = true;
    o.SetFrameTime(0.02f);
    EXPECT_EQ(o.updates, 1);
    EXPECT_EQ(o.editorUpdates, 1);
}

TEST_F(GameObjectTest, baseUpdateFreesEndedSoundsAndTurnsTowardTheDestination)
{
    CProbe o;
    // The fake has no playing channels here, so 9 counts as ended.
    o.TouchChannel = 9;
    o.SetDestination(0, 90, 0);
    o.RotateToDest = 1;
    o.Update(0.1f);
    // One call does both jobs of the base update: it frees the channel and turns by a tenth of the
    // 90 degrees.
    EXPECT_EQ(o.TouchChannel, -1);
    EXPECT_NEAR(o.GetRotation().y, 9.0f, 1e-4f);
}

TEST_F(GameObjectTest, debugTextIsCutTo259CharactersAndReachesTheTrace)
{
    TraceCapture trace;
    CProbe o;
    o.Debug("x=%d %s", 5, "ok");
    EXPECT_TRUE(trace.contains("x=5 ok"));
    o.Debug("%s", std::string(400, 'z').c_str());
    EXPECT_TRUE(trace.contains(std::string(259, 'z')));
    // The check above would also pass for a longer run of z; together the two fix the length at
    // exactly 259.
    EXPECT_FALSE(trace.contains(std::string(260, 'z')));
}

TEST_F(GameObjectTest, objectsComeFromTheToolkitAllocatorAndGoBackToIt)
{
    CProbe* o = new CProbe;
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(CObjectList::First(), o);
    // With blocks missing from the table, the lookups below would prove nothing.
    ASSERT_EQ(sUntrackedBlocks, 0u);
    // Kept as a number, because the pointer itself may no longer be used once the object is
    // deleted.
    const auto block = reinterpret_cast<uintptr_t>(o);
    EXPECT_TRUE(IsToolkitBlock(block));
    CProbe onTheStack;
    EXPECT_FALSE(IsToolkitBlock(reinterpret_cast<uintptr_t>(&onTheStack)));
    delete o;
    // Checked straight after the delete: a later toolkit allocation could receive the same address
    // and be listed again.
    EXPECT_FALSE(IsToolkitBlock(block)) << "freed by the toolkit's free";
}
