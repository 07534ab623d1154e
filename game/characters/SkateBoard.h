// Emil's skateboard: an animated board that rides under him. Only Emil makes one, and it goes
// when he goes. It touches nothing and is not saved with the level.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

inline constexpr int32_t kSkateBoardCode = omt_FourCCFrom("3BOA");

class C3DSkateBoard : public C3DAnimated {
public:
    C3DSkateBoard();
    ~C3DSkateBoard() override;

    void InitObject() override;  ///< the animated base's, then the board and its texture
};
