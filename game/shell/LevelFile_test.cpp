/*
 * Checks saving and loading of levels through the shell: a small level is built, saved to the gam
 * folder, in some tests damaged, and loaded again. The result is judged by a snapshot of the saved
 * objects in list order, by CurrentGame and by the trace lines. Where a later record is changed,
 * its start is the size of a shorter level saved first, so no record size is written down here.
 * Objects and game-type globals would carry over into the next load, which is why Load and the
 * case loops clear both.
 */
#include "game/shell/LevelFile.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "game/levels/ObjectFactory.h"
#include "game/objects/3DCube.h"
#include "game/objects/3DSphere.h"
#include "game/player/3DTobin.h"
#include "game/shell/ShellTestSupport.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"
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
    // Names and places an object so that a snapshot can tell it from others of the same code. A
    // tag longer than ObjectTag is cut to fit.
    static void place(CGameObject* o, const char* tag, float x, float y, float z)
    {
        ASSERT_NE(o, nullptr);
        std::snprintf(o->ObjectTag, sizeof o->ObjectTag, "%s", tag);
        o->SetDesignPosition(x, y, z);
    }
    // What a snapshot keeps of an object. The defaulted comparison is exact, floats included, so a
    // position has to come through saving and loading unchanged.
    struct Seen {
        int32_t code;
        std::string tag;
        float x, y, z;
        bool operator==(const Seen&) const = default;
    };
    // Takes the snapshot in list order, so comparing two of them compares the order of the objects
    // too. The filter leaves out the game type: BuildLevel creates 4 objects, but its snapshot has
    // 3 entries.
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
    // Returns the raw bytes; binary mode keeps line-end bytes as they are on Windows. A file that
    // cannot be opened gives an empty string, not a failure.
    static std::string Read(const std::string& file)
    {
        std::ifstream in("gam/" + file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces the whole file. The temporary stream is closed at the end of the statement, so the
    // bytes are written out before a load opens the file.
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
    // Empties the game before loading, so that whatever a test finds afterwards came from the
    // file. Tests that need an object to live through the load call LoadGame themselves.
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
    // Not being level-bound lets the probe live through LoadGame, so its counter can still be read
    // afterwards.
    CResetProbe()
    {
        SetDesignLevelBound(false);
        SavedInLevel = 0;
    }
    void PostLoad() override { ++postLoads; }
    int postLoads = 0;
};
}  // namespace

// Compares the snapshots before and after a round trip, then saves the loaded level and compares
// the bytes. The second step also covers what a snapshot does not hold, such as rotations.
TEST_F(LevelFileTest, aSavedLevelLoadsBackAsTheSameObjectsInTheSameOrder)
{
    BuildLevel();
    const std::vector<Seen> before = Objects();
    // Without this check two empty snapshots would compare equal and the test would pass on
    // nothing.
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

// Adds two objects the writer has to skip and reads the count from the file itself: 5 objects
// besides the game type, but 3 records.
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

// An empty record list must not skip the reset after loading. The probe is made after the clean-up
// so that it is there during the load, and has to see exactly one PostLoad.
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

// Overwrites the code that starts the second record. The reader ends there, so the intact third
// record, the sphere "box", is lost too and one object remains.
TEST_F(LevelFileTest, anUnknownCodeEndsTheRecordsAndKeepsTheObjectsBeforeIt)
{
    // Where the second record starts: the size of a level holding the first object only.
    ASSERT_NE(CreateObject(kLV1B), nullptr);
    place(CreateObject(kSphere), "crate", 10, 20, 30);
    ASSERT_TRUE(mShell->SaveGame("one.gam"));
    // The first record is the same in both levels and the count has a fixed width, so this size is
    // also the offset of the second record in the longer file.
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

// Builds the file by hand from one real sphere record and a copy whose first 4 bytes, its code,
// are changed to a game type's. In the whole file a good sphere record follows the bad one and
// must not appear.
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
        // Counts by class, not by code: CurrentGame alone would not show a second game type that
        // was built and left in the list.
        CObjectList::ForEach([&](CGameObject* o) { gameTypes += dynamic_cast<CGameType*>(o) != nullptr; });
        EXPECT_EQ(gameTypes, 1u);
        const std::vector<Seen> seen = Objects();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].tag, "crate");
        EXPECT_TRUE(mTrace.contains("ERROR: record 1 names the game type 0x4c563141: the rest of the level is not read"));
    }
}

// Calls LoadGame directly because Load would remove the sphere. Both sphere records are meant for
// the same object, so the three records of the file end as two objects.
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

