// The drivable vehicles: the car base with its four- and six-wheel set-ups, engine loop, body
// roll and narrower controls; the scooter the player rides (the robot dog turned into one); and
// the tank.
#pragma once
#include <cstdint>

#include "game/levelobjects/TriggerType.h"
#include "game/vehicles/Vehicle.h"

inline constexpr int32_t kCarCode = omt_FourCCFrom("3CAR");
inline constexpr int32_t kJeepCode = omt_FourCCFrom("3JEE");
inline constexpr int32_t kTankCode = omt_FourCCFrom("3TAN");
inline constexpr const char* kVehicleDatabase = "omt\\scooter.omt";
inline constexpr int32_t kEngineSound = 46;

class C3DCar : public C3DVehicle {
public:
    C3DCar();
    ~C3DCar() override;

    // ---- the car's operations, in order
    virtual void SetupCar4(float frontZ, float rearZ, float frontHalfWidth, float rearHalfWidth, float height,
                           int32_t frontShape, int32_t rearShape);
    virtual void SetupCar6(float axleZ1, float axleZ3, float axleZ2, float halfWidth1, float halfWidth3,
                           float halfWidth2, float height, int32_t shape1, int32_t shape3, int32_t shape2);
    virtual void CarHook(int32_t arg) { (void)arg; }

    // ---- the vehicle operations it narrows
    void UpdateChaseCamera(float dt) override;
    bool IsCameraKey(int index) override { (void)index; return false; }
    bool IsTurbo() override { return false; }
    bool IsCameraCycle() override { return false; }
    bool IsBraking() override;  ///< the down arrow only
    void Drive() override;      ///< leans into the turn, then the wheels

    void ResetObject() override;
    void Update(float dt) override;

    /// Stops the engine loop and forgets its channel.
    void StopEngine();

    OMedia3DVector StartPosition{0, 0, 0, 1};
    OMedia3DVector CarStartRotation{0, 0, 0, 1};
    float ElapsedTime = 0.0f;
    float ElapsedTime2 = 0.0f;
    int32_t EngineChannel = -1;
    int32_t EngineBaseFrequency = 11025;
    uint8_t JumpLatch = 0;
    CGameObject* Driver = nullptr;  // the player while he rides

protected:
    /// A wheel from the factory into the slot at an offset; false when none could be made.
    bool PlaceWheel(int slot, C3DWheel* wheel, float x, float y, float z, int32_t shape);
};

class C3DJeep : public C3DCar, public CChainRideable {
public:
    C3DJeep();

    /// Shows the scooter and each wheel that is hidden.
    virtual void MakeReady();

    bool HasRider() const override { return Driver != nullptr; }

    void InitObject() override;
    void UnInitObject() override { C3DObject::UnInitObject(); }
    void InitPhysics() override;
    /// Pushing against a wall keeps (or takes) a crawl; without the throttle the wall changes nothing.
    float SpeedAgainstWall(float speed, float slow) const override;
    void Update(float dt) override;
    void UpdateCamera(float dt) override;  ///< waits while a pop-up or menu is open
    void PostLoad() override { SetSpeed(BaseSpeed); }
    void ReturnControl() override;
    void Pause() override;
    void Resume() override;

    /// At rest: no driver, no engine, collision off for good, no mirror.
    void Rest();

    float RiderAnimTimer = 0.0f;
};

class C3DTank : public C3DCar {
public:
    C3DTank();

    void InitObject() override;
    void Update(float dt) override;
    void UpdateCamera(float dt) override;  ///< waits like the scooter; Backspace gets out
    void ReturnControl() override;         ///< the driver steps out beside it
};
