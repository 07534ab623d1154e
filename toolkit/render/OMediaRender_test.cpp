/*
 * Renders small scenes off screen with the software renderer and checks the pixels read back. Most
 * cases share one path: a renderer is made, elements are linked to a world and a layer, the world
 * is rendered through a camera, and the frame is captured and probed at positions worked out by
 * hand. Others compare whole frames, between a renderer that has kept its buffers and a fresh one
 * or between two ways of building one scene, or read the renderer's triangle and restart counts.
 * The allocation cases share global counters, which are switched on just around the frames they
 * measure.
 */
#include "toolkit/render/OMediaGLRenderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "tests/driver/CountingNew.h"
#include "toolkit/assets/OMedia3DMorphAnimDef.h"
#include "toolkit/render/OMediaCapture.h"
#include "toolkit/render/OMediaRenderContext.h"
#include "toolkit/render/OMediaTestScene.h"
#include "toolkit/scene/OMedia3DMorphAnim.h"

namespace {
// Pixel positions worked out in the tests rest on this size. Through the Stage camera a point x
// units to the side at depth z lands about 208 * x / z pixels from the centre, so a half height of
// 120 pixels sees about 231 units at z = 400. Another size means working the probes out again.
constexpr int W = 320, H = 240;

// The result is null when no software context can be made, so each test asserts on it before use.
std::unique_ptr<OMediaGLRenderer> Software(int w = W, int h = H)
{
    return OMediaGLRenderer::create(omt_RendererKind::Software, omc_SoftwareRendererName, nullptr, w, h);
}

// The frame goes into a canvas of its own, so a test can hold two frames and compare them. The
// capture is checked with EXPECT because ASSERT needs a function that returns void.
omt_Ref<OMediaCanvas> Draw(OMediaGLRenderer& r, OMediaWorld& world, OMediaViewPort& camera)
{
    r.render_world(&world, &camera);
    auto out = omt_MakeRef<OMediaCanvas>();
    EXPECT_TRUE(r.capture(*out));
    return out;
}

// Where a world point lands on the picture for the camera.
bool ScreenOf(const OMediaViewPort& cam, float x, float y, float z, int w, int h, int& sx, int& sy)
{
    auto t = OMediaCameraTransform::from_angles(cam.x, cam.y, cam.z, cam.anglex, cam.angley, cam.anglez);
    float fx, fy;
    // On false sx and sy are left unset, so callers assert on the result before they probe.
    if (!omt_EyeToScreen(t.world_to_eye(OMedia3DVector(x, y, z, 1)), w, h, fx, fy))
        return false;
    sx = int(fx);
    sy = int(fy);
    return true;
}

// A bare world with one 3-D layer that clears to black and one 2-D layer.
struct Stage {
    // The world stands first because the layers are built with its address; members are destroyed
    // in reverse, so it also outlives them. Elements declared after a Stage in a test go before
    // all of it.
    OMediaWorld world;
    OMediaLayer layer{&world};
    OMediaLayer flat{&world};
    OMediaViewPort camera;
    Stage()
    {
        layer.flags = omlf_ClearColor | omlf_ClearDepth | omlf_Visible | omlf_DepthTest | omlf_DepthWrite;
        layer.far_plane = 20000;
        flat.flags = 0x184;
        camera.link(&world);
        // The bounds match the default frame. A test that draws at another size has to set its
        // own.
        camera.set_bounds({0, 0, W, H});
    }
};

// A size of 200 gives corners at -100 and 100 around the origin, so place() puts the middle of the
// square at the given point. The polygon holds its own reference to the material, so the caller
// may let go of it.
omt_Ref<OMedia3DShape> Quad(float size, OMedia3DMaterial* m)
{
    // One square facing the camera (normal -z), corners clockwise seen from the front.
    auto s = omt_MakeRef<OMedia3DShape>();
    const float h = size / 2;
    s->vertices() = {{-h, h, 0, 1}, {h, h, 0, 1}, {h, -h, 0, 1}, {-h, -h, 0, 1}};
    OMedia3DPolygon p;
    // Each corner is a vertex index, then u and v. Vertex 0, top left, has (0, 0) and vertex 2,
    // bottom right, has (1, 1), so v grows downwards while y grows upwards.
    p.corners = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 0, 1}};
    p.set_normal({0, 0, -1});
    p.set_material(m);
    s->polygons().push_back(p);
    // This comes after the vertices are filled in, since the bounds are taken from them. For size
    // 100 the radius is 50 * sqrt(2), about 71.
    s->compute_bounds();
    return s;
}
}  // namespace

TEST(SoftwareRasteriser, getsThreadsForTheFrameItDrawsAndKeepsTheUsersSetting)
{
    struct Row {
        int w, h, cores, threads;
    };
    // The rows sit on the edges of the rule. One line more than 320 x 240 already gives two
    // threads. 800 x 600 is 172800 pixels past 640 x 480, a part of one further step that counts
    // whole, so three. 1920 x 1080 would come to eight and is held to its 3 cores.
    for (const Row& r : {Row{320, 240, 16, 0}, Row{320, 241, 16, 2}, Row{640, 480, 16, 2}, Row{800, 600, 16, 3},
                         Row{1024, 768, 16, 4}, Row{1920, 1080, 3, 3}, Row{640, 480, 1, 1}, Row{320, 240, 1, 0},
                         Row{0, 0, 16, 0}}) {
        EXPECT_EQ(omt_RasteriserThreadsFor(r.w, r.h, r.cores), r.threads) << r.w << "x" << r.h << " on " << r.cores;
    }
    const char* had = std::getenv("LP_NUM_THREADS");
    // The value is copied because setenv may invalidate the pointer getenv returned. After this,
    // had is used just to tell whether the variable was set.
    const std::string kept = had ? had : "";
    setenv("LP_NUM_THREADS", "7", 1);
    // By the table this size would get 0 threads, so a 7 that is still there shows that the user's
    // value was not overwritten.
    omt_SizeRasteriser(320, 240);
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "7");
    // A variable that was not set is removed again rather than set to an empty string, which
    // getenv would report as set. Later tests in the process see the environment as it was.
    if (had)
        setenv("LP_NUM_THREADS", kept.c_str(), 1);
    else
        unsetenv("LP_NUM_THREADS");
}

TEST(SoftwareRenderer, isAvailableWithoutADisplayAndCarriesItsName)
{
    auto r = Software();
    ASSERT_NE(r, nullptr) << "EGL's software device should exist on every machine we run on";
    EXPECT_STREQ(r->get_name(), "OPEN MEDIA TOOLKIT");
    EXPECT_EQ(r->kind(), omt_RendererKind::Software);
    EXPECT_EQ(r->width(), W);
    EXPECT_EQ(r->height(), H);
}

TEST(SoftwareRenderer, clearsToTheLayerBackgroundAndSkipsLayersNotDrawn)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    // A layer background is given as red, green, blue, alpha, unlike the element and material
    // colours, which put alpha first. 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
    s.layer.background = {0.2f, 0.4f, 0.6f, 1};
    auto a = Draw(*r, s.world, s.camera);
    EXPECT_TRUE(Near(PixelAt(a, 10, 10), {51, 102, 153}, 1));
    // The same pixel must now come from the 2-D layer, whose flags are replaced by a set that
    // includes the colour clear.
    s.layer.flags &= ~omlf_Visible;
    s.flat.flags = omlf_ClearColor | omlf_Visible | omlf_2D;
    s.flat.background = {1, 0, 0, 1};
    auto b = Draw(*r, s.world, s.camera);
    EXPECT_TRUE(Near(PixelAt(b, 10, 10), {255, 0, 0}, 1));
}

