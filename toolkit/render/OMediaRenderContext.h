// Where the GL renderer draws: a GL context with a frame target of the mode's size. Two kinds:
// the window context ("OPENGL", SDL's GL context on the window, the frame drawn into a
// framebuffer object and scaled into the window with the aspect kept, or straight into the
// window's back buffer where the window is the frame's size), and the software context
// ("OPEN MEDIA TOOLKIT", Mesa's software rasterizer on EGL's software device, drawn into a
// pbuffer, needing no display at all).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Window;
class OMediaCanvas;

enum class omt_RendererKind { Window, Software };

class OMediaRenderContext {
public:
    virtual ~OMediaRenderContext() = default;

    virtual omt_RendererKind kind() const = 0;
    /// Makes the context current with the frame target bound. False when it cannot.
    virtual bool make_current() = 0;
    /// Before a frame is drawn, with the window's drawable as the window really is (0 x 0 for no
    /// window): where the window context draws it (see omt_AllowDirectWindowFrames).
    virtual void begin_frame(int /*drawableW*/, int /*drawableH*/) {}
    /// True when the frame begun last is drawn straight into the window's back buffer.
    virtual bool draws_into_window() const { return false; }
    /// Leaves no context current (another API may use the thread next).
    virtual void release_current() = 0;
    /// A new frame target size; false (and the old one kept) when it cannot be made.
    virtual bool resize(int width, int height) = 0;
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    /// Copies the frame target into `out` (RGBA, rows from the top, alpha forced opaque).
    bool read_frame(OMediaCanvas& out);
    /// The frame target's RGBA rows from the top into a reused buffer (BGRA when `bgra`).
    bool read_pixels(std::vector<uint8_t>& rgba, bool bgra = false);
    /// The frame target's rows as GL has them, the bottom one first, alpha as drawn.
    bool read_rows(std::vector<uint8_t>& rgba, bool bgra);

protected:
    int mWidth = 0, mHeight = 0;
};

/// EGL's software device. Null when there is no such device or no GL context can be made.
std::unique_ptr<OMediaRenderContext> omt_CreateSoftwareContext(int width, int height);
/// SDL's GL context on a window made with SDL_WINDOW_OPENGL. Null when none can be made.
std::unique_ptr<OMediaRenderContext> omt_CreateWindowContext(SDL_Window* window, int width, int height);
/// Shows the window context's frame in its window: the drawable (drawableW x drawableH pixels,
/// as the window really is) is cleared black and the frame scaled into the rectangle at (x, y)
/// from its top-left, w x h. Returns true when the swap waits for the display's refresh.
bool omt_PresentWindowContext(OMediaRenderContext& context, int drawableW, int drawableH, int x, int y, int w, int h);
/// Where the window's drawable is the frame's size and its back buffer draws as the frame target
/// does, the window context draws the frame straight into the back buffer: a scaled copy from the
/// frame target flips the rows and costs a full-screen textured draw a frame. On by default;
/// tests switch it off to compare both ways.
void omt_AllowDirectWindowFrames(bool allow);
/// True when the software device exists on this machine (probed once).
bool omt_SoftwareDeviceAvailable();
/// How many threads the software rasteriser gets for frames of width x height on a machine of
/// `cores`: none (drawn on the calling thread) up to 320 x 240, two up to 640 x 480, one more for
/// each further 640 x 480 of pixels, at most `cores`. A frame of the game has few tiles, and every
/// further thread costs more to hand work to than it takes off the frame.
int omt_RasteriserThreadsFor(int width, int height, int cores);
/// Before the process's first GL context: the software rasteriser's threads sized to such frames
/// (LP_NUM_THREADS), for this process only, unless the user set it.
void omt_SizeRasteriser(int width, int height);
