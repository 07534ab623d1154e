/*
 * Runs the program from the instance lock to the exit status, and turns toolkit and window
 * messages into game state in between. RunGame calls StartGame, lets the application's loop run,
 * then calls ShutDownGame, which undoes what start-up built. During the loop, messages arrive at
 * listen_to_message, which sets the key and button flags that the rest of the game reads. Loading
 * a level and purging objects can be asked for by posted messages, so that they are done when the
 * message is handled and not in the middle of the caller's work.
 */
#include "game/app/QelReal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
#include "game/engine/Alpha.h"
#include "game/engine/DataBases.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Input.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/levels/LevelGame.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "game/physics/WayPoint.h"
#include "game/player/3DTobin.h"
#include "game/shell/Editor.h"
#include "game/ui/MenuElement.h"
#include "platform/Platform.h"
#include "platform/WinConstants.h"
#include "toolkit/app/OMediaApplication.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaPictureStore.h"
#include "toolkit/scene/OMediaPick.h"
#include "toolkit/video/OMediaWindow.h"

// Null before StartGame and again after ShutDownGame, which is why QuitGame checks it.
CQelReal* TheApplication = nullptr;
// Indexed by virtual key code. Entry 0 stays clear, as code 0 is ignored.
uint8_t KeyDown[256];
uint8_t PrimaryButtonDown = 0;
uint8_t SecondaryButtonDown = 0;
uint8_t bMinimized = 0;
// Set while a purge message is on its way, so that many requests share one message.
uint8_t PurgePending = 0;

namespace {
constexpr const char* kNoDisplayText = "no display to show the game on";
constexpr const char* kNoDisplayHelp =
    "Start it from a graphical desktop session, or set DISPLAY to a running X server "
    "(WAYLAND_DISPLAY to a running Wayland compositor), with SDL_VIDEODRIVER unset.";

// Built by StartGame and deleted by ShutDownGame; null outside that span.
CGfx* sGfx = nullptr;
CInput* sInput = nullptr;
platform::SingleInstance sInstance;

// Setting rec.handled marks the message as consumed; where it is left alone, the toolkit still has
// its turn.
void handleWindowsMessage(OMediaWinMessageRecord& rec)
{
    const OMediaWinMessage& m = *rec.msg;
    // Only the low byte counts, which keeps the index inside KeyDown: 0x141 becomes 0x41.
    const uint8_t key = uint8_t(m.wParam & 0xFF);
    switch (m.message) {
    case platform::WM_ACTIVATEAPP:
        if (m.wParam) {
            // Activation without an earlier deactivation or restore command has nothing to bring
            // back.
            if (bMinimized) {
                if (!SoftwareRendering)
                    SetDisplayMode(ScreenWidth, ScreenHeight, ScreenDepth, false);
                if (CurrentGame) {
                    if (!SoftwareRendering)
                        CurrentGame->ScreenModeChanged(ScreenWidth, ScreenHeight, ScreenDepth, SoftwareRendering);
                    CurrentGame->PauseGame(false);
                }
                bMinimized = 0;
            }
        } else {
            // Keys released while we are away never arrive; forget them all so none sticks.
            std::memset(KeyDown, 0, sizeof KeyDown);
            // A second deactivation in a row must not pause the game type again.
            if (!bMinimized) {
                if (CurrentGame)
                    CurrentGame->PauseGame(true);
                bMinimized = 1;
            }
        }
        rec.handled = 1;
        break;
    case platform::WM_KEYDOWN:
        // Repeats are dropped because the game may clear a flag once it has used the key; a held
        // key would otherwise set it again.
        if (!(m.lParam & platform::KEY_REPEAT_BIT) && key)
            KeyDown[key] = 1;
        break;
    case platform::WM_KEYUP:
        if (key)
            KeyDown[key] = 0;
        break;
    case platform::WM_SYSKEYDOWN:
    case platform::WM_SYSKEYUP:
    case platform::WM_SYSCOMMAND:
        if (m.wParam == platform::SC_RESTORE) {
            // Makes the next activation restore the display. The command itself stays unhandled.
            bMinimized = 1;
            break;
        }
        // A key let go while Alt is held still has to come up, or it would stay down for good.
        if (m.message == platform::WM_SYSKEYUP && key)
            KeyDown[key] = 0;
        rec.handled = 1;
        break;
    case platform::WM_USER:
        if (m.wParam == QELMSG_LOAD) {
            LoadNewLevel();
            rec.handled = 1;
        } else if (m.wParam == QELMSG_PURGE) {
            // The message alone is not enough: without the flag nothing is deleted, though the
            // message is still consumed.
            if (PurgePending) {
                DeleteMarkedObjects();
                PurgePending = 0;
            }
            rec.handled = 1;
        } else if (m.wParam == QELMSG_DISPLAY) {
            // Unlike the two requests above, this one leaves the record unhandled.
            SetDisplayMode(ScreenWidth, ScreenHeight, ScreenDepth, SoftwareRendering);
        }
        break;
    default:
        break;
    }
}
}  // namespace

CQelReal::CQelReal() : OMediaApplication(omt_InitAppHints, true) {}

CQelReal::~CQelReal() { DebugLog("~CQelReal()"); }

