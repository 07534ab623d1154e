#include "tools/mkdemo/HudData.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "game/player/3DTobin.h"
#include "game/ui/HudTables.h"
#include "tools/mkdemo/HudArt.h"
#include "tools/mkdemo/PixelFont.h"
#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMediaOmtWriter.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;
using namespace hud_colour;

const uint32_t kEdge = Argb(255, 150, 180, 255);

Picture Panel(int w, int h, uint32_t fill, uint32_t edge)
{
    auto c = Blank(w, h, fill);
    Frame(*c, 0, 0, w, h, 3, edge);
    return c;
}

// ---- what each menu item shows

/// An item's picture: its size and, plain and lit, its words and icon. A row the page shows
/// only under the pointer (no active picture) is also painted plain into the page's background.
struct ItemArt {
    int w = 0, h = 0;
    std::vector<std::string> words;
    Icon icon = Icon::None;
    bool warning = false;
    std::vector<std::string> litWords;  // empty: the same words
    bool blank = false;                 // an item that does nothing shows nothing
};

const char* const kGadgetNames[8][2] = {{"BUBBLE", ""},  {"ROCKET", "SHIP"}, {"CLOAK", ""},    {"SHRINK", "RAY"},
                                        {"SCOOTER", ""}, {"ROBOT", "DOG"},   {"BASEBALL", ""}, {"GRAPPLING", "HOOK"}};
// The gadget page's boxes are narrow: the hook goes by its short name there.
const char* const kGadgetPageNames[8][2] = {{"BUBBLE", ""},  {"ROCKET", "SHIP"}, {"CLOAK", ""},    {"SHRINK", "RAY"},
                                            {"SCOOTER", ""}, {"ROBOT", "DOG"},   {"BASEBALL", ""}, {"HOOK", ""}};
const Icon kGadgetIcons[8] = {Icon::Bubble, Icon::Rocket, Icon::Cloak,    Icon::Ray,
                              Icon::Scooter, Icon::Dog,   Icon::Baseball, Icon::Hook};
// What each gadget does, for its help panel.
const char* const kGadgetUse[8] = {"FLOAT IN A BUBBLE",  "FLY THE ROCKET SHIP",  "FIRE TO TURN INVISIBLE",
                                   "FIRE TO SHRINK A CREATURE", "WALK INTO IT TO RIDE", "STEER THE DOG, TAB ENDS",
                                   "HOLD FIRE, LET GO TO THROW", "FIRE AT A WALL TO SWING"};
const char* const kGadgetShort[8] = {"BUBBLE", "ROCKET", "CLOAK", "RAY", "SCOOTER", "DOG", "BALLS", "HOOK"};

// The phone booth's destinations, by item.
const char* const kDestinations[9][2] = {{"YARD", ""},     {"HUB", ""},      {"LEVEL", "2"}, {"LEVEL", "4"},    {"LEVEL", "3"},
                                         {"LEVEL", "4C"}, {"LEVEL", "5"},    {"LAB", ""},    {"LEVEL", "6"}};

struct PickupKind {
    const char* name;
    Icon icon;
};
PickupKind Pickup(int kind)
{
    switch (kind) {
    case 1: return {"CELL", Icon::Cell};
    case 2: return {"PLANT", Icon::Leaf};
    case 9: return {"GEM", Icon::Gem};
    case 12: return {"FISH", Icon::Fish};
    case 14: return {"DINO", Icon::Dino};
    case 15: return {"PIPE", Icon::Pipe};
    case 17:
    case 18: return {"KEY", Icon::Key};
    case 25: return {"CARD", Icon::Card};
    case 28: return {"TICKET", Icon::Ticket};
    default: return {nullptr, Icon::Orb};
    }
}

ItemArt A(int w, int h, std::vector<std::string> words, Icon icon = Icon::None, bool warning = false)
{
    ItemArt a;
    a.w = w, a.h = h, a.words = std::move(words), a.icon = icon, a.warning = warning;
    return a;
}

std::vector<std::string> Words(const char* a, const char* b)
{
    std::vector<std::string> w{a};
    if (b && *b)
        w.push_back(b);
    return w;
}

