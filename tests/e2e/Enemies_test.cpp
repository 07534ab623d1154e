// The enemies in the running game on the story level, in both builds: the hoskel fish walks its
// patrol, spots Tobin and bites him, then runs; Tobin's shrink ray shrinks it, his touch collects
// it for 50 points and item 12, and it stays gone when the level is loaded again. The alien guard, shrunk, grows back
// after 30 s, with its shadow in the hardware build and none in the software build. Captures of
// each step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/characters/Creatures.h"
#include "game/characters/Zorvan.h"
#include "game/characters/ZorvanShield.h"
#include "game/levelobjects/PickupTable.h"
#include "game/levels/GameType.h"
#include "game/objects/3DSpriteObject.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerScore.h"
#include "game/shell/Editor.h"
#include "game/ui/HudFunctions.h"
#include "tests/driver/DemoGameTest.h"

namespace {
constexpr int kEscape = 27, kCtrl = 17;

class EnemiesInGame : public DemoGameTest {
protected:
    EnemiesInGame() : DemoGameTest("gam/level1b.gam") {}

    static C3DTobin* Tobin() { return dynamic_cast<C3DTobin*>(ThePlayer); }
    static C3DHoskelFish* Fish() { return dynamic_cast<C3DHoskelFish*>(FindObjectByTag("FISH1")); }
    static C3DZorvanGuard* Guard() { return dynamic_cast<C3DZorvanGuard*>(FindObjectByTag("GUARD1")); }
    static float Flat(const OMedia3DVector& a, const OMedia3DVector& b) { return std::hypot(a.x - b.x, a.z - b.z); }
    void Capture(const std::string& name) { DemoGameTest::Capture("enemies-" + name); }
    /// A frame seen from above and in front of `who`, written as a capture; the player's chase
    /// camera is held back for that frame.
    void CaptureAt(CGameObject* who, const std::string& name)
    {
        CGameObject* held = CameraTarget;
        CameraTarget = nullptr;
        const OMedia3DVector a = who->GetPosition();
        const OMedia3DVector eye(a.x + 250, a.y + 220, a.z + 450, 1);
        GameViewPort->place(eye.x, eye.y, eye.z);
        int ax = 0, ay = 0;
        OMedia3DVector(a.x - eye.x, a.y + 20 - eye.y, a.z - eye.z, 0).angles(ax, ay);
        GameViewPort->set_angles(ax, ay, 0);
        mGame->pass(1.0 / 30);
        Capture(name);
        CameraTarget = held;
    }

    /// Into the story level, the intro skipped, Tobin in control.
    void EnterStoryLevel()
    {
        GameShell->SplashStage = 3;
        GameShell->LoadLevel("level1b.gam");
        Play(1.0);
        for (int i = 0; i < 5 && CameraTarget != static_cast<CGameObject*>(Tobin()); ++i) {
            mGame->key_down(kEscape);
            mGame->pass(1.0 / 30);
            mGame->key_up(kEscape);
            Play(1.0);
        }
    }
    template <class F>
    bool PlayUntil(F done, double seconds)
    {
        for (int i = 0; i < int(seconds * 30); ++i) {
            if (done())
                return true;
            mGame->pass(1.0 / 30);
        }
        return done();
    }
};
}  // namespace

