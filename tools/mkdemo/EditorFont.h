// The level editor's small font "fontsmall.png": 10 x 10 pixel cells for the character codes 32
// to 126, sixteen cells a row from the top-left (160 x 60 pixels). Each glyph is 5 x 7 pixels,
// white on transparent with a dark outline, one pixel in from the cell's top-left.
#pragma once
#include <string>

#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaDBObject.h"

namespace mkdemo {

inline constexpr int kEditorCell = 10;
inline constexpr int kEditorCellsPerRow = 16;
inline constexpr int kEditorFirstCode = 32, kEditorLastCode = 126;

/// Whether the 5 x 7 glyph of `c` has pixel (x, y) set; capitals, digits and the signs of our
/// pixel font, lower case and the other signs the editor prints.
bool EditorGlyphPixel(char c, int x, int y);
/// The whole font canvas.
omt_Ref<OMediaCanvas> EditorFontCanvas();
/// Writes "fontsmall.png" into the folder.
bool MakeEditorFont(const std::string& outDir, std::string* error);

}  // namespace mkdemo
