/*
 * Runs the demo data generator into a temporary program folder, then reads the result back through
 * the game's own loaders and checks it against what the engine, levels and HUD ask for. The
 * DemoData fixture generates once for the whole suite and makes that folder the current one for
 * each test, so the tests open files by the same relative names as the game. Animated textures,
 * physics, game type and loaded objects are process-wide state, so the fixture and the level test
 * reset them around their work. The last fixture test generates a second time to compare bytes,
 * and the pixel font is tested without any generated data.
 */
#include "tools/mkdemo/MkDemo.h"
#include "game/core/DebugLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <unistd.h>

#include "game/engine/Alpha.h"
#include "game/engine/AnimatedTextures.h"
#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/engine/Loaders.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "game/shell/Editor.h"
#include "game/ui/HudTables.h"
#include "game/ui/ScrollingTextures.h"
#include "tools/mkdemo/DemoLevels.h"
#include "tools/mkdemo/PixelFont.h"
#include "tools/mkdemo/PlayerSounds.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaASEConverter.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/io/OMediaFileStream.h"

namespace fs = std::filesystem;

namespace {
// Reads in binary mode, so the bytes arrive untranslated for comparison. A file that cannot be
// opened gives an empty string, not an error.
std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Generates once into a temporary program folder and works from inside it.
class DemoData : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, because generating is the slow part. The
    // tests share the result through static members and must leave the files in "bin" unchanged
    // for those that follow.
    static void SetUpTestSuite()
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        // What an earlier process with the same id left behind is removed next, since a stray file
        // would upset the file count.
        sRoot = fs::temp_directory_path() / ("mkdemo-" + std::to_string(getpid()));
        fs::remove_all(sRoot);
        std::ostringstream log;
        std::string error;
        sGenerated = mkdemo::Generate((sRoot / "bin").string(), (sRoot / "src").string(), log, &error);
        // A failed ASSERT only returns from this function. The result is therefore kept in
        // sGenerated, which SetUp checks again before each test.
        ASSERT_TRUE(sGenerated) << error;
    }
    static void TearDownTestSuite() { fs::remove_all(sRoot); }

    void SetUp() override
    {
        ASSERT_TRUE(sGenerated);
        // The old folder is remembered because the current folder belongs to the whole process,
        // and TearDown has to restore it.
        mOld = fs::current_path();
        fs::current_path(sRoot / "bin");
        ResetDatabasesForTest();
        // The list of animated textures is global. The terrain test expects exactly one entry in
        // it, so entries left by an earlier test would make that test fail.
        ResetAnimatedTextures();
    }
    void TearDown() override
    {
        ResetAnimatedTextures();
        ResetDatabasesForTest();
        // Leaves the program folder again, so the process is not standing in a directory that
        // TearDownTestSuite deletes.
        fs::current_path(mOld);
    }

    static fs::path sRoot;
    static bool sGenerated;
    fs::path mOld;
};
fs::path DemoData::sRoot;
bool DemoData::sGenerated = false;

// Returns the first polygon whose material has exactly this name, or nullptr if there is none. The
// pointer leads into the shape's own polygon list, so it is good only as long as the shape is.
// Polygons without a material are passed over.
const OMedia3DPolygon* PolygonWithMaterial(const OMedia3DShape* s, const std::string& name)
{
    for (const OMedia3DPolygon& p : s->polygons())
        if (p.get_material() && p.get_material()->db_name() == name)
            return &p;
    return nullptr;
}

struct Rgb {
    int r, g, b;
};

// The mean colour of rows y0 to y1 (exclusive).
Rgb MeanOf(const OMediaCanvas& c, int y0, int y1)
{
    // Pixels are 0xAARRGGBB: for k = 0, 1, 2 the shift below is 16, 8 and 0, which picks red,
    // green and blue. Alpha is left out of the mean.
    long sum[3] = {0, 0, 0}, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < c.get_width(); ++x, ++n)
            for (int k = 0; k < 3; ++k)
                sum[k] += (c.get_pixel(x, y) >> (16 - 8 * k)) & 0xff;
    // An empty range of rows gives black instead of a division by zero. The division drops the
    // fraction, so a mean can be just under one step too low.
    return n ? Rgb{int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)} : Rgb{0, 0, 0};
}

// Pixels of rows y0 to y1 bright in every channel.
int Stars(const OMediaCanvas& c, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < c.get_width(); ++x) {
            uint32_t p = c.get_pixel(x, y);
            // The comparison adds 1 or 0. All three channels must be above 150, so a strong blue
            // or orange with one weak channel does not count as a star.
            n += ((p >> 16) & 0xff) > 150 && ((p >> 8) & 0xff) > 150 && (p & 0xff) > 150;
        }
    return n;
}
}  // namespace

// Checks both directions: each listed file must exist, and the number of files found must equal
// the length of the list, so one extra file or one name listed twice fails. The sources lie in
// "src" beside this folder and are not counted.
TEST_F(DemoData, writesExactlyItsListedFiles)
{
    for (const std::string& f : mkdemo::OutputFiles())
        EXPECT_TRUE(fs::is_regular_file(f)) << f;
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator("."))
        files += e.is_regular_file();
    EXPECT_EQ(files, mkdemo::OutputFiles().size());
}

