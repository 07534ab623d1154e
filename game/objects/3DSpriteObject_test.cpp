/*
 * Checks the sprite family against small databases written for each test: where an image is taken
 * from, what replaces it when the database is absent, and which draw mode, size and blending
 * remain after loading. The later tests cover the shadow's settings, its hiding in the software
 * build and one physics step while hidden.
 */
#include "game/objects/3DSpriteObject.h"

#include <gtest/gtest.h>

#include "game/objects/SceneTestSupport.h"
#include "toolkit/assets/OMediaOmtWriter.h"

using namespace scene_test;

namespace {
// Canvases are told apart by their width.
class C3DSpriteObjectTest : public SceneTest {
protected:
    C3DSpriteObjectTest() : SceneTest("3dspriteobject") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        OMediaOmtWriter icons;
        icons.add_canvas(3, "missing", OMediaCanvas(3, 1));
        ASSERT_TRUE(mFolder.write("icons.omt", icons));
        OMediaOmtWriter permanent;
        // Id 3 is 13 wide here and 3 wide in icons.omt, so a fallback through the wrong file shows
        // as a wrong width.
        permanent.add_canvas(3, "missing", OMediaCanvas(13, 1));
        permanent.add_canvas(4, "badge", OMediaCanvas(14, 1));
        ASSERT_TRUE(mFolder.write("permanenticons.omt", permanent));
        OMediaOmtWriter retained;
        retained.add_canvas(9, "shadow", OMediaCanvas(19, 1));
        ASSERT_TRUE(mFolder.write("retainedsprites.omt", retained));
        OMediaOmtWriter level;
        level.add_canvas(4, "tree", OMediaCanvas(24, 1));
        ASSERT_TRUE(mFolder.write("level1.omt", level));
        OMediaOmtWriter next;
        // Both level files use id 4, the default SpriteIndex, so a test has to change only the
        // database name.
        next.add_canvas(4, "bush", OMediaCanvas(34, 1));
        ASSERT_TRUE(mFolder.write("level2.omt", next));
    }
};

void Name(char (&field)[kTextFieldSize], const char* text) { std::snprintf(field, sizeof field, "%s", text); }
}  // namespace

TEST_F(C3DSpriteObjectTest, aSpriteObjectUsesTheLevelsDatabasesAndDrawsInMode3)
{
    C3DSpriteObject s;
    // The class sets no type name or code of its own, so both are those of C3DSprite.
    EXPECT_STREQ(s.TypeName(), "CGAMEOBJECT_C3DSPRITE");
    EXPECT_EQ(s.ObjectID, omt_FourCCFrom("3SPR"));
    EXPECT_EQ(s.get_draw_mode(), 3u);
    Name(s.SpriteDatabase, "level1.omt");
    s.PostLoad();
    EXPECT_EQ(ImageWidth(s), 24);
    EXPECT_EQ(s.get_draw_mode(), 3u);
    // The next level brings other databases: the object reloads from them at its post-load.
    CloseAllDatabases();
    Name(s.SpriteDatabase, "level2.omt");
    s.PostLoad();
    EXPECT_EQ(ImageWidth(s), 34);
    // A database that is not there shows image 3 of "icons.omt".
    Name(s.SpriteDatabase, "level9.omt");
    s.PostLoad();
    EXPECT_EQ(ImageWidth(s), 3);
    EXPECT_EQ(s.get_draw_mode(), 3u);
}

TEST_F(C3DSpriteObjectTest, withNothingToLoadTheImageStaysAndTheModeIsStill3)
{
    // With this file gone neither the named database nor the fallback opens, and InitSprite is not
    // reached.
    std::filesystem::remove(mFolder.dir() / "omt" / "icons.omt");
    C3DSpriteObject s;
    auto kept = omt_MakeRef<OMediaCanvas>(5, 1);
    s.set_canvas(kept.get());
    // Starting from mode 1 proves that the final 3 comes from PostLoad, which sets it whether or
    // not an image was loaded.
    s.set_draw_mode(1);
    Name(s.SpriteDatabase, "level9.omt");
    s.PostLoad();
    EXPECT_EQ(s.get_canvas(), kept.get());
    EXPECT_EQ(s.get_draw_mode(), 3u);
}

TEST_F(C3DSpriteObjectTest, theEditorShowsAHiddenSpriteObject)
{
    C3DSpriteObject s;
    s.hide();
    s.EditorUpdate(0.02f);
    EXPECT_FALSE(s.hidden());
}

TEST_F(C3DSpriteObjectTest, aPermanentSpriteKeepsItsImageAcrossCloseAllDatabases)
{
    C3DPermanentSprite s;
    EXPECT_STREQ(s.SpriteDatabase, "permanenticons.omt");
    EXPECT_EQ(s.get_draw_mode() & 0xFF, 2u);
    s.PostLoad();
    EXPECT_EQ(ImageWidth(s), 14);
    // Counted after the post-load, so the database just used is included.
    const size_t permanent = PermanentDatabaseCount();
    CloseAllDatabases();
    EXPECT_EQ(PermanentDatabaseCount(), permanent);
    EXPECT_EQ(ImageWidth(s), 14);
    // Opened through the permanent list, so the next post-load finds the same database open.
    s.PostLoad();
    EXPECT_EQ(ImageWidth(s), 14);
    // The second post-load opened nothing through the level's list.
    EXPECT_EQ(LevelDatabaseCount(), 0u);
}

