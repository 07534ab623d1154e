/*
 * Drives a real C3DTobin through his gadgets in a small scene and checks the state, sounds,
 * service calls and energy that result. The fixture builds the player, the game and a recording
 * service object, and each test then sets the shared globals (keys, buttons, PlayerMode, Energy,
 * CameraTarget, the hook's variables) and steps the player by a fixed time. SelectGadget and
 * LeaveGadget change the mode, while UpdateCamera, UpdateCloak and SwingStep carry out the work of
 * one frame. Line hits, slides, pickups and the fire button are fed in through the services, so a
 * test must set them before the step that reads them. The last tests run a plain CPlayerServices
 * instead, to check its own pickup and enemy rules.
 */
#include "game/player/Gadgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/characters/Enemy.h"
#include "game/core/Application.h"
#include "game/levels/GameType.h"
#include "game/objects/SceneTestSupport.h"
#include "game/physics/Physics.h"
#include "game/player/3DTobin.h"
#include "game/player/FakePlayerServices.h"
#include "game/player/GadgetModels.h"
#include "game/player/GadgetSprites.h"
#include "game/player/PlayerScore.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

using namespace scene_test;

namespace {
// Fifty steps make one second. The loop counts in the tests are worked out from this value, so
// changing it shifts the times they stand for.
constexpr float kDt = 0.02f;

// Packs four characters with the first in the highest byte, so "LV1A" gives 0x4C563141. Each
// character passes through uint8_t first, or a negative char would spread its sign bits over the
// higher bytes. The string must have at least four characters.
int32_t Code(const char* c)
{
    return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
                   uint32_t(uint8_t(c[3])));
}

// An object of the game with a class name and a tag of its choosing (dog, scooter, rocket, enemy).
class CNamedObject : public CTaskObject {
public:
    CNamedObject(const char* typeName, const char* tag)
    {
        SetTypeName(typeName);
        CopyName(ObjectTag, tag);
    }
    void StopMotion() override { ++stops; }
    int stops = 0;
};

// The real gadget objects; a stand-in rocket ship; no HUD.
class CGadgetServices : public CFakePlayerServices {
public:
    // Decides which parts the player gets: no menu, a simple named object for the rocket ship, and
    // CPlayerServices' own choice for the rest.
    CGameObject* CreatePart(EPlayerPart part) override
    {
        if (part == EPlayerPart::InGameMenu)
            return nullptr;
        if (part == EPlayerPart::RocketShip)
            return withRocket ? new CNamedObject("C3DRocketShip", "ROCKET") : nullptr;
        // The qualified call goes straight to CPlayerServices, so an override in the fake class
        // between them is not used.
        return CPlayerServices::CreatePart(part);
    }
    // Recorded in the same text form as the fake's other calls, so that Called() can look for it.
    void SetRocketThrustSound(CGameObject*, int32_t level) override { calls.push_back("thrust " + std::to_string(level)); }
    bool withRocket = true;
};

class GadgetsTest : public SceneTest {
protected:
    GadgetsTest() : SceneTest("gadgets") {}
    void SetUp() override
    {
        // The scene comes up first; the globals are then cleared because they outlive a test, and
        // a key or lock left over from an earlier one would change the input rules.
        SceneTest::SetUp();
        ResetTaskListForTest();
        std::memset(KeyDown, 0, sizeof KeyDown);
        PrimaryButtonDown = SecondaryButtonDown = 0;
        ControlLock = 0;
        KeyLatch = 0;
        CPhysics::Gravity = {0, -800, 0, 0};
        // The makers must be in place before PostLoad, since the dog is read from the player right
        // after it.
        services.makeDog = [] { return new CNamedObject("C3DRusko", "RUSKO"); };
        services.makeScooter = [] { return new CNamedObject("C3DJeep", "SCOOTER"); };
        services.realFlame = true;
        // The picture is written before the player is built, so that it is there whenever he loads
        // it.
        WritePng("png/tobiarvo.png", 8, 8, 0xFFFFFFFFu);
        tobin = new C3DTobin;
        game = new CGameType;
        // Makes the game current and hands the player the control before PostLoad runs.
        InLevel("LV1A");
        tobin->PostLoad();
        dog = tobin->RobotDog;
        tobin->SetPosition(0, 0, 0);
        tobin->SetRotation(0, 0, 0);
        tobin->SetOnGround(true);
        // A set latch would stand for a fire button already used, so each test begins with it
        // clear.
        tobin->FireLatch = 0;
        Energy = 50.0f;
        Score = 0;
        // State 1 makes item 3 usable. The shrink ray and the fall rescue both depend on it, and
        // tests set 4 to take it away.
        services.items[{0, 3}] = 1;
        // Cleared last, so that a test sees the calls and sounds of its own steps and not those of
        // the loading.
        services.calls.clear();
        services.sounds.clear();
    }
    void TearDown() override
    {
        // The globals that point at this test's objects are set to null before the scene is taken
        // down, so none of them is left pointing at an object that has gone.
        ControlLock = 0;
        KeyLatch = 0;
        CurrentGame = nullptr;
        CameraTarget = nullptr;
        ThePlayer = nullptr;
        PlayerMode = -1;
        SceneTest::TearDown();
        ResetTaskListForTest();
    }
    // The level code goes into the game before the game becomes current. CameraTarget is what
    // decides who has the control, so this also puts the player in charge.
    void InLevel(const char* code)
    {
        game->SetTypeCode(Code(code));
        CurrentGame = game;
        CameraTarget = tobin;
    }
    // Compares the whole text, so "icon 1" is not found in "icon 10". The order and the number of
    // the calls are not looked at.
    bool Called(const std::string& call) const
    {
        for (const std::string& c : services.calls)
            if (c == call)
                return true;
        return false;
    }
    bool Played(int32_t id) const
    {
        for (const auto& s : services.sounds)
            if (s.id == id)
                return true;
        return false;
    }
    C3DBubble* Bubble() const { return dynamic_cast<C3DBubble*>(tobin->Bubble); }
    // A null pointer, or an object that is not an OMediaElement, counts as not shown. A check that
    // something is hidden therefore also holds when the object does not exist.
    static bool Shown(CGameObject* o)
    {
        auto* e = dynamic_cast<OMediaElement*>(o);
        return e && !e->hidden();
    }
    /// An enemy of the shrink ray's kind at `degrees` off the player's heading, `distance` away
    /// and `dy` above him.
    CNamedObject* Enemy(float degrees, float distance, float dy, const char* tag = "GOBLIN", const char* type = "C3DEnemy")
    {
        auto* e = new CNamedObject(type, tag);
        // The angle is taken from the player's present heading, so he must be turned before this
        // is called. Heading 0 looks along +z and heading 90 along -x: at 90 with a distance of
        // 800 the enemy stands at x - 800.
        const float yaw = (tobin->GetRotation().y + degrees) * 3.14159265f / 180.0f;
        const OMedia3DVector p = tobin->GetPosition();
        e->SetPosition(p.x - std::sin(yaw) * distance, p.y + dy, p.z + std::cos(yaw) * distance);
        // The fake services answer from this set; an enemy that is not in it is left alone by the
        // ray.
        services.shrinkable.insert(e);
        return e;
    }

    CGadgetServices services;
    C3DTobin* tobin = nullptr;
    CGameType* game = nullptr;
    CGameObject* dog = nullptr;
};
}  // namespace

// ---- the free input rules

