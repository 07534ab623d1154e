/*
 * Tests the rocket ship by setting its public fields, calling one operation and reading the state
 * back. A rocket subclass records the sounds it starts and stops, and a pilot subclass records his
 * hurts and splashes, so outcomes can be compared with tables of expected rows. RocketShipTest
 * puts a pilot straight into the Pilot field, while RocketPilotTest goes through Tobin's gadget
 * calls, with his rocket supplied by CreatePart. A pilot made by a test belongs to that test,
 * which clears Pilot before deleting him so that the rocket never keeps a pointer to a deleted
 * object.
 */
#include "game/vehicles/RocketShip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/characters/Rusko.h"
#include "game/engine/GameViewPort.h"
#include "game/levelobjects/Mine.h"
#include "game/levelobjects/Missile.h"
#include "game/levelobjects/Smoke.h"
#include "game/levelobjects/Stalactite.h"
#include "game/player/3DTobin.h"
#include "game/player/FakePlayerServices.h"
#include "game/player/Gadgets.h"
#include "game/vehicles/FlightTestSupport.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace {

constexpr int kVkUp = 38;
constexpr float kDt = 1.0f / 30.0f;

/// The rocket with its sounds recorded.
class CTestRocket : public CScriptedCraft<C3DRocketShip> {
public:
    struct Sound {
        int32_t id;
        bool loop;
    };
    std::vector<Sound> played;
    std::vector<int32_t> stopped;

protected:
    int32_t PlayEffect(int32_t id, bool loop) override
    {
        // The count after the push serves as the channel: the first sound gets 1, the second 2.
        // Channels are therefore distinct and can't be mistaken for -1, which ThrustChannel holds
        // when silent.
        played.push_back({id, loop});
        return int32_t(played.size());
    }
    void StopEffect(int32_t channel) override { stopped.push_back(channel); }
};

/// Tobin with his hurts and splashes recorded.
class CTestPilot : public C3DTobin {
public:
    struct HurtCall {
        float energy, score, seconds;
        bool wasHurt;
    };
    void Hurt(float energy, float score, float seconds) override
    {
        // HurtActive is read before the base call, which may change it. That is how the tests can
        // tell whether the rocket had already cleared a running hurt when it called.
        hurts.push_back({energy, score, seconds, HurtActive != 0});
        C3DTobin::Hurt(energy, score, seconds);
    }
    // Counts only; the base splash is not run.
    void Splash() override { ++splashes; }
    std::vector<HurtCall> hurts;
    int splashes = 0;
};

/// The real mine, rock or missile, by the code the row names.
std::unique_ptr<CGameObject> MakeHazard(const std::string& type)
{
    if (type == "C3DMINE")
        return std::make_unique<C3DMine>();
    if (type == "C3DROCK")
        return std::make_unique<C3DRock>();
    // Any name other than the two above ends up here, so a misspelt row would silently test a
    // missile.
    return std::make_unique<C3DMissile>();
}

/// The services of the player with the real rocket ship as his part.
class CRocketServices : public CFakePlayerServices {
public:
    CGameObject* CreatePart(EPlayerPart part) override
    {
        // Only the rocket is real; a player built on these services gets null for every other
        // part. It is a CTestRocket so that a test can cast back to it and read its recorded
        // sounds.
        return part == EPlayerPart::RocketShip ? new CTestRocket : nullptr;
    }
};

// Fixture with a current game whose type code tests can change. The globals touched by the rocket
// and the player are put back in TearDown, before the base fixture's own, so nothing leaks into
// the next test.
class RocketShipTest : public FlightTest {
protected:
    void SetUp() override
    {
        FlightTest::SetUp();
        game = new CGameType;
        CurrentGame = game;
        Energy = 100.0f;
    }
    void TearDown() override
    {
        CurrentGame = nullptr;
        CameraTarget = nullptr;
        PlayerMode = -1;
        FlightTest::TearDown();
    }
    /// A polygon of that material (0: a material without a number); null for -1.
    OMedia3DPolygon* Polygon(int32_t material)
    {
        if (material < 0)
            return nullptr;
        // The fixture owns the polygon. Callers get a raw pointer that stays valid while the
        // vector grows, since only the unique_ptrs move.
        polygons.emplace_back(new OMedia3DPolygon);
        auto* m = new OMedia3DMaterial;
        if (material > 0)
            m->set_db_record(material, "");
        polygons.back()->set_material(m);
        return polygons.back().get();
    }
    CFakePlayerServices services;
    CGameType* game = nullptr;
    std::vector<std::unique_ptr<OMedia3DPolygon>> polygons;
};

