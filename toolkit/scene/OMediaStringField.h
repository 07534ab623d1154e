// A line of text in a 2-D layer, drawn with a canvas font: the text is rendered into the
// element's own canvas whenever it changes, so drawing it costs one picture a frame. The field
// answers whether a screen point lies in its rectangle and, in its text-entry state, takes
// typed keys (virtual-key codes) by the kind of text it holds.
#pragma once
#include <cstddef>

#include "toolkit/assets/OMediaCanvasFont.h"
#include "toolkit/scene/OMediaCanvasElement.h"

enum class omt_TextEntryKind { None, Text, Integer, Float };

class OMediaStringField : public OMediaCanvasElement {
public:
    static constexpr size_t kMaxText = 127;

    OMediaStringField();

    /// Not owned; null: the field shows nothing but still holds its text and rectangle.
    void set_font(const OMediaCanvasFont* font);
    const OMediaCanvasFont* get_font() const { return mFont; }
    /// The rectangle's least size in pixels; it grows with the text to its drawn width.
    void set_field_size(int width, int height);
    /// Glyphs drawn at most (0: all); the rectangle never grows past them.
    void set_max_columns(int columns);
    /// Characters kept at most (up to kMaxText); a longer text is cut, typing stops there.
    void set_max_length(size_t length);
    size_t get_max_length() const { return mMaxLength; }

    void set_text(const char* text);  ///< null: empty
    const char* get_text() const { return mText; }

    /// The rectangle in screen pixels (origin at the centre, y up) from the element's position,
    /// its top-left corner, to the right and down.
    int rect_width() const;
    int rect_height() const;
    bool hit(float px, float py) const;

    // ---- text entry
    void set_entry_kind(omt_TextEntryKind kind) { mKind = kind; }
    omt_TextEntryKind get_entry_kind() const { return mKind; }
    /// Starts taking keys (not for kind None); a cursor mark follows the text while it does.
    void begin_entry();
    void end_entry();
    bool in_entry() const { return mEntering; }
    /// One typed key: letters (lower case unless shifted), digits, space, '-' (189, keypad 109;
    /// '_' shifted), '.' (190, keypad 110), and Backspace (8) or Delete (46) taking off the last
    /// character, as far as the kind allows. True when the field took the key.
    bool type_key(int vk, bool shift);

private:
    void render();
    bool accepts(char c) const;

    const OMediaCanvasFont* mFont = nullptr;
    omt_Ref<OMediaCanvas> mPicture;
    char mText[kMaxText + 1] = {};
    size_t mMaxLength = kMaxText;
    int mFieldW = 0, mFieldH = 0;
    int mMaxColumns = 0;
    omt_TextEntryKind mKind = omt_TextEntryKind::None;
    bool mEntering = false;
};
