/*
 * Checks texture animation by way of shape loading: each test writes a small database, and
 * Load3DShape registers the animated textures it meets. Time passes only through the steps given
 * to UpdateAnimatedTextures, so clocks and frames can be predicted exactly. Records and open
 * databases are global, which is why the fixture clears both around each test.
 */
#include "game/engine/AnimatedTextures.h"

#include <gtest/gtest.h>

#include "game/engine/AssetTestFiles.h"
#include "game/engine/DataBases.h"
#include "game/engine/Loaders.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaDataBase.h"

namespace {
// A database whose shapes 0 and 1 both use material 1 with texture `first`, and shape 2 uses
// material 2 with texture `second`; the canvases listed are stored too.
OMediaDataBase* Open(AssetFolder& folder, const std::vector<std::string>& canvases, const std::string& first,
                     const std::string& second = "", float period = 0)
{
    OMediaOmtWriter w;
    // Canvas ids count up from 100 in list order; the frames are found by name, so these ids do
    // not affect their order.
    int32_t id = 100;
    int32_t firstId = -1, secondId = -1;
    for (const std::string& name : canvases) {
        OMediaCanvas c(1, 1);
        w.add_canvas(id, name, c);
        if (name == first)
            firstId = id;
        if (name == second)
            secondId = id;
        ++id;
    }
    OMedia3DMaterial m;
    m.set_anim_period(period);
    w.add_material(1, "water", m, firstId);
    w.add_material(2, "other", m, secondId);
    OMedia3DShape cube;
    cube.make_cube(1);
    // One material id for each of the cube's six faces.
    std::vector<int32_t> one(6, 1), two(6, 2);
    w.add_shape(0, "", cube, &one);
    w.add_shape(1, "", cube, &one);
    w.add_shape(2, "", cube, &two);
    folder.write("anim.omt", w);
    return OpenDatabase("anim.omt");
}

class AnimatedTextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDatabasesForTest();
        ResetAnimatedTextures();
    }
    void TearDown() override
    {
        // The records refer to canvases and materials of the databases, so they are dropped first.
        ResetAnimatedTextures();
        ResetDatabasesForTest();
    }
    AssetFolder mFolder{"animtex"};
};

std::string Shown(const AnimatedTexture& r) { return r.material->get_texture()->db_name(); }
}  // namespace

// "a-3lava" is missing, so the search ends there and "a-4lava" is not used. Each step is exactly
// one period, and the third returns to frame 0.
TEST_F(AnimatedTextureTest, threeFramesCycleAndAGapEndsTheFrames)
{
    OMediaDataBase* db = Open(mFolder, {"a-0lava", "a-1lava", "a-2lava", "a-4lava"}, "a-0lava");
    ASSERT_NE(Load3DShape(db, 0), nullptr);
    ASSERT_EQ(AnimatedTextures().size(), 1u);
    const AnimatedTexture& r = AnimatedTextures()[0];
    ASSERT_EQ(r.frames.size(), 3u);
    EXPECT_FLOAT_EQ(r.period, 0.5f);
    const char* expected[] = {"a-1lava", "a-2lava", "a-0lava", "a-1lava"};
    for (const char* name : expected) {
        UpdateAnimatedTextures(0.5f);
        EXPECT_EQ(Shown(r), name);
    }
    // Starts at 1 because the display switches are set on the frames found by the search, not on
    // the registered texture.
    for (size_t k = 1; k < r.frames.size(); ++k)
        EXPECT_TRUE(r.frames[k]->display_switch1() && r.frames[k]->display_switch2()) << k;
}

// The registered "a-2lava" is frame 0, and the search from 1 finds it again as frame 2, the same
// canvas object.
TEST_F(AnimatedTextureTest, aDigitOtherThanZeroRepeatsItsFrame)
{
    OMediaDataBase* db = Open(mFolder, {"a-1lava", "a-2lava"}, "a-2lava");
    Load3DShape(db, 0);
    ASSERT_EQ(AnimatedTextures().size(), 1u);
    const AnimatedTexture& r = AnimatedTextures()[0];
    ASSERT_EQ(r.frames.size(), 3u);
    EXPECT_EQ(r.frames[0].get(), r.frames[2].get());
    EXPECT_EQ(r.frames[1]->db_name(), "a-1lava");
}

