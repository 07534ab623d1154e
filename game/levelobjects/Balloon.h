// The balloon target: tied to its spot until Tobin touches it, then rising. A thrown baseball or
// the rocket ship pops it for points, more from far away and more for one already let go.
#pragma once
#include <cstdint>

#include "game/objects/3DSpriteObject.h"

inline constexpr int32_t kBalloonCode = omt_FourCCFrom("3BAL");
inline constexpr int32_t kBalloonPopSound = 173;
inline constexpr float kBalloonRiseSpeed = 70.0f;  // units/s at most
inline constexpr float kBalloonLift = 10.0f;       // units/s^2 net upward

/// "Red", "Green", "Blue": its tint (1, 0.1, 0.1), drawn at alpha 0.8.
class C3DBalloon : public C3DSpriteObject {
public:
    C3DBalloon();
    ~C3DBalloon() override;

    /// The task reset, at rest, tinted, tethered again. A popped balloon stays popped.
    void ResetObject() override;
    /// The controlled Tobin lets it go; a thrown ball or the rocket ship pops it.
    void Touched(CGameObject* other) override;
    /// The sprite's image, then its tint again (the software build's dimming would undo it).
    void PostLoad() override;
    /// A released balloon rises, never sideways.
    void Update(float dt) override;

    /// The points a pop gives now: 10 tethered or 200 released, plus the distance bonus from the
    /// controlled object beyond 1000 units.
    int32_t PopPoints() const;

    // ---- properties
    float Red = 1.0f;
    float Green = 0.1f;
    float Blue = 0.1f;

    // ---- run time
    uint8_t Popped = 0;
    uint8_t Tethered = 1;
};

/// What pops a balloon: the thrown ball (not the baseball pickup, whose class name holds the
/// ball's) or the rocket ship (not the fuel pickup, whose class name holds "C3DROCKET").
bool PopsBalloon(const CGameObject* other);
