/*
 * Puts the self-driving vehicles through bumps, pauses, level loads and catches, and checks the
 * state, speed, sounds and positions they leave behind. Touches are delivered by calling Touched
 * directly, while holds and timers are played out by running the vehicle in quarter-second steps.
 * The fixture's fake sound services keep a table of channels, so a test can count how often a loop
 * is playing, and the SCENE and DINO tasks feed the rules that read task values. The jeep's
 * fixture adds a player, a start point and a current game, because a catch uses all three: the
 * player names the point and control goes back through the game. CameraTarget, CurrentGame and the
 * pause flags are globals shared by all of this, so the tests and fixtures set them explicitly.
 */
#include "game/characters/AIVehicles.h"

#include <gtest/gtest.h>

#include "game/characters/AITestSupport.h"
#include "game/levelobjects/AITrigger.h"
#include "game/levelobjects/LightCone.h"
#include "game/levelobjects/PickupItem.h"
#include "game/levelobjects/PickupTestSupport.h"
#include "game/levelobjects/StartPoint.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerInterface.h"
#include "game/tasks/TaskList.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/Wheel.h"

using namespace ai_test;

namespace {

/// A rocket ship as the jeep sees it: its class name and whether it carries the player.
class CFakeRocketShip : public C3DAnimated, public CRocketShipInterface {
public:
    CFakeRocketShip()
    {
        // This class is not a C3DRocketShip itself, so the name has to be given by hand for a
        // check on the type name to recognise it.
        SetTypeName("C3DRocketShip");
        std::snprintf(ObjectTag, sizeof ObjectTag, "ROCKET");
    }
    bool CarriesPlayer() const override { return carries; }
    void GroundCrash() override {}
    bool carries = true;
};

/// The fake sounds, with control given through the game type as the real services do.
class CGameControlServices : public pickup_test::CFakePickupServices {
public:
    void SetCameraTarget(CGameObject* o) override
    {
        // The call is logged before it is carried out, and a null object is logged as "null"
        // instead of being read for its tag.
        calls.push_back(std::string("control:") + (o ? o->ObjectTag : "null"));
        // Naming CPickupServices skips any version in the fake base, so CameraTarget really
        // changes and the tests can read it afterwards.
        CPickupServices::SetCameraTarget(o);
    }
};

class AIVehiclesTest : public AITest {
protected:
    void SetUp() override
    {
        AITest::SetUp();
        // The list is reset before the two items are added, so SCENE and DINO start at 0 whatever
        // an earlier test left in them.
        ResetTaskListForTest();
        AddItem("SCENE", 0);
        AddItem("DINO", 0);
        sound.ClearChannels();
        // The pause flags are globals that outlive a test, which is why they are put back both
        // here and in TearDown.
        GamePaused = 0;
        PauseNeverSet = 1;
    }
    void TearDown() override
    {
        GamePaused = 0;
        PauseNeverSet = 1;
        AITest::TearDown();
        ResetTaskListForTest();
    }
    // The vehicle stands at height 0 and is marked as on the ground by hand, rather than by a
    // collision finding the ground under it.
    template <class T>
    T* Vehicle(float x = 0, float z = 0)
    {
        auto* v = new T;
        v->SetPosition(x, 0, z);
        v->SetOnGround(true);
        return v;
    }
    /// Channels now playing `id`.
    int Playing(int32_t id) const
    {
        // Counting, instead of just looking for the sound, is what exposes a doubled loop: a
        // vehicle that started its engine twice gives 2 where 1 is expected.
        int n = 0;
        for (int32_t c : sound.channels)
            n += c == id;
        return n;
    }
    // The untouch comes first so that a repeated bump by the same object arrives as a new contact
    // and not as one that is still going on.
    static void Touch(CGameObject* o, CGameObject* by)
    {
        o->UnTouch(by);
        o->Touched(by);
    }

