/*
 * Tests the value encoding on memory streams, then path look-up and file streams on real folders
 * under the system's temporary directory. Each folder test makes its own folder and removes it at
 * the end. The file also defines fsync for the whole program, so that one test can see which
 * folders were synced. Path tests create names in one case and ask for them in another, so they
 * need a file system that tells case apart.
 */
#include "toolkit/io/OMediaClassStreamer.h"
#include "toolkit/io/OMediaFileStream.h"
#include "toolkit/io/OMediaStreamOperators.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The smallest object that streams itself; both methods must name the fields in the same order,
// since the stream stores no names or types.
struct Record : OMediaClassStreamer {
    int32_t a = 0;
    float b = 0;
    std::string c;
    void write_class(OMediaStreamOperators& s) override { s << a << b << c; }
    void read_class(OMediaStreamOperators& s) override { s >> a >> b >> c; }
};

// What fsync was asked to sync while a test records: the folders among the files.
bool sRecordSyncs = false;
std::vector<std::string> sSyncedFolders;
}  // namespace

// Every fsync of this program comes here first and then does the real one.
extern "C" int fsync(int fd)
{
    struct stat st;
    // Files are filtered out here, so the sync of the temporary file itself is not recorded.
    if (sRecordSyncs && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        char path[4096];
        // readlink adds no terminator, so the string below is built from the returned length.
        const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
        sSyncedFolders.push_back(n > 0 ? std::string(path, size_t(n)) : std::string("?"));
    }
    // The raw system call is needed because calling fsync here would call this function again.
    return int(syscall(SYS_fsync, fd));
}

namespace {
fs::path freshDir(const char* name)
{
    // The process id keeps test programs running side by side out of each other's folders.
    fs::path d = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()));
    // Clears what an aborted run with the same id may have left.
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}
}  // namespace

