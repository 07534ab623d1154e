/*
 * Plays short conversations between two recording speakers and checks what the camera, the sound
 * and the player's control look like at each stage. The tests build a camera with Conversation,
 * start it, advance it with Frames and then compare the shot counter, the current and last
 * speakers and the recorded animations. They cover the normal run, the skip key, chains that lead
 * nowhere, and missing targets, clips, databases and channels. Most of the ways out are held to
 * the same result: control is back with tobin and ExpectLevelSoundBack passes.
 */
#include "game/levelobjects/MultiCutSceneCamera.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/characters/AI.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levelobjects/CutSceneTestSupport.h"

using namespace cutscene_test;

namespace {
// The index into KeyDown that the skip tests press and release.
constexpr int kSpace = 32;

void Name(CGameObject* o, const char* tag) { std::snprintf(o->ObjectTag, sizeof o->ObjectTag, "%s", tag); }

// Taking the array by reference lets the compiler supply its size, so a longer text is cut to fit
// and a bare pointer does not compile.
template <size_t N>
void Set(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text);
}

// A speaker that records its animations and the end of its talk.
class CSpeaker : public C3DAI {
public:
    // The call is recorded before it is passed on, so played.back() is the latest request whatever
    // the base class does with it. A nonzero flag is recorded as "loop", which is how the camera
    // makes its SetSequence calls.
    void SetSequence(const char* name, int flag) override
    {
        played.push_back(std::string(name) + (flag ? " loop" : " once"));
        C3DAI::SetSequence(name, flag);
    }
    // Counts without calling the base class, so the tests see how often the camera ended a talk
    // and for whom.
    void EndTalk() override { ++talksEnded; }
    std::vector<std::string> played;
    int talksEnded = 0;
};

// The speakers stand 300 apart in x at the same depth, so the view's x tells which of them is
// being framed.
class MultiCutSceneTest : public CutSceneTest {
protected:
    MultiCutSceneTest() : CutSceneTest("multicutscene") {}
    void SetUp() override
    {
        CutSceneTest::SetUp();
        anna = new CSpeaker;
        Name(anna, "ANNA");
        anna->SetPosition(0, 0, 500);
        bob = new CSpeaker;
        Name(bob, "BOB");
        bob->SetPosition(300, 0, 500);
    }
    /// A conversation of the given shots (target, clip); the chain ends in DEFAULT.
    C3DMultiCutSceneCamera* Conversation(std::initializer_list<std::pair<const char*, int32_t>> shots)
    {
        // Shots beyond the list keep the SoundIndex of -1 from InitObject, which ends the
        // conversation after the last one given. The list may hold at most eight entries, the size
        // of the camera's arrays.
        auto* m = new C3DMultiCutSceneCamera;
        Name(m, "TALK1");
        Set(m->SoundDatabase, "voices.omt");
        Set(m->NextTrigger, "DEFAULT");
        int i = 0;
        for (const auto& [target, clip] : shots) {
            Set(m->CameraTarget[i], target);
            m->SoundIndex[i] = clip;
            // Shot 0 gets type 0, the fixed view, shots 1 to 4 the four presets, and shot 5 starts
            // again at type 0.
            m->CameraType[i] = i % 5;
            ++i;
        }
        return m;
    }
    CSpeaker* anna = nullptr;
    CSpeaker* bob = nullptr;
};
}  // namespace

// Covers the start, the middle and the limit of the zoom. Type 3 at 10 s gives 700 - 55 * 10 =
// 150, while type 4 at 30 s would be far below zero and is held at 100. Types 0 and 9 lie outside
// the table on either side and must give the fixed offset.
TEST_F(MultiCutSceneTest, theFourCameraPresetsZoomInToNoCloserThan100)
{
    struct Case {
        int32_t type;
        float t;
        OMedia3DVector offset;
    };
    const Case cases[] = {
        {1, 0, {0, 140, 300}},   {1, 2, {0, 140, 270}},    {1, 20, {0, 140, 100}},
        {2, 0, {0, 240, 500}},   {2, 4, {0, 240, 360}},    {2, 20, {0, 240, 100}},
        {3, 0, {200, 240, 700}}, {3, 10, {200, 240, 150}}, {4, 1, {-200, 190, 645}},
        {4, 30, {-200, 190, 100}}, {0, 5, {0, 40, 200}},   {9, 5, {0, 40, 200}},
    };
    for (const Case& k : cases) {
        const OMedia3DVector o = C3DMultiCutSceneCamera::ShotOffset(k.type, k.t);
        EXPECT_FLOAT_EQ(o.x, k.offset.x) << k.type << " at " << k.t;
        EXPECT_FLOAT_EQ(o.y, k.offset.y) << k.type << " at " << k.t;
        EXPECT_FLOAT_EQ(o.z, k.offset.z) << k.type << " at " << k.t;
    }
}

