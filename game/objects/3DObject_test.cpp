/*
 * Checks that the toolkit element and the game part of a C3DObject stay in agreement through shape
 * changes, material switches, physics set-up, ground alignment, contact reports and camera
 * placement. Box makes shapes with known bounds, and Slope registers one terrain triangle whose
 * handle a test gives to an object as its ground. The element counts 16384 angle units to a turn
 * while the game part uses degrees, so several expectations state one angle in both units.
 * SoftwareRendering, GamePaused and PauseNeverSet are globals that the tests write directly.
 */
#include "game/objects/3DObject.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/engine/GameViewPort.h"
#include "game/objects/SceneTestSupport.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/scene/OMediaWorld.h"

using namespace scene_test;

namespace {
class C3DObjectTest : public SceneTest {
protected:
    C3DObjectTest() : SceneTest("3dobject") {}
};

// The cube of size 10 has its corners at -5 and 5, so the sign of y tells bottom from top. Box(-3,
// 7) spans y from -3 to 7 while x and z keep -5 to 5. The bounds are computed afterwards because
// the vertices have moved.
omt_Ref<OMedia3DShape> Box(float lo, float hi)
{
    auto s = omt_MakeRef<OMedia3DShape>();
    s->make_cube(10);
    for (OMedia3DVector& v : s->vertices())
        v.y = v.y < 0 ? lo : hi;
    s->compute_bounds();
    return s;
}

// One triangle, sloping up toward +z by `degrees`, with a textured material.
struct Slope {
    omt_Ref<OMedia3DShape> shape = omt_MakeRef<OMedia3DShape>();
    omt_Ref<OMedia3DMaterial> material = omt_MakeRef<OMedia3DMaterial>();
    omt_Ref<OMediaCanvas> canvas = omt_MakeRef<OMediaCanvas>(2, 2);

