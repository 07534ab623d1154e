/*
 * Turns formatted text into positioned canvas sprites. PrintAlpha looks up each character in the
 * glyph table of the chosen font, and PlaceGlyph gives it the next sprite of a fixed pool, so
 * sUsed is both the count and the next free index. InitAlpha must run before anything can be
 * placed, and HideUnusedText after each render, so that the next frame starts again at sprite 0.
 * The glyphs come from AlphaDatabase and are forgotten when it closes, while the pool stays.
 */
#include "game/engine/Alpha.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <strings.h>

#include "game/core/BuildDefaults.h"
#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/engine/Loaders.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/scene/OMediaCanvasElement.h"

OMediaDataBase* AlphaDatabase = nullptr;
OMediaFileStream* AlphaStream = nullptr;

namespace {
constexpr omt_FourCC kSpriteId = omt_FourCCFrom("ALPH");
constexpr omt_FourCC kBannerId = omt_FourCCFrom("LOAD");

// Canvas ids of one font: space (-1 for none), "0" to "9", and the first of "A" to "Z".
struct FontIds {
    int32_t space;
    // Digit ids follow no fixed step in some fonts, so each one is listed; letters run on from
    // firstLetter.
    int32_t digits[10];
    int32_t firstLetter;
};
constexpr FontIds kFonts[kAlphaFonts] = {
    {-1, {82, 83, 84, 85, 86, 87, 88, 89, 90, 91}, 92},              // 0: any other code
    {130, {82, 83, 84, 85, 86, 87, 88, 89, 90, 91}, 92},             // 1: 'SMAL'
    {129, {0, 8, 7, 6, 5, 4, 3, 2, 1, 9}, 10},                       // 2: 'MED'
    {129, {131, 36, 37, 38, 44, 43, 42, 41, 40, 39}, 46},            // 3: 'LARG'
    {128, {131, 36, 37, 38, 44, 43, 42, 41, 40, 39}, 46},            // 4: 'BIG'
    {-1, {118, 127, 120, 121, 122, 123, 124, 125, 126, 119}, 10},    // 5: 'TIME'
};

// Indexed by font, then by character code minus 32; null where the font has no glyph.
OMediaCanvas* sGlyphs[kAlphaFonts][kAlphaGlyphs] = {};
OMediaCanvasElement* sPool = nullptr;  // kAlphaSprites, built once for the run
int sUsed = 0;                         // sprites placed this frame
long sLineWidth = 0;                   // of the line being printed
OMediaCanvasElement* sBanner = nullptr;

int fontIndex(long code)
{
    switch (code) {
    case kFontSmall: return 1;
    case kFontMedium: return 2;
    case kFontLarge: return 3;
    case kFontBig: return 4;
    case kFontTime: return 5;
    default: return 0;
    }
}

OMediaCanvas* glyphOf(int font, unsigned char c)
{
    // Lower case lies above 95 and so has no glyph; PrintAlpha converts to capitals first,
    // AlphaGlyph does not.
    if (c < 32 || c > 95)
        return nullptr;
    return sGlyphs[font][c - 32];
}

void fillGlyphs()
{
    for (int f = 0; f < kAlphaFonts; ++f) {
        const FontIds& ids = kFonts[f];
        // Fonts 0 and 5 have -1 here, so their space stays null and takes no width.
        if (ids.space >= 0)
            sGlyphs[f][' ' - 32] = LoadCanvasID(AlphaDatabase, ids.space);
        for (int d = 0; d < 10; ++d)
            sGlyphs[f]['0' - 32 + d] = LoadCanvasID(AlphaDatabase, ids.digits[d]);
        for (int l = 0; l < 26; ++l)
            sGlyphs[f]['A' - 32 + l] = LoadCanvasID(AlphaDatabase, ids.firstLetter + l);
    }
}

void closeDatabase()
{
    // The table holds plain pointers to the database's canvases, so it is cleared before they go.
    for (auto& font : sGlyphs)
        for (OMediaCanvas*& g : font)
            g = nullptr;
    UnInitDatabase(AlphaDatabase);
    AlphaDatabase = nullptr;
    UnInitFileStream(AlphaStream);
    AlphaStream = nullptr;
}

void PlaceGlyph(long x, long y, OMediaCanvas* glyph)
{
    // A full pool drops the glyph and leaves sLineWidth alone, so centring counts just the sprites
    // placed.
    if (!sPool || sUsed >= kAlphaSprites)
        return;
    OMediaCanvasElement& s = sPool[sUsed];
    // InitAlpha and UnInitAlpha unlink the whole pool, so a sprite joins the world and layer again
    // at its first use.
    if (!s.getworld())
        s.link(GameWorld);
    if (!s.getlayer())
        s.link_layer(TextLayer);
    s.set_canvas(glyph);
    s.set_size(float(glyph->get_width()), float(glyph->get_height()));
    s.set_blend(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
    s.set_color(OMediaFARGBColor(1, 1, 1, 1));
    s.set_depth(0);
    s.x = float(x);
    s.y = float(y);
    if (s.hidden())
        s.show();
    s.update_logic(0);
    ++sUsed;
    sLineWidth += glyph->get_width();
}
}  // namespace

void InitAlpha()
{
    if (AlphaStream || AlphaDatabase)
        closeDatabase();
    AlphaStream = InitFileStream("alpha.omt");
    AlphaDatabase = InitDatabase(AlphaStream);
    if (AlphaDatabase)
        fillGlyphs();
    // The pool is kept across resets, so pointers from AlphaSprite stay valid.
    if (!sPool)
        sPool = new OMediaCanvasElement[kAlphaSprites];
    for (int i = 0; i < kAlphaSprites; ++i) {
        OMediaCanvasElement& s = sPool[i];
        s.unlink();
        s.unlink_layer();
        s.set_canvas(nullptr);
        s.reset_drawing();
        s.id = kSpriteId;
    }
    sUsed = 0;
}

void UnInitAlpha()
{
    if (sPool)
        for (int i = 0; i < kAlphaSprites; ++i) {
            OMediaCanvasElement& s = sPool[i];
            s.set_canvas(nullptr);
            s.hide();
            s.unlink();
            s.unlink_layer();
        }
    // The banner shows a canvas of AlphaDatabase, so it is deleted before the database closes.
    delete sBanner;
    sBanner = nullptr;
    closeDatabase();
    sUsed = 0;
}

void ResetAlpha()
{
    UnInitAlpha();
    InitAlpha();
}

void PrintAlpha(long x, long y, long font, const char* format, ...)
{
    if (!format)
        return;
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    // The whole formatted text must match, in any letter case. Position and font are then ignored,
    // and a banner that exists already is left as it is.
    if (!SoftwareRendering && strcasecmp(text, "loading") == 0) {
        if (!sBanner) {
            sBanner = new OMediaCanvasElement;
            sBanner->id = kBannerId;
            sBanner->link(GameWorld);
            sBanner->link_layer(TextLayer);
            sBanner->set_canvas(LoadDisplayCanvas(AlphaDatabase, "Loading"));
            PlaceCaption(0, 0, sBanner);
        }
        return;
    }

    const int f = fontIndex(font);
    // The height of "0" stands for the whole line.
    const OMediaCanvas* zero = sGlyphs[f]['0' - 32];
    const long lineHeight = zero ? zero->get_height() : 0;
    // Cut once, after the subtraction: halving an odd height first would put the line a pixel low.
    const long top = (y == -1) ? long(ScreenHeight / 2.0 - lineHeight / 2.0) : y;
    // World y runs upward from the screen centre: on a screen 480 high, a top of 20 becomes 240 -
    // 20 = 220.
    const long py = long(ScreenHeight / 2) - top;
    long px = x - long(ScreenWidth / 2);

    sLineWidth = 0;
    const int first = sUsed;
    for (const char* p = text; *p; ++p) {
        // toupper is undefined for negative values, so the character goes through unsigned char
        // first.
        OMediaCanvas* g = glyphOf(f, (unsigned char)std::toupper((unsigned char)*p));
        if (!g)
            continue;
        PlaceGlyph(px, py, g);
        px += g->get_width();
    }
    // The width is known only after placing, so the line is moved afterwards. Widths 7 and 8 sum
    // to 15, and -15 / 2 starts it at -7. Starting from first leaves earlier lines of the frame in
    // place.
    if (x == -1 && sPool) {
        long cx = -sLineWidth / 2;
        for (int i = first; i < sUsed; ++i) {
            sPool[i].x = float(cx);
            cx += long(sPool[i].get_width());
        }
    }
}

void HideUnusedText()
{
    if (sPool)
        for (int i = 0; i < sUsed; ++i)
            if (!sPool[i].hidden())
                sPool[i].hide();
    sUsed = 0;
}

int AlphaSpritesUsed() { return sUsed; }

OMediaCanvasElement* AlphaSprite(int index)
{
    return (sPool && index >= 0 && index < kAlphaSprites) ? &sPool[index] : nullptr;
}

OMediaCanvasElement* LoadingBanner() { return sBanner; }

OMediaCanvas* AlphaGlyph(long font, char c) { return glyphOf(fontIndex(font), (unsigned char)c); }
