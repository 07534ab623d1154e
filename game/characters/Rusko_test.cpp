/*
 * Checks the dog's behaviour against fakes, frame by frame, from following and summoning to
 * steering, level starts and the calls the player makes. The fixture installs CWallServices for
 * the world and CFakeRuskoServices for mouse, sound and camera, and creates the player; MakeDog
 * then gives a dog that has passed a level start. A test drives it with Update, which sets speed
 * and velocity, with Frame or Run, which also move it, or with Steer while it is controlled.
 * CTestDog records the animation starts. Services and key states are global, so the fixture sets
 * them before a test and clears them afterwards.
 */
#include "game/characters/Rusko.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/characters/AITestSupport.h"
#include "game/characters/Cursor.h"
#include "game/characters/RuskoServices.h"
#include "game/core/Application.h"
#include "game/levelobjects/GadgetPickups.h"
#include "game/levelobjects/PickupItem.h"
#include "game/levelobjects/PickupTestSupport.h"
#include "game/objects/3DSpriteObject.h"

using namespace ai_test;

namespace {

// Packs four characters with the first in the top byte, so "3RUS" gives 0x33525553. The string
// must hold at least four characters. The cast through uint8_t keeps a negative char from
// spreading its sign bits over the other bytes.
int32_t Code(const char* c)
{
    return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
                   uint32_t(uint8_t(c[3])));
}

// Leaves w out, so two points compare by x, y and z alone.
float Dist(const OMedia3DVector& a, const OMedia3DVector& b)
{
    const OMedia3DVector d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

/// Blocks the lines that end at chosen points (the places beside the player), else the fake's wall.
class CWallServices : public CFakeAIServices {
public:
    // Only the end of the line is compared, within 1 unit, so a place counts as blocked from
    // wherever the dog stands.
    bool LineHitsWorld(const OMedia3DVector& from, const OMedia3DVector& to) override
    {
        for (const OMedia3DVector& b : blocked)
            if (Dist(b, to) < 1.0f) {
                // Counted here because the fake's own test is not reached on this path, and the
                // retry test reads lineTests to see when the dog tried.
                ++lineTests;
                return true;
            }
        return CFakeAIServices::LineHitsWorld(from, to);
    }
    std::vector<OMedia3DVector> blocked;
};

// Installs itself for as long as it exists. As a fixture member it covers one test, and its
// destructor puts the defaults back so that the global pointer does not outlive it.
class CFakeRuskoServices : public CRuskoServices {
public:
    CFakeRuskoServices() { SetRuskoServices(this); }
    ~CFakeRuskoServices() override { SetRuskoServices(nullptr); }
    // Gives the same motion on each call until the test changes it; nothing is used up by reading.
    void MouseDelta(int16_t& dx, int16_t& dy) override { dx = mouseX, dy = mouseY; }
    bool IsPopupOpen() override { return popup; }
    bool IsChannelPlaying(int32_t channel) override { return playing.count(channel) != 0; }
    void StopSound(int32_t channel, bool release) override
    {
        // Only stops that also release the channel are recorded, but either kind ends the playing.
        if (release)
            stopped.push_back(channel);
        playing.erase(channel);
    }
    int32_t PlaySoundNamed(const char* name) override
    {
        named.push_back(name);
        // Every named sound gets channel 7 and counts as playing until it is stopped or the test
        // clears the set, so a test decides when a bark ends.
        playing.insert(7);
        return 7;
    }
    void PlayerLeavesGadget(CGameObject* player) override { leftGadget.push_back(player); }
    OMedia3DVector CameraPosition() override { return camera; }
    void PlaceCamera(const OMedia3DVector& at, float pitch, float heading) override
    {
        camera = at;
        cameraPitch = pitch, cameraHeading = heading;
    }
    int16_t mouseX = 0, mouseY = 0;
    bool popup = false;
    std::set<int32_t> playing;
    std::vector<int32_t> stopped;
    std::vector<std::string> named;
    std::vector<CGameObject*> leftGadget;
    OMedia3DVector camera{0, 0, 0, 1};
    float cameraPitch = 0, cameraHeading = 0;
};

/// Records every animation start.
class CTestDog : public C3DRusko {
public:
    // Notes the name before passing it on, so a restart of the running sequence counts as well.
    // Sequences started inside the C3DRusko constructor are not recorded, because virtual calls
    // made there do not reach this class.
    void SetSequence(const char* name, int flag) override
    {
        anims.push_back(name);
        C3DRusko::SetSequence(name, flag);
    }
    int Starts(const char* name) const
    {
        int n = 0;
        for (const std::string& a : anims)
            n += a == name;
        return n;
    }
    std::vector<std::string> anims;
};

/// An object of a type code that counts as active and collidable (or not).
class CMarker : public C3DAnimated {
public:
    // One argument sets both flag 1 and collision, so an inactive marker fails both conditions at
    // once; a test can also clear them one at a time.
    CMarker(const char* code, float x, float z, bool active = true)
    {
        SetObjectID(Code(code));
        SetFlag1(active);
        SetCollisionEnabled(active);
        SetPosition(x, 0, z);
    }
};

class RuskoTest : public AITest {
protected:
    void SetUp() override
    {
        AITest::SetUp();
        // Set after the base set-up so that walls is the one in use during the test.
        SetAIServices(&walls);
        std::memset(KeyDown, 0, sizeof KeyDown);
        PrimaryButtonDown = SecondaryButtonDown = 0;
        // The tag matters: the hand-back of control finds the player by TOB1, and one test renames
        // him to make him impossible to find.
        player = new CTarget("TOB1", "C3DTOBIN");
        player->SetPosition(0, 0, 0);
    }
    void TearDown() override
    {
        std::memset(KeyDown, 0, sizeof KeyDown);
        PrimaryButtonDown = SecondaryButtonDown = 0;
        AITest::TearDown();
        // walls is a member of this fixture, so the global pointer to it must be dropped before
        // the fixture is destroyed.
        SetAIServices(nullptr);
    }
    void InLevel(const char* code)
    {
        // One game object serves the whole test; later calls only change its type code, which is
        // how a test moves to another level.
        if (!game)
            game = new CGameType;  // the object list owns it
        game->SetTypeCode(Code(code));
        CurrentGame = game;
    }
    /// A dog after a level start on the demo level, at (x, 0, z), following the player.
    CTestDog* MakeDog(float x = 0, float z = -300)
    {
        // On LV1B the dog is enabled and its flight ceiling is 1500, as the level table further
        // down shows.
        InLevel("LV1B");
        auto* dog = new CTestDog;
        dog->PostLoad();
        // PostLoad leaves a summon pending. Without this line the first Update would put the dog
        // behind the player instead of leaving it at the position asked for.
        dog->SummonPending = 0;
        dog->SetPosition(x, 0, z);
        dog->SetOnGround(true);
        CameraTarget = player;
        // Drops the starts recorded during the level start, so that a test counts only its own.
        dog->anims.clear();
        return dog;
    }
    /// The point of preset n beside the player, as the dog's line test aims at it.
    OMedia3DVector PresetPoint(int n) const
    {
        // The height of 20 has to match the dog's line test: CWallServices accepts an end point
        // only within 1 unit, so another height would leave the place unblocked.
        return player->LocalToWorld(kFollowPresetOffsets[n].x, 20, kFollowPresetOffsets[n].z);
    }
    /// One steered frame: the dog's control step, then its velocity moves it (vertical included,
    /// with gravity on top of its own acceleration).
    void Steer(C3DRusko* dog, float dt = kDt)
    {
        dog->UpdateCamera(dt);
        OMedia3DVector v = dog->GetVelocity();
        // DriveStep keeps the vertical velocity, so what is added here carries over into the next
        // frame and a climb or fall can build up.
        v.y += (dog->GetAcceleration().y + CPhysics::Gravity.y) * dt;
        dog->SetVelocity(v.x, v.y, v.z);
        dog->MoveBy(v.x * dt, v.y * dt, v.z * dt);
    }

    CWallServices walls;
    CFakeRuskoServices dogServices;
    CTarget* player = nullptr;
    CGameType* game = nullptr;
};

// ---- construction

TEST_F(RuskoTest, isMadeAsAFollowingDogThatSurvivesLevelsWithItsHelpers)
{
    auto* dog = new C3DRusko;
    EXPECT_TRUE(dog->IsA("C3DRUSKO"));
    EXPECT_TRUE(dog->IsA("C3DAI"));
    EXPECT_EQ(dog->ObjectID, Code("3RUS"));
    EXPECT_EQ(dog->Persistent, 1);
    EXPECT_FALSE(dog->IsSavedInLevel());
    EXPECT_FALSE(dog->GetDesignLevelBound());
    EXPECT_EQ(dog->CurrentState, AI_FOLLOW);
    EXPECT_EQ(dog->AIState, AI_FOLLOW);
    EXPECT_EQ(dog->FollowPreset, 0);
    EXPECT_FLOAT_EQ(dog->FollowOffset.x, 380);
    EXPECT_FLOAT_EQ(dog->FollowOffset.z, 430);
    EXPECT_FLOAT_EQ(dog->TurnRates.y, 3.2f);
    EXPECT_EQ(dog->Flying, 1);
    // The speed stays 0 until the first following frame chooses one.
    EXPECT_FLOAT_EQ(dog->Speed, 0);
    EXPECT_STREQ(dog->IdleAnim, "WAG");
    EXPECT_STREQ(dog->RestAnim, "WAG");
    EXPECT_STREQ(dog->AttackAnim, "RUN");
    EXPECT_STREQ(dog->GetAnimName(), "WAG");
    EXPECT_FLOAT_EQ(dog->MaxDriveSpeed, 700);
    EXPECT_FLOAT_EQ(dog->DriveAccel, 30);
    EXPECT_EQ(dog->ControlLoopChannel, -1);
    ASSERT_NE(dog->Shadow, nullptr);
    EXPECT_FALSE(dog->Shadow->GetDesignLevelBound());
    for (C3DCursor* c : {dog->Cursor1, dog->Cursor2}) {
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->hidden());
        EXPECT_TRUE(c->IsA("C3DCURSOR"));
        EXPECT_EQ(c->ObjectID, Code("3CUR"));
        EXPECT_FALSE(c->GetDesignLevelBound());
        EXPECT_FALSE(c->IsSavedInLevel());
        EXPECT_FALSE(c->GetCollisionEnabled());
        EXPECT_STREQ(c->GetAnimName(), "ARROW");
        EXPECT_FLOAT_EQ(c->GetDesignRadius(), 40);
    }
    // Counted before the delete; the four objects that go are the dog, its shadow and the two
    // arrows.
    const size_t before = CObjectList::Count();
    delete dog;  // its helpers go with it
    EXPECT_EQ(CObjectList::Count(), before - 4);
}

