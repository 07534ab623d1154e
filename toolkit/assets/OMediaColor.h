// Colour with alpha, components 0..1, in the order the game writes them (alpha first).
#pragma once

struct OMediaFARGBColor {
    float alpha = 1, red = 1, green = 1, blue = 1;

    constexpr OMediaFARGBColor() = default;
    constexpr OMediaFARGBColor(float a, float r, float g, float b) : alpha(a), red(r), green(g), blue(b) {}
    bool operator==(const OMediaFARGBColor&) const = default;
};
