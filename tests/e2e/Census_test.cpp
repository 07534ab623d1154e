// The census of the demo levels: each level file, loaded in play by the running game, makes every
// object it holds, knows every code it names, and traces nothing missing or unknown. The levels
// are those the demo generator writes, so a level added there is counted here too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/core/BuildDefaults.h"
#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/levels/GameType.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/GameObject.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "game/shell/Editor.h"
#include "game/shell/LevelFile.h"
#include "game/ui/ScrollingTextures.h"
#include "tests/driver/DemoGameTest.h"
#include "tests/driver/FreshProgramFolder.h"
#include "tools/mkdemo/DemoLevels.h"
#include "toolkit/io/OMediaFileStream.h"

namespace fs = std::filesystem;

namespace {
int32_t Code(const char* s)
{
    return int32_t(uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
                   uint32_t(uint8_t(s[3])));
}
std::string CodeText(int32_t c)
{
    const uint32_t u = uint32_t(c);
    return {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
}

// A chick is the AI as it stands: it carries the AI's code.
int32_t CodeInPlay(const mkdemo::DemoObject& o) { return std::string(o.code) == "3CHI" ? Code("3DAI") : Code(o.code); }

const mkdemo::DemoLevel* FindDemoLevel(const std::vector<mkdemo::DemoLevel>& levels, const std::string& file)
{
    for (const mkdemo::DemoLevel& l : levels)
        if (file == l.file)
            return &l;
    return nullptr;
}

// The words of a trace line that tells of something a load could not find, make or read.
bool IsFault(const std::string& line)
{
    std::string low = line;
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* word : {"error", "cannot", "missing", "not found", "unknown"})
        if (low.find(word) != std::string::npos)
            return true;
    return false;
}

/// What one level's load in play made of its file.
struct Census {
    int32_t fileCode = 0;  ///< the level code the file holds
    int32_t fileCount = -1;  ///< the object count the file holds; -1 when it cannot be read
    int made = 0;  ///< objects of the level that its records made (or updated, for a single-instance one)
    std::vector<std::string> unmade;  ///< rows of the demo table with no object in the level
    std::vector<std::string> unknown;  ///< codes of the table that no factory row makes
    std::vector<std::string> faults;  ///< trace lines of the load and its first seconds
};

// The level code and object count at the head of a level file, read as the game's reader reads them.
void ReadHead(const std::string& file, Census& c)
{
    OMediaFileStream f(std::string(kLevelFolder) + file);
    if (!f.open(omt_FileMode::Read))
        return;
    int32_t code = 0, count = 0;
    f >> code >> count;
    if (!f.failed()) {
        c.fileCode = code;
        c.fileCount = count;
    }
    f.close();
}

std::string Describe(const Census& c)
{
    std::string s = "file: " + CodeText(c.fileCode) + ", " + std::to_string(c.fileCount) + " objects; made " +
                    std::to_string(c.made);
    for (const std::string& u : c.unmade)
        s += "\n  not made: " + u;
    for (const std::string& u : c.unknown)
        s += "\n  no class: " + u;
    for (const std::string& f : c.faults)
        s += "\n  traced: " + f;
    return s;
}

/// The census found nothing wrong with `level`.
::testing::AssertionResult Whole(const mkdemo::DemoLevel& level, const Census& c)
{
    if (c.fileCode == Code(level.code) && c.fileCount == int32_t(level.objects.size()) && c.made == c.fileCount &&
        c.unmade.empty() && c.unknown.empty() && c.faults.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << level.file << " (" << level.code << ", " << level.objects.size()
                                         << " objects placed) " << Describe(c);
}

class LevelCensus : public DemoGameTest {
protected:
    LevelCensus() : DemoGameTest("gam/level5a.gam") {}

    /// Past the splash screens; then `level` loaded in play as an exit loads it, and counted.
    Census Take(const mkdemo::DemoLevel& level)
    {
        Census c;
        ReadHead(level.file, c);
        for (int i = 0; i < 3; ++i)
            Press(27);
        Play(1.0);
        mGame->trace().clear();
        GameShell->LoadLevel(level.file);
        const int32_t code = Code(level.code);
        PlayUntil([&] { return LevelCode() == code && !GameShell->PendingLoad; }, 3.0);
        Play(2.0);  // the level's first frames: its objects' set-up, which may look for others
        for (const std::string& line : mGame->trace().lines())
            if (IsFault(line))
                c.faults.push_back(line);
        if (LevelCode() != code || GameShell->CurrentLevelFile != std::string(level.file)) {
            c.faults.push_back(std::string("the running level is ") + GameShell->CurrentLevelFile);
            return c;
        }
        // Each row of the table is an object of the level; rows of one code and tag come in number.
        std::map<std::pair<int32_t, std::string>, int> wanted;
        for (const mkdemo::DemoObject& o : level.objects) {
            ++wanted[{CodeInPlay(o), o.tag}];
            const FactoryEntry* entry = FindFactoryEntry(Code(o.code));
            if (!entry || !entry->creator.make)
                c.unknown.push_back(std::string(o.code) + " " + o.tag);
        }
        std::map<std::pair<int32_t, std::string>, int> found;
        CObjectList::ForEach([&](CGameObject* o) {
            const std::pair<int32_t, std::string> key{o->ObjectID, o->ObjectTag};
            // A single-instance object (the player) is not saved in the level: its record updates it.
            if (o->IsSavedInLevel() || (o->Persistent && wanted.count(key)))
                ++c.made;
            ++found[key];
        });
        for (const auto& [key, n] : wanted)
            if (found[key] < n)
                c.unmade.push_back(CodeText(key.first) + " " + key.second + ": " + std::to_string(found[key]) + " of " +
                                   std::to_string(n));
        return c;
    }
};

class EachDemoLevel : public LevelCensus, public ::testing::WithParamInterface<std::string> {};

std::vector<std::string> DemoLevelFiles()
{
    std::vector<std::string> files;
    for (const mkdemo::DemoLevel& l : mkdemo::DemoLevels())
        files.emplace_back(l.file);
    return files;
}

std::string CaseName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param.substr(0, info.param.find('.'));
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}
}  // namespace

