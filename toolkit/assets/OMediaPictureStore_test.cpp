/*
 * Tests the picture store with one-pixel pictures and made-up keys, so no archive or PNG is
 * needed. The store is static and outlives each test, so every test begins with clear(). That call
 * does not reset the archive counts, so a test that opens an archive must also close it as often.
 */
#include "toolkit/assets/OMediaPictureStore.h"

#include <gtest/gtest.h>

namespace {
// Archive size, path and payload size are fixed, so two of these keys differ only in what the
// caller passes.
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

omt_Ref<OMediaCanvas> OnePixelCanvas(uint8_t red)
{
    auto c = omt_MakeRef<OMediaCanvas>();
    c->adopt_pixels(1, 1, std::vector<uint8_t>(OnePixel(red).pixels));
    return c;
}
}  // namespace

TEST(OMediaPictureStore, aPictureIsTakenOnceAndOnlyUnderItsWholeKey)
{
    OMediaPictureStore::clear();
    OMediaPictureStore::put(KeyOf("omt\\a.omt", 7), OnePixel(9));
    OMediaPictureStore::Picture out;
    // Each of the three misses differs from the stored key in one field. They must also leave the
    // picture in place, or the take after them would fail.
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
    // The count for a goes to 2 and b has none, so the drop removes b's picture and leaves one of
    // 1 * 1 * 4 = 4 bytes.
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

TEST(OMediaPictureStore, filePicturesAreSharedAndLastWhileAskedForBetweenDrops)
{
    OMediaPictureStore::clear();
    const std::string bytes = "one picture's file";
    const OMediaPictureStore::Key key = OMediaPictureStore::file_key("png/a.png", bytes.data(), bytes.size());
    // Keys have only operator<, so they count as different when either sorts before the other,
    // which is how std::map tells them apart.
    auto differ = [](const OMediaPictureStore::Key& a, const OMediaPictureStore::Key& b) { return a < b || b < a; };
    std::string changed = bytes;
    changed[0] = 'O';  // the same file written again with other bytes of the same size
    EXPECT_TRUE(differ(key, OMediaPictureStore::file_key("png/a.png", changed.data(), changed.size())));
    EXPECT_TRUE(differ(key, OMediaPictureStore::file_key("png/b.png", bytes.data(), bytes.size())));
    EXPECT_FALSE(differ(key, OMediaPictureStore::file_key("png/a.png", bytes.data(), bytes.size())));

    EXPECT_FALSE(OMediaPictureStore::find_file(key));
    const omt_Ref<OMediaCanvas> kept = OnePixelCanvas(5);
    OMediaPictureStore::keep_file(key, kept);
    // Asked for twice: both times the same picture, and it stays.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(OMediaPictureStore::find_file(key).get(), kept.get());
    EXPECT_EQ(OMediaPictureStore::file_count(), 1u);
    EXPECT_EQ(OMediaPictureStore::count(), 0u);  // not a database's picture to take

    OMediaPictureStore::drop_unclaimed();  // asked for since the last drop: kept
    ASSERT_TRUE(OMediaPictureStore::find_file(key));
    // The find above set the used flag again, so this drop only clears it and the next one removes
    // the canvas.
    OMediaPictureStore::drop_unclaimed();
    OMediaPictureStore::drop_unclaimed();  // not asked for since: dropped
    EXPECT_FALSE(OMediaPictureStore::find_file(key));
    EXPECT_EQ(OMediaPictureStore::file_count(), 0u);

    // The flag is freshly set here, which shows that clear() removes file canvases whether or not
    // they were asked for.
    OMediaPictureStore::keep_file(key, OnePixelCanvas(6));
    OMediaPictureStore::clear();
    EXPECT_EQ(OMediaPictureStore::file_count(), 0u);
}
