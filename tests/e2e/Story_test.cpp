// The demo story played as a player plays it: from the splash screens through the lab's welcome, a
// new game from the save page, the story level's intro, the teleporter's explanation, the shrink
// ray, Arvo's talk, the yard's pickups, the way to the hall and back, and a saved game loaded
// again. Only keys and the mouse drive it; the game's state is read to check what a player sees.
// It runs in a copy of the program folder of its own, so no slot of an earlier run is there.
// Sound plays on a loopback device, so voice clips take their time.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/app/QelReal.h"
#include "game/characters/Creatures.h"
#include "game/characters/Rusko.h"
#include "game/characters/TalkingCharacters.h"
#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Sound.h"
#include "game/levelobjects/CutSceneCamera.h"
#include "game/levelobjects/EnergyCells.h"
#include "game/levelobjects/MultiCutSceneCamera.h"
#include "game/levelobjects/PickupItem.h"
#include "game/levelobjects/PickupTable.h"
#include "game/levelobjects/TriggerType.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DPlayer.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerScore.h"
#include "game/shell/Editor.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/HudTables.h"
#include "game/ui/InGameMenu.h"
#include "tests/driver/DemoGameTest.h"
#include "tests/driver/FreshProgramFolder.h"
#include "toolkit/audio/OMediaSoundDevice.h"

namespace fs = std::filesystem;

namespace {
constexpr int kEscape = 27, kEnter = 13, kSpace = 32, kUp = 38, kF2 = 113, kN = 78, kG = 71, kI = 73, kCtrl = 17;
constexpr int kRate = 22050;

int32_t Code(const char (&c)[5]) { return int32_t(omt_FourCCFrom(c)); }

class Story : public DemoGameTest {
protected:
    Story() : DemoGameTest("gam/level1b.gam") {}

