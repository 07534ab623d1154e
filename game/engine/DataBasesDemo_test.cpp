// Every picture of the demo databases, read the first time and again after a level change:
// the kept pixels are the pixels a fresh decode gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/engine/DataBases.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaPictureStore.h"
#include "toolkit/io/OMediaStreamOperators.h"

namespace fs = std::filesystem;

namespace {
using Pixels = std::map<int32_t, std::vector<uint8_t>>;

// Each canvas is stored as its pixel bytes followed by width and height, so two maps are equal
// only when ids, pixels and sizes agree. The size bytes keep the low 8 bits: a width of 640 is
// stored as 128.
Pixels AllPictures(OMediaDataBase& db)
{
    Pixels out;
    for (const OMediaDBEntry& e : db.entries()) {
        if (e.type != ommt_Canvas)
            continue;
        OMediaCanvas* c = db.get_canvas(e.id);
        // A canvas that cannot be had is left out of the map, so the sizes compared later count
        // only the pictures really read.
        if (!c)
            continue;
        // The const reference picks the const overload of pixels(). The bytes are copied before
        // db_unlock, so the map does not depend on the canvas afterwards.
        const uint8_t* p = std::as_const(*c).pixels();
        std::vector<uint8_t> px(p, p + c->pixel_bytes());
        px.push_back(uint8_t(c->get_width()));
        px.push_back(uint8_t(c->get_height()));
        out[e.id] = std::move(px);
        c->db_unlock();
    }
    return out;
}
}  // namespace

TEST(DemoDatabases, picturesKeptOverALevelChangeAreThePixelsAFreshDecodeGives)
{
    const fs::path dir = fs::path(TP_RUNTIME_DIR) / "omt";
    if (!fs::exists(dir))
        GTEST_SKIP() << "no demo data in " << TP_RUNTIME_DIR;
    const fs::path old = fs::current_path();
    // Database names resolve under "omt\" from the current folder, so the test has to stand in the
    // runtime folder while it opens them.
    fs::current_path(TP_RUNTIME_DIR);
    ResetDatabasesForTest();
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".omt")
            names.push_back(e.path().filename().string());
    size_t pictures = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // A fresh decode from the bytes in memory never meets the store.
        std::ifstream in(dir / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        OMediaMemStream mem(bytes.data(), bytes.size());
        OMediaDataBase fresh(&mem);
        const Pixels decoded = AllPictures(fresh);

        OMediaDataBase* db = OpenDatabase(name.c_str());
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(AllPictures(*db), decoded);
        CloseAllDatabases();
        // OpenDatabase files "Icons.omt" as permanent, which CloseAllDatabases leaves open; both
        // calls are needed to close whichever kind this name was.
        ClosePermanentDatabases();
        EXPECT_EQ(OMediaPictureStore::count(), decoded.size());
        db = OpenDatabase(name.c_str());
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(AllPictures(*db), decoded);
        EXPECT_EQ(OMediaPictureStore::count(), 0u);  // every one taken, none decoded again
        pictures += decoded.size();
        ResetDatabasesForTest();
    }
    // An empty folder would run the loop zero times and pass without comparing anything.
    EXPECT_GT(pictures, 0u);
    fs::current_path(old);
}
