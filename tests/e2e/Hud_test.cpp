// The HUD in the running game over a demo level, headless, in both builds, with captures a person
// can look at (written beside this test's build). The player that will make the HUD does not
// exist yet: the fixture makes it, with a stand-in for the controlled object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/app/QelReal.h"
#include "game/core/BuildDefaults.h"
#include "game/engine/DataBases.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DPlayer.h"
#include "game/shell/Editor.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/HudServices.h"
#include "game/ui/InGameMenu.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/audio/OMediaSoundDevice.h"
#include "toolkit/render/OMediaTestScene.h"
#include "toolkit/scene/OMediaCanvasElement.h"

namespace fs = std::filesystem;

namespace {
/// Stands in for the controlled player until the player exists; survives level swaps.
class CStandIn : public CTaskObject {
public:
    CStandIn() { SetDesignLevelBound(false); }
};

class CDemoHudServices : public CHudServices {
public:
    void AddScore(int32_t points) override { score += points; }
    int32_t Score() override { return score; }
    int32_t RedCellCount() override { return 6; }
    int32_t score = 1200;
};

class HudInGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (mLoopback) {
            mDevice = OMediaSoundDevice::open_loopback(22050);
            omt_sound_device::use(mDevice);
        }
        mOld = fs::current_path();
        if (!fs::exists(fs::path(TP_RUNTIME_DIR) / "omt" / "hud.omt"))
            GTEST_SKIP() << "no demo data in " << TP_RUNTIME_DIR;
        fs::current_path(TP_RUNTIME_DIR);
        mGame = std::make_unique<HeadlessGame>();
        SetHudServices(&mServices);
        GameShell->SplashStage = 3;
        // The yard: its start asks nothing of the HUD (the lab's opens a story pop-up).
        GameShell->LoadLevel("level1b.gam");
        Play(0.3);
        mStandIn = new CStandIn;
        CameraTarget = mStandIn;
        mHud = TheHud;  // the player's own
        ASSERT_NE(mHud, nullptr);
        mHud->SetEnergyBarLength(75);
        GameViewPort->place(0, 250, -300);
        GameViewPort->set_angles(-600, 0, 0);
    }
    void TearDown() override
    {
        CameraTarget = nullptr;
        mGame.reset();
        SetHudServices(nullptr);
        if (mLoopback) {
            ResetSoundForTest();
            omt_sound_device::use_default();
        }
        fs::current_path(mOld);
    }
    omt_Ref<OMediaCanvas> Capture(const std::string& name)
    {
        auto f = omt_MakeRef<OMediaCanvas>();
        EXPECT_TRUE(mGame->capture(*f));
        mGame->capture_png((fs::path(TP_CAPTURE_DIR) / ("hud-" + name + "-" + std::to_string(ScreenWidth) + "x" +
                                                          std::to_string(ScreenHeight) + ".png"))
                               .string());
        return f;
    }
    void Play(double seconds)
    {
        for (int i = 0; i < int(seconds * 30 + 0.5); ++i)
            mGame->pass(1.0 / 30);
    }
    /// The pointer at a design point.
    void Point(float x, float y) { mGame->mouse_move(int(x * ScreenScaleX), int(y * ScreenScaleY)); }
    bool Shown(int element) const { return !mHud->Element(element)->hidden(); }

    bool mLoopback = false;  // a loopback device in place of the sound card
    std::shared_ptr<OMediaSoundDevice> mDevice;
    fs::path mOld;
    std::unique_ptr<HeadlessGame> mGame;
    CDemoHudServices mServices;
    CStandIn* mStandIn = nullptr;
    C2DInGameMenu* mHud = nullptr;
};

class HudSounds : public HudInGame {
protected:
    HudSounds() { mLoopback = true; }
    static int Playing()
    {
        int n = 0;
        for (int ch = 0; ch < kSoundChannels; ++ch)
            n += IsChannelPlaying(ch);
        return n;
    }
};
}  // namespace

TEST_F(HudSounds, theMenuSoundPlaysOnceWhileItIsTheSameAndAnotherReplacesIt)
{
    ASSERT_NE(SoundEngine, nullptr);
    ActiveSoundDatabase = OpenDatabase("SoundEffects.omt");  // as a level with effects opens it
    ASSERT_NE(ActiveSoundDatabase, nullptr);
    StopAllSounds();
    mHud->PlayMenuSound(117);
    const int32_t channel = mHud->MenuSoundChannel;
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(IsChannelPlaying(channel));
    mHud->PlayMenuSound(117);  // the pointer stays on Yes: no second start
    EXPECT_EQ(mHud->MenuSoundChannel, channel);
    EXPECT_EQ(Playing(), 1);
    mHud->PlayMenuSound(135);
    EXPECT_EQ(Playing(), 1) << "the other sound stops the first";
    mHud->PlayMenuSound(-1);
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(mHud->MenuSound, -1);
}

