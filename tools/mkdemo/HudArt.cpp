/*
 * Paints flat-coloured shapes, icons, outlined text and whole buttons into a canvas, one pixel at
 * a time. Curved and slanted shapes reduce to a yes-or-no test at pixel centres, run by one
 * clipped loop; boxes are clipped and filled directly. Icons are lists of such shapes in fractions
 * of a square, so one description serves at different sizes, and later shapes cover earlier ones.
 * Buttons pick a colour set, search for the best split of space between icon and words, then paint
 * the box, the icon and the text in that order. Nothing is kept between calls; the canvas carries
 * the result.
 */
#include "tools/mkdemo/HudArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/mkdemo/PixelFont.h"
#include "tools/mkdemo/TerrainKit.h"

namespace mkdemo {
namespace {
using namespace hud_colour;

/// Sets every pixel of the box whose centre `inside` accepts.
template <class F>
void Shade(OMediaCanvas& c, float x0, float y0, float x1, float y1, uint32_t argb, F inside)
{
    // Widening the box outward with floor and ceil keeps pixels that the shape touches in part,
    // and the clamp keeps the loop on the canvas. From -3.5 to 10.2 gives columns 0 to 10; a box
    // wholly outside gives an empty range.
    const int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    const int ix1 = std::min(c.get_width(), int(std::ceil(x1))), iy1 = std::min(c.get_height(), int(std::ceil(y1)));
    // The test is made at the pixel's centre, hence the added half. It is all or nothing, so edges
    // are hard, with no in-between shades.
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x)
            if (inside(float(x) + 0.5f, float(y) + 0.5f))
                c.set_pixel(x, y, argb);
}

// An icon's square: (a, b) in 0..1 to pixels.
struct Square {
    // The centre and side length are in pixels. With cx 56 and size 40, x(0.25) is 56 - 10 = 46.
    // d() scales a length and must not be used for a position, as it leaves out the centre.
    // Nothing clips to the square: fractions outside 0..1, or thick strokes at its edge, paint
    // beyond it.
    float cx, cy, size;
    float x(float a) const { return cx + (a - 0.5f) * size; }
    float y(float b) const { return cy + (b - 0.5f) * size; }
    float d(float a) const { return a * size; }
};

void Rect(OMediaCanvas& c, const Square& s, float a0, float b0, float a1, float b1, uint32_t argb)
{
    // Edges are rounded one by one instead of rounding a width, so two boxes that share a fraction
    // share a pixel edge, with neither gap nor overlap. At small sizes a thin box can round to
    // nothing.
    Fill(c, int(std::lround(s.x(a0))), int(std::lround(s.y(b0))), int(std::lround(s.x(a1))), int(std::lround(s.y(b1))),
         argb);
}
void Tri(OMediaCanvas& c, const Square& s, float a0, float b0, float a1, float b1, float a2, float b2, uint32_t argb)
{
    Triangle(c, s.x(a0), s.y(b0), s.x(a1), s.y(b1), s.x(a2), s.y(b2), argb);
}
void Dot(OMediaCanvas& c, const Square& s, float a, float b, float r, uint32_t argb) { Disc(c, s.x(a), s.y(b), s.d(r), argb); }
void Stroke(OMediaCanvas& c, const Square& s, float a0, float b0, float a1, float b1, float t, uint32_t argb)
{
    // The thickness scales with the icon too, and the round ends reach half of it past both end
    // points.
    Line(c, s.x(a0), s.y(b0), s.x(a1), s.y(b1), s.d(t), argb);
}
void Oval(OMediaCanvas& c, const Square& s, float a, float b, float ra, float rb, uint32_t argb)
{
    // Both radii are fractions of the same side length. Dividing by them turns the oval into a
    // unit circle: with radii 32 and 20, a point 16 across and 10 down gives 0.25 + 0.25 = 0.5,
    // which is inside.
    const float cx = s.x(a), cy = s.y(b), rx = s.d(ra), ry = s.d(rb);
    Shade(c, cx - rx, cy - ry, cx + rx, cy + ry, argb, [&](float x, float y) {
        const float u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0f;
    });
}
void Star(OMediaCanvas& c, const Square& s, float a, float b, float r, uint32_t argb)
{
    // The star is a fan of ten triangles round its centre, between points at the full radius and
    // notches at 0.42 of it.
    const float cx = s.x(a), cy = s.y(b), outer = s.d(r), inner = outer * 0.42f;
    for (int k = 0; k < 10; ++k) {
        // Steps are 36 degrees, and the -0.5 starts them at -90 degrees, which is straight up
        // because y grows downward. Points fall on even k, so k = 2 is the next one, at -18
        // degrees.
        const float t0 = std::numbers::pi_v<float> * (float(k) / 5.0f - 0.5f);
        const float t1 = std::numbers::pi_v<float> * (float(k + 1) / 5.0f - 0.5f);
        // Neighbouring triangles must agree on the radius at their shared angle: the end of step k
        // uses the one with which step k + 1 begins.
        const float r0 = k % 2 ? inner : outer, r1 = k % 2 ? outer : inner;
        Triangle(c, cx, cy, cx + r0 * std::cos(t0), cy + r0 * std::sin(t0), cx + r1 * std::cos(t1), cy + r1 * std::sin(t1),
                 argb);
    }
}

void Arrow(OMediaCanvas& c, const Square& s, float a0, float a1, float b, float t, uint32_t argb)
{
    // The arrow is horizontal, with its tip at a1; the sign lets the same offsets serve both
    // directions.
    const float dir = a1 > a0 ? 1.0f : -1.0f;
    // The shaft stops 0.12 short of the tip while the head reaches back 0.22, so they overlap by
    // 0.1. For a tip at 0.08 pointing left, the shaft ends at 0.20 and the head's base lies at
    // 0.30.
    Stroke(c, s, a0, b, a1 - dir * 0.12f, b, t, argb);
    Tri(c, s, a1, b, a1 - dir * 0.22f, b - 0.18f, a1 - dir * 0.22f, b + 0.18f, argb);
}

struct LookColours {
    uint32_t fill, edge, ink;
};
LookColours Colours(Look look)
{
    // Plain leaves the switch for the return below it, which also gives a value outside the enum a
    // usable set of colours.
    switch (look) {
    case Look::Lit: return {Argb(245, 225, 140, 20), Argb(255, 255, 255, 190), kInk};
    case Look::Warning: return {Argb(235, 110, 28, 34), Argb(255, 255, 140, 140), kInk};
    case Look::WarningLit: return {Argb(245, 225, 60, 50), Argb(255, 255, 230, 200), kInk};
    case Look::Plain: break;
    }
    return {Argb(235, 28, 48, 112), Argb(255, 120, 160, 255), kInk};
}
}  // namespace