TEST_F(GadgetsTest, fireAndJumpFollowTheirKeysButtonsLockAndMode)
{
    struct Row {
        int key;          // 0: the button instead
        bool primary, secondary, lock, pickupsKey;
        int32_t mode;
        bool fire, jump;
    };
    // Fire depends on the lock and on its own keys, not on the mode. Jump is refused in modes 1, 4
    // and 5 and with the pickups key down, and allowed in modes -1, 0, 2, 3, 6 and 7.
    const Row rows[] = {
        {13, false, false, false, false, -1, true, false},  {17, false, false, false, false, -1, true, false},
        {0, true, false, false, false, -1, true, false},    {13, false, false, true, false, -1, false, false},
        {0, true, false, true, false, 2, false, false},     {45, false, false, false, false, -1, false, true},
        {96, false, false, false, false, 0, false, true},   {0, false, true, false, false, 7, false, true},
        {45, false, false, false, false, 3, false, true},   {45, false, false, false, false, 6, false, true},
        {45, false, false, false, false, 2, false, true},   {45, false, false, false, false, 1, false, false},
        {45, false, false, false, false, 4, false, false},  {0, false, true, false, false, 5, false, false},
        {45, false, false, false, true, -1, false, false},  {0, false, false, false, false, -1, false, false},
    };
    for (const Row& r : rows) {
        // One key left down from the row before would be enough to make the next row fire or jump.
        std::memset(KeyDown, 0, sizeof KeyDown);
        if (r.key)
            KeyDown[r.key] = 1;
        // 73 is the letter I, the pickups key. It is set apart from the row's own key so that a
        // row can hold it together with Insert and show that it blocks the jump.
        KeyDown[73] = r.pickupsKey;
        PrimaryButtonDown = r.primary;
        SecondaryButtonDown = r.secondary;
        ControlLock = r.lock;
        PlayerMode = r.mode;
        EXPECT_EQ(IsFirePressed(), r.fire) << "key " << r.key << " mode " << r.mode;
        EXPECT_EQ(IsJumpPressed(), r.jump) << "key " << r.key << " mode " << r.mode;
    }
}

// Checks two objects of different kinds, the player from the set-up and one made here, so a freeze
// that reached just the player would fail.
TEST_F(GadgetsTest, freezeAllObjectsSetsAndClearsEveryObjectsFrozenByte)
{
    auto* other = new CNamedObject("C3DThing", "THING");
    FreezeAllObjects(true);
    EXPECT_EQ(tobin->Frozen, 1);
    EXPECT_EQ(other->Frozen, 1);
    FreezeAllObjects(false);
    EXPECT_EQ(tobin->Frozen, 0);
    EXPECT_EQ(other->Frozen, 0);
}

TEST_F(GadgetsTest, theSharedHelpersGuardZeroVectorsAndWrapYaw)
{
    // Dividing by a length of zero would give NaN, which is why the zero vector has to come back
    // unchanged.
    EXPECT_EQ(UnitOrZero({0, 0, 0, 0}), OMedia3DVector(0, 0, 0, 0));
    // The 3-4-5 triangle: the length is 5, so the parts are 3/5 and 4/5.
    const OMedia3DVector u = UnitOrZero({3, 0, 4, 0});
    EXPECT_FLOAT_EQ(u.x, 0.6f);
    EXPECT_FLOAT_EQ(u.z, 0.8f);
    // The plain differences are 358 and -356. Wrapped by one turn they become -2 and 4, the short
    // way round with its sign kept.
    EXPECT_NEAR(YawDifference(359.0f, 1.0f), -2.0f, 1e-4f);
    EXPECT_NEAR(YawDifference(2.0f, 358.0f), 4.0f, 1e-4f);
    // The yaw of a direction is the player's own: what lies ahead of him has his heading.
    for (float heading : {0.0f, 30.0f, 181.0f, 359.5f}) {
        tobin->SetRotation(0, heading, 0);
        // A point 100 ahead, less his position, leaves the pure direction. The comparison goes
        // through YawDifference because 359.5 and -0.5 are the same heading.
        const OMedia3DVector ahead = tobin->CGameObject::LocalToWorld(0, 0, 100) - tobin->GetPosition();
        EXPECT_NEAR(YawDifference(YawToward(ahead), heading), 0.0f, 0.1f) << heading;
    }
}

// ---- choosing and leaving

TEST_F(GadgetsTest, selectingAndLeavingEachModeSetsItsStateSpeedCameraAndDog)
{
    struct Row {
        int32_t gadget;
        int32_t mode;
        int16_t movement;
        float maxSpeed;
        float cameraY;  // CameraOffset.y after the choice
        float lookAtY;  // LookAtOffset.y after the choice
        bool dogShown;
        int16_t movementAfter;  // after leaving
        float maxSpeedAfter;
    };
    // The reset comes first, so the two base heights are the ones a reset produces. LeaveGadget is
    // held to the same values below.
    tobin->ResetCamera();
    const float y0 = tobin->CameraOffset.y, l0 = tobin->LookAtOffset.y;
    // Gadget 3 has no mode of its own and ends at -1. Of the others, only gadget 0 changes the
    // movement state and the top speed on being chosen, and only gadget 1 leaves him airborne.
    // Gadget 6 adds 30 to the camera height, while gadget 7 puts in fixed heights.
    const Row rows[] = {
        {0, 0, kInBubble, 1350.0f, y0, l0, true, kWalking, 650.0f},
        {1, 1, kWalking, 600.0f, y0, l0, false, kAirborne, 600.0f},
        {2, 2, kWalking, 600.0f, y0, l0, false, kWalking, 600.0f},
        {3, -1, kWalking, 600.0f, y0, l0, true, kWalking, 600.0f},
        {4, 4, kWalking, 600.0f, y0, l0, false, kWalking, 600.0f},
        {5, 5, kWalking, 600.0f, y0, l0, true, kWalking, 600.0f},
        {6, 6, kWalking, 600.0f, y0 + 30.0f, l0, false, kWalking, 600.0f},
        {7, 7, kWalking, 600.0f, 50.0f, 150.0f, false, kWalking, 600.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gadget);
        // Every row starts from walking at 600. That is how the bubble's 650 after leaving shows
        // itself to be a value set by LeaveGadget, not the earlier speed restored.
        tobin->MovementState = kWalking;
        tobin->MaxSpeed = 600.0f;
        tobin->ResetCamera();
        // The dog is made visible and solid again because several gadgets hide it, and the row
        // would otherwise pass or fail on what the last one left.
        dog->SetCollisionEnabled(true);
        services.ShowPart(dog, true);
        services.calls.clear();
        CameraTarget = tobin;
        tobin->SelectGadget(r.gadget);
        EXPECT_EQ(PlayerMode, r.mode);
        EXPECT_EQ(tobin->MovementState, r.movement);
        EXPECT_FLOAT_EQ(tobin->MaxSpeed, r.maxSpeed);
        EXPECT_FLOAT_EQ(tobin->CameraOffset.y, r.cameraY);
        EXPECT_FLOAT_EQ(tobin->LookAtOffset.y, r.lookAtY);
        EXPECT_EQ(dog->GetCollisionEnabled(), r.dogShown);
        // The icon call is demanded only when the player has a menu object; the test with the HUD
        // checks it in full.
        EXPECT_TRUE(Called("icon " + std::to_string(r.gadget)) || !tobin->InGameMenu);
        if (r.gadget == 1) {
            EXPECT_EQ(CameraTarget, tobin->RocketShip);
        }
        if (r.gadget == 5) {
            EXPECT_EQ(CameraTarget, dog);
            EXPECT_TRUE(Called("dog controlled"));
        }
        tobin->LeaveGadget();
        EXPECT_EQ(PlayerMode, -1);
        EXPECT_EQ(tobin->MovementState, r.movementAfter);
        EXPECT_FLOAT_EQ(tobin->MaxSpeed, r.maxSpeedAfter);
        EXPECT_TRUE(dog->GetCollisionEnabled());
        EXPECT_FLOAT_EQ(tobin->CameraOffset.y, y0) << "the camera reset";
        EXPECT_FLOAT_EQ(tobin->LookAtOffset.y, l0);
        EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin)) << "he has the control back";
        // Let the bubble finish popping before the next row.
        for (int i = 0; i < 60; ++i)
            tobin->Bubble->Update(kDt);
    }
    // His size is looked at once at the end, after every gadget has been taken up and put away.
    EXPECT_FLOAT_EQ(tobin->GetDesignRadius(), 60.0f);
    EXPECT_FLOAT_EQ(tobin->GetDesignGroundOffsetFactor(), 1.265f);
}