TEST_F(DemoData, alphaHoldsEveryGlyphOfTheSixFontsAndTheLoadingPicture)
{
    OMediaFileStream* stream = InitFileStream("alpha.omt");
    OMediaDataBase* db = InitDatabase(stream);
    ASSERT_NE(db, nullptr);
    // The table must agree with the database in both directions: here each listed id must load,
    // and the loop further down finds ids that are present but should not be.
    for (const mkdemo::GlyphId& g : mkdemo::GlyphIds()) {
        OMediaCanvas* c = LoadCanvasID(db, g.id);
        ASSERT_NE(c, nullptr) << g.id;
        EXPECT_GT(c->get_width(), 0);
    }
    // Every id of the table, and no other glyph id.
    for (int id = 0; id <= 131; ++id) {
        // The numbering has gaps at 45 and at 72 to 81. Of the 132 ids from 0 to 131 that leaves
        // 121 in use, and a canvas in a gap fails just as a missing glyph does.
        bool used = id != 45 && !(id >= 72 && id <= 81);
        EXPECT_EQ(LoadCanvasID(db, id) != nullptr, used) << id;
    }
    // A "0" glyph is drawn, a space is empty.
    OMediaCanvas* zero = LoadCanvasID(db, 0);
    bool ink = false;
    // One pixel with a non-zero alpha is enough to count as drawn; its colour does not matter.
    for (int y = 0; y < zero->get_height(); ++y)
        for (int x = 0; x < zero->get_width(); ++x)
            ink = ink || (zero->get_pixel(x, y) >> 24) != 0;
    EXPECT_TRUE(ink);
    EXPECT_EQ(LoadCanvasID(db, 129)->get_pixel(5, 5), 0u);
    OMediaCanvas* loading = LoadDisplayCanvas(db, "Loading");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->get_width(), 640);
    EXPECT_EQ(loading->get_height(), 480);
    // The database was made on top of the stream, so it is released first.
    UnInitDatabase(db);
    UnInitFileStream(stream);
}

TEST_F(DemoData, theScoresSixMediumFiguresEndInsideTheScreen)
{
    // The score is printed with "%6.0d" in 'MED' from x 525 of the 640 x 480 layout: six figures
    // or spaces, whatever the score, end by x 640.
    OMediaFileStream* stream = InitFileStream("alpha.omt");
    OMediaDataBase* db = InitDatabase(stream);
    ASSERT_NE(db, nullptr);
    // The position is the digit and the value its canvas id. The ids do not follow the digits: "1"
    // is canvas 8 and "8" is canvas 1.
    const int med[10] = {0, 8, 7, 6, 5, 4, 3, 2, 1, 9};  // "0" to "9"
    int widest = LoadCanvasID(db, 129)->get_width();     // the space
    for (int id : med)
        widest = std::max(widest, LoadCanvasID(db, id)->get_width());
    // There are 640 - 525 = 115 pixels for six characters, so the widest may be 19 (6 x 19 = 114).
    // At 20 the text would end at 645.
    EXPECT_LE(525 + 6 * widest, 640) << widest << " pixels a figure";
    UnInitDatabase(db);
    UnInitFileStream(stream);
}

TEST_F(DemoData, iconAndSpriteDatabasesHoldTheirImages)
{
    OMediaDataBase* icons = OpenDatabase("Icons.omt");
    ASSERT_NE(icons, nullptr);
    EXPECT_NE(LoadCanvasID(icons, 3), nullptr);
    EXPECT_NE(LoadCanvasID(icons, 4), nullptr);
    OMediaDataBase* permanent = OpenPermanentDatabase("permanenticons.omt");
    ASSERT_NE(permanent, nullptr);
    EXPECT_NE(LoadCanvasID(permanent, 3), nullptr);
    EXPECT_NE(LoadCanvasID(permanent, 4), nullptr);
    OMediaDataBase* retained = OpenPermanentDatabase("RetainedSprites.omt");
    ASSERT_NE(retained, nullptr);
    OMediaCanvas* shadow = LoadCanvasID(retained, 9);
    ASSERT_NE(shadow, nullptr);
    // Half the width serves as both column and row of the middle, which relies on the shadow being
    // about as tall as it is wide. The shift by 24 leaves the alpha, so it is the opacity that is
    // tested, not the colour.
    int w = shadow->get_width();
    EXPECT_GT(shadow->get_pixel(w / 2, w / 2) >> 24, 100u);  // dark in the middle
    EXPECT_EQ(shadow->get_pixel(0, 0) >> 24, 0u);            // gone at the corner
}

// Shapes 0 to 3 are the four things of the test's name, in that order. All must load and have
// polygons; the size checks cover the scooter, the wheel and the tank. The wheel radius follows
// from the tank: 150 x 0.2 + 14 + 2 = 46 must be less than twice the radius, so the radius must
// exceed 23, which also covers the scooter's 31.
TEST_F(DemoData, theVehicleDatabaseHoldsTheScooterItsWheelACarBodyAndTheTank)
{
    OMediaDataBase* db = OpenDatabase("scooter.omt");
    ASSERT_NE(db, nullptr);
    // The box starts inside out, with huge minima and tiny maxima, so the first vertex sets both
    // ends of each axis.
    struct Extent {
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    };
    Extent e[4];
    for (int32_t id = 0; id < 4; ++id) {
        OMedia3DShape* s = Load3DShape(db, id);
        ASSERT_NE(s, nullptr) << id;
        ASSERT_FALSE(s->polygons().empty()) << id;
        for (const OMedia3DVector& v : s->vertices()) {
            // As an array the coordinates can be walked with the same index as lo and hi: 0 is x,
            // 1 is y (up) and 2 is z (along the vehicle).
            const float c[3] = {v.x, v.y, v.z};
            for (int k = 0; k < 3; ++k) {
                e[id].lo[k] = std::fmin(e[id].lo[k], c[k]);
                e[id].hi[k] = std::fmax(e[id].hi[k], c[k]);
            }
        }
    }
    // The scooter: its deck spans both axles (73 and -30), its T-bar stands high over it.
    EXPECT_LT(e[0].lo[2], -30.0f);
    EXPECT_GT(e[0].hi[2], 73.0f);
    EXPECT_GT(e[0].hi[1], 100.0f);
    // The wheel: a disc round z, as the vehicle turns it onto its axle.
    EXPECT_GT(e[1].hi[1] - e[1].lo[1], 2 * (e[1].hi[2] - e[1].lo[2]));
    // A wheel finds the floor only within twice its radius below its axle: the tank's axles stand
    // 44 above the floor (its body 150 x 0.2, its set-up 14), the scooter's 31.
    EXPECT_GT(2 * Load3DShape(db, 1)->get_radius(), 150 * 0.2f + 14 + 2);
    // The scooter's deck, 30 above the floor with the scooter, clears the wheels standing on it.
    EXPECT_GE(e[0].lo[1] + 30, e[1].hi[1] - e[1].lo[1] - 4);
    // The tank: tracks outside its wheels (half-width 80), the barrel far ahead of the front axle (159).
    EXPECT_GT(e[3].hi[0], 80.0f);
    EXPECT_GT(e[3].hi[2], 250.0f);
    OMediaDataBase* sounds = OpenDatabase("SoundEffects.omt");
    ASSERT_NE(sounds, nullptr);
    for (int32_t id : {46, 163}) {
        OMediaSound* s = sounds->get_sound(id);
        ASSERT_NE(s, nullptr) << id;
        EXPECT_GT(s->get_frame_count(), 1000u) << id;
    }
}