TEST(SoftwareRenderer, theTestSceneShowsEveryPieceWhereItBelongs)
{
    auto r = Software();
    ASSERT_TRUE(r);
    TestScene scene(W, H);
    auto f = Draw(*r, scene.world, scene.camera);

    // The lit, textured cube straight ahead: both checker colours, fully lit head-on.
    bool sawWhite = false, sawGrey = false;
    // The block of 40 x 40 pixels around the centre is searched for both colours, so the test does
    // not depend on which checker square falls on a given pixel.
    for (int y = 100; y < 140; ++y)
        for (int x = 140; x < 180; ++x) {
            TestRGB p = PixelAt(f, x, y);
            sawWhite = sawWhite || Near(p, {255, 255, 255}, 6);
            sawGrey = sawGrey || Near(p, {128, 128, 128}, 6);
        }
    EXPECT_TRUE(sawWhite);
    EXPECT_TRUE(sawGrey);
    int sx, sy;
    ASSERT_TRUE(ScreenOf(scene.camera, -150, 0, 400, W, H, sx, sy));
    EXPECT_TRUE(Near(PixelAt(f, sx, sy), {255, 0, 0}, 2)) << "the sprite billboard";
    // The wall at 1500 lies half way through the fog: half white, half fog grey.
    ASSERT_TRUE(ScreenOf(scene.camera, 900, 500, 1500, W, H, sx, sy));
    // White at half strength gives about 128 and the fog grey adds the rest up to 160. The
    // tolerance of 8 leaves room for the fog share at this distance.
    EXPECT_TRUE(Near(PixelAt(f, sx, sy), {160, 160, 160}, 8)) << PixelAt(f, sx, sy).r;
    // The sky's +z face where nothing else is.
    EXPECT_TRUE(Near(PixelAt(f, 40, 40), {0, 0, 255}, 2));
    // The 2-D picture anchored bottom-left fills the corner, 40 x 20 pixels.
    EXPECT_TRUE(Near(PixelAt(f, 0, H - 1), {0, 255, 0}, 1));
    // Columns 0 to 39 and rows 220 to 239 are the picture's, so (39, 220) is its far corner and x
    // = 40 and y = 219 are the first pixels outside. The wide tolerance of 60 makes the negative
    // checks stricter: a pixel that is only roughly green fails them too.
    EXPECT_TRUE(Near(PixelAt(f, 39, H - 20), {0, 255, 0}, 1));
    EXPECT_FALSE(Near(PixelAt(f, 40, H - 1), {0, 255, 0}, 60));
    EXPECT_FALSE(Near(PixelAt(f, 0, H - 21), {0, 255, 0}, 60));
    // The glyph anchored top-left at (10, 10) from the corner.
    EXPECT_TRUE(Near(PixelAt(f, 10, 10), {255, 255, 255}, 1));
    // An 8 x 8 glyph at (10, 10) ends at pixel 17, so 18 is the first one past it.
    EXPECT_TRUE(Near(PixelAt(f, 17, 17), {255, 255, 255}, 1));
    EXPECT_FALSE(Near(PixelAt(f, 18, 18), {255, 255, 255}, 60));
}

TEST(SoftwareRenderer, aPointStraightAheadLandsAtTheCentreForAnyAngles)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    auto mat = UnlitMaterial({1, 1, 0, 0});
    auto box = omt_MakeRef<OMedia3DShape>();
    box->make_cube(20);
    box->set_material(mat);
    OMedia3DShapeElement e;
    e.set_shape(box);
    e.link(&s.world);
    e.link_layer(&s.layer);
    s.camera.place(100, -50, 30);
    // A full turn is 16384 units, so 4096 is a quarter and 8192 a half. The list mixes these with
    // uneven and negative angles and with roll, where a wrong order of rotations would show.
    const int angles[][3] = {{0, 0, 0}, {0, 4096, 0}, {0, 8192, 0}, {1500, 0, 0}, {-1500, 300, 0},
                             {2000, 6000, 3000}, {16000, 12000, 777}, {4095, 1, 0}, {0, 0, 8000}};
    for (const auto& a : angles) {
        s.camera.set_angles(a[0], a[1], a[2]);
        // The point 300 units ahead in the camera's own space is turned into the world by the
        // camera's angles and added to its position. If the renderer's view is the exact inverse
        // of that rotation, the point comes back to the middle of the screen.
        OMedia3DVector ahead = OMediaRotation::from_angles(s.camera.anglex, s.camera.angley, s.camera.anglez)
                                   .apply(OMedia3DVector(0, 0, 300));
        e.place(s.camera.x + ahead.x, s.camera.y + ahead.y, s.camera.z + ahead.z);
        // With the camera's own angles the cube always shows the same face square on, so its
        // outline on the screen does not change from case to case.
        e.set_angles(s.camera.anglex, s.camera.angley, s.camera.anglez);
        auto f = Draw(*r, s.world, s.camera);
        EXPECT_TRUE(Near(PixelAt(f, W / 2, H / 2), {255, 0, 0}, 1)) << a[0] << " " << a[1] << " " << a[2];
        // The cube reaches far less than 40 pixels from the centre at this distance. The two black
        // probes catch a box that fills the view or has slid along one axis.
        EXPECT_TRUE(Near(PixelAt(f, W / 2 - 40, H / 2), {0, 0, 0}, 1)) << a[0] << " " << a[1] << " " << a[2];
        EXPECT_TRUE(Near(PixelAt(f, W / 2, H / 2 + 40), {0, 0, 0}, 1)) << a[0] << " " << a[1] << " " << a[2];
    }
}

TEST(SoftwareRenderer, headingAQuarterTurnFacesMinusXAndAPositiveXAngleLooksUp)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    auto mat = UnlitMaterial({1, 0, 1, 0});
    auto box = omt_MakeRef<OMedia3DShape>();
    box->make_cube(40);
    box->set_material(mat);
    OMedia3DShapeElement e;
    e.set_shape(box);
    e.link(&s.world);
    e.link_layer(&s.layer);
    // Each case puts the box 300 units along the axis the camera should look at: a heading of 4096
    // looks along -x and a half turn along -z. -4096 & 0x3FFF is 12288, the three-quarter turn,
    // which looks along +x. The box itself is never turned.
    struct Case {
        int ax, ay;
        float x, y, z;
    } cases[] = {{0, 4096, -300, 0, 0}, {0, -4096 & 0x3FFF, 300, 0, 0}, {4096, 0, 0, 300, 0}, {0, 8192, 0, 0, -300}};
    for (const Case& c : cases) {
        s.camera.set_angles(c.ax, c.ay, 0);
        e.place(c.x, c.y, c.z);
        auto f = Draw(*r, s.world, s.camera);
        EXPECT_TRUE(Near(PixelAt(f, W / 2, H / 2), {0, 255, 0}, 1)) << c.ax << " " << c.ay;
    }
}

TEST(SoftwareRenderer, theSkyTurnsWithTheCameraButNeverMovesWithIt)
{
    auto r = Software();
    ASSERT_TRUE(r);
    TestScene scene(W, H);
    // These pieces are hidden so that nothing but sky is left at the centre pixel probed below.
    scene.cube.hide();
    scene.wall.hide();
    scene.sprite.hide();
    auto before = Draw(*r, scene.world, scene.camera);
    scene.camera.place(5000, -300, 12000);  // far away: the sky stays the same
    auto moved = Draw(*r, scene.world, scene.camera);
    EXPECT_LT(MeanDifference(before, moved), 0.01);
    EXPECT_TRUE(Near(PixelAt(moved, W / 2, H / 2), {0, 0, 255}, 1));

    // Each quarter turn brings another face of the sky to the centre, and every face has its own
    // colour, so a mirrored or swapped face fails.
    struct Case {
        int ay;
        TestRGB centre;
    } cases[] = {{4096, {255, 0, 255}}, {8192, {255, 255, 0}}, {12288, {0, 255, 255}}};
    for (const Case& c : cases) {
        scene.camera.set_angles(0, c.ay, 0);
        // This has to follow set_angles and come before the frame, because the sky layer has a
        // rotation of its own.
        scene.turn_sky_with_camera();
        auto f = Draw(*r, scene.world, scene.camera);
        EXPECT_TRUE(Near(PixelAt(f, W / 2, H / 2), c.centre, 1)) << c.ay;
    }
}

