/*
 * Limits blend factors to the known range and restores the drawing defaults.
 */
#include "toolkit/scene/OMediaCanvasElement.h"

namespace {
int clampFactor(int f) { return f < 0 ? 0 : (f >= omblendfc_Count ? omblendfc_Count - 1 : f); }
}  // namespace

void OMediaCanvasElement::set_blend(int src, int dest)
{
    mBlendSrc = clampFactor(src);
    mBlendDest = clampFactor(dest);
}

// These values repeat the member initialisers in the class, so a default changed in one place must
// change in both.
void OMediaCanvasElement::reset_drawing()
{
    mWidth = mHeight = 0;
    mColor = OMediaFARGBColor();
    mBlendSrc = omblendfc_One;
    mBlendDest = omblendfc_Zero;
    mDepth = 0;
    mAnchor = omt_CanvasAnchor::TopLeft;
    mFlags = 0;
    mDrawMode = 0;
    mModeA = mModeB = 0;
}
