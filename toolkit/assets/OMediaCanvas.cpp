#include "toolkit/assets/OMediaCanvas.h"

#include <png.h>

#include <atomic>
#include <cstring>

#include "toolkit/io/OMediaStreamOperators.h"

uint64_t OMediaCanvas::NextSerial()
{
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

OMediaCanvas::OMediaCanvas(int width, int height) { set_size(width, height); }

void OMediaCanvas::set_size(int width, int height)
{
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        width = height = 0;
    mWidth = width;
    mHeight = height;
    mPixels.assign(size_t(width) * size_t(height) * 4, 0);
    ++mPixelWrites;
    changed();
}

uint32_t OMediaCanvas::get_pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return 0;
    const uint8_t* p = &mPixels[(size_t(y) * size_t(mWidth) + size_t(x)) * 4];
    return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
}

void OMediaCanvas::set_pixel(int x, int y, uint32_t argb)
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return;
    ++mPixelWrites;
    uint8_t* p = &mPixels[(size_t(y) * size_t(mWidth) + size_t(x)) * 4];
    p[0] = uint8_t(argb >> 16);
    p[1] = uint8_t(argb >> 8);
    p[2] = uint8_t(argb);
    p[3] = uint8_t(argb >> 24);
}

void OMediaCanvas::fill(uint32_t argb)
{
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            set_pixel(x, y, argb);
}

bool OMediaCanvas::adopt_pixels(int width, int height, std::vector<uint8_t>&& pixels)
{
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide ||
        pixels.size() != size_t(width) * size_t(height) * 4)
        return false;
    mWidth = width;
    mHeight = height;
    mPixels = std::move(pixels);
    ++mPixelWrites;
    changed();
    return true;
}

std::vector<uint8_t> OMediaCanvas::release_pixels()
{
    std::vector<uint8_t> out = std::move(mPixels);
    mPixels.clear();
    mWidth = mHeight = 0;
    ++mPixelWrites;
    changed();
    return out;
}

bool OMediaCanvas::decode_png(const void* data, size_t size, std::string* error)
{
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        return false;
    };
    if (!data || size < 8)
        return fail("too short for a PNG");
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
    if (image.width == 0 || image.height == 0 || image.width > uint32_t(kMaxSide) || image.height > uint32_t(kMaxSide)) {
        png_image_free(&image);
        return fail("picture size out of range");
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(size_t(PNG_IMAGE_SIZE(image)));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        if (error)
            *error = why.empty() ? "bad PNG data" : why;
        return false;
    }
    mWidth = int(image.width);
    mHeight = int(image.height);
    mPixels = std::move(pixels);
    png_image_free(&image);
    ++mPixelWrites;
    changed();
    return true;
}

std::string OMediaCanvas::encode_png() const
{
    if (mWidth <= 0 || mHeight <= 0)
        return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(mWidth);
    image.height = uint32_t(mHeight);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t bytes = 0;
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
    if (png.empty() || !stream.write_exact(png.data(), png.size()))
        stream.set_failed();
}