TEST(SoftwareRenderer, blendPairsMixAsTheirNamesSay)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    s.layer.background = {0.5f, 0.25f, 1.0f, 1};
    auto tex = SolidCanvas(4, 4, 0xFFFFFFFFu);
    OMediaCanvasElement q;
    q.set_canvas(tex);
    q.set_size(100, 100);
    // On the 2-D layer the origin is the middle of the screen, y goes up and a picture hangs from
    // its top-left corner. This one covers columns 110 to 209 and rows 70 to 169, so the centre is
    // inside it and (5, 5) is not.
    q.place(-50, 50, 0);
    q.link(&s.world);
    q.link_layer(&s.flat);
    // The wanted values follow from source * src factor + background * dst factor, over a
    // background of 0.5, 0.25, 1. For transparency red is 1 * 0.5 + 0.5 * 0.5 = 0.75, or 191. For
    // additive green is 0.25 + 0.25 = 0.5, or 128. For multiply red is 0.5 * 0.5 = 0.25, or 64.
    struct Case {
        int src, dst;
        OMediaFARGBColor color;
        TestRGB want;
    } cases[] = {
        {omblendfc_One, omblendfc_Zero, {1, 0.2f, 0.6f, 0.2f}, {51, 153, 51}},          // opaque
        {omblendfc_SrcAlpha, omblendfc_InvSrcAlpha, {0.5f, 1, 0, 0}, {191, 32, 128}},    // transparency
        {omblendfc_SrcAlpha, omblendfc_One, {1, 0.25f, 0.25f, 0}, {191, 128, 255}},      // additive
        {omblendfc_DstColor, omblendfc_Zero, {1, 0.5f, 1, 0.5f}, {64, 64, 128}},         // multiply
    };
    for (const Case& c : cases) {
        q.set_blend(c.src, c.dst);
        q.set_color(c.color);
        auto f = Draw(*r, s.world, s.camera);
        EXPECT_TRUE(Near(PixelAt(f, W / 2, H / 2), c.want, 2))
            << c.src << "," << c.dst << ": " << PixelAt(f, W / 2, H / 2).r << " " << PixelAt(f, W / 2, H / 2).g << " "
            << PixelAt(f, W / 2, H / 2).b;
        // The background must stay as cleared next to the picture, whatever blend pair the picture
        // uses.
        EXPECT_TRUE(Near(PixelAt(f, 5, 5), {128, 64, 255}, 1));
    }
}

TEST(SoftwareRenderer, linearFogBlendsByEyeDistance)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    s.layer.fog_on = true;
    s.layer.fog_start = 1000;
    s.layer.fog_end = 3000;
    s.layer.fog_color = {0, 0, 1, 1};
    auto mat = UnlitMaterial({1, 1, 1, 1});
    auto quad = Quad(4000, mat);
    OMedia3DShapeElement e;
    e.set_shape(quad);
    e.link(&s.world);
    e.link_layer(&s.layer);
    // The share is (z - 1000) / 2000 held between 0 and 1: at 1500 it is 0.25 and at 2900 it is
    // 0.95. 500 and 5000 test that it does not run below 0 or above 1.
    struct Case {
        float z;
        float fogged;  // share of the fog colour
    } cases[] = {{500, 0}, {1000, 0}, {1500, 0.25f}, {2000, 0.5f}, {2900, 0.95f}, {3000, 1}, {5000, 1}};
    for (const Case& c : cases) {
        e.place(0, 0, c.z);
        auto f = Draw(*r, s.world, s.camera);
        // White fading into blue fog keeps blue at 255 and lowers red and green alike. A share of
        // 0.25 leaves 191.
        const int white = int(std::lround(255 * (1 - c.fogged)));
        EXPECT_TRUE(Near(PixelAt(f, W / 2, H / 2), {white, white, 255}, 4)) << c.z << ": " << PixelAt(f, W / 2, H / 2).r;
    }
    s.layer.fog_on = false;
    auto clear = Draw(*r, s.world, s.camera);
    EXPECT_TRUE(Near(PixelAt(clear, W / 2, H / 2), {255, 255, 255}, 1));
}

TEST(SoftwareRenderer, lightsReachOnlyLitMaterialsInALitLayerWithinTheirRange)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    auto lit = omt_MakeRef<OMedia3DMaterial>();
    lit->set_color({1, 1, 1, 1}, 0, 1, 0, 0);
    lit->set_light_mode(om3dlm_Flat);
    auto quad = Quad(200, lit);
    OMedia3DShapeElement e;
    e.set_shape(quad);
    e.place(0, 0, 500);
    e.link(&s.world);
    e.link_layer(&s.layer);
    OMediaLight light;
    light.set_type(omlt_Point);
    light.set_diffuse({1, 1, 0.5f, 0});
    light.place(0, 0, 0);
    light.set_range(1000);
    light.link(&s.world);
    light.link_layer(&s.layer);

    // Lighting is worked out at the corners (about 4 % darker than head-on) and spread between.
    auto centre = [&] { return PixelAt(Draw(*r, s.world, s.camera), W / 2, H / 2); };
    s.layer.flags |= omlf_Lighting;
    // The corners are 100 units off the axis both ways at distance 500, so the cosine there is 500
    // / sqrt(270000) = 0.962, or about 245, 123, 0. Head-on would give 255, 128, 0. The middle
    // value with a tolerance of 6 takes both.
    EXPECT_TRUE(Near(centre(), {250, 125, 0}, 6)) << "a point light head-on";
    // The quad is 500 units from the light, so a range of 100 stops short of it.
    light.set_range(100);
    EXPECT_TRUE(Near(centre(), {0, 0, 0}, 1)) << "out of range";
    light.set_range(1000);
    light.hide();
    // Black here also shows that nothing else in the scene lights the material.
    EXPECT_TRUE(Near(centre(), {0, 0, 0}, 1)) << "no light";
    light.show();
    // The light is back and in range, so a lit material would be orange here. White means that the
    // material's mode wins over the layer's lighting flag.
    lit->set_light_mode(om3dlm_Unlit);
    EXPECT_TRUE(Near(centre(), {255, 255, 255}, 1)) << "an unlit material keeps its colour";
    lit->set_light_mode(om3dlm_Smooth);
    s.layer.flags &= ~omlf_Lighting;
    EXPECT_TRUE(Near(centre(), {255, 255, 255}, 1)) << "a layer without lighting draws colours as they are";
    s.layer.flags |= omlf_Lighting;
    light.set_type(omlt_Spot);
    // Since lighting is worked out at the corners, the cone has to reach them and not just the
    // centre. They stand about 16 degrees off the light's axis, inside the cutoff of 20.
    light.set_spot_cutoff(20);
    EXPECT_TRUE(Near(centre(), {250, 125, 0}, 6)) << "a spot aimed at it";
    // A quarter turn of heading points the spot along -x, past the quad.
    light.set_angles(0, 4096, 0);
    EXPECT_TRUE(Near(centre(), {0, 0, 0}, 1)) << "a spot aimed away";
}

TEST(SoftwareRenderer, hiddenPolygonsAndBackFacesAreNotDrawnUnlessTwoSided)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    // Stage does not set this flag. Without it the turned quad further down would be drawn from
    // behind.
    s.layer.flags |= omlf_CullBackFaces;
    auto mat = UnlitMaterial({1, 1, 1, 1});
    auto quad = Quad(200, mat);
    OMedia3DShapeElement e;
    e.set_shape(quad);
    e.place(0, 0, 500);
    e.link(&s.world);
    e.link_layer(&s.layer);
    auto centre = [&] { return PixelAt(Draw(*r, s.world, s.camera), W / 2, H / 2); };
    EXPECT_TRUE(Near(centre(), {255, 255, 255}, 1));
    // The polygon is fetched through polygons() again for each change, not kept in a variable, so
    // the renderer, which holds shapes in buffers between frames, draws the new flags.
    quad->polygons()[0].set_flags(om3dpf_Hidden);
    EXPECT_TRUE(Near(centre(), {0, 0, 0}, 1));
    // The flags are compared as a whole word. Testing the hidden value as a bit instead would make
    // this polygon vanish.
    quad->polygons()[0].set_flags(4 | 1);  // only the whole word 4 hides
    EXPECT_TRUE(Near(centre(), {255, 255, 255}, 1));
    quad->polygons()[0].set_flags(0);
    e.set_angles(0, 8192, 0);  // turned round: we see its back
    EXPECT_TRUE(Near(centre(), {0, 0, 0}, 1));
    // The material's flag overrides the layer's culling, so the same turned quad shows again.
    mat->set_flags(om3dmf_TwoSided);
    EXPECT_TRUE(Near(centre(), {255, 255, 255}, 1));
}

TEST(SoftwareRenderer, badCornerIndicesDrawNothingAndCrashNothing)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    auto mat = UnlitMaterial({1, 1, 1, 1});
    auto quad = Quad(200, mat);
    // The shape has four vertices, so 99 lies past the end. Corner 2 belongs to both halves of the
    // square, and the centre stays black.
    quad->polygons()[0].corners[2].vertex = 99;
    OMedia3DPolygon twoCorners;
    // Two corners make no triangle, so this polygon adds nothing even though its indices are
    // valid.
    twoCorners.corners = {{0, 0, 0}, {1, 0, 0}};
    quad->polygons().push_back(twoCorners);
    OMedia3DShapeElement e;
    e.set_shape(quad);
    e.place(0, 0, 500);
    e.link(&s.world);
    e.link_layer(&s.layer);
    EXPECT_TRUE(Near(PixelAt(Draw(*r, s.world, s.camera), W / 2, H / 2), {0, 0, 0}, 1));
}

