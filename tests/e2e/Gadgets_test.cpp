// Tobin's gadgets in the running game on the lab level: the bubble around him, the jetpack's
// flame, the grappling hook's rope caught on the high plate ahead of the start, and the shrink
// ray's beam, each captured. Then the demo's gadget trial, a saved game on the hub loaded from
// the save page, where each gadget is chosen from page 0 of the menu by mouse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/app/QelReal.h"
#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/player/3DTobin.h"
#include "game/player/GadgetModels.h"
#include "game/player/GadgetSprites.h"
#include "game/player/Gadgets.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "tests/driver/DemoGameTest.h"

namespace {
constexpr int kEscape = 27, kEnter = 13, kCtrl = 17, kInsert = 45, kF2 = 113, kH = 72, kI = 73, kN = 78, kUp = 38;

class Gadgets : public DemoGameTest {
protected:
    Gadgets() : DemoGameTest("gam/level5a.gam") {}

    void Capture(const std::string& name) { DemoGameTest::Capture("gadgets-" + name); }
    static C3DTobin* Tobin() { return dynamic_cast<C3DTobin*>(ThePlayer); }
    static bool Shown(CGameObject* o)
    {
        auto* e = dynamic_cast<OMediaElement*>(o);
        return e && !e->hidden();
    }
    /// Into the lab level, past its welcome.
    void EnterLab()
    {
        for (int i = 0; i < 3; ++i)
            Press(kEscape);
        Play(1.0);
        ASSERT_NE(CurrentGame, nullptr);
        ASSERT_EQ(CurrentGame->ObjectID, int32_t(omt_FourCCFrom("LV5A")));
        ASSERT_NE(Tobin(), nullptr);
        Press(kEnter);
        Play(0.5);
        ASSERT_FALSE(IsPopupOpen());
        LeaveTheRocket();
    }
    /// Back on the start, facing the hook plate.
    void BackToStart()
    {
        C3DTobin* t = Tobin();
        const OMedia3DVector p = t->GetPosition();
        t->SetPosition(0, p.y, 0);
        t->SetRotation(0, 0, 0);
        t->SetVelocity(0, 0, 0);
        Play(1.0);
    }

    /// From the lab: F2, the save page, the last slot (the gadget trial), load, and yes; on the
    /// hub, on the ground.
    void LoadTrialSlot()
    {
        Press(kF2);
        Play(0.2);
        ASSERT_EQ(MenuOpen, 1);
        ClickItem(3, 3);
        Play(0.2);
        ASSERT_EQ(TheHud->GetCurrentMenu(), 4);
        ClickItem(4, 15);  // slot 10
        Play(0.1);
        ClickItem(4, 3);
        Play(0.2);
        ASSERT_TRUE(IsPopupOpen());
        Point(265, 270);
        Click();
        for (int i = 0; i < 8 * 30 && !(CurrentGame && CurrentGame->ObjectID == int32_t(omt_FourCCFrom("LEV1")) && FadeIdle);
             ++i)
            Frame();
        ASSERT_EQ(CurrentGame->ObjectID, int32_t(omt_FourCCFrom("LEV1"))) << "the hub";
        Play(1.0);
        if (IsPopupOpen())
            Press(kEnter);
        ASSERT_NE(Tobin(), nullptr);
        ASSERT_TRUE(Tobin()->GetOnGround());
        mGround = Tobin()->GetPosition().y;
    }
    /// F2 and the gadget page, with the pointer on the item.
    void PointAtGadget(int item)
    {
        Press(kF2);
        Play(0.2);
        ASSERT_EQ(MenuOpen, 1);
        ClickItem(3, 12);
        Play(0.2);
        ASSERT_EQ(TheHud->GetCurrentMenu(), 0) << "the gadget page";
        const MenuItem& it = HudMenus[0].Items[item];
        mGame->mouse_move(int(std::lround((it.X + 20) * ScreenScaleX)), int(std::lround((it.Y + 15) * ScreenScaleY)));
        Frame();
    }
    /// With no page open the menu keys act: H shows the gadget panel's help and hides it, F2
    /// and I open and close their pages, Escape asks whether to quit (and N says no).
    void ExpectMenuKeysWork()
    {
        ASSERT_EQ(MenuOpen, 0);
        C3DTobin* t = Tobin();
        for (int i = 0; i < 2; ++i) {  // a choice may have shown the panel already
            const bool shown = t->HelpTimer > 0.0f;
            Press(kH);
            Play(0.1);
            EXPECT_EQ(t->HelpTimer > 15.0f, !shown) << "H toggles the help";
            EXPECT_EQ(t->HelpTimer == 0.0f, shown) << "H toggles the help";
        }
        Press(kF2);
        Play(0.1);
        EXPECT_EQ(MenuOpen, 1) << "F2";
        EXPECT_EQ(TheHud->GetCurrentMenu(), 3);
        Press(kF2);
        Play(0.1);
        EXPECT_EQ(MenuOpen, 0) << "F2 again";
        Press(kI);
        Play(0.1);
        EXPECT_EQ(MenuOpen, 1) << "I";
        EXPECT_EQ(TheHud->GetCurrentMenu(), 2);
        Press(kI);
        Play(0.1);
        EXPECT_EQ(MenuOpen, 0) << "I again";
        Press(kEscape);
        Play(0.1);
        EXPECT_TRUE(IsPopupOpen()) << "Escape";
        Press(kN);
        Play(0.2);
        EXPECT_FALSE(IsPopupOpen()) << "N";
    }
    /// Stood at (x, z) on the hub's meadow, facing +z, at rest.
    void StandAt(float x, float z)
    {
        C3DTobin* t = Tobin();
        t->SetPosition(x, mGround, z);
        t->SetRotation(0, 0, 0);
        t->SetVelocity(0, 0, 0);
        Play(0.5);
        ASSERT_TRUE(t->GetOnGround());
    }
    float mGround = 0.0f;
    void HoldFire(double seconds)
    {
        mGame->key_down(kCtrl);
        Play(seconds);
        mGame->key_up(kCtrl);
        Play(0.1);
    }
};
}  // namespace

