// The energy sprites: the red energy cell of the bonus levels, a pickup that stays taken, counts a
// red cell and pulses while it waits; and the blue energy sprite, present after about four loads
// in ten and back four minutes after it is taken. Both spin through images 0..7 of
// "sprites.omt" and, once taken, play on to image 12 and vanish.
#pragma once
#include <cstdint>

#include "game/levelobjects/Pickup.h"
#include "game/objects/3DSpriteObject.h"
#include "toolkit/assets/OMediaCanvas.h"

inline constexpr int32_t kRedProxiumCode = omt_FourCCFrom("3RED");
inline constexpr int32_t kProxiumCode = omt_FourCCFrom("3PRX");
inline constexpr int kEnergyFrames = 13;     // images 0..12
inline constexpr int kEnergySpinFrames = 8;  // images 0..7 cycle until taken
inline constexpr float kEnergyFrameTime = 0.05f;
inline constexpr float kProxiumRespawnTime = 240.0f;

/// The frames of an energy sprite and their stepping.
struct SEnergyFrames {
    omt_Ref<OMediaCanvas> Images[kEnergyFrames];
    int32_t Frame = 0;
    float Timer = 0.0f;

    void Load(const char* database);
    /// Every frame time one step: cycling before collection, on to the last after it. True when a
    /// taken sprite has passed its last image (the caller hides it).
    bool Step(float dt, bool collected);
    OMediaCanvas* Current() const { return Images[Frame].get(); }
};

class C3DRedProxium : public CPickup {
public:
    C3DRedProxium();
    ~C3DRedProxium() override;

    /// The red cell's award: a red cell, the bonus display, 200 points, 25 energy, the red cell
    /// item, its sound, and one more in its table entry.
    virtual void Collect();

    void InitObject() override;  ///< the pickup's properties, then "Radius"
    void PostLoad() override;
    void ApplyProperties() override;
    void Update(float dt) override;
    void Touched(CGameObject* other) override;

    // ---- run time
    SEnergyFrames Frames;
    float Clock = 0.0f;
    uint8_t Collected = 0;
};

class C3DProxium : public C3DSpriteObject {
public:
    C3DProxium();
    ~C3DProxium() override;

    void PostLoad() override;
    void ApplyProperties() override;
    void Update(float dt) override;
    void Touched(CGameObject* other) override;

    // ---- run time
    SEnergyFrames Frames;
    uint8_t Collected = 0;
    uint8_t WaitingToRespawn = 0;
};