std::optional<ItemArt> Art(int menu, int item)
{
    switch (menu) {
    case 0:
        if (item >= 0 && item < 8)
            return A(140, 136, Words(kGadgetPageNames[item][0], kGadgetPageNames[item][1]), kGadgetIcons[item]);
        if (item == 8)
            return A(145, 68, {"PICKUPS"});
        if (item == 9) {  // the bonus-level token: lit while it is armed
            ItemArt token = A(145, 80, {"BONUS", "OFF"});
            token.litWords = {"BONUS", "ON"};
            return token;
        }
        if (item == 10)
            return A(140, 80, {"BACK"}, Icon::Back);
        break;
    case 1:
        if (item >= 0 && item < 9)
            return A(128, 101, Words(kDestinations[item][0], kDestinations[item][1]), Icon::House);
        break;
    case 2:
        if (item >= 0 && item < kHudItemCount) {
            const PickupKind k = Pickup(item);
            char n[12];
            std::snprintf(n, sizeof n, "ITEM %d", item);
            return A(84, 80, {k.name ? k.name : n}, k.icon);
        }
        break;
    case 3:
        switch (item) {
        case 1: return A(196, 104, {"QUIT"}, Icon::Door, true);
        case 2: return A(270, 100, {"RESUME"}, Icon::Play);
        case 3: return A(140, 160, {"SAVE", "LOAD"}, Icon::Disk);
        case 4: return A(220, 90, {"VOLUME"}, Icon::Speaker);
        case 5: return A(250, 110, {"BACK TO GAME"}, Icon::Play);
        case 6: return A(156, 92, {"CONTROLS"}, Icon::Keys);
        case 12: return A(200, 130, {"GADGETS"}, Icon::Gadgets);
        case 13: return A(164, 150, {"PICKUPS"}, Icon::Gem);
        default: break;
        }
        break;
    case 4:
        switch (item) {
        case 1: return A(107, 62, {"BACK"});
        case 2: return A(105, 62, {"NEW", "GAME"});
        case 3: return A(134, 62, {"LOAD"});
        case 4: return A(134, 62, {"SAVE"});
        case 5: return A(134, 62, {"DELETE"}, Icon::None, true);
        default:
            if (item >= 6 && item <= 15)
                return A(356, 28, {"SLOT " + std::to_string(item - 5)});
        }
        break;
    case 5:
        switch (item) {
        case 1:
        case 4: return A(150, 95, {"LOUDER"}, Icon::Plus);
        case 2:
        case 5: return A(150, 95, {"SOFTER"}, Icon::Minus);
        case 3: return A(150, 56, {"BACK"});
        case 6:
        case 7: {
            ItemArt nothing = A(2, 2, {});
            nothing.blank = true;
            return nothing;
        }
        default: break;
        }
        break;
    default: break;
    }
    return std::nullopt;
}

// The in-game menu's captions, at (376, 314) between its items, lit by the item under the pointer;
// item 11 there lights when the pointer is on the captions' place, where a click plays on.
std::optional<std::vector<std::string>> Caption(int item)
{
    switch (item) {
    case 7: return std::vector<std::string>{"ENDS", "THE", "GAME"};
    case 8: return std::vector<std::string>{"MUSIC", "AND", "SOUND"};
    case 9: return std::vector<std::string>{"SAVE", "OR", "LOAD", "A", "GAME"};
    case 10: return std::vector<std::string>{"BACK", "TO", "THE", "GAME"};
    case 11: return std::vector<std::string>{"CLICK", "TO", "PLAY", "ON"};
    case 14: return std::vector<std::string>{"YOUR", "TOOLS"};
    case 15: return std::vector<std::string>{"WHAT", "YOU", "HAVE", "FOUND"};
    case 16: return std::vector<std::string>{"KEYS", "AND", "MOUSE"};
    default: return std::nullopt;
    }
}
constexpr int kCaptionW = 92, kCaptionH = 156;

Picture CaptionPicture(const std::vector<std::string>& lines)
{
    auto c = Panel(kCaptionW, kCaptionH, Argb(240, 20, 30, 70), Argb(255, 255, 225, 110));
    CentredLines(*c, lines, kCaptionW / 2, kCaptionH / 2, 3, kInk);
    return c;
}

