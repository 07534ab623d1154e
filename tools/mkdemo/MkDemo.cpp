#include "tools/mkdemo/MkDemo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "tools/mkdemo/AseWriter.h"
#include "tools/mkdemo/PixelFont.h"
#include "tools/mkdemo/TerrainKit.h"
#include "tools/omtpack/OmtPack.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;

bool WriteFile(const fs::path& path, const std::string& bytes, std::string* error)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
        if (error)
            *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool WriteDatabase(const OMediaOmtWriter& w, const fs::path& path, std::ostream& log, std::string* error)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!w.write_to_file(path.string(), error))
        return false;
    log << path.string() << ": " << w.size() << " objects\n";
    return true;
}

// ---- the font database
int GlyphScale(int size) { return size == 1 ? 2 : size == 3 || size == 4 ? 4 : 3; }

uint32_t GlyphColour(int size)
{
    switch (size) {
    case 1: return Argb(255, 255, 255, 255);
    case 2: return Argb(255, 255, 236, 120);
    case 5: return Argb(255, 120, 255, 140);
    default: return Argb(255, 200, 225, 255);
    }
}

omt_Ref<OMediaCanvas> GlyphCanvas(const GlyphId& g)
{
    int s = GlyphScale(g.size);
    // One block of outline on each side of the 5 x 7 glyph.
    auto c = omt_MakeRef<OMediaCanvas>((kGlyphColumns + 2) * s, (kGlyphRows + 2) * s);
    if (g.c != ' ')
        DrawGlyph(*c, g.c, s, s, s, GlyphColour(g.size), Argb(255, 0, 0, 0));
    return c;
}

omt_Ref<OMediaCanvas> LoadingPicture()
{
    auto c = omt_MakeRef<OMediaCanvas>(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            c->set_pixel(x, y, Argb(255, 10, 20 + y / 12, 60 + y / 5));
    const char* text = "LOADING";
    int scale = 8;
    DrawText(*c, text, (640 - TextWidth(text, scale)) / 2, (480 - kGlyphRows * scale) / 2, scale,
             Argb(255, 255, 236, 120), Argb(255, 0, 0, 0));
    return c;
}

bool MakeAlpha(const fs::path& out, std::ostream& log, std::string* error)
{
    OMediaOmtWriter w;
    for (const GlyphId& g : GlyphIds()) {
        if (!w.add_canvas(g.id, "", *GlyphCanvas(g))) {
            if (error)
                *error = "glyph " + std::to_string(g.id) + " twice";
            return false;
        }
    }
    w.add_canvas(200, "Loading", *LoadingPicture());
    return WriteDatabase(w, out / "alpha.omt", log, error);
}

// ---- icons and sprites
omt_Ref<OMediaCanvas> Diamond(int size, uint32_t fill)
{
    auto c = omt_MakeRef<OMediaCanvas>(size, size);
    float h = float(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::fabs(float(x) + 0.5f - h) + std::fabs(float(y) + 0.5f - h);
            if (d < h - 2)
                c->set_pixel(x, y, fill);
            else if (d < h)
                c->set_pixel(x, y, Argb(255, 0, 0, 0));
        }
    return c;
}

omt_Ref<OMediaCanvas> Ring(int size, uint32_t fill)
{
    auto c = omt_MakeRef<OMediaCanvas>(size, size);
    float h = float(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(float(x) + 0.5f - h, float(y) + 0.5f - h);
            if (d < h - 1 && d > h * 0.45f)
                c->set_pixel(x, y, fill);
        }
    return c;
}

// Shadows multiply the ground by the picture (blend 2, 0), so the picture is white around a grey
// centre; its alpha carries the same darkness for renderers that blend by alpha.
omt_Ref<OMediaCanvas> SoftShadow(int size)
{
    auto c = omt_MakeRef<OMediaCanvas>(size, size);
    float h = float(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = std::hypot(float(x) + 0.5f - h, float(y) + 0.5f - h) / h;
            int dark = r < 1 ? int(160 * (1 - r * r)) : 0;
            c->set_pixel(x, y, Argb(dark, 255 - dark, 255 - dark, 255 - dark));
        }
    return c;
}

bool MakeIcons(const fs::path& out, std::ostream& log, std::string* error)
{
    for (const char* name : {"icons.omt", "permanenticons.omt"}) {
        OMediaOmtWriter w;
        w.add_canvas(3, "", *Diamond(32, Argb(255, 255, 210, 40)));
        w.add_canvas(4, "", *Ring(32, Argb(255, 230, 60, 60)));
        if (!WriteDatabase(w, out / "omt" / name, log, error))
            return false;
    }
    OMediaOmtWriter w;
    w.add_canvas(9, "shadow", *SoftShadow(64));
    return WriteDatabase(w, out / "omt" / "retainedsprites.omt", log, error);
}

// ---- sounds
std::vector<int16_t> Synth(int frames, float (*wave)(int i, int n, uint32_t& noise))
{
    std::vector<int16_t> s(static_cast<size_t>(frames));
    uint32_t noise = 12345;
    for (int i = 0; i < frames; ++i)
        s[size_t(i)] = int16_t(std::clamp(wave(i, frames, noise), -1.0f, 1.0f) * 30000);
    return s;
}

float Noise(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1 << 23) - 1.0f;
}