TEST_F(MultiCutSceneTest, shotsFollowOneAnotherByTheirClipsUntilAShotWithoutAClip)
{
    // Shot 2 has a target but no clip, and shot 3 has a clip again, to show that the first -1 ends
    // the conversation instead of being passed over.
    auto* m = Conversation({{"ANNA", kShortClip}, {"BOB", kThirdClip}, {"ANNA", -1}, {"BOB", kShortClip}});
    m->StartCutScene();
    ASSERT_TRUE(m->Running);
    EXPECT_EQ(m->ShotCounter, 1);
    EXPECT_EQ(CameraTarget, nullptr) << "control is taken away";
    EXPECT_FALSE(AnyFrozen()) << "the level is not frozen";
    EXPECT_TRUE(SongPlays()) << "the music goes on";
    EXPECT_EQ(MusicVolume, 3) << "ducked";
    EXPECT_EQ(ActiveSoundDatabase, OpenDatabase("voices.omt"));
    EXPECT_EQ(SoundEffectsLoaded, 0);
    EXPECT_EQ(anna->CurrentState, AI_TALK);
    EXPECT_EQ(m->CurrentTarget(), static_cast<CGameObject*>(anna));
    EXPECT_EQ(m->LastSpeaker(), static_cast<CGameObject*>(anna));
    EXPECT_EQ(anna->played.back(), "TALK loop");

    Frames({m}, 0.2);
    // Shot 0, preset 0: fixed at (0, 40, 200) in ANNA's frame, looking 100 - 60 above her.
    EXPECT_NEAR(GameViewPort->z, 700.0f, 0.5f);
    EXPECT_NEAR(GameViewPort->y, 40.0f, 0.5f);
    // Stepping frame by frame stops right at the change of shot, so the 0.1 s below is measured
    // from close to the start of shot 1. The limit of 30 frames, one second, keeps a stuck shot
    // from hanging the test.
    for (int i = 0; i < 30 && m->ShotCounter == 1; ++i)
        Frames({m}, 1.0 / 30);
    EXPECT_EQ(m->ShotCounter, 2);
    EXPECT_EQ(m->CurrentTarget(), static_cast<CGameObject*>(bob));
    EXPECT_EQ(anna->played.back(), "STOP loop") << "the shot's end";
    EXPECT_EQ(bob->played.back(), "TALK loop");
    EXPECT_EQ(m->LastSpeaker(), static_cast<CGameObject*>(bob));
    Frames({m}, 0.1);
    EXPECT_NEAR(GameViewPort->x, 300.0f, 0.5f);
    // BOB's depth 500 plus the preset's 300, less 15 * 0.1 for the zoom, is 798.5. The tolerance
    // of 1 allows for the frame at which the shot began.
    EXPECT_NEAR(GameViewPort->z, 500.0f + 300.0f - 15.0f * 0.1f, 1.0f) << "preset 1 zooms in";

    Frames({m}, kThirdSeconds);
    EXPECT_FALSE(m->Running) << "SoundIndex2 -1 ends it, whatever follows";
    EXPECT_EQ(m->ShotCounter, 0);
    // BOB spoke last because the clipless shot 2 is rejected before ANNA becomes the current
    // target again.
    EXPECT_EQ(bob->talksEnded, 1);
    EXPECT_EQ(anna->talksEnded, 0) << "only the last AI speaker";
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin)) << "DEFAULT gave control back";
    ExpectLevelSoundBack("after the conversation");
}

// Fills the arrays completely, so no -1 ends the conversation and the range test on ShotCounter in
// StartShot has to. BOB speaks shot 7 and is therefore the one whose talk ends.
TEST_F(MultiCutSceneTest, eightShotsPlayAndTheNinthEndsTheConversation)
{
    auto* m = Conversation({{"ANNA", kThirdClip}, {"BOB", kThirdClip}, {"ANNA", kThirdClip}, {"BOB", kThirdClip},
                            {"ANNA", kThirdClip}, {"BOB", kThirdClip}, {"ANNA", kThirdClip}, {"BOB", kThirdClip}});
    m->StartCutScene();
    int shots = 0;
    for (int i = 0; i < 400 && m->Running; ++i) {
        const int32_t before = m->ShotCounter;
        Frames({m}, 1.0 / 30);
        // The end of the conversation sets ShotCounter back to 0, which is not an increase, so
        // just the seven changes from one shot to the next are counted.
        shots += m->ShotCounter > before;
    }
    EXPECT_FALSE(m->Running);
    EXPECT_EQ(shots, 7) << "shots 1 to 7 after shot 0";
    EXPECT_EQ(bob->talksEnded, 1);
    ExpectLevelSoundBack("after eight shots");
}

