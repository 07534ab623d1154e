// The glowing projectile, which sticks to the first character it meets and stops it, and the
// rocket, an AI flyer that leaves a trail of smoke while it patrols.
#pragma once
#include <cstdint>

#include "game/characters/AI.h"
#include "game/objects/3DSpriteObject.h"

class C3DNewSmokePuff;

inline constexpr int32_t kProjectileCode = omt_FourCCFrom("3PRO");
inline constexpr int32_t kRocketCode = omt_FourCCFrom("3RCK");
inline constexpr float kProjectileLife = 6.0f;   // s glowing
inline constexpr float kProjectileStuck = 5.0f;  // s on a character
inline constexpr int kRocketPuffs = 10;
inline constexpr float kRocketPuffTime = 0.1f;  // s

class C3DProjectile : public C3DSpriteObject {
public:
    C3DProjectile();
    ~C3DProjectile() override;

    /// A character: it sticks there and stops it, for 5 s from now. The terrain hides it.
    void Touched(CGameObject* other) override;
    void Update(float dt) override;
    void PostLoad() override;  ///< the sprite's image, then the additive blend (6, 1)

    float Age = 0.0f;  // s
    uint8_t Stuck = 0;
    float Red = 0.0f, Green = 0.0f, Blue = 0.0f;

private:
    void End();
};

/// Named as the alien saucer is, so "C3DZORVANSHIP" also finds rockets; never "C3DROCKET".
class C3DRocket : public C3DAI {
public:
    C3DRocket();
    ~C3DRocket() override;

    /// The AI's; while patrolling a puff every 0.1 s just below it, and its design rotation held.
    void Update(float dt) override;
    void PostLoad() override;  ///< the AI's, then design radius 1
    void ForgetObject(CGameObject* gone) override;

    C3DNewSmokePuff* Puffs[kRocketPuffs] = {};
    int32_t NextPuff = 0;
    float PuffTimer = 0.0f;  // s
};
