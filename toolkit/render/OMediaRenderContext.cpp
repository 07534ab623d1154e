/*
 * Supplies the two OpenGL contexts a renderer can draw on, a software one on an EGL pbuffer and
 * one in an SDL window, plus reading a finished frame back as a top-down picture. A window frame
 * runs begin_frame, make_current, drawing, then present; begin_frame comes first because it picks
 * the target that make_current binds. Software contexts share one EGL display and config, probed
 * once per process. Both kinds may live on one thread, so each make_current first lets go of the
 * other kind's context. Both resizes build the new target before dropping the old, so a failed
 * resize leaves the context as it was.
 */
#include "toolkit/render/OMediaRenderContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/core/OMediaTrace.h"
#include "toolkit/render/OMediaGL.h"

// ---- GL entry points

bool OMediaGLFunctions::load(Loader loader)
{
    // The core name is tried first, then the EXT name, which drivers offer through
    // EXT_framebuffer_object and its blit companion. An entry found under neither name stays null.
    auto get = [&](const char* core, const char* ext) {
        void* p = loader(core);
        return p ? p : loader(ext);
    };
    GenFramebuffers = PFNGLGENFRAMEBUFFERSPROC(get("glGenFramebuffers", "glGenFramebuffersEXT"));
    DeleteFramebuffers = PFNGLDELETEFRAMEBUFFERSPROC(get("glDeleteFramebuffers", "glDeleteFramebuffersEXT"));
    BindFramebuffer = PFNGLBINDFRAMEBUFFERPROC(get("glBindFramebuffer", "glBindFramebufferEXT"));
    FramebufferRenderbuffer =
        PFNGLFRAMEBUFFERRENDERBUFFERPROC(get("glFramebufferRenderbuffer", "glFramebufferRenderbufferEXT"));
    CheckFramebufferStatus =
        PFNGLCHECKFRAMEBUFFERSTATUSPROC(get("glCheckFramebufferStatus", "glCheckFramebufferStatusEXT"));
    GenRenderbuffers = PFNGLGENRENDERBUFFERSPROC(get("glGenRenderbuffers", "glGenRenderbuffersEXT"));
    DeleteRenderbuffers = PFNGLDELETERENDERBUFFERSPROC(get("glDeleteRenderbuffers", "glDeleteRenderbuffersEXT"));
    BindRenderbuffer = PFNGLBINDRENDERBUFFERPROC(get("glBindRenderbuffer", "glBindRenderbufferEXT"));
    RenderbufferStorage = PFNGLRENDERBUFFERSTORAGEPROC(get("glRenderbufferStorage", "glRenderbufferStorageEXT"));
    BlitFramebuffer = PFNGLBLITFRAMEBUFFERPROC(get("glBlitFramebuffer", "glBlitFramebufferEXT"));
    return has_framebuffers();
}

// ---- reading the frame back

bool OMediaRenderContext::read_rows(std::vector<uint8_t>& rgba, bool bgra)
{
    // The size test also keeps negative values out of the size_t product below. make_current
    // matters for more than the thread's context: in a window it binds the framebuffer that holds
    // the frame, and glReadPixels reads from that one.
    if (mWidth <= 0 || mHeight <= 0 || !make_current())
        return false;
    rgba.resize(size_t(mWidth) * 4 * size_t(mHeight));
    // Rows must be packed without padding because callers step by exactly width * 4 bytes. With an
    // alignment of 8, a 3-pixel row of 12 bytes would take 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, mWidth, mHeight, bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return true;
}

bool OMediaRenderContext::read_pixels(std::vector<uint8_t>& rgba, bool bgra)
{
    if (!read_rows(rgba, bgra))
        return false;
    // Rows are swapped in pairs, in place. With a height of 5, rows 0 and 4 change places, then 1
    // and 3; row 2 is already where it belongs.
    const size_t row = size_t(mWidth) * 4;
    // GL's rows run from the bottom; pictures run from the top.
    for (int y = 0; y < mHeight / 2; ++y) {
        uint8_t* a = rgba.data() + size_t(y) * row;
        uint8_t* b = rgba.data() + size_t(mHeight - 1 - y) * row;
        std::swap_ranges(a, a + row, b);
    }
    // Blending leaves arbitrary alpha in the frame, so every pixel is made opaque. Alpha is the
    // fourth byte in both RGBA and BGRA order, so one loop serves both.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return true;
}

