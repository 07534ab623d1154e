// One full frame of a game-like scene on the toolkit's renderer, headless on the software device:
// a sky box, lit and fogged terrain, a walking morph-animated figure with a blended shadow,
// 0 / 50 / 200 blended sprites and a line of HUD text. An iteration is one loop pass (the
// world's logic, the figure's walk) plus the frame and glFinish; the logic-only variant runs the
// same pass without drawing. Both report what the pass allocates once warm.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/AllocationCount.h"
#include "toolkit/assets/OMedia3DMorphAnimDef.h"
#include "toolkit/render/OMediaGLRenderer.h"
#include "toolkit/render/OMediaTestScene.h"
#include "toolkit/scene/OMedia3DMorphAnim.h"

namespace {
// Holds one run's whole scene, built by the constructor and stepped by logic(). The world is
// declared first, so it exists before the layers take its address and outlives the elements linked
// to it. A built scene must not be copied or moved, as the layers were given the address of this
// world.
struct FrameScene {
    OMediaWorld world;
    OMediaLayer sky{&world};
    OMediaLayer main{&world};
    OMediaLayer hud{&world};
    OMediaViewPort camera;
    omt_Ref<OMediaCanvas> groundTexture, skyTexture, spriteCanvas, shadowCanvas;
    std::vector<omt_Ref<OMediaCanvas>> font;
    omt_Ref<OMedia3DMaterial> groundMaterial, skyMaterial, figureMaterial;
    omt_Ref<OMedia3DShape> terrain, skyBox, figure;
    omt_Ref<OMedia3DMorphAnimDef> walk;
    OMedia3DShapeElement terrainElement, skyElement;
    OMedia3DMorphAnim figureElement;
    OMediaCanvasElement shadow;
    OMediaLight sun;
    // Sized once and not resized afterwards: the elements are linked to the world in place, and
    // growing the vector would move them to new addresses.
    std::vector<OMediaCanvasElement> sprites = std::vector<OMediaCanvasElement>(200);
    std::vector<OMediaCanvasElement> text = std::vector<OMediaCanvasElement>(91);
    float walked = 0;

    FrameScene(int w, int h, int spriteCount)
    {
        // Only the sky layer clears the colour. The main layer clears depth alone, which keeps the
        // sky's pixels behind the terrain, and the HUD clears nothing.
        sky.flags = omlf_ClearColor | omlf_ClearDepth | omlf_Visible | omlf_OwnMatrix;
        main.flags = omlf_ClearDepth | omlf_Visible | omlf_DepthTest | omlf_DepthWrite | omlf_Lighting | omlf_CullBackFaces;
        main.far_plane = 6000;
        main.fog_on = true;
        // Fog is complete at 5000, short of the far plane at 6000, so geometry fades out before
        // the plane cuts it off.
        main.fog_start = 1500;
        main.fog_end = 5000;
        main.fog_color.r = 0.5f;
        main.fog_color.g = 0.6f;
        main.fog_color.b = 0.8f;
        hud.flags = omlf_2D | omlf_Visible;
        camera.link(&world);
        camera.set_bounds({0, 0, w, h});
        camera.place(0, 250, -300);
        // Angles count 16384 to a full turn, and the mask wraps a negative one into that range:
        // -700 becomes 15684, a tilt of about 15 degrees.
        camera.set_angles(-700 & 0x3FFF, 0, 0);

        skyTexture = SolidCanvas(16, 16, 0xFF6080C0u);
        skyMaterial = UnlitMaterial({1, 1, 1, 1}, skyTexture);
        // Adds to the flags the helper left set instead of replacing them; two-sided faces also
        // show from inside the box.
        skyMaterial->set_flags(skyMaterial->get_flags() | om3dmf_TwoSided);
        skyBox = omt_MakeRef<OMedia3DShape>();
        skyBox->make_cube(100);
        skyBox->set_material(skyMaterial);
        skyElement.set_shape(skyBox);
        skyElement.place(0, 0, 0);
        skyElement.link(&world);
        skyElement.link_layer(&sky);

        // 70 x 70 cells of two triangles: 9,800 lit, textured, fogged triangles.
        groundTexture = GrassCanvas(64);
        groundMaterial = omt_MakeRef<OMedia3DMaterial>();
        groundMaterial->set_texture(groundTexture);
        groundMaterial->set_light_mode(om3dlm_Smooth);
        terrain = omt_MakeRef<OMedia3DShape>();
        const int n = 70;
        const float cell = 60;
        // Makes 71 vertices a side, one more than the cells, with x from -2100 to 2100 and z from
        // -600 to 3600. Heights stay within 20 of zero, which the shadow's height in logic()
        // relies on.
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x)
                terrain->vertices().push_back(
                    {(x - n / 2) * cell, 20 * std::sin(float(x) * 0.4f) * std::cos(float(z) * 0.3f), z * cell - 600, 1});
        // Index of a vertex in the order pushed above, row by row: at(2, 1) is 1 * 71 + 2 = 73.
        auto at = [&](int x, int z) { return uint32_t(z * (n + 1) + x); };
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                // A cell spans a quarter of the texture. In x, cell 3 ends at u = 1 and cell 4
                // restarts at 0 on the same vertices, which works because the coordinates belong
                // to polygon corners.
                const float u0 = float(x % 4) / 4, u1 = u0 + 0.25f, v0 = float(z % 4) / 4, v1 = v0 + 0.25f;
                OMedia3DPolygon a, b;
                // Both triangles share the diagonal from (x, z + 1) to (x + 1, z) and wind the
                // same way. The main layer culls back faces, so turning one round would leave
                // holes.
                a.corners = {{at(x, z + 1), u0, v0}, {at(x + 1, z + 1), u1, v0}, {at(x + 1, z), u1, v1}};
                b.corners = {{at(x, z + 1), u0, v0}, {at(x + 1, z), u1, v1}, {at(x, z), u0, v1}};
                for (OMedia3DPolygon* p : {&a, &b}) {
                    p->set_material(groundMaterial);
                    terrain->polygons().push_back(*p);
                }
            }
        // Normals and bounds come from the finished geometry, so this has to follow the loops.
        terrain->compute_normals();
        terrain->compute_bounds();
        terrainElement.set_shape(terrain);
        terrainElement.link(&world);
        terrainElement.link_layer(&main);

