/*
 * Checks the scene classes against numbers worked out by hand: camera maths, morph playback,
 * canvas element state, the link between viewports and windows, and a fresh layer. The morph tests
 * share two small builders whose single vertex stores the frame position in its x, so an
 * interpolated x tells how far playback has come. Several tests change one object step by step, so
 * their later expectations depend on the earlier calls.
 */
#include <gtest/gtest.h>

#include "toolkit/assets/OMedia3DMorphAnimDef.h"
#include "toolkit/scene/OMedia3DMorphAnim.h"
#include "toolkit/scene/OMediaCanvasElement.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/scene/OMediaSceneMath.h"
#include "toolkit/scene/OMediaViewPort.h"
#include "toolkit/scene/OMediaWorld.h"
#include "toolkit/video/OMediaWindow.h"

namespace {
void ExpectVector(const OMedia3DVector& v, float x, float y, float z, float tolerance = 1e-3f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// Frame i puts the vertex at x = 10 * i, so the frames hold 0, 10 and 20, and an x of 15 means
// half way from frame 1 to frame 2.
omt_Ref<OMedia3DMorphAnimDef> ThreeFrames(float fps)
{
    auto def = omt_MakeRef<OMedia3DMorphAnimDef>();
    def->set_vertex_count(1);
    OMedia3DMorphSequence s;
    s.frames_per_second = fps;
    for (int i = 0; i < 3; ++i) {
        OMedia3DMorphFrame f;
        f.vertices.push_back({float(i * 10), 0, 0, 1});
        s.frames.push_back(f);
    }
    def->sequences().push_back(s);
    return def;
}

// One vertex, the same count as the frames of ThreeFrames; the counts have to match for morphing
// to take place.
omt_Ref<OMedia3DShape> OnePoint()
{
    auto s = omt_MakeRef<OMedia3DShape>();
    s->vertices().push_back({0, 0, 0, 1});
    return s;
}
}  // namespace

TEST(SceneMath, aPointStraightAheadOfTheCameraIsOnTheViewAxisForAnyAngles)
{
    // A turn is 16384 units, so 4096 is a quarter turn, 16383 is one unit short of a full turn,
    // and -300 is the same direction as 16084.
    const int angles[][3] = {{0, 0, 0},       {0, 4096, 0},  {4096, 0, 0},     {0, 0, 4096},   {1234, 5678, 9012},
                             {16383, 1, 8191}, {-300, -7000, 2}, {8192, 8192, 8192}, {3000, 12000, 15000}};
    for (const auto& a : angles) {
        auto cam = OMediaCameraTransform::from_angles(10, -20, 30, a[0], a[1], a[2]);
        // The camera's local forward axis is turned into the world and added to its position.
        // Going back through world_to_eye must undo both, leaving z at -500 because GL looks along
        // -z.
        OMedia3DVector ahead = cam.rotation.apply(OMedia3DVector(0, 0, 500));
        OMedia3DVector eye = cam.world_to_eye(OMedia3DVector(10 + ahead.x, -20 + ahead.y, 30 + ahead.z, 1));
        ExpectVector(eye, 0, 0, -500);
        float sx, sy;
        ASSERT_TRUE(omt_EyeToScreen(eye, 320, 240, sx, sy));
        // A point on the view axis has ndc (0, 0), which is half of 320 and half of 240.
        EXPECT_NEAR(sx, 160, 1e-3f);
        EXPECT_NEAR(sy, 120, 1e-3f);
    }
}

TEST(SceneMath, rotationFollowsTheGamesAxes)
{
    struct Case {
        int ax, ay, az;
        OMedia3DVector local, world;
    } cases[] = {
        {0, 4096, 0, {0, 0, 1}, {-1, 0, 0}},   // heading +90 degrees faces -x
        {4096, 0, 0, {0, 0, 1}, {0, 1, 0}},    // a positive x angle looks up
        {0, 0, 4096, {1, 0, 0}, {0, -1, 0}},   // Rz = [cz sz 0; -sz cz 0; 0 0 1]
        {0, 8192, 0, {1, 0, 0}, {-1, 0, 0}},
        {0, 0, 0, {1, 2, 3}, {1, 2, 3}},
    };
    // First row traced: ay = 4096 gives sine 1 and cosine 0, and Ry times (0, 0, 1) picks its
    // third column (-sy, 0, cy), which is (-1, 0, 0).
    for (const Case& c : cases) {
        OMedia3DVector w = OMediaRotation::from_angles(c.ax, c.ay, c.az).apply(c.local);
        ExpectVector(w, c.world.x, c.world.y, c.world.z);
    }
}

TEST(SceneMath, elementToEyeEqualsWorldThenEye)
{
    auto cam = OMediaCameraTransform::from_angles(5, 6, 7, 1000, 2000, 3000);
    OMediaRotation er = OMediaRotation::from_angles(400, 9000, 100);
    OMedia3DVector ep(100, 200, 300, 1);
    OMediaEyeTransform t = cam.element_to_eye(er, ep);
    OMedia3DVector local(3, -4, 5, 1);
    // The long way round: the element's rotation and position first, then the camera. The combined
    // transform must land on the same eye point, including the z flip.
    OMedia3DVector w = er.apply(local);
    OMedia3DVector direct = cam.world_to_eye(OMedia3DVector(w.x + ep.x, w.y + ep.y, w.z + ep.z, 1));
    OMedia3DVector composed = t.point(local);
    ExpectVector(composed, direct.x, direct.y, direct.z);
}

TEST(SceneMath, pointsBehindTheNearPlaneHaveNoScreenPosition)
{
    float sx, sy;
    // The near plane is 10 units away. A depth of 5 is in front of the camera but too close, z =
    // 100 is behind it, and a depth of exactly 10 still counts as visible.
    EXPECT_FALSE(omt_EyeToScreen(OMedia3DVector(0, 0, -5, 1), 320, 240, sx, sy));
    EXPECT_FALSE(omt_EyeToScreen(OMedia3DVector(0, 0, 100, 1), 320, 240, sx, sy));
    EXPECT_TRUE(omt_EyeToScreen(OMedia3DVector(0, 0, -10, 1), 320, 240, sx, sy));
}

TEST(MorphAnim, flagZeroPlaysOnceAndHoldsTheLastFrame)
{
    OMedia3DMorphAnim a;
    auto point = OnePoint();
    auto def = ThreeFrames(10);
    a.set_shape(point);
    a.set_anim_def(def);
    a.set_time_based(true);
    a.set_sequence_flag(omsf_PlayOnce);
    struct Step {
        float ms;
        long frame;
        float x;
    } steps[] = {{0, 0, 0}, {50, 0, 5}, {100, 1, 15}, {100, 2, 20}, {1000, 2, 20}};
    // ms is the time added by each step, not a total. At 10 frames a second the steps reach 0,
    // 0.5, 1.5, 2.5 and 12.5 frames; from frame 2 on there is nothing to blend towards, so x stays
    // 20.
    for (const Step& s : steps) {
        a.update_logic(s.ms);
        EXPECT_EQ(a.get_current_frame(), s.frame) << a.get_anim_time();
        EXPECT_NEAR((*a.get_draw_vertices())[0].x, s.x, 1e-3f) << a.get_anim_time();
    }
}

TEST(MorphAnim, flagOneLoopsBackToTheFirstFrame)
{
    OMedia3DMorphAnim a;
    auto point = OnePoint();
    auto def = ThreeFrames(10);
    a.set_shape(point);
    a.set_anim_def(def);
    a.set_time_based(true);
    a.set_sequence_flag(omsf_Loop);
    a.update_logic(250);  // 2.5 frames: half way from the last frame back to the first
    EXPECT_EQ(a.get_current_frame(), 2);
    EXPECT_NEAR((*a.get_draw_vertices())[0].x, 10, 1e-3f);
    // The total is now 350 ms or 3.5 frames, which wraps at three frames to 0.5 and so to frame 0.
    a.update_logic(100);
    EXPECT_EQ(a.get_current_frame(), 0);
}

TEST(MorphAnim, pauseStopsTimeAndFrameModeStepsOneFrameAPass)
{
    OMedia3DMorphAnim a;
    auto point = OnePoint();
    auto def = ThreeFrames(10);
    a.set_shape(point);
    a.set_anim_def(def);
    a.set_time_based(true);
    a.pause_anim(true);
    // Unpaused, 500 ms would be five frames; the frame must not move.
    a.update_logic(500);
    EXPECT_EQ(a.get_current_frame(), 0);
    a.pause_anim(false);
    a.set_time_based(false);
    // In frame mode the length of the pass does not count: 1 ms would be a hundredth of a frame by
    // time, yet playback advances a whole frame.
    a.update_logic(1);
    EXPECT_EQ(a.get_current_frame(), 1);
    a.set_current_sequence(0);  // restarts
    EXPECT_EQ(a.get_current_frame(), 0);
}

TEST(MorphAnim, framesMadeForAnotherShapeOrAMissingSequenceDrawTheShapeAsItIs)
{
    OMedia3DMorphAnim a;
    auto shape = OnePoint();
    // The shape now has two vertices while each frame has one, so the frames cannot be applied to
    // it.
    shape->vertices().push_back({7, 7, 7, 1});
    auto def = ThreeFrames(10);
    a.set_shape(shape);
    a.set_anim_def(def);
    a.update_logic(100);
    // Compares addresses: the shape's own vertex array must be handed out, not a copy with equal
    // values.
    EXPECT_EQ(a.get_draw_vertices(), &shape->vertices());
    auto point = OnePoint();
    a.set_shape(point);
    // The definition holds one sequence, so index 5 names none; the frame reads 0 and the shape's
    // own vertex is drawn.
    a.set_current_sequence(5);
    EXPECT_EQ(a.get_current_frame(), 0);
    EXPECT_NEAR((*a.get_draw_vertices())[0].x, 0, 1e-6f);
    a.set_shape(nullptr);
    EXPECT_EQ(a.get_draw_vertices(), nullptr);
}

TEST(CanvasElement, blendFactorsAreClampedAndResetRestoresTheDefaults)
{
    OMediaCanvasElement e;
    // Factors are limited to 0 through 7, so -3 becomes 0 and 42 becomes 7.
    e.set_blend(-3, 42);
    EXPECT_EQ(e.get_blend_src(), 0);
    EXPECT_EQ(e.get_blend_dest(), 7);
    e.set_size(4, 5);
    e.set_anchor(omt_CanvasAnchor::BottomLeft);
    e.set_flags(0x248);
    e.id = 77;
    // The reset covers blend, size, anchor and flags, while id keeps its 77.
    e.reset_drawing();
    EXPECT_EQ(e.get_blend_src(), omblendfc_One);
    EXPECT_EQ(e.get_blend_dest(), omblendfc_Zero);
    EXPECT_EQ(e.get_width(), 0.0f);
    EXPECT_EQ(e.get_anchor(), omt_CanvasAnchor::TopLeft);
    EXPECT_EQ(e.get_flags(), 0u);
    EXPECT_EQ(e.id, 77u);
}

TEST(ViewPort, followsTheWindowSizeOnlyWithItsSwitchesOn)
{
    OMediaOffscreenWindow w(nullptr, 320, 240);
    OMediaViewPort vp;
    vp.link_window(&w);
    vp.set_bounds({0, 0, 100, 100});
    w.set_logical_size(640, 480);
    EXPECT_EQ(vp.get_bounds(), (OMediaRect{0, 0, 100, 100}));
    // Switching on takes over the window's present width of 640 at once, without waiting for the
    // next resize. The bottom edge is still free.
    vp.set_follow_window_width(true);
    EXPECT_EQ(vp.get_bounds().right, 640);
    vp.set_follow_window_height(true);
    w.set_logical_size(800, 600);
    EXPECT_EQ(vp.get_bounds(), (OMediaRect{0, 0, 800, 600}));
    EXPECT_EQ(w.viewports().size(), 1u);
    // Unlinking from the viewport's side must also take it off the window's list.
    vp.link_window(nullptr);
    EXPECT_TRUE(w.viewports().empty());
}

TEST(ViewPort, aWindowThatGoesFirstLeavesItsViewportsWithoutOne)
{
    OMediaViewPort vp;
    {
        // The inner scope destroys the window before the viewport. The window has to clear the
        // viewport's pointer, since the viewport's destructor would otherwise call into a dead
        // window.
        OMediaOffscreenWindow w;
        vp.link_window(&w);
    }
    EXPECT_EQ(vp.getwindow(), nullptr);
    EXPECT_EQ(vp.getrenderer(), nullptr);
}

TEST(Layer, defaultsAreADrawnLayerWithAnIdentityMatrix)
{
    OMediaWorld world;
    // Constructing a layer with a world is enough to enter it in that world's list, as the count
    // at the end shows.
    OMediaLayer l(&world);
    EXPECT_EQ(l.flags, omlf_Visible);
    EXPECT_EQ(l.fill_mode, omfm_Solid);
    // The indices divisible by 5 (0, 5, 10, 15) are the diagonal of a 4x4 matrix.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(l.matrix()[i], (i % 5 == 0) ? 1.0f : 0.0f);
    EXPECT_EQ(world.layers().size(), 1u);
}