    CGameControlServices sound;
};

// ---- the bump

TEST_F(AIVehiclesTest, aBumpByTobinTheScooterOrTheDogHoldsTheVehicleAndOnlyWhatIsAbove480IsThrown)
{
    // The heights sit on both sides of kAICarRoofHeight: at exactly 480 the toucher only bumps, at
    // 481 it is thrown as well. The last two rows show that the type decides first, since a C3DPod
    // at 481 neither bumps nor is thrown.
    const struct {
        const char* type;
        float above;
        bool bumps;
        bool thrown;
    } rows[] = {
        {"C3DTobin", 480, true, false},  {"C3DTobin", 481, true, true},  {"C3DJeep", 480, true, false},
        {"C3DJeep", 481, true, true},    {"C3DRusko", 480, true, false}, {"C3DRusko", 481, true, true},
        {"C3DPod", 481, false, false},   {"C3DSUV", 0, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.type) + " " + std::to_string(int(r.above)));
        sound.named.clear();
        auto* car = Vehicle<C3DPrxCar>(0, 0);
        CGameObject* other = nullptr;
        C3DTobin* tobin = nullptr;
        if (std::string(r.type) == "C3DTobin") {
            tobin = new C3DTobin;
            // A real C3DTobin is needed here because JumpPhase is checked later; it starts at 2 so
            // that a throw setting it to 0 can be seen.
            tobin->JumpPhase = 2;
            other = tobin;
        } else {
            other = new CTarget("X", r.type);
        }
        other->SetPosition(0, r.above, 100);
        // These values differ from the throw's 700, 700, 200, so a velocity that was left alone
        // can be told from one that was set.
        other->SetVelocity(1, 2, 3);
        Touch(car, other);
        const OMedia3DVector v = other->GetVelocity();
        if (r.thrown) {
            EXPECT_FLOAT_EQ(v.x, 700);
            EXPECT_FLOAT_EQ(v.y, 700);
            EXPECT_FLOAT_EQ(v.z, 200);
        } else {
            EXPECT_FLOAT_EQ(v.x, 1);
            EXPECT_FLOAT_EQ(v.y, 2);
        }
        if (tobin) {
            EXPECT_EQ(tobin->JumpPhase, r.thrown ? 0 : 2);
        }
        EXPECT_EQ(car->Held, r.bumps ? 1 : 0);
        // A held vehicle keeps a tiny speed of 0.0001 and not exactly 0, so a test for zero speed
        // would not recognise a hold; Held is the flag for that.
        EXPECT_FLOAT_EQ(car->Speed, r.bumps ? 0.0001f : 400.0f);
        EXPECT_FLOAT_EQ(car->HoldTimer, r.bumps ? 8.0f : 0.0f);
        EXPECT_EQ(sound.named, r.bumps ? std::vector<std::string>{"horn"} : std::vector<std::string>{});
        delete car;
        delete other;
    }
}

// The second bump comes at 5 seconds. After 7.75 more, 12.75 seconds have passed since the first
// bump but fewer than 8 since the second, so the car must still be held; the last half second
// takes it to 8.25. Steps of 0.25 are exact in binary, so the sums do not drift.
TEST_F(AIVehiclesTest, aSecondBumpRestartsTheEightSecondsAndTheSpeedComesBackAfterThem)
{
    auto* car = Vehicle<C3DPrxCar2>();
    auto* dog = new CTarget("DOG", "C3DRusko");
    Touch(car, dog);
    Run(car, 5.0f, 0.25f);
    Touch(car, dog);
    Run(car, 7.75f, 0.25f);
    EXPECT_FLOAT_EQ(car->Speed, 0.0001f);
    Run(car, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(car->Speed, 400.0f);
}

TEST_F(AIVehiclesTest, aCarPlacedWithAnySpeedDrivesAtFourHundredFromItsFirstFrame)
{
    auto* car = Vehicle<C3DPrxCar>();
    car->Speed = 900.0f;
    Frame(car);
    EXPECT_FLOAT_EQ(car->Speed, 400.0f);
}

// A toucher deleted (or whose collision went off) never sends its untouch.
TEST_F(AIVehiclesTest, theHoldEndsWhenItsTimeRunsOutWithoutAnUntouchAndOnAReset)
{
    // The point names itself as the next one, so the chain has no end, and at 5000 away it is not
    // reached at 400 a second within this test.
    MakePoint("P1", 0, 5000, "P1");
    auto* car = Vehicle<C3DEye>();
    std::snprintf(car->PatrolPoint, sizeof car->PatrolPoint, "P1");
    car->PostLoad();
    auto* tobin = new CTarget("TOB1", "C3DTobin");
    car->Touched(tobin);
    delete tobin;
    // This is one step beyond the 8 seconds, and with the toucher deleted only the timer can have
    // ended the hold.
    Run(car, 8.25f, 0.25f);
    EXPECT_EQ(car->Held, 0);
    const float z = car->GetPosition().z;
    Run(car, 1.0f, 0.25f);
    // A second at full speed covers about 400, so asking for 300 leaves some slack while still
    // ruling out a car that stays put.
    EXPECT_GT(car->GetPosition().z, z + 300.0f) << "drives on";

    auto* dog = new CTarget("DOG", "C3DRusko");
    car->Touched(dog);
    // Nearly the whole 8 seconds are left at this point, so it can only be the reset that ends the
    // hold.
    car->ResetObject();
    EXPECT_EQ(car->Held, 0);
    EXPECT_FLOAT_EQ(car->Speed, 400.0f);
}

// ---- the loops

TEST_F(AIVehiclesTest, theBusStoryLoopPlaysOnlyInItsWindowAndStopsOnceDinoReachesTen)
{
    // The story loop needs SCENE at 260 or more and DINO below 10. The rows test both edges: 259
    // is one too early, 9 is the last DINO value that still plays, and 10 silences the loop
    // although SCENE is in range.
    const struct {
        int32_t dino, scene;
        bool loop;
    } rows[] = {{0, 259, false}, {0, 260, true}, {9, 400, true}, {10, 260, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.dino) + " " + std::to_string(r.scene));
        sound.ClearChannels();
        SetTask("DINO", r.dino);
        SetTask("SCENE", r.scene);
        auto* bus = Vehicle<C3DBus>();
        bus->PostLoad();
        EXPECT_EQ(Playing(kBusStorySound), r.loop ? 1 : 0);
        EXPECT_EQ(Playing(kAICarEngineSound), 1);
        SetTask("DINO", 10);
        // The value passed in is SCENE's, which has not changed. The loop has to stop because DINO
        // is now 10, so the bus must look at that task itself instead of relying on the argument.
        bus->SetTaskState(GetTask("SCENE"));
        EXPECT_EQ(Playing(kBusStorySound), 0);
        // The two loops are owned separately, so stopping the story must leave the engine running.
        EXPECT_EQ(Playing(kAICarEngineSound), 1);
        delete bus;
    }
}

