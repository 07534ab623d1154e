/*
 * Checks the player base by setting its inputs by hand and running single steps or whole frames on
 * it. Input reaches the player through the global keys, buttons and PlayerMode and through the
 * fields of a fake services object, which also answers the line and ground probes and records
 * sounds. Results are read back from the player's fields, its animation name, its velocity and the
 * log its overridden hooks write. Many tests are tables run on one player, so what an earlier row
 * left behind must be put back before the next row. The globals outlive a test, which is why setup
 * and teardown both clear them.
 */
#include "game/player/3DPlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/core/Application.h"
#include "game/levels/GameType.h"
#include "game/objects/SceneTestSupport.h"
#include "game/physics/Physics.h"
#include "game/player/FakePlayerServices.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"

using namespace scene_test;

namespace {
// Speed rules count in frames and do not scale with this, but the timers do: 0.4 s is 20 frames
// and a 5 s climb is 250.
constexpr float kDt = 0.02f;  // every test runs at 50 frames a second

// Records the hooks the player character fills.
class CTestPlayer : public C3DPlayer {
public:
    // The mode goes into the entry, so "startjet2 " tells which one was asked for. The space at
    // the end of an entry keeps repeated calls apart when the whole log is compared.
    void StartJetpack(int32_t mode) override { log += "startjet" + std::to_string(mode) + " "; }
    void StopJetpack() override { log += "stopjet "; }
    void KnockBack(const OMedia3DVector&) override { log += "knock "; }
    void SmallHit() override { log += "small "; }
    void OnBubbleLanded() override { log += "bubble "; }
    std::string log;
};

// Gives each test a new player that is already the controlled object. Tests then set the ground
// flags, keys and probe answers and call the step they are about.
class C3DPlayerTest : public SceneTest {
protected:
    C3DPlayerTest() : SceneTest("3dplayer") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        std::memset(KeyDown, 0, sizeof KeyDown);
        PrimaryButtonDown = SecondaryButtonDown = 0;
        // The constructor is not relied on for these globals, so they are set before the player is
        // made: no gadget in use, and a gravity of 800 that the expected accelerations are written
        // against.
        PlayerMode = -1;
        CPhysics::Gravity = {0, -800, 0, 0};
        player = new CTestPlayer;
        // Input and the chase camera work only for the controlled object, so without this the
        // calls to UpdateCamera would not steer.
        CameraTarget = player;
        // Must come after the player is made, because constructing one sets Energy to 0. At 0 the
        // jetpack would be refused in an ordinary level.
        Energy = 50.0f;
    }
    void TearDown() override
    {
        std::memset(KeyDown, 0, sizeof KeyDown);
        ControlLock = 0;
        // Cleared before the base teardown, so that neither global still points at an object of
        // this test once the scene is taken down.
        CurrentGame = nullptr;
        CameraTarget = nullptr;
        SceneTest::TearDown();
    }
    // Sets both ground facts together. Passing false for `polygon` gives ground that is not a
    // polygon, and leaving the ground drops the polygon too.
    void OnGround(bool on, bool polygon = true)
    {
        player->SetOnGround(on);
        player->SetGroundPolygon(on && polygon ? 1 : 0);
    }
    void InLevel(const char* code)
    {
        // One game object is made on first use and kept, so a table can change level from row to
        // row just by giving it another code.
        if (!game)
            game = new CGameType;
        // Packs the first four characters with the first in the highest byte, so "LEV1" becomes
        // 0x4C455631. The uint8_t casts stop a negative char from spreading its sign over the
        // other bytes. The string must have at least four characters.
        game->SetTypeCode(int32_t(uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
                                 uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]))));
        CurrentGame = game;
    }
    /// One frame of the player's own update and its control step.
    void Frame()
    {
        // The player's own update runs before the control step, so input read in UpdateCamera
        // meets the movement state that Update has just left.
        player->Update(kDt);
        player->UpdateCamera(kDt);
    }

    // Being a member, it exists before SetUp makes the player, so the player's constructor already
    // finds these services.
    CFakePlayerServices services;
    CTestPlayer* player = nullptr;
    CGameType* game = nullptr;  // the object list owns it
};

TEST_F(C3DPlayerTest, startsWithTheBaseDefaults)
{
    EXPECT_EQ(player->ObjectID, kBasePlayerCode);
    EXPECT_TRUE(player->IsA("C3DPLAYER"));
    EXPECT_STREQ(player->StartPoint, "none");
    EXPECT_STREQ(player->ReturnLevel, "level1b.gam");
    EXPECT_NE(player->FindProperty("StartPoint"), nullptr);
    EXPECT_FLOAT_EQ(player->GetFriction(), 0.8f);
    player->ResetObject();
    EXPECT_FLOAT_EQ(player->GetFriction(), 0.8f);  // a design value survives a reset
    EXPECT_FLOAT_EQ(player->GetDesignFloat6(), 100.0f);
    EXPECT_FALSE(player->GetBouncesOffWalls());
    EXPECT_TRUE(player->GetCanLeaveGround());
    EXPECT_EQ(ControlLock, 0);
    // The field itself starts as null, so the constructor must give it a flame. Later tests read
    // and write BurnTime through it without a check.
    ASSERT_NE(player->JetpackFlame, nullptr);
}

