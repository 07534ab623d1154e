/*
 * Drives sliding doors through requests, touches and simulated time, and checks their height,
 * travel state, sounds and follow-on starts. The tests make a door with Door(), which places it
 * and resets it, then call NextState or Touch and let Run pass the time. Objects that count their
 * starts stand at the other end of Next, and the recorded sound calls show which loops and end
 * sounds were played. Small databases written in SetUp hold cubes of different sizes, so the size
 * of a door's shape tells which one it loaded.
 */
#include "game/levelobjects/SlidingDoors.h"

#include <gtest/gtest.h>

#include <string>

#include "game/levelobjects/AITrigger.h"
#include "game/levelobjects/CutSceneCamera.h"
#include "game/levelobjects/DoorTestSupport.h"
#include "game/levelobjects/MultiCutSceneCamera.h"
#include "toolkit/assets/OMediaOmtWriter.h"

using namespace door_test;

namespace {

/// An AI trigger that only counts its starts.
class CCountingTrigger : public C3DAITrigger {
public:
    explicit CCountingTrigger(const char* tag) { std::snprintf(ObjectTag, sizeof ObjectTag, "%s", tag); }
    // Replaces the trigger's own behaviour, so each start by a door is counted whatever conditions
    // a real trigger would apply.
    void CallTrigger(CGameObject* by) override
    {
        ++calls;
        lastBy = by;
    }
    int calls = 0;
    CGameObject* lastBy = nullptr;
};

class CCountingCamera : public C3DCutSceneCamera {
public:
    explicit CCountingCamera(const char* tag) { std::snprintf(ObjectTag, sizeof ObjectTag, "%s", tag); }
    // Counts the start and runs no cut-scene.
    void StartCutScene() override { ++starts; }
    int starts = 0;
};

class CCountingMulti : public C3DMultiCutSceneCamera {
public:
    explicit CCountingMulti(const char* tag) { std::snprintf(ObjectTag, sizeof ObjectTag, "%s", tag); }
    // Keeps the starter as well, because the up-down door passes itself along.
    void Activate(CGameObject* by) override
    {
        ++starts;
        lastBy = by;
    }
    int starts = 0;
    CGameObject* lastBy = nullptr;
};

// Shapes told apart by their size: a cube of edge e.
void AddCube(OMediaOmtWriter& w, int32_t id, float edge)
{
    OMedia3DShape cube;
    cube.make_cube(edge);
    w.add_shape(id, "cube", cube, nullptr);
}

class SlidingDoorsTest : public DoorTest {
protected:
    void SetUp() override
    {
        DoorTest::SetUp();
        OMediaOmtWriter objects;
        AddCube(objects, 1, 30);
        ASSERT_TRUE(mFolder.write("objects.omt", objects));
        OMediaOmtWriter level5a;
        // Ids 0, 2 and 3 are the alien door's default, the index one test selects and the big
        // door's fixed shape. Each has its own edge, and the gate's shape in the other database
        // has a fourth.
        AddCube(level5a, 0, 40);
        AddCube(level5a, 2, 70);
        AddCube(level5a, 3, 90);
        ASSERT_TRUE(mFolder.write("objectslevel5a.omt", level5a));
    }
    template <class T = C3DDoorUpDown>
    T* Door(int32_t closed = 1, const char* next = "none")
    {
        // ItemClosed must be set before ResetObject, which copies it into Travel; set later, it
        // would not change the state the door starts in. PostLoad is left to the test that needs
        // it.
        T* d = new T;
        d->SetDesignPosition(100, 50, -200);
        d->ItemClosed = closed;
        std::snprintf(d->Next, sizeof d->Next, "%s", next);
        d->ResetObject();
        return d;
    }
    // Measured from the design position, so 0 is shut and OpenAmount is fully open wherever the
    // door stands.
    static float Height(CGameObject* d) { return d->GetPosition().y - d->GetDesignPosition().y; }
    static float Edge(C3DAnimated& o) { return o.get_shape() ? o.get_shape()->get_bounding_box().value(3) * 2 : 0; }
};

}  // namespace

