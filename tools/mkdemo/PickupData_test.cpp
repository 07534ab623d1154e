#include "tools/mkdemo/PickupData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

#include "game/engine/DataBases.h"
#include "game/engine/Loaders.h"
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
        mRoot = fs::temp_directory_path() / ("pickupdata-" + std::to_string(getpid()));
        fs::remove_all(mRoot);
        std::ostringstream log;
        std::string error;
        ASSERT_TRUE(mkdemo::MakeSprites(mRoot, log, &error)) << error;
        mOld = fs::current_path();
        fs::current_path(mRoot);
        ResetDatabasesForTest();
    }
    void TearDown() override
    {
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
    std::set<std::vector<uint32_t>> pictures;
    for (int32_t id : ids) {
        SCOPED_TRACE(id);
        OMediaCanvas* c = LoadCanvasID(db, id);
        ASSERT_NE(c, nullptr);
        float drawn = 0;
        size_t colours = 0;
        Coverage(*c, drawn, colours);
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
    ASSERT_TRUE(w.write_to_file((mRoot / "omt" / "sounds.omt").string(), nullptr));
    OMediaDataBase* db = OpenDatabase("sounds.omt");
    ASSERT_NE(db, nullptr);
    for (int32_t id : {4, 14, 18, 230, int(mkdemo::kPickupChimeSound), int(mkdemo::kNeedMoreSound),
                       int(mkdemo::kStoryPickupSound)}) {
        OMediaSound* s = db->get_sound(id);
        ASSERT_NE(s, nullptr) << id;
        EXPECT_EQ(s->get_rate(), 11025);
        EXPECT_GT(s->get_frame_count(), 1000u);
        EXPECT_LT(s->get_frame_count(), 11025u);
    }
}

TEST_F(PickupData, theStoryLevelHoldsTheCoinsTheGemTheChainedPickupTheShrinkRayAndARedCell)
{
    std::map<std::string, mkdemo::DemoObject> by;
    for (const mkdemo::DemoObject& o : mkdemo::StoryLevelPickups())
        by.emplace(o.tag, o);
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
    EXPECT_EQ(by.count("REDPROXIUM1"), 0u) << "the demo's cell does not move the story";
}
