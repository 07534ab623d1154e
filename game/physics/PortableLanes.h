// The four-float lane operations the sweep lanes use, under their SSE2 names, for processors
// without SSE2 (or when TP_PORTABLE_LANES asks for them, so they are tested here too): plain
// element-wise operations, so each lane computes what the one-entry code computes.
#pragma once
#include <cstdint>
#include <cstring>

typedef float __m128 __attribute__((vector_size(16), may_alias));
typedef int32_t __m128i __attribute__((vector_size(16), may_alias));

static inline __m128 _mm_set1_ps(float x) { return __m128{x, x, x, x}; }
static inline __m128 _mm_setr_ps(float a, float b, float c, float d) { return __m128{a, b, c, d}; }
static inline __m128 _mm_setzero_ps() { return __m128{0, 0, 0, 0}; }
static inline __m128 _mm_loadu_ps(const float* p)
{
    __m128 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
static inline __m128 _mm_add_ps(__m128 a, __m128 b) { return a + b; }
static inline __m128 _mm_sub_ps(__m128 a, __m128 b) { return a - b; }
static inline __m128 _mm_mul_ps(__m128 a, __m128 b) { return a * b; }
static inline __m128 _mm_div_ps(__m128 a, __m128 b) { return a / b; }
// Comparisons are ordered: false where either side is NaN, as SSE2's are.
static inline __m128 _mm_cmpgt_ps(__m128 a, __m128 b) { return (__m128)(a > b); }
static inline __m128 _mm_cmplt_ps(__m128 a, __m128 b) { return (__m128)(a < b); }
static inline __m128 _mm_cmpge_ps(__m128 a, __m128 b) { return (__m128)(a >= b); }
static inline __m128 _mm_cmple_ps(__m128 a, __m128 b) { return (__m128)(a <= b); }
static inline __m128 _mm_and_ps(__m128 a, __m128 b) { return (__m128)((__m128i)a & (__m128i)b); }
static inline __m128 _mm_or_ps(__m128 a, __m128 b) { return (__m128)((__m128i)a | (__m128i)b); }
static inline __m128 _mm_xor_ps(__m128 a, __m128 b) { return (__m128)((__m128i)a ^ (__m128i)b); }
static inline __m128 _mm_andnot_ps(__m128 a, __m128 b) { return (__m128)(~(__m128i)a & (__m128i)b); }
static inline int _mm_movemask_ps(__m128 a)
{
    const __m128i bits = (__m128i)a;
    int mask = 0;
    for (int i = 0; i < 4; ++i)
        mask |= int(uint32_t(bits[i]) >> 31) << i;
    return mask;
}
static inline __m128i _mm_set1_epi32(int x) { return __m128i{x, x, x, x}; }
static inline __m128i _mm_cmpeq_epi32(__m128i a, __m128i b) { return (__m128i)(a == b); }
static inline __m128i _mm_and_si128(__m128i a, __m128i b) { return a & b; }
static inline __m128 _mm_castsi128_ps(__m128i a) { return (__m128)a; }
static inline __m128i _mm_castps_si128(__m128 a) { return (__m128i)a; }
// Rows r0..r3 become the columns, in place.
#define _MM_TRANSPOSE4_PS(r0, r1, r2, r3)                            \
    do {                                                             \
        const __m128 t0_ = r0, t1_ = r1, t2_ = r2, t3_ = r3;         \
        r0 = __m128{t0_[0], t1_[0], t2_[0], t3_[0]};                 \
        r1 = __m128{t0_[1], t1_[1], t2_[1], t3_[1]};                 \
        r2 = __m128{t0_[2], t1_[2], t2_[2], t3_[2]};                 \
        r3 = __m128{t0_[3], t1_[3], t2_[3], t3_[3]};                 \
    } while (0)
