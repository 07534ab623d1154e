/*
 * Tests how a canvas takes its pixels from PNG bytes: at once, on first read, or as a copy of
 * another canvas. The helpers write PNGs in many layouts with libpng and decode them with its
 * simplified reader, which gives the pixels to compare against. The deferred cases watch
 * pixels_pending(), the write count and the revision to show that a late decode looks like no
 * change at all. The failure cases start from a filled canvas and check that a refused picture
 * leaves it untouched. Waiting copies sit in a queue shared by all canvases, so the copy test
 * empties it before it counts on its order.
 */
#include "toolkit/assets/OMediaCanvas.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace {
// A PNG written by libpng's own writer in a layout of the case's choosing.
struct PngKind {
    const char* name;
    int colour;
    int depth;
    int interlace;
    double gamma;  ///< 0: no gAMA chunk
    bool srgb;
};

// libpng hands the encoded bytes over in pieces, so each call appends. The io pointer is the
// string that WritePng() gave to png_set_write_fn().
void AppendBytes(png_structp png, png_bytep data, size_t size)
{
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), size);
}

// Encodes a made-up picture whose bytes follow from their column and row alone, so two runs with
// the same arguments hold the same pixels. An empty string means that libpng raised an error.
std::string WritePng(const PngKind& k, uint32_t w, uint32_t h)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a non-zero value; the structs are freed
    // and the caller's check for an empty string fails the test.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, w, h, k.depth, k.colour, k.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[4] = {{0, 0, 0}, {200, 10, 10}, {10, 200, 10}, {255, 255, 255}};
    if (k.colour == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette, 4);
    if (k.srgb)
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    if (k.gamma > 0)
        png_set_gAMA(png, info, k.gamma);
    png_write_info(png, info);
    const int channels = k.colour == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : k.colour == PNG_COLOR_TYPE_RGB ? 3 : 1;
    // Asked of libpng because samples may be smaller or larger than a byte: 13 pixels take 4 bytes
    // at 2 bits each (26 bits) and 104 bytes as 16-bit RGBA.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<uint8_t> row(rowBytes);
    // Adam7 takes seven passes and libpng picks the pixels of each pass out of full rows. The
    // whole picture is therefore handed over in every pass, and row y must come out the same each
    // time.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t y = 0; y < h; ++y) {
            // In 8-bit RGBA, byte 2 of row 1 is (74 + 11 + 180) & 255 = 9. The term with the
            // channel number sets the channels of one pixel apart, so swapped channels would show.
            for (size_t i = 0; i < rowBytes; ++i)
                row[i] = uint8_t((i * 37 + y * 11 + (i % size_t(channels)) * 90) & (k.colour == PNG_COLOR_TYPE_PALETTE ? 3 : 255));
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What libpng's simplified reader makes of the bytes as RGBA: the reference.
bool Reference(const std::string& bytes, std::vector<uint8_t>& pixels, uint32_t& w, uint32_t& h)
{
    png_image image;
    // The simplified reader expects a zeroed struct with its version filled in before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer from it: 13 x 7
    // pixels in RGBA need 364 bytes.
    image.format = PNG_FORMAT_RGBA;
    pixels.assign(PNG_IMAGE_SIZE(image), 0);
    const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    w = image.width;
    h = image.height;
    png_image_free(&image);
    return ok;
}
// The PNG of a canvas of w x h pixels all `colour`.
std::string FilledPng(int w, int h, uint32_t colour)
{
    OMediaCanvas pic(w, h);
    pic.fill(colour);
    return pic.encode_png();
}

}  // namespace

