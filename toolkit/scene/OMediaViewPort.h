// A view of a world through a window. The viewport is itself an element: its position and
// angles are the camera. The application loop renders every viewport once a pass.
#pragma once
#include <vector>

#include "toolkit/scene/OMediaElement.h"

class OMediaSupervisor;
class OMediaRendererInterface;
class OMediaWindow;
class OMediaCanvas;

/// A rectangle in window pixels (the mode's logical size), right and bottom exclusive.
struct OMediaRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const OMediaRect&) const = default;
};

class OMediaViewPort : public OMediaElement {
public:
    explicit OMediaViewPort(OMediaSupervisor* supervisor = nullptr);
    ~OMediaViewPort() override;

    OMediaSupervisor* getsupervisor() const { return mSupervisor; }

    /// A word of mode bits the game sets for the editor; stored as given.
    uint32_t mode_value = 0;

    // ---- the window it shows in and the part of it it covers
    void link_window(OMediaWindow* window);  ///< leaves any earlier window; null: none
    OMediaWindow* getwindow() const { return mWindow; }
    void set_bounds(const OMediaRect& r) { mBounds = r; }
    const OMediaRect& get_bounds() const { return mBounds; }
    /// With a switch on, the right (bottom) edge follows the window's width (height) whenever the
    /// window's size changes, and is set to it at once.
    void set_follow_window_width(bool on);
    void set_follow_window_height(bool on);
    bool follows_window_width() const { return mFollowWidth; }
    bool follows_window_height() const { return mFollowHeight; }
    /// Called by the window when its logical size changes.
    void window_resized(int width, int height);

    /// An explicit renderer; without one the window's current renderer draws the viewport.
    void set_renderer(OMediaRendererInterface* r) { mRenderer = r; }
    OMediaRendererInterface* getrenderer() const;

    /// Draws the linked world. Without a renderer there is nothing to draw into and only the
    /// frame count moves.
    virtual void render_viewport(OMediaRendererInterface* renderer);
    unsigned long rendered_frames() const { return mFrames; }

    static const std::vector<OMediaViewPort*>& all();

private:
    OMediaSupervisor* mSupervisor = nullptr;
    OMediaRendererInterface* mRenderer = nullptr;
    OMediaWindow* mWindow = nullptr;
    OMediaRect mBounds;
    bool mFollowWidth = false, mFollowHeight = false;
    unsigned long mFrames = 0;
};

/// What a renderer offers a viewport.
class OMediaRendererInterface {
public:
    virtual ~OMediaRendererInterface() = default;
    /// Draws the world's layers back to front into the viewport's bounds of the current frame.
    virtual void render_world(OMediaWorld* world, OMediaViewPort* viewport) = 0;
    /// Copies the last frame into an RGBA canvas (rows from the top). False when there is none.
    virtual bool capture(OMediaCanvas& out) { (void)out; return false; }
    /// The renderer's name as the video engine lists it.
    virtual const char* get_name() const { return ""; }
};