// A save slot's row: its name on the left, its hint number and score printed over it at 325 and
// 415 (the row starts at 174).
void DrawSlot(OMediaCanvas& c, int x, int y, const ItemArt& a, bool lit)
{
    // Lit in blue-green: the yellow figures stay easy to read on it.
    Fill(c, x, y, x + a.w, y + a.h, lit ? Argb(245, 30, 135, 150) : Argb(235, 28, 48, 112));
    Frame(c, x, y, x + a.w, y + a.h, 3, lit ? Argb(255, 255, 255, 220) : Argb(255, 120, 160, 255));
    DrawText(c, a.words.front().c_str(), x + 10, y + (a.h - kGlyphRows * 3) / 2, 3, kInk, 0);  // no room for an outline
}

// A pickup's counter: its count is printed at the top-left corner, the icon keeps to the right.
Picture PickupPicture(int kind, int parity)
{
    const PickupKind k = Pickup(kind);
    auto c = Blank(84, 80);
    DrawButton(*c, 0, 0, 84, 80, Look::Plain, {});
    const uint32_t tint = Argb(255, 120 + (kind * 53) % 130, 90 + (kind * 97) % 150, 120 + (kind * 31) % 130);
    DrawIcon(*c, k.icon, 56, 30, 40, tint);
    const std::string name = k.name ? k.name : "ITEM";
    Centred(*c, name, 42, 64, FitScale(name, 76, 3), kInk, parity);
    return c;
}

bool IsSlot(int menu, int item) { return menu == 4 && item >= 6 && item <= 15; }

/// The item's place in the software build, where its words must keep whole at half size.
int ItemParity(int menu, int item)
{
    for (bool software : {true, false})
        for (const HudMenuRow& r : HudMenu(menu, software).rows)
            if (r.item == item)
                return Parity(r.x, r.y);
    return 0;
}

Picture ItemPicture(int menu, int item, const ItemArt& a, bool lit)
{
    const int parity = ItemParity(menu, item);
    if (menu == 2)
        return PickupPicture(item, parity);
    if (IsSlot(menu, item)) {
        auto c = Blank(a.w, a.h);
        DrawSlot(*c, 0, 0, a, lit);
        return c;
    }
    if (a.blank)
        return Blank(a.w, a.h);
    const Look look = a.warning ? (lit ? Look::WarningLit : Look::Warning) : (lit ? Look::Lit : Look::Plain);
    return Button(a.w, a.h, look, lit && !a.litWords.empty() ? a.litWords : a.words, a.icon, parity);
}

// ---- the pages

Picture Page(uint32_t argb = kPage)
{
    auto c = Blank(640, 480, argb);
    Frame(*c, 0, 0, 640, 480, 4, kEdge);
    return c;
}

void Title(OMediaCanvas& c, const std::string& text, int cx, int cy, int scale = 4)
{
    Centred(c, text, cx, cy, scale, kGold);
}

/// The page's rows that show only under the pointer, painted plain where they lie; the other
/// rows' places as dim slots until the player has what they stand for.
void PaintRows(OMediaCanvas& c, int menu)
{
    for (const HudMenuRow& r : HudMenu(menu, false).rows) {
        const std::optional<ItemArt> a = Art(menu, r.item);
        if (!a || a->blank)
            continue;
        const int x = int(r.x), y = int(r.y);
        if (IsSlot(menu, r.item))
            DrawSlot(c, x, y, *a, false);
        else if (r.active < 0)
            DrawButton(c, x, y, a->w, a->h, a->warning ? Look::Warning : Look::Plain, a->words, a->icon);
        else
            Frame(c, x + 4, y + 4, x + a->w - 4, y + a->h - 4, 2, kDim);
    }
}

Picture GadgetPage()
{
    auto c = Page();
    PaintRows(*c, 0);
    Title(*c, "GADGETS", 320, 40);
    Centred(*c, "PICK ONE TO USE", 320, 78, 3, kInk);
    return c;
}

Picture PickupsPage()
{
    auto c = Page();
    PaintRows(*c, 2);
    Title(*c, "PICKUPS", 320, 20);
    CentredLines(*c, {"CLICK", "TO GO", "ON"}, 547, 439, 2, kInk);
    return c;
}