// Level 1 plays loop 195 and level 2 plays loop 196. A change of level must stop the old channel,
// and level 0 stops the last one and leaves ThrustChannel at -1, giving two stops in all.
TEST_F(RocketShipTest, theThrustSoundLoopsItsLevelOnceAndStopsAtZero)
{
    CTestRocket r;
    r.SetThrustSound(1);
    r.SetThrustSound(1);
    ASSERT_EQ(r.played.size(), 1u) << "the same level again: nothing";
    EXPECT_EQ(r.played[0].id, 195);
    EXPECT_TRUE(r.played[0].loop);
    const int32_t first = r.ThrustChannel;
    r.SetThrustSound(2);
    ASSERT_EQ(r.played.size(), 2u);
    EXPECT_EQ(r.played[1].id, 196);
    ASSERT_EQ(r.stopped.size(), 1u);
    EXPECT_EQ(r.stopped[0], first) << "the old loop stops";
    r.SetThrustSound(0);
    EXPECT_EQ(r.ThrustChannel, -1);
    EXPECT_EQ(r.ThrustState, 0);
    EXPECT_EQ(r.stopped.size(), 2u);
}

// Drives HitSurface through the ground materials and checks three outcomes: a hard crash, a splash
// or nothing. Rows with alreadyHit show which crashes a running hit blocks: 130 and 140 do nothing
// then, while 189 still hurts and splashes. Rows with alreadyHurt show that the pilot's own
// running hurt does not block a crash, as with 139 and 150.
TEST_F(RocketShipTest, theGroundMaterialDecidesTheCrash)
{
    struct Row {
        int32_t material;  // -1: no polygon, 0: a polygon without a material number
        bool alreadyHit, alreadyHurt;
        float energy, seconds;  // 0: no hurt
        float duration;
        bool splash;
    };
    // Columns are material, alreadyHit, alreadyHurt, energy, seconds, duration, splash. The first
    // row reads: material 130 on an unhit rocket costs 10 energy over 5 s and keeps the rocket hit
    // for 5 s. A null polygon counts as ground and costs 1, but a polygon whose material has no
    // number costs nothing.
    const Row rows[] = {
        {130, false, false, -10, 5, 5, false}, {139, false, true, -10, 5, 5, false},
        {130, true, false, 0, 0, 0, false},    {185, false, false, -5, 5, 5, true},
        {189, true, false, -5, 5, 5, true},    {187, false, true, 0, 0, 0, false},
        {170, false, false, 0, 0, 0, false},   {0, false, false, 0, 0, 0, false},
        {-1, false, false, -1, 1, 1, false},   {150, false, true, -1, 1, 1, false},
        {140, true, false, 0, 0, 0, false},    {184, false, false, -1, 1, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.material);
        CTestRocket rocket;
        auto* pilot = new CTestPilot;
        rocket.Pilot = pilot;
        rocket.Hit = r.alreadyHit;
        // These starting values differ from every expected result (durations 5 or 1, clock 0, no
        // smoke), so a crash that forgets to set one of them shows up, and so does a harmless
        // ground that changes the clock.
        rocket.HitDuration = 7.0f;
        rocket.HitClock = 0.5f;
        rocket.Smoking = 1;
        pilot->HurtActive = r.alreadyHurt;
        rocket.HitSurface({0, 1, 0, 0}, Polygon(r.material));
        if (r.energy == 0.0f) {
            EXPECT_TRUE(pilot->hurts.empty());
            EXPECT_TRUE(rocket.played.empty());
            EXPECT_EQ(rocket.Hit, r.alreadyHit);
            EXPECT_FLOAT_EQ(rocket.HitClock, 0.5f);
        } else {
            ASSERT_EQ(pilot->hurts.size(), 1u);
            EXPECT_FLOAT_EQ(pilot->hurts[0].energy, r.energy);
            EXPECT_FLOAT_EQ(pilot->hurts[0].score, r.energy);
            EXPECT_FLOAT_EQ(pilot->hurts[0].seconds, r.seconds);
            // Holds even for rows that start with HurtActive set: the rocket has to clear it
            // before calling Hurt.
            EXPECT_FALSE(pilot->hurts[0].wasHurt) << "a crash always hurts";
            ASSERT_EQ(rocket.played.size(), 1u);
            EXPECT_EQ(rocket.played[0].id, 197);
            EXPECT_EQ(rocket.Hit, 1);
            EXPECT_EQ(rocket.Smoking, 0);
            EXPECT_FLOAT_EQ(rocket.HitClock, 0.0f);
            EXPECT_FLOAT_EQ(rocket.HitDuration, r.duration);
        }
        EXPECT_EQ(pilot->splashes, r.splash ? 1 : 0);
        rocket.Pilot = nullptr;
        delete pilot;
    }
    // Material 130 would be a hard crash with a pilot aboard, so Hit staying 0 here comes from the
    // missing pilot alone.
    CTestRocket empty;
    empty.HitSurface({0, 1, 0, 0}, Polygon(130));
    EXPECT_EQ(empty.Hit, 0) << "without a pilot nothing crashes";
}

