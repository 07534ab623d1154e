/*
 * Varies the plain sprite by the opener and fallback it loads through and by its draw mode. Base
 * constructors run first, so each derived one overwrites the values it wants to differ. Loading an
 * image runs InitSpriteProperties, which sets mode 1, a square size and alpha blending, so a class
 * that needs other settings must apply them after the load.
 */
#include "game/objects/3DSpriteObject.h"

#include <cstring>

#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
#include "game/engine/DataBases.h"

namespace {
constexpr uint32_t kSpriteObjectDrawMode = 3;
constexpr uint32_t kPermanentDrawBit = 2;
}  // namespace

// ---- sprite object

C3DSpriteObject::C3DSpriteObject() { set_draw_mode(kSpriteObjectDrawMode); }

C3DSpriteObject::~C3DSpriteObject() = default;

void C3DSpriteObject::EditorUpdate(float dt)
{
    (void)dt;
    if (hidden())
        show();
}

void C3DSpriteObject::PostLoad()
{
    LoadSpriteImage(&OpenDatabase, "icons.omt");
    set_draw_mode(kSpriteObjectDrawMode);
}

// ---- permanent sprite

C3DPermanentSprite::C3DPermanentSprite()
{
    std::strcpy(SpriteDatabase, "permanenticons.omt");
    set_draw_mode(get_draw_mode() | kPermanentDrawBit);
}

C3DPermanentSprite::~C3DPermanentSprite() = default;

void C3DPermanentSprite::ApplyProperties()
{
    CTaskObject::ApplyProperties();
    LoadSpriteImage(&OpenPermanentDatabase, "permanenticons.omt");
}

void C3DPermanentSprite::PostLoad() { LoadSpriteImage(&OpenPermanentDatabase, "permanenticons.omt"); }

// ---- shadow

C3DShadow::C3DShadow()
{
    SetTypeName("C3DShadow");
    DebugLog("C3DShadow()");
    InitObject();
    SetObjectID(k3DShadowCode);
    std::strcpy(SpriteDatabase, "retainedsprites.omt");
    SpriteIndex = 9;
    SpriteSize = 150;
    SetDesignCollidesWithWorld(true);
    SetDesignFollowsGround(true);
    SetDesignCollisionEnabled(false);
    SetSavedInLevel(false);
    SetDesignLevelBound(false);
    Width = 70;
    Height = 30;
}

C3DShadow::~C3DShadow() = default;

void C3DShadow::PostLoad()
{
    C3DPermanentSprite::PostLoad();
    // The load has just made the sprite 150 by 150 from SpriteSize; this must follow it to give 70
    // by 30.
    set_size(Width, Height);
    // The result is image colour times background: white leaves the ground as it is, black
    // blackens it.
    set_blend(omblendfc_DstColor, omblendfc_Zero);
    // Shadows are never drawn by the software renderer.
    if (SoftwareRendering)
        hide();
}

void C3DShadow::SetShadowSize(int16_t width, int16_t height)
{
    Width = width;
    Height = height;
    set_size(width, height);
}
