#include "game/shell/Editor.h"

#include <cstring>
#include <strings.h>

#include "game/core/Application.h"
#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
#include "game/engine/Alpha.h"
#include "game/engine/DataBases.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Loaders.h"
#include "game/levels/GameType.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/ObjectList.h"
#include "game/objects/TaskObject.h"
#include "game/physics/Physics.h"
#include "game/player/PlayerInterface.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "game/ui/ScrollingTextures.h"
#include "platform/WinConstants.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/scene/OMediaCanvasElement.h"
#include "toolkit/scene/OMediaStringField.h"
#include "toolkit/scene/OMediaWorld.h"

CEditor* GameShell = nullptr;
OMediaFileStream* SplashStream = nullptr;
OMediaDataBase* SplashDatabase = nullptr;
OMediaCanvasElement* SplashElement = nullptr;

namespace {
constexpr int kEscapeKey = 27;
constexpr const char* kSplashPath = "omt\\splash.omt";

void CloseSplashDatabase()
{
    // The element may still show a canvas of the database: it lets go of it first.
    if (SplashElement)
        SplashElement->set_canvas(nullptr);
    UnInitDatabase(SplashDatabase);
    SplashDatabase = nullptr;
    UnInitFileStream(SplashStream);
    SplashStream = nullptr;
}

void DeleteSplashElement()
{
    if (!SplashElement)
        return;
    SplashElement->set_canvas(nullptr);
    delete SplashElement;
    SplashElement = nullptr;
}

bool HasDriveLetter(const char* name)
{
    return ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':';
}
}  // namespace

bool IsPlainFileName(const char* name, size_t capacity)
{
    if (!name || !name[0])
        return false;
    const size_t length = strnlen(name, capacity);
    if (length >= capacity)
        return false;
    if (std::strpbrk(name, "/\\") || std::strstr(name, "..") || HasDriveLetter(name))
        return false;
    return true;
}

CEditor::CEditor()
{
    DebugLog("CEditor()");
    id = omt_FourCC(kEditorCode);
    GameShell = this;
    // The world's logic pass is the shell's tick.
    if (GameWorld)
        link(GameWorld);
    InitEditorLines();
    AddObjectRemovedListener(&CEditor::ForgetObject);
}

CEditor::~CEditor()
{
    DebugLog("~CEditor()");
    CloseSplashDatabase();
    DeleteSplashElement();
    RestorePolygon();
    RestoreColours();
    for (auto* lines : {MenuLines + 0, ListLines + 0, NameLines + 0, ValueLines + 0}) {
        const int n = lines == MenuLines ? kEditorMenuLines : kEditorLines;
        for (int i = 0; i < n; ++i) {
            delete lines[i];
            lines[i] = nullptr;
        }
    }
    if (GameShell == this)
        GameShell = nullptr;
}

void CEditor::update_logic(float millisecs)
{
    OMediaElement::update_logic(millisecs);
    const float seconds = millisecs * 0.001f;
    // Only a program started for editing has the key: a player never lands in the editor.
    if (mEditorAllowed && KeyDown[kEditorToggleKey]) {
        KeyDown[kEditorToggleKey] = 0;
        if (EditMode)
            LeaveEditMode();
        else if (IsLevelPlayable() && !PendingLoad)
            EnterEditMode();
    }
    if (EditMode)
        EditTick(seconds);
    else
        GameTick(seconds);
}

// ---- the tick: delayed loads, splash screens, swaps

