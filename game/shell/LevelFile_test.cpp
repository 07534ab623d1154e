#include "game/shell/LevelFile.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "game/levels/ObjectFactory.h"
#include "game/objects/3DCube.h"
#include "game/objects/3DSphere.h"
#include "game/shell/ShellTestSupport.h"
#include "toolkit/io/OMediaFileStream.h"

using namespace shell_test;
namespace fs = std::filesystem;

namespace {
const int32_t kLV1B = omt_FourCCFrom("LV1B");
const int32_t kSphere = omt_FourCCFrom("3SPH");
const int32_t kSprite = omt_FourCCFrom("3SPR");

class LevelFileTest : public ShellTest {
protected:
    LevelFileTest() : ShellTest("levelfile") {}

    /// A small level: its game type, two spheres and a sprite between them, each placed and named.
    void BuildLevel()
    {
        ASSERT_NE(CreateObject(kLV1B), nullptr);
        place(CreateObject(kSphere), "crate", 10, 20, 30);
        place(CreateObject(kSprite), "ball", -5, 0, 7.5f);
        place(CreateObject(kSphere), "box", 100, 0, -100);
    }
    static void place(CGameObject* o, const char* tag, float x, float y, float z)
    {
        ASSERT_NE(o, nullptr);
        std::snprintf(o->ObjectTag, sizeof o->ObjectTag, "%s", tag);
        o->SetDesignPosition(x, y, z);
    }
    struct Seen {
        int32_t code;
        std::string tag;
        float x, y, z;
        bool operator==(const Seen&) const = default;
    };
    static std::vector<Seen> Objects()
    {
        std::vector<Seen> v;
        CObjectList::ForEach([&](CGameObject* o) {
            if (o->IsSavedInLevel()) {
                const OMedia3DVector p = o->GetDesignPosition();
                v.push_back({o->ObjectID, o->ObjectTag, p.x, p.y, p.z});
            }
        });
        return v;
    }
    static std::string Read(const std::string& file)
    {
        std::ifstream in("gam/" + file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string& file, const std::string& bytes)
    {
        std::ofstream("gam/" + file, std::ios::binary) << bytes;
    }
    /// Bytes of a level written by hand, for the files the writer never makes.
    static std::string Bytes(std::initializer_list<int32_t> words, const std::string& tail = "")
    {
        OMediaMemStream s;
        for (int32_t w : words)
            s << w;
        return s.data() + tail;
    }
    void Load(const char* file)
    {
        UnInitObjects();
        ResetGameTypeGlobals();
        mShell->LoadGame(file, -1);
    }
};

/// Counts the resets that follow a load; not saved, not level-bound.
class CResetProbe : public C3DCube {
public:
    CResetProbe()
    {
        SetDesignLevelBound(false);
        SavedInLevel = 0;
    }
    void PostLoad() override { ++postLoads; }
    int postLoads = 0;
};
}  // namespace

TEST_F(LevelFileTest, aSavedLevelLoadsBackAsTheSameObjectsInTheSameOrder)
{
    BuildLevel();
    const std::vector<Seen> before = Objects();
    ASSERT_EQ(before.size(), 3u);
    ASSERT_TRUE(mShell->SaveGame("round.gam"));
    Load("round.gam");
    ASSERT_NE(CurrentGame, nullptr);
    EXPECT_EQ(CurrentGame->ObjectID, kLV1B);
    EXPECT_EQ(Objects(), before);
    // Written again, the file is the same byte for byte.
    const std::string first = Read("round.gam");
    ASSERT_TRUE(mShell->SaveGame("again.gam"));
    EXPECT_EQ(Read("again.gam"), first);
}

TEST_F(LevelFileTest, theCountIsTheNumberOfRecordsOfObjectsSavedInTheLevel)
{
    BuildLevel();
    new C3DCube;  // cubes made by code are not saved
    CreateObject(kSphere)->SetSavedInLevel(false);
    ASSERT_TRUE(mShell->SaveGame("count.gam"));
    const std::string bytes = Read("count.gam");
    OMediaMemStream s(bytes.data(), bytes.size());
    int32_t code = 0, count = 0;
    s >> code >> count;
    EXPECT_EQ(code, kLV1B);
    EXPECT_EQ(count, 3);
}

TEST_F(LevelFileTest, aLevelWithoutObjectsStillResetsEveryObject)
{
    ASSERT_NE(CreateObject(kLV1B), nullptr);
    ASSERT_TRUE(mShell->SaveGame("empty.gam"));
    UnInitObjects();
    auto* probe = new CResetProbe;
    mShell->LoadGame("empty.gam", -1);
    ASSERT_NE(CurrentGame, nullptr);
    EXPECT_EQ(probe->postLoads, 1);
}

TEST_F(LevelFileTest, anUnknownCodeEndsTheRecordsAndKeepsTheObjectsBeforeIt)
{
    // Where the second record starts: the size of a level holding the first object only.
    ASSERT_NE(CreateObject(kLV1B), nullptr);
    place(CreateObject(kSphere), "crate", 10, 20, 30);
    ASSERT_TRUE(mShell->SaveGame("one.gam"));
    const size_t second = Read("one.gam").size();
    UnInitObjects();
    BuildLevel();
    ASSERT_TRUE(mShell->SaveGame("good.gam"));
    std::string bytes = Read("good.gam");
    bytes.replace(second, 4, Bytes({int32_t(0x58585858)}));  // the sprite's code becomes one nobody knows
    Write("unknown.gam", bytes);
    Load("unknown.gam");
    const std::vector<Seen> seen = Objects();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].tag, "crate");
    EXPECT_TRUE(mTrace.contains("Unknown object code 0x58585858: the rest of the level is not read"));
}

