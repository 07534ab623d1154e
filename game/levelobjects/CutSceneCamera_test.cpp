#include "game/levelobjects/CutSceneCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/characters/AI.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levelobjects/CutSceneTestSupport.h"

using namespace cutscene_test;

namespace {
constexpr int kSpace = 32, kEscape = 27;

void Name(CGameObject* o, const char* tag) { std::snprintf(o->ObjectTag, sizeof o->ObjectTag, "%s", tag); }

template <size_t N>
void Set(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text);
}

class CutSceneCameraTest : public CutSceneTest {
protected:
    CutSceneCameraTest() : CutSceneTest("cutscenecamera") {}
    void SetUp() override
    {
        CutSceneTest::SetUp();
        actor = new C3DAnimated;
        Name(actor, "ACTOR");
        actor->SetPosition(0, 0, 1000);
    }
    /// A camera at (0, 0, 0) showing ACTOR with the long clip, taking control away, ending in DEFAULT.
    C3DCutSceneCamera* Camera(const char* tag = "CAM1", int32_t clip = kLongClip)
    {
        auto* c = new C3DCutSceneCamera;
        Name(c, tag);
        Set(c->CameraTargetName, "ACTOR");
        Set(c->SoundDatabase, "voices.omt");
        c->SoundIndex = clip;
        Set(c->PlayerControlled, "NULL");
        Set(c->NextTrigger, "DEFAULT");
        return c;
    }
    float CameraToActor() const
    {
        const OMedia3DVector a = actor->GetPosition();
        return std::hypot(GameViewPort->x - a.x, GameViewPort->y - a.y, GameViewPort->z - a.z);
    }
    C3DAnimated* actor = nullptr;
};

// A target that records what it is asked to play.
class CAnimRecorder : public C3DAI {
public:
    void SetSequence(const char* name, int flag) override
    {
        played.push_back(std::string(name) + (flag ? " loop" : " once"));
        C3DAI::SetSequence(name, flag);
    }
    std::vector<std::string> played;
};
}  // namespace

TEST_F(CutSceneCameraTest, theZoomShrinksAtZoomSpeedBetweenItsLimits)
{
    struct Case {
        float initial, minDist, maxDist, speed, t, d;
    };
    const Case cases[] = {
        {300, 200, 600, 15, 0, 300},     {300, 200, 600, 15, 3, 255},     {300, 200, 600, 15, 6.6f, 201},
        {300, 200, 600, 15, 6.7f, 200},  {300, 200, 600, 15, 60, 200},    // the defaults reach 200 after 6.67 s
        {800, 200, 600, 15, 0, 600},     {800, 200, 600, 15, 13.3f, 600}, {800, 200, 600, 15, 14.0f, 590},
        {100, 200, 600, 15, 0, 200},
    };
    auto* c = Camera();
    for (const Case& k : cases) {
        c->InitialDist = k.initial;
        c->MinDist = k.minDist;
        c->MaxDist = k.maxDist;
        c->ZoomSpeed = k.speed;
        EXPECT_NEAR(c->ZoomDistance(k.t), k.d, 0.01f) << k.initial << " at " << k.t;
    }
}

