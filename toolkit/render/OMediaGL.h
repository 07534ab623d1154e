// Private to toolkit/render: the GL headers and the few entry points that are not in GL 1.x's
// link-time ABI, taken from the context once it is current.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

struct OMediaGLFunctions {
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;

    using Loader = void* (*)(const char* name);
    /// Core names first, then the EXT ones of older drivers. False when framebuffers are missing.
    bool load(Loader loader);
    bool has_framebuffers() const { return GenFramebuffers && BindFramebuffer && FramebufferRenderbuffer && GenRenderbuffers && RenderbufferStorage; }
};
