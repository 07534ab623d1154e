#include "game/player/GadgetSprites.h"

#include <cmath>
#include <cstring>

#include "game/core/DebugLog.h"
#include "toolkit/assets/OMedia3DMaterial.h"

namespace {
void helperDefaults(C3DPermanentSprite& o, int32_t code)
{
    o.SetObjectID(code);
    o.SetSavedInLevel(false);
    o.SetDesignLevelBound(false);
    o.SetDesignCollisionEnabled(false);
}

void setImage(C3DPermanentSprite& o, const char* database, int32_t index, int32_t size)
{
    std::strncpy(o.SpriteDatabase, database, sizeof o.SpriteDatabase - 1);
    o.SpriteDatabase[sizeof o.SpriteDatabase - 1] = 0;
    o.SpriteIndex = index;
    o.SpriteSize = size;
}
}  // namespace

// ---- bubble

C3DBubble::C3DBubble()
{
    SetTypeName("C3DBubble");
    helperDefaults(*this, kBubbleCode);
    setImage(*this, "RetainedSprites.omt", 1, 240);
    C3DPermanentSprite::PostLoad();
    SetDesignPhysicsActive(false);
    InitSpriteProperties(200);
    SetDesignRadius(150.0f);
    set_blend(omblendfc_SrcAlpha, omblendfc_One);
}

void C3DBubble::Start()
{
    Growing = 1;
    set_blend(omblendfc_SrcAlpha, omblendfc_One);
    if (hidden())
        show();
    Clock = 0.0f;
}

void C3DBubble::Pop()
{
    Popping = 1;
    Floating = 0;
    Growing = 0;  // or the growing step would float it again and it would never go
    Clock = 0.0f;
}

void C3DBubble::PostLoad()
{
    C3DPermanentSprite::PostLoad();
    set_blend(omblendfc_SrcAlpha, omblendfc_One);
}

void C3DBubble::Update(float dt)
{
    C3DPermanentSprite::Update(dt);
    Clock += dt;
    if (Floating) {
        set_size(float(SpriteSize), float(SpriteSize) + Wobble);
        Wobble = 30.0f * std::sin(10.0f * Clock);
    } else if (Growing) {
        Fade = Clock;
        if (Fade > 1.0f) {
            Fade = 1.0f;
            Floating = 1;
            Growing = 0;
        }
        set_color({Fade, Fade, Fade, Fade});
    } else if (Popping) {
        Fade = 1.0f - Clock;
        if (Fade < 0.0f) {
            Fade = 0.0f;
            Popping = 0;
            hide();
        }
        set_color({Fade, Fade, Fade, Fade});
    }
}

// ---- baseball

C3DBaseball::C3DBaseball()
{
    SetTypeName("C3DBaseball");
    helperDefaults(*this, kBaseballCode);
    setImage(*this, "retainedsprites.omt", 2, 25);
    C3DPermanentSprite::PostLoad();
    SetDesignPhysicsActive(true);
    InitSpriteProperties(25);
    SetDesignFloat3(3.2f);
    SetDesignRadius(15.0f);
    SetDesignFriction(0.46f);
    // Free of the ground snap above its standing height, or every bounce smaller than the
    // snap's reach would be pulled back down to the floor.
    SetDesignCanLeaveGround(true);
}

void C3DBaseball::Landed()
{
    // The physics step adds the impulse to the velocity it keeps, so only the upward part is
    // given: the ball keeps its horizontal speed through the bounce.
    const OMedia3DVector v = GetVelocity();
    SetImpulse4(0.0f, -0.65f * v.y, 0.0f, 0.0f);
}

void C3DBaseball::PostLoad()
{
    C3DPermanentSprite::PostLoad();
    InitPhysics();
    SetDesignRadius(15.0f);
}

// ---- target cursor

C3DTargetCursor::C3DTargetCursor()
{
    SetTypeName("C3DShadow");
    DebugLog("C3DShadow()");
    helperDefaults(*this, kTargetCursorCode);
    setImage(*this, "retainedsprites.omt", 8, 150);
    SetDesignCollidesWithWorld(true);
    SetDesignFollowsGround(true);
    C3DPermanentSprite::PostLoad();
    set_size(Width, Height);
}

void C3DTargetCursor::PostLoad()
{
    C3DPermanentSprite::PostLoad();
    set_size(Width, Height);
}