TEST_F(RuskoTest, theSoftwareBuildMakesNoShadowAndTheDogRunsWithout)
{
    // Must come before MakeDog, because the constructor decides whether there is a shadow.
    SoftwareRendering = true;
    float floor = -50;
    // The fake keeps a pointer to the local variable, so floor has to live as long as the updates
    // that read it.
    walls.floorY = &floor;
    CTestDog* dog = MakeDog();
    EXPECT_EQ(dog->Shadow, nullptr);
    const OMedia3DVector start = dog->GetPosition();
    Run(dog, 0.5f);
    // The dog starts 300 from the player, inside the 440 up to which it runs at 450. Half a second
    // at that speed covers at most 225, so 100 leaves room for the start and the turn.
    EXPECT_FLOAT_EQ(dog->Speed, 450) << "it follows";
    EXPECT_GT(Dist(dog->GetPosition(), start), 100.0f);
    // Switched off, it does nothing at all, the shadow it does not have included.
    dog->SetPhysicsActive(false);
    // A velocity that following would overwrite; finding it unchanged shows that the whole update
    // was skipped.
    dog->SetVelocity(10, 0, 20);
    const OMedia3DVector held = dog->GetPosition();
    const float clock = dog->AIClock;
    dog->anims.clear();
    dog->Update(kDt);
    EXPECT_LT(Dist(dog->GetPosition(), held), 0.01f);
    EXPECT_FLOAT_EQ(dog->GetVelocity().x, 10);
    EXPECT_FLOAT_EQ(dog->AIClock, clock);
    EXPECT_TRUE(dog->anims.empty());
}

TEST_F(RuskoTest, theShadowLiesOnTheGroundBelowTheDog)
{
    float floor = -50;
    walls.floorY = &floor;
    CTestDog* dog = MakeDog(100, -300);
    dog->Shadow->hide();
    dog->Update(kDt);
    const OMedia3DVector s = dog->Shadow->GetPosition();
    EXPECT_FALSE(dog->Shadow->hidden());
    // The shadow lies 30 above the floor: -50 + 30 = -20.
    EXPECT_FLOAT_EQ(s.y, -20);
    EXPECT_FLOAT_EQ(s.x, dog->GetPosition().x);
    dog->SetPhysicsActive(false);
    dog->Update(kDt);
    EXPECT_TRUE(dog->Shadow->hidden());
}

// ---- following

struct SDistanceRow {
    float distance;
    float speed;
    // Whether the frame released the fixed target point on which the dog was waiting.
    bool fixedCleared;
    bool teleported;
};

