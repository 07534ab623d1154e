// The base of end-to-end tests of the real game on its demo data: the game runs headless in the
// program folder (skipped where no demo data was generated), plays whole seconds at 30 frames a
// second, takes key presses and writes captures beside the test's build. With a sound rate, sound
// plays on a loopback device in place of the sound card, rendered with the frames, so clips
// take their time as in the game.
#pragma once
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/characters/AI.h"
#include "game/characters/TalkingCharacters.h"
#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DPlayer.h"
#include "game/player/3DTobin.h"
#include "game/player/CheckPoint.h"
#include "game/shell/Editor.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "game/vehicles/Car.h"
#include "tests/driver/FreshProgramFolder.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/audio/OMediaSoundDevice.h"

class DemoGameTest : public ::testing::Test {
protected:
    /// `needed` is a file of the demo data the test cannot do without; a `soundRate` above 0
    /// plays sound on a loopback device at that rate.
    explicit DemoGameTest(std::string needed, int soundRate = 0) : mNeeded(std::move(needed)), mSoundRate(soundRate) {}

    void SetUp() override
    {
        if (mSoundRate > 0) {
            mDevice = OMediaSoundDevice::open_loopback(mSoundRate);
            ASSERT_TRUE(mDevice);
            omt_sound_device::use(mDevice);
            mSoundOut.resize(size_t(mSoundRate / 30 + 1) * 2);
        }
        mOld = std::filesystem::current_path();
        const std::filesystem::path demo(TP_RUNTIME_DIR);
        if (!std::filesystem::exists(demo / mNeeded))
            GTEST_SKIP() << "no demo data in " << TP_RUNTIME_DIR;
        for (const std::string& f : mKept)
            if (!std::filesystem::exists(demo / f))
                GTEST_SKIP() << "no " << f << " in " << TP_RUNTIME_DIR;
        if (mFresh) {
            // Per build and test, so that parallel runs never share one.
            mDir = std::filesystem::temp_directory_path() /
                   ("tp-e2e-" + std::to_string(std::hash<std::string>{}(TP_CAPTURE_DIR) % 100000) + "-" +
                    std::to_string(ScreenWidth) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
            ASSERT_TRUE(tp_test::MakeFreshProgramFolder(demo, mDir));
            for (const std::string& f : mKept)
                std::filesystem::copy_file(demo / f, mDir / f, std::filesystem::copy_options::overwrite_existing);
            std::filesystem::current_path(mDir);
        } else {
            std::filesystem::current_path(demo);
        }
        mGame = std::make_unique<HeadlessGame>();
    }
    void TearDown() override
    {
        mGame.reset();
        if (!mOld.empty())
            std::filesystem::current_path(mOld);
        if (mDevice)
            omt_sound_device::use_default();
        std::error_code ec;
        if (!mDir.empty() && !HasFailure())
            std::filesystem::remove_all(mDir, ec);
    }
    /// Plays in a copy of the program folder of the test's own, without the slots and restart file
    /// an earlier run left, but with the shipped files of `kept` (a slot the test starts from).
    /// Called from the test's constructor.
    void PlayInAFreshFolder(std::vector<std::string> kept = {})
    {
        mFresh = true;
        mKept = std::move(kept);
    }

    /// One frame of 1/30 s, with its sound (a test with a sound device of its own overrides it).
    virtual void Frame()
    {
        if (mDevice)
            mDevice->render(mSoundOut.data(), mSoundRate / 30);
        mGame->pass(1.0 / 30);
    }
    /// Seconds of play at 30 frames a second.
    void Play(double seconds)
    {
        for (int i = 0; i < int(seconds * 30 + 0.5); ++i)
            Frame();
    }
    /// A key pressed for one frame and let go in the next.
    void Press(int key)
    {
        mGame->key_down(key);
        Frame();
        mGame->key_up(key);
        Frame();
    }
    /// The last frame, also written as <name>-<width>x<height>.png beside the test's build.
    omt_Ref<OMediaCanvas> Capture(const std::string& name)
    {
        auto f = omt_MakeRef<OMediaCanvas>();
        EXPECT_TRUE(mGame->capture(*f));
        mGame->capture_png((std::filesystem::path(TP_CAPTURE_DIR) /
                            (name + "-" + std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + ".png"))
                               .string());
        return f;
    }

    /// One frame seen from `eye` toward `at`, with `shoot` (a capture) run on it; the chase
    /// camera is held back for it and given back after.
    template <class F>
    void SeenFrom(const OMedia3DVector& eye, const OMedia3DVector& at, F shoot)
    {
        CGameObject* held = CameraTarget;
        CameraTarget = nullptr;
        GameViewPort->place(eye.x, eye.y, eye.z);
        int ax = 0, ay = 0;
        OMedia3DVector(at.x - eye.x, at.y - eye.y, at.z - eye.z, 0).angles(ax, ay);
        GameViewPort->set_angles(ax, ay, 0);
        Frame();
        shoot();
        CameraTarget = held;
    }

    /// Past the three splash screens (Escape) and the lab's welcome (Enter), as a player starts.
    void PastTheSplash()
    {
        for (int i = 0; i < 3; ++i)
            Press(27);
        Play(1.0);
        ASSERT_NE(Tobin(), nullptr);
        Press(13);  // the lab's welcome
        Play(0.5);
    }
    /// Past the splash screens and the lab's welcome, and out of the rocket ship the lab opens
    /// in, on foot.
    void PastTheSplashAndTheWelcome()
    {
        ASSERT_NO_FATAL_FAILURE(PastTheSplash());
        LeaveTheRocket();
    }
    /// Straight into `file` past the splash screens, its pop-ups and opening shots escaped
    /// until Tobin has the camera.
    void EnterLevel(const char* file)
    {
        GameShell->SplashStage = 3;
        GameShell->LoadLevel(file);
        Play(1.0);
        for (int i = 0; i < 5 && (IsPopupOpen() || CameraTarget != static_cast<CGameObject*>(Tobin())); ++i) {
            Press(27);
            Play(0.5);
        }
    }
    /// F2, the gadget page (page 0) and its shrink-ray item: the rocket ship left, on foot.
    void LeaveTheRocket()
    {
        Press(113);  // F2
        Play(0.2);
        ClickItem(3, 12);
        Play(0.2);
        ClickItem(0, 3);
        mGame->mouse_move(ScreenWidth / 2, ScreenHeight / 2);  // the pointer where it steers nothing
        Play(0.5);
    }
    /// F2, the gadget page (page 0) and that gadget's item, by mouse; the pointer back in the
    /// middle, where it steers nothing.
    void ChooseGadget(int item)
    {
        Press(113);  // F2
        Play(0.2);
        ASSERT_EQ(MenuOpen, 1);
        ClickItem(3, 12);
        Play(0.2);
        ASSERT_EQ(TheHud->GetCurrentMenu(), 0) << "the gadget page";
        ClickItem(0, item);
        mGame->mouse_move(ScreenWidth / 2, ScreenHeight / 2);
        Play(0.3);
        ASSERT_EQ(MenuOpen, 0);
    }
    /// Presses `key` or lets it go where `down` differs from `isDown`, which follows.
    void HoldKey(int key, bool down, bool& isDown)
    {
        if (down == isDown)
            return;
        down ? mGame->key_down(key) : mGame->key_up(key);
        isDown = down;
    }
    /// Holds `key` (0: none) in place of `held`, the one held before, which follows.
    void HoldOnly(int key, int& held)
    {
        if (key == held)
            return;
        if (held)
            mGame->key_up(held);
        if (key)
            mGame->key_down(key);
        held = key;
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

    // ---- the mouse on the menus, as a player points and clicks

    /// The pointer at a point of the 640 x 480 design space.
    void Point(float x, float y)
    {
        mGame->mouse_move(int(std::lround(x * ScreenScaleX)), int(std::lround(y * ScreenScaleY)));
        Frame();
    }
    /// A click with the primary button where the pointer is.
    void Click()
    {
        mGame->mouse_button(1, true);
        Frame();
        mGame->mouse_button(1, false);
        Frame();
        Frame();
    }
    /// The pointer on a menu page's item (inside its picture), and a click.
    void ClickItem(int page, int item)
    {
        const MenuItem& it = HudMenus[page].Items[item];
        Point(it.X + 20, it.Y + 15);
        Click();
    }

    /// The running level's code, 0 between levels.
    static int32_t LevelCode() { return CurrentGame ? CurrentGame->ObjectID : 0; }
    /// F2, the save page, New Game and Yes to its question.
    void NewGameFromTheMenu()
    {
        Press(113);  // F2
        Play(0.3);
        ASSERT_EQ(MenuOpen, 1);
        ClickItem(3, 3);
        Play(0.2);
        ClickItem(4, 2);
        Play(0.2);
        ASSERT_TRUE(IsPopupOpen());
        Point(265, 270);  // on Yes
        Click();
    }
    /// From the splash screens: past them and the lab's welcome, then the gadget trial on the hub.
    void SplashToTheGadgetTrial()
    {
        for (int i = 0; i < 3; ++i)
            Press(27);  // Escape
        Play(1.0);
        ASSERT_NE(Tobin(), nullptr);
        Press(13);  // Enter
        Play(0.5);
        LoadTheGadgetTrial();
    }
    /// F2, the save page, its last slot (the gadget trial on the hub), load, Yes: from wherever he
    /// is to the hub, with any pop-up of its start answered.
    void LoadTheGadgetTrial() { LoadSlot(10, "LEV1"); }
    /// F2 and the save page.
    void OpenTheSavePage()
    {
        Press(113);  // F2
        Play(0.2);
        ASSERT_EQ(MenuOpen, 1);
        ClickItem(3, 3);
        Play(0.2);
        ASSERT_EQ(TheHud->GetCurrentMenu(), 4) << "the save page";
    }
    /// The save page's slot `slot` (1 to 10), by mouse.
    void ChooseSlot(int slot)
    {
        ClickItem(4, 5 + slot);
        Play(0.1);
        ASSERT_EQ(SaveSlotSelector, 5 + slot);
    }
    /// F2, the save page, slot `slot`, load, Yes: from wherever he is to the slot's level (`code`),
    /// with any pop-up of its start answered.
    void LoadSlot(int slot, const char (&code)[5]) { LoadSlot(slot, int32_t(omt_FourCCFrom(code))); }
    void LoadSlot(int slot, int32_t level)
    {
        ASSERT_NO_FATAL_FAILURE(OpenTheSavePage());
        ASSERT_NO_FATAL_FAILURE(ChooseSlot(slot));
        ClickItem(4, 3);
        Play(0.2);
        ASSERT_TRUE(IsPopupOpen());
        Point(265, 270);  // on Yes
        Click();
        ASSERT_TRUE(PlayUntil([&] { return LevelCode() == level && FadeIdle; }, 8)) << "slot " << slot;
        Play(1.0);
        if (IsPopupOpen())
            Press(13);  // Enter
        ASSERT_NE(Tobin(), nullptr);
    }

    // ---- Tobin walked by keys and mouse

    static constexpr int kWalkKey = 38;  // Up
    static C3DTobin* Tobin() { return dynamic_cast<C3DTobin*>(ThePlayer); }
    static OMedia3DVector At() { return Tobin()->GetPosition(); }
    static float Heading() { return Tobin()->GetRotation().y; }
    static float Apart(float x, float z) { return std::hypot(At().x - x, At().z - z); }
    /// Heading 0 looks along +z, and a growing heading turns him towards -x.
    static float HeadingTowards(float x, float z) { return std::atan2(At().x - x, z - At().z) * 180.0f / 3.14159265f; }
    /// Mouse steps sideways until he faces `target` degrees.
    void TurnTo(float target)
    {
        const int cx = ScreenWidth / 2, cy = ScreenHeight / 2;
        for (int i = 0; i < 200 && std::fabs(std::remainder(Heading() - target, 360.0f)) > 3.0f; ++i) {
            const float off = std::remainder(Heading() - target, 360.0f);
            const int step = std::fabs(off) > 20.0f ? 20 : 5;
            mGame->mouse_move(cx + (off > 0 ? step : -step), cy);
            Frame();
            mGame->mouse_move(cx, cy);
            Frame();
        }
    }
    /// Walks him with the arrow key to within `near` of (x, z), turning with the mouse on the
    /// way; stops early when `stop` holds. True when he got there (or `stop` held).
    template <class F>
    bool WalkTo(float x, float z, float near, double seconds, F stop)
    {
        for (int i = 0; i < int(seconds * 30); ++i) {
            if (stop() || Apart(x, z) < near)
                break;
            const float want = HeadingTowards(x, z);
            if (std::fabs(std::remainder(Heading() - want, 360.0f)) > 8.0f) {
                mGame->key_up(kWalkKey);
                Frame();
                TurnTo(want);
            }
            mGame->key_down(kWalkKey);
            Frame();
        }
        mGame->key_up(kWalkKey);
        Frame();
        return stop() || Apart(x, z) < near + 60.0f;
    }
    bool WalkTo(float x, float z, float near = 40.0f, double seconds = 15.0)
    {
        return WalkTo(x, z, near, seconds, [] { return false; });
    }

    // ---- the race level (level2a): Emil's talk, the scooter and the laps

    static C3DEmil* Emil() { return dynamic_cast<C3DEmil*>(FindObjectByTag("Emil1")); }
    static bool HasControl() { return Tobin() && CameraTarget == static_cast<CGameObject*>(Tobin()); }
    static C3DJeep* Scooter() { return dynamic_cast<C3DJeep*>(CameraTarget); }
    /// Up to Emil until he talks; true when he did.
    bool WalkUpToEmil()
    {
        C3DEmil* emil = Emil();
        for (int leg = 0; leg < 6 && emil->CurrentState != AI_TALK; ++leg) {
            const OMedia3DVector a = emil->LocalToWorld(0, 0, 200);
            WalkTo(a.x, a.z, 60, 3, [&] { return emil->CurrentState == AI_TALK; });
            PlayUntil([&] { return emil->CurrentState == AI_TALK; }, 1.0);
        }
        return emil->CurrentState == AI_TALK;
    }
    /// Into the corner behind the start, where "PUTRUSKO" makes the scooter (the dog turned into
    /// it where the dog stands), and up to the scooter, which he boards.
    void OntoTheScooter()
    {
        WalkTo(-1000, -1750, 60, 20, [] { return PlayerMode == 4; });
        ASSERT_TRUE(PlayUntil([] { return PlayerMode == 4; }, 3))
            << "scooter mode; Tobin at " << At().x << ", " << At().z << ", SCENE " << GetTask("SCENE");
        C3DJeep* made = dynamic_cast<C3DJeep*>(Tobin()->Scooter);
        ASSERT_NE(made, nullptr);
        EXPECT_FALSE(made->hidden()) << "made ready";
        const OMedia3DVector p = made->GetPosition();
        WalkTo(p.x, p.z, 40, 10, [] { return Scooter() != nullptr; });
        ASSERT_TRUE(PlayUntil([] { return Scooter() != nullptr; }, 2)) << "he boards it";
        Play(0.5);
    }
    /// Drives the scooter round the block by the keys alone (up, X, left, right), steering by
    /// where it is: through the corners of the ring, so along every side's checkpoint. Stops
    /// when `done` holds or the seconds run out.
    template <class F>
    bool DriveRound(F done, double seconds)
    {
        constexpr int kLeft = 37, kUp = 38, kRight = 39, kTurbo = 'X';
        const float corners[][2] = {{1300, -1300}, {1300, 1300}, {-1300, 1300}, {-1300, -1300}};
        int next = 0;
        mGame->key_down(kUp);
        int held = 0;
        bool turbo = false, up = true;
        for (int i = 0; i < int(seconds * 30) && !done(); ++i) {
            C3DJeep* j = Scooter();
            if (!j) {
                ADD_FAILURE() << "off the scooter at frame " << i << ", target "
                              << (CameraTarget ? CameraTarget->ObjectTag : "none") << ", mode " << PlayerMode
                              << ", Tobin at " << At().x << " " << At().z << ", Emil at " << Emil()->GetPosition().x
                              << " " << Emil()->GetPosition().z << ", SCENE " << GetTask("SCENE");
                break;
            }
            const OMedia3DVector p = j->GetPosition();
            if (std::hypot(p.x - corners[next][0], p.z - corners[next][1]) < 600)
                next = (next + 1) % 4;
            const float want = std::atan2(p.x - corners[next][0], corners[next][1] - p.z) * 180.0f / 3.14159265f;
            const float off = std::remainder(want - j->GetRotation().y, 360.0f);
            const int key = off > 4 ? kLeft : off < -4 ? kRight : 0;
            // Full speed on the straights only, so the turns stay tight.
            const bool straight = std::fabs(off) < 15;
            const bool sharp = std::fabs(off) > 40 && std::fabs(j->ShownSpeed) > 700;  // coast through a sharp turn
            HoldKey(kUp, !sharp, up);
            HoldKey(kTurbo, straight, turbo);
            HoldOnly(key, held);
            Frame();
        }
        for (int k : {kUp, kTurbo, kLeft, kRight})
            mGame->key_up(k);
        Frame();
        return done();
    }

    std::unique_ptr<HeadlessGame> mGame;
    std::shared_ptr<OMediaSoundDevice> mDevice;  ///< the loopback device, with a sound rate

private:
    std::string mNeeded;
    int mSoundRate;
    bool mFresh = false;
    std::vector<std::string> mKept;
    std::filesystem::path mDir;
    std::vector<int16_t> mSoundOut;
    std::filesystem::path mOld;
};
