/*
 * Checks the object list through probes that append what they hear to sEvents, so a test compares
 * whole sequences of calls and thereby their order. Probes are created with new and join the list
 * by themselves; the fixture's TearDown deletes whatever a test left there. Hooks on a probe let
 * it create, delete or mark other objects in the middle of a walk. The last two tests use silent
 * objects and an allocation counter to show that contacts and frame walks stay off the heap.
 */
#include "game/objects/ObjectList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/objects/FakeObjectServices.h"
#include "game/objects/TaskObject.h"
#include "tests/driver/CountingNew.h"


namespace {
std::vector<std::string> sEvents;  // what the objects heard, in order

// The hooks are plain function pointers, so a test gives them lambdas without captures; a hook
// reaches the other object it works on through partner.
class CProbe : public CTaskObject {
public:
    explicit CProbe(const char* tag = "PROBE", int32_t code = 0)
    {
        std::strcpy(ObjectTag, tag);
        ObjectID = code;
    }
    ~CProbe() override
    {
        // Runs before the base destructors, so the hook still sees a complete CProbe that has its
        // place in the list.
        if (onDelete)
            onDelete(this);
    }
    void Update(float dt) override
    {
        // Recorded before the hook runs, so an owner's own event comes ahead of anything its hook
        // causes.
        sEvents.push_back(std::string("update ") + ObjectTag);
        lastDt = dt;
        if (onUpdate)
            onUpdate(this);
        CTaskObject::Update(dt);
    }
    void PositionChanged() override { sEvents.push_back(std::string("position ") + ObjectTag); }
    void RotationChanged() override { sEvents.push_back(std::string("rotation ") + ObjectTag); }
    void ScreenModeChanged(int w, int h, int d, bool soft) override
    {
        sEvents.push_back(std::string("mode ") + ObjectTag + " " + std::to_string(w) + "x" + std::to_string(h) + "x" +
                          std::to_string(d) + (soft ? " soft" : " hard"));
    }
    void Pause() override { sEvents.push_back(std::string("pause ") + ObjectTag); }
    void Resume() override { sEvents.push_back(std::string("resume ") + ObjectTag); }
    void UnInitObject() override { sEvents.push_back(std::string("uninit ") + ObjectTag); }
    void UnInitDatabases() override { sEvents.push_back(std::string("databases ") + ObjectTag); }

    void (*onUpdate)(CProbe*) = nullptr;
    void (*onDelete)(CProbe*) = nullptr;
    CGameObject* partner = nullptr;
    // No test uses -1 as a frame time, so it marks a probe that has not been updated.
    float lastDt = -1;
};

// A walker that does the steady-state work of a frame without recording it.
class CQuiet : public CTaskObject {
public:
    void Update(float dt) override
    {
        CTaskObject::Update(dt);
        // The rotation changes on each update, so the measured frames carry real movement rather
        // than idle objects.
        SetRotation(0, GetRotation().y + 1, 0);
    }
};

class ObjectListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is static and shared by all tests; an object left over from an earlier one
        // would spoil counts and event orders, so the test stops here.
        ASSERT_EQ(CObjectList::Count(), 0u);
        sEvents.clear();
        ObjectsPaused = 0;
    }
    void TearDown() override
    {
        // Deletes the probes a test created, which is why the tests don't free them. It also logs
        // events, which the next SetUp clears.
        UnInitObjects();
        ObjectsPaused = 0;
        FrameDelta = 0;
    }
    CFakeObjectServices services;
};
}  // namespace

// Position and rotation alternate per object, which shows that RefreshAllTransforms makes one walk
// with two calls and not two walks.
TEST_F(ObjectListTest, walksGoFromTheOldestToTheNewest)
{
    new CProbe("A");
    new CProbe("B");
    new CProbe("C");
    FrameDelta = 0.02f;
    UpdateAllObjects();
    RefreshAllTransforms();
    EXPECT_EQ(sEvents, (std::vector<std::string>{"update A", "update B", "update C", "position A", "rotation A",
                                                 "position B", "rotation B", "position C", "rotation C"}));
    EXPECT_EQ(CObjectList::Count(), 3u);
    EXPECT_STREQ(CObjectList::First()->ObjectTag, "A");
}

TEST_F(ObjectListTest, everyObjectReceivesTheFrameTimeAndAZeroFrameRunsNoUpdate)
{
    auto* a = new CProbe("A");
    FrameDelta = 0.0f;
    UpdateAllObjects();
    EXPECT_TRUE(sEvents.empty());
    FrameDelta = 0.03f;
    UpdateAllObjects();
    // Exact comparison is right here, because the same float is handed through without arithmetic.
    EXPECT_EQ(a->lastDt, 0.03f);
    EXPECT_EQ(a->FrameTime, 0.03f);
}

