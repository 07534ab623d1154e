/*
 * Drives the radius triggers by placing objects and calling Update by hand, then compares one
 * shared, ordered log with the expected lines. Watched test objects write the "activated" lines,
 * while a wrapper around the trigger class writes "entered" and "left" before it passes the call
 * on, so a single vector comparison covers both which events came and their order. The fixture
 * sets up a world and empties the log before a test, and takes the objects down after it.
 */
#include "game/physics/Trigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "game/engine/Gfx.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"

namespace {
// What the triggers report, in order: "entered A", "left A", "activated A by T".
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

class CWatched : public CTaskObject {
public:
    explicit CWatched(const char* tag) { std::snprintf(ObjectTag, sizeof ObjectTag, "%s", tag); }
    void Activate(CGameObject* activator) override
    {
        Log().push_back(std::string("activated ") + ObjectTag + " by " + (activator ? activator->ObjectTag : "none"));
        // The pointer is cleared before the delete, so a second activation cannot delete the same
        // victim again.
        if (deleteOnActivate) {
            CGameObject* victim = deleteOnActivate;
            deleteOnActivate = nullptr;
            delete victim;  // an owner may delete what it made at any time
        }
    }
    CGameObject* deleteOnActivate = nullptr;
};

// Wraps either trigger class. It logs before calling the base, and the base call is what leads to
// the object's Activate, so "entered A" stands ahead of "activated A by T" in the log.
template <class Base>
class CReporting : public Base {
public:
    // The this-> is needed because ObjectTag lives in a base that depends on the template
    // argument; a bare name would not be looked up there.
    CReporting() { std::snprintf(this->ObjectTag, sizeof this->ObjectTag, "T"); }
    void ObjectEntered(CGameObject* object) override
    {
        Log().push_back(std::string("entered ") + object->ObjectTag);
        Base::ObjectEntered(object);
    }
    void ObjectLeft(CGameObject* object) override
    {
        Log().push_back(std::string("left ") + object->ObjectTag);
        Base::ObjectLeft(object);
    }
};

class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitWorld();
        CPhysics::Reset();
        // The log is a static that outlives a test, so lines from the previous one would otherwise
        // count here.
        Log().clear();
    }
    void TearDown() override
    {
        UnInitObjects();
        CPhysics::Reset();
    }
};
}  // namespace

TEST_F(TriggerTest, aTriggerIsALightWithARadiusOfTen)
{
    CTrigger t;
    EXPECT_STREQ(t.TypeName(), "CGAMEOBJECT_C3DLIGHT_CTRIGGER");
    EXPECT_EQ(t.ObjectID, omt_FourCCFrom("TRIG"));
    EXPECT_EQ(t.id, omt_FourCCFrom("TRIG"));
    EXPECT_FLOAT_EQ(t.TriggerRadius, 10);
    EXPECT_EQ(t.WatchCount, 0);
    // The next two lookups show that the trigger still carries the properties of the light and of
    // the task object beneath it.
    EXPECT_NE(t.FindProperty("LightRange"), nullptr);
    EXPECT_NE(t.FindProperty("TaskName"), nullptr);
    EXPECT_EQ(t.getworld(), GameWorld);
}

TEST_F(TriggerTest, watchedObjectsAreAppendedAndCounted)
{
    CTrigger t;
    CWatched a("A"), b("B");
    EXPECT_EQ(t.AddWatchedObject(&a), 1);
    EXPECT_EQ(t.AddWatchedObject(&b), 2);
    EXPECT_EQ(t.AddWatchedObject(&a), 3) << "the same object twice: two records";
    EXPECT_EQ(t.AddWatchedObject(nullptr), 3);
    ASSERT_EQ(t.WatchList().size(), 3u);
    // Record 2 is the second one for the same object and has its own inside flag, which starts at
    // outside.
    EXPECT_EQ(t.WatchList()[2].object, &a);
    EXPECT_EQ(t.WatchList()[2].inside, 0);
}

