#include "tools/mkdemo/HudData.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "game/ui/HudTables.h"
#include "tools/mkdemo/PixelFont.h"
#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMediaOmtWriter.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;

using Picture = omt_Ref<OMediaCanvas>;

const uint32_t kWhite = Argb(255, 255, 255, 255);
const uint32_t kBlack = Argb(255, 0, 0, 0);
const uint32_t kPanel = Argb(230, 20, 30, 70);
const uint32_t kEdge = Argb(255, 150, 180, 255);

void Fill(OMediaCanvas& c, int x0, int y0, int x1, int y1, uint32_t argb)
{
    for (int y = std::max(y0, 0); y < std::min(y1, c.get_height()); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, c.get_width()); ++x)
            c.set_pixel(x, y, argb);
}

void Frame(OMediaCanvas& c, int x0, int y0, int x1, int y1, int t, uint32_t argb)
{
    Fill(c, x0, y0, x1, y0 + t, argb);
    Fill(c, x0, y1 - t, x1, y1, argb);
    Fill(c, x0, y0, x0 + t, y1, argb);
    Fill(c, x1 - t, y0, x1, y1, argb);
}

/// The largest scale (at most `most`) at which the text fits `width`, at least 1.
int FitScale(const char* text, int width, int most) { return std::clamp(width / std::max(TextWidth(text, 1), 1), 1, most); }

void Centred(OMediaCanvas& c, const char* text, int cx, int cy, int scale, uint32_t ink)
{
    DrawText(c, text, cx - TextWidth(text, scale) / 2, cy - kGlyphRows * scale / 2, scale, ink, kBlack);
}

Picture Panel(int w, int h, uint32_t fill, uint32_t edge, const char* text, uint32_t ink, int most = 4)
{
    auto c = omt_MakeRef<OMediaCanvas>(w, h);
    Fill(*c, 0, 0, w, h, fill);
    Frame(*c, 0, 0, w, h, std::max(2, std::min(w, h) / 16), edge);
    if (text && *text)
        Centred(*c, text, w / 2, h / 2, FitScale(text, w - 12, std::min(most, std::max(1, (h - 6) / kGlyphRows))), ink);
    return c;
}

// The box of each row: up to the next row to the right or below, at most 150 x 130.
struct Box {
    int w, h;
};
Box ItemBox(const HudMenuTable& t, const HudMenuRow& r)
{
    float w = 150, h = 130;
    for (const HudMenuRow& o : t.rows) {
        const float dx = o.x - r.x, dy = o.y - r.y;
        if ((dx <= 0 && dy <= 0) || dx >= w || dy >= h || dx <= -150 || dy <= -130)
            continue;  // behind this box, or clear of it
        // Give way along the axis where the other row is farther off.
        if (dx > 0 && (dy <= 0 || dx >= dy))
            w = dx - 6;
        else if (dy > 0)
            h = dy - 6;
    }
    w = std::min(w, 640 - r.x - 2);
    h = std::min(h, 480 - r.y - 2);
    return {std::max(int(w), 24), std::max(int(h), 18)};
}

const char* MenuTitle(int menu)
{
    static const char* const titles[kHudMenuCount] = {"GADGETS", "PHONE", "PICKUPS", "GAME MENU", "SAVE SLOTS", "OPTIONS", "MORE"};
    return titles[menu];
}