void CEditor::GameTick(float seconds)
{
    if (LoadCountdown >= 0) {
        --LoadCountdown;
        if (LoadCountdown < 0)
            PendingLoad = true;
    }
    SplashTimer += seconds;
    const bool escapePressed = KeyDown[kEscapeKey] && !EscapeLatch;
    EscapeLatch = KeyDown[kEscapeKey] != 0;
    if (SplashStage < 3) {
        const bool advance = SplashTimer > kSplashSeconds || escapePressed;
        if (advance) {
            switch (SplashStage) {
            case 0:
                DrawSplash(0);
                SplashStage = 1;
                SplashTimer = 0;
                break;
            case 1:
                DrawSplash(1);
                SplashStage = 2;
                SplashTimer = 0;
                LoadLevelDelayed(mOpenInEditor ? mEditorLevel : kFirstLevelFile);
                break;
            default:
                SplashStage = 3;
                if (SplashDatabase) {
                    if (SplashElement)
                        SplashElement->hide();
                    CloseSplashDatabase();
                }
                break;
            }
        }
    } else if (NoLevelToPlay && escapePressed) {
        AskToQuit();
    }
    if (PendingLoad) {
        SwapLevel();
        // Started for editing a level: the editor opens on it once it is there.
        if (mOpenInEditor && CurrentLevelFile[0] && strcasecmp(CurrentLevelFile, mEditorLevel) == 0 &&
            IsLevelPlayable()) {
            mOpenInEditor = false;
            EnterEditMode();
        }
    }
    // Told once no other pop-up is open (a level start may have opened its own).
    if (LevelMessagePending && TheHud && !IsPopupOpen()) {
        ShowMessage(kLevelNotLoadedMessage);
        LevelMessagePending = false;
    }
}

void CEditor::AskToQuit()
{
    if (!TheHud || IsPopupOpen())
        return;
    OpenPopup(kPopupQuit);
    KeyLatch = 1;  // the press that asked is no answer
}

void CEditor::LoadLevel(const char* file)
{
    if (!IsPlainFileName(file, sizeof PendingLevelFile)) {
        DebugLog("ERROR: LoadLevel refuses the level name \"%.100s\"", file ? file : "");
        // Nothing of a refused request stays behind, so no later fade can load a stale name.
        PendingLevelFile[0] = 0;
        PendingLoad = false;
        LoadCountdown = -1;
        return;
    }
    std::strcpy(PendingLevelFile, file);
    PendingLoad = true;
}

void CEditor::LoadLevelDelayed(const char* file)
{
    if (!IsPlainFileName(file, sizeof PendingLevelFile)) {
        DebugLog("ERROR: LoadLevelDelayed refuses the level name \"%.100s\"", file ? file : "");
        PendingLevelFile[0] = 0;
        LoadCountdown = -1;
        return;
    }
    std::strcpy(PendingLevelFile, file);
    LoadCountdown = kLoadDelayTicks;
}

bool CEditor::IsLevelPlayable() { return CurrentGame && ThePlayer; }

void CEditor::ClearLevel()
{
    ListObjects();
    CPhysics::Reset();
    auto levelBound = [](auto&& f) {
        CObjectList::ForEach([&](CGameObject* o) {
            if (o->GetLevelBound())
                f(o);
        });
    };
    levelBound([](CGameObject* o) { o->UnInitObject(); });
    levelBound([](CGameObject* o) { o->UnInitDatabases(); });
    levelBound([](CGameObject* o) { o->MarkedForDeletion = 1; });
    DeleteMarkedObjects();
    // Nothing may point into the terrain that just went.
    ClearScrollingTextures();
    ResetAlpha();
    ListObjects();
    CloseAllDatabases();
    CObjectList::ForEach([](CGameObject* o) {
        if (auto* t = dynamic_cast<CTaskObject*>(o))
            t->PhysicsInitialised = 0;
    });
}