TEST_F(TriggerTest, crossingsAreReportedOncePerCrossing)
{
    struct Case {
        const char* what;
        // One Update runs per entry, so {5, 10} means one update inside and a second one at the
        // radius.
        std::vector<float> distances;  // x of the watched object before each update
        std::vector<std::string> log;
    } cases[] = {
        {"already inside when added", {0}, {"entered A", "activated A by T"}},
        {"exactly at the radius is outside", {10, 10}, {}},
        {"just inside", {9.999f}, {"entered A", "activated A by T"}},
        {"stays inside", {5, 4, 3}, {"entered A", "activated A by T"}},
        {"enter, leave, enter", {20, 5, 5, 15, 3},
         {"entered A", "activated A by T", "left A", "entered A", "activated A by T"}},
        {"left at the radius", {5, 10}, {"entered A", "activated A by T", "left A"}},
    };
    for (const Case& c : cases) {
        Log().clear();
        CReporting<CTrigger> t;
        // Standing away from the origin shows that the distance is taken from the trigger: at
        // distance 0 the object is 100 units from the origin.
        t.SetPosition(100, 0, 0);
        CWatched a("A");
        t.AddWatchedObject(&a);
        for (float d : c.distances) {
            // The factors are the legs of a 3-4-5 triangle: distance 5 gives offsets of 3 in x and
            // 4 in y, so height has to count in the distance too.
            a.SetPosition(100 + d * 0.6f, d * 0.8f, 0);  // the exact distance, off the axes
            t.Update(0.1f);
        }
        EXPECT_EQ(Log(), c.log) << c.what;
    }
}

TEST_F(TriggerTest, twoRecordsOfOneObjectReportTwice)
{
    CReporting<CTrigger> t;
    CWatched a("A");
    t.AddWatchedObject(&a);
    t.AddWatchedObject(&a);
    t.Update(0.1f);
    // Records are handled one after the other, so the first pair of lines is complete before the
    // second record reports.
    EXPECT_EQ(Log(), (std::vector<std::string>{"entered A", "activated A by T", "entered A", "activated A by T"}));
}

TEST_F(TriggerTest, anEmptyTriggerDoesNothingAndRunsNoTaskBehaviour)
{
    CReporting<CTrigger> t;
    // A pending turn of 90 degrees is set up, so that task behaviour, if Update ran it, would show
    // as a changed yaw.
    t.RotateToDest = 1;
    t.SetDestination(0, 90, 0);
    t.Update(0.5f);
    EXPECT_TRUE(Log().empty());
    EXPECT_FLOAT_EQ(t.GetRotation().y, 0) << "no rotation toward the destination";
}

TEST_F(TriggerTest, aDeletedObjectLeavesEveryWatchList)
{
    CReporting<CTrigger> t1;
    CReporting<CTrigger> t2;
    CWatched keep("K");
    auto* gone = new CWatched("G");
    // The doomed object sits on both sides of the kept one, so the removal has to take both
    // records and leave the middle one intact.
    t1.AddWatchedObject(gone);
    t1.AddWatchedObject(&keep);
    t1.AddWatchedObject(gone);
    t2.AddWatchedObject(gone);
    t1.Update(0.1f);
    // Drops the entry lines of the first update. An empty log later then proves that the kept
    // object was not reported as entering again.
    Log().clear();
    gone->DeleteLater();
    DeleteMarkedObjects();
    EXPECT_EQ(t1.WatchCount, 1);
    ASSERT_EQ(t1.WatchList().size(), 1u);
    EXPECT_EQ(t1.WatchList()[0].object, &keep);
    EXPECT_EQ(t1.WatchList()[0].inside, 1) << "the others keep their state";
    EXPECT_EQ(t2.WatchCount, 0);
    // Objects made later are not watched by accident.
    auto* next = new CWatched("N");
    t1.Update(0.1f);
    t2.Update(0.1f);
    EXPECT_TRUE(Log().empty());
    // The count is 2 because the kept object still holds the first record.
    EXPECT_EQ(t1.AddWatchedObject(next), 2);
}

TEST_F(TriggerTest, anObjectDeletedWhileTheTriggerReportsIsSkipped)
{
    CReporting<CTrigger> t;
    CWatched first("A");
    auto* second = new CWatched("B");
    CWatched third("C");
    // Activating A deletes B in the middle of the trigger's walk over its list. B's record must be
    // passed over without a report, and C behind it must still be reached in the same update.
    first.deleteOnActivate = second;
    t.AddWatchedObject(&first);
    t.AddWatchedObject(second);
    t.AddWatchedObject(&third);
    t.Update(0.1f);
    EXPECT_EQ(Log(), (std::vector<std::string>{"entered A", "activated A by T", "entered C", "activated C by T"}));
    EXPECT_EQ(t.WatchCount, 2);
    // By the end of the update the hole is closed: the list itself has shrunk to two records, in
    // step with WatchCount.
    EXPECT_EQ(t.WatchList().size(), 2u);
    Log().clear();
    t.Update(0.1f);
    EXPECT_TRUE(Log().empty());
}

