// A layer of a world: drawn back to front in link order with its own flags, background, fog,
// far plane, matrix and fill mode.
#pragma once
#include <cstdint>

class OMediaWorld;

// Flag word bits.
inline constexpr uint32_t omlf_ClearColor = 0x001;   ///< clear the colour to the background first
inline constexpr uint32_t omlf_ClearDepth = 0x002;
inline constexpr uint32_t omlf_Visible = 0x004;      ///< the layer is drawn at all
inline constexpr uint32_t omlf_DepthTest = 0x008;
inline constexpr uint32_t omlf_DepthWrite = 0x010;
inline constexpr uint32_t omlf_Lighting = 0x020;
inline constexpr uint32_t omlf_CullBackFaces = 0x080;
inline constexpr uint32_t omlf_2D = 0x100;           ///< pictures in screen pixels, origin at the centre, y up
inline constexpr uint32_t omlf_OwnMatrix = 0x200;    ///< matrix replaces the camera rotation; camera does not move it
// Second flag word bits.
inline constexpr uint32_t omlf2_Bilinear = 0x20;     ///< textures filtered bilinearly (else nearest)

// Fill modes.
inline constexpr int omfm_Solid = 0;
inline constexpr int omfm_Wire = 1;
inline constexpr int omfm_Points = 2;

struct OMediaRGBColor {
    float r = 0, g = 0, b = 0, a = 1;
};

class OMediaLayer {
public:
    explicit OMediaLayer(OMediaWorld* world = nullptr);  ///< appended to the world's layers
    ~OMediaLayer();
    OMediaLayer(const OMediaLayer&) = delete;
    OMediaLayer& operator=(const OMediaLayer&) = delete;

    uint32_t flags = omlf_Visible;
    uint32_t flags2 = 0;
    OMediaRGBColor background;          ///< the clear colour of omlf_ClearColor
    float far_plane = 1000.0f;          // world units
    bool fog_on = false;                ///< linear fog between fog_start and fog_end (eye distance)
    OMediaRGBColor fog_color;
    float fog_start = 0, fog_end = 1000.0f;
    int fill_mode = omfm_Solid;
    float scale_2d = 1.0f;              ///< 2-D layers: screen pixels per unit
    float depth_2d = 0.0f;              ///< 2-D layers: depth added to every picture's own depth

    /// Row-major 4x4 (column vectors); identity by default. With omlf_OwnMatrix its rotation part
    /// is the camera's rotation for this layer; other layers do not use it.
    void set_matrix(const float m[16]);
    const float* matrix() const { return mMatrix; }

    OMediaWorld* getworld() const { return mWorld; }
    void detach() { mWorld = nullptr; }

private:
    OMediaWorld* mWorld = nullptr;
    float mMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
