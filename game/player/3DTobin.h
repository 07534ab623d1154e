// The player character Tobin, tagged "TOB1": made once from the first level that holds it and
// never deleted by a level change. It owns the task list, the HUD's in-game menu, the shadow and
// the gadget helpers; at every level start it places itself at its start point, takes the
// level's music, sets up the level's gadgets and makes the robot dog and the scooter when the
// level has none. Its frame runs the HUD clocks, the energy-out restart of the harder levels and
// the ceiling, shadow, water and hit-effect steps around the base's movement.
#pragma once
#include <cstdint>

#include "game/objects/3DSprite.h"
#include "game/player/3DPlayer.h"
#include "game/player/Gadgets.h"
#include "game/player/PlayerInterface.h"
#include "game/vehicles/VehicleRider.h"

class C3DShadow;
class CTaskList;

inline constexpr int kBaseballCount = 20;
inline constexpr int kTrailLength = 300;
inline constexpr const char* kRestartFile = "RestartLevel.tsk";

extern float RaceStopwatch;   ///< s; -1 off
extern float LastLapTime;     ///< s; -1 none
extern float LevelCountdown;  ///< s; -1 off
extern int32_t SaveSlotSelector;

inline constexpr int kSaveSlotCount = 10;
/// One save slot as the save page shows it: the saved score (-1: the slot is empty) and hint.
struct SSaveSlotInfo {
    long Score = -1;
    long Hint = 0;
};
extern SSaveSlotInfo SaveSlotInfo[kSaveSlotCount];
/// The file of save slot n (1..10) into `name`; false for another n.
bool SaveSlotFileName(int32_t n, char* name, size_t size);
/// Saves into the slot that SaveSlotSelector (6..15) chooses (false for another selector), then
/// reads the slot list again.
bool SaveGameSlot();
/// SaveSlotInfo from the slot files' headers (score -1 for a slot that cannot be read).
void ReadSaveSlots();
/// Deletes what saves killed while writing left beside the slot and restart files.
void RemoveUnfinishedSaves();
/// Asks for the load of the chosen slot at the task list's next update.
void LoadGameSlot();
/// The key that opens and closes the in-game menu (F2).
/// The HUD picture shown at (200, 18) when a restart point is stored with a notice.
inline constexpr int32_t kRestartNoticePicture = 19;
inline constexpr int kPhoneBoothDestinations = 9;
/// The HUD picture shown while the phone booth travels to `destination`; -1 outside 0..8.
int32_t PhoneBoothPicture(int32_t destination);

inline constexpr int kPauseMenuKey = 113;

class C3DTobin : public C3DPlayer, public CPlayerInterface, public CVehicleRider {
public:
    C3DTobin();
    ~C3DTobin() override;

    // ---- the player character's operations (those of other families are hooks here)
    virtual void SelectGadget(int32_t gadget);
    void LeaveGadget() override;
    virtual void HandleMenuKeys();
    void EnterWater() override;
    void LeaveWater() override;
    void Splash() override;
    void Hurt(float energy, float score, float seconds) override;
    virtual void HitCeilingCheck(float dt);
    virtual void UpdateShadow(float dt);
    /// True while a menu page is open.
    virtual bool UpdateMenu(float dt);
    // ---- while he rides a vehicle
    void RiderMenu(float dt) override { UpdateMenu(dt); }
    void LatchRiderFire() override { FireLatch = 1; }
    virtual void RecordTrail(float dt);
    virtual void UpdateHitEffects(float dt);
    virtual void PushOutOfWater(float dt);
    virtual void UpdateCloak(float dt);
    virtual void AddAir(float amount);
    virtual void LandFromFall();
    void SetFootstepSound(int32_t sound) override;
    virtual void StoreRestartPoint();
    virtual void StoreRestartPointNotice();
    void UpdateControls(float dt) override;
    virtual void DrawScorePopup(float dt);

