// A 2-D picture: width x height pixels of 8-bit RGBA, rows top to bottom. Textures, sprites, HUD
// images and font glyphs are canvases. Streams as PNG (read_class takes the rest of the stream).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/assets/OMediaDBObject.h"
#include "toolkit/io/OMediaClassStreamer.h"

class OMediaCanvas : public OMediaDBObject, public OMediaClassStreamer {
public:
    static constexpr int kMaxSide = 8192;  ///< larger pictures are refused as corrupt

    OMediaCanvas() = default;
    OMediaCanvas(int width, int height);  ///< transparent black; sides clamped to 0..kMaxSide
    ~OMediaCanvas() override;

    omt_FourCC db_type() const override { return ommt_Canvas; }

    int get_width() const { return mWidth; }
    int get_height() const { return mHeight; }
    /// Resizes to width x height of transparent black (0 x 0 when either side is out of range).
    void set_size(int width, int height);

    /// RGBA bytes, 4 per pixel, row after row from the top; size width * height * 4.
    const uint8_t* pixels() const
    {
        settle();
        return mPixels.data();
    }
    uint8_t* pixels()
    {
        settle();
        ++mPixelWrites;
        return mPixels.data();
    }
    size_t pixel_bytes() const
    {
        return mPendingPng.empty() && !mSource ? mPixels.size() : size_t(mWidth) * size_t(mHeight) * 4;
    }
    /// 0xAARRGGBB of one pixel; 0 outside the canvas.
    uint32_t get_pixel(int x, int y) const;
    void set_pixel(int x, int y, uint32_t argb);  ///< ignored outside the canvas
    void fill(uint32_t argb);
    /// Takes width x height RGBA pixels (a picture decoded before); false, and the canvas left
    /// unchanged, when the sides are out of range or the bytes are not width * height * 4.
    bool adopt_pixels(int width, int height, std::vector<uint8_t>&& pixels);
    /// Gives the pixels away and leaves the canvas 0 x 0.
    std::vector<uint8_t> release_pixels();

    // ---- the two display switches the game sets on display canvases, and the change count
    bool display_switch1() const { return mSwitch1; }
    bool display_switch2() const { return mSwitch2; }
    void set_display_switch1(bool on) { mSwitch1 = on; }
    void set_display_switch2(bool on) { mSwitch2 = on; }
    /// Tells renderers that pixels or switches changed: they re-upload when revision() moves.
    void changed() { ++mRevision; }
    uint32_t revision() const { return mRevision; }
    /// Counts the calls that may have changed the pixels (the writable pixels(), set_pixel, fill,
    /// the resizes and decodes); the switches leave it alone.
    uint64_t pixel_writes() const { return mPixelWrites; }
    /// Unique per canvas for the whole run (renderers key their texture caches on it).
    uint64_t serial() const { return mSerial; }

    // ---- PNG
    /// Decodes a PNG in memory (any colour type, converted to RGBA). False (and the canvas left
    /// unchanged) on bad data; `error` then says why.
    bool decode_png(const void* data, size_t size, std::string* error = nullptr);
    /// Takes a PNG whose pixels are decoded when first asked for: its header is read now (false,
    /// the canvas left unchanged and `error` set, when it is bad), so the sides are known. Pixels
    /// that then fail to decode are traced and left transparent black, the sides kept.
    bool defer_png(std::string&& png, std::string* error = nullptr);
    /// Takes the picture of `source` without reading its pixels: the sides now, a copy of the
    /// source's pixels (decoding its PNG if it still waits) when first asked for. Canvases read
    /// from the same file share one source, so its PNG is decoded once however many copy it.
    /// False (the canvas left unchanged) without a source or with one of no pixels.
    bool defer_copy(const omt_Ref<OMediaCanvas>& source);
    /// Gives one canvas still waiting on defer_copy its pixels, the oldest first; false when
    /// none waits. The game calls it once a frame, so copies are made before they are shown.
    static bool settle_one_waiting_copy();
    /// True while a deferred PNG or copy has not been decoded yet.
    bool pixels_pending() const { return !mPendingPng.empty() || mSource; }
    /// The canvas as an RGBA PNG; empty on failure.
    std::string encode_png() const;

    void read_class(OMediaStreamOperators& stream) override;   ///< PNG; fails the stream on bad data
    void write_class(OMediaStreamOperators& stream) override;  ///< PNG

private:
    void settle() const
    {
        if (!mPendingPng.empty() || mSource)
            decode_pending();
    }
    void decode_pending() const;
    void drop_source() const;  ///< forgets a copy still waiting, pixels untouched

    int mWidth = 0, mHeight = 0;
    // Filled from mPendingPng on first use: what the pixels always were, so neither the write
    // count nor the revision moves then.
    mutable std::vector<uint8_t> mPixels;
    mutable std::string mPendingPng;
    mutable omt_Ref<OMediaCanvas> mSource;  // defer_copy's source until the copy is made
    bool mSwitch1 = false, mSwitch2 = false;
    uint32_t mRevision = 0;
    uint64_t mPixelWrites = 0;
    uint64_t mSerial = NextSerial();

    static uint64_t NextSerial();
};