    void SetUp() override
    {
        mOld = fs::current_path();
        const fs::path demo(TP_RUNTIME_DIR);
        if (!fs::exists(demo / "gam/level1b.gam") || !fs::exists(demo / "NewGame.tsk"))
            GTEST_SKIP() << "no demo data in " << TP_RUNTIME_DIR;
        // A program folder of its own: the demo data without any slot or restart file.
        mDir = fs::temp_directory_path() /
               ("tp-story-" + std::to_string(std::hash<std::string>{}(TP_CAPTURE_DIR) % 100000) + "-" +
                std::to_string(ScreenWidth) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(tp_test::MakeFreshProgramFolder(demo, mDir));
        mDevice = OMediaSoundDevice::open_loopback(kRate);
        ASSERT_TRUE(mDevice);
        omt_sound_device::use(mDevice);
        fs::current_path(mDir);
        mGame = std::make_unique<HeadlessGame>();
    }
    void TearDown() override
    {
        if (HasFailure() && mGame) {  // the run's trace stays in its folder for a look
            std::FILE* f = std::fopen((mDir / "trace.txt").string().c_str(), "w");
            for (const std::string& l : mGame->trace().lines())
                std::fprintf(f ? f : stderr, "%s\n", l.c_str());
            if (f)
                std::fclose(f);
        }
        mGame.reset();
        ResetSoundForTest();
        omt_sound_device::use_default();
        fs::current_path(mOld);
        std::error_code ec;
        if (!mDir.empty() && !HasFailure())
            fs::remove_all(mDir, ec);
    }

    // ---- time, keys and the mouse

    void Frame() override
    {
        mDevice->render(mOut.data(), kRate / 30);
        mGame->pass(1.0 / 30);
    }
    void Play(double seconds)
    {
        for (int i = 0; i < int(seconds * 30 + 0.5); ++i)
            Frame();
    }
    void Press(int key)
    {
        mGame->key_down(key);
        Frame();
        mGame->key_up(key);
        Frame();
    }

    // ---- what the player sees

    void Capture(const std::string& name) { DemoGameTest::Capture("story-" + name); }
    static bool InLevel(const char (&code)[5]) { return CurrentGame && CurrentGame->ObjectID == Code(code); }
    static bool Shown(int element) { return TheHud && TheHud->Element(element) && !TheHud->Element(element)->hidden(); }
    static C3DPickupItem* Item(const char* tag) { return dynamic_cast<C3DPickupItem*>(FindObjectByTag(tag)); }
    static bool Gone(const C3DPickupItem* p) { return p && p->hidden() && !p->GetCollisionEnabled(); }
    static C3DArvo* Arvo() { return dynamic_cast<C3DArvo*>(FindObjectByTag("ARVO")); }
    static C3DCutSceneCamera* Intro() { return dynamic_cast<C3DCutSceneCamera*>(FindObjectByTag("INTRO")); }
    static C3DRusko* Dog()
    {
        return AsRusko(CObjectList::Find([](CGameObject* o) { return o->ObjectID == kRuskoCode && !o->MarkedForDeletion; }));
    }
    static bool HasControl() { return Tobin() && CameraTarget == static_cast<CGameObject*>(Tobin()); }
    /// The in-play figures are drawn: the score panel and the energy bar in its frame.
    static void ExpectPlayHud()
    {
        EXPECT_TRUE(Shown(kHudScorePanel));
        EXPECT_TRUE(Shown(kHudEnergyBar));
        EXPECT_TRUE(Shown(kHudEnergyFrame));
        EXPECT_FALSE(IsPopupOpen());
        EXPECT_EQ(MenuOpen, 0);
    }

    // ---- the steps of the story, each one a player's stretch of play

    /// 1: the splash screens, skipped with Escape, and the lab's welcome, answered with Enter.
    void SplashAndLab()
    {
        Play(0.5);
        Capture("1-1-splash");
        for (int i = 0; i < 3 && !InLevel("LV5A"); ++i) {
            Press(kEscape);
            Play(0.3);
        }
        ASSERT_TRUE(PlayUntil([] { return InLevel("LV5A") && Tobin() && TheHud; }, 5.0));
        Play(1.0);
        ASSERT_NE(Tobin(), nullptr);
        EXPECT_EQ(GetTask("SCENE"), 500);
        // Gadget 1 is chosen: its panel shows and the rocket ship flies him.
        EXPECT_GT(Tobin()->HelpTimer, 0.0f) << "gadget 1's panel";
        EXPECT_EQ(PlayerMode, 1);
        EXPECT_EQ(CurrentHint, 43);
        ASSERT_TRUE(IsPopupOpen());
        EXPECT_EQ(PopupType, 12);
        EXPECT_TRUE(Shown(kHudMessageBox));
        Capture("1-2-lab-welcome");
        Press(kEnter);
        Play(0.5);
        EXPECT_FALSE(IsPopupOpen());
        LeaveTheRocket();
        EXPECT_EQ(PlayerMode, -1);
        EXPECT_TRUE(HasControl());
        Capture("1-3-in-the-lab");
    }

    /// 2: F2 opens the in-game menu; its save page starts a new game: the story level at START1.
    void NewGame()
    {
        Press(kF2);
        Play(0.3);
        ASSERT_EQ(MenuOpen, 1) << "F2 opened the in-game menu";
        ASSERT_EQ(TheHud->GetCurrentMenu(), 3);
        EXPECT_TRUE(Tobin()->Frozen);
        Capture("2-1-in-game-menu");
        ClickItem(3, 3);
        Play(0.2);
        ASSERT_EQ(MenuOpen, 1);
        ASSERT_EQ(TheHud->GetCurrentMenu(), 4) << "the save page";
        Capture("2-2-save-page");
        ClickItem(4, 2);
        Play(0.2);
        ASSERT_TRUE(IsPopupOpen());
        EXPECT_EQ(PopupType, 11) << "the new-game question";
        Point(265, 270);  // on Yes
        Play(0.1);
        EXPECT_TRUE(Shown(kHudYesHighlight));
        Capture("2-3-new-game-question");
        Click();
        ASSERT_TRUE(PlayUntil([] { return InLevel("LV1B"); }, 6.0)) << "NewGame.tsk loads the story level";
        ASSERT_TRUE(PlayUntil([] { return Intro() && Intro()->Running; }, 3.0));
        const CGameObject* start = FindObjectByTag("START1");
        ASSERT_NE(start, nullptr);
        EXPECT_NEAR(At().x, start->GetPosition().x, 2.0f);
        EXPECT_NEAR(At().z, start->GetPosition().z, 2.0f);
        EXPECT_EQ(GetTask("SCENE"), 30);
        EXPECT_EQ(Energy, 50.0f);
        EXPECT_FALSE(IsPopupOpen());
    }

    /// 3: the intro cut-scene looks at Tobin while the dog sits; Space skips it; the dog follows
    /// and comes on G.
    void Intro3()
    {
        C3DCutSceneCamera* intro = Intro();
        ASSERT_NE(intro, nullptr);
        EXPECT_STREQ(intro->CameraTargetName, "TOB1");
        EXPECT_EQ(CameraTarget, nullptr) << "nobody steers during the scene";
        Play(1.5);
        C3DRusko* dog = Dog();
        ASSERT_NE(dog, nullptr) << "Tobin has his dog";
        EXPECT_STREQ(dog->GetAnimName(), "SIT");
        EXPECT_STREQ(Tobin()->GetAnimName(), "TALK");
        Capture("3-1-intro");
        Press(kSpace);
        ASSERT_TRUE(PlayUntil([] { return HasControl(); }, 3.0));
        EXPECT_FALSE(intro->Running);
        EXPECT_FALSE(Tobin()->Frozen);
        Play(0.5);
        ExpectPlayHud();
        Capture("3-2-control");
        // With energy (50 from the new game) the I key opens the pickups page, and closes it.
        Press(kI);
        Play(0.2);
        EXPECT_EQ(MenuOpen, 1);
        EXPECT_EQ(TheHud->GetCurrentMenu(), 2) << "the pickups page";
        Press(kI);
        Play(0.2);
        EXPECT_EQ(MenuOpen, 0);
        // Off to the teleporter's corner; the dog gets up and follows.
        ASSERT_TRUE(WalkTo(150, -400, 40, 6));
        Play(1.0);
        EXPECT_STRNE(dog->GetAnimName(), "SIT");
        mGame->key_down(kG);
        Play(2.0 / 30);
        mGame->key_up(kG);
        Frame();
        const OMedia3DVector d = dog->GetPosition() - At();
        EXPECT_LT(std::hypot(d.x, d.z), 400.0f) << "G brought the dog to his side";
        Capture("3-3-dog-comes");
    }

    /// 4: the teleporter's explanation (SCENE 30 to 35, hint 1); the shrink ray appears and is
    /// taken (SCENE 50, hint 2, gadget 3 available, its question answered No).
    void TeleporterAndRay()
    {
        C3DPickupItem* ray = Item("SHRINKRAY");
        ASSERT_NE(ray, nullptr);
        EXPECT_TRUE(ray->hidden()) << "not before the explanation, SCENE " << GetTask("SCENE");
        ASSERT_TRUE(WalkTo(600, -300, 120, 8, [] { return GetTask("SCENE") == 35; }));
        EXPECT_EQ(GetTask("SCENE"), 35);
        EXPECT_EQ(CurrentHint, 1);
        Play(1.2);  // the hint panel slides in
        EXPECT_FALSE(TheHud->HintElement(0)->hidden());
        Capture("4-1-teleporter-hint");
        Play(0.3);
        EXPECT_FALSE(ray->hidden()) << "the ray is there from SCENE 35";
        // Round the yard's pickups, out of Arvo's way, to the ray.
        ASSERT_TRUE(WalkTo(-300, -100, 60, 10));
        const OMedia3DVector r = ray->GetPosition();
        ASSERT_TRUE(WalkTo(r.x, r.z, 30, 12, [] { return GetTask("SCENE") == 50; }));
        EXPECT_EQ(GetTask("SCENE"), 50);
        EXPECT_EQ(CurrentHint, 2);
        EXPECT_EQ(GetItemState(0, 3), kItemAvailable) << "the ray's gadget is there";
        ASSERT_TRUE(IsPopupOpen());
        EXPECT_EQ(PopupType, 0);
        EXPECT_FALSE(Gone(Item("CUTPICK"))) << "the way to the ray passed the clapperboard";
        mScoreBeforeArvo = Score;
        Capture("4-2-shrink-ray-question");
        Press(kN);
        Play(0.5);
        EXPECT_FALSE(IsPopupOpen());
        EXPECT_TRUE(Gone(ray));
        EXPECT_TRUE(InLevel("LV1B")) << "No keeps him here";
    }

    /// 5: Arvo sees Tobin and talks: +100, SCENE 60, hint 3, his conversation, back to his round.
    void ArvoTalks()
    {
        C3DArvo* arvo = Arvo();
        ASSERT_NE(arvo, nullptr);
        EXPECT_FALSE(arvo->hidden());
        const int32_t score = mScoreBeforeArvo;  // he may see Tobin the moment the question closes
        // Up to him, until he has seen Tobin.
        for (int leg = 0; leg < 6 && arvo->CurrentState != AI_TALK; ++leg) {
            const OMedia3DVector a = arvo->LocalToWorld(0, 0, 250);
            WalkTo(a.x, a.z, 60, 3, [&] { return arvo->CurrentState == AI_TALK; });
            PlayUntil([&] { return arvo->CurrentState == AI_TALK; }, 1.0);
        }
        ASSERT_EQ(arvo->CurrentState, AI_TALK) << "Arvo saw Tobin";
        EXPECT_EQ(Score, score + 100);
        EXPECT_EQ(GetTask("SCENE"), 60);
        EXPECT_EQ(CurrentHint, 3);
        EXPECT_FALSE(HasControl()) << "the conversation has the camera";
        auto* talk = dynamic_cast<C3DMultiCutSceneCamera*>(FindObjectByTag("ARVOTALK"));
        ASSERT_NE(talk, nullptr);
        EXPECT_TRUE(talk->Running);
        Play(0.8);
        Capture("5-1-arvo-talks");
        ASSERT_TRUE(PlayUntil([&] { return arvo->CurrentState != AI_TALK && HasControl(); }, 15));
        EXPECT_FALSE(talk->Running);
        Play(1.0);
        EXPECT_EQ(arvo->TalkCount, 1);
        EXPECT_TRUE(arvo->CurrentState == AI_PATROL || arvo->CurrentState == AI_PATROL_LOOKOUT ||
                    arvo->CurrentState == AI_WAIT || arvo->CurrentState == AI_PATROL_PAUSE)
            << arvo->CurrentState;
        Capture("5-2-after-the-talk");
    }

    /// 6: the yard's pickups: the clapperboard's conversation, coins worth 50, the gem counted on
    /// the HUD. The red cell is left for after the save.
    void Pickups()
    {
        C3DPickupItem* coin1 = Item("COIN1");
        C3DPickupItem* coin2 = Item("COIN2");
        C3DPickupItem* gem = Item("GEM1");
        C3DPickupItem* clapper = Item("CUTPICK");
        ASSERT_TRUE(coin1 && coin2 && gem && clapper);
        for (const C3DPickupItem* p : {coin1, coin2, gem, clapper})
            ASSERT_FALSE(Gone(p)) << p->ObjectTag << " was taken on an earlier way";
        auto* talk = dynamic_cast<C3DMultiCutSceneCamera*>(FindObjectByTag("CUTPICKUP"));
        ASSERT_NE(talk, nullptr);
        const OMedia3DVector c = clapper->GetPosition();
        ASSERT_TRUE(WalkTo(c.x, c.z, 20, 10, [&] { return Gone(clapper); }));
        EXPECT_TRUE(Gone(clapper));
        EXPECT_TRUE(PlayUntil([&] { return talk->Running != 0; }, 0.5)) << "the clapperboard started a conversation";
        Play(0.8);
        Capture("6-1-clapperboard-talk");
        for (int i = 0; i < 10 && talk->Running; ++i) {
            Press(kSpace);
            Play(0.3);
        }
        EXPECT_FALSE(talk->Running);
        ASSERT_TRUE(PlayUntil([] { return HasControl(); }, 3.0));

        const int32_t score = Score;
        ASSERT_TRUE(WalkTo(0, 150, 40, 12));
        ASSERT_TRUE(WalkTo(0, 600, 30, 8));
        EXPECT_TRUE(Gone(coin1)) << At().x << " " << At().z;
        EXPECT_TRUE(Gone(coin2));
        EXPECT_EQ(Score, score + 100) << "two coins worth 50";
        Capture("6-2-coins");
        const OMedia3DVector g = gem->GetPosition();
        ASSERT_TRUE(WalkTo(g.x, g.z, 20, 6, [&] { return Gone(gem); }));
        EXPECT_TRUE(Gone(gem));
        EXPECT_EQ(GetPickupCount(9), 1);
        EXPECT_EQ(PickupPopupKind, 9) << "the HUD shows the counted gem";
        Play(0.3);
        Capture("6-3-gem");
        Play(2.0);
    }

    /// 6, the fish: on its round it spots Tobin, bites him and runs; the ray, aimed by the mouse
    /// and fired with Ctrl, shrinks it, and walking into it collects it.
    void Fish()
    {
        auto* fish = dynamic_cast<C3DHoskelFish*>(FindObjectByTag("FISH1"));
        ASSERT_NE(fish, nullptr);
        EXPECT_FALSE(fish->hidden());
        EXPECT_TRUE(fish->CurrentState == AI_PATROL_LOOKOUT || fish->CurrentState == AI_PATROL_PAUSE) << fish->CurrentState;
        // Up the yard towards its round until it comes for him.
        ASSERT_TRUE(WalkTo(-100, 1200, 60, 10));
        const int32_t score = Score;
        const float energy = Energy;
        for (int leg = 0; leg < 8 && fish->CurrentState != AI_ATTACK && Score == score; ++leg) {
            const OMedia3DVector f = fish->GetPosition();
            WalkTo(f.x, f.z - 500, 60, 2, [&] { return fish->CurrentState == AI_ATTACK || Score != score; });
        }
        ASSERT_TRUE(fish->CurrentState == AI_ATTACK || Score != score) << "the fish saw him";
        TurnTo(HeadingTowards(fish->GetPosition().x, fish->GetPosition().z));
        Capture("6-4-fish-comes");
        ASSERT_TRUE(PlayUntil([&] { return Score < score; }, 8)) << "bitten";
        EXPECT_EQ(Score, score - 10);
        EXPECT_LT(Energy, energy);
        EXPECT_EQ(fish->CurrentState, AI_FLEE) << "and it runs";
        // The ray: he turns after it with the mouse while Ctrl is held.
        const int32_t beforeRay = Score;
        const int cx = ScreenWidth / 2, cy = ScreenHeight / 2;
        mGame->key_down(kCtrl);
        for (int i = 0; i < 90 && !fish->Shrunk; ++i) {
            const float off =
                std::remainder(Heading() - HeadingTowards(fish->GetPosition().x, fish->GetPosition().z), 360.0f);
            mGame->mouse_move(cx + (std::fabs(off) < 2 ? 0 : off > 0 ? 8 : -8), cy);
            Frame();
            mGame->mouse_move(cx, cy);
            Frame();
        }
        Capture("6-5-ray-fired");
        mGame->key_up(kCtrl);
        Frame();
        ASSERT_TRUE(fish->Shrunk) << "the ray hit it";
        EXPECT_EQ(Score, beforeRay + 10);
        // After it, until his touch collects it.
        const int32_t beforeTouch = Score;
        for (int leg = 0; leg < 15 && !fish->hidden(); ++leg) {
            const OMedia3DVector f = fish->GetPosition();
            WalkTo(f.x, f.z, 10, 1.5, [&] { return fish->hidden(); });
        }
        ASSERT_TRUE(fish->hidden()) << "collected";
        EXPECT_EQ(Score, beforeTouch + 50);
        EXPECT_EQ(GetPickupCount(12), 1);
        mFishTaken = true;
        Play(0.5);
        Capture("6-6-fish-collected");
    }

    /// 7: out through the exit behind the start to the hall, and back to the yard's arrival.
    void HallAndBack()
    {
        const int32_t scene = GetTask("SCENE"), score = Score;
        ASSERT_TRUE(WalkTo(-200, 1000, 60, 15));
        ASSERT_TRUE(WalkTo(0, -600, 50, 15));
        WalkTo(0, -1250, 10, 8, [] { return !FadeIdle || !InLevel("LV1B"); });
        ASSERT_TRUE(PlayUntil([] { return InLevel("LV1A"); }, 4.0)) << "the exit leads to the hall";
        Play(1.5);
        EXPECT_STREQ(Tobin()->StartPoint, "FROMLV1B");
        EXPECT_EQ(GetTask("SCENE"), scene);
        EXPECT_EQ(Score, score);
        EXPECT_TRUE(HasControl());
        ExpectPlayHud();
        Capture("7-1-hall");
        WalkTo(0, -1300, 10, 8, [] { return !FadeIdle || !InLevel("LV1A"); });
        ASSERT_TRUE(PlayUntil([] { return InLevel("LV1B"); }, 4.0)) << "the hall's exit leads back";
        Play(1.5);
        EXPECT_TRUE(HasControl()) << "no intro at this start point";
        EXPECT_LT(At().z, -500.0f) << "at the yard's arrival point, not at START1";
        for (const char* tag : {"COIN1", "COIN2", "GEM1", "CUTPICK", "SHRINKRAY"})
            EXPECT_TRUE(Gone(Item(tag))) << tag << " stays taken";
        if (mFishTaken) {
            auto* fish = dynamic_cast<C3DHoskelFish*>(FindObjectByTag("FISH1"));
            EXPECT_TRUE(!fish || fish->hidden()) << "the collected fish stays gone";
        }
        ASSERT_NE(Arvo(), nullptr);
        EXPECT_FALSE(Arvo()->hidden()) << "Arvo is still there at SCENE 60";
        EXPECT_EQ(GetTask("SCENE"), scene);
        ExpectPlayHud();
        Capture("7-2-back-in-the-yard");
    }

    /// 8: saved into the empty first slot, the red cell taken, and the slot loaded again.
    void SaveAndLoad()
    {
        const int32_t scene = GetTask("SCENE"), score = Score, gems = GetPickupCount(9);
        Press(kF2);
        Play(0.2);
        ASSERT_EQ(MenuOpen, 1);
        ClickItem(3, 3);
        Play(0.2);
        ASSERT_EQ(TheHud->GetCurrentMenu(), 4);
        ClickItem(4, 6);  // the first slot
        Play(0.1);
        EXPECT_EQ(SaveSlotSelector, 6);
        ClickItem(4, 4);  // save: the slot is empty, so at once
        Play(0.3);
        EXPECT_FALSE(IsPopupOpen());
        EXPECT_EQ(MenuOpen, 0);
        ASSERT_TRUE(fs::exists("TobinGame1.tsk"));
        Capture("8-1-saved");
        auto* cell = dynamic_cast<CGameObject*>(FindObjectByTag("REDCELL1"));
        ASSERT_NE(cell, nullptr);
        const int16_t cells = RedCellCount;
        const OMedia3DVector c = cell->GetPosition();
        ASSERT_TRUE(WalkTo(c.x, c.z, 20, 15, [&] { return RedCellCount != cells; }));
        EXPECT_EQ(RedCellCount, cells + 1);
        Capture("8-2-red-cell");
        Press(kF2);
        Play(0.2);
        ClickItem(3, 3);
        Play(0.2);
        ASSERT_EQ(TheHud->GetCurrentMenu(), 4);
        ClickItem(4, 3);  // load
        Play(0.2);
        ASSERT_TRUE(IsPopupOpen());
        EXPECT_EQ(PopupType, 9);
        Point(265, 270);
        Click();
        Play(0.3);
        ASSERT_TRUE(PlayUntil([&] { return InLevel("LV1B") && FadeIdle && RedCellCount == cells; }, 8.0));
        Play(1.5);
        EXPECT_EQ(GetTask("SCENE"), scene);
        EXPECT_EQ(Score, score);
        EXPECT_EQ(GetPickupCount(9), gems);
        auto* again = dynamic_cast<OMediaElement*>(FindObjectByTag("REDCELL1"));
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(again->hidden());
        Capture("8-3-loaded");
    }

    std::shared_ptr<OMediaSoundDevice> mDevice;
    std::vector<int16_t> mOut = std::vector<int16_t>(size_t(kRate / 30 + 1) * 2);
    fs::path mDir, mOld;
    int32_t mScoreBeforeArvo = 0;
    bool mFishTaken = false;
};
}  // namespace

// ---- loads that cannot be done: each ends with the player told and back in control

namespace {
class StoryLoadFails : public Story {
protected:
    /// The message that the game was not loaded is up, and nothing else covers the screen.
    void ExpectNotLoadedMessage(const std::string& capture)
    {
        ASSERT_TRUE(PlayUntil([] { return IsPopupOpen(); }, 3.0)) << "the player is told";
        EXPECT_EQ(PopupType, kPopupMessage);
        EXPECT_STREQ(PopupText, "GAME NOT LOADED");
        EXPECT_FALSE(PictureShown) << "no picture stays up";
        Play(1.2);
        EXPECT_FALSE(Shown(kHudFadeScreen)) << "no black screen stays";
        EXPECT_TRUE(IsPopupOpen());
        Capture(capture);
        Press(kEnter);
        Play(0.3);
    }
    /// Play goes on in the lab: Tobin steers, and F2 opens and closes the in-game menu.
    void ExpectPlayInTheLab()
    {
        EXPECT_FALSE(IsPopupOpen());
        EXPECT_TRUE(InLevel("LV5A"));
        EXPECT_TRUE(HasControl());
        EXPECT_EQ(GamePaused, 0);
        EXPECT_EQ(Tobin()->RestartTimer, 0.0f);
        Play(0.5);
        ExpectPlayHud();
        Press(kF2);
        Play(0.2);
        EXPECT_EQ(MenuOpen, 1) << "the menu keys work";
        Press(kF2);
        Play(0.2);
        EXPECT_EQ(MenuOpen, 0);
        EXPECT_EQ(TaskLoadPending, 0) << "nothing asks again";
    }
    /// The in-game menu's save page, from play.
    void OpenSavePage()
    {
        Press(kF2);
        Play(0.2);
        ASSERT_EQ(MenuOpen, 1);
        ClickItem(3, 3);
        Play(0.2);
        ASSERT_EQ(TheHud->GetCurrentMenu(), 4);
    }
    void ClickYes()
    {
        ASSERT_TRUE(IsPopupOpen());
        Point(265, 270);
        Click();
    }
};
}  // namespace

TEST_F(StoryLoadFails, aNewGameWithoutItsFileSaysSoAndTheLabPlaysOn)
{
    ASSERT_NO_FATAL_FAILURE(SplashAndLab());
    ASSERT_TRUE(fs::remove("NewGame.tsk"));
    ASSERT_NO_FATAL_FAILURE(OpenSavePage());
    ClickItem(4, 2);
    Play(0.2);
    EXPECT_EQ(PopupType, 11);
    ASSERT_NO_FATAL_FAILURE(ClickYes());
    ASSERT_NO_FATAL_FAILURE(ExpectNotLoadedMessage("load-fails-new-game"));
    ExpectPlayInTheLab();
    EXPECT_EQ(GetTask("SCENE"), 500) << "nothing of the lab's game changed";
}

TEST_F(StoryLoadFails, aSavedGameCutAfterItsHeaderSaysSoAndTheLabPlaysOn)
{
    ASSERT_NO_FATAL_FAILURE(SplashAndLab());
    ASSERT_NO_FATAL_FAILURE(OpenSavePage());
    ClickItem(4, 6);
    Play(0.1);
    ClickItem(4, 4);  // saved at once into the empty slot
    Play(0.3);
    ASSERT_TRUE(fs::exists("TobinGame1.tsk"));
    EXPECT_FALSE(IsPopupOpen()) << "a save that worked says nothing";
    fs::resize_file("TobinGame1.tsk", 200);  // the header reads, the rest is gone
    const int32_t score = Score;
    ASSERT_NO_FATAL_FAILURE(OpenSavePage());
    EXPECT_EQ(SaveSlotInfo[0].Score, score) << "the slot shows as used";
    ClickItem(4, 3);
    Play(0.2);
    EXPECT_EQ(PopupType, 9);
    ASSERT_NO_FATAL_FAILURE(ClickYes());
    ASSERT_NO_FATAL_FAILURE(ExpectNotLoadedMessage("load-fails-cut-slot"));
    ExpectPlayInTheLab();
}

TEST_F(StoryLoadFails, runningOutOfEnergyWithoutAWholeRestartFileSaysSoAndPlaysOnWithTwenty)
{
    ASSERT_NO_FATAL_FAILURE(SplashAndLab());
    ASSERT_TRUE(fs::exists("RestartLevel.tsk")) << "the lab's start wrote it";
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut after its header" : "missing");
        if (cut)
            fs::resize_file("RestartLevel.tsk", 200);
        else
            fs::remove("RestartLevel.tsk");
        Energy = 0;  // as a hurt would leave him
        Play(1.0);
        EXPECT_GT(Tobin()->RestartTimer, 0.0f) << "the restart runs";
        EXPECT_FALSE(IsPopupOpen());
        ASSERT_TRUE(PlayUntil([] { return IsPopupOpen(); }, 12.0));
        ASSERT_NO_FATAL_FAILURE(ExpectNotLoadedMessage(cut ? "load-fails-energy-out-cut" : "load-fails-energy-out"));
        EXPECT_EQ(Energy, 20.0f);
        ExpectPlayInTheLab();
        Play(12.0);
        EXPECT_FALSE(IsPopupOpen()) << "asked once";
    }
}