TEST(SoftwareRenderer, theBilinearBitFiltersTexturesAndItsAbsenceKeepsTexelsSharp)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    // The texture is one black texel beside one white one, so on the quad the step between them
    // falls exactly on the centre column.
    auto tex = omt_MakeRef<OMediaCanvas>(2, 1);
    tex->set_pixel(0, 0, 0xFF000000u);
    tex->set_pixel(1, 0, 0xFFFFFFFFu);
    auto mat = UnlitMaterial({1, 1, 1, 1}, tex);
    auto quad = Quad(400, mat);
    OMedia3DShapeElement e;
    e.set_shape(quad);
    e.place(0, 0, 400);
    e.link(&s.world);
    e.link_layer(&s.layer);
    auto greys = [&] {
        auto f = Draw(*r, s.world, s.camera);
        int between = 0;
        // The quad is about 208 pixels wide, so the two texel centres lie 52 pixels to each side
        // of the middle. Filtered, the grey runs from about 29 to 226 over the 80 columns looked
        // at, nearly all of them inside the limits. Sharp texels give just 0 and 255.
        for (int x = W / 2 - 40; x < W / 2 + 40; ++x) {
            int v = PixelAt(f, x, H / 2).r;
            between += (v > 30 && v < 225);
        }
        return between;
    };
    EXPECT_EQ(greys(), 0);
    // This bit is in the layer's second flag word, not in flags.
    s.layer.flags2 |= omlf2_Bilinear;
    EXPECT_GT(greys(), 20);
}

TEST(SoftwareRenderer, blendedGeometryDrawsBackToFrontAfterTheOpaque)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    auto nearMat = UnlitMaterial({0.5f, 1, 0, 0});
    nearMat->set_blend(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
    auto farMat = UnlitMaterial({0.5f, 0, 0, 1});
    farMat->set_blend(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
    auto opaque = UnlitMaterial({1, 0, 1, 0});
    auto nearQuad = Quad(200, nearMat), farQuad = Quad(200, farMat), back = Quad(400, opaque);
    OMedia3DShapeElement n, f, b;
    n.set_shape(nearQuad);
    n.place(0, 0, 300);
    f.set_shape(farQuad);
    f.place(0, 0, 400);
    b.set_shape(back);
    b.place(0, 0, 600);
    // Linked nearest first: order of linking must not matter.
    for (OMedia3DShapeElement* e : {&n, &f, &b}) {
        e->link(&s.world);
        e->link_layer(&s.layer);
    }
    // Drawn in the order of linking, red over green and then blue over that would give 64, 64,
    // 128, so the swapped red and blue tell the wrong order from the right one.
    TestRGB p = PixelAt(Draw(*r, s.world, s.camera), W / 2, H / 2);
    // green behind, then blue over it, then red over that.
    EXPECT_TRUE(Near(p, {128, 64, 64}, 3)) << p.r << " " << p.g << " " << p.b;
}

// The sky layer (no depth test, its own rotation, far away) drawn with the world over it: the sky
// shows where the world leaves the screen open, its translucent pieces tint only the sky, the
// world's translucent pieces tint the sky behind them, and a picture layer between the two keeps
// its place (over the sky, under the world).
TEST(SoftwareRenderer, theSkyShowsBehindTheWorldWithItsTranslucentPiecesAndAPictureBetween)
{
    auto r = Software();
    ASSERT_TRUE(r);
    OMediaWorld world;
    // The layers are made from back to front, and the checks expect them to cover each other in
    // that order.
    OMediaLayer sky{&world}, between{&world}, layer{&world};
    sky.flags = 0x287;
    sky.far_plane = 1000000;
    between.flags = 0x184;
    layer.flags = 0x9C;
    layer.far_plane = 20000;
    OMediaViewPort camera;
    camera.link(&world);
    camera.set_bounds({0, 0, W, H});
    auto blue = UnlitMaterial({1, 0, 0, 1});
    auto redHalf = UnlitMaterial({0.5f, 1, 0, 0});
    redHalf->set_blend(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
    auto green = UnlitMaterial({1, 0, 1, 0});
    auto whiteHalf = UnlitMaterial({0.5f, 1, 1, 1});
    whiteHalf->set_blend(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
    // The dome reaches about 416 pixels to each side of the centre at z = 5000, so it fills the
    // screen. The wall and the glass are about 52 pixels wide at z = 400.
    auto dome = Quad(20000, blue), tint = Quad(2000, redHalf), wall = Quad(100, green), glass = Quad(100, whiteHalf);
    OMedia3DShapeElement d, t, w, g;
    d.set_shape(dome);
    d.place(0, 0, 5000);
    t.set_shape(tint);
    t.place(-1500, 0, 4000);  // the left of the screen, x 30 to 134
    w.set_shape(wall);
    w.place(-150, 0, 400);  // x 56 to 108, inside the tint
    g.set_shape(glass);
    g.place(150, 0, 400);  // x 212 to 264
    for (OMedia3DShapeElement* e : {&d, &t}) {
        e->link(&world);
        e->link_layer(&sky);
    }
    for (OMedia3DShapeElement* e : {&w, &g}) {
        e->link(&world);
        e->link_layer(&layer);
    }
    struct Probe {
        int x, y;
        TestRGB rgb;
        const char* what;
    };
    // Half red over blue is 128, 0, 128 and half white over blue is 128, 128, 255. The wall lies
    // inside the tint and must be pure green: a red share there would mean that the sky's
    // translucent piece was held back until after the world was drawn.
    const Probe probes[] = {{300, 20, {0, 0, 255}, "sky"},
                            {40, 120, {128, 0, 128}, "the sky's translucent piece over the sky"},
                            {80, 120, {0, 255, 0}, "the world over the sky's translucent piece"},
                            {240, 120, {128, 128, 255}, "the world's translucent piece over the sky"}};
    auto frame = Draw(*r, world, camera);
    for (const Probe& p : probes) {
        const TestRGB got = PixelAt(frame, p.x, p.y);
        EXPECT_TRUE(Near(got, p.rgb, 2)) << p.what << ": " << got.r << " " << got.g << " " << got.b;
    }
    // A picture between the sky and the world: over the sky, under the world.
    auto picture = SolidCanvas(200, 30, 0xFFFFFF00u);
    OMediaCanvasElement c;
    c.set_canvas(picture);
    // The picture covers columns 0 to 199, so it lies behind the wall at x = 80 and over the tint
    // at x = 40, while the sky probe at x = 300 stays clear of it.
    c.place(-160, 15, 0);  // rows 105 to 135 from the left edge
    c.link(&world);
    c.link_layer(&between);
    frame = Draw(*r, world, camera);
    EXPECT_TRUE(Near(PixelAt(frame, 40, 120), {255, 255, 0}, 2)) << "the picture over the sky";
    EXPECT_TRUE(Near(PixelAt(frame, 80, 120), {0, 255, 0}, 2)) << "the world over the picture";
    EXPECT_TRUE(Near(PixelAt(frame, 300, 20), {0, 0, 255}, 2)) << "the sky";
    c.link(nullptr);
    for (OMedia3DShapeElement* e : {&d, &t, &w, &g})
        e->link(nullptr);
}

TEST(SoftwareRenderer, worldCanvasesFaceTheCameraUnlessTheyAreFlatPolygons)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    auto tex = SolidCanvas(2, 2, 0xFFFFFF00u);
    OMediaCanvasElement c;
    c.set_canvas(tex);
    c.set_size(100, 100);
    c.place(0, 0, 400);
    c.link(&s.world);
    c.link_layer(&s.layer);
    auto centre = [&] { return PixelAt(Draw(*r, s.world, s.camera), W / 2, H / 2); };
    // A quad that took this quarter turn would be edge-on and leave the centre black. The same
    // angles give the opposite result once the polygon flag is set below.
    c.set_angles(0, 4096, 0);
    EXPECT_TRUE(Near(centre(), {255, 255, 0}, 1)) << "a billboard ignores its angles";
    c.set_flags(omcef_Polygon);
    EXPECT_TRUE(Near(centre(), {0, 0, 0}, 1)) << "a flat quad turned edge-on";
    c.set_angles(0, 0, 0);
    EXPECT_TRUE(Near(centre(), {255, 255, 0}, 1));
    // No blend pair is set: a colour with alpha below 1 is enough to make the picture translucent.
    // Half yellow over the black background is 128, 128, 0.
    c.set_color({0.5f, 1, 1, 1});
    EXPECT_TRUE(Near(centre(), {128, 128, 0}, 2)) << "alpha makes it translucent";
}

TEST(SoftwareRenderer, morphAnimationsDrawTheInterpolatedFrame)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    auto mat = UnlitMaterial({1, 1, 1, 1});
    auto quad = Quad(100, mat);
    auto def = omt_MakeRef<OMedia3DMorphAnimDef>();
    // The count matches the quad's four vertices, and each frame below brings four positions in
    // the same order.
    def->set_vertex_count(4);
    OMedia3DMorphSequence seq;
    seq.frames_per_second = 10;
    OMedia3DMorphFrame left, right;
    // The frames hold the whole quad moved 200 units to the left and to the right. Neither covers
    // the centre, so a white centre can only come from mixing them.
    for (const OMedia3DVector& v : quad->vertices()) {
        left.vertices.push_back({v.x - 200, v.y, v.z, 1});
        right.vertices.push_back({v.x + 200, v.y, v.z, 1});
    }
    seq.frames = {left, right};
    def->sequences().push_back(seq);
    OMedia3DMorphAnim e;
    e.set_shape(quad);
    e.set_anim_def(def);
    e.set_time_based(true);
    e.set_sequence_flag(omsf_PlayOnce);
    e.place(0, 0, 500);
    e.link(&s.world);
    e.link_layer(&s.layer);
    EXPECT_TRUE(Near(PixelAt(Draw(*r, s.world, s.camera), W / 2, H / 2), {0, 0, 0}, 1)) << "frame 0 is to the left";
    // At 10 frames a second one frame lasts 100 ms, so 50 ms mixes them half and half: x - 200 and
    // x + 200 give x again.
    e.update_logic(50);  // half way between the frames: back in the middle
    EXPECT_TRUE(Near(PixelAt(Draw(*r, s.world, s.camera), W / 2, H / 2), {255, 255, 255}, 1));
}

TEST(SoftwareRenderer, aModeChangeResizesTheFrame)
{
    auto r = Software(320, 240);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->resize(640, 480));
    Stage s;
    // The camera keeps its own bounds, which Stage set to 320 x 240, so they are changed along
    // with the frame.
    s.camera.set_bounds({0, 0, 640, 480});
    auto f = Draw(*r, s.world, s.camera);
    EXPECT_EQ(f->get_width(), 640);
    EXPECT_EQ(f->get_height(), 480);
    // A width of zero is refused, and the width read next shows that the earlier size is kept.
    EXPECT_FALSE(r->resize(0, 100));
    EXPECT_EQ(r->width(), 640);
}