// The control goes back to the player only if CameraTarget is still the dog when the gadget is
// left. Both ways of leaving end the dog's mode, but just the first may change who is in charge.
TEST_F(GadgetsTest, leavingTheDogGivesTheControlBackOnlyWhenTheDogHadIt)
{
    // Left for another gadget: he steers again, not the hidden dog.
    tobin->SelectGadget(5);
    // Without this the check after leaving would prove nothing, since the player would have had
    // the control all along.
    ASSERT_EQ(CameraTarget, dog);
    tobin->LeaveGadget();
    tobin->SelectGadget(2);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin));
    EXPECT_FALSE(Shown(dog));
    tobin->LeaveGadget();

    // Left while a cut-scene holds the control: the scene keeps it.
    tobin->SelectGadget(5);
    // Takes the control from the dog as a cut-scene does, with nobody in charge.
    game->SetCameraTarget(nullptr);
    tobin->LeaveGadget();
    EXPECT_EQ(CameraTarget, nullptr);
    // The dog is told to follow again even though the control stays where the scene put it.
    EXPECT_TRUE(Called("dog follows"));
}

TEST_F(GadgetsTest, withTheHudAChoiceMarksItsIconAndShowsThePanelForTenSeconds)
{
    struct Row {
        bool hud, menuOpen, controlled;
        int32_t gadget;
        bool icon;
        float helpTimer;
    };
    // The icon needs just the HUD. The ten seconds need more: the menu closed, the player in
    // control, and a gadget other than 3 or -1. The row with 8 shows that the panel is not limited
    // to gadgets 0 to 7.
    const Row rows[] = {
        {true, false, true, 2, true, 10.0f},   {true, false, true, 7, true, 10.0f},
        {true, false, true, 8, true, 10.0f},   {true, false, true, 3, true, 0.0f},
        {true, false, true, -1, true, 0.0f},   {true, true, true, 2, true, 0.0f},
        {true, false, false, 2, true, 0.0f},   {false, false, true, 2, false, 0.0f},
    };
    // This object lives on the stack while the player outlives the test body, so his pointer to it
    // has to be cleared before the function ends.
    CNamedObject hud("C2DInGameMenu", "HUD");
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.gadget) + (r.hud ? " hud" : "") + (r.menuOpen ? " menu" : "") +
                     (r.controlled ? " controlled" : ""));
        tobin->InGameMenu = r.hud ? &hud : nullptr;
        services.menuOpen = r.menuOpen;
        CameraTarget = r.controlled ? tobin : nullptr;
        tobin->HelpTimer = 0.0f;
        services.calls.clear();
        tobin->SelectGadget(r.gadget);
        EXPECT_EQ(Called("icon " + std::to_string(r.gadget)), r.icon);
        EXPECT_FLOAT_EQ(tobin->HelpTimer, r.helpTimer);
        // The control is given back before leaving, so that every row leaves its gadget from the
        // same state.
        CameraTarget = tobin;
        tobin->LeaveGadget();
    }
    tobin->InGameMenu = nullptr;
    services.menuOpen = false;
}

TEST_F(GadgetsTest, withNoEnergyTheBubbleAndCloakAreRefusedUnlessGadgetsAreFree)
{
    struct Row {
        int32_t gadget;
        float energy;
        bool free;
        int32_t mode;
    };
    // The first two rows end at -1 although the mode was 6 before: a refused choice still leaves
    // the gadget in use. One unit of energy is enough to start, and gadgets 6 and 7 start with
    // none.
    const Row rows[] = {{0, 0, false, -1}, {2, 0, false, -1}, {0, 0, true, 0},  {2, 0, true, 2},
                        {0, 1, false, 0},  {2, 1, false, 2},  {6, 0, false, 6}, {7, 0, false, 7}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gadget);
        Energy = r.energy;
        tobin->FreeGadgets = r.free;
        PlayerMode = 6;  // a mode the refusal leaves
        tobin->SelectGadget(r.gadget);
        EXPECT_EQ(PlayerMode, r.mode);
        tobin->LeaveGadget();
        for (int i = 0; i < 60; ++i)
            tobin->Bubble->Update(kDt);
    }
    // Gadget 7 has just been accepted with no energy, so here the lock alone can be what keeps the
    // mode at -1.
    tobin->GadgetLock = 1;
    tobin->SelectGadget(7);
    EXPECT_EQ(PlayerMode, -1) << "no gadget while locked";
}

TEST_F(GadgetsTest, theBonusTokenOpensEachGadgetsBonusLevelAndIsPutBack)
{
    // The number in the file name is the gadget's plus one, so 2 opens vr03. No gadget at all (-1)
    // opens the same level as gadget 3.
    const std::pair<int32_t, const char*> rows[] = {{0, "vr01.gam"}, {1, "vr02.gam"}, {2, "vr03.gam"}, {-1, "vr04.gam"},
                                                    {3, "vr04.gam"}, {4, "vr05.gam"}, {5, "vr06.gam"}, {6, "vr07.gam"},
                                                    {7, "vr08.gam"}};
    for (const auto& [gadget, file] : rows) {
        SCOPED_TRACE(gadget);
        // The token has to be lit again for each row, because the choice itself turns it back to
        // kItemAvailable.
        services.items[{0, 9}] = kItemAlwaysLit;
        services.calls.clear();
        tobin->SelectGadget(gadget);
        EXPECT_EQ(services.GetItemState(0, 9), kItemAvailable);
        EXPECT_TRUE(Called("picture 155"));
        EXPECT_EQ(services.pictures.back(), (SPicture{155, 0, -1, 1})) << "the travel picture, placed as the HUD's own";
        EXPECT_TRUE(Called(std::string("level ") + file));
        EXPECT_STREQ(tobin->StartPoint, "PHONEBOOTH");
        tobin->LeaveGadget();
        for (int i = 0; i < 60; ++i)
            tobin->Bubble->Update(kDt);
    }
    // Without the token nothing travels.
    services.calls.clear();
    // The token is left merely available by the last row, so this is an ordinary choice of a
    // gadget.
    tobin->SelectGadget(2);
    EXPECT_FALSE(Called("picture 155"));
}

