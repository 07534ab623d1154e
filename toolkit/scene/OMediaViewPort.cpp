/*
 * Connects a camera element to a window and passes its world to a renderer. Live viewports are
 * kept in one shared list, joined in the constructor and left in the destructor. Linking keeps
 * both sides in step: the viewport stores the window, and the window lists the viewport and
 * reports its resizes.
 */
#include "toolkit/scene/OMediaViewPort.h"

#include <algorithm>

#include "toolkit/video/OMediaWindow.h"

namespace {
std::vector<OMediaViewPort*>& viewports()
{
    // Created on first use, so even a viewport built during static initialisation finds the list
    // ready.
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
    // Takes this viewport off the window's list, which would otherwise keep a dangling pointer.
    link_window(nullptr);
    auto& v = viewports();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<OMediaViewPort*>& OMediaViewPort::all() { return viewports(); }

void OMediaViewPort::link_window(OMediaWindow* window)
{
    if (window == mWindow)
        return;
    if (mWindow)
        mWindow->remove_viewport(this);
    mWindow = window;
    if (mWindow)
        mWindow->add_viewport(this);
}

void OMediaViewPort::set_follow_window_width(bool on)
{
    mFollowWidth = on;
    // Sets the edge, not the width: with left at 100 and a 640-pixel window the viewport is 540
    // wide.
    if (on && mWindow)
        mBounds.right = mWindow->get_width();
}

void OMediaViewPort::set_follow_window_height(bool on)
{
    mFollowHeight = on;
    if (on && mWindow)
        mBounds.bottom = mWindow->get_height();
}

void OMediaViewPort::window_resized(int width, int height)
{
    if (mFollowWidth)
        mBounds.right = width;
    if (mFollowHeight)
        mBounds.bottom = height;
}

OMediaRendererInterface* OMediaViewPort::getrenderer() const
{
    if (mRenderer)
        return mRenderer;
    return mWindow ? mWindow->get_renderer() : nullptr;
}

void OMediaViewPort::render_viewport(OMediaRendererInterface* renderer)
{
    ++mFrames;
    if (renderer && getworld())
        renderer->render_world(getworld(), this);
}
