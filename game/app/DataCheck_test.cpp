/*
 * Checks the data check against real folders built under the system's temporary directory. Each
 * test fills a DataFolder with some of the entries, runs the functions on its path and compares
 * the missing names or the text. The cases cover absent entries, entries of the wrong kind,
 * unreadable ones, and what reaches standard error.
 */
#include "game/app/DataCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// A program folder holding the chosen entries of the data.
class DataFolder {
public:
    // The process id keeps test processes that run at once apart. Within one process each
    // DataFolder has the same path, so two must not be alive together.
    DataFolder() : mDir(fs::temp_directory_path() / ("tp-datacheck-" + std::to_string(getpid())))
    {
        // Leftovers of a run that ended early under the same process id would otherwise count as
        // present data.
        fs::remove_all(mDir);
        fs::create_directories(mDir);
    }
    ~DataFolder() { fs::remove_all(mDir); }
    void file(const char* name) { std::ofstream((mDir / name).string()) << "OMT"; }
    void folder(const char* name) { fs::create_directories(mDir / name); }
    std::string dir() const { return mDir.string(); }

private:
    fs::path mDir;
};

// Joins the names in the order given, so comparing the result also checks the table order.
std::string names(const std::vector<const RequiredDataEntry*>& missing)
{
    std::string out;
    for (const RequiredDataEntry* e : missing)
        out += std::string(out.empty() ? "" : " ") + e->name;
    return out;
}
}  // namespace

TEST(DataCheck, theRequiredDataIsTheFontsTheDatabasesAndTheLevels)
{
    ASSERT_EQ(std::size(kRequiredData), 3u);
    EXPECT_STREQ(kRequiredData[0].name, "alpha.omt");
    EXPECT_FALSE(kRequiredData[0].folder);
    EXPECT_STREQ(kRequiredData[1].name, "omt");
    EXPECT_TRUE(kRequiredData[1].folder);
    EXPECT_STREQ(kRequiredData[2].name, "gam");
    EXPECT_TRUE(kRequiredData[2].folder);
}

TEST(DataCheck, eachEntryThatIsAbsentOrOfTheWrongKindIsMissing)
{
    struct Case {
        bool alpha, omt, gam;
        bool swapped;  // alpha.omt a folder, omt and gam files
        const char* missing;
    } cases[] = {
        {true, true, true, false, ""},
        {false, false, false, false, "alpha.omt omt gam"},
        {true, true, false, false, "gam"},
        {false, true, true, false, "alpha.omt"},
        {true, false, true, false, "omt"},
        {true, true, true, true, "alpha.omt omt gam"},
    };
    // The flags choose which entries exist, and swapped gives each of them the wrong kind. In the
    // last row all three names exist, yet alpha.omt is a folder and omt and gam are files, so all
    // three are reported.
    for (const Case& c : cases) {
        DataFolder d;
        auto make = [&](const char* name, bool asFolder) { asFolder ? d.folder(name) : d.file(name); };
        if (c.alpha)
            make("alpha.omt", c.swapped);
        if (c.omt)
            make("omt", !c.swapped);
        if (c.gam)
            make("gam", !c.swapped);
        EXPECT_EQ(names(MissingData(d.dir())), c.missing) << c.alpha << c.omt << c.gam << c.swapped;
        // A folder that already ends in a slash must give the same answer.
        EXPECT_EQ(names(MissingData(d.dir() + "/")), c.missing);
    }
}

TEST(DataCheck, anEntryThatIsThereButCannotBeReadIsMissing)
{
    DataFolder d;
    d.folder("omt");
    d.folder("gam");
    // stat follows the link and fails because its target does not exist.
    fs::create_symlink(d.dir() + "/nowhere", d.dir() + "/alpha.omt");
    EXPECT_EQ(names(MissingData(d.dir())), "alpha.omt");  // a link to nothing
    fs::remove(d.dir() + "/alpha.omt");
    // Here stat succeeds, and it is the test for a regular file that refuses the entry.
    ASSERT_EQ(mkfifo((d.dir() + "/alpha.omt").c_str(), 0600), 0);
    EXPECT_EQ(names(MissingData(d.dir())), "alpha.omt");  // no file to read from
    if (geteuid() != 0) {  // root reads whatever the modes say
        fs::remove(d.dir() + "/alpha.omt");
        d.file("alpha.omt");
        // With mode 0 stat still succeeds, since it needs no permission on the entry itself; open
        // and opendir are what fail.
        chmod((d.dir() + "/alpha.omt").c_str(), 0);
        chmod((d.dir() + "/gam").c_str(), 0);
        EXPECT_EQ(names(MissingData(d.dir())), "alpha.omt gam");
        // Restores access so that the destructor's remove_all can list the folder.
        chmod((d.dir() + "/gam").c_str(), 0700);
    }
}

TEST(DataCheck, theMessageNamesWhatIsMissingWhereAndHowToMakeIt)
{
    DataFolder d;
    d.file("alpha.omt");
    const std::string text = MissingDataMessage(d.dir(), MissingData(d.dir()));
    EXPECT_NE(text.find(d.dir()), std::string::npos) << text;
    EXPECT_NE(text.find("omt/ (the picture, model and sound databases)"), std::string::npos) << text;
    EXPECT_NE(text.find("gam/ (the level files)"), std::string::npos) << text;
    // An entry that is present must not be named.
    EXPECT_EQ(text.find("alpha.omt"), std::string::npos) << text;
    EXPECT_NE(text.find("scripts/play.sh"), std::string::npos) << text;
    EXPECT_EQ(MissingDataMessage(d.dir(), {}), "");
}

TEST(DataCheck, aReportGoesToStandardErrorOnlyWhenSomethingIsMissing)
{
    // No display: no dialog waits for a click.
    const std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    // The values are copied because unsetenv may invalidate what getenv returned. An unset
    // variable becomes an empty string and is therefore not set again at the end.
    const std::string wayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    DataFolder d;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReportMissingData(d.dir()));
    std::string said = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the start, so the text must open with
    // the title.
    EXPECT_EQ(said.rfind("Tobin Proxium: The game data is missing", 0), 0u) << said;
    EXPECT_NE(said.find("alpha.omt (the fonts)"), std::string::npos) << said;

    d.file("alpha.omt");
    d.folder("omt");
    d.folder("gam");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ReportMissingData(d.dir()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty())
        setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}