TEST_F(GadgetsTest, theBubbleStartsOnlyWhenIdleAndCanBeLeftWithinASecondAndChosenAgain)
{
    // The cast gives null if the player was built with something other than a real bubble, and the
    // test stops at the next line.
    C3DBubble* bubble = Bubble();
    ASSERT_NE(bubble, nullptr);
    tobin->SelectGadget(0);
    ASSERT_EQ(PlayerMode, 0);
    EXPECT_TRUE(Played(2));
    EXPECT_TRUE(Shown(bubble));
    for (int i = 0; i < 25; ++i)  // half a second: still growing
        bubble->Update(kDt);
    EXPECT_TRUE(bubble->Growing);
    // Leaving in the middle of the growth must switch over to popping at once; the two flags may
    // not both be set.
    tobin->LeaveGadget();
    EXPECT_EQ(PlayerMode, -1);
    EXPECT_TRUE(bubble->Popping);
    EXPECT_FALSE(bubble->Growing);
    // The request is dropped, not kept for later: the mode stays at -1 until the bubble is chosen
    // again after it has gone.
    tobin->SelectGadget(0);
    EXPECT_EQ(PlayerMode, -1) << "not while it pops";
    // 55 steps are 1.1 seconds, enough for the pop to end and the bubble to be hidden.
    for (int i = 0; i < 55; ++i)
        bubble->Update(kDt);
    EXPECT_FALSE(bubble->Popping);
    EXPECT_FALSE(bubble->Floating);
    EXPECT_FALSE(Shown(bubble));
    tobin->SelectGadget(0);
    EXPECT_EQ(PlayerMode, 0) << "chosen again once it is gone";
}

TEST_F(GadgetsTest, inTheBubbleEnergyDrainsAndRunningOutLeavesIt)
{
    tobin->SelectGadget(0);
    tobin->SetOnGround(false);
    // Behind him and above. This fixes where the bubble must appear in the checks below: at a
    // smaller z and a greater y than his own.
    tobin->CameraPosition = {0, 100, -500, 1};
    // The drain is half a unit a second. One second leaves 0.5, and the 60 steps further down
    // would take 0.6, so the energy runs out before they end.
    Energy = 1.0f;
    for (int i = 0; i < 50; ++i)
        tobin->UpdateCamera(kDt);  // 1 s
    EXPECT_NEAR(Energy, 0.5f, 0.02f);
    // The bubble stands between him and the camera.
    const OMedia3DVector b = tobin->Bubble->GetPosition(), p = tobin->GetPosition();
    EXPECT_LT(b.z, p.z);
    EXPECT_GT(b.y, p.y);
    for (int i = 0; i < 60; ++i)
        tobin->UpdateCamera(kDt);
    EXPECT_EQ(PlayerMode, -1);
    EXPECT_TRUE(Played(80));
}

// ---- the shrink ray

TEST_F(GadgetsTest, theShrinkRayHitsByHeightDistanceFacingAndAClearLine)
{
    struct Row {
        const char* why;
        float heading, degrees, distance, dy;
        bool wall;
        bool hit;
    };
    // The rows stand just inside and just outside each limit: 140 and 160 below, 50 and 70 above,
    // 4.9 and 5.1 degrees, 1499 and 1501 away. With heading 358 the enemy at 4.9 lies at 362.9, so
    // an unwrapped difference would miss it.
    const Row rows[] = {
        {"140 below", 0, 0, 500, -140, false, true},     {"160 below", 0, 0, 500, -160, false, false},
        {"50 above", 0, 0, 500, 50, false, true},        {"70 above", 0, 0, 500, 70, false, false},
        {"4.9 degrees", 90, 4.9f, 800, 0, false, true},  {"5.1 degrees", 90, 5.1f, 800, 0, false, false},
        {"-4.9 degrees", 90, -4.9f, 800, 0, false, true}, {"across 0/360", 358, 4.9f, 800, 0, false, true},
        {"across 360/0", 2, -4.9f, 800, 0, false, true}, {"across, outside", 358, 5.1f, 800, 0, false, false},
        {"1499 away", 0, 0, 1499, 0, false, true},       {"1501 away", 0, 0, 1501, 0, false, false},
        {"behind a wall", 0, 0, 500, 0, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        services.shrunk.clear();
        // The function keeps a reference to the row, so it is good for this pass only and is
        // replaced on the next.
        services.lineHits = [&](const OMedia3DVector&, const OMedia3DVector&, OMedia3DVector&) { return r.wall; };
        tobin->SetRotation(0, r.heading, 0);
        // Placed after the turn, because the enemy's position is reckoned from the heading he has
        // now.
        CNamedObject* enemy = Enemy(r.degrees, r.distance, r.dy);
        tobin->ShrinkRayHit(kDt);
        EXPECT_EQ(services.shrunk.count(enemy) != 0, r.hit);
        // Taken out of the scene at once, so that the next row has a single enemy for the ray to
        // find.
        delete enemy;
    }
}

TEST_F(GadgetsTest, theRayNeedsItsItemNoGadgetAndAShrinkableUnshrunkEnemy)
{
    CNamedObject* enemy = Enemy(0, 500, 0);
    dog->SetOnGround(true);
    // It stands nearer than the enemy, in the line of the ray, and is in the shrinkable set. What
    // keeps the ray off it is its class name.
    auto* plain = new CNamedObject("C3DGoblin", "PLAIN");  // not an enemy
    plain->SetPosition(0, 0, 400);
    services.shrinkable.insert(plain);
    // Each condition is broken alone and then mended, so every refusal has one possible cause.
    services.items[{0, 3}] = 4;
    tobin->ShrinkRayHit(kDt);
    EXPECT_EQ(services.shrunk.count(enemy), 0u) << "greyed ray";
    services.items[{0, 3}] = 1;
    PlayerMode = 2;
    tobin->ShrinkRayHit(kDt);
    EXPECT_EQ(services.shrunk.count(enemy), 0u) << "with a gadget";
    PlayerMode = -1;
    services.shrinkable.erase(enemy);
    tobin->ShrinkRayHit(kDt);
    EXPECT_EQ(services.shrunk.count(enemy), 0u) << "not shrinkable";
    services.shrinkable.insert(enemy);
    tobin->ShrinkRayHit(kDt);
    EXPECT_EQ(services.shrunk.count(enemy), 1u);
    EXPECT_EQ(services.shrunk.count(plain), 0u);
    EXPECT_TRUE(Shown(tobin->ShrinkRay));
    EXPECT_EQ(services.namedSounds.back(), "zap");
    EXPECT_TRUE(Called("dog at GOBLIN 5"));
    services.calls.clear();
    tobin->ShrinkRayHit(kDt);
    EXPECT_FALSE(Called("shrink GOBLIN")) << "already shrunk";
    // Five calls were made but three are paid for, 0.06 in all. The greyed ray and the one fired
    // with a gadget cost nothing, while firing at an enemy that cannot be shrunk, or is shrunk
    // already, still costs its time.
    EXPECT_NEAR(Energy, 50.0f - 3 * kDt, 1e-4f) << "a second of ray costs 1";
}

TEST_F(GadgetsTest, shrinkingGivesTheStoryValuesByTag)
{
    struct Row {
        const char* tag;
        const char* task;
        int32_t before, after;
        int32_t points;
        const char* extra;
    };
    // The plant moves SCENE to 255 from 250 but leaves 240 alone, and gives its 100 points both
    // times. The dinosaur pays 300 only while its task is not yet at 10. Another enemy gives 10
    // points and leaves the task as it was.
    const Row rows[] = {
        {"NESSAPLANT", "SCENE", 250, 255, 100, "free C3DNESSA"},
        {"NESSAPLANT", "SCENE", 240, 240, 100, "free C3DNESSA"},
        {"C3DDINO", "DINO", 3, 10, 300, nullptr},
        {"C3DDINO", "DINO", 10, 10, 0, nullptr},
        {"GOBLIN", "SCENE", 250, 250, 10, "flee factor GOBLIN 1"},
    };
    // The object with this tag must exist before the plant is shrunk, since the plant's rows
    // expect it to be set free.
    auto* nessa = new CNamedObject("C3DNessa", "C3DNESSA");
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.tag) + " " + std::to_string(r.before));
        SetTask(r.task, r.before);
        Score = 0;
        services.calls.clear();
        CNamedObject enemy("C3DEnemy", r.tag);
        // Called directly, without the aim, so that the enemy's place does not matter.
        tobin->ShrinkTarget(&enemy);
        EXPECT_TRUE(Called(std::string("shrink ") + r.tag));
        EXPECT_EQ(GetTask(r.task), r.after);
        EXPECT_EQ(Score, r.points);
        if (r.extra) {
            EXPECT_TRUE(Called(r.extra));
        }
    }
    // A ludovic runs shrunk.
    CNamedObject* ludo = Enemy(0, 300, 0, "LUDO", "C3DEnemy_C3DLudovic");
    // This one goes through the whole ray, which also shows that a class name continuing after
    // C3DEnemy is accepted as an enemy.
    tobin->ShrinkRayHit(kDt);
    EXPECT_TRUE(Called("run anim LUDO RUNSHRUNK"));
    delete ludo;
    delete nessa;
}