TEST_F(C3DPlayerTest, theJetpackFlameIsMadeWithThePlayerAsOwner)
{
    class CFlameServices : public CFakePlayerServices {
    public:
        CJetpackFlame* CreateJetpackFlame(C3DPlayer* p) override
        {
            owner = p;
            return &flame;
        }
        CJetpackFlame flame;
        C3DPlayer* owner = nullptr;
    } flames;
    // The lock is set here and Energy is 50 from SetUp, so the two checks below hold only if the
    // constructor clears both. The new fake is not handed to the player: the test counts on its
    // construction making it the current one.
    ControlLock = 1;
    auto* other = new CTestPlayer;
    EXPECT_FLOAT_EQ(Energy, 0.0f);  // the meter and the lock start clear
    EXPECT_EQ(ControlLock, 0);
    EXPECT_EQ(other->JetpackFlame, &flames.flame);
    EXPECT_EQ(flames.owner, other);
}

// ---- jump and jetpack

TEST_F(C3DPlayerTest, holdingJumpJumpsThenLightsTheJetpackAfterFourTenths)
{
    OnGround(true);
    KeyDown[45] = 1;
    Frame();
    EXPECT_EQ(player->MovementState, kAirborne);
    EXPECT_EQ(player->JumpPhase, 1);
    // One frame with the key down on the ground does the whole takeoff: state, phase, upward
    // impulse and animation change together.
    EXPECT_FLOAT_EQ(player->GetImpulse().y, 550.0f);
    EXPECT_TRUE(player->IsSequence("JUMP"));
    // This is extra pull on top of gravity: 0.33 * 800 = 264 more, so 1064 in all.
    EXPECT_FLOAT_EQ(player->GetAcceleration().y, 0.33f * -800.0f);  // falls at 1.33 G

    // Nothing in this test moves the player through a world, so the takeoff is made by dropping
    // the ground flags by hand.
    OnGround(false);
    int frames = 1;
    // The cap of 100 frames, 2 s, makes a jump stuck in phase 1 fail the checks below instead of
    // looping for ever.
    while (player->JumpPhase == 1 && frames < 100) {
        Frame();
        ++frames;
    }
    // The check runs on the first frame past 0.4 s of holding (the jump frame not counted).
    EXPECT_NEAR((frames - 1) * kDt, 0.4f, 1.01f * kDt);
    EXPECT_EQ(player->JumpPhase, 3);
    // The full default MaxBurnTime. The frame that lights the jetpack must not take any of it yet.
    EXPECT_FLOAT_EQ(player->JetpackFlame->BurnTime, 8.0f);
    EXPECT_FLOAT_EQ(player->GetRadius(), 100.0f);
    EXPECT_TRUE(player->IsSequence("FLY"));
    EXPECT_FLOAT_EQ(player->GetVelocity().y, 10.0f);
    EXPECT_NE(player->log.find("startjet2"), std::string::npos);
    ASSERT_FALSE(services.barLengths.empty());
}

TEST_F(C3DPlayerTest, jumpPhaseTable)
{
    struct Case {
        int16_t phase;
        bool key, ground;
        float burn;
        int16_t phaseAfter;
        const char* sequence;  // null: unchanged
    };
    // A burn that runs out goes from phase 3 straight to 0 even with the key held, while letting
    // go or landing during the burn goes to 4. Phase 4 with burn time left stays at 4 as long as
    // the key is held, so one long press cannot light it again.
    const Case cases[] = {
        {1, false, false, 0, 2, nullptr},   // released while rising
        {2, true, false, 0, 3, "FLY"},      // pressed again in the air: lights at once
        {3, false, false, 5, 4, "FALL"},    // released while burning
        {3, true, true, 5, 4, "FALL"},      // landed while burning
        {3, true, false, 0, 0, "FALL"},     // burnt out
        {4, false, false, 0, 0, "FALL"},    // ended, key up (burnt out first)
        {4, true, false, 3, 4, nullptr},    // ended, key still held
        {5, true, false, 0, 5, nullptr},    // a cancelled jump waits for the ground
        {5, false, true, 0, 0, nullptr},
        {0, true, false, 0, 0, "FALL"},     // jump key in the air without a jump
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " key " << c.key << " ground " << c.ground);
        // "START" is not the result of any row, so a row that expects no change can tell an
        // untouched animation from one set again.
        player->SetSequence("START", 1);
        player->JumpPhase = c.phase;
        player->MovementState = kAirborne;
        player->JetpackFlame->BurnTime = c.burn;
        KeyDown[45] = c.key;
        OnGround(c.ground);
        // AirStep is called alone, so that the control step cannot add its own changes to the
        // phase or the animation.
        player->AirStep(kDt);
        EXPECT_EQ(player->JumpPhase, c.phaseAfter);
        EXPECT_STREQ(player->GetAnimName(), c.sequence ? c.sequence : "START");
    }
}

