/*
 * Checks the stretch against two slow models worked out pixel by pixel: Sample, in doubles, which
 * may differ by one level, and Reference, in integers, which must agree byte for byte. Picture
 * supplies repeatable noise as the source. Several tests run one OMediaLinearStretch many times,
 * so they also cover tables and row buffers left from an earlier size or part.
 */
#include "toolkit/video/OMediaLinearStretch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Makes w x h pixels of four bytes with a linear congruential generator. Unsigned arithmetic
// wraps, so a seed gives the same picture on every run.
std::vector<uint8_t> Picture(int w, int h, unsigned seed)
{
    std::vector<uint8_t> p(size_t(w) * h * 4);
    for (uint8_t& b : p) {
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the lowest bits of such a generator repeat after very few
        // steps.
        b = uint8_t(seed >> 16);
    }
    return p;
}

// The filter as a texture sampler does it, in doubles.
double Sample(const std::vector<uint8_t>& p, int w, int h, int dw, int dh, int x, int y, int c)
{
    auto axis = [](int d, int from, int to, int& i0, int& i1, double& f) {
        // Works between pixel centres. Doubling puts destination 0 at 0.5 x 0.5 - 0.5 = -0.25, so
        // b is -1 and f is 0.75; both indices then clamp to 0 and the edge pixel is mixed with
        // itself.
        const double s = (d + 0.5) * from / to - 0.5;
        const double b = std::floor(s);
        f = s - b;
        i0 = std::clamp(int(b), 0, from - 1);
        i1 = std::clamp(int(b) + 1, 0, from - 1);
    };
    int x0, x1, y0, y1;
    double fx, fy;
    axis(x, w, dw, x0, x1, fx);
    axis(y, h, dh, y0, y1, fy);
    auto at = [&](int i, int j) { return double(p[(size_t(j) * w + i) * 4 + c]); };
    const double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
    const double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
    return top * (1 - fy) + bottom * fy;
}

TEST(OMediaLinearStretch, MatchesTheTextureFilterAtEveryScale)
{
    struct Case {
        int sw, sh, dw, dh;
    };
    // Twice, 4.5 times, an uneven enlargement, a halving, and a single pixel, where both taps
    // clamp to the same place.
    const Case cases[] = {{320, 240, 640, 480}, {320, 240, 1440, 1080}, {7, 5, 31, 17}, {64, 48, 32, 24}, {1, 1, 9, 4}};
    OMediaLinearStretch stretch;  // one stretch for every size: its tables follow the sizes
    for (const Case& k : cases) {
        const std::vector<uint8_t> src = Picture(k.sw, k.sh, unsigned(k.dw));
        std::vector<uint8_t> dst(size_t(k.dw) * k.dh * 4, 0);
        stretch.run(src.data(), long(k.sw) * 4, k.sw, k.sh, dst.data(), long(k.dw) * 4, k.dw, k.dh, 0, k.dw, 0, k.dh);
        int worst = 0;
        for (int y = 0; y < k.dh; ++y)
            for (int x = 0; x < k.dw; ++x)
                for (int c = 0; c < 4; ++c) {
                    const double want = Sample(src, k.sw, k.sh, k.dw, k.dh, x, y, c);
                    worst = std::max(worst, int(std::lround(std::fabs(want - dst[(size_t(y) * k.dw + x) * 4 + c]))));
                }
        // The stretch rounds its weights to 1/256 and rounds to a byte after each of its two
        // passes, while Sample rounds nowhere, so exact equality can't be asked. The difference is
        // itself rounded, so anything below 1.5 passes.
        EXPECT_LE(worst, 1) << k.sw << "x" << k.sh << " to " << k.dw << "x" << k.dh;
    }
}