TEST_F(GadgetsTest, firingWithoutEnergyGivesNotAvailableAndNoRay)
{
    Energy = 0.0f;
    services.fire = true;
    // A target well within reach, so an empty energy store is the one reason left for the ray to
    // fail.
    CNamedObject* enemy = Enemy(0, 500, 0);
    tobin->UpdateCamera(kDt);
    EXPECT_EQ(services.namedSounds.back(), "not available");
    EXPECT_FALSE(Shown(tobin->ShrinkRay));
    EXPECT_EQ(services.shrunk.count(enemy), 0u);
    EXPECT_FALSE(Played(0));
    // With energy the ray loop starts and the beam shows.
    Energy = 10.0f;
    services.namedSounds.clear();
    tobin->UpdateCamera(kDt);
    EXPECT_TRUE(Played(0));
    EXPECT_TRUE(Shown(tobin->ShrinkRay));
    EXPECT_EQ(services.shrunk.count(enemy), 1u);
    // Released: the beam goes.
    services.fire = false;
    tobin->UpdateCamera(kDt);
    EXPECT_FALSE(Shown(tobin->ShrinkRay));
    // The cloak's mode or a missing ray item: the refusal sound once, then the latch.
    services.fire = true;
    services.items[{0, 3}] = 4;
    services.sounds.clear();
    tobin->UpdateCamera(kDt);
    EXPECT_TRUE(Played(117));
    EXPECT_EQ(tobin->FireLatch, 1);
}

// ---- the cloak

TEST_F(GadgetsTest, theCloakChargesSevenSecondsHidesHimSevenAndBlinksInTheLastThree)
{
    tobin->SelectGadget(2);
    ASSERT_EQ(PlayerMode, 2);
    EXPECT_TRUE(Called("bar warning"));
    services.fire = true;  // held from the start: nothing until charged
    // 300 steps at 0.02. The bar shows the charge as a part of seven seconds: 6 / 7 * 100 is about
    // 85.7.
    for (int i = 0; i < 300; ++i)
        tobin->UpdateCloak(kDt);  // 6 s
    EXPECT_NEAR(tobin->CloakCharge, 6.0f, 1e-3f);
    EXPECT_FLOAT_EQ(tobin->CloakTimer, 0.0f);
    EXPECT_EQ(tobin->Detectable, 1);
    EXPECT_NEAR(services.barLengths.back(), 6.0f / 7.0f * 100.0f, 0.05f);
    services.fire = false;
    // One step more than the missing second. The sum would be 7.02, so the exact 7 checked below
    // shows that the charge is held at its top.
    for (int i = 0; i < 51; ++i)
        tobin->UpdateCloak(kDt);
    EXPECT_FLOAT_EQ(tobin->CloakCharge, 7.0f);
    EXPECT_TRUE(Called("bar normal"));
    services.fire = true;
    tobin->UpdateCloak(kDt);
    // Starting the cloak costs 2 units in one go, from the 50 of the set-up.
    EXPECT_FLOAT_EQ(Energy, 48.0f);
    EXPECT_EQ(tobin->Detectable, 0);
    // The step that starts the cloak already counts its own time, which leaves 6.98.
    EXPECT_NEAR(tobin->CloakTimer, 7.0f - kDt, 1e-4f);
    services.fire = false;
    for (int i = 0; i < 150; ++i)  // 3 s more: 3.98 s left, no blinking yet
        tobin->UpdateCloak(kDt);
    EXPECT_EQ(tobin->Detectable, 0);
    // In the last 3 s the blend alternates every 0.2 s.
    std::vector<int> blends;
    for (int i = 0; i < 100; ++i) {
        tobin->UpdateCloak(kDt);
        if (tobin->Textures[0].Material)
            blends.push_back(tobin->Textures[0].Material->get_blend_dest());
    }
    // A value is stored only when the skin has a material, so the count is made sure of before
    // fixed places in the list are read.
    ASSERT_EQ(blends.size(), 100u);
    // From 3.96 s down to 1.98 s: additive while cloaked; below 3 s additive when the whole of
    // 5t is even, ordinary when odd.
    EXPECT_EQ(blends[0], 1);   // 3.96 s
    EXPECT_EQ(blends[48], 1);  // 3.00 s
    // 5 * 2.98 is 14.9, whose whole part 14 is even; at 2.78 it is 13.9, so 13 and odd. Entry i
    // was taken with 3.96 - 0.02 * i seconds left.
    EXPECT_EQ(blends[49], 1);  // 2.98 s: 14
    EXPECT_EQ(blends[59], 7);  // 2.78 s: 13
    EXPECT_EQ(blends[69], 1);  // 2.58 s: 12
    // About 1.98 seconds are left, or 99 steps. The bound of 100 keeps the loop from running on if
    // the timer should fail to reach zero.
    for (int i = 0; i < 100 && tobin->CloakTimer > 0.0f; ++i)
        tobin->UpdateCloak(kDt);
    EXPECT_FLOAT_EQ(tobin->CloakTimer, 0.0f);
    EXPECT_EQ(tobin->Detectable, 1);
    EXPECT_EQ(tobin->Textures[0].Material->get_blend_dest(), 7);
    tobin->UpdateCloak(kDt);
    // The charge equals a single step, so it must have been set to zero when the cloak was used
    // up.
    EXPECT_FLOAT_EQ(tobin->CloakCharge, kDt) << "charging again";
    // Without energy above 2 a full charge does nothing.
    tobin->CloakCharge = 7.0f;
    // Exactly 2 is refused: the energy has to be greater than the price, not equal to it.
    Energy = 2.0f;
    services.fire = true;
    tobin->UpdateCloak(kDt);
    EXPECT_FLOAT_EQ(tobin->CloakTimer, 0.0f);
    tobin->LeaveGadget();
    EXPECT_EQ(tobin->Detectable, 1);
    EXPECT_TRUE(Called("hide bar"));
}

// ---- baseballs