TEST_F(CutSceneCameraTest, eachCameraModePlacesTheEyeAndLookPoint)
{
    struct Case {
        const char* what;
        int32_t type, fromCamera;
        float lookUp, t;
        OMedia3DVector eye, look;
    };
    // ACTOR at (0, 0, 1000) facing +z; the camera object at (0, 0, 0).
    const Case cases[] = {
        // towards the camera object from the target point (0, 100, 1200): 300 then 200 units
        {"default", 0, 1, 100, 0, {0, 100 - 300 * 0.0830455f, 1200 - 300 * 0.996546f}, {0, 100, 1200}},
        {"default later", 0, 1, 100, 10, {0, 100 - 200 * 0.0830455f, 1200 - 200 * 0.996546f}, {0, 100, 1200}},
        {"look offset has no effect", 0, 1, 900, 0, {0, 100 - 300 * 0.0830455f, 1200 - 300 * 0.996546f}, {0, 100, 1200}},
        {"target frame", 0, 0, 100, 0, {0, 100, 1300}, {0, 100, 1000}},
        {"target frame zoomed", 0, 0, 50, 4, {0, 100, 1240}, {0, 50, 1000}},
        {"fixed", 2, 1, 100, 3, {0, 0, 0}, {0, 0, 1000}},
        {"fixed ignores the frame mode", 2, 0, 100, 3, {0, 0, 0}, {0, 0, 1000}},
    };
    for (const Case& k : cases) {
        auto* c = Camera();
        c->CameraType = k.type;
        c->ViewFromCamera = k.fromCamera;
        c->LookVoffset = k.lookUp;
        OMedia3DVector eye, look;
        ASSERT_TRUE(c->ShotView(actor, k.t, eye, look)) << k.what;
        EXPECT_NEAR(eye.x, k.eye.x, 0.1f) << k.what;
        EXPECT_NEAR(eye.y, k.eye.y, 0.1f) << k.what;
        EXPECT_NEAR(eye.z, k.eye.z, 0.1f) << k.what;
        EXPECT_NEAR(look.x, k.look.x, 0.1f) << k.what;
        EXPECT_NEAR(look.y, k.look.y, 0.1f) << k.what;
        EXPECT_NEAR(look.z, k.look.z, 0.1f) << k.what;
        c->DeleteLater();
    }
}

TEST_F(CutSceneCameraTest, theViewTurnsTheCameraAndIsKeptAnEyeOnItsLookPointKeepsTheAngles)
{
    SetCutSceneView({10, 20, 30, 1}, {10, 20, 130, 1});
    EXPECT_FLOAT_EQ(GameViewPort->x, 10);
    EXPECT_FLOAT_EQ(GameViewPort->z, 30);
    int ax = 0, ay = 0;
    OMedia3DVector(0, 0, 100, 0).angles(ax, ay);
    EXPECT_EQ(GameViewPort->anglex, ax);
    EXPECT_EQ(GameViewPort->angley, ay);
    EXPECT_EQ(GameViewPort->anglez, 0);
    EXPECT_FLOAT_EQ(LastCutSceneView.Z, 30);
    EXPECT_FLOAT_EQ(LastCutSceneView.AngleY, float(ay));

    GameViewPort->set_angles(100, 200, 0);
    SetCutSceneView({5, 5, 5, 1}, {5, 5, 5, 1});
    EXPECT_FLOAT_EQ(GameViewPort->x, 5);
    EXPECT_EQ(GameViewPort->anglex, 100);
    EXPECT_EQ(GameViewPort->angley, 200);

    // A camera standing on its target point: the frame mode never divides by zero.
    auto* c = Camera();
    c->SetPosition(0, 100, 1200);
    OMedia3DVector eye, look;
    ASSERT_TRUE(c->ShotView(actor, 0, eye, look));
    EXPECT_FALSE(std::isnan(eye.x) || std::isnan(eye.y) || std::isnan(eye.z));
    EXPECT_FLOAT_EQ(eye.z, look.z);
}

