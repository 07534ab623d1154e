#include "toolkit/video/OMediaLinearStretch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
using U8x16 = uint8_t __attribute__((vector_size(16)));
using U16x16 = uint16_t __attribute__((vector_size(32)));
}  // namespace

void OMediaLinearStretch::taps(std::vector<STap>& out, int from, int to)
{
    out.resize(size_t(to));
    const double scale = double(from) / to;
    for (int d = 0; d < to; ++d) {
        // The texel centre nearest below the sample point, and how far past it the point lies.
        const double s = (d + 0.5) * scale - 0.5;
        const double base = std::floor(s);
        STap& t = out[size_t(d)];
        const int i = int(base);
        t.f = uint32_t(std::lround((s - base) * 256.0));
        t.i0 = std::clamp(i, 0, from - 1);
        t.i1 = std::clamp(i + 1, 0, from - 1);
        if (t.f == 256) {
            t.i0 = t.i1;
            t.f = 0;
        }
    }
}

void OMediaLinearStretch::filterRow(const uint8_t* row, std::vector<uint32_t>& out, int cx0, int cx1) const
{
    // Two channels at a time in 16-bit lanes of a 32-bit word: a x (256 - f) + b x f never passes
    // 255 x 256, so the lanes never carry into each other.
    uint32_t* o = out.data();
    const STap* t = mCols.data() + cx0;
    for (int x = cx0; x < cx1; ++x, ++t, ++o) {
        uint32_t a, b;
        std::memcpy(&a, row + size_t(t->i0) * 4, 4);
        std::memcpy(&b, row + size_t(t->i1) * 4, 4);
        const uint32_t g = 256 - t->f;
        const uint32_t lo = (a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * t->f + 0x00800080u;
        const uint32_t hi = ((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * t->f + 0x00800080u;
        *o = ((lo >> 8) & 0x00ff00ffu) | (hi & 0xff00ff00u);
    }
}

void OMediaLinearStretch::run(const uint8_t* src, long srcPitch, int sw, int sh, uint8_t* dst, long dstPitch, int dw,
                              int dh, int cx0, int cx1, int cy0, int cy1)
{
    if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    cx0 = std::max(cx0, 0);
    cy0 = std::max(cy0, 0);
    cx1 = std::min(cx1, dw);
    cy1 = std::min(cy1, dh);
    if (cx0 >= cx1 || cy0 >= cy1)
        return;
    if (sw != mSw || dw != mDw) {
        taps(mCols, sw, dw);
        mSw = sw;
        mDw = dw;
    }
    if (sh != mSh || dh != mDh) {
        taps(mRows, sh, dh);
        mSh = sh;
        mDh = dh;
    }
    const size_t width = size_t(cx1 - cx0), bytes = width * 4;
    if (mRowA.size() < width) {
        mRowA.resize(width);
        mRowB.resize(width);
    }
    // Rows filtered across are kept by their source address; a new call starts afresh.
    mSrcA = mSrcB = nullptr;
    for (int y = cy0; y < cy1; ++y) {
        const STap& t = mRows[size_t(y)];
        const uint8_t* ra = src + long(t.i0) * srcPitch;
        const uint8_t* rb = src + long(t.i1) * srcPitch;
        if (ra != mSrcA) {
            if (ra == mSrcB) {
                mRowA.swap(mRowB);
                std::swap(mSrcA, mSrcB);
            } else {
                filterRow(ra, mRowA, cx0, cx1);
                mSrcA = ra;
            }
        }
        if (rb != mSrcB) {
            if (rb == mSrcA) {
                mRowB = mRowA;  // a clamped edge: both rows are one (copied within the buffers' room)
            } else {
                filterRow(rb, mRowB, cx0, cx1);
            }
            mSrcB = rb;
        }
        uint8_t* __restrict out = dst + long(y - cy0) * dstPitch;
        const uint8_t* __restrict a = reinterpret_cast<const uint8_t*>(mRowA.data());
        const uint8_t* __restrict b = reinterpret_cast<const uint8_t*>(mRowB.data());
        const uint16_t f = uint16_t(t.f), g = uint16_t(256 - t.f);
        // Bytes alike, sixteen at a time.
        size_t k = 0;
        const U16x16 vg = U16x16{} + g, vf = U16x16{} + f, half = U16x16{} + uint16_t(128);
        for (; k + 16 <= bytes; k += 16) {
            U8x16 va, vb;
            std::memcpy(&va, a + k, 16);
            std::memcpy(&vb, b + k, 16);
            const U16x16 mix = __builtin_convertvector(va, U16x16) * vg + __builtin_convertvector(vb, U16x16) * vf + half;
            const U8x16 vo = __builtin_convertvector(mix >> 8, U8x16);
            std::memcpy(out + k, &vo, 16);
        }
        for (; k < bytes; ++k)
            out[k] = uint8_t((uint16_t(a[k] * g) + uint16_t(b[k] * f) + 128) >> 8);
    }
}
