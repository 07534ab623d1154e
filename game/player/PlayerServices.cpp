/*
 * Forwards the player's requests to the modules that own them: physics, sound, HUD, gadgets, task
 * files, vehicles and characters. Callers fetch the current object through PlayerServices(), and
 * each virtual method turns the request into a call on a free function, a global object or a class
 * found by dynamic_cast. Much of the work runs on shared state: the ray tests leave their result
 * in CPhysics, the task header arrives in TaskFileHeader, and the HUD is reached through TheHud,
 * which may be null. Results kept in such globals have to be copied before the next call replaces
 * them.
 */
#include "game/player/PlayerServices.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/characters/AI.h"
#include "game/characters/Enemy.h"
#include "game/characters/RuskoServices.h"
#include "game/characters/Zorvan.h"
#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
#include "game/engine/Alpha.h"
#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/engine/Input.h"
#include "game/engine/Sound.h"
#include "game/levels/LevelGame.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/3DAnimated.h"
#include "game/objects/ObjectList.h"
#include "game/objects/ObjectProperty.h"
#include "game/physics/Physics.h"
#include "game/player/3DPlayer.h"
#include "game/player/GadgetModels.h"
#include "game/player/Gadgets.h"
#include "game/player/GadgetSprites.h"
#include "game/player/PlayerInterface.h"
#include "game/tasks/TaskFile.h"
#include "game/tasks/TaskList.h"
#include "game/tasks/TaskServices.h"
#include "game/shell/Editor.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "game/vehicles/RocketShip.h"
#include "game/vehicles/VehicleServices.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/video/OMediaMouseCursor.h"

namespace {
CPlayerServices sDefaults;
// Points at the defaults from the start and is never set to null, so PlayerServices() can
// dereference it without a check.
CPlayerServices* sServices = &sDefaults;

// Returns null in two cases, a type code with no factory entry and an entry whose creator has no
// make function; both are logged with the code in hex. Callers must be ready for null.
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

// The pointer is borrowed. An installed object has to outlive its use here, and passing null
// before it is destroyed puts the defaults back.
void SetPlayerServices(CPlayerServices* services) { sServices = services ? services : &sDefaults; }

bool CPlayerServices::LineHitsWorld(const OMedia3DVector& from, const OMedia3DVector& to, OMedia3DVector* hit)
{
    // CPhysics::HitPoint is shared by the ray tests, so it is copied out here at once. On a miss
    // `hit` is left as the caller had it, and a caller that only needs yes or no may pass null.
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
    // A null polygon and a polygon without a material both give 0, so a caller cannot tell the two
    // apart.
    return polygon && polygon->get_material() ? polygon->get_material()->db_id() : 0;
}

// Reads the polygon left in CPhysics by the last test, so ask for it right after the ray test it
// belongs to; another test in between changes the answer.
int32_t CPlayerServices::HitMaterial() { return MaterialOf(CPhysics::HitPolygon); }

void CPlayerServices::MouseDelta(int16_t& dx, int16_t& dy) { GetMouseDelta(dx, dy); }

uint32_t CPlayerServices::Random() { return NextRandom(); }

// The leading :: matters here and in the other forwards that share a name with their target.
// Without it the call would find this member again and recurse without end.
bool CPlayerServices::IsFirePressed() { return ::IsFirePressed(); }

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
    // -1 means the database did not open; otherwise the caller gets whatever PlaySong returns, the
    // channel to stop later.
    return db ? ::PlaySong(db, -1, 0, true) : -1;
}
// Only success is reported, not the database itself. It stays open after this call, and
// CloseDatabase takes the same name to release it.
bool CPlayerServices::OpenDatabase(const char* name) { return ::OpenDatabase(name) != nullptr; }
void CPlayerServices::UseSoundEffects(const char* name)
{
    // If the name cannot be opened, the previous effects database stays active and nothing is
    // preloaded.
    if (OMediaDataBase* db = ::OpenDatabase(name)) {  // already open: the same database
        ActiveSoundDatabase = db;
        PreloadSounds(db);  // the level's first splash or step in play decodes nothing
    }
}
void CPlayerServices::CloseDatabase(const char* name) { ::CloseDatabase(name); }