// The filter in plain integers, as the stretch has always done it: weights out of 256 rounded
// from the texture sampler's, the row across first, rounded to bytes, then the rows down.
std::vector<uint8_t> Reference(const std::vector<uint8_t>& p, int w, int h, int dw, int dh, int cx0, int cx1, int cy0,
                               int cy1)
{
    struct Tap {
        int i0, i1, f;
    };
    auto axis = [](int d, int from, int to) {
        // The ratio is formed first, as in OMediaLinearStretch::taps. Multiplying before dividing
        // could round the double differently and tip a weight by one, which the exact comparison
        // would show.
        const double s = (d + 0.5) * (double(from) / to) - 0.5;
        const double b = std::floor(s);
        Tap t{std::clamp(int(b), 0, from - 1), std::clamp(int(b) + 1, 0, from - 1), int(std::lround((s - b) * 256.0))};
        // A fraction of 0.999 rounds to 256, a whole step to the next pixel. That pixel then takes
        // both places with weight 0, again as taps does.
        return t.f == 256 ? Tap{t.i1, t.i1, 0} : t;
    };
    // Adding 128 before the shift rounds halves up: a = 0, b = 1, f = 128 gives 256 >> 8 = 1. The
    // largest sum, 255 x 256 + 128, still gives 255.
    auto mix = [](int a, int b, int f) { return (a * (256 - f) + b * f + 128) >> 8; };
    std::vector<uint8_t> out;
    for (int y = cy0; y < cy1; ++y)
        for (int x = cx0; x < cx1; ++x)
            for (int c = 0; c < 4; ++c) {
                const Tap tx = axis(x, w, dw), ty = axis(y, h, dh);
                // Rounds to a byte here, before the mix down the rows. A single rounding at the
                // end could differ by a level from the stretch, which stores its filtered rows as
                // bytes.
                auto across = [&](int row) {
                    const uint8_t* r = p.data() + size_t(row) * w * 4;
                    return mix(r[tx.i0 * 4 + c], r[tx.i1 * 4 + c], tx.f);
                };
                out.push_back(uint8_t(mix(across(ty.i0), across(ty.i1), ty.f)));
            }
    return out;
}

TEST(OMediaLinearStretch, WholeMultiplesGiveTheSameBytesAsEver)
{
    struct Case {
        int sw, sh, dw, dh, cx0, cx1, cy0, cy1;
    };
    // In the part with columns 3 to 77 the block loops cover source pixels 2 to 37, which are
    // columns 4 to 75; columns 3 and 76 go through the per-column table. Errors at the seams
    // between the two paths would show there.
    const Case cases[] = {
        {320, 240, 640, 480, 0, 640, 0, 480},   // the software frame in a 640 x 480 window
        {320, 240, 1280, 960, 0, 1280, 0, 960}, // four times
        {21, 9, 63, 27, 0, 63, 0, 27},          // three times
        {40, 30, 80, 60, 3, 77, 1, 58},         // a part starting and ending inside a pixel's pair
        {40, 30, 80, 60, 9, 12, 0, 60},         // a part too narrow for four pixels at a time
        {2, 2, 4, 4, 0, 4, 0, 4},   {3, 1, 6, 2, 0, 6, 0, 2}, {5, 3, 10, 3, 0, 10, 0, 3},  // hardly an inside
        {9, 4, 36, 8, 0, 36, 0, 8}, {8, 8, 16, 16, 0, 16, 0, 16},
    };
    OMediaLinearStretch stretch;
    for (const Case& k : cases) {
        const std::vector<uint8_t> src = Picture(k.sw, k.sh, unsigned(k.sw * 31 + k.cx0));
        const int w = k.cx1 - k.cx0, h = k.cy1 - k.cy0;
        // The part is packed without gaps, in the order Reference pushes its bytes, so the two
        // vectors compare directly.
        std::vector<uint8_t> dst(size_t(w) * h * 4, 0);
        stretch.run(src.data(), long(k.sw) * 4, k.sw, k.sh, dst.data(), long(w) * 4, k.dw, k.dh, k.cx0, k.cx1, k.cy0,
                    k.cy1);
        const std::vector<uint8_t> want = Reference(src, k.sw, k.sh, k.dw, k.dh, k.cx0, k.cx1, k.cy0, k.cy1);
        EXPECT_EQ(dst, want) << k.sw << "x" << k.sh << " to " << k.dw << "x" << k.dh << " columns " << k.cx0 << "-"
                             << k.cx1;

        // Opaque: the fourth bytes are 255, the others untouched.
        std::vector<uint8_t> opaque(dst.size(), 0), expected = want;
        for (size_t i = 3; i < expected.size(); i += 4)
            expected[i] = 255;
        // The sizes are those of the call before, so the tables are reused, but run forgets its
        // kept rows first and filters them again.
        stretch.run(src.data(), long(k.sw) * 4, k.sw, k.sh, opaque.data(), long(w) * 4, k.dw, k.dh, k.cx0, k.cx1,
                    k.cy0, k.cy1, true);
        EXPECT_EQ(opaque, expected) << k.sw << "x" << k.sh << " to " << k.dw << "x" << k.dh << ", opaque";
    }
}

