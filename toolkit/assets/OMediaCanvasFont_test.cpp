/*
 * Checks the glyph lookup, the drawing of text and the font without glyphs on a small canvas whose
 * cells each have their own colour, so a copied pixel tells which cell it came from.
 */
#include "toolkit/assets/OMediaCanvasFont.h"

#include <gtest/gtest.h>

namespace {
/// A font canvas of 3 x 2 cells of 4 x 5 pixels; cell n is filled with the colour 0xFF0000nn + 1.
omt_Ref<OMediaCanvas> Cells()
{
    auto c = omt_MakeRef<OMediaCanvas>(12, 10);
    // Cell 4 lies in column 1, row 1, so it is filled from (4, 5) with 0xFF000005.
    for (int n = 0; n < 6; ++n)
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 4; ++x)
                c->set_pixel((n % 3) * 4 + x, (n / 3) * 5 + y, 0xFF000001u + uint32_t(n));
    return c;
}
}  // namespace

TEST(OMediaCanvasFont, cellsRunAcrossThenDownFromTheFirstCode)
{
    auto canvas = Cells();
    OMediaCanvasFont font(canvas.get(), 4, 5);
    EXPECT_EQ(font.cell_count(), 6);
    struct Row { char c; bool has; int px, py; };
    // '&' gives 38 - 32 = 6, one past the last cell 5, and 0x1f gives -1, one before the first.
    for (const Row& r : {Row{' ', true, 0, 0}, Row{'!', true, 4, 0}, Row{'"', true, 8, 0}, Row{'#', true, 0, 5},
                         Row{'%', true, 8, 5}, Row{'&', false, 0, 0}, Row{'\x1f', false, 0, 0}}) {
        int px = -1, py = -1;
        EXPECT_EQ(font.glyph_origin(static_cast<unsigned char>(r.c), px, py), r.has) << int(r.c);
        if (r.has) {
            EXPECT_EQ(px, r.px) << int(r.c);
            EXPECT_EQ(py, r.py) << int(r.c);
        }
    }
}

TEST(OMediaCanvasFont, drawsGlyphsCellByCellAndAMissingGlyphStillAdvances)
{
    auto canvas = Cells();
    OMediaCanvasFont font(canvas.get(), 4, 5);
    EXPECT_EQ(font.text_width("!&#"), 12);
    // Ten pixels across hold '!' at 0 to 3, the empty place of '&' at 4 to 7, and only the first
    // two columns of '#', at 8 and 9.
    OMediaCanvas dest(10, 5);
    font.draw_text(dest, 0, 0, "!&#");  // the last glyph is cut at the canvas's edge
    EXPECT_EQ(dest.get_pixel(0, 0), 0xFF000002u);
    EXPECT_EQ(dest.get_pixel(3, 4), 0xFF000002u);
    EXPECT_EQ(dest.get_pixel(4, 0), 0u);  // '&' has no cell
    EXPECT_EQ(dest.get_pixel(8, 0), 0xFF000004u);
    EXPECT_EQ(dest.get_pixel(9, 4), 0xFF000004u);
}

TEST(OMediaCanvasFont, aFontWithoutACanvasDrawsNothingAndNeverFails)
{
    OMediaCanvasFont font(nullptr, 10, 10);
    EXPECT_EQ(font.cell_count(), 0);
    int px = 0, py = 0;
    EXPECT_FALSE(font.glyph_origin('A', px, py));
    OMediaCanvas dest(20, 10);
    font.draw_text(dest, -5, -5, "AB");
    font.draw_text(dest, 0, 0, nullptr);
    EXPECT_EQ(dest.get_pixel(0, 0), 0u);
    // The font takes its own reference before the temporary from Cells() goes at the end of the
    // statement.
    OMediaCanvasFont zero(Cells().get(), 0, 0);
    EXPECT_EQ(zero.cell_count(), 0);
}
