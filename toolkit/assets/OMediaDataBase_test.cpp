/*
 * Builds small archives with the writer, opens them as databases and checks what fetching,
 * walking, closing and reopening give back. Databases opened from memory cover the index, loading
 * and bad input; the picture store and the kept archives come into play with databases opened from
 * a real file. Both of those, like the trace sink and the cache size, are state of the whole
 * process, so the tests that count stored pictures clear the store first and clean up at the end.
 * The last tests leave the database aside and check the text of the index: escaping, malformed
 * lines and material attributes.
 */
#include "toolkit/assets/OMediaDataBase.h"

#include "toolkit/app/OMediaBroadcaster.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DMorphAnimDef.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaOmtIndex.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/core/OMediaTrace.h"
#include "toolkit/io/OMediaStreamOperators.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "toolkit/assets/OMediaPictureStore.h"
#include "toolkit/io/OMediaFileStream.h"

namespace {
// Collects trace lines for as long as it lives. The sink holds a raw pointer to this object, so it
// must not be copied or moved, and two must not overlap: the destructor sets the sink to null and
// does not put an earlier one back.
struct TraceLines {
    std::vector<std::string> lines;
    TraceLines() { omt_SetTraceSink([](void* c, const char* l) { static_cast<TraceLines*>(c)->lines.push_back(l); }, this); }
    ~TraceLines() { omt_SetTraceSink(nullptr, nullptr); }
    // Matches a part of a line, so a test can name the telling words without fixing the whole
    // message.
    bool contains(const std::string& s) const
    {
        for (const auto& l : lines)
            if (l.find(s) != std::string::npos)
                return true;
        return false;
    }
};

std::string SampleArchive()
{
    // The order of the add calls is the stored order that the walk test relies on: material 100
    // comes before 7, although its id is larger.
    OMediaOmtWriter w;
    OMediaCanvas tex(4, 4);
    tex.fill(0xFF00FF00);
    w.add_canvas(800, "a-0lava", tex);
    w.add_canvas(3, "", OMediaCanvas(2, 2));
    OMedia3DMaterial m;
    m.set_color({0.5f, 1, 0, 0});
    m.set_blend(6, 7);
    m.set_light_mode(2);
    m.set_mode_setting(0);
    m.set_flags(2);
    m.set_anim_period(0.25f);
    w.add_material(100, "water", m, 800);
    w.add_material(7, "fogcolor", OMedia3DMaterial());
    OMedia3DShape cube;
    cube.make_cube(10);
    // One material id for each of the cube's six polygons: 0 to 4 get 100 and polygon 5 gets 7, so
    // a shape must resolve two different materials.
    std::vector<int32_t> ids(6, 100);
    ids[5] = 7;
    w.add_shape(0, "floor", cube, &ids);
    w.add_shape(1, "nc bridge", cube, &ids);
    OMediaSound snd;
    snd.set_samples16({1, 2, 3}, 22050);
    w.add_sound(5, "beep", snd);
    return w.write_to_memory();
}

std::unique_ptr<OMediaDataBase> Open(const std::string& bytes)
{
    // The stream dies when this function returns, so the database must have taken what it needs in
    // its constructor; payloads fetched later cannot come from the stream.
    OMediaMemStream s(bytes.data(), bytes.size());
    return std::make_unique<OMediaDataBase>(&s);
}

// An archive with the given index lines and extra files.
std::string WithIndex(const std::string& index, const std::vector<std::pair<std::string, std::string>>& files = {})
{
    OMediaOmtWriter out;
    for (const auto& [path, bytes] : files)
        out.add_file(path, bytes);
    // Entries go in with no bytes of their own. Payloads come from the files argument, so a case
    // can name a path that has none.
    for (const OMediaDBEntry& e : omt_ParseOmtIndex(index))
        out.add_entry(e, {});
    return out.write_to_memory();
}
}  // namespace

TEST(OMediaDataBase, fetchesByIdAndByExactNameWithTheirRecords)
{
    auto db = Open(SampleArchive());
    ASSERT_TRUE(db->is_valid());
    OMediaCanvas* byId = db->get_canvas(800);
    OMediaCanvas* byName = db->get_canvas("a-0lava");
    ASSERT_NE(byId, nullptr);
    // The same pointer, not just equal content: both lookups must end at the one cached object.
    EXPECT_EQ(byId, byName);
    EXPECT_EQ(byId->db_name(), "a-0lava");
    EXPECT_EQ(byId->get_pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(db->get_canvas("A-0LAVA"), nullptr);
    EXPECT_EQ(db->get_canvas(801), nullptr);
    EXPECT_NE(db->get_shape("nc bridge"), nullptr);  // names with spaces survive the index
}

TEST(OMediaDataBase, materialAttributesAndTextureComeBack)
{
    auto db = Open(SampleArchive());
    OMedia3DMaterial* m = db->get_material(100);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->get_color(), OMediaFARGBColor(0.5f, 1, 0, 0));
    EXPECT_EQ(m->get_blend_src(), 6);
    EXPECT_EQ(m->get_blend_dest(), 7);
    EXPECT_EQ(m->get_light_mode(), 2);
    EXPECT_EQ(m->get_mode_setting(), 0);
    EXPECT_EQ(m->get_flags(), 2u);
    EXPECT_FLOAT_EQ(m->get_anim_period(), 0.25f);
    ASSERT_NE(m->get_texture(), nullptr);
    // The texture was resolved through the database's own cache, so fetching canvas 800 directly
    // gives the very object the material holds.
    EXPECT_EQ(m->get_texture(), db->get_canvas(800));
}