Picture GameMenuPage()
{
    auto c = Page();
    PaintRows(*c, 3);
    Frame(*c, 376, 314, 376 + kCaptionW, 314 + kCaptionH, 2, kDim);
    Title(*c, "GAME MENU", 544, 34, 3);
    CentredLines(*c, {"F2, ESCAPE", "CLOSES IT"}, 544, 88, 3, kInk);
    return c;
}

Picture SavePage()
{
    auto c = Page();
    PaintRows(*c, 4);
    Title(*c, "SAVED GAMES", 320, 30);
    Text(*c, "SLOT", 184, 62, 3, kGold);
    Centred(*c, "HINT", 361, 73, 3, kGold);
    Centred(*c, "SCORE", 469, 73, 3, kGold);
    CentredLines(*c, {"CHOOSE", "A SLOT,", "THEN A", "BUTTON"}, 87, 240, 3, kInk);
    return c;
}

Picture VolumePage()
{
    auto c = Page();
    PaintRows(*c, 5);
    Title(*c, "VOLUME", 320, 30);
    Centred(*c, "MUSIC", 161, 74, 3, kGold);
    Centred(*c, "EFFECTS", 358, 74, 3, kGold);
    // The volumes are printed at (96, 200) and (283, 200), 0 to 10.
    for (int x : {80, 276}) {
        Fill(*c, x, 194, x + 157, 250, Argb(240, 10, 15, 35));
        Frame(*c, x, 194, x + 157, 250, 2, kEdge);
        Text(*c, "OF 10", x + 68, 212, 3, kInk);
    }
    return c;
}

Picture ControlsPage()
{
    auto c = Page();
    Title(*c, "CONTROLS", 320, 30);
    const char* const rows[][2] = {
        {"ARROWS", "WALK AND TURN"},     {"MOUSE", "TURN AND WALK"},     {"RIGHT BUTTON", "JUMP, JETPACK"},
        {"INSERT", "JUMP"},              {"LEFT BUTTON", "FIRE THE GADGET"}, {"ENTER, CTRL", "FIRE, CHOOSE"},
        {"H OR F1", "GADGET HELP"},      {"I", "PICKUPS PAGE"},          {"F2", "GAME MENU"},
        {"ESCAPE", "CLOSE, QUIT"},       {"SPACE", "SKIP A SCENE"},      {"G, HELD", "CALL THE DOG"},
    };
    int y = 64;
    for (const auto& row : rows) {
        Text(*c, row[0], 24, y, 3, kGold);
        Text(*c, row[1], 262, y, 3, kInk);
        y += 28;
    }
    return c;
}

// Picture 26 is the phone booth page and also the message's OK highlight, shown at (285, 256):
// its top-left 50 x 44 is the highlight, a ring round OK, and nothing else lies where the
// highlight would show (up to 355 across and 224 down); the page's words sit below that.
Picture PhonePageAndOkRing()
{
    auto c = Blank(640, 480);
    Frame(*c, 0, 0, 50, 44, 4, Argb(255, 255, 235, 90));
    Fill(*c, 150, 344, 490, 470, Argb(230, 20, 30, 70));
    Frame(*c, 150, 344, 490, 470, 3, kEdge);
    Title(*c, "PHONE BOOTH", 320, 380);
    Centred(*c, "WHERE TO?", 320, 430, 3, kInk);
    return c;
}

// Picture 0 is the bonus tally and also the third page's one item at (0, 408), where only its top
// 72 rows show: that band is the button back, and the tally's own words sit below it.
Picture TallyAndContinue()
{
    auto c = Blank(640, 480);
    for (int y = 72; y < 480; ++y) {
        const float f = float(y) / 479;
        Fill(*c, 0, y, 640, y + 1, Argb(255, int(60 * (1 - f) + 10 * f), int(10 * (1 - f) + 5 * f), int(40 * (1 - f) + 30 * f)));
    }
    DrawButton(*c, 0, 0, 640, 72, Look::Plain, {"CONTINUE"}, Icon::Play);
    for (int y = 0; y < 72; ++y)  // the tally covers the whole screen
        for (int x = 0; x < 640; ++x)
            c->set_pixel(x, y, c->get_pixel(x, y) | 0xFF000000u);
    Title(*c, "BONUS TALLY", 320, 94);
    // Above the figures printed at (125, 140), (400, 140), (389, 270) and (425, 435).
    Centred(*c, "MISSED", 161, 124, 3, kInk);
    Centred(*c, "RED CELLS LEFT", 436, 124, 3, kInk);
    Centred(*c, "BONUS", 449, 252, 3, kInk);
    Centred(*c, "SCORE", 497, 417, 3, kInk);
    return c;
}