TEST_F(GadgetsTest, aThrowLeavesAt1800AlongTheAimAndThePoolWrapsFrom19To0)
{
    tobin->SetRotation(0, 90, 0);
    // One throw for each ball of the pool, so the next index comes round to 0 and ball 19 is the
    // last one thrown.
    for (int i = 0; i < kBaseballCount; ++i)
        tobin->ThrowBaseball(0, 80, 50, 45);
    EXPECT_EQ(tobin->NextBaseball, 0);
    CGameObject* ball = tobin->Baseballs[19];
    const OMedia3DVector v = ball->GetVelocity();
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1800.0f, 0.5f);
    // 1800 * sin 45 is about 1273 upward, with the same amount left along the ground, so the whole
    // speed stays at 1800.
    EXPECT_NEAR(v.y, 1800.0f * std::sqrt(0.5f), 1.0f) << "45 is a 45-degree throw";
    EXPECT_NEAR(YawToward(v), 90.0f, 0.1f);
    EXPECT_TRUE(ball->GetCollisionEnabled());
    EXPECT_TRUE(ball->GetPhysicsActive());
    EXPECT_TRUE(Shown(ball));
    const OMedia3DVector at = ball->GetPosition();
    // He stands at height 0, so the 80 passed in as the start height is the ball's height too.
    EXPECT_NEAR(at.y, 80.0f, 0.01f);
    // One throw past the end of the pool takes ball 0 again, although it is still in flight. An
    // aim of 0 is level, with no upward speed.
    tobin->ThrowBaseball(0, 80, 50, 0);
    EXPECT_EQ(tobin->NextBaseball, 1);
    EXPECT_NEAR(tobin->Baseballs[0]->GetVelocity().y, 0.0f, 0.01f);
}

TEST_F(GadgetsTest, holdingFireInBaseballModeChargesAndReleasingThrowsForOneEnergy)
{
    tobin->SelectGadget(6);
    services.fire = true;
    tobin->UpdateCamera(kDt);
    EXPECT_EQ(tobin->BaseballCharging, 1);
    EXPECT_TRUE(services.aimShown);
    tobin->ThrowAim = 60.0f;  // clamped to 45
    tobin->UpdateCamera(kDt);
    EXPECT_FLOAT_EQ(tobin->ThrowPower, 45.0f);
    // A further step before the printed figure is checked, so the result does not rest on whether
    // the figure is drawn before or after the aim is limited.
    tobin->UpdateCamera(kDt);
    ASSERT_FALSE(services.printed.empty());
    EXPECT_EQ(services.printed.back(), (SPrinted{286, 100, " 45"})) << "at the top of the aim scale";
    tobin->ThrowAim = 25.0f;
    tobin->UpdateCamera(kDt);
    tobin->UpdateCamera(kDt);
    // (45 - 25) * 4.3 is 86, added to the 100 where the scale begins.
    EXPECT_EQ(services.printed.back(), (SPrinted{286, 100 + 86, " 25"})) << "4.3 down the scale for each step below 45";
    tobin->ThrowAim = 45.0f;
    tobin->UpdateCamera(kDt);
    // The throw happens on the step that finds the button up while charging is on; holding the
    // button costs no energy.
    services.fire = false;
    tobin->UpdateCamera(kDt);
    EXPECT_EQ(tobin->BaseballCharging, 0);
    EXPECT_TRUE(Played(10));
    EXPECT_FLOAT_EQ(Energy, 49.0f);
    EXPECT_EQ(tobin->NextBaseball, 1);
    EXPECT_NEAR(tobin->Baseballs[0]->GetVelocity().y, 1800.0f * std::sqrt(0.5f), 1.0f);
    EXPECT_FALSE(services.aimShown);
}

// ---- fall rescue

TEST_F(GadgetsTest, aFastFallLightsTheJetpackOrMarksAHardLanding)
{
    struct Row {
        float fall;
        int16_t item3;
        bool burn, hard;
    };
    // With the item usable the rescue begins above a fall of 900. With it greyed nothing happens
    // until 1100, and then the landing is marked as hard. The order matters: the last row leaves
    // the mark that the landing below uses up.
    const Row rows[] = {{899, 1, false, false}, {901, 1, true, false}, {1099, 4, false, false}, {1101, 4, false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fall);
        services.items[{0, 3}] = r.item3;
        tobin->EmergencyBurn = tobin->HardLanding = 0;
        tobin->SetOnGround(false);
        tobin->SetVelocity(0, -r.fall, 0);
        services.sounds.clear();
        tobin->UpdateCamera(kDt);
        EXPECT_EQ(tobin->EmergencyBurn != 0, r.burn);
        EXPECT_EQ(tobin->HardLanding != 0, r.hard);
        if (r.burn) {
            EXPECT_EQ(tobin->JumpPhase, 5);
            EXPECT_FLOAT_EQ(tobin->JetpackFlame->BurnTime, 3.0f);
            EXPECT_FLOAT_EQ(tobin->EmergencyBurnTime, 5.0f);
            // Gravity alone would have made the fall faster, so a slower fall after one step shows
            // the thrust at work.
            EXPECT_GT(tobin->GetVelocity().y, -r.fall);
            EXPECT_TRUE(Played(1));
        }
    }
    // The hard landing hurts once.
    tobin->SetOnGround(true);
    tobin->UpdateCamera(kDt);
    EXPECT_TRUE(Played(192));
    // The landing takes 10 from the 50 of the set-up, and the mark is cleared so that standing on
    // the ground does not hurt him again.
    EXPECT_FLOAT_EQ(Energy, 40.0f);
    EXPECT_EQ(tobin->HardLanding, 0);
    // The bubble and the hook never rescue.
    PlayerMode = 7;
    HookActive = 1;
    tobin->EmergencyBurn = 0;
    tobin->SetOnGround(false);
    tobin->SetVelocity(0, -1000, 0);
    // The fall of 1000 and the usable item would light the jetpack, so the active hook is all that
    // prevents it here.
    services.items[{0, 3}] = 1;
    tobin->UpdateCamera(kDt);
    EXPECT_EQ(tobin->EmergencyBurn, 0);
    HookActive = 0;
}

TEST_F(GadgetsTest, theEmergencyBurnEndsWhenTheFallIsSlowAndItsTimeIsOut)
{
    tobin->SetOnGround(false);
    tobin->SetVelocity(0, -950, 0);
    tobin->UpdateCamera(kDt);
    ASSERT_EQ(tobin->EmergencyBurn, 1);
    tobin->SetVelocity(0, -100, 0);
    for (int i = 0; i < 240; ++i) {  // 4.8 s: still burning
        // Set anew before every step, because the burn changes his speed and the test needs a
        // steady slow fall in the air.
        tobin->SetOnGround(false);
        tobin->SetVelocity(0, -100, 0);
        tobin->UpdateCamera(kDt);
    }
    // The fall has long been slow, but about 4.8 of the 5 seconds are used, so a slow fall alone
    // does not end the burn.
    EXPECT_EQ(tobin->EmergencyBurn, 1);
    // Another 0.4 seconds bring the total to about 5.2, past the five seconds the burn was given.
    for (int i = 0; i < 20; ++i) {
        tobin->SetOnGround(false);
        tobin->SetVelocity(0, -100, 0);
        tobin->UpdateCamera(kDt);
    }
    EXPECT_EQ(tobin->EmergencyBurn, 0);
    EXPECT_EQ(tobin->JumpPhase, 0);
    EXPECT_FLOAT_EQ(tobin->JetpackFlame->BurnTime, 0.0f);
}

// ---- the point cursor

