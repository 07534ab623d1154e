/*
 * Generates the townsfolk's files in a temporary folder and compares them with the game's own
 * character table, then checks where the same characters stand on the street level. kExpected
 * drives both tests: the first walks it for sequences and textures, the second for placement and
 * patrol rounds. The fixture makes the generated folder the working directory while a file test
 * runs. The placement test needs no files and reads the level list through Street instead.
 */
#include "tools/mkdemo/TownsfolkData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "game/characters/TalkingCharacters.h"
#include "tools/mkdemo/FigureTestSupport.h"
#include "tools/mkdemo/MachinesData.h"
#include "toolkit/assets/OMediaCanvas.h"

namespace fs = std::filesystem;

namespace {
// Each character's sequence files under "ASE\" and texture under "png\", in the order his class
// loads them.
struct Expected {
    // Four characters, as Code reads exactly that many.
    const char* code;
    // Bare names in load order; the test compares them with the class's table index by index, so
    // reordering them breaks it.
    std::vector<std::string> sequences;
    const char* texture;
};
const Expected kExpected[] = {
    {"3DUS", {"dustywalk.ase", "dustytalk.ase", "dustyphone.ase", "dustywipe.ase", "dustywipephone.ase", "dustystop.ase"},
     "dusty.png"},
    {"3GRE", {"gretwave.ase", "gretwalk.ase", "grettalk.ase", "gretacheer.ase", "gretteleport.ase", "gretstop.ase"},
     "greta.png"},
    {"3VRL", {"verlwalk.ase", "verltalk.ase", "verlteleport.ase", "verlcheer.ase", "verlstop.ase"}, "verl.png"},
    {"3OLA", {"olaftalk.ase", "olafwalk.ase", "olafcount.ase", "olafstop.ase"}, "olaf.png"},
    {"3MOM", {"mirafix.ase", "miratalk.ase", "mirawalk.ase", "mirastop.ase"}, "mira.png"},
    {"3NES", {"nesstalk.ase", "nesswalk.ase", "nessrun.ase", "nessaphone.ase", "nessstop.ase"}, "nessa.png"},
    {"3BRA", {"braspick.ase", "braswave.ase", "braswalk.ase", "brastalk.ase", "brasstop.ase"}, "brask.png"},
    {"3MEG",
     {"megawalk.ase", "megaflex.ase", "megaflex2.ase", "megaflex3.ase", "megatalk.ase", "megagive.ase",
      "megawhisper.ase", "megastop.ase"},
     "megabaron.png"},
};

// Packs the first character into the highest byte: "3DUS" becomes 0x33445553. Going through
// uint8_t first keeps a negative char from setting the bits above its own byte.
int32_t Code(const char* s)
{
    return int32_t(uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
                   uint32_t(uint8_t(s[3])));
}

// Takes the first property of that name. Wrapping p.name in a string makes this a comparison of
// text, not of pointers.
std::string Value(const mkdemo::DemoObject& o, const char* name)
{
    for (const mkdemo::DemoProperty& p : o.properties)
        if (std::string(p.name) == name)
            return p.value;
    return "";
}

// Copies the LV1C objects into a map keyed by tag, so that patrol points can be followed by name.
// If two objects share a tag, emplace keeps the first. Iteration runs in tag order, not in the
// level's order.
std::map<std::string, mkdemo::DemoObject> Street()
{
    std::map<std::string, mkdemo::DemoObject> by;
    for (const mkdemo::DemoLevel& level : mkdemo::DemoLevels())
        if (std::string(level.code) == "LV1C")
            for (const mkdemo::DemoObject& o : level.objects)
                by.emplace(o.tag, o);
    return by;
}

class TownsfolkFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // folders; the removal that follows clears anything left under the same name.
        root = fs::temp_directory_path() / ("townsfolk-" + std::to_string(getpid()));
        fs::remove_all(root);
        std::string error;
        ASSERT_TRUE(mkdemo::MakeTownsfolkData(root, &error)) << error;
        // Remembered before the change of directory, so TearDown can go back.
        old = fs::current_path();
        fs::current_path(root);
    }
    void TearDown() override
    {
        // Leave the folder before deleting it, so the process isn't left in a directory that no
        // longer exists.
        fs::current_path(old);
        fs::remove_all(root);
    }
    fs::path root, old;
};
}  // namespace