TEST_F(Gadgets, theBubbleTheFlameTheHookAndTheRayShowInPlay)
{
    EnterLab();
    C3DTobin* t = Tobin();
    ASSERT_NE(t->Bubble, nullptr);
    ASSERT_NE(dynamic_cast<C3DJetpackFire*>(t->JetpackFlame), nullptr);
    EXPECT_EQ(PlayerMode, -1) << "the lab's rocket ship is not built yet";
    const float ground = t->GetPosition().y;


    // The bubble: chosen as the gadget page does; it grows round him in a second and floats.
    t->SelectGadget(0);
    ASSERT_EQ(PlayerMode, 0);
    Play(1.5);
    auto* bubble = dynamic_cast<C3DBubble*>(t->Bubble);
    EXPECT_TRUE(bubble->Floating);
    EXPECT_TRUE(Shown(bubble));
    Capture("1-bubble");
    t->LeaveGadget();
    Play(1.5);
    EXPECT_FALSE(Shown(bubble));
    BackToStart();
    EXPECT_EQ(t->MovementState, kWalking);

    // The jetpack: jump held past four tenths lights it.
    mGame->key_down(kInsert);
    Play(0.8);
    auto* flame = dynamic_cast<C3DJetpackFire*>(t->JetpackFlame);
    EXPECT_GT(flame->BurnTime, 0.0f);
    EXPECT_TRUE(Shown(flame));
    EXPECT_GT(t->GetPosition().y, ground + 100.0f);
    Capture("2-jetpack");
    mGame->key_up(kInsert);
    Play(2.5);
    EXPECT_NEAR(t->GetPosition().y, ground, 5.0f);
    EXPECT_FALSE(Shown(flame)) << "out on landing";
    BackToStart();

    // The hook: its mark sits on the plate ahead; fire catches it there and reels him up.
    t->SelectGadget(7);
    ASSERT_EQ(PlayerMode, 7);
    Play(0.3);
    EXPECT_TRUE(Shown(t->TargetCursor));
    mGame->key_down(kCtrl);
    Play(1.2);
    ASSERT_EQ(HookActive, 1);
    EXPECT_TRUE(Shown(t->GrapplingHook));
    EXPECT_GT(HookAnchors[0].y, ground + 700.0f);
    EXPECT_NEAR(HookAnchors[0].z, 1000.0f, 5.0f) << "on the plate's face";
    EXPECT_GT(t->GetPosition().y, ground + 100.0f) << "pulled up the rope";
    Capture("3-hook");
    mGame->key_up(kCtrl);
    mGame->key_down(kInsert);
    Play(0.1);
    mGame->key_up(kInsert);
    EXPECT_EQ(HookActive, 0);
    Play(3.0);
    t->LeaveGadget();
    EXPECT_EQ(PlayerMode, -1);
    EXPECT_FALSE(Shown(t->TargetCursor));
    BackToStart();

    // A baseball: fire held charges the throw, letting go throws the ball ahead.
    t->SelectGadget(6);
    ASSERT_EQ(PlayerMode, 6);
    mGame->key_down(kCtrl);
    Play(0.3);
    EXPECT_EQ(t->BaseballCharging, 1);
    mGame->key_up(kCtrl);
    Play(0.15);
    CGameObject* ball = t->Baseballs[0];
    EXPECT_EQ(t->NextBaseball, 1);
    EXPECT_TRUE(Shown(ball)) << "in flight";
    EXPECT_GT(ball->GetPosition().z - t->GetPosition().z, 150.0f) << "thrown ahead";
    Capture("5-baseball");
    Play(1.0);
    t->LeaveGadget();
    BackToStart();

    // The ray: fire with no gadget.
    mGame->key_down(kCtrl);
    Play(0.4);
    EXPECT_TRUE(Shown(t->ShrinkRay));
    Capture("4-ray");
    mGame->key_up(kCtrl);
    Play(0.2);
    EXPECT_FALSE(Shown(t->ShrinkRay));

    // The lab offers the ray; the pickups beside the start make the bubble and the baseballs available.
    EXPECT_NE(GetItemState(0, 0), kItemAvailable);
    EXPECT_NE(GetItemState(0, 6), kItemAvailable);
    EXPECT_EQ(GetItemState(0, 3), kItemAvailable) << "the ray";
    for (const OMedia3DVector at : {OMedia3DVector(700, 0, 300, 1), OMedia3DVector(700, 0, -300, 1)}) {
        t->SetPosition(at.x, t->GetPosition().y, at.z);
        Play(0.3);
        if (IsPopupOpen()) {
            Press(kEnter);
            Play(0.3);
        }
    }
    EXPECT_EQ(GetItemState(0, 0), kItemAvailable) << "the bubble, taken";
    EXPECT_EQ(GetItemState(0, 6), kItemAvailable) << "the baseballs, taken";
}

