// The video engine of a window: the cards it can use, their modes and renderers, the current
// choice of each, and the renderer that draws the window's viewports. This machine offers one
// card, "Linux display" (flag 4, the primary display; flag 1 too when a GL context can be made on
// the window), with every mode of {320x240, 640x480, 800x600, 1024x768} x {16, 32} and the
// renderers "OPENGL" (only with flag 1) and "OPEN MEDIA TOOLKIT" (always).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/render/OMediaRenderContext.h"
#include "toolkit/video/OMediaEngineFactory.h"

class OMediaWindow;
class OMediaGLRenderer;

// Card flag bits.
inline constexpr uint32_t omvcf_3DAcceleration = 1;
inline constexpr uint32_t omvcf_PrimaryDisplay = 4;

inline constexpr const char* omc_LinuxCardName = "Linux display";

struct OMediaVideoMode {
    int16_t width = 0, height = 0, depth = 0;  // pixels, pixels, bits
    bool operator==(const OMediaVideoMode&) const = default;
};

struct OMediaRendererDef {
    std::string name;
    omt_RendererKind kind = omt_RendererKind::Software;
};

struct OMediaVideoCard {
    std::string name;
    uint32_t flags = 0;
    std::vector<OMediaVideoMode> modes;
    std::vector<OMediaRendererDef> renderers;
};

class OMediaVideoEngine : public OMediaEngine {
public:
    /// Attaches itself to the window.
    explicit OMediaVideoEngine(OMediaWindow* window);
    ~OMediaVideoEngine() override;

    OMediaWindow* get_window() const { return mWindow; }
    void detach_window(OMediaWindow* window);

    // ---- cards
    /// Asks the machine again which cards there are; no card stays selected.
    void refresh_card_list();
    const std::vector<OMediaVideoCard>& get_video_cards() const { return mCards; }
    /// A card of get_video_cards(); false (nothing changed) for anything else.
    bool select_video_card(const OMediaVideoCard* card);
    const OMediaVideoCard* get_current_video_card() const;

    // ---- modes
    /// A mode of the current card: the window takes its size and the renderer draws at it.
    /// False (nothing changed) for a mode the card lacks.
    bool set_video_mode(const OMediaVideoMode& mode);
    const OMediaVideoMode& get_current_mode() const { return mMode; }

    // ---- renderers
    /// Those of the current card; empty without one.
    const std::vector<OMediaRendererDef>& get_renderers() const;
    /// Makes the renderer (kept when it is the one already drawing). False when it cannot be
    /// made; the window then has no renderer.
    bool select_renderer(const OMediaRendererDef& def);
    OMediaGLRenderer* get_renderer() const { return mRenderer.get(); }
    const std::string& get_renderer_name() const { return mRendererName; }

    /// Shows the window's frame; true when the display's refresh paced it.
    bool present();

    /// Tests: the cards refresh_card_list finds, in place of the machine's (null: the machine's).
    static void set_test_cards(const std::vector<OMediaVideoCard>* cards);
    /// The fixed mode list of the machine's card.
    static std::vector<OMediaVideoMode> standard_modes();

private:
    OMediaWindow* mWindow = nullptr;
    std::vector<OMediaVideoCard> mCards;
    long mCard = -1;
    OMediaVideoMode mMode{640, 480, 32};
    std::unique_ptr<OMediaGLRenderer> mRenderer;
    std::string mRendererName;
    int mGLProbe = -1;  // -1 not tried, 0 no GL window context, 1 one can be made
};
