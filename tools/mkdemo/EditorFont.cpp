/*
 * Draws the editor's font sheet in memory and saves it as a PNG. Each pixel question goes through
 * EditorGlyphPixel(), which looks in the table here first and then asks the shared pixel font. The
 * canvas function uses it twice per character, once to find the outline and once for the glyph
 * itself. MakeEditorFont() encodes the result and writes it to the folder.
 */
#include "tools/mkdemo/EditorFont.h"

#include <filesystem>
#include <fstream>

#include "tools/mkdemo/PixelFont.h"

namespace mkdemo {
namespace {
// Rows run from top to bottom and '#' marks a set pixel. Each entry needs all kGlyphRows strings,
// each kGlyphColumns long, because the lookup indexes them without checking their length.
struct Glyph {
    char c;
    const char* rows[kGlyphRows];
};
// What the pixel font lacks: lower case and the signs of type names, tags and numbers.
const Glyph kExtra[] = {
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'b', {"#....", "#....", "####.", "#...#", "#...#", "#...#", "####."}},
    {'c', {".....", ".....", ".###.", "#....", "#....", "#...#", ".###."}},
    {'d', {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'f', {"..##.", ".#..#", ".#...", "###..", ".#...", ".#...", ".#..."}},
    {'g', {".....", ".####", "#...#", "#...#", ".####", "....#", ".###."}},
    {'h', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'j', {"...#.", ".....", "..##.", "...#.", "...#.", "#..#.", ".##.."}},
    {'k', {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#...#", "#...#"}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'p', {".....", ".....", "####.", "#...#", "####.", "#....", "#...."}},
    {'q', {".....", ".....", ".####", "#...#", ".####", "....#", "....#"}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####."}},
    {'t', {".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."}},
    {'u', {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"}},
    {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'w', {".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."}},
    {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    {'y', {".....", ".....", "#...#", "#...#", ".####", "....#", ".###."}},
    {'z', {".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'%', {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"}},
    {'=', {".....", ".....", "#####", ".....", "#####", ".....", "....."}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {'"', {".#.#.", ".#.#.", ".....", ".....", ".....", ".....", "....."}},
    {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
    {'*', {".....", "#.#.#", ".###.", "#####", ".###.", "#.#.#", "....."}},
    {'[', {".###.", ".#...", ".#...", ".#...", ".#...", ".#...", ".###."}},
    {']', {".###.", "...#.", "...#.", "...#.", "...#.", "...#.", ".###."}},
    {';', {".....", "..#..", "..#..", ".....", "..#..", "..#..", ".#..."}},
    {'&', {".##..", "#..#.", ".##..", ".#...", "#.#.#", "#..#.", ".##.#"}},
};
}  // namespace

bool EditorGlyphPixel(char c, int x, int y)
{
    // Positions outside the glyph count as unset. The outline search relies on this, as it asks
    // for x from -2 to 6 and y from -2 to 8, and it also keeps the table index in range.
    if (x < 0 || x >= kGlyphColumns || y < 0 || y >= kGlyphRows)
        return false;
    // The table is searched first, so an entry here would replace the pixel font's glyph for the
    // same character.
    for (const Glyph& g : kExtra)
        if (g.c == c)
            return g.rows[y][x] == '#';
    return GlyphPixel(c, x, y);
}

omt_Ref<OMediaCanvas> EditorFontCanvas()
{
    const int count = kEditorLastCode - kEditorFirstCode + 1;
    // Rounds up so that a partly filled last row still gets its place: 95 characters give (95 +
    // 15) / 16 = 6 rows, 60 pixels high.
    const int rows = (count + kEditorCellsPerRow - 1) / kEditorCellsPerRow;
    auto canvas = omt_MakeRef<OMediaCanvas>(kEditorCellsPerRow * kEditorCell, rows * kEditorCell);
    for (int code = kEditorFirstCode; code <= kEditorLastCode; ++code) {
        const int cell = code - kEditorFirstCode;
        // For 'A', code 65, the cell is 33, which is column 1 of row 2, so the glyph starts at
        // (12, 21). The offsets 2 and 1 leave room for the outline: it covers columns 1 to 7 and
        // rows 0 to 8 of a 10 x 10 cell and cannot spill into a neighbour.
        const int left = (cell % kEditorCellsPerRow) * kEditorCell + 2, top = (cell / kEditorCellsPerRow) * kEditorCell + 1;
        const char c = char(code);
        // The outline first, so that the text reads on a bright sky as on a dark one.
        for (int y = -1; y <= kGlyphRows; ++y)
            for (int x = -1; x <= kGlyphColumns; ++x) {
                // Glyph pixels are left to the white pass below, so no pixel is painted by both
                // passes.
                if (EditorGlyphPixel(c, x, y))
                    continue;
                bool edge = false;
                // An unset pixel belongs to the outline if one of its eight neighbours is set, so
                // corners are filled too. Both loops stop at the first hit. A character without
                // pixels, such as the space, gets no outline and its cell stays untouched.
                for (int dy = -1; dy <= 1 && !edge; ++dy)
                    for (int dx = -1; dx <= 1 && !edge; ++dx)
                        edge = EditorGlyphPixel(c, x + dx, y + dy);
                if (edge)
                    canvas->set_pixel(left + x, top + y, 0xFF000000u);
            }
        for (int y = 0; y < kGlyphRows; ++y)
            for (int x = 0; x < kGlyphColumns; ++x)
                if (EditorGlyphPixel(c, x, y))
                    canvas->set_pixel(left + x, top + y, 0xFFFFFFFFu);
    }
    return canvas;
}

bool MakeEditorFont(const std::string& outDir, std::string* error)
{
    const std::string png = EditorFontCanvas()->encode_png();
    const std::filesystem::path path = std::filesystem::path(outDir) / "fontsmall.png";
    // Binary mode keeps the PNG's bytes unchanged on systems that translate line ends. The stream
    // does not create folders, so `outDir` has to exist.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(png.data(), std::streamsize(png.size()));
    // One check covers both a failed open and a failed write, since a stream that did not open
    // stays in its failed state through write(). An empty encoding counts as a failure too.
    if (png.empty() || !f) {
        // The caller may pass null when it does not want the message.
        if (error)
            *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace mkdemo
