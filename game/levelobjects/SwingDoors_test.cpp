/*
 * Checks both doors by touching them or calling NextState, running time forward, then reading the
 * turn, the Swinging flag and the number of squeaks. The school door's tests also set up a level
 * code, the SCENE task and a pickup counter before the touch, because the door reads all three at
 * that moment.
 */
#include "game/levelobjects/SwingDoors.h"

#include <gtest/gtest.h>

#include <string>

#include "game/levelobjects/DoorTestSupport.h"
#include "game/levels/GameType.h"

using namespace door_test;

namespace {

/// A game type that carries a level's code.
class CLevelCode : public CGameType {
public:
    explicit CLevelCode(const char* code)
    {
        // The first character goes in the top byte, so "LEV1" becomes 0x4C455631. It has to agree
        // with omt_FourCCFrom, whose codes the door compares with ObjectID. The uint8_t casts keep
        // a negative char from spreading its sign bits over the other bytes.
        ObjectID = int32_t(uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
                           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3])));
    }
};

class SwingDoorsTest : public DoorTest {
protected:
    template <class T = C3DSwingDoor>
    T* Door(const char* tag = "")
    {
        T* d = new T;
        std::snprintf(d->ObjectTag, sizeof d->ObjectTag, "%s", tag);
        // Starting from a zero rotation lets Turn be read directly as the angle swung.
        d->SetDesignRotation(0, 0, 0);
        d->ResetObject();
        return d;
    }
    // Folds angles above 180 to negative ones, so a door that closes to 359.99 reads as -0.01 and
    // still counts as near 0.
    static float Turn(CGameObject* d)
    {
        const float y = d->GetRotation().y;
        return y > 180 ? y - 360 : y;
    }
    void Level(const char* code)
    {
        // The old game is deleted here, so a pointer to it must not be kept across calls; deleting
        // null on the first call does nothing.
        delete CurrentGame;
        CurrentGame = new CLevelCode(code);
    }
};

}  // namespace

TEST_F(SwingDoorsTest, theSwingDoorHasItsProperties)
{
    C3DSwingDoor* d = Door();
    EXPECT_EQ(d->ObjectID, kSwingDoorCode);
    // The constructor sets the name in mixed case, so this also needs the type check to match
    // regardless of case.
    EXPECT_TRUE(d->IsA("C3DDOORSWING"));
    EXPECT_STREQ(d->ASEFile, "doorverl.ase");
    EXPECT_STREQ(d->PNGFile, "doorverl.png");
    EXPECT_FLOAT_EQ(d->TimeToOpen, 1.8f);
    EXPECT_FLOAT_EQ(d->OpenSpeed, 50.0f);
    EXPECT_EQ(d->TouchActivated, 1);
    for (const char* p : {"ASEFile", "PNGFile", "TimeToOpen", "OpenSpeed", "TouchActivated"})
        EXPECT_NE(d->FindProperty(p), nullptr) << p;
    C3DSchoolDoor* s = Door<C3DSchoolDoor>();
    EXPECT_EQ(s->ObjectID, kSchoolDoorCode);
    EXPECT_NE(s->FindProperty("ASEFile"), nullptr);
    // The school door's time is a constant, so there must be no property offering to change it.
    EXPECT_EQ(s->FindProperty("TimeToOpen"), nullptr);
    for (C3DAnimated* a : {static_cast<C3DAnimated*>(d), static_cast<C3DAnimated*>(s)}) {
        EXPECT_TRUE(a->GetDesignCollisionEnabled());
        EXPECT_FALSE(a->GetDesignCollidesWithWorld());
        EXPECT_FALSE(a->GetDesignFollowsGround());
        EXPECT_FALSE(a->GetDesignPhysicsActive());
    }
}

TEST_F(SwingDoorsTest, aTouchSwingsAQuarterTurnOnceAndTheNextSwingsItBack)
{
    C3DSwingDoor* d = Door();
    Touch(d, tobin);
    EXPECT_EQ(Named("squeak"), 1);
    const struct {
        float at;
        float turn;
        // Times count from the touch. At 50 degrees a second, 1.75 s gives 87.5; the swing is over
        // at 1.8 s, so 2 s and 3 s both read 90.
        bool swinging;
    } rows[] = {{1, 50, true}, {1.5f, 75, true}, {1.75f, 87.5f, true}, {2, 90, false}, {3, 90, false}};
    float t = 0;
    for (const auto& r : rows) {
        // The rows hold running totals, so only the difference from the last row is run.
        Run(d, r.at - t);
        t = r.at;
        EXPECT_NEAR(Turn(d), r.turn, 0.01f) << r.at << " s";
        EXPECT_EQ(bool(d->Swinging), r.swinging) << r.at << " s";
        if (r.at == 1)
            Touch(d, tobin);  // mid-swing: ignored
    }
    EXPECT_EQ(Named("squeak"), 1);
    Touch(d, tobin);
    Run(d, 2.0f);
    EXPECT_NEAR(Turn(d), 0, 0.01f);
    EXPECT_EQ(Named("squeak"), 2);
}