bool MakeSounds(const fs::path& out, std::ostream& log, std::string* error)
{
    struct Item {
        int id;
        const char* name;
        int frames;
        float (*wave)(int, int, uint32_t&);
    };
    constexpr float kTau = 2 * std::numbers::pi_v<float>;
    const Item items[] = {
        {1, "beep", 2200, [](int i, int n, uint32_t&) { return std::sin(kTau * 880 * float(i) / 11025) * (1 - float(i) / float(n)); }},
        {2, "jump", 3300,
         [](int i, int n, uint32_t&) {
             float t = float(i) / 11025;
             return 0.7f * std::sin(kTau * (300 * t + 900 * t * t)) * (1 - float(i) / float(n));
         }},
        {5, "step", 900, [](int i, int n, uint32_t& s) { return Noise(s) * std::exp(-6.0f * float(i) / float(n)) * 0.6f; }},
        {35, "hotstep", 1400,
         [](int i, int n, uint32_t& s) { return (Noise(s) * 0.5f + 0.3f * std::sin(kTau * 200 * float(i) / 11025)) * (1 - float(i) / float(n)); }},
        {124, "grassstep", 1100, [](int i, int n, uint32_t& s) { return Noise(s) * 0.35f * std::sin(std::numbers::pi_v<float> * float(i) / float(n)); }},
        {189, "ouch", 4400,
         [](int i, int n, uint32_t&) {
             float t = float(i) / 11025;
             return 0.8f * std::sin(kTau * (700 * t - 500 * t * t)) * (1 - float(i) / float(n));
         }},
        {191, "ow", 3300,
         [](int i, int n, uint32_t&) { return 0.8f * std::sin(kTau * 520 * float(i) / 11025) * std::exp(-3.0f * float(i) / float(n)); }},
    };
    OMediaOmtWriter w;
    for (const Item& it : items) {
        OMediaSound s;
        s.set_samples16(Synth(it.frames, it.wave), 11025);
        w.add_sound(it.id, it.name, s);
    }
    return WriteDatabase(w, out / "omt" / "SoundEffects.omt", log, error);
}

// ---- databases packed from sources: textures and shapes go out as PNG and ASE files beside a
// manifest, and the packer builds "omt/<name>.omt" from them
struct Tex {
    int id;
    std::string name;
    omt_Ref<OMediaCanvas> canvas;
};

struct Source {
    Source(std::string n, std::string a) : name(std::move(n)), about(std::move(a)) {}

    std::string name;   // the database "omt/<name>.omt" and its source folder
    std::string about;  // the manifest's comment
    std::vector<Tex> textures;
    std::string materials;  // manifest lines
    std::vector<std::pair<std::string, AseMesh>> shapes;  // ids 0, 1, 2, ... in this order

    void shape(const std::string& shapeName, AseMesh mesh) { shapes.emplace_back(shapeName, std::move(mesh)); }
};