TEST_F(DemoData, terrainHasTheShapesMaterialsAndSpecialPolygonsTheLevelNeeds)
{
    OMediaDataBase* db = OpenDatabase("level5a.omt");
    ASSERT_NE(db, nullptr);
    // The position in this list is the shape's id in the database, so the order matters. A new
    // shape has to be added at the same place here and in the generator.
    const char* names[] = {"floor", "slope", "wall", "ncbridge", "3dcrate", "fence", "ladder", "hotwall", "springwall",
                           "basefield", "basewalls"};
    for (int id = 0; id < int(std::size(names)); ++id) {
        OMedia3DShape* s = Load3DShape(db, id);
        ASSERT_NE(s, nullptr) << id;
        EXPECT_EQ(s->db_name(), names[id]);
        EXPECT_GT(s->get_radius(), 0.0f);
        for (const OMedia3DPolygon& p : s->polygons())
            EXPECT_NE(p.get_material(), nullptr);
    }
    // Ids 0 to 10 are taken, and 11 must be free, so the list above accounts for the whole
    // unbroken run.
    EXPECT_FALSE(ShapeExists(db, int(std::size(names))));

    OMedia3DShape* floor = Load3DShape(db, 0);
    for (const OMedia3DPolygon& p : floor->polygons())
        EXPECT_NEAR(p.get_normal().y, 1.0f, 1e-5f);
    ASSERT_NE(PolygonWithMaterial(floor, "cstart"), nullptr);
    for (int m : {50, 60, 100, 110, 120, 180, 185})
        EXPECT_TRUE(db->object_exists(ommt_Material, m)) << m;
    OMedia3DShape* slope = Load3DShape(db, 1);
    // The y of a unit normal is the cosine of the slope's angle. Above 0.7 means less steep than
    // about 45 degrees, and below 1 means it is not flat.
    EXPECT_GT(slope->polygons()[0].get_normal().y, 0.7f);
    EXPECT_LT(slope->polygons()[0].get_normal().y, 1.0f);

    bool fog = false;
    // The loop has no count to go by: it ends when get_entry_at returns null for the first index
    // past the last material.
    for (long i = 0; const OMediaDBEntry* e = db->get_entry_at(ommt_Material, i); ++i)
        fog = fog || e->name == "fogcolor";
    EXPECT_TRUE(fog);
    EXPECT_FLOAT_EQ(db->get_material("fogcolor")->get_color().red, 0.3f);

    // The lava cycles through three frames at its own period.
    ASSERT_EQ(AnimatedTextures().size(), 1u);
    // Nothing here registers the lava directly. The entry appears as a result of opening the
    // database and loading its shapes, after SetUp has emptied the list.
    EXPECT_EQ(AnimatedTextures()[0].name, "a-0lava");
    EXPECT_EQ(AnimatedTextures()[0].frames.size(), 3u);
    EXPECT_FLOAT_EQ(AnimatedTextures()[0].period, 0.3f);
    // The water's texture id is one that scrolls.
    EXPECT_EQ(PolygonWithMaterial(floor, "water")->get_material()->get_texture()->db_id(), 805);
}

TEST_F(DemoData, theDemoTerrainHasAWallForEachOfThePlayersWallRules)
{
    OMediaDataBase* db = OpenDatabase("level5a.omt");
    ASSERT_NE(db, nullptr);
    // The heights are measured from the base, not from zero, and both limits are exclusive.
    struct Case {
        int shape;
        const char* material;
        float base, minHeight, maxHeight;
    };
    // For the spring wall the base of 800 puts the top between 900 and 1800. The ladder's height
    // of 750 to 850 brackets the same 800, the level of its ledge.
    const Case cases[] = {
        {5, "fence", 0, 51, 319},       // climbed over: above a step, below the head ray
        {6, "ladder", 0, 750, 850},     // climbed up to the ledge
        {7, "hotrock", 0, 100, 1000},   // a small hit
        {8, "spring", 800, 100, 1000},  // a knock-back, on the ledge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        OMedia3DShape* s = Load3DShape(db, c.shape);
        ASSERT_NE(s, nullptr);
        // Any matching face will do; if several match, the last one is kept. A normal with almost
        // no y part belongs to an upright face, so a top in the same material does not count.
        const OMedia3DPolygon* side = nullptr;
        for (const OMedia3DPolygon& p : s->polygons())
            if (p.get_material() && p.get_material()->db_name() == c.material && std::fabs(p.get_normal().y) < 1e-3f)
                side = &p;
        ASSERT_NE(side, nullptr) << "an upright face of that material";
        // The box covers the whole shape, not only the face found above, so other parts of the
        // shape count towards its height too.
        const OMedia3DBox& box = s->get_bounding_box();
        EXPECT_NEAR(box.miny, c.base, 1e-3f);
        EXPECT_GT(box.maxy - c.base, c.minHeight);
        EXPECT_LT(box.maxy - c.base, c.maxHeight);
    }
    // The ladder ends at a ledge to stand on.
    bool ledge = false;
    for (const OMedia3DPolygon& p : Load3DShape(db, 6)->polygons())
        ledge = ledge || (p.get_material()->db_name() == "rock" && p.get_normal().y > 0.99f);
    EXPECT_TRUE(ledge);
}