TEST(OMediaLinearStretch, OpaqueAtEveryScale)
{
    // Other scales than whole multiples, in a destination whose rows have room to spare.
    const int sw = 13, sh = 7, dw = 30, dh = 11;
    std::vector<uint8_t> src = Picture(sw, sh, 3);
    const std::vector<uint8_t> want = Reference(src, sw, sh, dw, dh, 0, dw, 0, dh);
    // Three spare pixels at the end of each row, filled with 9 beforehand, reveal a write past
    // column dw.
    const long pitch = (dw + 3) * 4;
    std::vector<uint8_t> dst(size_t(pitch) * dh, 9);
    OMediaLinearStretch stretch;
    // 30 is no multiple of 13, so each column takes its own tap. A row of 120 bytes leaves eight
    // after the 16-byte blocks, so the byte-by-byte tail of mixRows must set its fourth bytes too.
    stretch.run(src.data(), sw * 4, sw, sh, dst.data(), pitch, dw, dh, 0, dw, 0, dh, true);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw + 3; ++x)
            for (int c = 0; c < 4; ++c) {
                const uint8_t got = dst[size_t(y) * pitch + x * 4 + c];
                const uint8_t expected = x >= dw ? 9 : c == 3 ? 255 : want[(size_t(y) * dw + x) * 4 + c];
                ASSERT_EQ(got, expected) << x << "," << y << " byte " << c;
            }
}

TEST(OMediaLinearStretch, SameSizeCopiesAndDoublingWeighsThreeToOne)
{
    const std::vector<uint8_t> src = Picture(9, 6, 5);
    std::vector<uint8_t> same(src.size(), 0);
    OMediaLinearStretch stretch;
    // At scale 1 each sample point falls on a pixel centre with weight 0, and (a x 256 + 128) >> 8
    // is a again.
    stretch.run(src.data(), 9 * 4, 9, 6, same.data(), 9 * 4, 9, 6, 0, 9, 0, 6);
    EXPECT_EQ(same, src);

    // A row doubled: pixel 2i+1 lies a quarter past source pixel i.
    const uint8_t row[] = {0, 40, 80, 120, 200, 0, 0, 0};
    // The four columns sample at -0.25, 0.25, 0.75 and 1.25. The outer two clamp to one pixel and
    // keep its value; the inner two mix with weights 192 and 64.
    uint8_t out[4 * 4] = {};
    stretch.run(row, 8, 2, 1, out, 16, 4, 1, 0, 4, 0, 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[4], 50);   // (3 x 0 + 200) / 4
    EXPECT_EQ(out[8], 150);  // (0 + 3 x 200) / 4
    EXPECT_EQ(out[12], 200);
    EXPECT_EQ(out[5], 30);   // (3 x 40 + 0) / 4
}

TEST(OMediaLinearStretch, PartsRowsUpwardAndEmptySizes)
{
    const int sw = 12, sh = 8, dw = 30, dh = 20;
    const std::vector<uint8_t> src = Picture(sw, sh, 9);
    std::vector<uint8_t> whole(size_t(dw) * dh * 4, 0);
    OMediaLinearStretch stretch;
    stretch.run(src.data(), sw * 4, sw, sh, whole.data(), dw * 4, dw, dh, 0, dw, 0, dh);

    // A part lands where the whole put it.
    const int x0 = 5, x1 = 17, y0 = 3, y1 = 11;
    std::vector<uint8_t> part(size_t(x1 - x0) * (y1 - y0) * 4, 0);
    // The destination starts at pixel (x0, y0) of the scaled picture, hence the subtractions when
    // the part is compared with the whole.
    stretch.run(src.data(), sw * 4, sw, sh, part.data(), (x1 - x0) * 4, dw, dh, x0, x1, y0, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(part[(size_t(y - y0) * (x1 - x0) + (x - x0)) * 4 + c], whole[(size_t(y) * dw + x) * 4 + c]);

    // The same picture stored bottom row first, read with a negative pitch.
    std::vector<uint8_t> flipped(src.size());
    for (int y = 0; y < sh; ++y)
        std::copy_n(src.begin() + long(y) * sw * 4, sw * 4, flipped.begin() + long(sh - 1 - y) * sw * 4);
    std::vector<uint8_t> upward(whole.size(), 0);
    // Points at the last stored row, which holds the top of the picture; each step of the negative
    // pitch then moves back towards the start of the buffer.
    stretch.run(flipped.data() + long(sh - 1) * sw * 4, -long(sw) * 4, sw, sh, upward.data(), dw * 4, dw, dh, 0, dw, 0, dh);
    EXPECT_EQ(upward, whole);

    std::vector<uint8_t> untouched(16, 7);
    // No source width, then the empty columns [1, 1), then rows [5, 9) cut to end at 2: each call
    // returns before writing.
    stretch.run(src.data(), sw * 4, 0, sh, untouched.data(), 8, 2, 2, 0, 2, 0, 2);
    stretch.run(src.data(), sw * 4, sw, sh, untouched.data(), 8, 2, 2, 1, 1, 0, 2);
    stretch.run(src.data(), sw * 4, sw, sh, untouched.data(), 8, 2, 2, 0, 2, 5, 9);
    EXPECT_EQ(untouched, std::vector<uint8_t>(16, 7));
}

}  // namespace
