// Painting the HUD's pictures: filled and framed boxes, shapes, outlined text in our pixel font,
// the menus' buttons in their plain and lit looks, and the small icons the buttons carry.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "toolkit/assets/OMediaCanvas.h"

namespace mkdemo {

using Picture = omt_Ref<OMediaCanvas>;

namespace hud_colour {
inline constexpr uint32_t kInk = 0xFFF4F6FFu;     // letters
inline constexpr uint32_t kGold = 0xFFFFE070u;    // titles
inline constexpr uint32_t kBlack = 0xFF000000u;   // outlines
inline constexpr uint32_t kPage = 0xE0101A3Cu;    // a menu page over the world
inline constexpr uint32_t kDim = 0xFF5A6EAAu;     // slots with nothing in them yet
}  // namespace hud_colour

void Fill(OMediaCanvas& c, int x0, int y0, int x1, int y1, uint32_t argb);
void Frame(OMediaCanvas& c, int x0, int y0, int x1, int y1, int t, uint32_t argb);
void Disc(OMediaCanvas& c, float cx, float cy, float r, uint32_t argb);
void Ring(OMediaCanvas& c, float cx, float cy, float r, float t, uint32_t argb);
/// A line `t` pixels thick with round ends.
void Line(OMediaCanvas& c, float x0, float y0, float x1, float y1, float t, uint32_t argb);
void Triangle(OMediaCanvas& c, float x0, float y0, float x1, float y1, float x2, float y2, uint32_t argb);

/// The largest scale from `most` down to 2 at which the text is at most `width` wide.
int FitScale(const std::string& text, int width, int most);
// Text at scale 2 starts on pixels of the picture that fall on even design units of the screen,
// so that the half-size software build keeps every block: `parity` is Parity of the place where
// the HUD puts the picture (0 for a whole page).
int Parity(float x, float y);

/// Outlined text with its top-left corner at (x, y).
void Text(OMediaCanvas& c, const std::string& text, int x, int y, int scale, uint32_t ink, int parity = 0);
/// Outlined text centred on (cx, cy).
void Centred(OMediaCanvas& c, const std::string& text, int cx, int cy, int scale, uint32_t ink, int parity = 0);
/// The height of `lines` lines at `scale`, two blocks apart.
int LinesHeight(int lines, int scale);
/// Lines centred on (cx, cy), each at the same scale.
void CentredLines(OMediaCanvas& c, const std::vector<std::string>& lines, int cx, int cy, int scale, uint32_t ink,
                  int parity = 0);

/// A small picture drawn centred on (cx, cy) within a square of `size` pixels.
enum class Icon {
    None, Play, Door, Disk, Speaker, Keys, Gadgets, Gem, Back, Plus, Minus, Bin, Spark, Star, House,
    Bubble, Rocket, Cloak, Ray, Scooter, Dog, Baseball, Hook,
    Cell, Key, Card, Fish, Leaf, Ticket, Pipe, Dino, Orb,
};
void DrawIcon(OMediaCanvas& c, Icon icon, int cx, int cy, int size, uint32_t tint = 0);

/// How a button looks: plain (as the page shows it), lit (under the pointer), or a warning.
enum class Look { Plain, Lit, Warning, WarningLit };

/// A button of the menus: its box with a frame, an icon above its words (one or two lines, as
/// large as they fit). Drawn into `c` with its top-left corner at (x, y).
void DrawButton(OMediaCanvas& c, int x, int y, int w, int h, Look look, const std::vector<std::string>& words,
                Icon icon = Icon::None, int parity = 0);
/// The same button as a picture of its own.
Picture Button(int w, int h, Look look, const std::vector<std::string>& words, Icon icon = Icon::None,
               int parity = 0);

/// A picture of `w` x `h` filled with one colour (0: clear).
Picture Blank(int w, int h, uint32_t argb = 0);

}  // namespace mkdemo