TEST_F(DemoData, splashHoldsTheThreeStartUpPicturesWithTheirWordsInTheTopLeftQuarter)
{
    // Opened as the shell opens it.
    OMediaFileStream* stream = InitFileStream("omt\\splash.omt");
    // The name was given with a backslash, as the game writes its paths, so opening it also relies
    // on the file layer accepting that separator here.
    OMediaDataBase* db = InitDatabase(stream);
    ASSERT_NE(db, nullptr);
    const std::vector<mkdemo::SplashScreen> screens = mkdemo::SplashScreens();
    ASSERT_EQ(screens.size(), 3u);
    // These are the canvas ids in the order of showing. They are not ascending, so the list must
    // not be sorted by id.
    const int order[] = {3, 0, 1};
    std::vector<Rgb> means;
    for (size_t i = 0; i < screens.size(); ++i) {
        const mkdemo::SplashScreen& s = screens[i];
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.id, order[i]) << "shown in this order";
        OMediaCanvas* c = LoadCanvasID(db, s.id);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->get_width(), 640);
        ASSERT_EQ(c->get_height(), 480);
        // A pixel counts when all 32 bits equal the ink, alpha included. Inside means x below 320
        // and y below 240; one pixel of that exact value elsewhere fails the test, which is why
        // the background must not use the ink's colour.
        int ink = 0, outside = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (c->get_pixel(x, y) == s.ink)
                    (x < 320 && y < 240 ? ink : outside) += 1;
        EXPECT_GT(ink, 1000) << "its words, where the software build's 320 x 240 screen shows them";
        EXPECT_EQ(outside, 0);
        means.push_back(MeanOf(*c, 0, 480));
    }
    EXPECT_EQ(std::string(screens[0].text), "TOBIN\nPROXIUM");
    // Compares each pair once: 0 with 1, 0 with 2 and 1 with 2. The distance is the sum of the
    // three channel differences, so means of (100, 80, 60) and (130, 90, 80) are 60 apart and
    // still too close.
    for (size_t a = 0; a < means.size(); ++a)
        for (size_t b = a + 1; b < means.size(); ++b)
            EXPECT_GT(std::abs(means[a].r - means[b].r) + std::abs(means[a].g - means[b].g) +
                          std::abs(means[a].b - means[b].b),
                      60)
                << "pictures " << a << " and " << b << " differ in colour";
    UnInitDatabase(db);
    UnInitFileStream(stream);
}

TEST_F(DemoData, hudHoldsEveryPictureTheHudAsksForAndItsItemsFitTheirBoxes)
{
    OMediaFileStream* stream = InitFileStream("omt\\hud.omt");
    OMediaDataBase* db = InitDatabase(stream);
    ASSERT_NE(db, nullptr);
    for (int16_t id : HudCanvasIds())
        EXPECT_NE(LoadCanvasID(db, id), nullptr) << id;
    // And the pictures the player shows: the restart-point notice, the phone booth's nine
    // destinations and the bonus levels' travel picture.
    for (int16_t id : {19, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155})
        EXPECT_NE(LoadCanvasID(db, id), nullptr) << id;
    // Rollover and active pictures differ, and every item's picture lies inside the screen.
    for (int m = 0; m < kHudMenuCount; ++m)
        for (const HudMenuRow& r : HudMenu(m, false).rows) {
            // Packs menu and item into one number for the failure message: item 7 of menu 2 shows
            // as 207.
            SCOPED_TRACE(m * 100 + r.item);
            // A negative id in the table means the item has no picture in that state, so it must
            // not be looked up.
            OMediaCanvas* a = r.active >= 0 ? LoadCanvasID(db, r.active) : nullptr;
            OMediaCanvas* o = r.rollover >= 0 ? LoadCanvasID(db, r.rollover) : nullptr;
            if (a && o && r.active != r.rollover) {
                // Only one pixel of each picture is compared, halfway along its second row, so the
                // two states have to differ at that spot. Items using the same id for both states
                // are left out.
                EXPECT_NE(a->get_pixel(a->get_width() / 2, 1), o->get_pixel(o->get_width() / 2, 1));
            }
            // The rollover picture is the one measured where there is one, otherwise the active
            // picture.
            OMediaCanvas* c = o ? o : a;
            if (c && c->get_width() < 640) {  // menu 6's item shares the tally's full-screen picture
                EXPECT_LE(r.x + float(c->get_width()), 640.0f);
                EXPECT_LE(r.y + float(c->get_height()), 480.0f);
            }
        }
    OMediaCanvas* fade = LoadCanvasID(db, 252);
    ASSERT_NE(fade, nullptr);
    // The value includes full alpha: a transparent black would not hide what lies under the fade.
    EXPECT_EQ(fade->get_pixel(320, 240), 0xFF000000u) << "the fade screen is black";
    UnInitDatabase(db);
    UnInitFileStream(stream);
    OMediaDataBase* sounds = OpenDatabase("SoundEffects.omt");
    ASSERT_NE(sounds, nullptr);
    for (int32_t id : HudSoundIds())
        EXPECT_NE(sounds->get_sound(id), nullptr) << id;
}