void CQelReal::listen_to_message(long code, void* data)
{
    switch (code) {
    case omsg_Click:
        // Editor picking: passed to the shell while it is in edit mode, once the shell exists.
        if (data && GameShell && GameShell->EditMode && GameViewPort) {
            const auto* click = static_cast<const OMediaClickRecord*>(data);
            OMediaPickResult pick;
            omt_Pick(*GameViewPort, click->x, click->y, pick);
            GameShell->MouseClick(pick);
        }
        break;
    case omsg_ScreenModeChanged:
        ScreenModeChangedAll();
        break;
    case omsg_MouseButton:
        if (data) {
            // The payload is a long: 1 and 2 are primary down and up, 3 and 4 the same for
            // secondary. Other values change nothing.
            switch (*static_cast<long*>(data)) {
            case 1: PrimaryButtonDown = 1; break;
            case 2: PrimaryButtonDown = 0; break;
            case 3: SecondaryButtonDown = 1; break;
            case 4: SecondaryButtonDown = 0; break;
            default: break;
            }
        }
        break;
    case omsg_WindowsMessage: {
        auto* rec = static_cast<OMediaWinMessageRecord*>(data);
        if (rec && rec->msg)
            handleWindowsMessage(*rec);
        break;
    }
    default:
        break;
    }
    // The base class hears every code, also those dealt with above, so the cases leave by break
    // and not by return.
    OMediaApplication::listen_to_message(code, data);
}

void AllowEditorFromStartInfo()
{
    // "--edit [level.gam]": the editor's key works, and a named level opens in the editor.
    const OMediaStartInfo& info = OMediaGetStartInfo();
    if (!GameShell || !info.startinfo_stored || !info.argv)
        return;
    // Starts at 1 because argv[0] is the program itself.
    for (int i = 1; i < info.argc && info.argv[i]; ++i) {
        if (std::strcmp(info.argv[i], "--edit") != 0)
            continue;
        // The next argument counts as a level only if it does not begin with '-': "--edit a.gam"
        // opens a.gam, while "--edit --other" or a final "--edit" allows the editor without a
        // level.
        const char* level = i + 1 < info.argc && info.argv[i + 1] && info.argv[i + 1][0] != '-' ? info.argv[i + 1] : nullptr;
        GameShell->AllowEditor(level);
        DebugLog("Editor allowed%s%s", level ? ", opening " : "", level ? level : "");
        return;
    }
}

// Only asks the loop to end: the pass in progress runs to its end and renders, so code after the
// call is still executed.
void QuitGame()
{
    if (TheApplication)
        TheApplication->quit();
}

void PostPurgeObjects()
{
    if (PurgePending)
        return;
    // Posted, not done here, so an object can ask for its own removal during its update and still
    // exist when that update returns.
    platform::PostAppMessage(QELMSG_PURGE, 0);
    PurgePending = 1;
}

void LoadNewLevel()
{
    DebugLog("+LoadNewLevel()");
    CPhysics::Reset();
    UnInitObjects();
    ResetAlpha();
    ClearWayPoints();
    StartMainMenu();
    // Comes last, so that the time spent loading is not measured as part of the first frame.
    ResetFrameTimer();
    DebugLog("-LoadNewLevel()");
}

bool StartGame()
{
    TheApplication = new CQelReal;
    // Cleared here as well, so a second start in the same process does not inherit keys or a
    // pending purge.
    std::memset(KeyDown, 0, sizeof KeyDown);
    PrimaryButtonDown = SecondaryButtonDown = 0;
    bMinimized = PurgePending = 0;

    sGfx = new CGfx;
    SetGameCaption();
    if (OMediaSupervisor* sup = TheApplication->get_supervisor()) {
        // Registered before the window is shown, so messages caused by showing it already find a
        // listener.
        sup->system_broadcaster().add_listener(TheApplication);
        sup->input_broadcaster().add_listener(TheApplication);
    }
    if (MainWindow)
        MainWindow->show();
    InitSoundEngine();
    SetDisplayMode(ScreenWidth, ScreenHeight, ScreenDepth, SoftwareRendering);
    sInput = new CInput;
    new CEditor;  // becomes GameShell
    // Has to follow the editor's creation, since it returns at once while GameShell is null.
    AllowEditorFromStartInfo();
    LoadNewLevel();
    return CurrentGame != nullptr;
}

// Also runs after a start that failed, so it must cope with parts that were not built; deleting a
// null pointer does nothing. The pointers are set to null so that a later start or a late check
// does not meet a deleted object.
void ShutDownGame()
{
    UnInitObjects();
    UnInitAlpha();
    CloseAllDatabases();
    ClosePermanentDatabases();  // they live for the run, and no longer
    OMediaPictureStore::clear();
    OMediaDataBase::forget_archives();
    delete GameShell;
    GameShell = nullptr;
    delete sInput;
    sInput = nullptr;
    delete sGfx;
    sGfx = nullptr;
    delete TheApplication;
    TheApplication = nullptr;
    // A purge or load still waiting would otherwise be handled by the next start in this process.
    platform::ClearPostedMessages();
    DebugLog("CLEAN EXIT");
}

void PrepareProgramFolder()
{
    // No other copy runs now: a save file it was writing when it died is only left over.
    RemoveUnfinishedSaves();
}

int RunGame()
{
    if (!sInstance.acquire(platform::InstanceLockFolder(), kInstanceName)) {
        platform::ShowWarningBox(kGameTitle, "A game is already in progress");
        std::exit(0);
    }
    // Only after the lock is held: a running copy's unfinished save would be removed too.
    PrepareProgramFolder();
    // Without a display the game would play unseen; the player is told, and nothing is started.
    std::string why;
    if (!OMediaFullscreenWindow::display_available(why)) {
        std::fprintf(stderr, "%s: %s (%s).\n%s\n", kGameTitle, kNoDisplayText, why.c_str(), kNoDisplayHelp);
        // Leaves before StartGame, so there is nothing to shut down.
        return 1;
    }
    if (StartGame())
        TheApplication->start();
    ShutDownGame();
    return 0;
}
