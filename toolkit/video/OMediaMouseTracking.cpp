/*
 * Works from the global lists of windows and viewports, so an element needs no pointer to its
 * window.
 */
#include "toolkit/video/OMediaMouseTracking.h"

#include "toolkit/scene/OMediaViewPort.h"
#include "toolkit/video/OMediaWindow.h"

OMediaTrackingInterface::~OMediaTrackingInterface()
{
    // Windows tracking another element ignore this call, so no check comes first.
    for (OMediaWindow* w : OMediaWindow::all())
        w->end_mouse_tracking(this);
}

OMediaWindow* omt_OwnerWindow(const OMediaElement& element)
{
    OMediaWorld* world = element.getworld();
    if (!world)
        return nullptr;
    for (OMediaViewPort* vp : OMediaViewPort::all())
        if (vp->getworld() == world && vp->getwindow())
            return vp->getwindow();
    return nullptr;
}