TEST_F(DemoData, theHudsPrintedFiguresFitTheirPanelsAndTheScreen)
{
    // Glyph pixels are design units on the 640 x 480 screen.
    InitAlpha();
    OMediaFileStream* stream = InitFileStream("omt\\hud.omt");
    OMediaDataBase* db = InitDatabase(stream);
    ASSERT_NE(db, nullptr);
    struct Box {
        float x0, y0, x1, y1;
    };
    const Box screen{0, 0, 640, 480};
    // Places a canvas at a screen position and returns the box it covers. A lambda with a return
    // value cannot use ASSERT, so a missing picture records a failure and gives a box of no size,
    // and the test goes on.
    auto pictureAt = [&](int32_t image, float x, float y) {
        OMediaCanvas* c = LoadCanvasID(db, image);
        EXPECT_NE(c, nullptr) << image;
        return c ? Box{x, y, x + float(c->get_width()), y + float(c->get_height())} : Box{x, y, x, y};
    };
    // One printed number: the top left corner of its text, its font, the greatest number of
    // characters it can have and the box it must stay in. A new figure on the HUD needs only
    // another entry.
    struct Field {
        std::string what;
        float x, y;
        long font;
        int chars;  // the widest the figure gets
        Box within;
    };
    // Positions repeat what the HUD code uses, so a figure moved there must be moved here as well.
    // As an example, the big font gets six characters from x 425, which leaves 215 pixels and so
    // at most 35 for each.
    std::vector<Field> fields = {
        {"energy", 40, 67, kFontBig, 3, pictureAt(23, 32, 0)},
        {"score", 525, 450, kFontMedium, 6, screen},
        {"score over the gadget help", 525, 450 - 69, kFontMedium, 6, screen},
        {"score just gained", 425, 435, kFontBig, 6, screen},
        {"red cells", 300, 30, kFontBig, 2, screen},
        {"pickup count", 540, 15, kFontMedium, 2, pictureAt(HudMenu(2, false).rows[0].active, 540, 10)},
        {"music volume", 86, 200, kFontBig, 2, screen},
        {"effects volume", 283, 200, kFontBig, 2, screen},
        {"cells missed", 125, 140, kFontBig, 3, screen},
        {"cells left", 400, 140, kFontBig, 3, screen},
        {"bonus", 389, 270, kFontBig, 5, screen},
        {"tally score", 425, 435, kFontBig, 6, screen},
        {"rival laps", 530, 57, kFontMedium, 2, pictureAt(244, 410, 20)},
        {"laps", 530, 88, kFontMedium, 2, pictureAt(244, 410, 20)},
        {"minutes", 271, 15, kFontTime, 2, pictureAt(103, 260, 1)},
        {"hundredths", 343, 15, kFontTime, 2, pictureAt(103, 260, 1)},
    };
    // The save page prints each used slot's hint and score over the slot's row.
    const HudMenuTable savePage = HudMenu(4, false);
    // Slot n is row 4 + n and item 5 + n. Slot 1 is therefore row 5, item 6, at y 95, and slot 10
    // is row 14, item 15, at y 95 + 30 x 9 = 365.
    for (int slot = 1; slot <= 10; ++slot) {
        const HudMenuRow& row = savePage.rows[size_t(4 + slot)];
        // Stops the test if the table's rows have been rearranged, since the index above would
        // then pick another item's picture.
        ASSERT_EQ(row.item, 5 + slot);
        const float y = 95.0f + 30.0f * float(slot - 1);
        fields.push_back({"slot " + std::to_string(slot) + " hint", 325, y, kFontMedium, 4, pictureAt(row.rollover, row.x, row.y)});
        fields.push_back({"slot " + std::to_string(slot) + " score", 415, y, kFontMedium, 6, pictureAt(row.rollover, row.x, row.y)});
    }
    // The pickups page prints each count at its item's corner, 5 lower.
    const HudMenuTable pickupsPage = HudMenu(2, false);
    // The count starts at the picture's own left edge, so the text's left limit is met exactly and
    // the picture's width decides whether two figures fit.
    for (const HudMenuRow& row : pickupsPage.rows)
        fields.push_back({"pickup " + std::to_string(row.item), row.x, row.y + 5, kFontMedium, 2, pictureAt(row.active, row.x, row.y)});
    for (const Field& f : fields) {
        SCOPED_TRACE(f.what);
        // The "0" stands for all the figures of its font: the text's width is taken as the
        // character count times this glyph's width.
        const OMediaCanvas* glyph = AlphaGlyph(f.font, '0');
        ASSERT_NE(glyph, nullptr);
        EXPECT_GE(f.x, f.within.x0);
        EXPECT_GE(f.y, f.within.y0);
        // Touching the right or bottom edge still fits, as x1 and y1 are the first positions past
        // the box.
        EXPECT_LE(f.x + float(f.chars * glyph->get_width()), f.within.x1);
        EXPECT_LE(f.y + float(glyph->get_height()), f.within.y1);
    }
    UnInitDatabase(db);
    UnInitFileStream(stream);
    UnInitAlpha();
}

