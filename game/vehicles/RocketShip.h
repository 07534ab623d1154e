// The player's rocket ship: the flight model with its pilot (Tobin, in player mode 1), an exhaust
// flame, a smoke trail of its own puffs, crashes by ground material and by what it touches, the
// robot dog as passenger, and its engine loop. Made once by the player and kept across levels.
#pragma once
#include <cstdint>

#include "game/player/PlayerInterface.h"
#include "game/vehicles/FlyingObject.h"

inline constexpr int32_t kFireVantorCode = omt_FourCCFrom("3FVA");
inline constexpr int kRocketSmokePuffs = 20;

class C3DSmokePuff;

/// The exhaust flame: an additive cone that follows the rocket; hidden by its reset.
class C3DFireVantor : public C3DAnimated {
public:
    C3DFireVantor();
    ~C3DFireVantor() override;

    void InitObject() override;
    void ResetObject() override;
};

class C3DRocketShip : public C3DFlyingObject, public CRocketShipInterface {
public:
    C3DRocketShip();
    ~C3DRocketShip() override;

    // ---- its own operation
    void SetThrustSound(int32_t level) override;

    // ---- CRocketShipInterface
    bool CarriesPlayer() const override { return Pilot != nullptr; }
    void GroundCrash() override;

    // ---- game operations
    void InitObject() override;
    void ResetObject() override;
    void Touched(CGameObject* other) override;
    void HitCeiling(const OMedia3DPolygon* polygon) override;
    bool CanCollideWith(CGameObject* other) override;
    void HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon) override;
    void Update(float dt) override;
    void UpdateCamera(float dt) override;
    void PostLoad() override;
    void CheckLevel(int32_t value) override;
    void ReturnControl() override;

    /// Pilot set (the player boards) or cleared (he leaves).
    void SetPilot(CGameObject* pilot);
    /// An object leaves the list: the puff or passenger it was is forgotten.
    void ForgetObject(CGameObject* gone);

    CGameObject* Pilot = nullptr;
    C3DFireVantor* Flame = nullptr;  // owned
    C3DSmokePuff* SmokePuffs[kRocketSmokePuffs] = {};  // owned
    int16_t SmokeIndex = 0;
    CGameObject* Passenger = nullptr;
    uint8_t PassengerLooked = 0;
    uint8_t Hit = 0;
    uint8_t Smoking = 0;
    float HitClock = 0.0f;     // s
    float HitDuration = 0.0f;  // s
    uint8_t Falling = 0;
    uint8_t CarriedOver = 0;
    int32_t ThrustChannel = -1;
    int32_t ThrustState = 0;
    float Flash = 1.0f;        // the green and blue of its blink

protected:
    float SpeedLimit() const override;
    /// Effect sounds (tests record them).
    virtual int32_t PlayEffect(int32_t id, bool loop);
    virtual void StopEffect(int32_t channel);

private:
    void TakeHit(float energy, float seconds);
    void CarryAlong();
    void Blink(float flash);
};

/// The ceiling of a level by its code; other levels keep `keep`.
float RocketMaxHeight(int32_t levelCode, float keep);
