// The sprite family: where a sprite's image comes from and how it is drawn. A sprite object
// takes its image from the level's databases (closed at every level change); a permanent sprite
// from the permanent ones, so objects that live across levels keep their images; the blob
// shadow is a permanent sprite that follows the ground under its owner.
#pragma once
#include <cstdint>

#include "game/objects/3DSprite.h"

inline constexpr int32_t k3DShadowCode = omt_FourCCFrom("3SHA");

/// A sprite whose image is one of the level's (fallback: image 3 of "icons.omt").
class C3DSpriteObject : public C3DSprite {
public:
    C3DSpriteObject();
    ~C3DSpriteObject() override;

    void EditorUpdate(float dt) override;  ///< the editor always shows it
    void PostLoad() override;              ///< the sprite's image, then drawing mode 3
};

/// A sprite whose image comes from a permanent database ("SpriteDatabase" default
/// "permanenticons.omt"; fallback: its image 3).
class C3DPermanentSprite : public C3DSprite {
public:
    C3DPermanentSprite();
    ~C3DPermanentSprite() override;

    void ApplyProperties() override;  ///< reset, then the image
    void PostLoad() override;         ///< the image
};

/// The blob shadow under a character: not saved in level files, not level-bound, never drawn in
/// the software build. It follows the ground through the physics step.
class C3DShadow : public C3DPermanentSprite {
public:
    C3DShadow();
    ~C3DShadow() override;

    /// The permanent sprite's image, then the shadow's size and its multiply blend.
    void PostLoad() override;
    /// Resizes the shadow at once and for every later PostLoad.
    virtual void SetShadowSize(int16_t width, int16_t height);

    int16_t Width = 70;   // world units
    int16_t Height = 30;
};
