/*
 * Checks the demo's trigger data by following the names its objects hold, from an exit to its
 * level and start point or from a trigger to the object it starts. Two tests read only the level
 * tables. The other two share a fixture that writes the databases into a temporary folder, makes
 * that the current folder and opens them by file name through the game's loaders. Lookups may come
 * back null, so a fatal assertion stands before a found level or object is dereferenced.
 */
#include "tools/mkdemo/TriggerData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "game/engine/DataBases.h"
#include "game/engine/Loaders.h"
#include "tools/mkdemo/CutSceneData.h"
#include "tools/mkdemo/DemoLevelTestSupport.h"
#include "tools/mkdemo/DemoLevels.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"

namespace {
using mkdemo::DemoLevel;
using mkdemo::DemoObject;

using demo_level_test::Find;
using demo_level_test::LevelOf;
using demo_level_test::Prop;
}  // namespace

TEST(TriggerData, everyExitLeadsToALevelWithItsArrivalPointAwayFromThatLevelsExits)
{
    // Counted because the checks below run only for LOAD objects: with no exits at all they would
    // pass unseen. Five pairs both ways make 10, and the four legs of the one-way road bring it to
    // 14.
    int exits = 0;
    for (const DemoLevel& level : mkdemo::DemoLevels())
        for (const DemoObject& exit : level.objects) {
            if (std::strcmp(exit.code, "LOAD") != 0)
                continue;
            SCOPED_TRACE(std::string(level.file) + " " + exit.tag);
            ++exits;
            EXPECT_EQ(Prop(exit, "FadeType"), "0");
            const DemoLevel* to = LevelOf(Prop(exit, "LevelName"));
            // Fatal because `to` is dereferenced next, as `arrival` is further down. The first
            // broken link therefore ends the whole test, and the trace above tells which level and
            // exit it was.
            ASSERT_NE(to, nullptr);
            const DemoObject* arrival = Find(*to, "STRT", Prop(exit, "StartPoint"));
            ASSERT_NE(arrival, nullptr);
            // Arriving inside an exit's sphere would send him straight on.
            for (const DemoObject& other : to->objects) {
                if (std::strcmp(other.code, "LOAD") == 0) {
                    // Distance on the ground plane, height left out, must beat the radius by more
                    // than 100. In the yard Tobin arrives at z -800 and the hall exit stands at z
                    // -1200 with radius 150, both at x 0: 400 against 250.
                    EXPECT_GT(std::hypot(other.x - arrival->x, other.z - arrival->z),
                              std::stof(Prop(other, "Radius")) + 100.0f);
                }
            }
        }
    // Yard and hall, hub and race, hub and cave, hall and street, hub and sea: each both ways; the
    // second chapter's road from the race through the base, the cave and the street to the hub.
    EXPECT_EQ(exits, 14);
}

TEST(TriggerData, theStoryLevelHoldsTheTeleportTalkAndTheChainVolume)
{
    const DemoLevel* yard = LevelOf("level1b.gam");
    ASSERT_NE(yard, nullptr);
    const DemoObject* talk = Find(*yard, "3AIT", "teleportexplanation");
    ASSERT_NE(talk, nullptr);
    EXPECT_FLOAT_EQ(talk->x, mkdemo::kTeleportTalk.x);
    EXPECT_FLOAT_EQ(talk->z, mkdemo::kTeleportTalk.z);
    EXPECT_EQ(Prop(*talk, "TouchActivated"), "1");
    const DemoObject* volume = Find(*yard, "3TRI", "CRATEVOLUME");
    ASSERT_NE(volume, nullptr);
    // The link is looked up by the tag the volume itself holds, so renaming only one side fails
    // here. The chain runs from CRATEVOLUME to CRATEGONE, whose AITarget then names CRATESIGN.
    const DemoObject* link = Find(*yard, "3AIT", Prop(*volume, "ActivateObject0"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(Prop(*link, "ActivateBy"), "none") << "a chain link has no activator of its own";
    EXPECT_NE(Find(*yard, "3SPR", Prop(*link, "AITarget")), nullptr);
}

namespace {
namespace fs = std::filesystem;

// The cut-scene databases and the trigger family's icons, written into a folder of their own and
// read back through the game's loaders.
class TriggerDemoFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs going on at the same time apart. Tests within one process
        // get the same path, so what an earlier one left there is removed first.
        mRoot = fs::temp_directory_path() / ("triggerdata-" + std::to_string(getpid()));
        fs::remove_all(mRoot);
        std::ostringstream log;
        std::string error;
        ASSERT_TRUE(mkdemo::MakeCutSceneData(mRoot, log, &error)) << error;
        OMediaOmtWriter icons, effects;
        mkdemo::AddCutSceneIcons(icons);
        mkdemo::AddTriggerIcons(icons);
        mkdemo::AddCutSceneSounds(effects);
        ASSERT_TRUE(icons.write_to_file((mRoot / "omt" / "icons.omt").string(), &error)) << error;
        ASSERT_TRUE(effects.write_to_file((mRoot / "omt" / "SoundEffects.omt").string(), &error)) << error;
        mOld = fs::current_path();
        // The tests open databases by bare file name, so they depend on the current folder being
        // the one that holds "omt". The old folder is saved first for TearDown.
        fs::current_path(mRoot);
        ResetDatabasesForTest();
    }
    void TearDown() override
    {
        ResetDatabasesForTest();
        // GoogleTest calls TearDown even after a fatal failure in SetUp. If that came before the
        // folder was saved, mOld is empty and the current folder was never changed.
        if (!mOld.empty())
            fs::current_path(mOld);
        fs::remove_all(mRoot);
    }
    // Gives 0.0 for a null database, a missing sound or a rate of zero, so a caller's lower bound
    // fails instead of crashing. The cast keeps fractions: 5512 frames at 11025 per second give
    // about 0.5, not 0.
    static double Seconds(OMediaDataBase* db, int32_t id)
    {
        OMediaSound* s = db ? db->get_sound(id) : nullptr;
        return s && s->get_rate() > 0 ? double(s->get_frame_count()) / s->get_rate() : 0.0;
    }
    fs::path mRoot, mOld;
};
}  // namespace

