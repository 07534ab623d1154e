/*
 * Checks both modes of the sound emitter by counting the channels that play a given sound.
 * One-shots are touched by the controlled object and by another; an ambient loop is followed
 * through a cut-scene that takes the effects out and brings them back. Emitters from the helper
 * depend on the task "HUM", which starts each test at 0.
 */
#include "game/levelobjects/SoundEmitter.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "game/levelobjects/CutSceneCamera.h"
#include "game/levelobjects/CutSceneTestSupport.h"
#include "game/tasks/TaskList.h"
#include "toolkit/assets/OMediaDataBase.h"

using namespace cutscene_test;

namespace {
// N comes from the array itself, so a text too long is cut to fit and still ends in a null.
template <size_t N>
void Set(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text);
}

class SoundEmitterTest : public CutSceneTest {
protected:
    SoundEmitterTest() : CutSceneTest("soundemitter") {}
    void SetUp() override
    {
        CutSceneTest::SetUp();
        ResetTaskListForTest();
        AddItem("HUM", 0);
    }
    void TearDown() override
    {
        CutSceneTest::TearDown();
        ResetTaskListForTest();
    }
    C3DSoundEffect* Emitter(int32_t sound, bool ambient, int32_t required = 0)
    {
        auto* e = new C3DSoundEffect;
        e->SoundIndex = sound;
        e->IsAmbient = ambient;
        e->RequiredLevel = required;
        Set(e->TaskName, "HUM");
        return e;
    }
    /// How many channels play the effect of that id.
    static int Playing(int32_t id)
    {
        OMediaSound* s = OpenDatabase(kSoundEffectsDatabase)->get_sound(id);
        int n = 0;
        // Holding the sound is not enough: the channel must also be playing. Each match adds 1.
        for (int i = 0; i < kSoundChannels; ++i)
            n += SoundChannels[i].Sound.get() == s && IsChannelPlaying(i);
        return n;
    }
};
}  // namespace

TEST_F(SoundEmitterTest, aOneShotCountsEveryTouchOfTheControlledObjectAndPlaysWhileTheTaskAllows)
{
    auto* e = Emitter(kTouchSound, false, 100);
    e->TimesToTrigger = 2;
    SetTask("HUM", 50);
    // The third touch returns before the count, so PlayCount stops at 2, while a task value of 50
    // against 100 keeps the first two silent.
    for (int i = 0; i < 3; ++i)
        e->Touched(tobin);
    EXPECT_EQ(e->PlayCount, 2);
    SetTask("HUM", 100);
    e->Touched(tobin);
    EXPECT_EQ(Playing(kTouchSound), 0) << "the two plays went while the task value was too low";

    auto* free = Emitter(kTouchSound, false, 0);
    auto* stranger = new C3DAnimated;
    free->Touched(stranger);
    EXPECT_EQ(Playing(kTouchSound), 0) << "only the controlled object";
    for (int i = 0; i < 3; ++i)
        free->Touched(tobin);
    EXPECT_EQ(Playing(kTouchSound), 3) << "TimesToTrigger -1 has no limit";
    auto* silent = Emitter(-1, false);
    silent->Touched(tobin);
    // A contact counts even with no sound to play.
    EXPECT_EQ(silent->PlayCount, 1);
    EXPECT_EQ(Playing(kTouchSound), 3);
}

TEST_F(SoundEmitterTest, anAmbientLoopStopsWhileACutSceneHasTheEffectsOutAndStartsAgainAfterIt)
{
    auto* e = Emitter(kAmbientLoop, true, 10);
    e->Touched(tobin);
    e->Update(1.0f / 30);
    EXPECT_EQ(e->AmbientChannel, -1) << "the task value has not reached 10";
    SetTask("HUM", 10);
    e->Update(1.0f / 30);
    ASSERT_NE(e->AmbientChannel, -1);
    EXPECT_EQ(SoundChannels[e->AmbientChannel].Owner, static_cast<CGameObject*>(e)) << "positional";
    // Later updates find the channel already taken, so they start no second loop.
    Frames({e}, 1.0);
    EXPECT_EQ(Playing(kAmbientLoop), 1) << "it loops";
    SetTask("HUM", 0);
    Frames({e}, 0.1);
    EXPECT_EQ(Playing(kAmbientLoop), 1) << "a falling task value does not stop it";

    auto* actor = new C3DAnimated;
    std::snprintf(actor->ObjectTag, sizeof actor->ObjectTag, "%s", "ACTOR");
    auto* c = new C3DCutSceneCamera;
    Set(c->CameraTargetName, "ACTOR");
    Set(c->SoundDatabase, "voices.omt");
    c->SoundIndex = kShortClip;
    Set(c->PlayerControlled, "NULL");
    Set(c->NextTrigger, "DEFAULT");
    // Kept here because the emitter forgets its channel number when it stops the loop.
    const int32_t loop = e->AmbientChannel;
    c->StartCutScene();
    Frames({c, e}, 0.1);
    EXPECT_EQ(e->AmbientChannel, -1);
    // The channel may be in use again for another sound, so the owner is checked as well.
    EXPECT_FALSE(IsChannelPlaying(loop) && SoundChannels[loop].Owner == e) << "stopped during the scene";
    // The value was lowered to 0 above, and the loop must pass the task check again to restart.
    SetTask("HUM", 10);
    Frames({c, e}, kShortSeconds);
    EXPECT_FALSE(c->Running);
    EXPECT_EQ(SoundEffectsLoaded, 1);
    // Gives the emitter a frame with the effects loaded, in which its Update starts the loop.
    Frames({e}, 1.0 / 30);
    ASSERT_NE(e->AmbientChannel, -1) << "back after the scene";
    EXPECT_EQ(Playing(kAmbientLoop), 1);
}
