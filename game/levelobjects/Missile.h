// The missile the helicopter and the alien turret fire from their pools: it flies straight,
// passes through the world for its first half second (so it leaves the muzzle cleanly), then
// stops on the first wall, ceiling or ground, or on the player, the scooter or the rocket ship.
// It never goes away: spent, it waits hidden for its launcher to fire it again.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

inline constexpr int32_t kMissileCode = omt_FourCCFrom("3MIS");
inline constexpr float kMissileWorldDelay = 0.5f;    // s of flight before walls and ground stop it
inline constexpr float kHelicopterMissileSpeed = 2500.0f;
inline constexpr float kTurretMissileSpeed = 1000.0f;

class C3DMissile : public C3DAnimated {
public:
    C3DMissile();
    ~C3DMissile() override;

    /// The animated properties, then the look ("missile.ase", "missile.png" added on).
    void InitObject() override;
    /// Ends on anything whose class holds "C3DROCKET" (rocket fuel too), "C3DTOBIN" or "C3DJEEP".
    void Touched(CGameObject* other) override;
    void HitCeiling(const OMedia3DPolygon* polygon) override;
    void HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon) override;
    void Landed() override;
    /// While flying: gravity cancelled; after kMissileWorldDelay the world stops it.
    void Update(float dt) override;

    /// Spent and hidden, with no physics, collision, world collision or ground following.
    virtual void Explode();

    /// What a launcher does: shown, physics on, velocity = its forward direction x speed, placed
    /// (without notification) at its LocalToWorld(muzzle) with its rotation, flying from 0 s,
    /// collision on. World collision and ground following are left as they are.
    void Launch(const CGameObject& launcher, float speed, const OMedia3DVector& muzzle);

    uint8_t Flying = 0;
    uint8_t Spent = 0;
    float FlightTimer = 0.0f;  // s
};