TEST(OMediaDataBase, shapesShareTheDatabaseMaterials)
{
    auto db = Open(SampleArchive());
    OMedia3DShape* a = db->get_shape(0);
    OMedia3DShape* b = db->get_shape(1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->polygons()[0].get_material(), b->polygons()[0].get_material());
    EXPECT_EQ(a->polygons()[0].get_material()->db_id(), 100);
    EXPECT_EQ(a->polygons()[5].get_material()->db_name(), "fogcolor");
    EXPECT_GT(a->get_radius(), 0.0f);
    // Six polygons but two distinct materials: the list holds a shared material once.
    EXPECT_EQ(a->get_materials().size(), 2u);
}

TEST(OMediaDataBase, existenceAndWalkFollowStoredOrder)
{
    auto db = Open(SampleArchive());
    EXPECT_TRUE(db->object_exists(ommt_Shape, 1));
    EXPECT_TRUE(db->object_exists(ommt_Material, "fogcolor"));
    EXPECT_FALSE(db->object_exists(ommt_Shape, 2));
    EXPECT_FALSE(db->object_exists(ommt_Sound, "BEEP"));
    EXPECT_EQ(db->count_objects(ommt_Canvas), 2);
    ASSERT_NE(db->get_entry_at(ommt_Material, 0), nullptr);
    EXPECT_EQ(db->get_entry_at(ommt_Material, 0)->id, 100);
    EXPECT_EQ(db->get_entry_at(ommt_Material, 1)->name, "fogcolor");
    EXPECT_EQ(db->get_entry_at(ommt_Material, 2), nullptr);
    // A negative index must answer null like one past the end, and not wrap round when it becomes
    // a container index.
    EXPECT_EQ(db->get_entry_at(ommt_Material, -1), nullptr);
}

TEST(OMediaDataBase, eachFetchRaisesTheUseCountAndUnlockStopsAtZero)
{
    auto db = Open(SampleArchive());
    OMediaSound* s = db->get_sound(5);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->db_use_count(), 1);
    // Fetched just to raise the count; the result is the same object as s.
    db->get_sound("beep");
    EXPECT_EQ(s->db_use_count(), 2);
    s->db_unlock();
    s->db_unlock();
    // One unlock more than there were fetches: the count goes 2, 1, 0 and stays at 0.
    s->db_unlock();
    EXPECT_EQ(s->db_use_count(), 0);
    // The use count is separate from the reference count. At zero the object is still cached,
    // because the database keeps its reference while it is open.
    EXPECT_EQ(s->get_rate(), 22050);
}

TEST(OMediaDataBase, aResourceStillHeldOutlivesItsDatabase)
{
    omt_Ref<OMedia3DShape> kept;
    {
        auto db = Open(SampleArchive());
        kept = db->get_shape(0);
    }
    ASSERT_TRUE(kept);
    // The database has dropped its reference, so the one left is the one held here.
    EXPECT_EQ(kept->refcount(), 1);
    // Its materials and their textures are held through it.
    ASSERT_NE(kept->polygons()[0].get_material(), nullptr);
    EXPECT_EQ(kept->polygons()[0].get_material()->get_texture()->get_width(), 4);
}

namespace {
// An archive with one many-coloured picture (id 1) and a second one (id 2), as a file.
std::string PictureArchive(uint32_t tint)
{
    OMediaOmtWriter w;
    OMediaCanvas pic(8, 5);
    // The top byte runs from 15 to 175 (40 * 4 + 15), the next from 0 to 210 and the third from 0
    // to 200, so none spills into its neighbour and all 40 pixels differ. The tint fills the
    // lowest byte and must stay below 256.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
            pic.set_pixel(x, y, (uint32_t(40 * y + 15) << 24) | (uint32_t(x * 30) << 16) | (uint32_t(y * 50) << 8) | tint);
    w.add_canvas(1, "pic", pic);
    w.add_canvas(2, "other", OMediaCanvas(3, 3));
    return w.write_to_memory();
}

// Writes an archive to a temporary file and removes it at the end. The process id in the name
// keeps test binaries running side by side apart, but within one process every instance has the
// same path, so a later one overwrites the file of an earlier one.
struct ArchiveFile {
    std::string path =
        (std::filesystem::temp_directory_path() / ("tp-store-" + std::to_string(getpid()) + ".omt")).string();
    explicit ArchiveFile(const std::string& bytes) { write(bytes); }
    ~ArchiveFile() { std::filesystem::remove(path); }
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the next open. Opening for output truncates, so a shorter archive leaves no tail
    // of the old one.
    void write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    // The file stream is closed on return, as in Open(). Calling this and ignoring the result
    // opens a database and closes it again in the same statement.
    std::unique_ptr<OMediaDataBase> open() const
    {
        OMediaFileStream s(path);
        EXPECT_TRUE(s.open(omt_FileMode::Read));
        return std::make_unique<OMediaDataBase>(&s);
    }
};

std::vector<uint8_t> PixelsOf(const OMediaCanvas* c)
{
    // The const pointer picks the read access to the pixels. Going through the writable one would
    // count as a change and keep the picture out of the store. Reading also triggers a decode that
    // still waits. A null canvas gives an empty vector, which no picture with pixels equals.
    return c ? std::vector<uint8_t>(c->pixels(), c->pixels() + c->pixel_bytes()) : std::vector<uint8_t>();
}

// The pixels a fresh decode of the archive gives (a database in memory never uses the store).
std::vector<uint8_t> DecodedPixels(const std::string& bytes, int32_t id)
{
    auto db = Open(bytes);
    return PixelsOf(db->get_canvas(id));
}
}  // namespace