// x1 and y1 are exclusive, so a box from 0 to w covers the full width. Parts off the canvas are
// dropped, and a reversed or empty box paints nothing.
void Fill(OMediaCanvas& c, int x0, int y0, int x1, int y1, uint32_t argb)
{
    for (int y = std::max(y0, 0); y < std::min(y1, c.get_height()); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, c.get_width()); ++x)
            c.set_pixel(x, y, argb);
}

void Frame(OMediaCanvas& c, int x0, int y0, int x1, int y1, int t, uint32_t argb)
{
    // The four strips lie inside the box and overlap at the corners. The box must be at least t
    // wide and high, or a strip would reach past the opposite edge.
    Fill(c, x0, y0, x1, y0 + t, argb);
    Fill(c, x0, y1 - t, x1, y1, argb);
    Fill(c, x0, y0, x0 + t, y1, argb);
    Fill(c, x1 - t, y0, x1, y1, argb);
}

void Disc(OMediaCanvas& c, float cx, float cy, float r, uint32_t argb)
{
    Shade(c, cx - r, cy - r, cx + r, cy + r, argb, [&](float x, float y) { return std::hypot(x - cx, y - cy) <= r; });
}

void Ring(OMediaCanvas& c, float cx, float cy, float r, float t, uint32_t argb)
{
    // The thickness is taken inward from r: radius 0.42 and thickness 0.07 paint the band from
    // 0.35 to 0.42. With t at or above r the ring becomes a full disc.
    Shade(c, cx - r, cy - r, cx + r, cy + r, argb, [&](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        return d <= r && d >= r - t;
    });
}

