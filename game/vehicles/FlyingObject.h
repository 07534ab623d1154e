// The flight model the rocket ship and the sub share: a forward Speed changed once a frame by the
// keys and mouse, a turn rate, a target attitude, climbing and diving at set rates, height held in
// level flight and a chase camera of its own. It reads the input itself while it is the
// controlled object.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

inline constexpr int32_t kFlyingObjectCode = omt_FourCCFrom("3FLY");

class C3DFlyingObject : public C3DAnimated {
public:
    C3DFlyingObject();
    ~C3DFlyingObject() override;

    // ---- the flying object's own operation
    /// A ray from `from` to `to`: 1 when clear; on a hit `to` comes to 75 % of the way to it and
    /// the answer is 2, so the camera closes in twice as fast.
    virtual float PushBack(const OMedia3DVector& from, OMedia3DVector& to);
    /// The engine sound: 0 off, 1 coasting, 2 thrust. Only the rocket ship has one.
    virtual void SetThrustSound(int32_t level) { (void)level; }

    // ---- game operations
    void InitObject() override;
    void ResetObject() override;
    void Touched(CGameObject* other) override;
    void Update(float dt) override;
    void UpdateCamera(float dt) override;  ///< the control step and the chase camera
    void UpdateRotationToDestination(float dt) override;

    // ---- properties
    float MaxHeight = 2500.0f;
    float MaxSpeed = 1400.0f;
    float AccelRate = 400.0f;  // Speed added a frame
    float DecelRate = 1.0f;
    float UpRate = 650.0f;
    float DownRate = -650.0f;
    float MaxVertVelocity = 650.0f;
    float NewGravity = 0.0f;
    float AccelLean = 20.0f;   // degrees
    float DecelLean = -20.0f;

    // ---- run time
    float Speed = 0.0f;
    float Turn = 0.0f;         // degrees a second, within +-45
    float LastTurn = 0.0f;
    float StartYaw = 0.0f;
    OMedia3DVector CameraOffset{0, 200, -500, 1};
    OMedia3DVector LookAtOffset{0, 50, 200, 1};
    uint8_t Accelerating = 0;
    uint8_t Braking = 0;
    uint8_t TurnKeyUsed = 0;
    float VertAccel = 0.0f;
    float AirTime = 0.0f;      // s since it last touched ground
    float MousePitch = 0.0f;
    float RollTimer = 0.0f;    // s
    float SpinTimer = 0.0f;    // s
    uint8_t RollKeyHeld = 0;
    uint8_t SpinKeyHeld = 0;
    /// The attitude gains about x, y and z.
    OMedia3DVector AttitudeGains{2, 4, 3, 0};

protected:
    struct SNoInit {};
    /// For the crafts built on it: their own InitObject registers the properties once.
    explicit C3DFlyingObject(SNoInit);
    /// Mouse motion since the last frame (tests script it).
    virtual void ReadMouse(int16_t& dx, int16_t& dy);
    /// The most Speed that accelerating reaches.
    virtual float SpeedLimit() const { return MaxSpeed; }
    /// The heading on the ground plane.
    OMedia3DVector Heading() const;
};

/// Rocket-ship level starts since the last rocket ship was made: past one the chase camera
/// closes in twice as fast.
extern int32_t RocketShipLoads;
