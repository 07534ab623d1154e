// The steam valve: touching it scalds the player. Every SteamPeriod it lets off five puffs of
// steam at its own place. The geyser is a valve's shape kept as scenery: nobody touches it and
// it lets off no steam.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

class C3DSmokePuff;

inline constexpr int32_t kValveCode = omt_FourCCFrom("3VAL");
inline constexpr int32_t kGeyserCode = omt_FourCCFrom("3GEY");
inline constexpr int32_t kValveSound = 188;
inline constexpr int kValvePuffSlots = 26;
inline constexpr int kValvePuffs = 5;

class C3DValve : public C3DAnimated {
public:
    C3DValve();
    ~C3DValve() override;

    /// Once: "valve.ase", "valve.png", "STOP".
    virtual void LoadAnims();
    void InitObject() override;  ///< the animated properties, "SteamPeriod", the look, "DEFAULT"
    /// The player: Hurt (-10 energy, -10 score, 5 s) and sound 188.
    void Touched(CGameObject* other) override;
    void PostLoad() override;  ///< the animated base's; radius 140; the puffs wait hidden at the valve
    void ResetObject() override;
    /// Every SteamPeriod s (when above 0) the five puffs go up again from the valve.
    void Update(float dt) override;

    void ForgetObject(CGameObject* gone);

    // ---- properties
    float SteamPeriod = 5.0f;  // s

    // ---- run time
    int32_t Enabled = 1;
    float SteamTimer = 0.0f;  // s
    int32_t PuffCount = kValvePuffs;
    C3DSmokePuff* Puffs[kValvePuffSlots] = {};
    int32_t HissChannel = -1;

protected:
    void PlacePuffs(bool sendUp);
};

class C3DGeyser : public C3DValve {
public:
    C3DGeyser();
    ~C3DGeyser() override;

    void InitObject() override;  ///< the valve's, then shape 8 of "objectslevel5a.omt"
};