// Each hazard costs 10 energy over 5 s but differs in sound, smoke, duration and what becomes of
// the hazard itself. The preset HitDuration of 9 and HitClock of 3 make it visible that a rock
// restarts the clock yet leaves the duration alone.
TEST_F(RocketShipTest, minesRocksAndMissilesHitByTheirTypeNames)
{
    struct Row {
        const char* type;
        int32_t sound;
        bool smoking;
        float duration;
        int explosions;
        bool hidden;
    };
    const Row rows[] = {
        {"C3DMINE", 203, true, 2.5f, 1, false},
        {"C3DROCK", 203, false, 9.0f, 0, false},  // smoke and duration as they were
        {"C3DMISSILE", 202, true, 2.0f, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        CTestRocket rocket;
        auto* pilot = new CTestPilot;
        pilot->HurtActive = 1;
        rocket.Pilot = pilot;
        rocket.HitDuration = 9.0f;
        rocket.HitClock = 3.0f;
        std::unique_ptr<CGameObject> made = MakeHazard(r.type);
        CGameObject& hazard = *made;
        auto* mine = dynamic_cast<C3DMine*>(made.get());
        // Shown first, so that being hidden afterwards can only be the work of the touch. Animated
        // objects and sprites have different calls for it.
        if (auto* animated = dynamic_cast<C3DAnimated*>(made.get()))
            animated->ShowObject(true);
        else if (auto* sprite = dynamic_cast<C3DSprite*>(made.get()))
            sprite->show();
        rocket.Touched(&hazard);
        ASSERT_EQ(pilot->hurts.size(), 1u);
        EXPECT_FLOAT_EQ(pilot->hurts[0].energy, -10.0f);
        EXPECT_FLOAT_EQ(pilot->hurts[0].seconds, 5.0f);
        EXPECT_FALSE(pilot->hurts[0].wasHurt);
        ASSERT_EQ(rocket.played.size(), 1u);
        EXPECT_EQ(rocket.played[0].id, r.sound);
        EXPECT_EQ(rocket.Hit, 1);
        EXPECT_EQ(rocket.Smoking, r.smoking);
        EXPECT_FLOAT_EQ(rocket.HitDuration, r.duration);
        EXPECT_FLOAT_EQ(rocket.HitClock, 0.0f);
        // For a rock or missile the cast gives null and the left side is false, which matches
        // their explosions value of 0.
        EXPECT_EQ(mine && mine->State == kMineExploding, r.explosions == 1) << "the mine explodes";
        auto* element = dynamic_cast<OMediaElement*>(made.get());
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->hidden(), r.hidden);
        rocket.Touched(&hazard);
        EXPECT_EQ(pilot->hurts.size(), 1u) << "while hit, nothing more";
        rocket.Pilot = nullptr;
        delete pilot;
    }
}