TEST_F(AIVehiclesTest, pausesResumesAndLevelResetsLeaveOneLoopPerVehicle)
{
    SetTask("SCENE", 300);
    auto* bus = Vehicle<C3DBus>();
    auto* car = Vehicle<C3DPrxCar>(2000, 0);
    auto load = [&] {
        // The casts give both elements one common type, which a range-for over a braced list needs
        // in order to compile.
        for (C3DAICar* v : {static_cast<C3DAICar*>(bus), static_cast<C3DAICar*>(car)}) {
            v->ResetObject();
            v->PostLoad();
        }
    };
    load();
    load();  // a level reset
    load();  // and another (entering and leaving the editor)
    // After three loads there is still one engine loop for the bus and one for the car; a PostLoad
    // that started a loop without checking its own channel would have given six.
    EXPECT_EQ(Playing(kAICarEngineSound), 2);
    EXPECT_EQ(Playing(kBusStorySound), 1);

    bus->Pause();
    car->Pause();
    EXPECT_EQ(Playing(kAICarEngineSound), 0);
    EXPECT_EQ(Playing(kBusStorySound), 0);
    bus->Resume();
    car->Resume();
    EXPECT_EQ(Playing(kAICarEngineSound), 2);
    EXPECT_EQ(Playing(kBusStorySound), 1);

    // One made while paused.
    car->Pause();
    auto* late = Vehicle<C3DPrxCar2>();
    // The pause arrives before PostLoad, when there is no loop to stop yet. After Resume this car
    // must have its engine loop too, which makes three with the bus and the first car.
    late->Pause();
    late->PostLoad();
    late->Resume();
    car->Resume();
    EXPECT_EQ(Playing(kAICarEngineSound), 3);

    // A channel that has gone on to somebody else's sound is not stopped.
    const int32_t channel = car->Engine.Channel.Channel;
    // The car still remembers this channel number while the channel itself now plays sound 99, so
    // stopping by number alone would cut off the other sound.
    sound.End(channel);
    sound.Take(channel, 99);
    // The earlier pauses have already recorded stops, so the list is emptied to show just what the
    // next one does.
    sound.stops.clear();
    car->Pause();
    EXPECT_TRUE(sound.stops.empty());
    EXPECT_EQ(sound.channels[channel], 99);
}

// ---- the security jeep