void Line(OMediaCanvas& c, float x0, float y0, float x1, float y1, float t, uint32_t argb)
{
    const float h = t / 2, dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    // The box grows by half the thickness on all sides; without that the round ends and the sides
    // of a level line would be cut off.
    Shade(c, std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h, argb,
          [&](float x, float y) {
              // k is the place on the segment nearest to the pixel, clamped to its ends, which is
              // what rounds them. From (0, 0) to (10, 0) with t 4, the centre (11.5, 0.5) clamps
              // to k = 1 at distance 1.58 and is painted; (12.5, 0.5) is at 2.55 and is not. A
              // line of zero length takes k = 0 and becomes a dot, avoiding a division by zero.
              const float k = len2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
              return std::hypot(x - (x0 + k * dx), y - (y0 + k * dy)) <= h;
          });
}

void Triangle(OMediaCanvas& c, float x0, float y0, float x1, float y1, float x2, float y2, uint32_t argb)
{
    // This is twice the area, with a sign that depends on the order of the corners. Dividing the
    // weights by it cancels the sign, so callers may give corners in either order. Corners on one
    // line give zero and must stop here, before the division.
    const float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (area == 0)
        return;
    Shade(c, std::min({x0, x1, x2}), std::min({y0, y1, y2}), std::max({x0, x1, x2}), std::max({y0, y1, y2}), argb,
          [&](float x, float y) {
              // The weights of the first two corners; the third is what remains to 1. For (0, 0),
              // (4, 0), (0, 4) the area is 16 and the centre (0.5, 0.5) gets 0.75 and 0.125, so it
              // is inside. Edges count as inside, which lets triangles meet along a side without a
              // seam.
              const float w0 = ((x1 - x) * (y2 - y) - (x2 - x) * (y1 - y)) / area;
              const float w1 = ((x2 - x) * (y0 - y) - (x0 - x) * (y2 - y)) / area;
              return w0 >= 0 && w1 >= 0 && w0 + w1 <= 1;
          });
}

// Bit 0 is set for an odd x and bit 1 for an odd y: (325, 252) gives 1 and (325, 253) gives 3.
// Fractions are cut off first.
int Parity(float x, float y) { return (int(x) & 1) | ((int(y) & 1) << 1); }

int FitScale(const std::string& text, int width, int most)
{
    int s = most;
    // The search stops at 2 even if the text is still too wide, so a caller must accept an
    // overflow there. A `most` of 2 or less comes back unchanged.
    while (s > 2 && TextWidth(text.c_str(), s) > width)
        --s;
    return s;
}

void Text(OMediaCanvas& c, const std::string& text, int x, int y, int scale, uint32_t ink, int parity)
{
    // The software build shows the HUD at half size: two-pixel blocks keep whole only where they
    // start on even pixels of the screen's design units.
    if (scale == 2) {
        // Moves the text left by one pixel when its place on the screen would be odd. With parity
        // 0, x = 7 becomes 6; with parity 1, 7 stays, since an odd picture position plus 7 is
        // even.
        x -= (x - (parity & 1)) & 1;
        y -= (y - ((parity >> 1) & 1)) & 1;
    }
    DrawText(c, text.c_str(), x, y, scale, ink, kBlack);
}

void Centred(OMediaCanvas& c, const std::string& text, int cx, int cy, int scale, uint32_t ink, int parity)
{
    // Halves are cut to whole pixels, and at scale 2 Text may still shift the result one pixel
    // left or up.
    Text(c, text, cx - TextWidth(text.c_str(), scale) / 2, cy - kGlyphRows * scale / 2, scale, ink, parity);
}

// Lines advance by the glyph rows plus two blocks, and the gap after the last line is taken off
// again. Two lines at scale 3 are two glyph heights plus a single gap of 6 pixels.
int LinesHeight(int lines, int scale) { return lines * (kGlyphRows + 2) * scale - 2 * scale; }

void CentredLines(OMediaCanvas& c, const std::vector<std::string>& lines, int cx, int cy, int scale, uint32_t ink,
                  int parity)
{
    const int step = (kGlyphRows + 2) * scale;
    const int top = cy - LinesHeight(int(lines.size()), scale) / 2;
    // Centred expects the middle of a line, so half a glyph height is added to the line's top. An
    // empty list draws nothing.
    for (size_t i = 0; i < lines.size(); ++i)
        Centred(c, lines[i], cx, top + int(i) * step + kGlyphRows * scale / 2, scale, ink, parity);
}