// Each layout is written, decoded by both readers and compared byte by byte, so gamma, sRGB,
// 16-bit, grey and palette conversion must match libpng's exactly and not just closely.
TEST(OMediaCanvas, decodedPixelsAreTheSimplifiedReadersForEveryKindOfPng)
{
    const PngKind kinds[] = {
        {"rgba8 sRGB", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, 0, true},
        {"rgba8 plain", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, 0, false},
        {"rgba8 gamma 1.0", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, 1.0, false},
        {"rgba8 gamma 0.7", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, 0.7, false},
        {"rgba8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_ADAM7, 0, true},
        {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, PNG_INTERLACE_NONE, 0, false},
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, 0, true},
        {"grey8", PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, 0, false},
        {"palette2", PNG_COLOR_TYPE_PALETTE, 2, PNG_INTERLACE_NONE, 0, false},
    };
    for (const PngKind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Neither side is a multiple of 8, so Adam7 ends in a partial tile, and a row of 2-bit
        // pixels ends in the middle of a byte.
        const std::string bytes = WritePng(k, 13, 7);
        ASSERT_FALSE(bytes.empty());
        std::vector<uint8_t> want;
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(Reference(bytes, want, w, h));
        OMediaCanvas c;
        ASSERT_TRUE(c.decode_png(bytes.data(), bytes.size()));
        EXPECT_EQ(c.get_width(), int(w));
        EXPECT_EQ(c.get_height(), int(h));
        EXPECT_EQ(std::vector<uint8_t>(c.pixels(), c.pixels() + c.pixel_bytes()), want);
    }

    // The game's own writer's pictures come back exactly.
    OMediaCanvas pic(9, 5);
    // Column 0 has alpha 0 but still carries red and blue, so the comparison also shows that the
    // colour of fully transparent pixels survives the round trip.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            pic.set_pixel(x, y, uint32_t(x * 28) << 24 | uint32_t(y * 50) << 16 | uint32_t(x * y) << 8 | 0x33u);
    OMediaCanvas back;
    const std::string png = pic.encode_png();
    ASSERT_TRUE(back.decode_png(png.data(), png.size()));
    EXPECT_EQ(std::vector<uint8_t>(back.pixels(), back.pixels() + back.pixel_bytes()),
              std::vector<uint8_t>(pic.pixels(), pic.pixels() + pic.pixel_bytes()));
}

