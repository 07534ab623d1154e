// A font of fixed cells on one canvas: the glyph of character code c sits in cell
// (c - first) counted left to right, then row by row from the top. A character before the
// first code or past the canvas's last cell has no glyph: it draws nothing but still advances,
// so columns of text stay in step.
#pragma once
#include <cstddef>
#include <cstdint>

#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaDBObject.h"

class OMediaCanvasFont {
public:
    static constexpr int kFirstCode = 32;  ///< the space

    /// Null canvas or cells of no size: a font without glyphs.
    OMediaCanvasFont(OMediaCanvas* canvas, int cellWidth, int cellHeight, int firstCode = kFirstCode);

    OMediaCanvas* get_canvas() const { return mCanvas.get(); }
    int cell_width() const { return mCellW; }
    int cell_height() const { return mCellH; }
    int first_code() const { return mFirst; }
    /// Cells the canvas holds (0 without a canvas).
    int cell_count() const;

    /// The top-left pixel of the glyph of `c` in the canvas; false when it has none.
    bool glyph_origin(unsigned char c, int& px, int& py) const;
    /// Pixels the text takes across: one cell per character.
    int text_width(const char* text) const;
    /// Copies the glyphs of `text` into `dest` with their top-left at (x, y); pixels outside
    /// `dest` are left out.
    void draw_text(OMediaCanvas& dest, int x, int y, const char* text) const;

private:
    omt_Ref<OMediaCanvas> mCanvas;
    int mCellW = 0, mCellH = 0, mFirst = kFirstCode;
};
