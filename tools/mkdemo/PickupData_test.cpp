/*
 * Builds the demo's pickup data in a throwaway folder and reads it back through the game's own
 * loaders. One fixture writes the sprites, makes that folder the current one and resets the open
 * databases, so that a bare name such as sprites.omt finds the fresh file. A second fixture writes
 * the trophy and chest models, which are first converted one by one and then loaded by the game
 * objects. The hall and story placements are checked straight from their tables.
 */
#include "tools/mkdemo/PickupData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <unistd.h>

#include "game/engine/DataBases.h"
#include "game/engine/Loaders.h"
#include "game/levelobjects/ToolChest.h"
#include "game/levelobjects/Trophy.h"
#include "game/objects/SceneTestSupport.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DMorphAnimDef.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaASEConverter.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/io/OMediaFileStream.h"

namespace fs = std::filesystem;

namespace {
class PickupData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder; leftovers under the same name are removed first.
        mRoot = fs::temp_directory_path() / ("pickupdata-" + std::to_string(getpid()));
        fs::remove_all(mRoot);
        std::ostringstream log;
        std::string error;
        ASSERT_TRUE(mkdemo::MakeSprites(mRoot, log, &error)) << error;
        mOld = fs::current_path();
        fs::current_path(mRoot);
        // Databases opened by an earlier test belong to a folder that is gone, so they are dropped
        // before OpenDatabase is used here.
        ResetDatabasesForTest();
    }
    void TearDown() override
    {
        // Databases are dropped while their files still exist, and the old folder becomes current
        // again before mRoot, the current one until then, is deleted.
        ResetDatabasesForTest();
        fs::current_path(mOld);
        fs::remove_all(mRoot);
    }
    fs::path mRoot, mOld;
};

// The share of the picture's pixels that are drawn, and how many colours it uses.
void Coverage(const OMediaCanvas& c, float& drawn, size_t& colours)
{
    std::set<uint32_t> seen;
    int n = 0;
    for (int y = 0; y < c.get_height(); ++y)
        for (int x = 0; x < c.get_width(); ++x) {
            const uint32_t p = c.get_pixel(x, y);
            // The top byte is alpha; a pixel with even the faintest alpha counts as drawn.
            if (p >> 24) {
                ++n;
                seen.insert(p);
            }
        }
    drawn = float(n) / float(c.get_width() * c.get_height());
    colours = seen.size();
}
}  // namespace

TEST_F(PickupData, everyPickupPictureIsInSpritesOmtDrawnOnAClearGround)
{
    OMediaDataBase* db = OpenDatabase("sprites.omt");
    ASSERT_NE(db, nullptr);
    const std::vector<int32_t> ids = mkdemo::PickupSpriteIds();
    // The energy sprites' thirteen frames, the item's image 8 among them, and each class's own.
    for (int32_t id : {0, 1, 7, 8, 12, 18, 26, 32, 33, 38, 39, 40, 60, 61, 62})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    // Holds each picture's pixels row by row. Inserting an equal list reports false, so two ids
    // with the same picture, or one id listed twice, fail the test.
    std::set<std::vector<uint32_t>> pictures;
    for (int32_t id : ids) {
        SCOPED_TRACE(id);
        OMediaCanvas* c = LoadCanvasID(db, id);
        ASSERT_NE(c, nullptr);
        float drawn = 0;
        size_t colours = 0;
        Coverage(*c, drawn, colours);
        // In a 64 x 64 picture, 4096 pixels, these limits allow 123 to 3686 drawn ones, which
        // rules out an empty picture as well as a filled square.
        EXPECT_GT(drawn, 0.03f);
        EXPECT_LT(drawn, 0.9f);
        EXPECT_EQ(c->get_pixel(0, 0) >> 24, 0u) << "the corners stay clear";
        std::vector<uint32_t> pixels;
        for (int y = 0; y < c->get_height(); ++y)
            for (int x = 0; x < c->get_width(); ++x)
                pixels.push_back(c->get_pixel(x, y));
        EXPECT_TRUE(pictures.insert(pixels).second) << "every picture is its own";
    }
}

