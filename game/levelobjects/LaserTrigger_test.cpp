/*
 * Tests the beam by calling Touched and UnTouch directly and letting time pass through Frames. The
 * fixture links the beam by tag to a recording door, so breaks can be counted from the values the
 * door received. Tobin starts at height 50, below the beam at 100, so that a touch by him counts
 * as a break unless a test moves him.
 */
#include "game/levelobjects/LaserTrigger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "game/levelobjects/CutSceneTestSupport.h"
#include "game/levels/LevelGame.h"
#include "toolkit/assets/OMediaDataBase.h"

using namespace cutscene_test;

namespace {
void Name(CGameObject* o, const char* tag) { std::snprintf(o->ObjectTag, sizeof o->ObjectTag, "%s", tag); }

// Remembers the NextState values it receives.
class CSwitched : public CTaskObject {
public:
    // It has to be a CTaskObject, because Touched casts the object it finds by tag to that type
    // before calling NextState.
    void NextState(int32_t value) override { values.push_back(value); }
    std::vector<int32_t> values;
};

// A level game that remembers the terrain colours it is given.
class CTintedLevel : public CLevelGame {
public:
    // Red, green and blue land in x, y and z; the fourth component is only filler.
    void SetTerrainColour(float r, float g, float b) override { tints.push_back({r, g, b, 1}); }
    std::vector<OMedia3DVector> tints;
};

class LaserTriggerTest : public CutSceneTest {
protected:
    LaserTriggerTest() : CutSceneTest("lasertrigger") {}
    void SetUp() override
    {
        CutSceneTest::SetUp();
        door = new CSwitched;
        Name(door, "DOOR1");
        laser = new C3DLaserTrigger;
        std::snprintf(laser->Next, sizeof laser->Next, "%s", "DOOR1");
        // Differs from the default of -1, so the door's record shows that the property's value was
        // passed on.
        laser->Toggle = 1;
        laser->SetPosition(0, 100, 0);
        tobin->SetPosition(0, 50, 0);
    }
    static int AlarmsPlaying()
    {
        OMediaSound* s = OpenDatabase(kSoundEffectsDatabase)->get_sound(kLaserAlarmSound);
        int n = 0;
        // The condition adds 0 or 1: a channel counts only if it holds the alarm's sound object
        // and is still playing.
        for (int i = 0; i < kSoundChannels; ++i)
            n += SoundChannels[i].Sound.get() == s && IsChannelPlaying(i);
        return n;
    }
    CSwitched* door = nullptr;
    C3DLaserTrigger* laser = nullptr;
};
}  // namespace

TEST_F(LaserTriggerTest, theBeamIsShapeOneOfTheLevelsObjectsUnlitAndIntangible)
{
    ASSERT_NE(laser->get_shape(), nullptr);
    // Compares addresses, so the beam must use the database's own shape and not a copy.
    EXPECT_EQ(laser->get_shape(), OpenDatabase("objectslevel5a.omt")->get_shape(1));
    EXPECT_EQ(laser->GetCollisionKind(), 2);
    EXPECT_TRUE(laser->GetDesignIntangible());
    EXPECT_FALSE(laser->GetDesignPhysicsActive());
    // ItemActive is only the design value; it takes effect when ResetObject copies it into Active.
    laser->ItemActive = 0;
    laser->ResetObject();
    EXPECT_EQ(laser->Active, 0);
    EXPECT_TRUE(laser->hidden());
    laser->ItemActive = 1;
    laser->ResetObject();
    EXPECT_EQ(laser->Active, 1);
    EXPECT_FALSE(laser->hidden());
}

