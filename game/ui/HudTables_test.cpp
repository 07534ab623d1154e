/*
 * Checks the HUD's layout tables against a second copy of their values written out in the tests.
 * The menu tests turn each table into comparable rows and compare whole lists, once per build,
 * while the element and picture tests go through the arrays index by index. A deliberate change of
 * layout therefore has to be made twice, in the tables and here, or a test fails. No HUD object is
 * made; only the data and HudMenu are exercised.
 */
#include "game/ui/HudTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The HUD's layout as its design gives it; every row here is typed from the design, not taken
// from the tables under test.
struct Row {
    int16_t item, rollover, active;
    float x, y;
    // The default comparison is exact for the floats too. That works here because the coordinates
    // are whole numbers, which a float of this size holds without rounding.
    bool operator==(const Row&) const = default;
};

// HudMenuRow has no == of its own, so the rows are copied field by field into a type that does. A
// field added to HudMenuRow goes unchecked until it is added to Row and copied here.
std::vector<Row> RowsOf(const HudMenuTable& t)
{
    std::vector<Row> rows;
    for (const HudMenuRow& r : t.rows)
        rows.push_back({r.item, r.rollover, r.active, r.x, r.y});
    return rows;
}

// Puts the rows on one line for the failure message, as item:rollover/active@x,y. Item 2 of the
// software in-game menu reads 2:213/-1@214,127. The cast to int drops a fraction, so two positions
// less than one unit apart can look the same here and still compare unequal.
std::string Describe(const std::vector<Row>& rows)
{
    std::string s;
    for (const Row& r : rows)
        s += std::to_string(r.item) + ":" + std::to_string(r.rollover) + "/" + std::to_string(r.active) + "@" +
             std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " ";
    return s;
}
}  // namespace

TEST(HudTables, theSevenMenusHaveTheirBackgroundsRowsAndStartingItems)
{
    const int16_t backgrounds[kHudMenuCount] = {20, 26, 53, 217, 239, 236, 246};
    std::vector<Row> pickups;
    const int16_t pickupImages[29] = {240, 83, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66,
                                      80,  67, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 81};
    // The grid is worked out rather than listed: item 7 is in column 1 of row 1, at 145,129. The
    // images are still typed one by one, so a swapped picture shows up.
    for (int16_t i = 0; i < 29; ++i)
        pickups.push_back({i, -1, pickupImages[i], float(55 + 90 * (i % 6)), float(39 + 90 * (i / 6))});
    // The index is the menu number, so the empty list for menu 3 must stay in its place or the
    // later menus would be compared with the wrong rows.
    const std::vector<Row> rows[kHudMenuCount] = {
        {{0, 11, 52, 12, 182},
         {1, 12, 46, 158, 182},
         {2, 13, 47, 12, 327},
         {3, 14, 48, 157, 327},
         {4, 15, 49, 342, 182},
         {5, 16, 50, 487, 182},
         {6, 17, 51, 342, 327},
         {7, 18, 45, 487, 327},
         {8, 84, 85, 487, 20},
         {9, 180, 179, 487, 95},
         {10, 182, 181, 12, 95}},
        {{0, 44, 27, 69, 20},
         {1, 28, 29, 203, 20},
         {2, 30, 31, 338, 20},
         {3, 32, 33, 69, 127},
         {4, 34, 35, 203, 127},
         {5, 36, 37, 338, 127},
         {6, 38, 39, 69, 234},
         {7, 40, 41, 203, 234},
         {8, 42, 43, 338, 234}},
        pickups,
        {},  // menu 3: by build, below
        {{1, 133, -1, 0, 408},
         {2, 134, -1, 533, 408},
         {3, 137, -1, 113, 408},
         {4, 142, -1, 253, 408},
         {5, 130, -1, 393, 408},
         {6, 129, -1, 174, 91},
         {7, 135, -1, 174, 121},
         {8, 136, -1, 174, 151},
         {9, 132, -1, 174, 181},
         {10, 139, -1, 174, 211},
         {11, 140, -1, 174, 241},
         {12, 141, -1, 174, 271},
         {13, 144, -1, 174, 302},
         {14, 145, -1, 174, 332},
         {15, 128, -1, 174, 362}},
        {{1, 234, -1, 86, 95},
         {2, 233, -1, 86, 255},
         {3, 235, -1, 0, 419},
         {4, 270, -1, 283, 95},
         {5, 271, -1, 283, 255},
         {6, 272, -1, 480, 95},
         {7, 273, -1, 480, 255}},
        {{1, 0, 0, 0, 408}},
    };
    // Items in state 1 after construction; every other item starts at 0.
    const std::pair<int16_t, int16_t> available[kHudMenuCount] = {{0, -1}, {0, -1}, {0, -1}, {1, 13},
                                                                  {1, 15}, {1, 7},  {1, 1}};
    // Except for menu 3 the expected rows are the same in both builds, so running each menu twice
    // also proves that the software flag does not touch the others.
    for (bool software : {false, true})
        for (int m = 0; m < kHudMenuCount; ++m) {
            // The checks below share their lines across fourteen passes; the trace adds the menu
            // and the build to a failure, for example "4 hardware".
            SCOPED_TRACE(std::to_string(m) + (software ? " software" : " hardware"));
            const HudMenuTable t = HudMenu(m, software);
            EXPECT_EQ(t.background, backgrounds[m]);
            // Only the rows are skipped for menu 3. Its background and its available items, 1 to
            // 13, are the same in both builds and are still checked here.
            if (m != 3) {
                EXPECT_EQ(RowsOf(t), rows[m]) << Describe(RowsOf(t));
            }
            const int16_t last = available[m].second;
            // A last item of -1 stands for a menu where nothing starts available. For those it is
            // enough that the range is empty, whatever its two ends are; for the rest both ends
            // must match.
            if (last < 0) {
                EXPECT_LT(t.lastAvailable, t.firstAvailable) << "nothing starts available";
            } else {
                EXPECT_EQ(t.firstAvailable, available[m].first);
                EXPECT_EQ(t.lastAvailable, last);
            }
        }
}