TEST(OMediaDataBase, aFileOpenedAgainTakesTheDecodedPicturesItsLastDatabaseLeft)
{
    OMediaPictureStore::clear();
    const std::string bytes = PictureArchive(200);
    const std::vector<uint8_t> decoded = DecodedPixels(bytes, 1);
    ASSERT_EQ(decoded.size(), 8u * 5u * 4u);
    // Decoding through a database in memory has left nothing behind, so the counts below come from
    // the file alone.
    EXPECT_EQ(OMediaPictureStore::count(), 0u);
    ArchiveFile file(bytes);
    {
        auto db = file.open();
        OMediaCanvas* c = db->get_canvas(1);
        EXPECT_EQ(PixelsOf(c), decoded);
        // Shown by the game: switches set and the renderers told, the pixels only read.
        c->set_display_switch1(true);
        c->changed();
        // as_const matters: on the plain pointer the writable overload would be chosen and the
        // picture would count as changed.
        EXPECT_NE(std::as_const(*c).pixels(), nullptr);
    }
    // Only the picture that was read is kept.
    EXPECT_EQ(OMediaPictureStore::count(), 1u);
    {
        auto db = file.open();
        OMediaCanvas* again = db->get_canvas(1);
        EXPECT_EQ(OMediaPictureStore::count(), 0u);  // taken, not decoded
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->get_width(), 8);
        EXPECT_EQ(again->get_height(), 5);
        EXPECT_EQ(PixelsOf(again), decoded);
        // Nothing of the database's own left over: while it is open the store can drop the rest.
        OMediaPictureStore::drop_unclaimed();
    }
    // The picture was taken out of the store on the fetch and went back when this database closed,
    // so one decode can serve a whole chain of databases on the file.
    EXPECT_EQ(OMediaPictureStore::count(), 1u);
    OMediaPictureStore::drop_unclaimed();  // no database holds the file any more
    EXPECT_EQ(OMediaPictureStore::count(), 0u);
}

TEST(OMediaDataBase, changedPicturesAndRewrittenFilesAreNotTakenFromTheStore)
{
    OMediaPictureStore::clear();
    const std::string first = PictureArchive(200), second = PictureArchive(10);
    ArchiveFile file(first);
    {
        auto db = file.open();
        OMediaCanvas* c = db->get_canvas(1);
        ASSERT_NE(c, nullptr);
        // Two ways to change a picture, one for each canvas: a drawing call here and a raw write
        // below. Either must keep the canvas out of the store.
        c->set_pixel(0, 0, 0xFF112233);  // drawn on while the level ran
        c->changed();
        OMediaCanvas* other = db->get_canvas(2);
        ASSERT_NE(other, nullptr);
        other->pixels()[0] = 7;  // written through the writable pixels
    }
    EXPECT_EQ(OMediaPictureStore::count(), 0u);
    {
        auto db = file.open();
        // The file on disk never changed, so the next database must show the decoded picture and
        // not the pixel drawn above.
        EXPECT_EQ(PixelsOf(db->get_canvas(1)), DecodedPixels(first, 1));
    }
    ASSERT_EQ(OMediaPictureStore::count(), 1u);
    // The same name written again with another picture: its own pixels, not the kept ones.
    file.write(second);
    {
        auto db = file.open();
        EXPECT_EQ(PixelsOf(db->get_canvas(1)), DecodedPixels(second, 1));
    }
    // Guards the test itself: if both tints decoded to the same pixels, the check above would pass
    // even with the old picture.
    EXPECT_NE(DecodedPixels(first, 1), DecodedPixels(second, 1));
    OMediaPictureStore::clear();
}

