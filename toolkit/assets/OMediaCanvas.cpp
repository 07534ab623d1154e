/*
 * Holds an RGBA picture in memory and turns it to and from PNG, putting off the decode or copy
 * until pixels are needed. Incoming PNG bytes go first to a row reader built on libpng's full API
 * and, unless that one finishes, to the simplified API. A canvas can instead keep the PNG bytes,
 * or a reference to another canvas, with just its sides known; settle() then runs decode_pending
 * before pixels are touched. Canvases waiting on another canvas are also listed in one
 * process-wide vector, which must match their mSource at all times.
 */
#include "toolkit/assets/OMediaCanvas.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "toolkit/core/OMediaTrace.h"
#include "toolkit/io/OMediaStreamOperators.h"

namespace {
// The PNG read by libpng's full API when the file is already in the layout the canvas keeps:
// 8-bit RGBA, not interlaced, sRGB or no gamma of its own (what encode_png writes), so the
// simplified reader would copy the rows as they are. The zlib stream's Adler-32 is not checked:
// the chunks' CRC-32 already covers every byte of it. Anything else, or any error, is left to
// the simplified reader, which gives the answer (pixels or message) it always gave.
struct MemoryPng {
    const uint8_t* data;
    size_t size;
    // Never exceeds size, so size - at cannot wrap below zero.
    size_t at;
};

void ReadMemory(png_structp png, png_bytep out, size_t count)
{
    auto* in = static_cast<MemoryPng*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding to the position, which could overflow. With
    // size 100 and at 90, a request for 20 exceeds the remaining 10 and raises the error.
    if (count > in->size - in->at)
        png_error(png, "truncated PNG");
    std::memcpy(out, in->data + in->at, count);
    in->at += count;
}

void QuietError(png_structp png, png_const_charp)
{
    // libpng requires that an error handler never return. The message is dropped because the
    // simplified reader runs next and supplies its own.
    png_longjmp(png, 1);
}

void QuietWarning(png_structp, png_const_charp) {}

enum class Direct { Done, NotThisKind, Failed };

// Reads the header; Done with the sides when the file is of the kind DecodeRows can read.
Direct DirectHeader(png_structp png, png_infop info, uint32_t& width, uint32_t& height)
{
    // The jump target dies when the function that called setjmp returns, so DirectHeader and
    // DecodeRows each set their own before calling into libpng.
    if (setjmp(png_jmpbuf(png)))
        return Direct::Failed;
    png_read_info(png, info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (depth != 8 || colour != PNG_COLOR_TYPE_RGB_ALPHA || interlace != PNG_INTERLACE_NONE)
        return Direct::NotThisKind;
    // A gAMA chunk beside an sRGB chunk is accepted; gAMA alone would make the simplified reader
    // convert the values.
    if (!png_get_valid(png, info, PNG_INFO_sRGB) && png_get_valid(png, info, PNG_INFO_gAMA))
        return Direct::NotThisKind;
    // DecodeRows steps through its buffer by width * 4, so libpng must write exactly that many
    // bytes per row: 12 for a width of 3.
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        return Direct::NotThisKind;
    return Direct::Done;
}

Direct DecodeRows(png_structp png, png_infop info, uint8_t* out, uint32_t width, uint32_t height)
{
    if (setjmp(png_jmpbuf(png)))
        return Direct::Failed;
    for (uint32_t y = 0; y < height; ++y)
        png_read_row(png, out + size_t(y) * width * 4, nullptr);
    // Reads on to the end chunk, so a file cut off after its last row still counts as Failed.
    png_read_end(png, nullptr);
    (void)info;
    return Direct::Done;
}

// Done with the canvas's pixels decoded into `pixels`; otherwise the caller asks the simplified
// reader.
Direct DecodeDirect(const void* data, size_t size, int maxSide, std::vector<uint8_t>& pixels, uint32_t& width,
                    uint32_t& height)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (!png)
        return Direct::Failed;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Direct::Failed;
    }
    MemoryPng in{static_cast<const uint8_t*>(data), size, 0};
    png_set_read_fn(png, &in, ReadMemory);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    Direct result = DirectHeader(png, info, width, height);
    // Checked before the buffer is sized from the header. With maxSide 8192 the largest allocation
    // is 8192 * 8192 * 4 = 268435456 bytes, and both sides fit an int.
    if (result == Direct::Done && (width == 0 || height == 0 || width > uint32_t(maxSide) || height > uint32_t(maxSide)))
        result = Direct::NotThisKind;
    if (result == Direct::Done) {
        // The buffer belongs to the caller, so a jump inside DecodeRows skips no destructor.
        pixels.resize(size_t(width) * height * 4);
        result = DecodeRows(png, info, pixels.data(), width, height);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}
}  // namespace

uint64_t OMediaCanvas::NextSerial()
{
    // Relaxed order is enough: the numbers must differ, but they order no other memory. Counting
    // starts at 1.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {
// Canvases waiting on defer_copy, oldest first. Never destroyed: canvases held by other statics
// leave it at exit.
std::vector<const OMediaCanvas*>& WaitingCopies()
{
    static auto* waiting = new std::vector<const OMediaCanvas*>;
    return *waiting;
}
}  // namespace

