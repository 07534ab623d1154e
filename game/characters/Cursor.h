// The spinning 3-D arrow the robot dog shows while it is steered: one points at the nearest red
// energy cell, one at the nearest pickup item. It has no behaviour of its own; its owner moves,
// turns, shows and hides it. Never saved in a level and never level-bound: it lives with the dog.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

inline constexpr int32_t kCursorCode = omt_FourCCFrom("3CUR");

class C3DCursor : public C3DAnimated {
public:
    C3DCursor();
    ~C3DCursor() override;

    /// The arrow model "3darrow.ase" as "ARROW", its texture drawn additively, radius 40.
    void InitObject() override;
};