// CHILD is appended at index 1 while SPAWNER at index 0 is being updated. ForEach compares with
// sObjects.size() on each step, so the same walk goes on to index 1.
TEST_F(ObjectListTest, aWalkReachesObjectsAppendedDuringIt)
{
    auto* spawner = new CProbe("SPAWNER");
    spawner->onUpdate = [](CProbe* self) {
        // Without this check SPAWNER would add another child on each update.
        if (!self->partner)
            self->partner = new CProbe("CHILD");
    };
    FrameDelta = 0.02f;
    UpdateAllObjects();
    EXPECT_EQ(sEvents, (std::vector<std::string>{"update SPAWNER", "update CHILD"}));
}

// OWNER at index 0 deletes CHILD at index 1. Remove nulls that slot, so LAST keeps index 2 and the
// walk still meets it; an immediate erase would move LAST to index 1. After the walk the hole is
// closed and the second frame runs over two adjacent entries.
TEST_F(ObjectListTest, anObjectDeletedDuringAWalkIsSkippedAndTheRestAreReached)
{
    auto* owner = new CProbe("OWNER");
    auto* child = new CProbe("CHILD");
    new CProbe("LAST");
    owner->partner = child;
    owner->onUpdate = [](CProbe* self) {
        delete self->partner;  // an owner may delete what it created
        self->partner = nullptr;
    };
    FrameDelta = 0.02f;
    UpdateAllObjects();
    EXPECT_EQ(sEvents, (std::vector<std::string>{"update OWNER", "update LAST"}));
    EXPECT_EQ(CObjectList::Count(), 2u);
    sEvents.clear();
    UpdateAllObjects();
    EXPECT_EQ(sEvents, (std::vector<std::string>{"update OWNER", "update LAST"}));
}

TEST_F(ObjectListTest, screenModeChangesReachEveryObjectWithTheCurrentMode)
{
    new CProbe("A");
    new CProbe("B");
    ScreenModeChangedAll();
    // Built from the same globals the walk passes on, so the test holds for whichever mode is set.
    const std::string mode = std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x" +
                             std::to_string(ScreenDepth) + (SoftwareRendering ? " soft" : " hard");
    EXPECT_EQ(sEvents, (std::vector<std::string>{"mode A " + mode, "mode B " + mode}));
}

TEST_F(ObjectListTest, pauseIsSentOnlyWhenThePauseStateChanges)
{
    new CProbe("A");
    auto* b = new CProbe("B");
    // The steps build on each other, starting from the unpaused state of SetUp: a request that
    // equals the current state must be heard by nobody.
    const struct {
        bool pause;
        std::vector<std::string> heard;
    } steps[] = {
        {false, {}},
        {true, {"pause A", "pause B"}},
        {true, {}},
        {false, {"resume A", "resume B"}},
        {false, {}},
    };
    for (const auto& s : steps) {
        sEvents.clear();
        b->PauseAllObjects(s.pause);  // whichever object is asked, all hear it
        EXPECT_EQ(sEvents, s.heard) << s.pause;
        EXPECT_EQ(ObjectsPaused, s.pause);
    }
}