TEST_F(C3DPlayerTest, theJetpackIsRefusedByLevelModeEnergyAndItemButNeverInTheFourthBonusLevel)
{
    struct Case {
        const char* level;
        int32_t mode;
        float energy;
        int16_t item;
        bool lights;
    };
    // The ordinary rows need an item state of 1 or 2 and some energy, and modes 2, 6 and 7 refuse
    // while mode 0 does not. The two VR04 rows light with a refused mode, energy of 0 or -5 and
    // item states 0 and 4, so that level must be tested before the other conditions.
    const Case cases[] = {
        {"LEV1", -1, 50, 1, true}, {"LEV6", -1, 50, 1, false}, {"LV4B", -1, 50, 1, false},
        {"LEV3", -1, 50, 1, false}, {"LV3A", -1, 50, 1, false}, {"LV3B", -1, 50, 1, false},
        {"LV3C", -1, 50, 1, false}, {"LV3D", -1, 50, 1, false}, {"LEV1", 2, 50, 1, false},
        {"LEV1", 6, 50, 1, false}, {"LEV1", 7, 50, 1, false}, {"LEV1", 0, 50, 1, true},
        {"LEV1", -1, 0, 1, false}, {"LEV1", -1, 50, 0, false}, {"LEV1", -1, 50, 4, false},
        {"LEV1", -1, 50, 2, true}, {"VR04", 2, 0, 0, true}, {"VR04", 7, -5, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " mode " << c.mode << " energy " << c.energy << " item " << c.item);
        InLevel(c.level);
        PlayerMode = c.mode;
        Energy = c.energy;
        services.items[{0, 3}] = c.item;
        // Cleared for each row, since 8 left over from a row that lit would make a refusal look
        // like a success.
        player->JetpackFlame->BurnTime = 0;
        // Phase 2 with the key down reaches the jetpack check in one step, without waiting out the
        // 0.4 s hold.
        player->JumpPhase = 2;
        player->MovementState = kAirborne;
        OnGround(false);
        KeyDown[45] = 1;
        player->AirStep(kDt);
        // The phase becomes 3 whether the jetpack lights or is refused. Only the burn time tells
        // the two apart.
        EXPECT_EQ(player->JumpPhase, 3);
        EXPECT_FLOAT_EQ(player->JetpackFlame->BurnTime, c.lights ? 8.0f : 0.0f);
    }
}

TEST_F(C3DPlayerTest, theBurningJetpackLiftsNearTheGroundAndSinksHigher)
{
    player->JumpPhase = 3;
    player->JetpackFlame->BurnTime = 4;
    OnGround(false);
    player->HeightAboveGround = 100;
    KeyDown[45] = 1;  // still held, or the burn ends
    player->SetVelocity(0, 0, 0);
    player->AirStep(kDt);
    // Against a gravity of 800 the thrusts are 880 when level near the ground, 1040 when sinking
    // there and 720 at height 600. The net pull is therefore 80 up, 240 up and 80 down, which
    // keeps the flight low.
    EXPECT_FLOAT_EQ(player->GetAcceleration().y, 1.1f * 800.0f);
    player->SetVelocity(0, -50, 0);
    player->AirStep(kDt);
    EXPECT_FLOAT_EQ(player->GetAcceleration().y, 1.3f * 800.0f);
    player->HeightAboveGround = 600;
    player->AirStep(kDt);
    EXPECT_FLOAT_EQ(player->GetAcceleration().y, 0.9f * 800.0f);
}

TEST_F(C3DPlayerTest, theJumpKeyIsTheRightButtonInsertOrPadZeroButServesTheThrowOnTheGround)
{
    EXPECT_FALSE(player->IsJumpKeyDown());
    for (int key : {45, 96}) {
        KeyDown[key] = 1;
        EXPECT_TRUE(player->IsJumpKeyDown());
        KeyDown[key] = 0;
    }
    SecondaryButtonDown = 1;
    EXPECT_TRUE(player->IsJumpKeyDown());
    // In mode 6 with fire pressed, the same button counts as the throw while on the ground and as
    // the jump key again in the air.
    PlayerMode = 6;
    services.fire = true;
    OnGround(true);
    EXPECT_FALSE(player->IsJumpKeyDown());
    OnGround(false);
    EXPECT_TRUE(player->IsJumpKeyDown());
    // TearDown does not touch the mouse buttons, so the test lets go of the one it pressed.
    SecondaryButtonDown = 0;
}

TEST_F(C3DPlayerTest, landingWithTheKeyUpWalksAgain)
{
    player->MovementState = kAirborne;
    player->JumpPhase = 4;
    player->TurnRate = 12;
    OnGround(true);
    // One frame of slowing takes 35, so the player is still moving after the landing frame and
    // must show RUN rather than STOP.
    player->Speed = 100;
    Frame();
    EXPECT_EQ(player->MovementState, kWalking);
    EXPECT_EQ(player->JumpPhase, 0);
    EXPECT_FLOAT_EQ(player->TurnRate, 0.0f);
    EXPECT_TRUE(player->IsSequence("RUN"));
    EXPECT_NE(player->log.find("stopjet"), std::string::npos);
}