TEST(Capture, writesAPngThatReadsBackAsTheFrame)
{
    auto r = Software();
    ASSERT_TRUE(r);
    TestScene scene(W, H);
    auto frame = Draw(*r, scene.world, scene.camera);
    // The process id in the name keeps test runs at the same time from writing over each other's
    // file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tp-capture-" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(omt_WriteCapturePNG(*frame, path));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    OMediaCanvas back;
    ASSERT_TRUE(back.decode_png(bytes.data(), bytes.size()));
    // PNG is lossless, so the difference has to be exactly zero, with no tolerance as in the
    // rendering tests.
    EXPECT_EQ(MeanDifference(*frame, back), 0.0);
    std::remove(path.c_str());
    EXPECT_FALSE(omt_WriteCapturePNG(*frame, "/nonexistent-folder/x.png"));
    // The path was writable a moment ago, so this failure comes from the empty canvas and not from
    // the file.
    EXPECT_FALSE(omt_WriteCapturePNG(OMediaCanvas(), path));
}

// A renderer keeps shapes in buffers between frames; whatever is changed in place between two
// frames must show as a fresh renderer draws it.
namespace {
// This is a global because the cases below are plain function pointers, and a lambda that captures
// something cannot become one. It points into the shape's polygon array, so it holds only as long
// as no polygon is added or removed.
OMedia3DPolygon* sKeptPolygon = nullptr;
}

TEST(SoftwareRenderer, shapesChangedInPlaceDrawAsAFreshRendererDrawsThem)
{
    auto checker = omt_MakeRef<OMediaCanvas>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            checker->set_pixel(x, y, ((x + y) & 1) ? 0xFFFFFFFFu : 0xFF0000FFu);
    auto red = UnlitMaterial({1, 1, 0, 0}, checker.get());
    auto green = UnlitMaterial({1, 0, 1, 0});
    struct Case {
        const char* name;
        void (*change)(OMedia3DShape&, OMedia3DMaterial* other);
    };
    // All changes work on one shape that is never rebuilt, so they pile up and their order
    // matters: each case starts from what the one before it left.
    const Case cases[] = {
        {"u/v scrolled", [](OMedia3DShape& s, OMedia3DMaterial*) {
             for (auto& c : s.polygons()[0].corners)
                 c.u += 0.25f;
         }},
        {"u/v scrolled again", [](OMedia3DShape& s, OMedia3DMaterial*) {
             for (auto& c : s.polygons()[0].corners)
                 c.v += 0.125f;
         }},
        {"vertices moved", [](OMedia3DShape& s, OMedia3DMaterial*) { s.vertices()[1].x += 40; }},
        {"material swapped", [](OMedia3DShape& s, OMedia3DMaterial* other) { s.polygons()[0].set_material(other); }},
        {"polygon hidden", [](OMedia3DShape& s, OMedia3DMaterial*) { s.polygons()[0].set_flags(om3dpf_Hidden); }},
        {"corner re-pointed", [](OMedia3DShape& s, OMedia3DMaterial*) { s.polygons()[0].corners[2].vertex = 1; }},
        // Code that keeps a polygon and writes it later tells the shape, or every shape.
        {"u/v scrolled through a kept polygon, the shape told", [](OMedia3DShape& s, OMedia3DMaterial*) {
             for (auto& c : sKeptPolygon->corners)
                 c.u += 0.5f;
             // The loop above wrote through the kept pointer and never called polygons(), so
             // nothing but this call tells that the corners are different.
             s.changed();
         }},
        {"hidden through a kept polygon, every shape told", [](OMedia3DShape&, OMedia3DMaterial*) {
             sKeptPolygon->set_flags(0);
             OMedia3DShape::all_changed();
         }},
    };
    auto kept = Software();
    ASSERT_TRUE(kept);
    Stage s;
    auto shape = Quad(200, red);
    sKeptPolygon = &shape->polygons()[0];
    OMedia3DShapeElement e;
    e.set_shape(shape);
    e.place(0, 0, 400);
    e.link(&s.world);
    e.link_layer(&s.layer);
    // This first frame puts the shape into the kept renderer's buffers. Without it the first case
    // would test a first upload instead of an update.
    Draw(*kept, s.world, s.camera);
    for (const Case& c : cases) {
        c.change(*shape, green.get());
        // A new renderer has nothing left from earlier frames, so its picture is the reference for
        // the shape as it is now.
        auto fresh = Software();
        ASSERT_TRUE(fresh);
        const double d = MeanDifference(Draw(*kept, s.world, s.camera), Draw(*fresh, s.world, s.camera));
        EXPECT_LT(d, 0.01) << c.name;
    }
}

// A shape rebuilt every frame (its material swapped by an animation) allocates nothing once warm.
TEST(SoftwareRenderer, aShapeWhoseMaterialIsSwappedEveryFrameAllocatesNothingOnceWarm)
{
    auto red = UnlitMaterial({1, 1, 0, 0});
    auto green = UnlitMaterial({1, 0, 1, 0});
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    auto shape = Quad(200, red.get());
    OMedia3DShapeElement e;
    e.set_shape(shape);
    e.place(0, 0, 400);
    e.link(&s.world);
    e.link_layer(&s.layer);
    // Four frames let each material be drawn twice, so whatever is made on first use exists before
    // counting starts.
    for (int frame = 0; frame < 4; ++frame) {
        shape->polygons()[0].set_material(frame % 2 ? green.get() : red.get());
        r->render_world(&s.world, &s.camera);
    }
    // The counter is cleared before it is switched on, and it is switched off before the check, so
    // the test framework's own allocations are not counted. The loop calls render_world and not
    // Draw, which makes a new canvas for each frame.
    gAllocations = 0;
    gCountAllocations = true;
    for (int frame = 0; frame < 10; ++frame) {
        // The warm-up ended on green and this starts with red, so the material really changes in
        // each counted frame, the first one included.
        shape->polygons()[0].set_material(frame % 2 ? green.get() : red.get());
        r->render_world(&s.world, &s.camera);
    }
    gCountAllocations = false;
    EXPECT_EQ(gAllocations, 0u);
}

