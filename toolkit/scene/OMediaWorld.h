// A world: its layers (back to front) and the elements that receive update_logic each pass.
#pragma once
#include <cstddef>
#include <vector>

class OMediaElement;
class OMediaLayer;

class OMediaWorld {
public:
    OMediaWorld();
    ~OMediaWorld();
    OMediaWorld(const OMediaWorld&) = delete;
    OMediaWorld& operator=(const OMediaWorld&) = delete;

    /// Every linked, unpaused element in link order. Elements linked during the walk are reached;
    /// elements unlinked during it are skipped safely.
    void update_logic(float millisecs);

    const std::vector<OMediaLayer*>& layers() const { return mLayers; }
    /// Linked elements in link order; during a walk a slot of an element that left is null.
    const std::vector<OMediaElement*>& elements() const { return mElements; }
    size_t element_count() const;

    /// All worlds alive, for the application loop.
    static const std::vector<OMediaWorld*>& all();

private:
    friend class OMediaElement;
    friend class OMediaLayer;
    void add_element(OMediaElement* e);
    void remove_element(OMediaElement* e);
    void add_layer(OMediaLayer* l) { mLayers.push_back(l); }
    void remove_layer(OMediaLayer* l);

    std::vector<OMediaElement*> mElements;  // null slots are compacted after a walk
    std::vector<OMediaLayer*> mLayers;
    int mWalking = 0;
};