    explicit Slope(float degrees)
    {
        // The triangle is 1000 units long in z, so 20 degrees gives a rise of about 364: y runs
        // from -182 at z = -500 to 182 at z = 500.
        const float rise = std::tan(degrees * 3.14159265f / 180.0f) * 1000.0f;
        shape->vertices() = {{-500, -rise / 2, -500, 1}, {-500, rise / 2, 500, 1}, {500, -rise / 2, -500, 1}};
        OMedia3DPolygon p;
        p.corners = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
        shape->polygons().push_back(p);
        shape->compute_normals();
        material->set_texture(canvas.get());
        shape->set_material(material.get());
        // Registered last, once the corners, normals and textured material are in place.
        CPhysics::Add3DTerrain(shape.get());
    }
    // Takes the first terrain record, so the slope must be the first terrain registered in a test.
    int32_t handle() const { return CPhysics::PolyRecords.front().handle; }
};

// Degrees apart, the short way round.
float AngleApart(float a, float b)
{
    // 359.98 against 0 gives 0.02, so a result just short of a full turn still counts as close to
    // zero.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}
}  // namespace

TEST_F(C3DObjectTest, constructionNamesTheClassAndStoresTheCodeTwice)
{
    C3DObject o;
    EXPECT_STREQ(o.TypeName(), "CGAMEOBJECT_C3DOBJECT");
    EXPECT_STREQ(o.ObjectTag, "C3DOBJECT");
    EXPECT_EQ(o.ObjectID, omt_FourCCFrom("3OBJ"));
    EXPECT_EQ(o.id, omt_FourCCFrom("3OBJ"));
    // A later code must replace both copies, or the element and the game part would name different
    // types.
    o.SetObjectID(omt_FourCCFrom("3ABC"));
    EXPECT_EQ(o.ObjectID, omt_FourCCFrom("3ABC"));
    EXPECT_EQ(o.id, omt_FourCCFrom("3ABC"));
}

TEST_F(C3DObjectTest, initObjectLinksTheElementIntoTheWorldLayer)
{
    C3DObject o;
    // Construction alone leaves the element outside any world; the linking is InitObject's work.
    EXPECT_EQ(o.getworld(), nullptr);
    o.InitObject();
    EXPECT_EQ(o.getworld(), GameWorld);
    EXPECT_EQ(o.getlayer(), WorldLayer);
    EXPECT_NE(o.FindProperty("TaskName"), nullptr);
}

TEST_F(C3DObjectTest, aShapeGivesRadiusAndBoundsAndNullLeavesThem)
{
    C3DObject o;
    auto box = Box(-3, 7);
    o.SetShape(box.get());
    EXPECT_EQ(o.get_shape(), box.get());
    EXPECT_EQ(o.ObjectShape, box.get());
    EXPECT_FLOAT_EQ(o.GetDesignRadius(), box->get_radius());
    EXPECT_FLOAT_EQ(o.GetRadius(), box->get_radius());
    // Corner 2 is the low corner of the bounds and corner 1 the high one.
    EXPECT_FLOAT_EQ(o.GetBoundsCorner2().y, -3);
    EXPECT_FLOAT_EQ(o.GetBoundsCorner1().y, 7);
    EXPECT_FLOAT_EQ(o.GetBoundsCorner2().x, -5);
    EXPECT_FLOAT_EQ(o.GetBoundsCorner1().z, 5);
    EXPECT_FLOAT_EQ(o.GetBoundsCorner1().w, 1);

    o.SetShape(nullptr);
    EXPECT_EQ(o.get_shape(), nullptr);
    EXPECT_EQ(o.ObjectShape, nullptr);
    // The test's own reference keeps the box alive, so its radius can still be compared after the
    // object has let go of it.
    EXPECT_FLOAT_EQ(o.GetDesignRadius(), box->get_radius());
    EXPECT_FLOAT_EQ(o.GetBoundsCorner2().y, -3);

    // The toolkit's own set-shape takes the same path.
    auto other = Box(0, 1);
    // Called through the element type, so only the virtual override leads to SetShape and the new
    // bounds.
    static_cast<OMedia3DShapeElement&>(o).set_shape(other.get());
    EXPECT_FLOAT_EQ(o.GetBoundsCorner1().y, 1);
}

TEST_F(C3DObjectTest, groundOffsetIsTheDepthOfTheBaseInRadii)
{
    C3DObject o;
    o.ComputeGroundOffset();  // no shape: unchanged
    EXPECT_FLOAT_EQ(o.GetDesignGroundOffsetFactor(), 1.0f);
    // The base lies 4 below the origin, so the expected factor is 4 divided by the radius; the 16
    // above the origin does not enter the numerator.
    auto box = Box(-4, 16);
    o.SetShape(box.get());
    o.ComputeGroundOffset();
    EXPECT_FLOAT_EQ(o.GetDesignGroundOffsetFactor(), 4.0f / box->get_radius());
    EXPECT_FLOAT_EQ(o.GetGroundOffsetFactor(), 4.0f / box->get_radius());
}

TEST_F(C3DObjectTest, materialFlagsSwitchTexturedCanvasesOnlyInTheHardwareBuild)
{
    // In the software build the calls must do nothing, so the expected state there is the starting
    // one, the opposite of `set`.
    struct Case {
        bool software;
        bool set;
        bool expected;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}, {true, false, true}};
    for (const Case& c : cases) {
        C3DObject o;
        auto box = Box(-1, 1);
        auto textured = omt_MakeRef<OMedia3DMaterial>();
        auto canvas = omt_MakeRef<OMediaCanvas>(2, 2);
        textured->set_texture(canvas.get());
        box->set_material(textured.get());
        auto plain = omt_MakeRef<OMedia3DMaterial>();
        box->polygons()[0].set_material(plain.get());  // untextured: skipped
        o.SetShape(box.get());
        // Start from the opposite state so that any change shows.
        canvas->set_display_switch1(!c.set);
        canvas->set_display_switch2(!c.set);
        // Read after the starting switches are set, so that only the call being tested can move
        // it.
        const uint32_t before = canvas->revision();
        SoftwareRendering = c.software;
        if (c.set)
            o.SetMaterialFlags();
        else
            o.ClearMaterialFlags();
        SoftwareRendering = false;
        EXPECT_EQ(canvas->display_switch1(), c.expected) << c.software << c.set;
        EXPECT_EQ(canvas->display_switch2(), c.expected) << c.software << c.set;
        EXPECT_EQ(canvas->revision() != before, !c.software) << "told of the change only when changed";
    }
}

TEST_F(C3DObjectTest, physicsSetUpTakesTheElementPlacementAndJoinsTheWorld)
{
    C3DObject o;
    o.place(10, 20, 30);
    // 4096 units are a quarter turn, so these angles must come back as 90 and 180 degrees.
    o.set_angles(4096, 8192, 0);
    o.InitPhysics();
    EXPECT_FLOAT_EQ(o.GetDesignPosition().x, 10);
    EXPECT_FLOAT_EQ(o.GetPosition().z, 30);
    EXPECT_FLOAT_EQ(o.GetDesignRotation().x, 90);
    EXPECT_FLOAT_EQ(o.GetDesignRotation().y, 180);
    EXPECT_EQ(std::count(CPhysics::ObjectList.begin(), CPhysics::ObjectList.end(), &o), 1);
    // After a level change empties the physics list, the object's set-up puts it back.
    CPhysics::Reset();
    o.InitPhysics();
    EXPECT_EQ(std::count(CPhysics::ObjectList.begin(), CPhysics::ObjectList.end(), &o), 1);
}

