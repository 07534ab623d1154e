/*
 * Checks which song a music trigger picks, how it replaces the running song and its database, and
 * when it must do nothing. The tests start from the fixture's own music, fire triggers directly,
 * by touch or through a chain, and compare the player's record of the music with the sound on the
 * song channel.
 */
#include "game/levelobjects/MusicTrigger.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "game/levelobjects/CutSceneCamera.h"
#include "game/levelobjects/CutSceneTestSupport.h"
#include "toolkit/assets/OMediaDataBase.h"

using namespace cutscene_test;

namespace {
void Name(CGameObject* o, const char* tag) { std::snprintf(o->ObjectTag, sizeof o->ObjectTag, "%s", tag); }

template <size_t N>
void Set(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text);
}

class MusicTriggerTest : public CutSceneTest {
protected:
    MusicTriggerTest() : CutSceneTest("musictrigger") {}
    C3DMusicTrigger* Trigger(const char* database, int32_t song)
    {
        auto* m = new C3DMusicTrigger;
        Name(m, "MUSIC2");
        Set(m->MusicDatabase, database);
        m->MusicIndex[0] = song;
        return m;
    }
    // Looks at the sound object on the channel itself, so a test can tell one song from another
    // and not just that something plays.
    static OMediaSound* Playing() { return SongChannel == -1 ? nullptr : SoundChannels[SongChannel].Sound.get(); }
};
}  // namespace

TEST_F(MusicTriggerTest, theFirstSongIndexThatIsNotMinusOnePlays)
{
    struct Case {
        int32_t indices[kMusicIndexCount];
        int32_t song;
    };
    // In the third case both 1 and 7 are set and the earlier one wins; in the last there is
    // nothing to play and the answer is -1.
    const Case cases[] = {
        {{0, -1, -1, -1, -1}, 0}, {{-1, -1, 7, -1, -1}, 7}, {{-1, 1, 7, -1, -1}, 1}, {{-1, -1, -1, -1, -1}, -1},
    };
    auto* m = Trigger("music2.omt", 0);
    for (const Case& k : cases) {
        std::copy(std::begin(k.indices), std::end(k.indices), m->MusicIndex);
        EXPECT_EQ(m->SongIndex(), k.song);
    }
}

TEST_F(MusicTriggerTest, itSwitchesTheSongAndTheDatabaseAndChainsReachItAsWellAsTouches)
{
    auto* m = Trigger("music2.omt", 1);
    m->StartMusic();
    EXPECT_FALSE(IsOpen("music.omt")) << "the old song's database is closed";
    EXPECT_STREQ(tobin->MusicDatabaseName, "music2.omt");
    ASSERT_TRUE(SongPlays());
    EXPECT_EQ(tobin->MusicChannel, SongChannel);
    EXPECT_EQ(ActiveSongDatabase, OpenDatabase("music2.omt"));
    EXPECT_EQ(Playing(), ActiveSongDatabase->get_sound(1));

    // A touch by whoever has control, then a chain link by name.
    auto* back = Trigger("music.omt", 7);
    Name(back, "MUSIC1");
    // The player has control here, so the touch passes the test in Touched and goes on to
    // StartMusic.
    back->Touched(tobin);
    EXPECT_STREQ(tobin->MusicDatabaseName, "music.omt");
    EXPECT_EQ(Playing(), OpenDatabase("music.omt")->get_sound(7));
    CallNextTrigger(nullptr, "MUSIC2");
    EXPECT_EQ(Playing(), OpenDatabase("music2.omt")->get_sound(1));

    // Not for an object without control; "none" leaves the music off.
    auto* stranger = new C3DAnimated;
    // The stranger does not have control, so the database name must stay the one set by the chain
    // call before it.
    back->Touched(stranger);
    EXPECT_STREQ(tobin->MusicDatabaseName, "music2.omt");
    auto* silence = Trigger("none", 0);
    silence->StartMusic();
    EXPECT_FALSE(SongPlays());
    EXPECT_EQ(tobin->MusicChannel, -1);
    EXPECT_EQ(ActiveSongDatabase, nullptr);
}

TEST_F(MusicTriggerTest, duringASkippedChainItChangesNothingAndAfterACutSceneItPlaysItsSong)
{
    auto* m = Trigger("music2.omt", 1);
    // Raised by hand, as a skipped cut scene would do it, to show that StartMusic returns before
    // it stops or opens anything.
    SkipChainFlag = 1;
    m->StartMusic();
    EXPECT_STREQ(tobin->MusicDatabaseName, "music.omt");
    EXPECT_EQ(Playing(), OpenDatabase("music.omt")->get_sound(0));
    SkipChainFlag = 0;

    // A camera stopped the music: the music trigger after it in the chain still starts its song.
    auto* actor = new C3DAnimated;
    Name(actor, "ACTOR");
    auto* c = new C3DCutSceneCamera;
    Set(c->CameraTargetName, "ACTOR");
    Set(c->SoundDatabase, "voices.omt");
    c->SoundIndex = kShortClip;
    Set(c->NextTrigger, "MUSIC2");
    c->StartCutScene();
    ASSERT_TRUE(c->Running);
    EXPECT_FALSE(SongPlays());
    // Runs just past the clip's end, when the camera hands on to MUSIC2. The flag is 0 by then, so
    // the trigger does start its song.
    Frames({c}, kShortSeconds + 0.1);
    EXPECT_FALSE(c->Running);
    EXPECT_STREQ(tobin->MusicDatabaseName, "music2.omt");
    EXPECT_EQ(Playing(), OpenDatabase("music2.omt")->get_sound(1));
}

TEST_F(MusicTriggerTest, touchActivatedDecidesTheCollisionAtPostLoad)
{
    struct Case {
        int32_t touch;
        bool before, after;
    };
    // Values 0 and 1 start from the opposite collision state, so a PostLoad that did nothing would
    // fail. Value 2 is tried from both states because it must keep whichever it finds.
    for (const Case k : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}, Case{2, false, false}}) {
        auto* m = Trigger("music2.omt", 0);
        m->TouchActivated = k.touch;
        m->SetCollisionEnabled(k.before);
        m->PostLoad();
        EXPECT_EQ(m->GetCollisionEnabled(), k.after) << k.touch;
    }
}
