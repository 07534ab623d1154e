// One frame of the software renderer ("OPEN MEDIA TOOLKIT" on EGL's software device): 20,000
// textured, lit and fogged triangles, 200 blended sprite billboards and 250 glyphs, at the two
// modes of the game.
#include <benchmark/benchmark.h>

#include "bench/AllocationCount.h"
#include "toolkit/render/OMediaGLRenderer.h"
#include "toolkit/render/OMediaTestScene.h"

namespace {
// Builds a fixed scene of ground, sprites and glyphs on three layers of one world, and times how
// long the software renderer takes to draw it. BM_SoftwareFrame creates the renderer, builds the
// scene at the same size, hides the parts its third argument leaves out, draws one untimed frame
// and then times the rest. The world is the first member, so it is destroyed after the layers and
// elements linked to it.
struct BenchScene {
    OMediaWorld world;
    OMediaLayer sky{&world};
    OMediaLayer main{&world};
    OMediaLayer text{&world};
    OMediaViewPort camera;
    omt_Ref<OMediaCanvas> ground, spriteCanvas, glyphCanvas;
    omt_Ref<OMedia3DMaterial> groundMaterial;
    omt_Ref<OMedia3DShape> terrain;
    OMedia3DShapeElement terrainElement;
    OMediaLight sun;
    // Both vectors get their full size here and never grow, so the elements stay at the addresses
    // they had when they were linked.
    std::vector<OMediaCanvasElement> sprites = std::vector<OMediaCanvasElement>(200);
    std::vector<OMediaCanvasElement> glyphs = std::vector<OMediaCanvasElement>(250);

    BenchScene(int w, int h)
    {
        sky.flags = 0x287;
        main.flags = 0x9C | omlf_Lighting;
        main.far_plane = 8000;
        main.fog_on = true;
        main.fog_start = 1000;
        // The far edge of the ground lies 4200 units ahead of the camera in z, between the start
        // and end of the fog, so the fog has ground to work on.
        main.fog_end = 6000;
        text.flags = 0x184;
        camera.link(&world);
        camera.set_bounds({0, 0, w, h});
        camera.place(0, 300, -200);
        // The mask wraps a negative angle into 0 to 16383: -800 becomes 15584.
        camera.set_angles(-800 & 0x3FFF, 0, 0);  // looking down onto the ground a little

        // 100 x 100 cells of two triangles each: 20,000 textured triangles filling the view.
        ground = GrassCanvas(64);
        groundMaterial = omt_MakeRef<OMedia3DMaterial>();
        groundMaterial->set_texture(ground);
        groundMaterial->set_light_mode(om3dlm_Flat);
        terrain = omt_MakeRef<OMedia3DShape>();
        const int n = 100;
        const float cell = 40;
        // 101 x 101 vertices, row by row along z, with x from -2000 to 2000 and z from 0 to 4000.
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x)
                terrain->vertices().push_back({(x - n / 2) * cell, 0, z * cell, 1});
        // Must match the order in which the vertices were pushed: at(3, 2) is 2 * 101 + 3 = 205.
        auto at = [&](int x, int z) { return uint32_t(z * (n + 1) + x); };
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                OMedia3DPolygon a, b;
                // The two triangles share the diagonal from (x, z + 1) to (x + 1, z). Texture
                // coordinates belong to the corners, so neighbouring cells can share vertices
                // while each cell shows the whole texture.
                a.corners = {{at(x, z + 1), 0, 0}, {at(x + 1, z + 1), 1, 0}, {at(x + 1, z), 1, 1}};
                b.corners = {{at(x, z + 1), 0, 0}, {at(x + 1, z), 1, 1}, {at(x, z), 0, 1}};
                for (OMedia3DPolygon* p : {&a, &b}) {
                    p->set_normal({0, 1, 0});
                    p->set_material(groundMaterial);
                    terrain->polygons().push_back(*p);
                }
            }
        terrain->compute_bounds();
        terrainElement.set_shape(terrain);
        terrainElement.link(&world);
        terrainElement.link_layer(&main);
        sun.set_type(omlt_Directional);
        sun.set_angles(4096 + 2048, 0, 0);  // from above and behind
        sun.link(&world);
        sun.link_layer(&main);

        spriteCanvas = SolidCanvas(32, 32, 0xC0FF8000u);
        for (size_t i = 0; i < sprites.size(); ++i) {
            OMediaCanvasElement& s = sprites[i];
            s.set_canvas(spriteCanvas);
            s.set_size(60, 60);
            s.set_blend(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
            // Ten rows of twenty: sprite 23 is in column 3 of row 1, at x = -560 and z = 450. The
            // cast to int comes before the subtraction, because an unsigned 3 - 10 would wrap
            // round.
            s.place(float(int(i % 20) - 10) * 80, 40, 300 + float(i / 20) * 150);
            s.link(&world);
            s.link_layer(&main);
        }
        glyphCanvas = SolidCanvas(9, 11, 0xFFFFFFFFu);
        for (size_t i = 0; i < glyphs.size(); ++i) {
            OMediaCanvasElement& g = glyphs[i];
            g.set_canvas(glyphCanvas);
            g.set_size(9, 11);
            g.set_blend(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
            // Ten lines of 25 glyphs from the top left, measured from the centre: at 640 x 480
            // glyph 30 goes to x = -270, y = 228. The block is about 250 x 120, so it fits both
            // modes.
            g.place(-w / 2.0f + float(i % 25) * 10, h / 2.0f - float(i / 25) * 12, 0);
            g.link(&world);
            g.link_layer(&text);
        }
    }
};

void BM_SoftwareFrame(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    auto renderer = OMediaGLRenderer::create(omt_RendererKind::Software, omc_SoftwareRendererName, nullptr, w, h);
    if (!renderer) {
        state.SkipWithError("no software device");
        return;
    }
    BenchScene scene(w, h);
    // Which parts are drawn: 1 the ground, 2 the sprites, 4 the glyphs.
    const int parts = int(state.range(2));
    // Hidden elements stay linked to the world, so a run of one part still carries the whole
    // scene.
    if (!(parts & 1))
        scene.terrainElement.hide();
    for (auto& e : scene.sprites)
        if (!(parts & 2))
            e.hide();
    for (auto& e : scene.glyphs)
        if (!(parts & 4))
            e.hide();
    renderer->render_world(&scene.world, &scene.camera);  // textures uploaded once
    renderer->finish();
    // Read after the untimed frame, so what the first drawing allocates is left out.
    const long before = sAllocations.load();
    for (auto _ : state) {
        renderer->render_world(&scene.world, &scene.camera);
        // Inside the loop, so each pass is charged for completing its own frame.
        renderer->finish();
    }
    state.counters["allocs_per_frame"] = double(sAllocations.load() - before) / double(state.iterations());
    state.counters["triangles"] = double(renderer->triangles_drawn());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// 7 is 1 + 2 + 4, the full scene at both sizes; the last three runs show each part alone at the
// smaller size. Real time is used because CPU time covers the main thread only by default, which
// would miss drawing done on other threads; the fps rate follows the same clock.
BENCHMARK(BM_SoftwareFrame)->ArgNames({"w", "h", "parts"})
    ->Args({320, 240, 7})
    ->Args({640, 480, 7})
    ->Args({320, 240, 1})
    ->Args({320, 240, 2})
    ->Args({320, 240, 4})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
