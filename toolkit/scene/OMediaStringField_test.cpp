/*
 * Tests the text field with a font of solid white 10 x 10 cells, so widths are multiples of ten
 * and a drawn glyph shows as plain white pixels. The fixture gives the field this font, a least
 * size of 32 x 14 and a top-left corner at (-100, 50), and the expected numbers follow from these.
 * The tests cover the rectangle, the picture, the length limits and key entry, and a separate
 * field shows what happens without a font.
 */
#include "toolkit/scene/OMediaStringField.h"

#include <gtest/gtest.h>

namespace {
/// 10 x 10 cells from the space on, 16 a row, each glyph a white square.
omt_Ref<OMediaCanvas> WhiteCells()
{
    // 160 x 60 pixels hold 16 cells a row in 6 rows, 96 glyphs in all.
    auto c = omt_MakeRef<OMediaCanvas>(160, 60);
    c->fill(0xFFFFFFFFu);
    return c;
}

// Member order matters: mFont is built from mCells, and mField, which keeps a bare pointer to
// mFont, comes last and so is destroyed first.
class StringFieldTest : public ::testing::Test {
protected:
    omt_Ref<OMediaCanvas> mCells = WhiteCells();
    OMediaCanvasFont mFont{mCells.get(), 10, 10};
    OMediaStringField mField;
    void SetUp() override
    {
        mField.set_font(&mFont);
        mField.set_field_size(32, 14);
        mField.place(-100, 50, 0);
    }
    void Type(std::initializer_list<int> keys, bool shift = false)
    {
        for (int k : keys)
            mField.type_key(k, shift);
    }
};
}  // namespace

TEST_F(StringFieldTest, theRectangleHoldsItsLeastSizeAndGrowsWithTheText)
{
    // Two glyphs take 20 x 10 pixels, less than the 32 x 14 minimum, so the minimum decides. The
    // 13 characters of the second text take 130.
    mField.set_text("AB");
    EXPECT_EQ(mField.rect_width(), 32);
    EXPECT_EQ(mField.rect_height(), 14);
    mField.set_text("Select Object");
    EXPECT_EQ(mField.rect_width(), 130);
    struct Row { float x, y; bool in; };
    // The field now spans x from -100 up to but not including 30, and y from 50 down to but not
    // including 36; the points sit just inside or on the far side of these edges.
    for (const Row& r : {Row{-100, 50, true}, Row{29.9f, 36.1f, true}, Row{30, 40, false}, Row{-101, 40, false},
                         Row{-50, 50.5f, false}, Row{-50, 36, false}}) {
        EXPECT_EQ(mField.hit(r.x, r.y), r.in) << r.x << "," << r.y;
    }
    mField.set_max_columns(5);
    // Five columns make 50 pixels, so the right edge moves to x = -50 and -40 falls outside.
    EXPECT_EQ(mField.rect_width(), 50);
    EXPECT_FALSE(mField.hit(-40, 45));
}

TEST_F(StringFieldTest, theTextIsDrawnIntoItsOwnPictureInTheFontsCells)
{
    mField.set_text("AB");
    ASSERT_NE(mField.get_canvas(), nullptr);
    EXPECT_EQ(mField.get_canvas()->get_width(), 32);
    // (19, 9) is the last pixel of the second glyph's cell. (20, 0) lies just right of the text
    // and (0, 12) below the 10-pixel cell, both in the blank part of the field.
    EXPECT_EQ(mField.get_canvas()->get_pixel(19, 9), 0xFFFFFFFFu);
    EXPECT_EQ(mField.get_canvas()->get_pixel(20, 0), 0u);
    EXPECT_EQ(mField.get_canvas()->get_pixel(0, 12), 0u);
    EXPECT_EQ(mField.get_width(), 32.0f);
    EXPECT_EQ(mField.get_height(), 14.0f);
}

TEST_F(StringFieldTest, aTextLongerThanTheFieldIsCutToIt)
{
    mField.set_max_length(5);
    mField.set_text("ABCDEFGH");
    EXPECT_STREQ(mField.get_text(), "ABCDE");
    // Lowering the limit shortens the text already held, not just later input.
    mField.set_max_length(3);
    EXPECT_STREQ(mField.get_text(), "ABC");
    mField.set_max_length(1000);
    EXPECT_EQ(mField.get_max_length(), OMediaStringField::kMaxText);
}

TEST_F(StringFieldTest, typingFollowsTheKindOfText)
{
    struct Row {
        omt_TextEntryKind kind;
        std::initializer_list<int> keys;
        bool shift;
        const char* text;
    };
    // 189 minus, 190 period, 8 Backspace, 46 Delete, 96.. keypad digits
    const Row rows[] = {
        {omt_TextEntryKind::Text, {'T', 'O', 'B', '1', 32, 189}, false, "tob1 -"},
        {omt_TextEntryKind::Text, {'T', 189}, true, "T_"},
        {omt_TextEntryKind::Integer, {189, '1', 'A', 189, 190, 99}, false, "-13"},
        {omt_TextEntryKind::Float, {'1', 190, '5', 190, 'X', '2'}, false, "1.52"},
        {omt_TextEntryKind::Float, {'1', '2', 8, '3', 46}, false, "1"},
    };
    // In the Integer row the letter, the second minus and the period are refused, and 99 is keypad
    // 3, leaving "-13". The last row goes 12, 1, 13, 1.
    for (const Row& r : rows) {
        // The rows share one field, so the previous row's text has to be cleared first.
        mField.set_text("");
        mField.set_entry_kind(r.kind);
        mField.begin_entry();
        Type(r.keys, r.shift);
        EXPECT_STREQ(mField.get_text(), r.text);
        mField.end_entry();
    }
}

TEST_F(StringFieldTest, outsideTheEntryStateOrWithKindNoneKeysAreNotTaken)
{
    mField.set_text("x");
    mField.set_entry_kind(omt_TextEntryKind::Text);
    // The kind allows letters, but begin_entry() has not been called.
    EXPECT_FALSE(mField.type_key('A', false));
    mField.set_entry_kind(omt_TextEntryKind::None);
    // With kind None this call returns without entering the state.
    mField.begin_entry();
    EXPECT_FALSE(mField.in_entry());
    EXPECT_FALSE(mField.type_key('A', false));
    EXPECT_STREQ(mField.get_text(), "x");
}

TEST_F(StringFieldTest, typingStopsAtTheMaximumLength)
{
    mField.set_max_length(3);
    mField.set_entry_kind(omt_TextEntryKind::Text);
    mField.begin_entry();
    // The last two keys find the field full and leave the text alone.
    Type({'A', 'B', 'C', 'D', 'E'});
    EXPECT_STREQ(mField.get_text(), "abc");
}

TEST_F(StringFieldTest, withoutAFontTheFieldKeepsItsTextAndRectangleAndDrawsNothing)
{
    OMediaStringField bare;
    bare.set_field_size(32, 14);
    // Without a font the text has no width, so the rectangle stays at its least size; a canvas is
    // still made, and it stays blank.
    bare.set_text("Hello");
    EXPECT_STREQ(bare.get_text(), "Hello");
    EXPECT_EQ(bare.rect_width(), 32);
    ASSERT_NE(bare.get_canvas(), nullptr);
    EXPECT_EQ(bare.get_canvas()->get_pixel(1, 1), 0u);
}
