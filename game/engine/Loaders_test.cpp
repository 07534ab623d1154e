/*
 * Checks the loaders against a small database written afresh for each test: two canvases, a
 * translucent and an opaque material, and a cube that uses both. The tests cover use counts,
 * blending, animated textures, the material switches, picture files and polygon helpers, along
 * with null and missing input. Two of them count allocations around fetches that happen during
 * play. Databases, animated textures and SoftwareRendering are global state, so the fixture puts
 * them back around each test.
 */
#include "game/engine/Loaders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "game/core/BuildDefaults.h"
#include "game/engine/AnimatedTextures.h"
#include "game/engine/AssetTestFiles.h"
#include "game/engine/DataBases.h"
#include "game/engine/Sound.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaPictureStore.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/audio/OMediaSoundEngine.h"
#include "tests/driver/CountingNew.h"

namespace {
// Writes test.omt and opens it as mDb. The ids and names given here are the ones the tests ask
// for, so a change to them has to be carried through the expectations.
class Loaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before anything is written, so that neither a database left open nor a
        // registered texture from an earlier test can answer for this one.
        ResetDatabasesForTest();
        ResetAnimatedTextures();
        OMediaOmtWriter w;
        OMediaCanvas c(8, 4);
        w.add_canvas(3, "Loading", c);
        // This canvas becomes the texture of the lava material, and its name is what the test of
        // animated textures expects to find registered.
        w.add_canvas(800, "a-0lava", c);
        OMedia3DMaterial glass;
        // Alpha comes first in the colour, so this is a half-transparent white, the case that
        // Load3DShape has to blend.
        glass.set_color({0.5f, 1, 1, 1});
        w.add_material(10, "glass", glass);
        OMedia3DMaterial lava;
        w.add_material(11, "lava", lava, 800);
        OMedia3DShape cube;
        cube.make_cube(10);
        // One material id for each of the cube's six faces: polygons 0 and 1 are glass, 2 to 5 are
        // lava.
        std::vector<int32_t> ids = {10, 10, 11, 11, 11, 11};
        w.add_shape(0, "box", cube, &ids);
        ASSERT_TRUE(mFolder.write("test.omt", w));
        mDb = OpenDatabase("test.omt");
        ASSERT_NE(mDb, nullptr);
    }
    void TearDown() override
    {
        ResetAnimatedTextures();
        ResetDatabasesForTest();
        // A failed ASSERT in the display canvas test leaves its loop early, possibly with the
        // software setting still on; later tests must not inherit it.
        SoftwareRendering = false;
    }

    AssetFolder mFolder{"loaders"};
    // Comes from OpenDatabase and is not deleted by the fixture; ResetDatabasesForTest deals with
    // it.
    OMediaDataBase* mDb = nullptr;
};
}  // namespace

TEST_F(Loaders, canvasesByNameAndIdLeaveTheUseCountAtZero)
{
    OMediaCanvas* byName = LoadCanvasNamed(mDb, "Loading");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->db_use_count(), 0);
    // The same pointer by id and by name shows that both ways reach one shared object, not two
    // copies.
    EXPECT_EQ(LoadCanvasID(mDb, 3), byName);
    EXPECT_EQ(byName->db_use_count(), 0);
    EXPECT_EQ(LoadCanvasNamed(mDb, "loading"), nullptr);
    // Ids 3 and 800 are the only canvases written, so 4 is a miss.
    EXPECT_EQ(LoadCanvasID(mDb, 4), nullptr);
    EXPECT_EQ(LoadCanvasNamed(nullptr, "Loading"), nullptr);
    EXPECT_EQ(LoadCanvasID(nullptr, 3), nullptr);
}