TEST_F(TownsfolkFiles, everyCharacterHasEverySequenceHisClassLoadsAndHisTextureAndTheyLoad)
{
    const std::vector<std::string> listed = mkdemo::TownsfolkDataFiles();
    auto isListed = [&](const std::string& f) { return std::find(listed.begin(), listed.end(), f) != listed.end(); };
    // Collects the first frame key of each "stop" sequence. Each character has one such sequence,
    // and equal keys collapse in the set, so two figures with the same stance would leave it short
    // of eight.
    std::set<std::string> stillPoses;
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.code);
        // The game's class asks for these very files.
        const SCharacterInfo* info = FindCharacterInfo(Code(e.code));
        ASSERT_NE(info, nullptr);
        // Must stop the test on a mismatch: the loop below indexes both lists by the same i. It
        // also catches a sequence the class loads but kExpected lacks.
        ASSERT_EQ(info->sequences.size(), e.sequences.size());
        for (size_t i = 0; i < e.sequences.size(); ++i)
            EXPECT_EQ(info->sequences[i].file, e.sequences[i]);
        EXPECT_STREQ(info->texture, e.texture);

        for (const std::string& s : e.sequences) {
            EXPECT_TRUE(isListed("ASE/" + s)) << s;
            const auto frames = figure_test::ConvertedFrames(s);
            // Fatal, because front() on an empty list would be undefined.
            ASSERT_FALSE(frames.empty()) << s << " does not load";
            EXPECT_FALSE(frames.front().empty()) << s;
            const auto keys = figure_test::ConvertedFrameKeys(s);
            if (s.find("stop") != std::string::npos) {
                EXPECT_EQ(keys.size(), 1u) << s << " is a still pose";
                stillPoses.insert(keys.front());
            } else {
                // The set drops repeated frames, so a cycle may pass through one pose twice; only
                // a sequence whose frames are all alike fails.
                EXPECT_GT(std::set<std::string>(keys.begin(), keys.end()).size(), 1u) << s << " moves";
            }
        }
        EXPECT_TRUE(isListed(std::string("png/") + e.texture));
        std::ifstream png(root / "png" / e.texture, std::ios::binary);
        // The extra brackets round the first iterator keep this from being parsed as a function
        // declaration.
        const std::string bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
        OMediaCanvas canvas;
        std::string why;
        ASSERT_TRUE(canvas.decode_png(bytes.data(), bytes.size(), &why)) << e.texture << ": " << why;
        EXPECT_EQ(canvas.get_width(), 64);
    }
    // Eight figures of their own: no two stand alike.
    EXPECT_EQ(stillPoses.size(), std::size(kExpected));
    // The opposite direction to the checks above: those ask that expected files are listed, this
    // one that each listed file was really written.
    for (const std::string& f : listed)
        EXPECT_TRUE(fs::is_regular_file(root / f)) << f;
}

TEST(TownsfolkData, eachCharacterStandsOnTheStreetsPavementsClearOfTheMachines)
{
    const auto street = Street();
    // Shared by characters and patrol points. It checks the points themselves, not the stretch
    // walked between them.
    auto clear = [](float x, float z) {
        // The road runs along x = 0, so the absolute value admits the pavements on both sides.
        EXPECT_GT(std::fabs(x), 600.0f) << "on the pavement, off the road";
        // Sight radius plus a margin of 150, measured flat in x and z; height plays no part.
        EXPECT_GT(std::hypot(x - mkdemo::kStreetSuv.x, z - mkdemo::kStreetSuv.z), mkdemo::kStreetSuvSight + 150);
        EXPECT_GT(std::hypot(x - mkdemo::kStreetTurret.x, z - mkdemo::kStreetTurret.z),
                  mkdemo::kStreetTurretSight + 150);
        EXPECT_GT(std::hypot(x - mkdemo::kStreetSaucer.x, z - mkdemo::kStreetSaucer.z), 1000.0f);
        // Unlike the circles above, this is a band across the whole street: x doesn't matter, only
        // the distance in z.
        EXPECT_GT(std::fabs(z - mkdemo::kStreetCar.z), 250.0f) << "off the car's crossing";
    };
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.code);
        // The map is keyed by tag, so finding a character by code takes a search through its
        // values.
        const auto it = std::find_if(street.begin(), street.end(),
                                     [&](const auto& kv) { return std::string(kv.second.code) == e.code; });
        ASSERT_NE(it, street.end()) << "not on the street";
        const mkdemo::DemoObject& o = it->second;
        clear(o.x, o.z);
        // No talk on the street: the story's values are past 0 there.
        EXPECT_EQ(Value(o, "TalkState0"), "");
        const std::string state = Value(o, "AIState");
        // A waiting character has no round to follow, so the patrol checks are skipped.
        if (state == "1")
            continue;
        ASSERT_EQ(state, "3") << "stands or patrols";
        // The round goes back where it began, every point clear too, with a pose his class has.
        std::string point = Value(o, "PatrolPoint"), first = point;
        // The limit ends the walk even if the points never lead back. Dusty's round takes two
        // steps, DUSP2 to DUSP1 to DUSP2; a round of more than four points would need a higher
        // limit.
        for (int i = 0; i < 4; ++i) {
            // Fatal, since at() below would throw on a tag that isn't on the street.
            ASSERT_EQ(street.count(point), 1u) << point;
            const mkdemo::DemoObject& p = street.at(point);
            EXPECT_STREQ(p.code, "3PAT");
            clear(p.x, p.z);
            // The level stores the pose without its prefix: "WIPE" is looked up among the class's
            // sequence names as "HIWIPE".
            const std::string anim = "HI" + Value(p, "WaitAnim");
            const SCharacterInfo* info = FindCharacterInfo(Code(e.code));
            EXPECT_TRUE(std::any_of(info->sequences.begin(), info->sequences.end(),
                                    [&](const SCharacterSequence& s) { return anim == s.name; }))
                << anim;
            point = Value(p, "NextPatrolPoint");
            if (point == first)
                break;
        }
        // Reached by the break or by running out of steps; in the second case this fails unless
        // the walk is back at its first point.
        EXPECT_EQ(point, first);
    }
}