// ---- walking

TEST_F(C3DPlayerTest, walkSpeedRulesPerFrame)
{
    struct Case {
        const char* what;
        int key;       // held for every frame, 0 none
        int key2;
        int16_t mouseY;
        float start;
        int frames;
        float expected;
    };
    // Left with up gives 30 + 30 = 60 a frame, so 120 after two. Left alone gains 30 and loses 35,
    // which is held at 0. Backing takes 1.5 * 35 = 52.5 a frame, so 20 frames would reach -1050
    // but stop at -300, half of 600. Mouse forward 5 gives 5 * 16 = 80, and 100 would give 1600
    // but stops at 600.
    const Case cases[] = {
        {"up adds 30 a frame", 38, 0, 0, 0, 3, 90},
        {"up stops at 600", 38, 0, 0, 590, 2, 600},
        {"left with up adds twice", 37, 38, 0, 0, 2, 120},
        {"right with up adds twice", 39, 38, 0, 0, 1, 60},
        {"left alone is taken back by the slowing", 37, 0, 0, 0, 1, 0},
        {"no input takes 35 a frame", 0, 0, 0, 100, 2, 30},
        {"no input stops at 0", 0, 0, 0, 20, 1, 0},
        {"backing takes 52.5 a frame", 40, 0, 0, 0, 2, -105},
        {"backing never below half of the top speed", 40, 0, 0, 0, 20, -300},
        {"mouse back is backing", 0, 0, -31, 0, 20, -300},
        {"mouse forward adds 16 per unit", 0, 0, 5, 0, 1, 80},
        {"mouse forward stops at 600", 0, 0, 100, 0, 1, 600},
    };
    OnGround(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(KeyDown, 0, sizeof KeyDown);
        if (c.key)
            KeyDown[c.key] = 1;
        if (c.key2)
            KeyDown[c.key2] = 1;
        // Set for each row, zero included, because the fake keeps its value and would go on
        // pushing the mouse in the key rows.
        services.mouseY = c.mouseY;
        player->Speed = c.start;
        for (int i = 0; i < c.frames; ++i)
            player->UpdateCamera(kDt);
        EXPECT_FLOAT_EQ(player->Speed, c.expected);
    }
    EXPECT_TRUE(player->IsSequence("BACK"));
}

TEST_F(C3DPlayerTest, walkingVelocityFollowsTheHeadingAndHoldsToSlopes)
{
    OnGround(true);
    player->SetRotation(0, 90, 0);
    player->Speed = 200;
    player->GroundStep(kDt);
    const OMedia3DVector v = player->GetVelocity();
    EXPECT_NEAR(v.x, -200.0f, 0.5f);  // a quarter turn faces -x
    EXPECT_NEAR(v.z, 0.0f, 0.5f);
    // The downward part keeps the player pressed to a slope that falls away. It belongs to polygon
    // ground, as the second half shows.
    EXPECT_FLOAT_EQ(v.y, -250.0f);
    OnGround(true, false);
    // Clears the -250 of the first step, so that a y of 0 afterwards means the step added no
    // downward speed.
    player->SetVelocity(0, 0, 0);
    player->GroundStep(kDt);
    EXPECT_FLOAT_EQ(player->GetVelocity().y, 0.0f);  // off a polygon nothing holds it down
}

TEST_F(C3DPlayerTest, mouseTurnsAreClampedAndKeepTheirDirectionForAMoment)
{
    OnGround(true);
    // Positive mouse X turns left. The turn is held to 25 degrees in a frame, and the direction is
    // kept for 0.5 s after the mouse stops.
    services.mouseX = 100;  // left
    player->UpdateCamera(kDt);
    EXPECT_EQ(player->TurnDirection, -1);
    EXPECT_FLOAT_EQ(player->LeftHoldTime, 0.5f);
    EXPECT_FLOAT_EQ(player->Destination.y, 25.0f);
    services.mouseX = 0;
    player->UpdateCamera(kDt);
    EXPECT_EQ(player->TurnDirection, -1);  // still held
    // With the frame above this makes 31 still frames, 0.62 s, which is past the 0.5 s hold.
    for (int i = 0; i < 30; ++i)
        player->UpdateCamera(kDt);
    EXPECT_EQ(player->TurnDirection, 0);
}

