// The flip-book sprite: up to nine images of "sprites.omt" shown one after another at FPS, tinted,
// looping, playing once or playing once and vanishing; scripts switch it on and off through
// NextState, with a sound for each and at most one toggle a second.
#pragma once
#include <cstdint>

#include "game/levelobjects/Pickup.h"

inline constexpr int32_t kAnimatedSpriteCode = omt_FourCCFrom("3ANI");
inline constexpr int kFlipBookFrames = 9;

class OMediaDataBase;

class C3DAnimatedSprite : public CPickup {
public:
    C3DAnimatedSprite();
    ~C3DAnimatedSprite() override;

    void InitObject() override;
    void PostLoad() override;
    void Update(float dt) override;
    /// -1 toggles (once a second at most), 0 off with OffSoundIndex, 1 on from frame 0 with
    /// OnSoundIndex; other values nothing.
    void NextState(int32_t value) override;

    // ---- properties (design values, edited and stored in level files)
    float Alpha = 1.0f, Red = 1.0f, Green = 1.0f, Blue = 1.0f;
    int32_t Activated = 1;
    int32_t OnSoundIndex = -1, OffSoundIndex = -1;
    float FPS = 10.0f;
    int32_t Loop = 1;  // 0 plays once, 2 plays once and hides, others cycle
    int32_t Sprite[kFlipBookFrames] = {60, 61, 62, -1, -1, -1, -1, -1, -1};  // "Sprite1".."Sprite9"
    int32_t InitallyVisible = -1;  // 1 shown, 0 hidden, -1 as Activated left it

    // ---- run time
    float FrameTimer = 0.0f;
    float SwitchTimer = 0.0f;  // s since the last toggle
    int32_t FrameCount = 0;
    int32_t CurrentFrame = 0;
    uint8_t Playing = 0;
    OMediaDataBase* FrameDatabase = nullptr;  // the level's open "SpriteDatabase"

private:
    void Tint();
    void TurnOn();
    void TurnOff();
};