TEST(HudTables, theInGameMenuHasItsRowsInEachBuild)
{
    // Fifteen rows, ending at item 15; the hardware list below has item 16 as well. Items 7 to 11,
    // 14 and 15 share the corner 376,314 in both lists, so there only the item and image tell the
    // rows apart.
    const std::vector<Row> software = {
        {1, 206, -1, 0, 124},    {2, 213, -1, 214, 127},  {3, 215, -1, 497, 140},  {4, 216, -1, 139, 242},
        {5, 214, -1, 199, 4},    {6, 205, -1, 37, 16},    {7, 209, -1, 376, 314},  {8, 210, -1, 376, 314},
        {9, 211, -1, 376, 314},  {10, 212, -1, 376, 314}, {11, 208, -1, 376, 314}, {12, 231, -1, 1, 341},
        {13, 232, -1, 472, 317}, {14, 237, -1, 376, 314}, {15, 238, -1, 376, 314},
    };
    const std::vector<Row> hardware = {
        {1, 206, -1, 0, 121},    {2, 213, -1, 213, 125},  {3, 215, -1, 496, 138},  {4, 216, -1, 138, 239},
        {5, 214, -1, 199, 2},    {6, 205, -1, 36, 14},    {7, 209, -1, 376, 314},  {8, 210, -1, 376, 314},
        {9, 211, -1, 376, 314},  {10, 212, -1, 376, 314}, {11, 208, -1, 376, 314}, {12, 231, -1, 0, 340},
        {13, 232, -1, 472, 316}, {14, 237, -1, 376, 314}, {15, 238, -1, 376, 314}, {16, 248, -1, 376, 314},
    };
    // The vectors compare in order, so the same rows in another sequence fail as well.
    EXPECT_EQ(RowsOf(HudMenu(3, true)), software) << Describe(RowsOf(HudMenu(3, true)));
    EXPECT_EQ(RowsOf(HudMenu(3, false)), hardware) << Describe(RowsOf(HudMenu(3, false)));
}