// Each damaged file must be refused with a reason, and the canvas must keep both its old size and
// its old pixels.
TEST(OMediaCanvas, damagedPngsFailAndLeaveTheCanvasAsItWas)
{
    const std::string good = FilledPng(16, 16, 0x80402010u);
    // The chunk's type stands right before its data, so idat + 4 is the first compressed byte. The
    // offsets below are counted from here.
    const size_t idat = good.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    std::string flipped = good;
    flipped[idat + 6] = char(flipped[idat + 6] ^ 0x5a);  // inside the compressed data: the chunk's CRC fails
    std::string badHeader = good;
    badHeader[20] = char(badHeader[20] ^ 1);  // the width in IHDR
    // The cuts fall four bytes into the compressed data and, at 30 bytes, inside the checksum of
    // IHDR, whose data ends at byte 28. The last case has a good signature with no chunk behind
    // it.
    const std::string cases[] = {good.substr(0, idat + 8), flipped, badHeader, good.substr(0, 30),
                                 std::string("\x89PNG\r\n\x1a\n", 8) + "not chunks at all"};
    for (const std::string& bytes : cases) {
        OMediaCanvas c(2, 3);
        c.fill(0xff00ff00u);
        std::string why;
        EXPECT_FALSE(c.decode_png(bytes.data(), bytes.size(), &why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(c.get_width(), 2);
        EXPECT_EQ(c.get_pixel(1, 2), 0xff00ff00u);
    }
}

// A deferred picture gives its size at once and its pixels on demand. They must equal those of
// decode_png() on the same bytes, whichever call reads them first.
TEST(OMediaCanvas, aDeferredPngIsDecodedOnFirstReadAsDecodePngWould)
{
    OMediaCanvas pic(7, 3);
    for (int x = 0; x < 7; ++x)
        pic.set_pixel(x, 1, 0x80000000u | uint32_t(x * 30) << 16 | 0x20u);
    const std::string png = pic.encode_png();
    OMediaCanvas now;
    ASSERT_TRUE(now.decode_png(png.data(), png.size()));
    const std::vector<uint8_t> want(now.pixels(), now.pixels() + now.pixel_bytes());

    // Each way of reading the pixels decodes them first.
    using Read = std::function<void(OMediaCanvas&)>;
    const std::pair<const char*, Read> reads[] = {
        {"const pixels", [](OMediaCanvas& c) { (void)std::as_const(c).pixels(); }},
        {"get_pixel", [](OMediaCanvas& c) { (void)c.get_pixel(3, 1); }},
        {"encode_png", [](OMediaCanvas& c) { (void)c.encode_png(); }},
    };
    for (const auto& [name, read] : reads) {
        SCOPED_TRACE(name);
        OMediaCanvas c;
        // The canvas takes the bytes over, so each case passes a copy and png stays whole for the
        // next.
        ASSERT_TRUE(c.defer_png(std::string(png)));
        EXPECT_TRUE(c.pixels_pending());
        EXPECT_EQ(c.get_width(), 7);
        EXPECT_EQ(c.get_height(), 3);
        EXPECT_EQ(c.pixel_bytes(), want.size());
        // Taken after defer_png(), so that only what the read itself does to the counters is
        // compared.
        const uint64_t writes = c.pixel_writes();
        const uint32_t revision = c.revision();
        read(c);
        EXPECT_FALSE(c.pixels_pending());
        // What the pixels always were: no write, no change for the renderers.
        EXPECT_EQ(c.pixel_writes(), writes);
        EXPECT_EQ(c.revision(), revision);
        EXPECT_EQ(std::vector<uint8_t>(std::as_const(c).pixels(), std::as_const(c).pixels() + c.pixel_bytes()), want);
    }

    // A write lands on the decoded picture; a new picture replaces the deferred one.
    OMediaCanvas drawn;
    ASSERT_TRUE(drawn.defer_png(std::string(png)));
    // The write has to decode first: pixel (3, 1) below would otherwise be lost, or a later decode
    // would wipe out the pixel set here.
    drawn.set_pixel(0, 0, 0xff010203u);
    EXPECT_EQ(drawn.get_pixel(0, 0), 0xff010203u);
    EXPECT_EQ(drawn.get_pixel(3, 1), now.get_pixel(3, 1));
    OMediaCanvas resized;
    ASSERT_TRUE(resized.defer_png(std::string(png)));
    // A new size drops the waiting PNG, so the read gives an empty pixel and not one from the
    // file.
    resized.set_size(2, 2);
    EXPECT_FALSE(resized.pixels_pending());
    EXPECT_EQ(resized.get_pixel(1, 1), 0u);
    OMediaCanvas adopted;
    ASSERT_TRUE(adopted.defer_png(std::string(png)));
    // The bytes lie in memory as red, green, blue, alpha, while get_pixel() puts alpha on top: 9,
    // 8, 7, 6 reads as 0x06090807.
    ASSERT_TRUE(adopted.adopt_pixels(1, 1, {9, 8, 7, 6}));
    EXPECT_FALSE(adopted.pixels_pending());
    EXPECT_EQ(adopted.get_pixel(0, 0), 0x06090807u);
}

// defer_png() checks the header while the caller can still react, and a refusal leaves nothing
// pending, so no later read can fail because of these bytes.
TEST(OMediaCanvas, aDeferredPngWithABadHeaderIsRefusedAtOnce)
{
    OMediaCanvas big(2, 2);
    const std::string png = big.encode_png();
    std::string badCrc = png;
    badCrc[20] = char(badCrc[20] ^ 1);
    // Twelve bytes hold the signature and the length of the first chunk but no sizes. The last
    // case has all its bytes, but the data of IHDR no longer fits its checksum.
    for (const std::string& bytes : {std::string("garbage"), png.substr(0, 12), badCrc}) {
        OMediaCanvas c(3, 1);
        c.fill(0xff00ff00u);
        std::string why;
        EXPECT_FALSE(c.defer_png(std::string(bytes), &why));
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(c.pixels_pending());
        EXPECT_EQ(c.get_width(), 3);
        EXPECT_EQ(c.get_pixel(2, 0), 0xff00ff00u);
    }
}

// Copies wait on their source, which may itself still be waiting. The first copy read decodes the
// source, and each later one only takes the pixels over.
TEST(OMediaCanvas, copiesOfASharedPictureAreMadeOnFirstReadFromOneDecode)
{
    // Copies left waiting by other tests would be settled first and upset the counts below.
    while (OMediaCanvas::settle_one_waiting_copy()) {
    }
    OMediaCanvas pic(5, 4);
    for (int x = 0; x < 5; ++x)
        pic.set_pixel(x, 2, 0xff000000u | uint32_t(x * 40) << 8 | 0x11u);
    const std::string png = pic.encode_png();
    const std::vector<uint8_t> want(std::as_const(pic).pixels(), std::as_const(pic).pixels() + pic.pixel_bytes());
    auto source = omt_MakeRef<OMediaCanvas>();
    ASSERT_TRUE(source->defer_png(std::string(png)));

    auto a = omt_MakeRef<OMediaCanvas>();
    auto b = omt_MakeRef<OMediaCanvas>();
    ASSERT_TRUE(a->defer_copy(source));
    ASSERT_TRUE(b->defer_copy(source));
    EXPECT_TRUE(source->pixels_pending());  // nothing decoded yet
    EXPECT_TRUE(a->pixels_pending());
    EXPECT_EQ(a->get_width(), 5);
    EXPECT_EQ(a->get_height(), 4);
    EXPECT_EQ(a->pixel_bytes(), want.size());

    const uint64_t writes = a->pixel_writes();
    const uint32_t revision = a->revision();
    // Reading a makes the source decode and copies its pixels, but b is not touched until
    // something asks for it.
    const uint8_t* p = std::as_const(*a).pixels();
    EXPECT_EQ(std::vector<uint8_t>(p, p + a->pixel_bytes()), want);
    EXPECT_FALSE(a->pixels_pending());
    EXPECT_FALSE(source->pixels_pending());  // decoded once, for every copy
    EXPECT_TRUE(b->pixels_pending());
    EXPECT_EQ(a->pixel_writes(), writes);  // what the pixels always were
    EXPECT_EQ(a->revision(), revision);

    // A copy drawn on is its own; the others and the source keep the file's pixels.
    a->set_pixel(0, 2, 0x01020304u);
    // This read also settles b, so it is out of the queue before the part on ordering begins.
    EXPECT_EQ(b->get_pixel(0, 2), pic.get_pixel(0, 2));
    EXPECT_EQ(source->get_pixel(0, 2), pic.get_pixel(0, 2));

    // Copies still waiting are made one a call, oldest first; one gone or replaced is not asked.
    auto c = omt_MakeRef<OMediaCanvas>();
    auto d = omt_MakeRef<OMediaCanvas>();
    auto e = omt_MakeRef<OMediaCanvas>();
    ASSERT_TRUE(c->defer_copy(source));
    {
        // Destroyed at the end of this block while its copy still waits; the queue must pass over
        // it without using it.
        auto gone = omt_MakeRef<OMediaCanvas>();
        ASSERT_TRUE(gone->defer_copy(source));
    }
    ASSERT_TRUE(d->defer_copy(source));
    ASSERT_TRUE(e->defer_copy(source));
    // A new size cancels the waiting copy, so c no longer counts, although it was the first in the
    // queue.
    c->set_size(1, 1);
    EXPECT_FALSE(c->pixels_pending());
    EXPECT_EQ(c->get_pixel(0, 0), 0u);
    // Of c, gone, d and e only d and e still wait: this call settles d, the next one e, and a
    // third finds nothing.
    EXPECT_TRUE(OMediaCanvas::settle_one_waiting_copy());
    EXPECT_FALSE(d->pixels_pending());
    EXPECT_TRUE(e->pixels_pending());
    EXPECT_TRUE(OMediaCanvas::settle_one_waiting_copy());
    EXPECT_FALSE(e->pixels_pending());
    EXPECT_FALSE(d->pixels_pending());
    EXPECT_EQ(std::vector<uint8_t>(std::as_const(*d).pixels(), std::as_const(*d).pixels() + d->pixel_bytes()), want);
    EXPECT_FALSE(OMediaCanvas::settle_one_waiting_copy());

    // Nothing to copy: refused, the canvas as it was.
    OMediaCanvas kept(2, 1);
    kept.fill(0xff00ff00u);
    // A canvas made without a size has no pixels to give and is refused just like a null source.
    const omt_Ref<OMediaCanvas> empty = omt_MakeRef<OMediaCanvas>();
    EXPECT_FALSE(kept.defer_copy(nullptr));
    EXPECT_FALSE(kept.defer_copy(empty));
    EXPECT_EQ(kept.get_width(), 2);
    EXPECT_EQ(kept.get_pixel(1, 0), 0xff00ff00u);
    EXPECT_FALSE(OMediaCanvas::settle_one_waiting_copy());

    // Two canvases made copies of each other: neither has pixels to give, both end transparent.
    auto x = omt_MakeRef<OMediaCanvas>(2, 2);
    auto y = omt_MakeRef<OMediaCanvas>();
    ASSERT_TRUE(y->defer_copy(x));
    // Closes the circle: x now waits on y, which waits on x. A read must end here instead of going
    // round, with the size kept and neither canvas left in the queue.
    ASSERT_TRUE(x->defer_copy(y));
    EXPECT_EQ(x->get_pixel(1, 1), 0u);
    EXPECT_EQ(x->pixel_bytes(), size_t(2 * 2 * 4));
    EXPECT_EQ(y->get_pixel(1, 1), 0u);
    EXPECT_FALSE(OMediaCanvas::settle_one_waiting_copy());
}

// The size comes from the header when the copy is deferred, so it holds even when the source's
// pixels turn out to be unreadable later.
TEST(OMediaCanvas, aCopyOfASourceWhosePixelsCannotBeDecodedKeepsItsSidesTransparent)
{
    const std::string good = FilledPng(6, 2, 0xff808080u);
    const size_t idat = good.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    auto source = omt_MakeRef<OMediaCanvas>();
    ASSERT_TRUE(source->defer_png(good.substr(0, idat + 8)));  // the header is sound, the pixels cut off
    OMediaCanvas copy;
    ASSERT_TRUE(copy.defer_copy(source));
    // The read fails to decode the source and falls back to empty pixels. The copy then counts as
    // settled, and its 6 x 2 pixels still take 48 bytes.
    EXPECT_EQ(copy.get_pixel(5, 1), 0u);
    EXPECT_EQ(copy.get_width(), 6);
    EXPECT_EQ(copy.pixel_bytes(), size_t(6 * 2 * 4));
    EXPECT_FALSE(copy.pixels_pending());
}
