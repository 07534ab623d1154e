/*
 * Tests that the generated dog data can be converted and is found by the game classes that load
 * it. The fixture writes the whole data set into its folder before each test, so the first two
 * tests work on freshly made files. One checks the sequences frame by frame, the next builds the
 * dog and looks up its animations. The sound test needs no files and fills a database writer in
 * memory.
 */
#include "tools/mkdemo/DogData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/characters/Cursor.h"
#include "game/characters/Rusko.h"
#include "game/objects/SceneTestSupport.h"
#include "tools/mkdemo/FigureTestSupport.h"
#include "toolkit/assets/OMediaOmtWriter.h"

namespace {
class DogDataTest : public scene_test::SceneTest {
protected:
    DogDataTest() : SceneTest("dogdata") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        // The reset comes before the files are written and again after teardown, so that shared
        // animation data does not carry over from one test to the next.
        C3DAnimated::ResetSharedDatabaseForTest();
        std::string error;
        ASSERT_TRUE(mkdemo::MakeDogData(mFolder.dir(), &error)) << error;
    }
    void TearDown() override
    {
        SceneTest::TearDown();
        C3DAnimated::ResetSharedDatabaseForTest();
    }
};

using figure_test::ConvertedFrameKeys;

TEST_F(DogDataTest, everySequenceConvertsWithItsFramesAndAPoseOfItsOwn)
{
    const auto sequences = mkdemo::DogSequenceFiles();
    ASSERT_EQ(sequences.size(), 9u);
    std::set<std::string> poses;
    for (const auto& seq : sequences) {
        SCOPED_TRACE(seq.file);
        const std::vector<std::string> frames = ConvertedFrameKeys(seq.file);
        ASSERT_EQ(int(frames.size()), seq.frames);
        // The key joins the first two frames, so two motions may start alike as long as they then
        // differ. A one-frame pose such as "russit.ASE" is known by its single frame.
        EXPECT_TRUE(poses.insert(frames[0] + (frames.size() > 1 ? frames[1] : "")).second) << "same pose as another";
        if (frames.size() > 1) {
            EXPECT_NE(frames[0], frames[1]) << "a motion that does not move";
        }
    }
    EXPECT_EQ(ConvertedFrameKeys("3darrow.ase").size(), 1u);
    EXPECT_TRUE(mkdemo::DogModelAse("nothing.ase").empty());
}

TEST_F(DogDataTest, theDogAndItsArrowsFindEverySequenceTheyLoad)
{
    auto* dog = new C3DRusko;
    for (const char* name : {"HIFLY", "HIEAT", "HIRUN", "HISIT", "HISCOOT", "HIWAG", "HIGROWL", "HIROCK", "HIPOINT"})
        EXPECT_NE(dog->FindAnim(name), nullptr) << name;
    ASSERT_TRUE(dog->HighShape);
    EXPECT_FALSE(dog->HighShape->vertices().empty());
    ASSERT_NE(dog->Cursor1, nullptr);
    EXPECT_NE(dog->Cursor1->FindAnim("HIARROW"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(mFolder.dir() / "png" / "rusko02.png"));
    const auto files = mkdemo::DogDataFiles();
    // The names in the sequence table have no folder, while the file list is relative to the
    // output folder, hence the "ASE/" prefix.
    for (const auto& seq : mkdemo::DogSequenceFiles())
        EXPECT_NE(std::find(files.begin(), files.end(), std::string("ASE/") + seq.file), files.end()) << seq.file;
    EXPECT_NE(std::find(files.begin(), files.end(), "ASE/3darrow.ase"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "png/rusko02.png"), files.end());
}

TEST(DogData, theSoundsAreTheSteeringLoopAndTheNamedBark)
{
    OMediaOmtWriter w;
    mkdemo::AddDogSounds(w);
    EXPECT_EQ(w.size(), 2u);
    EXPECT_EQ(mkdemo::kDogControlLoopSound, 204);
}

}  // namespace