void DrawIcon(OMediaCanvas& c, Icon icon, int cx, int cy, int size, uint32_t tint)
{
    // The icon is painted over what the canvas already holds; no background is cleared. A tint of
    // 0 means the icon's own colour, and Star, House and Orb are the ones that read it.
    const Square s{float(cx), float(cy), float(size)};
    const uint32_t white = Argb(255, 245, 245, 250), dark = Argb(255, 25, 25, 35), grey = Argb(255, 150, 160, 175);
    switch (icon) {
    case Icon::None: break;
    case Icon::Play: Tri(c, s, 0.25f, 0.12f, 0.25f, 0.88f, 0.88f, 0.5f, Argb(255, 90, 235, 120)); break;
    case Icon::Door:
        Rect(c, s, 0.12f, 0.08f, 0.55f, 0.92f, Argb(255, 160, 100, 45));
        Rect(c, s, 0.18f, 0.14f, 0.49f, 0.86f, Argb(255, 40, 25, 15));
        Arrow(c, s, 0.34f, 0.96f, 0.5f, 0.12f, Argb(255, 255, 95, 80));
        break;
    case Icon::Disk:
        Rect(c, s, 0.12f, 0.1f, 0.88f, 0.9f, Argb(255, 60, 110, 225));
        Rect(c, s, 0.3f, 0.1f, 0.7f, 0.4f, Argb(255, 200, 205, 215));
        // Repeats the body's colour so that the light plate seems to have a slot cut through it.
        Rect(c, s, 0.52f, 0.15f, 0.62f, 0.35f, Argb(255, 60, 110, 225));
        Rect(c, s, 0.22f, 0.55f, 0.78f, 0.9f, white);
        break;
    case Icon::Speaker:
        Rect(c, s, 0.08f, 0.36f, 0.3f, 0.64f, grey);
        // Two triangles split along a diagonal form the four-sided cone, whose narrow side matches
        // the height of the box before it.
        Tri(c, s, 0.3f, 0.36f, 0.56f, 0.1f, 0.56f, 0.9f, grey);
        Tri(c, s, 0.3f, 0.36f, 0.56f, 0.9f, 0.3f, 0.64f, grey);
        Stroke(c, s, 0.66f, 0.34f, 0.73f, 0.5f, 0.08f, white);
        Stroke(c, s, 0.73f, 0.5f, 0.66f, 0.66f, 0.08f, white);
        Stroke(c, s, 0.8f, 0.2f, 0.92f, 0.5f, 0.08f, white);
        Stroke(c, s, 0.92f, 0.5f, 0.8f, 0.8f, 0.08f, white);
        break;
    case Icon::Keys:
        // The pairs are box centres, one above a row of three. The first names its type so that
        // the list's element type can be deduced; the bare braces after it cannot supply one.
        for (const auto& [a, b] : {std::pair{0.5f, 0.28f}, {0.18f, 0.72f}, {0.5f, 0.72f}, {0.82f, 0.72f}})
            Rect(c, s, a - 0.15f, b - 0.16f, a + 0.15f, b + 0.16f, Argb(255, 215, 220, 230));
        Tri(c, s, 0.5f, 0.18f, 0.42f, 0.34f, 0.58f, 0.34f, dark);
        Tri(c, s, 0.1f, 0.72f, 0.25f, 0.64f, 0.25f, 0.8f, dark);
        Tri(c, s, 0.5f, 0.82f, 0.42f, 0.66f, 0.58f, 0.66f, dark);
        Tri(c, s, 0.9f, 0.72f, 0.75f, 0.64f, 0.75f, 0.8f, dark);
        break;
    case Icon::Gadgets:
        Rect(c, s, 0.34f, 0.14f, 0.66f, 0.22f, grey);
        Rect(c, s, 0.34f, 0.14f, 0.42f, 0.4f, grey);
        Rect(c, s, 0.58f, 0.14f, 0.66f, 0.4f, grey);
        // Drawn after the handle, whose legs run down to 0.4, so the body starting at 0.36 hides
        // their ends.
        Rect(c, s, 0.08f, 0.36f, 0.92f, 0.88f, Argb(255, 215, 50, 45));
        Rect(c, s, 0.08f, 0.55f, 0.92f, 0.62f, Argb(255, 120, 20, 20));
        Rect(c, s, 0.44f, 0.5f, 0.56f, 0.68f, Argb(255, 240, 200, 60));
        break;
    case Icon::Gem:
        Tri(c, s, 0.15f, 0.38f, 0.85f, 0.38f, 0.5f, 0.92f, Argb(255, 40, 190, 120));
        Tri(c, s, 0.15f, 0.38f, 0.32f, 0.12f, 0.68f, 0.12f, Argb(255, 110, 240, 170));
        Tri(c, s, 0.15f, 0.38f, 0.68f, 0.12f, 0.85f, 0.38f, Argb(255, 110, 240, 170));
        Tri(c, s, 0.3f, 0.38f, 0.7f, 0.38f, 0.5f, 0.8f, Argb(255, 80, 220, 150));
        break;
    case Icon::Back:
        Arrow(c, s, 0.92f, 0.08f, 0.5f, 0.2f, Argb(255, 130, 205, 255));
        break;
    case Icon::Plus:
        Rect(c, s, 0.1f, 0.4f, 0.9f, 0.6f, Argb(255, 110, 240, 120));
        Rect(c, s, 0.4f, 0.1f, 0.6f, 0.9f, Argb(255, 110, 240, 120));
        break;
    case Icon::Minus: Rect(c, s, 0.1f, 0.4f, 0.9f, 0.6f, Argb(255, 255, 120, 110)); break;
    case Icon::Bin:
        Rect(c, s, 0.15f, 0.16f, 0.85f, 0.27f, grey);
        Rect(c, s, 0.4f, 0.08f, 0.6f, 0.16f, grey);
        Rect(c, s, 0.22f, 0.3f, 0.78f, 0.92f, grey);
        for (float a : {0.36f, 0.5f, 0.64f})
            Rect(c, s, a - 0.03f, 0.38f, a + 0.03f, 0.84f, Argb(255, 70, 75, 90));
        break;
    case Icon::Spark:
        Star(c, s, 0.5f, 0.52f, 0.46f, Argb(255, 255, 225, 80));
        Dot(c, s, 0.5f, 0.52f, 0.1f, white);
        break;
    // The centre sits below the middle because a star reaches further up than down: 0.54 - 0.46 =
    // 0.08 at the top, and about 0.54 + 0.37 = 0.91 at the lower points, which leaves nearly equal
    // margins.
    case Icon::Star: Star(c, s, 0.5f, 0.54f, 0.46f, tint ? tint : Argb(255, 255, 210, 60)); break;
    case Icon::House:
        Tri(c, s, 0.05f, 0.5f, 0.95f, 0.5f, 0.5f, 0.08f, Argb(255, 200, 60, 50));
        // The walls start at 0.48, slightly above the roof's base at 0.5, so rounding cannot open
        // a gap. The tint colours the walls alone.
        Rect(c, s, 0.18f, 0.48f, 0.82f, 0.92f, tint ? tint : Argb(255, 235, 215, 170));
        Rect(c, s, 0.42f, 0.62f, 0.58f, 0.92f, Argb(255, 110, 70, 40));
        break;
    case Icon::Bubble:
        Disc(c, s.x(0.5f), s.y(0.5f), s.d(0.42f), Argb(120, 150, 220, 255));
        Ring(c, s.x(0.5f), s.y(0.5f), s.d(0.42f), s.d(0.07f), Argb(255, 170, 235, 255));
        Dot(c, s, 0.36f, 0.34f, 0.08f, white);
        break;
    case Icon::Rocket:
        Tri(c, s, 0.5f, 0.0f, 0.36f, 0.25f, 0.64f, 0.25f, Argb(255, 230, 60, 50));
        Rect(c, s, 0.36f, 0.24f, 0.64f, 0.74f, Argb(255, 225, 228, 235));
        Dot(c, s, 0.5f, 0.4f, 0.08f, Argb(255, 70, 150, 240));
        Tri(c, s, 0.36f, 0.5f, 0.18f, 0.8f, 0.36f, 0.74f, Argb(255, 230, 60, 50));
        Tri(c, s, 0.64f, 0.5f, 0.82f, 0.8f, 0.64f, 0.74f, Argb(255, 230, 60, 50));
        Tri(c, s, 0.4f, 0.74f, 0.6f, 0.74f, 0.5f, 1.0f, Argb(255, 255, 170, 40));
        break;
    case Icon::Cloak:
        Tri(c, s, 0.5f, 0.06f, 0.12f, 0.94f, 0.88f, 0.94f, Argb(170, 160, 90, 230));
        Dot(c, s, 0.5f, 0.36f, 0.14f, Argb(255, 30, 15, 50));
        Dot(c, s, 0.44f, 0.35f, 0.03f, white);
        Dot(c, s, 0.56f, 0.35f, 0.03f, white);
        break;
    case Icon::Ray:
        Rect(c, s, 0.06f, 0.34f, 0.5f, 0.54f, Argb(255, 120, 130, 150));
        Rect(c, s, 0.12f, 0.54f, 0.28f, 0.82f, Argb(255, 90, 95, 110));
        Rect(c, s, 0.5f, 0.39f, 0.64f, 0.49f, Argb(255, 190, 195, 210));
        Stroke(c, s, 0.66f, 0.44f, 0.96f, 0.44f, 0.07f, Argb(255, 120, 255, 140));
        Ring(c, s.x(0.78f), s.y(0.44f), s.d(0.12f), s.d(0.05f), Argb(255, 120, 255, 140));
        break;
    case Icon::Scooter:
        Stroke(c, s, 0.2f, 0.72f, 0.8f, 0.72f, 0.09f, Argb(255, 230, 120, 40));
        Stroke(c, s, 0.74f, 0.72f, 0.64f, 0.18f, 0.08f, grey);
        Stroke(c, s, 0.52f, 0.18f, 0.76f, 0.18f, 0.08f, grey);
        // Dark wheels go first and the smaller grey hubs after them; the other way round the hubs
        // would vanish.
        Dot(c, s, 0.22f, 0.8f, 0.12f, dark);
        Dot(c, s, 0.8f, 0.8f, 0.12f, dark);
        Dot(c, s, 0.22f, 0.8f, 0.05f, grey);
        Dot(c, s, 0.8f, 0.8f, 0.05f, grey);
        break;
    case Icon::Dog:
        Rect(c, s, 0.12f, 0.42f, 0.66f, 0.66f, Argb(255, 140, 150, 170));
        Rect(c, s, 0.58f, 0.24f, 0.88f, 0.48f, Argb(255, 185, 192, 205));
        Rect(c, s, 0.86f, 0.32f, 0.96f, 0.44f, Argb(255, 90, 95, 110));
        Rect(c, s, 0.7f, 0.3f, 0.76f, 0.36f, Argb(255, 230, 40, 30));
        Stroke(c, s, 0.66f, 0.24f, 0.66f, 0.06f, 0.04f, grey);
        Dot(c, s, 0.66f, 0.06f, 0.05f, Argb(255, 230, 40, 30));
        for (float a : {0.16f, 0.28f, 0.5f, 0.62f})
            Rect(c, s, a, 0.66f, a + 0.07f, 0.9f, Argb(255, 80, 85, 100));
        Stroke(c, s, 0.12f, 0.46f, 0.02f, 0.3f, 0.05f, Argb(255, 230, 40, 30));
        break;
    case Icon::Baseball:
        Disc(c, s.x(0.5f), s.y(0.5f), s.d(0.42f), white);
        Ring(c, s.x(0.5f), s.y(0.5f), s.d(0.42f), s.d(0.04f), Argb(255, 160, 160, 160));
        Stroke(c, s, 0.3f, 0.16f, 0.3f, 0.84f, 0.05f, Argb(255, 220, 40, 40));
        Stroke(c, s, 0.7f, 0.16f, 0.7f, 0.84f, 0.05f, Argb(255, 220, 40, 40));
        break;
    case Icon::Hook:
        Stroke(c, s, 0.62f, 0.0f, 0.62f, 0.62f, 0.09f, Argb(255, 200, 170, 120));
        // Half a ring, between 0.12 and 0.22 from (0.44, 0.62), kept where y is below that centre.
        // Its right arm spans 0.56 to 0.66 and so meets the shaft at 0.62; the triangle after it
        // forms the barb on the left arm.
        Shade(c, s.x(0.2f), s.y(0.55f), s.x(0.7f), s.y(0.95f), Argb(255, 200, 205, 215), [&](float x, float y) {
            const float d = std::hypot(x - s.x(0.44f), y - s.y(0.62f));
            return y >= s.y(0.62f) && d <= s.d(0.22f) && d >= s.d(0.12f);
        });
        Tri(c, s, 0.2f, 0.64f, 0.34f, 0.64f, 0.22f, 0.44f, Argb(255, 200, 205, 215));
        break;
    case Icon::Cell:
        Rect(c, s, 0.42f, 0.06f, 0.58f, 0.16f, grey);
        Rect(c, s, 0.28f, 0.14f, 0.72f, 0.94f, Argb(255, 225, 40, 40));
        Rect(c, s, 0.46f, 0.32f, 0.54f, 0.62f, white);
        Rect(c, s, 0.36f, 0.43f, 0.64f, 0.51f, white);
        break;
    case Icon::Key:
        Ring(c, s.x(0.28f), s.y(0.5f), s.d(0.2f), s.d(0.08f), Argb(255, 240, 200, 60));
        Rect(c, s, 0.46f, 0.45f, 0.94f, 0.55f, Argb(255, 240, 200, 60));
        Rect(c, s, 0.72f, 0.55f, 0.8f, 0.7f, Argb(255, 240, 200, 60));
        Rect(c, s, 0.86f, 0.55f, 0.94f, 0.74f, Argb(255, 240, 200, 60));
        break;
    case Icon::Card:
        Rect(c, s, 0.08f, 0.22f, 0.92f, 0.78f, Argb(255, 180, 215, 255));
        Rect(c, s, 0.08f, 0.32f, 0.92f, 0.42f, Argb(255, 40, 50, 80));
        Rect(c, s, 0.18f, 0.52f, 0.36f, 0.68f, Argb(255, 240, 200, 60));
        break;
    case Icon::Fish:
        Oval(c, s, 0.44f, 0.5f, 0.32f, 0.2f, Argb(255, 245, 130, 40));
        Tri(c, s, 0.72f, 0.5f, 0.96f, 0.28f, 0.96f, 0.72f, Argb(255, 40, 190, 200));
        Dot(c, s, 0.26f, 0.45f, 0.05f, dark);
        break;
    case Icon::Leaf:
        Stroke(c, s, 0.5f, 0.95f, 0.5f, 0.3f, 0.07f, Argb(255, 60, 140, 50));
        Oval(c, s, 0.3f, 0.45f, 0.2f, 0.12f, Argb(255, 80, 200, 70));
        Oval(c, s, 0.7f, 0.35f, 0.2f, 0.12f, Argb(255, 80, 200, 70));
        Dot(c, s, 0.5f, 0.22f, 0.12f, Argb(255, 230, 60, 140));
        break;
    case Icon::Ticket:
        Rect(c, s, 0.06f, 0.28f, 0.94f, 0.72f, Argb(255, 250, 210, 70));
        // The notches are painted, not cut: their colour has the red, green and blue of a plain
        // button's fill, so on another background they show as blue dots.
        for (float a : {0.06f, 0.94f})
            Dot(c, s, a, 0.5f, 0.08f, Argb(255, 28, 48, 112));
        // Runs for 0.32, 0.42, 0.52 and 0.62. The next value, about 0.72, is well clear of the
        // limit, so float rounding cannot add or drop a dash.
        for (float b = 0.32f; b < 0.7f; b += 0.1f)
            Rect(c, s, 0.66f, b, 0.7f, b + 0.05f, Argb(255, 150, 100, 20));
        break;
    case Icon::Pipe:
        Rect(c, s, 0.14f, 0.38f, 0.86f, 0.62f, grey);
        Rect(c, s, 0.06f, 0.28f, 0.18f, 0.72f, Argb(255, 110, 120, 140));
        Rect(c, s, 0.82f, 0.28f, 0.94f, 0.72f, Argb(255, 110, 120, 140));
        break;
    case Icon::Dino:
        Oval(c, s, 0.45f, 0.62f, 0.28f, 0.18f, Argb(255, 90, 190, 80));
        Stroke(c, s, 0.66f, 0.55f, 0.78f, 0.25f, 0.12f, Argb(255, 90, 190, 80));
        Dot(c, s, 0.82f, 0.22f, 0.1f, Argb(255, 90, 190, 80));
        Tri(c, s, 0.2f, 0.58f, 0.2f, 0.7f, 0.0f, 0.78f, Argb(255, 90, 190, 80));
        Rect(c, s, 0.3f, 0.72f, 0.38f, 0.92f, Argb(255, 60, 140, 55));
        Rect(c, s, 0.52f, 0.72f, 0.6f, 0.92f, Argb(255, 60, 140, 55));
        break;
    case Icon::Orb:
        Disc(c, s.x(0.5f), s.y(0.5f), s.d(0.36f), tint ? tint : Argb(255, 180, 120, 240));
        Dot(c, s, 0.38f, 0.38f, 0.09f, white);
        break;
    }
}