// A value of level data that is not a number, in a property that places the eye, would put the
// camera at no finite place for good: the shot takes that property's default and says so.
TEST_F(CutSceneCameraTest, aShotTakesTheDefaultForAPlacingValueThatIsNotANumber)
{
    struct Case {
        const char* property;
        float C3DCutSceneCamera::*field;
        float otherwise;
    };
    const Case cases[] = {
        {"ZoomSpeed", &C3DCutSceneCamera::ZoomSpeed, 15},     {"InitialDist", &C3DCutSceneCamera::InitialDist, 300},
        {"MinDist", &C3DCutSceneCamera::MinDist, 200},        {"MaxDist", &C3DCutSceneCamera::MaxDist, 600},
        {"TargOffsetX", &C3DCutSceneCamera::TargOffsetX, 0},  {"TargOffsetY", &C3DCutSceneCamera::TargOffsetY, 100},
        {"TargOffsetZ", &C3DCutSceneCamera::TargOffsetZ, 200},
    };
    const float values[] = {std::nanf(""), INFINITY, -INFINITY};
    for (const Case& k : cases)
        for (int fromCamera = 0; fromCamera <= 1; ++fromCamera)
            for (float value : values) {
                const std::string what = std::string(k.property) + " " + std::to_string(value) + " from camera " +
                                         std::to_string(fromCamera);
                auto* c = Camera();
                c->ViewFromCamera = fromCamera;
                c->*k.field = value;
                game->trace().clear();
                c->StartCutScene();
                ASSERT_TRUE(c->Running) << what;
                EXPECT_EQ(c->*k.field, k.otherwise) << what;
                EXPECT_TRUE(Traced(std::string("C3DCutSceneCamera CAM1: ") + k.property)) << what;
                Frames({c}, 0.5);
                EXPECT_TRUE(std::isfinite(GameViewPort->x) && std::isfinite(GameViewPort->y) &&
                            std::isfinite(GameViewPort->z))
                    << what;
                KeyLatch = 0;
                SkipChainFlag = 1;
                Frames({c}, 1.0 / 30);
                ASSERT_FALSE(c->Running) << what;
                c->DeleteLater();
            }
}

TEST_F(CutSceneCameraTest, aShotSwapsInItsVoicesDucksAndStopsTheMusicFreezesAndFramesTheTarget)
{
    auto* c = Camera();
    c->Update(0.0f);
    c->StartCutScene();
    ASSERT_TRUE(c->Running);
    EXPECT_EQ(ActiveSoundDatabase, OpenDatabase("voices.omt"));
    EXPECT_FALSE(IsOpen(kSoundEffectsDatabase));
    EXPECT_EQ(SoundEffectsLoaded, 0);
    EXPECT_EQ(ObjectSoundsOn, 0) << "one gate";
    EXPECT_FALSE(SongPlays());
    EXPECT_FALSE(IsOpen("music.omt"));
    EXPECT_EQ(ActiveSongDatabase, nullptr);
    EXPECT_EQ(MusicVolume, 3);
    EXPECT_EQ(CameraTarget, nullptr);
    EXPECT_TRUE(tobin->Frozen);
    EXPECT_TRUE(actor->Frozen);
    EXPECT_TRUE(IsChannelPlaying(c->VoiceChannel));
    EXPECT_EQ(SoundChannels[c->VoiceChannel].Sound.get(), ActiveSoundDatabase->get_sound(kLongClip));

    c->StartCutScene();  // ignored while it runs
    Frames({c}, 0.5);
    EXPECT_TRUE(c->Running);
    EXPECT_NEAR(GameViewPort->z, 1200 - (300 - 15 * 0.5f) * 0.996546f, 1.0f);

    EffectsVolume = 7;
    EXPECT_EQ(CutSceneMusicVolume(), 2);
}

TEST_F(CutSceneCameraTest, everyEndOfTheChainBringsBackTheEffectsTheMusicAndControl)
{
    struct Case {
        const char* what;
        const char* playerControlled;
        const char* next;
        bool skip;
    };
    const Case cases[] = {
        {"DEFAULT after taking control away", "NULL", "DEFAULT", false},
        {"DEFAULT while the player kept control", "none", "DEFAULT", false},
        {"none with nobody in control", "NULL", "none", false},
        {"none while the player kept control", "none", "none", false},
        {"a next link that is not there", "NULL", "NOWHERE", false},
        {"skipped to DEFAULT", "NULL", "DEFAULT", true},
        {"skipped to none, player in control", "none", "none", true},
    };
    for (const Case& k : cases) {
        auto* c = Camera();
        Set(c->PlayerControlled, k.playerControlled);
        Set(c->NextTrigger, k.next);
        c->StartCutScene();
        ASSERT_TRUE(c->Running) << k.what;
        Frames({c}, 0.3);
        if (k.skip) {
            KeyLatch = 0;  // taking control away latched the keys; the HUD clears it once they are up
            KeyDown[kSpace] = 1;
            Frames({c}, 1.0 / 30);
            KeyDown[kSpace] = 0;
            EXPECT_EQ(tobin->MenuKeyLatch, 1) << k.what;
        } else {
            Frames({c}, kLongSeconds);
        }
        EXPECT_FALSE(c->Running) << k.what;
        EXPECT_EQ(c->VoiceChannel, -1) << k.what;
        EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin)) << k.what;
        ExpectLevelSoundBack(k.what);
        EXPECT_EQ(SkipChainFlag, 0) << k.what << ": the chain has ended";
        if (k.skip) {
            EXPECT_EQ(KeyLatch, 1) << k.what << ": the held key skips nothing more";
        }
        EXPECT_EQ(ActiveSongDatabase, OpenDatabase("music.omt")) << k.what;
        SkipChainFlag = 0;
        KeyLatch = 0;
        tobin->MenuKeyLatch = 0;
        c->DeleteLater();
        DeleteMarkedObjects();
    }
}