TEST_F(MultiCutSceneTest, aSkipEndsTheWholeConversationAndTheEndGivesControlWherePlayerControlledSays)
{
    auto* m = Conversation({{"ANNA", kLongClip}, {"BOB", kLongClip}});
    Set(m->PlayerControlled, "TOB1");
    Set(m->NextTrigger, "none");
    // Set beforehand so that the check below can show that stopping the speech clears it.
    anna->AnimationsSuppressed = 1;
    m->StartCutScene();
    Frames({m}, 0.2);
    KeyLatch = 0;  // the keys are up
    // The key is down for a single frame, which is enough for Update to see the skip while the
    // long clip of shot 0 still plays.
    KeyDown[kSpace] = 1;
    Frames({m}, 1.0 / 30);
    KeyDown[kSpace] = 0;
    EXPECT_FALSE(m->Running);
    EXPECT_EQ(m->ShotCounter, 0);
    EXPECT_EQ(tobin->MenuKeyLatch, 1);
    EXPECT_EQ(anna->AnimationsSuppressed, 0);
    EXPECT_EQ(anna->played.back(), "STOP loop");
    // StartCutScene makes BOB the last speaker for a moment because shot 1 names an AI, then goes
    // back to ANNA. A skip during shot 0 must end her talk and leave his alone.
    EXPECT_EQ(anna->talksEnded, 1) << "shot 0's AI is the last speaker again once it is stopped";
    EXPECT_EQ(bob->talksEnded, 0);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin));
    ExpectLevelSoundBack("a skipped conversation ending in none");
    // Update raised the flag for this skip, so finding it at 0 shows that it was lowered again by
    // the time the chain had ended.
    EXPECT_EQ(SkipChainFlag, 0);
}

// Neither PlayerControlled nor NextTrigger names anyone here, so control can return only through
// the way the chain is ended.
TEST_F(MultiCutSceneTest, theDefaultNullControlWithNoNextLinkStillEndsWithThePlayerInControl)
{
    auto* m = Conversation({{"ANNA", kThirdClip}});
    Set(m->NextTrigger, "none");
    m->StartCutScene();
    Frames({m}, kThirdSeconds + 0.1);
    EXPECT_FALSE(m->Running);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin));
    ExpectLevelSoundBack("NULL and none");
}

// Each link is tried played and skipped, with and without a named PlayerControlled. Control, sound
// and the skip flag must come out the same in the four cases.
TEST_F(MultiCutSceneTest, aNextLinkThatDoesNotCarryTheChainOnEndsItAsDefaultWould)
{
    AddDeadEndLinks();
    struct Case {
        const char* playerControlled;
        bool skip;
    };
    for (const char* next : kDeadEndLinks) {
        for (const Case& k : {Case{"NULL", false}, Case{"NULL", true}, Case{"TOB1", false}, Case{"TOB1", true}}) {
            const std::string what = std::string(next) + (k.skip ? ", skipped" : ", played") + ", PlayerControlled " +
                                     k.playerControlled;
            auto* m = Conversation({{"ANNA", kThirdClip}, {"BOB", kThirdClip}});
            Set(m->PlayerControlled, k.playerControlled);
            Set(m->NextTrigger, next);
            m->StartCutScene();
            ASSERT_TRUE(m->Running) << what;
            Frames({m}, 0.1);
            if (k.skip) {
                KeyLatch = 0;
                KeyDown[kSpace] = 1;
                Frames({m}, 1.0 / 30);
                KeyDown[kSpace] = 0;
            } else {
                // Sixty frames are two seconds in all; if the conversation still runs then, the
                // check on Running below fails instead of the loop going on for good.
                for (int i = 0; i < 60 && m->Running; ++i)
                    Frames({m}, 1.0 / 30);
            }
            EXPECT_FALSE(m->Running) << what;
            EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin)) << what;
            ExpectLevelSoundBack(what);
            EXPECT_EQ(SkipChainFlag, 0) << what << ": the skip ends with its chain";

            // The next conversation of the level plays: no skip is left over.
            auto* later = Conversation({{"BOB", kShortClip}});
            later->StartCutScene();
            KeyLatch = 0;  // the keys are up
            Frames({later}, 0.2);
            EXPECT_TRUE(later->Running) << what;
            Frames({later}, kShortSeconds);
            EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin)) << what;
            // Every conversation carries the tag TALK1, so both are removed before the next case
            // makes its own. Resetting the flags and latches keeps one case's skip from reaching
            // the next.
            m->DeleteLater();
            later->DeleteLater();
            DeleteMarkedObjects();
            SkipChainFlag = 0;
            KeyLatch = 0;
            tobin->MenuKeyLatch = 0;
        }
    }
}

