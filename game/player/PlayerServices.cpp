#include "game/player/PlayerServices.h"

#include <cmath>
#include <cstdio>

#include "game/app/BuildDefaults.h"
#include "game/app/DebugLog.h"
#include "game/app/QelReal.h"
#include "game/engine/Alpha.h"
#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/engine/Input.h"
#include "game/engine/Sound.h"
#include "game/levels/LevelGame.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/3DAnimated.h"
#include "game/physics/Physics.h"
#include "game/player/3DPlayer.h"
#include "game/player/PlayerInterface.h"
#include "game/tasks/TaskFile.h"
#include "game/tasks/TaskList.h"
#include "game/tasks/TaskServices.h"
#include "game/shell/Editor.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace {
CPlayerServices sDefaults;
CPlayerServices* sServices = &sDefaults;

CGameObject* createIfBuilt(int32_t code)
{
    const FactoryEntry* entry = FindFactoryEntry(code);
    if (!entry || !entry->creator.make) {
        DebugLog("Player: no class for type %08x yet", unsigned(code));
        return nullptr;
    }
    return CreateObject(*entry);
}
}  // namespace

CPlayerServices& PlayerServices() { return *sServices; }

void SetPlayerServices(CPlayerServices* services) { sServices = services ? services : &sDefaults; }

bool CPlayerServices::LineHitsWorld(const OMedia3DVector& from, const OMedia3DVector& to, OMedia3DVector* hit)
{
    const bool found = CPhysics::LineHitsWorld(from, to, false);
    if (found && hit)
        *hit = CPhysics::HitPoint;
    return found;
}

bool CPlayerServices::ProbeWorld(const OMedia3DVector& from, const OMedia3DVector& to, OMedia3DVector* hit)
{
    const bool found = CPhysics::ProbeWorld(from, to, false);
    if (found && hit)
        *hit = CPhysics::HitPoint;
    return found;
}

int32_t CPlayerServices::MaterialOf(const OMedia3DPolygon* polygon)
{
    return polygon && polygon->get_material() ? polygon->get_material()->db_id() : 0;
}

void CPlayerServices::MouseDelta(int16_t& dx, int16_t& dy) { GetMouseDelta(dx, dy); }

uint32_t CPlayerServices::Random() { return NextRandom(); }

bool CPlayerServices::IsFirePressed()
{
    // The gadget code takes this over with its own rule.
    return !ControlLock && (PrimaryButtonDown || KeyDown[13] || KeyDown[17]);
}

int32_t CPlayerServices::PlaySound(int32_t channel, int32_t id, bool loop) { return ::PlaySound(channel, id, loop); }
int32_t CPlayerServices::PlaySoundNamed(int32_t channel, const char* name, bool loop)
{
    return ::PlaySoundByName(channel, name, loop);
}
void CPlayerServices::StopChannel(int32_t channel) { ::StopChannel(channel, true); }
bool CPlayerServices::IsChannelPlaying(int32_t channel) { return ::IsChannelPlaying(channel); }
void CPlayerServices::StopAllSounds() { ::StopAllSounds(); }

int32_t CPlayerServices::StartSong(const char* database)
{
    OMediaDataBase* db = ::OpenDatabase(database);
    return db ? ::PlaySong(db, -1, 0, true) : -1;
}
bool CPlayerServices::OpenDatabase(const char* name) { return ::OpenDatabase(name) != nullptr; }
void CPlayerServices::CloseDatabase(const char* name) { ::CloseDatabase(name); }

// The HUD's own functions and its one object (nothing without a HUD).
bool CPlayerServices::IsMenuOpen() { return MenuOpen != 0; }
bool CPlayerServices::IsPopupOpen() { return ::IsPopupOpen(); }
int16_t CPlayerServices::GetItemState(int32_t menu, int32_t item) { return ::GetItemState(menu, int16_t(item)); }
void CPlayerServices::SetItemState(int32_t menu, int32_t item, int16_t state) { ::ActivateItem(menu, int16_t(item), state); }
void CPlayerServices::SetItemGreyed(int32_t menu, int32_t item, bool greyed) { ::SetItemGreyed(menu, int16_t(item), greyed); }
void CPlayerServices::ActivateItem(int32_t menu, int32_t item, bool active)
{
    ::ActivateItem(menu, int16_t(item), active ? kItemAvailable : kItemHidden);
}
void CPlayerServices::SetHudBarLength(float value) { ::SetHudBarLength(value); }
void CPlayerServices::ShowGadgetBar()
{
    if (TheHud)
        TheHud->ShowGadgetBar();
}
void CPlayerServices::HideGadgetBar()
{
    if (TheHud)
        TheHud->HideGadgetBar();
}
void CPlayerServices::ShowGadgetPanel()
{
    if (TheHud)
        TheHud->ShowGadgetPanel();
}
void CPlayerServices::HideGadgetPanel()
{
    if (TheHud)
        TheHud->HideGadgetPanel();
}
void CPlayerServices::ShowTopPanel(bool show)
{
    if (TheHud)
        TheHud->ShowTopPanel(show);
}
void CPlayerServices::ShowPicture(int32_t picture, float x, float y, int32_t)
{
    // Picture 0 clears the one shown.
    if (TheHud)
        TheHud->ShowPicture(picture, picture > 0, x, y);
}
void CPlayerServices::StartHudFade(int32_t state, float seconds) { ::StartHudFade(state, seconds); }
void CPlayerServices::ShowMenu()
{
    if (TheHud)
        TheHud->ShowMenu();
}
int32_t CPlayerServices::GetCurrentMenu() { return TheHud ? TheHud->GetCurrentMenu() : -1; }
bool CPlayerServices::TakeActionFlag() { return TheHud && TheHud->TakeActionFlag(); }
void CPlayerServices::ShowHint(int32_t hint, bool show) { TaskServices().ShowHint(hint, show); }
void CPlayerServices::OpenPopup(int32_t popup) { ::OpenPopup(popup); }
void CPlayerServices::SetRedCellTotal(int32_t) {}
void CPlayerServices::SetKeyLatch(bool latch) { KeyLatch = latch ? 1 : 0; }
// The game draws no pointer of its own; the window's stays as the platform shows it.
void CPlayerServices::ShowCursor(bool) {}
void CPlayerServices::PrintNumber(float x, float y, int32_t font, const char* format, int32_t value)
{
    PrintAlpha(std::lround(x * ScreenScaleX), std::lround(y * ScreenScaleY), font, format, value);
}

