/*
 * Checks the task object's starting values, its gates and the life of its private database.
 * Closings are observed through a listener that collects the database pointers broadcast as
 * deleted, and trace output through the capture held by the fixture. Tests change the global pause
 * values and the object list, so the fixture puts these back after each test.
 */
#include "game/objects/TaskObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "tests/driver/TraceCapture.h"
#include "toolkit/app/OMediaBroadcaster.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/io/OMediaStreamOperators.h"

namespace {
// Hears the database broadcaster.
class CDatabaseWatch : public OMediaListener {
public:
    // Tests declare the watch before the object, so it is destroyed after it and would still hear
    // a database closed by the object's destructor.
    CDatabaseWatch() { OMediaDataBase::get_database_broadcaster()->add_listener(this); }
    ~CDatabaseWatch() override { OMediaDataBase::get_database_broadcaster()->remove_listener(this); }
    void listen_to_message(long code, void* data) override
    {
        if (code == omsg_DataBaseDeleted)
            gone.push_back(static_cast<OMediaDataBase*>(data));
    }
    // Addresses kept for comparison only; the database behind one may already be gone.
    std::vector<OMediaDataBase*> gone;
};

class TaskObjectTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Object list and pause values are global and would otherwise leak into the next test.
        UnInitObjects();
        GamePaused = 0;
        PauseNeverSet = 1;
    }
    TraceCapture trace;
};
}  // namespace

TEST_F(TaskObjectTest, aNewObjectFollowsTheSceneTaskAndIsNoticeable)
{
    CTaskObject o;
    EXPECT_STREQ(o.TaskName, "scene");
    EXPECT_EQ(o.TaskState, 0);
    EXPECT_EQ(o.MyState, 0);
    EXPECT_EQ(o.Detectable, 1);
    EXPECT_EQ(o.Frozen, 0);
    EXPECT_EQ(o.ForcedOnGround, 0);
    EXPECT_EQ(o.Debug, 0);
    EXPECT_TRUE(o.GetDesignFlag1());
    EXPECT_TRUE(o.GetFlag1());
    EXPECT_STREQ(o.TypeName(), "CGAMEOBJECT");  // appends nothing to the chain
    o.SetTaskState(42);
    EXPECT_EQ(o.TaskState, 42);
}

TEST_F(TaskObjectTest, resetLeavesFlag1SetWhateverTheLevelStored)
{
    CTaskObject o;
    // Both the design and the run-time value are cleared, so the two expectations after the reset
    // cannot pass on leftovers.
    o.Design.Flag1 = 0;
    o.SetFlag1(false);
    o.ResetObject();
    EXPECT_TRUE(o.GetDesignFlag1());
    EXPECT_TRUE(o.GetFlag1());
    o.Design.Flag1 = 0;
    o.ApplyProperties();  // the editor's apply is a reset
    EXPECT_TRUE(o.GetFlag1());
}

TEST_F(TaskObjectTest, forcedOnGroundAnswersTrueUntilCleared)
{
    // The answer is the OR of the two inputs. The row {true, false, true} is the one where forcing
    // alone decides.
    const struct {
        bool forced, onGround, answer;
    } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, true}};
    for (const auto& c : cases) {
        CTaskObject o;
        o.ForcedOnGround = c.forced;
        o.SetOnGround(c.onGround);
        EXPECT_EQ(o.GetOnGround(), c.answer) << c.forced << c.onGround;
        EXPECT_EQ(o.RunTime.OnGround, c.onGround);  // the run-time value itself is untouched
    }
    CTaskObject o;
    o.ForcedOnGround = 1;
    o.SetOnGround(false);
    EXPECT_TRUE(o.GetOnGround());
    o.ForcedOnGround = 0;
    EXPECT_FALSE(o.GetOnGround());
}

TEST_F(TaskObjectTest, rotateByOnAPausedGameLeavesTheRotation)
{
    CTaskObject o;
    o.SetRotation(0, 10, 0);
    // The paused state takes both globals here, while clearing GamePaused alone is enough to run
    // again. The angle stays at 10 through the first call and becomes 10 + 20 = 30 with the
    // second.
    PauseNeverSet = 0;
    GamePaused = 1;
    o.RotateBy(0, 20, 0);
    EXPECT_EQ(o.GetRotation().y, 10.0f);
    GamePaused = 0;
    o.RotateBy(0, 20, 0);
    EXPECT_EQ(o.GetRotation().y, 30.0f);
}

TEST_F(TaskObjectTest, hitSurfaceBouncesOnlyWhileTheObjectBouncesOffWalls)
{
    for (bool bounces : {true, false}) {
        CTaskObject o;
        // Friction is zero so that the bounce is expected to return the whole speed, 10 to -10.
        o.SetFriction(0);
        o.SetBouncesOffWalls(bounces);
        o.SetVelocity(10, 0, 0);
        o.HitSurface({-1, 0, 0, 0}, nullptr);
        EXPECT_EQ(o.GetVelocity().x, bounces ? -10.0f : 10.0f);
        // The bouncing object arrives with -10 and is turned back to 10; the other one never left
        // 10, so one expectation serves both.
        o.Hitwall({-1, 0, 0, 0});
        EXPECT_EQ(o.GetVelocity().x, 10.0f);
    }
}