TEST_F(DemoData, levelTerrainsHoldContiguousShapesAndTheMaterialsTheBuilderReads)
{
    // What one level's terrain must contain. The shapes are listed by id, and the two size limits
    // bound the terrain from below and from above.
    struct Case {
        const char* file;
        std::vector<std::string> shapes;
        int scrollingTexture;  // the one texture id of 800..869, -1 for none
        bool water;            // a polygon on ground 100..109
        float minWidth;        // the terrain's extent on x and z, props aside
        float maxDiagonal;
    };
    // A scrolling id of -1 demands that no texture from 800 to 869 is used at all, not merely that
    // it is not checked.
    const Case cases[] = {
        {"level1.omt", {"meadow", "banks", "houses", "bridge", "nctrees", "3dsignpost"}, 801, true, 20000, 40000},
        {"level1a.omt", {"floor", "walls", "ceiling", "pillars", "stage", "nclamps", "3dchair"}, -1, false, 2500, 4500},
        {"level1b.omt", {"yard", "conveyor", "buildings", "fence", "ncpipes", "3dbarrel"}, 800, false, 5000, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        OMediaDataBase* db = OpenDatabase(c.file);
        ASSERT_NE(db, nullptr);
        const int n = int(c.shapes.size());
        // Ids start at 0, so n is the first id that must be free. This catches a shape added to
        // the database but not to the table.
        EXPECT_FALSE(ShapeExists(db, n)) << "no shape after the last";
        int nc = 0, props = 0;
        bool water = false;
        std::vector<int> scrolling;
        OMedia3DBox box{1e9f, 1e9f, 1e9f, -1e9f, -1e9f, -1e9f};
        for (int id = 0; id < n; ++id) {
            OMedia3DShape* s = Load3DShape(db, id);
            ASSERT_NE(s, nullptr) << id;
            EXPECT_EQ(s->db_name(), c.shapes[size_t(id)]);
            // The prefix "nc" is matched without regard to case, while "3d" must match exactly.
            // Searching backwards from position 0 can only match at the start, so rfind works here
            // as a test for a prefix.
            nc += strncasecmp(s->db_name().c_str(), "nc", 2) == 0;
            bool prop = s->db_name().rfind("3d", 0) == 0;
            props += prop;
            for (const OMedia3DPolygon& p : s->polygons()) {
                ASSERT_NE(p.get_material(), nullptr) << s->db_name();
                water = water || (p.get_material()->db_id() >= 100 && p.get_material()->db_id() <= 109);
                const OMediaCanvas* t = p.get_material()->get_texture();
                // Each texture id is kept once, however many polygons use it, so the list can be
                // compared with a list of one.
                if (t && t->db_id() >= 800 && t->db_id() <= 869 &&
                    std::find(scrolling.begin(), scrolling.end(), t->db_id()) == scrolling.end())
                    scrolling.push_back(t->db_id());
            }
            // Props leave the loop only here, after their materials have been checked. They count
            // for water and scrolling textures but do not stretch the terrain's box.
            if (prop)
                continue;
            const OMedia3DBox& b = s->get_bounding_box();
            box = {std::min(box.minx, b.minx), std::min(box.miny, b.miny), std::min(box.minz, b.minz),
                   std::max(box.maxx, b.maxx), std::max(box.maxy, b.maxy), std::max(box.maxz, b.maxz)};
        }
        EXPECT_EQ(nc, 1) << "one shape without collision";
        EXPECT_EQ(props, 1) << "one prop the builder skips";
        EXPECT_EQ(water, c.water);
        EXPECT_EQ(scrolling, c.scrollingTexture < 0 ? std::vector<int>{} : std::vector<int>{c.scrollingTexture});
        EXPECT_NE(PolygonWithMaterial(Load3DShape(db, 0), "cstart"), nullptr) << "a start pad on the floor";
        EXPECT_NE(db->get_material("fogcolor"), nullptr);
        const float dx = box.maxx - box.minx, dy = box.maxy - box.miny, dz = box.maxz - box.minz;
        // The smaller of the two sides must reach the minimum, so a long narrow strip does not
        // pass.
        EXPECT_GE(std::min(dx, dz), c.minWidth);
        // The diagonal limits height and length together. A flat level1 of 20000 by 20000 has a
        // diagonal of about 28284, which leaves room below 40000 for a larger field or tall
        // shapes.
        EXPECT_LE(std::sqrt(dx * dx + dy * dy + dz * dz), c.maxDiagonal);
    }
    // The hall's fog hides its far walls in the colour the level sets.
    OMedia3DMaterial* fog = OpenDatabase("level1a.omt")->get_material("fogcolor");
    EXPECT_FLOAT_EQ(fog->get_color().red, 0.28f);
    EXPECT_FLOAT_EQ(fog->get_color().blue, 0.4f);
}

TEST_F(DemoData, skyIsAnInwardBoxWithItsThreeMaterialsAndAlternatives)
{
    for (const char* file : {"bluesky3.omt", "dusksky.omt", "nightsky.omt"}) {
        SCOPED_TRACE(file);
        OMediaDataBase* db = OpenDatabase(file);
        ASSERT_NE(db, nullptr);
        OMedia3DShape* sky = Load3DShape(db, 0);
        ASSERT_NE(sky, nullptr);
        EXPECT_FALSE(ShapeExists(db, 1));
        // These materials must be on polygons of the box. The alternatives below need only exist
        // as canvases, found by name, and the numbered ones by id.
        for (const char* m : {"sky1", "sky2", "sky3"})
            EXPECT_NE(PolygonWithMaterial(sky, m), nullptr) << m;
        for (const char* c : {"sky1alt", "sky2alt", "sky3alt"})
            EXPECT_NE(LoadCanvasNamed(db, c), nullptr) << c;
        for (int id : {1, 2, 3, 11, 12, 13})
            EXPECT_NE(LoadCanvasID(db, id), nullptr) << id;
        // The polygon's centre is taken as a vector from the origin, so a negative product means
        // the normal points back towards it. For a top at height h the centre is (0, h, 0) and the
        // normal (0, -1, 0), giving -h.
        for (size_t p = 0; p < sky->get_num_polygons(); ++p)
            EXPECT_LT(PolygonCenter(sky, p).dot(sky->polygons()[p].get_normal()), 0.0f);  // faces the middle
        EXPECT_EQ(PolygonWithMaterial(sky, "sky2")->get_normal().y, -1.0f);             // the top looks down
    }
}

TEST_F(DemoData, eachSkyShowsItsTimeOfDay)
{
    // Goes from a sky file to the texture on its first polygon with that material. A file that
    // does not open or a material that is not found gives nullptr, which the loop below turns into
    // a failure before a pixel is read.
    auto picture = [](const char* file, const char* material) {
        OMediaDataBase* db = OpenDatabase(file);
        const OMedia3DPolygon* p = db ? PolygonWithMaterial(Load3DShape(db, 0), material) : nullptr;
        return p ? p->get_material()->get_texture() : nullptr;
    };
    OMediaCanvas* day = picture("bluesky3.omt", "sky1");
    OMediaCanvas* duskSide = picture("dusksky.omt", "sky1");
    OMediaCanvas* duskTop = picture("dusksky.omt", "sky2");
    OMediaCanvas* nightSide = picture("nightsky.omt", "sky1");
    OMediaCanvas* nightTop = picture("nightsky.omt", "sky2");
    for (OMediaCanvas* c : {day, duskSide, duskTop, nightSide, nightTop})
        ASSERT_NE(c, nullptr);
    // From and to are fractions of the picture's height, so the checks do not depend on its
    // resolution. With 256 rows, 0.47 to 0.53 covers rows 120 to 134, a thin band round the
    // horizon in the middle.
    auto rows = [](const OMediaCanvas* c, float from, float to) {
        return MeanOf(*c, int(from * float(c->get_height())), int(to * float(c->get_height())));
    };
    auto stars = [](const OMediaCanvas* c, float from, float to) {
        return Stars(*c, int(from * float(c->get_height())), int(to * float(c->get_height())));
    };

    const Rgb dayTop = rows(day, 0, 0.06f);
    EXPECT_GT(dayTop.b, dayTop.r + 40) << "blue by day";
    // The side picture supplies the horizon and the top picture the sky overhead, so dusk needs
    // both: an orange band on one and purple on the other.
    const Rgb glow = rows(duskSide, 0.47f, 0.53f), purple = rows(duskTop, 0, 1);
    EXPECT_GT(glow.r, 200) << "an orange horizon at dusk";
    EXPECT_GT(glow.r, glow.b + 80);
    EXPECT_GT(purple.b, purple.g + 30) << "purple above";
    EXPECT_GT(purple.r, purple.g);
    EXPECT_EQ(stars(duskSide, 0, 1), 0);

    const Rgb overhead = rows(nightTop, 0, 1), horizon = rows(nightSide, 0.47f, 0.53f);
    // The largest channel of the mean stays below 50, so the sky is dark as a whole even though
    // single star pixels are above 150.
    EXPECT_LT(std::max({overhead.r, overhead.g, overhead.b}), 50) << "dark at night";
    EXPECT_GT(overhead.b, overhead.r + 10) << "and blue";
    EXPECT_GT(horizon.b, horizon.r);
    EXPECT_GE(stars(nightTop, 0, 1), 10) << "stars overhead";
    EXPECT_GE(stars(nightSide, 0, 0.5f), 10) << "and above the horizon";
    // The row range starts at the middle, so one bright pixel in the lower half of the side
    // picture is enough to fail.
    EXPECT_EQ(stars(nightSide, 0.5f, 1), 0) << "none below it";
}

TEST_F(DemoData, soundEffectsAreReadableAtTheGamesRate)
{
    OMediaDataBase* db = OpenDatabase("SoundEffects.omt");
    ASSERT_NE(db, nullptr);
    // Fixed ids the game plays, joined below by the ids from the player's own table, so a sound
    // added there is tested without a change here.
    std::vector<int32_t> ids = {2, 5, 35, 124, 189, 191};
    for (const mkdemo::PlayerSound& p : mkdemo::PlayerSounds())
        ids.push_back(p.id);
    for (int32_t id : ids) {
        OMediaSound* s = db->get_sound(id);
        ASSERT_NE(s, nullptr) << id;
        EXPECT_EQ(s->get_rate(), 11025);
        // At 11025 frames a second, 100 frames last about 9 milliseconds, so this rules out empty
        // or cut-off sounds and says nothing of their length otherwise.
        EXPECT_GT(s->get_frame_count(), 100u);
    }
    EXPECT_NE(db->get_sound("not available"), nullptr) << "the player plays it by name";
}

TEST_F(DemoData, boxFigureConvertsToAWalkCycleAndItsTextureLoads)
{
    // The converter keeps its cache and its modes in static state. Clearing first makes sure this
    // import really reads the file, and the clear at the end leaves nothing for later tests.
    OMediaASEConverter::clear_cache();
    OMediaDataBase shared;
    omt_Ref<OMedia3DShape> shape;
    OMediaFileStream f("ASE\\BoxMan.ase");
    ASSERT_TRUE(f.open());
    OMediaASEConverter::set_anim_mode(2);
    OMediaASEConverter::set_object_mode(2);
    ASSERT_TRUE(OMediaASEConverter::import(&shared, f, shape));
    ASSERT_TRUE(shape);
    // Six boxes of 24 vertices, four for each of a box's six faces, make 144. Corners are not
    // shared between faces.
    EXPECT_EQ(shape->vertices().size(), 6u * 24u);
    EXPECT_NEAR(shape->get_bounding_box().miny, -90.0f, 1e-3f);
    // The import leaves the ids of the animations it made in a static list, so this must be read
    // before the next import. An empty list makes at(0) throw.
    OMedia3DMorphAnimDef* def = shared.get_morph_def(OMediaASEConverter::get_related_morph_defs().at(0));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->get_frame_count(0), 8);
    // Eight frames at 7.5 a second make a cycle of about 1.07 seconds.
    EXPECT_FLOAT_EQ(def->get_sequence(0)->frames_per_second, 7.5f);
    // The legs move between frames; the torso does not.
    EXPECT_NE(def->get_sequence(0)->frames[2].vertices[0], def->get_sequence(0)->frames[0].vertices[0]);
    omt_Ref<OMediaCanvas> texture = LoadCanvasFile("png\\boxman.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->get_width(), 64);
    OMediaASEConverter::clear_cache();
}

TEST_F(DemoData, boxFigureHasAStandAndALowDetailFigure)
{
    struct Case {
        const char* file;
        size_t vertices;
        // The full figure has 6 x 24 = 144 vertices and the low one 3 x 24 = 72. A stand is an
        // animation of a single frame. All four must reach down to -90, so changing between them
        // does not lift or sink the feet.
        long frames;
    } cases[] = {{"ASE\\boxman.ase", 6 * 24, 8},
                 {"ASE\\boxmanstand.ase", 6 * 24, 1},
                 {"ASE\\boxmanlow.ase", 3 * 24, 8},
                 {"ASE\\boxmanlowstand.ase", 3 * 24, 1}};
    for (const Case& c : cases) {
        // Cleared on each pass, so no figure can be answered from the one converted before it.
        OMediaASEConverter::clear_cache();
        OMediaDataBase shared;
        omt_Ref<OMedia3DShape> shape;
        OMediaFileStream f(c.file);
        ASSERT_TRUE(f.open()) << c.file;
        OMediaASEConverter::set_anim_mode(2);
        OMediaASEConverter::set_object_mode(2);
        ASSERT_TRUE(OMediaASEConverter::import(&shared, f, shape)) << c.file;
        EXPECT_EQ(shape->vertices().size(), c.vertices) << c.file;
        EXPECT_NEAR(shape->get_bounding_box().miny, -90.0f, 1e-3f) << c.file;
        OMedia3DMorphAnimDef* def = shared.get_morph_def(OMediaASEConverter::get_related_morph_defs().at(0));
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->get_frame_count(0), c.frames) << c.file;
    }
    OMediaASEConverter::clear_cache();
}