TEST_F(C3DPlayerTest, idleAnimationsByTheDrawAndTheirLengths)
{
    struct Case {
        uint32_t random;  // 0..65535
        const char* anim;
        float seconds;
    };
    // 13094 and 13095 are the two sides of the border between no animation and SCRATCH. A draw
    // that picks nothing still sets IdleTime back to 0, so the wait begins again.
    const Case cases[] = {{0, "", 0}, {13094, "", 0}, {13095, "SCRATCH", 2.5f}, {26300, "PLAY", 4.8f}, {46000, "BUTTONS", 3.0f}};
    OnGround(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.random);
        player->SetSequence("STOP", 1);
        // An idle animation still marked as running would stand in the way of the next draw, so
        // the row starts with none.
        player->IdleAnim[0] = 0;
        // Long enough to bring on a draw in the very next WalkInput, without running the wait
        // itself.
        player->IdleTime = 10.0f;
        services.random = c.random;
        player->WalkInput(kDt);
        EXPECT_STREQ(player->IdleAnim, c.anim);
        EXPECT_FLOAT_EQ(player->IdleTime, 0.0f);
        if (!c.anim[0])
            continue;
        EXPECT_TRUE(player->IsSequence(c.anim));
        int frames = 0;
        while (player->IdleAnim[0] && frames < 1000) {
            player->WalkInput(kDt);
            ++frames;
        }
        EXPECT_NEAR(frames * kDt, c.seconds, 2.5f * kDt);
    }
    // Any input ends an idle animation at once.
    player->IdleTime = 10.0f;
    services.random = 46000;
    player->WalkInput(kDt);
    ASSERT_STREQ(player->IdleAnim, "BUTTONS");
    KeyDown[38] = 1;
    player->WalkInput(kDt);
    EXPECT_STREQ(player->IdleAnim, "");
}

// ---- climbing

struct ClimbWorld {
    // What the line probes answer. `topFree` is the reverse of the others: true means the high
    // probe hits nothing. The defaults describe a fence that can be climbed.
    bool topFree = true, leftHits = true, rightHits = true, centreHits = true;
};

TEST_F(C3DPlayerTest, fenceAndLadderAcceptance)
{
    struct Case {
        const char* what;
        int32_t material;
        ClimbWorld world;
        bool onPolygon;
        float runTime;
        int16_t state;
        const char* result;  // the animation after the contact
    };
    // A fence needs both side probes to hit and the top one to be free. A ladder asks only for the
    // centre probe: it is taken with the other three failing and refused with just the centre
    // open. Exactly 3 s of RunTime is still too early, and 60 to 69 are fence materials where 70
    // is not.
    const Case cases[] = {
        {"fence", 65, {}, true, 4, kWalking, "FENCE"},
        {"fence blocked above", 60, {false, true, true, true}, true, 4, kWalking, "STOP"},
        {"fence, left probe open", 69, {true, false, true, true}, true, 4, kWalking, "STOP"},
        {"fence, right probe open", 62, {true, true, false, true}, true, 4, kWalking, "STOP"},
        {"fence off a polygon", 61, {}, false, 4, kWalking, "STOP"},
        {"fence in the first 3 s", 61, {}, true, 3, kWalking, "STOP"},
        {"fence while airborne", 61, {}, true, 4, kAirborne, "STOP"},
        {"ladder", 180, {false, false, false, true}, true, 4, kWalking, "LADDER"},
        {"ladder, centre open", 180, {true, true, true, false}, true, 4, kWalking, "STOP"},
        {"ladder off a polygon", 180, {}, false, 4, kWalking, "STOP"},
        {"other material", 70, {}, true, 4, kWalking, "STOP"},
    };
    OMedia3DPolygon polygon;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted climb sets the lock and turns world collision off, so both are put back or
        // the next row would start in the middle of a climb.
        ControlLock = 0;
        player->SetDesignCollidesWithWorld(true);
        player->SetPosition(0, 0, 0);
        player->SetRotation(0, 0, 0);
        player->SetSequence("STOP", 1);
        player->MovementState = c.state;
        player->RunTime = c.runTime;
        OnGround(true, c.onPolygon);
        omt_Ref<OMedia3DMaterial> m(new OMedia3DMaterial);
        m->set_db_record(c.material, "m");
        polygon.set_material(m.get());
        // Copied so that the probe function keeps its own answers and does not refer to the row.
        const ClimbWorld w = c.world;
        services.lineHits = [w](const OMedia3DVector& from, const OMedia3DVector&, OMedia3DVector&) {
            // Probes are told apart by where they start, which works because the player stands at
            // the origin with no rotation. Height is tested first, so a high probe is not taken
            // for a side one.
            if (from.y > 300)
                return !w.topFree;
            if (from.x > 5)
                return w.leftHits;
            if (from.x < -5)
                return w.rightHits;
            return w.centreHits;
        };
        // The wall lies ahead at +x: its normal points back along -x.
        player->HitSurface({-1, 0, 0, 0}, &polygon);
        EXPECT_STREQ(player->GetAnimName(), c.result);
        if (std::strcmp(c.result, "STOP") == 0) {
            EXPECT_EQ(ControlLock, 0);
            continue;
        }
        EXPECT_EQ(ControlLock, 1);
        EXPECT_FALSE(player->GetCollidesWithWorld());
        EXPECT_FLOAT_EQ(player->ClimbTimer, 5.0f);
        EXPECT_FLOAT_EQ(player->RunTime, 0.0f);
        // Faces the wall (+x is three quarters of a turn) and steps 25 toward it.
        EXPECT_NEAR(player->GetRotation().y, 270.0f, 0.1f);
        EXPECT_NEAR(player->GetPosition().x, 25.0f, 0.1f);
        // The player stood at y 0, so these are the climb heights. The end lies at x 175, which is
        // 150 beyond the 25 already stepped.
        EXPECT_NEAR(player->ClimbEnd.y, c.material == 180 ? 800.0f : 320.0f, 0.1f);
        EXPECT_NEAR(player->ClimbEnd.x, 175.0f, 0.1f);
        EXPECT_FLOAT_EQ(player->CameraRiseTimer, c.material == 180 ? 6.0f : 4.0f);
    }
}

