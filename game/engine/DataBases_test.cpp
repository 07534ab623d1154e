/*
 * Checks how asset databases are opened, shared, refused and closed, using small files written for
 * each test. The fixture writes three databases of one canvas each; the tests open them by name
 * and look at pointers, record counts, trace lines, broadcaster messages and the picture store.
 * Records and store outlive a single test, so the fixture resets the databases both before and
 * after each one.
 */
#include "game/engine/DataBases.h"

#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "game/engine/AssetTestFiles.h"
#include "tests/driver/TraceCapture.h"
#include "toolkit/app/OMediaBroadcaster.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaPictureStore.h"
#include "toolkit/io/OMediaFileStream.h"

namespace {
OMediaOmtWriter OneCanvas(int32_t id)
{
    OMediaOmtWriter w;
    OMediaCanvas c(2, 2);
    w.add_canvas(id, "", c);
    return w;
}

class DataBases : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first so that nothing left open by an earlier test is found under the
        // same names. The canvas ids 1, 3 and 4 differ, so an id tells which file a database came
        // from.
        ResetDatabasesForTest();
        ASSERT_TRUE(mFolder.write("level1a.omt", OneCanvas(1)));
        ASSERT_TRUE(mFolder.write("Icons.omt", OneCanvas(3)));
        ASSERT_TRUE(mFolder.write("objects.omt", OneCanvas(4)));
    }
    // TearDown runs before the fixture's members are destroyed, so the databases are closed while
    // mFolder still exists.
    void TearDown() override { ResetDatabasesForTest(); }

    AssetFolder mFolder{"databases"};
};

struct DeletedCounter : OMediaListener {
    int count = 0;
    // The comparison adds 1 for omsg_DataBaseDeleted and 0 for other codes, so unrelated messages
    // do not disturb the count.
    void listen_to_message(long code, void*) override { count += code == omsg_DataBaseDeleted; }
};
}  // namespace

TEST_F(DataBases, theSameNameTwiceAndInAnotherCaseOpensOnce)
{
    OMediaDataBase* a = OpenDatabase("level1a.omt");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(OpenDatabase("level1a.omt"), a);
    EXPECT_EQ(OpenDatabase("LEVEL1A.OMT"), a);
    EXPECT_EQ(LevelDatabaseCount(), 1u);
    // The record keeps the spelling of the request that opened it; the later upper-case request
    // finds that record and does not rename it.
    EXPECT_STREQ(GetDatabaseName(0), "level1a.omt");
    EXPECT_EQ(GetDatabaseName(1), nullptr);
    EXPECT_EQ(GetDatabaseName(-1), nullptr);
}

// The name alone decides the list: "icons.omt" goes through OpenDatabase and still lands among the
// permanent ones. The same pointer after CloseAllDatabases shows that it was never closed and
// opened again.
TEST_F(DataBases, iconsArePermanentAndSurviveCloseAll)
{
    OMediaDataBase* icons = OpenDatabase("icons.omt");
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(LevelDatabaseCount(), 0u);
    EXPECT_EQ(PermanentDatabaseCount(), 1u);
    OpenDatabase("level1a.omt");
    CloseAllDatabases();
    EXPECT_EQ(LevelDatabaseCount(), 0u);
    EXPECT_EQ(OpenDatabase("ICONS.OMT"), icons);
    EXPECT_TRUE(icons->object_exists(ommt_Canvas, 3));
}

TEST_F(DataBases, aMissingFileGivesNullAndNoRecord)
{
    EXPECT_EQ(OpenDatabase("nothere.omt"), nullptr);
    EXPECT_EQ(OpenPermanentDatabase("nothere.omt"), nullptr);
    EXPECT_EQ(LevelDatabaseCount(), 0u);
    EXPECT_EQ(PermanentDatabaseCount(), 0u);
}

TEST_F(DataBases, aFileThatIsNotADatabaseCountsAsMissing)
{
    // This file exists, so its stream can open and the failure comes from reading it as a
    // database. Unlike a missing file, that is expected to leave at least one trace line.
    std::ofstream("omt/broken.omt") << "not a zip";
    TraceCapture t;
    EXPECT_EQ(OpenDatabase("broken.omt"), nullptr);
    EXPECT_EQ(LevelDatabaseCount(), 0u);
    EXPECT_FALSE(t.lines().empty());
}

TEST_F(DataBases, closingAnUnknownNameChangesNothing)
{
    OpenDatabase("level1a.omt");
    TraceCapture t;
    CloseDatabase("other.omt");
    CloseDatabase(nullptr);
    EXPECT_EQ(LevelDatabaseCount(), 1u);
    EXPECT_TRUE(t.lines().empty());
}