        sun.set_type(omlt_Directional);
        sun.set_angles(4096 + 2048, 1024, 0);
        sun.link(&world);
        sun.link_layer(&main);

        // The figure: a sphere whose walk breathes between a tall and a wide frame.
        figureMaterial = omt_MakeRef<OMedia3DMaterial>();
        figureMaterial->set_color({1, 1, 0.8f, 0.3f});
        figureMaterial->set_light_mode(om3dlm_Smooth);
        figure = omt_MakeRef<OMedia3DShape>();
        figure->make_sphere(40, 10, 16);
        figure->set_material(figureMaterial);
        walk = omt_MakeRef<OMedia3DMorphAnimDef>();
        walk->set_vertex_count(uint32_t(figure->vertices().size()));
        walk->set_shape(figure);
        OMedia3DMorphSequence seq;
        seq.frames_per_second = 8;
        // Width scales by s and height by 1 / s: at 0.8 a vertex (10, 10, 0) becomes (8, 12.5, 0),
        // the tall frame, and 1.2 gives the wide one. Each frame keeps the figure's vertex count
        // and order, as morphing needs.
        for (float s : {1.0f, 0.8f, 1.0f, 1.2f}) {
            OMedia3DMorphFrame f;
            for (const OMedia3DVector& v : figure->vertices())
                f.vertices.push_back({v.x * s, v.y / s, v.z * s, 1});
            seq.frames.push_back(f);
        }
        walk->sequences().push_back(seq);
        figureElement.set_shape(figure);
        figureElement.set_anim_def(walk);
        figureElement.set_time_based(true);
        figureElement.place(0, 60, 400);
        figureElement.link(&world);
        figureElement.link_layer(&main);

        shadowCanvas = SolidCanvas(16, 16, 0xFF606060u);
        shadow.set_canvas(shadowCanvas);
        shadow.set_size(90, 90);
        shadow.set_flags(omcef_Polygon);
        // Multiplies what is already drawn by the canvas colour: grey 0x60 is 96 / 255, which
        // leaves about 38% of the ground's brightness.
        shadow.set_blend(omblendfc_DstColor, omblendfc_Zero);
        shadow.set_angles(4096, 0, 0);  // lying on the ground
        shadow.link(&world);
        shadow.link_layer(&main);

