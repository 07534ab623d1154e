#include "toolkit/scene/OMediaViewPort.h"

#include <algorithm>

namespace {
std::vector<OMediaViewPort*>& viewports()
{
    static std::vector<OMediaViewPort*> v;
    return v;
}
}  // namespace

OMediaViewPort::OMediaViewPort(OMediaSupervisor* supervisor) : mSupervisor(supervisor)
{
    viewports().push_back(this);
}

OMediaViewPort::~OMediaViewPort()
{
    auto& v = viewports();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<OMediaViewPort*>& OMediaViewPort::all() { return viewports(); }

void OMediaViewPort::render_viewport(OMediaRendererInterface* renderer)
{
    ++mFrames;
    if (renderer && getworld())
        renderer->render_world(getworld(), this);
}
