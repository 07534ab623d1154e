// The helmet the alien spy wears: a see-through animated shape that its owner carries along.
// Level-bound, never saved in a level, no collision and no physics of its own.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

inline constexpr int32_t kZorHelmetCode = omt_FourCCFrom("3ZHE");

class C3DZorHelmet : public C3DAnimated {
public:
    C3DZorHelmet();
    ~C3DZorHelmet() override;

    void InitObject() override;
    void DatabaseReady() override;  ///< its shape and texture, once

    uint8_t AnimsLoaded = 0;
};
