// Tobin in the running game on the lab level, steered by keyboard and mouse: a scripted walk
// with captures at each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/app/QelReal.h"
#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/player/3DPlayer.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerScore.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "tests/driver/DemoGameTest.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/render/OMediaTestScene.h"

namespace fs = std::filesystem;

namespace {
constexpr int kEscape = 27, kEnter = 13, kUp = 38, kInsert = 45;

class PlayerWalk : public DemoGameTest {
protected:
    PlayerWalk() : DemoGameTest("gam/level5a.gam") {}

    void Capture(const std::string& name) { DemoGameTest::Capture("walk-" + name); }
    static C3DTobin* Tobin() { return dynamic_cast<C3DTobin*>(ThePlayer); }
    static OMedia3DVector At() { return Tobin()->GetPosition(); }
    static float Heading() { return Tobin()->GetRotation().y; }
    /// The chase camera stands behind him (against his heading) and above him.
    static void ExpectCameraBehind()
    {
        const OMedia3DVector p = At();
        const OMedia3DVector ahead = Tobin()->CGameObject::LocalToWorld(0, 0, 100);
        const float fx = (ahead.x - p.x) / 100.0f, fz = (ahead.z - p.z) / 100.0f;
        const float along = (GameViewPort->x - p.x) * fx + (GameViewPort->z - p.z) * fz;
        EXPECT_LT(along, -100.0f) << "the camera is behind him";
        EXPECT_GT(GameViewPort->y, p.y + 50.0f) << "and above him";
    }
    /// The heading that faces `p` from where he stands: heading 0 looks along +z, and a growing
    /// heading turns him towards -x.
    static float HeadingTowards(const OMedia3DVector& p)
    {
        const OMedia3DVector at = At();
        return std::atan2(at.x - p.x, p.z - at.z) * 180.0f / 3.14159265f;
    }
    /// Mouse steps sideways until he faces `target` degrees.
    void TurnTo(float target)
    {
        for (int i = 0; i < 200 && std::fabs(std::remainder(Heading() - target, 360.0f)) > 3.0f; ++i) {
            const float off = std::remainder(Heading() - target, 360.0f);
            const int cx = ScreenWidth / 2, cy = ScreenHeight / 2;
            mGame->mouse_move(cx + (off > 0 ? 20 : -20), cy);
            mGame->pass(1.0 / 30);
            mGame->mouse_move(cx, cy);
            mGame->pass(1.0 / 30);
        }
    }
};
}  // namespace

TEST_F(PlayerWalk, tobinWalksTurnsJumpsClimbsTheLadderAndIsKnockedBackByTheSpringWall)
{
    // Past the splash with three Escapes, into the lab level.
    for (int i = 0; i < 3; ++i)
        Press(kEscape);
    Play(1.0);
    ASSERT_NE(CurrentGame, nullptr);
    ASSERT_EQ(CurrentGame->ObjectID, int32_t(omt_FourCCFrom("LV5A")));
    ASSERT_NE(Tobin(), nullptr);
    ASSERT_NE(TheHud, nullptr);
    EXPECT_EQ(Tobin()->InGameMenu, static_cast<CGameObject*>(TheHud));
    EXPECT_EQ(PlayerMode, 1) << "the lab opens in flight";
    // At the start point, where the lab's welcome waits for Enter.
    EXPECT_NEAR(At().x, 0.0f, 1.0f);
    EXPECT_NEAR(At().z, 0.0f, 1.0f);
    EXPECT_TRUE(IsPopupOpen());
    Capture("1-start");
    Press(kEnter);
    Play(0.5);
    EXPECT_FALSE(IsPopupOpen());
    LeaveTheRocket();
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
    const float ground = At().y;
    ExpectCameraBehind();
    Capture("2-welcomed");

    // Forward with the arrow key.
    mGame->key_down(kUp);
    Play(1.0);
    mGame->key_up(kUp);
    EXPECT_GT(At().z, 300.0f);
    EXPECT_NEAR(At().x, 0.0f, 5.0f);
    Play(0.3);
    ExpectCameraBehind();
    Capture("3-walked");

    // The mouse turns him.
    TurnTo(60);
    EXPECT_NEAR(std::remainder(Heading() - 60.0f, 360.0f), 0.0f, 3.0f);
    Play(1.0);
    ExpectCameraBehind();
    Capture("4-turned");

    // A jump: up and back down.
    mGame->key_down(kInsert);
    Play(0.2);
    EXPECT_GT(At().y, ground + 40.0f);
    EXPECT_NE(Tobin()->JumpPhase, 0);
    Capture("5-jumping");
    mGame->key_up(kInsert);
    Play(1.0);
    EXPECT_NEAR(At().y, ground, 2.0f);
    EXPECT_EQ(Tobin()->JumpPhase, 0);

    // Round to the ladder behind the start, and up it to the ledge.
    TurnTo(180);
    mGame->key_down(kUp);
    Play(0.2);
    mGame->key_up(kUp);
    TurnTo(180);
    mGame->key_down(kUp);
    for (int i = 0; i < 150 && std::strcmp(Tobin()->GetAnimName(), "LADDER") != 0; ++i)
        mGame->pass(1.0 / 30);
    mGame->key_up(kUp);
    ASSERT_STREQ(Tobin()->GetAnimName(), "LADDER") << At().x << " " << At().z << " heading " << Heading();
    EXPECT_LT(At().z, -1100.0f);
    Play(1.5);
    Capture("6-climbing");
    Play(4.0);
    EXPECT_STRNE(Tobin()->GetAnimName(), "LADDER");
    EXPECT_GT(At().y, ground + 750.0f) << "on the ledge";
    ExpectCameraBehind();
    Capture("7-on-the-ledge");

    // On along the ledge into the spring wall, more than 3 s after the climb: flung back.
    const float ledgeZ = At().z;
    mGame->key_down(kUp);
    for (int i = 0; i < 90 && !Tobin()->KnockBackActive; ++i)
        mGame->pass(1.0 / 30);
    mGame->key_up(kUp);
    ASSERT_TRUE(Tobin()->KnockBackActive);
    Play(0.2);
    Capture("8-knocked-back");
    EXPECT_GT(At().z, ledgeZ - 200.0f) << "flung back from the wall";

    // He lands and stands again, and walks on.
    Play(3.0);
    EXPECT_FALSE(Tobin()->KnockBackActive);
    EXPECT_EQ(Tobin()->MovementState, kWalking);
    const OMedia3DVector before = At();
    mGame->key_down(kUp);
    Play(0.5);
    mGame->key_up(kUp);
    const OMedia3DVector after = At();
    EXPECT_GT(std::hypot(after.x - before.x, after.z - before.z), 50.0f) << "steered again";
    Play(0.5);
    ExpectCameraBehind();
    Capture("9-recovered");
}

