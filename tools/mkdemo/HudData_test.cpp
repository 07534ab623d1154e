/*
 * Reads the drawn HUD pictures back and checks that the right words stand where the game's layout
 * tables put them. The tests take picture ids and positions from those tables or from literal
 * cases, fetch canvases through Picture, and look for text with Find, which tries WrittenAt at
 * successive places and scales. The canvases are built once and shared by the tests, which only
 * read them, so the tests need no particular order. Rectangles are in screen or picture
 * coordinates depending on the check, and several checks subtract a picture's screen origin to
 * pass from one to the other.
 */
#include "tools/mkdemo/HudData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/ui/HudTables.h"
#include "tools/mkdemo/PixelFont.h"

namespace {
// The left and top edges are inside, x1 and y1 are one past the end. Width is therefore x1 - x0,
// and two rectangles that merely touch, such as one ending at x 95 and one starting there, do not
// overlap.
struct Rect {
    int x0, y0, x1, y1;
    bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

const std::map<int16_t, omt_Ref<OMediaCanvas>>& Pictures()
{
    // Built on the first call and kept for the whole run. The map never changes afterwards, so the
    // raw pointers Picture hands out stay good without the tests holding references.
    static const auto pictures = mkdemo::HudPictures();
    return pictures;
}
// Gives null for an id that was not drawn, so callers check the result before using it.
const OMediaCanvas* Picture(int16_t id)
{
    auto it = Pictures().find(id);
    return it == Pictures().end() ? nullptr : it->second.get();
}

/// Whether `text` is written at (x, y) in our font at `scale`: the middle of every block a letter
/// sets is one colour and the middle of every block its cell leaves empty is another.
bool WrittenAt(const OMediaCanvas& c, const std::string& text, int x, int y, int scale)
{
    // Samples the centre of block (gx, gy) of letter i. Each letter advances by its columns plus
    // one blank column; at scale 2, letter 1 starts 2 * (kGlyphColumns + 1) pixels right of x and
    // the sample lies one pixel into its block.
    auto at = [&](size_t i, int gx, int gy) {
        return c.get_pixel(x + (int(i) * (mkdemo::kGlyphColumns + 1) + gx) * scale + scale / 2, y + gy * scale + scale / 2);
    };
    // The ink colour is not known beforehand, so it is read from the first set block of the first
    // letter. The text must not be empty, and one that starts with a blank glyph yields no ink and
    // is never found.
    std::optional<uint32_t> ink;
    for (int gy = 0; gy < mkdemo::kGlyphRows && !ink; ++gy)
        for (int gx = 0; gx < mkdemo::kGlyphColumns && !ink; ++gx)
            if (mkdemo::GlyphPixel(text[0], gx, gy))
                ink = at(0, gx, gy);
    // A colour whose top byte is zero does not count as ink, so the empty parts of a canvas cannot
    // pass for lettering.
    if (!ink || (*ink >> 24) == 0)
        return false;
    // Both directions matter: a set block must have the ink colour and an empty one must not.
    // Without the second half, a plain filled area would match any text. Empty blocks may differ
    // among themselves, so letters may stand on a patterned ground.
    for (size_t i = 0; i < text.size(); ++i)
        for (int gy = 0; gy < mkdemo::kGlyphRows; ++gy)
            for (int gx = 0; gx < mkdemo::kGlyphColumns; ++gx)
                if ((at(i, gx, gy) == *ink) != mkdemo::GlyphPixel(text[i], gx, gy))
                    return false;
    return true;
}

/// Where `text` is written inside `within`, at any scale from 2 up; none when it is not.
std::optional<Rect> Find(const OMediaCanvas& c, const std::string& text, Rect within)
{
    // Cutting the area to the canvas keeps the samples inside it, so callers may pass a rectangle
    // larger than the picture.
    within.x1 = std::min(within.x1, c.get_width());
    within.y1 = std::min(within.y1, c.get_height());
    // The smallest scale is tried first, then rows from the top and columns from the left, and the
    // first match wins. Text that does not fit at a scale simply gets no positions to try.
    for (int scale = 2; scale <= 8; ++scale) {
        const int w = mkdemo::TextWidth(text.c_str(), scale), h = mkdemo::kGlyphRows * scale;
        for (int y = std::max(within.y0, 0); y + h <= within.y1; ++y)
            for (int x = std::max(within.x0, 0); x + w <= within.x1; ++x)
                if (WrittenAt(c, text, x, y, scale))
                    return Rect{x, y, x + w, y + h};
    }
    return std::nullopt;
}
std::optional<Rect> Find(const OMediaCanvas& c, const std::string& text)
{
    return Find(c, text, {0, 0, c.get_width(), c.get_height()});
}

/// The screen rectangle of a row's picture (the larger of its two), clipped to the screen.
Rect RowRect(const HudMenuRow& r)
{
    // A negative id means the row has no such picture. If neither picture exists the size stays 0
    // by 0. Only the right and bottom are clipped: a picture 100 wide at x 600 ends at 640,
    // leaving 40 columns to show.
    int w = 0, h = 0;
    for (int16_t id : {r.rollover, r.active})
        if (const OMediaCanvas* c = id >= 0 ? Picture(id) : nullptr)
            w = std::max(w, c->get_width()), h = std::max(h, c->get_height());
    return {int(r.x), int(r.y), std::min(int(r.x) + w, 640), std::min(int(r.y) + h, 480)};
}
}  // namespace

TEST(HudPictures, everyMenuItemSaysWhatItDoesOnItsPictureAndWhereThePageShowsIt)
{
    // What each item does (the player's menu control): its words.
    struct Case {
        // The item number is matched against the row's own item field, not its place in the table.
        // Words are looked for one by one, so they may stand on separate lines of the picture.
        int menu, item;
        std::vector<std::string> words;
    };
    std::vector<Case> cases = {
        {3, 1, {"QUIT"}},       {3, 2, {"RESUME"}},  {3, 3, {"SAVE", "LOAD"}}, {3, 4, {"VOLUME"}},
        {3, 5, {"BACK TO GAME"}}, {3, 6, {"CONTROLS"}}, {3, 12, {"GADGETS"}},  {3, 13, {"PICKUPS"}},
        // The captions the in-game menu lights for its items, and the place they share.
        {3, 7, {"ENDS", "GAME"}}, {3, 8, {"MUSIC", "SOUND"}}, {3, 9, {"SAVE", "LOAD"}}, {3, 10, {"BACK", "GAME"}},
        {3, 14, {"TOOLS"}},     {3, 15, {"FOUND"}},  {3, 16, {"KEYS", "MOUSE"}}, {3, 11, {"CLICK", "PLAY"}},
        {4, 1, {"BACK"}},       {4, 2, {"NEW", "GAME"}}, {4, 3, {"LOAD"}},     {4, 4, {"SAVE"}},
        {4, 5, {"DELETE"}},
        {5, 1, {"LOUDER"}},     {5, 2, {"SOFTER"}},  {5, 3, {"BACK"}},         {5, 4, {"LOUDER"}},
        {5, 5, {"SOFTER"}},
        {0, 0, {"BUBBLE"}},     {0, 1, {"ROCKET"}},  {0, 2, {"CLOAK"}},        {0, 3, {"SHRINK", "RAY"}},
        {0, 4, {"SCOOTER"}},    {0, 5, {"ROBOT", "DOG"}}, {0, 6, {"BASEBALL"}}, {0, 7, {"HOOK"}},
        {0, 8, {"PICKUPS"}},    {0, 9, {"BONUS"}},   {0, 10, {"BACK"}},
        {1, 0, {"YARD"}},       {1, 1, {"HUB"}},     {1, 7, {"LAB"}},          {1, 8, {"LEVEL", "6"}},
        {2, 1, {"CELL"}},       {2, 9, {"GEM"}},     {2, 12, {"FISH"}},        {2, 25, {"CARD"}},
        {6, 1, {"CONTINUE"}},
    };
    // Slots follow the five buttons of menu 4: slot 1 is item 6 and slot 10 is item 15.
    for (int slot = 1; slot <= 10; ++slot)
        cases.push_back({4, 5 + slot, {"SLOT " + std::to_string(slot)}});

    for (const Case& c : cases)
        for (bool software : {false, true}) {
            SCOPED_TRACE(std::to_string(c.menu) + "/" + std::to_string(c.item) + (software ? " software" : ""));
            const HudMenuTable t = HudMenu(c.menu, software);
            auto row = std::find_if(t.rows.begin(), t.rows.end(), [&](const HudMenuRow& r) { return r.item == c.item; });
            if (row == t.rows.end()) {
                // A missing row is accepted for item 16 in the software table alone; any other
                // missing row fails, and the loop goes on to the next case.
                EXPECT_TRUE(software && c.item == 16) << "only the hardware build has item 16";
                continue;
            }
            const Rect onScreen = RowRect(*row);
            // The part of each picture that shows on the screen carries the words.
            for (int16_t id : {row->rollover, row->active}) {
                if (id < 0)
                    continue;
                const OMediaCanvas* pic = Picture(id);
                ASSERT_NE(pic, nullptr) << id;
                // Subtracting the row's origin turns the screen rectangle into picture
                // coordinates, so words cut off by the screen's edge do not count.
                for (const std::string& w : c.words)
                    EXPECT_TRUE(Find(*pic, w, {0, 0, onScreen.x1 - onScreen.x0, onScreen.y1 - onScreen.y0}))
                        << "picture " << id << " lacks " << w;
            }
            // Shown only under the pointer: the page itself shows the item in its place.
            const bool captionPlace = c.menu == 3 && row->x == 376;
            // With no active picture, nothing but the page can show the item while the pointer is
            // elsewhere. The menu 3 rows at x 376 are exempt because they share one place, where
            // the page could not show all their words at once.
            if (row->active < 0 && !captionPlace && !software) {
                const OMediaCanvas* page = Picture(t.background);
                ASSERT_NE(page, nullptr);
                for (const std::string& w : c.words)
                    EXPECT_TRUE(Find(*page, w, onScreen)) << "the page lacks " << w << " at its item";
            }
        }
}

// The button areas are the screen areas less the picture's origin of (210, 210): Yes runs from 225
// - 210 = 15 to 305 - 210 = 95 across, and from 30 to 90 down.
TEST(HudPictures, eachQuestionAsksItsOwnQuestionWithItsButtonsWhereThePointerAnswers)
{
    // At (210, 210): Yes answers over 225..305 x 240..300, No over 315..395, OK over 285..335 x 256..300.
    const Rect yes{15, 30, 95, 90}, no{105, 30, 185, 90}, ok{75, 46, 125, 90};
    struct Case {
        int16_t image;
        std::vector<std::string> question;
        bool yesNo;
    } cases[] = {
        {169, {"GO TO THE", "BONUS LEVEL?"}, true},  // the bonus levels' question
        {241, {"QUIT", "THE GAME?"}, true},
        {245, {"REPLACE THE", "OLD GAME?"}, true},   // a used slot saved over, and a new game
        {123, {"LOAD THIS", "GAME?"}, true},
        {24, {"WELCOME!"}, false},                     // the level start's message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const OMediaCanvas* pic = Picture(c.image);
        ASSERT_NE(pic, nullptr);
        // Row 42 is where the highlights begin, 252 - 210, so each question line has to end at or
        // above it.
        for (const std::string& line : c.question)
            EXPECT_TRUE(Find(*pic, line, {0, 0, pic->get_width(), 42})) << line << " above the buttons";
        if (c.yesNo) {
            EXPECT_TRUE(Find(*pic, "YES", yes));
            EXPECT_TRUE(Find(*pic, "NO", no));
        } else {
            EXPECT_TRUE(Find(*pic, "OK", ok));
        }
    }
    // The highlights light the same words in the same places: Yes at (210, 252), No at (325, 252).
    ASSERT_NE(Picture(242), nullptr);
    ASSERT_NE(Picture(243), nullptr);
    // This picture shares the question's left edge, so the x range carries over, and 300 - 252
    // leaves 48 rows. The No picture starts at x 325, inside its answer area, so 395 - 325 = 70
    // columns remain.
    EXPECT_TRUE(Find(*Picture(242), "YES", {yes.x0, 0, yes.x1, 48}));
    EXPECT_TRUE(Find(*Picture(243), "NO", {0, 0, 395 - 325, 48}));
}

TEST(HudPictures, everyPageHasATitleClearOfItsItems)
{
    const struct {
        int menu;
        const char* title;
    } cases[] = {{0, "GADGETS"},     {1, "PHONE BOOTH"}, {2, "PICKUPS"}, {3, "GAME MENU"},
                 {4, "SAVED GAMES"}, {5, "VOLUME"},      {6, "CONTROLS"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const OMediaCanvas* page = Picture(HudMenu(c.menu, false).background);
        ASSERT_NE(page, nullptr);
        const std::optional<Rect> title = Find(*page, c.title);
        ASSERT_TRUE(title) << "no title";
        // The title is located on the hardware table's page, then tested against the rows of both
        // tables, since their items can differ.
        for (bool software : {false, true})
            for (const HudMenuRow& r : HudMenu(c.menu, software).rows)
                EXPECT_FALSE(RowRect(r).overlaps(*title)) << "item " << r.item << " covers the title";
    }
}

TEST(HudPictures, eachGadgetsIconAndHelpPanelNameTheGadget)
{
    const char* const names[8] = {"BUBBLE", "ROCKET SHIP", "CLOAK", "SHRINK RAY", "SCOOTER", "ROBOT DOG", "BASEBALL",
                                  "GRAPPLING HOOK"};
    const char* const icons[8] = {"BUBBLE", "ROCKET", "CLOAK", "RAY", "SCOOTER", "DOG", "BALLS", "HOOK"};
    // Gadget g is found by adding g to the first index in each table, so both word lists must keep
    // the tables' gadget order.
    for (int g = 0; g < 8; ++g) {
        SCOPED_TRACE(g);
        const OMediaCanvas* help = Picture(kHudImageDefs[kHudGadgetPicture0 + g].image);
        const OMediaCanvas* icon = Picture(kHudElements[kHudGadgetIcon0 + g].image);
        ASSERT_NE(help, nullptr);
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(Find(*help, names[g]));
        EXPECT_TRUE(Find(*icon, icons[g]));
    }
}

TEST(HudPictures, theTopLeftPanelSaysEnergyAboveWherePlayPrintsTheEnergy)
{
    // The panel sits at (32, 0); play prints the energy at (40, 67).
    const OMediaCanvas* panel = Picture(kHudElements[kHudScorePanel].image);
    ASSERT_NE(panel, nullptr);
    const std::optional<Rect> label = Find(*panel, "ENERGY");
    ASSERT_TRUE(label);
    // The panel's top is at screen row 0, so its rows are screen rows. The label may end at
    // exactly 67, as y1 is one past its last row.
    EXPECT_LE(label->y1, 67);
    EXPECT_FALSE(Find(*panel, "SCORE"));
}

TEST(HudPictures, thePlayersOwnPicturesSayWhatTheyAre)
{
    // The phone booth's picture for each destination, and the restart-point notice at (200, 18).
    const struct {
        int16_t image;
        std::string words;
    } cases[] = {
        {148, "YARD"},    {149, "HUB"},      {153, "LEVEL 2"}, {147, "LEVEL 4"},       {151, "LEVEL 3"},
        {150, "LEVEL 4C"}, {154, "LEVEL 5"}, {152, "LAB"},     {146, "LEVEL 6"},      {19, "RESTART POINT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        const OMediaCanvas* pic = Picture(c.image);
        ASSERT_NE(pic, nullptr);
        EXPECT_TRUE(Find(*pic, c.words));
    }
    const OMediaCanvas* notice = Picture(19);
    ASSERT_NE(notice, nullptr);
    // Placed at (200, 18), the notice may be at most 440 wide and 462 high before it runs off the
    // 640 by 480 screen.
    EXPECT_LE(200 + notice->get_width(), 640);
    EXPECT_LE(18 + notice->get_height(), 480);
}
