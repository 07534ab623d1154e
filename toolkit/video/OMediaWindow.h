// Windows of the toolkit. A window has a logical size (the video mode), a caption, the viewports
// that show in it and the video engine that draws them. OMediaFullscreenWindow is a desktop-sized
// SDL window that shows the mode scaled to fit with its aspect kept (black bars); without a usable
// display (no SDL video, or SDL's dummy driver) it is offscreen. OMediaOffscreenWindow never opens
// anything: frames are drawn by the software renderer and kept for capture (tests).
//
// The frame is fitted into the drawable the window really has, read from the window system at
// the start and again on each change it reports: a full-screen request that no window manager
// grants leaves the window at its first size while SDL takes it for the desktop's.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/app/OMediaBroadcaster.h"
#include "toolkit/video/OMediaLinearStretch.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
class OMediaVideoEngine;
class OMediaViewPort;
class OMediaRendererInterface;
class OMediaCanvas;
class OMediaTrackingInterface;

/// A rectangle of pixels from the top-left corner.
struct OMediaFrameRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const OMediaFrameRect&) const = default;
};
/// Where a frameW x frameH frame shows in an areaW x areaH drawable: as large as fits with its
/// aspect kept, centred (black bars beside or above and below).
OMediaFrameRect omt_FitFrame(int frameW, int frameH, int areaW, int areaH);
/// A drawable's pixel as a frame's pixel through the fit (outside the fit it lies outside the
/// frame), and the drawable's pixel that shows a frame's pixel.
void omt_AreaToFrame(const OMediaFrameRect& fit, int frameW, int frameH, int ax, int ay, int& fx, int& fy);
void omt_FrameToArea(const OMediaFrameRect& fit, int frameW, int frameH, int fx, int fy, int& ax, int& ay);

class OMediaWindow : public OMediaSupervisor {
public:
    explicit OMediaWindow(OMediaSupervisor* supervisor);
    ~OMediaWindow() override;
    OMediaWindow(const OMediaWindow&) = delete;
    OMediaWindow& operator=(const OMediaWindow&) = delete;

    OMediaSupervisor* get_supervisor() const { return mSupervisor; }

    // ---- size, caption, visibility
    int get_width() const { return mWidth; }
    int get_height() const { return mHeight; }
    /// The mode's size; viewports that follow the window follow it.
    void set_logical_size(int width, int height);
    void set_title(const std::string& title);
    const std::string& get_title() const { return mTitle; }
    void show();
    bool is_shown() const { return mShown; }
    bool is_offscreen() const { return mWindow == nullptr; }
    /// The SDL window (null offscreen); for the toolkit's renderers.
    SDL_Window* sdl_window() const { return mWindow; }

    // ---- drawing
    void set_video_engine(OMediaVideoEngine* engine) { mEngine = engine; }
    OMediaVideoEngine* get_video_engine() const { return mEngine; }
    /// The engine's current renderer, or null.
    OMediaRendererInterface* get_renderer() const;
    /// Shows the frame the viewports drew this pass. True when the display's refresh paced it.
    bool present();
    unsigned long presented_frames() const { return mPresented; }
    /// Shows an RGBA picture (rows from the top) scaled to fit (filtered) in the window's own
    /// pixels; the software renderer's path into a real window. A BGRA picture on a window whose
    /// pixels are BGRA is stretched straight into them; any other through SDL's software
    /// renderer. Returns whether the display's refresh paced the frame, as present() does:
    /// always false, since neither path waits for it (the caller paces its frames itself).
    bool present_pixels(const uint8_t* rgba, int width, int height, bool bgra = false);
    /// The same for rows `pitch` bytes apart from `rows`, the top one (a negative pitch walks up
    /// through memory, as GL reads a frame back). With `opaque`, every pixel's fourth byte shows
    /// as 255 whatever it holds.
    bool present_pixels(const uint8_t* rows, long pitch, int width, int height, bool bgra, bool opaque);
    /// The same for a BGRA frame, through the window's own pixels only: no GL is touched, so a
    /// caller's context may stay current. True when shown; false where present_pixels must show it.
    bool present_in_own_pixels(const uint8_t* rows, long pitch, int width, int height, bool opaque);
    /// The window's own pixels are 32-bit BGRA (or BGRX) bytes: a picture given so is shown
    /// without converting a pixel.
    bool shows_bgra() const;
    /// The last frame, as the renderer drew it (mode size). False without a renderer.
    bool capture_frame(OMediaCanvas& out) const;

