/*
 * Checks the small creatures' demo data by loading it through the game's own classes. The fixture
 * writes the sequences and textures into a fresh scene folder before each test, and the tests then
 * convert the sequences or create the creatures and ask what they loaded. The pod's test also
 * writes the props, since its shape lives in their database. The last test looks only at the
 * object lists and the sound writer.
 */
#include "tools/mkdemo/CreaturesData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "game/characters/Critters.h"
#include "game/engine/DataBases.h"
#include "game/levels/LevelGame.h"
#include "game/objects/SceneTestSupport.h"
#include "tools/mkdemo/DemoLevelTestSupport.h"
#include "tools/mkdemo/FigureTestSupport.h"
#include "tools/mkdemo/PropsData.h"
#include "toolkit/assets/OMediaOmtWriter.h"

namespace {
using demo_level_test::Prop;

// A bare level whose ObjectID a test can set. Naming the base class in the call runs that
// InitObject alone, not an override further down.
class CLevelStandIn : public CLevelGame {
public:
    CLevelStandIn() { CGameType::InitObject(); }
};

class CreaturesDataTest : public scene_test::SceneTest {
protected:
    CreaturesDataTest() : SceneTest("creaturesdata") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        // The animated objects share a database across tests, so it is reset here and again in
        // TearDown; otherwise a test could see what an earlier one had loaded.
        C3DAnimated::ResetSharedDatabaseForTest();
        std::string error;
        ASSERT_TRUE(mkdemo::MakeCreaturesData(mFolder.dir(), &error)) << error;
    }
    void TearDown() override
    {
        // Cleared first, so that the rest of the teardown and the next test start with no current
        // level.
        CurrentGame = nullptr;
        SceneTest::TearDown();
        C3DAnimated::ResetSharedDatabaseForTest();
    }
};

// The size of a frame along one axis, chosen by member pointer. No vertices give a negative size,
// which the caller's max with 0 ignores.
float Extent(const std::vector<OMedia3DVector>& vs, float OMedia3DVector::* axis)
{
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : vs)
        lo = std::min(lo, v.*axis), hi = std::max(hi, v.*axis);
    return hi - lo;
}
}  // namespace

TEST_F(CreaturesDataTest, everySequenceConvertsWithItsFramesAndMovesInAWayOfItsOwn)
{
    std::set<std::string> poses;
    std::map<std::string, float> span;  // the widest frame of each sequence
    for (const auto& seq : mkdemo::CreatureSequenceFiles()) {
        SCOPED_TRACE(seq.file);
        const auto frames = figure_test::ConvertedFrames(seq.file);
        ASSERT_EQ(int(frames.size()), seq.frames);
        ASSERT_FALSE(frames[0].empty());
        // Two frames make the key, so sequences that share a first pose still differ by their
        // movement; insert reports false for a key already seen.
        EXPECT_TRUE(poses.insert(figure_test::FrameKey(frames[0]) + figure_test::FrameKey(frames[1])).second);
        EXPECT_NE(figure_test::FrameKey(frames.front()), figure_test::FrameKey(frames.back()));
        for (const auto& f : frames)
            span[seq.file] = std::max(span[seq.file], Extent(f, &OMedia3DVector::x));
    }
    // Told apart by size: the vulture dwarfs the sparrow, the bat's wings are wider than its.
    EXPECT_GT(span["vulture02.ase"], 2.5f * span["sparrow2.ase"]);
    // With level wings the bat is 2 * (5 + 13 * 1.8) * 1.5 = 85.2 wide against the sparrow's 36.
    // The widest frame counts because a raised wing spans less.
    EXPECT_GT(span["batsfly.ase"], 1.5f * span["sparrow2.ase"]);
    EXPECT_TRUE(mkdemo::CreatureSequenceAse("nothing.ase").empty());
}

TEST_F(CreaturesDataTest, theKittenAndTheBirdOfEachLevelLoadTheirSequencesAndTexture)
{
    auto* kitten = new C3DKitty;
    for (const char* name : {"HIATTACK", "HIWALK", "HISTOP"})
        EXPECT_NE(kitten->FindAnim(name), nullptr) << name;
    EXPECT_TRUE(kitten->Textures[0].Canvas);
    auto* level = new CLevelStandIn;
    for (const char* code : {"LV5A", "LEV5", "LV3A"}) {
        SCOPED_TRACE(code);
        // Packs the code with its first letter in the highest byte: "LV5A" becomes 0x4C563541. The
        // ID must be set before the bird is created, as its sequences are expected right after
        // construction.
        level->ObjectID = int32_t((uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
                                  (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3])));
        auto* bird = new C3DSparrow;
        EXPECT_NE(bird->FindAnim("HIWALK"), nullptr);
        EXPECT_NE(bird->FindAnim("HISTOP"), nullptr);
        EXPECT_TRUE(bird->Textures[0].Canvas);
    }
    EXPECT_FALSE(mTrace.contains("does not exist"));
    EXPECT_FALSE(mTrace.contains("cannot be read"));
}

TEST_F(CreaturesDataTest, thePodIsShapeSixOfTheObjectsDatabase)
{
    std::ostringstream log;
    std::string error;
    ASSERT_TRUE(mkdemo::MakePropsData(mFolder.dir(), mFolder.dir() / "src", log, &error)) << error;
    auto* pod = new C3DPod;
    ASSERT_NE(pod->HighShape.get(), nullptr);
    EXPECT_EQ(pod->get_shape(), OpenDatabase("objects.omt")->get_shape(6));
    // The length along z: the pod runs from -80 to 80 and its stalk on to 100, which makes 180.
    EXPECT_EQ(pod->HighShape->get_bounding_box().value(5) - pod->HighShape->get_bounding_box().value(2), 180.0f);
}

TEST_F(CreaturesDataTest, theHubHasTheKittenChicksPodAndSparrowsAndTheLabItsBats)
{
    // Multisets keep repeated codes, so two sparrows count as two.
    std::multiset<std::string> hub, lab;
    for (const auto& o : mkdemo::HubLevelCreatures()) {
        hub.insert(o.code);
        if (std::string(o.code) == "3KIT") {
            EXPECT_EQ(Prop(o, "TaskName"), "KITTY1");  // starts at 0: shown, purring
        }
    }
    for (const auto& o : mkdemo::LabLevelCreatures())
        lab.insert(o.code);
    EXPECT_EQ(hub.count("3KIT"), 1u);
    EXPECT_GE(hub.count("3CHI"), 2u);
    EXPECT_EQ(hub.count("3POD"), 1u);
    EXPECT_GE(hub.count("3SPW"), 2u);
    EXPECT_GE(lab.count("3SPW"), 2u);

    OMediaOmtWriter w;
    mkdemo::AddCreatureSounds(w);
    EXPECT_EQ(w.size(), 1u);
}
