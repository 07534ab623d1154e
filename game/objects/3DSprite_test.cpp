/*
 * Checks the plain sprite from construction to teardown: its registered properties, its drawing
 * settings in both builds, image loading with the fallback, file paths, resets, and the conversion
 * between degrees and element angles. The fixture writes two databases and one image file before
 * each test. The last test puts a polygon through the same images, to show where its settings
 * differ from a sprite's.
 */
#include "game/objects/3DSprite.h"

#include <gtest/gtest.h>

#include "game/objects/3DPolygon.h"
#include "game/objects/SceneTestSupport.h"
#include "toolkit/assets/OMediaOmtWriter.h"

using namespace scene_test;

namespace {
// Canvases are told apart by their width.
class C3DSpriteTest : public SceneTest {
protected:
    C3DSpriteTest() : SceneTest("3dsprite") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        OMediaOmtWriter icons;
        icons.add_canvas(3, "missing", OMediaCanvas(3, 1));
        icons.add_canvas(4, "default", OMediaCanvas(4, 1));
        ASSERT_TRUE(mFolder.write("icons.omt", icons));
        OMediaOmtWriter level;
        level.add_canvas(7, "tree", OMediaCanvas(7, 1));
        ASSERT_TRUE(mFolder.write("level.omt", level));
        // Its width of 5 differs from the database images, which are 3, 4 and 7 wide.
        WritePng("png/leaf.png", 5, 1, 0xff00ff00);
    }
};
}  // namespace

TEST_F(C3DSpriteTest, constructionRegistersTheSpritePropertiesAfterTheTaskOnes)
{
    C3DSprite s;
    EXPECT_STREQ(s.TypeName(), "CGAMEOBJECT_C3DSPRITE");
    EXPECT_EQ(s.ObjectID, omt_FourCCFrom("3SPR"));
    EXPECT_EQ(s.id, omt_FourCCFrom("3SPR"));
    EXPECT_EQ(s.getworld(), GameWorld);
    EXPECT_EQ(s.getlayer(), WorldLayer);
    EXPECT_EQ(s.SpriteSize, 100);
    EXPECT_STREQ(s.SpriteDatabase, "icons.omt");
    EXPECT_EQ(s.SpriteIndex, 4);
    std::vector<std::string> names;
    // The list is read in registration order and checked from its end, so the test does not depend
    // on how many properties the base classes add before these.
    for (const SObjectProperty* p = s.FirstProperty(); p; p = p->next)
        names.push_back(p->name);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[names.size() - 5], "TaskName");
    EXPECT_EQ(names[names.size() - 3], "SpriteSize");
    EXPECT_EQ(names[names.size() - 2], "SpriteDatabase");
    EXPECT_EQ(names[names.size() - 1], "SpriteIndex");
    EXPECT_EQ(s.FindProperty("SpriteDatabase")->type, EDIT_ALPHA);
    EXPECT_EQ(s.FindProperty("SpriteSize")->type, EDIT_LONG);
}

TEST_F(C3DSpriteTest, spriteSettingsAndTheSoftwareBuildsColour)
{
    for (bool software : {false, true}) {
        SoftwareRendering = software;
        C3DSprite s;
        // Called without an image, since the settings must not depend on a canvas.
        s.InitSpriteProperties(42);
        EXPECT_EQ(s.get_flags(), 0x248u);
        EXPECT_EQ(s.get_draw_mode(), 1u);
        EXPECT_FLOAT_EQ(s.get_width(), 42);
        EXPECT_FLOAT_EQ(s.get_height(), 42);
        // 6 and 7 are the source alpha and inverse source alpha factors that InitSpriteProperties
        // sets.
        EXPECT_EQ(s.get_blend_src(), 6);
        EXPECT_EQ(s.get_blend_dest(), 7);
        EXPECT_EQ(s.get_mode_value_a(), 3);
        EXPECT_EQ(s.get_mode_value_b(), 3);
        const OMediaFARGBColor expected = software ? OMediaFARGBColor{1, 0.9f, 0.9f, 0.9f} : OMediaFARGBColor{};
        EXPECT_EQ(s.get_color(), expected) << software;
    }
}

TEST_F(C3DSpriteTest, postLoadTakesTheImageOrFallsBackToImage3OfIcons)
{
    struct Case {
        const char* database;
        int32_t index;
        int width;        // of the image shown
        bool switchesOn;  // the display switches of a found database's image
    } cases[] = {
        {"level.omt", 7, 7, true},
        {"LEVEL.OMT", 7, 7, true},     // names in any case
        {"icons.omt", 4, 4, true},
        {"nothere.omt", 7, 3, false},  // a missing database shows image 3 of "icons.omt"
        {"level.omt", 99, 0, false},   // found, but no such image
    };
    // In the last row the database opens but has no id 99, so no fallback is tried and the width
    // is 0. The size is still 64, because it is applied whatever the lookup gave.
    for (const Case& c : cases) {
        // A new sprite for each row keeps the previous row's image from hiding a failed load.
        C3DSprite s;
        std::snprintf(s.SpriteDatabase, sizeof s.SpriteDatabase, "%s", c.database);
        s.SpriteIndex = c.index;
        s.SpriteSize = 64;
        s.PostLoad();
        EXPECT_EQ(ImageWidth(s), c.width) << c.database;
        EXPECT_FLOAT_EQ(s.get_width(), 64) << c.database;
        if (s.get_canvas()) {
            // The switches are turned on only for an image from the named database, so the
            // fallback row expects false.
            EXPECT_EQ(s.get_canvas()->display_switch1(), c.switchesOn) << c.database;
        }
    }
}

