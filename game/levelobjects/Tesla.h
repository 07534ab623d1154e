// The tesla coil and its variant the sparking power line: while on they cycle four textures and
// hum, and knock the player back away from them on contact. Switches and chains turn them on
// and off.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

inline constexpr int32_t kTeslaCode = omt_FourCCFrom("3TES");
inline constexpr int32_t kSparkWireCode = omt_FourCCFrom("3SPA");
inline constexpr int32_t kTeslaHumSound = 176;
inline constexpr int kTeslaFrames = 4;
inline constexpr float kTeslaFrameTime = 0.1f;  // s
inline constexpr float kTeslaFade = 0.7f;

class C3DTesla : public C3DAnimated {
public:
    C3DTesla();
    ~C3DTesla() override;

    void InitObject() override;  ///< the animated properties, "ItemActive", then the look
    /// Active from ItemActive: shown, or hidden and silent.
    void ResetObject() override;
    void PostLoad() override;  ///< the animated base's, then the hum when active
    void Touched(CGameObject* other) override;
    void UnTouch(CGameObject* other) override { C3DAnimated::UnTouch(other); }
    void Update(float dt) override;
    /// 0 off (hidden, silent), 1 on (shown, humming), anything else toggles.
    void NextState(int32_t value) override;
    /// The hum stops; its channel number is kept, so Resume knows to start it again.
    void Pause() override;
    void Resume() override;

    virtual void StartHum();
    virtual void StopHum();

    // ---- properties
    int32_t ItemActive = 1;

    // ---- run time
    int32_t Frame = 0;
    float FrameTimer = 0.0f;  // s
    int32_t Active = 1;
    int32_t HumChannel = -1;

protected:
    void SwitchOn();
    void SwitchOff();
};

/// The power line: its own two sequences and two textures; plays "WALK".
class C3DSparkWire : public C3DTesla {
public:
    C3DSparkWire();
    ~C3DSparkWire() override;

    void InitObject() override;
    void ResetObject() override;
};