// Follows a smoking hit from its first frame until it runs out, checking the blink, the downward
// pull and the pilot's return to his driving sequence.
TEST_F(RocketShipTest, aHitBlinksRedUntilItsTimeIsOverAndSmokeDragsItDown)
{
    CTestRocket rocket;
    auto* pilot = new CTestPilot;
    rocket.Pilot = pilot;
    rocket.Hit = rocket.Smoking = 1;
    rocket.HitDuration = 2.5f;
    rocket.HitClock = 0.0f;
    rocket.Speed = 0.0f;
    rocket.Update(kDt);
    // The clock advances before the blink is computed, so the first frame already uses kDt:
    // sin(20/30) is about 0.618, giving a Flash near 0.81.
    EXPECT_NEAR(rocket.Flash, (std::sin(20.0f * kDt) + 1.0f) / 2.0f, 1e-5f);
    EXPECT_NEAR(rocket.GetAcceleration().y, 0.0f - CPhysics::Gravity.y - 700.0f, 1e-3f);
    // With the frame above this makes 81 frames, or 2.7 s, just past the 2.5 s duration.
    for (int i = 0; i < 80; ++i)
        rocket.Update(kDt);
    EXPECT_EQ(rocket.Hit, 0);
    EXPECT_EQ(rocket.Smoking, 0);
    EXPECT_FLOAT_EQ(rocket.Flash, 1.0f);
    EXPECT_TRUE(pilot->IsSequence("DRIVE"));
    rocket.Pilot = nullptr;
    delete pilot;
}

TEST_F(RocketShipTest, tenSecondsAloftMakeItFallUntilALevelStartWithThePilotAndTheTopSpeedComesBack)
{
    CTestRocket rocket;
    auto* pilot = new CTestPilot;
    rocket.Pilot = pilot;
    KeyDown[kVkUp] = 1;
    // The two extra frames carry AirTime beyond ten seconds even if the float sum falls slightly
    // short.
    Fly(rocket, Frames(10.0f, kDt) + 2, kDt);
    EXPECT_EQ(rocket.Falling, 1);
    EXPECT_LE(rocket.Speed, 10.0f) << "a falling rocket crawls";
    // The crawl comes from the limit in force during the fall, not from overwriting MaxSpeed,
    // which is why full speed can return later.
    EXPECT_FLOAT_EQ(rocket.MaxSpeed, 1400.0f) << "the property is kept";
    // The held up key still adds 650, but the fall takes 750, so the rocket sinks by a net 100
    // whatever the pilot does.
    EXPECT_NEAR(rocket.GetAcceleration().y, 650.0f - CPhysics::Gravity.y - 750.0f, 1e-3f);
    rocket.CheckLevel(0);
    EXPECT_EQ(rocket.Falling, 0);
    EXPECT_EQ(rocket.CarriedOver, 1);
    EXPECT_FALSE(rocket.hidden());
    // Starting from rest proves that the 1400 is reached anew and is not left over from before.
    rocket.Speed = 0.0f;
    Fly(rocket, 4, kDt);
    EXPECT_FLOAT_EQ(rocket.Speed, 1400.0f) << "after the fall it flies at full speed again";
    Fly(rocket, Frames(11.0f, kDt), kDt);
    EXPECT_EQ(rocket.Falling, 0) << "carried over: no more falls";
    rocket.Pilot = nullptr;
    delete pilot;

    // Without a pilot the air time is wiped on each update, so even 20 s aloft starts no fall.
    CTestRocket empty;
    empty.AirTime = 20.0f;
    empty.Update(kDt);
    EXPECT_FLOAT_EQ(empty.AirTime, 0.0f);
    EXPECT_EQ(empty.Falling, 0);
}