Picture MenuBackground(int menu, const HudMenuTable& t)
{
    auto c = omt_MakeRef<OMediaCanvas>(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            c->set_pixel(x, y, Argb(215, 15 + y / 16, 25 + y / 12, 60 + y / 8));
    Frame(*c, 0, 0, 640, 480, 6, kEdge);
    // Empty item boxes where the rows put them, so the background shows its layout.
    for (const HudMenuRow& r : t.rows) {
        const Box b = ItemBox(t, r);
        Frame(*c, int(r.x), int(r.y), int(r.x) + b.w, int(r.y) + b.h, 2, Argb(255, 90, 110, 170));
    }
    const char* title = MenuTitle(menu);
    const int titleY = menu == 4 ? 40 : 450;
    Centred(*c, title, 320, titleY, 4, Argb(255, 255, 230, 120));
    return c;
}

Picture ItemPicture(const Box& b, int menu, int item, bool rollover)
{
    char label[16];
    std::snprintf(label, sizeof label, "%d", item);
    if (menu == 4 && item >= 6)
        std::snprintf(label, sizeof label, "SLOT %d", item - 5);
    if (rollover)
        return Panel(b.w, b.h, Argb(200, 200, 150, 20), Argb(255, 255, 255, 90), label, kWhite);
    return Panel(b.w, b.h, Argb(235, 30, 70, 150), Argb(255, 120, 170, 255), label, Argb(255, 210, 230, 255));
}

Picture Question(const char* title)
{
    auto c = Panel(220, 100, Argb(240, 25, 35, 80), kEdge, nullptr, 0);
    Centred(*c, title, 110, 16, FitScale(title, 200, 3), Argb(255, 255, 230, 120));
    // The Yes and No buttons, dim, under their highlights.
    Frame(*c, 0, 42, 100, 90, 2, Argb(255, 80, 140, 80));
    Centred(*c, "YES", 50, 66, 3, Argb(255, 120, 170, 120));
    Frame(*c, 115, 42, 215, 90, 2, Argb(255, 140, 80, 80));
    Centred(*c, "NO", 165, 66, 3, Argb(255, 170, 120, 120));
    return c;
}

Picture FullScreen(const char* text, uint32_t top, uint32_t bottom, uint32_t ink)
{
    auto c = omt_MakeRef<OMediaCanvas>(640, 480);
    for (int y = 0; y < 480; ++y) {
        const float f = float(y) / 479;
        auto ch = [&](int shift) {
            return int(float((top >> shift) & 255) * (1 - f) + float((bottom >> shift) & 255) * f);
        };
        for (int x = 0; x < 640; ++x)
            c->set_pixel(x, y, Argb(255, ch(16), ch(8), ch(0)));
    }
    Centred(*c, text, 320, 240, FitScale(text, 560, 8), ink);
    return c;
}

Picture TallyBackground()
{
    auto c = FullScreen("", Argb(255, 60, 10, 40), Argb(255, 10, 5, 30), kWhite);
    Centred(*c, "BONUS TALLY", 320, 50, 6, Argb(255, 255, 220, 90));
    Centred(*c, "MISSED", 150, 115, 3, kWhite);
    Centred(*c, "RED CELLS", 430, 115, 3, kWhite);
    Centred(*c, "BONUS", 430, 245, 3, kWhite);
    Centred(*c, "SCORE", 470, 410, 3, kWhite);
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
    auto c = Panel(250, 100, Argb(230, 40, 25, 80), Argb(255, 220, 170, 255), nullptr, 0);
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

Picture ScorePanel()
{
    auto c = Panel(190, 76, Argb(220, 20, 30, 80), kEdge, nullptr, 0);
    Centred(*c, "SCORE", 95, 14, 3, Argb(255, 255, 230, 120));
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
        if (id >= 0 && !p.count(id))  // an id shared by two uses keeps its first picture
            p.emplace(id, std::move(pic));
    };
    // Fixed elements.
    add(23, ScorePanel());
    add(22, Bar());
    add(21, BarFrame());
    for (int i = 0; i < kHudGadgetIcons; ++i) {
        char t[16];
        std::snprintf(t, sizeof t, "ICON %d", i);
        add(kHudElements[kHudGadgetIcon0 + i].image, Panel(100, 64, Argb(230, 30, 90, 60), Argb(255, 140, 255, 170), t, kWhite));
    }
    add(103, Panel(120, 36, Argb(220, 60, 40, 20), Argb(255, 255, 200, 120), "TOP", kWhite));
    add(253, Marker());
    {
        auto m = Panel(220, 100, Argb(240, 25, 35, 80), kEdge, nullptr, 0);
        Centred(*m, "WELCOME", 110, 22, 4, Argb(255, 255, 230, 120));
        Frame(*m, 75, 46, 125, 90, 2, Argb(255, 120, 150, 200));
        Centred(*m, "OK", 100, 68, 3, Argb(255, 150, 170, 210));
        add(24, m);
    }
    add(26, Panel(50, 44, Argb(240, 60, 140, 60), Argb(255, 200, 255, 200), "OK", kWhite));
    add(169, Question("BONUS LEVEL"));
    add(241, Question("QUIT GAME"));
    add(245, Question("OVERWRITE"));
    add(123, Question("LOAD GAME"));
    add(242, Panel(100, 48, Argb(245, 40, 170, 60), Argb(255, 220, 255, 220), "YES", kWhite, 4));
    add(243, Panel(100, 48, Argb(245, 190, 50, 50), Argb(255, 255, 220, 220), "NO", kWhite, 4));
    {
        auto black = omt_MakeRef<OMediaCanvas>(640, 480);
        Fill(*black, 0, 0, 640, 480, kBlack);
        add(252, black);
    }
    // One-off pictures.
    for (int i = 0; i < kHudGadgetPictures; ++i) {
        char t[24];
        std::snprintf(t, sizeof t, "GADGET %d", i);
        add(kHudImageDefs[kHudGadgetPicture0 + i].image, Panel(390, 64, Argb(220, 30, 60, 50), Argb(255, 140, 255, 170), t, kWhite));
    }
    add(117, Panel(240, 64, Argb(220, 30, 50, 60), Argb(255, 140, 220, 255), "POWER", kWhite));
    add(0, TallyBackground());
    add(107, GadgetOverlay());
    add(244, Panel(200, 50, Argb(230, 120, 20, 20), Argb(255, 255, 200, 80), "RACE", kWhite));
    add(247, FullScreen("LOADING", Argb(255, 120, 50, 20), Argb(255, 40, 12, 5), Argb(255, 255, 236, 200)));
    // Hints.
    add(kHudHintImages[0], HintPanel());
    for (int i = 1; i < kHudHintCount; ++i)
        add(kHudHintImages[i], HintLine(i));
    // Menus (the hardware rows first; the software build's boxes are within a few units).
    for (bool software : {false, true})
        for (int m = 0; m < kHudMenuCount; ++m) {
            const HudMenuTable t = HudMenu(m, software);
            add(t.background, MenuBackground(m, t));
            for (const HudMenuRow& r : t.rows) {
                const Box b = ItemBox(t, r);
                add(r.active, ItemPicture(b, m, r.item, false));
                add(r.rollover, ItemPicture(b, m, r.item, true));
            }
        }
    add(kHudPictureTravel, FullScreen("TO THE BONUS LEVEL", Argb(255, 20, 60, 120), Argb(255, 5, 10, 40), kWhite));
    add(kHudPictureLoading, FullScreen("LOADING GAME", Argb(255, 20, 90, 60), Argb(255, 5, 30, 15), kWhite));
    add(kHudPictureNewGame, FullScreen("NEW GAME", Argb(255, 90, 60, 20), Argb(255, 30, 15, 5), kWhite));
    add(kHudBonusFirstPicture, FullScreen("WELL DONE 1", Argb(255, 80, 20, 90), Argb(255, 20, 5, 30), kWhite));
    for (int i = 0; i < 9; ++i) {
        char t[24];
        std::snprintf(t, sizeof t, "WELL DONE %d", i + 2);
        add(kHudBonusPictures[i], FullScreen(t, Argb(255, 80, 20 + 10 * i, 90), Argb(255, 20, 5, 30), kWhite));
    }
    // Anything the tables name that has no picture of its own yet: a box with its id.
    for (int16_t id : HudCanvasIds()) {
        char t[8];
        std::snprintf(t, sizeof t, "%d", id);
        add(id, Panel(64, 40, Argb(220, 70, 70, 70), kWhite, t, kWhite));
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