TEST(OMediaDataBase, anArchiveFileStaysOpenForTheNextDatabaseOnTheSameBytesOnly)
{
    OMediaPictureStore::clear();
    // Earlier tests may have left archives open, and the count below must start from zero.
    OMediaDataBase::forget_archives();
    const std::string first = PictureArchive(200);
    ArchiveFile file(first);
    // The database is a temporary, gone at the end of the statement; just its archive remains.
    file.open();
    EXPECT_EQ(OMediaDataBase::kept_archive_count(), 1u);  // kept after its database closed
    {
        TraceLines t;
        auto db = file.open();
        auto second = file.open();  // two at once share it
        ASSERT_TRUE(db->is_valid());
        EXPECT_EQ(PixelsOf(db->get_canvas(1)), DecodedPixels(first, 1));
        EXPECT_EQ(PixelsOf(second->get_canvas(1)), DecodedPixels(first, 1));
        EXPECT_NE(second->get_canvas(2), nullptr);
        OMediaDataBase::drop_unused_archives();  // held: stays
        EXPECT_EQ(OMediaDataBase::kept_archive_count(), 1u);
        // Sharing a kept archive is the normal path and must not be traced as a problem.
        EXPECT_TRUE(t.lines.empty());
    }
    OMediaDataBase::drop_unused_archives();
    EXPECT_EQ(OMediaDataBase::kept_archive_count(), 0u);

    // The same name written again: its own index and pictures, not the kept ones.
    file.open();
    // The new archive differs in two ways that can be told apart: picture 1 is 6 wide instead of
    // 8, which shows its pixels are new, and id 2 is gone, which shows the index is new.
    OMediaOmtWriter w;
    OMediaCanvas one(6, 2);
    one.fill(0xFF0000FF);
    w.add_canvas(1, "pic", one);
    file.write(w.write_to_memory());
    {
        auto db = file.open();
        ASSERT_NE(db->get_canvas(1), nullptr);
        EXPECT_EQ(db->get_canvas(1)->get_width(), 6);
        EXPECT_EQ(db->get_canvas(2), nullptr);
    }
    // Shapes read again from a kept archive are the shapes the file holds, materials resolved.
    file.write(SampleArchive());
    auto fresh = Open(SampleArchive());
    // The first round opens the rewritten file; the second finds the archive the first one left
    // open, with its read index.
    for (int n = 0; n < 2; ++n) {
        auto db = file.open();
        for (int32_t id : {0, 1}) {
            OMedia3DShape* s = db->get_shape(id);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->vertices(), fresh->get_shape(id)->vertices());
            ASSERT_EQ(s->get_num_polygons(), 6u);
            // Compared with this database's own material: a shape read through a shared archive
            // must not point at materials of the database before it.
            EXPECT_EQ(s->polygons()[5].get_material(), db->get_material(7));
            EXPECT_EQ(s->polygons()[0].get_material(), db->get_material(100));
        }
    }
    OMediaDataBase::forget_archives();
    OMediaPictureStore::clear();
}

TEST(OMediaDataBase, aPictureStillShownKeepsItsPixelsWhenItsDatabaseCloses)
{
    OMediaPictureStore::clear();
    const std::string bytes = PictureArchive(99);
    const std::vector<uint8_t> decoded = DecodedPixels(bytes, 1);
    ArchiveFile file(bytes);
    omt_Ref<OMediaCanvas> shown;
    {
        auto db = file.open();
        shown = db->get_canvas(1);
        ASSERT_TRUE(shown);
        EXPECT_EQ(PixelsOf(shown.get()), decoded);  // drawn: its pixels were read
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(PixelsOf(shown.get()), decoded);
    // The store has the picture although a canvas still shows it, so keeping it must not empty the
    // canvas that is held.
    EXPECT_EQ(OMediaPictureStore::count(), 1u);
    auto db = file.open();
    EXPECT_EQ(PixelsOf(db->get_canvas(1)), decoded);
    // The new database builds its own canvas; the pixels are equal but the object is not shared
    // with the one that outlived the first database.
    EXPECT_NE(db->get_canvas(1), shown.get());
    OMediaPictureStore::clear();
}

TEST(OMediaDataBase, aPictureIsDecodedWhenFirstReadAndOnlyThenKept)
{
    OMediaPictureStore::clear();
    const std::string bytes = PictureArchive(77);
    const std::vector<uint8_t> decoded = DecodedPixels(bytes, 1);
    ArchiveFile file(bytes);
    omt_Ref<OMediaCanvas> held;
    {
        auto db = file.open();
        OMediaCanvas* c = db->get_canvas(1);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->pixels_pending());
        EXPECT_EQ(c->get_width(), 8);  // the sides are known before the pixels
        EXPECT_EQ(c->pixel_bytes(), 8u * 5u * 4u);
        held = db->get_canvas(2);
        ASSERT_TRUE(held);
    }
    // Neither was read: nothing decoded, nothing kept; the one still held decodes when read.
    EXPECT_EQ(OMediaPictureStore::count(), 0u);
    EXPECT_TRUE(held->pixels_pending());
    // The database is gone by now, so a waiting canvas must hold on to whatever its decode needs.
    EXPECT_EQ(PixelsOf(held.get()), DecodedPixels(bytes, 2));
    auto db = file.open();
    EXPECT_EQ(PixelsOf(db->get_canvas(1)), decoded);
    OMediaPictureStore::clear();
}