TEST_F(GadgetsTest, thePointCursorMarksTheNearestPickupWithin850)
{
    auto* near = new CNamedObject("C3DPickupItem", "NEAR");
    auto* far = new CNamedObject("C3DPickupItem", "FAR");
    near->SetPosition(0, 0, 425);
    far->SetPosition(0, 0, 700);
    // The farther one stands first in the list, so the choice cannot come from the order.
    services.pickups = {far, near};
    tobin->UpdateCamera(kDt);
    EXPECT_TRUE(Shown(tobin->PointCursor));
    EXPECT_EQ(tobin->PointCursor->GetPosition(), near->GetPosition());
    // The cursor turns backward by 100 degrees a second; one step from 0 gives -2, kept as 358.
    EXPECT_NEAR(tobin->PointCursor->GetRotation().y, 360.0f - 100.0f * kDt, 0.01f);
    services.pickups = {far};
    // One unit on each side of the 850 limit, first outside and then inside.
    far->SetPosition(0, 0, 851);
    tobin->UpdateCamera(kDt);
    EXPECT_FALSE(Shown(tobin->PointCursor));
    far->SetPosition(0, 0, 849);
    tobin->UpdateCamera(kDt);
    EXPECT_TRUE(Shown(tobin->PointCursor));
}

// ---- the grappling hook

TEST_F(GadgetsTest, theHookAimClassifiesByDistanceAndMaterial)
{
    struct Row {
        float distance;
        int32_t material;
        bool hit;
        bool cursor;  // the target cursor shows
        bool claims;  // the step takes the frame
    };
    // 449 and 451 stand on the two sides of kHookMinDistance. 60, 69, 80 and 89 are the ends of
    // the refused groups, and 70 lies between them and holds. A hit that cannot be used takes the
    // frame, while no hit at all leaves the frame free just as a good one does.
    const Row rows[] = {
        {1000, 130, true, true, false}, {449, 130, true, false, true}, {451, 130, true, true, false},
        {1000, 60, true, false, true},  {1000, 69, true, false, true}, {1000, 70, true, true, false},
        {1000, 80, true, false, true},  {1000, 89, true, false, true}, {1000, 170, true, false, true},
        {1000, 0, true, false, true},   {1000, 130, false, false, false},
    };
    tobin->SelectGadget(7);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.distance) + " m" + std::to_string(r.material));
        services.hitMaterial = r.material;
        // Puts the hit at the row's distance along the aim, whatever the length of the line asked
        // for, and reports it only if the row says so.
        services.lineHits = [&](const OMedia3DVector& from, const OMedia3DVector& to, OMedia3DVector& hit) {
            const OMedia3DVector u = UnitOrZero(to - from);
            hit = from + u * r.distance;
            return r.hit;
        };
        // This step classifies the aim and sets the cursor. It has to run before the shot, which
        // attaches only where the aim was found good.
        EXPECT_EQ(tobin->SwingStep(kDt), r.claims);
        EXPECT_EQ(Shown(tobin->TargetCursor), r.cursor);
        // Fire attaches only where the cursor shows.
        services.fire = true;
        tobin->FireGrapplingHook(kDt);
        EXPECT_EQ(HookActive != 0, r.cursor);
        services.fire = false;
        // Lets go again, so that a hook caught in this row does not count for the next.
        tobin->StopSwinging();
    }
}

TEST_F(GadgetsTest, theHookAttachesReelsInAndLetsGoOnJump)
{
    tobin->SelectGadget(7);
    services.hitMaterial = 130;
    services.lineHits = [](const OMedia3DVector& from, const OMedia3DVector& to, OMedia3DVector& hit) {
        hit = from + UnitOrZero(to - from) * 1500.0f;  // 45 degrees up ahead
        return true;
    };
    services.fire = true;
    tobin->UpdateCamera(kDt);
    ASSERT_EQ(HookActive, 1);
    EXPECT_EQ(tobin->Swinging, 1);
    // The rope is wanted 100 shorter than the 1500 to the hit, so it lifts him a little as it
    // catches.
    EXPECT_NEAR(RopeTarget, 1400.0f, 0.5f);
    EXPECT_FLOAT_EQ(RopeLength, RopeTarget);
    // Reeling in stops 200 short of the anchor's height: 1500 * sin 45 is about 1061, which gives
    // about 861.
    EXPECT_NEAR(RopeLimit, 1500.0f * std::sqrt(0.5f) - 200.0f, 0.5f);
    EXPECT_TRUE(Played(31));
    EXPECT_TRUE(Played(34));
    EXPECT_TRUE(Shown(tobin->GrapplingHook));
    EXPECT_FLOAT_EQ(tobin->CameraOffset.y, 400.0f);
    EXPECT_FLOAT_EQ(tobin->CameraOffset.z, -650.0f);
    EXPECT_FALSE(dog->GetCollisionEnabled());
    // Fire held: 950/s toward the limit from the swing step and 250/s from the hook.
    const float before = RopeTarget;
    tobin->UpdateCamera(kDt);
    // Both pulls act in the same step: 1200 * 0.02 takes 24 off the wanted length.
    EXPECT_NEAR(before - RopeTarget, (950.0f + 250.0f) * kDt, 0.01f);
    EXPECT_STREQ(tobin->GetAnimName(), "SWING");
    // The rope hangs from his hand toward the anchor.
    const OMedia3DVector anchor = HookAnchors[0];
    // The rope is held 116 above his position, and every length and offset of the swing is
    // measured from that point.
    const OMedia3DVector hand = tobin->GetPosition() + OMedia3DVector(0, 116, 0, 0);
    const OMedia3DVector along = tobin->GrapplingHook->LocalToWorldDirection(0, 0, 1);
    const OMedia3DVector toward = UnitOrZero(anchor - hand);
    // Two unit vectors have a product of 1 only when they point the same way, so this compares the
    // directions without their lengths.
    EXPECT_NEAR(along.x * toward.x + along.y * toward.y + along.z * toward.z, 1.0f, 0.01f);
    // Below the limit the swing step stops reeling; below 250 the hook's reel stops too.
    RopeTarget = 240.0f;
    RopeLimit = 300.0f;
    tobin->UpdateCamera(kDt);
    EXPECT_FLOAT_EQ(RopeTarget, 240.0f);
    // Jump without fire lets go.
    services.fire = false;
    KeyDown[45] = 1;
    tobin->SwingStep(kDt);
    KeyDown[45] = 0;
    EXPECT_EQ(HookActive, 0);
    EXPECT_EQ(tobin->Swinging, 0);
    EXPECT_STREQ(tobin->GetAnimName(), "FALL");
    EXPECT_FALSE(Shown(tobin->GrapplingHook));
    EXPECT_FLOAT_EQ(tobin->CameraGain.x, 1.6f);
    EXPECT_FLOAT_EQ(tobin->LookAtOffset.y, 130.0f);
}

