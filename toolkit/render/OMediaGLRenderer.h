// The toolkit's one renderer: OpenGL 2.1 fixed function on either render context. Layers draw
// back to front in link order; within a 3-D layer opaque geometry first, then blended geometry
// back to front with depth test on and depth write off. Lights, linear fog, blend pairs,
// textures filtered by the layer's bilinear bit, and morph-animated vertices.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/render/OMediaRenderContext.h"
#include "toolkit/scene/OMediaViewPort.h"

class OMediaWindow;

inline constexpr const char* omc_WindowRendererName = "OPENGL";
inline constexpr const char* omc_SoftwareRendererName = "OPEN MEDIA TOOLKIT";

class OMediaGLRenderer : public OMediaRendererInterface {
public:
    /// A renderer of that kind showing in `window` (null or an offscreen window: frames are only
    /// kept for capture), drawing width x height pixels. Null when its context cannot be made.
    static std::unique_ptr<OMediaGLRenderer> create(omt_RendererKind kind, const std::string& name,
                                                    OMediaWindow* window, int width, int height);
    ~OMediaGLRenderer() override;
    OMediaGLRenderer(const OMediaGLRenderer&) = delete;
    OMediaGLRenderer& operator=(const OMediaGLRenderer&) = delete;

    void render_world(OMediaWorld* world, OMediaViewPort* viewport) override;
    bool capture(OMediaCanvas& out) override;
    const char* get_name() const override { return mName.c_str(); }

    omt_RendererKind kind() const;
    /// A new frame size (a mode change); false keeps the old one.
    bool resize(int width, int height);
    int width() const;
    int height() const;
    /// Shows the frame in the window. True when the display's refresh paced it.
    bool present();
    /// Waits until the frame is drawn (benchmarks).
    void finish();

    // ---- what the last frame drew (tests and benchmarks)
    unsigned long frames_presented() const { return mPresented; }
    unsigned long triangles_drawn() const;
    /// How often the shared texture of small pictures filled up and started over.
    unsigned long atlas_restarts() const;
    /// True when the last frame was drawn straight into the window's back buffer.
    bool draws_into_window() const;

private:
    struct Impl;
    OMediaGLRenderer(std::unique_ptr<Impl> impl, std::string name, OMediaWindow* window);

    std::unique_ptr<Impl> mImpl;
    std::string mName;
    OMediaWindow* mWindow = nullptr;
    unsigned long mPresented = 0;
};