TEST_F(RuskoTest, theDistanceToThePlayerSetsTheSpeedAndFarAwayTheDogJumpsBehindHim)
{
    // The speed changes between 440 and 441. A waiting dog is still held at 200 and released at
    // 360, and the jump happens at 2000 but not yet at 1500.
    const SDistanceRow rows[] = {
        {200, 450, false, false}, {360, 450, true, false},  {440, 450, true, false},
        {441, 600, true, false},  {1500, 600, true, false}, {2000, 600, true, true},
    };
    for (const SDistanceRow& r : rows) {
        SCOPED_TRACE(r.distance);
        CTestDog* dog = MakeDog(r.distance, 0);
        // The dog is given its own position as fixed target, so only the distance to the player
        // can release it.
        dog->FixedTargetPoint = 1;
        dog->TargetPoint = OMedia3DVector(r.distance, 0, 0, 1);
        dog->Update(kDt);
        EXPECT_FLOAT_EQ(dog->Speed, r.speed);
        EXPECT_EQ(dog->FixedTargetPoint == 0, r.fixedCleared);
        const OMedia3DVector behind = player->LocalToWorld(0, 0, -800);
        EXPECT_EQ(Dist(dog->GetPosition(), behind) < 1.0f, r.teleported);
        // Each row needs a new dog, since speed, clock and fixed target would carry over.
        delete dog;
    }
}

TEST_F(RuskoTest, twoThousandAwayOnOpenGroundTheDogAppearsEightHundredBehindThePlayer)
{
    // With the player turned, a jump computed along the world's z axis instead of behind his back
    // would land in the wrong place.
    player->SetRotation(0, 90, 0);
    CTestDog* dog = MakeDog(0, 2000);
    Frame(dog);
    const OMedia3DVector behind = player->LocalToWorld(0, 0, -800);
    // One frame at 600 moves the dog 12 units at a step of 0.02, which the tolerance of 20 allows.
    EXPECT_LT(Dist(dog->GetPosition(), behind), 20.0f);  // where it was put, moved one frame on
    EXPECT_NEAR(Dist(dog->GetPosition(), player->GetPosition()), 800.0f, 20.0f);
}

// While the player is frozen in control (a shot that leaves him the control, a menu page) the
// dog holds still like every AI: no jump to his side from afar, no coming on G.
TEST_F(RuskoTest, aFrozenPlayerHoldsTheDogStill)
{
    // The first row would jump because of the distance, the second because of the key; at 600 the
    // distance alone causes no jump.
    const struct Row {
        const char* name;
        float x, z;
        bool g;
    } rows[] = {{"2000 away", 0, 2000, false}, {"G held", 600, 0, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CTestDog* dog = MakeDog(r.x, r.z);
        player->Frozen = 1;
        KeyDown[71] = r.g;
        const OMedia3DVector held = dog->GetPosition();
        for (int i = 0; i < 10; ++i)
            Frame(dog);
        EXPECT_LT(Dist(dog->GetPosition(), held), 0.01f);
        // The key is not even noted while the player is frozen, so no summon is left over for the
        // moment he is released.
        EXPECT_EQ(dog->SummonPending, 0);
        player->Frozen = 0;
        for (int i = 0; i < 3; ++i)
            Frame(dog);
        // Three frames of running cover only 36 units at 600 and a step of 0.02, so more than 100
        // proves a jump.
        EXPECT_GT(Dist(dog->GetPosition(), held), 100.0f) << "free again, it comes";
        KeyDown[71] = 0;
        delete dog;
    }
}

TEST_F(RuskoTest, onTheGroundItRunsOrWagsAndInTheAirItFlies)
{
    CTestDog* dog = MakeDog(600, 0);
    dog->Update(kDt);  // a new dog has no speed yet: the frame sets the speed for the next
    EXPECT_STREQ(dog->GetAnimName(), "WAG");
    dog->Update(kDt);  // moving toward its place
    EXPECT_STREQ(dog->GetAnimName(), "RUN");
    dog->Update(kDt);
    // The third update still runs but must not start the sequence again, which would throw it back
    // to its first frame.
    EXPECT_EQ(dog->Starts("RUN"), 1);  // started once
    dog->SetOnGround(false);
    dog->Update(kDt);
    EXPECT_STREQ(dog->GetAnimName(), "FLY");
    // Arrived beside the player, standing.
    dog->SetOnGround(true);
    // The exact place of preset 0, height included, so the dog has nowhere left to go.
    const OMedia3DVector place = player->LocalToWorld(380, -125, 430);
    dog->SetPosition(place.x, place.y, place.z);
    // Two updates are needed: the first brings the velocity down, and the second picks the
    // animation from it.
    dog->Update(kDt);
    dog->Update(kDt);
    EXPECT_STREQ(dog->GetAnimName(), "WAG");
}

struct SPresetRow {
    int from;
    // Presets whose places beside the player are cut off by a wall.
    std::vector<int> blocked;
    uint32_t random;  // preset 4 draws its order
    int to;
};

TEST_F(RuskoTest, aBlockedDogTriesTheAlternativesOfItsPresetInOrder)
{
    // Read from the rows, the alternatives are 5 then 1 for preset 0, 0 then 4 for 1, 3 then 5 for
    // 2, 2 then 4 for 3, and 0 then 2 for 5. Preset 4 tries 3 first on a high random number and 1
    // first on a low one: {4, {3}, 65535, 1} draws 3, finds it blocked and takes 1.
    const SPresetRow rows[] = {
        {0, {}, 0, 5},         {0, {5}, 0, 1},        {0, {5, 1}, 0, 0},       {1, {}, 0, 0},
        {1, {0}, 0, 4},        {1, {0, 4}, 0, 1},     {2, {}, 0, 3},           {2, {3}, 0, 5},
        {3, {}, 0, 2},         {3, {2}, 0, 4},        {4, {}, 65535, 3},       {4, {}, 0, 1},
        {4, {3}, 65535, 1},    {4, {1}, 0, 3},        {4, {1, 3}, 0, 4},       {5, {}, 0, 0},
        {5, {0}, 0, 2},        {5, {0, 2}, 0, 5},
    };
    // The turn makes sure that the places are worked out in the player's frame and not along the
    // world's axes.
    player->SetRotation(0, 30, 0);
    for (const SPresetRow& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.from << " -> " << r.to);
        CTestDog* dog = MakeDog();
        dog->SetFollowPreset(r.from);
        // A clock that is not 0, so that the restart shows even in the rows where the preset stays
        // the same.
        dog->AIClock = 1.5f;
        walls.blocked.clear();
        for (int b : r.blocked)
            walls.blocked.push_back(PresetPoint(b));
        // Presets other than 4 may leave their number undrawn; clearing makes this row's number
        // the next one.
        walls.randoms.clear();
        walls.randoms.push_back(r.random);
        dog->ChooseNextPreset();
        EXPECT_EQ(dog->FollowPreset, r.to);
        EXPECT_FLOAT_EQ(dog->FollowOffset.x, kFollowPresetOffsets[r.to].x);
        EXPECT_FLOAT_EQ(dog->FollowOffset.z, kFollowPresetOffsets[r.to].z);
        EXPECT_FLOAT_EQ(dog->AIClock, 0);
        delete dog;
    }
}