TEST_F(CutSceneCameraTest, aNextLinkThatDoesNotCarryTheChainOnEndsItAsDefaultWould)
{
    AddDeadEndLinks();
    struct Case {
        const char* playerControlled;
        bool skip;
    };
    for (const char* next : kDeadEndLinks) {
        for (const Case& k : {Case{"NULL", false}, Case{"NULL", true}, Case{"none", false}, Case{"none", true}}) {
            const std::string what = std::string(next) + (k.skip ? ", skipped" : ", played") + ", PlayerControlled " +
                                     k.playerControlled;
            auto* c = Camera();
            Set(c->PlayerControlled, k.playerControlled);
            Set(c->NextTrigger, next);
            c->StartCutScene();
            ASSERT_TRUE(c->Running) << what;
            Frames({c}, 0.3);
            if (k.skip) {
                KeyLatch = 0;
                KeyDown[kSpace] = 1;
                Frames({c}, 1.0 / 30);
                KeyDown[kSpace] = 0;
            } else {
                Frames({c}, kLongSeconds);
            }
            EXPECT_FALSE(c->Running) << what;
            EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin)) << what;
            ExpectLevelSoundBack(what);
            EXPECT_EQ(SkipChainFlag, 0) << what << ": the skip ends with its chain";

            // The next scene of the level plays: no skip is left over.
            auto* later = Camera("CAM2", kShortClip);
            later->StartCutScene();
            KeyLatch = 0;  // the keys are up
            Frames({later}, 0.2);
            EXPECT_TRUE(later->Running) << what;
            Frames({later}, kShortSeconds);
            EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin)) << what;
            c->DeleteLater();
            later->DeleteLater();
            DeleteMarkedObjects();
            SkipChainFlag = 0;
            KeyLatch = 0;
            tobin->MenuKeyLatch = 0;
        }
    }
}

TEST_F(CutSceneCameraTest, aSkipNeedsTheClipPlayingAndKeyLatchClearAndSkipsTheRestOfTheChain)
{
    auto* first = Camera("CAM1");
    auto* second = Camera("CAM2", kShortClip);
    Set(first->NextTrigger, "CAM2");
    first->StartCutScene();
    EXPECT_EQ(KeyLatch, 1) << "taking control away latches the keys";
    KeyDown[kEscape] = 1;
    Frames({first, second}, 0.2);
    EXPECT_TRUE(first->Running) << "KeyLatch holds the skip back";
    KeyLatch = 0;
    Frames({first}, 1.0 / 30);
    KeyDown[kEscape] = 0;
    EXPECT_FALSE(first->Running);
    EXPECT_EQ(SkipChainFlag, 1);
    ASSERT_TRUE(second->Running) << "the chain went on";
    EXPECT_TRUE(IsOpen("voices.omt"));
    Frames({second}, 1.0 / 30);  // skipped on its first update
    EXPECT_FALSE(second->Running);
    EXPECT_EQ(SkipChainFlag, 0) << "cleared by DEFAULT";
    EXPECT_EQ(KeyLatch, 1) << "set by DEFAULT";
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin));
    ExpectLevelSoundBack("after the skipped chain");
}