TEST_P(EachDemoLevel, loadsInPlayWithEveryObjectOfItsFileMadeAndNothingMissingOrUnknown)
{
    const std::vector<mkdemo::DemoLevel> levels = mkdemo::DemoLevels();
    const mkdemo::DemoLevel* level = FindDemoLevel(levels, GetParam());
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(fs::exists(fs::path(TP_RUNTIME_DIR) / "gam" / level->file)) << "not generated";
    const Census c = Take(*level);
    EXPECT_TRUE(Whole(*level, c));
}

INSTANTIATE_TEST_SUITE_P(Census, EachDemoLevel, ::testing::ValuesIn(DemoLevelFiles()), CaseName);

// ---- the census itself on a level file it must refuse

/// A copy of the demo in a folder of its own, where one level file holds a code no class has.
class DamagedCensus : public LevelCensus {
protected:
    void SetUp() override
    {
        mOld = fs::current_path();
        const fs::path demo(TP_RUNTIME_DIR);
        if (!fs::exists(demo / "gam/level5a.gam"))
            GTEST_SKIP() << "no demo data in " << TP_RUNTIME_DIR;
        mDir = fs::temp_directory_path() /
               ("tp-census-" + std::to_string(std::hash<std::string>{}(TP_CAPTURE_DIR) % 100000) + "-" +
                std::to_string(ScreenWidth));
        ASSERT_TRUE(tp_test::MakeFreshProgramFolder(demo, mDir));
    }
    void TearDown() override
    {
        LevelCensus::TearDown();
        fs::current_path(mOld);
        std::error_code ec;
        if (!HasFailure())
            fs::remove_all(mDir, ec);
    }

    /// `level` read by the game's level reader in the copy and written back by its writer, with
    /// the code of its `victim`-th placed object (in file order) made one no class answers to.
    bool SpoilOneCode(const mkdemo::DemoLevel& level, size_t victim, int32_t badCode)
    {
        // The editor's reading and writing run before the game starts, as the generator's do.
        fs::current_path(mDir);
        InitWorld();
        CPhysics::Reset();
        bool ok = false;
        {
            CEditor shell;
            shell.LoadGame(level.file, -1);
            std::map<std::pair<int32_t, std::string>, int> placed;
            for (const mkdemo::DemoObject& o : level.objects)
                ++placed[{CodeInPlay(o), o.tag}];
            size_t index = 0;
            CObjectList::ForEach([&](CGameObject* o) {
                auto it = placed.find({o->ObjectID, o->ObjectTag});
                if (it == placed.end() || it->second == 0)
                    return;
                --it->second;
                o->SetSavedInLevel(true);  // as the generator saves the player it places
                if (index++ == victim)
                    o->ObjectID = badCode;
            });
            ok = CurrentGame && index > victim && shell.SaveGame(level.file);
            UnInitObjects();
            ClearScrollingTextures();
            CloseAllDatabases();
        }
        ClosePermanentDatabases();
        CPhysics::Reset();
        ResetGameTypeGlobals();
        mGame = std::make_unique<HeadlessGame>();
        return ok;
    }

    fs::path mDir, mOld;
};

TEST_F(DamagedCensus, aLevelFileWithAnObjectCodeNoClassAnswersToFailsTheCensus)
{
    // The smallest demo level; its third object in the file gets the bad code, so the reader
    // leaves it and the records after it unread.
    const std::vector<mkdemo::DemoLevel> levels = mkdemo::DemoLevels();
    const mkdemo::DemoLevel* level = &levels.front();
    for (const mkdemo::DemoLevel& l : levels)
        if (l.objects.size() < level->objects.size())
            level = &l;
    ASSERT_GE(level->objects.size(), 4u);
    ASSERT_TRUE(SpoilOneCode(*level, 2, Code("QQQQ")));

    const Census c = Take(*level);
    EXPECT_FALSE(Whole(*level, c));
    EXPECT_EQ(c.fileCount, int32_t(level->objects.size())) << "the writer counts every record";
    EXPECT_LT(c.made, c.fileCount) << "the reader stops at the record it cannot make";
    EXPECT_FALSE(c.unmade.empty());
    EXPECT_TRUE(std::any_of(c.faults.begin(), c.faults.end(), [](const std::string& l) {
        return l.find("Unknown object code 0x51515151") != std::string::npos;
    })) << Describe(c);
    // The objects before the bad record stand, and the level plays on with the player.
    EXPECT_EQ(LevelCode(), Code(level->code));
    EXPECT_NE(Tobin(), nullptr);
}
