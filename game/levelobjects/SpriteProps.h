// The placed sprite props: trees, bushes, cacti and traffic cones. They only show themselves; the
// tree and the cone stand still where they were placed, the bush and the cactus keep the sprite
// base's physics.
#pragma once
#include <cstdint>

#include "game/objects/3DSpriteObject.h"

inline constexpr int32_t kTreeCode = omt_FourCCFrom("3TRE");
inline constexpr int32_t kBushCode = omt_FourCCFrom("3BUS");
inline constexpr int32_t kCactusCode = omt_FourCCFrom("3CAC");
inline constexpr int32_t kConeCode = omt_FourCCFrom("3CON");

/// A tree: image 16 of "sprites.omt" at 150, touching nothing.
class C3DTree : public C3DSpriteObject {
public:
    C3DTree();
    ~C3DTree() override;
};

/// A bush: image 21 of the sprite base's database at 100.
class C3DBush : public C3DSpriteObject {
public:
    C3DBush();
    ~C3DBush() override;
    void ApplyProperties() override;  ///< the sprite base's: reset, then the image
};

/// A cactus: image 40 of the sprite base's database at 200. The editor does not list it.
class C3DCactus : public C3DSpriteObject {
public:
    C3DCactus();
    ~C3DCactus() override;
};

/// A traffic cone: image 41 of "sprites.omt" at 70, touching nothing.
class C3DCone : public C3DSpriteObject {
public:
    C3DCone();
    ~C3DCone() override;
};
