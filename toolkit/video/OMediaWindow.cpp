#include "toolkit/video/OMediaWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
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

// SDL's dummy and offscreen drivers start without a display and show nothing.
bool driverShows(const char* driver)
{
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}
}  // namespace

// ---- OMediaWindow

OMediaWindow::OMediaWindow(OMediaSupervisor* supervisor) : mSupervisor(supervisor) { windows().push_back(this); }

OMediaWindow::~OMediaWindow()
{
    for (OMediaViewPort* vp : std::vector<OMediaViewPort*>(mViewports))
        vp->link_window(nullptr);
    if (mEngine)
        mEngine->detach_window(this);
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

void OMediaWindow::letterbox(int& x, int& y, int& w, int& h) const
{
    int ww = mWidth, wh = mHeight;
    if (mWindow)
        SDL_GetWindowSize(mWindow, &ww, &wh);
    const float scale = std::min(float(ww) / float(mWidth), float(wh) / float(mHeight));
    w = int(float(mWidth) * scale);
    h = int(float(mHeight) * scale);
    x = (ww - w) / 2;
    y = (wh - h) / 2;
}

bool OMediaWindow::present_pixels(const uint8_t* rgba, int width, int height)
{
    if (!mWindow || !rgba || width <= 0 || height <= 0)
        return false;
    if (!mPresenter) {
        mPresenter = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!mPresenter)
            mPresenter = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
        if (!mPresenter) {
            omt_Trace("WINDOW: no presenter: %s", SDL_GetError());
            return false;
        }
    }
    if (!mTexture || mTextureW != width || mTextureH != height) {
        if (mTexture)
            SDL_DestroyTexture(mTexture);
        mTexture = SDL_CreateTexture(mPresenter, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
        mTextureW = width;
        mTextureH = height;
        if (!mTexture)
            return false;
    }
    SDL_UpdateTexture(mTexture, nullptr, rgba, width * 4);
    int x, y, w, h;
    letterbox(x, y, w, h);
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(mPresenter, &ow, &oh);
    SDL_GetWindowSize(mWindow, &ww, &wh);
    // High-density outputs have more pixels than the window has points.
    const float sx = ww > 0 ? float(ow) / float(ww) : 1.0f, sy = wh > 0 ? float(oh) / float(wh) : 1.0f;
    SDL_Rect dst{int(float(x) * sx), int(float(y) * sy), int(float(w) * sx), int(float(h) * sy)};
    SDL_SetRenderDrawColor(mPresenter, 0, 0, 0, 255);
    SDL_RenderClear(mPresenter);
    SDL_RenderCopy(mPresenter, mTexture, nullptr, &dst);
    SDL_RenderPresent(mPresenter);
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(mPresenter, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
}

void OMediaWindow::get_pointer_position(int& x, int& y) const
{
    const OMediaPointerState& p = omt_Pointer();
    if (!mWindow) {
        x = p.x;
        y = p.y;
        return;
    }
    int lx, ly, lw, lh;
    letterbox(lx, ly, lw, lh);
    x = lw > 0 ? int(float(p.x - lx) * float(mWidth) / float(lw)) : p.x;
    y = lh > 0 ? int(float(p.y - ly) * float(mHeight) / float(lh)) : p.y;
}

void OMediaWindow::set_pointer_position(int x, int y)
{
    if (!mWindow) {
        omt_WarpPointer(x, y);
        return;
    }
    int lx, ly, lw, lh;
    letterbox(lx, ly, lw, lh);
    omt_WarpPointer(lx + int(float(x) * float(lw) / float(mWidth)), ly + int(float(y) * float(lh) / float(mHeight)));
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
    mWindow = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, get_width(), get_height(),
                               flags | SDL_WINDOW_OPENGL);
    if (!mWindow)
        mWindow = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, get_width(), get_height(), flags);
    if (!mWindow) {
        mReason = std::string("no window: ") + SDL_GetError();
        omt_Trace("WINDOW: %s: offscreen", mReason.c_str());
        return;
    }
    SDL_ShowCursor(OMediaMouseCursor::is_visible() ? SDL_ENABLE : SDL_DISABLE);
}

// ---- OMediaOffscreenWindow

OMediaOffscreenWindow::OMediaOffscreenWindow(OMediaSupervisor* supervisor, int width, int height)
    : OMediaWindow(supervisor)
{
    set_logical_size(width, height);
}
