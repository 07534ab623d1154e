// The alien's shield: a glowing sprite that shows for a moment when flashed and follows its
// alien on the camera's side. Level-bound, never saved in a level, without collision.
#pragma once
#include <cstdint>

#include "game/objects/3DSpriteObject.h"

/// The shield's type code; the factory makes the saucer from this code, never the shield.
inline constexpr int32_t kZorvanShieldCode = omt_FourCCFrom("3ZSH");

class C3DZorvanShield : public C3DSpriteObject {
public:
    C3DZorvanShield();
    ~C3DZorvanShield() override;

    void PostLoad() override;         ///< the sprite's, an additive blend, hidden
    void Update(float dt) override;   ///< hides itself when the flash runs out
    /// Not shown in the editor as other sprites are: it waits at the origin until its alien
    /// flashes it, and there it would stand in front of the level and take the designer's clicks.
    void EditorUpdate(float dt) override { (void)dt; }

    void Flash();       ///< shown for 0.1 s
    void HideShield();

    float ShieldTime = 0.0f;
};
