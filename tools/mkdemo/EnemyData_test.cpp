/*
 * Checks the enemies' generated data from three sides: the sequence files after conversion, the
 * game's own fish and guard classes finding their animations and textures, and the level's objects
 * and sounds. The fixture takes MakeEnemyData as its generator. The sequence test walks the same
 * table that MakeEnemyData writes from, so a new pose is covered without a change here.
 */
#include "tools/mkdemo/EnemyData.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/characters/Creatures.h"
#include "game/characters/Zorvan.h"
#include "game/objects/SceneTestSupport.h"
#include "tools/mkdemo/FigureTestSupport.h"
#include "toolkit/assets/OMediaOmtWriter.h"

namespace {
class EnemyDataTest : public figure_test::FigureDataTest<&mkdemo::MakeEnemyData> {
protected:
    EnemyDataTest() : FigureDataTest("enemydata") {}
};

using figure_test::ConvertedFrames;
using figure_test::FrameKey;
using figure_test::Height;
}  // namespace

TEST_F(EnemyDataTest, everySequenceConvertsWithItsFramesAndMovesInAWayOfItsOwn)
{
    std::set<std::string> poses;
    for (const auto& seq : mkdemo::EnemySequenceFiles()) {
        SCOPED_TRACE(seq.file);
        const auto frames = ConvertedFrames(seq.file);
        // Stops the test on a wrong count before frames[0] and frames[1] are read; each sequence
        // needs at least two frames.
        ASSERT_EQ(int(frames.size()), seq.frames);
        ASSERT_FALSE(frames[0].empty());
        // Two joined frames make the key, so poses that share only their first frame still count
        // as different.
        EXPECT_TRUE(poses.insert(FrameKey(frames[0]) + FrameKey(frames[1])).second) << "same as another";
        EXPECT_NE(FrameKey(frames.front()), FrameKey(frames.back()));
        const std::string name = seq.file;
        // Shrinking ends at a third of the size or less.
        if (name.find("shrink") != std::string::npos) {
            // With a shrink of 0.7 the last frame's scale is 1 - 0.7 * 1 = 0.3; the angles stay
            // constant, so 0.4 leaves some slack.
            EXPECT_LT(Height(frames.back()), 0.4f * Height(frames.front()));
        }
    }
    EXPECT_TRUE(mkdemo::EnemySequenceAse("nothing.ase").empty());
}

TEST_F(EnemyDataTest, theFishAndTheGuardLoadEverySequenceAndTheirTexture)
{
    auto* fish = new C3DHoskelFish;
    for (const char* name : {"HIWALK", "HISHRINK", "HISTOP"})
        EXPECT_NE(fish->FindAnim(name), nullptr) << name;
    EXPECT_EQ(fish->EntryCount, 3);
    EXPECT_TRUE(fish->Textures[0].Canvas);
    auto* guard = new C3DZorvanGuard;
    for (const char* name : {"HIWALK", "HISHRINK", "HISTOP"})
        EXPECT_NE(guard->FindAnim(name), nullptr) << name;
    EXPECT_EQ(guard->EntryCount, 3);
    EXPECT_TRUE(guard->Textures[0].Canvas);
    EXPECT_FALSE(mTrace.contains("does not exist"));
}

TEST_F(EnemyDataTest, theStoryLevelHoldsTheFishOnItsOwnPatrolAndTheGuard)
{
    const auto objects = mkdemo::StoryLevelEnemies();
    std::set<std::string> tags;
    auto prop = [](const mkdemo::DemoObject& o, const char* name) {
        for (const auto& p : o.properties)
            if (std::string(p.name) == name)
                return p.value;
        // A missing property reads as empty, so the comparisons below fail instead of crashing.
        return std::string();
    };
    const mkdemo::DemoObject* fish = nullptr;
    for (const auto& o : objects) {
        tags.insert(o.tag);
        if (std::string(o.code) == "3FIS")
            fish = &o;
    }
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(prop(*fish, "AIState"), "2");
    EXPECT_EQ(prop(*fish, "TargetName"), "TOB1");
    EXPECT_EQ(prop(*fish, "PatrolPoint"), "F1");
    EXPECT_TRUE(tags.count("F1") && tags.count("F2") && tags.count("GUARD1"));
    for (const auto& o : objects) {
        if (std::string(o.tag) == "F1") {
            EXPECT_EQ(prop(o, "NextPatrolPoint"), "F2");
        }
    }

    const auto ids = mkdemo::EnemySoundIds();
    // The comparison is ordered: ids come in the sound table's order.
    EXPECT_EQ(ids, (std::vector<int32_t>{56, 243, 244, 245, 246}));
    OMediaOmtWriter w;
    mkdemo::AddEnemySounds(w);
    EXPECT_EQ(w.size(), 5u);
}