OMediaCanvas::OMediaCanvas(int width, int height) { set_size(width, height); }

// The waiting list holds raw pointers, so a canvas must leave it before it dies.
OMediaCanvas::~OMediaCanvas() { drop_source(); }

void OMediaCanvas::drop_source() const
{
    // A canvas is on the waiting list exactly while mSource is set, so without a source there is
    // nothing to search for.
    if (!mSource)
        return;
    // Released before the list is searched: if this destroys the source, its own destructor may
    // erase from the same list, which would invalidate an iterator taken earlier.
    mSource.reset();
    auto& waiting = WaitingCopies();
    auto it = std::find(waiting.begin(), waiting.end(), this);
    if (it != waiting.end())
        waiting.erase(it);
}

void OMediaCanvas::set_size(int width, int height)
{
    // One bad side empties both: 9000 x 10 becomes 0 x 0.
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        width = height = 0;
    mWidth = width;
    mHeight = height;
    mPixels.assign(size_t(width) * size_t(height) * 4, 0);
    mPendingPng.clear();
    // Whatever replaces the picture must also cancel a waiting PNG or copy, or the next settle()
    // would overwrite the new pixels.
    drop_source();
    ++mPixelWrites;
    changed();
}

uint32_t OMediaCanvas::get_pixel(int x, int y) const
{
    // Tested before settle(), so a read outside the canvas does not trigger a decode.
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return 0;
    settle();
    const uint8_t* p = &mPixels[(size_t(y) * size_t(mWidth) + size_t(x)) * 4];
    // Memory order is R, G, B, A while the result is ARGB: bytes 11 22 33 44 (hex) give
    // 0x44112233.
    return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
}

// Moves the write count but not the revision, so a caller calls changed() itself once its edits
// are complete.
void OMediaCanvas::set_pixel(int x, int y, uint32_t argb)
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return;
    settle();
    ++mPixelWrites;
    uint8_t* p = &mPixels[(size_t(y) * size_t(mWidth) + size_t(x)) * 4];
    p[0] = uint8_t(argb >> 16);
    p[1] = uint8_t(argb >> 8);
    p[2] = uint8_t(argb);
    p[3] = uint8_t(argb >> 24);
}

// Goes through set_pixel, so the write count rises by the number of pixels (6 for a 2 x 3 canvas).
// Compare the count for having moved, not for how far.
void OMediaCanvas::fill(uint32_t argb)
{
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            set_pixel(x, y, argb);
}

bool OMediaCanvas::adopt_pixels(int width, int height, std::vector<uint8_t>&& pixels)
{
    // Tested before the vector is moved from, so after a refusal the caller still has its pixels.
    // A 2 x 2 picture needs exactly 16 bytes; 0 x 0 with an empty vector is accepted.
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide ||
        pixels.size() != size_t(width) * size_t(height) * 4)
        return false;
    mWidth = width;
    mHeight = height;
    mPixels = std::move(pixels);
    mPendingPng.clear();
    drop_source();
    ++mPixelWrites;
    changed();
    return true;
}

std::vector<uint8_t> OMediaCanvas::release_pixels()
{
    // A waiting picture is decoded first, so the caller receives real pixels and nothing stays
    // pending on the emptied canvas.
    settle();
    std::vector<uint8_t> out = std::move(mPixels);
    mPixels.clear();
    mWidth = mHeight = 0;
    ++mPixelWrites;
    changed();
    return out;
}

namespace {
// Any PNG as RGBA: the direct reader for the canvas's own layout, the simplified one otherwise.
bool DecodeRgba(const void* data, size_t size, int maxSide, std::vector<uint8_t>& out, int& outWidth, int& outHeight,
                std::string* error)
{
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        return false;
    };
    if (!data || size < 8)
        return fail("too short for a PNG");
    {
        // A separate buffer: rows decoded before a failure are thrown away with it, and the out
        // parameters stay untouched.
        std::vector<uint8_t> pixels;
        uint32_t width = 0, height = 0;
        if (DecodeDirect(data, size, maxSide, pixels, width, height) == Direct::Done) {
            outWidth = int(width);
            outHeight = int(height);
            out = std::move(pixels);
            return true;
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        std::string why = image.message;
        png_image_free(&image);
        if (error)
            *error = why.empty() ? "not a PNG" : why;
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > uint32_t(maxSide) || image.height > uint32_t(maxSide)) {
        png_image_free(&image);
        return fail("picture size out of range");
    }
    // Set before PNG_IMAGE_SIZE, which computes the buffer size from the format. It also asks
    // libpng to convert other colour types to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(size_t(PNG_IMAGE_SIZE(image)));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        if (error)
            *error = why.empty() ? "bad PNG data" : why;
        return false;
    }
    outWidth = int(image.width);
    outHeight = int(image.height);
    out = std::move(pixels);
    png_image_free(&image);
    return true;
}
}  // namespace

