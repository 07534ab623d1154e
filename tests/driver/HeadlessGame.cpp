/*
 * Runs one real game under a test's control. The constructor puts the virtual clock, the window
 * kind and the sound device in place before StartGame, so that start-up already finds them. After
 * that the test pushes scripted input, calls pass to move the clock and let the application take
 * one turn, and reads back the last frame or a point's place on screen. The destructor shuts the
 * game down and gives the clock back.
 */
#include "tests/driver/HeadlessGame.h"

#include "game/app/QelReal.h"
#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "game/shell/Editor.h"
#include "toolkit/app/OMediaEvents.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/audio/OMediaSoundDevice.h"
#include "toolkit/render/OMediaCapture.h"
#include "toolkit/scene/OMediaCanvasElement.h"
#include "toolkit/scene/OMediaSceneMath.h"
#include "toolkit/video/OMediaWindow.h"

HeadlessGame::HeadlessGame(Start start)
{
    // mTrace is a member, so it is already listening here and the lines traced during start-up are
    // kept.
    platform::SetClock(&mClock);
    platform::ClearPostedMessages();
    OMediaFullscreenWindow::force_offscreen(start != kRealWindow);
    // Never the machine's sound card: silent, unless the test handed in a (loopback) device.
    if (omt_sound_device::uses_default())
        omt_sound_device::use_none();
    if (start == kNewProcess)
        PrepareProgramFolder();
    mLoop = StartGame();
    if (TheApplication)
        TheApplication->set_frame_pacing(false);
}

HeadlessGame::~HeadlessGame()
{
    // The game goes first, while mClock and mTrace still exist; the platform must then drop its
    // pointer to mClock before that member dies.
    ShutDownGame();
    platform::SetClock(nullptr);
}

void HeadlessGame::pass(double seconds)
{
    mClock.advance_seconds(seconds);
    if (TheApplication)
        TheApplication->run_pass();
}

// A start that failed leaves mLoop false, which decides the answer whatever the application's quit
// flag says.
bool HeadlessGame::loop_would_run() const { return mLoop && !(TheApplication && TheApplication->app_state.quit); }

void HeadlessGame::passes(int n, double seconds)
{
    for (int i = 0; i < n; ++i)
        pass(seconds);
}

void HeadlessGame::empty_stage()
{
    if (GameShell) {
        GameShell->SplashStage = 3;
        // Countdown, flag and file name are all cleared, so that no level still waiting to load
        // arrives on the emptied stage.
        GameShell->LoadCountdown = -1;
        GameShell->PendingLoad = false;
        GameShell->PendingLevelFile[0] = 0;
    }
    if (SplashElement)
        SplashElement->hide();
    UnInitObjects();
    CPhysics::Reset();
    InitLayers();  // the main menu lit the world layer
    if (GameViewPort) {
        GameViewPort->place(0, 0, 0);
        GameViewPort->set_angles(0, 0, 0);
    }
}

void HeadlessGame::key_down(int vk, bool repeat, bool alt) { omt_script::push_key(vk, true, repeat, alt); }
void HeadlessGame::key_up(int vk, bool alt) { omt_script::push_key(vk, false, false, alt); }
void HeadlessGame::mouse_move(int x, int y) { omt_script::push_mouse_motion(x, y); }
void HeadlessGame::mouse_button(int button, bool down) { omt_script::push_mouse_button(button, down); }
void HeadlessGame::focus(bool gained) { omt_script::push_focus(gained); }
void HeadlessGame::restore() { omt_script::push_restore(); }

bool HeadlessGame::capture(OMediaCanvas& out) const { return MainWindow && MainWindow->capture_frame(out); }

bool HeadlessGame::capture_png(const std::string& path) const
{
    OMediaCanvas frame;
    return capture(frame) && omt_WriteCapturePNG(frame, path);
}

bool HeadlessGame::screen_of(float x, float y, float z, int& sx, int& sy) const
{
    if (!GameViewPort)
        return false;
    auto t = OMediaCameraTransform::from_angles(GameViewPort->x, GameViewPort->y, GameViewPort->z,
                                                GameViewPort->anglex, GameViewPort->angley, GameViewPort->anglez);
    float fx, fy;
    if (!omt_EyeToScreen(t.world_to_eye(OMedia3DVector(x, y, z, 1)), ScreenWidth, ScreenHeight, fx, fy))
        return false;
    // The pixel is written even when it lies off the screen and the result is false. At a width of
    // 640 the last column inside is 639.
    sx = int(fx);
    sy = int(fy);
    return sx >= 0 && sy >= 0 && sx < ScreenWidth && sy < ScreenHeight;
}
