/*
 * Tests the drawn font sheet through the toolkit's canvas font, with no file involved. The first
 * test gathers the texts the editor can print and looks for ink in each character's cell, and the
 * second pins down the cell layout and the colours at known pixels.
 */
#include "tools/mkdemo/EditorFont.h"

#include <gtest/gtest.h>

#include <string>

#include "game/levels/ObjectFactory.h"
#include "game/shell/Editor.h"
#include "toolkit/assets/OMediaCanvasFont.h"

namespace {
/// Whether the cell of `c` has any white pixel.
bool Inked(const OMediaCanvasFont& font, char c)
{
    int px = 0, py = 0;
    // A character that the font has no cell for counts as not inked.
    if (!font.glyph_origin(static_cast<unsigned char>(c), px, py))
        return false;
    for (int y = 0; y < font.cell_height(); ++y)
        for (int x = 0; x < font.cell_width(); ++x)
            if (font.get_canvas()->get_pixel(px + x, py + y) == 0xFFFFFFFFu)
                return true;
    return false;
}
}  // namespace

TEST(EditorFont, everyCharacterTheEditorPrintsHasAGlyphInItsCell)
{
    auto canvas = mkdemo::EditorFontCanvas();
    ASSERT_EQ(canvas->get_width(), 160);
    ASSERT_EQ(canvas->get_height(), 60);
    // Uses the editor's own cell size, not the generator's, so the sheet is divided as the editor
    // expects.
    OMediaCanvasFont font(canvas.get(), kEditorFontCell, kEditorFontCell);
    std::string printed = "0123456789-.:_ Empty now TRUE FALSE";
    for (const char* name : kEditorMenu)
        printed += name;
    for (const char* name : kEditorToggles)
        printed += name;
    // The names come from the live registries, so a new type whose name needs a missing glyph
    // makes this test fail.
    for (const ObjectTypeRecord& r : ObjectTypeRegistry())
        printed += r.name;
    for (const LevelRecord& r : LevelRegistry())
        printed += r.file;
    for (char c : printed) {
        if (c != ' ') {
            EXPECT_TRUE(Inked(font, c)) << "'" << c << "'";
        }
    }
    EXPECT_FALSE(Inked(font, ' '));
}

TEST(EditorFont, cellsRunFromTheSpaceSixteenARow)
{
    auto canvas = mkdemo::EditorFontCanvas();
    // 'A' is code 65: cell 33, the second cell of the third row; its glyph starts 2, 1 in.
    int px = 0, py = 0;
    OMediaCanvasFont font(canvas.get(), 10, 10);
    ASSERT_TRUE(font.glyph_origin('A', px, py));
    EXPECT_EQ(px, 10);
    EXPECT_EQ(py, 20);
    // Adding 2 and 1 to the cell's corner gives the glyph's origin, and the further 1 is the
    // glyph's second column.
    EXPECT_EQ(canvas->get_pixel(10 + 2 + 1, 20 + 1), 0xFFFFFFFFu);  // the top of the A
    EXPECT_EQ(canvas->get_pixel(10 + 2, 20 + 1), 0xFF000000u);      // its outline
}