TEST_F(Gadgets, theTrialSlotLetsEachBuiltGadgetBeChosenFromTheGadgetPage)
{
    EnterLab();
    LoadTrialSlot();
    C3DTobin* t = Tobin();
    ASSERT_NE(t, nullptr);
    // The hub's start greys no gadget: the slot's states stand.
    for (int16_t item : {0, 1, 2, 3, 5, 6, 7})
        EXPECT_EQ(GetItemState(0, item), kItemAvailable) << "item " << item;

    // The bubble: it grows round him and floats.
    ChooseGadget(0);
    EXPECT_EQ(PlayerMode, 0);
    Play(1.2);
    EXPECT_TRUE(dynamic_cast<C3DBubble*>(t->Bubble)->Floating);
    EXPECT_EQ(t->MovementState, kInBubble);

    // The cloak (leaving the bubble on the way): seven seconds of charge, then fire hides him.
    ChooseGadget(2);
    EXPECT_EQ(PlayerMode, 2);
    EXPECT_EQ(t->MovementState, kWalking);
    StandAt(0, 0);
    Play(6.7);
    EXPECT_FLOAT_EQ(t->CloakCharge, 7.0f);
    HoldFire(0.1);
    EXPECT_EQ(t->Detectable, 0);
    EXPECT_GT(t->CloakTimer, 6.0f);

    // The ray's item: no gadget, and fire shows the beam.
    ChooseGadget(3);
    EXPECT_EQ(PlayerMode, -1);
    EXPECT_EQ(t->Detectable, 1) << "the cloak is over";
    StandAt(0, 0);
    mGame->key_down(kCtrl);
    Play(0.4);
    EXPECT_TRUE(Shown(t->ShrinkRay));
    mGame->key_up(kCtrl);
    Play(0.2);

    // Baseballs: fire held charges, letting go throws.
    ChooseGadget(6);
    EXPECT_EQ(PlayerMode, 6);
    StandAt(0, 0);
    const int16_t next = t->NextBaseball;
    HoldFire(0.3);
    EXPECT_EQ(t->NextBaseball, (next + 1) % kBaseballCount);

    // The hook, facing a house's front wall 500 away: its mark shows and fire catches the wall.
    ChooseGadget(7);
    EXPECT_EQ(PlayerMode, 7);
    StandAt(4000, 900);
    EXPECT_TRUE(Shown(t->TargetCursor));
    mGame->key_down(kCtrl);
    Play(1.0);
    ASSERT_EQ(HookActive, 1);
    EXPECT_NEAR(HookAnchors[0].z, 1400.0f, 5.0f) << "on the wall";
    EXPECT_GT(t->GetPosition().y, mGround + 100.0f) << "pulled up the rope";
    Capture("6-hook-on-the-hub");
    mGame->key_up(kCtrl);
    mGame->key_down(kInsert);
    Play(0.1);
    mGame->key_up(kInsert);
    EXPECT_EQ(HookActive, 0);
    Play(2.0);

    // The robot dog takes the control.
    ChooseGadget(5);
    EXPECT_EQ(PlayerMode, 5);
    ASSERT_NE(t->RobotDog, nullptr);
    EXPECT_EQ(CameraTarget, t->RobotDog);
}

