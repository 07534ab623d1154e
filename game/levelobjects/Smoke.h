// Smoke: the puff that rises, drifts, grows and fades over its life; the growing puff a rocket
// restarts for a second each time it fires; and the emitter that sends up its own fifteen puffs
// one after another. Puffs are ordinary level-bound objects: the level swap deletes them, never
// their owner.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/objects/3DSpriteObject.h"

inline constexpr int32_t kSmokeCode = omt_FourCCFrom("3SM1");
inline constexpr int32_t kSmokePuffCode = omt_FourCCFrom("3SMO");
inline constexpr int32_t kNewSmokePuffCode = omt_FourCCFrom("3NSM");
inline constexpr int kSmokePuffCount = 15;

/// Rises with a net 25 units/s², drifts at random, grows by Growth a second (past 400 it falls
/// back to 40) and fades out over its Lifetime; then it hides, still active, and keeps ageing.
class C3DSmokePuff : public C3DSpriteObject {
public:
    C3DSmokePuff();
    ~C3DSmokePuff() override;

    void Update(float dt) override;
    void PostLoad() override;  ///< the image, then the additive blend (6, 1)

    float Age = 0.0f;  // s
    float Red = 1.0f, Green = 1.0f, Blue = 1.0f;
    float Lifetime = 10.0f;  // s
    OMedia3DVector Origin{0, 0, 0, 0};
    float Growth = 80.0f;  // size units a second
    uint8_t Active = 1;
};

/// Hidden until Emit; then visible for a second, growing without limit.
class C3DNewSmokePuff : public C3DSpriteObject {
public:
    C3DNewSmokePuff();
    ~C3DNewSmokePuff() override;

    /// Starts again at SpriteSize at that place, even while still visible.
    virtual void Emit(float x, float y, float z, float w);
    void Update(float dt) override;
    void PostLoad() override;  ///< the image, then the additive blend (6, 1)

    float Age = 0.0f;  // s
    float Red = 1.0f, Green = 1.0f, Blue = 1.0f;
    float Lifetime = 1.0f;  // s
    OMedia3DVector Origin{0, 0, 0, 0};
    float Growth = 100.0f;  // size units a second
    uint8_t Active = 1;
    float Size = 0.0f;
};

/// One frame of a craft's trail of its own puffs: the puff at `index` starts its life again at
/// `at` while `emit`, or hides; then the index moves on round the trail.
template <size_t N>
void StepSmokeTrail(C3DSmokePuff* (&trail)[N], int16_t& index, bool emit, const OMedia3DVector& at)
{
    if (C3DSmokePuff* puff = trail[index]) {
        if (emit) {
            puff->SetPosition(at.x, at.y, at.z);
            puff->SetVelocity(0, 0, 0);
            puff->Age = 0.0f;
            puff->Active = 1;
            puff->SpriteSize = 40;
            puff->show();
        } else {
            puff->hide();
        }
    }
    index = int16_t((index + 1) % int(N));
}

/// Emits at most one puff a frame, 0.6 to 1.6 s apart, at its own position; its own image is
/// never shown in play.
class C3DSmoke : public C3DSpriteObject {
public:
    C3DSmoke();
    ~C3DSmoke() override;

    void Update(float dt) override;  ///< the game-object base's, then the emission

    /// Forgets a puff that leaves the object list before its emitter.
    void ForgetObject(CGameObject* gone);

    C3DSmokePuff* Puffs[kSmokePuffCount] = {};
    int32_t PuffCount = kSmokePuffCount;
    float EmitTimer = 0.0f;  // s
    float NextDelay = 0.0f;  // s, 0..1 drawn at random
    uint8_t Enabled = 1;
};