TEST_F(GadgetsTest, theSwingSwingsBackUnderTheAnchorAndIsDampedEveryFifthOfASecond)
{
    // The swing is set up by hand, without a shot, so that the anchor, the rope and the speed have
    // known values.
    PlayerMode = 7;
    HookActive = 1;
    tobin->Swinging = 1;
    HookAnchors[0] = {300, 1116, 0, 1};  // hand 300 to the side
    RopeTarget = 1000.0f;
    RopeLimit = 5000.0f;  // no reeling
    SwingVelocityX = SwingVelocityZ = 0.0f;
    tobin->SwingStep(kDt);
    // The sideways offset of 300, over one step and scaled by 0.2, gives a change of 1.2.
    EXPECT_NEAR(SwingVelocityX, -300.0f * kDt * 0.2f, 0.05f) << "pushed back toward under the anchor";
    EXPECT_FLOAT_EQ(tobin->GetVelocity().y, 0.0f);
    const OMedia3DVector p = tobin->GetPosition();
    // He began about 1044 from the anchor, on a rope of 1000. The step must put him back on the
    // rope's length, not merely add speed.
    EXPECT_NEAR(std::hypot(300.0f - p.x, 1116.0f - (p.y + 116.0f)), 1000.0f, 1.0f) << "on the rope";
    // Damping: 0.97 once per 0.2 s of swing (blocked in a bounce, nothing else changes it).
    services.slide = [](OMedia3DVector&, const OMedia3DVector&) { return true; };
    tobin->SwingDamping = 0.0f;
    // A long bounce keeps the pull toward the anchor from changing the speed, which leaves the
    // damping alone to be measured.
    tobin->SwingBounce = 10.0f;
    SwingVelocityX = 100.0f;
    // Nine steps are 0.18 seconds, just short of the first damping. Two more pass 0.2 and give 97,
    // and after ten more, at 0.42, a second one gives 94.09.
    for (int i = 0; i < 9; ++i)
        tobin->SwingStep(kDt);
    EXPECT_FLOAT_EQ(SwingVelocityX, 100.0f);
    for (int i = 0; i < 2; ++i)
        tobin->SwingStep(kDt);
    EXPECT_NEAR(SwingVelocityX, 97.0f, 1e-3f);
    for (int i = 0; i < 10; ++i)
        tobin->SwingStep(kDt);
    EXPECT_NEAR(SwingVelocityX, 94.09f, 1e-3f);
    // A wall: thrown back at -0.9 of the offset, and the bounce holds for 0.5 s.
    HookAnchors[0] = {tobin->GetPosition().x + 200.0f, tobin->GetPosition().y + 1116.0f, tobin->GetPosition().z, 1};
    services.slide = [](OMedia3DVector&, const OMedia3DVector&) { return true; };
    tobin->SwingBounce = 0.0f;
    SwingVelocityX = SwingVelocityZ = 0.0f;
    tobin->SwingStep(kDt);
    // 0.9 * 200 * 0.02 is 3.6. The bounce timer is set to 0.5 and counts this same step, leaving
    // 0.48.
    EXPECT_NEAR(SwingVelocityX, -0.9f * 200.0f * kDt, 0.01f);
    EXPECT_FLOAT_EQ(tobin->SwingBounce, 0.5f - kDt);
    // A zero-length offset leaves him hanging below the anchor with no fault.
    services.slide = nullptr;
    // The anchor is put exactly in his hand, so the rope has no length and no direction to divide
    // by.
    HookAnchors[0] = tobin->GetPosition() + OMedia3DVector(0, 116, 0, 0);
    SwingVelocityX = SwingVelocityZ = 0.0f;
    tobin->SwingStep(kDt);
    EXPECT_FALSE(std::isnan(tobin->GetPosition().x));
    // A wall met while swinging sends him toward the anchor.
    HookAnchors[0] = {tobin->GetPosition().x, 2000, tobin->GetPosition().z + 500.0f, 1};
    tobin->HitSurface({0, 0, 1, 0}, nullptr);
    EXPECT_NEAR(SwingVelocityZ, 29.0f, 1e-3f);
    EXPECT_NEAR(SwingVelocityX, 0.0f, 1e-3f);
}

// ---- the flame

TEST_F(GadgetsTest, theFlameBurnsAndDrainsInTheAirAndHidesOnLanding)
{
    auto* flame = dynamic_cast<C3DJetpackFire*>(tobin->JetpackFlame);
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->Owner, static_cast<C3DPlayer*>(tobin));
    tobin->SetOnGround(false);
    tobin->SetPosition(10, 300, 20);
    flame->BurnTime = 2.0f;
    for (int i = 0; i < 50; ++i)
        flame->Update(kDt);
    EXPECT_TRUE(Shown(flame));
    // The burn drains half a unit a second, and 50 steps are one second of the two it was given.
    EXPECT_NEAR(Energy, 49.5f, 0.01f);
    EXPECT_EQ(flame->GetPosition(), tobin->GetPosition());
    tobin->SetOnGround(true);
    flame->Update(kDt);
    EXPECT_FALSE(Shown(flame));
    EXPECT_LE(flame->BurnTime, 0.0f);
    // Taken after the flame has gone out, so a drain that went on without a visible flame would
    // show in the next step.
    const float energy = Energy;
    flame->Update(kDt);
    EXPECT_FLOAT_EQ(Energy, energy) << "no drain once out";
}

// ---- the default pickup seam: pickup items ('3PIC') that ask for the arrow

namespace {
class CArrowPickup : public CTaskObject {
public:
    CArrowPickup(int32_t showArrow, float z)
    {
        // The class is private to these tests, so the services can know such an object only by its
        // id and its named property, not by its type.
        ObjectID = omt_FourCCFrom("3PIC");
        ShowArrow = showArrow;
        AddProperty("ShowArrow", ShowArrow, EDIT_LONG);
        SetPosition(0, 0, z);
    }
    int32_t ShowArrow = 1;
};
}  // namespace

TEST_F(GadgetsTest, theDefaultPickupSeamFindsTheNearestItemThatAsksForTheArrow)
{
    // The real services, not the recording ones of the fixture, so the search goes through the
    // scene's own objects.
    CPlayerServices defaults;
    auto* unmarked = new CArrowPickup(0, 100);
    auto* marked = new CArrowPickup(1, 400);
    auto* farther = new CArrowPickup(1, 600);
    auto* other = new CNamedObject("C3DThing", "NOTAPICKUP");
    // Nearest of all, but not a pickup item. The unmarked pickup comes next and does not ask for
    // the arrow, so both have to be passed over to reach the one at 400.
    other->SetPosition(0, 0, 50);
    EXPECT_EQ(defaults.NearestPointedPickup({0, 0, 0, 1}, 850.0f), marked);
    // The marked item is 400 away, one unit beyond this reach, and null is the answer when nothing
    // fits.
    EXPECT_EQ(defaults.NearestPointedPickup({0, 0, 0, 1}, 399.0f), nullptr);
    // From z = 700 the two marked items are 300 and 100 away, so the nearest depends on the place
    // asked about.
    EXPECT_EQ(defaults.NearestPointedPickup({0, 0, 700, 1}, 850.0f), farther);
    (void)unmarked;
}

TEST_F(GadgetsTest, theDefaultEnemySeamShrinksRealEnemiesOnly)
{
    CPlayerServices defaults;
    auto* enemy = new C3DEnemy;
    EXPECT_TRUE(enemy->IsA("C3DENEMY"));
    EXPECT_TRUE(defaults.IsShrinkable(enemy));
    EXPECT_FALSE(defaults.IsShrinkable(tobin));
    // Checked before and after the shrinking, so the second result must come from the call between
    // them.
    EXPECT_FALSE(defaults.IsShrunk(enemy));
    defaults.ShrinkCharacter(enemy);
    EXPECT_TRUE(defaults.IsShrunk(enemy));
    EXPECT_EQ(defaults.CharacterState(enemy), AI_FLEE);
    defaults.ShrinkCharacter(tobin);  // no AI: left alone
    // An object without an AI has no state to give, and -1 stands for that.
    EXPECT_EQ(defaults.CharacterState(tobin), -1);
}