TEST_F(ObjectListTest, findObjectByTagIgnoresCaseAndPrefersTheOlder)
{
    auto* older = new CProbe("TOB1");
    new CProbe("tob1");
    new CProbe("DOOR");
    struct Case {
        const char* name;
        // Both spellings of the tag are in the list, so a search for \"tob1\" that looked for an
        // exact match first would wrongly give the newer probe. The empty name finds nothing
        // because no probe has an empty tag.
        CGameObject* want;
    } cases[] = {{"tob1", older}, {"TOB1", older}, {"Tob1", older}, {"none", nullptr}, {"", nullptr}, {nullptr, nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(FindObjectByTag(c.name), c.want) << (c.name ? c.name : "null");
    EXPECT_STREQ(FindObjectByTag("door")->ObjectTag, "DOOR");
}

TEST_F(ObjectListTest, objectsOfATypeAreCounted)
{
    new CProbe("A", 0x33524F4B);
    new CProbe("B", 0x33524F4B);
    auto* c = new CProbe("C", 0x33544F42);
    EXPECT_EQ(CountObjectsOfType(0x33524F4B), 2);
    EXPECT_EQ(c->CountObjectsOfType(0x33544F42), 1);
    EXPECT_EQ(CountObjectsOfType(0), 0);
}

// NOFLAG at distance 1 and NOCOLL at distance 2 are nearer than the rest, so either would win if
// its condition were not checked. TIE1 and TIE2 both lie at distance 10, on different axes, and
// the one created first must be chosen over FAR at 100.
TEST_F(ObjectListTest, nearestOfTypeNeedsFlag1AndCollisionAndTheEarlierWinsATie)
{
    auto* seeker = new CProbe("SEEKER", 1);
    auto* far = new CProbe("FAR", 7);
    auto* tieFirst = new CProbe("TIE1", 7);
    auto* tieSecond = new CProbe("TIE2", 7);
    auto* nearNoFlag = new CProbe("NOFLAG", 7);
    auto* nearNoCollision = new CProbe("NOCOLL", 7);
    new CProbe("OTHER", 8);
    seeker->SetPosition4(0, 0, 0, 1);
    far->SetPosition4(100, 0, 0, 1);
    tieFirst->SetPosition4(0, 0, 10, 1);
    tieSecond->SetPosition4(-10, 0, 0, 1);
    nearNoFlag->SetPosition4(1, 0, 0, 1);
    nearNoFlag->SetFlag1(false);
    nearNoCollision->SetPosition4(2, 0, 0, 1);
    nearNoCollision->SetCollisionEnabled(false);
    EXPECT_EQ(seeker->FindNearestOfType(7), tieFirst);
    EXPECT_EQ(seeker->FindNearestOfType(9), nullptr);
    EXPECT_EQ(seeker->FindNearestOfType(1), seeker);  // the caller is a candidate too
}

TEST_F(ObjectListTest, markedObjectsAreDeletedAndTheUnmarkedStay)
{
    auto* keep = new CProbe("KEEP");
    (new CProbe("GO1"))->MarkedForDeletion = 1;
    (new CProbe("GO2"))->MarkedForDeletion = 1;
    DeleteMarkedObjects();
    EXPECT_EQ(CObjectList::Count(), 1u);
    EXPECT_EQ(CObjectList::First(), keep);
    DeleteMarkedObjects();  // nothing marked: nothing happens
    EXPECT_EQ(CObjectList::Count(), 1u);
}

// Marking LATER would work even with a single forward pass. EARLIER stands before DYING, so it is
// found only because the scan starts again at the oldest. In both rounds two of the four objects
// remain.
TEST_F(ObjectListTest, aDestructorThatMarksAnotherObjectHasItDeletedInTheSameRun)
{
    for (bool markEarlier : {false, true}) {
        auto* earlier = new CProbe("EARLIER");
        auto* dying = new CProbe("DYING");
        auto* later = new CProbe("LATER");
        auto* bystander = new CProbe("BYSTANDER");
        dying->partner = markEarlier ? earlier : later;
        dying->onDelete = [](CProbe* self) { self->partner->MarkedForDeletion = 1; };
        dying->MarkedForDeletion = 1;
        DeleteMarkedObjects();
        EXPECT_EQ(CObjectList::Count(), 2u) << markEarlier;
        EXPECT_EQ(FindObjectByTag(markEarlier ? "EARLIER" : "LATER"), nullptr);
        EXPECT_NE(FindObjectByTag("BYSTANDER"), nullptr);
        (void)bystander;
        // Empties the list so that the second round counts from zero again.
        UnInitObjects();
    }
}

// Both uninit events come before the first databases event, so no object's UnInitDatabases runs
// while another still waits for UnInitObject.
TEST_F(ObjectListTest, unInitObjectsUnInitialisesAllThenClosesAllDatabasesThenDeletesAll)
{
    UnInitObjects();  // empty: nothing to do
    EXPECT_TRUE(sEvents.empty());
    new CProbe("A");
    new CProbe("B");
    UnInitObjects();
    EXPECT_EQ(sEvents, (std::vector<std::string>{"uninit A", "uninit B", "databases A", "databases B"}));
    EXPECT_EQ(CObjectList::Count(), 0u);
    EXPECT_EQ(CObjectList::First(), nullptr);
}

// Objects are made with the level; their first contacts come in play and must not allocate.
TEST_F(ObjectListTest, firstContactsOfAnObjectAllocateNothing)
{
    auto* a = new CQuiet;
    std::vector<CGameObject*> others;
    // Creates exactly as many partners as kTouchRoom, so the contacts fill the room without going
    // beyond it.
    for (size_t i = 0; i < CGameObject::kTouchRoom; ++i)
        others.push_back(new CQuiet);
    // Reserved before counting starts, so the growth of this container up to 64 entries is not
    // charged to the contacts.
    services.questions.reserve(64);

    gAllocations = 0;
    gCountAllocations = true;
    for (CGameObject* o : others) {
        a->Touched(o);
        o->Touched(a);
    }
    for (CGameObject* o : others)
        a->UnTouch(o);
    // A contact made after the others have ended must reuse the room already there.
    a->Touched(others[0]);
    // Counting stops before the checks, because building the expected vector allocates.
    gCountAllocations = false;
    EXPECT_EQ(gAllocations, 0u);
    EXPECT_EQ(a->TouchingList, (std::vector<CGameObject*>{others[0]}));
}

TEST_F(ObjectListTest, theFramesWalksAllocateNothingInSteadyState)
{
    for (int i = 0; i < 200; ++i)
        new CQuiet;
    auto* last = new CQuiet;
    std::strcpy(last->ObjectTag, "LAST");
    FrameDelta = 1.0f / 60;
    UpdateAllObjects();  // first frame: any lazy growth happens here
    RefreshAllTransforms();

    gAllocations = 0;
    gCountAllocations = true;
    for (int frame = 0; frame < 10; ++frame) {
        UpdateAllObjects();
        RefreshAllTransforms();
        // LAST is the newest object, so the search has to pass the 200 others first.
        FindObjectByTag("LAST");
        CountObjectsOfType(5);
        last->FindNearestOfType(0);
    }
    gCountAllocations = false;
    EXPECT_EQ(gAllocations, 0u);
}