bool OMediaCanvas::decode_png(const void* data, size_t size, std::string* error)
{
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    if (!DecodeRgba(data, size, kMaxSide, pixels, width, height, error))
        return false;
    return adopt_pixels(width, height, std::move(pixels));  // the decoder keeps within the sides
}

bool OMediaCanvas::defer_png(std::string&& png, std::string* error)
{
    if (png.size() < 8) {
        if (error)
            *error = "too short for a PNG";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Reads the header and no pixels. The string is moved from only after all checks pass, so the
    // caller keeps it on failure.
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        std::string why = image.message;
        png_image_free(&image);
        if (error)
            *error = why.empty() ? "not a PNG" : why;
        return false;
    }
    const uint32_t width = image.width, height = image.height;
    png_image_free(&image);
    if (width == 0 || height == 0 || width > uint32_t(kMaxSide) || height > uint32_t(kMaxSide)) {
        if (error)
            *error = "picture size out of range";
        return false;
    }
    mWidth = int(width);
    mHeight = int(height);
    // While a picture waits, mPixels is empty and pixel_bytes() works from the sides instead.
    mPixels.clear();
    mPendingPng = std::move(png);
    drop_source();
    ++mPixelWrites;
    changed();
    return true;
}

bool OMediaCanvas::defer_copy(const omt_Ref<OMediaCanvas>& source)
{
    // A canvas waiting on itself would have no pixels to copy.
    if (!source || source.get() == this || source->get_width() <= 0 || source->get_height() <= 0)
        return false;
    mWidth = source->get_width();
    mHeight = source->get_height();
    mPixels.clear();
    mPendingPng.clear();
    // Listed once: a canvas already waiting changes its source but keeps its place in the queue.
    if (!mSource)
        WaitingCopies().push_back(this);
    mSource = source;
    ++mPixelWrites;
    changed();
    return true;
}

bool OMediaCanvas::settle_one_waiting_copy()
{
    auto& waiting = WaitingCopies();
    if (waiting.empty())
        return false;
    // Settling takes the canvas off the list through drop_source, so repeated calls work through
    // the queue.
    waiting.front()->settle();
    return true;
}

void OMediaCanvas::decode_pending() const
{
    if (mSource) {
        // This local reference keeps the source alive after drop_source clears mSource. Clearing
        // first also ends the recursion if two canvases wait on each other.
        const omt_Ref<OMediaCanvas> source = mSource;
        drop_source();
        const OMediaCanvas& from = *source;
        const uint8_t* p = from.pixels();  // decodes the shared PNG at its first copy
        const size_t bytes = size_t(mWidth) * size_t(mHeight) * 4;
        // The copy takes the source as it is now, not as it was at defer_copy. If the source was
        // resized since, the sides already reported by this canvas stand and its pixels become
        // transparent.
        if (from.get_width() == mWidth && from.get_height() == mHeight && from.pixel_bytes() == bytes) {
            mPixels.assign(p, p + bytes);
        } else {
            omt_Trace("OMediaCanvas: a %d x %d picture's source has no such pixels; it stays transparent", mWidth, mHeight);
            mPixels.assign(size_t(mWidth) * size_t(mHeight) * 4, 0);
        }
        return;
    }
    const std::string png = std::move(mPendingPng);
    // A moved-from string may still hold text, and settle() would then decode again.
    mPendingPng.clear();
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    std::string why;
    if (DecodeRgba(png.data(), png.size(), kMaxSide, pixels, width, height, &why) && width == mWidth && height == mHeight) {
        mPixels = std::move(pixels);
        return;
    }
    if (why.empty())
        why = "its size differs from its header's";
    omt_Trace("OMediaCanvas: a %d x %d picture cannot be decoded (%s); it stays transparent", mWidth, mHeight, why.c_str());
    mPixels.assign(size_t(mWidth) * size_t(mHeight) * 4, 0);
}

std::string OMediaCanvas::encode_png() const
{
    if (mWidth <= 0 || mHeight <= 0)
        return {};
    settle();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(mWidth);
    image.height = uint32_t(mHeight);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t bytes = 0;
    // With no buffer given, this call just reports the size needed; the second call writes the
    // file and sets the length actually used.
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, mPixels.data(), 0, nullptr) || bytes == 0)
        return {};
    std::string out(size_t(bytes), '\0');
    if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, mPixels.data(), 0, nullptr))
        return {};
    out.resize(size_t(bytes));
    return out;
}

void OMediaCanvas::read_class(OMediaStreamOperators& stream)
{
    uint64_t left = stream.bytes_left();
    // A picture of kMaxSide squared compresses to far less than this; more is not a canvas.
    if (left == 0 || left > (uint64_t(256) << 20)) {
        stream.set_failed();
        return;
    }
    std::string bytes(size_t(left), '\0');
    if (!stream.read_exact(bytes.data(), bytes.size()) || !decode_png(bytes.data(), bytes.size()))
        stream.set_failed();
}

void OMediaCanvas::write_class(OMediaStreamOperators& stream)
{
    std::string png = encode_png();
    // An empty canvas encodes to nothing, so writing a 0 x 0 canvas fails the stream.
    if (png.empty() || !stream.write_exact(png.data(), png.size()))
        stream.set_failed();
}
