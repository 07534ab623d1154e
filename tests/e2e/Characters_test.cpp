// Arvo in the running game on the story level: he walks his patrol P1 -> P2 -> P3 with his stop at
// P2; Tobin brings the story to Arvo's line as a player does (the teleporter's explanation, then
// the shrink ray, its question answered No); Arvo sees Tobin in front of him, talks (points, the
// story step, the hint), the conversation plays, and its end sends him back to his patrol.
// Captures of both.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/characters/TalkingCharacters.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerScore.h"
#include "game/shell/Editor.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"
#include "tests/driver/DemoGameTest.h"
#include "toolkit/audio/OMediaSoundDevice.h"

namespace {
constexpr int kRate = 44100;
constexpr int kUp = 38, kN = 78, kSpace = 32;

// The conversation's voices play on a loopback device, so its clips take their time.
class CharactersInGame : public DemoGameTest {
protected:
    CharactersInGame() : DemoGameTest("gam/level1b.gam", kRate) {}

    static C3DArvo* Arvo() { return dynamic_cast<C3DArvo*>(FindObjectByTag("ARVO")); }
    static C3DTobin* Tobin() { return dynamic_cast<C3DTobin*>(ThePlayer); }
    static float Flat(const OMedia3DVector& a, const OMedia3DVector& b) { return std::hypot(a.x - b.x, a.z - b.z); }
    /// Stands Tobin 150 short of (x, z), facing +z, and walks him forward until `done` holds or
    /// a second has gone.
    template <class F>
    bool WalkInto(float x, float z, F done)
    {
        Tobin()->SetPosition(x, Tobin()->GetPosition().y, z - 150);
        Tobin()->SetRotation(0, 0, 0);
        mGame->key_down(kUp);
        const bool held = PlayUntil(done, 1.0);
        mGame->key_up(kUp);
        Play(0.2);
        return held;
    }
    /// Plays until `done` holds or the seconds run out; true when it held.
    template <class F>
    bool PlayUntil(F done, double seconds)
    {
        for (int i = 0; i < int(seconds * 30); ++i) {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    /// A frame seen from a little above and in front of Arvo, written as a capture; the player's
    /// chase camera is held back for that frame.
    void CaptureArvo(const std::string& name)
    {
        CGameObject* held = CameraTarget;
        CameraTarget = nullptr;
        const OMedia3DVector a = Arvo()->GetPosition();
        const OMedia3DVector eye = Arvo()->LocalToWorld(150, 180, 450);
        GameViewPort->place(eye.x, eye.y, eye.z);
        int ax = 0, ay = 0;
        OMedia3DVector(a.x - eye.x, a.y + 40 - eye.y, a.z - eye.z, 0).angles(ax, ay);
        GameViewPort->set_angles(ax, ay, 0);
        Frame();
        Capture(name);
        CameraTarget = held;
    }

};
}  // namespace

TEST_F(CharactersInGame, arvoPatrolsSeesTobinTalksAndGoesBackToHisRound)
{
    // Straight to the story level (the lab level's start would ask its story question first).
    GameShell->SplashStage = 3;
    GameShell->LoadLevel("level1b.gam");
    Play(1.0);
    // Its opening shots, skipped as a player does, until Tobin has the camera again.
    for (int i = 0; i < 20 && CameraTarget != static_cast<CGameObject*>(Tobin()); ++i) {
        Press(kSpace);
        Play(0.3);
    }
    ASSERT_NE(CurrentGame, nullptr);
    ASSERT_EQ(CurrentGame->ObjectID, int32_t(omt_FourCCFrom("LV1B")));
    ASSERT_NE(Tobin(), nullptr);
    ASSERT_NE(Arvo(), nullptr);
    C3DArvo* arvo = Arvo();
    EXPECT_EQ(arvo->CurrentState, AI_PATROL_LOOKOUT);
    // The story level shows him while SCENE is 0 to 60: from the start of the story.
    ASSERT_LT(GetTask("SCENE"), 35);
    EXPECT_FALSE(arvo->hidden());
    const CGameObject* p1 = FindObjectByTag("P1");
    const CGameObject* p2 = FindObjectByTag("P2");
    const CGameObject* p3 = FindObjectByTag("P3");
    ASSERT_TRUE(p1 && p2 && p3);

    // Tobin stays out of his sight by the start. Arvo walks to P2 and stops there for its three
    // seconds, then goes on to P3.
    ASSERT_TRUE(PlayUntil([&] { return arvo->CurrentState == AI_PATROL_PAUSE; }, 12));
    EXPECT_LT(Flat(arvo->GetPosition(), p2->GetPosition()), 130.0f);
    EXPECT_TRUE(arvo->IsSequence("STOP"));
    Play(1.0);
    CaptureArvo("characters-arvo-waits");
    EXPECT_EQ(arvo->CurrentState, AI_PATROL_PAUSE);
    ASSERT_TRUE(PlayUntil([&] { return arvo->CurrentPatrolPoint == p3; }, 4));
    Play(1.5);
    EXPECT_EQ(arvo->CurrentState, AI_PATROL_LOOKOUT);
    EXPECT_TRUE(arvo->IsSequence("WALK"));
    EXPECT_LT(Flat(arvo->GetPosition(), p3->GetPosition()), Flat(p2->GetPosition(), p3->GetPosition()));
    CaptureArvo("characters-arvo-patrols");

    // The story comes to his line the player's way: past the teleporter's corner (SCENE 35), then
    // the shrink ray (SCENE 50), whose question Tobin answers No. Meeting Arvo on the way gives
    // no talk before SCENE 50.
    ASSERT_TRUE(WalkInto(600, -300, [] { return GetTask("SCENE") == 35; }));
    EXPECT_EQ(arvo->TalkCount, 0);
    CGameObject* ray = FindObjectByTag("SHRINKRAY");
    ASSERT_NE(ray, nullptr);
    Play(0.2);
    const OMedia3DVector r = ray->GetPosition();
    ASSERT_TRUE(WalkInto(r.x, r.z, [] { return GetTask("SCENE") == 50; }));
    EXPECT_TRUE(IsPopupOpen());
    EXPECT_EQ(arvo->TalkCount, 0) << "the question holds everything still";
    Press(kN);
    Play(0.2);
    EXPECT_FALSE(IsPopupOpen());
    EXPECT_FALSE(arvo->hidden());
    EXPECT_EQ(arvo->TaskState, 50);

    // Tobin stands 300 in front of him: seen, and the talk starts at once.
    // Unless Arvo has already come up to him at the shrink ray.
    const int32_t score = Score;
    if (arvo->CurrentState != AI_TALK) {
        const OMedia3DVector ahead = arvo->LocalToWorld(0, 0, 300);
        Tobin()->SetPosition(ahead.x, Tobin()->GetPosition().y, ahead.z);
    }
    ASSERT_TRUE(PlayUntil([&] { return arvo->CurrentState == AI_TALK; }, 3));
    EXPECT_EQ(Score, score + 100);
    EXPECT_EQ(GetTask("SCENE"), 60);
    EXPECT_EQ(CurrentHint, 3);
    EXPECT_EQ(arvo->TalkCount, 1);
    EXPECT_NE(CameraTarget, static_cast<CGameObject*>(Tobin())) << "the conversation has the camera";
    Play(0.5);
    Capture("characters-arvo-talks");

    // The conversation's end sends him back to his round and gives Tobin his controls.
    ASSERT_TRUE(PlayUntil([&] { return arvo->CurrentState != AI_TALK; }, 12));
    EXPECT_TRUE(arvo->CurrentState == AI_PATROL || arvo->CurrentState == AI_WAIT) << arvo->CurrentState;
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
    Play(1.0);
    EXPECT_EQ(arvo->TalkCount, 1) << "no pair for SCENE 60";
}
