// The spinning trophy of the bonus levels: worth 300 points to whoever is in control; a moving
// target can bring it back (its hit counter).
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

inline constexpr int32_t kTrophyCode = omt_FourCCFrom("3TRO");

class C3DTrophy : public C3DAnimated {
public:
    C3DTrophy();
    ~C3DTrophy() override;

    /// Loads its animation and texture once, then plays "DEFAULT" looping.
    void DatabaseReady() override;
    void Update(float dt) override;  ///< the animated update, then a quarter turn a second about y
    void ResetObject() override;     ///< the task reset, then shown
    void Touched(CGameObject* other) override;

    // ---- run time
    int32_t HitCount = 0;  // hits of a moving target that activates it
    uint8_t AnimationsLoaded = 0;
};