// A level decodes one waiting picture a frame, so that none decodes when first shown in play.
TEST(OMediaDataBase, waitingPicturesDecodeOneACallAcrossTheDatabasesAlive)
{
    OMediaPictureStore::clear();
    const std::string bytes = PictureArchive(78);
    // Both objects name the same path and hold the same bytes, so a and b are two databases on one
    // file.
    ArchiveFile first(bytes), second(bytes);
    auto a = first.open();
    auto b = second.open();
    // Run before any canvas is fetched from a or b. They have nothing loaded, so nothing waits in
    // them and the loop cannot use up the decodes counted below.
    while (OMediaDataBase::decode_one_pending_picture()) {
    }  // whatever other databases of the test binary left waiting
    OMediaCanvas* a1 = a->get_canvas(1);
    OMediaCanvas* a2 = a->get_canvas(2);
    OMediaCanvas* b1 = b->get_canvas(1);
    ASSERT_TRUE(a1 && a2 && b1);
    ASSERT_TRUE(a1->pixels_pending() && a2->pixels_pending() && b1->pixels_pending());

    // In stored order within a database, the databases in the order they were made.
    EXPECT_TRUE(OMediaDataBase::decode_one_pending_picture());
    EXPECT_FALSE(a1->pixels_pending());
    EXPECT_TRUE(a2->pixels_pending() && b1->pixels_pending());
    EXPECT_TRUE(OMediaDataBase::decode_one_pending_picture());
    EXPECT_FALSE(a2->pixels_pending());
    EXPECT_TRUE(OMediaDataBase::decode_one_pending_picture());
    EXPECT_FALSE(b1->pixels_pending());
    EXPECT_FALSE(OMediaDataBase::decode_one_pending_picture());
    // Asks one database directly; the static call above asked all that are alive.
    EXPECT_FALSE(a->decode_next_pending_picture());

    // Decoded so, a picture is what its first read gives, and a picture loaded later waits again.
    EXPECT_EQ(PixelsOf(a1), DecodedPixels(bytes, 1));
    EXPECT_EQ(PixelsOf(a2), DecodedPixels(bytes, 2));
    // The search above ended with nothing found, so b may start its next one past this slot
    // (mPendingFrom). Loading a canvas there must bring the start back, or the picture would never
    // be decoded ahead of its first read.
    OMediaCanvas* b2 = b->get_canvas(2);
    ASSERT_TRUE(b2 && b2->pixels_pending());
    EXPECT_TRUE(OMediaDataBase::decode_one_pending_picture());
    EXPECT_FALSE(b2->pixels_pending());
    EXPECT_EQ(PixelsOf(b2), DecodedPixels(bytes, 2));
    a.reset();
    b.reset();
    // Closed databases must leave the list of those alive, or this call would reach a deleted one.
    EXPECT_FALSE(OMediaDataBase::decode_one_pending_picture());  // a database gone is not asked
    OMediaPictureStore::clear();
}

TEST(OMediaDataBase, aPictureWhosePixelsAreDamagedTracesAndShowsTransparent)
{
    OMediaCanvas pic(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            pic.set_pixel(x, y, 0xff000000u | uint32_t(x * 40 + y * 7) << 8 | uint32_t(y * 60));
    const std::string good = pic.encode_png();
    // The compressed pixels cut to half, the chunk's CRC made right again: a sound header, a
    // sound archive, pixels that end too early.
    const size_t at = good.find("IDAT") - 4;
    // A PNG chunk is a four-byte big-endian length, a four-byte type, the data and a four-byte
    // CRC. The search found the type, so the chunk starts four bytes earlier, its data is at + 8
    // and the next chunk at + 12 + length.
    const uint32_t length = uint32_t(uint8_t(good[at])) << 24 | uint32_t(uint8_t(good[at + 1])) << 16 |
                            uint32_t(uint8_t(good[at + 2])) << 8 | uint32_t(uint8_t(good[at + 3]));
    const std::string data = good.substr(at + 8, length / 2);
    std::string chunk = "IDAT" + data;
    // The CRC of a PNG chunk covers type and data but not the length, hence the type is part of
    // this string. With the old CRC the reader could refuse the chunk before it reached the short
    // pixels.
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size())));
    auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    const std::string damaged = good.substr(0, at) + be32(uint32_t(data.size())) + chunk + be32(crc) +
                                good.substr(at + 12 + length);
    OMediaOmtWriter w;
    OMediaDBEntry e;
    e.type = ommt_Canvas;
    e.id = 1;
    e.name = "pic";
    e.path = "canv/1.png";
    ASSERT_TRUE(w.add_entry(e, damaged));
    TraceLines t;
    auto db = Open(w.write_to_memory());
    OMediaCanvas* c = db->get_canvas(1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->get_width(), 6);
    EXPECT_EQ(c->get_height(), 4);
    // Loading has read the sides from the header and not touched the pixels, so the damage shows
    // up at the first read below.
    EXPECT_TRUE(t.lines.empty());
    EXPECT_EQ(PixelsOf(c), std::vector<uint8_t>(6 * 4 * 4, 0));
    EXPECT_EQ(t.lines.size(), 1u);
    EXPECT_TRUE(t.contains("cannot be decoded"));
    EXPECT_EQ(PixelsOf(c), std::vector<uint8_t>(6 * 4 * 4, 0));  // traced once
    EXPECT_EQ(t.lines.size(), 1u);
}