TEST_F(Loaders, displayCanvasGetsItsSwitchesOnlyInTheHardwareBuild)
{
    for (bool software : {true, false}) {
        SoftwareRendering = software;
        // The switches stay on the canvas once set, so each pass opens the database anew. From
        // here on mDb is left alone and the canvas comes from the fresh database.
        ResetDatabasesForTest();
        OMediaCanvas* c = LoadDisplayCanvas(OpenDatabase("test.omt"), "Loading");
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->display_switch1(), !software);
        EXPECT_EQ(c->display_switch2(), !software);
    }
}

TEST_F(Loaders, shapeLoadBlendsTranslucentMaterialsAndRegistersAnimatedTextures)
{
    OMedia3DShape* s = Load3DShape(mDb, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->db_use_count(), 0);
    // Polygon 0 uses material 10, whose alpha of 0.5 brings the blend pair (6, 7).
    OMedia3DMaterial* glass = s->polygons()[0].get_material();
    EXPECT_EQ(glass->get_blend_src(), 6);
    EXPECT_EQ(glass->get_blend_dest(), 7);
    // Polygon 2 uses material 11; its colour was never set away from alpha 1, so the pair (1, 0)
    // must come through the load unchanged.
    OMedia3DMaterial* lava = s->polygons()[2].get_material();
    EXPECT_EQ(lava->get_blend_src(), 1);
    EXPECT_EQ(lava->get_blend_dest(), 0);
    // Four faces share the lava material, yet its texture is registered once.
    ASSERT_EQ(AnimatedTextures().size(), 1u);
    EXPECT_EQ(AnimatedTextures()[0].name, "a-0lava");
    EXPECT_TRUE(ShapeExists(mDb, 0));
    EXPECT_FALSE(ShapeExists(mDb, 1));
    EXPECT_FALSE(ShapeExists(nullptr, 0));
}

// A shape fetched again in play (a terrain tinted by an alarm) and its materials switched
// allocate nothing.
TEST_F(Loaders, aShapeFetchedAgainAndItsMaterialsSwitchedAllocateNothing)
{
    // The first fetch stays outside the count, because reading the shape from the file may
    // allocate.
    ASSERT_NE(Load3DShape(mDb, 0), nullptr);
    gAllocations = 0;
    gCountAllocations = true;
    OMedia3DShape* s = Load3DShape(mDb, 0);
    MakeShapeUnLit(s);
    ShapeMaterialsLightMode2(s);
    ShapeMaterialsFlagOn(s);
    // Counting stops before the expectations, so that nothing the test framework allocates gets
    // into the sum.
    gCountAllocations = false;
    EXPECT_EQ(gAllocations, 0u);
    EXPECT_NE(s, nullptr);
}

// The sounds of a database read over the frames after it opens: the first play of one in play
// allocates nothing.
TEST_F(Loaders, preloadedSoundsAreFetchedWithoutAllocating)
{
    OMediaOmtWriter w;
    OMediaSound splash;
    splash.set_samples16(std::vector<int16_t>(2000, 1000), omc_SoundBaseFrequency);
    ASSERT_TRUE(w.add_sound(39, "splash", splash));
    ASSERT_TRUE(w.add_sound(51, "swim", splash));
    ASSERT_TRUE(mFolder.write("sounds.omt", w));
    OMediaDataBase* db = OpenDatabase("sounds.omt");
    ASSERT_NE(db, nullptr);
    // This only notes the database; the reading is done by the PreloadNextSound calls below.
    PreloadSounds(db);
    int frames = 0;
    // Two calls read a sound each and return true; the third finds the end of the list and returns
    // false, which leaves frames at 2.
    while (PreloadNextSound())
        ++frames;
    EXPECT_EQ(frames, 2) << "one sound a frame";
    gAllocations = 0;
    gCountAllocations = true;
    OMediaSound* first = db->get_sound(39);
    OMediaSound* second = db->get_sound(51);
    gCountAllocations = false;
    EXPECT_EQ(gAllocations, 0u);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(first->get_frame_count(), 0u);
    // The sounds were fetched directly from the database, not through a loader that lowers the use
    // count, so the test gives both back itself.
    first->db_unlock();
    second->db_unlock();
}

