#include "toolkit/video/OMediaLinearStretch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {
using U8x16 = uint8_t __attribute__((vector_size(16)));
using U16x16 = uint16_t __attribute__((vector_size(32)));
using U32x4 = uint32_t __attribute__((vector_size(16)));

// (a x g + b x f + 128) / 256 for sixteen bytes: g + f is 256, so no sum passes 16 bits.
inline U8x16 mix16(const uint8_t* a, const uint8_t* b, uint16_t g, uint16_t f)
{
    U8x16 va, vb;
    std::memcpy(&va, a, 16);
    std::memcpy(&vb, b, 16);
    const U16x16 mix =
        __builtin_convertvector(va, U16x16) * g + __builtin_convertvector(vb, U16x16) * f + uint16_t(128);
    return __builtin_convertvector(mix >> 8, U8x16);
}

// A row doubled across, four source pixels (eight columns) at a time: column 2i takes pixel
// i + off0 and the next with weight f0, column 2i + 1 pixel i + off1 and the next with f1.
void doubleRowBy4(const uint8_t* row, uint32_t* o, int i, int end, int off0, int off1, uint16_t f0, uint16_t f1)
{
    const uint16_t g0 = uint16_t(256 - f0), g1 = uint16_t(256 - f1);
    for (; i + 4 <= end; i += 4) {
        const uint8_t* p0 = row + size_t(i + off0) * 4;
        const uint8_t* p1 = row + size_t(i + off1) * 4;
        const U8x16 e0 = mix16(p0, p0 + 4, g0, f0), e1 = mix16(p1, p1 + 4, g1, f1);
        U32x4 w0, w1;
        std::memcpy(&w0, &e0, 16);
        std::memcpy(&w1, &e1, 16);
        const U32x4 first = __builtin_shufflevector(w0, w1, 0, 4, 1, 5);
        const U32x4 second = __builtin_shufflevector(w0, w1, 2, 6, 3, 7);
        std::memcpy(o + 2 * i, &first, 16);
        std::memcpy(o + 2 * i + 4, &second, 16);
    }
}

#if defined(__x86_64__)
// Thirty-two bytes at a time where the processor has the wide registers: the same sums.
__attribute__((target("avx2"))) size_t mixRowsWide(const uint8_t* a, const uint8_t* b, uint8_t* __restrict out,
                                                   size_t bytes, uint16_t g, uint16_t f, uint8_t alpha)
{
    const __m256i vg = _mm256_set1_epi16(short(g)), vf = _mm256_set1_epi16(short(f)), half = _mm256_set1_epi16(128);
    const __m256i va = _mm256_set1_epi32(int(uint32_t(alpha) << 24));
    size_t k = 0;
    for (; k + 32 <= bytes; k += 32) {
        __m256i sum[2];
        for (int h = 0; h < 2; ++h) {
            const __m128i* pa = reinterpret_cast<const __m128i*>(a + k + size_t(h) * 16);
            const __m128i* pb = reinterpret_cast<const __m128i*>(b + k + size_t(h) * 16);
            const __m256i x = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(pa)), vg);
            const __m256i y = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(pb)), vf);
            sum[h] = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, y), half), 8);
        }
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(sum[0], sum[1]), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_or_si256(packed, va));
    }
    return k;
}
#endif

#if defined(__x86_64__)
// Eight source pixels at a time where the processor has the wide registers: the same sums.
__attribute__((target("avx2"))) int doubleRowWide(const uint8_t* row, uint32_t* o, int i, int end, int off0, int off1,
                                                  uint16_t f0, uint16_t f1)
{
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i g[2] = {_mm256_set1_epi16(short(256 - f0)), _mm256_set1_epi16(short(256 - f1))};
    const __m256i f[2] = {_mm256_set1_epi16(short(f0)), _mm256_set1_epi16(short(f1))};
    const int off[2] = {off0, off1};
    for (; i + 8 <= end; i += 8) {
        __m256i phase[2];
        for (int j = 0; j < 2; ++j) {
            const uint8_t* p = row + size_t(i + off[j]) * 4;
            __m256i sum[2];
            for (int h = 0; h < 2; ++h) {
                const __m128i* pa = reinterpret_cast<const __m128i*>(p + h * 16);
                const __m128i* pb = reinterpret_cast<const __m128i*>(p + h * 16 + 4);
                const __m256i x = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(pa)), g[j]);
                const __m256i y = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(pb)), f[j]);
                sum[h] = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, y), half), 8);
            }
            phase[j] = _mm256_permute4x64_epi64(_mm256_packus_epi16(sum[0], sum[1]), 0xD8);
        }
        // Columns 2i, 2i + 1, ... alternate between the phases.
        const __m256i lo = _mm256_unpacklo_epi32(phase[0], phase[1]), hi = _mm256_unpackhi_epi32(phase[0], phase[1]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 2 * i), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 2 * i + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    return i;
}
#endif

void doubleRow(const uint8_t* row, uint32_t* o, int i, int end, int off0, int off1, uint16_t f0, uint16_t f1)
{
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        i = doubleRowWide(row, o, i, end, off0, off1, f0, f1);
#endif
    doubleRowBy4(row, o, i, end, off0, off1, f0, f1);
}