TEST(OMediaDataBase, anEmptyStreamGivesAnEmptyDatabaseThatImportsFill)
{
    OMediaMemStream empty;
    OMediaDataBase db(&empty);
    EXPECT_TRUE(db.is_valid());
    EXPECT_EQ(db.count_objects(ommt_Shape), 0);
    auto def = omt_MakeRef<OMedia3DMorphAnimDef>();
    int32_t id = db.get_unique_id(ommt_MorphAnim);
    EXPECT_EQ(id, 1);
    ASSERT_TRUE(db.add_object(def, id, "walk"));
    auto again = omt_MakeRef<OMedia3DMorphAnimDef>();
    // A second object under a taken type and id is refused and leaves the first in place; the two
    // checks below see id 2 as the next free one and the first object under id 1.
    EXPECT_FALSE(db.add_object(again, id));
    EXPECT_EQ(db.get_unique_id(ommt_MorphAnim), 2);
    EXPECT_EQ(db.get_morph_def(1), def.get());
    EXPECT_EQ(def->db_name(), "walk");
}

TEST(OMediaDataBase, uniqueIdsFillTheGapsOfTheirOwnTypeOnly)
{
    OMediaDataBase db;
    // Each object is a temporary whose reference ends with the statement, so it lives on through
    // the one the database takes.
    for (int32_t id : {1, 2, 4, 6})
        ASSERT_TRUE(db.add_object(omt_MakeRef<OMedia3DMorphAnimDef>().get(), id));
    ASSERT_TRUE(db.add_object(omt_MakeRef<OMedia3DShape>().get(), 3));
    // Morph definitions use 1, 2, 4 and 6, so the first gap is 3; the shape stored under 3 does
    // not count against them.
    EXPECT_EQ(db.get_unique_id(ommt_MorphAnim), 3);
    EXPECT_EQ(db.get_unique_id(ommt_Shape), 1);
    ASSERT_TRUE(db.add_object(omt_MakeRef<OMedia3DMorphAnimDef>().get(), 3));
    EXPECT_EQ(db.get_unique_id(ommt_MorphAnim), 5);
    ASSERT_TRUE(db.add_object(omt_MakeRef<OMedia3DMorphAnimDef>().get(), 5));
    // With 3 and 5 filled the ids 1 to 6 are all taken, so the answer steps over 6 to 7. The
    // search start remembered for each type must move on with the additions.
    EXPECT_EQ(db.get_unique_id(ommt_MorphAnim), 7);
    ASSERT_TRUE(db.add_object(omt_MakeRef<OMedia3DShape>().get(), 1));
    ASSERT_TRUE(db.add_object(omt_MakeRef<OMedia3DShape>().get(), 2));
    EXPECT_EQ(db.get_unique_id(ommt_Shape), 4);
}

TEST(OMediaDataBase, garbageIsAnInvalidEmptyDatabaseWithOneTrace)
{
    TraceLines t;
    // The first four bytes are the signature of a zip entry, so a look at the start alone would
    // take this for an archive. The space after the last escape ends it; a hex digit there would
    // be read as part of it.
    std::string junk = "PK\x03\x04 definitely not a zip archive";
    auto db = Open(junk);
    EXPECT_FALSE(db->is_valid());
    EXPECT_EQ(db->get_shape(0), nullptr);
    // Still one: the fetch from the empty database adds no trace of its own.
    EXPECT_EQ(t.lines.size(), 1u);
}

TEST(OMediaDataBase, aBadEntryIsTracedOnceAndThenMissing)
{
    struct Case {
        const char* what;
        std::string index;
        std::vector<std::pair<std::string, std::string>> files;
        omt_FourCC type;
        int32_t id;
    };
    OMedia3DShape tri;
    tri.vertices() = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}};
    OMediaMemStream mesh;
    tri.write_mesh(mesh);
    // An index line gives type, id, name and path, with a dash for no name. Each case has a sound
    // index and a payload that fails in its own way, so the error comes up at the fetch and not at
    // opening.
    const Case cases[] = {
        {"missing payload", "Canv 1 - canv/1.png\n", {}, ommt_Canvas, 1},
        {"PNG that is not one", "Canv 1 - canv/1.png\n", {{"canv/1.png", "garbage"}}, ommt_Canvas, 1},
        {"WAV that is not one", "Wave 2 - w.wav\n", {{"w.wav", "RIFFxxxxWAVE"}}, ommt_Sound, 2},
        {"mesh cut short", "3DSh 0 - m.msh\n", {{"m.msh", mesh.data().substr(0, 20)}}, ommt_Shape, 0},
        {"morph definition in a file", "A3dm 4 - m.msh\n", {{"m.msh", "x"}}, ommt_MorphAnim, 4},
        {"unknown type", "Blob 4 - b\n", {{"b", "x"}}, omt_FourCCFrom("Blob"), 4},
    };
    for (const Case& c : cases) {
        auto db = Open(WithIndex(c.index, c.files));
        ASSERT_TRUE(db->is_valid()) << c.what;
        // Set up after opening, so the lines counted are those of the fetches.
        TraceLines t;
        // Existence does not load, so the bad entry still counts here. The fetch below marks it,
        // and from then on it is missing without another attempt or trace.
        EXPECT_TRUE(db->object_exists(c.type, c.id)) << c.what;
        EXPECT_EQ(db->get_object(c.type, c.id), nullptr) << c.what;
        EXPECT_EQ(t.lines.size(), 1u) << c.what;
        EXPECT_FALSE(db->object_exists(c.type, c.id)) << c.what;
        EXPECT_EQ(db->get_object(c.type, c.id), nullptr) << c.what;
        EXPECT_EQ(t.lines.size(), 1u) << c.what;
    }
}

