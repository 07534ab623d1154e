/*
 * Keeps an element in at most one world: linking elsewhere leaves the old world first, and
 * destruction unlinks.
 */
#include "toolkit/scene/OMediaElement.h"

#include "toolkit/scene/OMediaWorld.h"

OMediaElement::~OMediaElement() { unlink(); }

void OMediaElement::link(OMediaWorld* world)
{
    if (world == mWorld)
        return;
    unlink();
    if (world) {
        world->add_element(this);
        mWorld = world;
    }
}

void OMediaElement::unlink()
{
    if (mWorld) {
        mWorld->remove_element(this);
        mWorld = nullptr;
    }
}
