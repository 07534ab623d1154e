// Something placed in a world: position, three angles and a four-character id are public, as the
// game reads and writes them directly. Linked elements get update_logic every loop pass.
#pragma once
#include "toolkit/core/OMediaTypes.h"

class OMediaWorld;
class OMediaLayer;

/// What the renderer draws an element as, set once by the element's drawable base class: the
/// element lists are walked every frame, and a cast per element per walk is dear.
enum class omt_ElementKind : uint8_t { Other, Light, Shape, Canvas };

class OMediaElement {
public:
    OMediaElement() = default;
    virtual ~OMediaElement();
    OMediaElement(const OMediaElement&) = delete;
    OMediaElement& operator=(const OMediaElement&) = delete;

    // ---- placement
    float x = 0, y = 0, z = 0;                 // world units
    int anglex = 0, angley = 0, anglez = 0;    // 1/16384 turn
    omt_FourCC id = 0;

    void place(float ax, float ay, float az) { x = ax; y = ay; z = az; }
    void set_angles(int ax, int ay, int az) { anglex = ax & omc_AngleMask; angley = ay & omc_AngleMask; anglez = az & omc_AngleMask; }

    // ---- world membership
    void link(OMediaWorld* world);  ///< joins the world's update list (and leaves any earlier one)
    void unlink();
    OMediaWorld* getworld() const { return mWorld; }
    void link_layer(OMediaLayer* layer) { mLayer = layer; }  ///< the layer it is drawn in
    void unlink_layer() { mLayer = nullptr; }
    OMediaLayer* getlayer() const { return mLayer; }

    // ---- visibility and time
    void hide() { mHidden = true; }
    void show() { mHidden = false; }
    bool hidden() const { return mHidden; }
    void pause(bool p) { mPaused = p; }
    bool paused() const { return mPaused; }

    /// Called by the world once a loop pass with the milliseconds since the last pass.
    virtual void update_logic(float millisecs) { (void)millisecs; }

    omt_ElementKind kind() const { return mKind; }

protected:
    explicit OMediaElement(omt_ElementKind kind) : mKind(kind) {}

private:
    OMediaWorld* mWorld = nullptr;
    OMediaLayer* mLayer = nullptr;
    bool mHidden = false;
    bool mPaused = false;
    const omt_ElementKind mKind = omt_ElementKind::Other;
};