// The HUD's own functions and its one object (nothing without a HUD).
bool CPlayerServices::IsMenuOpen() { return MenuOpen != 0; }
bool CPlayerServices::IsPopupOpen() { return ::IsPopupOpen(); }
// The HUD functions take 16-bit item numbers, so the int32_t item is narrowed here and in the
// three calls below; it must fit that range.
int16_t CPlayerServices::GetItemState(int32_t menu, int32_t item) { return ::GetItemState(menu, int16_t(item)); }
// Passes the state through unchanged, so it can set values such as kItemAlwaysLit. ActivateItem
// below reaches the same function but only chooses between available and hidden.
void CPlayerServices::SetItemState(int32_t menu, int32_t item, int16_t state) { ::ActivateItem(menu, int16_t(item), state); }
void CPlayerServices::SetItemGreyed(int32_t menu, int32_t item, bool greyed) { ::SetItemGreyed(menu, int16_t(item), greyed); }
void CPlayerServices::ActivateItem(int32_t menu, int32_t item, bool active)
{
    ::ActivateItem(menu, int16_t(item), active ? kItemAvailable : kItemHidden);
}
void CPlayerServices::SetHudBarLength(float value) { ::SetHudBarLength(value); }
void CPlayerServices::ShowGadgetBar()
{
    // Without a HUD these calls do nothing, so the player can call them at any time without
    // checking for one first.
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
// The last argument is ignored. The second one passed to the HUD is derived from the number:
// picture 148 arrives as (148, true), picture 0 as (0, false).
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
// -1 stands for no HUD, so it must not be used as a page number.
int32_t CPlayerServices::GetCurrentMenu() { return TheHud ? TheHud->GetCurrentMenu() : -1; }
bool CPlayerServices::TakeActionFlag() { return TheHud && TheHud->TakeActionFlag(); }
void CPlayerServices::ShowHint(int32_t hint, bool show) { TaskServices().ShowHint(hint, show); }
void CPlayerServices::OpenPopup(int32_t popup) { ::OpenPopup(popup); }
void CPlayerServices::ShowMessage(const char* text) { ::ShowMessage(text); }
// The bonus tally counts the cells missed down from the level's total.
void CPlayerServices::SetRedCellTotal(int32_t count)
{
    if (TheHud)
        TheHud->CellsMissed = count;
}
// KeyLatch is a number shared with the HUD code, so the bool is stored as exactly 1 or 0.
void CPlayerServices::SetKeyLatch(bool latch) { KeyLatch = latch ? 1 : 0; }
// The game draws no pointer of its own; the window's stays as the platform shows it.
void CPlayerServices::ShowCursor(bool show)
{
    if (show)
        OMediaMouseCursor::show();
    else
        OMediaMouseCursor::hide();
}
void CPlayerServices::PrintNumber(float x, float y, int32_t font, const char* format, int32_t value)
{
    // Design coordinates are scaled to the screen and rounded to the nearest whole pixel: x = 101
    // at a scale of 1.5 gives 151.5 and prints at 152. The format must consume exactly one
    // integer, since `value` is the only argument passed on.
    PrintAlpha(std::lround(x * ScreenScaleX), std::lround(y * ScreenScaleY), font, format, value);
}

// The player makes the choice itself; nothing else listens yet.
void CPlayerServices::SelectGadget(int32_t) {}
void CPlayerServices::LeaveGadget() {}
void CPlayerServices::SelectGadgetIcon(int32_t gadget)
{
    if (TheHud)
        TheHud->SelectGadgetIcon(gadget);
}
void CPlayerServices::SetGadgetBarWarning(bool warning)
{
    // One bool is split over two HUD calls, set and clear, so the missing HUD is ruled out once
    // for both.
    if (!TheHud)
        return;
    if (warning)
        TheHud->SetGadgetBarWarning();
    else
        TheHud->ClearGadgetBarWarning();
}
void CPlayerServices::ShowGadgetOverlay(bool show)
{
    if (TheHud)
        TheHud->ShowGadgetOverlay(show);
}
// The HUD draws no aim or rocket display of its own yet.
void CPlayerServices::ShowAimDisplay(bool) {}
void CPlayerServices::HideRocketDisplay() {}
void CPlayerServices::PlaySoundAt(CGameObject* owner, const char* name) { ::PlaySound3DByName(owner, -1, name, false); }

bool CPlayerServices::SlideThroughWorld(CGameObject* object, OMedia3DVector& position, const OMedia3DVector& step)
{
    // The goal has to be worked out before the slide, because the slide moves `position` itself.
    const OMedia3DVector wanted = position + step;
    CPhysics::SlideAgainstWorld(object, position, step, true);
    const OMedia3DVector d = position - wanted;
    // Compares the squared gap between goal and result, so the limit is one unit and no square
    // root is needed. Ending 0.5 short gives 0.25 and counts as arrived; ending 2 short gives 4
    // and counts as blocked. A sideways slide along a wall counts too, as the gap is measured in
    // every direction.
    return d.x * d.x + d.y * d.y + d.z * d.z > 1.0f;
}

CGameObject* CPlayerServices::NearestPointedPickup(const OMedia3DVector& from, float range)
{
    // Pickup items ask for the arrow with a non-zero "ShowArrow"; a taken (hidden) one is passed over.
    CGameObject* best = nullptr;
    // Starting at `range` makes the limit and the best distance so far one test. A pickup exactly
    // at `range` is not taken.
    float bestDistance = range;
    CObjectList::ForEach([&](CGameObject* o) {
        // Objects marked for deletion are still in the list, so they are passed over here;
        // otherwise the arrow could point at something about to vanish.
        if (o->ObjectID != omt_FourCCFrom("3PIC") || o->MarkedForDeletion)
            return;
        // An object that is not an OMediaElement has no hidden state to ask for and stays in the
        // running.
        if (const auto* e = dynamic_cast<const OMediaElement*>(o); e && e->hidden())
            return;
        const SObjectProperty* p = o->FindProperty("ShowArrow");
        int32_t mark = 0;
        // The property is raw bytes, so its size and type are checked before four of them are
        // copied; memcpy also avoids reading an int through a pointer that may be misaligned. A
        // missing, short or differently typed property leaves `mark` at 0, and the pickup is
        // skipped.
        if (p && p->size >= sizeof mark && (p->type == EDIT_LONG || p->type == EDIT_SPECIFIC))
            std::memcpy(&mark, p->data, sizeof mark);
        if (!mark)
            return;
        const OMedia3DVector d = o->GetPosition() - from;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Strictly nearer wins, so of two at equal distance the first in the list stays. With a
        // range of 500 and pickups at 300, 200 and 200, the second is returned.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = o;
        }
    });
    return best;
}

