/*
 * Checks the built cube from its empty start through each kind of material to teardown and
 * rebuild, then the hidden probe. The fixture supplies the scene, a folder for image and database
 * files, and the loaders' surroundings. Most checks compare what the element reports with what the
 * cube owns, since both must refer to the same shape and material.
 */
#include "game/objects/3DCube.h"

#include <gtest/gtest.h>

#include "game/objects/SceneTestSupport.h"
#include "toolkit/assets/OMediaOmtWriter.h"

using namespace scene_test;

namespace {
class C3DCubeTest : public SceneTest {
protected:
    C3DCubeTest() : SceneTest("3dcube") {}
};
}  // namespace

TEST_F(C3DCubeTest, aCubeStartsWithAnEmptyShapeOfItsOwnAndIsNotSaved)
{
    C3DCube c;
    // The name also holds the base classes' names, in upper case, because the constructors set
    // their type names in turn.
    EXPECT_STREQ(c.TypeName(), "CGAMEOBJECT_C3DOBJECT_C3DCUBE");
    EXPECT_EQ(c.ObjectID, omt_FourCCFrom("3CUB"));
    EXPECT_EQ(c.id, omt_FourCCFrom("3CUB"));
    EXPECT_FALSE(c.IsSavedInLevel());
    EXPECT_EQ(c.getlayer(), WorldLayer);
    ASSERT_NE(c.get_shape(), nullptr);
    EXPECT_EQ(c.get_shape(), c.OwnShape.get());
    EXPECT_EQ(c.get_shape()->get_num_polygons(), 0u);
    EXPECT_EQ(c.OwnMaterial.get(), nullptr);
}

TEST_F(C3DCubeTest, aWhiteCubeTakesRadiusAndBoundsFromTheBuiltShape)
{
    C3DCube c;
    c.InitCube(1, 1, 1, 1, 75);
    OMedia3DShape* s = c.get_shape();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_num_polygons(), 6u);
    // The size is the full edge length, not half of it: 75 gives a box from -37.5 to 37.5.
    EXPECT_FLOAT_EQ(s->get_bounding_box().maxx - s->get_bounding_box().minx, 75);
    EXPECT_FLOAT_EQ(c.GetDesignRadius(), s->get_radius());
    EXPECT_FLOAT_EQ(c.GetRadius(), s->get_radius());
    // Corner 2 is the low corner and corner 1 the high one.
    EXPECT_FLOAT_EQ(c.GetBoundsCorner2().x, -37.5f);
    EXPECT_FLOAT_EQ(c.GetBoundsCorner1().y, 37.5f);
    ASSERT_NE(c.OwnMaterial.get(), nullptr);
    EXPECT_EQ(c.OwnMaterial->get_color(), (OMediaFARGBColor{1, 1, 1, 1}));
    EXPECT_EQ(c.OwnMaterial->get_light_mode(), 2);
    for (const OMedia3DPolygon& p : s->polygons())
        EXPECT_EQ(p.get_material(), c.OwnMaterial.get());
}

TEST_F(C3DCubeTest, materialsFromAColourAnImageFileAndADatabase)
{
    WritePng("png/crate.png", 4, 4, 0xff808080);
    OMediaOmtWriter w;
    OMedia3DMaterial m;
    m.set_color({1, 0, 1, 0});
    w.add_material(12, "green", m);
    // The database must be on disk before OpenDatabase is called below, so a failed write ends the
    // test here.
    ASSERT_TRUE(mFolder.write("props.omt", w));

    C3DCube c;
    c.InitCube(0.5f, 1, 0, 0, 10);
    EXPECT_EQ(c.OwnMaterial->get_color(), (OMediaFARGBColor{0.5f, 1, 0, 0}));
    EXPECT_EQ(c.OwnMaterial->get_texture(), nullptr);

    c.InitCube("", 20);  // no path: untextured, mode settings 1 and 2
    EXPECT_EQ(c.OwnMaterial->get_texture(), nullptr);
    EXPECT_EQ(c.OwnMaterial->get_mode_setting(), 1);
    EXPECT_EQ(c.OwnMaterial->get_light_mode(), 2);
    EXPECT_FLOAT_EQ(c.get_shape()->get_bounding_box().maxx, 10);

    // The file was written with a forward slash; the backslash in this path must still find it.
    c.InitCube("png\\crate.png", 20);
    ASSERT_NE(c.OwnMaterial->get_texture(), nullptr);
    EXPECT_EQ(c.OwnMaterial->get_texture()->get_width(), 4);

    c.InitCube(OpenDatabase("props.omt"), 12, 30);
    ASSERT_NE(c.OwnMaterial.get(), nullptr);
    EXPECT_EQ(c.OwnMaterial->get_color(), (OMediaFARGBColor{1, 0, 1, 0}));
    // The polygon must carry the new material, which shows that the rebuild replaced the one from
    // the image file.
    EXPECT_EQ(c.get_shape()->polygons()[0].get_material(), c.OwnMaterial.get());

    // Only id 12 was written. The previous build left a material on the polygons, so a null here
    // also proves that it was taken off.
    c.InitCube(OpenDatabase("props.omt"), 99, 30);  // no such material: a bare cube
    EXPECT_EQ(c.get_shape()->polygons()[0].get_material(), nullptr);
}

TEST_F(C3DCubeTest, unInitDropsTheShapeAndMaterial)
{
    C3DCube c;
    c.InitCube(1, 1, 1, 1, 10);
    // This extra reference keeps the shape alive past UnInitObject, so that its count can still be
    // read.
    omt_Ref<OMedia3DShape> watch = c.OwnShape;
    c.UnInitObject();
    EXPECT_EQ(c.get_shape(), nullptr);
    EXPECT_EQ(c.OwnShape.get(), nullptr);
    EXPECT_EQ(c.OwnMaterial.get(), nullptr);
    EXPECT_EQ(c.ObjectShape, nullptr);
    EXPECT_EQ(watch->refcount(), 1) << "only our watch holds it";
    // OwnShape is null now, so Build makes a second shape while watch still holds the first.
    c.InitCube(1, 1, 1, 1, 10);  // rebuilt on demand, never a crash
    EXPECT_NE(c.get_shape(), nullptr);
}

TEST_F(C3DCubeTest, theProbeCubeIsOneHiddenBoxWithoutPhysics)
{
    EXPECT_EQ(ProbeCube, nullptr);
    // Allocated with new so that the destructor can run before the last check on ProbeCube.
    auto* probe = new C3DProbeCube;
    EXPECT_EQ(ProbeCube, probe);
    EXPECT_EQ(probe->ObjectID, omt_FourCCFrom("3CUB"));
    // The probe sets no type name or code of its own and reports those of a plain cube.
    EXPECT_STREQ(probe->TypeName(), "CGAMEOBJECT_C3DOBJECT_C3DCUBE");
    EXPECT_TRUE(probe->hidden());
    EXPECT_FALSE(probe->GetDesignPhysicsActive());
    EXPECT_FALSE(probe->GetDesignCollisionEnabled());
    EXPECT_FALSE(probe->IsSavedInLevel());
    EXPECT_FLOAT_EQ(probe->get_shape()->get_bounding_box().maxx, 37.5f);
    probe->SetVelocity(0, 50, 0);
    // Null is fine because the probe's override never reads the polygon.
    probe->HitCeiling(nullptr);
    probe->HitSurface(OMedia3DVector(1, 0, 0, 0), nullptr);
    EXPECT_FLOAT_EQ(probe->GetVelocity().y, 50) << "ceilings and walls mean nothing to it";
    delete probe;
    EXPECT_EQ(ProbeCube, nullptr);
}
