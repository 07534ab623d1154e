/*
 * Each constructor sets up its sprite in the same order: type name, InitObject, object code, image
 * and size, then InitPhysics last, once the design values are in place. The tree and the cone also
 * name their image database and clear their design physics flags; the bush and the cactus leave
 * both as the sprite base set them.
 */
#include "game/levelobjects/SpriteProps.h"

#include <cstring>

#include "game/app/DebugLog.h"

namespace {
// Placed scenery that neither falls, follows the ground nor takes part in contacts.
void standStill(C3DSpriteObject& s)
{
    s.SetDesignCollidesWithWorld(false);
    s.SetDesignFollowsGround(false);
    s.SetDesignCollisionEnabled(false);
}
}  // namespace

C3DTree::C3DTree()
{
    SetTypeName("C3DTree");
    DebugLog("C3DTree()");
    InitObject();
    SetObjectID(kTreeCode);
    std::strcpy(SpriteDatabase, "sprites.omt");
    SpriteIndex = 16;
    SpriteSize = 150;
    standStill(*this);
    // standStill leaves this flag alone, so the tree and the cone clear it themselves, before
    // InitPhysics.
    SetDesignPhysicsActive(false);
    InitPhysics();
}

C3DTree::~C3DTree() = default;

C3DBush::C3DBush()
{
    SetTypeName("C3DBush");
    InitObject();
    SetObjectID(kBushCode);
    SpriteIndex = 21;
    SpriteSize = 100;
    InitPhysics();
}

C3DBush::~C3DBush() = default;

void C3DBush::ApplyProperties() { C3DSprite::ApplyProperties(); }

C3DCactus::C3DCactus()
{
    SetTypeName("C3DCactus");
    DebugLog("C3DCactus()");
    InitObject();
    SetObjectID(kCactusCode);
    SpriteIndex = 40;
    SpriteSize = 200;
    InitPhysics();
}

C3DCactus::~C3DCactus() = default;

C3DCone::C3DCone()
{
    SetTypeName("C3DCone");
    DebugLog("C3DCone()");
    InitObject();
    SetObjectID(kConeCode);
    std::strcpy(SpriteDatabase, "sprites.omt");
    SpriteIndex = 41;
    SpriteSize = 70;
    standStill(*this);
    SetSavedInLevel(true);
    SetDesignPhysicsActive(false);
    InitPhysics();
}

C3DCone::~C3DCone() = default;
