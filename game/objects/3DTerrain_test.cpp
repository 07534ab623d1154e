/*
 * Checks that a terrain gives its mesh to the collision world without joining the physics list,
 * and that a terrain without a shape adds nothing.
 */
#include "game/objects/3DTerrain.h"

#include <gtest/gtest.h>

#include "game/objects/SceneTestSupport.h"

using namespace scene_test;

namespace {
class C3DTerrainTest : public SceneTest {
protected:
    C3DTerrainTest() : SceneTest("3dterrain") {}
};
}  // namespace

TEST_F(C3DTerrainTest, theTerrainEntersItsPolygonsButNeverTheObjectList)
{
    auto* t = new C3DTerrain;
    EXPECT_STREQ(t->TypeName(), "CGAMEOBJECT_C3DOBJECT_C3DTERRAIN");
    EXPECT_EQ(t->ObjectID, omt_FourCCFrom("3TER"));
    EXPECT_FALSE(t->GetDesignPhysicsActive());
    EXPECT_FALSE(t->GetDesignCollisionEnabled());
    EXPECT_FALSE(t->IsSavedInLevel());
    t->InitObject();
    EXPECT_EQ(t->getworld(), GameWorld);
    EXPECT_EQ(t->getlayer(), WorldLayer);

    auto floor = omt_MakeRef<OMedia3DShape>();
    floor->make_cube(100);
    t->SetShape(floor.get());
    EXPECT_EQ(t->ObjectShape, floor.get());
    t->InitPhysics();
    // A cube has six faces, and each is entered as one polygon.
    EXPECT_EQ(CPhysics::PolyRecords.size(), 6u);
    EXPECT_TRUE(CPhysics::ObjectList.empty());
    // The probe runs from height 500 down to the origin and must meet the cube on its way.
    EXPECT_TRUE(CPhysics::ProbeWorld(OMedia3DVector(0, 500, 0, 1), OMedia3DVector(0, 0, 0, 1), false));

    C3DTerrain bare;
    bare.InitPhysics();  // no shape: nothing enters
    EXPECT_EQ(CPhysics::PolyRecords.size(), 6u);
}