TEST_F(StoryLoadFails, theBonusScreensEndWithoutARestartFileSaysSoAndTheLabPlaysOn)
{
    ASSERT_NO_FATAL_FAILURE(SplashAndLab());
    ASSERT_TRUE(fs::remove("RestartLevel.tsk"));
    TheHud->BonusActive = 1;  // as the story starts it
    Play(0.2);
    for (int i = 0; i < 40 && TheHud->BonusActive; ++i) {
        Press(kSpace);
        Play(0.2);
    }
    ASSERT_FALSE(TheHud->BonusActive) << "the ten pictures were shown";
    ASSERT_NO_FATAL_FAILURE(ExpectNotLoadedMessage("load-fails-bonus-end"));
    ExpectPlayInTheLab();
}

TEST_F(StoryLoadFails, aSaveThatCannotBeWrittenSaysSoAndKeepsTheOldSlot)
{
    ASSERT_NO_FATAL_FAILURE(SplashAndLab());
    ASSERT_NO_FATAL_FAILURE(OpenSavePage());
    ClickItem(4, 6);
    Play(0.1);
    ClickItem(4, 4);
    Play(0.3);
    const std::string saved = [] {
        std::ifstream in("TobinGame1.tsk", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_GT(saved.size(), 1000u);
    // From here the disk takes no file past its first thousand bytes (until the checks below).
    struct CappedFiles {
        CappedFiles()
        {
            signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit capped = old;
            capped.rlim_cur = 1000;
            setrlimit(RLIMIT_FSIZE, &capped);
        }
        ~CappedFiles() { lift(); }
        void lift() { setrlimit(RLIMIT_FSIZE, &old); }
        rlimit old{};
    } cap;
    // Over the used slot, after the question.
    ASSERT_NO_FATAL_FAILURE(OpenSavePage());
    ClickItem(4, 4);
    Play(0.2);
    EXPECT_EQ(PopupType, kPopupOverwrite);
    ASSERT_NO_FATAL_FAILURE(ClickYes());
    Play(0.2);
    const bool overwriteTold = IsPopupOpen() && PopupType == kPopupMessage;
    const std::string overwriteLine = PopupText;
    Press(kEnter);
    Play(0.3);
    // Into an empty slot, at once.
    ASSERT_NO_FATAL_FAILURE(OpenSavePage());
    ClickItem(4, 7);
    Play(0.1);
    ClickItem(4, 4);
    Play(0.2);
    const bool emptyTold = IsPopupOpen() && PopupType == kPopupMessage;
    const std::string emptyLine = PopupText;
    cap.lift();
    EXPECT_TRUE(overwriteTold);
    EXPECT_EQ(overwriteLine, "GAME NOT SAVED");
    EXPECT_TRUE(emptyTold);
    EXPECT_EQ(emptyLine, "GAME NOT SAVED");
    Capture("save-fails");
    Press(kEnter);
    Play(0.3);
    EXPECT_FALSE(IsPopupOpen());
    std::ifstream in("TobinGame1.tsk", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), saved) << "the old slot stays";
    EXPECT_FALSE(fs::exists("TobinGame2.tsk"));
    ExpectPlayInTheLab();
}

TEST_F(Story, theDemoStoryPlaysFromTheSplashToASavedGameLoadedAgain)
{
    ASSERT_NO_FATAL_FAILURE(SplashAndLab());
    ASSERT_NO_FATAL_FAILURE(NewGame());
    ASSERT_NO_FATAL_FAILURE(Intro3());
    ASSERT_NO_FATAL_FAILURE(TeleporterAndRay());
    ASSERT_NO_FATAL_FAILURE(ArvoTalks());
    ASSERT_NO_FATAL_FAILURE(Pickups());
    ASSERT_NO_FATAL_FAILURE(Fish());
    ASSERT_NO_FATAL_FAILURE(HallAndBack());
    ASSERT_NO_FATAL_FAILURE(SaveAndLoad());
}