TEST_F(TriggerTest, aDeletedTriggerForgetsItsList)
{
    auto* a = new CWatched("A");
    // Once a trigger is gone its memory holds anything; deleting what it watched must not reach it.
    alignas(CTrigger) unsigned char storage[sizeof(CTrigger)];
    // Building the trigger in a local buffer lets the test run the destructor by hand and still
    // read the memory afterwards, which a normal delete would not allow.
    CTrigger* t = ::new (storage) CTrigger;
    t->AddWatchedObject(a);
    t->~CTrigger();
    // A known pattern fills the whole buffer. After the watched object is deleted each byte must
    // still hold it, so a late write with another value lowers the count.
    std::memset(storage, 0xA5, sizeof storage);
    delete a;
    EXPECT_EQ(std::count(std::begin(storage), std::end(storage), 0xA5), std::ptrdiff_t(sizeof storage))
        << "the gone trigger's memory was written";
    // Triggers made afterwards start from an empty list and still hear deletions.
    CTrigger next;
    auto* b = new CWatched("B");
    EXPECT_EQ(next.AddWatchedObject(b), 1);
    delete b;
    EXPECT_EQ(next.WatchCount, 0);
}

TEST_F(TriggerTest, theTimerStartsAtTheFirstEntryAndRestartsAtEveryLaterOne)
{
    CReporting<CTriggerTimer> t;
    EXPECT_STREQ(t.TypeName(), "CGAMEOBJECT_C3DLIGHT_CTRIGGER_CTRIGGERTIMER");
    EXPECT_EQ(t.ObjectID, omt_FourCCFrom("TRIT"));
    EXPECT_EQ(t.id, omt_FourCCFrom("TRIT"));
    EXPECT_EQ(t.TimerValue1, 0);
    EXPECT_EQ(t.TimerValue2, 60);
    CWatched a("A");
    t.AddWatchedObject(&a);
    a.SetPosition(50, 0, 0);
    struct Step {
        float x, dt;
        bool running;
        float elapsed;
    } steps[] = {
        {50, 0.5f, false, 0},  // outside: not started
        {0, 0.5f, true, 0.5f}, // enters: running from this update
        {0, 0.25f, true, 0.75f},
        {50, 0.25f, true, 1.0f},  // leaving does not stop it
        {0, 0.5f, true, 0.5f},    // the second entry restarts the count
    };
    // Entering starts the clock and the same update adds its own dt: 0.5, then 0.75, then 1.0
    // while outside. The second entry sets 0 and adds 0.5, giving 0.5 and not 1.5.
    for (const Step& s : steps) {
        a.SetPosition(s.x, 0, 0);
        t.Update(s.dt);
        EXPECT_EQ(bool(t.Running), s.running) << s.x;
        EXPECT_FLOAT_EQ(t.Elapsed, s.elapsed) << s.x;
    }
}

TEST_F(TriggerTest, aResetTimerCountsFromZeroAtTheNextEntry)
{
    CTriggerTimer t;
    CWatched a("A");
    t.AddWatchedObject(&a);
    // Both objects stand at the same place, so the first update is already an entry and two
    // updates of 0.5 make 1.0.
    t.Update(0.5f);
    t.Update(0.5f);
    EXPECT_FLOAT_EQ(t.Elapsed, 1.0f);
    // The design position has to differ from the current one, or the position check below could
    // not tell whether the base reset ran.
    t.Design.Position = {7, 7, 7, 1};
    t.ResetObject();
    EXPECT_EQ(t.Running, 0);
    EXPECT_FLOAT_EQ(t.Elapsed, 0);
    EXPECT_FLOAT_EQ(t.GetPosition().x, 0) << "the base reset does not run";
    t.Update(0.5f);
    EXPECT_FLOAT_EQ(t.Elapsed, 0) << "still inside: no new entry, so it stays stopped";
    // The reset leaves the record marked inside, so the object must go out for one update before
    // its return counts as an entry. Only the last dt of 0.25 is then measured.
    a.SetPosition(50, 0, 0);
    t.Update(0.5f);
    a.SetPosition(0, 0, 0);
    t.Update(0.25f);
    EXPECT_EQ(t.Running, 1);
    EXPECT_FLOAT_EQ(t.Elapsed, 0.25f);
}