TEST_F(RuskoTest, aWallMetWhileFollowingChangesThePresetButLandingDoesNot)
{
    CTestDog* dog = MakeDog();
    // A normal pointing straight up is a floor, so this counts as landing.
    dog->HitSurface(OMedia3DVector(0, 1, 0, 0), nullptr);
    EXPECT_EQ(dog->FollowPreset, 0);
    dog->HitSurface(OMedia3DVector(1, 0, 0, 0), nullptr);
    // 5 is the first alternative of preset 0, and no line is blocked here.
    EXPECT_EQ(dog->FollowPreset, 5);
    dog->FixedTargetPoint = 1;
    // Meeting a ceiling also ends a wait at a fixed point.
    dog->HitCeiling(nullptr);
    EXPECT_EQ(dog->FixedTargetPoint, 0);
    EXPECT_EQ(dog->GetVelocity().x, 0);  // no bounce
}

TEST_F(RuskoTest, onASideWithBothAlternativesBlockedTheDogStaysAndTriesAgainAboutASecondLater)
{
    CTestDog* dog = MakeDog(430, -30);
    dog->SetFollowPreset(1);
    dog->AIClock = 0;
    // These are the two alternatives of preset 1, so each try has to fail.
    walls.blocked = {PresetPoint(0), PresetPoint(4)};
    std::vector<float> tries;
    float t = 0;
    // 130 frames of 0.02 are 2.6 seconds, enough for two tries about a second apart.
    for (int i = 0; i < 130; ++i) {
        const int before = walls.lineTests;
        dog->Update(kDt);
        t += kDt;
        // A rise in the line tests during one frame is the only sign of a failed try, because the
        // preset does not change.
        if (walls.lineTests > before)
            tries.push_back(t);
        ASSERT_EQ(dog->FollowPreset, 1);
    }
    ASSERT_GE(tries.size(), 2u);
    EXPECT_NEAR(tries[0], 1.0f, 0.05f);
    // A try restarts the clock even when both ways are blocked, so the next comes a full second
    // later and not on the following frame.
    EXPECT_NEAR(tries[1] - tries[0], 1.0f, 0.05f);
    // Once a way is clear it goes: the front positions stay, the others are left.
    walls.blocked.clear();
    // 1.1 seconds is more than one waiting period, so a try falls within it wherever the clock
    // stands.
    Run(dog, 1.1f);
    EXPECT_EQ(dog->FollowPreset, 0);
    const int before = walls.lineTests;
    Run(dog, 3.0f);
    EXPECT_EQ(walls.lineTests, before);
}

TEST_F(RuskoTest, aPresetOutsideTheTableIsStoredButNeverUsedAsAnIndex)
{
    CTestDog* dog = MakeDog();
    const OMedia3DVector offset = dog->FollowOffset;
    for (int n : {6, -1, 1000}) {
        SCOPED_TRACE(n);
        SetDogFollowPreset(dog, n);
        EXPECT_EQ(DogFollowPreset(dog), int16_t(n));
        // The offset stays that of preset 0, the last one taken from the table.
        EXPECT_FLOAT_EQ(dog->FollowOffset.x, offset.x);
        EXPECT_FALSE(dog->TryPreset(n));
        dog->ChooseNextPreset();
        EXPECT_EQ(dog->FollowPreset, int16_t(n));
        Run(dog, 2.5f);  // the retry on the clock and a wall met
        dog->HitSurface(OMedia3DVector(1, 0, 0, 0), nullptr);
        EXPECT_EQ(dog->FollowPreset, int16_t(n));
    }
}

// ---- summoning

struct SSummonRow {
    const char* what;
    // True makes the fake report a hit for lines in general, not just for chosen places.
    bool wall;
    bool popup;
    // False gives the control to the car, so the player is no longer the camera target.
    bool tobinControlled;
    bool comes;
};

TEST_F(RuskoTest, holdingGBringsTheDogBehindThePlayerWhenTheLineIsClear)
{
    const SSummonRow rows[] = {
        {"clear line", false, false, true, true},
        {"wall behind him", true, false, true, false},
        {"pop-up open", false, true, true, false},
        {"a vehicle in control", false, false, false, false},
    };
    player->SetRotation(0, 45, 0);
    for (const SSummonRow& r : rows) {
        SCOPED_TRACE(r.what);
        // The dog stands about 1273 from the player, nearer than the 1500 at which it still does
        // not jump by itself, so only G can bring it.
        CTestDog* dog = MakeDog(900, 900);
        auto* car = new CTarget("CAR1", "C3DJEEP");
        if (!r.tobinControlled)
            CameraTarget = car;
        walls.wall = r.wall;
        dogServices.popup = r.popup;
        KeyDown[71] = 1;
        dog->Update(kDt);  // G seen: carried out on the next frame
        EXPECT_LT(Dist(dog->GetPosition(), OMedia3DVector(900, 0, 900, 1)), 1.0f);
        const OMedia3DVector behind = player->LocalToWorld(0, 0, -250);
        for (int frame = 0; frame < 3; ++frame) {
            dog->Update(kDt);
            EXPECT_EQ(Dist(dog->GetPosition(), behind) < 1.0f, r.comes) << frame;
            // Moved away after each frame, so that arriving again proves a new summon and not a
            // dog that stayed where it was.
            dog->SetPosition(900, 0, 900);  // it runs off again; G still held
        }
        KeyDown[71] = 0;
        dog->Update(kDt);  // the last held frame's summon
        EXPECT_EQ(Dist(dog->GetPosition(), behind) < 1.0f, r.comes);
        dog->SetPosition(900, 0, 900);
        dog->Update(kDt);  // G released: no more summons
        EXPECT_GT(Dist(dog->GetPosition(), behind), 100.0f);
        // These switches live in the fixture, and MakeDog does not reset them for the next row.
        walls.wall = false;
        dogServices.popup = false;
        delete dog;
        delete car;
    }
}

// ---- cut-scenes and touches

struct SSitRow {
    float playerDistance;  // after the cut-scene
    float releasedAfter;   // seconds from the start of the sit
};