TEST(OMediaDataBase, aMissingMaterialOrTextureLeavesTheShapeUsable)
{
    TraceLines t;
    OMediaOmtWriter w;
    OMedia3DShape cube;
    cube.make_cube(2);
    // Neither material 42 nor canvas 555 is added to the archive: a dangling link becomes a null
    // pointer, and the object that holds it still loads.
    std::vector<int32_t> ids(6, 42);
    w.add_shape(0, "", cube, &ids);
    OMedia3DMaterial m;
    w.add_material(9, "", m, 555);
    auto db = Open(w.write_to_memory());
    OMedia3DShape* s = db->get_shape(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->polygons()[0].get_material(), nullptr);
    OMedia3DMaterial* mat = db->get_material(9);
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->get_texture(), nullptr);
    EXPECT_TRUE(t.contains("texture canvas 555 missing"));
}

TEST(OMediaDataBase, archiveCutAtManyLengthsNeverCrashes)
{
    std::string bytes = SampleArchive();
    // Steps of 7 bytes cut the archive in many places, through payloads and zip structures alike.
    // What a cut archive yields is left open; the test is that opening it and fetching whatever it
    // lists returns.
    for (size_t n = 0; n < bytes.size(); n += 7) {
        auto db = Open(bytes.substr(0, n));
        for (const OMediaDBEntry& e : db->entries())
            db->get_object(e.type, e.id);
        // Length zero is an empty stream, which is a valid empty database and not a broken
        // archive.
        if (n == 0) {
            EXPECT_TRUE(db->is_valid());
        }
    }
}

TEST(OMediaDataBase, meshesAndPicturesAreStoredAndArchivesWithDeflatedMeshesStillRead)
{
    const std::string bytes = SampleArchive();
    const std::string path = ::testing::TempDir() + "deflated_meshes.omt";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    int err = 0;
    zip_t* zip = zip_open(path.c_str(), 0, &err);
    ASSERT_NE(zip, nullptr);
    int meshes = 0;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(zip, zip_uint64_t(i), 0, &st), 0);
        const std::string name = st.name;
        const bool stored = name.ends_with(".msh") || name.ends_with(".png");
        SCOPED_TRACE(name);
        EXPECT_EQ(st.comp_method, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE);
        if (name.ends_with(".msh")) {
            ++meshes;
            // libzip applies the change when the archive is closed, so the loop can go on reading
            // the other entries.
            ASSERT_EQ(zip_set_file_compression(zip, zip_uint64_t(i), ZIP_CM_DEFLATE, 9), 0);
        }
    }
    EXPECT_EQ(meshes, 2);
    ASSERT_EQ(zip_close(zip), 0);  // the meshes deflated, as files written before kept them
    std::ifstream in(path, std::ios::binary);
    const std::string deflated((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    // Makes sure the archive really was rewritten; otherwise the comparison below would set one
    // file against itself.
    ASSERT_NE(deflated, bytes);

    auto now = Open(bytes);
    auto old = Open(deflated);
    for (int32_t id : {0, 1}) {
        const OMedia3DShape* a = now->get_shape(id);
        const OMedia3DShape* b = old->get_shape(id);
        ASSERT_TRUE(a && b);
        // The sizes must match before the loop runs, since it indexes b with positions taken from
        // a.
        ASSERT_EQ(a->vertices().size(), b->vertices().size());
        EXPECT_FALSE(a->vertices().empty());
        for (size_t v = 0; v < a->vertices().size(); ++v)
            EXPECT_EQ(a->vertices()[v], b->vertices()[v]);
        ASSERT_EQ(a->polygons().size(), b->polygons().size());
        for (size_t p = 0; p < a->polygons().size(); ++p)
            EXPECT_EQ(a->polygons()[p].corners.size(), b->polygons()[p].corners.size());
    }
}

TEST(OMediaDataBase, writerOutputDoesNotDependOnTheClock)
{
    // Two separate builds must agree byte for byte, so nothing that varies from run to run, such
    // as the time of an entry, may get into the file.
    EXPECT_EQ(SampleArchive(), SampleArchive());
}

TEST(OMediaDataBase, broadcasterIsOneForTheProcess)
{
    EXPECT_EQ(OMediaDataBase::get_database_broadcaster(), OMediaDataBase::get_database_broadcaster());
    OMediaDataBase::set_cache_size(32000000);
    EXPECT_EQ(OMediaDataBase::get_cache_size(), 32000000u);
    EXPECT_TRUE(OMediaDataBase::is_registered(ommt_Canvas));
    EXPECT_FALSE(OMediaDataBase::is_registered(omt_FourCCFrom("Blob")));
}

TEST(OMediaOmtIndex, fieldsEscapeAndParseBack)
{
    // The name holds a space, a percent sign and an equals sign, and one key holds a space: these
    // are characters the line itself uses to part fields, mark escapes and split attributes.
    OMediaDBEntry e{ommt_Material, -5, "two words%=", "", {{"color", "1,0.5,0,1"}, {"odd key", "a b"}}};
    std::string line = omt_FormatOmtIndexLine(e);
    auto back = omt_ParseOmtIndex(line + "\n");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].type, ommt_Material);
    EXPECT_EQ(back[0].id, -5);
    EXPECT_EQ(back[0].name, "two words%=");
    EXPECT_EQ(back[0].path, "");
    EXPECT_EQ(back[0].attributes, e.attributes);

    // A lone dash stands for no name in the index, so a name that really is a dash must be escaped
    // to come back as one and not as an empty string.
    OMediaDBEntry dash{ommt_Canvas, 1, "-", "p", {}};
    EXPECT_EQ(omt_ParseOmtIndex(omt_FormatOmtIndexLine(dash))[0].name, "-");
}