bool WriteAse(const fs::path& path, const std::string& object, const AseMesh& m, std::string* error)
{
    AseWriter w;
    w.scene(0, 0, 30, 160);
    w.add_object(object, m);
    return WriteFile(path, w.text(), error);
}

bool PackSource(const Source& s, const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    const fs::path dir = src / s.name;
    std::string manifest = "# " + s.about + "\noutput " + s.name + ".omt\n";
    for (const Tex& t : s.textures) {
        std::string file = "tex/" + t.name + ".png";
        if (!WriteFile(dir / file, t.canvas->encode_png(), error))
            return false;
        manifest += "canvas " + std::to_string(t.id) + " " + t.name + " " + file + "\n";
    }
    manifest += s.materials;
    for (size_t id = 0; id < s.shapes.size(); ++id) {
        const auto& [name, mesh] = s.shapes[id];
        std::string file = "ase/" + name + ".ase";
        if (!WriteAse(dir / file, name, mesh, error))
            return false;
        manifest += "shape " + std::to_string(id) + " " + name + " " + file + "\n";
    }
    if (!WriteFile(dir / "manifest.txt", manifest, error))
        return false;
    return omtpack::Build((dir / "manifest.txt").string(), (out / "omt" / (s.name + ".omt")).string(), log, error);
}

// ---- the terrains
bool MakeLevel5a(const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    Source s{"level5a", "demo terrain: a floor, a slope and a wall, a bridge without collision, a crate prop"};
    s.textures = {
        {900, "grass", Tile(64, 70, 140, 60, 18, 1)},
        {805, "water", Tile(64, 40, 90, 190, 10, 2, 2)},
        {910, "a-0lava", Tile(64, 220, 80, 20, 20, 3, 3, 0.0f)},
        {911, "a-1lava", Tile(64, 230, 100, 20, 20, 3, 3, 0.33f)},
        {912, "a-2lava", Tile(64, 240, 120, 30, 20, 3, 3, 0.66f)},
        {915, "hotrock", Tile(64, 150, 70, 50, 16, 4)},
        {916, "spring", Tile(64, 200, 200, 70, 12, 5, 4)},
        {920, "rock", Tile(64, 120, 115, 105, 22, 6)},
        {930, "wall", Tile(64, 150, 110, 80, 14, 7, 8)},
        {940, "planks", Tile(64, 130, 90, 50, 10, 8, 6)},
        {950, "crate", Tile(64, 170, 130, 70, 16, 9)},
        {960, "startpad", Tile(32, 230, 230, 230, 8, 10)},
    };
    // Material ids are the ones the ground rules read.
    s.materials =
        "material 50 grass texture=900\n"
        "material 100 water texture=805 color=0.8,1,1,1\n"
        "material 110 hotrock texture=915\n"
        "material 120 spring texture=916\n"
        "material 185 lava texture=910 period=0.3 light=0\n"
        "material 56 rock texture=920\n"
        "material 130 wall texture=930\n"
        "material 140 planks texture=940\n"
        "material 150 crate texture=950\n"
        "material 1 cstart texture=960\n"
        "material 7 fogcolor color=1,0.3,0.35,0.4\n"
        "material 8 fogcoloralt color=1,0.08,0.08,0.16\n";

    AseMesh floor;
    FloorGrid(floor, -2000, -2000, 8, 8, 500, 0, [](int i, int j) {
        if ((i == 5 || i == 6) && j == 5)
            return 100;
        if (i == 2 && j == 6)
            return 185;
        if (i == 6 && j == 2)
            return 110;
        return i == 1 && j == 1 ? 120 : 50;
    });
    Ground(floor, -50, -50, 50, 50, 1, 1, 1);
    s.shape("floor", std::move(floor));
    AseMesh slope;
    Ground(slope, 0, 1000, 1000, 1500, 0, 400, 56);
    s.shape("slope", std::move(slope));
    AseMesh wall;
    wall.add_box({-2000, 0, 1900, 1}, {2000, 300, 2000, 1}, 130);
    s.shape("wall", std::move(wall));
    AseMesh bridge;
    bridge.add_box({500, 120, 400, 1}, {1500, 140, 600, 1}, 140);
    s.shape("ncbridge", std::move(bridge));
    AseMesh crate;
    crate.add_box({-50, -50, -50, 1}, {50, 50, 50, 1}, 150);
    s.shape("3dcrate", std::move(crate));
    return PackSource(s, out, src, log, error);
}