// ---- questions

// A question's picture at (210, 210): the question above its Yes and No buttons, which lie where
// the pointer answers (225..305 and 325..395 across, 252..300 down) under their highlights.
Picture Question(const std::vector<std::string>& lines)
{
    auto c = Panel(220, 100, Argb(245, 25, 35, 80), kEdge);
    CentredLines(*c, lines, 110, 22, 2, kGold);
    DrawButton(*c, 15, 42, 80, 48, Look::Plain, {"YES"});
    DrawButton(*c, 115, 42, 70, 48, Look::Plain, {"NO"});
    return c;
}

Picture Highlight(int left, int w, const char* word, int parity)
{
    auto c = Blank(left + w, 48);
    DrawButton(*c, left, 0, w, 48, Look::Lit, {word}, Icon::None, parity);
    return c;
}

Picture Message()
{
    auto c = Panel(220, 100, Argb(245, 25, 35, 80), kEdge);
    CentredLines(*c, {"WELCOME!", "F2 OPENS THE MENU"}, 110, 22, 2, kGold);
    DrawButton(*c, 75, 46, 50, 44, Look::Plain, {"OK"});
    return c;
}

// ---- the rest of the HUD

Picture FullScreen(const char* text, uint32_t top, uint32_t bottom, uint32_t ink)
{
    auto c = omt_MakeRef<OMediaCanvas>(640, 480);
    for (int y = 0; y < 480; ++y) {
        const float f = float(y) / 479;
        auto ch = [&](int shift) {
            return int(float((top >> shift) & 255) * (1 - f) + float((bottom >> shift) & 255) * f);
        };
        Fill(*c, 0, y, 640, y + 1, Argb(255, ch(16), ch(8), ch(0)));
    }
    Centred(*c, text, 320, 240, FitScale(text, 560, 8), ink);
    return c;
}

Picture GadgetOverlay()
{
    auto c = omt_MakeRef<OMediaCanvas>(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const int dx = x - 320, dy = y - 240, d2 = dx * dx + dy * dy;
            if (d2 > 200 * 200)
                c->set_pixel(x, y, Argb(150, 0, 30, 0));
            else if (d2 > 192 * 192 || (std::abs(dx) < 2 && d2 < 150 * 150) || (std::abs(dy) < 2 && d2 < 150 * 150))
                c->set_pixel(x, y, Argb(255, 90, 255, 90));
        }
    return c;
}

Picture HintLine(int index)
{
    auto c = omt_MakeRef<OMediaCanvas>(240, 15);
    char text[32];
    std::snprintf(text, sizeof text, "FIND CLUE %d", index);
    DrawText(*c, text, 36, 0, 2, Argb(255, 255, 255, 200), kBlack);
    return c;
}

Picture HintPanel()
{
    auto c = Panel(250, 100, Argb(230, 40, 25, 80), Argb(255, 220, 170, 255));
    Centred(*c, "STORY HINT", 125, 24, 3, Argb(255, 255, 220, 120));
    Fill(*c, 8, 64, 30, 86, Argb(255, 90, 60, 140));  // the hint number sits here
    return c;
}

Picture Bar()
{
    auto c = omt_MakeRef<OMediaCanvas>(27, 104);
    for (int y = 0; y < 104; ++y)
        for (int x = 0; x < 27; ++x)
            c->set_pixel(x, y, Argb(255, 60 + x * 3, 230 - y / 2, 60));
    return c;
}

Picture BarFrame()
{
    auto c = omt_MakeRef<OMediaCanvas>(33, 112);
    Frame(*c, 0, 0, 33, 112, 3, Argb(255, 230, 230, 255));
    return c;
}