TEST_F(RocketShipTest, theCeilingSendsItDownAndThePushBackAndLevelCeilings)
{
    CTestRocket rocket;
    rocket.SetVelocity(5, 300, 7);
    rocket.HitCeiling(nullptr);
    EXPECT_FLOAT_EQ(rocket.GetVelocity().y, -120.0f);
    EXPECT_FLOAT_EQ(rocket.GetVelocity().x, 5.0f);

    OMedia3DVector to(0, 0, 1000, 1);
    EXPECT_FLOAT_EQ(rocket.PushBack({0, 0, 0, 1}, to), 1.0f) << "nothing in the way";

    // PostLoad picks the ceiling from the current game's type code. LEV6 and LV4C have no ceiling
    // of their own and must keep the 1234 set before each call; resetting it per row also stops
    // one row's height from passing for the next.
    const struct {
        char code[5];
        float height;
    } rows[] = {{"LEV1", 1500}, {"LEV2", 2300}, {"LV2B", 2300}, {"LEV3", 1700}, {"LV3A", 1700},
                {"LV3E", 1700}, {"LEV4", 2700}, {"LEV5", 3900}, {"LV5A", 3900}, {"LV5B", 3900},
                {"VR02", 3900}, {"LEV6", 1234}, {"LV4C", 1234}};
    for (const auto& row : rows) {
        game->SetTypeCode(omt_FourCCFrom(row.code));
        rocket.MaxHeight = 1234.0f;
        rocket.PostLoad();
        EXPECT_FLOAT_EQ(rocket.MaxHeight, row.height) << row.code;
    }
}

// The camera covers the share dt * k of the way to a point above and behind the rocket. Because it
// starts at the origin, its new position is simply target * dt * k: a target x of 1000 gives 20 at
// k = 0.6 and 40 at k = 1.2. The faster rate applies once RocketShipLoads exceeds 1.
TEST_F(RocketShipTest, theChaseCameraClosesInAtPointSixThenAtOnePointTwoAfterALevelStart)
{
    GameViewPort = new CGameViewPort(nullptr);
    for (const int32_t loads : {1, 2}) {
        CTestRocket rocket;
        RocketShipLoads = loads;
        GameViewPort->place(0, 0, 0);
        rocket.SetPosition(1000, 0, 0);
        rocket.UpdateCamera(kDt);
        const OMedia3DVector target = rocket.LocalToWorld(0, 200, -500);
        const float k = loads > 1 ? 1.2f : 0.6f;
        EXPECT_NEAR(GameViewPort->x, target.x * kDt * k, 1e-3f) << loads;
        EXPECT_NEAR(GameViewPort->y, target.y * kDt * k, 1e-3f) << loads;
    }
    RocketShipLoads = 0;
}

TEST_F(RocketShipTest, theTrailPuffsRestartWhereTheyArePlacedOnlyWhenSmokingAndFast)
{
    struct Row {
        float speed;
        bool smoking, shown;
    };
    // The speed must be strictly above 20: 21 shows a puff and 20 does not. Speed without smoke
    // shows none either.
    const Row rows[] = {{21, true, true}, {20, true, false}, {500, false, false}};
    for (const Row& r : rows) {
        CTestRocket rocket;
        rocket.Speed = r.speed;
        rocket.Smoking = r.smoking;
        C3DSmokePuff* puff = rocket.SmokePuffs[0];
        ASSERT_NE(puff, nullptr);
        // Gives the puff an old age, a rising speed and visibility, so that a restart has
        // something to reset and an unused puff has to be hidden actively.
        puff->Age = 50.0f;
        puff->SetVelocity(0, 400, 0);
        puff->show();
        rocket.Update(kDt);
        EXPECT_EQ(!puff->hidden(), r.shown) << r.speed;
        // The index moves on even when the puff stays hidden.
        EXPECT_EQ(rocket.SmokeIndex, 1);
        if (r.shown) {
            EXPECT_FLOAT_EQ(puff->Age, 0.0f) << "a new life where it is placed";
            EXPECT_FLOAT_EQ(puff->GetVelocity().y, 0.0f);
            EXPECT_TRUE(puff->Active);
            const OMedia3DVector at = rocket.LocalToWorld(0, -20, -170);
            EXPECT_NEAR(puff->GetPosition().z, at.z, 1e-3f);
        }
    }
    CTestRocket rocket;
    // Slot 19 is the last of the 20, so the next step wraps to 0.
    rocket.SmokeIndex = 19;
    rocket.Update(kDt);
    EXPECT_EQ(rocket.SmokeIndex, 0);
    EXPECT_FALSE(rocket.SmokePuffs[0]->GetLevelBound()) << "its own puffs outlive the level";
}