TEST_F(RuskoTest, inACutSceneTheDogSitsAndAfterwardsStaysUntilFiveSecondsOrThePlayerIsFar)
{
    // At 200 and 340 the dog sits out its five seconds; at 400 it is released as soon as the
    // player has the control again.
    const SSitRow rows[] = {{200, 5.0f}, {340, 5.0f}, {400, 1.0f}};
    for (const SSitRow& r : rows) {
        SCOPED_TRACE(r.playerDistance);
        CTestDog* dog = MakeDog(r.playerDistance, 0);
        dog->SetVelocity(100, 0, 0);
        // No camera target is what makes this a cut-scene for the dog.
        CameraTarget = nullptr;
        float t = 0;
        // Half a step is taken off the limit so that rounding in the summed time cannot add a
        // frame: 50 updates of 0.02.
        for (; t < 1.0f - kDt / 2; t += kDt)
            dog->Update(kDt);
        EXPECT_EQ(dog->Starts("SIT"), 1);
        EXPECT_STREQ(dog->GetAnimName(), "SIT");
        EXPECT_EQ(dog->FixedTargetPoint, 1);
        EXPECT_FLOAT_EQ(dog->GetVelocity().x, 0);
        // Gravity still acts on the sitting dog, so one caught in the air comes down.
        EXPECT_FLOAT_EQ(dog->GetAcceleration().y, CPhysics::Gravity.y);
        CameraTarget = player;
        // The limit of ten seconds ends the loop should the dog stay seated.
        while (dog->FixedTargetPoint && t < 10.0f) {
            EXPECT_FLOAT_EQ(dog->GetVelocity().x, 0);  // still sitting
            dog->Update(kDt);
            t += kDt;
        }
        // t includes the second of the cut-scene, so the five seconds run from the start of the
        // sit and not from the return of control.
        EXPECT_NEAR(t, r.releasedAfter, 0.05f);
        dog->Update(kDt);
        EXPECT_NE(dog->GetVelocity().x, 0);  // on its way again
        delete dog;
    }
}

TEST_F(RuskoTest, aScriptedDogRunsItsAIDuringACutScene)
{
    CTestDog* dog = MakeDog(600, 0);
    // Marks the dog as scripted, which lets its AI run instead of the cut-scene sit.
    dog->AnimationsSuppressed = 1;
    dog->SetAIState(AI_WAIT);
    dog->SetVelocity(50, 0, 0);
    CameraTarget = nullptr;
    dog->Update(kDt);
    // One update uses the mark up; it has to be set again for each frame the script wants.
    EXPECT_EQ(dog->AnimationsSuppressed, 0);
    EXPECT_EQ(dog->Starts("SIT"), 0);
    EXPECT_EQ(dog->CurrentState, AI_WAIT);
    EXPECT_FLOAT_EQ(dog->GetVelocity().x, 0);  // the AI's wait
}

TEST_F(RuskoTest, touchedByThePlayerTheFollowingDogJumpsUpAndPauses)
{
    CTestDog* dog = MakeDog(100, 0);
    player->SetPosition(0, 40, 0);
    dog->ExciteClock = 3;
    dog->Touched(player);
    EXPECT_EQ(dog->FixedTargetPoint, 1);
    EXPECT_FLOAT_EQ(dog->ExciteClock, 0);
    // The target point lies 500 above the player, who stands at 40.
    EXPECT_FLOAT_EQ(dog->TargetPoint.y, 540);
    dog->SetVelocity(10, 20, 30);
    // In 4.9 seconds the drift of 10 and 30 leaves the dog about 210 away horizontally, near
    // enough that the clock and not the distance ends the pause.
    Run(dog, 4.9f);
    EXPECT_EQ(dog->FixedTargetPoint, 1);
    EXPECT_FLOAT_EQ(dog->GetVelocity().z, 30);  // it keeps its velocity while paused
    Run(dog, 0.2f);
    EXPECT_EQ(dog->FixedTargetPoint, 0);

    auto* other = new CTarget("ROCK", "C3DROCK");
    // Only the player's touch starts the pause; other objects leave the dog alone.
    dog->Touched(other);
    EXPECT_EQ(dog->FixedTargetPoint, 0);
}

TEST_F(RuskoTest, whileTheRocketShipFliesTheDogSwitchesItselfOff)
{
    CTestDog* dog = MakeDog();
    auto* ship = new CTarget("SHIP", "C3DROCKETSHIP");
    CameraTarget = ship;
    dog->Update(kDt);
    EXPECT_FALSE(dog->GetPhysicsActive());
    // The first update switches the physics off; the shadow is hidden by the next one, which finds
    // the dog already off.
    dog->Update(kDt);
    EXPECT_TRUE(dog->Shadow->hidden());
}

// ---- steered

TEST_F(RuskoTest, takingAndGivingBackControl)
{
    CTestDog* dog = MakeDog();
    // Pitch and roll are levelled when steering begins, and only the heading is kept.
    dog->SetRotation(10, 90, 5);
    dog->SetDesignRadius(130);
    dog->SetControlled(true);
    EXPECT_FLOAT_EQ(dog->GetRotation().x, 0);
    EXPECT_FLOAT_EQ(dog->GetRotation().y, 90);
    EXPECT_FLOAT_EQ(dog->GetRotation().z, 0);
    EXPECT_FLOAT_EQ(dog->GetRadius(), 60);
    EXPECT_EQ(walls.sounds, std::vector<int32_t>{204});
    // The loop was started through the AI services, so the dog's own fake does not know that it
    // plays. Without this line the second call would start it again.
    dogServices.playing.insert(dog->ControlLoopChannel);
    dog->SetControlled(true);  // still playing: not started twice
    EXPECT_EQ(walls.sounds.size(), 1u);
    dog->Cursor1->show();
    dog->Cursor2->show();
    // Saved first, because giving the control back resets the field to -1.
    const int32_t channel = dog->ControlLoopChannel;
    SetDogControlled(dog, false);
    // The radius of 60 used while steering gives way to the design radius set above.
    EXPECT_FLOAT_EQ(dog->GetRadius(), 130);
    EXPECT_TRUE(dog->Cursor1->hidden());
    EXPECT_TRUE(dog->Cursor2->hidden());
    EXPECT_FLOAT_EQ(dog->Speed, 450);
    EXPECT_EQ(dogServices.stopped, std::vector<int32_t>{channel});
    EXPECT_EQ(dog->ControlLoopChannel, -1);
}

struct SSteerFrame {
    std::vector<int> keys;
    int16_t mouseX, mouseY;
    // Speed and steering expected after the frame.
    float speed, steering;
    const char* anim;  // the current sequence after the frame
};

