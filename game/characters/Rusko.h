// Rusko, the player's robot dog. It follows the player at one of six positions around him and
// takes another when its way is blocked, runs faster when it falls behind and jumps to him when
// it is far away, comes to his side while G is held, sits while a cut-scene has the control, and
// can be steered in his place: driven and flown with the arrow keys and the mouse, with two
// spinning arrows pointing at the nearest red energy cell and the nearest pickup item, until Tab,
// Space or Escape hands the control back. One dog exists per game: the player makes it, and it
// survives level changes (so nothing it holds may point into the level it leaves).
#pragma once
#include <cstdint>

#include "game/characters/AI.h"
#include "game/levelobjects/PickupServices.h"

class C3DCursor;
class C3DShadow;

inline constexpr int32_t kRuskoCode = omt_FourCCFrom("3RUS");
inline constexpr int kFollowPresets = 6;

/// The six follow positions in the player's own frame (z ahead, x to the side).
extern const OMedia3DVector kFollowPresetOffsets[kFollowPresets];

/// A metal piece lures the dog through CDogLureTarget: whom it follows, and how closely.
class C3DRusko : public C3DAI, public CDogLureTarget {
public:
    C3DRusko();
    ~C3DRusko() override;

    // ---- the dog's operations
    /// The follow offset of preset n; a number outside 0..5 is only stored.
    void SetFollowPreset(int32_t n) override;
    /// Takes preset n when the line from the dog to that place beside the player is clear.
    bool TryPreset(int32_t n);
    /// The two alternatives of the current preset, in order; the current one stays when both fail.
    void ChooseNextPreset();
    /// Turns and moves the steered dog one frame.
    void DriveStep(float dt);
    /// The dog is steered (true) or follows again (false).
    void SetControlled(bool on);
    /// Steering, throttle, climbing, animation, arrows, hand-back and camera of the steered dog.
    void PlayerControl(float dt);

    // ---- what a metal piece asks
    CGameObject* GetDogTarget() override { return TargetObject; }
    void SetDogTarget(CGameObject* target) override { TargetObject = target; }

    // ---- AI operations
    void FaceTarget() override;
    void FaceTargetObject() override;
    void ForgetObject(CGameObject* gone) override;

    // ---- game-object operations
    void InitObject() override;
    void Update(float dt) override;
    void UpdateCamera(float dt) override;  ///< the game type's control step while the dog is steered
    void Touched(CGameObject* other) override;
    void HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon) override;
    void HitCeiling(const OMedia3DPolygon* polygon) override;
    void PostLoad() override;

    // ---- fields
    C3DShadow* Shadow = nullptr;  // none in the software build
    int16_t FollowPreset = 0;
    float Steering = 0.0f;  // -60..60
    float TurnRate = 0.0f;  // degrees per second
    float CurrentTurn = 0.0f;
    float MaxDriveSpeed = 700.0f;
    float DriveAccel = 30.0f;  // per frame
    int32_t DriveAnimState = 1;  // 0 run, 1 wag, 3 fly
    int32_t ControlLoopChannel = -1;
    C3DCursor* Cursor1 = nullptr;  // to the nearest red energy cell
    C3DCursor* Cursor2 = nullptr;  // to the nearest pickup item
    CGameObject* NearestPickup = nullptr;
    CGameObject* NearestRedCell = nullptr;
    uint8_t SummonPending = 0;
    float FlightCeiling = 1500.0f;
    float MouseAccX = 0.0f;
    float MouseAccY = 0.0f;
    float ExciteClock = 0.0f;  // s since the player touched the following dog
    uint8_t LevelDisabled = 0;
    int32_t BarkChannel = -1;  // the last bark, while it plays

private:
    /// Forgets everything that belongs to the level being left.
    void ForgetLevel();
    void FollowStep(float dt);
    void UpdateShadow();
    /// Points an arrow at the nearest object of a type, or hides it.
    CGameObject* PointArrow(C3DCursor* arrow, int32_t code, float spin);
    void StartIfNew(const char* name);

    uint8_t mSitting = 0;  // the cut-scene sit has begun
};

/// The dog, when the object is one.
C3DRusko* AsRusko(CGameObject* object);
