#include "toolkit/video/OMediaWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#ifdef TP_HAVE_X11
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>

#include "toolkit/app/OMediaEvents.h"
#include "toolkit/core/OMediaTrace.h"
#include "toolkit/render/OMediaGLRenderer.h"
#include "toolkit/scene/OMediaViewPort.h"
#include "toolkit/video/OMediaMouseCursor.h"
#include "toolkit/video/OMediaVideoEngine.h"

namespace {
std::vector<OMediaWindow*>& windows()
{
    static std::vector<OMediaWindow*> w;
    return w;
}

bool sForceOffscreen = false;
bool sOfferGL = true;

// SDL's dummy and offscreen drivers start without a display and show nothing.
bool driverShows(const char* driver)
{
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}
int sWatchingWindows = 0;  // real windows that follow their size reports
int sX11Windows = 0;       // of those, the ones on X, which read the server's own reports
}  // namespace

OMediaFrameRect omt_FitFrame(int frameW, int frameH, int areaW, int areaH)
{
    if (frameW <= 0 || frameH <= 0 || areaW <= 0 || areaH <= 0)
        return {};
    const double scale = std::min(double(areaW) / frameW, double(areaH) / frameH);
    const int w = std::min(areaW, int(std::lround(frameW * scale)));
    const int h = std::min(areaH, int(std::lround(frameH * scale)));
    return {(areaW - w) / 2, (areaH - h) / 2, w, h};
}

// Pixels are taken at their centres, so a frame's pixel goes out and comes back as itself
// whenever the drawable is at least the frame's size.
void omt_AreaToFrame(const OMediaFrameRect& fit, int frameW, int frameH, int ax, int ay, int& fx, int& fy)
{
    if (fit.w <= 0 || fit.h <= 0) {
        fx = ax;
        fy = ay;
        return;
    }
    fx = int(std::floor((ax - fit.x + 0.5) * frameW / fit.w));
    fy = int(std::floor((ay - fit.y + 0.5) * frameH / fit.h));
}

void omt_FrameToArea(const OMediaFrameRect& fit, int frameW, int frameH, int fx, int fy, int& ax, int& ay)
{
    if (frameW <= 0 || frameH <= 0) {
        ax = fx;
        ay = fy;
        return;
    }
    ax = fit.x + int(std::floor((fx + 0.5) * fit.w / frameW));
    ay = fit.y + int(std::floor((fy + 0.5) * fit.h / frameH));
}


// ---- OMediaWindow

OMediaWindow::OMediaWindow(OMediaSupervisor* supervisor) : mSupervisor(supervisor) { windows().push_back(this); }

