#include "game/levelobjects/Switches.h"

#include <gtest/gtest.h>

#include "game/levelobjects/GadgetPickups.h"
#include "game/levelobjects/LightCone.h"
#include "game/levelobjects/TriggerTestSupport.h"
#include "game/objects/ObjectList.h"
#include "game/player/GadgetSprites.h"
#include "game/player/PlayerScore.h"

using namespace trigger_test;

namespace {
constexpr float kDt = 0.25f;  // exact in binary, so the tables land on their rows

// Every test starts with a score of 0, a fixed pulse and a player whom the services name as the
// controlled object, which is what lets Touched(tobin) count as a press.
class SwitchesTest : public TriggerTest {
protected:
    SwitchesTest() : TriggerTest("switches") {}
    void SetUp() override
    {
        TriggerTest::SetUp();
        Score = 0;
        // Held at a known value because the colour checks compare exact numbers, such as the red
        // of 0.75 for a pulsing prop.
        Pulse = 0.5f;
        tobin = new CTestTobin;
        services.controlled = tobin;
    }
    void TearDown() override
    {
        // Score outlives the fixture, so it is cleared here as well and no points reach a later
        // test.
        Score = 0;
        TriggerTest::TearDown();
    }
    static void Run(CGameObject* o, float seconds)
    {
        // Takes one step for each kDt that starts before the end: 2.75 s gives 11 updates, 0 s
        // gives none, and a time between two steps would round up.
        for (float t = 0; t < seconds; t += kDt)
            o->Update(kDt);
    }
    // The fields must be written before ResetObject, which derives the run-time state from them; a
    // later change to a design field would need another reset. The caller gets a plain pointer,
    // and tests that reuse a tag in a loop delete the prop first.
    C3DButton* Button(const char* tag, int32_t available, const char* partner = "none", int32_t toggle = -1)
    {
        auto* b = new C3DButton;
        Name(b->ObjectTag, tag);
        b->ButtonAvailable = available;
        Name(b->ActivateButton, partner);
        b->Toggle = toggle;
        b->ResetObject();
        return b;
    }
    C3DSwitch* Switch(const char* tag, const char* target, int32_t toggle = -1, int32_t state = 0)
    {
        auto* s = new C3DSwitch;
        Name(s->ObjectTag, tag);
        Name(s->SwitchObject, target);
        s->Toggle = toggle;
        s->MyState = state;
        s->ResetObject();
        return s;
    }
    // Unlike the other two helpers this one also runs PostLoad, after the reset, so the vent goes
    // through both steps before a test touches it.
    C3DSteamVent* Vent(const char* tag, int32_t available, const char* next, int32_t naSound = -1)
    {
        auto* v = new C3DSteamVent;
        Name(v->ObjectTag, tag);
        v->ButtonAvailable = available;
        Name(v->NextButton, next);
        v->NASound = naSound;
        v->ResetObject();
        v->PostLoad();
        return v;
    }
    // Compares whole entries, so "play 7" does not count "play 71". The count covers everything
    // since services.calls was last cleared.
    int Plays(int32_t id) const
    {
        int n = 0;
        for (const auto& c : services.calls)
            n += c == "play " + std::to_string(id);
        return n;
    }
    // Counts the lines that begin with the chain guard's message; one runaway chain should leave
    // exactly one.
    int ChainTraces()
    {
        int traces = 0;
        for (const auto& line : mTrace.lines())
            traces += line.find("ERROR: trigger chain deeper than") == 0;
        return traces;
    }

    CTestTobin* tobin = nullptr;
};

}  // namespace