TEST_F(DemoData, eachLevelFileLoadsWithTheGamesReaderIntoItsCodeAndObjects)
{
    // Packs four characters into one number with the first in the highest byte: "3DAI" becomes
    // 0x33444149. The casts to uint8_t keep a character above 127 from spreading its sign over the
    // other bytes.
    auto code = [](const char* c) {
        return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
                       uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3])));
    };
    InitWorld();
    CPhysics::Reset();
    {
        // The inner block ends the editor's life before the last physics reset, so its destructor
        // does not run after that reset.
        CEditor shell;
        // What a load traces as a fault: a file or part it cannot find or read.
        std::vector<std::string> faults;
        // The sink takes a plain function pointer, so the lambda can capture nothing, and the list
        // travels as the context pointer. One line is recorded once, even if it contains several
        // of the words.
        SetDebugLogSink(
            [](void* context, const char* line) {
                const std::string text = line;
                for (const char* word : {"ERROR", "cannot", "missing", "not found", "unknown", "no such"})
                    if (text.find(word) != std::string::npos) {
                        static_cast<std::vector<std::string>*>(context)->push_back(text);
                        return;
                    }
            },
            &faults);
        for (const mkdemo::DemoLevel& level : mkdemo::DemoLevels()) {
            SCOPED_TRACE(level.file);
            // Emptied before each load, so a reported fault belongs to the level named in the
            // trace.
            faults.clear();
            shell.LoadGame(level.file, -1);
            for (const std::string& f : faults)
                ADD_FAILURE() << "traced: " << f;
            // Both lists hold pairs of code and tag and are sorted before they are compared. The
            // order of loading does not matter, but an object missing, extra or present twice
            // does.
            std::vector<std::pair<int32_t, std::string>> expected, loaded;
            // A chick is the AI as it stands: it carries the AI's code.
            for (const mkdemo::DemoObject& o : level.objects)
                expected.emplace_back(std::string(o.code) == "3CHI" ? code("3DAI") : code(o.code), o.tag);
            // The player comes from his record but is never saved back by the editor.
            CObjectList::ForEach([&](CGameObject* o) {
                if (o->IsSavedInLevel() || o->ObjectID == code("3TOB"))
                    loaded.emplace_back(o->ObjectID, o->ObjectTag);
            });
            EXPECT_NE(CurrentGame, nullptr);
            // An EXPECT with an if is used here, not an ASSERT: returning early would skip the
            // clean-up below and leave the sink pointing at a list that no longer exists.
            if (CurrentGame) {
                EXPECT_EQ(CurrentGame->ObjectID, code(level.code));
            }
            std::sort(expected.begin(), expected.end());
            std::sort(loaded.begin(), loaded.end());
            EXPECT_EQ(loaded, expected);
            // Clears what the load left in global state before the next level, as ForEach would
            // otherwise list the old objects along with the new ones.
            UnInitObjects();
            ClearScrollingTextures();
            CloseAllDatabases();
            CPhysics::Reset();
            ResetGameTypeGlobals();
        }
        // Must come before the end of the block, where the list the sink writes to is destroyed.
        SetDebugLogSink(nullptr, nullptr);
    }
    CPhysics::Reset();
}