TEST_F(RuskoTest, aScriptedKeyAndMouseSequenceSteersTheDogFrameByFrame)
{
    // dt 0.02: steering decays by 1.04 a frame; 14.4 x 0.02 = 0.288 per mouse unit.
    const SSteerFrame frames[] = {
        {{38}, 0, 0, 40, 0, "RUN"},          // from a standstill: 20 + 30, less the drag of 10
        {{38}, 0, 0, 60, 0, "RUN"},
        {{38, 37}, 0, 0, 80, 7, "RUN"},
        {{38, 37}, 0, 0, 100, 12.96f, "RUN"},
        {{}, 0, 0, 82.5f, 11.92f, "RUN"},    // coasting: 30/4 and 30/3 a frame
        {{}, 0, 0, 65, 10.88f, "RUN"},
        {{}, 0, 0, 47.5f, 9.84f, "RUN"},
        {{}, 0, 0, 30, 8.8f, "RUN"},
        {{}, 0, 0, 12.5f, 7.76f, "RUN"},
        {{}, 0, 0, 0, 6.72f, "WAG"},         // stopped
        {{40}, 0, 0, -20, 5.68f, "RUN"},     // reversing
        {{}, 0, 0, -10, 4.64f, "RUN"},       // a negative speed only drags
        {{}, 0, 0, 0, 3.6f, "WAG"},
        {{}, -20, 0, 52.5f, -4.44f, "RUN"},  // mouse right (5.76): turning from a standstill, 40 + 30
        {{}, 0, 10, 72.5f, -3.4f, "RUN"},    // mouse forward (2.88): throttle
        {{}, 0, -10, 32.5f, -2.36f, "RUN"},  // mouse back: brake 30 and drag 10
        {{39}, 0, 0, 52.5f, -8.32f, "RUN"},  // slow enough for the turning kick again
        {{}, 0, 0, 35, -7.28f, "RUN"},
        {{}, 0, 0, 17.5f, -6.24f, "RUN"},
        {{}, 0, 0, 0, -5.2f, "WAG"},
        {{}, 0, 0, 0, -4.16f, "WAG"},
    };
    CTestDog* dog = MakeDog();
    CameraTarget = dog;
    dog->SetControlled(true);
    dog->Speed = 0;
    int i = 0;
    for (const SSteerFrame& f : frames) {
        SCOPED_TRACE(i++);
        std::memset(KeyDown, 0, sizeof KeyDown);
        for (int k : f.keys)
            KeyDown[k] = 1;
        dogServices.mouseX = f.mouseX;
        dogServices.mouseY = f.mouseY;
        // A standing dog does not turn, whatever rate is left over from the frame before.
        const float turnBefore = dog->Speed != 0 ? dog->TurnRate : 0.0f;
        const float headingBefore = dog->GetRotation().y;
        Steer(dog);
        // Gravity in Steer pulls the dog down; put back on the ground, it chooses between RUN and
        // WAG instead of FLY.
        dog->SetOnGround(true);
        EXPECT_NEAR(dog->Speed, f.speed, 0.01f);
        EXPECT_NEAR(dog->Steering, f.steering, 0.01f);
        EXPECT_FLOAT_EQ(dog->TurnRate, dog->Steering);
        EXPECT_STREQ(dog->GetAnimName(), f.anim);
        // The collected mouse motion is used up within the frame, so it cannot add to the next
        // one.
        EXPECT_FLOAT_EQ(dog->MouseAccX, 0);
        // The frame's drive step turned by the previous frame's rate, only while the dog moved.
        float turned = dog->GetRotation().y - headingBefore;
        // Brings the difference back into -180..180, for frames in which the heading passes 0 or
        // 360.
        if (turned > 180)
            turned -= 360;
        if (turned < -180)
            turned += 360;
        EXPECT_NEAR(turned, turnBefore * kDt, 0.01f);
    }
    // A sequence starts only when the chosen one changes.
    EXPECT_EQ(dog->Starts("WAG"), 3);
}

TEST_F(RuskoTest, theSteeredDogMovesAlongItsHeadingAndTheCameraRidesBehindIt)
{
    CTestDog* dog = MakeDog();
    CameraTarget = dog;
    dog->SetControlled(true);
    dog->SetRotation(0, 90, 0);
    dog->Speed = 300;
    // Without a turn rate the heading stays at 90, so the expected direction can be taken after
    // the step.
    dog->TurnRate = 0;
    dog->SetVelocity(0, -50, 0);
    dog->DriveStep(kDt);
    const OMedia3DVector ahead = dog->LocalToWorldDirection(0, 0, 1);
    EXPECT_NEAR(dog->GetVelocity().x, ahead.x * 300, 0.01f);
    EXPECT_NEAR(dog->GetVelocity().z, ahead.z * 300, 0.01f);
    EXPECT_FLOAT_EQ(dog->GetVelocity().y, -50);  // the vertical velocity is kept
    dog->UpdateCamera(kDt);
    // The eye is 100 above the dog and 200 behind it in the dog's own frame, so it swings round
    // with the heading.
    const OMedia3DVector eye = dog->LocalToWorld(0, 100, -200);
    EXPECT_LT(Dist(dogServices.camera, eye), 0.01f);
    EXPECT_FLOAT_EQ(dogServices.cameraHeading, 90);
    EXPECT_FLOAT_EQ(dogServices.cameraPitch, 0);
    // While steered, its own update leaves the steering to the control step.
    const float speed = dog->Speed;
    dog->Update(kDt);
    // Following would have set 450 at this distance of 300.
    EXPECT_FLOAT_EQ(dog->Speed, speed);
}

TEST_F(RuskoTest, holdingInsertAtTheCeilingTheDogHoversAroundIt)
{
    CTestDog* dog = MakeDog();
    CameraTarget = dog;
    dog->SetControlled(true);
    dog->SetPosition(0, 1000, 0);
    dog->SetOnGround(false);
    KeyDown[45] = 1;
    // Started far outside the real range so that the first height measured replaces both.
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 2500; ++i) {
        Steer(dog);
        // The first 20 seconds, at 0.02 a frame, are left out so that the climb from 1000 does not
        // count as hovering.
        if (i > 1000) {
            low = std::min(low, dog->GetPosition().y);
            high = std::max(high, dog->GetPosition().y);
        }
    }
    EXPECT_STREQ(dog->GetAnimName(), "FLY");
    // The band is lopsided, 250 below the ceiling but only 50 above it, because the dog falls back
    // further than it overshoots.
    EXPECT_GT(low, dog->FlightCeiling - 250);
    EXPECT_LT(high, dog->FlightCeiling + 50);
    // Let go: gravity alone, a fall no faster than 200.
    KeyDown[45] = 0;
    for (int i = 0; i < 100; ++i)
        Steer(dog);
    // The control step limits the fall to 200, and Steer then adds one more frame of gravity, so
    // the bound includes that frame.
    EXPECT_GE(dog->GetVelocity().y, -200 + CPhysics::Gravity.y * kDt - 0.01f);
    EXPECT_FLOAT_EQ(dog->GetAcceleration().y, 0);
}

struct SHandBackRow {
    int key;
    // False leaves the player in the level but under another tag, so the dog finds nobody to hand
    // the control to.
    bool hasPlayer;
    bool handsBack;
};