void CEditor::SwapLevel()
{
    if (!PendingLoad)
        return;
    if (!PendingLevelFile[0]) {
        DebugLog("SwapLevel: no level file pending");
        PendingLoad = false;
        return;
    }
    char file[sizeof PendingLevelFile];
    std::memcpy(file, PendingLevelFile, sizeof file);
    PendingLevelFile[0] = 0;
    char running[sizeof CurrentLevelFile];
    std::memcpy(running, CurrentLevelFile, sizeof running);
    ClearLevel();
    LoadGame(file, -1);
    PendingLoad = false;
    NoLevelToPlay = false;
    if (IsLevelPlayable())
        return;

    // Back to where the player was, or to the start; never to the file that just failed, and
    // only once, so a fallback that fails too cannot start a round of retries.
    const char* back = nullptr;
    if (running[0] && strcasecmp(running, file) != 0)
        back = running;
    else if (strcasecmp(kFirstLevelFile, file) != 0)
        back = kFirstLevelFile;
    if (back)
        DebugLog("ERROR: the level %s cannot be played; back to %s", file, back);
    else
        DebugLog("ERROR: the level %s cannot be played; no level to go back to", file);
    LevelMessagePending = true;
    if (back) {
        ClearLevel();
        LoadGame(back, -1);
        PendingLoad = false;
        if (IsLevelPlayable())
            return;
        DebugLog("ERROR: %s cannot be played either", back);
    }
    // Nothing to play: the message and the quit question stay, on a HUD of our own if the
    // player never made his.
    NoLevelToPlay = true;
    if (!TheHud) {
        auto* hud = new C2DInGameMenu;
        hud->SetDesignLevelBound(true);  // a later level's player brings his own
    }
    if (TheHud)
        TheHud->ShowPicture(0, false, 0, 0);  // nor a travel or loading picture over the message
}

// ---- look-ups

CGameObject* CEditor::FindObjectByID(int32_t code)
{
    return CObjectList::Find([code](CGameObject* o) { return o->ObjectID == code; });
}

bool CEditor::IsPersistentObjectLoaded(int32_t code)
{
    return CObjectList::Find([code](CGameObject* o) { return o->ObjectID == code && o->Persistent; }) != nullptr;
}

void CEditor::ListObjects()
{
    DebugLog("Objects: %zu", CObjectList::Count());
    CObjectList::ForEach([](CGameObject* o) {
        const uint32_t c = uint32_t(o->ObjectID);
        DebugLog("  %s '%c%c%c%c' %s", o->ObjectTag, char(c >> 24), char(c >> 16), char(c >> 8), char(c),
                 o->TypeName());
    });
}

// ---- after a load

void CEditor::ResetLevel()
{
    CObjectList::ForEach([this](CGameObject* o) {
        o->ResetObject();
        OMediaElement* element = nullptr;
        if (o->EditorOnly) {
            CGameObject* object = o;
            ConvertObjectPointer(o->ObjectID, object, element);
            if (element) {
                if (EditMode)
                    element->show();
                else
                    element->hide();
            }
        }
        o->PostLoad();
        if (EditMode && element)
            element->show();
    });
    ListObjects();
    ResetFrameTimer();
}

// ---- splash screens

void CEditor::LoadSplash()
{
    CloseSplashDatabase();
    SplashStage = 0;
    SplashTimer = 0;
    EscapeLatch = false;
    SplashStream = InitFileStream(kSplashPath);
    SplashDatabase = InitDatabase(SplashStream);
    if (!SplashDatabase)
        DebugLog("LoadSplash: no splash database");
}

void CEditor::DrawSplash(int32_t index)
{
    DeleteSplashElement();
    SplashElement = new OMediaCanvasElement;
    SplashElement->link(GameWorld);
    SplashElement->link_layer(HudLayer);
    float height = 0;
    if (OMediaCanvas* canvas = LoadCanvasID(SplashDatabase, index)) {
        canvas->set_display_switch1(true);
        canvas->set_display_switch2(true);
        canvas->changed();
        // The pictures are made for 640 x 480: scaled to the mode like the HUD's, they show whole.
        height = float(canvas->get_height()) * ScreenScaleY;
        SplashElement->set_size(float(canvas->get_width()) * ScreenScaleX, height);
        SplashElement->set_canvas(canvas);
    }
    SplashElement->set_blend(6, 7);
    SplashElement->set_anchor(omt_CanvasAnchor::BottomLeft);
    SplashElement->place(-ScreenWidth / 2.0f, ScreenHeight / 2.0f - height, 0);
    SplashElement->show();
}