// Both cases fail after SetCameraTarget(nullptr). A database that does not open ends the start
// before any shot, while clip 99 fails inside StartShot, where it gets neither a channel nor a
// length.
TEST_F(MultiCutSceneTest, aConversationThatCannotStartAfterControlWasTakenHandsOn)
{
    struct Case {
        const char* what;
        const char* database;
        int32_t clip;
    };
    const Case cases[] = {
        {"voices missing", "novoices.omt", kShortClip},
        {"first clip missing", "voices.omt", 99},
    };
    for (const Case& k : cases) {
        auto* m = Conversation({{"ANNA", k.clip}});
        Set(m->SoundDatabase, k.database);
        Set(m->NextTrigger, "none");
        m->StartCutScene();
        EXPECT_FALSE(m->Running) << k.what;
        EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin)) << k.what;
        ExpectLevelSoundBack(k.what);
        m->DeleteLater();
        DeleteMarkedObjects();
    }

    // A missing first speaker: the conversation never takes control.
    auto* m = Conversation({{"NOBODY", kShortClip}});
    m->StartCutScene();
    EXPECT_FALSE(m->Running);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin));
    EXPECT_EQ(ActiveSoundDatabase, OpenDatabase(kSoundEffectsDatabase));
}

TEST_F(MultiCutSceneTest, shotsWhoseClipsCannotPlayHoldForTheClipsLengths)
{
    enum class Why { ChannelsBusy, EffectsOff };
    for (Why why : {Why::ChannelsBusy, Why::EffectsOff}) {
        const std::string what = why == Why::ChannelsBusy ? "every channel busy" : "effects off";
        std::vector<int32_t> busy;
        if (why == Why::ChannelsBusy) {
            // Takes channels until PlaySoundID answers -1, which leaves none for the voices. The
            // limit of 64 ends the loop even if channels never run out.
            for (int32_t ch; busy.size() < 64 && (ch = PlaySoundID(-1, kAmbientLoop, true)) != -1;)
                busy.push_back(ch);
        } else {
            EffectsEnabled = 0;
        }
        auto* m = Conversation({{"ANNA", kShortClip}, {"BOB", kThirdClip}});
        m->StartCutScene();
        ASSERT_TRUE(m->Running) << what << ": the conversation plays without its voices";
        EXPECT_EQ(m->VoiceChannel, -1) << what;
        EXPECT_EQ(m->CurrentTarget(), static_cast<CGameObject*>(anna)) << what;
        // Shot 0 is checked 0.1 s before its clip's length and again 0.1 s after it. Shot 1 is
        // then at most 0.1 s old, so adding its length less 0.2 s keeps it running and another 0.3
        // s takes it past the end.
        Frames({m}, kShortSeconds - 0.1);
        EXPECT_EQ(m->CurrentTarget(), static_cast<CGameObject*>(anna)) << what << ": shot 0 for its clip's length";
        Frames({m}, 0.2);
        EXPECT_EQ(m->CurrentTarget(), static_cast<CGameObject*>(bob)) << what;
        EXPECT_TRUE(m->Running) << what;
        Frames({m}, kThirdSeconds - 0.2);
        EXPECT_TRUE(m->Running) << what << ": shot 1 for its clip's length";
        Frames({m}, 0.3);
        EXPECT_FALSE(m->Running) << what;
        EXPECT_EQ(bob->talksEnded, 1) << what;
        EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin)) << what;
        for (int32_t ch : busy)
            StopChannel(ch, true);
        EffectsEnabled = 1;
        // The same speaker serves both passes, so the count must start from 0 again for the second
        // to expect 1.
        bob->talksEnded = 0;
        m->DeleteLater();
        DeleteMarkedObjects();
    }
}

// The two cases fail at different steps of StartShot: NOBODY is not found by TakeTarget, while BOB
// is taken as the target before clip 99 turns out to be missing. Either way Update must go on to
// EndCutScene.
TEST_F(MultiCutSceneTest, aLaterShotWhoseTargetOrClipIsMissingEndsTheConversationNormally)
{
    struct Case {
        const char* what;
        const char* target;
        int32_t clip;
    };
    const Case cases[] = {{"target missing", "NOBODY", kThirdClip}, {"clip missing", "BOB", 99}};
    for (const Case& k : cases) {
        auto* m = Conversation({{"ANNA", kThirdClip}, {k.target, k.clip}});
        m->StartCutScene();
        ASSERT_TRUE(m->Running) << k.what;
        for (int i = 0; i < 60 && m->Running; ++i)
            Frames({m}, 1.0 / 30);
        EXPECT_FALSE(m->Running) << k.what;
        EXPECT_EQ(m->ShotCounter, 0) << k.what;
        EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin)) << k.what;
        ExpectLevelSoundBack(k.what);
        m->DeleteLater();
        DeleteMarkedObjects();
    }
}