TEST_F(RuskoTest, tabSpaceOrEscapeHandTheControlBackToThePlayer)
{
    // 9, 32 and 27 are the key codes of Tab, Space and Escape; 13, Enter, is there to show that
    // other keys do not end the steering.
    const SHandBackRow rows[] = {
        {9, true, true}, {32, true, true}, {27, true, true}, {13, true, false}, {9, false, false},
    };
    for (const SHandBackRow& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.key << (r.hasPlayer ? " with TOB1" : " without TOB1"));
        CTestDog* dog = MakeDog();
        if (!r.hasPlayer)
            std::snprintf(player->ObjectTag, sizeof player->ObjectTag, "TOB2");
        CameraTarget = dog;
        dog->SetControlled(true);
        dogServices.leftGadget.clear();
        std::memset(KeyDown, 0, sizeof KeyDown);
        KeyDown[r.key] = 1;
        Steer(dog);
        EXPECT_EQ(dogServices.leftGadget.size(), r.handsBack ? 1u : 0u);
        if (r.handsBack) {
            EXPECT_EQ(dogServices.leftGadget[0], player);
        }
        // The fake only records the call to leave the gadget, so the camera target is changed by
        // the dog's own control step.
        EXPECT_EQ(CameraTarget, r.handsBack ? static_cast<CGameObject*>(player) : dog);
        // The player is shared by the rows, so his tag is restored before the next one.
        std::snprintf(player->ObjectTag, sizeof player->ObjectTag, "TOB1");
        delete dog;
    }
}

TEST_F(RuskoTest, theArrowsPointAtTheNearestActiveRedCellAndPickup)
{
    CTestDog* dog = MakeDog(0, 0);
    CameraTarget = dog;
    dog->SetControlled(true);
    dog->SetRotation(0, 30, 0);
    dogServices.camera = OMedia3DVector(0, 100, 0, 1);
    auto* far = new CMarker("3RED", 0, 3000);
    auto* nearCell = new CMarker("3RED", 1000, 0);
    // At about 14 units this is by far the nearest cell, so picking it would show that inactive
    // ones are not skipped.
    new CMarker("3RED", 10, 10, false);  // taken: not pointed at
    auto* item = new CMarker("3PIC", 0, -500);
    dog->Cursor1->SetRotation(0, 0, 20);
    dogServices.camera = OMedia3DVector(0, 100, 0, 1);
    // Called directly instead of through UpdateCamera, which leaves the arrows' first frame as the
    // only thing that has run.
    dog->PlayerControl(kDt);
    EXPECT_EQ(dog->NearestRedCell, nearCell);
    EXPECT_EQ(dog->NearestPickup, item);
    EXPECT_FALSE(dog->Cursor1->hidden());
    EXPECT_FALSE(dog->Cursor2->hidden());
    // 200 from the camera as it was at the start of the frame, toward the cell.
    const OMedia3DVector c1 = dog->Cursor1->GetPosition();
    const OMedia3DVector toCell = nearCell->GetPosition() - OMedia3DVector(0, 100, 0, 1);
    // The cell lies at (1000, -100, 0) from the camera, a length of about 1005, so the arrow
    // belongs near x 199 and y 80.1.
    const float m = std::sqrt(toCell.dot(toCell));
    EXPECT_NEAR(c1.x, 200 * toCell.x / m, 0.01f);
    EXPECT_NEAR(c1.y, 100 + 200 * toCell.y / m, 0.01f);
    EXPECT_FLOAT_EQ(dog->Cursor1->GetRotation().y, dog->GetRotation().y);
    EXPECT_NEAR(dog->Cursor1->GetRotation().z, 20 + 100 * kDt, 0.001f);
    // The second arrow spins the other way: from 0 back by 2 degrees in a frame of 0.02, wrapped
    // round to 358.
    EXPECT_NEAR(dog->Cursor2->GetRotation().z, 360 - 100 * kDt, 0.001f);
    (void)far;

    // No red cell left: the first arrow goes; the other stays.
    nearCell->SetFlag1(false);
    // One cell loses its flag and the other its collision, which shows that either is enough to
    // rule an object out.
    far->SetCollisionEnabled(false);
    dog->PlayerControl(kDt);
    EXPECT_EQ(dog->NearestRedCell, nullptr);
    EXPECT_TRUE(dog->Cursor1->hidden());
    EXPECT_FALSE(dog->Cursor2->hidden());
    // A pickup that leaves the level is forgotten.
    delete item;
    // Cleared by the delete itself, with no control step in between.
    EXPECT_EQ(dog->NearestPickup, nullptr);
}

// ---- level starts

struct SLevelRow {
    const char* level;
    float ceiling;
    bool disabled;
};

TEST_F(RuskoTest, eachLevelStartSetsTheCeilingAndSwitchesTheDogOnOrOff)
{
    const SLevelRow rows[] = {
        {"LV1B", 1500, false}, {"LV5A", 1500, false}, {"VR06", 3500, false}, {"VR05", 1500, false},
        {"LEV6", 1500, true},  {"LEV7", 1500, true},  {"LV1C", 1500, true},  {"LV1D", 1500, true},
        {"LV4A", 1500, true},
    };
    // A single dog passes through all the rows, as it does in the game, so a state left by one
    // level would show in the next.
    auto* dog = new CTestDog;
    for (const SLevelRow& r : rows) {
        SCOPED_TRACE(r.level);
        InLevel(r.level);
        // Deliberately wrong values, so that the checks below can only pass if PostLoad writes
        // them again.
        dog->FlightCeiling = 0;
        dog->SetFollowPreset(3);
        dog->SummonPending = 0;
        dog->PostLoad();
        EXPECT_FLOAT_EQ(dog->FlightCeiling, r.ceiling);
        EXPECT_EQ(dog->LevelDisabled, r.disabled ? 1 : 0);
        EXPECT_EQ(DogLevelDisabled(dog), r.disabled);
        EXPECT_EQ(dog->hidden(), r.disabled);
        // The design values are checked here, not just the live ones.
        EXPECT_EQ(dog->GetDesignCollisionEnabled(), !r.disabled);
        EXPECT_EQ(dog->GetDesignPhysicsActive(), !r.disabled);
        if (!r.disabled) {
            EXPECT_EQ(dog->FollowPreset, 0);
            EXPECT_EQ(dog->SummonPending, 1);
            EXPECT_FLOAT_EQ(dog->GetDesignRadius(), 130);
            EXPECT_EQ(dog->TargetObject, player);
        }
    }
}