bool CPlayerServices::IsShrinkable(CGameObject* enemy) { return IsShrinkableEnemy(enemy); }
void CPlayerServices::ShrinkCharacter(CGameObject* enemy) { ::ShrinkCharacter(enemy); }
void CPlayerServices::SetFleeFactor(CGameObject* character, float factor) { SetCharacterFleeFactor(character, factor); }
void CPlayerServices::SetRunAnimation(CGameObject* character, const char* name)
{
    SetCharacterRunAnimation(character, name);
}
void CPlayerServices::FreeCharacter(CGameObject* character)
{
    // Anything that is not a C3DAI, null included, is left untouched.
    auto* ai = dynamic_cast<C3DAI*>(character);
    if (!ai)
        return;
    ai->SetAIState(AI_ATTACK);
    ai->Speed = 160.0f;
    ai->SetAnimName(kMoveAnimSlot, "WALK");  // it walks and runs alike
}

void CPlayerServices::SetGamePaused(bool paused)
{
    // The cast also covers the case of no current game: a null CurrentGame gives null, and the
    // request is dropped.
    if (auto* level = dynamic_cast<CLevelGame*>(CurrentGame))
        level->SetPaused(paused);
}

bool CPlayerServices::TaskGameSave(const char* file) { return ::TaskGameSave(file); }
void CPlayerServices::RequestTaskGameLoad(const char* file) { ::RequestTaskGameLoad(file); }
bool CPlayerServices::ReadTaskHeader(const char* file, long& score, long& hint)
{
    // On failure `score` and `hint` are not written, so the caller's own defaults survive. On
    // success they are copied out at once, because TaskFileHeader is one shared record that the
    // next header read fills again.
    if (!::TaskGameLoadHeader(file))
        return false;
    score = TaskFileHeader.score;
    hint = TaskFileHeader.currentHint;
    return true;
}
bool CPlayerServices::DeleteFile(const char* file)
{
    // std::remove gives 0 on success. A file that was not there counts as a failure too and is
    // logged.
    if (std::remove(file) == 0)
        return true;
    DebugLog("ERROR: could not delete %s", file);
    return false;
}

void CPlayerServices::LoadLevel(const char* file)
{
    // Without a shell the level stays as it is and only the log tells. The null check on `file` is
    // needed because printing a null pointer with %s is undefined.
    if (GameShell)
        GameShell->LoadLevel(file);
    else
        DebugLog("ERROR: no game shell to load %s", file ? file : "");
}