TEST_F(SwitchesTest, eachPropIsAnIntangiblePropWithItsPropertiesAndDefaults)
{
    auto* b = new C3DButton;
    auto* s = new C3DSwitch;
    auto* v = new C3DSteamVent;
    // The casts give the list a single element type; three unrelated pointer types could not be
    // deduced as one.
    for (CGameObject* o : {static_cast<CGameObject*>(b), static_cast<CGameObject*>(s), static_cast<CGameObject*>(v)}) {
        EXPECT_FLOAT_EQ(o->GetDesignGroundOffsetFactor(), 0.05f) << o->TypeName();
        EXPECT_FLOAT_EQ(o->GetDesignFloat6(), 1000.0f) << o->TypeName();
        EXPECT_TRUE(o->GetDesignIntangible()) << o->TypeName();
    }
    EXPECT_TRUE(b->IsA("C3DBUTTON"));
    EXPECT_TRUE(s->IsA("C3DSWITCH"));
    EXPECT_TRUE(v->IsA("C3DSTEAMVENT"));
    EXPECT_STREQ(b->DownAse, "buttondown.ase");
    EXPECT_STREQ(b->UpAse, "buttonup.ase");
    EXPECT_STREQ(b->UpDownPng, "switch.png");
    EXPECT_STREQ(b->ActivateButton, "none");
    EXPECT_EQ(b->NASound, -1);
    EXPECT_EQ(b->Toggle, -1);
    EXPECT_STREQ(s->SwitchObject, "none");
    EXPECT_STREQ(v->NextButton, "none");
    ASSERT_TRUE(s->Corona);
    EXPECT_FLOAT_EQ(s->Corona->Green, 1.0f);
    ASSERT_TRUE(v->Cone);
    EXPECT_FALSE(v->Cone->IsSavedInLevel());

    CGameType ship;
    // The level code is in place before the button is built, because the test reads the ship model
    // names straight after construction, without a reset.
    ship.ObjectID = omt_FourCCFrom("LEV6");
    CurrentGame = &ship;
    auto* shipButton = new C3DButton;
    EXPECT_STREQ(shipButton->DownAse, "buttondownship.ase");
    EXPECT_STREQ(shipButton->UpAse, "buttonupship.ase");
    delete shipButton;
    // The game type is a local variable, so the global pointer must be cleared before it goes out
    // of scope.
    CurrentGame = nullptr;
}

TEST_F(SwitchesTest, aButtonLocksForFourSecondsThenReturnsToItsDesignState)
{
    auto* door = new CStandIn("C3DDoorUpDown", "DOOR2");
    C3DButton* b = Button("B1", 1, "DOOR2", 0);
    EXPECT_TRUE(b->IsUp());
    EXPECT_EQ(b->Colour, OMediaFARGBColor(1.0f, 1.0f, 0.1f, 0.1f));
    b->Touched(tobin);
    EXPECT_FALSE(b->IsUp());
    EXPECT_EQ(b->Colour, OMediaFARGBColor(1.0f, 0.2f, 0.2f, 0.2f));
    EXPECT_EQ(door->log, std::vector<std::string>{"next 0"});
    // Times are counted from the first press. The lock starts at 4 s and runs down with Update, so
    // 1 s leaves 3, 3.75 s leaves 0.25, and at 4 s the button is up again.
    const struct {
        float at;
        bool up;
        float lock;
    } rows[] = {{1, false, 3}, {3.75f, false, 0.25f}, {4, true, 0}, {5, true, 0}};
    float t = 0;
    for (const auto& row : rows) {
        if (b->PressLock > 0)
            b->Touched(tobin);  // pressed again while locked: nothing
        // Only the time since the previous row is run: 1, 2.75, 0.25 and 1 s, which is 4, 11, 1
        // and 4 updates.
        Run(b, row.at - t);
        t = row.at;
        EXPECT_EQ(b->IsUp(), row.up) << row.at << " s";
        EXPECT_FLOAT_EQ(b->PressLock, row.lock) << row.at << " s";
    }
    // The loop pressed three more times, at locks of 4, 3 and 0.25 s, and the door still has the
    // single entry from the first press.
    EXPECT_EQ(door->log.size(), 1u);
    // Up again, it pulses.
    EXPECT_EQ(b->Colour, OMediaFARGBColor(1.0f, 0.75f, 0.2f, 0.3f));
}

