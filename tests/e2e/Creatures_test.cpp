// The small creatures in the running game: the bats of the lab at the start, then the hub's
// kitten purring beside the path with its sparrows, until its task reaches 10 and it goes.
// Driven by keys and mouse from the gadget trial's saved game on the hub.
#include <gtest/gtest.h>

#include "game/characters/Critters.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "tests/driver/DemoGameTest.h"
#include "tools/mkdemo/CreaturesData.h"

namespace {

class Creatures : public DemoGameTest {
protected:
    Creatures() : DemoGameTest("gam/level1.gam", 22050) {}

    void Capture(const std::string& name) { DemoGameTest::Capture("creatures-" + name); }
    static C3DSparrow* Bird(const char* tag) { return dynamic_cast<C3DSparrow*>(FindObjectByTag(tag)); }
};

TEST_F(Creatures, batsInTheLabAndThePurringKittenWithItsSparrowsInTheHubUntilItsTaskReachesTen)
{
    ASSERT_NO_FATAL_FAILURE(PastTheSplash());
    ASSERT_EQ(LevelCode(), int32_t(omt_FourCCFrom("LV5A")));
    for (const char* tag : {"BAT1", "BAT2"}) {
        C3DSparrow* bat = Bird(tag);
        ASSERT_NE(bat, nullptr) << tag;
        EXPECT_FALSE(bat->hidden()) << tag;
        EXPECT_NE(bat->FindAnim("HIWALK"), nullptr) << tag;
    }
    Tobin()->SetRotation(0, 0, 0);
    Play(1.0);
    Capture("1-lab-bats");

    LoadTheGadgetTrial();
    auto* kitten = dynamic_cast<C3DKitty*>(FindObjectByTag("KITTY1"));
    ASSERT_NE(kitten, nullptr);
    EXPECT_FALSE(kitten->hidden());
    EXPECT_TRUE(PlayUntil([&] { return kitten->LoopPlaying(); }, 2)) << "it purrs";
    for (const char* tag : {"SPARROW1", "SPARROW2"}) {
        ASSERT_NE(Bird(tag), nullptr) << tag;
        EXPECT_FALSE(Bird(tag)->hidden()) << tag;
    }
    ASSERT_NE(FindObjectByTag("CHICK1"), nullptr);
    ASSERT_NE(FindObjectByTag("POD1"), nullptr);
    // From the start, looking up the path: the kitten beside it, the sparrows over it.
    Tobin()->SetRotation(0, 0, 0);
    Play(1.0);
    Capture("2-hub-kitten-sparrows");

    // Its task reaches 10 in play: it falls silent and, by its range, stays or goes.
    SetTask("KITTY1", 10);
    Play(0.5);
    EXPECT_FALSE(kitten->LoopPlaying());
    EXPECT_EQ(kitten->LoopChannel, -1);
    Play(1.0);
    EXPECT_FALSE(kitten->LoopPlaying()) << "and stays silent";
    ASSERT_NE(Tobin(), nullptr);
}
}  // namespace