TEST_F(SwingDoorsTest, theLastStepOfASwingTurnsOnlyWhatIsLeft)
{
    // One long last frame (up to 1 s) would overshoot by up to OpenSpeed degrees.
    struct Row {
        float timeToOpen, openSpeed, dt;
        float turn;
    };
    // The second row takes a 1 s step of 50 degrees, then 0.8 s worth, 40 more, for 90. The third
    // turns 33.75 and then 11.25 for 45. In the last, four steps of 0.5 s fit exactly.
    const Row rows[] = {{1.8f, 50, 0.25f, 90}, {1.8f, 50, 1.0f, 90}, {1.0f, 45, 0.75f, 45}, {2.0f, 30, 0.5f, 60}};
    for (const Row& r : rows) {
        C3DSwingDoor* d = Door();
        d->TimeToOpen = r.timeToOpen;
        d->OpenSpeed = r.openSpeed;
        d->NextState(0);
        // Three seconds outlast the longest swing in the table, so the door is at rest before the
        // next request.
        Run(d, 3.0f, r.dt);
        EXPECT_NEAR(Turn(d), r.turn, 0.01f) << r.timeToOpen << " s, dt " << r.dt;
        d->NextState(0);
        Run(d, 3.0f, r.dt);
        EXPECT_NEAR(Turn(d), 0, 0.01f) << "back, dt " << r.dt;
        delete d;
    }
}

TEST_F(SwingDoorsTest, touchActivatedZeroLeavesTobinOutButRequestsSwingIt)
{
    C3DSwingDoor* d = Door();
    d->TouchActivated = 0;
    Touch(d, tobin);
    EXPECT_FALSE(d->Swinging);
    Touch(d, alien);
    EXPECT_FALSE(d->Swinging);
    for (int32_t v : {1, 0, -1, 7}) {
        d->NextState(v);
        EXPECT_TRUE(d->Swinging) << v;
        // The swing has to finish before the next value is sent, or that request would be ignored.
        Run(d, 2.0f);
    }
    EXPECT_NEAR(Turn(d), 0, 0.01f);  // four swings: open, shut, open, shut
}

TEST_F(SwingDoorsTest, theSchoolDoorFollowsTheStory)
{
    struct Row {
        const char* name;
        const char* level;
        const char* tag;
        int32_t scene;
        int32_t counter27;
        bool swings;
        int squeaks;
        int32_t sceneAfter;
    };
    // At 420 on LV1C the level rule starts the swing and the story step adds its own squeak, hence
    // two; elsewhere the same scene gives one. The lower-case tag shows that case does not matter,
    // and the LEV3 row with that tag shows it shutting out the 330 rule.
    const Row rows[] = {
        {"LV1C at 30", "LV1C", "", 30, 0, true, 1, 30},
        {"LV1C at 420", "LV1C", "", 420, 0, true, 2, 430},
        {"420 elsewhere", "LEV1", "", 420, 0, true, 1, 430},
        {"430", "LEV1", "", 430, 0, true, 1, 430},
        {"SHOWMEDOOR, counter 1", "LEV1", "showmedoor", 100, 1, false, 0, 100},
        {"SHOWMEDOOR, counter 2", "LEV1", "SHOWMEDOOR", 100, 2, true, 1, 100},
        {"SHOWMEDOOR on LEV3 at 330, counter 0", "LEV3", "SHOWMEDOOR", 330, 0, false, 0, 330},
        {"LEV3 at 330", "LEV3", "", 330, 0, true, 1, 330},
        {"LEV3 at 320", "LEV3", "", 320, 0, false, 0, 320},
        {"LEV1 at 330", "LEV1", "", 330, 0, false, 0, 330},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Level(r.level);
        SetTask("SCENE", r.scene);
        // Clearing the counters first makes the added amount the exact count for this row.
        ResetHudStateForTest();
        AddPickupCount(27, r.counter27);
        sound.named.clear();
        C3DSchoolDoor* d = Door<C3DSchoolDoor>(r.tag);
        Touch(d, tobin);
        EXPECT_EQ(bool(d->Swinging), r.swings);
        EXPECT_EQ(Named("squeak"), r.squeaks);
        EXPECT_EQ(GetTask("SCENE"), r.sceneAfter);
        // In the rows where the door stayed shut, this is the touch that would open it if the type
        // were not checked.
        Touch(d, alien);  // nobody else opens it
        Run(d, 2.0f);
        EXPECT_NEAR(Turn(d), r.swings ? 90 : 0, 0.01f);
        delete d;
    }
}

TEST_F(SwingDoorsTest, theSchoolDoorIgnoresTobinMidSwingAndNextStateHidesOrShowsIt)
{
    Level("LV1C");
    C3DSchoolDoor* d = Door<C3DSchoolDoor>();
    Touch(d, tobin);
    Run(d, 1.0f);
    // At 1 s of 1.8 the door is still moving, so the touch must add neither a squeak nor time.
    Touch(d, tobin);
    EXPECT_EQ(Named("squeak"), 1);
    Run(d, 1.0f);
    EXPECT_NEAR(Turn(d), 90, 0.01f);
    // The school door has no NextState of its own, so the inherited one acts on visibility, unlike
    // the swing door's, which swings on every value.
    d->NextState(0);
    EXPECT_TRUE(d->hidden());
    d->NextState(1);
    EXPECT_FALSE(d->hidden());
}