// ---- skies: an inward box, sides "sky1", top "sky2", bottom "sky3", with the alternative
// pictures "sky1alt" to "sky3alt" beside them
using Rgb = std::array<int, 3>;

// a to b at t (0..1), each channel moved by d.
uint32_t Mix(const Rgb& a, const Rgb& b, float t, int d = 0)
{
    return Argb(255, int(float(a[0]) + t * float(b[0] - a[0])) + d, int(float(a[1]) + t * float(b[1] - a[1])) + d,
                int(float(a[2]) + t * float(b[2] - a[2])) + d);
}

// A size x size picture in bands from its top to its bottom through evenly spaced `stops`, with
// stars (one pixel in `stars`, 0 for none) over the upper `starTo` of it.
omt_Ref<OMediaCanvas> SkyGradient(const std::vector<Rgb>& stops, uint32_t seed, int size = 128, uint32_t stars = 0,
                                  float starTo = 1)
{
    auto c = omt_MakeRef<OMediaCanvas>(size, size);
    const int last = int(stops.size()) - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float t = float(y) / float(size - 1);
            int seg = std::min(int(t * float(last)), last - 1);
            float f = t * float(last) - float(seg);
            const Rgb &a = stops[size_t(seg)], &b = stops[size_t(seg) + 1];
            uint32_t h = Hash(uint32_t(x), uint32_t(y), seed);
            if (stars && t < starTo && Hash(uint32_t(x), uint32_t(y), seed + 100) % stars == 0) {
                int v = 150 + int(h % 106);
                c->set_pixel(x, y, Argb(255, v, v, v + 20));
                continue;
            }
            c->set_pixel(x, y, Mix(a, b, f, int(h % 5) - 2));
        }
    return c;
}

// `pictures`: sides, top, bottom, then their alternatives; named sky1<look> ... and sky1alt ...
bool MakeSky(const std::string& name, const std::string& look, std::vector<omt_Ref<OMediaCanvas>> pictures,
             const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    Source s{name, "demo sky (" + look + "): an inward box, sides sky1, top sky2, bottom sky3, with alternatives"};
    for (int i = 0; i < 6; ++i) {
        int n = i % 3 + 1;
        s.textures.push_back({i < 3 ? n : 10 + n, "sky" + std::to_string(n) + (i < 3 ? look : "alt"), pictures[size_t(i)]});
    }
    s.materials =
        "material 1 sky1 texture=1 light=0\n"
        "material 2 sky2 texture=2 light=0\n"
        "material 3 sky3 texture=3 light=0\n";
    AseMesh sky;
    sky.add_box({-5000, -5000, -5000, 1}, {5000, 5000, 5000, 1}, 1, 0, 0, 1, 1, true);
    for (size_t i = 8; i < 10; ++i)
        sky.tris[i].mtlid = 2;  // the top face
    for (size_t i = 10; i < 12; ++i)
        sky.tris[i].mtlid = 3;  // the bottom face
    s.shape("sky", std::move(sky));
    return PackSource(s, out, src, log, error);
}

bool MakeBlueSky(const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    const Rgb deep{30, 70, 160}, light{150, 200, 240}, haze{190, 210, 225};
    const Rgb dusk{60, 30, 90}, glow{240, 140, 80}, dark{40, 20, 40};
    return MakeSky("bluesky3", "day",
                   {SkyGradient({deep, light}, 11), SkyGradient({deep, deep}, 12), SkyGradient({haze, haze}, 13),
                    SkyGradient({dusk, glow}, 14), SkyGradient({dusk, dusk}, 15), SkyGradient({dark, dark}, 16)},
                   out, src, log, error);
}

// ---- the start-up pictures: 640 x 480, words inside the top-left 320 x 240 that the software
// build's screen shows; the rest is scenery for the hardware build's full screen

