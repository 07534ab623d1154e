#include "toolkit/assets/OMediaPictureStore.h"

#include <gtest/gtest.h>

namespace {
OMediaPictureStore::Key KeyOf(const std::string& archive, uint32_t crc)
{
    OMediaPictureStore::Key k;
    k.archive = archive;
    k.archiveSize = 100;
    k.path = "Canv/1.png";
    k.crc = crc;
    k.size = 20;
    return k;
}

OMediaPictureStore::Picture OnePixel(uint8_t red)
{
    OMediaPictureStore::Picture p;
    p.width = p.height = 1;
    p.pixels = {red, 0, 0, 255};
    return p;
}
}  // namespace

TEST(OMediaPictureStore, aPictureIsTakenOnceAndOnlyUnderItsWholeKey)
{
    OMediaPictureStore::clear();
    OMediaPictureStore::put(KeyOf("omt\\a.omt", 7), OnePixel(9));
    OMediaPictureStore::Picture out;
    EXPECT_FALSE(OMediaPictureStore::take(KeyOf("omt\\a.omt", 8), out));
    EXPECT_FALSE(OMediaPictureStore::take(KeyOf("omt\\b.omt", 7), out));
    OMediaPictureStore::Key otherSize = KeyOf("omt\\a.omt", 7);
    otherSize.archiveSize = 101;
    EXPECT_FALSE(OMediaPictureStore::take(otherSize, out));
    ASSERT_TRUE(OMediaPictureStore::take(KeyOf("omt\\a.omt", 7), out));
    EXPECT_EQ(out.pixels, OnePixel(9).pixels);
    EXPECT_FALSE(OMediaPictureStore::take(KeyOf("omt\\a.omt", 7), out));
    EXPECT_EQ(OMediaPictureStore::count(), 0u);
}

TEST(OMediaPictureStore, dropUnclaimedKeepsOnlyArchivesSomeDatabaseHolds)
{
    OMediaPictureStore::clear();
    OMediaPictureStore::put(KeyOf("omt\\a.omt", 1), OnePixel(1));
    OMediaPictureStore::put(KeyOf("omt\\b.omt", 2), OnePixel(2));
    OMediaPictureStore::archive_opened("omt\\a.omt");
    OMediaPictureStore::archive_opened("omt\\a.omt");
    OMediaPictureStore::drop_unclaimed();
    OMediaPictureStore::Picture out;
    EXPECT_FALSE(OMediaPictureStore::take(KeyOf("omt\\b.omt", 2), out));
    EXPECT_EQ(OMediaPictureStore::count(), 1u);
    EXPECT_EQ(OMediaPictureStore::bytes(), 4u);

    // Two databases on one file: the first to close leaves the other's claim.
    OMediaPictureStore::archive_closed("omt\\a.omt");
    OMediaPictureStore::drop_unclaimed();
    EXPECT_EQ(OMediaPictureStore::count(), 1u);
    OMediaPictureStore::archive_closed("omt\\a.omt");
    OMediaPictureStore::archive_closed("omt\\a.omt");  // one close too many changes nothing
    OMediaPictureStore::drop_unclaimed();
    EXPECT_EQ(OMediaPictureStore::count(), 0u);
}
