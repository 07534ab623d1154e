/*
 * Checks the figure data that mkdemo::MakeExtrasData generates, from two sides. One test converts
 * each listed sequence and compares frame counts, poses and heights. The other creates the game's
 * own character objects, lets them load, then looks up their animations and first texture. Both
 * share one fixture, whose trace is searched for load complaints.
 */
#include "tools/mkdemo/BaseExtrasData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/characters/Creatures.h"
#include "game/characters/Zorvan.h"
#include "game/objects/SceneTestSupport.h"
#include "tools/mkdemo/FigureTestSupport.h"

namespace {
class BaseExtrasDataTest : public figure_test::FigureDataTest<&mkdemo::MakeExtrasData> {
protected:
    BaseExtrasDataTest() : FigureDataTest("baseextras") {}
};

using figure_test::ConvertedFrames;
using figure_test::FrameKey;
using figure_test::Height;
}  // namespace

TEST_F(BaseExtrasDataTest, everySequenceConvertsWithItsFramesAndMovesInAWayOfItsOwn)
{
    std::set<std::string> poses;
    for (const auto& seq : mkdemo::ExtraSequenceFiles()) {
        SCOPED_TRACE(seq.file);
        const auto frames = ConvertedFrames(seq.file);
        ASSERT_EQ(int(frames.size()), seq.frames);
        ASSERT_FALSE(frames[0].empty());
        // A single frame has no frames[1], and its first frame is also its last, so the checks
        // below cannot apply to it.
        if (seq.frames == 1)
            continue;  // the spy's cap on its own
        // Two sequences may open on the same frame as long as their second frames differ; insert
        // gives false when the joined key is already in the set.
        EXPECT_TRUE(poses.insert(FrameKey(frames[0]) + FrameKey(frames[1])).second) << "same as another";
        EXPECT_NE(FrameKey(frames.front()), FrameKey(frames.back()));
        const std::string name = seq.file;
        if (name.find("shrink") != std::string::npos && name.find("shrunk") == std::string::npos) {
            // The factor 0.4 leaves slack above a third: a figure 90 high at first must end below
            // 36, where an exact third is 30.
            EXPECT_LT(Height(frames.back()), 0.4f * Height(frames.front())) << "shrinks to a third";
        }
        if (name.find("grow") != std::string::npos) {
            EXPECT_LT(Height(frames.front()), 0.4f * Height(frames.back())) << "grows from a third";
        }
    }
}

// Each class loads every sequence of its row and its first texture from the files written.
TEST_F(BaseExtrasDataTest, theAliensAndTheCreaturesLoadEverySequenceOfTheirRowsAndTheirTexture)
{
    struct Row {
        const char* name;
        // A lambda converts to this pointer only if it captures nothing and returns exactly
        // C3DAnimated*, hence the return types spelled out in the rows.
        C3DAnimated* (*make)();
        std::vector<const char*> anims;
    } rows[] = {
        {"soldier", []() -> C3DAnimated* { return new C3DZorvanSoldier; }, {"HIWALK", "HISHRINK", "HITALK", "HISTOP"}},
        {"spy", []() -> C3DAnimated* { return new C3DZorvanSpy; }, {"HIATTACK", "HIWALK", "HITALK", "HISHRINK", "HIBROKE", "HISTOP"}},
        {"commander", []() -> C3DAnimated* { return new C3DFleetCommander; }, {"HITALK", "HIWALK", "HISTOP"}},
        {"dino", []() -> C3DAnimated* { return new C3DDino; }, {"HIWALK", "HISHRINK", "HISTOP"}},
        {"plant", []() -> C3DAnimated* { return new C3DGirlEatingPlant; }, {"HIWALK", "HISHRINK", "HISTOP"}},
        {"ludovic", []() -> C3DAnimated* { return new C3DLudovic; },
         {"HIATTACK", "HIWALK", "HISHRINK", "HIRUNSHRUNK", "HIGROW", "HISTOP", "HISTOP2"}},
        {"mutant fish", []() -> C3DAnimated* { return new C3DMutantFish; }, {"HIWALK"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        C3DAnimated* o = r.make();
        // Must come before the lookups, which check what loading left in the object.
        o->DatabaseReady();
        for (const char* anim : r.anims)
            EXPECT_NE(o->FindAnim(anim), nullptr) << anim;
        EXPECT_TRUE(o->Textures[0].Canvas);
    }
    // Searched once after the loop, so a failure here does not name the row.
    EXPECT_FALSE(mTrace.contains("does not exist"));
    EXPECT_FALSE(mTrace.contains("cannot"));
}