// Pictures first drawn in play (a HUD item that comes up, a picture too large to share) take a
// texture entry the renderer made with itself: the frame allocates nothing of the renderer's.
TEST(SoftwareRenderer, picturesFirstDrawnOnceWarmAllocateNothing)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    // The vector gets its full size at once, so no element moves in memory after it has been
    // linked.
    std::vector<OMediaCanvasElement> pictures(2);
    const omt_Ref<OMediaCanvas> first[] = {SolidCanvas(100, 100, 0xFFFF0000u), SolidCanvas(8, 8, 0xFF00FF00u)};
    for (size_t i = 0; i < pictures.size(); ++i) {
        pictures[i].set_canvas(first[i]);
        pictures[i].place(-100 + float(i) * 40, 50, 0);
        pictures[i].link(&s.world);
        pictures[i].link_layer(&s.flat);
    }
    // Warm: the driver has made its code for both kinds of picture, and new ones came already.
    const omt_Ref<OMediaCanvas> warm[] = {SolidCanvas(100, 100, 0xFF0000FFu), SolidCanvas(8, 8, 0xFFFFFF00u)};
    // Frames 0 to 3 draw the first pair and frames 4 to 7 a second one, so swapping in a new
    // canvas of either size has also happened before the count.
    for (int frame = 0; frame < 8; ++frame) {
        for (size_t i = 0; i < pictures.size(); ++i)
            pictures[i].set_canvas(frame < 4 ? first[i] : warm[i]);
        r->render_world(&s.world, &s.camera);
    }
    // These canvases are made before the counter goes on, because making them allocates.
    std::vector<omt_Ref<OMediaCanvas>> later;
    for (int i = 0; i < 20; ++i)
        later.push_back(SolidCanvas(i % 2 ? 8 : 100, i % 2 ? 8 : 100, 0xFF000000u | uint32_t(i * 12)));
    gAllocations = 0;
    gCountAllocations = true;
    // The canvases are taken in pairs, a 100 x 100 one for the first picture and an 8 x 8 one for
    // the second, which makes ten frames with two new pictures each.
    for (size_t i = 0; i < later.size(); i += 2) {
        pictures[0].set_canvas(later[i]);
        pictures[1].set_canvas(later[i + 1]);
        r->render_world(&s.world, &s.camera);
    }
    gCountAllocations = false;
    EXPECT_EQ(gAllocations, 0u);
}

// A shape given a new material of its own lets the old one go (a door's texture made again at a
// level reset): the next frame draws the new one and never reads the freed material.
TEST(SoftwareRenderer, aMaterialReplacedAndFreedIsNotReadAgain)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    // The reference returned by UnlitMaterial ends with this statement, so replacing the material
    // further down frees it at once.
    auto shape = Quad(200, UnlitMaterial({1, 1, 0, 0}).get());  // its polygons hold the only references
    OMedia3DShapeElement e;
    e.set_shape(shape);
    e.place(0, 0, 400);
    e.link(&s.world);
    e.link_layer(&s.layer);
    // The renderer has to have seen the red material before it goes, or there would be nothing old
    // for it to read.
    r->render_world(&s.world, &s.camera);
    auto green = UnlitMaterial({1, 0, 1, 0});
    shape->set_material(green.get());  // the red material is freed here
    // The frame comes from the renderer that drew the red material, and it is compared with one
    // from a renderer that never did.
    const auto drawn = Draw(*r, s.world, s.camera);
    auto fresh = Software();
    ASSERT_TRUE(fresh);
    EXPECT_LT(MeanDifference(drawn, Draw(*fresh, s.world, s.camera)), 0.01);
}

TEST(SoftwareRenderer, shapesWhollyOutsideTheViewAreNotSentAndShapesAtItsEdgeAre)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    auto m = UnlitMaterial({1, 1, 1, 1});
    auto shape = Quad(100, m);  // radius about 71, two triangles
    OMedia3DShapeElement e;
    e.set_shape(shape);
    e.link(&s.world);
    e.link_layer(&s.layer);
    struct Case {
        float x, y, z;
        unsigned long triangles;
    };
    // The view at z = 400 reaches about 231 up and 308 to the side.
    const Case cases[] = {
        {0, 0, 400, 2},     {0, 0, -400, 0},   {0, 0, 25000, 0}, {340, 0, 400, 2},
        {500, 0, 400, 0},   {-500, 0, 400, 0}, {0, 280, 400, 2}, {0, 400, 400, 0},
        {0, -400, 400, 0},  {0, 0, -40, 2},  // reaching through the near plane
    };
    for (const Case& c : cases) {
        e.place(c.x, c.y, c.z);
        Draw(*r, s.world, s.camera);
        // The count is for the last frame alone. Were it a running total, the cases that expect 0
        // would fail after the first.
        EXPECT_EQ(r->triangles_drawn(), c.triangles) << c.x << " " << c.y << " " << c.z;
    }
}

// Small pictures share one texture and draw in runs; each still shows its own canvas, a changed
// canvas shows its new pixels, and the order of drawing (by depth, then by link order) holds
// across pictures in the shared texture and pictures with their own.
TEST(SoftwareRenderer, picturesInRunsKeepTheirOwnPixelsAndTheirOrder)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    std::vector<omt_Ref<OMediaCanvas>> glyphs;
    std::vector<OMediaCanvasElement> pictures(5);
    for (int i = 0; i < 4; ++i) {
        glyphs.push_back(SolidCanvas(8, 8, colours[i]));
        pictures[size_t(i)].set_canvas(glyphs.back());
        pictures[size_t(i)].place(-100 + float(i) * 20, 50, 0);  // top-left corners, 20 apart
    }
    auto big = SolidCanvas(100, 100, 0xFF808080u);  // too large to share
    pictures[4].set_canvas(big);
    // Its top edge is 4 pixels below that of the glyphs, so rows 0 to 3 of each glyph stay visible
    // and rows 4 to 7 are covered. At equal depth the element linked last lies on top.
    pictures[4].place(-100, 50 - 4, 0);  // covers the lower half of every glyph, drawn last
    for (auto& p : pictures) {
        p.link(&s.world);
        p.link_layer(&s.flat);
    }
    // The point is in the middle column of glyph i, dy rows below its top: 1 is above the big
    // picture's edge and 6 is under it. On screen y runs down, hence 50 is subtracted.
    auto centre = [](int i, int dy) { return std::pair{W / 2 - 100 + i * 20 + 4, H / 2 - 50 + dy}; };
    auto frame = Draw(*r, s.world, s.camera);
    for (int i = 0; i < 4; ++i) {
        auto [x, y] = centre(i, 1);
        const TestRGB want{int((colours[i] >> 16) & 0xFF), int((colours[i] >> 8) & 0xFF), int(colours[i] & 0xFF)};
        EXPECT_TRUE(Near(PixelAt(frame, x, y), want, 2)) << i;
        auto [bx, by] = centre(i, 6);
        EXPECT_TRUE(Near(PixelAt(frame, bx, by), {128, 128, 128}, 2)) << i;
    }
    // Deeper pictures draw first: the big one now goes under the glyphs.
    pictures[4].set_depth(1);
    glyphs[2]->fill(0xFFFFFFFFu);
    // The pixels were written in place, and this call marks them as new so that the copy in the
    // shared texture is refreshed.
    glyphs[2]->changed();
    frame = Draw(*r, s.world, s.camera);
    auto [x2, y2] = centre(2, 6);
    EXPECT_TRUE(Near(PixelAt(frame, x2, y2), {255, 255, 255}, 2));
    auto [x0, y0] = centre(0, 6);
    EXPECT_TRUE(Near(PixelAt(frame, x0, y0), {255, 0, 0}, 2));
    // The last glyph ends 68 pixels from the left edge of the row, so at 90 the big picture is
    // alone: it went under the glyphs and did not vanish.
    EXPECT_TRUE(Near(PixelAt(frame, W / 2 - 100 + 90, H / 2 - 50 + 50), {128, 128, 128}, 2));
}