    // ---- where the frame shows
    /// The drawable as the window system has it, in pixels (the mode's size offscreen).
    int drawable_width() const;
    int drawable_height() const;
    /// The refresh rate of the display the window shows on, in Hz; 0 offscreen or when unknown.
    int refresh_rate() const;
    /// The part of the drawable that the mode's frame fills.
    OMediaFrameRect frame_rect() const;

    // ---- the pointer, in logical pixels
    void get_pointer_position(int& x, int& y) const;
    void set_pointer_position(int x, int y);
    /// A mouse button is held (one pointer serves every window).
    bool mouse_button_down() const;

    // ---- mouse tracking: at most one element follows the pointer; not owned
    void start_mouse_tracking(OMediaTrackingInterface* t) { mTracking = t; }
    /// Ends the tracking of `t`; another element's tracking stays.
    void end_mouse_tracking(OMediaTrackingInterface* t)
    {
        if (mTracking == t)
            mTracking = nullptr;
    }
    OMediaTrackingInterface* get_mouse_tracking() const { return mTracking; }

    // ---- viewports (OMediaViewPort::link_window calls these)
    void add_viewport(OMediaViewPort* vp);
    void remove_viewport(OMediaViewPort* vp);
    const std::vector<OMediaViewPort*>& viewports() const { return mViewports; }

    /// Every window alive, for the application loop.
    static const std::vector<OMediaWindow*>& all();

protected:
    /// A real window begins to follow its window system's size reports.
    void watch_size();
    /// The fit in the window's own units, in which SDL reports the pointer.
    OMediaFrameRect pointer_rect() const;

    SDL_Window* mWindow = nullptr;
    bool mVideoStarted = false;

private:
    OMediaSupervisor* mSupervisor = nullptr;
    OMediaVideoEngine* mEngine = nullptr;
    int mWidth = 640, mHeight = 480;
    std::string mTitle;
    bool mShown = false;
    unsigned long mPresented = 0;
    std::vector<OMediaViewPort*> mViewports;
    OMediaTrackingInterface* mTracking = nullptr;
    SDL_Renderer* mPresenter = nullptr;  // software frames
    SDL_Texture* mTexture = nullptr;
    int mTextureW = 0, mTextureH = 0;

    bool present_through_sdl(const uint8_t* rows, long pitch, int width, int height, bool bgra, bool opaque,
                             const OMediaFrameRect& fit);
    bool present_through_surface(const uint8_t* rows, long pitch, int width, int height, bool opaque,
                                 const OMediaFrameRect& fit);
    std::vector<uint8_t> mUpright;  // a frame given bottom-up or with alpha to ignore, for SDL
    OMediaLinearStretch mStretch;
    bool mSurfaceRefused = false;
    // What the bars around the fit were last cleared for.
    const void* mClearedPixels = nullptr;
    int mClearedW = 0, mClearedH = 0;
    OMediaFrameRect mClearedFit;
    uint32_t mTextureFormat = 0;
    // The drawable, re-read when stale; the pointer's units may differ from pixels (high density).
    void refresh_size() const;
    static int on_sdl_event(void* self, SDL_Event* event);
    bool mWatching = false;
    void* mXDisplay = nullptr;
    unsigned long mXWindow = 0;
    mutable bool mSizeStale = true;
    mutable int mPixelsW = 0, mPixelsH = 0, mPointsW = 0, mPointsH = 0;
    mutable int mRefreshHz = 0;
};

/// The size a full-screen window is made with, and keeps where the desktop does not make it
/// full-screen: the 640 x 480 mode as it is, the 320 x 240 one doubled.
inline constexpr int omc_WindowedWidth = 640;
inline constexpr int omc_WindowedHeight = 480;

class OMediaFullscreenWindow : public OMediaWindow {
public:
    /// `unused` is kept for callers that pass the toolkit's old window option.
    OMediaFullscreenWindow(OMediaSupervisor* supervisor, bool unused);
    /// Headless runs: every full-screen window made from now on is offscreen.
    static void force_offscreen(bool on);
    static bool offscreen_forced();
    /// Whether full-screen windows made from now on can take a GL context (the default). A window
    /// without one offers only the software renderer: its frames need no GL on the window, and
    /// a GL context there would start the window system's driver with a rasteriser of its own.
    static void offer_gl(bool on);
    /// Whether a full-screen window would show on a display (a real video driver, a window can
    /// be opened); if not, why. Starts and stops the video library; the window itself is not made.
    static bool display_available(std::string& reason);
    /// Why the window is offscreen ("" when it is not).
    const std::string& offscreen_reason() const { return mReason; }

private:
    std::string mReason;
};

class OMediaOffscreenWindow : public OMediaWindow {
public:
    explicit OMediaOffscreenWindow(OMediaSupervisor* supervisor = nullptr, int width = 640, int height = 480);
};