// Behind the energy, which play prints at (40, 67) (a fade prints the score at (60, 57)).
Picture EnergyPanel()
{
    auto c = Panel(150, 104, Argb(220, 20, 30, 80), kEdge);
    Centred(*c, "ENERGY", 80, 22, 3, kGold);
    Fill(*c, 6, 62, 144, 100, Argb(235, 8, 12, 30));
    return c;
}

// Behind the level timer, printed at (271, 15), (307, 15) and (343, 15).
Picture TimerPanel()
{
    auto c = Panel(124, 42, Argb(220, 60, 40, 20), Argb(255, 255, 200, 120));
    return c;
}

// Behind the lap counts, printed at (530, 57) and (530, 88).
Picture RacePanel()
{
    auto c = Panel(210, 95, Argb(230, 120, 20, 20), Argb(255, 255, 200, 80));
    Text(*c, "LAPS", 12, 8, 2, kGold);
    Text(*c, "RIVAL", 12, 42, 2, kInk);
    Text(*c, "YOU", 12, 73, 2, kInk);
    return c;
}

Picture GadgetIcon(int g)
{
    auto c = Panel(100, 64, Argb(230, 30, 90, 60), Argb(255, 140, 255, 170));
    DrawIcon(*c, kGadgetIcons[g], 50, 22, 34);
    Centred(*c, kGadgetShort[g], 50, 52, 2, kInk);
    return c;
}

Picture GadgetHelp(int g)
{
    auto c = Panel(390, 64, Argb(255, 30, 60, 50), Argb(255, 140, 255, 170));  // over the gadget's icon
    DrawIcon(*c, kGadgetIcons[g], 34, 32, 48);
    std::string name = kGadgetNames[g][0];
    if (*kGadgetNames[g][1])
        name += std::string(" ") + kGadgetNames[g][1];
    Text(*c, name, 68, 9, 3, kGold);
    Text(*c, kGadgetUse[g], 68, 40, 2, kInk);
    return c;
}

Picture GadgetHelpCompanion()
{
    auto c = Panel(240, 64, Argb(225, 30, 50, 60), Argb(255, 140, 220, 255));
    CentredLines(*c, {"PRESS H", "TO HIDE HELP"}, 120, 32, 2, kInk);
    return c;
}

// The phone booth's picture while it takes the player to a destination, named as on its page.
Picture BoothTravel(int destination)
{
    const char* const* name = kDestinations[destination];
    const std::string text = *name[1] ? std::string("TO ") + name[0] + " " + name[1] : std::string("TO THE ") + name[0];
    const int tint = 25 * destination;
    return FullScreen(text.c_str(), Argb(255, 20 + tint / 3, 70 + tint / 2, 110 - tint / 3), Argb(255, 5, 15, 40), kInk);
}

// Shown at (200, 18) when a restart point is stored with a notice; it stays up until the next level.
Picture RestartNotice()
{
    auto c = Panel(240, 44, Argb(230, 30, 80, 40), Argb(255, 160, 255, 160));
    Centred(*c, "RESTART POINT SAVED", 120, 22, FitScale("RESTART POINT SAVED", 228, 2), kInk, Parity(200, 18));
    return c;
}

Picture Marker()
{
    auto c = omt_MakeRef<OMediaCanvas>(17, 17);
    Fill(*c, 7, 0, 10, 17, Argb(255, 255, 80, 80));
    Fill(*c, 0, 7, 17, 10, Argb(255, 255, 80, 80));
    return c;
}
}  // namespace