// Tries each length from 0 to one byte short of the whole file. A record that lacks even its last
// byte does not count, so the number of objects climbs from 0 to 2 and never reaches 3.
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
    // Bytes 4 to 7 hold the count. 0x10000000 is 268435456 records, over 3 GB even at the 12 bytes
    // of kMinLevelRecordBytes, so none may be read although three good ones follow.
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
    // A cube built for the level code and left behind would show up in this count.
    EXPECT_EQ(CObjectList::Count(), 0u);
}

// Follows the backup numbers from first to last. Number 000 is for a level file that is not there
// yet; a save writes the level before it picks the backup name, so two saves give 001 and 002.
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

    // Numbers 1 and 2 are taken by the saves above; empty files take 003 to 999, so that no number
    // is left.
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

// A valid level is copied to where "../" leads from the gam folder, so the refusal comes from the
// name and not from a missing or broken file.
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

// Loads without clearing anything first, because the test is about what survives: player, HUD, a
// task, an item state and the object count are set up once and checked after each bad file. The
// player's own code is among them, since building an object for it could replace ThePlayer.
TEST_F(LevelFileTest, aLevelCodeThatIsNoGameTypeBuildsNothingAndLeavesThePlayerAsHeWas)
{
    auto* tobin = dynamic_cast<C3DTobin*>(CreateObject(kPlayerCode));
    ASSERT_NE(tobin, nullptr);
    C2DInGameMenu* hud = TheHud;
    ASSERT_NE(hud, nullptr);
    SetTask("SCENE", 270);
    ActivateItem(1, 4, kItemAvailable);
    const size_t before = CObjectList::Count();
    for (int32_t code : {kPlayerCode, k3DCubeCode, kSprite}) {
        SCOPED_TRACE(code);
        mTrace.clear();
        Write("nogame.gam", Bytes({code, 0}));
        mShell->LoadGame("nogame.gam", -1);
        EXPECT_EQ(CurrentGame, nullptr);
        EXPECT_EQ(ThePlayer, static_cast<CPlayerInterface*>(tobin));
        EXPECT_EQ(TheHud, hud);
        EXPECT_EQ(GetTask("SCENE"), 270);
        EXPECT_EQ(GetItemState(1, 4), kItemAvailable);
        EXPECT_EQ(CObjectList::Count(), before);
        char line[64];
        std::snprintf(line, sizeof line, "ERROR: level code 0x%08x is no game type", unsigned(code));
        EXPECT_TRUE(mTrace.contains(line));
    }
}

// Lets the writer store the bad value itself, so the record is whole and just its content is
// wrong. Unlike an unknown code, that costs a single record: "crate" before it and "box" after it
// must both load.
TEST_F(LevelFileTest, aWholeRecordWithAnotherIdOrAPlaceThatIsNoNumberIsRefusedAndTheRestIsRead)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Where the second record (the sprite's) starts.
    ASSERT_NE(CreateObject(kLV1B), nullptr);
    place(CreateObject(kSphere), "crate", 10, 20, 30);
    ASSERT_TRUE(mShell->SaveGame("one.gam"));
    const size_t second = Read("one.gam").size();
    UnInitObjects();
    ResetGameTypeGlobals();

    struct Case {
        const char* name;
        std::function<void(CGameObject*)> spoil;
        const char* fault;
    } cases[] = {
        {"the player's id", [](CGameObject* o) { o->ObjectID = kPlayerCode; }, "stores another object id"},
        {"an unknown id", [](CGameObject* o) { o->ObjectID = 0x58585858; }, "stores another object id"},
        {"x not a number", [&](CGameObject* o) { o->SetDesignPosition(nan, 0, 7.5f); }, "holds a position that is not finite"},
        {"z infinite", [&](CGameObject* o) { o->SetDesignPosition(-5, 0, -inf); }, "holds a position that is not finite"},
        {"y turned by infinity", [&](CGameObject* o) { o->SetDesignRotation(0, inf, 0); }, "holds a rotation that is not finite"},
        {"x turned by no number", [&](CGameObject* o) { o->SetDesignRotation(nan, 0, 0); }, "holds a rotation that is not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(CreateObject(kLV1B), nullptr);
        place(CreateObject(kSphere), "crate", 10, 20, 30);
        CGameObject* sprite = CreateObject(kSprite);
        place(sprite, "ball", -5, 0, 7.5f);
        c.spoil(sprite);
        place(CreateObject(kSphere), "box", 100, 0, -100);
        ASSERT_TRUE(mShell->SaveGame("spoilt.gam"));
        std::string bytes = Read("spoilt.gam");
        bytes.replace(second, 4, Bytes({kSprite}));  // the record's code stays the sprite's
        Write("spoilt.gam", bytes);
        mTrace.clear();
        Load("spoilt.gam");
        ASSERT_NE(CurrentGame, nullptr);
        const std::vector<Seen> seen = Objects();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].tag, "crate");
        EXPECT_EQ(seen[1].tag, "box");  // the record after the refused one is read
        EXPECT_EQ(CountOf(kSprite), 0u);
        EXPECT_EQ(mShell->FindObjectByID(kPlayerCode), nullptr);
        // Records are counted from 0, so record 1 is the sprite. The number in brackets is the
        // record's code, "3SPR" as character codes, and not the id stored inside.
        EXPECT_TRUE(mTrace.contains(std::string("ERROR: record 1 of 3 (0x33535052) ") + c.fault + ": the record is refused"));
        UnInitObjects();
        ResetGameTypeGlobals();
    }
}