TEST(StreamOperators, everyTypeRoundTripsIncludingExtremes)
{
    OMediaMemStream s;
    s << std::numeric_limits<int32_t>::min() << std::numeric_limits<int32_t>::max() << uint32_t(0xDEADBEEF)
      << long(-7) << int16_t(-32768) << uint16_t(65535) << -0.0f << 3.4e38f << std::numeric_limits<float>::infinity()
      << "" << std::string(1000, 'x') << "caf\xC3\xA9";
    Record r;
    r.a = 42;
    r.b = -1.25f;
    r.c = "tag";
    // An object adds no header of its own: its fields simply follow the texts.
    s << r;

    s.setposition(0);
    int32_t i1, i2;
    uint32_t u;
    long l;
    int16_t sh;
    uint16_t us;
    float f1, f2, f3;
    std::string t1, t2, t3;
    Record back;
    // The reads must repeat the order and types of the writes, as the bytes carry no type marks.
    s >> i1 >> i2 >> u >> l >> sh >> us >> f1 >> f2 >> f3 >> t1 >> t2 >> t3 >> back;
    ASSERT_TRUE(s.good());
    EXPECT_EQ(i1, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(i2, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(u, 0xDEADBEEFu);
    EXPECT_EQ(l, -7);
    EXPECT_EQ(sh, -32768);
    EXPECT_EQ(us, 65535);
    // -0.0f compares equal to 0.0f, so only the sign bit can tell them apart.
    EXPECT_TRUE(std::signbit(f1));
    EXPECT_EQ(f2, 3.4e38f);
    EXPECT_EQ(f3, std::numeric_limits<float>::infinity());
    EXPECT_EQ(t1, "");
    EXPECT_EQ(t2, std::string(1000, 'x'));
    EXPECT_EQ(t3, "caf\xC3\xA9");
    EXPECT_EQ(back.a, 42);
    EXPECT_EQ(back.b, -1.25f);
    EXPECT_EQ(back.c, "tag");
    // Nothing left over proves that each read took as many bytes as its write had produced.
    EXPECT_EQ(s.bytes_left(), 0u);
}

TEST(StreamOperators, encodingIsLittleEndianWithCountedTexts)
{
    OMediaMemStream s;
    s << int32_t(0x01020304) << int16_t(0x0506) << 1.0f << "ab";
    // In order: the int, the short, 1.0f as 0x3F800000 with its low byte first, then the count 2
    // and the letters without a terminator.
    const unsigned char expect[] = {4, 3, 2, 1, 6, 5, 0, 0, 0x80, 0x3F, 2, 0, 0, 0, 'a', 'b'};
    ASSERT_EQ(s.data().size(), sizeof expect);
    EXPECT_EQ(std::memcmp(s.data().data(), expect, sizeof expect), 0);
}

TEST(StreamOperators, aTruncatedInputFailsAtEveryCutAndYieldsZeroes)
{
    OMediaMemStream full;
    full << int32_t(-5) << int16_t(9) << 2.5f << "hello";
    const std::string& bytes = full.data();
    // The full data is 4 + 2 + 4 + 4 + 5 = 19 bytes, so the cuts run from 0 to 18 and each one
    // leaves some value incomplete.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        OMediaMemStream s(bytes.data(), cut);
        // The starting values are not zero or empty, so the checks prove that the failed reads
        // wrote to them.
        int32_t i = 1;
        int16_t sh = 1;
        float f = 1;
        std::string t = "old";
        s >> i >> sh >> f >> t;
        EXPECT_TRUE(s.failed()) << "cut at " << cut;
        EXPECT_EQ(t, "") << "cut at " << cut;
        if (cut < 4) {
            EXPECT_EQ(i, 0);
        }
        // The float occupies bytes 6 to 9, so any cut below 10 loses at least part of it.
        if (cut < 10) {
            EXPECT_EQ(f, 0.0f);
        }
    }
}

TEST(StreamOperators, failureIsStickyUntilCleared)
{
    OMediaMemStream s;
    s << int16_t(1);
    s.setposition(0);
    int32_t v = 9;
    s >> v;  // needs 4, has 2
    EXPECT_TRUE(s.failed());
    int16_t w = 9;
    s.setposition(0);
    s >> w;  // would succeed, but the stream already failed
    // The failed stream sets the value to 0 without looking at the two bytes that are there.
    EXPECT_EQ(w, 0);
    s.clear_error();
    // Clearing the error does not move the position, so a retry has to seek to where it wants to
    // read.
    s.setposition(0);
    s >> w;
    EXPECT_TRUE(s.good());
    EXPECT_EQ(w, 1);
}

TEST(StreamOperators, textCountsBeyondTheCapOrTheDataFailWithoutAllocating)
{
    struct Case {
        uint32_t count;
        size_t payload;
    } cases[] = {
        {0xFFFFFFFFu, 0},
        {OMediaStreamOperators::kMaxTextBytes + 1, OMediaStreamOperators::kMaxTextBytes + 1},
        {10, 3},
    };
    // The first count breaks both limits. The second has all its bytes present, so only the cap
    // can refuse it. The third is under the cap but promises 10 bytes where 3 are left.
    for (const Case& c : cases) {
        OMediaMemStream s;
        s << c.count;
        std::string pad(c.payload, 'z');
        // Written raw, because operator<< would put a second count in front.
        s.write_bytes(pad.data(), pad.size());
        s.setposition(0);
        std::string t;
        s >> t;
        EXPECT_TRUE(s.failed()) << c.count;
        EXPECT_TRUE(t.empty());
    }
}

TEST(StreamOperators, fixedFieldTextIsCutToTheFieldAndTheRestSkipped)
{
    OMediaMemStream s;
    s << "abcdefghij" << int32_t(77) << "xy";
    s.setposition(0);
    // Room for four characters and the terminator, so six of the ten letters must be skipped.
    char small[5];
    int32_t after = 0;
    ASSERT_TRUE(s.read_text(small, sizeof small));
    EXPECT_STREQ(small, "abcd");
    s >> after;
    // Reading 77 shows that the skip ended exactly at the next value.
    EXPECT_EQ(after, 77);
    char big[100];
    ASSERT_TRUE(s.read_text(big, sizeof big));
    EXPECT_STREQ(big, "xy");
    // The count itself cannot be read here, and the field must still be emptied of the old "xy".
    EXPECT_FALSE(s.read_text(big, sizeof big));  // nothing left
    EXPECT_STREQ(big, "");
}

TEST(FilePath, backslashesAndMixedCaseFindTheFile)
{
    fs::path dir = freshDir("tp-path");
    fs::create_directories(dir / "omt" / "Sub");
    // The file's name is all lower case, while the cases below ask for it in other spellings.
    std::ofstream(dir / "omt" / "Sub" / "icons.omt") << "x";
    std::ofstream(dir / "omt" / "Exact.omt") << "y";

    std::string base = dir.string() + "/";
    // Here `game` is the path as asked for and `real` the expected result. The list covers a
    // missing last part, folders and file in the wrong case, an exact match, a wrong folder with
    // an exact file, and a missing folder whose remaining parts are kept as given.
    struct Case {
        std::string game;
        std::string real;
    } cases[] = {
        {base + "omt\\Icons.omt", base + "omt/Icons.omt"},  // not there: kept as given
        {base + "OMT\\sub\\ICONS.omt", base + "omt/Sub/icons.omt"},
        {base + "omt/Sub/icons.omt", base + "omt/Sub/icons.omt"},
        {base + "Omt\\Exact.omt", base + "omt/Exact.omt"},
        {base + "missing\\file.omt", base + "missing/file.omt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OMediaFilePath(c.game).resolved(), c.real) << c.game;
    EXPECT_TRUE(OMediaFilePath(base + "OMT\\SUB\\Icons.OMT").exists());
    EXPECT_FALSE(OMediaFilePath(base + "omt\\nothing.omt").exists());
    fs::remove_all(dir);
}

TEST(FilePath, relativePathsResolveFromTheWorkingFolder)
{
    fs::path dir = freshDir("tp-rel");
    fs::create_directories(dir / "Gam");
    std::ofstream(dir / "Gam" / "Level5A.gam") << "z";
    // The working folder belongs to the whole process, so it is restored before the folder is
    // deleted and before other tests run.
    auto old = fs::current_path();
    fs::current_path(dir);
    // The result stays relative: the first part is looked up in "." but no "./" is put in front.
    EXPECT_EQ(OMediaFilePath("gam\\level5a.gam").resolved(), "Gam/Level5A.gam");
    fs::current_path(old);
    fs::remove_all(dir);
}

TEST(FileStream, writesReadsAndReusesAFileThatDiffersInCase)
{
    fs::path dir = freshDir("tp-file");
    std::ofstream(dir / "Save.TSK") << "old";
    // Asks for "save.tsk" while the disk holds "Save.TSK".
    std::string game = dir.string() + "/save.tsk";
    {
        OMediaFileStream out(game);
        ASSERT_TRUE(out.open(omt_FileMode::Write));
        out << int32_t(12) << "slot";
        EXPECT_TRUE(out.close());
    }
    // Writing must have gone into the existing file; a second one in lower case would show up
    // here.
    EXPECT_FALSE(fs::exists(dir / "save.tsk"));
    OMediaFileStream in(game);
    ASSERT_TRUE(in.fileexists());
    ASSERT_TRUE(in.open());
    int32_t v = 0;
    std::string t;
    in >> v >> t;
    EXPECT_TRUE(in.good());
    EXPECT_EQ(v, 12);
    EXPECT_EQ(t, "slot");
    in >> v;
    // Both values have been consumed, so a further read meets the end of the file and fails the
    // stream.
    EXPECT_TRUE(in.failed());
    in.close();
    fs::remove_all(dir);
}

TEST(FileStream, positionAndSizeFollowWritesReadsAndSeeks)
{
    fs::path dir = freshDir("tp-pos");
    const std::string game = (dir / "p.bin").string();
    {
        OMediaFileStream out(game);
        ASSERT_TRUE(out.open(omt_FileMode::Write));
        EXPECT_EQ(out.getposition(), 0u);
        EXPECT_EQ(out.write_bytes("0123456789", 10), 10u);
        EXPECT_EQ(out.getposition(), 10u);
        EXPECT_EQ(out.getsize(), 10u);
        EXPECT_TRUE(out.close());
    }
    OMediaFileStream f(game);
    // ReadWrite opens the file without truncating it, so the size starts at the 10 bytes written
    // above.
    ASSERT_TRUE(f.open(omt_FileMode::ReadWrite));
    EXPECT_EQ(f.getposition(), 0u);
    EXPECT_EQ(f.getsize(), 10u);
    ASSERT_TRUE(f.setposition(4));
    EXPECT_EQ(f.getposition(), 4u);
    EXPECT_EQ(f.write_bytes("ab", 2), 2u);
    EXPECT_EQ(f.getposition(), 6u);
    // The write ended at 6, inside the file, so the size does not change.
    EXPECT_EQ(f.getsize(), 10u);
    // This seek also separates the write before it from the read after it, as C demands on a file
    // open for both.
    ASSERT_TRUE(f.setposition(7));
    char got[8] = {};
    EXPECT_EQ(f.read_bytes(got, 8), 3u);  // only three are left
    EXPECT_EQ(std::string(got, 3), "789");
    EXPECT_EQ(f.getposition(), 10u);
    EXPECT_FALSE(f.setposition(11));  // past the end: refused, the position stays
    EXPECT_EQ(f.getposition(), 10u);
    // Already at 10, but the seek is still needed to turn from reading to writing.
    ASSERT_TRUE(f.setposition(10));
    EXPECT_EQ(f.write_bytes("XYZW", 4), 4u);
    EXPECT_EQ(f.getposition(), 14u);
    EXPECT_EQ(f.getsize(), 14u);
    EXPECT_TRUE(f.close());
    std::ifstream in(game, std::ios::binary);
    // "ab" replaced "45" at position 4 and "XYZW" was added at 10, so all the buffered writes
    // landed where the tracked position said.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "0123ab6789XYZW");
    fs::remove_all(dir);
}

TEST(FileStream, safeReplaceKeepsTheOldFileUntilTheNewOneIsComplete)
{
    fs::path dir = freshDir("tp-safe");
    std::string game = dir.string() + "/TobinGame1.tsk";
    {
        OMediaFileStream out(game);
        ASSERT_TRUE(out.open(omt_FileMode::SafeReplace));
        out << int32_t(1);
        // This commit creates the file with the value 1, the old content for the second save.
        ASSERT_TRUE(out.close());
    }
    {
        OMediaFileStream out(game);
        ASSERT_TRUE(out.open(omt_FileMode::SafeReplace));
        out << int32_t(2);
        // destroyed without close: an interrupted save
    }
    OMediaFileStream in(game);
    ASSERT_TRUE(in.open());
    int32_t v = 0;
    in >> v;
    // The destructor discarded the second save, so the 1 of the first is still there.
    EXPECT_EQ(v, 1);
    in.close();
    size_t files = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1u);  // no temporary left behind
    fs::remove_all(dir);
}

TEST(FileStream, safeReplaceSyncsTheFolderAfterTheRename)
{
    fs::path dir = freshDir("tp-syncdir");
    const std::string game = dir.string() + "/TobinGame2.tsk";
    sSyncedFolders.clear();
    // Recording is on only around the save, so that syncs of other tests do not get into the list.
    sRecordSyncs = true;
    {
        OMediaFileStream out(game);
        ASSERT_TRUE(out.open(omt_FileMode::SafeReplace));
        out << int32_t(1);
        ASSERT_TRUE(out.close());
    }
    sRecordSyncs = false;
    // Exactly one folder sync is expected. The recorded path comes from /proc with links resolved,
    // so the expected one is made canonical too.
    EXPECT_EQ(sSyncedFolders, std::vector<std::string>{fs::canonical(dir).string()});
    fs::remove_all(dir);
}

TEST(FileStream, onlyTheUnfinishedReplacementsOfTheFileAreRemoved)
{
    fs::path dir = freshDir("tp-unfinished");
    const std::string game = dir.string() + "/TobinGame3.tsk";
    {
        // A save killed before its close leaves its temporary file.
        auto* out = new OMediaFileStream(game);
        ASSERT_TRUE(out->open(omt_FileMode::SafeReplace));
        *out << int32_t(1);
        // Flushes all open output streams, so the temporary file has its bytes on disk as it might
        // after a kill.
        ASSERT_EQ(std::fflush(nullptr), 0);
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        // Only the temporary file exists at this point: the target's name appears with the rename
        // in close().
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].rfind("TobinGame3.tsk.tmp-", 0), 0u) << names[0];
        // The copy stands in for the leftover, because the destructor below deletes the real
        // temporary file.
        fs::copy_file(dir / names[0], dir / "TobinGame3.tsk.tmp-Ab12Cd");
        delete out;  // nothing committed
    }
    // The second name differs in case throughout, since an earlier save may have used another
    // spelling.
    const char* removed[] = {"TobinGame3.tsk.tmp-Ab12Cd", "tobingame3.TSK.tmp-zz9Q0a"};
    // Each name misses the pattern in one way: the target itself, a suffix of five, a suffix of
    // seven, a character that is no letter or digit, no suffix, another file, an extra leading
    // letter, and another mark.
    const char* kept[] = {"TobinGame3.tsk",           "TobinGame3.tsk.tmp-Ab12C",  "TobinGame3.tsk.tmp-Ab12Cd7",
                          "TobinGame3.tsk.tmp-Ab1_Cd", "TobinGame3.tsk.tmp",         "TobinGame4.tsk.tmp-Ab12Cd",
                          "xTobinGame3.tsk.tmp-Ab12Cd", "TobinGame3.tsk.bak-Ab12Cd"};
    for (const char* name : removed)
        std::ofstream((dir / name).string()) << "x";
    for (const char* name : kept)
        std::ofstream((dir / name).string()) << "x";
    // "Folder" and "Linked" are six letters, so both names pass the name test and only the check
    // for a regular file keeps them.
    fs::create_directory(dir / "TobinGame3.tsk.tmp-Folder");
    fs::create_symlink(dir / "TobinGame3.tsk", dir / "TobinGame3.tsk.tmp-Linked");

    EXPECT_EQ(OMediaFileStream::remove_unfinished_replacements(game), 2);
    for (const char* name : removed)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const char* name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / "TobinGame3.tsk.tmp-Folder"));
    EXPECT_TRUE(fs::is_symlink(dir / "TobinGame3.tsk.tmp-Linked"));
    // A target that does not exist is no error: its folder is scanned and nothing matches.
    EXPECT_EQ(OMediaFileStream::remove_unfinished_replacements(dir.string() + "/Nothing.tsk"), 0);
    // The folder cannot be opened, which ends the scan before it starts and gives 0 instead of an
    // exception.
    EXPECT_EQ(OMediaFileStream::remove_unfinished_replacements("/nonexistent-folder/TobinGame3.tsk"), 0);
    fs::remove_all(dir);
}