TEST_F(Gadgets, aSlowClickOnThePickupsItemOpensThePageWhenLetGoAndARefusalLeavesTheKeysWorking)
{
    EnterLab();
    LoadTrialSlot();
    // The trial slot leaves the gadget page's pickups item hidden; a task file can show it.
    ActivateItem(0, 8, kItemAvailable);
    ASSERT_GT(Energy, 0.0f);

    // Held down for a fifth of a second: the pickups page opens when the button comes up.
    PointAtGadget(8);
    mGame->mouse_button(1, true);
    Play(0.2);
    EXPECT_EQ(MenuOpen, 0) << "the gadget page closed; nothing opens under the held button";
    mGame->mouse_button(1, false);
    Play(0.2);
    EXPECT_EQ(MenuOpen, 1);
    EXPECT_EQ(TheHud->GetCurrentMenu(), 2) << "the pickups page";
    Press(kI);
    Play(0.2);
    ASSERT_EQ(MenuOpen, 0);
    ExpectMenuKeysWork();

    // With no energy the page is refused; the menu keys go on working.
    const float energy = Energy;
    Energy = 0.0f;
    PointAtGadget(8);
    mGame->mouse_button(1, true);
    Play(0.2);
    mGame->mouse_button(1, false);
    Play(0.2);
    EXPECT_EQ(MenuOpen, 0) << "refused";
    Energy = energy;
    ExpectMenuKeysWork();
}

TEST_F(Gadgets, aGadgetChosenWhileSteeringTheDogGivesTobinTheControlBack)
{
    EnterLab();
    LoadTrialSlot();
    C3DTobin* t = Tobin();
    ChooseGadget(5);
    ASSERT_EQ(PlayerMode, 5);
    ASSERT_NE(t->RobotDog, nullptr);
    ASSERT_EQ(CameraTarget, t->RobotDog);

    // The cloak, from the gadget page while the dog is driven: the dog goes, Tobin steers.
    ChooseGadget(2);
    EXPECT_EQ(PlayerMode, 2);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(t));
    EXPECT_FALSE(Shown(t->RobotDog));
    StandAt(0, 0);
    const OMedia3DVector from = t->GetPosition();
    mGame->key_down(kUp);
    Play(1.0);
    mGame->key_up(kUp);
    const OMedia3DVector walked = t->GetPosition() - from;
    EXPECT_GT(std::hypot(walked.x, walked.z), 200.0f) << "the arrow walks Tobin";
    Capture("7-cloak-after-the-dog");

    // The ray's item (no gadget) from the dog: the same.
    ChooseGadget(5);
    ASSERT_EQ(CameraTarget, t->RobotDog);
    ChooseGadget(3);
    EXPECT_EQ(PlayerMode, -1);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(t));
    EXPECT_TRUE(Shown(t->RobotDog)) << "the dog follows him again";
}
