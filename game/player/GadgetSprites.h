// The player's gadget sprites: the bubble he floats in, the baseballs he throws and the mark where
// the grappling hook would catch. Images from the permanent "retainedsprites.omt", so they keep
// them across levels; never saved in a level, never level-bound.
#pragma once
#include <cstdint>

#include "game/objects/3DSpriteObject.h"

inline constexpr int32_t kBubbleCode = omt_FourCCFrom("3BUB");
inline constexpr int32_t kBaseballCode = omt_FourCCFrom("3BAS");
inline constexpr int32_t kTargetCursorCode = omt_FourCCFrom("3TAR");

/// hidden -> Growing (1 s fade-in) -> Floating (wobbling) -> Popping (1 s fade-out) -> hidden.
class C3DBubble : public C3DPermanentSprite {
public:
    C3DBubble();
    virtual void Start();
    virtual void Pop();
    void PostLoad() override;
    void Update(float dt) override;

    float Clock = 0.0f;
    float Wobble = 0.0f;
    float Fade = 0.0f;
    uint8_t Floating = 0, Growing = 0, Popping = 0;
};

/// A thrown ball: it bounces off walls and back up from the ground with 65 % of its fall speed.
class C3DBaseball : public C3DPermanentSprite {
public:
    C3DBaseball();
    void Landed() override;
    void PostLoad() override;
};

/// The hook's target mark: a flat sprite that follows the ground.
class C3DTargetCursor : public C3DPermanentSprite {
public:
    C3DTargetCursor();
    void PostLoad() override;

    int16_t Width = 110;
    int16_t Height = 110;
};
