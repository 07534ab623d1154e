// The bitmap-font text printer. Text is printed anew every frame: each character takes one of
// 250 pooled 2-D sprites in TextLayer, and after the frame is rendered every sprite used in it is
// hidden again. Fonts come from "alpha.omt" in the working folder. In the hardware build the text
// "loading" shows the full loading picture instead.
#pragma once
#include <cstdint>

#include "toolkit/core/OMediaTypes.h"

class OMediaDataBase;
class OMediaFileStream;
class OMediaCanvas;
class OMediaCanvasElement;

// Font codes (four-character constants; 'MED' and 'BIG' have three characters). Any other code
// is font 0.
inline constexpr long kFontSmall = long(omt_FourCCFrom("SMAL"));
inline constexpr long kFontMedium = long(('M' << 16) | ('E' << 8) | 'D');
inline constexpr long kFontLarge = long(omt_FourCCFrom("LARG"));
inline constexpr long kFontBig = long(('B' << 16) | ('I' << 8) | 'G');
inline constexpr long kFontTime = long(omt_FourCCFrom("TIME"));

inline constexpr int kAlphaFonts = 6;
inline constexpr int kAlphaGlyphs = 64;   ///< character codes 32 (space) to 95 (underscore)
inline constexpr int kAlphaSprites = 250;

extern OMediaDataBase* AlphaDatabase;
extern OMediaFileStream* AlphaStream;

/// Opens "alpha.omt", fills the glyph table and prepares the sprite pool (built on first use).
void InitAlpha();
/// Every sprite loses its canvas, is hidden and unlinked; the loading picture is deleted; the
/// glyph table is cleared and the database closed.
void UnInitAlpha();
/// UnInitAlpha, then InitAlpha (every level change).
void ResetAlpha();
/// Prints at (x, y) in screen pixels from the top-left, y downward; -1 centres on that axis.
/// At most 255 characters; lower case prints as capitals; a character without a glyph places
/// nothing and does not advance.
void PrintAlpha(long x, long y, long font, const char* format, ...) __attribute__((format(printf, 4, 5)));
/// After each render: hides the sprites used in the frame and starts the count again.
void HideUnusedText();

// ---- what tests look at
int AlphaSpritesUsed();
OMediaCanvasElement* AlphaSprite(int index);  ///< null outside 0..249 or before the first InitAlpha
OMediaCanvasElement* LoadingBanner();         ///< null until "loading" is printed
OMediaCanvas* AlphaGlyph(long font, char c);  ///< null for none