TEST_F(C3DSpriteObjectTest, aPermanentSpriteFallsBackToImage3OfPermanentIcons)
{
    C3DPermanentSprite s;
    Name(s.SpriteDatabase, "level1.omt");
    std::filesystem::remove(mFolder.dir() / "omt" / "level1.omt");
    // Only the design value is written, so the run-time x can become 1 only through the reset in
    // ApplyProperties.
    s.Design.Position = {1, 2, 3, 1};
    s.ApplyProperties();
    // SpriteIndex is still 4, which would be 14 wide; 13 shows that the fallback's own id was
    // used.
    EXPECT_EQ(ImageWidth(s), 13);
    EXPECT_FLOAT_EQ(s.GetPosition().x, 1) << "reset first";
}

TEST_F(C3DSpriteObjectTest, theShadowsSettings)
{
    C3DShadow s;
    EXPECT_STREQ(s.TypeName(), "CGAMEOBJECT_C3DSPRITE_C3DSHADOW");
    EXPECT_EQ(s.ObjectID, omt_FourCCFrom("3SHA"));
    EXPECT_EQ(s.id, omt_FourCCFrom("3SHA"));
    EXPECT_TRUE(mTrace.contains("C3DShadow()"));
    EXPECT_STREQ(s.SpriteDatabase, "retainedsprites.omt");
    EXPECT_EQ(s.SpriteIndex, 9);
    EXPECT_EQ(s.SpriteSize, 150);
    EXPECT_TRUE(s.GetDesignCollidesWithWorld());
    EXPECT_TRUE(s.GetDesignFollowsGround());
    EXPECT_FALSE(s.GetDesignCollisionEnabled());
    // No reset follows the setters in the shadow's constructor, so the design setter must reach
    // the run-time flag as well.
    EXPECT_FALSE(s.GetCollisionEnabled());
    EXPECT_FALSE(s.IsSavedInLevel());
    EXPECT_FALSE(s.GetDesignLevelBound());
    EXPECT_FALSE(s.GetLevelBound());
    EXPECT_EQ(s.Width, 70);
    EXPECT_EQ(s.Height, 30);
    EXPECT_NE(s.FindProperty("SpriteIndex"), nullptr);
}

TEST_F(C3DSpriteObjectTest, theShadowIsHiddenOnlyInTheSoftwareBuildAndKeepsItsSize)
{
    for (bool software : {false, true}) {
        SoftwareRendering = software;
        C3DShadow s;
        s.PostLoad();
        EXPECT_EQ(ImageWidth(s), 19);
        EXPECT_FLOAT_EQ(s.get_width(), 70);
        EXPECT_FLOAT_EQ(s.get_height(), 30);
        // 2 and 0 belong to the multiply blend; a plain sprite's alpha blend reads 6 and 7.
        EXPECT_EQ(s.get_blend_src(), 2);
        EXPECT_EQ(s.get_blend_dest(), 0);
        EXPECT_EQ(s.hidden(), software);
        s.SetShadowSize(100, 40);
        EXPECT_FLOAT_EQ(s.get_width(), 100);
        EXPECT_FLOAT_EQ(s.get_height(), 40);
        // Loading first makes the sprite square again, so 100 by 40 survives only because
        // SetShadowSize also stored Width and Height.
        s.PostLoad();
        EXPECT_FLOAT_EQ(s.get_width(), 100);
        EXPECT_FLOAT_EQ(s.get_height(), 40);
        EXPECT_EQ(s.hidden(), software);
    }
}

TEST_F(C3DSpriteObjectTest, inTheSoftwareBuildAShadowStillMovesAndFollowsTheGround)
{
    SoftwareRendering = true;
    // Gravity is shared by the whole program, so it is saved here and put back at the end for the
    // tests that follow.
    const OMedia3DVector gravity = CPhysics::Gravity;
    CPhysics::Gravity = OMedia3DVector(0, -800, 0, 0);
    C3DShadow s;
    s.InitPhysics();
    s.PostLoad();
    EXPECT_TRUE(s.hidden());
    EXPECT_EQ(std::count(CPhysics::ObjectList.begin(), CPhysics::ObjectList.end(), &s), 1);
    EXPECT_TRUE(s.GetFollowsGround());
    s.SetPosition(50, 10, -20);
    EXPECT_FLOAT_EQ(s.x, 50);
    EXPECT_FLOAT_EQ(s.z, -20);
    // Hidden, it is still stepped: it falls (unswept, its collision is off), and since it follows
    // the ground it is off the ground until its owner puts it back.
    s.SetOnGround(true);
    // Velocity becomes 0 - 800 * 0.1 = -80 and height 10 - 80 * 0.1 = 2, so the step moves the
    // object with the already updated velocity.
    CPhysics::Step(0.1f);
    EXPECT_FLOAT_EQ(s.GetVelocity().y, -80);
    EXPECT_FLOAT_EQ(s.GetPosition().y, 2);
    EXPECT_FLOAT_EQ(s.GetPosition().x, 50);
    EXPECT_FALSE(s.GetOnGround());
    CPhysics::Gravity = gravity;
}