// Two filtered rows mixed down into one; with `alpha` 255 every fourth byte is written opaque.
void mixRows(const uint8_t* a, const uint8_t* b, uint8_t* __restrict out, size_t bytes, uint16_t g, uint16_t f,
             uint8_t alpha)
{
    size_t k = 0;
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        k = mixRowsWide(a, b, out, bytes, g, f, alpha);
#endif
    const U8x16 valpha = U8x16{0, 0, 0, alpha, 0, 0, 0, alpha, 0, 0, 0, alpha, 0, 0, 0, alpha};
    for (; k + 16 <= bytes; k += 16) {
        const U8x16 vo = mix16(a + k, b + k, g, f) | valpha;
        std::memcpy(out + k, &vo, 16);
    }
    for (; k < bytes; ++k)
        out[k] = uint8_t(((uint16_t(a[k] * g) + uint16_t(b[k] * f) + 128) >> 8) | (k % 4 == 3 ? alpha : 0));
}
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

void OMediaLinearStretch::findPeriod()
{
    mK = 0;
    if (mSw < 2 || mDw % mSw != 0 || mDw / mSw < 2)
        return;
    const int k = mDw / mSw, mid = mSw / 2;
    mOffset.resize(size_t(k));
    mWeight.resize(size_t(k));
    int lo = 0, hi = mSw;
    for (int j = 0; j < k; ++j) {
        const STap& t = mCols[size_t(k * mid + j)];
        mOffset[size_t(j)] = t.i0 - mid;
        mWeight[size_t(j)] = uint16_t(t.f);
        lo = std::max(lo, -mOffset[size_t(j)]);
        hi = std::min(hi, mSw - 1 - mOffset[size_t(j)]);
    }
    // The table decides (its rounding, not the algebra): the pattern must be what it holds.
    for (int i = lo; i < hi; ++i)
        for (int j = 0; j < k; ++j) {
            const STap& t = mCols[size_t(k * i + j)];
            const int o = i + mOffset[size_t(j)];
            if (t.i0 != o || t.f != mWeight[size_t(j)] || (t.f != 0 && t.i1 != o + 1))
                return;
        }
    if (lo < hi) {
        mK = k;
        mInner0 = lo;
        mInner1 = hi;
    }
}

void OMediaLinearStretch::filterRow(const uint8_t* row, std::vector<uint32_t>& out, int cx0, int cx1) const
{
    // Two channels at a time in 16-bit lanes of a 32-bit word: a x (256 - f) + b x f never passes
    // 255 x 256, so the lanes never carry into each other.
    uint32_t* const o = out.data() - cx0;  // o[x] is column x
    auto taps = [row, o, this](int from, int to) {
        const STap* t = mCols.data() + from;
        uint32_t* __restrict p = o + from;
        for (int x = from; x < to; ++x, ++t, ++p) {
            uint32_t a, b;
            std::memcpy(&a, row + size_t(t->i0) * 4, 4);
            std::memcpy(&b, row + size_t(t->i1) * 4, 4);
            const uint32_t g = 256 - t->f;
            const uint32_t lo = (a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * t->f + 0x00800080u;
            const uint32_t hi = ((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * t->f + 0x00800080u;
            *p = ((lo >> 8) & 0x00ff00ffu) | (hi & 0xff00ff00u);
        }
    };
    int x = cx0;
    if (mK) {
        // Four source pixels at a time, each phase in one pass over them: the same sums, byte by byte.
        const int k = mK;
        int i = std::max(mInner0, (cx0 + k - 1) / k);
        const int end = std::min(mInner1, cx1 / k);
        if (i + 4 <= end) {
            taps(cx0, k * i);
            if (k == 2) {
                doubleRow(row, o, i, end, mOffset[0], mOffset[1], mWeight[0], mWeight[1]);
                i += (end - i) / 4 * 4;
            } else {
                for (; i + 4 <= end; i += 4)
                    for (int j = 0; j < k; ++j) {
                        const uint16_t f = mWeight[size_t(j)];
                        const uint8_t* p = row + size_t(i + mOffset[size_t(j)]) * 4;
                        const U8x16 e = mix16(p, p + 4, uint16_t(256 - f), f);
                        uint32_t w[4];
                        std::memcpy(w, &e, 16);
                        for (int m = 0; m < 4; ++m)
                            o[k * (i + m) + j] = w[m];
                    }
            }
            x = k * i;
        }
    }
    taps(x, cx1);
}

void OMediaLinearStretch::run(const uint8_t* src, long srcPitch, int sw, int sh, uint8_t* dst, long dstPitch, int dw,
                              int dh, int cx0, int cx1, int cy0, int cy1, bool opaque)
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
        findPeriod();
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
        const std::vector<uint32_t>* rowB = &mRowB;
        if (rb == mSrcA) {
            rowB = &mRowA;  // a clamped edge: both rows are one
        } else if (rb != mSrcB) {
            filterRow(rb, mRowB, cx0, cx1);
            mSrcB = rb;
        }
        uint8_t* __restrict out = dst + long(y - cy0) * dstPitch;
        const uint8_t* a = reinterpret_cast<const uint8_t*>(mRowA.data());
        const uint8_t* b = reinterpret_cast<const uint8_t*>(rowB->data());
        mixRows(a, b, out, bytes, uint16_t(256 - t.f), uint16_t(t.f), opaque ? 255 : 0);
    }
}
