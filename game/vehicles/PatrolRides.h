// The two rides that move by the AI's patrol: the camel, mounted by walking into it and ridden in
// a first-person view, and the sailboat, which rocks on the water while it sails and scores each
// voyage.
#pragma once
#include <cstdint>

#include "game/characters/AI.h"

inline constexpr int32_t kCamelCode = omt_FourCCFrom("3CML");
inline constexpr int32_t kSailboatCode = omt_FourCCFrom("3SAI");

/// Walks faster on the level (to 3300), slower uphill (not below 630), turning the faster the
/// faster it goes. Tobin mounts it by touch and gets off by fire or jump.
class C3DCamel : public C3DAI {
public:
    C3DCamel();
    ~C3DCamel() override;

    void Touched(CGameObject* other) override;
    void Update(float dt) override;
    void UpdateCamera(float dt) override;  ///< the ride's camera and the dismount
    void PostLoad() override;
    /// A chain takes control mid-ride: the rider gets off as by fire or jump.
    void ReturnControl() override;
    void ForgetObject(CGameObject* gone) override;

    /// The speed rule for a vertical speed, then the turn rates that follow it.
    void PaceBy(float vy, float dt);
    /// Tobin back at his design position, shown, in control, his gadgets free; the loop stops.
    void Dismount();

    int32_t LoopChannel = -1;
    CGameObject* Rider = nullptr;  // Tobin while he rides

protected:
    virtual int32_t PlayLoop();
    virtual void StopLoop(int32_t channel);
    virtual bool WantsOff();
};

/// Rocks while it sails (patrol states), worth 50 points a voyage, pinnable only then.
class C3DSailboat : public C3DAI {
public:
    C3DSailboat();
    ~C3DSailboat() override;

    void Update(float dt) override;
    /// After the AI's step: rocking, scoring and pinning by the state it left.
    void Sail(float dt);

    float Clock = 0.0f;  // s of sailing
    uint8_t Scored = 0;
};