// Billboards of one canvas with different colours go in one run but keep back-to-front order.
TEST(SoftwareRenderer, blendedBillboardsOfOneCanvasStillBlendFarthestFirst)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    auto white = SolidCanvas(4, 4, 0xFFFFFFFFu);
    OMediaCanvasElement nearOne, farOne;
    nearOne.set_color({0.5f, 1, 0, 0});
    farOne.set_color({0.5f, 0, 0, 1});
    nearOne.place(0, 0, 300);
    farOne.place(0, 0, 400);
    for (OMediaCanvasElement* e : {&nearOne, &farOne}) {  // nearest linked first
        e->set_canvas(white);
        e->set_size(100, 100);
        e->set_blend(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
        e->link(&s.world);
        e->link_layer(&s.layer);
    }
    const TestRGB p = PixelAt(Draw(*r, s.world, s.camera), W / 2, H / 2);
    // Blue first gives 0, 0, 128, and red over it gives 128, 0, 64. Nearest first would give 64,
    // 0, 128.
    EXPECT_TRUE(Near(p, {128, 0, 64}, 3)) << p.r << " " << p.g << " " << p.b;
    // Two pictures of two triangles each: one run must neither drop a picture nor draw it twice.
    EXPECT_EQ(r->triangles_drawn(), 4u);
}

// Ever new small canvases (numbers drawn afresh, say) fill the shared texture; the pictures
// then still show their own pixels, and the shared texture starts over.
TEST(SoftwareRenderer, picturesShowTheirCanvasesWhenTheSharedTextureIsFull)
{
    auto r = Software();
    ASSERT_TRUE(r);
    Stage s;
    std::vector<OMediaCanvasElement> pictures(300);
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Twenty pictures a row and fifteen rows, 16 pixels apart, just fill the 320 x 240 frame
        // without overlapping.
        pictures[i].place(-W / 2.0f + float(i % 20) * 16, H / 2.0f - float(i / 20) * 16, 0);
        pictures[i].link(&s.world);
        pictures[i].link_layer(&s.flat);
    }
    std::vector<omt_Ref<OMediaCanvas>> canvases(pictures.size());
    for (int f = 0; f < 130; ++f) {
        // Frames 14 to 128 draw the same canvases again, and frame 129 brings 300 new ones to see
        // that fresh pictures still come out right after that stretch.
        const bool fresh = f < 14 || f == 129;  // 14 x 300 canvases: more than the texture holds
        for (size_t i = 0; fresh && i < pictures.size(); ++i) {
            // Red moves by 37 a frame. Within the 14 fresh frames two values for the same picture
            // are never closer than 3 apart, so with a tolerance of 1 pixels left over from an
            // earlier frame are caught. Blue tells neighbouring pictures apart.
            const uint32_t c = 0xFF000000u | uint32_t((f * 37 + int(i) * 11) & 0xFF) << 16 | uint32_t(i & 0xFF);
            canvases[i] = SolidCanvas(8, 8, c);
            pictures[i].set_canvas(canvases[i]);
        }
        auto frame = Draw(*r, s.world, s.camera);
        if (!fresh)
            continue;
        // The first, a middle and the last picture stand for the rest. Picture 123 is in column 3
        // and row 6, so it is probed at (51, 99).
        for (size_t i : {size_t(0), size_t(123), size_t(299)}) {
            const uint32_t c = canvases[i]->get_pixel(0, 0);
            const TestRGB want{int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)};
            const TestRGB got = PixelAt(frame, int(i % 20) * 16 + 3, int(i / 20) * 16 + 3);
            ASSERT_TRUE(Near(got, want, 1)) << "frame " << f << " picture " << i << ": " << got.r << " " << got.b;
        }
    }
}

