// The light sprite: a glow that scripts switch on and off (NextState 1, 0, and -1 at most once a
// second), each switch with its sound, and that can pulse from dark to full and back over Period.
#pragma once
#include <cstdint>

#include "game/objects/3DSpriteObject.h"

inline constexpr int32_t kLightObjCode = omt_FourCCFrom("3LIO");

class C3DLightObj : public C3DSpriteObject {
public:
    C3DLightObj();
    ~C3DLightObj() override;

    void InitObject() override;  ///< the sprite's properties, then the light's
    /// The image, the additive blend (6, 1), the pulse at OffsetTime, and shown in its colour
    /// when Activated, else hidden. A -1 right after loading is accepted.
    void PostLoad() override;
    void Update(float dt) override;
    /// 1 on, 0 off (each with its sound), -1 toggles unless the last toggle is under 1 s old;
    /// other values nothing.
    void NextState(int32_t value) override;

    // ---- properties
    float Alpha = 1.0f, Red = 1.0f, Green = 1.0f, Blue = 1.0f;
    int32_t Activated = 1;  // also whether it is on now
    int32_t Pulsate = 0;
    float Period = 1.0f;  // s
    float OffsetTime = 0.0f;  // s into the pulse at load
    int32_t OnSoundIndex = -1, OffSoundIndex = -1;

    // ---- run time
    float PulseTime = 0.0f;  // s
    float PulseAlpha = 0.0f;
    float SwitchTimer = 0.0f;  // s since the last accepted toggle

private:
    void TurnOn();
    void TurnOff();
};