// The two buttons name each other as partner and only one is available at a time. A press spends
// the button and makes the other available, so the turn passes from BA to BB and back.
TEST_F(SwitchesTest, aButtonPairTakesTurns)
{
    C3DButton* a = Button("BA", 1, "BB");
    C3DButton* b = Button("BB", 0, "BA");
    EXPECT_FALSE(b->IsUp());
    EXPECT_EQ(b->Colour, OMediaFARGBColor(1.0f, 0.5f, 0.05f, 0.05f));
    b->Touched(tobin);  // not available: nothing
    EXPECT_FALSE(b->IsUp());
    a->Touched(tobin);
    EXPECT_EQ(a->Available, 0);
    EXPECT_EQ(b->Available, 1);
    EXPECT_TRUE(b->IsUp());  // the partner comes up, ready for one press
    a->Touched(tobin);       // a's turn is over
    // No time has passed, so the full lock only shows the state after the first press; the proof
    // that the second press did nothing is that b is still available for its own press below.
    EXPECT_EQ(a->PressLock, 4.0f);
    b->Touched(tobin);
    EXPECT_EQ(b->Available, 0);
    EXPECT_EQ(a->Available, 1);
    EXPECT_FALSE(b->IsUp());
}

TEST_F(SwitchesTest, theReactorButtonScoresOnlyInItsLevel)
{
    CGameType level;
    // A row scores only when level code and tag both match; the second row has the wrong level,
    // the third the wrong tag.
    const struct {
        const char* code;
        const char* tag;
        int32_t score;
    } rows[] = {{"LV4B", "REACTOR", 1000}, {"LV4A", "REACTOR", 0}, {"LV4B", "B7", 0}};
    for (const auto& row : rows) {
        // Packs the four characters with the first in the highest byte, so "LV4B" becomes
        // 0x4C563442. The casts to uint8_t keep a character with its top bit set from spreading
        // into the higher bytes.
        level.ObjectID = int32_t(uint32_t(uint8_t(row.code[0])) << 24 | uint32_t(uint8_t(row.code[1])) << 16 |
                                 uint32_t(uint8_t(row.code[2])) << 8 | uint32_t(uint8_t(row.code[3])));
        CurrentGame = &level;
        Score = 0;
        C3DButton* b = Button(row.tag, 1);
        b->AvailSound = 12;
        // Cleared after the button is built, so the single play expected below can only come from
        // the press. The sound is due in every row, with or without points.
        services.calls.clear();
        b->Touched(tobin);
        EXPECT_EQ(Score, row.score) << row.code << " " << row.tag;
        EXPECT_EQ(Plays(12), 1);
        delete b;
    }
    CurrentGame = nullptr;
}

TEST_F(SwitchesTest, onlyTheControlledObjectOrAThrownBallPresses)
{
    auto* ball = new C3DBaseball;
    auto* pickup = new C3DBaseballPickup;
    auto* bystander = new CStandIn("C3DTobin", "OTHER");
    // Being a C3DTobin is not enough: the bystander is one but is not controlled. A thrown ball
    // presses only while something is controlled, and the ball's pickup does not press at all.
    const struct {
        CGameObject* by;
        CGameObject* controlled;
        bool presses;
    } rows[] = {{tobin, tobin, true},   {ball, tobin, true},     {pickup, tobin, false},
                {bystander, tobin, false}, {tobin, nullptr, false}, {ball, nullptr, false}};
    for (const auto& row : rows) {
        services.controlled = row.controlled;
        // New props for each row, since a press uses them up: the vent drops its ButtonAvailable
        // to 0 and the button starts its PressLock.
        C3DSteamVent* v = Vent("V", 1, "none");
        v->Touched(row.by);
        EXPECT_EQ(v->ButtonAvailable == 0, row.presses) << row.by->ObjectTag;
        C3DButton* b = Button("B", 1);
        b->Touched(row.by);
        EXPECT_EQ(b->PressLock > 0, row.presses) << row.by->ObjectTag;
        delete v;
        delete b;
    }
}

// With Toggle at -1 a press flips MyState and sends the new value on, so the door sees 1 and then
// 0. Each press plays sound 117 once and gives no points.
TEST_F(SwitchesTest, aToggleSwitchTurnsItsObjectOnThenOffAndHidesWithItsCorona)
{
    auto* door = new CStandIn("C3DDoorUpDown", "DOOR2");
    C3DSwitch* s = Switch("SW1", "DOOR2");
    s->Touched(tobin);
    EXPECT_EQ(s->MyState, 1);
    EXPECT_FALSE(s->hidden());
    EXPECT_FALSE(s->Corona->hidden());
    s->Touched(tobin);
    EXPECT_EQ(s->MyState, 0);
    EXPECT_TRUE(s->hidden());
    EXPECT_TRUE(s->Corona->hidden());
    EXPECT_EQ(door->log, (std::vector<std::string>{"next 1", "next 0"}));
    EXPECT_EQ(Plays(117), 2);
    EXPECT_EQ(Score, 0);
}

