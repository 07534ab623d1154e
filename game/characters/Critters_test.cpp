/*
 * Checks the plain AI creatures, with most of the work on the kitten's looping sound. The fixture
 * writes a small shape database and starts a sound engine on a loopback device, so real channels
 * can be counted without a sound card. Tests usually set the task value, place a creature, load it
 * and run frames, then look at visibility and at the channels the creature owns. The order
 * matters, since the kitten reads its task while loading and the bird picks its looks while being
 * constructed. Sound switches, channels and the current game are globals, so tests that change
 * them put them back.
 */
#include "game/characters/Critters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/characters/EnemyTestSupport.h"
#include "game/engine/DataBases.h"
#include "game/engine/Sound.h"
#include "game/levels/ObjectFactory.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/audio/OMediaSoundDevice.h"
#include "toolkit/audio/OMediaSoundEngine.h"

using namespace enemy_test;
using ai_test::kDt;

namespace {
// Packs four characters into a code with the first in the highest byte: "3DAI" becomes 0x33444149.
// The casts through uint8_t keep a character above 127 from spreading its sign bits into the
// others. The text must have at least four characters.
int32_t Code(const char* s)
{
    return int32_t((uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
                   uint32_t(uint8_t(s[3])));
}

class CritterTest : public EnemyTest {
protected:
    // A shape 6 in "objects.omt", a sound engine on a loopback device with the purr in the
    // effects database, object sounds on.
    void SetUp() override
    {
        // The base comes first because it provides the folder that the database is written to.
        EnemyTest::SetUp();
        OMediaOmtWriter objects;
        OMedia3DShape pod;
        pod.make_cube(40);
        objects.add_shape(kPodShape, "pod", pod);
        ASSERT_TRUE(mFolder.write("objects.omt", objects));

        device = OMediaSoundDevice::open_loopback(44100);
        ASSERT_TRUE(device);
        // The loopback device has to be chosen before the engine starts, so that the engine opens
        // on it.
        omt_sound_device::use(device);
        InitSoundEngine();
        ASSERT_NE(SoundEngine, nullptr);
        // One second of a 300 Hz tone at about a quarter of full 16-bit volume. It holds 300 whole
        // cycles, so the end meets the start smoothly when it loops.
        std::vector<int16_t> s(omc_SoundBaseFrequency);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = int16_t(8000 * std::sin(2 * M_PI * 300 * double(i) / omc_SoundBaseFrequency));
        auto* purr = new OMediaSound;
        purr->set_samples16(s, omc_SoundBaseFrequency);
        // The id must be the one the kitten asks for, otherwise its loop is refused for want of
        // the sound.
        effects.add_object(purr, kKittyLoopSound, "purr");
        ActiveSoundDatabase = &effects;
        ObjectSoundsOn = 1;
    }
    void TearDown() override
    {
        // The base cleans up while the sound engine still exists. The sound state is reset next,
        // and only then is the loopback device given up.
        EnemyTest::TearDown();
        ResetSoundForTest();
        omt_sound_device::use_default();
    }
    // Channels that play a loop of this kitten.
    static int LoopsOf(const C3DKitty* k)
    {
        // A channel counts only if it both belongs to the kitten and is playing, so a stopped
        // channel that still names its owner adds nothing. Counting over all channels also reveals
        // a second loop, which LoopPlaying cannot, as it looks at one channel.
        int n = 0;
        for (int32_t ch = 0; ch < kSoundChannels; ++ch)
            n += SoundChannels[ch].Owner == k && IsChannelPlaying(ch);
        return n;
    }
    // Only places the kitten and names its task. It stays silent until LoadOne, because the loop
    // is first wanted in PostLoad.
    static C3DKitty* Kitten(const char* task = "SCENE")
    {
        auto* k = Place<C3DKitty>("KITTY1");
        std::snprintf(k->TaskName, sizeof k->TaskName, "%s", task);
        return k;
    }
    // Plays the part of a level load for one object: reset, then PostLoad. Whatever the load
    // depends on, such as the task value, has to be set before this.
    static void LoadOne(CGameObject* o)
    {
        o->ResetObject();
        o->PostLoad();
    }

    std::shared_ptr<OMediaSoundDevice> device;
    OMediaDataBase effects;
};
}  // namespace

TEST_F(CritterTest, eachCreatureHasTheSettingsOfItsRow)
{
    struct Case {
        CGameObject* (*make)();
        const char* typeName;
        int32_t code;
        const char* anims[5];  // idle, move, fly, rest, attack
        float speed;
        int32_t state;
        float fleeFactor;
        uint8_t flying, editorOnly;
        float radius;
        float turnY;
    };
    // The chick's row shows the AI's own defaults, and the others can be read against it. The
    // kitten keeps "FLY" because its constructor sets only the ground animations, while the
    // sparrow names "WALK" for flying itself.
    const Case cases[] = {
        {[]() -> CGameObject* { return new C3DChick; }, "C3DAI", Code("3DAI"), {"WAG", "RUN", "FLY", "SIT", "WALK"}, 200,
         AI_WAIT, 0, 0, 0, 150, 3},
        {[]() -> CGameObject* { return new C3DPod; }, "C3DPOD", Code("3POD"), {"none", "none", "none", "none", "none"},
         500, AI_WAIT, 0, 0, 0, 100, 0.3f},
        {[]() -> CGameObject* { return new C3DKitty; }, "C3DKITTY", Code("3KIT"), {"STOP", "WALK", "FLY", "STOP", "ATTACK"},
         200, AI_WAIT, 0, 0, 1, 10, 3},
        {[]() -> CGameObject* { return new C3DSparrow; }, "C3DSPARROW", Code("3SPW"),
         {"STOP", "WALK", "WALK", "STOP", "WALK"}, 200, AI_SCAN, 0.5f, 1, 0, 10, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        auto* o = dynamic_cast<C3DAI*>(c.make());
        ASSERT_NE(o, nullptr);
        const std::string chain = o->TypeName();
        // The chick sets no type name, so its chain ends in the AI's.
        EXPECT_EQ(chain.substr(chain.rfind('_') + 1), c.typeName);
        EXPECT_EQ(o->ObjectID, c.code);
        EXPECT_STREQ(o->IdleAnim, c.anims[0]);
        EXPECT_STREQ(o->MoveAnim, c.anims[1]);
        EXPECT_STREQ(o->FlyAnim, c.anims[2]);
        EXPECT_STREQ(o->RestAnim, c.anims[3]);
        EXPECT_STREQ(o->AttackAnim, c.anims[4]);
        EXPECT_FLOAT_EQ(o->Speed, c.speed);
        EXPECT_EQ(o->CurrentState, c.state);
        EXPECT_EQ(o->AIState, c.state);
        EXPECT_FLOAT_EQ(o->FleeFactor, c.fleeFactor);
        EXPECT_EQ(o->Flying, c.flying);
        EXPECT_EQ(o->EditorOnly, c.editorOnly);
        // The pod's 100 holds only because its constructor sets the radius after the shape, which
        // brings its own.
        EXPECT_FLOAT_EQ(o->GetDesignRadius(), c.radius);
        EXPECT_FLOAT_EQ(o->TurnRates.y, c.turnY);
        delete o;
    }
    EXPECT_TRUE(mTrace.contains("C3DPOD()"));
    EXPECT_TRUE(mTrace.contains("C3DKITTY"));
    EXPECT_TRUE(mTrace.contains("C3DSPARROW"));
}

TEST_F(CritterTest, aPlacedChickHasNoShapeAndPlaysNothing)
{
    // The factory has a separate row for the chick's code, yet the object it makes carries the
    // AI's code. Saved and loaded again it comes back as a plain AI, which behaves the same
    // because the chick adds nothing.
    CGameObject* made = CreateObject(Code("3CHI"));
    auto* chick = dynamic_cast<C3DChick*>(made);
    ASSERT_NE(chick, nullptr);
    EXPECT_EQ(chick->ObjectID, Code("3DAI"));  // saved as the AI it is
    LoadOne(chick);
    // Several frames run to show that updating does not need a shape or a sequence.
    for (int i = 0; i < 10; ++i)
        Frame(chick);
    EXPECT_EQ(chick->HighShape.get(), nullptr);
    EXPECT_EQ(chick->EntryCount, 0);
    EXPECT_EQ(chick->CurrentEntry, nullptr);
    EXPECT_EQ(chick->Detail, -1);  // no database either

    // The AI base's own row makes the same object.
    CGameObject* ai = CreateObject(Code("3DAI"));
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->ObjectID, Code("3DAI"));
    EXPECT_EQ(std::string(ai->TypeName()).substr(std::string(ai->TypeName()).rfind('_') + 1), "C3DAI");
}

TEST_F(CritterTest, thePodIsTheFixedUnlitShapeSixOfTheObjectsDatabase)
{
    auto* pod = new C3DPod;
    // Compares pointers: the pod must use the database's own shape object.
    EXPECT_EQ(pod->get_shape(), OpenDatabase(kPodDatabase)->get_shape(kPodShape));
    EXPECT_EQ(pod->AnimEnabled, 0);
    EXPECT_TRUE(pod->GetIntangible());
    EXPECT_FALSE(pod->GetCollisionEnabled());
    EXPECT_FALSE(pod->GetCollidesWithWorld());
    EXPECT_FALSE(pod->GetFollowsGround());
    EXPECT_FLOAT_EQ(pod->GetRadius(), 100.0f);

    // Without the database it is a pod with no shape, and says so.
    CloseDatabase(kPodDatabase);
    std::filesystem::remove(mFolder.dir() / "omt" / "objects.omt");
    auto* bare = new C3DPod;
    EXPECT_EQ(bare->HighShape.get(), nullptr);
    EXPECT_TRUE(mTrace.contains("C3DPod: no shape 6 in objects.omt"));
}

TEST_F(CritterTest, theBirdLooksLikeTheCreatureOfItsLevelAndASparrowWithoutOne)
{
    // The colour is what tells the birds apart: each texture is filled with a single colour, so
    // one pixel shows which file was loaded.
    struct Looks {
        const char* walk;
        const char* stop;
        const char* texture;
        uint32_t colour;
    };
    const Looks sparrow{"sparrow2.ase", "sparrow.ase", "sparrow.png", 0xFF806040};
    const Looks vulture{"vulture02.ase", "vulture01.ase", "vulture.png", 0xFF202020};
    const Looks bat{"batsfly.ase", "batstop.ase", "bats.png", 0xFF402060};
    // The files of all three looks are written before a bird is made. A wrong choice then shows up
    // as a wrong colour and not as a missing file.
    for (const Looks* l : {&sparrow, &vulture, &bat}) {
        WriteFile(std::string("ASE/") + l->walk, scene_test::BoxFigureAse(2));
        WriteFile(std::string("ASE/") + l->stop, scene_test::BoxFigureAse(3));
        WritePng(std::string("png/") + l->texture, 4, 4, l->colour);
    }
    struct Case {
        const char* level;  // nullptr: no current game
        const Looks* looks;
    };
    // LV3A and LEV1 have no looks of their own and must fall back to the sparrow, as must the case
    // with no game at all.
    const Case cases[] = {{"LV5A", &bat}, {"LV5B", &bat}, {"LEV5", &vulture}, {"LV3A", &sparrow},
                          {"LEV1", &sparrow}, {nullptr, &sparrow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level ? c.level : "no game");
        level->ObjectID = c.level ? Code(c.level) : 0;
        CurrentGame = c.level ? level : nullptr;
        // The looks are chosen during construction, so the level is set first and every case needs
        // a new bird.
        auto* bird = new C3DSparrow;
        ASSERT_NE(bird->FindAnim("HIWALK"), nullptr);
        ASSERT_NE(bird->FindAnim("HISTOP"), nullptr);
        EXPECT_TRUE(bird->IsSequence("WALK"));
        ASSERT_TRUE(bird->Textures[0].Canvas);
        EXPECT_EQ(bird->Textures[0].Canvas->get_pixel(1, 1), c.looks->colour);
        EXPECT_FLOAT_EQ(bird->GetDesignRadius(), 10.0f);
        delete bird;
    }
    // The last case leaves no current game, so the fixture's level is put back.
    CurrentGame = level;
}

TEST_F(CritterTest, theBirdStaysVisibleWhateverItsTaskRangeSays)
{
    auto* bird = Place<C3DSparrow>("BIRD1");
    struct Case {
        int32_t required, exact, remove, scene;
    };
    // With the scene at 30, the first three rows put it outside the bird's range: below the
    // required 50, not the exact 40, and past the removal at 20. The last row sets no limit.
    const Case cases[] = {{50, -1, -1, 30}, {-1, 40, -1, 30}, {10, -1, 20, 30}, {-1, -1, -1, 30}};
    for (const Case& c : cases) {
        bird->RequiredLevel = c.required, bird->ExactLevel = c.exact, bird->RemoveLevel = c.remove;
        SetTask("SCENE", c.scene);
        EXPECT_FALSE(bird->hidden()) << c.required << " " << c.exact << " " << c.remove;
        // Hidden by hand, so that only RestoreState can show it. That works because writing an
        // unchanged task value still reaches CheckLevel, which ends by showing the bird.
        bird->hide();
        bird->RestoreState();  // after a load: the task's value again, the bird shown again
        EXPECT_FALSE(bird->hidden());
    }
}

TEST_F(CritterTest, aKittenBelowTenAtLoadIsShownAndPurrsAndAtTenIsHiddenAndSilent)
{
    struct Case {
        int32_t scene;
        bool shown;
    };
    // 9 is the last value with a kitten and 10 the first without; 12 shows that the test is "from
    // 10 on" and not "equal to 10".
    for (const Case& c : {Case{9, true}, Case{10, false}, Case{12, false}}) {
        SCOPED_TRACE(c.scene);
        SetTask("SCENE", c.scene);
        C3DKitty* k = Kitten();
        LoadOne(k);
        EXPECT_EQ(!k->hidden(), c.shown);
        EXPECT_EQ(LoopsOf(k), c.shown ? 1 : 0);
        EXPECT_EQ(k->LoopPlaying(), c.shown);
        delete k;
        EXPECT_EQ(LoopsOf(k), 0);  // its sounds go with it
    }
}

TEST_F(CritterTest, aKittenReachingTenInPlayFallsSilentAndFollowsItsRange)
{
    struct Case {
        int32_t remove;  // RemoveLevel
        bool shownAtTen;
    };
    // Reaching 10 in play only stops the sound. With no removal level the kitten stays visible
    // until a later load hides it; with removal at 10 the AI's own range check hides it at once.
    for (const Case& c : {Case{-1, true}, Case{10, false}}) {
        SetTask("SCENE", 9);
        C3DKitty* k = Kitten();
        k->RequiredLevel = 0;
        k->RemoveLevel = c.remove;
        LoadOne(k);
        for (int i = 0; i < 5; ++i)
            Frame(k);
        ASSERT_EQ(LoopsOf(k), 1);
        SetTask("SCENE", 10);
        // No frame runs after the task changes: CheckLevel must stop the loop within SetTask
        // itself.
        EXPECT_EQ(LoopsOf(k), 0);
        EXPECT_EQ(k->LoopChannel, -1);
        EXPECT_EQ(!k->hidden(), c.shownAtTen) << c.remove;
        // StopLoop has cleared LoopWanted, so Update returns before its retry. Without that the
        // missing loop would be started again.
        for (int i = 0; i < 5; ++i)
            Frame(k);
        EXPECT_EQ(LoopsOf(k), 0) << "it stays silent";
        delete k;
    }
}

TEST_F(CritterTest, aPauseStopsTheLoopAndAResumeBringsItBackOnItsChannel)
{
    SetTask("SCENE", 9);
    C3DKitty* k = Kitten();
    LoadOne(k);
    const int32_t channel = k->LoopChannel;
    ASSERT_NE(channel, -1);
    k->Pause();
    EXPECT_EQ(LoopsOf(k), 0);
    // The number is kept while paused, unlike at the kitten's end, where it goes back to -1.
    EXPECT_EQ(k->LoopChannel, channel);
    // The sound update may clear the stopped channel before the resume. StartLoop accepts its old
    // channel either way, empty or still naming the kitten as owner.
    UpdateSounds(kDt);
    k->Resume();
    EXPECT_EQ(k->LoopChannel, channel);
    EXPECT_EQ(LoopsOf(k), 1);
}

TEST_F(CritterTest, aResumeWithNoPauseBeforeItKeepsOneLoop)
{
    // Made while objects were paused: it never saw the pause, but sees the resume.
    SetTask("SCENE", 9);
    C3DKitty* k = Kitten();
    LoadOne(k);
    ASSERT_EQ(LoopsOf(k), 1);
    // The loop is already playing, so StartLoop returns early. Without that check a second loop
    // could start and LoopChannel would lose track of the first.
    k->Resume();
    EXPECT_EQ(LoopsOf(k), 1);
    k->Pause();
    EXPECT_EQ(LoopsOf(k), 0) << "a pause silences it";
    k->Resume();
    // The second resume in a row must change nothing, for the same reason.
    k->Resume();
    EXPECT_EQ(LoopsOf(k), 1);
    SetTask("SCENE", 10);
    EXPECT_EQ(LoopsOf(k), 0) << "and its end stops it for good";
}

TEST_F(CritterTest, aLoopThatGotNoChannelStartsOnceObjectSoundsAreOn)
{
    struct Case {
        const char* what;
        void (*block)();
        void (*unblock)();
    };
    // Two ways to be refused, which Update handles differently: sounds coming back on trigger a
    // try at once, while a channel coming free is noticed only by the retry once a second.
    const Case cases[] = {
        {"object sounds off for a cut-scene", [] { ObjectSoundsOn = 0; }, [] { ObjectSoundsOn = 1; }},
        {"every channel busy",
         [] {
             // Fills the channels with the same sound but without the kitten as owner, so LoopsOf
             // does not count them.
             for (int32_t ch = 0; ch < kSoundChannels; ++ch)
                 PlaySoundID(ch, kKittyLoopSound, true);
         },
         [] { StopChannel(5, false), UpdateSounds(kDt); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetTask("SCENE", 9);
        C3DKitty* k = Kitten();
        // Blocked before the load, so that the first try in PostLoad is already refused.
        c.block();
        LoadOne(k);
        Frame(k);
        EXPECT_EQ(LoopsOf(k), 0);
        c.unblock();
        // With sounds switched back on, the first of these frames starts the loop. With busy
        // channels the frame above has already tried, since SoundsWereOn begins at 0, and that set
        // the retry clock to 0; it takes the whole second to reach the next try.
        Run(k, 1.0f);
        EXPECT_EQ(LoopsOf(k), 1);
        Frame(k);
        EXPECT_EQ(LoopsOf(k), 1) << "one loop at most";
        // Off again (the next cut-scene) and its loop stopped with the rest: back once on.
        ObjectSoundsOn = 0;
        StopAllSounds();
        UpdateSounds(kDt);
        // This frame with sounds off is needed: Update notes it in SoundsWereOn. Otherwise the
        // next frame would see no change and wait for the retry clock.
        Frame(k);
        EXPECT_EQ(LoopsOf(k), 0);
        ObjectSoundsOn = 1;
        // A single frame has to be enough here, because the switch from off to on skips the
        // one-second wait.
        Frame(k);
        EXPECT_EQ(LoopsOf(k), 1) << "at once";
        delete k;
        // Leaves the channels free for the next case.
        StopAllSounds();
        UpdateSounds(kDt);
    }
}
