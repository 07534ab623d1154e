/*
 * Checks the talking character's demo data against the game code that reads it. The first test
 * works in memory: it copies the story level's objects into a map by tag and follows the names
 * that tie them together, from the character to his patrol points and his conversation. The other
 * two write real files into a temporary folder, make it the current one so that the game's loaders
 * find them, and afterwards go back and delete it. Databases are reset on both sides of that move.
 */
#include "tools/mkdemo/CharacterData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "game/characters/AI.h"
#include "game/characters/TalkingCharacters.h"
#include "game/characters/PatrolPoint.h"
#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/engine/Loaders.h"
#include "game/objects/ObjectList.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaSound.h"

namespace fs = std::filesystem;

namespace {
// The story level's objects by tag.
std::map<std::string, mkdemo::DemoObject> StoryLevel()
{
    // The map holds copies, so references taken from it last as long as the caller keeps the map.
    // emplace keeps the first object of a tag, so a count of 1 means the tag exists, not that it
    // is unique in the level.
    std::map<std::string, mkdemo::DemoObject> by;
    for (const mkdemo::DemoLevel& level : mkdemo::DemoLevels())
        if (std::string(level.code) == "LV1B")
            for (const mkdemo::DemoObject& o : level.objects)
                by.emplace(o.tag, o);
    return by;
}

// Gives the first property of that name, or "(default)" when the level leaves it unset, which
// tells an unset property from one set to an empty text.
std::string Value(const mkdemo::DemoObject& o, const char* name)
{
    for (const mkdemo::DemoProperty& p : o.properties)
        if (std::string(p.name) == name)
            return p.value;
    return "(default)";
}
}  // namespace

TEST(CharacterData, arvoLooksOutOnHisRoundOfTheStoryLevelAndTalksAtScene50)
{
    const auto level = StoryLevel();
    ASSERT_EQ(level.count("ARVO"), 1u);
    const mkdemo::DemoObject& arvo = level.at("ARVO");
    EXPECT_STREQ(arvo.code, "3CAR");
    // His class starts in AI_WAIT, which never looks: the level makes him a lookout.
    EXPECT_EQ(Value(arvo, "AIState"), std::to_string(AI_PATROL_LOOKOUT));
    EXPECT_EQ(Value(arvo, "TalkState0"), "50");

    // P1 -> P2 (3 s, STOP) -> P3 -> "none", which starts the round again.
    std::string chain, point = Value(arvo, "PatrolPoint");
    // The limit of five steps ends the walk even if the points form a ring. As it stands, P1, P2
    // and P3 are visited and "none" is no tag, so the text is "P1 P2 P3 none"; a P3 that led back
    // to P1 would give "P1 P2 P3 P1 P2 P3" and fail.
    for (int i = 0; i < 5 && level.count(point); ++i) {
        const mkdemo::DemoObject& p = level.at(point);
        EXPECT_STREQ(p.code, "3PAT") << point;
        chain += point + " ";
        point = Value(p, "NextPatrolPoint");
    }
    EXPECT_EQ(chain + point, "P1 P2 P3 none");
    EXPECT_EQ(Value(level.at("P2"), "WaitTime"), "3");
    EXPECT_EQ(Value(level.at("P2"), "WaitAnim"), "STOP");
    EXPECT_EQ(Value(level.at("P1"), "WaitTime"), "(default)");
    EXPECT_EQ(Value(level.at("P3"), "WaitTime"), "(default)");

    // His talk starts a multi-shot conversation aimed at him that hands Tobin his controls back.
    const std::string talk = Value(arvo, "TalkTrigger0");
    ASSERT_EQ(level.count(talk), 1u) << talk;
    const mkdemo::DemoObject& scene = level.at(talk);
    EXPECT_STREQ(scene.code, "3MCA");
    EXPECT_EQ(Value(scene, "CameraTarget0"), "ARVO");
    EXPECT_EQ(Value(scene, "PlayerControlled"), "NULL");
    EXPECT_EQ(Value(scene, "NextTrigger"), "DEFAULT");
    EXPECT_EQ(Value(scene, "SoundDatabase"), mkdemo::kArvoVoices);

    // Past SCENE 30 an escape point would send him scanning somewhere else.
    EXPECT_EQ(level.count("ARVOESC3"), 0u);
}