bool OMediaRenderContext::read_frame(OMediaCanvas& out)
{
    std::vector<uint8_t> rgba;
    if (!read_pixels(rgba))
        return false;
    out.set_size(mWidth, mHeight);
    // Guards the copy: the canvas must hold exactly width * height * 4 bytes. By this point
    // set_size has already run, so a false here does not mean the canvas is untouched.
    if (out.pixel_bytes() != rgba.size())
        return false;
    std::memcpy(out.pixels(), rgba.data(), rgba.size());
    out.changed();
    return true;
}

// ---- the software device

namespace {
// What every software context shares. `tried` records that the probe ran and `ok` that all its
// steps succeeded; the display can be set while `ok` is still false, so test `ok`.
struct SoftwareDevice {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    bool tried = false;
    bool ok = false;
};

SoftwareDevice& softwareDevice()
{
    static SoftwareDevice d;
    if (d.tried)
        return d;
    // Set before the work starts, so an early return is remembered as well: after a failure later
    // calls return the same record with `ok` false and do not probe again.
    d.tried = true;
    auto queryDevices = PFNEGLQUERYDEVICESEXTPROC(eglGetProcAddress("eglQueryDevicesEXT"));
    auto queryString = PFNEGLQUERYDEVICESTRINGEXTPROC(eglGetProcAddress("eglQueryDeviceStringEXT"));
    auto platformDisplay = PFNEGLGETPLATFORMDISPLAYEXTPROC(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!queryDevices || !queryString || !platformDisplay) {
        omt_Trace("EGL: no device enumeration");
        return d;
    }
    // At most 16 devices are looked at, and the first one whose extension string names Mesa's
    // software device wins. Hardware devices are passed over even when they come first.
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    if (!queryDevices(16, devices, &count) || count <= 0) {
        omt_Trace("EGL: no devices");
        return d;
    }
    EGLDeviceEXT chosen = nullptr;
    for (EGLint i = 0; i < count && !chosen; ++i) {
        const char* ext = queryString(devices[i], EGL_EXTENSIONS);
        if (ext && std::strstr(ext, "EGL_MESA_device_software"))
            chosen = devices[i];
    }
    if (!chosen) {
        omt_Trace("EGL: no software device");
        return d;
    }
    d.display = platformDisplay(EGL_PLATFORM_DEVICE_EXT, chosen, nullptr);
    EGLint major = 0, minor = 0;
    if (d.display == EGL_NO_DISPLAY || !eglInitialize(d.display, &major, &minor)) {
        omt_Trace("EGL: the software device does not initialise");
        return d;
    }
    // The config below asks for desktop GL, and contexts are made for whichever API is bound; EGL
    // starts out bound to OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        omt_Trace("EGL: no desktop GL");
        return d;
    }
    const EGLint attribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                              EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                              EGL_DEPTH_SIZE, 24, EGL_NONE};
    EGLint configs = 0;
    if (!eglChooseConfig(d.display, attribs, &d.config, 1, &configs) || configs < 1) {
        omt_Trace("EGL: no RGBA8 pbuffer configuration with depth");
        return d;
    }
    d.ok = true;
    return d;
}

class SoftwareContext final : public OMediaRenderContext {
public:
    ~SoftwareContext() override
    {
        // The context is unbound before anything is destroyed, since EGL puts off destroying a
        // surface or context that is still current. The shared display stays up for other software
        // contexts.
        SoftwareDevice& d = softwareDevice();
        if (eglGetCurrentContext() == mContext)
            eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (mSurface != EGL_NO_SURFACE)
            eglDestroySurface(d.display, mSurface);
        if (mContext != EGL_NO_CONTEXT)
            eglDestroyContext(d.display, mContext);
    }

    bool open(int width, int height)
    {
        SoftwareDevice& d = softwareDevice();
        if (!d.ok)
            return false;
        // The bound API is a per-thread setting, while the probe binds it only on the thread that
        // ran it first. A context opened on another thread needs its own call.
        eglBindAPI(EGL_OPENGL_API);
        mContext = eglCreateContext(d.display, d.config, EGL_NO_CONTEXT, nullptr);
        if (mContext == EGL_NO_CONTEXT) {
            omt_Trace("EGL: no context (0x%x)", unsigned(eglGetError()));
            return false;
        }
        return resize(width, height);
    }

    omt_RendererKind kind() const override { return omt_RendererKind::Software; }