TEST_F(SlidingDoorsTest, eachDoorHasTheSettingsOfItsClass)
{
    struct Case {
        const char* name;
        C3DSlidingDoor* door;
        int32_t code;
        float openAmount;
        bool intangible;
        std::vector<std::string> props;  // after the animated object's
    };
    const std::vector<std::string> travel = {"ItemClosed", "Next", "DoorSpeed", "OpenTime"};
    // Puts a class's own property names after the four shared ones, in the order its InitObject
    // adds them.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> v = travel;
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    const Case cases[] = {
        {"up-down", new C3DDoorUpDown, kDoorUpDownCode, 500, false,
         with({"OpenAmount", "ASEFile", "PNGFile", "TouchActivated"})},
        {"alien", new C3DZorDoor, kZorDoorCode, 500, false, with({"OpenAmount", "OmtDatabase", "OmtIndex"})},
        {"big", new C3DZorBigdoor, kZorBigdoorCode, 2000, true, travel},
        {"gate", new C3DGate1, kGate1Code, 500, false, travel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C3DSlidingDoor* d = c.door;
        EXPECT_EQ(d->ObjectID, c.code);
        EXPECT_FLOAT_EQ(d->OpenAmount, c.openAmount);
        EXPECT_EQ(d->GetDesignIntangible(), c.intangible);
        EXPECT_TRUE(d->GetDesignCollisionEnabled());
        EXPECT_FALSE(d->GetDesignCollidesWithWorld());
        EXPECT_FALSE(d->GetDesignFollowsGround());
        EXPECT_FALSE(d->GetDesignPhysicsActive());
        EXPECT_EQ(d->ItemClosed, 1);
        EXPECT_STREQ(d->Next, "none");
        EXPECT_FLOAT_EQ(d->DoorSpeed, 5.0f);
        EXPECT_FLOAT_EQ(d->OpenTime, 3.0f);
        // The class's own properties close the list, in order.
        std::vector<std::string> names;
        for (const SObjectProperty* p = d->FirstProperty(); p; p = p->next)
            names.push_back(p->name);
        // Guards the next line, where a shorter list would make the iterator step back past its
        // beginning.
        ASSERT_GE(names.size(), c.props.size());
        // Only the tail is compared, so properties that the base adds in front do not matter here.
        EXPECT_EQ(std::vector<std::string>(names.end() - long(c.props.size()), names.end()), c.props);
        // The big door and the gate derive from the alien door, yet their own InitObject builds
        // the list again without its shape properties.
        EXPECT_EQ(d->FindProperty("OmtIndex") != nullptr, std::string(c.name) == "alien");
    }
    // The casts rely on the order of the table: entry 0 is the up-down door and entry 1 the alien
    // door.
    auto* ud = static_cast<C3DDoorUpDown*>(cases[0].door);
    EXPECT_STREQ(ud->ASEFile, "doorverl.ase");
    EXPECT_STREQ(ud->PNGFile, "doorverl.png");
    EXPECT_EQ(ud->TouchActivated, 1);
    auto* zd = static_cast<C3DZorDoor*>(cases[1].door);
    EXPECT_STREQ(zd->OmtDatabase, "objectslevel5a.omt");
    EXPECT_EQ(zd->OmtIndex, 0);
}

TEST_F(SlidingDoorsTest, nextStateByDoorState)
{
    // Sound 59 plays and Next starts only when the state changes; a move under way reverses.
    enum class From { ClosedAtRest, OpenAtRest, Opening2s, Closing2s };
    struct Row {
        From from;
        int32_t value;
        float timer;  // after the call
        int32_t closed;
        int loops;  // 59 started by the call
        int nexts;  // Next started by the call
    };
    // A start from rest takes the full 5 s. A reversal takes only the time already travelled: 2 s
    // into an opening 3 s are left, and turning round leaves 5 - 3 = 2. It starts Next but no
    // second loop. The values -1 and 7 show that anything other than 0 and 1 toggles.
    const Row rows[] = {
        {From::ClosedAtRest, 0, 5, 0, 1, 1}, {From::ClosedAtRest, 1, 0, 1, 0, 0}, {From::ClosedAtRest, -1, 5, 0, 1, 1},
        {From::OpenAtRest, 0, 0, 0, 0, 0},   {From::OpenAtRest, 1, 5, 1, 1, 1},   {From::OpenAtRest, -1, 5, 1, 1, 1},
        {From::Opening2s, 0, 3, 0, 0, 0},    {From::Opening2s, 1, 2, 1, 0, 1},    {From::Opening2s, -1, 2, 1, 0, 1},
        {From::Closing2s, 1, 3, 1, 0, 0},    {From::Closing2s, 0, 2, 0, 0, 1},    {From::Closing2s, 7, 2, 0, 0, 1},
    };
    auto* next = new CCountingTrigger("DOORAI");
    for (const Row& r : rows) {
        SCOPED_TRACE("from " + std::to_string(int(r.from)) + ", value " + std::to_string(r.value));
        // A door that is to be closing has to start out open, so it is stored open just like the
        // one at rest.
        C3DDoorUpDown* d = Door(r.from == From::OpenAtRest || r.from == From::Closing2s ? 0 : 1, "DOORAI");
        if (r.from == From::Opening2s || r.from == From::Closing2s) {
            d->NextState(r.from == From::Opening2s ? 0 : 1);
            Run(d, 2.0f);
        }
        // Counted after the preparation, whose own move has already played a loop and started
        // Next.
        const int loops = Played(kDoorLoopSound), calls = next->calls;
        d->NextState(r.value);
        EXPECT_FLOAT_EQ(d->Travel.Left, r.timer);
        EXPECT_EQ(d->Travel.Closed, r.closed);
        EXPECT_EQ(Played(kDoorLoopSound) - loops, r.loops);
        EXPECT_EQ(next->calls - calls, r.nexts);
        if (r.nexts) {
            EXPECT_EQ(next->lastBy, d);
        }
        delete d;
        // Empties the channels so that the next row's door begins without this one's sounds.
        sound.ClearChannels();
    }
}

TEST_F(SlidingDoorsTest, aDoorRisesOverDoorSpeedRestsOpenThenClosesByItselfStartingNextEachTime)
{
    auto* next = new CCountingTrigger("DOORAI");
    C3DDoorUpDown* d = Door(1, "DOORAI");
    d->NextState(0);
    const int32_t loop = d->Loop.Channel;
    // A channel of -1 means that no loop is held.
    ASSERT_NE(loop, -1);
    EXPECT_TRUE(sound.plays.back().loop);
    EXPECT_TRUE(sound.plays.back().positional);
    struct Row {
        float at;  // s since the opening
        float height;
        int32_t closed;
        int ends;  // 58 so far
        int nexts;
    };
    // The door rises 500 in 5 s, so 100 for each second. The step that begins the closing does not
    // move it yet: at 8.25 s it is still at 500, 2 s later at 300 and 5 s later at 0. The times
    // are multiples of 0.25, which a float holds exactly, so the limit at 8 s does not hang on
    // rounding.
    const Row rows[] = {
        {1, 100, 0, 0, 1},    {2.5f, 250, 0, 0, 1}, {5, 500, 0, 1, 1},   // the opening
        {8, 500, 0, 1, 1},                                              // 3 s open: not more than OpenTime
        {8.25f, 500, 1, 1, 2},                                          // more: it closes, Next again
        {10.25f, 300, 1, 1, 2}, {13.25f, 0, 1, 2, 2}, {20, 0, 1, 2, 2},  // down and shut
    };
    float t = 0;
    for (const Row& r : rows) {
        // Runs only the time since the previous row, as the same door goes through the whole
        // table.
        Run(d, r.at - t);
        t = r.at;
        SCOPED_TRACE(std::to_string(r.at) + " s");
        EXPECT_NEAR(Height(d), r.height, 0.01f);
        EXPECT_EQ(d->Travel.Closed, r.closed);
        EXPECT_EQ(Played(kDoorEndSound), r.ends);
        EXPECT_EQ(next->calls, r.nexts);
    }
    EXPECT_EQ(Played(kDoorLoopSound), 2);  // one a move
    EXPECT_FLOAT_EQ(d->GetPosition().x, 100);
    EXPECT_FLOAT_EQ(d->GetPosition().z, -200);
}

TEST_F(SlidingDoorsTest, aReversalTwoSecondsIntoAnOpeningComesDownFromWhereItIs)
{
    C3DDoorUpDown* d = Door();
    d->NextState(0);
    Run(d, 2.0f);
    EXPECT_NEAR(Height(d), 200, 0.01f);  // 2/5 of OpenAmount
    const int32_t loop = d->Loop.Channel;
    d->NextState(1);
    EXPECT_FLOAT_EQ(d->Travel.Left, 2.0f);
    // From 200 the door sinks at the speed it rose, 50 in each half second, and needs the 2 s that
    // Travel has left.
    const float heights[] = {150, 100, 50, 0};
    for (float h : heights) {
        Run(d, 0.5f);
        EXPECT_NEAR(Height(d), h, 0.01f);
    }
    EXPECT_EQ(Played(kDoorLoopSound), 1);
    EXPECT_EQ(Played(kDoorEndSound), 1);
    ASSERT_FALSE(sound.stops.empty());
    // The channel stopped at the end is the one the opening took, so the loop ran on through the
    // reversal.
    EXPECT_EQ(sound.stops.back().first, loop);
    EXPECT_EQ(d->Loop.Channel, -1);
}

TEST_F(SlidingDoorsTest, aDoorStoredOpenStandsUpAndClosesAfterOpenTime)
{
    C3DDoorUpDown* d = Door(0);
    EXPECT_NEAR(Height(d), 500, 0.01f);
    // Exactly OpenTime is not enough to close; the single step after it goes over the limit.
    Run(d, 3.0f);
    EXPECT_EQ(d->Travel.Closed, 0);
    d->Update(kDt);
    EXPECT_EQ(d->Travel.Closed, 1);
}

TEST_F(SlidingDoorsTest, whoOpensADoorByContact)
{
    // Tobin opens only the up-down door, only at rest and only while TouchActivated; an alien
    // opens every door; an alien's rocket, named like one, opens none.
    pickup_test::CStandIn ship("C3DZorvanShip", "SHIP");
    struct Row {
        const char* name;
        bool alienDoor;
        int32_t touchActivated;
        bool moving;
        CGameObject* by;
        bool opens;
    };
    const Row rows[] = {
        {"Tobin, up-down door", false, 1, false, tobin, true},
        {"Tobin, up-down door moving", false, 1, true, tobin, false},
        {"Tobin, TouchActivated 0", false, 0, false, tobin, false},
        {"alien, TouchActivated 0", false, 0, false, alien, true},
        {"alien's rocket, up-down door", false, 1, false, &ship, false},
        {"Tobin, alien door", true, 1, false, tobin, false},
        {"alien, alien door", true, 1, false, alien, true},
        {"alien's rocket, alien door", true, 1, false, &ship, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        C3DSlidingDoor* d = nullptr;
        if (r.alienDoor) {
            d = Door<C3DZorDoor>();
        } else {
            auto* ud = Door<C3DDoorUpDown>();
            ud->TouchActivated = r.touchActivated;
            d = ud;
        }
        // The time is made up of 5 s of opening, 3.25 s until it begins to close and 1 s of
        // closing. A closing door is used because a request to open would change nothing on one
        // that is already opening, so a refused touch could not be told from an accepted one.
        if (r.moving) {  // closing, 1 s in
            d->NextState(0);
            Run(d, 5.0f + 3.25f + 1.0f);
            ASSERT_EQ(d->Travel.Closed, 1);
            ASSERT_TRUE(d->Travel.Moving());
        }
        const float left = d->Travel.Left;
        Touch(d, r.by);
        // Closed changes as soon as a request is accepted, so no time has to pass before the
        // check.
        EXPECT_EQ(d->Travel.Closed == 0, r.opens);
        if (!r.opens) {
            // The time left must stay the same too, which shows that a refused touch did not
            // disturb a move under way.
            EXPECT_FLOAT_EQ(d->Travel.Left, left);
        }
        delete d;
    }
}

TEST_F(SlidingDoorsTest, nextStartsAnAITriggerACutSceneOrForTheUpDownDoorAMultiShotCutScene)
{
    auto* ai = new CCountingTrigger("AI");
    auto* cam = new CCountingCamera("CAM");
    auto* multi = new CCountingMulti("MULTI");
    // Needed only for the trace line checked below, which prints this field.
    std::snprintf(multi->NextTrigger, sizeof multi->NextTrigger, "AFTER");
    auto* other = new pickup_test::CStandIn("C3DSomething", "OTHER");

    C3DDoorUpDown* ud = Door<C3DDoorUpDown>(1, "MULTI");
    ud->NextState(0);
    EXPECT_EQ(multi->starts, 1);
    EXPECT_EQ(multi->lastBy, ud);
    EXPECT_TRUE(mTrace.contains("Calling MultiCutScene MULTI, NextTrigger=AFTER"));
    C3DZorDoor* zd = Door<C3DZorDoor>(1, "MULTI");
    zd->NextState(0);
    // The count stays at 1: the alien door uses the shared StartNext, which passes over this kind
    // of camera.
    EXPECT_EQ(multi->starts, 1);  // not for the alien door

    C3DZorDoor* z2 = Door<C3DZorDoor>(1, "cam");  // found in any case
    z2->NextState(0);
    EXPECT_EQ(cam->starts, 1);
    C3DZorDoor* z3 = Door<C3DZorDoor>(1, "AI");
    z3->NextState(-1);
    EXPECT_EQ(ai->calls, 1);

    // Another kind of object, or none of that name: the door moves and starts nothing.
    for (const char* name : {"OTHER", "NOBODY"}) {
        C3DDoorUpDown* d = Door<C3DDoorUpDown>(1, name);
        d->NextState(0);
        EXPECT_TRUE(d->Travel.Moving()) << name;
        (void)other;
    }
    // One start each for the trigger, the camera and the multi-shot camera, so the last two doors
    // added none.
    EXPECT_EQ(ai->calls + cam->starts + multi->starts, 3);
}

TEST_F(SlidingDoorsTest, theGateIsLockedBelowScene330)
{
    struct Row {
        const char* name;
        int32_t scene;
        bool open;  // before the call
        int32_t value;
        int locked;  // 152
        int opened;  // 150
        int32_t closed;
    };
    // Below 330 even an open gate refuses to close. From 330 on, sound 150 depends on the gate
    // being closed and not on the request, so it also plays in the fifth row, where nothing moves.
    const Row rows[] = {
        {"320, opened", 320, false, 0, 1, 0, 1},
        {"320, an open gate closed", 320, true, 1, 1, 0, 0},
        {"330, opened", 330, false, 0, 0, 1, 0},
        {"330, an open gate closed", 330, true, 1, 0, 0, 1},
        {"330, a closed gate closed", 330, false, 1, 0, 1, 1},
        {"400, toggled", 400, false, -1, 0, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetTask("SCENE", r.scene);
        C3DGate1* g = Door<C3DGate1>(r.open ? 0 : 1);
        // Drops what was played before, so the counts below belong to this one request.
        sound.plays.clear();
        g->NextState(r.value);
        EXPECT_EQ(Played(kGateLockedSound), r.locked);
        EXPECT_EQ(Played(kGateOpenSound), r.opened);
        EXPECT_EQ(g->Travel.Closed, r.closed);
        // The loop is expected only if the state differs from the one the gate started with.
        EXPECT_EQ(Played(kDoorLoopSound), r.closed != (r.open ? 0 : 1) ? 1 : 0);
        for (const auto& p : sound.plays)
            if (p.id == kGateLockedSound || p.id == kGateOpenSound) {
                // Both gate sounds are played without a position and once, unlike the door loop.
                EXPECT_FALSE(p.positional || p.loop);
            }
        delete g;
        sound.ClearChannels();
    }
    // Locked against aliens too; then they open it.
    SetTask("SCENE", 320);
    C3DGate1* g = Door<C3DGate1>();
    // The touch reaches the gate's own NextState, so the lock holds for aliens as well.
    Touch(g, alien);
    EXPECT_EQ(g->Travel.Closed, 1);
    SetTask("SCENE", 330);
    Touch(g, alien);
    EXPECT_EQ(g->Travel.Closed, 0);
    Touch(g, tobin);  // the player opens no gate by contact
}

TEST_F(SlidingDoorsTest, eachAlienDoorKeepsItsOwnShapeThroughThePostLoad)
{
    C3DGate1* gate = Door<C3DGate1>();
    C3DZorBigdoor* big = Door<C3DZorBigdoor>();
    C3DZorDoor* door = Door<C3DZorDoor>();
    // Set after the door is made and before PostLoad, as a level record would do it. The gate and
    // the big door already have their shapes from construction, so they can be measured before
    // PostLoad and again after it.
    door->OmtIndex = 2;
    EXPECT_FLOAT_EQ(Edge(*gate), 30);  // shape 1 of "objects.omt"
    EXPECT_FLOAT_EQ(Edge(*big), 90);   // shape 3 of "objectslevel5a.omt"
    for (C3DAnimated* d : {static_cast<C3DAnimated*>(gate), static_cast<C3DAnimated*>(big),
                           static_cast<C3DAnimated*>(door)})
        d->PostLoad();
    EXPECT_FLOAT_EQ(Edge(*gate), 30);
    EXPECT_FLOAT_EQ(Edge(*big), 90);
    EXPECT_FLOAT_EQ(Edge(*door), 70);  // OmtIndex of OmtDatabase
}

// ---- what went wrong before

TEST_F(SlidingDoorsTest, anAITriggerEchoingTheRequestFindsTheDoorWhereItWasAsked)
{
    // Next names an AI trigger whose ToggleObject is the door: the echo of 0 is its own request.
    auto* echo = new C3DAITrigger;
    // The door starts ECHO, and ECHO asks the door to open while the first request is still
    // running. Travel already says open by then, so the second request changes nothing and the
    // circle ends there.
    std::snprintf(echo->ObjectTag, sizeof echo->ObjectTag, "ECHO");
    std::snprintf(echo->ActivateBy, sizeof echo->ActivateBy, "none");
    std::snprintf(echo->ToggleObject, sizeof echo->ToggleObject, "DOOR");
    echo->Toggle = 0;
    echo->TimesToTrigger = 1000;  // so that it counts its starts
    // Comes after the fields are filled in, so that the trigger starts from these values.
    echo->ResetObject();
    C3DDoorUpDown* d = Door(1, "ECHO");
    std::snprintf(d->ObjectTag, sizeof d->ObjectTag, "DOOR");
    d->NextState(0);
    EXPECT_EQ(echo->FireCount, 1);
    // The full 5 s are left, so the echoed request neither reversed nor shortened the move.
    EXPECT_FLOAT_EQ(d->Travel.Left, 5.0f);
    Run(d, 5.0f);
    EXPECT_NEAR(Height(d), 500, 0.01f);  // one move
    EXPECT_EQ(Played(kDoorLoopSound), 1);  // one loop
    EXPECT_EQ(Played(kDoorEndSound), 1);
    EXPECT_FALSE(d->Loop.Holds());
}

TEST_F(SlidingDoorsTest, aTravelWithNoTimeToRunEndsAtOnce)
{
    struct Row {
        const char* name;
        float doorSpeed;
        std::vector<int32_t> requests;
        float height;
        int32_t closed;
        int nexts;
    };
    // In the last row the opening has 5 s left when it is reversed, and 5 - 5 leaves nothing for
    // the way down, so the door is shut at once. Both changes of state still start Next.
    const Row rows[] = {
        {"DoorSpeed 0 opening", 0, {0}, 500, 0, 1},
        {"DoorSpeed -1 opening", -1, {0}, 500, 0, 1},
        {"reversed in the frame it began", 5, {0, 1}, 0, 1, 2},
    };
    auto* next = new CCountingTrigger("DOORAI");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        C3DDoorUpDown* d = Door(1, "DOORAI");
        d->DoorSpeed = r.doorSpeed;
        const int calls = next->calls;
        for (int32_t v : r.requests)
            d->NextState(v);
        EXPECT_NEAR(Height(d), r.height, 0.01f);
        EXPECT_EQ(d->Travel.Closed, r.closed);
        EXPECT_EQ(d->Travel.Left, 0.0f);
        // In the last row the first request did start a loop; the second has to stop it, as no
        // later arrival would.
        EXPECT_FALSE(d->Loop.Holds());  // no loop left for ever
        EXPECT_EQ(next->calls - calls, r.nexts);
        d->Update(kDt);
        // One more step must not move a door that is already at its end, nor may a DoorSpeed of 0
        // upset its height.
        EXPECT_NEAR(Height(d), r.height, 0.01f);
        delete d;
        sound.ClearChannels();
    }
}

TEST_F(SlidingDoorsTest, theMenuStoppingTheLoopLeavesAnotherSoundOnItsChannelAloneAndTheLoopComesBack)
{
    C3DDoorUpDown* d = Door();
    d->NextState(0);
    const int32_t loop = d->Loop.Channel;
    Run(d, 1.0f);
    d->Pause();
    sound.ClearChannels();  // the menu stops every sound
    sound.Take(loop, 77);   // and someone else's sound takes the channel
    d->Resume();
    EXPECT_EQ(Played(kDoorLoopSound), 2);  // the move goes on, and so does its sound
    const int32_t again = d->Loop.Channel;
    // The old channel is still taken by sound 77, so the loop has to come back on another one.
    EXPECT_NE(again, loop);
    // With the 1 s before the pause this completes the 5 s opening, and the arrival stops the new
    // loop.
    Run(d, 4.0f);
    for (const auto& s : sound.stops)
        EXPECT_NE(s.first, loop);  // the other sound plays on
    EXPECT_TRUE(sound.IsChannelPlaying(loop));
    ASSERT_FALSE(sound.stops.empty());
    EXPECT_EQ(sound.stops.back().first, again);
    // At rest, the menu brings no loop back.
    d->Resume();
    EXPECT_EQ(Played(kDoorLoopSound), 2);
}
