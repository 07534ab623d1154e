/*
 * Tests the gadget data in memory and the trial save through a file written and read back. The
 * model and file-list tests compare two views of the same tables, the id test counts entries in
 * one writer, and the plate test redoes the aim-line geometry on the mesh's vertices. The slot
 * test loads the save into fake services and a player, then inspects both.
 */
#include "tools/mkdemo/GadgetData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "game/engine/AssetTestFiles.h"
#include "game/objects/FakeObjectServices.h"
#include "game/objects/ObjectList.h"
#include "game/shell/Editor.h"
#include "game/tasks/FakeTaskFileServices.h"
#include "game/tasks/PlayerStandIn.h"
#include "game/tasks/TaskFile.h"
#include "tests/driver/TraceCapture.h"
#include "tools/mkdemo/SlotTestSupport.h"
#include "toolkit/assets/OMediaOmtWriter.h"

namespace mkdemo {
namespace {

TEST(GadgetData, everyModelIsAseTextAndEveryFileIsListed)
{
    const std::vector<std::string> files = GadgetDataFiles();
    for (const char* model : {"fire.ase", "fire2.ase", "rope01.ase", "ray.ase", "pointarrow.ase"}) {
        const std::string text = GadgetModelAse(model);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(text.rfind("*3DSMAX_ASCIIEXPORT", 0), 0u) << model;
        EXPECT_NE(std::find(files.begin(), files.end(), std::string("ASE/") + model), files.end()) << model;
    }
    for (const char* png : {"png/fire.png", "png/ray0000.png", "png/ray0001.png", "png/ray0002.png", "png/3darrow.png"})
        EXPECT_NE(std::find(files.begin(), files.end(), png), files.end()) << png;
    EXPECT_TRUE(GadgetModelAse("nothing.ase").empty());
    EXPECT_NE(GadgetModelAse("fire.ase"), GadgetModelAse("fire2.ase"));
}

TEST(GadgetData, theSpritesAndSoundsTakeTheirIdsOnce)
{
    OMediaOmtWriter w;
    AddGadgetSprites(w);
    AddGadgetSounds(w);
    const size_t n = w.size();
    // Three sprites, six numbered sounds and the zap that GadgetSoundIds leaves out make 10.
    EXPECT_EQ(n, 3u + GadgetSoundIds().size() + 1u);  // and the named "zap"
    for (int32_t id : {0, 2, 10, 31, 34, 192})
        EXPECT_NE(std::find(GadgetSoundIds().begin(), GadgetSoundIds().end(), id), GadgetSoundIds().end()) << id;
    AddGadgetSprites(w);
    EXPECT_EQ(w.size(), n) << "a second run adds nothing";
}

TEST(GadgetData, theHookPlateStandsOnTheAimLineFromTheStart)
{
    AseMesh m;
    AddHookPlate(m);
    ASSERT_FALSE(m.tris.empty());
    EXPECT_NE(HookPlateMaterial().find("material 210 "), std::string::npos);
    for (const AseTri& t : m.tris)
        EXPECT_EQ(t.mtlid, kHookPlateMaterial);
    // From the start (about 80 up at the origin, facing +z) the aim line rises 1 in 1: it meets
    // the plate's front between its bottom and top edges, well beyond 450.
    float low = 1e9f, high = -1e9f;
    // Needs a vertex row between 600 and the hit height, so it also relies on the wall being cut
    // into tiles: with corners at 0 and 1500 alone, low would be 1500 and the check would fail.
    // The same happens if no vertex matches, as low stays at 1e9.
    for (const OMedia3DVector& v : m.vertices)
        if (std::fabs(v.x) < 300.0f + 1e-3f && v.y > 600.0f) {
            low = std::fmin(low, v.y);
            high = std::fmax(high, v.y);
        }
    // Rising 1 in 1 over 1000 from a height of 80 gives 1080; the path length is then about 1414.
    const float hitY = 80.0f + kHookPlateZ;
    EXPECT_LT(low, hitY);
    EXPECT_GT(high, hitY);
    EXPECT_GT(std::hypot(kHookPlateZ, hitY - 80.0f), 450.0f);
    ASSERT_TRUE(HookPlateTexture());
}

TEST(GadgetData, theTrialSlotLoadsTheHubWithEveryBuiltGadgetOnPageZero)
{
    slot_test::WriteAndReadBack("gadgettrial", kGadgetTrialSlotFile, "level1.gam", WriteGadgetTrialSlot,
                                [](const CFakeTaskFileServices& fake, const CPlayerStandIn& player) {
                                    EXPECT_STREQ(player.StartPoint, "START1");
                                    EXPECT_EQ(fake.energy, 100.0f);
                                    EXPECT_EQ(fake.score, 0);
                                    // Every built gadget, the scooter (4) and the rocket ship (1) among
                                    // them; the pickups page stays hidden.
                                    const int16_t want[9] = {1, 1, 1, 1, 1, 1, 1, 1, 0};
                                    for (int16_t item = 0; item < 9; ++item)
                                        EXPECT_EQ(fake.states[0][item], want[item]) << "item " << item;
                                    EXPECT_EQ(fake.states[1][0], 1);
                                    // The tasks must still have their initial values after
                                    // loading, so the slot behaves like a fresh game.
                                    for (const InitialTask& task : InitialTasks)
                                        EXPECT_EQ(GetTask(task.name), task.value) << task.name;
                                });
}

}  // namespace
}  // namespace mkdemo