void FillRect(OMediaCanvas& c, int x0, int y0, int x1, int y1, uint32_t argb)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            c.set_pixel(x, y, argb);
}

// Night sky with stars, a ringed planet low on the right, hills along the bottom.
void TitleScenery(OMediaCanvas& c)
{
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            uint32_t h = Hash(uint32_t(x), uint32_t(y), 71);
            uint32_t px = h % 173 == 0 ? Argb(255, 255, 255, 255)
                                       : Mix({10, 12, 45}, {70, 30, 95}, float(y) / 479, int(h % 5) - 2);
            float dx = float(x - 470), dy = float(y - 330);
            float r = std::hypot(dx, dy) / 115;
            float ring = (dx / 230) * (dx / 230) + (dy / 55) * (dy / 55);
            bool onRing = ring > 0.75f && ring < 1.0f;
            if (r < 1 && !(onRing && dy > 0)) {
                float light = 0.55f + 0.45f * (-dx - dy) / 163;
                px = Argb(255, int(235 * light), int(140 * light), int(70 * light));
            } else if (onRing)
                px = Argb(255, 200, 180, 150);
            if (y > 440 + int(18 * std::sin(float(x) / 45)))
                px = Argb(255, 15, 10, 25);
            c.set_pixel(x, y, px);
        }
}

// Green stripes and, on the right, the demo's box figure.
void DemoScenery(OMediaCanvas& c)
{
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            c.set_pixel(x, y, Mix({25, 110, 50}, {10, 45, 25}, float(y) / 479, ((x + y) / 40) % 2 ? 12 : 0));
    FillRect(c, 478, 250, 538, 310, Argb(255, 240, 200, 160));  // head
    FillRect(c, 448, 310, 568, 400, Argb(255, 200, 40, 40));    // shirt
    FillRect(c, 424, 315, 448, 390, Argb(255, 230, 190, 150));  // arms
    FillRect(c, 568, 315, 592, 390, Argb(255, 230, 190, 150));
    FillRect(c, 458, 400, 498, 470, Argb(255, 40, 60, 150));    // legs
    FillRect(c, 518, 400, 558, 470, Argb(255, 40, 60, 150));
    FillRect(c, 492, 268, 500, 276, Argb(255, 20, 20, 20));     // eyes
    FillRect(c, 516, 268, 524, 276, Argb(255, 20, 20, 20));
}

// Warm bands and a progress bar under the words.
void LoadingScenery(OMediaCanvas& c)
{
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            c.set_pixel(x, y, Mix({135, 45, 15}, {45, 12, 5}, float(y) / 479, (y / 4) % 2 ? -6 : 0));
    FillRect(c, 24, 192, 296, 216, Argb(255, 255, 150, 40));
    FillRect(c, 27, 195, 293, 213, Argb(255, 60, 20, 5));
    for (int k = 0; k < 3; ++k)
        FillRect(c, 30 + k * 33, 198, 30 + k * 33 + 29, 210, Argb(255, 255, 120, 20));
}

omt_Ref<OMediaCanvas> SplashPicture(const SplashScreen& s)
{
    auto c = omt_MakeRef<OMediaCanvas>(640, 480);
    if (s.id == 3)
        TitleScenery(*c);
    else if (s.id == 0)
        DemoScenery(*c);
    else
        LoadingScenery(*c);
    // Each line as large as fits 288 pixels (at most 7 a block), the block of lines centred in the quarter.
    std::vector<std::pair<std::string, int>> lines;
    int height = 0;
    for (size_t at = 0, end; at <= s.text.size(); at = end + 1) {
        end = std::min(s.text.find('\n', at), s.text.size());
        std::string line = s.text.substr(at, end - at);
        int scale = std::min(7, 288 / TextWidth(line.c_str(), 1));
        height += (lines.empty() ? 0 : 2 * lines.back().second) + kGlyphRows * scale;
        lines.emplace_back(line, scale);
    }
    int top = (240 - height) / 2 - (s.id == 1 ? 24 : 0);
    for (const auto& [line, scale] : lines) {
        DrawText(*c, line.c_str(), (320 - TextWidth(line.c_str(), scale)) / 2, top, scale, s.ink, Argb(255, 0, 0, 0));
        top += (kGlyphRows + 2) * scale;
    }
    return c;
}

