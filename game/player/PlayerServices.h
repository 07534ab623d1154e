// What the player character asks of modules around it: the collision world's ray tests, mouse
// motion, the random generator, sounds, the HUD, the gadget code, the text printer, the task
// files and the objects the player makes at level start (robot dog, scooter). The defaults in
// PlayerServices.cpp forward to the owning module where it exists and trace otherwise, until the
// module joins here. Tests install their own answers.
#pragma once
#include <cstdint>

#include "toolkit/core/OMedia3DVector.h"

class C3DPlayer;
class CGameObject;
class CJetpackFlame;
class OMedia3DPolygon;

/// The helpers the player character owns whose classes live elsewhere, in the order it makes them.
enum class EPlayerPart { ShrinkRay, Bubble, InGameMenu, RocketShip, TargetCursor, PointCursor, Baseball, GrapplingHook };

class CPlayerServices {
public:
    virtual ~CPlayerServices() = default;

    // ---- the collision world; `hit` receives the hit point on a hit
    /// The first polygon found on the segment (walls first).
    virtual bool LineHitsWorld(const OMedia3DVector& from, const OMedia3DVector& to, OMedia3DVector* hit);
    /// The nearest polygon on the segment.
    virtual bool ProbeWorld(const OMedia3DVector& from, const OMedia3DVector& to, OMedia3DVector* hit);
    /// The material number of a terrain polygon (0 without one).
    virtual int32_t MaterialOf(const OMedia3DPolygon* polygon);
    /// The material number of the polygon the last ray test hit (0 without one).
    virtual int32_t HitMaterial();

    // ---- input and chance
    /// Mouse motion since the last reading: x positive to the left, y positive forward.
    virtual void MouseDelta(int16_t& dx, int16_t& dy);
    virtual uint32_t Random();  ///< the shared generator: 0..65535
    /// Fire input: the gadget code's rule (clear control lock and a fire button or key down).
    virtual bool IsFirePressed();

    // ---- sound
    virtual int32_t PlaySound(int32_t channel, int32_t id, bool loop);
    virtual int32_t PlaySoundNamed(int32_t channel, const char* name, bool loop);
    virtual void StopChannel(int32_t channel);
    virtual bool IsChannelPlaying(int32_t channel);
    virtual void StopAllSounds();
    /// Opens the song database and plays its first song looping; the channel, or -1.
    virtual int32_t StartSong(const char* database);
    virtual bool OpenDatabase(const char* name);  ///< true when it is open
    /// Makes an open database the one effect sounds play from (the level's effects at its start).
    virtual void UseSoundEffects(const char* name);
    virtual void CloseDatabase(const char* name);

    // ---- HUD
    virtual bool IsMenuOpen();   ///< a page of the in-game menu is open
    virtual bool IsPopupOpen();  ///< a pop-up screen is open
    virtual int16_t GetItemState(int32_t menu, int32_t item);
    virtual void SetItemState(int32_t menu, int32_t item, int16_t state);
    virtual void SetItemGreyed(int32_t menu, int32_t item, bool greyed);
    virtual void ActivateItem(int32_t menu, int32_t item, bool active);
    virtual void SetHudBarLength(float value);
    virtual void ShowGadgetBar();
    virtual void HideGadgetBar();
    virtual void ShowGadgetPanel();
    virtual void HideGadgetPanel();
    virtual void ShowTopPanel(bool show);
    virtual void ShowPicture(int32_t picture, float x, float y, int32_t flags);
    virtual void StartHudFade(int32_t state, float seconds);
    virtual void ShowMenu();
    virtual int32_t GetCurrentMenu();
    virtual bool TakeActionFlag();
    virtual void ShowHint(int32_t hint, bool show);
    virtual void OpenPopup(int32_t popup);
    /// The message pop-up with a short line.
    virtual void ShowMessage(const char* text);
    virtual void SetRedCellTotal(int32_t count);
    virtual void SetKeyLatch(bool latch);  ///< one HUD action per press
    /// The pointer over the menu pages; calls come in pairs.
    virtual void ShowCursor(bool show);
    /// Prints one number with a printf format at a design position in a font.
    virtual void PrintNumber(float x, float y, int32_t font, const char* format, int32_t value);