// The vehicles and characters join here.
void CPlayerServices::BoardVehicle(CGameObject* vehicle, CGameObject* player) { ::BoardVehicle(vehicle, player); }
bool CPlayerServices::IsShrunk(CGameObject* character) { return IsCharacterShrunk(character); }
int32_t CPlayerServices::CharacterState(CGameObject* character) { return ::CharacterState(character); }
void CPlayerServices::Flee(CGameObject* character, float distance, float seconds)
{
    FleeCharacter(character, distance, seconds);
}
void CPlayerServices::StopAttackSound(CGameObject* character) { StopAlienAttackSound(character); }
void CPlayerServices::SetReactorFlag() {}

// The player's helpers.
CGameObject* CPlayerServices::CreatePart(EPlayerPart part)
{
    // Each call makes a new object, so asking twice for the same part gives two. The switch has no
    // default; a value that matches no case ends at the null return below it.
    switch (part) {
    case EPlayerPart::InGameMenu: {
        auto* hud = new C2DInGameMenu;
        // The menu is the one part set up before it is handed out: both flags are switched off
        // here, while the others keep what their constructors gave them.
        hud->SetDesignLevelBound(false);
        hud->SetSavedInLevel(false);
        return hud;
    }
    case EPlayerPart::ShrinkRay: return new C3DShrinkRay;
    case EPlayerPart::Bubble: return new C3DBubble;
    case EPlayerPart::TargetCursor: return new C3DTargetCursor;
    case EPlayerPart::PointCursor: return new C3DPointCursor;
    case EPlayerPart::Baseball: return new C3DBaseball;
    case EPlayerPart::GrapplingHook: return new C3DGraplingHook;
    case EPlayerPart::RocketShip: return new C3DRocketShip;
    }
    return nullptr;
}
CJetpackFlame* CPlayerServices::CreateJetpackFlame(C3DPlayer* owner) { return new C3DJetpackFire(owner); }

void CPlayerServices::ShowPart(CGameObject* part, bool show)
{
    // The two classes are shown through different calls, so the type decides which is used, with
    // C3DAnimated tried first. A null part fails both casts and nothing happens, which lets
    // callers pass a helper that was never made.
    if (auto* animated = dynamic_cast<C3DAnimated*>(part)) {
        animated->ShowObject(show);
    } else if (auto* sprite = dynamic_cast<C3DSprite*>(part)) {
        if (show)
            sprite->show();
        else
            sprite->hide();
    }
}

bool CPlayerServices::RocketHasPilot(CGameObject* ship)
{
    // Asks through the interface, while the two setters below need the concrete C3DRocketShip. A
    // ship that only implements the interface can therefore report its pilot here but ignores
    // thrust sound and pilot changes. Null gives false.
    auto* rocket = dynamic_cast<CRocketShipInterface*>(ship);
    return rocket && rocket->CarriesPlayer();
}
void CPlayerServices::SetRocketThrustSound(CGameObject* ship, int32_t level)
{
    if (auto* rocket = dynamic_cast<C3DRocketShip*>(ship))
        rocket->SetThrustSound(level);
}
void CPlayerServices::SetRocketPilot(CGameObject* ship, CGameObject* pilot)
{
    if (auto* rocket = dynamic_cast<C3DRocketShip*>(ship))
        rocket->SetPilot(pilot);
}

CGameObject* CPlayerServices::CreateRobotDog() { return createIfBuilt(omt_FourCCFrom("3RUS")); }
CGameObject* CPlayerServices::CreateScooter()
{
    CGameObject* scooter = createIfBuilt(omt_FourCCFrom("3JEE"));
    // Runs before the scooter is returned, so the caller receives it already set up.
    SetUpMadeScooter(scooter);
    return scooter;
}

int32_t CPlayerServices::DogFollowMode(CGameObject* dog) { return ::DogFollowMode(dog); }
float CPlayerServices::DogModeTime(CGameObject* dog) { return ::DogModeTime(dog); }
void CPlayerServices::RestartDogModeTime(CGameObject* dog) { ::RestartDogModeTime(dog); }
int32_t CPlayerServices::DogFollowPreset(CGameObject* dog) { return ::DogFollowPreset(dog); }
void CPlayerServices::SetDogFollowPreset(CGameObject* dog, int32_t preset) { ::SetDogFollowPreset(dog, preset); }
void CPlayerServices::SetDogControlled(CGameObject* dog, bool controlled) { ::SetDogControlled(dog, controlled); }
void CPlayerServices::SendDogAt(CGameObject* dog, CGameObject* target, float seconds)
{
    ::SendDogAt(dog, target, seconds);
}
void CPlayerServices::ReadyScooter(CGameObject* scooter, bool ready) { ::ReadyScooter(scooter, ready); }