class SuvTest : public AIVehiclesTest {
protected:
    void SetUp() override
    {
        AIVehiclesTest::SetUp();
        game = new enemy_free_level;
        CurrentGame = game;
        start = new C3DStartPoint;
        // The link between player and point is by name alone: the player's StartPoint must equal
        // this tag, or the catch finds nowhere to send him.
        std::snprintf(start->ObjectTag, sizeof start->ObjectTag, "START1");
        start->SetPosition(-3000, 50, 4000);
        tobin = new C3DTobin;
        std::snprintf(tobin->ObjectTag, sizeof tobin->ObjectTag, "TOB1");
        std::snprintf(tobin->StartPoint, sizeof tobin->StartPoint, "START1");
        tobin->SetPosition(100, 0, 100);
        sound.player = tobin;
        suv = Vehicle<C3DAISuv>(500, 500);
        // This is the place a reset returns to, and ExpectCaught reads its x of 500 as a sign that
        // the reset happened.
        suv->SetDesignPosition(500, 0, 500);
        // The jeep starts away from its usual AI_PATROL_LOOKOUT so that the change of state made
        // by a catch is visible.
        suv->CurrentState = AI_ATTACK;
    }
    void TearDown() override
    {
        CurrentGame = nullptr;
        AIVehiclesTest::TearDown();
    }
    /// A level game type with nothing of its own.
    class enemy_free_level : public CGameType {};
    // A catch shows in three ways: the state is back to the lookout, the jeep is back at its
    // design position, and the catch sound is the only one played. The whole list of sounds is
    // compared, so a test with several catches must clear sound.plays between them.
    void ExpectCaught()
    {
        EXPECT_EQ(suv->CurrentState, AI_PATROL_LOOKOUT) << "reset";
        EXPECT_FLOAT_EQ(suv->GetPosition().x, 500);
        EXPECT_EQ(sound.Ids(), std::vector<int32_t>{kSuvCatchSound});
    }
    // Height is left out on purpose; the tests state only where on the map an object ends up.
    static bool At(const CGameObject* o, float x, float z)
    {
        return std::abs(o->GetPosition().x - x) < 0.01f && std::abs(o->GetPosition().z - z) < 0.01f;
    }

    CGameType* game = nullptr;
    C3DStartPoint* start = nullptr;
    C3DTobin* tobin = nullptr;
    C3DAISuv* suv = nullptr;
};

TEST_F(SuvTest, itCatchesTheRiddenScooterWithItsWheels)
{
    auto* jeep = new C3DJeep;
    auto* wheel = jeep->Wheels[0] ? jeep->Wheels[0] : new C3DWheel;
    jeep->Wheels[0] = wheel;
    // With the jeep at the start point this offset puts the wheel at -3000 + 100 = -2900 in x and
    // 4000 + 150 = 4150 in z, which is where it is looked for below.
    jeep->WheelOffsets[0] = OMedia3DVector(100, -20, 150, 1);
    jeep->SetPosition(200, 0, 200);
    jeep->Driver = tobin;
    CameraTarget = jeep;
    suv->Touched(jeep);
    EXPECT_TRUE(At(jeep, -3000, 4000));
    EXPECT_TRUE(At(wheel, -2900, 4150));
    ExpectCaught();

    // Without a rider, or not steered, it is left alone.
    sound.plays.clear();
    // The jeep is taken away from the start point again, otherwise a second, unwanted move there
    // would go unnoticed.
    jeep->SetPosition(200, 0, 200);
    jeep->Driver = nullptr;
    suv->Touched(jeep);
    jeep->Driver = tobin;
    CameraTarget = tobin;
    suv->Touched(jeep);
    EXPECT_TRUE(At(jeep, 200, 200));
    EXPECT_TRUE(sound.plays.empty());
}

TEST_F(SuvTest, itCatchesTheRocketShipOnlyWhileItCarriesThePlayer)
{
    auto* rocket = new CFakeRocketShip;
    rocket->SetPosition(1, 0, 1);
    CameraTarget = rocket;
    // The ship is already the steered object here, so this shows that being steered is not enough
    // without the player on board.
    rocket->carries = false;
    suv->Touched(rocket);
    EXPECT_TRUE(At(rocket, 1, 1));
    EXPECT_TRUE(sound.plays.empty());
    rocket->carries = true;
    suv->Touched(rocket);
    EXPECT_TRUE(At(rocket, -3000, 4000));
    ExpectCaught();
}

