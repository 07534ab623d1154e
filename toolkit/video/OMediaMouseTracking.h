// Mouse tracking: while a button is held on an element, the window that shows it records that
// element as the one following the pointer. The element offers three operations that the
// toolkit calls with that window (its owner).
#pragma once
#include "toolkit/scene/OMediaOutline.h"

class OMediaWindow;
class OMediaElement;

class OMediaTrackingInterface {
public:
    OMediaTrackingInterface() = default;
    OMediaTrackingInterface(const OMediaTrackingInterface&) = delete;
    OMediaTrackingInterface& operator=(const OMediaTrackingInterface&) = delete;
    /// Ends its tracking in every window, so no window keeps a dead element.
    virtual ~OMediaTrackingInterface();

    /// A button went down (`pressed`) or up on the element.
    virtual void TrackPress(OMediaWindow* owner, bool pressed) = 0;
    /// Called while tracked; ends the tracking once no button is held.
    virtual void TrackRelease(OMediaWindow* owner) = 0;
    /// Refills the outline list, when one is set, with the element's outline.
    virtual void BuildQuad() = 0;

    /// The list BuildQuad fills; not owned, null (the default) for none.
    void set_outline(OMediaOutlinePointList* list) { mOutline = list; }
    OMediaOutlinePointList* get_outline() const { return mOutline; }

private:
    OMediaOutlinePointList* mOutline = nullptr;
};

/// The window that shows an element: that of the first viewport linked both to the element's
/// world and to a window. Null when the element is in no world or no viewport shows it.
OMediaWindow* omt_OwnerWindow(const OMediaElement& element);
