/*
 * Finds glyphs by character code in a grid of equal cells and copies them pixel by pixel into
 * another canvas. Each lookup is checked against the cell count, which is 0 without a canvas or a
 * cell size, so no division by a cell size of zero is reached.
 */
#include "toolkit/assets/OMediaCanvasFont.h"

#include <cstring>
#include <utility>

OMediaCanvasFont::OMediaCanvasFont(OMediaCanvas* canvas, int cellWidth, int cellHeight, int firstCode)
    : mCanvas(canvas), mCellW(cellWidth > 0 ? cellWidth : 0), mCellH(cellHeight > 0 ? cellHeight : 0),
      mFirst(firstCode)
{
}

int OMediaCanvasFont::cell_count() const
{
    if (!mCanvas || mCellW <= 0 || mCellH <= 0)
        return 0;
    return (mCanvas->get_width() / mCellW) * (mCanvas->get_height() / mCellH);
}

bool OMediaCanvasFont::glyph_origin(unsigned char c, int& px, int& py) const
{
    // With 3 columns of 4 x 5 cells and first code 32, '%' (37) gives index 5: column 2, row 1, so
    // the origin is (8, 5).
    const int index = int(c) - mFirst;
    if (index < 0 || index >= cell_count())
        return false;
    const int columns = mCanvas->get_width() / mCellW;
    px = (index % columns) * mCellW;
    py = (index / columns) * mCellH;
    return true;
}

int OMediaCanvasFont::text_width(const char* text) const
{
    return text ? int(std::strlen(text)) * mCellW : 0;
}

void OMediaCanvasFont::draw_text(OMediaCanvas& dest, int x, int y, const char* text) const
{
    if (!text || !mCanvas)
        return;
    const int dw = dest.get_width(), dh = dest.get_height();
    const int sw = mCanvas->get_width();
    // A const omt_Ref still hands out a writable canvas, so as_const is needed to pick the reading
    // overload of pixels().
    const uint8_t* src = std::as_const(*mCanvas).pixels();
    uint8_t* out = dest.pixels();
    // The advance sits in the loop header so that the continue for a missing glyph still moves x.
    for (const char* p = text; *p; ++p, x += mCellW) {
        int gx = 0, gy = 0;
        if (!glyph_origin(static_cast<unsigned char>(*p), gx, gy))
            continue;
        for (int row = 0; row < mCellH; ++row) {
            const int ty = y + row;
            if (ty < 0 || ty >= dh)
                continue;
            for (int col = 0; col < mCellW; ++col) {
                const int tx = x + col;
                if (tx < 0 || tx >= dw)
                    continue;
                std::memcpy(out + (size_t(ty) * dw + tx) * 4, src + (size_t(gy + row) * sw + gx + col) * 4, 4);
            }
        }
    }
}