// The probe function hits below y 300 and is free above, which suits a fence and a ladder alike,
// so the polygon flag alone decides the result.
TEST_F(C3DPlayerTest, duringTheMovesSweepTheLastGroundPolygonCountsAsStandingForAClimb)
{
    // The move clears the on-ground flag before its wall sweep and sets it again at its ground
    // snap, so the wall contact arrives with the flag down and the last ground polygon kept.
    services.lineHits = [](const OMedia3DVector& from, const OMedia3DVector&, OMedia3DVector&) { return from.y < 300; };
    OMedia3DPolygon polygon;
    for (int32_t material : {65, 180}) {
        for (bool polygonKept : {true, false}) {
            SCOPED_TRACE(std::to_string(material) + (polygonKept ? " on its last polygon" : " off any polygon"));
            ControlLock = 0;
            player->SetDesignCollidesWithWorld(true);
            player->SetPosition(0, 0, 0);
            player->SetRotation(0, 0, 0);
            player->SetSequence("STOP", 1);
            player->MovementState = kWalking;
            player->RunTime = 4;
            // The two flags are set one by one because OnGround(false) would drop the polygon as
            // well, and the kept polygon is the case under test.
            player->SetOnGround(false);
            player->SetGroundPolygon(polygonKept ? 1 : 0);
            omt_Ref<OMedia3DMaterial> m(new OMedia3DMaterial);
            m->set_db_record(material, "m");
            polygon.set_material(m.get());
            player->HitSurface({-1, 0, 0, 0}, &polygon);
            EXPECT_STREQ(player->GetAnimName(), !polygonKept ? "STOP" : material == 180 ? "LADDER" : "FENCE");
            EXPECT_EQ(ControlLock, polygonKept ? 1 : 0);
        }
    }
}

TEST_F(C3DPlayerTest, aClimbEndsAfterFiveSecondsAtItsEnd)
{
    OMedia3DPolygon polygon;
    omt_Ref<OMedia3DMaterial> m(new OMedia3DMaterial);
    m->set_db_record(180, "ladder");
    polygon.set_material(m.get());
    // Every probe hits, the high one too. That would refuse a fence but not a ladder, which does
    // not ask for a free top.
    services.lineHits = [](const OMedia3DVector&, const OMedia3DVector&, OMedia3DVector&) { return true; };
    OnGround(true);
    player->RunTime = 4;
    player->HitSurface({-1, 0, 0, 0}, &polygon);
    ASSERT_TRUE(player->IsSequence("LADDER"));
    ASSERT_EQ(services.sounds.size(), 1u);
    EXPECT_EQ(services.sounds[0].id, 143);
    // Copied before the frames run, so that the final position is compared with the end chosen at
    // the start of the climb.
    const OMedia3DVector end = player->ClimbEnd;
    int frames = 0;
    while (ControlLock && frames < 1000) {
        Frame();
        ++frames;
    }
    EXPECT_NEAR(frames * kDt, 5.0f, 1.01f * kDt);
    EXPECT_TRUE(player->IsSequence("STOP"));
    EXPECT_FLOAT_EQ(player->GetPosition().y, end.y);
    EXPECT_TRUE(player->GetCollidesWithWorld());
    // A ladder starts this timer at 6 s and the climb takes 5 s, so about 1 s would be left. The
    // end of the climb must clear it.
    EXPECT_FLOAT_EQ(player->CameraRiseTimer, 0.0f);
    EXPECT_FLOAT_EQ(player->ClimbTimer, 0.0f);
    // A second ladder contact right after is ignored for 3 s (the climb restarted the clock).
    EXPECT_LT(player->RunTime, 3.0f + 2 * kDt + 5.0f);
}

TEST_F(C3DPlayerTest, theCameraRisesDuringAClimbAndTheMouseIsDropped)
{
    player->CameraRiseTimer = 0.1f;
    player->CameraPosition = {0, 100, 0, 1};
    services.mouseX = 50;
    player->UpdateCamera(kDt);
    EXPECT_FLOAT_EQ(player->CameraPosition.y, 103.0f);
    EXPECT_EQ(player->MouseX, 0);
    // With the frame above this is 0.22 s against a timer of 0.1 s, so it must have stopped at
    // exactly 0 and not gone below.
    for (int i = 0; i < 10; ++i)
        player->UpdateCamera(kDt);
    EXPECT_FLOAT_EQ(player->CameraRiseTimer, 0.0f);
}

