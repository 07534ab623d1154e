// Rusko in the running game on the story level: made by Tobin at his first level start, he sits
// through the intro cut-scene and waits a while after it, follows Tobin when he walks off, comes
// to his side while G is held, is driven with the arrows as Tobin's dog gadget and gives the
// control back on Tab. Captures at each step, in both builds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/characters/Cursor.h"
#include "game/characters/Rusko.h"
#include "game/levelobjects/CutSceneCamera.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/shell/Editor.h"
#include "game/ui/HudFunctions.h"
#include "tests/driver/DemoGameTest.h"
#include "toolkit/audio/OMediaSoundDevice.h"

namespace {
constexpr int kTab = 9, kEscape = 27, kEnter = 13, kSpace = 32, kLeft = 37, kUp = 38, kG = 71;
constexpr int kRate = 44100;

// Sound plays on a loopback device, so the intro's voice clip runs with the frames.
class DogPlay : public DemoGameTest {
protected:
    DogPlay() : DemoGameTest("gam/level1b.gam", kRate) {}
    void Capture(const std::string& name) { DemoGameTest::Capture("dog-" + name); }
    static C3DTobin* Tobin() { return dynamic_cast<C3DTobin*>(ThePlayer); }
    static C3DRusko* Dog()
    {
        return AsRusko(CObjectList::Find([](CGameObject* o) { return o->ObjectID == kRuskoCode && !o->MarkedForDeletion; }));
    }
    static C3DCutSceneCamera* Intro() { return dynamic_cast<C3DCutSceneCamera*>(FindObjectByTag("INTRO")); }
    /// Ground distance from the dog to Tobin.
    static float Apart()
    {
        const OMedia3DVector d = Dog()->GetPosition() - Tobin()->GetPosition();
        return std::hypot(d.x, d.z);
    }
    static int DogsInTheGame()
    {
        int n = 0;
        CObjectList::ForEach([&](CGameObject* o) { n += o->ObjectID == kRuskoCode && !o->MarkedForDeletion; });
        return n;
    }

};
}  // namespace

TEST_F(DogPlay, theDogSitsThroughTheIntroFollowsTobinAndComesOnG)
{
    PastTheSplashAndTheWelcome();
    ASSERT_FALSE(IsPopupOpen());
    ASSERT_NE(Tobin(), nullptr);
    ASSERT_NE(Dog(), nullptr) << "Tobin made his dog at the first level start";
    GameShell->LoadLevel("level1b.gam");
    for (int i = 0; i < 90 && !(Intro() && Intro()->Running); ++i)
        Play(1.0 / 30);
    ASSERT_EQ(CurrentGame->ObjectID, int32_t(omt_FourCCFrom("LV1B")));
    ASSERT_TRUE(Intro() && Intro()->Running);
    EXPECT_EQ(DogsInTheGame(), 1) << "one dog per game, through the level change";
    C3DRusko* dog = Dog();
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog->TargetObject, static_cast<CGameObject*>(Tobin())) << "its target found again on the new level";

    // The scene has the control: the following dog sits.
    Play(1.0);
    EXPECT_EQ(CameraTarget, nullptr);
    EXPECT_EQ(dog->CurrentState, AI_FOLLOW);
    EXPECT_STREQ(dog->GetAnimName(), "SIT");
    EXPECT_EQ(dog->FixedTargetPoint, 1);
    Capture("1-sits-in-the-intro");

    // Skipped: Tobin has the control; the dog stays where it is for now.
    Press(kSpace);
    ASSERT_FALSE(Intro()->Running);
    ASSERT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
    Play(0.5);
    if (Apart() <= 350.0f) {
        // Its AI waits (the following frames show it standing or sliding, no longer "SIT").
        EXPECT_EQ(dog->FixedTargetPoint, 1);
    }
    Capture("2-still-sitting");

    // Tobin walks off: beyond 350 (or after 5 s) the dog gets up and follows him.
    mGame->key_down(kUp);
    Play(2.0);
    mGame->key_up(kUp);
    Play(0.2);
    EXPECT_EQ(dog->FixedTargetPoint, 0);
    EXPECT_STRNE(dog->GetAnimName(), "SIT");
    Play(3.0);
    EXPECT_LT(Apart(), 900.0f) << "it keeps up with him";
    EXPECT_GT(dog->Speed, 0.0f);
    Capture("3-follows");

    // G held: it comes to his side, 250 behind him.
    mGame->key_down(kG);
    Play(2.0 / 30);
    const OMedia3DVector behind = Tobin()->CGameObject::LocalToWorld(0, 0, -250);
    const OMedia3DVector d = dog->GetPosition() - behind;
    EXPECT_LT(std::hypot(d.x, d.z), 60.0f) << "put behind him (and moved on a frame)";
    mGame->key_up(kG);
    Play(1.0 / 30);
    Capture("4-summoned");
    EXPECT_EQ(DogsInTheGame(), 1);

    // The dog gadget: Tobin stays, the dog is driven with the arrows.
    Tobin()->SelectGadget(5);
    ASSERT_EQ(CameraTarget, static_cast<CGameObject*>(dog));
    Play(0.2);
    const OMedia3DVector tobinAt = Tobin()->GetPosition();
    const OMedia3DVector from = dog->GetPosition();
    const float heading = dog->GetRotation().y;
    mGame->key_down(kUp);
    Play(1.0);
    EXPECT_GT(dog->Speed, 200.0f);
    // Its arrows point at the level's red cell and nearest pickup.
    ASSERT_NE(dog->NearestRedCell, nullptr) << "the story level's red cell";
    EXPECT_EQ(dog->NearestRedCell->ObjectID, int32_t(omt_FourCCFrom("3RED")));
    ASSERT_NE(dog->Cursor1, nullptr);
    EXPECT_FALSE(dog->Cursor1->hidden());
    ASSERT_NE(dog->NearestPickup, nullptr) << "the story level's coins";
    EXPECT_FALSE(dog->Cursor2->hidden());
    const OMedia3DVector moved = dog->GetPosition() - from;
    EXPECT_GT(std::hypot(moved.x, moved.z), 150.0f) << "driven forward";
    mGame->key_down(kLeft);
    Play(0.5);
    mGame->key_up(kLeft);
    mGame->key_up(kUp);
    EXPECT_GT(std::fabs(std::remainder(dog->GetRotation().y - heading, 360.0f)), 5.0f) << "steered";
    Play(3.0);
    EXPECT_FLOAT_EQ(dog->Speed, 0.0f) << "every key let go: it stops";
    if (dog->GetOnGround()) {
        EXPECT_STREQ(dog->GetAnimName(), "WAG");
    }
    const OMedia3DVector still = Tobin()->GetPosition() - tobinAt;
    EXPECT_LT(std::hypot(still.x, still.z), 20.0f) << "Tobin stood while the dog was driven";
    Capture("5-steered");

    // Tab gives the control back to Tobin.
    Press(kTab);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
    Play(0.5);
    Capture("6-handed-back");
}
