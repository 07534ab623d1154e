// The two fairground rides among the creatures: the spinning octopus, which takes the camera and
// hides its rider, and the swinging pirate ship, whose rider stays the controlled object. Both
// need a ride ticket and share the boarding and getting off of the other rides.
#pragma once
#include <cstdint>

#include "game/levelobjects/Rides.h"

inline constexpr int32_t kOctapukeCode = omt_FourCCFrom("3OCT");
inline constexpr int32_t kPirateCode = omt_FourCCFrom("3PIR");

/// 60 degrees a second while ridden; after a ride 10 s still, then it idles at 20.
class C3DOctapuke : public C3DRide {
public:
    C3DOctapuke();
    ~C3DOctapuke() override;

    void InitObject() override;
    void Update(float dt) override;

    float Cooldown = 0.0f;  // s

protected:
    void LeftRide() override;
};

/// Swings 60 degrees either way about its z axis, one cycle every 2 pi seconds, ridden or not.
class C3DPirate : public C3DRide {
public:
    C3DPirate();
    ~C3DPirate() override;

    void InitObject() override;
    void Update(float dt) override;
    void PostLoad() override;  ///< the animated object's, then radius 800

    float RockClock = 0.0f;  // s
};
