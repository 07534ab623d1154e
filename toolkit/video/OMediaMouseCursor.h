// The mouse pointer's visibility: one on/off state (not a counter), shown on the display when
// there is one.
#pragma once

class OMediaMouseCursor {
public:
    static void hide();
    static void show();
    /// Shows it whatever happened before.
    static void force_show();
    static bool is_visible();
};