TEST(HudTables, theFixedElementsInTheirOrder)
{
    struct Element {
        int16_t image;
        float x, y;
        int blendDest;  // -1: 7 in the software build, 1 in the hardware build
        bool shown;
    };
    const Element design[] = {
        {23, 32, 0, 7, true},      {22, 6, 4, 1, true},       {21, 3, 7, 1, true},       {21, 320, 7, 1, false},
        {22, 322, 4, 1, false},    {94, 0, 410, -1, false},   {87, 0, 410, -1, false},   {88, 0, 410, -1, false},
        {89, 0, 410, -1, false},   {90, 0, 410, -1, false},   {91, 0, 410, -1, false},   {92, 0, 410, -1, false},
        {93, 0, 410, -1, false},   {103, 260, 1, 1, false},   {253, 315, 100, 1, false}, {24, 210, 210, 7, false},
        {26, 285, 256, 7, false},  {169, 210, 210, 7, false}, {241, 210, 210, 7, false}, {245, 210, 210, 7, false},
        {123, 210, 210, 7, false}, {242, 210, 252, 7, false}, {243, 325, 252, 7, false}, {252, 0, -1, 7, false},
    };
    // ASSERT rather than EXPECT, because the loop reads both arrays up to kHudFixedElements: a
    // shorter design list must end the test here instead of being read past its end.
    ASSERT_EQ(std::size(design), size_t(kHudFixedElements));
    for (int i = 0; i < kHudFixedElements; ++i) {
        // Puts the element's index into each failure message, which the five checks would not show
        // by themselves.
        SCOPED_TRACE(i);
        EXPECT_EQ(kHudElements[i].image, design[i].image);
        EXPECT_EQ(kHudElements[i].x, design[i].x);
        EXPECT_EQ(kHudElements[i].y, design[i].y);
        EXPECT_EQ(kHudElements[i].blendDest, design[i].blendDest);
        EXPECT_EQ(kHudElements[i].shown, design[i].shown);
    }
    // The loop above goes by number alone and would still pass if two names in the enum changed
    // places. These checks tie some of the names to their pictures, for example kHudFadeScreen,
    // the last element, to 252.
    EXPECT_EQ(kHudElements[kHudMessageBox].image, 24);
    EXPECT_EQ(kHudElements[kHudOkHighlight].image, 26);
    EXPECT_EQ(kHudElements[kHudQuitQuestion].image, 241);
    EXPECT_EQ(kHudElements[kHudLoadQuestion].image, 123);
    EXPECT_EQ(kHudElements[kHudFadeScreen].image, 252);
}

TEST(HudTables, theHintLinesAndTheOneOffPictures)
{
    const int16_t hints[48] = {156, 120, 121, 122, 168, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 196,
                               184, 185, 218, 250, 251, 249, 186, 187, 219, 188, 189, 190, 191, 195, 183, 222,
                               221, 220, 204, 198, 201, 202, 224, 223, 203, 197, 230, 226, 227, 228, 229, 225};
    // The list's size of 48 is written out while the loop runs to kHudHintCount, so the two have
    // to change together.
    for (int i = 0; i < kHudHintCount; ++i)
        EXPECT_EQ(kHudHintImages[i], hints[i]) << i;

    // The corner is int16_t here, as in HudImageDef; the fixed elements above use float.
    struct Picture {
        int16_t image, x, y;
        int blendSrc, blendDest;
    };
    const Picture design[] = {
        {109, 0, 410, 6, 7}, {115, 0, 410, 6, 7}, {111, 0, 410, 6, 7}, {113, 0, 410, 6, 7},  {116, 0, 410, 6, 7},
        {114, 0, 410, 6, 7}, {118, 0, 410, 6, 7}, {110, 0, 410, 6, 7}, {-1, 0, 410, 6, 7},   {-1, 0, 410, 6, 7},
        {117, 392, 410, 6, 7},  // gadget panel companion
        {0, 0, -1, 6, 7},       // bonus tally background
        {107, 0, -1, 6, 1},     // gadget overlay
        {244, 410, 20, 6, 7},   // race picture
        {247, 0, -1, 6, 7},     // loading picture
        {-1, 0, 0, 6, 7},       // fade companion
    };
    // As with the elements, the sizes must agree before the loop may index both arrays.
    ASSERT_EQ(std::size(design), size_t(kHudImages));
    for (int i = 0; i < kHudImages; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kHudImageDefs[i].image, design[i].image);
        EXPECT_EQ(kHudImageDefs[i].x, design[i].x);
        EXPECT_EQ(kHudImageDefs[i].y, design[i].y);
        EXPECT_EQ(kHudImageDefs[i].blendSrc, design[i].blendSrc);
        EXPECT_EQ(kHudImageDefs[i].blendDest, design[i].blendDest);
    }

    // The answers' and the bonus screen's pictures, and the HUD's sounds.
    EXPECT_EQ(kHudPictureTravel, 155);
    EXPECT_EQ(kHudPictureLoading, 200);
    EXPECT_EQ(kHudPictureNewGame, 239);
    EXPECT_EQ(kHudBonusFirstPicture, 257);
    const int16_t closing[9] = {255, 256, 258, 259, 260, 261, 262, 263, 254};
    // Index i belongs to stage i + 1: the first entry, 255, follows stage 1 and the last, 254,
    // follows stage 9. The order is not ascending, and 257 is missing because it is
    // kHudBonusFirstPicture.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(kHudBonusPictures[i], closing[i]) << "after stage " << i + 1;
    // The sound numbers are checked one by one as constants; HudSoundIds, which lists the same
    // four, is not called here.
    EXPECT_EQ(kHudSoundMenu, 117);
    EXPECT_EQ(kHudSoundSaved, 135);
    EXPECT_EQ(kHudSoundHint, 216);
    EXPECT_EQ(kHudSoundTally, 249);
}