// Canvases resized again and again give their old places in the shared texture back: the
// texture never fills and starts over, and each picture shows its own pixels at its new size.
TEST(SoftwareRenderer, resizedPicturesReuseTheirPlacesInTheSharedTexture)
{
    struct Case {
        const char* name;
        std::vector<int> sizes;  // each canvas runs through these, one a frame
    };
    const Case cases[] = {
        {"largest and one smaller", {64, 63}},
        {"halved and back", {40, 20}},
        {"growing by one", {8, 9, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        // A renderer for each case starts with its own empty texture and a restart count of zero.
        auto r = Software();
        ASSERT_TRUE(r);
        Stage s;
        std::vector<OMediaCanvasElement> pictures(8);
        std::vector<omt_Ref<OMediaCanvas>> canvases;
        for (size_t i = 0; i < pictures.size(); ++i) {
            canvases.push_back(SolidCanvas(4, 4, 0xFF000000u));
            pictures[i].set_canvas(canvases.back());
            // Four pictures a row, 70 pixels apart, keep even the 64 pixel size from overlapping.
            pictures[i].place(-W / 2.0f + float(i % 4) * 70, H / 2.0f - float(i / 4) * 70, 0);
            pictures[i].link(&s.world);
            pictures[i].link_layer(&s.flat);
        }
        for (int f = 0; f < 250; ++f) {
            for (size_t i = 0; i < canvases.size(); ++i) {
                // Adding i shifts the cycle from canvas to canvas. With sizes 64 and 63, frame 0
                // has canvas 0 at 64 and canvas 1 at 63, and the next frame swaps them, so places
                // of both sizes are given up and asked for in the same frame.
                const int size = c.sizes[(size_t(f) + i) % c.sizes.size()];
                canvases[i]->set_size(size, size);
                canvases[i]->fill(0xFF000000u | uint32_t((f * 29 + int(i) * 53) & 0xFF) << 8 | uint32_t(i * 30));
                // This comes after both the new size and the new pixels, so the next frame takes
                // them together.
                canvases[i]->changed();
            }
            auto frame = Draw(*r, s.world, s.camera);
            for (size_t i = 0; i < canvases.size(); ++i) {
                const uint32_t k = canvases[i]->get_pixel(0, 0);
                const TestRGB want{int((k >> 16) & 0xFF), int((k >> 8) & 0xFF), int(k & 0xFF)};
                // Two pixels in from the corner lies inside even the smallest size used, 8.
                const TestRGB got = PixelAt(frame, int(i % 4) * 70 + 2, int(i / 4) * 70 + 2);
                ASSERT_TRUE(Near(got, want, 1)) << c.name << ", frame " << f << ", picture " << i;
            }
        }
        // Eight canvases over 250 frames ask for 2000 places. A count of zero shows that old
        // places were used again, which the pixel checks alone would not, as pictures come out
        // right after a restart too.
        EXPECT_EQ(r->atlas_restarts(), 0u) << c.name;
    }
}

namespace {
// Cells (x0..x1, y0..y1) of a checkered grid in the plane z = 0 facing the camera, `cell` units
// a side and centred on the origin for a whole grid of `n` cells; two triangles a cell.
omt_Ref<OMedia3DShape> GridPart(int n, int x0, int x1, int y0, int y1, float cell, OMedia3DMaterial* a, OMedia3DMaterial* b)
{
    auto s = omt_MakeRef<OMedia3DShape>();
    auto& v = s->vertices();
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            v.push_back({(float(x) - n / 2.0f) * cell, (n / 2.0f - float(y)) * cell, 0, 1});
    // A row has one vertex more than it has cells. For cells 0 to 16 that is 17, so the vertex at
    // (1, 1) has index 18.
    const uint32_t row = uint32_t(x1 - x0 + 1);
    auto at = [&](int x, int y) { return uint32_t(y - y0) * row + uint32_t(x - x0); };
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            OMedia3DPolygon p, q;  // clockwise on screen
            p.corners = {{at(x, y), 0, 0}, {at(x + 1, y), 1, 0}, {at(x + 1, y + 1), 1, 1}};
            q.corners = {{at(x, y), 0, 0}, {at(x + 1, y + 1), 1, 1}, {at(x, y + 1), 0, 1}};
            for (OMedia3DPolygon* t : {&p, &q}) {
                t->set_normal({0, 0, -1});
                // The colour goes by the cell's place in the whole grid, not in the part. Together
                // with vertex positions worked out from the same n, this makes a part match its
                // piece of the whole exactly.
                t->set_material(((x + y) & 1) ? a : b);
                s->polygons().push_back(*t);
            }
        }
    s->compute_bounds();
    return s;
}

bool SamePixels(const OMediaCanvas& x, const OMediaCanvas& y)
{
    // The sizes are compared first so that memcmp never reads past the shorter buffer. Every byte
    // has to be equal, with no tolerance.
    return x.pixel_bytes() == y.pixel_bytes() && std::memcmp(x.pixels(), y.pixels(), x.pixel_bytes()) == 0;
}
}  // namespace

// A large shape is drawn in chunks, those outside the view left out: the picture is the one its
// pieces give as small shapes drawn whole, from every viewpoint.
TEST(SoftwareRenderer, aLargeShapeInChunksDrawsWhatItsPiecesDrawWhole)
{
    auto r = Software();
    ASSERT_TRUE(r);
    auto red = UnlitMaterial({1, 1, 0.2f, 0.2f});
    auto blue = UnlitMaterial({1, 0.2f, 0.3f, 1});
    constexpr int n = 48;  // 4608 triangles; nine pieces of 512
    Stage whole, pieces;
    auto big = GridPart(n, 0, n, 0, n, 20, red.get(), blue.get());
    OMedia3DShapeElement bigElement;
    bigElement.set_shape(big);
    bigElement.link(&whole.world);
    bigElement.link_layer(&whole.layer);
    std::vector<omt_Ref<OMedia3DShape>> parts;
    std::vector<OMedia3DShapeElement> partElements(9);
    for (int k = 0; k < 9; ++k) {
        // Pieces are numbered row by row: k = 5 gives x0 = 32 and y0 = 16.
        const int x0 = (k % 3) * 16, y0 = (k / 3) * 16;
        parts.push_back(GridPart(n, x0, x0 + 16, y0, y0 + 16, 20, red.get(), blue.get()));
        partElements[size_t(k)].set_shape(parts.back());
        partElements[size_t(k)].link(&pieces.world);
        partElements[size_t(k)].link_layer(&pieces.layer);
    }
    struct View {
        float x, y, z;
        int anglex, angley;
        bool whole;  // every triangle in view
    };
    // The grid reaches 480 units each way. From 2000 units away the view spans about 1155 up, so
    // all of it is seen, but from 400 it spans 231 up and 308 to the side, so outer chunks have to
    // drop out.
    const View views[] = {
        {0, 0, -2000, 0, 0, true},      // all of it
        {0, 0, -400, 0, 0, false},      // the middle
        {300, -200, -300, 0, 0, false},  // a corner
        {0, 0, -600, 0, 1200, false},   // turned: one side
        {0, 700, -300, 1500, 0, false},  // looking down across the top edge
        {0, 0, -12, 0, 0, false},       // the near plane almost on it
    };
    const unsigned long all = (unsigned long)big->polygons().size();
    for (const View& v : views) {
        for (Stage* s : {&whole, &pieces}) {
            s->camera.place(v.x, v.y, v.z);
            // The mask brings any angle into the range 0 to 16383.
            s->camera.set_angles(v.anglex & 0x3FFF, v.angley & 0x3FFF, 0);
        }
        auto a = Draw(*r, whole.world, whole.camera);
        // The count is read here because the next Draw replaces it.
        const unsigned long sent = r->triangles_drawn();
        auto b = Draw(*r, pieces.world, pieces.camera);
        EXPECT_TRUE(SamePixels(*a, *b)) << v.x << " " << v.y << " " << v.z;
        if (v.whole)
            EXPECT_EQ(sent, all);
        else
            EXPECT_LT(sent, all) << v.x << " " << v.y << " " << v.z;
    }
}

// Chunks follow vertices moved in place: a shape drawn out of view and then moved back shows.
TEST(SoftwareRenderer, chunksOfALargeShapeFollowItsMovedVertices)
{
    auto kept = Software();
    ASSERT_TRUE(kept);
    auto red = UnlitMaterial({1, 1, 0.2f, 0.2f});
    auto blue = UnlitMaterial({1, 0.2f, 0.3f, 1});
    Stage s;
    s.camera.place(0, 0, -400);
    auto big = GridPart(48, 0, 48, 0, 48, 20, red.get(), blue.get());
    OMedia3DShapeElement e;
    e.set_shape(big);
    e.link(&s.world);
    e.link_layer(&s.layer);
    // The positions are copied, since the loop below writes over the shape's own.
    const std::vector<OMedia3DVector> home = big->vertices();
    // The first frame is drawn with the right half moved, so the chunks get bounds that lie out of
    // view. If these bounds were kept after the vertices are put back, the right half would stay
    // missing.
    for (OMedia3DVector& p : big->vertices())
        p.x += p.x > 0 ? 6000 : 0;  // the right half far away
    Draw(*kept, s.world, s.camera);
    const unsigned long halfOut = kept->triangles_drawn();
    big->vertices() = home;
    auto moved = Draw(*kept, s.world, s.camera);
    // More triangles than before shows that chunks left out earlier are sent again. The comparison
    // with a fresh renderer then shows that they are in the right place.
    EXPECT_GT(kept->triangles_drawn(), halfOut);
    auto fresh = Software();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(SamePixels(*moved, *Draw(*fresh, s.world, s.camera)));
}

namespace {
// Game classes put the drawable base beside others, not always first.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
// With Tagged first, the drawable base does not begin at the object's own address. A renderer that
// treated an element pointer as one of these classes without a proper cast would read the wrong
// bytes.
struct TaggedLight : Tagged, OMediaLight {};
struct TaggedShape : Tagged, OMedia3DShapeElement {};
struct TaggedPicture : Tagged, OMediaCanvasElement {};
// This is an element without a drawable base, which the renderer has to pass over.
struct Marker : Tagged, OMediaElement {};

// A lit shape, a light, a translucent world picture, a flat picture and an element that draws
// nothing, each of class L, S, P (or the plain ones).
template <class L, class S, class P>
omt_Ref<OMediaCanvas> DrawKinds(OMediaGLRenderer& r)
{
    Stage s;
    s.layer.flags |= omlf_Lighting;
    auto lit = omt_MakeRef<OMedia3DMaterial>();
    lit->set_color({1, 1, 1, 1}, 0, 1, 0, 0);
    lit->set_light_mode(om3dlm_Smooth);
    auto quad = Quad(200, lit);
    auto tex = SolidCanvas(2, 2, 0xFF00FFFFu);
    Marker marker;
    L light;
    S shape;
    P world, flat;
    marker.link(&s.world);
    marker.link_layer(&s.layer);
    light.set_type(omlt_Point);
    light.set_diffuse({1, 1, 0.5f, 0});
    light.set_range(1000);
    shape.set_shape(quad);
    shape.place(0, 0, 500);
    world.set_canvas(tex);
    world.set_size(60, 60);
    world.set_color({0.5f, 1, 1, 1});
    world.place(30, 0, 300);
    flat.set_canvas(tex);
    flat.set_size(20, 20);
    flat.place(-100, 50, 0);
    // The list type is written out because three different pointer types cannot be deduced to one.
    // Converting to OMediaElement* also moves each pointer to its base inside the tagged classes.
    for (OMediaElement* e : std::initializer_list<OMediaElement*>{&light, &shape, &world}) {
        e->link(&s.world);
        e->link_layer(&s.layer);
    }
    flat.link(&s.world);
    flat.link_layer(&s.flat);
    return Draw(r, s.world, s.camera);
}
}  // namespace

TEST(SoftwareRenderer, elementsDrawAndLightByTheirDrawableBaseWhateverElseTheyAre)
{
    auto r = Software();
    ASSERT_TRUE(r);
    auto plain = DrawKinds<OMediaLight, OMedia3DShapeElement, OMediaCanvasElement>(*r);
    // The lit quad reaches about 42 pixels to each side, so 40 to the left is still on it, and
    // clear of the translucent picture placed to the right.
    EXPECT_TRUE(Near(PixelAt(plain, W / 2 - 40, H / 2), {250, 125, 0}, 6)) << "the shape, lit";
    EXPECT_TRUE(Near(PixelAt(plain, W / 2 - 100 + 10, H / 2 - 50 + 10), {0, 255, 255}, 2)) << "the flat picture";
    auto tagged = DrawKinds<TaggedLight, TaggedShape, TaggedPicture>(*r);
    // The scene is the same apart from the classes, so the two frames have to be equal byte for
    // byte.
    EXPECT_TRUE(SamePixels(*plain, *tagged));
}