bool MakeSplash(const fs::path& out, std::ostream& log, std::string* error)
{
    OMediaOmtWriter w;
    for (const SplashScreen& s : SplashScreens())
        w.add_canvas(s.id, s.name, *SplashPicture(s));
    return WriteDatabase(w, out / "omt" / "splash.omt", log, error);
}

// ---- the box figure and its walk cycle
struct Part {
    V lo, hi;
    V pivot;      // swings about x through this point
    float swing;  // radians at full stride (sign: forward or back)
    float u0, v0, u1, v1;
};

const Part kParts[] = {
    {{-25, -90, -10}, {-5, -10, 10}, {0, -10, 0}, 0.5f, 0.5f, 0.5f, 1, 1},    // left leg
    {{5, -90, -10}, {25, -10, 10}, {0, -10, 0}, -0.5f, 0.5f, 0.5f, 1, 1},     // right leg
    {{-30, -10, -15}, {30, 50, 15}, {0, 0, 0}, 0, 0, 0, 0.5f, 0.5f},           // torso
    {{-15, 50, -15}, {15, 80, 15}, {0, 0, 0}, 0, 0.5f, 0, 1, 0.5f},            // head
    {{-42, -5, -8}, {-30, 45, 8}, {0, 45, 0}, -0.6f, 0, 0.5f, 0.5f, 1},       // left arm
    {{30, -5, -8}, {42, 45, 8}, {0, 45, 0}, 0.6f, 0, 0.5f, 0.5f, 1},          // right arm
};

V SwingAbout(const V& p, const V& pivot, float a)
{
    float y = p.y - pivot.y, z = p.z - pivot.z;
    return {p.x, pivot.y + y * std::cos(a) - z * std::sin(a), pivot.z + y * std::sin(a) + z * std::cos(a), 1};
}

omt_Ref<OMediaCanvas> BoxFigureTexture()
{
    auto c = omt_MakeRef<OMediaCanvas>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            int n = int(Hash(uint32_t(x), uint32_t(y), 21) % 9) - 4;
            uint32_t col;
            if (y < 32 && x < 32)
                col = Argb(255, 200 + n, 40 + n, 40 + n);  // shirt
            else if (y < 32)
                col = Argb(255, 240 + n, 200 + n, 160 + n);  // face
            else if (x < 32)
                col = Argb(255, 230 + n, 190 + n, 150 + n);  // arms
            else
                col = Argb(255, 40 + n, 60 + n, 150 + n);  // jeans
            c->set_pixel(x, y, col);
        }
    for (int y = 10; y < 14; ++y)  // eyes
        for (int x : {40, 41, 54, 55})
            c->set_pixel(x, y, Argb(255, 20, 20, 20));
    return c;
}

// A figure of `parts`, as ASE text: `frames` frames of its walk cycle, or one standing frame.
std::string BoxFigureAse(const Part* parts, size_t count, int frames)
{
    const int step = 4, ticks = 160;
    AseWriter w;
    w.scene(0, (frames - 1) * step, 30, ticks);
    const char* names[] = {"leftleg", "rightleg", "torso", "head", "leftarm", "rightarm"};
    for (size_t p = 0; p < count; ++p) {
        const Part& part = parts[p];
        AseMesh m;
        m.add_box(part.lo, part.hi, 0, part.u0, part.v0, part.u1, part.v1);
        std::vector<std::vector<V>> anim;
        for (int k = 0; frames > 1 && k < frames; ++k) {
            float a = part.swing * std::sin(2 * std::numbers::pi_v<float> * float(k) / float(frames));
            std::vector<V> pos;
            for (const V& v : m.vertices)
                pos.push_back(SwingAbout(v, part.pivot, a));
            anim.push_back(std::move(pos));
        }
        w.add_object(names[p], m, anim, long(step) * ticks);
    }
    return w.text();
}

