/*
 * Takes one sphere through its whole life: an empty shape, a coloured build, a textured build, an
 * untextured one, then teardown. All steps share the same object, so each InitSphere has to
 * replace the material left by the one before it.
 */
#include "game/objects/3DSphere.h"

#include <gtest/gtest.h>

#include "game/objects/SceneTestSupport.h"

using namespace scene_test;

namespace {
class C3DSphereTest : public SceneTest {
protected:
    C3DSphereTest() : SceneTest("3dsphere") {}
};
}  // namespace

TEST_F(C3DSphereTest, aSphereIsSavedAndBuiltByTheToolkit)
{
    C3DSphere s;
    EXPECT_STREQ(s.TypeName(), "CGAMEOBJECT_C3DOBJECT_C3DSPHERE");
    EXPECT_EQ(s.ObjectID, omt_FourCCFrom("3SPH"));
    EXPECT_TRUE(s.IsSavedInLevel());
    ASSERT_NE(s.get_shape(), nullptr);
    EXPECT_EQ(s.get_shape()->get_num_polygons(), 0u);

    s.InitSphere(1, 0, 0, 1, 50);
    OMedia3DShape* shape = s.get_shape();
    EXPECT_GT(shape->get_num_polygons(), 0u);
    EXPECT_NEAR(shape->get_radius(), 50, 1e-3);
    EXPECT_FLOAT_EQ(s.GetRadius(), shape->get_radius());
    EXPECT_EQ(s.OwnMaterial->get_color(), (OMediaFARGBColor{1, 0, 0, 1}));

    WritePng("png/globe.png", 2, 2, 0xff0000ff);
    // The path uses a backslash, yet it must reach the file written with a forward slash above.
    s.InitSphere("png\\globe.png", 20);
    ASSERT_NE(s.OwnMaterial->get_texture(), nullptr);
    s.InitSphere("", 20);
    EXPECT_EQ(s.OwnMaterial->get_texture(), nullptr) << "an empty path gives an untextured material";

    s.UnInitObject();
    EXPECT_EQ(s.get_shape(), nullptr);
    EXPECT_EQ(s.OwnMaterial.get(), nullptr);
}