TEST_F(PickupData, thePickupSoundsAreShortSoundsAtTheGamesRate)
{
    OMediaOmtWriter w;
    mkdemo::AddPickupSounds(w);
    // The omt folder exists already, because SetUp wrote sprites.omt into it.
    ASSERT_TRUE(w.write_to_file((mRoot / "omt" / "sounds.omt").string(), nullptr));
    OMediaDataBase* db = OpenDatabase("sounds.omt");
    ASSERT_NE(db, nullptr);
    for (int32_t id : {4, 14, 18, 230, int(mkdemo::kPickupChimeSound), int(mkdemo::kNeedMoreSound),
                       int(mkdemo::kStoryPickupSound)}) {
        OMediaSound* s = db->get_sound(id);
        ASSERT_NE(s, nullptr) << id;
        EXPECT_EQ(s->get_rate(), 11025);
        // At 11025 frames a second the limits mean longer than about 0.09 s and shorter than one
        // second.
        EXPECT_GT(s->get_frame_count(), 1000u);
        EXPECT_LT(s->get_frame_count(), 11025u);
    }
    // The hum is not in the list above, so its rate and length are not held to those limits.
    ASSERT_NE(db->get_sound(mkdemo::kPickupHumSound), nullptr) << "the crystal's hum";
}

TEST_F(PickupData, theStoryLevelHoldsTheCoinsTheGemTheChainedPickupTheShrinkRayAndARedCell)
{
    // Keyed by tag: emplace keeps the first object if a tag occurs twice, and at() throws on a
    // missing tag, which fails the test.
    std::map<std::string, mkdemo::DemoObject> by;
    for (const mkdemo::DemoObject& o : mkdemo::StoryLevelPickups())
        by.emplace(o.tag, o);
    // Gives the first property of that name. If the object does not set it, the text "(default)"
    // comes back, so a missing property shows up as a readable mismatch.
    auto value = [&](const char* tag, const char* name) {
        for (const mkdemo::DemoProperty& p : by.at(tag).properties)
            if (std::string(p.name) == name)
                return p.value;
        return std::string("(default)");
    };
    for (const char* coin : {"COIN1", "COIN2"}) {
        EXPECT_STREQ(by.at(coin).code, "3PIC");
        EXPECT_EQ(value(coin, "PointValue"), "50");
    }
    EXPECT_EQ(value("GEM1", "PIC_NUMBER"), "9");
    EXPECT_EQ(value("CUTPICK", "NextTrigger"), mkdemo::kPickupCutScene);
    EXPECT_EQ(value("SHRINKRAY", "RequiredLevel"), "35");
    EXPECT_STREQ(by.at("REDCELL1").code, "3RED");
    // Asks with count, since at() would throw for the very absence that is wanted.
    EXPECT_EQ(by.count("REDPROXIUM1"), 0u) << "the demo's cell does not move the story";
    // The ambient one loops its own hum.
    EXPECT_STREQ(by.at("HUMCRYSTAL").code, "3PIC");
    EXPECT_EQ(value("HUMCRYSTAL", "IsAmbient"), "1");
    EXPECT_EQ(value("HUMCRYSTAL", "SoundIndex"), std::to_string(mkdemo::kPickupHumSound));
}

// ---- the trophy and the tool chest, as the game loads them