TEST_F(C3DObjectTest, alignToGroundOnATwentyDegreeSlopeKeepsTheHeading)
{
    CFakeSceneServices services;
    Slope slope(20);
    // The slope rises toward +z. Heading 0 looks up it and gets pitch 20, heading 180 gets 340,
    // which is -20, and at 90 and 270 the whole tilt becomes roll. The unaligned case keeps the
    // pitch 5 and roll 7 it started with.
    struct Case {
        float heading;
        bool align;
        float x, z;  // expected
    } cases[] = {
        {0, true, 20, 0}, {90, true, 0, 340}, {180, true, 340, 0}, {270, true, 0, 20}, {45, false, 5, 7},
    };
    for (const Case& c : cases) {
        C3DObject o;
        o.SetAlignToGround(c.align);
        o.SetRotation(5, c.heading, 7);
        o.SetGroundPolygon(slope.handle());
        o.Update(0.02f);
        const OMedia3DVector r = o.GetRotation();
        EXPECT_LT(AngleApart(r.x, c.x), 0.05f) << c.heading << " x " << r.x;
        EXPECT_FLOAT_EQ(r.y, c.heading);
        EXPECT_LT(AngleApart(r.z, c.z), 0.05f) << c.heading << " z " << r.z;
    }
}

TEST_F(C3DObjectTest, theGroundIsReportedToTheGameTypeWhileTheGameRuns)
{
    CFakeSceneServices services;
    Slope slope(0);
    C3DObject o;
    o.SetAlignToGround(false);
    o.SetGroundPolygon(slope.handle());
    o.Update(0.25f);
    ASSERT_EQ(services.contacts.size(), 1u);
    EXPECT_EQ(services.contacts[0].object, static_cast<CGameObject*>(&o));
    EXPECT_EQ(services.contacts[0].material, slope.material.get());
    EXPECT_EQ(services.contacts[0].canvas, slope.canvas.get());
    EXPECT_FLOAT_EQ(services.contacts[0].dt, 0.25f);

    // Each case breaks one condition for a report. The object is shared between them, so every
    // setting is written again in each round.
    struct Case {
        const char* what;
        bool paused, active;
        int32_t ground;
    } silent[] = {{"paused", true, true, slope.handle()},
                  {"not physics-active", false, false, slope.handle()},
                  {"no ground", false, true, 0},
                  {"stale ground", false, true, slope.handle() + 1000}};
    for (const Case& c : silent) {
        services.contacts.clear();
        GamePaused = c.paused;
        PauseNeverSet = !c.paused;
        o.SetPhysicsActive(c.active);
        o.SetGroundPolygon(c.ground);
        // Aligning to this flat triangle would bring the pitch to 0, so a pitch still at 1 shows
        // that the ground was not used for alignment either.
        o.SetAlignToGround(true);
        o.SetRotation(1, 2, 3);
        o.Update(0.25f);
        EXPECT_TRUE(services.contacts.empty()) << c.what;
        EXPECT_FLOAT_EQ(o.GetRotation().x, 1) << c.what;
    }
}

TEST_F(C3DObjectTest, theCameraSitsAboveAndBehindTheTarget)
{
    InitViewPort();
    ASSERT_NE(GameViewPort, nullptr);
    C3DObject o;
    o.SetRadius(10);
    o.SetPosition(100, 0, 0);
    o.SetRotation(-10, 90, 30);
    o.UpdateCamera(0.02f);
    // One radius up and two radii back along the object's own axes: 10 and -20 for a radius of 10.
    const OMedia3DVector expected = o.LocalToWorld(0, 10, -20);
    EXPECT_NEAR(GameViewPort->x, expected.x, 1e-3);
    EXPECT_NEAR(GameViewPort->y, expected.y, 1e-3);
    EXPECT_NEAR(GameViewPort->z, expected.z, 1e-3);
    // -10 degrees truncates to -455 units, and the mask wraps that to 16384 - 455 = 15929.
    EXPECT_EQ(GameViewPort->anglex, int(long(-10 * 45.511112) & 0x3FFF));
    EXPECT_EQ(GameViewPort->angley, 4096);
    // The object's roll of 30 is not passed on to the camera.
    EXPECT_EQ(GameViewPort->anglez, 0);
}

TEST_F(C3DObjectTest, placementAndRotationReachTheElement)
{
    C3DObject o;
    o.SetPosition(1, 2, 3);
    EXPECT_FLOAT_EQ(o.x, 1);
    EXPECT_FLOAT_EQ(o.z, 3);
    // 450 degrees wraps to 90, which is 4096 units, and -90 wraps to 270, which is 12288.
    o.SetRotation(90, 450, -90);
    o.RotationChanged();
    EXPECT_EQ(o.anglex, 4096);
    EXPECT_EQ(o.angley, 4096);
    EXPECT_EQ(o.anglez, 12288);
}

TEST_F(C3DObjectTest, unInitDropsTheShape)
{
    C3DObject o;
    auto box = Box(-1, 1);
    o.SetShape(box.get());
    o.UnInitObject();
    EXPECT_EQ(o.get_shape(), nullptr);
    EXPECT_EQ(o.ObjectShape, nullptr);
}