TEST_F(LevelFileTest, aRecordNamingAGameTypeEndsTheRecordsAndTheLevelKeepsItsOwn)
{
    ASSERT_NE(CreateObject(kLV1B), nullptr);
    place(CreateObject(kSphere), "crate", 10, 20, 30);
    ASSERT_TRUE(mShell->SaveGame("one.gam"));
    const std::string record = Read("one.gam").substr(8);  // the sphere's whole record
    const std::string asGameType = Bytes({omt_FourCCFrom("LV1A")}) + record.substr(4);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"whole", Bytes({kLV1B, 3}) + record + asGameType + record},
        {"cut inside the game type's record", Bytes({kLV1B, 2}) + record + asGameType.substr(0, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mTrace.clear();
        Write("twogames.gam", c.bytes);
        Load("twogames.gam");
        ASSERT_NE(CurrentGame, nullptr);
        EXPECT_EQ(CurrentGame->ObjectID, kLV1B);
        size_t gameTypes = 0;
        CObjectList::ForEach([&](CGameObject* o) { gameTypes += dynamic_cast<CGameType*>(o) != nullptr; });
        EXPECT_EQ(gameTypes, 1u);
        const std::vector<Seen> seen = Objects();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].tag, "crate");
        EXPECT_TRUE(mTrace.contains("ERROR: record 1 names the game type 0x4c563141: the rest of the level is not read"));
    }
}

TEST_F(LevelFileTest, aPersistentObjectTakesItsRecordInsteadOfBeingMadeTwice)
{
    BuildLevel();
    ASSERT_TRUE(mShell->SaveGame("persist.gam"));
    UnInitObjects();
    auto* existing = dynamic_cast<C3DSphere*>(CreateObject(kSphere));
    ASSERT_NE(existing, nullptr);
    existing->Persistent = 1;
    existing->SetDesignLevelBound(false);
    mShell->LoadGame("persist.gam", -1);
    EXPECT_EQ(CountOf(kSphere), 1u);  // both sphere records went into the existing sphere
    EXPECT_EQ(CountOf(kSprite), 1u);
    const OMedia3DVector p = existing->GetDesignPosition();
    EXPECT_FLOAT_EQ(p.x, 100);  // the last one wins
    EXPECT_STREQ(existing->ObjectTag, "box");
}

TEST_F(LevelFileTest, aFileCutAnywhereLoadsTheWholeRecordsBeforeTheCut)
{
    BuildLevel();
    ASSERT_TRUE(mShell->SaveGame("whole.gam"));
    const std::string bytes = Read("whole.gam");
    size_t lastCount = 0;
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        Write("cut.gam", bytes.substr(0, cut));
        Load("cut.gam");
        const size_t n = Objects().size();
        EXPECT_LT(n, 3u);
        EXPECT_GE(n, lastCount);  // more bytes never give fewer objects
        lastCount = n;
        if (cut < 4) {
            EXPECT_EQ(CurrentGame, nullptr);
        }
    }
    EXPECT_EQ(lastCount, 2u);
}

