#include "tools/mkdemo/PlayerFigure.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/objects/SceneTestSupport.h"
#include "game/player/3DTobin.h"
#include "game/player/FakePlayerServices.h"
#include "toolkit/assets/OMedia3DMorphAnimDef.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaASEConverter.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/io/OMediaFileStream.h"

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
        ThePlayer = nullptr;
        CameraTarget = nullptr;
    }
    CFakePlayerServices services;
};

// The vertices of every frame of a converted sequence, one string per frame.
std::vector<std::string> Frames(const std::string& file)
{
    OMediaASEConverter::clear_cache();
    OMediaDataBase shared;
    omt_Ref<OMedia3DShape> shape;
    OMediaFileStream f("ASE\\" + file);
    std::vector<std::string> out;
    if (!f.open())
        return out;
    OMediaASEConverter::set_anim_mode(2);
    OMediaASEConverter::set_object_mode(2);
    if (!OMediaASEConverter::import(&shared, f, shape) || !shape)
        return out;
    const auto& defs = OMediaASEConverter::get_related_morph_defs();
    if (defs.empty()) {
        std::string s;
        for (const auto& v : shape->vertices())
            s += std::to_string(int(v.x)) + "," + std::to_string(int(v.y)) + "," + std::to_string(int(v.z)) + ";";
        out.push_back(s);
    } else if (OMedia3DMorphAnimDef* def = shared.get_morph_def(defs.at(0))) {
        for (const auto& frame : def->get_sequence(0)->frames) {
            std::string s;
            for (const auto& v : frame.vertices)
                s += std::to_string(int(v.x)) + "," + std::to_string(int(v.y)) + "," + std::to_string(int(v.z)) + ";";
            out.push_back(s);
        }
    }
    OMediaASEConverter::clear_cache();
    return out;
}

TEST_F(PlayerFigureTest, everySequenceConvertsWithItsFramesAndAPoseOfItsOwn)
{
    std::set<std::string> firstFrames;
    for (const auto& seq : mkdemo::PlayerSequenceFiles()) {
        SCOPED_TRACE(seq.file);
        const std::vector<std::string> frames = Frames(seq.file);
        ASSERT_EQ(int(frames.size()), seq.frames);
        EXPECT_TRUE(firstFrames.insert(frames[0] + (frames.size() > 1 ? frames[1] : "")).second) << "same pose as another";
        bool moves = false;
        for (const std::string& f : frames)
            moves = moves || f != frames.front();
        EXPECT_EQ(moves, frames.size() > 1);
    }
    for (const char* moving : {"tobjump.ase", "tobhit.ase"})
        EXPECT_GE(Frames(moving).size(), 2u) << moving;
}

TEST_F(PlayerFigureTest, thePlayerLoadsEverySequenceAndBothTextures)
{
    auto* tobin = new C3DTobin;
    const char* names[] = {"DRIVE", "FLY",     "RUN",  "SHOOT",  "LEFT",  "RIGHT", "TALK",  "FALL",
                           "HIT",   "JUMP",    "SCRATCH", "BUTTONS", "PLAY", "BACK", "STOP", "FENCE",
                           "LADDER", "SWING",  "SPLAT", "EDGE",  "SCOOT", "SCOOTSTOP"};
    for (const char* name : names)
        EXPECT_NE(tobin->FindAnim((std::string("HI") + name).c_str()), nullptr) << name;
    EXPECT_EQ(tobin->EntryCount, long(std::size(names)));
    EXPECT_TRUE(tobin->Textures[0].Canvas);
    EXPECT_TRUE(tobin->Textures[1].Canvas);
}
}  // namespace