    // ---- gadgets (Gadgets.cpp)
    virtual void ThrowBaseball(float x, float y, float z, float power);
    /// The hook's swing and aim; true when it handled the frame.
    virtual bool SwingStep(float dt);
    virtual void ShrinkRayHit(float dt);
    /// True in the hook's mode: it handles the fire input.
    virtual bool FireGrapplingHook(float dt);
    /// True (and "not available") when there is no energy for a gadget.
    virtual bool CheckEnergyEmpty(float dt);
    virtual void ShrinkTarget(CGameObject* enemy);
    virtual void StopSwinging();
    /// The control step while controlled: movement and camera, then the gadgets.
    void UpdateCamera(float dt) override;
    /// While swinging a wall sends him back toward the anchor; then the ordinary contact.
    void HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon) override;

    // ---- level travel, save slots and the menu pages
    using C3DPlayer::PlayerLoadLevel;
    /// Travel asked by the HUD: the current level and start point are the return pair.
    void PlayerLoadLevel(const char* file, const char* startPoint) override;
    bool SaveGameSlot() override;
    void LoadGameSlot() override;
    void TaskGameLoadFailed() override;
    virtual void PhoneBoothTravel(int32_t destination);
    virtual void OpenPhoneBoothMenu();
    virtual void OpenPauseMenu();
    virtual void ActivateActiveMenu(int16_t page);
    virtual bool DeactivateActiveMenu();
    virtual void MenuCommand(int16_t item);
    virtual void MenuAction();
    /// The save page's action for the selected item.
    virtual void SavePageAction(int16_t item);

    // ---- hooks of the base
    void StartJetpack(int32_t mode) override;
    void StopJetpack() override;
    void StartFootsteps() override;
    void StopFootsteps() override;
    void OnBubbleLanded() override;
    void KnockBack(const OMedia3DVector& normal) override;
    void SmallHit() override;
    bool IsHurt() const override { return HurtActive != 0; }

    // ---- hit effects on the character's look
    virtual void ShowTexture(int slot);                      ///< texture slot 0 normal, 1 shock
    virtual void SetHitColour(float r, float g, float b);   ///< every material of the shape

    // ---- game-object operations
    void InitObject() override;
    void UnInitObject() override;
    void Update(float dt) override;
    void EditorUpdate(float dt) override;
    void ApplyProperties() override;
    void PostLoad() override;
    void StopMotion() override;
    void ReturnControl() override;
    /// The contact handling, then the reaction to the toucher's class.
    void Touched(CGameObject* other) override;
    void Pause() override;
    void Resume() override;

    // ---- fields
    uint8_t FreeGadgets = 0;
    CGameObject* ShrinkRay = nullptr;
    CGameObject* Bubble = nullptr;
    CGameObject* InGameMenu = nullptr;
    CGameObject* RobotDog = nullptr;
    float AirMeter = 50.0f;
    C3DShadow* Shadow = nullptr;
    CGameObject* Scooter = nullptr;
    int32_t RayChannel = -1, MusicChannel = -1, JetpackChannel = -1, BubbleChannel = -1, FootstepChannel = -1,
            NotAvailableChannel = -1;
    char MusicDatabaseName[kReturnNameSize];
    CGameObject* RocketShip = nullptr;
    CGameObject* Baseballs[kBaseballCount] = {};
    int16_t NextBaseball = 0;
    CGameObject* GrapplingHook = nullptr;
    CGameObject* TargetCursor = nullptr;
    CTaskList* TaskList = nullptr;
    CGameObject* BoardedSub = nullptr;
    uint8_t SmallHitActive = 0, KnockBackActive = 0;
    uint8_t MenuKeyLatch = 0;
    uint8_t HurtActive = 0;
    int32_t ReelChannel = -1, SwimChannel = -1;
    OMedia3DVector LastGroundPosition{0, 0, 0, 1};
    float CloakTimer = 0.0f, CloakCharge = 0.0f;
    uint8_t InventoryRequest = 0;
    uint8_t FireLatch = 1;
    uint8_t BaseballCharging = 0;
    float ThrowPower = 0.0f;
    float HitTimer = 5.0f;
    float HelpTimer = 0.0f;
    int32_t RestartLevelCode = 0;
    OMedia3DVector RestartPosition{0, 0, 0, 1};
    int32_t MenuPage = -1;
    uint8_t FallRescueEnabled = 1;
    uint8_t ReactorSwitched = 0;
    CGameObject* PointCursor = nullptr;
    uint8_t HardLanding = 0;
    uint8_t GadgetLock = 0;
    uint8_t RidingFlag = 0;  // seated on a ride of a prop (merry-go-round, sumo)
    float CeilingSoundTime = 0.0f;
    uint8_t EmergencyBurn = 0;
    float EmergencyBurnTime = 0.0f;
    float RestartTimer = 0.0f;
    uint8_t CursorShown = 0;  // the open page showed the pointer

    // hit effects
    float HitEffectTime = 0.0f;
    float KnockCooldown = 0.0f;
    OMedia3DVector KnockDirection{0, 0, 0, 0};
    // the trail of positions, one every 0.3 s
    OMedia3DVector Trail[kTrailLength] = {};
    int16_t TrailIndex = 0;
    float TrailTime = 0.0f;
    uint8_t SoundEffectsOpen = 0;  // "SoundEffects.omt" was opened at level start
    int ShownTexture = 0;
    OMedia3DVector HitColour{1, 1, 1, 1};
    float SwingBounce = 0.0f;   // s left of a bounce off a wall while swinging
    float SwingDamping = 0.0f;  // s toward the next 0.2 s damping step

private:
    void CreateParts();
    void PlaceAtStartPoint();
    void ChangeSong(const CGameObject* startPoint);
    void LevelGadgets(int32_t level);
    bool MenuActInput();
    /// The I key's action on the pickups page (open or close); false when it may not act now.
    bool TogglePickupsPage(bool bonus);
    void DrawPlayFigures(float dt);
    void ClickMenuItem(int32_t page);
    void LinkDogAndScooter();
    void RestartCountdown(float dt);
    void PrintClock(float t);
    void PauseAnimations(bool pause);
    int32_t LevelFootstepSound() const;
    // gadgets
    void HideDog();
    void ReturnDog();
    void FallRescue(float dt);
    void DrainBubble(float dt);
    void UpdatePointCursor(float dt);
    void FireReleased();
    void FireHeld(float dt);
    void SetCloakBlend(bool additive);
    EHookAim HookAim(OMedia3DVector* hit);
    void PlaceRope();
};