// Writes to fresh folders, so the files under "bin" stay as the first run made them. Only the
// program files are compared, not the sources written for the packer.
TEST_F(DemoData, aSecondRunWritesTheSameBytes)
{
    std::ostringstream log;
    std::string error;
    ASSERT_TRUE(mkdemo::Generate((sRoot / "again").string(), (sRoot / "src2").string(), log, &error)) << error;
    for (const std::string& f : mkdemo::OutputFiles())
        EXPECT_EQ(Slurp(sRoot / "again" / f), Slurp(sRoot / "bin" / f)) << f;
}

TEST(PixelFont, hasEveryDigitAndCapitalTheSignsOfTheHudsWordsAndNothingElse)
{
    // Each glyph needs more than five set pixels, so a character missing from the font, which
    // comes out blank, is found.
    for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        int set = 0;
        for (int y = 0; y < mkdemo::kGlyphRows; ++y)
            for (int x = 0; x < mkdemo::kGlyphColumns; ++x)
                set += mkdemo::GlyphPixel(c, x, y);
        EXPECT_GT(set, 5) << c;
    }
    // The limit is lower for signs, as a dot or a comma has few pixels. Three are enough.
    for (char c : std::string("?!+-:.,/<>")) {
        int set = 0;
        for (int y = 0; y < mkdemo::kGlyphRows; ++y)
            for (int x = 0; x < mkdemo::kGlyphColumns; ++x)
                set += mkdemo::GlyphPixel(c, x, y);
        EXPECT_GT(set, 2) << c;
    }
    // Small letters and unknown signs read as unset pixels, as does column 5 of the "8".
    EXPECT_FALSE(mkdemo::GlyphPixel('a', 2, 2));
    EXPECT_FALSE(mkdemo::GlyphPixel('{', 2, 2));
    EXPECT_FALSE(mkdemo::GlyphPixel('8', 5, 0));
}
