/*
 * Checks the sky dome against small databases written for each test. SetUp writes two sky files,
 * and the tests open them through InitSky, which fills the global stream and database. Textures
 * differ only in width, so a width tells which canvas a material ended up with. TearDown requires
 * the shared database to be closed again.
 */
#include "game/objects/3DSky.h"

#include <gtest/gtest.h>

#include "game/objects/SceneTestSupport.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/io/OMediaFileStream.h"

using namespace scene_test;

namespace {
// A sky box: six faces with materials "sky1", "sky2", "Sky2", "sky3", "ground", "sky1"; every
// material's own texture is 1 pixel wide, the alternatives "sky1alt" (2) and "sky2alt" (3).
class C3DSkyTest : public SceneTest {
protected:
    C3DSkyTest() : SceneTest("3dsky") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        OMediaOmtWriter w;
        w.add_canvas(1, "plain", OMediaCanvas(1, 1));
        w.add_canvas(2, "sky1alt", OMediaCanvas(2, 1));
        w.add_canvas(3, "sky2alt", OMediaCanvas(3, 1));
        const char* names[] = {"sky1", "sky2", "Sky2", "sky3", "ground"};
        for (int i = 0; i < 5; ++i) {
            OMedia3DMaterial m;
            // Not white, so that InitSky's change to white shows.
            m.set_color({0.5f, 0.2f, 0.3f, 0.4f});
            w.add_material(10 + i, names[i], m, 1);
        }
        OMedia3DShape box;
        box.make_cube(1000);
        // One material id for each face; the sixth face uses "sky1" again.
        std::vector<int32_t> ids = {10, 11, 12, 13, 14, 10};
        w.add_shape(0, "dome", box, &ids);
        ASSERT_TRUE(mFolder.write("testsky.omt", w));
        OMediaOmtWriter other;
        OMedia3DShape small;
        // Its corners lie at 5 instead of 500, so the bounding box tells the two skies apart.
        small.make_cube(10);
        other.add_shape(0, "other", small);
        ASSERT_TRUE(mFolder.write("othersky.omt", other));
    }
    void TearDown() override
    {
        // The fixture's own tear-down runs first, since the check after it is about what that
        // leaves behind.
        SceneTest::TearDown();
        ASSERT_EQ(SkyDatabase, nullptr) << "the sky's un-initialisation closes it";
    }

    // Gives -1 when no material has the name and 0 when the material has no texture, so neither
    // can pass for a real width.
    static int TextureWidth(OMedia3DShape* shape, const char* material)
    {
        for (OMedia3DMaterial* m : shape->get_materials())
            if (m->db_name() == material)
                return m->get_texture() ? m->get_texture()->get_width() : 0;
        return -1;
    }
};
}  // namespace

TEST_F(C3DSkyTest, theSkyLivesInTheSkyLayerWithoutPhysicsOrCollision)
{
    auto* sky = new C3DSky;
    EXPECT_STREQ(sky->TypeName(), "CGAMEOBJECT_C3DOBJECT_C3DSKY");
    EXPECT_EQ(sky->ObjectID, omt_FourCCFrom("3SKY"));
    EXPECT_EQ(sky->getworld(), GameWorld);
    EXPECT_EQ(sky->getlayer(), SkyLayer);
    EXPECT_FALSE(sky->GetCollisionEnabled());
    EXPECT_FALSE(sky->GetDesignPhysicsActive());
    EXPECT_FALSE(sky->IsSavedInLevel());
}

TEST_F(C3DSkyTest, alternativeCanvasesGoToMaterialsNamedExactly)
{
    struct Case {
        bool alternative;
        // Expected texture widths: 2 is "sky1alt", 3 is "sky2alt" and 1 is the material's own
        // texture.
        int sky1, sky2, Sky2, sky3, ground;
    } cases[] = {{true, 2, 3, 1, 1, 1}, {false, 1, 1, 1, 1, 1}};
    for (const Case& c : cases) {
        auto* sky = new C3DSky;
        sky->InitSky("omt\\testsky.omt", c.alternative);
        EXPECT_EQ(SkyAlternative, c.alternative);
        OMedia3DShape* shape = sky->get_shape();
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(TextureWidth(shape, "sky1"), c.sky1);
        EXPECT_EQ(TextureWidth(shape, "sky2"), c.sky2);
        EXPECT_EQ(TextureWidth(shape, "Sky2"), c.Sky2) << "another case keeps its texture";
        EXPECT_EQ(TextureWidth(shape, "sky3"), c.sky3) << "no sky3alt: kept";
        EXPECT_EQ(TextureWidth(shape, "ground"), c.ground);
        for (OMedia3DMaterial* m : shape->get_materials()) {
            EXPECT_EQ(m->get_color(), (OMediaFARGBColor{1, 1, 1, 1}));
            EXPECT_FLOAT_EQ(m->get_color_weights()[0], 1);
            EXPECT_FLOAT_EQ(m->get_color_weights()[1], 0);
        }
        // The next case then opens the file anew instead of meeting a database left open by this
        // one.
        UnInitObjects();  // closes the sky database, as a level change does
        EXPECT_EQ(SkyStream, nullptr);
    }
}

TEST_F(C3DSkyTest, theSkyDatabaseIsOpenedOnce)
{
    auto* sky = new C3DSky;
    sky->InitSky("omt\\testsky.omt", false);
    OMediaDataBase* db = SkyDatabase;
    ASSERT_NE(db, nullptr);
    // The second path is ignored because a stream is already open.
    sky->InitSky("omt\\othersky.omt", false);
    EXPECT_EQ(SkyDatabase, db) << "the open sky stays until it is closed";
    EXPECT_EQ(sky->get_shape()->get_num_polygons(), 6u);
    sky->CloseSkyDatabase();
    EXPECT_EQ(SkyDatabase, nullptr);
    EXPECT_EQ(SkyStream, nullptr);
    EXPECT_NE(sky->get_shape(), nullptr) << "the shown shape outlives its database";
    sky->InitSky("omt\\othersky.omt", false);
    // Half of the small cube's size of 10, so after the close the other file was really loaded.
    EXPECT_FLOAT_EQ(sky->get_shape()->get_bounding_box().maxx, 5);
}

TEST_F(C3DSkyTest, aMissingSkyLeavesTheSkyWithoutAShape)
{
    auto* sky = new C3DSky;
    // The alternative flag makes no difference here: without a database InitSky returns before it
    // touches shape or materials.
    sky->InitSky("omt\\nosky.omt", true);
    EXPECT_EQ(sky->get_shape(), nullptr);
    EXPECT_EQ(SkyDatabase, nullptr);
    EXPECT_EQ(SkyStream, nullptr) << "no stream is kept for a missing file";
    sky->InitSky("omt\\testsky.omt", true);  // a later sky still opens
    EXPECT_NE(sky->get_shape(), nullptr);
}
