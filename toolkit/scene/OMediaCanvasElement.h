// An element that shows a canvas. In a 2-D layer it is a picture in screen pixels (origin at the
// screen centre, y up) anchored at its top-left corner (the default) or its bottom-left corner.
// In a 3-D layer it is a camera-facing billboard of width x height world units centred on its
// position, or, with omcef_Polygon, a flat quad in its local x-y plane turned by its angles.
// The colour multiplies the canvas; its alpha makes the element translucent.
#pragma once
#include <cstdint>

#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaColor.h"
#include "toolkit/scene/OMediaElement.h"

// Flags word bits (the other bits are the game's and are kept as given).
inline constexpr uint32_t omcef_Polygon = 0x020;  ///< flat quad turned by the angles instead of a billboard

enum class omt_CanvasAnchor { TopLeft, BottomLeft };

class OMediaCanvasElement : public OMediaElement {
public:
    OMediaCanvasElement() : OMediaElement(omt_ElementKind::Canvas) {}

    /// The element holds a reference, so the canvas outlives its database while shown. Null: an
    /// untextured quad of the element's colour.
    void set_canvas(OMediaCanvas* canvas) { mCanvas = canvas; }
    OMediaCanvas* get_canvas() const { return mCanvas.get(); }

    // ---- drawing settings
    void set_size(float width, float height) { mWidth = width; mHeight = height; }
    float get_width() const { return mWidth; }
    float get_height() const { return mHeight; }
    void set_color(const OMediaFARGBColor& c) { mColor = c; }
    const OMediaFARGBColor& get_color() const { return mColor; }
    /// Blend factors (omt_BlendFactor); values outside 0..7 are clamped. (1, 0) with full alpha is opaque.
    void set_blend(int src, int dest);
    int get_blend_src() const { return mBlendSrc; }
    int get_blend_dest() const { return mBlendDest; }
    /// 2-D layers draw pictures of greater depth first (behind); equal depths in link order.
    void set_depth(float d) { mDepth = d; }
    float get_depth() const { return mDepth; }
    void set_anchor(omt_CanvasAnchor a) { mAnchor = a; }
    omt_CanvasAnchor get_anchor() const { return mAnchor; }
    void set_flags(uint32_t f) { mFlags = f; }
    uint32_t get_flags() const { return mFlags; }
    /// The drawing-mode word and the two mode values the game sets (stored as given).
    void set_draw_mode(uint32_t m) { mDrawMode = m; }
    uint32_t get_draw_mode() const { return mDrawMode; }
    void set_mode_values(int a, int b) { mModeA = a; mModeB = b; }
    int get_mode_value_a() const { return mModeA; }
    int get_mode_value_b() const { return mModeB; }
    /// Back to the settings of a new element (canvas, position and id are kept).
    void reset_drawing();

private:
    omt_Ref<OMediaCanvas> mCanvas;
    float mWidth = 0, mHeight = 0;
    OMediaFARGBColor mColor;
    int mBlendSrc = omblendfc_One, mBlendDest = omblendfc_Zero;
    float mDepth = 0;
    omt_CanvasAnchor mAnchor = omt_CanvasAnchor::TopLeft;
    uint32_t mFlags = 0;
    uint32_t mDrawMode = 0;
    int mModeA = 0, mModeB = 0;
};
