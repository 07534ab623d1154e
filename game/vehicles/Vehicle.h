// A drivable vehicle on up to six wheels. It keeps one speed along its heading, changed by the
// driver's keys and mouse, by drag and by slope, and rebuilds its velocity from it every frame;
// the collision world then moves it. A hard frontal hit throws it into a crash for four seconds.
// It owns a chase camera with twenty placements and a rear-view strip shown while it reverses.
// It is driven only while it is the game type's camera target.
#pragma once
#include <algorithm>
#include <cstdint>

#include "game/objects/3DObject.h"

inline constexpr int32_t kVehicleCode = omt_FourCCFrom("3VEH");
inline constexpr int kWheelSlots = 6;

class C3DWheel;
class OMediaViewPort;

class C3DVehicle : public C3DObject {
public:
    C3DVehicle();
    ~C3DVehicle() override;

    // ---- the vehicle's operations, in order
    virtual void HideWithWheels();
    virtual void ShowWithWheels();
    virtual void SetSpeed(float v);
    virtual void AddSpeed(float d);
    virtual void SetPositionWithWheels(float x, float y, float z);
    virtual void UpdateChaseCamera(float dt);
    virtual void CrashStep(float dt);
    virtual void ControllerInput() {}  // no controller is ever opened
    virtual void GetSteerMouseDelta(int16_t& dx, int16_t& dy);
    /// Camera keys '1' to '9' (index 0 to 8).
    virtual bool IsCameraKey(int index);
    virtual bool IsSteerLeft();
    virtual bool IsSteerRight();
    virtual bool IsAccelerating();
    virtual bool IsBraking();
    virtual bool IsTurbo();
    virtual bool IsCameraCycle();
    virtual bool IsLookBack();
    virtual bool IsBackspaceHit();
    virtual void Crash();
    virtual void Drive();
    virtual void NoseDown();
    virtual OMedia3DVector YawToWorld(float x, float y, float z) const;
    virtual OMedia3DVector LocalToWorldPoint(float x, float y, float z) const;
    virtual OMedia3DVector SteeredLocalToWorld(float x, float y, float z) const;
    virtual OMedia3DVector ElementLocalToWorld(float x, float y, float z) const;
    virtual void CreateViewport();
    virtual void DeleteViewport();
    /// The speed a glancing wall leaves, `slow` being what it takes this frame.
    virtual float SpeedAgainstWall(float speed, float slow) const { return std::max(0.0f, speed - slow); }

    /// A wheel that goes before its vehicle leaves its slot.
    void ForgetWheel(C3DWheel* wheel);

    // ---- game operations
    void InitObject() override;
    void ResetObject() override;
    void InitPhysics() override { C3DObject::InitPhysics(); }
    void SetDestination(float x, float y, float z) override;
    void HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon) override;
    void Update(float dt) override;
    void UpdateCamera(float dt) override;  ///< the control step, then the chase camera
    void RotationChanged() override;

    // ---- fields
    C3DWheel* Wheels[kWheelSlots] = {};  // owned; 0 and 1 steer
    OMedia3DVector StartRotation{0, 0, 0, 1};
    OMedia3DVector WheelOffsets[kWheelSlots] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
                                                {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    int16_t FrontWheelsOnGround = 0;
    int16_t RearWheelsOnGround = 0;
    int16_t WheelsOnGround = 0;
    float BaseSpeed = 100.0f;
    float SpeedValue = 100.0f;
    float AccelerationRate = 700.0f;  // per s
    float AccelerationCopy = 700.0f;
    float BrakeRate = 1200.0f;        // per s
    float ShownSpeed = 0.0f;
    float MaxSpeed = 2250.0f;
    float StepStartSpeed = 0.0f;
    float CruiseSpeed = 1485.0f;
    float CruiseCopy = 1485.0f;
    float SuspensionDrop = 15.0f;
    float SuspensionRise = 15.0f;
    float GripFactor = 0.0f;
    float SteerAngle = 0.0f;          // -45..45, positive left
    float YawRate = 0.0f;
    float ResetHeading = 0.0f;
    float StopTimer = 0.0f;
    float CrashTimer = 0.0f;
    int32_t CameraMode = 1;
    int32_t SavedCameraMode = 0;
    uint8_t Accelerating = 0;
    uint8_t Braking = 0;
    uint8_t CrashOnImpact = 1;
    uint8_t Crashed = 0;
    uint8_t KeyboardSteering = 0;
    uint8_t BrakeHeld = 0;
    uint8_t TurboActive = 0;
    uint8_t TurboRequested = 0;
    OMediaViewPort* MirrorViewport = nullptr;

protected:
    /// The camera looks at a world point.
    static void LookAt(const OMedia3DVector& camera, const OMedia3DVector& at);
    /// The wheel's element angles from its run-time rotation.
    static void RefreshWheelAngles(C3DWheel* wheel);
};

/// The toolkit's angle units for degrees (one wrap).
int VehicleAngle(float degrees);