TEST_F(TaskObjectTest, theObjectDatabaseIsMadeOnceAndANewEmptyOneAfterClosing)
{
    CDatabaseWatch watch;
    CTaskObject o;
    OMediaDataBase* db = o.GetObjectDatabase();
    ASSERT_NE(db, nullptr);
    ASSERT_NE(o.ObjectStream, nullptr);
    EXPECT_EQ(o.GetObjectDatabase(), db);
    // The canvas marks this database. The later count of 0 then proves that the reopened one is
    // new, which comparing addresses could not, as memory may be reused.
    ASSERT_TRUE(db->add_object(new OMediaCanvas(2, 2), 1));
    EXPECT_EQ(db->count_objects(ommt_Canvas), 1);

    o.CloseObjectDatabase();
    EXPECT_EQ(watch.gone, std::vector<OMediaDataBase*>{db});  // the broadcaster hears before it goes
    EXPECT_EQ(o.ObjectDatabase, nullptr);
    EXPECT_EQ(o.ObjectStream, nullptr);
    o.CloseObjectDatabase();  // nothing open: nothing happens
    EXPECT_EQ(watch.gone.size(), 1u);

    OMediaDataBase* again = o.GetObjectDatabase();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->count_objects(ommt_Canvas), 0);
}

TEST_F(TaskObjectTest, unInitDatabasesClosesOnlyAnOwnedDatabase)
{
    // The two differ in OwnsDatabase alone. The borrower's database stays open after
    // UnInitDatabases and is closed by its destructor at the end of the test.
    CTaskObject borrower, owner;
    borrower.GetObjectDatabase();
    owner.GetObjectDatabase();
    owner.OwnsDatabase = 1;
    borrower.UnInitDatabases();
    owner.UnInitDatabases();
    EXPECT_NE(borrower.ObjectDatabase, nullptr);
    EXPECT_EQ(owner.ObjectDatabase, nullptr);
}

TEST_F(TaskObjectTest, anObjectDeletedBetweenFramesTakesItsDatabaseWithIt)
{
    CDatabaseWatch watch;
    // Made on the heap because DeleteMarkedObjects deletes it; the database pointer is fetched
    // beforehand, as the object cannot be asked afterwards.
    auto* o = new CTaskObject;
    OMediaDataBase* db = o->GetObjectDatabase();
    o->MarkedForDeletion = 1;
    DeleteMarkedObjects();
    EXPECT_EQ(watch.gone, std::vector<OMediaDataBase*>{db});
}

TEST_F(TaskObjectTest, debugTraceSpeaksOnlyWhileDebugIsSet)
{
    CTaskObject o;
    o.DebugTrace("quiet %d", 1);
    EXPECT_FALSE(trace.contains("quiet 1"));
    // The value 2 shows that any non-zero Debug will do, not just 1.
    o.Debug = 2;
    o.DebugTrace("loud %d", 2);
    EXPECT_TRUE(trace.contains("loud 2"));
}

TEST_F(TaskObjectTest, physicsIsInitialisedOnce)
{
    CTaskObject o;
    EXPECT_EQ(o.PhysicsInitialised, 0);
    // Counts the trace lines that InitPhysics writes past its guard. The flag alone would not
    // reveal a second run, since it would still read 1.
    const auto setUps = [&] {
        const auto& lines = trace.lines();
        return std::count(lines.begin(), lines.end(), "CTaskObject::InitPhysics(CGAMEOBJECT)");
    };
    o.InitPhysics();
    EXPECT_EQ(o.PhysicsInitialised, 1);
    EXPECT_EQ(setUps(), 1);
    o.InitPhysics();
    o.InitPhysics();
    EXPECT_EQ(o.PhysicsInitialised, 1);
    EXPECT_EQ(setUps(), 1) << "the set-up runs the first time only";
}

TEST_F(TaskObjectTest, taskNameAndDebugTravelInTheRecord)
{
    CTaskObject a;
    // Both values differ from the constructor's "scene" and 0, so the second object can have them
    // only from the stream.
    std::strcpy(a.TaskName, "ufo");
    a.Debug = 1;
    OMediaMemStream s;
    // The property count is written by hand ahead of the record, and reading starts at that count
    // once the position is back at 0.
    s << a.NumProperties;
    a.write_class(s);
    s.setposition(0);
    CTaskObject b;
    b.read_class(s);
    EXPECT_STREQ(b.TaskName, "ufo");
    EXPECT_EQ(b.Debug, 1);
}
