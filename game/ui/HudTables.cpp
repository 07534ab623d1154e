/*
 * Holds the HUD's layout tables and builds from them the per-menu tables and the list of canvas
 * ids. HudMenu puts together a fresh table on each call, so a caller owns its copy and may change
 * it. The fixed elements, hint lines and one-off pictures are constant arrays read by position,
 * which ties their order to the enums in the header. HudCanvasIds walks all of these, so a picture
 * added to a table is listed without further work.
 */
#include "game/ui/HudTables.h"

#include <algorithm>

namespace {
// Menu 3's rows: rollover image, then the software and hardware positions; item 16 only in the
// hardware build.
struct InGameRow {
    int16_t item, image;
    float sx, sy, hx, hy;
};
// One image serves both builds and only the corner moves: item 2 shows image 213 at 214,127 in
// software and at 213,125 in hardware. A negative sx marks a row that the software build leaves
// out.
constexpr InGameRow kMenu3Rows[] = {
    {1, 206, 0, 124, 0, 121},      {2, 213, 214, 127, 213, 125}, {3, 215, 497, 140, 496, 138},
    {4, 216, 139, 242, 138, 239},  {5, 214, 199, 4, 199, 2},     {6, 205, 37, 16, 36, 14},
    {7, 209, 376, 314, 376, 314},  {8, 210, 376, 314, 376, 314}, {9, 211, 376, 314, 376, 314},
    {10, 212, 376, 314, 376, 314}, {11, 208, 376, 314, 376, 314}, {12, 231, 1, 341, 0, 340},
    {13, 232, 472, 317, 472, 316}, {14, 237, 376, 314, 376, 314}, {15, 238, 376, 314, 376, 314},
    {16, 248, -1, -1, 376, 314},
};

constexpr int16_t kPickupImages[kHudItemCount] = {240, 83, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66,
                                              80,  67, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 81};
constexpr int16_t kBackgrounds[kHudMenuCount] = {20, 26, 53, 217, 239, 236, 246};
}  // namespace

HudMenuTable HudMenu(int menu, bool software)
{
    // An unknown menu gets background -1 and, by the default case below, no rows. The range 0 to
    // -1 is empty, so a menu whose case does not set it starts with nothing available.
    HudMenuTable t{menu >= 0 && menu < kHudMenuCount ? kBackgrounds[menu] : int16_t(-1), {}, 0, -1};
    switch (menu) {
    case 0:
        t.rows = {{0, 11, 52, 12, 182},   {1, 12, 46, 158, 182}, {2, 13, 47, 12, 327},    {3, 14, 48, 157, 327},
                  {4, 15, 49, 342, 182},  {5, 16, 50, 487, 182}, {6, 17, 51, 342, 327},   {7, 18, 45, 487, 327},
                  {8, 84, 85, 487, 20},   {9, 180, 179, 487, 95}, {10, 182, 181, 12, 95}};
        break;
    case 1:
        t.rows = {{0, 44, 27, 69, 20},  {1, 28, 29, 203, 20},  {2, 30, 31, 338, 20},
                  {3, 32, 33, 69, 127}, {4, 34, 35, 203, 127}, {5, 36, 37, 338, 127},
                  {6, 38, 39, 69, 234}, {7, 40, 41, 203, 234}, {8, 42, 43, 338, 234}};
        break;
    case 2:
        // Six columns, 90 units apart both ways, filled row by row. Item 8 has 8 % 6 = 2 and 8 / 6
        // = 1, which puts it at 235,129; the last one, item 28, lands at 415,399.
        for (int16_t i = 0; i < kHudItemCount; ++i)
            t.rows.push_back({i, -1, kPickupImages[i], float(55 + 90 * (i % 6)), float(39 + 90 * (i / 6))});
        break;
    case 3:
        for (const InGameRow& r : kMenu3Rows) {
            // The test looks at sx alone, so a software row that is to be kept needs an x of 0 or
            // more. Item 1 with sx 0 stays.
            if (software && r.sx < 0)
                continue;
            t.rows.push_back({r.item, r.image, -1, software ? r.sx : r.hx, software ? r.sy : r.hy});
        }
        t.firstAvailable = 1, t.lastAvailable = 13;
        break;
    case 4:
        t.rows = {{1, 133, -1, 0, 408}, {2, 134, -1, 533, 408}, {3, 137, -1, 113, 408}, {4, 142, -1, 253, 408},
                  {5, 130, -1, 393, 408}};
        {
            const int16_t slots[10] = {129, 135, 136, 132, 139, 140, 141, 144, 145, 128};
            const float ys[10] = {91, 121, 151, 181, 211, 241, 271, 302, 332, 362};
            // These ten rows follow items 1 to 5 and become items 6 to 15: s = 7 gives item 13
            // with image 144 at y 302. The heights are listed because the step is not even, 30
            // units but 31 between 271 and 302.
            for (int16_t s = 0; s < 10; ++s)
                t.rows.push_back({int16_t(6 + s), slots[s], -1, 174, ys[s]});
        }
        t.firstAvailable = 1, t.lastAvailable = 15;
        break;
    case 5:
        t.rows = {{1, 234, -1, 86, 95},  {2, 233, -1, 86, 255},  {3, 235, -1, 0, 419}, {4, 270, -1, 283, 95},
                  {5, 271, -1, 283, 255}, {6, 272, -1, 480, 95}, {7, 273, -1, 480, 255}};
        t.firstAvailable = 1, t.lastAvailable = 7;
        break;
    case 6:
        t.rows = {{1, 0, 0, 0, 408}};
        t.firstAvailable = 1, t.lastAvailable = 1;
        break;
    default: break;
    }
    return t;
}

