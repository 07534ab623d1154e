/*
 * Adds a layer to its world on construction and removes it on destruction, unless detach has
 * cleared the pointer.
 */
#include "toolkit/scene/OMediaLayer.h"

#include <cstring>

#include "toolkit/scene/OMediaWorld.h"

OMediaLayer::OMediaLayer(OMediaWorld* world) : mWorld(world)
{
    if (world)
        world->add_layer(this);
}

OMediaLayer::~OMediaLayer()
{
    if (mWorld)
        mWorld->remove_layer(this);
}

void OMediaLayer::set_matrix(const float m[16]) { std::memcpy(mMatrix, m, sizeof mMatrix); }
