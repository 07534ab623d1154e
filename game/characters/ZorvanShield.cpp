/*
 * Runs the short flash of an alien's shield: Flash starts a countdown and shows the sprite, and
 * Update hides it once the countdown drops below zero.
 */
#include "game/characters/ZorvanShield.h"

#include <cstring>

#include "game/core/DebugLog.h"

namespace {
constexpr int32_t kShieldImage = 28;
constexpr int32_t kShieldSize = 300;
constexpr float kFlashSeconds = 0.1f;
}  // namespace

C3DZorvanShield::C3DZorvanShield()
{
    SetTypeName("C3DBUBBLE");
    DebugLog("C3DBubble()");
    InitObject();
    SetObjectID(kZorvanShieldCode);
    std::strcpy(SpriteDatabase, "sprites.omt");
    SpriteIndex = kShieldImage;
    SpriteSize = kShieldSize;
    SetDesignLevelBound(true);
    SetSavedInLevel(false);
    SetDesignCollisionEnabled(false);
}

C3DZorvanShield::~C3DZorvanShield() = default;

void C3DZorvanShield::PostLoad()
{
    C3DSpriteObject::PostLoad();
    set_blend(6, 1);
    hide();
}

void C3DZorvanShield::Update(float dt)
{
    C3DSpriteObject::Update(dt);
    if (ShieldTime > 0.0f) {
        ShieldTime -= dt;
        if (ShieldTime < 0.0f)
            hide();
    }
}

void C3DZorvanShield::Flash()
{
    // The alien's Update also reads this time and moves the sprite only while it is positive.
    // Another flash restarts the 0.1 s and does not extend it.
    ShieldTime = kFlashSeconds;
    show();
}

void C3DZorvanShield::HideShield() { hide(); }