TEST_F(C3DSpriteTest, withoutAnyDatabaseTheSpriteKeepsItsImage)
{
    std::filesystem::remove(mFolder.dir() / "omt" / "icons.omt");
    C3DSprite s;
    std::snprintf(s.SpriteDatabase, sizeof s.SpriteDatabase, "nothere.omt");
    s.PostLoad();
    // There was no image to keep yet. The second PostLoad below repeats the failure with a canvas
    // in place, which must survive.
    EXPECT_EQ(s.get_canvas(), nullptr);
    auto kept = omt_MakeRef<OMediaCanvas>(9, 1);
    s.set_canvas(kept.get());
    s.PostLoad();
    EXPECT_EQ(s.get_canvas(), kept.get());
}

TEST_F(C3DSpriteTest, imageFilesAndAnEmptyPath)
{
    C3DSprite s;
    s.InitSprite("png\\leaf.png", 30);
    EXPECT_EQ(ImageWidth(s), 5);
    s.InitSprite("", 80);
    EXPECT_EQ(ImageWidth(s), 5);  // kept
    EXPECT_FLOAT_EQ(s.get_width(), 80);
    EXPECT_EQ(s.get_flags(), 0x248u);
    // Looked up by name instead of id; "tree" is the image 7 wide.
    s.SetSpriteCanvas(OpenDatabase("level.omt"), "tree", 12);
    EXPECT_EQ(ImageWidth(s), 7);
    EXPECT_FLOAT_EQ(s.get_height(), 12);
}

TEST_F(C3DSpriteTest, applyPropertiesResetsThenLoadsTheImage)
{
    C3DSprite s;
    // Only the design value is written, so y reads 6 below only if the reset ran.
    s.Design.Position = {5, 6, 7, 1};
    std::snprintf(s.SpriteDatabase, sizeof s.SpriteDatabase, "level.omt");
    s.SpriteIndex = 7;
    s.ApplyProperties();
    EXPECT_FLOAT_EQ(s.GetPosition().y, 6);
    EXPECT_EQ(ImageWidth(s), 7);
}

TEST_F(C3DSpriteTest, placementRotationAndPhysics)
{
    C3DSprite s;
    // This moves the element alone; InitPhysics has to carry the place over into the design
    // position.
    s.place(1, 2, 3);
    s.InitPhysics();
    EXPECT_FLOAT_EQ(s.GetDesignPosition().y, 2);
    EXPECT_EQ(std::count(CPhysics::ObjectList.begin(), CPhysics::ObjectList.end(), &s), 1);
    s.SetPosition(9, 8, 7);
    EXPECT_FLOAT_EQ(s.x, 9);
    s.SetRotation(90, -90, 720);
    // Passes the new rotation on to the element, the same pair of calls that SetDesignRotation
    // makes.
    s.RotationChanged();
    // 90 degrees is 4096 units. -90 gives -4096, which the mask turns into 12288, and 720 gives
    // 32768, two whole turns, which masks to 0.
    EXPECT_EQ(s.anglex, 4096);
    EXPECT_EQ(s.angley, 12288);
    EXPECT_EQ(s.anglez, 0);
    s.UnInitObject();
    EXPECT_EQ(s.get_canvas(), nullptr);
}

TEST_F(C3DSpriteTest, aPolygonIsAFlatSquareOutsidePhysics)
{
    // Run in both builds because a polygon, unlike a sprite, must keep its colour in the software
    // build too.
    for (bool software : {false, true}) {
        SoftwareRendering = software;
        C3DPolygon p;
        EXPECT_STREQ(p.TypeName(), "CGAMEOBJECT_C3DPOLYGON");
        EXPECT_EQ(p.ObjectID, omt_FourCCFrom("3POL"));
        EXPECT_EQ(p.id, omt_FourCCFrom("3POL"));
        EXPECT_EQ(p.getlayer(), WorldLayer);
        p.InitPolygon(OpenDatabase("level.omt"), 7, 20);
        EXPECT_EQ(ImageWidth(p), 7);
        EXPECT_EQ(p.get_flags(), uint32_t(omcef_Polygon));
        EXPECT_EQ(p.get_draw_mode(), 1u);
        EXPECT_FLOAT_EQ(p.get_width(), 20);
        EXPECT_EQ(p.get_blend_src(), 6);
        EXPECT_EQ(p.get_blend_dest(), 7);
        EXPECT_EQ(p.get_color(), OMediaFARGBColor{}) << "no software colour";
        // An empty path changes the size but keeps the image 7 wide.
        p.InitPolygon("", 10);
        EXPECT_EQ(ImageWidth(p), 7);
        p.InitPolygon("png\\leaf.png", 10);
        EXPECT_EQ(ImageWidth(p), 5);
        // Neither construction nor InitPolygon may enter the polygon in the physics list.
        EXPECT_TRUE(CPhysics::ObjectList.empty());
        p.UnInitObject();
        EXPECT_EQ(p.get_canvas(), nullptr);
    }
}
