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
    /// hold. Sizes of 0 or less, or an empty part, write nothing.
    void run(const uint8_t* src, long srcPitch, int sw, int sh, uint8_t* dst, long dstPitch, int dw, int dh, int cx0,
             int cx1, int cy0, int cy1);

private:
    struct STap {
        int i0 = 0, i1 = 0;  // the two source pixels
        uint32_t f = 0;      // the weight of i1, out of 256
    };
    static void taps(std::vector<STap>& out, int from, int to);
    void filterRow(const uint8_t* row, std::vector<uint32_t>& out, int cx0, int cx1) const;

    int mSw = 0, mSh = 0, mDw = 0, mDh = 0;
    std::vector<STap> mCols, mRows;
    // Two source rows filtered across, kept while the next destination rows use them.
    std::vector<uint32_t> mRowA, mRowB;  // pixels, four bytes each
    const uint8_t* mSrcA = nullptr;
    const uint8_t* mSrcB = nullptr;
};
