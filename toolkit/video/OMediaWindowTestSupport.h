// Test support (tests only) for real windows: what the X server itself says about a window (its
// size, the pixels it shows), a window manager's resize, and how closely a window's picture
// matches a frame fitted into it. Tests look through the server, not through SDL's idea of the
// window.
#pragma once
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "toolkit/assets/OMediaCanvas.h"

#ifdef TP_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace tp_window_test {

// The desktop's GL library loads Mesa's software driver module with each window and unloads it
// with the window; blocks the module keeps behind its own globals then read as leaked to the
// leak checker. Loaded once (a test binary's global environment) and never unloaded, the module
// keeps them reachable.
class KeepGlDriverLoaded : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string dirs;
        if (const char* env = std::getenv("LIBGL_DRIVERS_PATH"))
            dirs = std::string(env) + ":";
        dirs += "/usr/lib/x86_64-linux-gnu/dri:/usr/lib64/dri:/usr/lib/dri";
        for (const char* module : {"swrast_dri.so", "kms_swrast_dri.so"}) {
            size_t start = 0;
            while (start <= dirs.size()) {
                const size_t end = dirs.find(':', start);
                const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
                if (!dir.empty() && dlopen((dir + "/" + module).c_str(), RTLD_NOW | RTLD_NODELETE))
                    break;
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
        }
    }
};

/// The part of a window of ww x wh pixels that a fw x fh frame fills, aspect kept, centred.
struct Fit {
    int x = 0, y = 0, w = 0, h = 0;
};
inline Fit FitOf(int fw, int fh, int ww, int wh)
{
    const double s = std::min(double(ww) / fw, double(wh) / fh);
    const int w = int(std::lround(fw * s)), h = int(std::lround(fh * s));
    return {(ww - w) / 2, (wh - h) / 2, w, h};
}

struct FitCheck {
    double meanDifference = 255;  // over the fit: each window pixel against the frame's pixel it shows
    int brightestBar = 255;       // the largest channel outside the fit
};
/// How the window's picture compares with `frame` fitted into it.
inline FitCheck CompareFit(const OMediaCanvas& frame, const OMediaCanvas& window)
{
    FitCheck c;
    const int fw = frame.get_width(), fh = frame.get_height();
    const int ww = window.get_width(), wh = window.get_height();
    if (fw <= 0 || fh <= 0 || ww <= 0 || wh <= 0)
        return c;
    const Fit f = FitOf(fw, fh, ww, wh);
    double sum = 0;
    long count = 0;
    c.brightestBar = 0;
    for (int y = 0; y < wh; ++y)
        for (int x = 0; x < ww; ++x) {
            const uint32_t p = window.get_pixel(x, y);
            const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            const bool inside = x >= f.x && x < f.x + f.w && y >= f.y && y < f.y + f.h;
            if (!inside) {
                // A pixel at the fit's edge may take a little of the frame.
                const bool edge = x >= f.x - 1 && x <= f.x + f.w && y >= f.y - 1 && y <= f.y + f.h;
                if (!edge)
                    c.brightestBar = std::max({c.brightestBar, r, g, b});
                continue;
            }
            // The window scales with linear filtering: compare with the frame sampled the same way.
            const double sx = std::clamp((x - f.x + 0.5) * fw / f.w - 0.5, 0.0, double(fw - 1));
            const double sy = std::clamp((y - f.y + 0.5) * fh / f.h - 0.5, 0.0, double(fh - 1));
            const int x0 = int(sx), y0 = int(sy);
            const int x1 = std::min(fw - 1, x0 + 1), y1 = std::min(fh - 1, y0 + 1);
            const double ax = sx - x0, ay = sy - y0;
            const uint32_t q00 = frame.get_pixel(x0, y0), q10 = frame.get_pixel(x1, y0);
            const uint32_t q01 = frame.get_pixel(x0, y1), q11 = frame.get_pixel(x1, y1);
            const auto channel = [&](int shift) {
                const auto v = [shift](uint32_t q) { return double((q >> shift) & 0xFF); };
                return (v(q00) * (1 - ax) + v(q10) * ax) * (1 - ay) + (v(q01) * (1 - ax) + v(q11) * ax) * ay;
            };
            sum += std::abs(r - channel(16)) + std::abs(g - channel(8)) + std::abs(b - channel(0));
            ++count;
        }
    c.meanDifference = count ? sum / (3.0 * double(count)) : 255;
    return c;
}

#ifdef TP_HAVE_X11
inline bool XOf(SDL_Window* window, Display*& display, ::Window& xwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

/// The window's size as the X server has it.
inline bool RealSize(SDL_Window* window, int& w, int& h)
{
    Display* d = nullptr;
    ::Window x = 0;
    XWindowAttributes a;
    if (!XOf(window, d, x) || !XGetWindowAttributes(d, x, &a))
        return false;
    w = a.width;
    h = a.height;
    return true;
}

/// The pixels the X server shows in the window (opaque RGBA, rows from the top).
inline bool Grab(SDL_Window* window, OMediaCanvas& out)
{
    Display* d = nullptr;
    ::Window x = 0;
    int w = 0, h = 0;
    if (!XOf(window, d, x) || !RealSize(window, w, h))
        return false;
    XSync(d, False);
    XImage* img = XGetImage(d, x, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!img)
        return false;
    auto shift = [](unsigned long mask) {
        int s = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++s;
        }
        return s;
    };
    const int rs = shift(img->red_mask), gs = shift(img->green_mask), bs = shift(img->blue_mask);
    out.set_size(w, h);
    for (int y = 0; y < h; ++y)
        for (int xx = 0; xx < w; ++xx) {
            const unsigned long p = XGetPixel(img, xx, y);
            const uint32_t r = uint32_t((p & img->red_mask) >> rs) & 0xFF;
            const uint32_t g = uint32_t((p & img->green_mask) >> gs) & 0xFF;
            const uint32_t b = uint32_t((p & img->blue_mask) >> bs) & 0xFF;
            out.set_pixel(xx, y, 0xFF000000u | (r << 16) | (g << 8) | b);
        }
    XDestroyImage(img);
    out.changed();
    return true;
}

/// Moves the window to the screen's top-left corner at a new size, as a window manager would,
/// and waits until the server has done it.
inline bool Resize(SDL_Window* window, int w, int h)
{
    Display* d = nullptr;
    ::Window x = 0;
    if (!XOf(window, d, x))
        return false;
    XMoveResizeWindow(d, x, 0, 0, unsigned(w), unsigned(h));
    XSync(d, False);
    return true;
}

/// The size of the screen the window is on.
inline bool ScreenSize(SDL_Window* window, int& w, int& h)
{
    Display* d = nullptr;
    ::Window x = 0;
    if (!XOf(window, d, x))
        return false;
    w = DisplayWidth(d, DefaultScreen(d));
    h = DisplayHeight(d, DefaultScreen(d));
    return true;
}

/// Moves the real pointer to a pixel of the window, and waits until the server has done it.
inline bool WarpPointer(SDL_Window* window, int px, int py)
{
    Display* d = nullptr;
    ::Window x = 0;
    if (!XOf(window, d, x))
        return false;
    XWarpPointer(d, None, x, 0, 0, 0, 0, px, py);
    XSync(d, False);
    return true;
}
#endif

}  // namespace tp_window_test