// A step of 1.2 s covers two periods but swaps once and leaves 0.7. The next call, with no time
// added, uses up another 0.5 and leaves 0.2, too little for a third swap.
TEST_F(AnimatedTextureTest, aLongFrameAdvancesOnceAndKeepsTheRest)
{
    OMediaDataBase* db = Open(mFolder, {"a-0sea", "a-1sea", "a-2sea"}, "a-0sea");
    Load3DShape(db, 0);
    const AnimatedTexture& r = AnimatedTextures()[0];
    UpdateAnimatedTextures(1.2f);
    EXPECT_EQ(r.current, 1u);
    EXPECT_NEAR(r.clock, 0.7f, 1e-5f);
    UpdateAnimatedTextures(0.0f);
    EXPECT_EQ(r.current, 2u);
    EXPECT_NEAR(r.clock, 0.2f, 1e-5f);
    UpdateAnimatedTextures(0.0f);
    EXPECT_EQ(r.current, 2u);
}

// Both shapes use material 1, and loading shape 0 again adds nothing either.
TEST_F(AnimatedTextureTest, twoShapesSharingATextureMakeOneRecord)
{
    OMediaDataBase* db = Open(mFolder, {"a-0lava", "a-1lava"}, "a-0lava");
    Load3DShape(db, 0);
    Load3DShape(db, 1);
    Load3DShape(db, 0);
    EXPECT_EQ(AnimatedTextures().size(), 1u);
}

// Materials 1 and 2 are separate objects with one texture name. The record belongs to the one
// loaded first, so the second stays on "a-0lava".
TEST_F(AnimatedTextureTest, twoMaterialsSharingATextureMakeOneRecordThatSwapsTheFirst)
{
    OMediaDataBase* db = Open(mFolder, {"a-0lava", "a-1lava"}, "a-0lava", "a-0lava");
    OMedia3DMaterial* first = Load3DShape(db, 0)->polygons()[0].get_material();
    OMedia3DMaterial* second = Load3DShape(db, 2)->polygons()[0].get_material();
    ASSERT_NE(first, second);
    ASSERT_EQ(AnimatedTextures().size(), 1u);
    EXPECT_EQ(AnimatedTextures()[0].material.get(), first);
    UpdateAnimatedTextures(0.5f);
    EXPECT_EQ(first->get_texture()->db_name(), "a-1lava");
    EXPECT_EQ(second->get_texture()->db_name(), "a-0lava");
}

// The stored 0.25 replaces the default period, and "b-0rock" fails the prefix check.
TEST_F(AnimatedTextureTest, theMaterialPeriodIsUsedAndOtherTexturesAreIgnored)
{
    OMediaDataBase* db = Open(mFolder, {"a-0lava", "a-1lava", "b-0rock"}, "a-0lava", "b-0rock", 0.25f);
    Load3DShape(db, 0);
    Load3DShape(db, 2);
    ASSERT_EQ(AnimatedTextures().size(), 1u);
    EXPECT_FLOAT_EQ(AnimatedTextures()[0].period, 0.25f);
}

// "a-" passes the prefix check but has no character at index 2, so no further frames are looked
// for. Stepping on from the single frame leads back to it.
TEST_F(AnimatedTextureTest, aNameWithoutADigitPlaceHasOneFrame)
{
    OMediaDataBase* db = Open(mFolder, {"a-"}, "a-");
    Load3DShape(db, 0);
    ASSERT_EQ(AnimatedTextures().size(), 1u);
    EXPECT_EQ(AnimatedTextures()[0].frames.size(), 1u);
    UpdateAnimatedTextures(3.0f);
    EXPECT_EQ(Shown(AnimatedTextures()[0]), "a-");
}

// The canvas belongs to the database, so it is still usable after the reset. The last call checks
// that updating without records is harmless.
TEST_F(AnimatedTextureTest, resetDropsTheRecordsButNotTheCanvases)
{
    OMediaDataBase* db = Open(mFolder, {"a-0lava", "a-1lava"}, "a-0lava");
    Load3DShape(db, 0);
    OMediaCanvas* frame1 = db->get_canvas("a-1lava");
    ResetAnimatedTextures();
    EXPECT_TRUE(AnimatedTextures().empty());
    EXPECT_EQ(frame1->get_width(), 1);
    UpdateAnimatedTextures(1.0f);
}
