// The stalactite: it hangs until an AI trigger drops it, spins as it falls, and on landing
// vanishes and throws its three rocks, which tumble, rest and then lose their collision.
#pragma once
#include <cstdint>

#include "game/levelobjects/AITrigger.h"
#include "game/objects/3DAnimated.h"

inline constexpr int32_t kStalactiteCode = omt_FourCCFrom("3STA");
inline constexpr int32_t kRockCode = omt_FourCCFrom("3ROK");
inline constexpr int32_t kStalactiteDropSound = 201;
inline constexpr int32_t kStalactiteLandSound = 202;
inline constexpr int kStalactiteRocks = 3;
inline constexpr float kRockRestTime = 10.0f;  // s after a landing until its collision goes

class C3DRock : public C3DAnimated {
public:
    C3DRock();
    ~C3DRock() override;

    void Touched(CGameObject* other) override { C3DAnimated::Touched(other); }
    void Landed() override;  ///< rests kRockRestTime from now
    void Update(float dt) override;

    OMedia3DVector Spin{0, 0, 0, 0};  // each 0..1
    float GroundTimer = 0.0f;         // s
};

class C3DStalagtite : public C3DAnimated, public CChainDroppable {
public:
    C3DStalagtite();
    ~C3DStalagtite() override;

    /// Falls, with sound 201; after its landing (until the next reset) only the sound plays.
    void Drop() override;
    void Touched(CGameObject* other) override;
    void Update(float dt) override;
    /// Hidden; the first landing after a reset throws the rocks, with sound 202.
    void Landed() override;
    void ResetObject() override;

    void ForgetObject(CGameObject* gone);

    C3DRock* Rocks[kStalactiteRocks] = {};
    uint8_t HasLanded = 0;
};