TEST_F(EnemiesInGame, theFishPatrolsAttacksIsShrunkCollectedAndStaysGone)
{
    EnterStoryLevel();
    ASSERT_NE(CurrentGame, nullptr);
    ASSERT_EQ(CurrentGame->ObjectID, int32_t(omt_FourCCFrom("LV1B")));
    ASSERT_NE(Tobin(), nullptr);
    ASSERT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
    C3DHoskelFish* fish = Fish();
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->TargetObject, static_cast<CGameObject*>(Tobin()));
    EXPECT_FALSE(fish->hidden());
    const int32_t index = fish->PickupIndex;
    ASSERT_TRUE(CPickupCollectedTable::IsValidIndex(index));
    const CGameObject* f1 = FindObjectByTag("F1");
    const CGameObject* f2 = FindObjectByTag("F2");
    ASSERT_TRUE(f1 && f2);

    // Tobin far away by the start: the fish walks from F1 to F2.
    ASSERT_TRUE(PlayUntil([&] { return fish->CurrentPatrolPoint == f2; }, 5));
    const float before = Flat(fish->GetPosition(), f2->GetPosition());
    Play(2.0);
    EXPECT_EQ(fish->CurrentState, AI_PATROL_LOOKOUT);
    EXPECT_LT(Flat(fish->GetPosition(), f2->GetPosition()), before - 200.0f);
    EXPECT_TRUE(fish->IsSequence("WALK"));
    CaptureAt(fish, "fish-patrols");

    // Tobin 700 ahead of it: spotted, attacked, and the touch costs him 10 points and energy.
    const int32_t score = Score = 100;
    const float energy = Energy;
    const OMedia3DVector ahead = fish->LocalToWorld(0, 0, 700);
    Tobin()->SetPosition(ahead.x, Tobin()->GetPosition().y, ahead.z);
    ASSERT_TRUE(PlayUntil([&] { return fish->CurrentState == AI_ATTACK; }, 2));
    CaptureAt(fish, "fish-attacks");
    ASSERT_TRUE(PlayUntil([&] { return Score < score; }, 6)) << Flat(fish->GetPosition(), Tobin()->GetPosition());
    EXPECT_EQ(Score, score - 10);
    EXPECT_LT(Energy, energy);
    Play(0.2);
    CaptureAt(fish, "fish-bites");

    // It runs from him, 500 away for 5 s.
    EXPECT_EQ(fish->CurrentState, AI_FLEE);
    EXPECT_FLOAT_EQ(fish->FleeDistance, 500.0f);

    // The shrink ray, aimed at it and fired: shrunk for 10 points, and it keeps running, shrunk.
    ActivateItem(0, 3, kItemAvailable);
    Energy = 100.0f;
    const int32_t beforeRay = Score;
    mGame->key_down(kCtrl);
    for (int i = 0; i < 30 && !fish->Shrunk; ++i) {
        const OMedia3DVector d = fish->GetPosition() - Tobin()->GetPosition();
        const float yaw = std::atan2(-d.x, d.z) * 180.0f / 3.14159265f;
        Tobin()->SetRotation(0, yaw < 0 ? yaw + 360.0f : yaw, 0);
        mGame->pass(1.0 / 30);
    }
    mGame->key_up(kCtrl);
    ASSERT_TRUE(fish->Shrunk) << "the ray hit it";
    EXPECT_EQ(Score, beforeRay + 10);
    EXPECT_FLOAT_EQ(fish->FleeFactor, 1.0f);
    if (auto* dog = dynamic_cast<C3DAI*>(Tobin()->RobotDog); dog && dog->TemporaryTargetTime > 0) {
        EXPECT_EQ(dog->TargetObject, static_cast<CGameObject*>(fish)) << "the dog is sent at it";
    }
    const float near = Flat(fish->GetPosition(), Tobin()->GetPosition());
    Play(2.0);
    EXPECT_EQ(fish->CurrentState, AI_FLEE);
    EXPECT_TRUE(fish->Shrunk);
    EXPECT_GT(Flat(fish->GetPosition(), Tobin()->GetPosition()), near + 100.0f);
    CaptureAt(fish, "fish-shrunk-flees");

    // Tobin's touch collects it.
    const int32_t collectedFrom = Score;
    for (int i = 0; i < 10 && !fish->hidden(); ++i) {
        const OMedia3DVector p = fish->GetPosition();
        Tobin()->SetPosition(p.x, Tobin()->GetPosition().y, p.z);
        mGame->pass(1.0 / 30);
    }
    EXPECT_TRUE(fish->hidden());
    EXPECT_FALSE(fish->GetCollisionEnabled());
    EXPECT_EQ(Score, collectedFrom + 50);
    EXPECT_EQ(GetItemState(2, 12), 1);
    EXPECT_EQ(GetPickupCount(12), 1);
    EXPECT_EQ(PickupCollectedTable.Get(index), 1);
    Play(0.5);
    CaptureAt(Tobin(), "fish-collected");

    // A reload of the level keeps it away.
    GameShell->LoadLevel("level1b.gam");
    Play(1.0);
    ASSERT_NE(Fish(), nullptr);
    EXPECT_EQ(Fish()->PickupIndex, index);
    EXPECT_TRUE(Fish()->hidden());
    EXPECT_FALSE(Fish()->GetCollisionEnabled());
}

TEST_F(EnemiesInGame, theShrunkGuardGrowsBackAfterThirtySeconds)
{
    EnterStoryLevel();
    C3DZorvanGuard* guard = Guard();
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(guard->Shield, nullptr);
    EXPECT_TRUE(guard->Shield->hidden());
    EXPECT_EQ(guard->Shadow == nullptr, SoftwareRendering) << "a shadow only in the hardware build";
    Play(0.5);
    CaptureAt(guard, "guard-waits");

    ShrinkCharacter(guard);
    SetCharacterFleeFactor(guard, 1.0f);
    Play(1.0);
    EXPECT_TRUE(guard->Shrunk);
    EXPECT_EQ(guard->CurrentState, AI_FLEE);
    if (guard->Shadow) {
        EXPECT_EQ(guard->Shadow->Width, kShrunkShadowWidth);
    }
    CaptureAt(guard, "guard-shrunk");

    ASSERT_TRUE(PlayUntil([&] { return !guard->Shrunk; }, 30.0));
    EXPECT_FLOAT_EQ(guard->Speed, 200.0f);
    EXPECT_EQ(guard->CurrentState, AI_WAIT);
    if (guard->Shadow) {
        EXPECT_EQ(guard->Shadow->Width, kAlienShadowWidth);
    }
    Play(0.5);
    CaptureAt(guard, "guard-grown-back");
}
