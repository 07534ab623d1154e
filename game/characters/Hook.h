// The hook: a crane hook hanging in the air that follows its patrol points at a steady height.
#pragma once
#include <cstdint>

#include "game/characters/AI.h"

inline constexpr int32_t kHookCode = omt_FourCCFrom("3HOO");

/// Patrols at 250 units/s from the start, tested against its mesh.
class C3DHook : public C3DAI {
public:
    C3DHook();
    ~C3DHook() override;

    void InitObject() override;       ///< the AI's, then its look: "DEFAULT" from "hook.ase"
    void Update(float dt) override;   ///< the AI's, then gravity cancelled: it flies level
};
