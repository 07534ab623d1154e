// The turning light cone and its glow: the cone turns about its own up axis and lights its
// corona only while the camera looks into it (from either end), brightest on the axis. A corona
// placed on its own is a steady reddish glow.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"
#include "game/objects/3DSpriteObject.h"

inline constexpr int32_t kLightConeCode = omt_FourCCFrom("3LCO");
inline constexpr int32_t kCoronaCode = omt_FourCCFrom("3COR");

class C3DCorona : public C3DSpriteObject {
public:
    C3DCorona();
    ~C3DCorona() override;

    void PostLoad() override;  ///< the image, the additive blend (6, 1), its colour at alpha 1

    float Red = 1.0f, Green = 0.1f, Blue = 0.1f;
};

class C3DLightCone : public C3DAnimated {
public:
    C3DLightCone();
    ~C3DLightCone() override;

    void InitObject() override;  ///< the animated properties, then "RotSpeed", "Red", "Green", "Blue"
    void Update(float dt) override;
    void ApplyProperties() override;  ///< reset, then its colour onto the cone and the corona
    void PostLoad() override;         ///< the animated base's, then ApplyProperties

    /// Forgets a corona that leaves the object list before its cone.
    void ForgetObject(CGameObject* gone);

    // ---- properties
    float RotSpeed = 80.0f;  // degrees a second
    float Red = 1.0f, Green = 1.0f, Blue = 1.0f;

    // ---- run time
    C3DCorona* Corona = nullptr;
    uint8_t ConeHidden = 0;  // set by the owner: cone and corona hidden

private:
    void SetConeColour(float alpha);
};