TEST_F(CutSceneCameraTest, aStartThatFailsAfterTheFreezeHandsOnInsteadOfLockingThePlayer)
{
    struct Case {
        const char* what;
        const char* target;
        const char* database;
        int32_t clip;
        const char* next;
        bool voicesTraced;
    };
    const Case cases[] = {
        {"target missing, next none", "NOBODY", "voices.omt", kLongClip, "none", false},
        {"database missing, next DEFAULT", "ACTOR", "novoices.omt", kLongClip, "DEFAULT", true},
        {"clip missing, next none", "ACTOR", "voices.omt", 99, "none", true},
        {"clip missing, next another camera", "ACTOR", "voices.omt", 99, "CAM2", true},
    };
    for (const Case& k : cases) {
        auto* c = Camera("CAM1");
        auto* next = Camera("CAM2", kShortClip);
        Set(c->CameraTargetName, k.target);
        Set(c->SoundDatabase, k.database);
        c->SoundIndex = k.clip;
        Set(c->NextTrigger, k.next);
        game->trace().clear();
        c->StartCutScene();
        EXPECT_FALSE(c->Running) << k.what;
        EXPECT_TRUE(Traced("C3DCutSceneCamera CAM1")) << k.what;
        if (SameName(k.next, "CAM2")) {
            EXPECT_TRUE(next->Running) << k.what;
            Frames({next}, kShortSeconds + 0.1);
        }
        EXPECT_FALSE(next->Running) << k.what;
        EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin)) << k.what;
        ExpectLevelSoundBack(k.what);
        c->DeleteLater();
        next->DeleteLater();
        DeleteMarkedObjects();
    }
}

TEST_F(CutSceneCameraTest, aClipThatCannotPlayHoldsTheShotForTheClipsLength)
{
    enum class Why { ChannelsBusy, EffectsOff };
    for (Why why : {Why::ChannelsBusy, Why::EffectsOff}) {
        for (bool skip : {false, true}) {
            const std::string what = std::string(why == Why::ChannelsBusy ? "every channel busy" : "effects off") +
                                     (skip ? ", skipped" : ", played");
            std::vector<int32_t> busy;
            if (why == Why::ChannelsBusy) {
                // The shot stops the song, so the song's channel would come free: it is taken too.
                StopChannel(tobin->MusicChannel, false);
                tobin->MusicChannel = -1;
                for (int32_t ch; busy.size() < 64 && (ch = PlaySoundID(-1, kAmbientLoop, true)) != -1;)
                    busy.push_back(ch);
            } else {
                EffectsEnabled = 0;
            }
            auto* c = Camera();
            c->StartCutScene();
            ASSERT_TRUE(c->Running) << what << ": the shot plays without its voice";
            EXPECT_EQ(c->VoiceChannel, -1) << what;
            EXPECT_EQ(CameraTarget, nullptr) << what;
            EXPECT_TRUE(tobin->Frozen) << what;
            Frames({c}, 0.2);
            const float early = CameraToActor();
            if (skip) {
                KeyLatch = 0;
                KeyDown[kSpace] = 1;
                Frames({c}, 1.0 / 30);
                KeyDown[kSpace] = 0;
                EXPECT_FALSE(c->Running) << what;
            } else {
                Frames({c}, kLongSeconds - 0.3);
                EXPECT_TRUE(c->Running) << what << ": held for the clip's length";
                EXPECT_LT(CameraToActor(), early - 5.0f) << what << ": the camera still closes in";
                Frames({c}, 0.2);
                EXPECT_FALSE(c->Running) << what;
            }
            EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin)) << what;
            EXPECT_FALSE(AnyFrozen()) << what;
            EXPECT_EQ(ActiveSoundDatabase, OpenDatabase(kSoundEffectsDatabase)) << what;
            EXPECT_EQ(MusicVolume, SavedMusicVolume) << what;
            EXPECT_FALSE(IsOpen("voices.omt")) << what;
            for (int32_t ch : busy)
                StopChannel(ch, true);
            EffectsEnabled = 1;
            SkipChainFlag = 0;
            KeyLatch = 0;
            tobin->MenuKeyLatch = 0;
            c->DeleteLater();
            DeleteMarkedObjects();
            LevelSoundOn();
        }
    }
}

