/*
 * Connects level objects to the running game by forwarding their requests to the engine's global
 * functions and objects. Callers go through TriggerServices(), which returns the default object
 * here unless SetTriggerServices has put another in its place. Methods that need the viewport, the
 * shell or the player's class check for it first and otherwise do nothing or return a neutral
 * value, so triggers also work when part of the game is absent.
 */
#include "game/levelobjects/TriggerServices.h"

#include "game/core/DebugLog.h"
#include "game/engine/DataBases.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/shell/Editor.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"

namespace {
CTriggerServices sDefaults;
CTriggerServices* sServices = &sDefaults;

// Gives null for a null pointer as well as for an object of another class, so the player methods
// below need just one test.
C3DTobin* tobin(CGameObject* o) { return dynamic_cast<C3DTobin*>(o); }
}  // namespace

CTriggerServices& TriggerServices() { return *sServices; }

// Null brings the default back, so sServices always points at an object. The replacement is not
// owned here and must live as long as it is installed.
void SetTriggerServices(CTriggerServices* services) { sServices = services ? services : &sDefaults; }

// ---- control and the camera

CGameObject* CTriggerServices::ControlledObject() { return CameraTarget; }

void CTriggerServices::SetCameraTarget(CGameObject* object)
{
    // A running game is told through its own method; without one the global that ControlledObject
    // reads is set directly.
    if (CurrentGame)
        CurrentGame->SetCameraTarget(object);
    else
        CameraTarget = object;
}

bool CTriggerServices::CameraPosition(OMedia3DVector& position)
{
    // On false the caller's vector is left as it was, so the result has to be checked before the
    // position is used.
    if (!GameViewPort)
        return false;
    position = {GameViewPort->x, GameViewPort->y, GameViewPort->z, 1};
    return true;
}

void CTriggerServices::PlaceCamera(const OMedia3DVector& position)
{
    if (GameViewPort)
        GameViewPort->place(position.x, position.y, position.z);
}

void CTriggerServices::CameraAngles(int& ax, int& ay, int& az)
{
    // Cleared first, so the three outputs have a value even without a viewport.
    ax = ay = az = 0;
    if (GameViewPort) {
        ax = GameViewPort->anglex;
        ay = GameViewPort->angley;
        az = GameViewPort->anglez;
    }
}

// ---- sound

bool CTriggerServices::OpenSoundDatabase(const char* name)
{
    OMediaDataBase* db = ::OpenDatabase(name);
    // A failed open leaves the previous sound database active.
    if (db)
        ActiveSoundDatabase = db;
    return db != nullptr;
}

bool CTriggerServices::OpenSoundEffects(const char* name)
{
    if (!OpenSoundDatabase(name))
        return false;
    // Relies on the successful call above having just made the new database the active one.
    PreloadSounds(ActiveSoundDatabase);
    return true;
}

// The leading :: matters: without it the method would call itself without end. The same holds for
// the other forwards with matching names and arguments.
void CTriggerServices::CloseDatabase(const char* name) { ::CloseDatabase(name); }

int32_t CTriggerServices::PlaySound(int32_t id) { return ::PlaySound(-1, id, false); }

int32_t CTriggerServices::PlaySoundAtEffectsVolume(int32_t id)
{
    // The volume is applied to the channel that this play returned, so the sound has to be started
    // first.
    const int32_t channel = ::PlaySoundID(-1, id, false);
    ::SetChannelVolume(channel, EffectsVolume);
    return channel;
}

bool CTriggerServices::IsChannelPlaying(int32_t channel) { return ::IsChannelPlaying(channel); }

void CTriggerServices::StopSound(int32_t channel, bool release) { ::StopChannel(channel, release); }

void CTriggerServices::StopAllSounds() { ::StopAllSounds(); }

int32_t CTriggerServices::StartSong(const char* database)
{
    OMediaDataBase* db = ::OpenDatabase(database);
    // As with the sound database, a failure keeps the earlier song database and reports -1 in
    // place of a channel.
    if (!db)
        return -1;
    ActiveSongDatabase = db;
    return ::PlaySong(db, -1, 0, true);
}

void CTriggerServices::RestoreMusicVolume() { MusicVolume = SavedMusicVolume; }

// ---- the player character

int32_t CTriggerServices::PlayerMode() { return ::PlayerMode; }

const char* CTriggerServices::PlayerMusicDatabase(CGameObject* player)
{
    C3DTobin* t = tobin(player);
    // Anything that is not a C3DTobin gets "none", so the result is a usable string even for a
    // null player.
    return t ? t->MusicDatabaseName : "none";
}

void CTriggerServices::SetPlayerMusicChannel(CGameObject* player, int32_t channel)
{
    if (C3DTobin* t = tobin(player))
        t->MusicChannel = channel;
}

void CTriggerServices::LeaveGadget(CGameObject* player)
{
    if (C3DTobin* t = tobin(player))
        t->LeaveGadget();
}

void CTriggerServices::StopFootsteps(CGameObject* player)
{
    if (C3DTobin* t = tobin(player))
        t->StopFootsteps();
}

void CTriggerServices::MenuActionAndStopFootsteps(CGameObject* player)
{
    if (C3DTobin* t = tobin(player)) {
        t->MenuAction();
        t->StopFootsteps();
    }
}

void CTriggerServices::SelectGadget(CGameObject* player, int32_t gadget)
{
    if (C3DTobin* t = tobin(player))
        t->SelectGadget(gadget);
}

void CTriggerServices::PlayerLoadLevel(CGameObject* player, const char* level, const char* startPoint,
                                       const char* returnLevel, const char* returnStartPoint)
{
    // Asks only for a C3DPlayer, unlike the methods above, which need a C3DTobin.
    if (C3DPlayer* p = dynamic_cast<C3DPlayer*>(player))
        p->PlayerLoadLevel(level, startPoint, returnLevel, returnStartPoint);
}

// ---- shell and HUD

void CTriggerServices::LoadLevel(const char* file)
{
    // Without a shell the request is only logged. A null name is swapped for an empty one because
    // %s needs a string.
    if (GameShell)
        GameShell->LoadLevel(file);
    else
        DebugLog("ERROR: LoadLevel %s without a game shell", file ? file : "");
}

void CTriggerServices::ClearPendingLoad()
{
    if (GameShell)
        GameShell->PendingLoad = false;
}

void CTriggerServices::StartHudFade(int32_t state, float seconds) { ::StartHudFade(state, seconds); }

void CTriggerServices::OpenPopup(int32_t popup) { ::OpenPopup(popup); }

bool CTriggerServices::StartBonusScreen()
{
    // The menu is looked up through the object tagged "TOB1", not through the controlled object,
    // which may be something else at that moment. A missing player, a missing menu or a menu of
    // another class all give false.
    C3DTobin* player = tobin(FindObjectByTag("TOB1"));
    C2DInGameMenu* menu = player ? dynamic_cast<C2DInGameMenu*>(player->InGameMenu) : nullptr;
    if (!menu)
        return false;
    menu->BonusActive = 1;
    return true;
}

// ---- the editor

bool CTriggerServices::InEditMode() { return GameShell && GameShell->EditMode; }

CGameObject* CTriggerServices::EditorSelection() { return GameShell ? GameShell->SelectedObject : nullptr; }