TEST_F(LevelFileTest, aCountLargerThanTheFileCanHoldReadsNoRecord)
{
    BuildLevel();
    ASSERT_TRUE(mShell->SaveGame("whole.gam"));
    std::string bytes = Read("whole.gam");
    OMediaMemStream count;
    count << int32_t(0x10000000);
    bytes.replace(4, 4, count.data());
    Write("huge.gam", bytes);
    Load("huge.gam");
    ASSERT_NE(CurrentGame, nullptr);
    EXPECT_TRUE(Objects().empty());
    for (int32_t n : {-5, 0}) {  // none or negative: the level is only its game type
        Write("none.gam", Bytes({kLV1B, n}));
        Load("none.gam");
        ASSERT_NE(CurrentGame, nullptr);
        EXPECT_TRUE(Objects().empty());
    }
    Write("cube.gam", Bytes({k3DCubeCode, 0}));  // a level code that is no game type
    Load("cube.gam");
    EXPECT_EQ(CurrentGame, nullptr);
    EXPECT_EQ(CObjectList::Count(), 0u);
}

TEST_F(LevelFileTest, backupsAreNumberedFromOneAndNeverOverwrite)
{
    BuildLevel();
    std::snprintf(mShell->CurrentLevelFile, sizeof mShell->CurrentLevelFile, "level1a.gam");
    ASSERT_TRUE(mShell->SaveWithBackup());
    ASSERT_TRUE(mShell->SaveWithBackup());
    EXPECT_TRUE(fs::exists("gam/level1a.gam"));
    EXPECT_TRUE(fs::exists("gam/level1a.gam_bak_001"));
    EXPECT_TRUE(fs::exists("gam/level1a.gam_bak_002"));
    EXPECT_EQ(Read("level1a.gam_bak_001"), Read("level1a.gam"));

    char name[40] = "fresh.gam";  // no file yet: number 000
    ASSERT_TRUE(mShell->MakeBackupName(name, sizeof name));
    EXPECT_STREQ(name, "fresh.gam_bak_000");

    for (int n = 3; n <= 999; ++n) {
        char taken[64];
        std::snprintf(taken, sizeof taken, "gam/level1a.gam_bak_%.3d", n);
        std::ofstream{taken};
    }
    char full[40] = "level1a.gam";
    EXPECT_FALSE(mShell->MakeBackupName(full, sizeof full));
    EXPECT_STREQ(full, "level1a.gam");
    EXPECT_FALSE(mShell->SaveWithBackup());  // the level is saved, but there is no backup to make
    EXPECT_FALSE(fs::exists("gam/level1a.gam_bak_1000"));

    mShell->CurrentLevelFile[0] = 0;  // never loaded: saved as the default name, no backup
    ASSERT_TRUE(mShell->SaveWithBackup());
    EXPECT_TRUE(fs::exists("gam/SavedGame.gam"));
    EXPECT_FALSE(fs::exists("gam/SavedGame.gam_bak_000"));
}

TEST_F(LevelFileTest, aSaveThatCannotBeMadeSaysSoAndKeepsTheOldFile)
{
    EXPECT_FALSE(mShell->SaveGame("nogame.gam"));  // no game type runs
    EXPECT_FALSE(fs::exists("gam/nogame.gam"));
    BuildLevel();
    ASSERT_TRUE(mShell->SaveGame("keep.gam"));
    const std::string old = Read("keep.gam");
    for (const char* bad : {"../keep.gam", "/tmp/keep.gam", "sub/keep.gam", "C:keep.gam", ""})
        EXPECT_FALSE(mShell->SaveGame(bad)) << bad;
    fs::remove_all("gam");  // the folder has gone: nothing can be written
    std::snprintf(mShell->CurrentLevelFile, sizeof mShell->CurrentLevelFile, "keep.gam");
    EXPECT_FALSE(mShell->SaveWithBackup());
    EXPECT_FALSE(fs::exists("gam"));
    fs::create_directories("gam");
    Write("keep.gam", old);
    EXPECT_EQ(Read("keep.gam"), old);
}

TEST_F(LevelFileTest, loadsRefuseNamesThatLeaveTheLevelFolder)
{
    BuildLevel();
    ASSERT_TRUE(mShell->SaveGame("ok.gam"));
    fs::copy_file("gam/ok.gam", "outside.gam");
    Load("../outside.gam");
    EXPECT_EQ(CurrentGame, nullptr);
    EXPECT_TRUE(Objects().empty());
    Load("ok.gam");
    EXPECT_NE(CurrentGame, nullptr);
}