TEST_F(HudInGame, theHudOverTheLevelThroughItsFadesQuestionsHintsMenusAndTheBonusTally)
{
    // A level start: the loading picture fades out over the new level. The yard's opening
    // cut-scene is not looked at here (it would hand control to Tobin): the load skips it.
    auto* tobin = dynamic_cast<C3DPlayer*>(FindObjectByTag("TOB1"));
    ASSERT_NE(tobin, nullptr);
    tobin->SkipStart = 1;
    GameShell->LoadLevel("level1b.gam");
    Play(0.1);
    CameraTarget = mStandIn;  // the captures look from a fixed place, not from behind the player
    EXPECT_EQ(FadeState, 3);
    EXPECT_FALSE(FadeIdle);
    Play(1.2);
    EXPECT_TRUE(FadeIdle);
    EXPECT_FALSE(GameShell->PendingLoad);
    for (int i = 0; i < kHudFixedElements; ++i)
        EXPECT_EQ(Shown(i), i == kHudScorePanel || i == kHudEnergyBar || i == kHudEnergyFrame) << i;
    for (int i = 0; i < kHudHintCount; ++i)
        EXPECT_TRUE(mHud->HintElement(i)->hidden()) << "no hint raised yet";
    const auto plain = Capture("after-load");

    // A bonus question with the pointer on Yes.
    OpenPopup(3);
    Point(260, 270);
    Play(0.2);
    EXPECT_TRUE(IsPopupOpen());
    EXPECT_TRUE(Shown(kHudBonusQuestion));
    EXPECT_TRUE(Shown(kHudYesHighlight));
    EXPECT_FALSE(Shown(kHudNoHighlight));
    EXPECT_GT(MeanDifference(plain, Capture("question-yes")), 0.5);
    mGame->key_down('N');
    Play(0.1);
    mGame->key_up('N');
    Play(0.1);
    EXPECT_FALSE(IsPopupOpen());

    // A story hint, its panel half slid in.
    ShowHint(5, true);
    Play(0.35);
    EXPECT_FALSE(mHud->HintElement(0)->hidden());
    EXPECT_GT(HintTime, 0.2f);
    EXPECT_LT(HintTime, 0.5f);
    Capture("hint-sliding");
    Play(1.0);
    EXPECT_FALSE(mHud->HintElement(5)->hidden());
    Capture("hint-shown");
    Play(8.0);

    // A fade from black at half.
    StartHudFade(1, 1.0f);
    Play(0.5);
    EXPECT_NEAR(mHud->Element(kHudFadeScreen)->get_color().alpha, 0.5f, 0.05f);
    Capture("fade-half");
    Play(0.7);
    EXPECT_TRUE(FadeIdle);

    // The in-game menu with one item under the pointer.
    MenuOpen = 1;
    mHud->SetCurrentMenu(3);
    mHud->ShowMenu();
    const MenuItem& item = HudMenus[3].Items[2];
    const int px = int(std::lround((item.X + 20) * ScreenScaleX)), py = int(std::lround((item.Y + 20) * ScreenScaleY));
    EXPECT_EQ(mHud->HitTestMenuItems(px, py), 2);
    mGame->mouse_move(px, py);  // the player's menu control follows the pointer each frame
    Play(0.1);
    EXPECT_FALSE(HudMenus[3].Items[2].Rollover->hidden());
    EXPECT_TRUE(HudMenus[3].Items[1].Rollover->hidden());
    EXPECT_FALSE(Shown(kHudScorePanel));
    Capture("menu-rollover");
    mHud->CloseMenu();
    MenuOpen = 0;
    Play(0.1);

    // The bonus tally, two of six cells counted.
    mHud->CellsMissed = 10;  // the player stores the level's red cells here
    mHud->BonusActive = 1;
    Play(3.6);
    EXPECT_EQ(mHud->BonusStage, 0);
    EXPECT_EQ(mHud->CellsLeft, 4);
    EXPECT_EQ(mHud->CellsMissed, 4);
    EXPECT_EQ(mServices.score, 2200);
    Capture("bonus-tally");
}