TEST_F(TriggerDemoFiles, everyClassOfTheFamilyHasItsEditIconAndTheBeamIsShapeOne)
{
    // AddTriggerIcons supplies 0, 9 and 100; the other ids have to come from AddCutSceneIcons, as
    // both fill the same writer in SetUp.
    struct Icon {
        const char* code;
        int32_t id;
    } icons[] = {{"3TRI", 0}, {"STRT", 5}, {"3MCA", 7}, {"3SOU", 8}, {"3AIT", 9}, {"3CAM", 10}, {"3MUS", 11}, {"LOAD", 100}};
    OMediaDataBase* db = OpenDatabase("icons.omt");
    ASSERT_NE(db, nullptr);
    for (const Icon& i : icons)
        EXPECT_NE(LoadCanvasID(db, i.id), nullptr) << i.code << " icon " << i.id;
    OMediaDataBase* beams = OpenDatabase("objectslevel5a.omt");
    ASSERT_NE(beams, nullptr);
    EXPECT_NE(Load3DShape(beams, 1), nullptr) << "the laser's beam";
}

TEST_F(TriggerDemoFiles, theStoryLevelsScriptNamesSoundsAndSongsThatAreThere)
{
    const DemoLevel* yard = LevelOf("level1b.gam");
    ASSERT_NE(yard, nullptr);
    // The nine classes stand in the two linked levels.
    for (const char* code : {"3TRI", "3AIT", "3CAM", "3MCA", "STRT", "LOAD", "3MUS", "3SOU", "3LAS"}) {
        bool there = false;
        for (const DemoObject& o : yard->objects)
            there |= std::strcmp(o.code, code) == 0;
        EXPECT_TRUE(there) << code;
    }

    // START1 fires the intro: a skippable voice of its own that hands back with DEFAULT.
    const DemoObject* start = Find(*yard, "STRT", "START1");
    ASSERT_NE(start, nullptr);
    // The camera is found through START1's StartTrigger rather than by a fixed tag, so this also
    // proves that the start point names a 3CAM object in the same level.
    const DemoObject* intro = Find(*yard, "3CAM", Prop(*start, "StartTrigger"));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(Prop(*intro, "NextTrigger"), "DEFAULT");
    EXPECT_EQ(Prop(*intro, "PlayerControlled"), "NULL");
    OMediaDataBase* voices = OpenDatabase(Prop(*intro, "SoundDatabase").c_str());
    ASSERT_NE(voices, nullptr);
    EXPECT_NEAR(Seconds(voices, std::stoi(Prop(*intro, "SoundIndex"))), mkdemo::kIntroSeconds, 0.01)
        << "long enough to be seen and skipped";

    // The conversation's shots have their clips in the same database.
    const DemoObject* talk = Find(*yard, "3MCA", "CUTPICKUP");
    ASSERT_NE(talk, nullptr);
    for (const char* clip : {"SoundIndex0", "SoundIndex1"})
        EXPECT_GT(Seconds(OpenDatabase(Prop(*talk, "SoundDatabase").c_str()), std::stoi(Prop(*talk, clip))), 0.5)
            << clip;

    // The music trigger switches to the second song of the level's own music database.
    const DemoObject* music = Find(*yard, "3MUS", "MUSIC1");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(Prop(*music, "MusicDatabase"), Prop(*start, "MusicDatabase"));
    OMediaDataBase* songs = OpenDatabase(Prop(*music, "MusicDatabase").c_str());
    ASSERT_NE(songs, nullptr);
    EXPECT_GT(Seconds(songs, 0), 1.0) << "the level's song";
    EXPECT_GT(Seconds(songs, std::stoi(Prop(*music, "MusicIndex0"))), 1.0) << "the song it switches to";
    // Song 0 is the level's own, so a trigger with index 0 would switch to the song already meant
    // to play.
    EXPECT_NE(Prop(*music, "MusicIndex0"), "0");

    // The emitter loops an effect of the level's effects; the first beam switches the second.
    const DemoObject* hum = Find(*yard, "3SOU", "HUM1");
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(Prop(*hum, "IsAmbient"), "1");
    OMediaDataBase* effects = OpenDatabase("SoundEffects.omt");
    EXPECT_GT(Seconds(effects, std::stoi(Prop(*hum, "SoundIndex"))), 0.5);
    EXPECT_GT(Seconds(effects, mkdemo::kLaserAlarmSoundId), 0.2) << "the laser's alarm";
    const DemoObject* laser = Find(*yard, "3LAS", "LASER1");
    ASSERT_NE(laser, nullptr);
    // Next has to be the tag of another laser object in this level, or the switch would have no
    // target.
    EXPECT_NE(Find(*yard, "3LAS", Prop(*laser, "Next")), nullptr);
}