TEST_F(SuvTest, itSendsTobinBackInControlWhateverHeSteers)
{
    // When Tobin is already in control he is only moved, with no calls at all. When the dog is
    // steered, it must be left before control goes to Tobin, and the recorded calls fix that
    // order.
    const struct {
        const char* name;
        const char* steered;  // null: Tobin himself, "": nothing
        bool caught;
        std::vector<std::string> calls;
    } rows[] = {
        {"Tobin in control", nullptr, true, {}},
        {"Tobin while the dog is steered", "C3DRusko", true, {"leave:TOB1", "control:TOB1"}},
        {"nothing steered", "", false, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        sound.plays.clear();
        sound.calls.clear();
        tobin->SetPosition(100, 0, 100);
        CGameObject* dog = r.steered && *r.steered ? new CTarget("DOG", r.steered) : nullptr;
        // A null name makes Tobin the steered object, while an empty one gives a null dog and so
        // leaves nothing steered.
        CameraTarget = r.steered ? dog : tobin;
        suv->Touched(tobin);
        EXPECT_EQ(sound.calls, r.calls);
        if (r.caught) {
            EXPECT_TRUE(At(tobin, -3000, 4000));
            EXPECT_EQ(CameraTarget, tobin);
            ExpectCaught();
        } else {
            EXPECT_TRUE(At(tobin, 100, 100));
            EXPECT_TRUE(sound.plays.empty());
        }
        delete dog;
        CameraTarget = nullptr;
    }
}

TEST_F(SuvTest, withoutAStartPointOrAPlayerOrAGameTheCatchStillResetsAndSounds)
{
    const struct {
        const char* name;
        bool startPoint, player, game;
    } rows[] = {{"no start point", false, true, true}, {"no player", true, false, true}, {"no game", true, true, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        sound.plays.clear();
        // The previous row's catch left the jeep on the lookout, so the state is set back each
        // time; without this the reset check would pass even if no reset took place.
        suv->CurrentState = AI_ATTACK;
        std::snprintf(tobin->StartPoint, sizeof tobin->StartPoint, "%s", r.startPoint ? "START1" : "NOWHERE");
        sound.player = r.player ? tobin : nullptr;
        CurrentGame = r.game ? game : nullptr;
        auto* dog = new CTarget("DOG", "C3DRusko");
        // The dog is steered in all three rows so that there is control to hand back, which is the
        // step that depends on the game.
        CameraTarget = dog;
        tobin->SetPosition(100, 0, 100);
        suv->Touched(tobin);
        ExpectCaught();
        // The move needs both the start point and the player. In the row without a game he is
        // still moved, although control stays with the dog.
        EXPECT_TRUE(At(tobin, r.startPoint && r.player ? -3000 : 100, r.startPoint && r.player ? 4000 : 100));
        // Control goes back through the game; with none there is nobody to give it.
        EXPECT_EQ(CameraTarget, r.game ? static_cast<CGameObject*>(tobin) : dog);
        CameraTarget = nullptr;
        delete dog;
    }
}

TEST_F(SuvTest, aJeepTaggedGoAwayDrivesOffOnATriggersPatrolAndLooksOutAgainAfterTenSeconds)
{
    std::snprintf(suv->ObjectTag, sizeof suv->ObjectTag, "GoAway");
    // The exit is far enough that the jeep, at its speed of 700, covers only some 7000 of the
    // 90000 in ten seconds and cannot arrive before the timer ends.
    MakePoint("EXIT1", 0, 90000, "EXIT1");
    auto* trigger = new C3DAITrigger;
    ASSERT_NE(trigger, nullptr);
    std::snprintf(trigger->AIPatrol, sizeof trigger->AIPatrol, "EXIT1");
    suv->CurrentState = AI_PATROL_LOOKOUT;
    suv->Touched(trigger);
    EXPECT_EQ(suv->CurrentState, AI_PATROL);
    EXPECT_STREQ(suv->PatrolPoint, "EXIT1");
    // The old point has to be dropped along with the name, or the jeep would go on driving to it
    // instead of looking up EXIT1.
    EXPECT_EQ(suv->CurrentPatrolPoint, nullptr);
    EXPECT_FLOAT_EQ(suv->GoAwayTimer, 10.0f);
    // The checks lie on both sides of the ten seconds, at 9.75 and 10.25.
    Run(suv, 9.75f, 0.25f);
    EXPECT_EQ(suv->CurrentState, AI_PATROL);
    Run(suv, 0.5f, 0.25f);
    EXPECT_EQ(suv->CurrentState, AI_PATROL_LOOKOUT);
    EXPECT_FLOAT_EQ(suv->GoAwayTimer, 0.0f);

    // Another jeep only keeps its round.
    auto* other = Vehicle<C3DAISuv>();
    other->Touched(trigger);
    EXPECT_EQ(other->CurrentState, AI_PATROL_LOOKOUT);
    EXPECT_FLOAT_EQ(other->GoAwayTimer, 0.0f);
}

TEST_F(SuvTest, theLightFollowsTheTaskRuleAtEveryLoad)
{
    std::snprintf(suv->TaskName, sizeof suv->TaskName, "SCENE");
    // The light is on from RequiredLevel up to, but not including, RemoveLevel, and a RemoveLevel
    // of -1 sets no upper end. With 100 and 200 the value 150 is on, while 99 and 200 are off. A
    // RequiredLevel of -1 keeps it on whatever the rest says, as the row with 100 and 500 shows.
    const struct {
        int32_t required, remove, value;
        bool on;
    } rows[] = {
        {-1, -1, 0, true},   {-1, 100, 500, true}, {100, -1, 50, false}, {100, -1, 100, true},
        {100, -1, 900, true}, {100, 200, 150, true}, {100, 200, 200, false}, {100, 200, 99, false},
        {100, -1, 150, true},  // on again after an earlier load switched it off
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.required) + " " + std::to_string(r.remove) + " " + std::to_string(r.value));
        suv->RequiredLevel = r.required;
        suv->RemoveLevel = r.remove;
        SetTask("SCENE", r.value);
        suv->PostLoad();
        ASSERT_NE(suv->LightCone, nullptr);
        EXPECT_EQ(suv->LightCone->ConeHidden, r.on ? 0 : 1);
    }
}

