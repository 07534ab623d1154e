/*
 * Keeps the elements and layers of a world as plain pointers and passes each logic step to the
 * elements. An element's update may link or unlink elements, so removal during a walk only empties
 * slots, and the outermost walk closes the gaps.
 */
#include "toolkit/scene/OMediaWorld.h"

#include <algorithm>

#include "toolkit/scene/OMediaElement.h"
#include "toolkit/scene/OMediaLayer.h"

namespace {
std::vector<OMediaWorld*>& worlds()
{
    static std::vector<OMediaWorld*> w;
    return w;
}
}  // namespace

OMediaWorld::OMediaWorld() { worlds().push_back(this); }

OMediaWorld::~OMediaWorld()
{
    for (OMediaElement* e : mElements)
        if (e)
            e->unlink();
    for (OMediaLayer* l : mLayers)
        l->detach();
    auto& w = worlds();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

const std::vector<OMediaWorld*>& OMediaWorld::all() { return worlds(); }

void OMediaWorld::update_logic(float millisecs)
{
    ++mWalking;
    // Index and size are read afresh each time, because an update may append to the vector and
    // move its storage.
    for (size_t i = 0; i < mElements.size(); ++i) {
        OMediaElement* e = mElements[i];
        if (e && !e->paused())
            e->update_logic(millisecs);
    }
    // A nested walk must not compact, or the outer loop's index would point at the wrong element.
    if (--mWalking == 0)
        mElements.erase(std::remove(mElements.begin(), mElements.end(), nullptr), mElements.end());
}

size_t OMediaWorld::element_count() const
{
    return size_t(std::count_if(mElements.begin(), mElements.end(), [](OMediaElement* e) { return e != nullptr; }));
}

void OMediaWorld::add_element(OMediaElement* e) { mElements.push_back(e); }

void OMediaWorld::remove_element(OMediaElement* e)
{
    auto it = std::find(mElements.begin(), mElements.end(), e);
    if (it == mElements.end())
        return;
    // Erasing here would shift later elements down and make the running walk miss one.
    if (mWalking)
        *it = nullptr;
    else
        mElements.erase(it);
}

void OMediaWorld::remove_layer(OMediaLayer* l)
{
    mLayers.erase(std::remove(mLayers.begin(), mLayers.end(), l), mLayers.end());
}