    // ---- gadgets (player modes): told of each choice after the player made it
    virtual void SelectGadget(int32_t gadget);
    virtual void LeaveGadget();
    /// The HUD's gadget icon (-1 clears it), the gadget bar's warning colour, the dog overlay,
    /// the throw's aim display and the rocket display.
    virtual void SelectGadgetIcon(int32_t gadget);
    virtual void SetGadgetBarWarning(bool warning);
    virtual void ShowGadgetOverlay(bool show);
    virtual void ShowAimDisplay(bool show);
    virtual void HideRocketDisplay();
    /// A positional sound by name at the object.
    virtual void PlaySoundAt(CGameObject* owner, const char* name);
    /// Moves a sphere of the object's radius from `position` by `step` through the world, sliding
    /// along walls; true when the world stopped it short.
    virtual bool SlideThroughWorld(CGameObject* object, OMedia3DVector& position, const OMedia3DVector& step);
    /// The nearest pickup item marked to be pointed at, nearer than `range`; null when none.
    virtual CGameObject* NearestPointedPickup(const OMedia3DVector& from, float range);

    // ---- what the shrink ray asks of an enemy ('C3DENEMY') and the characters it frees
    virtual bool IsShrinkable(CGameObject* enemy);
    /// Sequence "SHRINK" once, flee state, 30 s shrunk.
    virtual void ShrinkCharacter(CGameObject* enemy);
    virtual void SetFleeFactor(CGameObject* character, float factor);
    virtual void SetRunAnimation(CGameObject* character, const char* name);
    /// The plant's prisoner goes free: attack state 0, speed 160, walk and run "WALK".
    virtual void FreeCharacter(CGameObject* character);

    /// Pauses or unpauses the current game.
    virtual void SetGamePaused(bool paused);

    /// The game shell swaps to the level file between frames.
    virtual void LoadLevel(const char* file);

    // ---- task files
    virtual bool TaskGameSave(const char* file);
    virtual void RequestTaskGameLoad(const char* file);
    /// The saved score and hint of a task file; false when it cannot be read.
    virtual bool ReadTaskHeader(const char* file, long& score, long& hint);
    virtual bool DeleteFile(const char* file);

    // ---- vehicles and characters the player touches
    /// The player takes the vehicle (sub, scooter, tank): it becomes its driver or pilot.
    virtual void BoardVehicle(CGameObject* vehicle, CGameObject* player);
    virtual bool IsShrunk(CGameObject* character);
    virtual int32_t CharacterState(CGameObject* character);  ///< 0 attacking
    /// The character runs from the player: flee state, distance and time.
    virtual void Flee(CGameObject* character, float distance, float seconds);
    virtual void StopAttackSound(CGameObject* character);
    virtual void SetReactorFlag();  ///< the reactor level's game hears the reactor switched

    // ---- objects the player makes; null when none could be made
    virtual CGameObject* CreatePart(EPlayerPart part);
    /// The jetpack flame with the player as its owner; null keeps the player's plain burn time.
    virtual CJetpackFlame* CreateJetpackFlame(C3DPlayer* owner);
    /// Shows or hides a helper (a no-op for objects that cannot be shown).
    virtual void ShowPart(CGameObject* part, bool show);
    /// The rocket ship: whether it carries a pilot, its engine sound off (0) or at a level.
    virtual bool RocketHasPilot(CGameObject* ship);
    virtual void SetRocketThrustSound(CGameObject* ship, int32_t level);
    /// The rocket ship flies the player (mode 1), or no one (null).
    virtual void SetRocketPilot(CGameObject* ship, CGameObject* pilot);
    virtual CGameObject* CreateRobotDog();
    virtual CGameObject* CreateScooter();
    /// The robot dog's follow hand-off: its mode, mode time, preset and the preset change.
    virtual int32_t DogFollowMode(CGameObject* dog);
    virtual float DogModeTime(CGameObject* dog);
    virtual void RestartDogModeTime(CGameObject* dog);
    virtual int32_t DogFollowPreset(CGameObject* dog);
    virtual void SetDogFollowPreset(CGameObject* dog, int32_t preset);
    /// The dog steered in the player's place (true) or following again (false).
    virtual void SetDogControlled(CGameObject* dog, bool controlled);
    /// The dog runs at `target` for `seconds`, barking unless its bark still plays.
    virtual void SendDogAt(CGameObject* dog, CGameObject* target, float seconds);
    /// The scooter made ready to ride, or put to rest with its engine stopped.
    virtual void ReadyScooter(CGameObject* scooter, bool ready);
};

/// The services in use: the defaults unless a test installed others.
CPlayerServices& PlayerServices();
/// nullptr restores the defaults. The caller keeps ownership.
void SetPlayerServices(CPlayerServices* services);