TEST_F(RuskoTest, aLevelChangeLeavesNoPointerIntoTheOldLevel)
{
    CTestDog* dog = MakeDog();
    auto* enemy = new CTarget("FISH", "C3DENEMY");
    auto* point = new CTarget("P1", "C3DPATROLPOINT");
    auto* cell = new CMarker("3RED", 500, 0);
    auto* item = new CMarker("3PIC", 500, 0);
    SendDogAt(dog, enemy, 5.0f);
    EXPECT_EQ(dog->TargetObject, enemy);
    // Being sent away stores the player as the target to return to.
    EXPECT_EQ(dog->SavedTarget, player);
    dog->PreviousPatrolPoint = point;
    dog->CurrentPatrolPoint = point;
    dog->NearestRedCell = cell;
    dog->NearestPickup = item;
    dog->SavedTarget = point;  // as if it was sent while following something of the level

    // The new level starts while the old objects are still there (the swap deletes them later).
    InLevel("LV5A");
    dog->ResetObject();
    dog->PostLoad();
    // Checked before the old objects are deleted, since a delete also clears the dog's pointers
    // and would hide a field that the level start had missed.
    EXPECT_EQ(dog->SavedTarget, nullptr);
    EXPECT_FLOAT_EQ(dog->TemporaryTargetTime, 0);
    EXPECT_EQ(dog->PreviousPatrolPoint, nullptr);
    EXPECT_EQ(dog->CurrentPatrolPoint, nullptr);
    EXPECT_EQ(dog->NearestRedCell, nullptr);
    EXPECT_EQ(dog->NearestPickup, nullptr);
    EXPECT_EQ(dog->TargetObject, player);
    delete enemy;
    delete point;
    delete cell;
    delete item;
    // No restore brings an old target back.
    dog->SummonPending = 0;
    // 400 frames of 0.02 are 8 seconds, longer than the 5 for which the dog was sent, so a
    // leftover timer would run out within the loop.
    for (int i = 0; i < 400; ++i) {
        dog->Update(kDt);
        ASSERT_EQ(dog->TargetObject, player) << i;
    }
    EXPECT_EQ(dog->CurrentState, AI_FOLLOW);
    EXPECT_FLOAT_EQ(dog->FollowOffset.x, kFollowPresetOffsets[0].x);
}

TEST_F(RuskoTest, objectsThatLeaveTheListAreForgottenAtOnce)
{
    CTestDog* dog = MakeDog();
    auto* enemy = new CTarget("FISH", "C3DENEMY");
    SendDogAt(dog, enemy, 5.0f);
    auto* other = new CTarget("OTHER", "C3DENEMY");
    // Replaces the player as the target to return to, so that both the present target and the
    // saved one can be deleted.
    dog->SavedTarget = other;
    dog->PreviousPatrolPoint = other;
    delete other;
    delete enemy;
    // The target becomes null and does not fall back to the saved one.
    EXPECT_EQ(dog->TargetObject, nullptr);
    EXPECT_EQ(dog->SavedTarget, nullptr);
    EXPECT_EQ(dog->PreviousPatrolPoint, nullptr);
    Run(dog, 6.0f);  // the temporary target ends without touching anything deleted
    SUCCEED();
}

// ---- what the player asks of the dog

TEST_F(RuskoTest, thePlayersCallsReachTheDogAndNothingElse)
{
    CTestDog* dog = MakeDog();
    auto* notADog = new CTarget("X", "C3DROCK");
    EXPECT_EQ(DogFollowMode(dog), AI_FOLLOW);
    EXPECT_EQ(DogFollowMode(notADog), -1);
    EXPECT_EQ(DogFollowMode(nullptr), -1);
    dog->AIClock = 9.5f;
    EXPECT_FLOAT_EQ(DogModeTime(dog), 9.5f);
    RestartDogModeTime(dog);
    EXPECT_FLOAT_EQ(DogModeTime(dog), 0);
    EXPECT_FLOAT_EQ(DogModeTime(nullptr), 0);
    SetDogFollowPreset(dog, 2);
    EXPECT_EQ(DogFollowPreset(dog), 2);
    EXPECT_FLOAT_EQ(dog->FollowOffset.x, -380);
    SetDogFollowPreset(notADog, 2);
    SetDogControlled(notADog, true);
    SendDogAt(notADog, player, 5);
    // A real dog without a target must do nothing either; the empty list of sounds below shows
    // that it did not bark.
    SendDogAt(dog, nullptr, 5);
    EXPECT_EQ(DogFollowPreset(notADog), 0);
    EXPECT_FALSE(DogLevelDisabled(notADog));
    EXPECT_TRUE(dogServices.named.empty());

    CGameObject* made = CreateRobotDog();
    EXPECT_NE(AsRusko(made), nullptr);
    delete made;
}

TEST_F(RuskoTest, sentAtAnEnemyTheDogBarksOnceWhileTheBarkPlays)
{
    CTestDog* dog = MakeDog();
    auto* enemy = new CTarget("FISH", "C3DENEMY");
    SendDogAt(dog, enemy, 5.0f);
    EXPECT_EQ(dog->TargetObject, enemy);
    EXPECT_FLOAT_EQ(dog->TemporaryTargetTime, 5);
    // Sent again while the first errand runs and the bark still plays, so neither the target nor
    // the list of sounds changes.
    SendDogAt(dog, player, 5.0f);
    EXPECT_EQ(dog->TargetObject, enemy);  // one temporary target at a time
    EXPECT_EQ(dogServices.named, std::vector<std::string>{"rusko bark"});
    // Ends the bark, since the fake would otherwise report channel 7 as playing for good.
    dogServices.playing.clear();
    Run(dog, 5.1f);
    EXPECT_EQ(dog->TargetObject, player);
    SendDogAt(dog, enemy, 5.0f);
    EXPECT_EQ(dogServices.named.size(), 2u);
}

TEST_F(RuskoTest, aMetalPieceLuresTheDogToItAndTakenSendsItBackToThePlayer)
{
    pickup_test::CFakePickupServices pickups;
    pickups.ClearChannels();
    CTestDog* dog = MakeDog(0, 0);
    pickups.player = player;
    pickups.dog = dog;
    auto* metal = new C3DMetalPickup;
    metal->SetDesignCollisionEnabled(true);
    metal->SetPosition(1000, 0, 0);
    // The lure interface is the second base of C3DRusko, so its address can differ from the dog's
    // own; the cast makes the two comparable.
    EXPECT_EQ(pickups.DogLure(dog), static_cast<CDogLureTarget*>(dog));
    // Eleven steps of 0.1 give 1.1 seconds.
    for (int i = 0; i < 11; ++i)
        metal->Update(0.1f);  // past its first second
    EXPECT_EQ(dog->TargetObject, metal);
    EXPECT_EQ(dog->FollowPreset, kDogFollowLure);
    EXPECT_FLOAT_EQ(dog->FollowOffset.z, kFollowPresetOffsets[kDogFollowLure].z);
    // It runs to the piece, not to the player.
    Run(dog, 2.0f);
    // The place beside the piece is about 1088 from the player, who has stayed at the origin; the
    // dog began there too and must have come closer.
    EXPECT_LT(Dist(dog->GetPosition(), metal->LocalToWorld(0, 0, 430)), Dist(OMedia3DVector(0, 0, 0, 1), metal->LocalToWorld(0, 0, 430)));
    EXPECT_EQ(dog->TargetObject, metal);
    metal->Touched(player);
    // Taking the piece has to undo both changes, the target and the follow position, or the dog
    // would follow the player from the place meant for a lure.
    EXPECT_EQ(dog->TargetObject, player);
    EXPECT_EQ(dog->FollowPreset, kDogFollowPlayer);
    EXPECT_FLOAT_EQ(dog->FollowOffset.x, kFollowPresetOffsets[kDogFollowPlayer].x);
}

}  // namespace
