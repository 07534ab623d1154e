// A layer of a world: drawn back to front in link order with its own flags, fog and matrix.
#pragma once
#include <cstdint>

class OMediaWorld;

// Flag word bits.
inline constexpr uint32_t omlf_ClearColor = 0x001;
inline constexpr uint32_t omlf_ClearDepth = 0x002;
inline constexpr uint32_t omlf_Visible = 0x004;
inline constexpr uint32_t omlf_DepthTest = 0x008;
inline constexpr uint32_t omlf_DepthWrite = 0x010;
inline constexpr uint32_t omlf_Lighting = 0x020;
inline constexpr uint32_t omlf_CullBackFaces = 0x080;
inline constexpr uint32_t omlf_2D = 0x100;
inline constexpr uint32_t omlf_OwnMatrix = 0x200;  ///< matrix replaces the camera rotation; camera does not move it
// Second flag word bits.
inline constexpr uint32_t omlf2_Bilinear = 0x20;

struct OMediaRGBColor {
    float r = 0, g = 0, b = 0;
};

class OMediaLayer {
public:
    explicit OMediaLayer(OMediaWorld* world = nullptr);  ///< appended to the world's layers
    ~OMediaLayer();
    OMediaLayer(const OMediaLayer&) = delete;
    OMediaLayer& operator=(const OMediaLayer&) = delete;

    uint32_t flags = omlf_Visible;
    uint32_t flags2 = 0;
    OMediaRGBColor background;
    float far_plane = 1000.0f;
    bool fog_on = false;
    OMediaRGBColor fog_color;
    float fog_start = 0, fog_end = 1000.0f;
    int fill_mode = 0;  ///< 0 solid, 1 wire, 2 points

    /// Row-major 4x4; identity by default.
    void set_matrix(const float m[16]);
    const float* matrix() const { return mMatrix; }

    OMediaWorld* getworld() const { return mWorld; }
    void detach() { mWorld = nullptr; }

private:
    OMediaWorld* mWorld = nullptr;
    float mMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