TEST(FileStream, safeReplaceGivesTheFileTheModeOfAnOrdinaryFile)
{
    fs::path dir = freshDir("tp-mode");
    std::string game = dir.string() + "/NewGame.tsk";
    {
        OMediaFileStream out(game);
        ASSERT_TRUE(out.open(omt_FileMode::SafeReplace));
        out << int32_t(1);
        ASSERT_TRUE(out.close());
    }
    mode_t mask = umask(0);
    umask(mask);
    // mkstemp alone would leave the file readable by its owner only. With a mask of 022 the
    // expected mode is 0644.
    EXPECT_EQ(fs::status(game).permissions(), fs::perms(0666 & ~mask));

    // Set to a mode that the usual mask of 022 would not produce, so that it can only have come
    // from the old file.
    fs::permissions(game, fs::perms(0640));
    {
        OMediaFileStream out(game);
        ASSERT_TRUE(out.open(omt_FileMode::SafeReplace));
        out << int32_t(2);
        ASSERT_TRUE(out.close());
    }
    EXPECT_EQ(fs::status(game).permissions(), fs::perms(0640));  // a replacement keeps the old mode
    fs::remove_all(dir);
}

TEST(FileStream, missingFileDoesNotOpen)
{
    OMediaFileStream in("/nonexistent-folder\\nothing.gam");
    EXPECT_FALSE(in.fileexists());
    // The stream stays without a file, yet reading from it is allowed: it gets 0 bytes, fails and
    // sets the value to 0.
    EXPECT_FALSE(in.open());
    int32_t v = 5;
    in >> v;
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(v, 0);
}