    bool make_current() override
    {
        SoftwareDevice& d = softwareDevice();
        if (mSurface == EGL_NO_SURFACE)
            return false;
        // A window context of the same thread would keep the dispatch for itself.
        const bool sdlHolds = SDL_WasInit(SDL_INIT_VIDEO) && SDL_GL_GetCurrentContext();
        // The surface is compared as well as the context, because resize replaces the surface and
        // the context then has to be bound again to the new one.
        if (!sdlHolds && eglGetCurrentContext() == mContext && eglGetCurrentSurface(EGL_DRAW) == mSurface)
            return true;
        if (sdlHolds)
            SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
        return eglMakeCurrent(d.display, mSurface, mSurface, mContext) == EGL_TRUE;
    }

    void release_current() override
    {
        // Does nothing when another context is current, so releasing this one never takes the
        // thread away from its present owner.
        if (eglGetCurrentContext() == mContext)
            eglMakeCurrent(softwareDevice().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

    bool resize(int width, int height) override
    {
        // The new pbuffer starts without the old picture and is not made current here; the next
        // make_current binds it. Asking for the present size is a cheap success that keeps surface
        // and contents.
        if (width <= 0 || height <= 0)
            return false;
        if (width == mWidth && height == mHeight && mSurface != EGL_NO_SURFACE)
            return true;
        SoftwareDevice& d = softwareDevice();
        const EGLint attribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        EGLSurface s = eglCreatePbufferSurface(d.display, d.config, attribs);
        if (s == EGL_NO_SURFACE) {
            omt_Trace("EGL: no %dx%d pbuffer (0x%x)", width, height, unsigned(eglGetError()));
            return false;
        }
        if (mSurface != EGL_NO_SURFACE) {
            // A surface that is still current would outlive eglDestroySurface, so the thread lets
            // go of it first.
            if (eglGetCurrentSurface(EGL_DRAW) == mSurface)
                eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroySurface(d.display, mSurface);
        }
        mSurface = s;
        mWidth = width;
        mHeight = height;
        return true;
    }

private:
    EGLContext mContext = EGL_NO_CONTEXT;
    EGLSurface mSurface = EGL_NO_SURFACE;
};

// ---- the window context

bool sDirectAllowed = true;

void* sdlProc(const char* name) { return SDL_GL_GetProcAddress(name); }

// Draws either into its own framebuffer object, which present scales into the window, or straight
// into the back buffer when the sizes match. It owns the GL context and the frame target but not
// the SDL window, which must outlive it because the destructor makes the context current on it.
class WindowContext final : public OMediaRenderContext {
public:
    explicit WindowContext(SDL_Window* window) : mWindow(window) {}
    ~WindowContext() override
    {
        if (mContext) {
            // GL names can only be deleted with their context current. They are non-zero only
            // after load has succeeded and resize has run, so a context whose open failed early
            // never calls a null entry point here.
            if (SDL_GL_MakeCurrent(mWindow, mContext) == 0) {
                if (mFbo)
                    mGL.DeleteFramebuffers(1, &mFbo);
                if (mColor)
                    mGL.DeleteRenderbuffers(1, &mColor);
                if (mDepth)
                    mGL.DeleteRenderbuffers(1, &mDepth);
                SDL_GL_MakeCurrent(mWindow, nullptr);
            }
            SDL_GL_DeleteContext(mContext);
        }
    }

    bool open(int width, int height)
    {
        // These attributes must be set before the context is created. The compatibility profile
        // keeps the fixed-function calls, which a core profile drops.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        mContext = SDL_GL_CreateContext(mWindow);
        if (!mContext) {
            omt_Trace("GL: no window context: %s", SDL_GetError());
            return false;
        }
        // The blit is checked by itself because present depends on it to copy the frame target
        // into the window. On any false from open the creator drops the object, and the destructor
        // deletes the context.
        if (!mGL.load(sdlProc) || !mGL.BlitFramebuffer) {
            omt_Trace("GL: the window context has no framebuffer objects");
            return false;
        }
        // The interval is read back because a driver can accept the request without applying it.
        // present returns this flag, so it must tell whether a swap really waits for the display.
        mVsync = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
        mBackBufferAlike = back_buffer_alike();
        return resize(width, height);
    }

    omt_RendererKind kind() const override { return omt_RendererKind::Window; }

    bool make_current() override
    {
        // mFbo stays 0 until the first successful resize, so this also refuses a context that
        // never finished opening.
        if (!mFbo)
            return false;
        if (SDL_GL_GetCurrentContext() != mContext) {
            // The software device's context must let go of the thread first.
            if (eglGetCurrentContext() != EGL_NO_CONTEXT)
                eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (SDL_GL_MakeCurrent(mWindow, mContext) != 0)
                return false;
        }
        // Bound on every call, even when the context was already current, because begin_frame may
        // have switched the target since the last one.
        mGL.BindFramebuffer(GL_FRAMEBUFFER, mDirect ? 0 : mFbo);
        return true;
    }

    void begin_frame(int dw, int dh) override
    {
        // A 640x480 frame in a 640x480 drawable goes straight to the back buffer; in a 1280x960
        // drawable it goes to the frame target and present enlarges it. The choice holds until the
        // next begin_frame.
        mDirect = sDirectAllowed && mBackBufferAlike && dw == mWidth && dh == mHeight;
        mShown = false;
    }

    bool draws_into_window() const override { return mDirect; }

    void release_current() override
    {
        if (SDL_GL_GetCurrentContext() == mContext)
            SDL_GL_MakeCurrent(mWindow, nullptr);
    }

    bool resize(int width, int height) override
    {
        if (width <= 0 || height <= 0)
            return false;
        if (width == mWidth && height == mHeight && mFbo)
            return true;
        if (SDL_GL_MakeCurrent(mWindow, mContext) != 0)
            return false;
        GLuint fbo = 0, color = 0, depth = 0;
        mGL.GenFramebuffers(1, &fbo);
        mGL.GenRenderbuffers(1, &color);
        mGL.GenRenderbuffers(1, &depth);
        mGL.BindRenderbuffer(GL_RENDERBUFFER, color);
        mGL.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        mGL.BindRenderbuffer(GL_RENDERBUFFER, depth);
        mGL.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        mGL.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        mGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        mGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (mGL.CheckFramebufferStatus && mGL.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            omt_Trace("GL: %dx%d frame target incomplete", width, height);
            // The earlier target is bound again before the new one is deleted; during open there
            // is none, and mFbo is 0, the window's own framebuffer. Size and names are still the
            // old ones at this point.
            mGL.BindFramebuffer(GL_FRAMEBUFFER, mFbo);
            mGL.DeleteFramebuffers(1, &fbo);
            mGL.DeleteRenderbuffers(1, &color);
            mGL.DeleteRenderbuffers(1, &depth);
            return false;
        }
        if (mFbo) {
            mGL.DeleteFramebuffers(1, &mFbo);
            mGL.DeleteRenderbuffers(1, &mColor);
            mGL.DeleteRenderbuffers(1, &mDepth);
        }
        mFbo = fbo;
        mColor = color;
        mDepth = depth;
        mWidth = width;
        mHeight = height;
        return true;
    }

    // Shows the frame in the rectangle x, y, w, h of a dw x dh drawable, with y counted from the
    // top. The result says whether the display paced the swap, so false can mean an unpaced swap
    // as well as nothing shown.
    bool present(int dw, int dh, int x, int y, int w, int h)
    {
        if (!make_current() || dw <= 0 || dh <= 0)
            return false;
        if (mDirect) {
            // Drawn in the back buffer already. Should the window have changed size since the frame
            // began, this one frame shows unscaled; the next is drawn in the frame target.
            if (mShown)
                return false;  // nothing drawn since: the back buffer holds no frame, the window keeps its own
            // A capture after the swap reads the back buffer still: the software rasteriser keeps
            // it until the next frame is drawn (its swap copies it to the window).
            SDL_GL_SwapWindow(mWindow);
            mShown = true;
            return mVsync;
        }
        // Reading and drawing are bound separately so the blit can go from the frame target to the
        // window.
        mGL.BindFramebuffer(GL_READ_FRAMEBUFFER, mFbo);
        mGL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A scissor left on by the drawing code would clip both the clear and the blit. Scissor
        // and viewport are not restored, so the next frame has to set its own.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, dw, dh);
        // Only bars need clearing: the frame covers the rest.
        if (x > 0 || y > 0 || x + w < dw || y + h < dh) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // GL counts rows from the bottom of the drawable.
        const int gy = dh - y - h;
        // At the frame's own size a filtered copy samples texel centres only: the same pixels as
        // a plain copy, which the driver makes without a filtering pass.
        const GLenum filter = w == mWidth && h == mHeight ? GL_NEAREST : GL_LINEAR;
        // The rectangle is turned over with gy: for a drawable 800 high, y = 0 and h = 768 give gy
        // = 32, which leaves the 32-pixel bar at the bottom of the window.
        mGL.BlitFramebuffer(0, 0, mWidth, mHeight, x, gy, x + w, gy + h, GL_COLOR_BUFFER_BIT, filter);
        SDL_GL_SwapWindow(mWindow);
        mGL.BindFramebuffer(GL_FRAMEBUFFER, mFbo);
        return mVsync;
    }

private:
    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    OMediaGLFunctions mGL;
    // The window's back buffer takes the frame when it draws alike: 8 bits a colour channel, the
    // frame target's 24-bit depth (fewer bits would change which piece shows) and no multisampling.
    bool back_buffer_alike()
    {
        // The bit counts are answered for the bound framebuffer, so the window's own must be
        // bound. open calls this after the entry points are loaded and before resize binds the
        // frame target.
        mGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint r = 0, g = 0, b = 0, depth = 0, samples = 0, doubled = 0;
        glGetIntegerv(GL_RED_BITS, &r);
        glGetIntegerv(GL_GREEN_BITS, &g);
        glGetIntegerv(GL_BLUE_BITS, &b);
        glGetIntegerv(GL_DEPTH_BITS, &depth);
        glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
        // Double buffering is required because with a single buffer a frame drawn directly would
        // be visible while still unfinished.
        GLboolean db = GL_FALSE;
        glGetBooleanv(GL_DOUBLEBUFFER, &db);
        doubled = db;
        return r == 8 && g == 8 && b == 8 && depth == 24 && samples == 0 && doubled;
    }

    GLuint mFbo = 0, mColor = 0, mDepth = 0;
    bool mVsync = false;
    bool mBackBufferAlike = false;
    bool mDirect = false;  // this frame drawn straight into the window's back buffer
    // Set once a directly drawn frame has been swapped, and cleared by begin_frame, so that a
    // repeated present does not swap again without a new frame.
    bool mShown = false;
};
}  // namespace

bool omt_SoftwareDeviceAvailable() { return softwareDevice().ok; }

std::unique_ptr<OMediaRenderContext> omt_CreateSoftwareContext(int width, int height)
{
    auto c = std::make_unique<SoftwareContext>();
    if (!c->open(width, height))
        return nullptr;
    return c;
}

std::unique_ptr<OMediaRenderContext> omt_CreateWindowContext(SDL_Window* window, int width, int height)
{
    // SDL can only make a GL context for a window created with the OpenGL flag, so other windows
    // are turned away before any attempt.
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
        return nullptr;
    auto c = std::make_unique<WindowContext>(window);
    if (!c->open(width, height))
        return nullptr;
    return c;
}

// The flag is read in begin_frame, so a change takes effect with the next frame and not in the
// middle of one.
void omt_AllowDirectWindowFrames(bool allow) { sDirectAllowed = allow; }

bool omt_PresentWindowContext(OMediaRenderContext& context, int drawableW, int drawableH, int x, int y, int w, int h)
{
    // The kind test is what makes the downcast valid: here only WindowContext reports Window. A
    // new class reporting that kind would break it.
    if (context.kind() != omt_RendererKind::Window)
        return false;
    return static_cast<WindowContext&>(context).present(drawableW, drawableH, x, y, w, h);
}

int omt_RasteriserThreadsFor(int width, int height, int cores)
{
    // Every frame waits for its rasteriser (the swap or the read-back), so threads only split the
    // rasterising; a small frame costs less drawn on the calling thread than handed over.
    constexpr long kSmallFrame = 320L * 240;
    constexpr long kFrame = 640L * 480;
    // Sizes below 1 count as 1, so the product stays positive.
    const long pixels = std::max(1L, long(std::max(width, 1)) * long(std::max(height, 1)));
    if (pixels <= kSmallFrame)
        return 0;
    // Two threads serve up to 640x480, and each further 307200 pixels, full or begun, add one.
    // 640x480 gives 2 + 307199 / 307200 = 2, and 1920x1080 gives 2 + 2073599 / 307200 = 8, cut to
    // 4 on four cores. 320x240 and smaller return 0 above, meaning no extra threads.
    const long threads = 2 + (pixels - 1) / kFrame;
    return int(std::clamp(threads, 1L, long(std::max(cores, 1))));
}

void omt_SizeRasteriser(int width, int height)
{
    // sysconf returns -1 when it cannot tell, which is taken as one core.
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    const int n = omt_RasteriserThreadsFor(width, height, cores > 0 ? int(cores) : 1);
    // Mesa's llvmpipe reads this variable when it starts up, so the call has to come before the
    // first GL context or device probe. The final 0 keeps a value already in the environment, so a
    // user's setting wins and a second call with another size changes nothing.
    setenv("LP_NUM_THREADS", std::to_string(n).c_str(), 0);
}