TEST_F(RocketShipTest, puffsFlameAndPassengerThatGoAreForgotten)
{
    CTestRocket rocket;
    auto* pilot = new CTestPilot;
    rocket.Pilot = pilot;
    // The dog is never handed to the rocket; its update finds him and seats him, with his physics
    // off so that he stays where he is placed.
    auto* dog = new C3DRusko;
    rocket.Smoking = 1;
    rocket.Speed = 100.0f;
    rocket.Update(kDt);
    ASSERT_EQ(rocket.Passenger, static_cast<CGameObject*>(dog));
    EXPECT_TRUE(dog->IsSequence("ROCK"));
    EXPECT_FALSE(dog->GetPhysicsActive());
    const OMedia3DVector seat = rocket.LocalToWorld(0, 10, -25);
    EXPECT_NEAR(dog->GetPosition().z, seat.z, 1e-3f);
    EXPECT_FALSE(rocket.CanCollideWith(dog)) << "no crash into its own passenger";
    EXPECT_FALSE(rocket.CanCollideWith(pilot));
    rocket.SetPilot(nullptr);
    EXPECT_TRUE(rocket.CanCollideWith(dog)) << "out of the rocket the dog is no passenger";
    // Boarding again and one update are enough to make the dog a passenger once more.
    rocket.Pilot = pilot;
    rocket.Update(kDt);
    EXPECT_FALSE(rocket.CanCollideWith(dog));
    delete dog;
    EXPECT_EQ(rocket.Passenger, nullptr);
    for (C3DSmokePuff*& puff : rocket.SmokePuffs)
        delete puff;  // the slot forgets it first
    delete rocket.Flame;
    for (C3DSmokePuff* puff : rocket.SmokePuffs)
        EXPECT_EQ(puff, nullptr);
    EXPECT_EQ(rocket.Flame, nullptr);
    // 25 frames are more than the 20 slots, so every emptied slot comes up at least once.
    for (int i = 0; i < 25; ++i)
        rocket.Update(kDt);  // nothing to place, nothing dangling
    rocket.Pilot = nullptr;
    delete pilot;
}

// ---- the player's side

class RocketPilotTest : public RocketShipTest {
protected:
    void SetUp() override
    {
        RocketShipTest::SetUp();
        tobin = new C3DTobin;
        CopyName(tobin->ObjectTag, "TOB1");
        rocket = dynamic_cast<CTestRocket*>(tobin->RocketShip);
        ASSERT_NE(rocket, nullptr);
        CameraTarget = tobin;
    }
    // Built after the base fixture's services but before SetUp creates Tobin, whose rocket has to
    // come from this CreatePart for the cast in SetUp to succeed.
    CRocketServices rocketServices;
    C3DTobin* tobin = nullptr;
    CTestRocket* rocket = nullptr;
};

// Covers both ways out of the rocket. LeaveGadget clears the pilot; ReturnControl, called on the
// rocket, also resets PlayerMode to -1, sets Tobin's FireLatch and gives him the camera.
TEST_F(RocketPilotTest, modeOneMakesHimThePilotAndLeavingOrReturningControlEndsIt)
{
    tobin->SelectGadget(1);
    EXPECT_EQ(rocket->Pilot, static_cast<CGameObject*>(tobin));
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(rocket));
    tobin->LeaveGadget();
    EXPECT_EQ(rocket->Pilot, nullptr);
    // Set by hand so that the following update would be caught if a rocket without a pilot claimed
    // the camera.
    CameraTarget = tobin;
    rocket->Update(kDt);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin)) << "the empty rocket takes no camera";

    tobin->SelectGadget(1);
    rocket->ReturnControl();
    EXPECT_EQ(rocket->Pilot, nullptr);
    EXPECT_EQ(PlayerMode, -1);
    EXPECT_EQ(tobin->FireLatch, 1);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin));
}

TEST_F(RocketPilotTest, aPauseOnFootLeavesTheEngineSilentButInFlightItResumes)
{
    tobin->Pause();
    tobin->Resume();
    EXPECT_TRUE(rocket->played.empty()) << "on foot no thrust";
    tobin->SelectGadget(1);
    tobin->Pause();
    tobin->Resume();
    ASSERT_FALSE(rocket->played.empty());
    // 196 is the loop of thrust level 2. Only the last sound is checked, as boarding may have
    // played others before the pause.
    EXPECT_EQ(rocket->played.back().id, 196);
}

}  // namespace