TEST_F(Loaders, aMissingShapeGivesNullAndRegistersNothing)
{
    // One case for an id that is not in the database and one for no database at all; both must
    // return before any texture is registered.
    EXPECT_EQ(Load3DShape(mDb, 5), nullptr);
    EXPECT_EQ(Load3DShape(nullptr, 0), nullptr);
    EXPECT_TRUE(AnimatedTextures().empty());
}

TEST_F(Loaders, materialSwitchesReachEveryMaterialOfTheShape)
{
    OMedia3DShape* s = Load3DShape(mDb, 0);
    MakeShapeUnLit(s);
    // The glass starts with alpha 0.5, so the colour check also shows that alpha is overwritten.
    for (OMedia3DMaterial* m : s->get_materials()) {
        EXPECT_EQ(m->get_color(), OMediaFARGBColor(1, 1, 1, 1));
        EXPECT_EQ(m->get_light_mode(), 0);
        EXPECT_FLOAT_EQ(m->get_color_weights()[2], 1.0f);
    }
    // The light mode goes from 0 to 2 here and to 1 further down: each switch replaces the mode
    // set before it.
    ShapeMaterialsLightMode2(s);
    ShapeMaterialsFlagOff(s);
    for (OMedia3DMaterial* m : s->get_materials()) {
        EXPECT_EQ(m->get_light_mode(), 2);
        EXPECT_EQ(m->get_mode_setting(), 0);
    }
    ShapeMaterialsLightMode1(s);
    ShapeMaterialsFlagOn(s);
    EXPECT_EQ(s->get_materials()[1]->get_light_mode(), 1);
    EXPECT_EQ(s->get_materials()[1]->get_mode_setting(), 1);
    // A null shape has no result to compare; coming back from the calls is the whole check.
    MakeShapeUnLit(nullptr);
    ShapeMaterialsFlagOn(nullptr);
}

