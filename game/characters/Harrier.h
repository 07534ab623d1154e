// The armed AIs that fire missiles from a pool: the enemy helicopter, which patrols in the air,
// chases what it sees and fires alternately from its left and right side, and the alien gun
// turret, which stays in place, turns toward its target, aims ahead of it and recoils at every
// shot. Neither fires while the game is paused.
#pragma once
#include <cstdint>

#include "game/characters/AI.h"

class C3DMissile;

inline constexpr int32_t kHarrierCode = omt_FourCCFrom("3HAR");
inline constexpr int32_t kZorTurretCode = omt_FourCCFrom("3TUR");

inline constexpr int kHarrierMissiles = 20;
inline constexpr int kTurretMissiles = 3;
/// Clock units between two of the helicopter's shots (its clock runs at twice real time).
inline constexpr float kHarrierFirePeriod = 1.2f;
/// Clock units between two of the turret's shots, and the end of its recoil.
inline constexpr float kTurretFirePeriod = 4.5f;
inline constexpr float kTurretRecoilEnd = 1.8f;
inline constexpr int32_t kTurretFireSound = 137;

/// The flying enemies' base: the AI as it stands.
class C3DEnemyFlyer : public C3DAI {};

class C3DHarrier : public C3DEnemyFlyer {
public:
    C3DHarrier();

    void InitObject() override;
    void Update(float dt) override;
    void UpdateRotationToDestination(float dt) override;
    /// Only records the current position as the design position: editing its properties neither
    /// resets its state nor runs its post-load.
    void ApplyProperties() override;
    void ForgetObject(CGameObject* gone) override;

    /// A missile from the muzzle point of its own frame; an empty slot fires nothing.
    virtual void FireMissile(float x, float y, float z);

    C3DMissile* Missiles[kHarrierMissiles] = {};
    int16_t NextMissile = 0;
    uint8_t MuzzleSide = 1;  // 1: the next shot from x = +150, 0: from x = -150
};

class C3DZorTurret : public C3DAI {
public:
    C3DZorTurret();

    void InitObject() override;
    void Update(float dt) override;
    void ApplyProperties() override;  ///< the helicopter's: the position only
    void ForgetObject(CGameObject* gone) override;

    /// A missile from the muzzle point of its own frame, with the recoil and sound 137; an
    /// empty slot fires nothing.
    virtual void Fire(float x, float y, float z);

    C3DMissile* Missiles[kTurretMissiles] = {};
    int16_t NextMissile = 0;

private:
    void LoadShape();
};
