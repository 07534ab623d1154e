/*
 * Holds a short text in a fixed buffer and redraws it into a canvas of its own when the text,
 * font, limits or entry state change. Those paths end in render(), which sizes the canvas from
 * rect_width() and rect_height(), the same values hit() uses, so the picture and the clickable
 * area agree. A typed key passes three gates: the entry state, the mapping from key code to
 * character, and accepts() for the kind of text.
 */
#include "toolkit/scene/OMediaStringField.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr int kBackspace = 8, kDelete = 46, kSpace = 32;
constexpr int kMinus = 189, kPeriod = 190, kPadMinus = 109, kPadPeriod = 110;
constexpr int kPad0 = 96, kPad9 = 105;
}  // namespace

// Nothing is rendered here, so mPicture stays null until the first call that renders.
OMediaStringField::OMediaStringField()
{
    set_blend(6, 7);
}

void OMediaStringField::set_font(const OMediaCanvasFont* font)
{
    mFont = font;
    render();
}

void OMediaStringField::set_field_size(int width, int height)
{
    mFieldW = std::max(width, 0);
    mFieldH = std::max(height, 0);
    render();
}

void OMediaStringField::set_max_columns(int columns)
{
    mMaxColumns = std::max(columns, 0);
    render();
}

void OMediaStringField::set_max_length(size_t length)
{
    mMaxLength = std::min(length, kMaxText);
    // Ends the text at the new limit; a shorter text just gets its own terminator rewritten.
    mText[std::min(std::strlen(mText), mMaxLength)] = 0;
    render();
}

void OMediaStringField::set_text(const char* text)
{
    const char* t = text ? text : "";
    // Reads at most mMaxLength characters of the input. That limit never exceeds kMaxText, which
    // leaves room for the terminator.
    const size_t n = strnlen(t, mMaxLength);
    std::memcpy(mText, t, n);
    mText[n] = 0;
    render();
}

int OMediaStringField::rect_width() const
{
    // The cursor mark takes a column too, so three characters in entry with 10-pixel cells need 40
    // pixels. The column limit is applied afterwards and can cut the mark off.
    int columns = int(std::strlen(mText)) + (mEntering ? 1 : 0);
    if (mMaxColumns > 0)
        columns = std::min(columns, mMaxColumns);
    const int textW = mFont ? columns * mFont->cell_width() : 0;
    return std::max(mFieldW, textW);
}

int OMediaStringField::rect_height() const { return std::max(mFieldH, mFont ? mFont->cell_height() : 0); }

bool OMediaStringField::hit(float px, float py) const
{
    // y grows upwards, so the field hangs down from y. The left and top edges belong to it, the
    // right and bottom edges do not.
    return px >= x && px < x + float(rect_width()) && py <= y && py > y - float(rect_height());
}

void OMediaStringField::render()
{
    const int w = rect_width(), h = rect_height();
    if (!mPicture)
        mPicture = omt_MakeRef<OMediaCanvas>(w, h);
    else if (mPicture->get_width() != w || mPicture->get_height() != h)
        mPicture->set_size(w, h);
    else
        mPicture->fill(0);
    if (mFont) {
        // Room for 127 characters, the cursor mark and the terminator.
        char shown[kMaxText + 2];
        std::snprintf(shown, sizeof shown, "%s%s", mText, mEntering ? "_" : "");
        // Cuts at the same column limit as rect_width(), so the drawn text matches the width of
        // the picture.
        if (mMaxColumns > 0 && std::strlen(shown) > size_t(mMaxColumns))
            shown[mMaxColumns] = 0;
        mFont->draw_text(*mPicture, 0, 0, shown);
    }
    mPicture->changed();
    set_canvas(mPicture.get());
    set_size(float(w), float(h));
}

void OMediaStringField::begin_entry()
{
    if (mKind == omt_TextEntryKind::None)
        return;
    mEntering = true;
    render();
}

void OMediaStringField::end_entry()
{
    if (!mEntering)
        return;
    // Redrawing removes the cursor mark and lets the rectangle shrink by its column.
    mEntering = false;
    render();
}

// Judges one character against the text so far, not the finished number: "-" alone, or "-." for
// Float, can be entered, so readers of the text must cope with them.
bool OMediaStringField::accepts(char c) const
{
    const size_t n = std::strlen(mText);
    const bool digit = c >= '0' && c <= '9';
    switch (mKind) {
    case omt_TextEntryKind::Text:
        return true;
    case omt_TextEntryKind::Integer:
        return digit || (c == '-' && n == 0);
    case omt_TextEntryKind::Float:
        if (c == '.')
            return !std::strchr(mText, '.');
        return digit || (c == '-' && n == 0);
    case omt_TextEntryKind::None:
        break;
    }
    return false;
}

bool OMediaStringField::type_key(int vk, bool shift)
{
    if (!mEntering)
        return false;
    const size_t n = std::strlen(mText);
    // Both keys remove the last character. On an empty text the key still counts as taken.
    if (vk == kBackspace || vk == kDelete) {
        if (n > 0) {
            mText[n - 1] = 0;
            render();
        }
        return true;
    }
    char c = 0;
    // Letter key codes equal the capitals' ASCII codes: 84 is 'T' when shifted, and 84 - 65 + 97 =
    // 116, 't', when not.
    if (vk >= 'A' && vk <= 'Z')
        c = shift ? char(vk) : char(vk - 'A' + 'a');
    else if (vk >= '0' && vk <= '9')
        c = char(vk);
    else if (vk >= kPad0 && vk <= kPad9)
        c = char('0' + vk - kPad0);
    else if (vk == kSpace)
        c = ' ';
    else if (vk == kMinus || vk == kPadMinus)
        c = shift && mKind == omt_TextEntryKind::Text ? '_' : '-';
    else if (vk == kPeriod || vk == kPadPeriod)
        c = '.';
    // An unmapped key leaves c at 0 and has to stop here, because accepts() says yes to any
    // character for kind Text.
    if (!c || !accepts(c))
        return false;
    // In a full field the character is dropped, but the key is still reported as taken.
    if (n < mMaxLength) {
        mText[n] = c;
        mText[n + 1] = 0;
        render();
    }
    return true;
}