TEST_F(SuvTest, itsLightIsPlacedOnItsRoofAndForgottenWhenDeleted)
{
    suv->SetRotation(0, 0, 0);
    Frame(suv);
    const OMedia3DVector roof = suv->LocalToWorld(0, 200, 110);
    EXPECT_NEAR(suv->LightCone->GetPosition().y, roof.y, 0.01f);
    EXPECT_NEAR(suv->LightCone->GetPosition().z, roof.z, 0.01f);
    EXPECT_FLOAT_EQ(suv->GetVelocity().y, -200.0f);
    // The corona is reached through the cone, so it has to be deleted while the cone still exists.
    delete suv->LightCone->Corona;
    delete suv->LightCone;
    // Nobody cleared the pointer here; the jeep has to forget a light that is deleted, or the next
    // frame would use freed memory.
    EXPECT_EQ(suv->LightCone, nullptr);
    // A frame and a load without a light have no value to compare; they pass by getting through
    // with the null pointer.
    Frame(suv);
    suv->PostLoad();
}

// ---- the database-shape AI

TEST_F(AIVehiclesTest, theDatabaseShapeAIsTerrainCollisionChoosesFlightOrGround)
{
    // A TerrainColl of 0 makes the object fly free of the world and 1 ties it to world and ground.
    // With -1 the design flags keep what they had, which is false because of the two setters
    // below.
    const struct {
        int32_t terrainColl;
        uint8_t flying;
        bool world;
    } rows[] = {{0, 1, false}, {1, 0, true}, {-1, 0, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.terrainColl);
        auto* o = new C3DAIOmtObj;
        o->SetDesignCollidesWithWorld(false);
        o->SetDesignFollowsGround(false);
        o->TerrainColl = r.terrainColl;
        // PostLoad must leave this radius as it is, and 77 is unlike the class's own 5, so a value
        // put back to the default would show.
        o->SetDesignRadius(77.0f);
        // A target with the default name does exist, so a null TargetObject afterwards proves that
        // PostLoad did not look for one.
        new CTarget("TOB1");
        o->PostLoad();
        EXPECT_EQ(o->Flying, r.flying);
        EXPECT_EQ(o->GetDesignCollidesWithWorld(), r.world);
        EXPECT_EQ(o->GetDesignFollowsGround(), r.world);
        EXPECT_FLOAT_EQ(o->GetDesignRadius(), 77.0f);
        EXPECT_EQ(o->TargetObject, nullptr) << "no target lookup";
        // This clears away the objects of the row, including its target, before the next row makes
        // new ones.
        UnInitObjects();
    }
}

}  // namespace