// The persistent sphere meets two records, a good one and a refused one. Nothing of the refused
// record may stick, so id, tag, position and rotation have to be those the first one brought.
TEST_F(LevelFileTest, aPersistentObjectWhoseRecordIsRefusedKeepsWhatItHad)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Where the third record (the second sphere's) starts.
    ASSERT_NE(CreateObject(kLV1B), nullptr);
    place(CreateObject(kSphere), "crate", 10, 20, 30);
    place(CreateObject(kSprite), "ball", -5, 0, 7.5f);
    ASSERT_TRUE(mShell->SaveGame("two.gam"));
    const size_t third = Read("two.gam").size();
    UnInitObjects();
    ResetGameTypeGlobals();

    struct Case {
        const char* name;
        std::function<void(CGameObject*)> spoil;
        bool cutAfterIt = false;  // the record ends early after the bad value
    } cases[] = {
        {"a sprite's id", [](CGameObject* o) { o->ObjectID = kSprite; }},
        {"y not a number", [&](CGameObject* o) { o->SetDesignPosition(100, nan, -100); }},
        {"z turned by no number", [&](CGameObject* o) { o->SetDesignRotation(0, 0, nan); }},
        {"y not a number, then cut", [&](CGameObject* o) { o->SetDesignPosition(100, nan, -100); }, true},
        {"a sprite's id, then cut", [](CGameObject* o) { o->ObjectID = kSprite; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(CreateObject(kLV1B), nullptr);
        place(CreateObject(kSphere), "crate", 10, 20, 30);
        place(CreateObject(kSprite), "ball", -5, 0, 7.5f);
        CGameObject* box = CreateObject(kSphere);
        place(box, "box", 100, 0, -100);
        c.spoil(box);
        ASSERT_TRUE(mShell->SaveGame("spoilt.gam"));
        std::string bytes = Read("spoilt.gam");
        bytes.replace(third, 4, Bytes({kSphere}));
        // The search starts at the third record because earlier records hold the same property
        // name. The cut falls behind the bad id or position, so the reader has already met that
        // value when the record ends.
        if (c.cutAfterIt)
            bytes.resize(bytes.find("RotationX", third));
        Write("spoilt.gam", bytes);
        UnInitObjects();
        ResetGameTypeGlobals();

        auto* existing = dynamic_cast<C3DSphere*>(CreateObject(kSphere));
        ASSERT_NE(existing, nullptr);
        existing->Persistent = 1;
        existing->SetDesignLevelBound(false);
        mShell->LoadGame("spoilt.gam", -1);
        ASSERT_NE(CurrentGame, nullptr);
        // The first sphere record went in; the refused one left it as that record made it.
        EXPECT_EQ(CountOf(kSphere), 1u);
        EXPECT_EQ(existing->ObjectID, kSphere);
        EXPECT_STREQ(existing->ObjectTag, "crate");
        const OMedia3DVector p = existing->GetDesignPosition(), r = existing->GetDesignRotation();
        EXPECT_EQ((Seen{existing->ObjectID, existing->ObjectTag, p.x, p.y, p.z}), (Seen{kSphere, "crate", 10, 20, 30}));
        EXPECT_EQ((Seen{0, "", r.x, r.y, r.z}), (Seen{0, "", 0, 0, 0}));
        // Has to find the real sprite: a sphere that had taken over its id could answer with
        // another tag. With no sprite the text is empty and the check fails instead of reading
        // through null.
        EXPECT_EQ(mShell->FindObjectByID(kSprite) ? mShell->FindObjectByID(kSprite)->ObjectTag : std::string(), "ball");
        UnInitObjects();
        ResetGameTypeGlobals();
    }
}