TEST_F(CutSceneCameraTest, controlGoesWherePlayerControlledSaysAndNoTargetIsNoFailure)
{
    auto* other = new C3DAnimated;
    Name(other, "SHIP");
    other->SetRotation(20, 45, 10);
    auto* c = Camera();
    Set(c->CameraTargetName, "none");
    Set(c->PlayerControlled, "SHIP");
    c->StartCutScene();
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(other));
    EXPECT_FALSE(AnyFrozen());
    EXPECT_FALSE(c->Running);
    EXPECT_EQ(ActiveSoundDatabase, OpenDatabase(kSoundEffectsDatabase)) << "the level's sound stays";

    // "NULL" levels whoever has control, then nobody has it.
    Set(c->PlayerControlled, "NULL");
    c->StartCutScene();
    EXPECT_EQ(CameraTarget, nullptr);
    EXPECT_FLOAT_EQ(other->GetRotation().x, 0);
    EXPECT_FLOAT_EQ(other->GetRotation().y, 45);
    EXPECT_FLOAT_EQ(other->GetRotation().z, 0);
    EXPECT_FLOAT_EQ(other->Destination.y, 45);
}

TEST_F(CutSceneCameraTest, anAITargetHoldsItsAnimationsOnlyForTheShotWhetherItEndsOrIsSkipped)
{
    for (bool skip : {false, true}) {
        auto* ai = new CAnimRecorder;
        Name(ai, "TALKER");
        auto* c = Camera();
        Set(c->CameraTargetName, "TALKER");
        Set(c->TargetActAnim, "WAVE");
        c->LoopActAnim = 0;
        Set(c->TargetDeactAnim, skip ? "STOP" : "none");
        c->StartCutScene();
        ASSERT_TRUE(c->Running);
        EXPECT_EQ(ai->AnimationsSuppressed, 1);
        ASSERT_FALSE(ai->played.empty());
        EXPECT_EQ(ai->played.back(), "WAVE once");
        if (skip) {
            KeyLatch = 0;
            KeyDown[kSpace] = 1;
            Frames({c}, 1.0 / 30);
            KeyDown[kSpace] = 0;
            EXPECT_EQ(ai->played.back(), "WAVE once") << "a skip plays no end animation";
        } else {
            Frames({c}, kLongSeconds + 0.1);
        }
        EXPECT_FALSE(c->Running);
        EXPECT_EQ(ai->AnimationsSuppressed, 0) << (skip ? "skipped" : "ended");
        ai->DeleteLater();
        c->DeleteLater();
        DeleteMarkedObjects();
        KeyLatch = 0;
    }
}

TEST_F(CutSceneCameraTest, atTheEndTheCameraCatchesUpWithThePlayerOnlyFromFartherThan1000)
{
    // A fixed camera at the camera object, that far from the catch-up point of "DEFAULT".
    struct Case {
        float distance;
        bool jumps;
    };
    for (const Case k : {Case{999, false}, Case{1001, true}}) {
        auto* c = Camera();
        c->CameraType = 2;
        c->SoundIndex = kShortClip;
        const OMedia3DVector behind = tobin->LocalToWorld(0, 500, -500);
        c->SetPosition(behind.x, behind.y, behind.z + k.distance);
        c->StartCutScene();
        Frames({c}, kShortSeconds + 0.1);
        ASSERT_FALSE(c->Running);
        EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin));
        EXPECT_NEAR(GameViewPort->z, k.jumps ? behind.z : behind.z + k.distance, 0.01f) << k.distance;
        EXPECT_NEAR(GameViewPort->y, behind.y, 0.01f) << k.distance;
        c->DeleteLater();
        DeleteMarkedObjects();
        LevelSoundOn();
    }
}
