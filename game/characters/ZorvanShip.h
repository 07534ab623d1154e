// The alien saucer that patrols in the air and, on a ten-second cycle, shows a tractor beam under
// itself and pulls a struggling person up through it; the beam mesh and the abducted person it
// makes for itself (either can also be placed on its own and then only runs its own update).
#pragma once
#include <cstdint>

#include "game/characters/AI.h"
#include "game/characters/ZorvanShield.h"

/// The saucer's type code; the aliens' shield sprite carries the same one and is never saved.
inline constexpr int32_t kZorvanShipCode = kZorvanShieldCode;
inline constexpr int32_t kTractorBeamCode = omt_FourCCFrom("3TRC");
inline constexpr int32_t kAbducteeCode = omt_FourCCFrom("3ABD");

inline constexpr float kLiftSeconds = 5.0f;
/// The beam hangs this far along the saucer's own z axis.
inline constexpr float kBeamDistance = 1200.0f;
/// Units a second the abductee comes along the z axis while lifted.
inline constexpr float kLiftPull = 420.0f;

class C3DTractorBeam : public C3DAnimated {
public:
    C3DTractorBeam();

    void InitObject() override;
    void Update(float dt) override;  ///< flickers between its two textures, red and green pulsing

    int32_t TextureIndex = 0;
    float TexClock = 0.0f;
    float WaveClock = 0.0f;
};

class C3DAbductee : public C3DAnimated {
public:
    C3DAbductee();

    void InitObject() override;
    void Update(float dt) override;  ///< hovers and tumbles
};

class C3DZorvanShip : public C3DAI {
public:
    C3DZorvanShip();
    ~C3DZorvanShip() override;

    void Update(float dt) override;
    void ForgetObject(CGameObject* gone) override;

    /// The levels where saucers carry no beam (the level code of the current game).
    static bool IsBeamlessLevel();

    C3DTractorBeam* Beam = nullptr;  // its own, not saved in the level
    uint8_t Lifting = 0;
    float CycleTimer = 0.0f;
    C3DAbductee* Abductee = nullptr;  // its own, not saved in the level
};