TEST_F(SwitchesTest, switchedOnAgainTheSwitchShowsAgain)
{
    C3DSwitch* s = Switch("SW1", "none");
    // The switch is driven from outside here, as a chain would do it, so hiding and showing must
    // work without a press.
    s->NextState(0);
    ASSERT_TRUE(s->hidden());
    s->NextState(1);
    EXPECT_FALSE(s->hidden());  // not an invisible switch that takes presses
    EXPECT_FALSE(s->Corona->hidden());
}

TEST_F(SwitchesTest, aSwitchWithToggleOneWhileOnGivesPointsAndTheSoundTwice)
{
    auto* door = new CStandIn("C3DDoorUpDown", "DOOR2");
    // Toggle 1 together with a state of 1 is the case that pays 25 points. The sound plays twice,
    // yet the door is told only once.
    C3DSwitch* s = Switch("SW1", "DOOR2", 1, 1);
    s->Touched(tobin);
    EXPECT_EQ(Score, 25);
    EXPECT_EQ(Plays(117), 2);
    EXPECT_EQ(door->log, std::vector<std::string>{"next 1"});
    // Off, the same press gives no points and one sound.
    s->MyState = 0;
    // Both counters start again so that the second press is measured alone.
    services.calls.clear();
    Score = 0;
    s->Touched(tobin);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(Plays(117), 1);
}

TEST_F(SwitchesTest, aFanSwitchPlaysFortyOneOffAndThirtyTwoOn)
{
    new CStandIn("C3DFan", "FAN1");
    new CStandIn("C3DDoorUpDown", "DOOR2");
    // The sound depends on the type of the target as well as on the value sent. The silent column
    // guards against mixing up the two fan sounds; a sound of -1 means the row only checks that
    // the fan sound stays away.
    const struct {
        const char* target;
        int32_t value;
        int32_t sound;
        int32_t silent;
    } rows[] = {{"FAN1", 0, 41, 32}, {"FAN1", 1, 32, 41}, {"DOOR2", 0, -1, 41}, {"DOOR2", 1, -1, 32}};
    for (const auto& row : rows) {
        C3DSwitch* s = Switch("SW", row.target);
        services.calls.clear();
        s->NextState(row.value);
        if (row.sound != -1) {
            EXPECT_EQ(Plays(row.sound), 1) << row.target << " " << row.value;
        }
        EXPECT_EQ(Plays(row.silent), 0) << row.target << " " << row.value;
        delete s;
    }
}

TEST_F(SwitchesTest, switchesNamingThemselvesOrEachOtherStopAtTheChainGuard)
{
    // The first row lets SWA name itself; the second closes a loop of two, SWA to SWB and back.
    const struct {
        const char* a;
        const char* b;
    } rows[] = {{"SWA", "none"}, {"SWB", "SWA"}};
    for (const auto& row : rows) {
        mTrace.clear();
        C3DSwitch* a = Switch("SWA", row.a);
        C3DSwitch* b = Switch("SWB", row.b);
        a->Touched(tobin);
        // The depth must be back at 0 once the calls have unwound, otherwise the next chain would
        // start part of the way to the limit.
        EXPECT_EQ(ChainDepth(), 0);
        EXPECT_EQ(ChainTraces(), 1) << row.a;
        EXPECT_EQ(a->MyState, 1);
        delete a;
        delete b;
    }
    // Through a floor button's NextButton the loop closes as well.
    mTrace.clear();
    C3DSwitch* s = Switch("SWC", "SWC");
    C3DSteamVent* v = Vent("VC", 1, "SWC");
    v->Touched(tobin);
    EXPECT_EQ(ChainTraces(), 1);
    // A vent sends 0 to its next object, as the gate's log in the floor sequence test also shows,
    // so the switch ends off although it was called repeatedly.
    EXPECT_EQ(s->MyState, 0);
}

