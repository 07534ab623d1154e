// A view of a world through a window. The viewport is itself an element: its position and
// angles are the camera. The application loop renders every viewport once a pass.
#pragma once
#include <vector>

#include "toolkit/scene/OMediaElement.h"

class OMediaSupervisor;
class OMediaRendererInterface;

class OMediaViewPort : public OMediaElement {
public:
    explicit OMediaViewPort(OMediaSupervisor* supervisor = nullptr);
    ~OMediaViewPort() override;

    OMediaSupervisor* getsupervisor() const { return mSupervisor; }
    void set_renderer(OMediaRendererInterface* r) { mRenderer = r; }
    OMediaRendererInterface* getrenderer() const { return mRenderer; }

    /// Draws the linked world. Without a renderer there is nothing to draw into and only the
    /// frame count moves.
    virtual void render_viewport(OMediaRendererInterface* renderer);
    unsigned long rendered_frames() const { return mFrames; }

    static const std::vector<OMediaViewPort*>& all();

private:
    OMediaSupervisor* mSupervisor = nullptr;
    OMediaRendererInterface* mRenderer = nullptr;
    unsigned long mFrames = 0;
};

/// What a renderer offers a viewport.
class OMediaRendererInterface {
public:
    virtual ~OMediaRendererInterface() = default;
    virtual void render_world(OMediaWorld* world, OMediaViewPort* viewport) = 0;
};