std::map<int16_t, Picture> HudPictures()
{
    std::map<int16_t, Picture> p;
    auto add = [&p](int16_t id, Picture pic) {
        if (id >= 0 && !p.count(id))  // an id with two uses is drawn once for both, first
            p.emplace(id, std::move(pic));
    };
    // The two pictures with two uses each (the save page's background, 239, is also the picture
    // a new game shows while it loads: the page the player was on).
    add(0, TallyAndContinue());
    add(26, PhonePageAndOkRing());
    // Fixed elements.
    add(23, EnergyPanel());
    add(22, Bar());
    add(21, BarFrame());
    for (int i = 0; i < kHudGadgetIcons; ++i)
        add(kHudElements[kHudGadgetIcon0 + i].image, GadgetIcon(i));
    add(103, TimerPanel());
    add(253, Marker());
    add(24, Message());
    add(169, Question({"GO TO THE", "BONUS LEVEL?"}));
    add(241, Question({"QUIT", "THE GAME?"}));
    add(245, Question({"REPLACE THE", "OLD GAME?"}));  // saving over a slot and a new game
    add(123, Question({"LOAD THIS", "GAME?"}));
    add(242, Highlight(15, 80, "YES", Parity(210, 252)));
    add(243, Highlight(0, 70, "NO", Parity(325, 252)));
    add(252, Blank(640, 480, kBlack));
    // One-off pictures.
    for (int i = 0; i < 8; ++i)
        add(kHudImageDefs[kHudGadgetPicture0 + i].image, GadgetHelp(i));
    add(117, GadgetHelpCompanion());
    add(107, GadgetOverlay());
    add(244, RacePanel());
    add(247, FullScreen("LOADING", Argb(255, 120, 50, 20), Argb(255, 40, 12, 5), Argb(255, 255, 236, 200)));
    // Hints.
    add(kHudHintImages[0], HintPanel());
    for (int i = 1; i < kHudHintCount; ++i)
        add(kHudHintImages[i], HintLine(i));
    // Menus: the pages, then each row's plain and lit pictures (both builds share them).
    add(HudMenu(0, false).background, GadgetPage());
    add(HudMenu(2, false).background, PickupsPage());
    add(HudMenu(3, false).background, GameMenuPage());
    add(HudMenu(4, false).background, SavePage());
    add(HudMenu(5, false).background, VolumePage());
    add(HudMenu(6, false).background, ControlsPage());
    for (bool software : {false, true})
        for (int m = 0; m < kHudMenuCount; ++m)
            for (const HudMenuRow& r : HudMenu(m, software).rows) {
                if (m == 3) {
                    if (const auto lines = Caption(r.item)) {
                        add(r.rollover, CaptionPicture(*lines));
                        continue;
                    }
                }
                if (const std::optional<ItemArt> a = Art(m, r.item)) {
                    add(r.active, ItemPicture(m, r.item, *a, false));
                    add(r.rollover, ItemPicture(m, r.item, *a, true));
                }
            }
    add(kHudPictureTravel, FullScreen("TO THE BONUS LEVEL", Argb(255, 20, 60, 120), Argb(255, 5, 10, 40), kInk));
    add(kHudPictureLoading, FullScreen("LOADING GAME", Argb(255, 20, 90, 60), Argb(255, 5, 30, 15), kInk));
    add(kHudBonusFirstPicture, FullScreen("WELL DONE 1", Argb(255, 80, 20, 90), Argb(255, 20, 5, 30), kInk));
    for (int i = 0; i < 9; ++i) {
        char t[24];
        std::snprintf(t, sizeof t, "WELL DONE %d", i + 2);
        add(kHudBonusPictures[i], FullScreen(t, Argb(255, 80, 20 + 10 * i, 90), Argb(255, 20, 5, 30), kInk));
    }
    // The player's own pictures: the restart-point notice and the phone booth's destinations.
    add(kRestartNoticePicture, RestartNotice());
    for (int d = 0; d < kPhoneBoothDestinations; ++d)
        add(PhoneBoothPicture(d), BoothTravel(d));
    // Anything the tables name that has no picture of its own yet: a box with its id.
    for (int16_t id : HudCanvasIds()) {
        char t[8];
        std::snprintf(t, sizeof t, "%d", id);
        auto box = Panel(64, 40, Argb(220, 70, 70, 70), kInk);
        Centred(*box, t, 32, 20, 2, kInk);
        add(id, box);
    }
    return p;
}

bool MakeHud(const std::string& outDir, std::ostream& log, std::string* error)
{
    OMediaOmtWriter w;
    for (const auto& [id, pic] : HudPictures()) {
        char name[16];
        std::snprintf(name, sizeof name, "hud%d", id);
        w.add_canvas(id, name, *pic);
    }
    const fs::path path = fs::path(outDir) / "omt" / "hud.omt";
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!w.write_to_file(path.string(), error))
        return false;
    log << path.string() << ": " << w.size() << " objects\n";
    return true;
}

}  // namespace mkdemo