// ---- damage materials

TEST_F(C3DPlayerTest, damagingMaterialsActOnlyAfterThreeSeconds)
{
    struct Case {
        int32_t material;
        float runTime;
        const char* log;
    };
    // The rows pin the ends of the ranges: 110 and 119 give the small hit, 120 and 129 the
    // knock-back, while 109 and 130 do nothing. Materials 125 and 115 stay quiet only because
    // their RunTime is not above 3 s.
    const Case cases[] = {{120, 4, "knock "}, {129, 4, "knock "}, {110, 4, "small "}, {119, 3.5f, "small "},
                          {125, 3, ""},       {115, 1, ""},       {130, 4, ""},       {109, 4, ""}};
    OMedia3DPolygon polygon;
    // Climbs need the walking state, so being airborne leaves the damage rules alone to act. It
    // also shows that damage does not wait for walking.
    player->MovementState = kAirborne;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        omt_Ref<OMedia3DMaterial> m(new OMedia3DMaterial);
        m->set_db_record(c.material, "m");
        polygon.set_material(m.get());
        player->log.clear();
        player->RunTime = c.runTime;
        player->HitSurface({0, 0, 1, 0}, &polygon);
        EXPECT_EQ(player->log, c.log);
    }
}

// ---- animation states

TEST_F(C3DPlayerTest, heldStatesRefuseEveryOtherState)
{
    for (const char* held : {"HIT", "SPLAT", "FENCE", "LADDER", "SWING"}) {
        SCOPED_TRACE(held);
        // SetSequence puts the animation in directly, past the refusal that SetAnimState makes, so
        // each held state can be entered even while another is held.
        player->SetSequence(held, 0);
        player->SetAnimState("RUN");
        player->SetAnimState("STOP");
        EXPECT_TRUE(player->IsSequence(held));
    }
    // Their ends leave them: SPLAT and HIT to STOP.
    player->SetSequence("SPLAT", 0);
    player->OnAnimEnded();
    EXPECT_TRUE(player->IsSequence("STOP"));
    // The end of HIT must also give the controls back, so the lock is set first to make the check
    // mean something.
    ControlLock = 1;
    player->SetSequence("HIT", 0);
    player->OnAnimEnded();
    EXPECT_TRUE(player->IsSequence("STOP"));
    EXPECT_EQ(ControlLock, 0);
}

TEST_F(C3DPlayerTest, statesWhileBackingAreOnlyTheMovingOnes)
{
    player->SetSequence("RUN", 1);
    // A negative Speed means backing. STOP is then refused and RUN stays, BACK is accepted, and at
    // Speed 0 the other states are open again.
    player->Speed = -10;
    player->SetAnimState("STOP");
    EXPECT_TRUE(player->IsSequence("RUN"));
    player->SetAnimState("BACK");
    EXPECT_TRUE(player->IsSequence("BACK"));
    player->Speed = 0;
    player->SetAnimState("LEFT");
    EXPECT_TRUE(player->IsSequence("LEFT"));
}

// ---- camera

TEST_F(C3DPlayerTest, pushBackPutsTheCameraThreeQuartersToTheWallAndSpeedsItUp)
{
    const OMedia3DVector lookAt{0, 80, 0, 1};
    OMedia3DVector camera{0, 200, -350, 1};
    // With no hit the wanted position comes back unchanged. The same variable is both input and
    // output, so the second call starts from it as it was.
    EXPECT_FLOAT_EQ(player->PushBack(lookAt, camera), 1.0f);
    EXPECT_FLOAT_EQ(camera.z, -350.0f);

    services.lineHits = [](const OMedia3DVector&, const OMedia3DVector&, OMedia3DVector& hit) {
        hit = {0, 160, -200, 1};
        return true;
    };
    EXPECT_FLOAT_EQ(player->PushBack(lookAt, camera), 1.5f);
    EXPECT_FLOAT_EQ(camera.x, 0.0f);
    // Measured from the look-at point, not from the origin: 80 + 0.75 * (160 - 80) = 140, and z is
    // 0.75 * -200 = -150.
    EXPECT_FLOAT_EQ(camera.y, 80.0f + 0.75f * 80.0f);
    EXPECT_FLOAT_EQ(camera.z, -150.0f);
}

TEST_F(C3DPlayerTest, theWalkingCameraFollowsWithItsGainsAndTheWallFactor)
{
    OnGround(true);
    player->SetPosition(0, 0, 0);
    // Starting at the origin makes the distance to go equal to the camera offset. One frame covers
    // 200 * 1.2 * 0.02 = 4.8 up and 350 * 1.6 * 0.02 = 11.2 back.
    player->CameraPosition = {0, 0, 0, 1};
    player->UpdateCamera(kDt);
    EXPECT_NEAR(player->CameraPosition.y, 200.0f * 1.2f * kDt, 1e-3f);
    EXPECT_NEAR(player->CameraPosition.z, -350.0f * 1.6f * kDt, 1e-3f);

    services.lineHits = [](const OMedia3DVector& from, const OMedia3DVector& to, OMedia3DVector& hit) {
        hit = from + (to - from) * 0.5f;
        return true;
    };
    player->CameraPosition = {0, 0, 0, 1};
    player->UpdateCamera(kDt);
    // Three quarters of half the way, followed 1.5 times as fast.
    EXPECT_NEAR(player->CameraPosition.z, -350.0f * 0.375f * 1.6f * 1.5f * kDt, 1e-2f);
}

