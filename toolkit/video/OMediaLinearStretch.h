// A filtered stretch of a picture of 4-byte pixels into another, as a GL texture with linear
// filtering shows it (texel centres, edges clamped): the software frame's way into a window's
// own pixels, where SDL's renderer would clear and convert the whole window surface every frame.
#pragma once
#include <cstdint>
#include <vector>

class OMediaLinearStretch {
public:
    /// Scales the sw x sh picture at `src` (rows of srcPitch bytes; a negative pitch walks rows
    /// upward) to dw x dh pixels and writes the part of it in columns [cx0, cx1) and rows
    /// [cy0, cy1) at `dst`, whose first byte is the scaled picture's pixel (cx0, cy0) and whose
    /// rows are dstPitch bytes apart. The four bytes of a pixel are filtered alike, whatever they
    /// hold, except that with `opaque` the fourth byte of every pixel written is 255 (the source's
    /// is then never read into the result). Sizes of 0 or less, or an empty part, write nothing.
    void run(const uint8_t* src, long srcPitch, int sw, int sh, uint8_t* dst, long dstPitch, int dw, int dh, int cx0,
             int cx1, int cy0, int cy1, bool opaque = false);

private:
    struct STap {
        int i0 = 0, i1 = 0;  // the two source pixels
        uint32_t f = 0;      // the weight of i1, out of 256
    };
    static void taps(std::vector<STap>& out, int from, int to);
    void findPeriod();
    void filterRow(const uint8_t* row, std::vector<uint32_t>& out, int cx0, int cx1) const;

    int mSw = 0, mSh = 0, mDw = 0, mDh = 0;
    std::vector<STap> mCols, mRows;
    // Across a whole number of times (k = dw / sw > 1), destination column k x i + j takes
    // source pixels i + mOffset[j] and the next with weight mWeight[j], for every i whose two
    // pixels lie inside the row (mInner0 <= i < mInner1): one weight per phase, no look-up.
    int mK = 0, mInner0 = 0, mInner1 = 0;
    std::vector<int> mOffset;
    std::vector<uint16_t> mWeight;
    // Two source rows filtered across, kept while the next destination rows use them.
    std::vector<uint32_t> mRowA, mRowB;  // pixels, four bytes each
    const uint8_t* mSrcA = nullptr;
    const uint8_t* mSrcB = nullptr;
};