TEST(OMediaOmtIndex, malformedLinesAreSkippedWithTheirLineNumbers)
{
    std::vector<std::string> problems;
    auto entries = omt_ParseOmtIndex(
        "# comment\n"
        "\n"
        "Canv 1 a a.png\n"
        "Canv x a a.png\n"
        "Can 2 a a.png\n"
        "Canv 3 a\n"
        "Canv 4 bad%G1 a.png\n"
        "Canv 5 a a.png novalue\n"
        "Canv 99999999999 a a.png\n"
        "Canv 6 b b.png\r\n",
        &problems);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].id, 6);
    // The carriage return of a Windows line end must not become part of the last field.
    EXPECT_EQ(entries[1].path, "b.png");
    ASSERT_EQ(problems.size(), 6u);
    // Comment and blank lines count too, so the number is the one an editor shows.
    EXPECT_EQ(problems[0], "line 4: bad id");
}

TEST(OMediaOmtIndex, blendFactorsOutOfRangeAreClampedAndOnesThatAreNoNumberIgnored)
{
    // Finite factors are clamped to 0 to 7, so 1e30 becomes 7 and -3 becomes 0. When one of the
    // pair is missing or not finite the defaults 1 and 0 both stay: "6,inf" must not set the
    // source to 6 alone.
    const struct {
        const char* value;
        bool good;
        int src, dest;
    } cases[] = {
        {"6,7", true, 6, 7},          {"1e30,-1e30", true, 7, 0}, {"-3,9", true, 0, 7},
        {"nan,6", false, 1, 0},       {"6,inf", false, 1, 0},     {"6", false, 1, 0},
    };
    for (const auto& c : cases) {
        OMedia3DMaterial m;
        int32_t texture = 0;
        std::vector<std::string> problems;
        EXPECT_EQ(omt_ReadMaterialAttributes({{"blend", c.value}}, m, texture, &problems), c.good) << c.value;
        EXPECT_EQ(problems.empty(), c.good) << c.value;
        EXPECT_EQ(m.get_blend_src(), c.src) << c.value;
        EXPECT_EQ(m.get_blend_dest(), c.dest) << c.value;
    }
}

TEST(OMediaOmtIndex, coloursOutsideZeroToOneAndValuesThatAreNoFiniteNumberAreRefused)
{
    // Unlike blend factors, colours are refused and not clamped, and one bad component refuses all
    // four. 1e39 is a finite number as text but lies above the largest float, about 3.4e38, so it
    // is refused like infinity.
    const struct {
        const char* key;
        const char* value;
        bool good;
    } cases[] = {
        {"color", "0,1,0.5,1", true},      {"color", "1,1.5,0,0", false},  {"color", "1,0,-0.1,0", false},
        {"color", "nan,0,0,0", false},     {"color", "1,0,0,inf", false},  {"color", "1,0,0,1e39", false},
        {"period", "0.25", true},          {"period", "nan", false},       {"period", "inf", false},
        {"period", "-inf", false},
    };
    for (const auto& c : cases) {
        OMedia3DMaterial m;
        int32_t texture = 0;
        std::vector<std::string> problems;
        EXPECT_EQ(omt_ReadMaterialAttributes({{c.key, c.value}}, m, texture, &problems), c.good) << c.key << "=" << c.value;
        EXPECT_EQ(problems.empty(), c.good) << c.value;
        if (!c.good) {
            // A refused value leaves the setting as it was.
            EXPECT_EQ(m.get_color(), OMediaFARGBColor()) << c.value;
            EXPECT_EQ(m.get_anim_period(), 0.0f) << c.value;
        }
    }
}