void DrawButton(OMediaCanvas& c, int x, int y, int w, int h, Look look, const std::vector<std::string>& words, Icon icon,
                int parity)
{
    const LookColours k = Colours(look);
    Fill(c, x, y, x + w, y + h, k.fill);
    Frame(c, x, y, x + w, y + h, 3, k.edge);
    if (words.empty()) {
        // With no words the icon is centred at two thirds of the shorter side, 53 pixels for an 84
        // x 80 box. With no icon either, just the framed box remains.
        DrawIcon(c, icon, x + w / 2, y + h / 2, std::min(w, h) * 2 / 3);
        return;
    }
    // Beside the words in a low or wide box, above them in a tall one; the icon gives way until
    // the words are as large as they can be, and they fill at most about half the box's height.
    const bool beside = icon != Icon::None && (h < 80 || w >= 3 * h);
    // The largest scale tried grows with the height: 28 gives 2, 48 gives 3, and 60 or more gives
    // 4.
    const int most = std::clamp(h / 15, 2, 4);
    int iconSize = 0, textLeft = 0, textWidth = 0, textTop = 0, textHeight = 0, scale = 0;
    // Above the words the icon starts at no more than half the height, the width less margins, or
    // 64: a 140 x 136 box starts at min(68, 124, 64) = 64.
    const int largest = icon == Icon::None ? 0 : beside ? h - 16 : std::min({h / 2, w - 16, 64});
    // Tries icons in steps of 4 down to 24. If the largest is already below 24 the limit drops to
    // it, so the body runs at least once and a layout is always chosen.
    for (int size = largest; size >= std::min(largest, 24); size -= 4) {
        // The left, right, top and bottom of the space for words beside or below an icon of this
        // size. In a 140 x 136 box with the icon above, size 64 leaves 128 x 58 pixels and size 60
        // leaves 128 x 62.
        const int left = beside ? x + size + 12 : x + 6;
        const int width = x + w - 6 - left;
        const int top = beside || icon == Icon::None ? y + 6 : y + 8 + size;
        const int height = y + h - 6 - top;
        // All lines share one scale, set by the line that fits worst; the height may then lower it
        // further, but not below 2.
        int s = most;
        for (const std::string& line : words)
            s = std::min(s, FitScale(line, width, most));
        while (s > 2 && LinesHeight(int(words.size()), s) > height)
            --s;
        // Sizes go downward, so the strict comparison keeps the largest icon among those that
        // allow the same scale. The first pass is always taken, as scale starts at 0 and s is at
        // least 2.
        if (s > scale)
            iconSize = size, textLeft = left, textWidth = width, textTop = top, textHeight = height, scale = s;
        if (icon == Icon::None)
            break;
    }
    if (icon != Icon::None) {
        if (beside)
            DrawIcon(c, icon, x + 8 + iconSize / 2, y + h / 2, iconSize);
        else
            DrawIcon(c, icon, x + w / 2, y + 6 + iconSize / 2, iconSize);
    }
    // The words are centred in the space left beside or below the icon, not in the whole button.
    CentredLines(c, words, textLeft + textWidth / 2, textTop + textHeight / 2, scale, k.ink, parity);
}

Picture Button(int w, int h, Look look, const std::vector<std::string>& words, Icon icon, int parity)
{
    auto c = omt_MakeRef<OMediaCanvas>(w, h);
    // The button fills its own canvas from (0, 0), so parity must describe where that canvas will
    // lie on the screen.
    DrawButton(*c, 0, 0, w, h, look, words, icon, parity);
    return c;
}

Picture Blank(int w, int h, uint32_t argb)
{
    auto c = omt_MakeRef<OMediaCanvas>(w, h);
    // For 0 the fill is skipped and the canvas stays as its constructor left it; callers that want
    // a clear picture rely on that.
    if (argb)
        c->fill(argb);
    return c;
}

}  // namespace mkdemo
