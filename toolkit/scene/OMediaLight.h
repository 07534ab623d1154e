// A light of a 3-D layer: point, directional or spot. It sits at the element's position and
// shines along the element's forward axis (local +z turned by Ry * Rx * Rz). It lights only
// materials whose light mode is not 0, and only while its layer has omlf_Lighting.
#pragma once
#include "toolkit/assets/OMediaColor.h"
#include "toolkit/scene/OMediaElement.h"

enum omt_LightType : int {
    omlt_Directional = 0,
    omlt_Point = 1,
    omlt_Spot = 2,
};

class OMediaLight : public OMediaElement {
public:
    OMediaLight() : OMediaElement(omt_ElementKind::Light) {}

    void set_type(int t) { mType = t; }  ///< omt_LightType
    int get_type() const { return mType; }
    void set_diffuse(const OMediaFARGBColor& c) { mDiffuse = c; }
    void set_specular(const OMediaFARGBColor& c) { mSpecular = c; }
    void set_ambient(const OMediaFARGBColor& c) { mAmbient = c; }
    const OMediaFARGBColor& get_diffuse() const { return mDiffuse; }
    const OMediaFARGBColor& get_specular() const { return mSpecular; }
    const OMediaFARGBColor& get_ambient() const { return mAmbient; }
    /// Point and spot lights reach no farther than the range (world units).
    void set_range(float r) { mRange = r; }
    float get_range() const { return mRange; }
    void set_constant_attenuation(float a) { mConstant = a; }
    float get_constant_attenuation() const { return mConstant; }
    void set_spot_cutoff(float degrees) { mCutoff = degrees; }  ///< half angle of a spot's cone
    float get_spot_cutoff() const { return mCutoff; }

private:
    int mType = omlt_Point;
    OMediaFARGBColor mDiffuse{1, 1, 1, 1};
    OMediaFARGBColor mSpecular{1, 1, 1, 1};
    OMediaFARGBColor mAmbient{1, 0, 0, 0};
    float mRange = 10000.0f;
    float mConstant = 1.0f;
    float mCutoff = 45.0f;
};