TEST_F(PlayerWalk, tobinWalksIntoTheHotWallAfterTheFirstSecondsAndPulsesGreen)
{
    for (int i = 0; i < 3; ++i)
        Press(kEscape);
    Play(1.0);
    ASSERT_NE(Tobin(), nullptr);
    EXPECT_NE(ActiveSoundDatabase, nullptr) << "his sounds play from the level's start";
    Press(kEnter);
    Play(0.5);
    LeaveTheRocket();
    ASSERT_TRUE(WalkTo(0, 0, 20));  // back to the start from where the rocket set him down
    Play(3.5);  // the walls hurt only once he has been on his feet for 3 s
    const float energy = Energy;
    const int32_t score = Score;

    // The hot wall stands behind the start to the right: face its middle and walk in.
    const OMedia3DVector wall{500, 0, -590, 1};
    TurnTo(HeadingTowards(wall));
    mGame->key_down(kUp);
    for (int i = 0; i < 120 && !Tobin()->SmallHitActive; ++i)
        mGame->pass(1.0 / 30);
    mGame->key_up(kUp);
    ASSERT_TRUE(Tobin()->SmallHitActive) << At().x << " " << At().z;
    EXPECT_LT(At().z, -450.0f) << "stopped at the wall";
    EXPECT_FLOAT_EQ(Energy, energy - 5.0f);
    EXPECT_EQ(Score, std::max(score - 5, 0));

    // The green pulse: red and blue follow the pulse, green stays full.
    float lowest = 1.0f;
    for (int i = 0; i < 20; ++i) {
        mGame->pass(1.0 / 30);
        EXPECT_FLOAT_EQ(Tobin()->HitColour.y, 1.0f);
        lowest = std::min(lowest, Tobin()->HitColour.x);
        if (Tobin()->HitColour.x < 0.3f && i > 2)
            break;
    }
    EXPECT_LT(lowest, 0.3f) << "he pulses green";
    ExpectCameraBehind();
    Capture("10-hot-wall");

    // One hit while it pulses, however long he leans on the wall; then it fades.
    Play(4.5);
    EXPECT_FALSE(Tobin()->SmallHitActive);
    EXPECT_FLOAT_EQ(Tobin()->HitColour.x, 1.0f);
}

TEST_F(PlayerWalk, walkingAwayFromTheChaseCameraTobinShowsItHisBack)
{
    ASSERT_NO_FATAL_FAILURE(PastTheSplash());
    LeaveTheRocket();
    mGame->key_down(kUp);
    Play(0.8);
    ExpectCameraBehind();
    Capture("11-from-behind");
    // Where the middle of his backpack (his own axes: he faces +z) shows on the screen: blue,
    // not the orange of his shirt's front or the skin of his face.
    const OMedia3DVector p = Tobin()->CGameObject::LocalToWorld(0, 22, -26);
    int sx = 0, sy = 0;
    ASSERT_TRUE(mGame->screen_of(p.x, p.y, p.z, sx, sy));
    auto frame = omt_MakeRef<OMediaCanvas>();
    ASSERT_TRUE(mGame->capture(*frame));
    const uint32_t c = frame->get_pixel(sx, sy);
    const int r = int((c >> 16) & 255), g = int((c >> 8) & 255), b = int(c & 255);
    EXPECT_GT(b, r + 40) << r << " " << g << " " << b;
    EXPECT_GT(b, g + 20) << r << " " << g << " " << b;
    mGame->key_up(kUp);
}