OMediaWindow::~OMediaWindow()
{
    for (OMediaViewPort* vp : std::vector<OMediaViewPort*>(mViewports))
        vp->link_window(nullptr);
    if (mEngine)
        mEngine->detach_window(this);
    if (mWatching) {
        if (mXDisplay && --sX11Windows == 0)
            SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
        if (--sWatchingWindows == 0)
            SDL_DelEventWatch(&OMediaWindow::on_sdl_event, nullptr);
    }
    if (mTexture)
        SDL_DestroyTexture(mTexture);
    if (mPresenter)
        SDL_DestroyRenderer(mPresenter);
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    if (mVideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    auto& w = windows();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

const std::vector<OMediaWindow*>& OMediaWindow::all() { return windows(); }

void OMediaWindow::set_logical_size(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    mWidth = width;
    mHeight = height;
    for (OMediaViewPort* vp : mViewports)
        vp->window_resized(width, height);
}

void OMediaWindow::set_title(const std::string& title)
{
    mTitle = title;
    if (mWindow)
        SDL_SetWindowTitle(mWindow, mTitle.c_str());
}

void OMediaWindow::show()
{
    mShown = true;
    if (mWindow) {
        SDL_ShowWindow(mWindow);
        SDL_RaiseWindow(mWindow);
        mSizeStale = true;
    }
}

OMediaRendererInterface* OMediaWindow::get_renderer() const
{
    return mEngine ? mEngine->get_renderer() : nullptr;
}

bool OMediaWindow::present()
{
    ++mPresented;
    return mEngine ? mEngine->present() : false;
}

bool OMediaWindow::capture_frame(OMediaCanvas& out) const
{
    OMediaRendererInterface* r = get_renderer();
    return r && r->capture(out);
}

// ---- the drawable

int OMediaWindow::on_sdl_event(void*, SDL_Event* e)
{
    if (e->type == SDL_WINDOWEVENT) {
        for (OMediaWindow* w : windows())
            if (w->mWindow && SDL_GetWindowID(w->mWindow) == e->window.windowID)
                w->mSizeStale = true;
    }
#ifdef TP_HAVE_X11
    // SDL passes on only the sizes it did not expect; the server's own reports say every change.
    else if (e->type == SDL_SYSWMEVENT && e->syswm.msg && e->syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = e->syswm.msg->msg.x11.event;
        if (x.type == ConfigureNotify || x.type == MapNotify)
            for (OMediaWindow* w : windows())
                if (w->mXDisplay && w->mXWindow == x.xany.window)
                    w->mSizeStale = true;
    }
#endif
    return 1;
}

void OMediaWindow::watch_size()
{
    if (!mWindow)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
#ifdef TP_HAVE_X11
    if (SDL_GetWindowWMInfo(mWindow, &info) && info.subsystem == SDL_SYSWM_X11) {
        mXDisplay = info.info.x11.display;
        mXWindow = info.info.x11.window;
    }
#endif
    if (mWatching)
        return;
    mWatching = true;
    if (sWatchingWindows++ == 0)
        SDL_AddEventWatch(&OMediaWindow::on_sdl_event, nullptr);
    if (mXDisplay && sX11Windows++ == 0)
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    mSizeStale = true;
}

void OMediaWindow::refresh_size() const
{
    if (!mWindow) {
        // Offscreen the drawable is the frame itself.
        mPixelsW = mPointsW = mWidth;
        mPixelsH = mPointsH = mHeight;
        return;
    }
    if (!mSizeStale)
        return;
    mSizeStale = false;
    SDL_DisplayMode mode;
    mRefreshHz = SDL_GetWindowDisplayMode(mWindow, &mode) == 0 ? mode.refresh_rate : 0;
#ifdef TP_HAVE_X11
    if (mXDisplay) {
        // Pixels and pointer units are the same on X.
        XWindowAttributes a;
        if (XGetWindowAttributes(static_cast<Display*>(mXDisplay), Window(mXWindow), &a) && a.width > 0 &&
            a.height > 0) {
            mPixelsW = mPointsW = a.width;
            mPixelsH = mPointsH = a.height;
            return;
        }
    }
#endif
    SDL_GetWindowSize(mWindow, &mPointsW, &mPointsH);
    SDL_GetWindowSizeInPixels(mWindow, &mPixelsW, &mPixelsH);
}

int OMediaWindow::refresh_rate() const
{
    refresh_size();
    return mWindow ? mRefreshHz : 0;
}

int OMediaWindow::drawable_width() const
{
    refresh_size();
    return mPixelsW;
}

int OMediaWindow::drawable_height() const
{
    refresh_size();
    return mPixelsH;
}

OMediaFrameRect OMediaWindow::frame_rect() const
{
    refresh_size();
    return omt_FitFrame(mWidth, mHeight, mPixelsW, mPixelsH);
}

OMediaFrameRect OMediaWindow::pointer_rect() const
{
    refresh_size();
    return omt_FitFrame(mWidth, mHeight, mPointsW, mPointsH);
}

bool OMediaWindow::shows_bgra() const
{
    if (!mWindow)
        return false;
    const Uint32 f = SDL_GetWindowPixelFormat(mWindow);
    return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888;
}

bool OMediaWindow::present_pixels(const uint8_t* rgba, int width, int height, bool bgra)
{
    return present_pixels(rgba, long(width) * 4, width, height, bgra, false);
}

bool OMediaWindow::present_pixels(const uint8_t* rows, long pitch, int width, int height, bool bgra, bool opaque)
{
    if (!mWindow || !rows || width <= 0 || height <= 0)
        return false;
    // Through the window's own pixels, never a GL context of its own: a second context would
    // start a second pool of rasteriser threads beside the software device's.
    if (bgra && present_in_own_pixels(rows, pitch, width, height, opaque))
        return false;
    return present_through_sdl(rows, pitch, width, height, bgra, opaque,
                               omt_FitFrame(width, height, drawable_width(), drawable_height()));
}

bool OMediaWindow::present_in_own_pixels(const uint8_t* rows, long pitch, int width, int height, bool opaque)
{
    if (!mWindow || !rows || width <= 0 || height <= 0 || mPresenter || mSurfaceRefused)
        return false;
    return present_through_surface(rows, pitch, width, height, opaque,
                                   omt_FitFrame(width, height, drawable_width(), drawable_height()));
}

bool OMediaWindow::present_through_surface(const uint8_t* rows, long pitch, int width, int height, bool opaque,
                                           const OMediaFrameRect& fit)
{
    // SDL's renderer would clear the whole surface (the desktop's size where SDL takes the window
    // for full-screen), copy the frame into a texture and stretch it with per-pixel format
    // handling: three passes where one filtered stretch into the window's pixels does.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* s = SDL_GetWindowSurface(mWindow);
    const Uint32 f = s ? s->format->format : 0;
    if (!s || (f != SDL_PIXELFORMAT_ARGB8888 && f != SDL_PIXELFORMAT_RGB888) || SDL_MUSTLOCK(s)) {
        mSurfaceRefused = true;  // SDL's renderer from now on
        return false;
    }
    // The surface is SDL's size of the window; the X window may be smaller (a full-screen request
    // no window manager granted): only pixels inside both are drawn and sent.
    const int w = std::min(s->w, drawable_width()), h = std::min(s->h, drawable_height());
    if (w <= 0 || h <= 0)
        return true;
    uint8_t* pixels = static_cast<uint8_t*>(s->pixels);
    if (mClearedPixels != s->pixels || mClearedW != w || mClearedH != h || !(mClearedFit == fit)) {
        for (int y = 0; y < h; ++y)
            std::memset(pixels + long(y) * s->pitch, 0, size_t(w) * 4);
        mClearedPixels = s->pixels;
        mClearedW = w;
        mClearedH = h;
        mClearedFit = fit;
    }
    const int x0 = std::max(fit.x, 0), y0 = std::max(fit.y, 0);
    const int x1 = std::min(fit.x + fit.w, w), y1 = std::min(fit.y + fit.h, h);
    if (x0 < x1 && y0 < y1)
        mStretch.run(rows, pitch, width, height, pixels + long(y0) * s->pitch + long(x0) * 4, s->pitch, fit.w, fit.h,
                     x0 - fit.x, x1 - fit.x, y0 - fit.y, y1 - fit.y, opaque);
    SDL_Rect all{0, 0, w, h};
    if (SDL_UpdateWindowSurfaceRects(mWindow, &all, 1) != 0) {
        omt_Trace("WINDOW: frame not shown: %s", SDL_GetError());
        mSurfaceRefused = true;
        return false;
    }
    return true;
}

bool OMediaWindow::present_through_sdl(const uint8_t* rows, long pitch, int width, int height, bool bgra, bool opaque,
                                       const OMediaFrameRect& fit)
{
    if (!mPresenter) {
        // SDL's software renderer draws into the window's own pixels from its top-left corner,
        // whatever size SDL takes the window for; GL-backed ones would count from the bottom of
        // that size.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        mPresenter = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
        if (!mPresenter) {
            // A window system without such pixels (SDL's sizes are right there).
            SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
            mPresenter = SDL_CreateRenderer(mWindow, -1, 0);
        }
        if (!mPresenter) {
            omt_Trace("WINDOW: no presenter: %s", SDL_GetError());
            return false;
        }
    }
    // In the window's own format, opaque: the copy is then a plain (filtered) stretch, with no
    // conversion or blending of a pixel.
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    if (bgra)
        format = shows_bgra() ? SDL_GetWindowPixelFormat(mWindow) : Uint32(SDL_PIXELFORMAT_BGRA32);
    if (!mTexture || mTextureW != width || mTextureH != height || mTextureFormat != format) {
        if (mTexture)
            SDL_DestroyTexture(mTexture);
        mTexture = SDL_CreateTexture(mPresenter, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        mTextureW = width;
        mTextureH = height;
        mTextureFormat = format;
        if (!mTexture)
            return false;
        SDL_SetTextureBlendMode(mTexture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(mTexture, SDL_ScaleModeLinear);  // filtered as the GL paths are
    }
    const uint8_t* rgba = rows;
    const size_t row = size_t(width) * 4;
    if (pitch != long(row) || opaque) {
        // SDL takes rows from the top, as they are.
        mUpright.resize(row * size_t(height));
        for (int y = 0; y < height; ++y) {
            uint8_t* to = mUpright.data() + size_t(y) * row;
            std::memcpy(to, rows + long(y) * pitch, row);
            if (opaque)
                for (size_t i = 3; i < row; i += 4)
                    to[i] = 255;
        }
        rgba = mUpright.data();
    }
    SDL_UpdateTexture(mTexture, nullptr, rgba, width * 4);
    SDL_Rect dst{fit.x, fit.y, fit.w, fit.h};
    SDL_SetRenderDrawColor(mPresenter, 0, 0, 0, 255);
    SDL_RenderClear(mPresenter);
    SDL_RenderCopy(mPresenter, mTexture, nullptr, &dst);
    SDL_RenderPresent(mPresenter);
    return false;
}

void OMediaWindow::get_pointer_position(int& x, int& y) const
{
    const OMediaPointerState& p = omt_Pointer();
    if (!mWindow) {
        x = p.x;
        y = p.y;
        return;
    }
    omt_AreaToFrame(pointer_rect(), mWidth, mHeight, p.x, p.y, x, y);
}

void OMediaWindow::set_pointer_position(int x, int y)
{
    if (!mWindow) {
        omt_WarpPointer(x, y);
        return;
    }
    int wx = 0, wy = 0;
    omt_FrameToArea(pointer_rect(), mWidth, mHeight, x, y, wx, wy);
    omt_WarpPointer(wx, wy);
}

bool OMediaWindow::mouse_button_down() const { return omt_Pointer().buttons != 0; }

void OMediaWindow::add_viewport(OMediaViewPort* vp)
{
    if (vp && std::find(mViewports.begin(), mViewports.end(), vp) == mViewports.end())
        mViewports.push_back(vp);
}

void OMediaWindow::remove_viewport(OMediaViewPort* vp)
{
    mViewports.erase(std::remove(mViewports.begin(), mViewports.end(), vp), mViewports.end());
}

// ---- OMediaFullscreenWindow

void OMediaFullscreenWindow::force_offscreen(bool on) { sForceOffscreen = on; }
bool OMediaFullscreenWindow::offscreen_forced() { return sForceOffscreen; }
void OMediaFullscreenWindow::offer_gl(bool on) { sOfferGL = on; }

bool OMediaFullscreenWindow::display_available(std::string& reason)
{
    reason.clear();
    std::string failure;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure = SDL_GetError();
    } else {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driverShows(driver)) {
            failure = std::string("the video driver \"") + (driver ? driver : "") + "\" shows nothing";
        } else if (SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN)) {
            SDL_DestroyWindow(w);
        } else {
            reason = std::string("no window can be opened: ") + SDL_GetError();
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (failure.empty())
        return reason.empty();
    // The video library falls back to a driver without a display when none answers; say which
    // display was looked for, unless the user chose the driver.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) {
        reason = std::string("SDL_VIDEODRIVER=") + asked + ": " + failure;
        return false;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (x11 && *x11)
        reason = std::string("no X server answers at DISPLAY=") + x11;
    if (wayland && *wayland)
        reason += std::string(reason.empty() ? "" : "; ") + "no Wayland compositor answers at WAYLAND_DISPLAY=" + wayland;
    if (reason.empty())
        reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
}

OMediaFullscreenWindow::OMediaFullscreenWindow(OMediaSupervisor* supervisor, bool unused) : OMediaWindow(supervisor)
{
    (void)unused;
    if (sForceOffscreen) {
        mReason = "offscreen forced";
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        mReason = std::string("no display: ") + SDL_GetError();
        omt_Trace("WINDOW: %s: offscreen", mReason.c_str());
        return;
    }
    mVideoStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverShows(driver)) {
        mReason = std::string("video driver ") + (driver ? driver : "(none)") + " has no display";
        omt_Trace("WINDOW: %s: offscreen", mReason.c_str());
        return;
    }
    const Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    // The size it keeps where the desktop grants no full screen, whatever the mode.
    const int w = omc_WindowedWidth, h = omc_WindowedHeight;
    if (sOfferGL) {
        // The frame target's depth, so that a frame of the window's size can be drawn in its back buffer.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        mWindow = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, flags | SDL_WINDOW_OPENGL);
        if (!mWindow)  // no such visual: SDL's usual one (frames then go through the frame target)
            mWindow = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                       flags | SDL_WINDOW_OPENGL);
    }
    if (!mWindow)
        mWindow = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, flags);
    if (!mWindow) {
        mReason = std::string("no window: ") + SDL_GetError();
        omt_Trace("WINDOW: %s: offscreen", mReason.c_str());
        return;
    }
    SDL_ShowCursor(OMediaMouseCursor::is_visible() ? SDL_ENABLE : SDL_DISABLE);
    watch_size();
}

// ---- OMediaOffscreenWindow

OMediaOffscreenWindow::OMediaOffscreenWindow(OMediaSupervisor* supervisor, int width, int height)
    : OMediaWindow(supervisor)
{
    set_logical_size(width, height);
}