TEST(CharacterData, theFilesHoldEverySequenceHisClassLoadsHisTextureAndTheVoices)
{
    // The process number in the name keeps test runs at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("characterdata-" + std::to_string(getpid()));
    fs::remove_all(root);
    std::ostringstream log;
    std::string error;
    ASSERT_TRUE(mkdemo::MakeCharacterData(root, log, &error)) << error;
    const std::vector<std::string> files = mkdemo::CharacterFiles();
    for (const std::string& f : files) {
        EXPECT_TRUE(fs::is_regular_file(root / f)) << f;
        EXPECT_GT(fs::file_size(root / f), 100u) << f;
    }
    auto listed = [&](const std::string& f) { return std::find(files.begin(), files.end(), f) != files.end(); };
    // The game's own table of the character says what must be there, so a sequence added to it
    // without demo data fails here.
    const SCharacterInfo& info = CharacterInfo(ECharacter::Arvo);
    for (const SCharacterSequence& s : info.sequences)
        EXPECT_TRUE(listed(std::string("ASE/") + s.file)) << s.file;
    EXPECT_TRUE(listed(std::string("png/") + info.texture));

    const fs::path old = fs::current_path();
    // OpenDatabase gets a bare file name, so the folder above "omt" has to be the current one.
    fs::current_path(root);
    ResetDatabasesForTest();
    OMediaDataBase* voices = OpenDatabase(mkdemo::kArvoVoices);
    ASSERT_NE(voices, nullptr);
    for (int32_t id : {mkdemo::kArvoClip, mkdemo::kArvoAnswerClip}) {
        OMediaSound* s = voices->get_sound(id);
        ASSERT_NE(s, nullptr) << id;
        // Half the rate is half a second of sound: at 11025 samples a second, a clip needs more
        // than 5512 frames.
        EXPECT_GT(s->get_frame_count(), size_t(s->get_rate() / 2)) << "a line, not a click";
    }
    ResetDatabasesForTest();
    fs::current_path(old);
    fs::remove_all(root);
}

TEST(CharacterData, thePatrolPointsEditIconIsImage6OfTheIconsAndAPatrolPointShowsIt)
{
    const fs::path root = fs::temp_directory_path() / ("charactericons-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "omt");
    OMediaOmtWriter w;
    mkdemo::AddCharacterIcons(w);
    ASSERT_TRUE(w.write_to_file((root / "omt" / "icons.omt").string(), nullptr));
    const fs::path old = fs::current_path();
    fs::current_path(root);
    ResetDatabasesForTest();
    InitWorld();
    {
        OMediaCanvas* icon = LoadCanvasID(OpenDatabase("icons.omt"), mkdemo::kPatrolPointIcon);
        ASSERT_NE(icon, nullptr);
        // Alpha is the top byte of a pixel, so this counts the pixels that are not fully
        // transparent.
        int drawn = 0;
        for (int y = 0; y < icon->get_height(); ++y)
            for (int x = 0; x < icon->get_width(); ++x)
                drawn += (icon->get_pixel(x, y) >> 24) != 0;
        EXPECT_GT(drawn, 40);
        EXPECT_EQ(icon->get_pixel(0, 0) >> 24, 0u);
        C3DPatrolPoint point;
        point.PostLoad();
        ASSERT_NE(point.get_canvas(), nullptr);
        EXPECT_EQ(point.get_canvas()->get_width(), icon->get_width()) << "its own image, not the fallback";
    }
    // The patrol point lives in the inner block, so it is gone before the world is taken down.
    UnInitObjects();
    ResetDatabasesForTest();
    fs::current_path(old);
    fs::remove_all(root);
}
