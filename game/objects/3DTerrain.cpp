/*
 * Marks terrain as inactive and unsaved at construction; its shape must be set before InitPhysics,
 * which passes only that shape to physics.
 */
#include "game/objects/3DTerrain.h"

#include "game/engine/Gfx.h"
#include "game/physics/Physics.h"

C3DTerrain::C3DTerrain()
{
    SetTypeName("C3DTerrain");
    SetObjectID(k3DTerrainCode);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(false);
    SetSavedInLevel(false);
}

C3DTerrain::~C3DTerrain() = default;

void C3DTerrain::InitObject()
{
    C3DObject::InitObject();
    link_layer(WorldLayer);
}

void C3DTerrain::InitPhysics() { CPhysics::Add3DTerrain(get_shape()); }