// The low-detail figure: two legs and one block for body and head.
const Part kLowParts[] = {
    kParts[0],
    kParts[1],
    {{-30, -10, -15}, {30, 80, 15}, {0, 0, 0}, 0, 0, 0, 0.5f, 0.5f},
};

// The box figure's sequences: the walk and the stand, each in high and low detail.
bool MakeBoxFigure(const fs::path& out, std::string* error)
{
    return WriteFile(out / "ASE" / "boxman.ase", BoxFigureAse(kParts, std::size(kParts), 8), error) &&
           WriteFile(out / "ASE" / "boxmanstand.ase", BoxFigureAse(kParts, std::size(kParts), 1), error) &&
           WriteFile(out / "ASE" / "boxmanlow.ase", BoxFigureAse(kLowParts, std::size(kLowParts), 8), error) &&
           WriteFile(out / "ASE" / "boxmanlowstand.ase", BoxFigureAse(kLowParts, std::size(kLowParts), 1), error) &&
           WriteFile(out / "png" / "boxman.png", BoxFigureTexture()->encode_png(), error);
}
}  // namespace

std::vector<GlyphId> GlyphIds()
{
    std::vector<GlyphId> g;
    for (int i = 0; i < 10; ++i)
        g.push_back({82 + i, char('0' + i), 1});
    for (int i = 0; i < 26; ++i)
        g.push_back({92 + i, char('A' + i), 1});
    g.push_back({130, ' ', 1});
    const int med[10] = {0, 8, 7, 6, 5, 4, 3, 2, 1, 9};
    const int large[10] = {131, 36, 37, 38, 44, 43, 42, 41, 40, 39};
    const int timer[10] = {118, 127, 120, 121, 122, 123, 124, 125, 126, 119};
    for (int i = 0; i < 10; ++i) {
        g.push_back({med[i], char('0' + i), 2});
        g.push_back({large[i], char('0' + i), 3});
        g.push_back({timer[i], char('0' + i), 5});
    }
    for (int i = 0; i < 26; ++i) {
        g.push_back({10 + i, char('A' + i), 2});
        g.push_back({46 + i, char('A' + i), 3});
    }
    g.push_back({129, ' ', 2});
    g.push_back({128, ' ', 4});
    return g;
}

std::vector<SplashScreen> SplashScreens()
{
    return {{3, "title", "TOBIN\nPROXIUM", Argb(255, 255, 210, 60)},
            {0, "demo", "A DEMO\nOF OUR OWN", Argb(255, 235, 255, 235)},
            {1, "loading", "LOADING\nLEVEL", Argb(255, 255, 236, 200)}};
}

std::vector<std::string> OutputFiles()
{
    return {"alpha.omt", "omt/icons.omt", "omt/permanenticons.omt", "omt/retainedsprites.omt", "omt/SoundEffects.omt",
            "omt/splash.omt",
            "omt/level5a.omt",
            "omt/bluesky3.omt",
            "ASE/boxman.ase", "ASE/boxmanstand.ase", "ASE/boxmanlow.ase", "ASE/boxmanlowstand.ase", "png/boxman.png"};
}

bool Generate(const std::string& outDir, const std::string& srcDir, std::ostream& log, std::string* error)
{
    fs::path out(outDir), src(srcDir);
    std::error_code ec;
    fs::create_directories(out / "omt", ec);
    fs::create_directories(src, ec);
    return MakeAlpha(out, log, error) && MakeIcons(out, log, error) && MakeSounds(out, log, error) &&
           MakeSplash(out, log, error) &&
           MakeLevel5a(out, src, log, error) &&
           MakeBlueSky(out, src, log, error) &&
           MakeBoxFigure(out, error);
}

int Main(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    if (argc < 2 || argc > 3) {
        err << "usage: mkdemo OUTDIR [SRCDIR]\n";
        return 2;
    }
    std::string src = argc == 3 ? argv[2] : (fs::path(argv[1]).parent_path() / "demo-src").string();
    std::string error;
    if (!Generate(argv[1], src, out, &error)) {
        err << "mkdemo: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace mkdemo