// VA makes VB available, and VB in turn opens the gate. Pressing VB first plays its refusal sound
// 7 and changes nothing else; in order, each press gives 50 points, 100 in all.
TEST_F(SwitchesTest, aFloorSequenceOpensTheDoorOnlyInOrder)
{
    auto* door = new CStandIn("C3DGate1", "GATE1");
    C3DSteamVent* a = Vent("VA", 1, "VB", 7);
    C3DSteamVent* b = Vent("VB", 0, "GATE1", 7);
    b->Touched(tobin);  // out of order
    EXPECT_EQ(Plays(7), 1);
    EXPECT_EQ(Score, 0);
    EXPECT_TRUE(door->log.empty());
    a->Touched(tobin);
    EXPECT_EQ(Score, 50);
    EXPECT_EQ(a->ButtonAvailable, 0);
    EXPECT_EQ(a->Cone->ConeHidden, 1);
    EXPECT_EQ(b->ButtonAvailable, 1);
    EXPECT_EQ(b->Cone->ConeHidden, 0);
    // The colours are compared after one update of each vent: the spent one is grey with a red
    // cone, the ready one pulses with a green cone.
    a->Update(kDt);
    b->Update(kDt);
    EXPECT_EQ(a->Colour, OMediaFARGBColor(1.0f, 0.2f, 0.2f, 0.2f));
    EXPECT_FLOAT_EQ(a->Cone->Red, 1.0f);
    EXPECT_EQ(b->Colour, OMediaFARGBColor(1.0f, 0.75f, 0.2f, 0.2f));
    EXPECT_FLOAT_EQ(b->Cone->Green, 1.0f);
    auto* ball = new C3DBaseball;
    b->Touched(ball);
    EXPECT_EQ(Score, 100);
    EXPECT_EQ(door->log, std::vector<std::string>{"next 0"});
    // Still the one play from the early press, so neither valid press made the refusal sound.
    EXPECT_EQ(Plays(7), 1);
}

TEST_F(SwitchesTest, theLightConeStandsInTheButtonsFrame)
{
    C3DSteamVent* v = Vent("V", 1, "none");
    v->SetPosition(100, 50, 200);
    v->Update(kDt);
    // The update carries the cone along with the moved vent. It stands 127 above and 16 back along
    // z: 50 + 127 = 177 and 200 - 16 = 184.
    const OMedia3DVector p = v->Cone->GetPosition();
    EXPECT_NEAR(p.x, 100, 0.01f);
    EXPECT_NEAR(p.y, 177, 0.01f);
    EXPECT_NEAR(p.z, 184, 0.01f);
}

TEST_F(SwitchesTest, aCompanionDeletedFirstIsForgotten)
{
    C3DSwitch* s = Switch("SW", "none");
    C3DSteamVent* v = Vent("V", 1, "none");
    // Deleting a companion must clear its owner's pointer. The calls below then run the paths that
    // could use the corona or cone, and the switch must still change its state.
    delete s->Corona;
    delete v->Cone;
    EXPECT_EQ(s->Corona, nullptr);
    EXPECT_EQ(v->Cone, nullptr);
    s->Touched(tobin);
    s->Update(kDt);
    v->Touched(tobin);
    v->Update(kDt);
    v->Enable();
    v->ApplyProperties();
    EXPECT_EQ(s->MyState, 1);
}

TEST_F(SwitchesTest, anUpButtonPressesAndPulsesWithoutItsModel)
{
    // No model files here: the entries are missing, the sequence still says up.
    C3DButton* b = Button("B", 1);
    C3DSteamVent* v = Vent("V", 1, "none");
    // Confirms the premise: without a loaded animation, whether the button is up has to come from
    // its sequence, and the presses below must still count.
    ASSERT_EQ(b->Anim3D_GetAnim(), nullptr);
    b->Touched(tobin);
    EXPECT_FLOAT_EQ(b->PressLock, 4.0f);
    v->Touched(tobin);
    EXPECT_EQ(v->ButtonAvailable, 0);
}