// The order must be that of HudElementIndex, since an element is found by its position. A row put
// in or taken out here needs the same change in the enum.
const HudElementDef kHudElements[kHudFixedElements] = {
    {23, 32, 0, 7, true},      // score panel
    {22, 6, 4, 1, true},       // energy bar
    {21, 3, 7, 1, true},       // energy frame
    {21, 320, 7, 1, false},    // gadget frame
    {22, 322, 4, 1, false},    // gadget bar
    {94, 0, 410, -1, false},   {87, 0, 410, -1, false}, {88, 0, 410, -1, false}, {89, 0, 410, -1, false},
    {90, 0, 410, -1, false},   {91, 0, 410, -1, false}, {92, 0, 410, -1, false}, {93, 0, 410, -1, false},
    {103, 260, 1, 1, false},   // top panel
    {253, 315, 100, 1, false}, // marker
    {24, 210, 210, 7, false},  // message box
    {26, 285, 256, 7, false},  // OK highlight
    {169, 210, 210, 7, false}, // bonus-level question
    {241, 210, 210, 7, false}, // quit question
    {245, 210, 210, 7, false}, // overwrite / new-game question
    {123, 210, 210, 7, false}, // load question
    {242, 210, 252, 7, false}, // Yes highlight
    {243, 325, 252, 7, false}, // No highlight
    {252, 0, -1, 7, false},    // fade screen
};

// Entry 0 is the panel, so hint n has its line at index n, the same index that ShowHint takes.
const int16_t kHudHintImages[kHudHintCount] = {156, 120, 121, 122, 168, 157, 158, 159, 160, 161, 162, 163,
                                           164, 165, 166, 196, 184, 185, 218, 250, 251, 249, 186, 187,
                                           219, 188, 189, 190, 191, 195, 183, 222, 221, 220, 204, 198,
                                           201, 202, 224, 223, 203, 197, 230, 226, 227, 228, 229, 225};

const HudImageDef kHudImageDefs[kHudImages] = {
    {109, 0, 410, 6, 7}, {115, 0, 410, 6, 7}, {111, 0, 410, 6, 7}, {113, 0, 410, 6, 7}, {116, 0, 410, 6, 7},
    {114, 0, 410, 6, 7}, {118, 0, 410, 6, 7}, {110, 0, 410, 6, 7}, {-1, 0, 410, 6, 7},  {-1, 0, 410, 6, 7},
    {117, 392, 410, 6, 7},  // gadget panel companion
    {0, 0, -1, 6, 7},       // bonus tally background
    {107, 0, -1, 6, 1},     // gadget overlay
    {244, 410, 20, 6, 7},   // race picture
    {247, 0, -1, 6, 7},     // loading picture
    {-1, 0, 0, 6, 7},       // fade companion
};

std::vector<int16_t> HudCanvasIds()
{
    std::vector<int16_t> ids;
    // Both builds are walked because their items differ: image 248 comes only from menu 3's
    // hardware row for item 16.
    for (bool software : {false, true})
        for (int m = 0; m < kHudMenuCount; ++m) {
            const HudMenuTable t = HudMenu(m, software);
            ids.push_back(t.background);
            for (const HudMenuRow& r : t.rows)
                ids.insert(ids.end(), {r.rollover, r.active});
        }
    for (const HudElementDef& e : kHudElements)
        ids.push_back(e.image);
    ids.insert(ids.end(), std::begin(kHudHintImages), std::end(kHudHintImages));
    for (const HudImageDef& i : kHudImageDefs)
        ids.push_back(i.image);
    ids.insert(ids.end(), {kHudPictureTravel, kHudPictureLoading, kHudPictureNewGame, kHudBonusFirstPicture});
    ids.insert(ids.end(), std::begin(kHudBonusPictures), std::end(kHudBonusPictures));
    // std::unique drops only equal neighbours, so the sort has to come first; it also gives the
    // ascending order. Taking out -1, the mark for no picture, keeps that order, and id 0 stays in
    // the list.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ids.erase(std::remove(ids.begin(), ids.end(), int16_t(-1)), ids.end());
    return ids;
}

std::vector<int32_t> HudSoundIds() { return {kHudSoundMenu, kHudSoundSaved, kHudSoundHint, kHudSoundTally}; }
