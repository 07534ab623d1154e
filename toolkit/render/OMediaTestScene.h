// Test support (tests and benchmarks only): a small scene that shows every kind of thing the
// renderer draws, with known colours and places, and helpers to look at captured pixels.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/scene/OMedia3DShapeElement.h"
#include "toolkit/scene/OMediaCanvasElement.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/scene/OMediaLight.h"
#include "toolkit/scene/OMediaSceneMath.h"
#include "toolkit/scene/OMediaViewPort.h"
#include "toolkit/scene/OMediaWorld.h"

struct TestRGB {
    int r = 0, g = 0, b = 0;
};

inline TestRGB PixelAt(const OMediaCanvas& c, int x, int y)
{
    const uint32_t p = c.get_pixel(x, y);
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

inline TestRGB PixelAt(const omt_Ref<OMediaCanvas>& c, int x, int y) { return PixelAt(*c, x, y); }

inline bool Near(const TestRGB& a, const TestRGB& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

/// Mean absolute difference of the colour channels of two pictures of the same size (255 when
/// the sizes differ).
inline double MeanDifference(const OMediaCanvas& a, const OMediaCanvas& b)
{
    if (a.get_width() != b.get_width() || a.get_height() != b.get_height() || a.get_width() == 0)
        return 255;
    double sum = 0;
    for (int y = 0; y < a.get_height(); ++y)
        for (int x = 0; x < a.get_width(); ++x) {
            const TestRGB p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return sum / (3.0 * a.get_width() * a.get_height());
}

inline double MeanDifference(const omt_Ref<OMediaCanvas>& a, const omt_Ref<OMediaCanvas>& b)
{
    return MeanDifference(*a, *b);
}

/// A grass-green checkerboard of 8-pixel squares, `size` pixels a side: the benchmarks' ground.
inline omt_Ref<OMediaCanvas> GrassCanvas(int size)
{
    auto c = omt_MakeRef<OMediaCanvas>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            c->set_pixel(x, y, ((x / 8 + y / 8) & 1) ? 0xFF30A030u : 0xFF208020u);
    return c;
}

inline omt_Ref<OMediaCanvas> SolidCanvas(int w, int h, uint32_t argb)
{
    auto c = omt_MakeRef<OMediaCanvas>(w, h);
    c->fill(argb);
    return c;
}

inline omt_Ref<OMedia3DMaterial> UnlitMaterial(const OMediaFARGBColor& color, OMediaCanvas* texture = nullptr)
{
    auto m = omt_MakeRef<OMedia3DMaterial>();
    m->set_color(color);
    m->set_light_mode(om3dlm_Unlit);
    m->set_texture(texture);
    return m;
}

/// The scene's pieces, placed for a camera at the origin looking along +z:
/// - sky layer: an inward box whose +z face is blue, -z yellow, +x cyan, -x magenta, +y and -y grey;
/// - world layer: a lit cube of edge 100 at (0, 0, 400) with a checker texture, lit head-on by a
///   white directional light; a white unlit wall facing the camera at z = 1500 up and to the
///   right; a red sprite billboard 60 x 60 at (-150, 0, 400);
/// - 2-D layer: a green 40 x 20 picture anchored bottom-left at the bottom-left corner, and a
///   white 8 x 8 "glyph" at the top-left corner plus (10, 10).
struct TestSceneParts {
    static constexpr float kFogStart = 500, kFogEnd = 2500;

    omt_Ref<OMediaCanvas> checker, red, green, white;
    omt_Ref<OMedia3DShape> skyShape, cubeShape, wallShape;
    omt_Ref<OMedia3DMaterial> cubeMaterial, wallMaterial;
    omt_Ref<OMedia3DMaterial> skyMaterials[6];

    OMedia3DShapeElement skyBox, cube, wall;
    OMediaCanvasElement sprite, picture, glyph;
    OMediaLight sun;

    /// The world layer gets lighting and linear fog from 500 to 2500 toward grey 0x40.
    void build(OMediaWorld& world, OMediaLayer& sky, OMediaLayer& main, OMediaLayer& flat, int width, int height)
    {
        main.flags |= omlf_Lighting;
        main.fog_on = true;
        main.fog_start = kFogStart;
        main.fog_end = kFogEnd;
        main.fog_color = {0x40 / 255.0f, 0x40 / 255.0f, 0x40 / 255.0f, 1};

        // Sky: an inward box (faces seen from inside are back faces, so two-sided materials).
        skyShape = omt_MakeRef<OMedia3DShape>();
        skyShape->make_cube(2000);
        const OMediaFARGBColor faceColors[6] = {{1, 1, 1, 0}, {1, 0, 0, 1}, {1, 1, 0, 1},
                                                {1, 0, 1, 1}, {1, 0.5f, 0.5f, 0.5f}, {1, 0.5f, 0.5f, 0.5f}};
        for (int i = 0; i < 6; ++i) {
            skyMaterials[i] = UnlitMaterial(faceColors[i]);
            skyMaterials[i]->set_flags(om3dmf_TwoSided);
            skyShape->polygons()[size_t(i)].set_material(skyMaterials[i]);
        }
        skyBox.set_shape(skyShape);
        skyBox.link(&world);
        skyBox.link_layer(&sky);

        checker = omt_MakeRef<OMediaCanvas>(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                checker->set_pixel(x, y, ((x / 4 + y / 4) & 1) ? 0xFFFFFFFFu : 0xFF808080u);
        cubeMaterial = omt_MakeRef<OMedia3DMaterial>();
        cubeMaterial->set_color({1, 1, 1, 1}, 0, 1, 0, 0);
        cubeMaterial->set_light_mode(om3dlm_Flat);
        cubeMaterial->set_texture(checker);
        cubeShape = omt_MakeRef<OMedia3DShape>();
        cubeShape->make_cube(100);
        cubeShape->set_material(cubeMaterial);
        cube.set_shape(cubeShape);
        cube.place(0, 0, 400);
        cube.link(&world);
        cube.link_layer(&main);

        wallMaterial = UnlitMaterial({1, 1, 1, 1});
        wallShape = omt_MakeRef<OMedia3DShape>();
        wallShape->make_cube(400);
        wallShape->set_material(wallMaterial);
        wall.set_shape(wallShape);
        wall.place(900, 500, 1500 + 200);  // front face at z = 1500
        wall.link(&world);
        wall.link_layer(&main);

        sun.set_type(omlt_Directional);  // shines along +z, onto the cube's front
        sun.set_diffuse({1, 1, 1, 1});
        sun.set_ambient({1, 0, 0, 0});
        sun.link(&world);
        sun.link_layer(&main);

        red = SolidCanvas(16, 16, 0xFFFF0000u);
        sprite.set_canvas(red);
        sprite.set_size(60, 60);
        sprite.set_blend(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
        sprite.place(-150, 0, 400);
        sprite.link(&world);
        sprite.link_layer(&main);

        green = SolidCanvas(40, 20, 0xFF00FF00u);
        picture.set_canvas(green);
        picture.set_size(40, 20);
        picture.set_anchor(omt_CanvasAnchor::BottomLeft);
        picture.place(-width / 2.0f, -height / 2.0f, 0);
        picture.link(&world);
        picture.link_layer(&flat);

        white = SolidCanvas(8, 8, 0xFFFFFFFFu);
        glyph.set_canvas(white);
        glyph.set_size(8, 8);
        glyph.set_blend(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
        glyph.place(-width / 2.0f + 10, height / 2.0f - 10, 0);
        glyph.link(&world);
        glyph.link_layer(&flat);
    }
};

/// The sky matrix the game builds for camera angles: the camera's own rotation.
inline void TurnSkyWithCamera(OMediaLayer& sky, const OMediaElement& camera)
{
    const OMediaRotation r = OMediaRotation::from_angles(camera.anglex, camera.angley, camera.anglez);
    const float m[16] = {r.m[0], r.m[1], r.m[2], 0, r.m[3], r.m[4], r.m[5], 0, r.m[6], r.m[7], r.m[8], 0, 0, 0, 0, 1};
    sky.set_matrix(m);
}

/// The parts in a world of their own: a sky layer (own matrix, cleared black), a world layer
/// (depth, culling) and a 2-D layer, seen by `camera`.
struct TestScene : TestSceneParts {
    OMediaWorld world;
    OMediaLayer sky{&world};
    OMediaLayer main{&world};
    OMediaLayer hud{&world};
    OMediaViewPort camera;

    TestScene(int width, int height)
    {
        sky.flags = 0x287;
        sky.far_plane = 1000000.0f;
        main.flags = 0x9C;
        main.far_plane = 15000.0f;
        hud.flags = 0x184;
        camera.link(&world);
        camera.set_bounds({0, 0, width, height});
        build(world, sky, main, hud, width, height);
    }
    ~TestScene()
    {
        // The parts go after the world (base first in, last out): let them leave it first.
        for (OMediaElement* e : std::initializer_list<OMediaElement*>{&skyBox, &cube, &wall, &sprite, &picture, &glyph, &sun})
            e->unlink();
    }

    void turn_sky_with_camera() { TurnSkyWithCamera(sky, camera); }
};