TEST_F(Loaders, materialByIdAndFromAPictureFile)
{
    EXPECT_NE(Load3DMaterial(mDb, 10), nullptr);
    EXPECT_EQ(Load3DMaterial(mDb, 12), nullptr);
    EXPECT_EQ(Load3DMaterial(nullptr, 10), nullptr);

    // The height of 6 differs from the 4 of the database canvases, so the check below can only be
    // met by the picture file.
    OMediaCanvas pic(5, 6);
    // Written with a capital letter and loaded without one: the loader must find the file whatever
    // the case.
    std::ofstream("Pic.png", std::ios::binary) << pic.encode_png();
    omt_Ref<OMedia3DMaterial> m = Load3DMaterial("pic.png");
    ASSERT_TRUE(m);
    ASSERT_NE(m->get_texture(), nullptr);
    EXPECT_EQ(m->get_texture()->get_height(), 6);

    // A file that is not there still gives a material, only without a texture.
    omt_Ref<OMedia3DMaterial> plain = Load3DMaterial("missing.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->get_texture(), nullptr);
}

TEST_F(Loaders, canvasFileThatIsMissingOrNotAPictureGivesNull)
{
    // This file opens and has an acceptable size, so it gets as far as defer_png before it is
    // refused; the two names after it fail at opening.
    std::ofstream("bad.png") << "no picture here";
    EXPECT_FALSE(LoadCanvasFile("bad.png"));
    EXPECT_FALSE(LoadCanvasFile("none.png"));
    EXPECT_FALSE(LoadCanvasFile(nullptr));
}

TEST_F(Loaders, aPictureFileReadAgainGivesItsOwnCanvasWithTheFilesPixels)
{
    // Each pixel gets a colour that depends on its place, so swapped rows or columns would show.
    // With red = 10, the pixel at x = 2, y = 1 is 0xff0c2807: 10 + 2 = 0x0c and 1 * 40 = 0x28. The
    // raw bytes are returned for comparison with what is loaded.
    auto write = [](uint8_t red) {
        OMediaCanvas pic(3, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                pic.set_pixel(x, y, 0xff000007u | (uint32_t(red + x) << 16) | (uint32_t(y * 40) << 8));
        std::ofstream("Shared.png", std::ios::binary | std::ios::trunc) << pic.encode_png();
        return std::vector<uint8_t>(pic.pixels(), pic.pixels() + pic.pixel_bytes());
    };
    const std::vector<uint8_t> first = write(10);
    // The two spellings name one file and must share one entry in the store, as file_count shows
    // below.
    omt_Ref<OMediaCanvas> a = LoadCanvasFile("shared.png");
    omt_Ref<OMediaCanvas> b = LoadCanvasFile("Shared.png");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    // The sides are known at load; the PNG is decoded when a copy is first read, or in its turn
    // of the one-a-frame decode.
    EXPECT_EQ(b->get_width(), 3);
    EXPECT_EQ(b->get_height(), 2);
    EXPECT_TRUE(a->pixels_pending());
    EXPECT_TRUE(b->pixels_pending());
    // Calling pixels() on b forces its decoding; a is left for the loop that follows.
    EXPECT_EQ(std::vector<uint8_t>(b->pixels(), b->pixels() + b->pixel_bytes()), first);
    EXPECT_EQ(OMediaPictureStore::file_count(), 1u);  // decoded once
    while (DecodeNextPendingPicture()) {
    }
    EXPECT_FALSE(a->pixels_pending());
    EXPECT_EQ(std::vector<uint8_t>(a->pixels(), a->pixels() + a->pixel_bytes()), first);

    // One object drawing on its canvas changes nobody else's, nor the next read.
    a->set_pixel(0, 0, 0x04010203u);
    // Loaded after a was drawn on, so c would show the changed pixel if a shared its pixels with
    // the kept file canvas.
    omt_Ref<OMediaCanvas> c = LoadCanvasFile("shared.png");
    ASSERT_TRUE(c);
    EXPECT_EQ(std::vector<uint8_t>(c->pixels(), c->pixels() + c->pixel_bytes()), first);
    EXPECT_EQ(std::vector<uint8_t>(b->pixels(), b->pixels() + b->pixel_bytes()), first);

    // The file written again with another picture of the same size is read afresh.
    const std::vector<uint8_t> second = write(90);
    omt_Ref<OMediaCanvas> d = LoadCanvasFile("shared.png");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->get_width(), 3);
    EXPECT_EQ(std::vector<uint8_t>(d->pixels(), d->pixels() + d->pixel_bytes()), second);
}

TEST_F(Loaders, polygonCentreAndVertices)
{
    OMedia3DShape* s = Load3DShape(mDb, 0);
    // The cube has an edge of 10 around the origin, so the four corners of its top face lie at y =
    // 5 and their x values cancel out.
    OMedia3DVector c = PolygonCenter(s, size_t(4));  // the top face of the cube
    EXPECT_FLOAT_EQ(c.y, 5.0f);
    EXPECT_FLOAT_EQ(c.x, 0.0f);
    EXPECT_FLOAT_EQ(c.w, 1.0f);
    EXPECT_EQ(GetPolygonVertex(s, size_t(4), 0), s->vertices()[s->polygons()[4].corners[0].vertex]);
    // Corner 9 is past the end of the face and polygon 99 past the end of the shape; both
    // overloads fall back to the same point.
    EXPECT_EQ(GetPolygonVertex(s, s->polygons()[4], 9), OMedia3DVector(0, 0, 0, 1));
    EXPECT_EQ(GetPolygonVertex(s, size_t(99), 0), OMedia3DVector(0, 0, 0, 1));
    EXPECT_EQ(PolygonCenter(nullptr, size_t(0)), OMedia3DVector(0, 0, 0, 1));
}