        spriteCanvas = SolidCanvas(32, 32, 0xC0FF8000u);
        for (size_t i = 0; i < sprites.size(); ++i) {
            OMediaCanvasElement& s = sprites[i];
            s.set_canvas(spriteCanvas);
            s.set_size(40, 40);
            s.set_blend(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
            // Rows of 20, 70 apart, each row 160 deeper: sprite 45 stands at x = (5 - 10) * 70 =
            // -350, z = 200 + 2 * 160 = 520. The cast to int comes before the subtraction because
            // an unsigned value would wrap below zero.
            s.place(float(int(i % 20) - 10) * 70, 50, 200 + float(i / 20) * 160);
            s.link(&world);
            s.link_layer(&main);
            // All 200 sprites stay linked in each variant; the count only decides how many are
            // shown.
            if (int(i) >= spriteCount)
                s.hide();
        }

        // A font of 64 distinct 8 x 10 glyphs and 91 characters of it on screen.
        for (int g = 0; g < 64; ++g) {
            auto c = omt_MakeRef<OMediaCanvas>(8, 10);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 8; ++x)
                    c->set_pixel(x, y, ((x * 7 + y * 3 + g) % 5) < 2 ? 0xFFFFFFFFu : 0x00000000u);
            font.push_back(c);
        }
        for (size_t i = 0; i < text.size(); ++i) {
            OMediaCanvasElement& t = text[i];
            // 13 and 64 share no factor, so the first 64 characters use each glyph once before any
            // repeats.
            t.set_canvas(font[(i * 13) % font.size()]);
            t.set_blend(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
            // The origin is the middle of the view with y upwards, so text starts at the top left.
            // Thirty characters fill a line; the 91st begins a fourth.
            t.place(-w / 2.0f + 4 + float(i % 30) * 9, h / 2.0f - 4 - float(i / 30) * 12, 0);
            t.link(&world);
            t.link_layer(&hud);
        }
    }

    // One loop pass of logic: the world's elements and the figure's walk in a circle.
    void logic()
    {
        world.update_logic(1000.0f / 60);
        walked += 0.02f;
        figureElement.place(200 * std::sin(walked), 60, 500 + 200 * std::cos(walked));
        // 2608 is about 16384 / (2 * pi), turning radians into angle units, so the figure turns
        // once per lap.
        figureElement.set_angles(0, int(walked * 2608) & 0x3FFF, 0);
        // Follows the figure's new position, so it must come after the place() above. Height 22
        // clears the terrain's highest possible bump of 20.
        shadow.place(figureElement.x, 22, figureElement.z);
    }
};

// Argument 0: the build (0 hardware at 640 x 480, 1 software at 320 x 240); 1: sprites shown.
void BM_SceneFrame(benchmark::State& state)
{
    const bool software = state.range(0) != 0;
    const int w = software ? 320 : 640, h = software ? 240 : 480;
    // The first argument changes only the frame size; the renderer kind is the same for both
    // values. Declared before the scene, the renderer is destroyed after it.
    auto renderer = OMediaGLRenderer::create(omt_RendererKind::Software, omc_SoftwareRendererName, nullptr, w, h);
    if (!renderer) {
        state.SkipWithError("no software device");
        return;
    }
    FrameScene scene(w, h, int(state.range(1)));
    for (int i = 0; i < 10; ++i) {  // warm: textures and buffers made
        scene.logic();
        renderer->render_world(&scene.world, &scene.camera);
        renderer->finish();
    }
    // Read after the warm-up, so the scene's construction and first-use allocations stay out of
    // the per-frame figures.
    const long before = sAllocations.load(), driverBefore = sDriverAllocations.load();
    for (auto _ : state) {
        scene.logic();
        renderer->render_world(&scene.world, &scene.camera);
        renderer->finish();
    }
    const double it = double(state.iterations());
    state.counters["allocs_per_frame"] = double(sAllocations.load() - before) / it;
    state.counters["driver_allocs_per_frame"] = double(sDriverAllocations.load() - driverBefore) / it;
    state.counters["triangles"] = double(renderer->triangles_drawn());
}
BENCHMARK(BM_SceneFrame)->ArgNames({"software", "sprites"})
    ->ArgsProduct({{0, 1}, {0, 50, 200}})
    ->Unit(benchmark::kMillisecond);

// Takes the same arguments as BM_SceneFrame, so its runs pair up with those and the difference is
// the cost of drawing.
void BM_SceneLogic(benchmark::State& state)
{
    const bool software = state.range(0) != 0;
    FrameScene scene(software ? 320 : 640, software ? 240 : 480, int(state.range(1)));
    for (int i = 0; i < 10; ++i)
        scene.logic();
    const long before = sAllocations.load();
    for (auto _ : state)
        scene.logic();
    state.counters["allocs_per_frame"] = double(sAllocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_SceneLogic)->ArgNames({"software", "sprites"})
    ->ArgsProduct({{0, 1}, {0, 50, 200}})
    ->Unit(benchmark::kMicrosecond);
}  // namespace
