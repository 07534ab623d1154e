// The player-character base: keyboard and mouse turned into motion in four movement states
// (walking, airborne, in the bubble, seated on a ride), the jump and jetpack sequence, fence and
// ladder climbs, the chase camera that keeps out of walls, the animation state and the damaging
// ground materials. It steers only while it is the controlled object (the camera target). The
// empty hooks (jetpack, footsteps, knock-back, small hit, bubble landing) belong to the player
// character.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"
#include "game/player/JetpackFlame.h"

inline constexpr int32_t kBasePlayerCode = omt_FourCCFrom("3PLA");
inline constexpr int kPlayerNameSize = 80;
inline constexpr int kReturnNameSize = 100;
inline constexpr int kIdleAnimSize = 60;

/// No movement input while set (climbs, hits).
extern uint8_t ControlLock;
/// The energy meter, 0..100.
extern float Energy;
/// The gadget or vehicle in use: -1 none, 0 bubble, 1 rocket ship, 2 cloak, 4 scooter, 5 robot
/// dog, 6 baseball, 7 grappling hook.
extern int32_t PlayerMode;

enum EMovementState : int16_t { kWalking = 0, kAirborne = 1, kInBubble = 2, kSeated = 3 };

/// Copies a name into a fixed field, cut to fit; null gives an empty name.
void CopyName(char* field, size_t size, const char* name);
template <size_t N>
void CopyName(char (&field)[N], const char* name)
{
    CopyName(field, N, name);
}

class C3DPlayer : public C3DAnimated {
public:
    C3DPlayer();
    ~C3DPlayer() override;

    // ---- the player's operations, in order
    /// An offset in the player's view frame (roll, then heading plus TurnRate) to a world point.
    virtual OMedia3DVector ViewLocalToWorld(float x, float y, float z) const;
    virtual void WalkInput(float dt);
    virtual void AirInput(float dt);
    virtual void SitInput(float dt);
    virtual void GroundStep(float dt);
    virtual void AirStep(float dt);
    virtual void StartJetpack(int32_t mode) { (void)mode; }
    virtual void BubbleStep(float dt);
    virtual void StopJetpack() {}
    virtual void StartFootsteps() {}
    virtual void StopFootsteps() {}
    /// Walking only: the ground 70 ahead lies more than 70 below (probed down to 2000).
    virtual bool IsHighAboveGround();
    virtual void SetAnimState(const char* name);
    virtual void OnBubbleLanded() {}
    virtual bool IsJumpKeyDown();
    virtual bool IsFirePressed();
    virtual void KnockBack(const OMedia3DVector& normal) { (void)normal; }
    virtual void SmallHit() {}
    /// Keeps the camera out of walls: on a hit between the look-at point and the wanted camera
    /// position the camera goes three quarters of the way to the hit and the answer is 1.5
    /// (the follow speed's factor); otherwise 1.0.
    virtual float PushBack(const OMedia3DVector& lookAt, OMedia3DVector& cameraPosition);
    virtual void ResetCamera();
    /// Travels to `level` at `startPoint`, keeping the pair to come back to; the names may be the
    /// player's own fields.
    virtual void PlayerLoadLevel(const char* level, const char* startPoint, const char* returnLevel,
                                 const char* returnStartPoint);
    /// The flame object is going: the player keeps a plain burn time from now on.
    void ForgetFlame(CJetpackFlame* flame);

    // ---- game-object operations
    void InitObject() override;
    void ResetObject() override;
    /// World contact: damaging materials, then fence and ladder climbs.
    void HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon) override;
    void Update(float dt) override;
    /// The control step while controlled: input by movement state and the chase camera.
    void UpdateCamera(float dt) override;
    void UpdateRotationToDestination(float dt) override;
    void ApplyProperties() override;
    void PostLoad() override { C3DAnimated::PostLoad(); }
    void StopMotion() override;
    void BumpResponse(CGameObject* other, float distance) override;
    void OnAnimEnded() override;

    // ---- fields
    float Acceleration = 30.0f;   // added to Speed a frame while forward is held
    float Deceleration = 35.0f;   // taken off Speed a frame without forward input
    float MaxSpeed = 600.0f;
    float Speed = 0.0f;           // along the heading; negative while backing
    float TurnRate = 0.0f;        // deg/s (air, bubble); a view offset while seated
    float CurrentTurn = 0.0f;
    uint8_t ForwardHeld = 0, BrakeHeld = 0, TurnKeyHeld = 0;
    OMedia3DVector CameraStart{0, 0, 0, 1};
    char StartPoint[kPlayerNameSize];
    char RestartStartPoint[kPlayerNameSize];
    int16_t MovementState = kWalking;
    OMedia3DVector CameraOffset{0, 200, -350, 1};
    OMedia3DVector LookAtOffset{0, 80, 0, 1};
    int16_t JumpPhase = 0;        // 0 ready, 1 rising, 2 released, 3 jetpack (or refused), 4 ended, 5 cancelled
    float TiltForward = -40.0f;
    float TiltBack = 10.0f;
    CJetpackFlame* JetpackFlame = nullptr;
    int16_t TurnDirection = 0;    // -1 left, 1 right
    float RunTime = 0.0f;
    OMedia3DVector ClimbEnd{0, 0, 0, 1};
    float ThrowAim = 10.0f;
    uint8_t Backing = 0;
    OMedia3DVector CameraGain{1.6f, 1.0f, 1.6f, 0};
    uint8_t Swinging = 0;
    float ClimbTimer = 0.0f;
    float HeightAboveGround = 0.0f;
    float SideStep = 0.0f;
    float JumpHoldTime = 0.0f;
    float LeftHoldTime = 0.0f, RightHoldTime = 0.0f;
    float MaxBurnTime = 8.0f;
    float CameraRiseTimer = 0.0f;
    char ReturnLevel[kReturnNameSize];
    char ReturnStartPoint[kReturnNameSize];
    uint8_t SkipStart = 0;
    char DestinationLevel[kPlayerNameSize];
    uint8_t KeepReturnPosition = 0;
    OMedia3DVector ReturnPosition{0, 0, 0, 1};
    float IdleTime = 0.0f;
    char IdleAnim[kIdleAnimSize];

    // ---- the camera this player steers (also the game viewport's, when there is one)
    OMedia3DVector CameraPosition{0, 0, 0, 1};
    int CameraPitch = 0, CameraYaw = 0;  // 1/16384 turn
    int16_t MouseX = 0, MouseY = 0;      // this frame's mouse motion

protected:
    void TakeCameraFromViewport();
    void GiveCameraToViewport();
    /// Moves the camera toward `target` by the per-axis gains (already times k and dt) and
    /// turns it toward `lookAt`.
    void MoveCamera(const OMedia3DVector& target, const OMedia3DVector& lookAt, float gx, float gy, float gz);
    /// Heading and drift velocity of the air and bubble steps.
    void AirMotion(float dt);
    void JetpackCheck();
    void StartClimb(bool ladder);
    void EndClimb();
    OMedia3DVector Heading() const;   ///< the heading direction on the ground plane
    OMedia3DVector SideAxis() const;  ///< the player's local x axis on the ground plane
    bool StandsOnPolygon() const;

private:
    void SteerTurn(float dt);  // s
    CJetpackFlame mPlainFlame;  // until the flame object exists
    class C3DJetpackFire* mFlameObject = nullptr;  // the flame object this player made
};