TEST_F(LaserTriggerTest, breakingTheBeamHidesItSoundsTheAlarmOnceAndSwitchesNextEveryTime)
{
    laser->Touched(tobin);
    EXPECT_TRUE(laser->hidden());
    EXPECT_FLOAT_EQ(laser->AlarmTimer, 10.0f);
    EXPECT_EQ(AlarmsPlaying(), 1);
    EXPECT_EQ(door->values, std::vector<int32_t>{1});
    laser->UnTouch(tobin);
    EXPECT_FALSE(laser->hidden()) << "shown again once he is through";

    Frames({laser}, 2.0);
    laser->Touched(tobin);
    EXPECT_NEAR(laser->AlarmTimer, 8.0f, 0.05f) << "a running alarm is not restarted";
    Listen(1.0);
    UpdateSounds(0);
    EXPECT_EQ(AlarmsPlaying(), 0) << "nor replayed";
    EXPECT_EQ(door->values, (std::vector<int32_t>{1, 1}));
    // With the 2 s above this makes 10.1 s, enough to run out the alarm. The clock must end on
    // exactly 0, the value that lets the next one start.
    Frames({laser}, 8.1);
    EXPECT_FLOAT_EQ(laser->AlarmTimer, 0.0f);

    // Only the controlled object breaks it.
    auto* stranger = new C3DAnimated;
    // Height 0 is below the beam, so only the check for the controlled object can turn the
    // stranger away.
    stranger->SetPosition(0, 0, 0);
    // Tobin's second touch left the beam hidden. It has to be visible again for the check after
    // the stranger's touch to mean anything.
    laser->UnTouch(tobin);
    laser->Touched(stranger);
    EXPECT_FALSE(laser->hidden());
    EXPECT_EQ(door->values.size(), 2u);
}

TEST_F(LaserTriggerTest, jumpingOverALevelBeamDoesNotBreakItButARotatedBeamBreaksOnAnyContact)
{
    struct Case {
        const char* what;
        float rx, rz, playerY;
        bool breaks;
    };
    const Case cases[] = {
        {"level, below", 0, 0, 50, true},  {"level, at its height", 0, 0, 100, true},
        {"level, above", 0, 0, 150, false}, {"tilted about x, above", 15, 0, 150, true},
        {"tilted about z, above", 0, -5, 150, true},
    };
    for (const Case& k : cases) {
        // The beam keeps its state between cases, so each one starts with it shown, the alarm off
        // and the door's record empty.
        laser->UnTouch(tobin);
        laser->AlarmTimer = 0;
        door->values.clear();
        // The turn of 30 about y is there in each case and must not matter: only a tilt about x or
        // z switches off the height test.
        laser->SetRotation(k.rx, 30, k.rz);
        tobin->SetPosition(0, k.playerY, 0);
        laser->Touched(tobin);
        EXPECT_EQ(laser->hidden(), k.breaks) << k.what;
        EXPECT_EQ(door->values.size(), k.breaks ? 1u : 0u) << k.what;
    }
}

TEST_F(LaserTriggerTest, nextStateSwitchesTheBeamAndAnInactiveBeamIgnoresContact)
{
    struct Case {
        int32_t value;
        int32_t active;
    };
    // State carries over from one case to the next. The repeated 0 shows that switching off twice
    // does not toggle, then -1 flips 1 to 0 and 5 flips 0 to 1.
    for (const Case k : {Case{0, 0}, Case{0, 0}, Case{1, 1}, Case{-1, 0}, Case{5, 1}, Case{1, 1}}) {
        laser->NextState(k.value);
        EXPECT_EQ(laser->Active, k.active) << k.value;
        EXPECT_EQ(laser->hidden(), k.active == 0) << k.value;
    }
    laser->NextState(0);
    laser->Touched(tobin);
    EXPECT_EQ(door->values.size(), 0u);
    EXPECT_FLOAT_EQ(laser->AlarmTimer, 0.0f);
    laser->UnTouch(tobin);
    EXPECT_TRUE(laser->hidden());
}

TEST_F(LaserTriggerTest, theAlarmTintsTheTerrainRedForTenSeconds)
{
    auto* lv = new CTintedLevel;  // the current game type from now on
    // Touched ignores objects other than the camera target, so Tobin is made the target under the
    // new game before he touches the beam.
    CurrentGame->SetCameraTarget(tobin);
    laser->Touched(tobin);
    ASSERT_EQ(lv->tints.size(), 1u);
    EXPECT_FLOAT_EQ(lv->tints[0].x, 1.0f);
    EXPECT_FLOAT_EQ(lv->tints[0].y, 0.6f);
    EXPECT_FLOAT_EQ(lv->tints[0].z, 0.6f);
    // The steps of 9.8 s and 0.3 s bracket the 10 s mark: no second tint before it, exactly one
    // after it.
    Frames({laser}, 9.8);
    EXPECT_EQ(lv->tints.size(), 1u);
    Frames({laser}, 0.3);
    ASSERT_EQ(lv->tints.size(), 2u);
    EXPECT_FLOAT_EQ(lv->tints[1].y, 1.0f);
    EXPECT_FLOAT_EQ(laser->AlarmTimer, 0.0f);
}
