// The folder snapshot tells a run's changes apart: a changed, a gone and a new file each show,
// while the files the caller allows to change, come or go do not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/core/BuildDefaults.h"
#include "tests/driver/FolderSnapshot.h"

namespace fs = std::filesystem;

namespace {
void Write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}
bool Save(const std::string& path) { return path.rfind("save", 0) == 0; }
bool Temporary(const std::string& path) { return path.find(".tmp") != std::string::npos; }
}  // namespace

TEST(FolderSnapshot, namesEachChangedGoneAndNewFileButThoseAllowedToChangeOrGo)
{
    // A folder of this build's own: both builds run their tests side by side.
    const fs::path dir = fs::path(TP_CAPTURE_DIR) / ("snapshot-" + std::to_string(ScreenWidth));
    fs::remove_all(dir);
    Write(dir / "a.txt", "one");
    Write(dir / "sub/b.txt", "two");
    Write(dir / "same.txt", "same");
    Write(dir / "save1", "slot");
    Write(dir / "old.tmp", "left over");
    const tp_test::FolderSnapshot before = tp_test::SnapshotFolder(dir);
    ASSERT_EQ(before.size(), 5u);
    EXPECT_EQ(before.count("sub/b.txt"), 1u);
    EXPECT_EQ(tp_test::FolderChanges(before, before, Save, Temporary), "");

    Write(dir / "a.txt", "One");  // same length, other bytes
    fs::remove(dir / "sub/b.txt");
    Write(dir / "c.txt", "new");
    Write(dir / "save1", "another slot");
    Write(dir / "save2", "a new slot");
    fs::remove(dir / "old.tmp");
    Write(dir / "new.tmp", "may not come");
    const std::string changes = tp_test::FolderChanges(before, tp_test::SnapshotFolder(dir), Save, Temporary);
    EXPECT_EQ(changes, "changed: a.txt\ngone: sub/b.txt\nnew: c.txt\nnew: new.tmp\n");

    fs::remove(dir / "save1");
    EXPECT_NE(tp_test::FolderChanges(before, tp_test::SnapshotFolder(dir), Save, Temporary).find("gone: save1"),
              std::string::npos)
        << "a save may change, not go";
    fs::remove_all(dir);
}
