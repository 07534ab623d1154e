// Our own 5 x 7 pixel font for digits, capitals and a few signs, drawn into canvases at any scale.
#pragma once
#include <cstdint>

class OMediaCanvas;

namespace mkdemo {

inline constexpr int kGlyphColumns = 5;
inline constexpr int kGlyphRows = 7;

/// Whether pixel (x, y) of the character is set (0..4, 0..6 from the top-left); false for a
/// character the font lacks (only '0'-'9', 'A'-'Z', "?!+-:.,/<>" and space exist; space is empty).
bool GlyphPixel(char c, int x, int y);

/// Draws the character at (left, top) with `scale` x `scale` blocks in `argb`, and a one-block
/// outline in `outline` (0 for none) around it.
void DrawGlyph(OMediaCanvas& canvas, char c, int left, int top, int scale, uint32_t argb, uint32_t outline);

/// Draws a text left to right, one block of space between characters.
void DrawText(OMediaCanvas& canvas, const char* text, int left, int top, int scale, uint32_t argb, uint32_t outline);
/// The width in pixels DrawText takes.
int TextWidth(const char* text, int scale);

}  // namespace mkdemo
