#include "tools/mkdemo/GadgetData.h"

#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/assets/OMediaOmtWriter.h"

namespace mkdemo {
namespace {

TEST(GadgetData, everyModelIsAseTextAndEveryFileIsListed)
{
    const std::vector<std::string> files = GadgetDataFiles();
    for (const char* model : {"fire.ase", "fire2.ase", "rope01.ase", "ray.ase", "pointarrow.ase"}) {
        const std::string text = GadgetModelAse(model);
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
    for (const OMedia3DVector& v : m.vertices)
        if (std::fabs(v.x) < 300.0f + 1e-3f && v.y > 600.0f) {
            low = std::fmin(low, v.y);
            high = std::fmax(high, v.y);
        }
    const float hitY = 80.0f + kHookPlateZ;
    EXPECT_LT(low, hitY);
    EXPECT_GT(high, hitY);
    EXPECT_GT(std::hypot(kHookPlateZ, hitY - 80.0f), 450.0f);
    ASSERT_TRUE(HookPlateTexture());
}

}  // namespace
}  // namespace mkdemo