namespace {
class PickupModels : public scene_test::SceneTest {
protected:
    PickupModels() : SceneTest("pickupmodels") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        // Animated objects share one database, so models loaded by an earlier test must be
        // forgotten before new files are written.
        C3DAnimated::ResetSharedDatabaseForTest();
        std::ostringstream log;
        std::string error;
        ASSERT_TRUE(mkdemo::MakeSprites(mFolder.dir(), log, &error)) << error;
    }
    void TearDown() override
    {
        SceneTest::TearDown();
        C3DAnimated::ResetSharedDatabaseForTest();
    }
    // The first frame's vertices of a converted model file, as the converter reads it alone.
    static std::vector<std::tuple<int, int, int>> Pose(const std::string& file)
    {
        // The converter keeps static state between imports. Clearing it first gives this file a
        // fresh conversion, even if an earlier call returned before the clear at the end.
        OMediaASEConverter::clear_cache();
        OMediaDataBase shared;
        omt_Ref<OMedia3DShape> shape;
        OMediaFileStream f("ASE\\" + file);
        std::vector<std::tuple<int, int, int>> out;
        if (!f.open())
            return out;
        OMediaASEConverter::set_anim_mode(2);
        OMediaASEConverter::set_object_mode(2);
        if (!OMediaASEConverter::import(&shared, f, shape) || !shape)
            return out;
        // These ids belong to the import just made and are looked up in the local database, so
        // this has to happen before the cache is cleared. Without a morph animation the result
        // stays empty.
        const auto& defs = OMediaASEConverter::get_related_morph_defs();
        // Coordinates are cut to whole units, 12.7 becoming 12, so poses that differ by less than
        // a unit may compare equal.
        if (OMedia3DMorphAnimDef* def = defs.empty() ? nullptr : shared.get_morph_def(defs.at(0)))
            for (const auto& v : def->get_sequence(0)->frames.at(0).vertices)
                out.emplace_back(int(v.x), int(v.y), int(v.z));
        OMediaASEConverter::clear_cache();
        return out;
    }
    static bool Textured(C3DAnimated& a)
    {
        OMedia3DShape* shape = a.get_shape();
        if (!shape)
            return false;
        // One polygon with a textured material is enough; the others are not checked.
        for (const auto& p : shape->polygons())
            if (p.get_material() && p.get_material()->get_texture())
                return true;
        return false;
    }
};
}  // namespace

TEST_F(PickupModels, theTrophyAndTheToolChestLoadWithTheirTexturesAndTheChestsThreeLooksDiffer)
{
    for (const std::string& f : mkdemo::PickupModelFiles())
        EXPECT_TRUE(fs::is_regular_file(mFolder.dir() / f)) << f;

    // Each look converts as an animation of its own, and the chest's three are frames of one shape.
    const auto cup = Pose("trophy.ase");
    EXPECT_GT(cup.size(), 100u) << "a cup, its handles and its plinth";
    const auto closed = Pose("toolchestclosed.ase"), open = Pose("toolchestopen.ase"),
               emptied = Pose("toolchestopen2.ase");
    // Pose returns an empty list on failure, and three empty lists would pass the size checks
    // below.
    ASSERT_FALSE(closed.empty());
    // Frames of one shape are matched vertex by vertex, so the looks must have equal vertex
    // counts.
    EXPECT_EQ(open.size(), closed.size());
    EXPECT_EQ(emptied.size(), closed.size());
    EXPECT_NE(closed, open);
    EXPECT_NE(open, emptied) << "the tools are gone";
    EXPECT_NE(closed, emptied);
    // The highest y of a pose, never below 0 because the search starts there.
    auto top = [](const std::vector<std::tuple<int, int, int>>& v) {
        int y = 0;
        for (const auto& p : v)
            y = std::max(y, std::get<1>(p));
        return y;
    };
    EXPECT_GT(top(open), top(closed)) << "the lid stands up";
    EXPECT_GT(top(emptied), top(closed));

    // The game's own objects load them with their textures and sequences.
    C3DTrophy trophy;
    ASSERT_NE(trophy.get_shape(), nullptr);
    EXPECT_TRUE(trophy.IsSequence("DEFAULT"));
    EXPECT_EQ(trophy.GetAnimField(), 1);
    EXPECT_TRUE(Textured(trophy));
    C3DToolChest chest;
    ASSERT_NE(chest.get_shape(), nullptr);
    // IsSequence takes the bare name, while FindAnim below is asked for the same look as HICLOSED.
    EXPECT_TRUE(chest.IsSequence("CLOSED"));
    EXPECT_EQ(chest.GetAnimField(), 3);
    for (const char* look : {"HIOPEN", "HINOTOOLS", "HICLOSED"})
        EXPECT_NE(chest.FindAnim(look), nullptr) << look;
    EXPECT_TRUE(Textured(chest));
}

// Needs no fixture, as it reads the level tables and no files.
TEST(PickupDataHall, theHallHoldsOneTrophyAndOneToolChest)
{
    std::map<std::string, int> codes;
    for (const mkdemo::DemoLevel& level : mkdemo::DemoLevels())
        if (std::string(level.code) == "LV1A")
            for (const mkdemo::DemoObject& o : level.objects)
                ++codes[o.code];
    // A code that was never counted reads as 0 here, so a missing object or a missing LV1A fails
    // too.
    EXPECT_EQ(codes["3TRO"], 1);
    EXPECT_EQ(codes["3TOL"], 1);
}