TEST_F(DataBases, closeByNameTracesTellsTheBroadcasterAndFrees)
{
    // The listener lives on the stack, so it must be taken off the broadcaster before the test
    // ends.
    DeletedCounter listener;
    OMediaDataBase::get_database_broadcaster()->add_listener(&listener);
    OpenDatabase("level1a.omt");
    OpenDatabase("objects.omt");
    TraceCapture t;
    CloseDatabase("OBJECTS.omt");
    EXPECT_TRUE(t.contains("Closing DB:objects.omt"));
    // One message for the database closed by name, then a second when CloseAllDatabases closes the
    // remaining one; the total of 2 shows that neither is announced twice.
    EXPECT_EQ(listener.count, 1);
    ASSERT_EQ(LevelDatabaseCount(), 1u);
    EXPECT_STREQ(GetDatabaseName(0), "level1a.omt");
    CloseAllDatabases();
    EXPECT_EQ(listener.count, 2);
    OMediaDataBase::get_database_broadcaster()->remove_listener(&listener);
}

// The names are opened against alphabetical order, so the trace shows that closing follows the
// order of opening and not the names.
TEST_F(DataBases, closeAllGoesFirstToLast)
{
    OpenDatabase("objects.omt");
    OpenDatabase("level1a.omt");
    TraceCapture t;
    CloseAllDatabases();
    int first = t.find("Closing DB:objects.omt");
    int second = t.find("Closing DB:level1a.omt");
    ASSERT_GE(first, 0);
    EXPECT_GT(second, first);
}

TEST_F(DataBases, namesThatLeaveTheFolderOrOverflowTheRecordAreRefused)
{
    // The file has to exist: otherwise the null for "..\escape.omt" could come from a missing file
    // and not from the refused name.
    std::ofstream("escape.omt") << "x";  // beside omt, reachable only through ".."
    const char* names[] = {"..\\escape.omt", "../escape.omt", "sub\\..\\..\\escape.omt", "\\etc\\passwd", "/etc/passwd",
                           "c:\\x.omt", ""};
    for (const char* n : names)
        EXPECT_EQ(OpenDatabase(n), nullptr) << n;
    // The record holds 100 chars including the terminator, so 99 is the longest name that fits and
    // 100 is the first length refused.
    std::string longName(100, 'a');
    EXPECT_EQ(OpenDatabase(longName.c_str()), nullptr);
    EXPECT_EQ(OpenDatabase(nullptr), nullptr);
    EXPECT_EQ(LevelDatabaseCount(), 0u);
}

TEST_F(DataBases, streamAndDatabasePrimitives)
{
    OMediaFileStream* missing = InitFileStream("omt\\nothere.omt");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->isopen());
    EXPECT_EQ(InitDatabase(missing), nullptr);
    UnInitFileStream(missing);
    UnInitFileStream(nullptr);
    UnInitDatabase(nullptr);
    EXPECT_EQ(InitDatabase(nullptr), nullptr);

    OMediaFileStream* s = InitFileStream("OMT\\Level1A.omt");  // case-blind resolution
    ASSERT_TRUE(s->isopen());
    OMediaDataBase* db = InitDatabase(s);
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(db->object_exists(ommt_Canvas, 1));
    // The database reads through the stream, so it is deleted first and the stream after it.
    UnInitDatabase(db);
    UnInitFileStream(s);
}

// The omt_Ref holds its own reference to the canvas, so closing the database drops the database's
// share but not the picture still in use.
TEST_F(DataBases, aCanvasStillShownOutlivesItsDatabase)
{
    omt_Ref<OMediaCanvas> shown = OpenDatabase("level1a.omt")->get_canvas(1);
    CloseAllDatabases();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->get_width(), 2);
}

TEST_F(DataBases, aLevelChangeToTheSameDatabaseDoesNotDecodeItsPicturesAgain)
{
    OMediaDataBase* db = OpenDatabase("level1a.omt");
    ASSERT_NE(db, nullptr);
    ASSERT_NE(db->get_canvas(1), nullptr);
    // Reading the pixels forces the decode; getting the canvas alone does not. Closing then moves
    // the decoded picture to the store, count 1, and the next get_canvas takes it out again, count
    // 0.
    ASSERT_NE(std::as_const(*db->get_canvas(1)).pixels(), nullptr);  // shown: decoded
    CloseAllDatabases();
    EXPECT_EQ(OMediaPictureStore::count(), 1u);
    db = OpenDatabase("LEVEL1A.omt");
    ASSERT_NE(db, nullptr);
    OMediaCanvas* again = db->get_canvas(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->get_width(), 2);
    EXPECT_FALSE(again->pixels_pending());  // the kept pixels, not a PNG to decode
    EXPECT_EQ(OMediaPictureStore::count(), 0u);
}

TEST_F(DataBases, typeRegistrationSetsTheCache)
{
    InitDatabaseTypes();
    EXPECT_EQ(OMediaDataBase::get_cache_size(), 32000000u);
    for (omt_FourCC t : {ommt_Shape, ommt_Material, ommt_Canvas, ommt_Sound})
        EXPECT_TRUE(OMediaDataBase::is_registered(t));
}