TEST_F(C3DPlayerTest, viewLocalToWorldTurnsByHeadingPlusTurnRate)
{
    player->SetPosition(10, 20, 30);
    player->SetRotation(0, 80, 0);
    player->TurnRate = 10;  // 90 in all: +z goes to -x
    const OMedia3DVector p = player->ViewLocalToWorld(0, 5, 100);
    EXPECT_NEAR(p.x, 10.0f - 100.0f, 0.1f);
    EXPECT_NEAR(p.y, 25.0f, 0.01f);
    EXPECT_NEAR(p.z, 30.0f, 0.1f);
    EXPECT_FLOAT_EQ(p.w, 1.0f);
    player->SetRotation(0, 0, 0);
    player->TurnRate = -90;  // a negative sum wraps to 270
    const OMedia3DVector q = player->ViewLocalToWorld(0, 0, 100);
    EXPECT_NEAR(q.x, 10.0f + 100.0f, 0.1f);
    // The roll turns (x, y) first.
    player->TurnRate = 0;
    // A roll of 90 takes (10, 0) to (0, -10), so x stays at the player's own 10 and y drops to 10.
    player->SetRotation(0, 0, 90);
    const OMedia3DVector r = player->ViewLocalToWorld(10, 0, 0);
    EXPECT_NEAR(r.x, 10.0f, 0.1f);
    EXPECT_NEAR(r.y, 20.0f - 10.0f, 0.1f);
}

TEST_F(C3DPlayerTest, highAboveGroundProbesSeventyAhead)
{
    // The hit is placed relative to the start of the probe, so the depth alone is compared: 71
    // below counts as high and 70 does not. The airborne check uses the same 71 and must still
    // answer false.
    services.probeHits = [](const OMedia3DVector& from, const OMedia3DVector&, OMedia3DVector& hit) {
        hit = {from.x, from.y - 71, from.z, 1};
        return true;
    };
    EXPECT_TRUE(player->IsHighAboveGround());
    player->MovementState = kAirborne;
    EXPECT_FALSE(player->IsHighAboveGround());
    player->MovementState = kWalking;
    services.probeHits = [](const OMedia3DVector& from, const OMedia3DVector&, OMedia3DVector& hit) {
        hit = {from.x, from.y - 70, from.z, 1};
        return true;
    };
    EXPECT_FALSE(player->IsHighAboveGround());
}

// ---- bubble and air input

TEST_F(C3DPlayerTest, theBubbleBouncesOrLeapsOnLanding)
{
    player->MovementState = kInBubble;
    OnGround(true);
    player->Speed = 100;
    // The ground flag is left up between the two calls, so each counts as a landing and runs the
    // hook. The first halves Speed and bounces at 300; with the jump key down the second leaps at
    // 900.
    player->BubbleStep(kDt);
    EXPECT_FLOAT_EQ(player->Speed, 50.0f);
    EXPECT_FLOAT_EQ(player->GetVelocity().y, 300.0f);
    KeyDown[45] = 1;
    player->BubbleStep(kDt);
    EXPECT_FLOAT_EQ(player->GetVelocity().y, 900.0f);
    // One sound after two landings: the plain bounce is silent and the leap plays 106.
    ASSERT_EQ(services.sounds.size(), 1u);
    EXPECT_EQ(services.sounds[0].id, 106);
    EXPECT_EQ(player->log, "bubble bubble ");
}

TEST_F(C3DPlayerTest, airInputTiltsAndClampsTheTurn)
{
    player->MovementState = kAirborne;
    OnGround(false);
    KeyDown[37] = 1;
    KeyDown[38] = 1;
    // A full second of input, enough for the turn, the tilt and the speed to reach their limits.
    for (int i = 0; i < 50; ++i)
        player->AirInput(kDt);
    EXPECT_FLOAT_EQ(player->TurnRate, 30.0f);
    EXPECT_FLOAT_EQ(player->Destination.x, -40.0f);
    // In the air the lean equals the turn rate with its sign reversed. In the bubble it is a
    // quarter of it: the turn is cut from 80 to 50, and 50 / 4 = 12.5.
    EXPECT_FLOAT_EQ(player->Destination.z, -30.0f);
    EXPECT_FLOAT_EQ(player->Speed, 600.0f);
    player->MovementState = kInBubble;
    player->TurnRate = 80;
    player->AirInput(kDt);
    EXPECT_FLOAT_EQ(player->TurnRate, 50.0f);
    EXPECT_FLOAT_EQ(player->Destination.z, -12.5f);
}

}  // namespace