namespace {

// The family table: each class with its type name, code and settings.
TEST_F(AIVehiclesTest, eachMachineOfTheFamilyTableHasItsNameCodeAndSettings)
{
    const struct {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so one table can build all
        // the classes.
        C3DAI* (*make)();
        int32_t code;
        float speed;
        int32_t state;
        float radius;      // 0: not checked (the model's own)
        float ground;      // 0: not checked
        int32_t collisionKind;  // -1: not checked
        bool intangible;
        uint8_t stuckCheck;
    } rows[] = {
        {"C3DBUS", [] { return static_cast<C3DAI*>(new C3DBus); }, omt_FourCCFrom("3SBU"), 400, AI_PATROL, 0, 0.05f, 2, false, 0},
        {"C3DEYE", [] { return static_cast<C3DAI*>(new C3DEye); }, omt_FourCCFrom("3EYE"), 400, AI_PATROL, 0, 0, -1, false, 0},
        {"C3DPRXCAR", [] { return static_cast<C3DAI*>(new C3DPrxCar); }, omt_FourCCFrom("3PCA"), 400, AI_PATROL, 300, 0, -1, false, 0},
        {"C3DPRXCAR2", [] { return static_cast<C3DAI*>(new C3DPrxCar2); }, omt_FourCCFrom("3PC2"), 400, AI_PATROL, 300, 0, -1, false, 0},
        {"C3DSUV", [] { return static_cast<C3DAI*>(new C3DAISuv); }, omt_FourCCFrom("3SUV"), 700, AI_PATROL_LOOKOUT, 500, 0.2f, -1, false, 1},
        {"C3DAIOMTOBJ", [] { return static_cast<C3DAI*>(new C3DAIOmtObj); }, omt_FourCCFrom("3AIO"), 200, AI_WAIT, 5, 0, -1, true, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        C3DAI* ai = r.make();
        EXPECT_TRUE(ai->IsA(r.name));
        EXPECT_EQ(ai->ObjectID, r.code);
        EXPECT_FLOAT_EQ(ai->Speed, r.speed);
        EXPECT_EQ(ai->CurrentState, r.state);
        EXPECT_EQ(ai->AIState, r.state);
        if (r.radius > 0) {
            EXPECT_FLOAT_EQ(ai->GetDesignRadius(), r.radius);
        }
        if (r.ground > 0) {
            EXPECT_FLOAT_EQ(ai->GetDesignGroundOffsetFactor(), r.ground);
        }
        if (r.collisionKind >= 0) {
            EXPECT_EQ(ai->GetCollisionKind(), r.collisionKind);
        }
        EXPECT_EQ(ai->GetDesignIntangible(), r.intangible);
        EXPECT_EQ(ai->StuckCheck, r.stuckCheck);
        // The jeep and the database-shape AI derive from C3DAI directly, so the cast gives null
        // for them and these settings are checked just for the cars.
        if (auto* car = dynamic_cast<C3DAICar*>(ai)) {
            EXPECT_TRUE(car->GetDesignPhysicsActive());
            EXPECT_FLOAT_EQ(car->TurnRates.x, 1);
            EXPECT_FLOAT_EQ(car->TurnRates.y, 2);
            EXPECT_FLOAT_EQ(car->TurnRates.z, 2);
        }
        UnInitObjects();
    }
    auto* eye = new C3DEye;
    EXPECT_FALSE(eye->GetDesignCollidesWithWorld());
    EXPECT_FALSE(eye->GetDesignFollowsGround());
    EXPECT_FALSE(eye->GetDesignCollisionEnabled());
    eye->Update(kDt);
    EXPECT_FLOAT_EQ(eye->GetAcceleration().y, 800.0f) << "hovers";
    auto* suv = new C3DAISuv;
    ASSERT_NE(suv->LightCone, nullptr);
    // The jeep's constructor makes its own light, so a copy saved in the level would come back as
    // a second one.
    EXPECT_FALSE(suv->LightCone->IsSavedInLevel());
    EXPECT_FLOAT_EQ(suv->LightCone->RotSpeed, 140.0f);
    EXPECT_FLOAT_EQ(suv->LightCone->Green, 0.2f);
    auto* omt = new C3DAIOmtObj;
    for (const char* p : {"OmtDatabase", "OmtIndex", "Radius", "TerrainColl", "AIState"})
        EXPECT_NE(omt->FindProperty(p), nullptr) << p;
}

}  // namespace