// The gadget code joins here.
void CPlayerServices::SelectGadget(int32_t gadget) { PlayerMode = gadget; }
void CPlayerServices::LeaveGadget() { PlayerMode = -1; }

void CPlayerServices::SetGamePaused(bool paused)
{
    if (auto* level = dynamic_cast<CLevelGame*>(CurrentGame))
        level->SetPaused(paused);
}

bool CPlayerServices::TaskGameSave(const char* file) { return ::TaskGameSave(file); }
void CPlayerServices::RequestTaskGameLoad(const char* file) { ::RequestTaskGameLoad(file); }
bool CPlayerServices::TaskFileReadable(const char* file) { return ::TaskGameLoadHeader(file); }
bool CPlayerServices::ReadTaskHeader(const char* file, long& score, long& hint)
{
    if (!::TaskGameLoadHeader(file))
        return false;
    score = TaskFileHeader.score;
    hint = TaskFileHeader.currentHint;
    return true;
}
bool CPlayerServices::DeleteFile(const char* file)
{
    if (std::remove(file) == 0)
        return true;
    DebugLog("ERROR: could not delete %s", file);
    return false;
}

void CPlayerServices::LoadLevel(const char* file)
{
    if (GameShell)
        GameShell->LoadLevel(file);
    else
        DebugLog("ERROR: no game shell to load %s", file ? file : "");
}

// The vehicles and characters join here.
void CPlayerServices::BoardVehicle(CGameObject* vehicle, CGameObject*)
{
    DebugLog("Player: boarding %s is not built yet", vehicle ? vehicle->ObjectTag : "nothing");
}
bool CPlayerServices::IsShrunk(CGameObject*) { return false; }
int32_t CPlayerServices::CharacterState(CGameObject*) { return 0; }
void CPlayerServices::Flee(CGameObject*, float, float) {}
void CPlayerServices::StopAttackSound(CGameObject*) {}
void CPlayerServices::SetReactorFlag() {}

// The gadget objects, the in-game menu and the rocket ship join here.
// The HUD is the helper that exists today; the gadget objects join here.
CGameObject* CPlayerServices::CreatePart(EPlayerPart part)
{
    if (part != EPlayerPart::InGameMenu)
        return nullptr;
    auto* hud = new C2DInGameMenu;
    hud->SetDesignLevelBound(false);
    hud->SetSavedInLevel(false);
    return hud;
}
CJetpackFlame* CPlayerServices::CreateJetpackFlame(C3DPlayer*) { return nullptr; }

void CPlayerServices::ShowPart(CGameObject* part, bool show)
{
    if (auto* animated = dynamic_cast<C3DAnimated*>(part))
        animated->ShowObject(show);
}

bool CPlayerServices::RocketHasPilot(CGameObject* ship)
{
    auto* rocket = dynamic_cast<CRocketShipInterface*>(ship);
    return rocket && rocket->CarriesPlayer();
}
void CPlayerServices::SetRocketThrustSound(CGameObject*, int32_t) {}

CGameObject* CPlayerServices::CreateRobotDog() { return createIfBuilt(omt_FourCCFrom("3RUS")); }
CGameObject* CPlayerServices::CreateScooter() { return createIfBuilt(omt_FourCCFrom("3JEE")); }

// The robot dog joins here.
int32_t CPlayerServices::DogFollowMode(CGameObject*) { return -1; }
float CPlayerServices::DogModeTime(CGameObject*) { return 0.0f; }
void CPlayerServices::RestartDogModeTime(CGameObject*) {}
int32_t CPlayerServices::DogFollowPreset(CGameObject*) { return 0; }
void CPlayerServices::SetDogFollowPreset(CGameObject*, int32_t) {}
