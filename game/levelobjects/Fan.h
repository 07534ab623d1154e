// The fan: its blades ramp up and down toward the speed a switch or chain asks for, and while it
// turns it pushes the controlled object that stands behind it, along its axis, away from it.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

inline constexpr int32_t kFanCode = omt_FourCCFrom("3FAN");
inline constexpr float kFanSpinUp = 130.0f;    // blade speed a second
inline constexpr float kFanSpinDown = 200.0f;  // blade speed a second
/// The push is a rate: the amount once taken a frame, at this frame time.
inline constexpr float kFanPushFrame = 1.0f / 30.0f;  // s

class C3DFan : public C3DAnimated {
public:
    C3DFan();
    ~C3DFan() override;

    void InitObject() override;  ///< the animated properties, its own, then the look
    void ResetObject() override;  ///< target from FanOn; the blades then ramp
    void Update(float dt) override;
    /// Non-zero: on at FanSpeed; 0: off (no toggle).
    void NextState(int32_t value) override;
    void PostLoad() override { C3DAnimated::PostLoad(); }

    /// The push on an object at `at` this frame (velocity units), zero when none.
    OMedia3DVector PushAt(const OMedia3DVector& at, float dt) const;

    // ---- properties
    float FanSpeed = 400.0f;
    float FanRange = 1500.0f;
    int32_t FanOn = 1;

    // ---- run time
    float BladeSpeed = 0.0f;
    float TargetSpeed = 0.0f;
};
