// How a polygon is drawn: colour, optional texture canvas, blend pair, light mode and the
// switch before it, flags word, and the period of an animated texture.
#pragma once
#include <cstdint>

#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaColor.h"
#include "toolkit/assets/OMediaDBObject.h"

// Blend factors (source and destination). (6, 7) ordinary transparency, (6, 1) additive,
// (1, 0) opaque, (2, 0) multiply.
enum omt_BlendFactor : int {
    omblendfc_Zero = 0,
    omblendfc_One = 1,
    omblendfc_DstColor = 2,
    omblendfc_InvDstColor = 3,
    omblendfc_SrcColor = 4,
    omblendfc_InvSrcColor = 5,
    omblendfc_SrcAlpha = 6,
    omblendfc_InvSrcAlpha = 7,
};
inline constexpr int omblendfc_Count = 8;

// Material flags word.
inline constexpr uint32_t om3dmf_Blending = 0x1;  ///< draw with the blend pair (else opaque)
inline constexpr uint32_t om3dmf_TwoSided = 0x2;  ///< both sides drawn

// Light modes: 0 not lit (colour and texture as they are), 1 and 2 lit by the layer's lights.
inline constexpr int om3dlm_Unlit = 0;
inline constexpr int om3dlm_Flat = 1;
inline constexpr int om3dlm_Smooth = 2;

class OMedia3DMaterial : public OMediaDBObject {
public:
    omt_FourCC db_type() const override { return ommt_Material; }

    // ---- colour. The four weights say how the colour feeds a lit material's ambient, diffuse,
    // specular and emissive terms; an unlit material uses the colour as it is.
    const OMediaFARGBColor& get_color() const { return mColor; }
    void set_color(const OMediaFARGBColor& c) { mColor = c; }
    void set_color(const OMediaFARGBColor& c, float ambient, float diffuse, float specular, float emission)
    {
        mColor = c;
        mWeights[0] = ambient;
        mWeights[1] = diffuse;
        mWeights[2] = specular;
        mWeights[3] = emission;
    }
    const float* get_color_weights() const { return mWeights; }  ///< ambient, diffuse, specular, emission

    // ---- texture (null: untextured)
    OMediaCanvas* get_texture() const { return mTexture.get(); }
    void set_texture(OMediaCanvas* canvas) { mTexture = canvas; }

    // ---- blending
    int get_blend_src() const { return mBlendSrc; }
    int get_blend_dest() const { return mBlendDest; }
    /// Values outside 0..7 are clamped into range.
    void set_blend(int src, int dest);

    // ---- light mode and the switch before it (the game toggles the switch 0/1)
    int get_mode_setting() const { return mModeSetting; }
    void set_mode_setting(int v) { mModeSetting = v; }
    int get_light_mode() const { return mLightMode; }
    void set_light_mode(int v) { mLightMode = v; }

    // ---- flags word (om3dmf_*)
    uint32_t get_flags() const { return mFlags; }
    void set_flags(uint32_t f) { mFlags = f; }

    // ---- seconds per frame of an animated texture (0: the game's default)
    float get_anim_period() const { return mAnimPeriod; }
    void set_anim_period(float s) { mAnimPeriod = s; }

private:
    OMediaFARGBColor mColor;
    float mWeights[4] = {1, 1, 0, 0};
    omt_Ref<OMediaCanvas> mTexture;
    int mBlendSrc = omblendfc_One, mBlendDest = omblendfc_Zero;
    int mModeSetting = 1;
    int mLightMode = om3dlm_Flat;
    uint32_t mFlags = 0;
    float mAnimPeriod = 0;
};
