/*
 * Writes the player's demo figure into a scene test's folder and checks it from two sides. Each
 * sequence file is converted by itself and compared with the frame count in the table, then the
 * real player object is created and must find its animations and textures.
 */
#include "tools/mkdemo/PlayerFigure.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/objects/SceneTestSupport.h"
#include "game/player/3DTobin.h"
#include "game/player/FakePlayerServices.h"
#include "tools/mkdemo/FigureTestSupport.h"
#include "toolkit/assets/OMediaCanvas.h"

namespace {
class PlayerFigureTest : public scene_test::SceneTest {
protected:
    PlayerFigureTest() : SceneTest("playerfigure") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        C3DAnimated::ResetSharedDatabaseForTest();
        std::string error;
        ASSERT_TRUE(mkdemo::MakePlayerFigure(mFolder.dir(), &error)) << error;
    }
    void TearDown() override
    {
        SceneTest::TearDown();
        C3DAnimated::ResetSharedDatabaseForTest();
        // These globals outlive the fixture, so they are cleared to keep a pointer from this test
        // out of the next.
        ThePlayer = nullptr;
        CameraTarget = nullptr;
    }
    // As a fixture member it exists before the test creates the player and lasts until after
    // TearDown.
    CFakePlayerServices services;
};

using figure_test::ConvertedFrameKeys;

TEST_F(PlayerFigureTest, everySequenceConvertsWithItsFramesAndAPoseOfItsOwn)
{
    std::set<std::string> firstFrames;
    for (const auto& seq : mkdemo::PlayerSequenceFiles()) {
        SCOPED_TRACE(seq.file);
        const std::vector<std::string> frames = ConvertedFrameKeys(seq.file);
        ASSERT_EQ(int(frames.size()), seq.frames);
        // Two frames form the key because one may not tell sequences apart: tobrun.ase and
        // tobstop.ase have the same zero resting angles and differ by the swing alone.
        EXPECT_TRUE(firstFrames.insert(frames[0] + (frames.size() > 1 ? frames[1] : "")).second) << "same pose as another";
        bool moves = false;
        for (const std::string& f : frames)
            moves = moves || f != frames.front();
        // A sequence of several frames must change, and a single frame cannot.
        EXPECT_EQ(moves, frames.size() > 1);
    }
    // The loop trusts the table's own counts; this holds these two to at least two frames.
    for (const char* moving : {"tobjump.ase", "tobhit.ase"})
        EXPECT_GE(ConvertedFrameKeys(moving).size(), 2u) << moving;
}

TEST_F(PlayerFigureTest, thePlayerLoadsEverySequenceAndBothTextures)
{
    auto* tobin = new C3DTobin;
    const char* names[] = {"DRIVE", "FLY",     "RUN",  "SHOOT",  "LEFT",  "RIGHT", "TALK",  "FALL",
                           "HIT",   "JUMP",    "SCRATCH", "BUTTONS", "PLAY", "BACK", "STOP", "FENCE",
                           "LADDER", "SWING",  "SPLAT", "EDGE",  "SCOOT", "SCOOTSTOP"};
    for (const char* name : names)
        EXPECT_NE(tobin->FindAnim((std::string("HI") + name).c_str()), nullptr) << name;
    // The count must match too, so an animation added to the player but not to this list fails.
    EXPECT_EQ(tobin->EntryCount, long(std::size(names)));
    EXPECT_TRUE(tobin->Textures[0].Canvas);
    EXPECT_TRUE(tobin->Textures[1].Canvas);
}
}  // namespace
