/*
 * Generates a full set of demo game data: pictures, sounds, fonts, terrains, skies and figures are
 * computed in code and written as files. Main reads the command line and calls Generate, which
 * runs the steps in a fixed order and stops at the first that fails, passing its message up
 * through a shared error string. Simple databases are filled in an OMediaOmtWriter and saved by
 * WriteDatabase. Terrains and skies are first gathered in a Source, which PackSource writes out as
 * pictures, meshes and a manifest before the packer builds the database from them. GlyphIds,
 * SplashScreens and OutputFiles are plain tables that can be read without generating anything.
 */
#include "tools/mkdemo/FlightData.h"
#include "tools/mkdemo/EffectsData.h"
#include "tools/mkdemo/MkDemo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "game/ui/HudTables.h"
#include "tools/mkdemo/AseWriter.h"
#include "tools/mkdemo/ChapterTwoData.h"
#include "tools/mkdemo/CharacterData.h"
#include "tools/mkdemo/CutSceneData.h"
#include "tools/mkdemo/DemoLevels.h"
#include "tools/mkdemo/HudData.h"
#include "tools/mkdemo/DemoTaskFile.h"
#include "tools/mkdemo/EnemyData.h"
#include "tools/mkdemo/BaseExtrasData.h"
#include "tools/mkdemo/DogData.h"
#include "tools/mkdemo/GadgetData.h"
#include "tools/mkdemo/PickupData.h"
#include "tools/mkdemo/EditorFont.h"
#include "tools/mkdemo/PixelFont.h"
#include "tools/mkdemo/PlayerFigure.h"
#include "tools/mkdemo/PlayerSounds.h"
#include "tools/mkdemo/DoorsData.h"
#include "tools/mkdemo/SwitchesData.h"
#include "tools/mkdemo/PropsData.h"
#include "tools/mkdemo/RaceData.h"
#include "tools/mkdemo/HazardsData.h"
#include "tools/mkdemo/VehicleData.h"
#include "tools/mkdemo/MachinesData.h"
#include "tools/mkdemo/CreaturesData.h"
#include "tools/mkdemo/RidesData.h"
#include "tools/mkdemo/TownsfolkData.h"
#include "tools/mkdemo/TriggerData.h"
#include "tools/mkdemo/TerrainKit.h"
#include "tools/omtpack/OmtPack.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;

// Replaces the whole file. The error code from creating the folder is dropped on purpose: if the
// folder is missing, the open fails, the write then fails too, and the one test of the stream
// below catches both. `error` may be null.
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

// Counterpart of WriteFile for a filled writer. The message on failure comes from write_to_file,
// so none is made here, and the log gets its line only once the database has been written.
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

// `size` is the font's number from GlyphIds, not a height in pixels. Sizes 3 and 4 share the
// default colour, though 4 is used only for a space, which GlyphCanvas returns before any colour
// is asked for.
uint32_t GlyphColour(int size)
{
    switch (size) {
    case 1: return Argb(255, 255, 255, 255);
    case 2: return Argb(255, 255, 236, 120);
    case 5: return Argb(255, 120, 255, 140);
    default: return Argb(255, 200, 225, 255);
    }
}

// Draws one letter of the font. With the 5 x 7 glyph, font 1 has scale 2 and gives a canvas of 12
// x 16, and font 3 has scale 4 and gives 24 x 30. The extra 2 in the height is the outline's row
// above and below.
omt_Ref<OMediaCanvas> GlyphCanvas(const GlyphId& g)
{
    int s = GlyphScale(g.size);
    // The 5 x 7 glyph with a one-pixel outline, one block wide for each letter and the space
    // after it: six figures of the score fit between its place and the screen's edge.
    auto c = omt_MakeRef<OMediaCanvas>((kGlyphColumns + 1) * s, kGlyphRows * s + 2);
    // A space still needs its canvas, since its width is the gap the text gets, so it is returned
    // undrawn.
    if (g.c == ' ')
        return c;
    // Maps a canvas pixel back to a glyph block, the glyph starting at (1, 1) to leave room for
    // the outline. The lower bounds matter because integer division rounds toward zero: without
    // them x = 0 would give -1 / 2 = 0 and count as the first column. Neighbours looked up from
    // the last pixels reach column 5 and row 7, one past the glyph, so GlyphPixel has to accept
    // those.
    auto ink = [&](int x, int y) { return x >= 1 && y >= 1 && GlyphPixel(g.c, (x - 1) / s, (y - 1) / s); };
    for (int y = 0; y < c->get_height(); ++y)
        for (int x = 0; x < c->get_width(); ++x) {
            // A pixel belongs to the outline if any of the nine pixels around and including it is
            // ink. Ink itself is tested first below, so the black never covers the letter.
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    edge = edge || ink(x + dx, y + dy);
            if (ink(x, y))
                c->set_pixel(x, y, GlyphColour(g.size));
            else if (edge)
                c->set_pixel(x, y, Argb(255, 0, 0, 0));
        }
    return c;
}

omt_Ref<OMediaCanvas> LoadingPicture()
{
    auto c = omt_MakeRef<OMediaCanvas>(640, 480);
    // A vertical blue gradient: integer division makes it run from (10, 20, 60) in the top row to
    // (10, 59, 155) in row 479.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            c->set_pixel(x, y, Argb(255, 10, 20 + y / 12, 60 + y / 5));
    const char* text = "LOADING";
    int scale = 8;
    DrawText(*c, text, (640 - TextWidth(text, scale)) / 2, (480 - kGlyphRows * scale) / 2, scale,
             Argb(255, 255, 236, 120), Argb(255, 0, 0, 0));
    return c;
}

// Unlike the other databases made here, this one goes straight into `out` and not into its omt
// folder.
bool MakeAlpha(const fs::path& out, std::ostream& log, std::string* error)
{
    OMediaOmtWriter w;
    for (const GlyphId& g : GlyphIds()) {
        // Two entries of GlyphIds with the same id would leave one letter without its picture, so
        // a refused glyph stops the whole run. The loading picture's id 200 lies above the highest
        // glyph id, 131.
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
            // The distance is counted along x plus along y, which makes the shape a diamond, and
            // is taken from pixel centres so that it is symmetrical for an even size. At size 32,
            // h is 16: distances below 14 are filled, 14 and 15 are the black rim, and the corners
            // stay undrawn.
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
            // True distance this time, so the band is round. At size 32 the ring lies between
            // radius 7.2 and 15, which leaves a hole in the middle and a margin of one pixel
            // outside.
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
            // The darkness falls off with the square of the radius: close to 160 at the centre,
            // 120 at half the radius, which gives alpha 120 over grey 135, and 0 at the rim.
            // Beyond the rim the formula would go negative, so the corners are held at 0: white
            // with alpha 0, which changes nothing under either way of blending.
            int dark = r < 1 ? int(160 * (1 - r * r)) : 0;
            c->set_pixel(x, y, Argb(dark, 255 - dark, 255 - dark, 255 - dark));
        }
    return c;
}

bool MakeIcons(const fs::path& out, std::ostream& log, std::string* error)
{
    // Both databases get the same contents under two names. The writer is made inside the loop so
    // that the second file starts empty and does not meet the ids of the first.
    for (const char* name : {"icons.omt", "permanenticons.omt"}) {
        OMediaOmtWriter w;
        w.add_canvas(3, "", *Diamond(32, Argb(255, 255, 210, 40)));
        w.add_canvas(4, "", *Ring(32, Argb(255, 230, 60, 60)));
        AddCutSceneIcons(w);
        AddCharacterIcons(w);
        AddTriggerIcons(w);
        AddPropIcons(w);
        if (!WriteDatabase(w, out / "omt" / name, log, error))
            return false;
    }
    OMediaOmtWriter w;
    w.add_canvas(9, "shadow", *SoftShadow(64));
    AddGadgetSprites(w);
    return WriteDatabase(w, out / "omt" / "retainedsprites.omt", log, error);
}

// ---- sounds
std::vector<int16_t> Synth(int frames, float (*wave)(int i, int n, uint32_t& noise))
{
    std::vector<int16_t> s(static_cast<size_t>(frames));
    // The seed is fixed, so each run produces the same samples. The state is handed to the wave by
    // reference and carries over from one sample to the next; a wave that took a copy would get
    // the same noise value every time.
    uint32_t noise = 12345;
    // Clamping comes before the scaling because a value outside the range of int16_t cannot be
    // converted to it reliably. With it the samples stay within -30000 to 30000.
    for (int i = 0; i < frames; ++i)
        s[size_t(i)] = int16_t(std::clamp(wave(i, frames, noise), -1.0f, 1.0f) * 30000);
    return s;
}

// A linear congruential generator that relies on unsigned arithmetic wrapping at 32 bits. The low
// 8 bits, the least random ones, are dropped, and the other 24 are scaled to the range from -1 up
// to but not including 1. From the seed 12345 the state becomes 87628868 and the result is about
// -0.959.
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
    // This has to stay constexpr. The waves below are lambdas without captures, because only those
    // convert to the plain function pointer in Item, and such a lambda can read a local only when
    // it is a compile-time constant.
    constexpr float kTau = 2 * std::numbers::pi_v<float>;
    const Item items[] = {
                {2, "jump", 3300,
         [](int i, int n, uint32_t&) {
             // The pitch is the slope of the phase: 300 t + 900 t * t sounds at 300 + 1800 t Hz,
             // so the jump rises from 300 Hz to about 839 Hz over its 0.3 seconds while it fades
             // out.
             float t = float(i) / 11025;
             return 0.7f * std::sin(kTau * (300 * t + 900 * t * t)) * (1 - float(i) / float(n));
         }},
        {5, "step", 900, [](int i, int n, uint32_t& s) { return Noise(s) * std::exp(-6.0f * float(i) / float(n)) * 0.6f; }},
        {35, "hotstep", 1400,
         [](int i, int n, uint32_t& s) { return (Noise(s) * 0.5f + 0.3f * std::sin(kTau * 200 * float(i) / 11025)) * (1 - float(i) / float(n)); }},
        {124, "grassstep", 1100, [](int i, int n, uint32_t& s) { return Noise(s) * 0.35f * std::sin(std::numbers::pi_v<float> * float(i) / float(n)); }},
        {189, "ouch", 4400,
         [](int i, int n, uint32_t&) {
             // The same trick downward: 700 - 1000 t Hz, which falls from 700 Hz to about 301 Hz
             // in the 0.4 seconds.
             float t = float(i) / 11025;
             return 0.8f * std::sin(kTau * (700 * t - 500 * t * t)) * (1 - float(i) / float(n));
         }},
        {191, "ow", 3300,
         [](int i, int n, uint32_t&) { return 0.8f * std::sin(kTau * 520 * float(i) / 11025) * std::exp(-3.0f * float(i) / float(n)); }},
    };
    OMediaOmtWriter w;
    AddGadgetSounds(w);  // first: the bubble's loop takes id 2
    for (const Item& it : items) {
        OMediaSound s;
        s.set_samples16(Synth(it.frames, it.wave), 11025);
        w.add_sound(it.id, it.name, s);
    }
    // The HUD's sounds: a short tone each, higher for each id.
    for (int32_t id : HudSoundIds()) {
        // The pitch uses only the last two digits of the id: an id ending in 05 gives 440 Hz, and
        // two ids that are 100 apart sound the same.
        const float hz = 400.0f + float(id % 100) * 8.0f;
        std::vector<int16_t> tone(1600);
        // The straight fade brings the tone down to almost nothing at its last sample, so it ends
        // without a click.
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = int16_t(std::sin(kTau * hz * float(i) / 11025) * (1 - float(i) / float(tone.size())) * 20000);
        OMediaSound s;
        s.set_samples16(tone, 11025);
        w.add_sound(id, "hud" + std::to_string(id), s);
    }
    // These helpers all fill the same writer, so their ids share one number space with the table
    // and the HUD tones above. Look through them before giving a new sound its id.
    AddPlayerSounds(w);
    AddPickupSounds(w);
    AddCutSceneSounds(w);
    AddEnemySounds(w);
    AddDogSounds(w);
    AddPropSounds(w);
    AddDoorSounds(w);
    AddRaceSounds(w);
    AddVehicleSounds(w);
    AddEffectSounds(w);
    AddCreatureSounds(w);
    AddRideSounds(w);
    AddHazardSounds(w);
    AddFlightSounds(w);
    AddMachineSounds(w);
    return WriteDatabase(w, out / "omt" / "SoundEffects.omt", log, error);
}

// ---- databases packed from sources: textures and shapes go out as PNG and ASE files beside a
// manifest, and the packer builds "omt/<name>.omt" from them
struct Tex {
    // The number that manifest lines refer to as texture=. The name below also becomes the file
    // name tex/<name>.png, so two textures of one Source must not share it, or the second would
    // overwrite the first.
    int id;
    std::string name;
    omt_Ref<OMediaCanvas> canvas;
};

// Everything PackSource needs for one database. The level functions fill it step by step: textures
// and material lines first, then the meshes, whose triangles refer to the materials by their ids.
struct Source {
    Source(std::string n, std::string a) : name(std::move(n)), about(std::move(a)) {}

    std::string name;   // the database "omt/<name>.omt" and its source folder
    std::string about;  // the manifest's comment
    std::vector<Tex> textures;
    std::string materials;  // manifest lines
    std::vector<std::pair<std::string, AseMesh>> shapes;  // ids 0, 1, 2, ... in this order

    // The mesh is taken by value and moved in, so callers hand over a finished mesh with std::move
    // and must not add to it afterwards. The order of the calls decides the shape ids: a new call
    // between two others renumbers all that follow.
    void shape(const std::string& shapeName, AseMesh mesh) { shapes.emplace_back(shapeName, std::move(mesh)); }
};

// Writes a still mesh: the scene runs from frame 0 to frame 0 and the object gets no animation.
bool WriteAse(const fs::path& path, const std::string& object, const AseMesh& m, std::string* error)
{
    AseWriter w;
    w.scene(0, 0, 30, 160);
    w.add_object(object, m);
    return WriteFile(path, w.text(), error);
}

// Writes the sources into `src`/<name> and builds the database from them. The manifest grows along
// with the files, with lines such as "canvas 900 grass tex/grass.png" and "shape 0 floor
// ase/floor.ase", whose paths are relative to the manifest's own folder. On failure the files
// written so far stay where they are.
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
    // Canvases come first, then materials, then shapes, so each id is declared before the lines
    // and meshes that use it.
    manifest += s.materials;
    for (size_t id = 0; id < s.shapes.size(); ++id) {
        const auto& [name, mesh] = s.shapes[id];
        std::string file = "ase/" + name + ".ase";
        if (!WriteAse(dir / file, name, mesh, error))
            return false;
        manifest += "shape " + std::to_string(id) + " " + name + " " + file + "\n";
    }
    // Build gets the manifest by its path, so it must be on disk, along with the files it names,
    // before the call.
    if (!WriteFile(dir / "manifest.txt", manifest, error))
        return false;
    return omtpack::Build((dir / "manifest.txt").string(), (out / "omt" / (s.name + ".omt")).string(), log, error);
}

// The start marker of a level: a small pad just above the floor at the origin.
void StartPad(Source& s, AseMesh& floor)
{
    // Call this after `s.textures` and `s.materials` have been assigned, since those assignments
    // replace the whole value and would drop what is added here, and before the floor is moved
    // into its shape. Texture 960 and material 1 are thereby taken in such a level.
    s.textures.push_back({960, "startpad", Tile(32, 230, 230, 230, 8, 10)});
    s.materials += "material 1 cstart texture=960\n";
    // The pad lies at height 1, not 0, so that it does not share a plane with the floor and
    // flicker against it.
    Ground(floor, -50, -50, 50, 50, 1, 1, 1);
}

// ---- terrain textures (64 x 64 tiles). Ids 800 to 869 scroll in the game, so still ones keep clear of them.
int Grain(int x, int y, uint32_t seed, int amount)
{
    // A repeatable random number from -amount to +amount: with 14, the hash modulo 29 gives 0 to
    // 28, less 14. The same arguments always give the same value, so passing block numbers for x
    // and y gives one shift for a whole block.
    return int(Hash(uint32_t(x), uint32_t(y), seed) % uint32_t(2 * amount + 1)) - amount;
}

// Shifts all three channels by the same amount, which changes the brightness and hardly the hue.
// Nothing is clamped here, so colour and shift have to stay within 0 to 255 together; the darkest
// blue in Bark is 45 - 8 - 30 = 7.
uint32_t Shade(int r, int g, int b, int d) { return Argb(255, r + d, g + d, b + d); }

omt_Ref<OMediaCanvas> Meadow()
{
    return Paint(64, [](int x, int y) {
        // One hash decides on both kinds of flower: about one pixel in 53 is yellow, some 77 in
        // the tile, and about one in 59 of the others is white.
        uint32_t h = Hash(uint32_t(x), uint32_t(y), 41);
        if (h % 53 == 0)
            return Argb(255, 245, 220, 70);
        if (h % 59 == 0)
            return Argb(255, 240, 240, 240);
        return Shade(125, 175, 65, Grain(x, y, 42, 14));
    });
}

omt_Ref<OMediaCanvas> HalfTimber()
{
    return Paint(64, [](int x, int y) {
        // A frame 4 pixels wide and one diagonal brace 5 pixels wide. Where two tiles meet, their
        // frames join into a beam of 8.
        bool beam = x < 4 || x >= 60 || y < 4 || y >= 60 || std::abs(x - y) < 3;
        return beam ? Shade(85, 55, 35, Grain(x, y, 43, 6)) : Shade(228, 214, 178, Grain(x, y, 44, 6));
    });
}

// Rows of staggered tiles or bricks: `w` x `h` blocks with `joint` coloured seams.
omt_Ref<OMediaCanvas> Courses(int w, int h, int r, int g, int b, uint32_t joint, uint32_t seed)
{
    return Paint(64, [=](int x, int y) {
        // Every second row is moved by half a block. With 16 x 8 bricks row 0 has its seams at x =
        // 0, 16, 32 and 48 and row 1 at 8, 24, 40 and 56. For the pattern to carry on across the
        // tile's edge, 64 must be a multiple of both w and 2 * h, which holds for the sizes used
        // here.
        int row = y / h, xs = x + (row % 2) * (w / 2);
        if (y % h == 0 || xs % w == 0)
            return joint;
        // Taken from the block's number and not the pixel's, so that a whole brick shares one tone
        // of up to 14 lighter or darker; the finer grain of 5 goes on top.
        int block = Grain(xs / w, row, seed, 14);
        return Shade(r, g, b, block + Grain(x, y, seed + 1, 5));
    });
}

omt_Ref<OMediaCanvas> Bark()
{
    return Paint(64, [](int x, int y) {
        // A groove 2 pixels wide every 8 pixels, moved sideways by 0 to 2 pixels for each band of
        // 4 rows, so that the lines look ragged.
        bool groove = (x + int(Hash(0, uint32_t(y / 4), 45) % 3)) % 8 < 2;
        return Shade(100, 70, 45, Grain(x, y, 46, 8) - (groove ? 30 : 0));
    });
}

omt_Ref<OMediaCanvas> Leaves()
{
    return Paint(64, [](int x, int y) {
        // Hashing x / 3 and y / 3 gives clumps of 3 x 3 pixels, about one in five of them light.
        bool light = Hash(uint32_t(x / 3), uint32_t(y / 3), 47) % 5 == 0;
        return light ? Shade(85, 160, 60, Grain(x, y, 48, 10)) : Shade(45, 115, 45, Grain(x, y, 48, 18));
    });
}

omt_Ref<OMediaCanvas> Concrete()
{
    return Paint(64, [](int x, int y) {
        // The joint is drawn on two edges only: the neighbouring tile brings the other two, so the
        // seam stays one pixel wide.
        if (x == 0 || y == 0)
            return Argb(255, 105, 105, 104);
        int stain = Hash(uint32_t(x / 6), uint32_t(y / 6), 49) % 11 == 0 ? -18 : 0;
        return Shade(152, 152, 146, Grain(x, y, 50, 10) + stain);
    });
}

omt_Ref<OMediaCanvas> Hazard()
{
    return Paint(64, [](int x, int y) {
        int d = Grain(x, y, 51, 6);
        // Diagonal stripes, 8 pixels wide along each axis. The pattern repeats after 16, which
        // divides 64, so stripes run on from one tile to the next.
        return ((x + y) / 8) % 2 ? Shade(235, 190, 30, d) : Shade(35, 35, 35, d);
    });
}

// Ribs across the belt and yellow edges along it; the game scrolls it along v.
omt_Ref<OMediaCanvas> Belt()
{
    return Paint(64, [](int x, int y) {
        if (x < 4 || x >= 60)
            return Shade(220, 180, 40, Grain(x, y, 52, 6));
        // Two light rows in every 8. As 64 is a multiple of 8, the ribs keep their spacing when
        // the scrolling picture wraps round.
        return Shade(y % 8 < 2 ? 100 : 55, y % 8 < 2 ? 100 : 55, y % 8 < 2 ? 105 : 60, Grain(x, y, 53, 5));
    });
}

omt_Ref<OMediaCanvas> Steel()
{
    return Paint(64, [](int x, int y) {
        if (x % 32 == 0 || y % 32 == 0)
            return Argb(255, 80, 90, 100);
        bool rivet = (x % 32 == 4 || x % 32 == 27) && (y % 32 == 4 || y % 32 == 27);
        return rivet ? Argb(255, 175, 185, 195) : Shade(115, 128, 142, Grain(x, y, 54, 6));
    });
}

omt_Ref<OMediaCanvas> Corrugated()
{
    return Paint(64, [](int x, int y) {
        // Eight full waves across the tile, each up to 22 lighter and darker, imitate the ridges
        // without extra geometry.
        int wave = int(22 * std::sin(float(x) * 2 * std::numbers::pi_v<float> / 8));
        return Shade(105, 110, 118, wave + Grain(x, y, 55, 4));
    });
}

omt_Ref<OMediaCanvas> Drum()
{
    return Paint(64, [](int x, int y) {
        bool rib = y % 21 < 2;
        return Shade(40, 85, 175, Grain(x, y, 56, 6) - (rib ? 30 : 0));
    });
}

omt_Ref<OMediaCanvas> Parquet()
{
    return Paint(64, [](int x, int y) {
        int row = y / 16, xs = x + (row % 2) * 16;
        if (y % 16 == 0 || xs % 32 == 0)
            return Argb(255, 90, 60, 35);
        // Two layers of grain: one value for each board of 32 x 16, and one for each streak 4
        // pixels long, which reads as wood running along the board.
        return Shade(155, 105, 62, Grain(xs / 32, row, 57, 12) + Grain(x / 4, y, 58, 6));
    });
}

omt_Ref<OMediaCanvas> Carpet()
{
    return Paint(64, [](int x, int y) {
        int diamond = std::abs(x - 32) + std::abs(y - 32);
        if (x < 5 || x > 58 || (diamond >= 14 && diamond <= 17))
            return Shade(205, 165, 60, Grain(x, y, 59, 6));
        return Shade(140, 25, 40, Grain(x, y, 60, 6));
    });
}

omt_Ref<OMediaCanvas> Wallpaper()
{
    return Paint(64, [](int x, int y) {
        if (x % 16 == 12 && y % 16 == 8)
            return Argb(255, 170, 180, 210);
        return Shade(85, 95, 130, (x % 16 < 8 ? 14 : 0) + Grain(x, y, 61, 4));
    });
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
        "material 60 fence texture=940\n"
        "material 180 ladder texture=930\n"
        "material 1 cstart texture=960\n"
        "material 7 fogcolor color=1,0.3,0.35,0.4\n"
        "material 8 fogcoloralt color=1,0.08,0.08,0.16\n";

    AseMesh floor;
    // Cell (i, j) starts at x = -2000 + 500 i and z = -2000 + 500 j. So the water covers x 500 to
    // 1500 and z 500 to 1000, the lava starts at (-1000, 1000), the hot rock at (1000, -1000) and
    // the spring at (-1500, -1500).
    FloorGrid(floor, -2000, -2000, 8, 8, 500, 0, [](int i, int j) {
        if ((i == 5 || i == 6) && j == 5)
            return 100;
        if (i == 2 && j == 6)
            return 185;
        if (i == 6 && j == 2)
            return 110;
        return i == 1 && j == 1 ? 120 : 50;
    });
    // The start pad, added by hand: its texture 960 and material 1 are already in the tables
    // above, so calling StartPad here would declare both a second time.
    Ground(floor, -50, -50, 50, 50, 1, 1, 1);
    s.shape("floor", std::move(floor));
    AseMesh slope;
    Ground(slope, 0, 1000, 1000, 1500, 0, 400, 56);
    s.shape("slope", std::move(slope));
    AseMesh wall;
    wall.add_box({-2000, 0, 1900, 1}, {2000, 300, 2000, 1}, 130);
    AddHookPlate(wall);  // ahead of the start, for the grappling hook
    // The plate's mesh, picture and material line belong together. They are appended here because
    // the two assignments above would have replaced anything added before them.
    s.textures.push_back({kHookPlateTexture, "hookplate", HookPlateTexture()});
    s.materials += HookPlateMaterial();
    s.shape("wall", std::move(wall));
    AseMesh bridge;
    bridge.add_box({500, 120, 400, 1}, {1500, 140, 600, 1}, 140);
    s.shape("ncbridge", std::move(bridge));
    AseMesh crate;
    crate.add_box({-50, -50, -50, 1}, {50, 50, 50, 1}, 150);
    s.shape("3dcrate", std::move(crate));
    // Walls for the player's rules, behind the start pad: a fence he climbs over (taller than
    // his step, clear at his head), a ladder up to a ledge that ends at a spring wall, and a hot wall.
    AseMesh fence;
    fence.add_box({-600, 0, -610, 1}, {-400, 200, -590, 1}, 60);
    s.shape("fence", std::move(fence));
    AseMesh ladder;
    // The ladder and the ledge both top out at 800, and the spring wall further down starts at
    // that height where the ledge ends, at z = -1500. Change one of the three and the others have
    // to follow.
    ladder.add_box({-100, 0, -1220, 1}, {100, 800, -1200, 1}, 180);
    ladder.add_box({-150, 790, -1500, 1}, {150, 800, -1220, 1}, 56);
    s.shape("ladder", std::move(ladder));
    AseMesh hot;
    hot.add_box({400, 0, -610, 1}, {600, 300, -590, 1}, 110);
    s.shape("hotwall", std::move(hot));
    AseMesh spring;
    spring.add_box({-150, 800, -1520, 1}, {150, 1100, -1500, 1}, 120);  // at the ledge's far end
    s.shape("springwall", std::move(spring));
    // The alien base's wing, far east of the lab: beyond the fog's end from anywhere in the lab.
    for (auto& [name, mesh] : BaseWingShapes())
        s.shape(name, std::move(mesh));
    return PackSource(s, out, src, log, error);
}

// A house of the hub: plastered walls, a door on its -z side, a tiled ridge roof.
void House(AseMesh& m, float x, float z, float w, float d)
{
    const float h = 700;
    TiledBox(m, {x - w / 2, 0, z - d / 2, 1}, {x + w / 2, h, z + d / 2, 1}, 131, 350);
    // The door is a flat quad 300 wide and 420 high, set 2 in front of the wall so that the two do
    // not share a plane. For the house at (-4500, -4000), 1200 deep, the wall is at z = -4600 and
    // the door at -4602.
    FacingQuad(m, {x - 150, 420, z - d / 2 - 2, 1}, {x + 150, 420, z - d / 2 - 2, 1}, {x + 150, 0, z - d / 2 - 2, 1},
               {x - 150, 0, z - d / 2 - 2, 1}, 132, {0, 0, -1});
    GableRoof(m, x - w / 2 - 100, z - d / 2 - 100, x + w / 2 + 100, z + d / 2 + 100, h, 500, 141, 131);
}

void Tree(AseMesh& m, float x, float z)
{
    // The trunk reaches up to 450 while the lower crown already starts at 350, so no gap shows
    // between them; the narrower upper crown stands on the lower one.
    Prism(m, x, z, 60, 0, 450, 6, 145);
    Prism(m, x, z, 320, 350, 900, 8, 52);
    Prism(m, x, z, 190, 900, 1150, 8, 52);
}

// The hub under the phase sky: a wide meadow crossed by two paths and a river, a village, banks
// at the edge, trees to walk through.
bool MakeLevel1(const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    Source s{"level1", "demo hub: meadow, paths, a river under a bridge, houses, banks, trees, a signpost prop"};
    s.textures = {
        {901, "meadow", Meadow()},
        {902, "path", Tile(64, 170, 135, 90, 20, 32)},
        {801, "river", Tile(64, 50, 120, 215, 10, 33, 3)},
        {931, "plaster", HalfTimber()},
        {932, "door", Tile(64, 90, 55, 30, 8, 34, 5)},
        {941, "rooftile", Courses(16, 8, 175, 65, 45, Argb(255, 110, 40, 30), 35)},
        {921, "bank", Tile(64, 125, 110, 80, 22, 36)},
        {942, "planks", Tile(64, 130, 90, 50, 10, 8, 6)},
        {943, "bark", Bark()},
        {951, "leaves", Leaves()},
        {952, "signboard", Tile(64, 205, 175, 115, 10, 37, 4)},
    };
    // Decoration-only materials are unlit: the builder unlights only the shapes with collision, and
    // the demo has no lights.
    s.materials =
        "material 51 meadow texture=901\n"
        "material 57 path texture=902\n"
        "material 100 river texture=801 color=0.85,1,1,1\n"
        "material 131 plaster texture=931\n"
        "material 132 door texture=932\n"
        "material 141 rooftile texture=941\n"
        "material 56 bank texture=921\n"
        "material 140 planks texture=942\n"
        "material 145 bark texture=943 light=0\n"
        "material 52 leaves texture=951 light=0\n"
        "material 146 signboard texture=952\n"
        "material 7 fogcolor color=1,0.24,0.56,0.75\n"
        "material 8 fogcoloralt color=1,0.05,0.06,0.16\n";

    // 24 km across in cells of 1000: paths along both axes, the river along x at z 5000-6000.
    AseMesh meadow;
    // The river is tested first and so wins where the north path meets it. Cells 11 and 12 cover
    // -1000 to 1000, and the bridge below spans that gap with x -1100 to 1100 and z 4850 to 6150,
    // a little more than the water on all sides.
    FloorGrid(meadow, -12000, -12000, 24, 24, 1000, 0, [](int i, int j) {
        if (j == 17)
            return 100;
        return i == 11 || i == 12 || j == 11 || j == 12 ? 57 : 51;
    });
    StartPad(s, meadow);
    s.shape("meadow", std::move(meadow));

    AseMesh banks;  // sloping up to 1500 over the last 1500 of each side
    // One pass for each edge of the map. `along` is `side` turned by a quarter: for side (1, 0, 0)
    // it is (0, 0, -1), and the slope climbs from x = 10500 at height 0 to x = 12000 at 1500. Each
    // slope is the full 24000 long, so neighbours cross in the corners and leave no hole. The last
    // argument points up and back toward the middle.
    for (V side : {V(0, 0, 1), V(0, 0, -1), V(1, 0, 0), V(-1, 0, 0)}) {
        const V along(side.z, 0, -side.x), rim = side * 12000, foot = side * 10500;
        TiledQuad(banks, rim - along * 12000 + V(0, 1500, 0), rim + along * 12000 + V(0, 1500, 0), foot + along * 12000,
                  foot - along * 12000, 56, 1000, V(0, 1, 0) - side);
    }
    s.shape("banks", std::move(banks));

    AseMesh houses;
    const float kHouses[][2] = {{-4500, -4000}, {4000, -4500}, {-5000, 2500}, {4500, 2000}, {-3500, 8500}, {5500, 9000}};
    for (const auto& h : kHouses)
        House(houses, h[0], h[1], 1600, 1200);
    s.shape("houses", std::move(houses));

    AseMesh bridge;  // the north path over the river, with rails
    TiledBox(bridge, {-1100, 0, 4850, 1}, {1100, 60, 6150, 1}, 140, 350);
    TiledBox(bridge, {-1100, 60, 4850, 1}, {-1040, 160, 6150, 1}, 140, 350);
    TiledBox(bridge, {1040, 60, 4850, 1}, {1100, 160, 6150, 1}, 140, 350);
    // The fair's terrain goes into the bridge's mesh with the planks' material, so it needs no
    // shape of its own and the ids of the later shapes stay as they are.
    AddFairTerrain(bridge, 140);
    s.shape("bridge", std::move(bridge));

    AseMesh trees;
    const float kTrees[][2] = {{-2500, -2500}, {2600, -2200}, {-7000, -6500}, {7500, -7000}, {-8000, 1000}, {8200, 500},
                               {-2000, 3500}, {2300, 3800}, {-6500, 8000}, {1500, 9500}, {8000, 8000}, {-8500, -2500}};
    for (const auto& t : kTrees)
        Tree(trees, t[0], t[1]);
    s.shape("nctrees", std::move(trees));

    AseMesh sign;
    Prism(sign, 0, 0, 25, 0, 300, 6, 145);
    TiledBox(sign, {-200, 200, -15, 1}, {200, 300, 15, 1}, 146, 400);
    s.shape("3dsignpost", std::move(sign));
    return PackSource(s, out, src, log, error);
}

// The hall: one room 3000 across and 640 high, so nothing is farther than its 4500 fog end.
bool MakeLevel1a(const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    Source s{"level1a", "demo hall: parquet and a carpet runner, papered walls, stone pillars, a stage, lamps, a chair prop"};
    s.textures = {
        {944, "parquet", Parquet()},
        {971, "carpet", Carpet()},
        {937, "wallpaper", Wallpaper()},
        {972, "ceiling", Courses(32, 32, 195, 195, 205, Argb(255, 150, 150, 160), 64)},
        {922, "stone", Courses(32, 16, 200, 192, 178, Argb(255, 140, 135, 128), 62)},
        {945, "stageboards", Tile(64, 110, 70, 40, 10, 65, 6)},
        {973, "lamp", Tile(32, 255, 230, 150, 6, 66)},
        {954, "chair", Tile(64, 140, 95, 55, 10, 67, 3)},
    };
    s.materials =
        "material 142 parquet texture=944\n"
        "material 70 carpet texture=971\n"
        "material 133 wallpaper texture=937\n"
        "material 60 ceiling texture=972\n"
        "material 134 stone texture=922\n"
        "material 143 stage texture=945\n"
        "material 61 lamp texture=973 light=0\n"
        "material 149 chair texture=954\n"
        "material 7 fogcolor color=1,0.28,0.3,0.4\n";

    AseMesh floor;
    // Columns 2 and 3 make a runner from x = -500 to 500 along the whole room.
    FloorGrid(floor, -1500, -1500, 6, 6, 500, 0, [](int i, int) { return i == 2 || i == 3 ? 70 : 142; });
    StartPad(s, floor);
    s.shape("floor", std::move(floor));

    AseMesh walls;
    TiledBox(walls, {-1500, 0, 1450, 1}, {1500, 600, 1500, 1}, 133, 300);
    TiledBox(walls, {-1500, 0, -1500, 1}, {1500, 600, -1450, 1}, 133, 300);
    TiledBox(walls, {-1500, 0, -1450, 1}, {-1450, 600, 1450, 1}, 133, 300);
    TiledBox(walls, {1450, 0, -1450, 1}, {1500, 600, 1450, 1}, 133, 300);
    s.shape("walls", std::move(walls));

    AseMesh ceiling;
    TiledBox(ceiling, {-1500, 600, -1500, 1}, {1500, 640, 1500, 1}, 60, 500);
    s.shape("ceiling", std::move(ceiling));

    AseMesh pillars;
    for (float x : {-800.0f, 800.0f})
        for (float z : {-800.0f, 800.0f})
            Prism(pillars, x, z, 90, 0, 600, 8, 134);
    s.shape("pillars", std::move(pillars));

    AseMesh stage;  // along the +z wall, a ramp up its front
    TiledBox(stage, {-900, 0, 1000, 1}, {900, 100, 1450, 1}, 143, 300);
    // The ramp rises 100 over a length of 300, from the floor at z = 700 to the stage's front edge
    // at z = 1000. Its facing points up and away from the stage, toward the room.
    TiledQuad(stage, {-300, 100, 1000, 1}, {300, 100, 1000, 1}, {300, 0, 700, 1}, {-300, 0, 700, 1}, 143, 300, {0, 1, -1});
    s.shape("stage", std::move(stage));

    AseMesh lamps;
    for (float x : {-400.0f, 400.0f})
        for (float z : {-400.0f, 400.0f}) {
            // Each lamp is a box from 480 to 540 with a thin rod from there to 600, the underside
            // of the ceiling; a different room height means changing both.
            TiledBox(lamps, {x - 40, 480, z - 40, 1}, {x + 40, 540, z + 40, 1}, 61, 100);
            TiledBox(lamps, {x - 4, 540, z - 4, 1}, {x + 4, 600, z + 4, 1}, 61, 100);
        }
    s.shape("nclamps", std::move(lamps));

    AseMesh chair;
    // The chair is modelled round its seat, not its feet: the legs go down to y = -50. An object
    // that should stand on the floor must therefore be placed 50 above it. The crate and the
    // barrel are centred in the same way, at 50 and 80.
    TiledBox(chair, {-40, 0, -40, 1}, {40, 10, 40, 1}, 149, 100);
    TiledBox(chair, {-40, 10, 30, 1}, {40, 90, 40, 1}, 149, 100);
    for (float x : {-40.0f, 32.0f})
        for (float z : {-40.0f, 32.0f})
            TiledBox(chair, {x, -50, z, 1}, {x + 8, 0, z + 8, 1}, 149, 100);
    s.shape("3dchair", std::move(chair));
    return PackSource(s, out, src, log, error);
}

// The yard: a fenced concrete yard 6000 across with a conveyor belt, warehouses and a chimney,
// pipes overhead. It has no sky, so the fence and buildings fill most of the view.
bool MakeLevel1b(const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    Source s{"level1b", "demo yard: concrete, hazard stripes, a conveyor belt, warehouses, a fence, pipes, a barrel prop"};
    s.textures = {
        {903, "concrete", Concrete()},
        {904, "hazard", Hazard()},
        {800, "belt", Belt()},
        {933, "steel", Steel()},
        {934, "brick", Courses(16, 8, 165, 65, 45, Argb(255, 185, 175, 160), 68)},
        {935, "corrugated", Corrugated()},
        {936, "pipe", Tile(64, 215, 175, 40, 8, 69, 2)},
        {953, "drum", Drum()},
    };
    // The pipes are decoration only, so unlit (see the hub).
    s.materials =
        "material 58 concrete texture=903\n"
        "material 59 hazard texture=904\n"
        "material 137 belt texture=800\n"
        "material 138 steel texture=933\n"
        "material 132 brick texture=934\n"
        "material 139 roof texture=935\n"
        "material 147 pipe texture=936 light=0\n"
        "material 148 drum texture=953\n"
        "material 7 fogcolor color=1,0.2,0.2,0.24\n";

    // Hazard stripes on both sides of the belt, which runs along z at x 1100-1400.
    AseMesh yard;
    // Column 7 covers x 500 to 1000 and column 9 covers 1500 to 2000, so the stripes flank column
    // 8, in which the belt lies. Rows 3 to 10 run from z = -1500 to 2500, 100 beyond the belt at
    // either end.
    FloorGrid(yard, -3000, -3000, 12, 12, 500, 0,
              [](int i, int j) { return (i == 7 || i == 9) && j >= 3 && j <= 10 ? 59 : 58; });
    StartPad(s, yard);
    s.shape("yard", std::move(yard));

    AseMesh belt;
    // The box takes two materials: steel 138, whose texture 933 stays still, and belt 137, whose
    // texture 800 is in the range that scrolls.
    TiledBox(belt, {1100, 0, -1400, 1}, {1400, 40, 2400, 1}, 138, 300, 137);
    s.shape("conveyor", std::move(belt));

    AseMesh buildings;
    TiledBox(buildings, {-2700, 0, -2700, 1}, {-1200, 900, -1000, 1}, 132, 300, 139);
    TiledBox(buildings, {1000, 0, -2600, 1}, {2700, 700, -1400, 1}, 132, 300, 139);
    TiledBox(buildings, {-2600, 0, 1200, 1}, {-1400, 500, 2600, 1}, 138, 300, 139);
    Prism(buildings, 2300, 2300, 180, 0, 2200, 8, 132, 138);
    s.shape("buildings", std::move(buildings));

    AseMesh fence;
    TiledBox(fence, {-3000, 0, 2940, 1}, {3000, 700, 3000, 1}, 138, 350);
    TiledBox(fence, {-3000, 0, -3000, 1}, {3000, 700, -2940, 1}, 138, 350);
    TiledBox(fence, {-3000, 0, -2940, 1}, {-2940, 700, 2940, 1}, 138, 350);
    TiledBox(fence, {2940, 0, -2940, 1}, {3000, 700, 2940, 1}, 138, 350);
    s.shape("fence", std::move(fence));

    AseMesh pipes;  // between the warehouses, and across above the belt
    // This pipe spans exactly the gap between the walls of two warehouses, x = -1200 and x = 1000.
    // The second one crosses the belt with its posts at x 700 to 760 and 1740 to 1800, clear of
    // the belt's 1100 to 1400.
    TiledBox(pipes, {-1200, 620, -1560, 1}, {1000, 700, -1480, 1}, 147, 400);
    for (float x : {-500.0f, 300.0f})
        TiledBox(pipes, {x - 30, 0, -1550, 1}, {x + 30, 620, -1490, 1}, 138, 400);
    TiledBox(pipes, {700, 560, 600, 1}, {1800, 620, 660, 1}, 147, 400);
    for (float x : {700.0f, 1740.0f})
        TiledBox(pipes, {x, 0, 600, 1}, {x + 60, 560, 660, 1}, 138, 400);
    s.shape("ncpipes", std::move(pipes));

    AseMesh drum;
    Prism(drum, 0, 0, 60, -80, 80, 8, 148, 138);
    s.shape("3dbarrel", std::move(drum));
    return PackSource(s, out, src, log, error);
}

// ---- skies: an inward box, sides "sky1", top "sky2", bottom "sky3", with the alternative
// pictures "sky1alt" to "sky3alt" beside them
using Rgb = std::array<int, 3>;

// a to b at t (0..1), each channel moved by d.
uint32_t Mix(const Rgb& a, const Rgb& b, float t, int d = 0)
{
    // The fraction is cut off before `d` is added, and the sum is not clamped: 30 to 150 at t =
    // 0.5 gives 90 + d.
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
            // The last row has t = 1, which would pick a segment that starts at the last stop and
            // read past the end. Holding it at last - 1 gives f = 1 there, exactly the last
            // colour: with five stops, segment 3. At least two stops are needed, which is why a
            // plain picture passes its colour twice.
            int seg = std::min(int(t * float(last)), last - 1);
            float f = t * float(last) - float(seg);
            const Rgb &a = stops[size_t(seg)], &b = stops[size_t(seg) + 1];
            uint32_t h = Hash(uint32_t(x), uint32_t(y), seed);
            // The stars use a second hash with another seed, so where a star falls does not depend
            // on the value that sets its brightness. `stars` is tested first because a modulo by 0
            // is undefined.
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
    // Turns the index into names and ids: 0 to 2 become ids 1 to 3 with the look's name, and 3 to
    // 5 become 11 to 13, so index 4 is "sky2alt" with id 12. `pictures` must hold six entries. The
    // material lines below refer only to 1 to 3; the alternatives are packed as canvases alone.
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
    // Relies on the order in which add_box lays down its 12 triangles: the first eight are the
    // sides and keep material 1, the next two are the top and the last two the bottom. Should that
    // order change, these indices must change too.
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

// Purple overhead, an orange glow on the horizon (the middle of each side), dark below.
bool MakeDuskSky(const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    // Five stops put the third one, the orange, at the middle of the picture. The box reaches
    // equally far up and down, so that row lies level with its centre.
    const Rgb top{60, 30, 100}, topAlt{40, 20, 70}, under{45, 22, 38}, underAlt{30, 14, 24};
    return MakeSky("dusksky", "dusk",
                   {SkyGradient({top, {150, 70, 120}, {250, 150, 70}, {90, 45, 55}, {50, 25, 40}}, 21),
                    SkyGradient({top, top}, 22), SkyGradient({under, under}, 23),
                    SkyGradient({topAlt, {120, 45, 90}, {230, 100, 50}, {70, 30, 40}, {35, 15, 25}}, 24),
                    SkyGradient({topAlt, topAlt}, 25), SkyGradient({underAlt, underAlt}, 26)},
                   out, src, log, error);
}

// Dark blue, lighter toward the horizon, stars above it: finer pictures, so a star stays small.
bool MakeNightSky(const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    // The stars end at 0.47 of the height, just above the brightest band at 0.5. One pixel in 150
    // over those 120 rows of 256 makes about 205 stars on each side's picture.
    const Rgb top{4, 6, 28}, topAlt{2, 3, 15}, under{3, 3, 10}, underAlt{2, 2, 6};
    return MakeSky("nightsky", "night",
                   {SkyGradient({top, {8, 14, 45}, {25, 35, 80}, {8, 10, 25}, {4, 4, 12}}, 31, 256, 150, 0.47f),
                    SkyGradient({top, top}, 32, 256, 110), SkyGradient({under, under}, 33),
                    SkyGradient({topAlt, {4, 6, 25}, {12, 18, 45}, {4, 5, 14}, {2, 2, 8}}, 34, 256, 120, 0.47f),
                    SkyGradient({topAlt, topAlt}, 35, 256, 90), SkyGradient({underAlt, underAlt}, 36)},
                   out, src, log, error);
}

// ---- the start-up pictures: 640 x 480, words inside the top-left 320 x 240 that the software
// build's screen shows; the rest is scenery for the hardware build's full screen

void FillRect(OMediaCanvas& c, int x0, int y0, int x1, int y1, uint32_t argb)
{
    // The right and bottom edges are left out, so rectangles that share an edge value touch
    // without overlapping. Nothing is clipped: callers stay inside the canvas.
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
            // `r` is 1 on the planet's rim, 115 from its centre at (470, 330). `ring` is the same
            // measure, squared, for an ellipse of 230 by 55, so the limits 0.75 and 1 make a band
            // from about 199 to 230 at its widest.
            float r = std::hypot(dx, dy) / 115;
            float ring = (dx / 230) * (dx / 230) + (dy / 55) * (dy / 55);
            bool onRing = ring > 0.75f && ring < 1.0f;
            // The ring passes in front of the planet in the lower half, where dy is positive, and
            // behind it in the upper half; this one test makes it look round.
            if (r < 1 && !(onRing && dy > 0)) {
                // Lit from the upper left. The largest value of -dx - dy on the disc is 115 times
                // the root of 2, about 163, so the light stays between 0.1 and 1 and the colours
                // stay in range.
                float light = 0.55f + 0.45f * (-dx - dy) / 163;
                px = Argb(255, int(235 * light), int(140 * light), int(70 * light));
            } else if (onRing)
                px = Argb(255, 200, 180, 150);
            // Tested last, so the hills cover sky, planet and ring alike. Their edge waves between
            // rows 422 and 458.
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
    // The bar is a bright frame with a dark inside 3 pixels in, filled by three blocks 29 wide and
    // 33 apart. It sits in the top left quarter with the words, which is why SplashPicture moves
    // them up for this screen.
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
    // Cuts the text at its newlines. For the last line find returns npos, which the minimum turns
    // into the text's length, and `at` then goes past it and ends the loop: "LOADING\nLEVEL" gives
    // 0 to 7 and 8 to 13, then `at` is 14.
    for (size_t at = 0, end; at <= s.text.size(); at = end + 1) {
        end = std::min(s.text.find('\n', at), s.text.size());
        std::string line = s.text.substr(at, end - at);
        int scale = std::min(7, 288 / TextWidth(line.c_str(), 1));
        // Adds a gap of two blocks, in the scale of the line before, except ahead of the first
        // line. The drawing loop below moves on by the same kGlyphRows + 2 blocks; the two must
        // agree or the words are no longer centred.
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
    // Two opposite corners of the box in its resting pose, before any swing.
    V lo, hi;
    V pivot;      // swings about x through this point
    float swing;  // radians at full stride (sign: forward or back)
    // The part's rectangle in the texture, one quarter of it, matching the quarters that
    // BoxFigureTexture paints: 0.5 to 1 both ways is the jeans.
    float u0, v0, u1, v1;
};

// The order is fixed by the names in BoxFigureAse, which are matched by index, and the low-detail
// figure borrows the first two entries as its legs. Each arm has the opposite sign to the leg on
// its side, so the figure walks with arms and legs crossing.
const Part kParts[] = {
    {{-25, -90, -10}, {-5, -10, 10}, {0, -10, 0}, 0.5f, 0.5f, 0.5f, 1, 1},    // left leg
    {{5, -90, -10}, {25, -10, 10}, {0, -10, 0}, -0.5f, 0.5f, 0.5f, 1, 1},     // right leg
    {{-30, -10, -15}, {30, 50, 15}, {0, 0, 0}, 0, 0, 0, 0.5f, 0.5f},           // torso
    {{-15, 50, -15}, {15, 80, 15}, {0, 0, 0}, 0, 0.5f, 0, 1, 0.5f},            // head
    {{-42, -5, -8}, {-30, 45, 8}, {0, 45, 0}, -0.6f, 0, 0.5f, 0.5f, 1},       // left arm
    {{30, -5, -8}, {42, 45, 8}, {0, 45, 0}, 0.6f, 0, 0.5f, 0.5f, 1},          // right arm
};

// Turns a point about the x axis through the pivot; x is untouched. A positive angle carries what
// hangs below the pivot toward -z: a foot 80 below it, at 0.5 radians, moves to about 70 below and
// 38 back.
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
    // These columns lie in the top right quarter, the one the head's box is mapped to.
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
    // Eight frames with a step of 4 span 0 to 28, and a single frame gives 0 to 0. The spacing
    // passed to add_object below, step * ticks = 640, must stay in line with this.
    w.scene(0, (frames - 1) * step, 30, ticks);
    const char* names[] = {"leftleg", "rightleg", "torso", "head", "leftarm", "rightarm"};
    // `count` may be at most 6, the number of names. In the low-detail figure the third part goes
    // out as "torso" although it stands for the head as well.
    for (size_t p = 0; p < count; ++p) {
        const Part& part = parts[p];
        AseMesh m;
        m.add_box(part.lo, part.hi, 0, part.u0, part.v0, part.u1, part.v1);
        std::vector<std::vector<V>> anim;
        // With one frame the loop is skipped and the empty animation leaves a still figure.
        // Otherwise the phase is k / frames, which never reaches the full turn: of 8 frames, 2 and
        // 6 are the widest strides, and after frame 7 the cycle goes on at frame 0 without showing
        // one pose twice.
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
    // All four sequences are drawn with the same texture coordinates, so one picture serves both
    // levels of detail. The low figure has the same frame counts as the high one, 8 walking and 1
    // standing.
    return WriteFile(out / "ASE" / "boxman.ase", BoxFigureAse(kParts, std::size(kParts), 8), error) &&
           WriteFile(out / "ASE" / "boxmanstand.ase", BoxFigureAse(kParts, std::size(kParts), 1), error) &&
           WriteFile(out / "ASE" / "boxmanlow.ase", BoxFigureAse(kLowParts, std::size(kLowParts), 8), error) &&
           WriteFile(out / "ASE" / "boxmanlowstand.ase", BoxFigureAse(kLowParts, std::size(kLowParts), 1), error) &&
           WriteFile(out / "png" / "boxman.png", BoxFigureTexture()->encode_png(), error);
}
}  // namespace

// The table of the font's picture ids: which id shows which character in which font. MakeAlpha
// builds its pictures from it and fails if an id occurs twice, so check the ranges before adding
// to it; 45 and 72 to 81 are still unused.
std::vector<GlyphId> GlyphIds()
{
    std::vector<GlyphId> g;
    for (int i = 0; i < 10; ++i)
        g.push_back({82 + i, char('0' + i), 1});
    for (int i = 0; i < 26; ++i)
        g.push_back({92 + i, char('A' + i), 1});
    g.push_back({130, ' ', 1});
    // Indexed by the digit, the value being its picture id: in the medium font '1' is 8, '2' is 7
    // and '9' is 9. The ids run backwards in places, so they cannot be computed as base plus digit
    // the way the small font's are.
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

// The id is both the canvas's number in splash.omt and what SplashPicture goes by to choose the
// scenery, with anything other than 3 and 0 getting the loading one. A newline in the text starts
// a new line on the screen.
std::vector<SplashScreen> SplashScreens()
{
    return {{3, "title", "TOBIN\nPROXIUM", Argb(255, 255, 210, 60)},
            {0, "demo", "A DEMO\nOF OUR OWN", Argb(255, 235, 255, 235)},
            {1, "loading", "LOADING\nLEVEL", Argb(255, 255, 236, 200)}};
}

// Lists paths relative to the output folder without touching the disk. Nothing ties the fixed
// names to the steps of Generate, so a step that writes a new file needs an entry here or in the
// list of its own module.
std::vector<std::string> OutputFiles()
{
    std::vector<std::string> files = {
            "alpha.omt", "fontsmall.png", "omt/icons.omt", "omt/permanenticons.omt", "omt/retainedsprites.omt", "omt/SoundEffects.omt",
            "omt/splash.omt", "omt/hud.omt", "omt/sprites.omt",
            "omt/level5a.omt", "omt/level1.omt", "omt/level1a.omt", "omt/level1b.omt",
            "omt/bluesky3.omt", "omt/dusksky.omt", "omt/nightsky.omt",
            "ASE/boxman.ase", "ASE/boxmanstand.ase", "ASE/boxmanlow.ase", "ASE/boxmanlowstand.ase", "png/boxman.png",
            "gam/level5a.gam", "gam/level1b.gam", "gam/level1a.gam", "gam/level1.gam",
            "NewGame.tsk", kGadgetTrialSlotFile};
    for (const std::string& f : PlayerFigureFiles())
        files.push_back(f);
    for (const std::string& f : CutSceneFiles())
        files.push_back(f);
    for (const std::string& f : CharacterFiles())
        files.push_back(f);
    for (const std::string& f : PickupModelFiles())
        files.push_back(f);
    for (const std::string& f : GadgetDataFiles())
        files.push_back(f);
    for (const std::string& f : EnemyDataFiles())
        files.push_back(f);
    for (const std::string& f : DogDataFiles())
        files.push_back(f);
    for (const std::string& f : RaceDataFiles())
        files.push_back(f);
    for (const std::string& f : VehicleDataFiles())
        files.push_back(f);
    for (const std::string& f : PropsDataFiles())
        files.push_back(f);
    for (const std::string& f : DoorsDataFiles())
        files.push_back(f);
    for (const std::string& f : SwitchesDataFiles())
        files.push_back(f);
    for (const std::string& f : EffectDataFiles())
        files.push_back(f);
    for (const std::string& f : CreaturesDataFiles())
        files.push_back(f);
    for (const std::string& f : RideDataFiles())
        files.push_back(f);
    for (const std::string& f : HazardsDataFiles())
        files.push_back(f);
    for (const std::string& f : FlightDataFiles())
        files.push_back(f);
    for (const std::string& f : MachinesDataFiles())
        files.push_back(f);
    for (const std::string& f : ChapterTwoFiles())
        files.push_back(f);
    for (const std::string& f : ExtrasDataFiles())
        files.push_back(f);
    for (const std::string& f : TownsfolkDataFiles())
        files.push_back(f);
    return files;
}

// Runs every step in turn. The first one to return false ends the chain, with its message in
// `error`, and files already written are left in place, so after a failure the folder holds a
// partial set.
bool Generate(const std::string& outDir, const std::string& srcDir, std::ostream& log, std::string* error)
{
    fs::path out(outDir), src(srcDir);
    std::error_code ec;
    // Errors are ignored here, as in WriteFile: if a folder cannot be made, the first step that
    // writes into it fails and says so.
    fs::create_directories(out / "omt", ec);
    fs::create_directories(src, ec);
    return MakeAlpha(out, log, error) && MakeEditorFont(outDir, error) && MakeIcons(out, log, error) && MakeSounds(out, log, error) &&
           MakeSprites(out, log, error) &&
           MakeSplash(out, log, error) && MakeHud(outDir, log, error) &&
           MakeLevel5a(out, src, log, error) && MakeLevel1(out, src, log, error) && MakeLevel1a(out, src, log, error) &&
           MakeLevel1b(out, src, log, error) &&
           MakeBlueSky(out, src, log, error) && MakeDuskSky(out, src, log, error) && MakeNightSky(out, src, log, error) &&
           MakeBoxFigure(out, error) && MakePlayerFigure(out, error) && MakeGadgetData(out, error) && MakeEnemyData(out, error) && MakeCutSceneData(out, log, error) &&
           MakeDogData(out, error) && MakePropsData(out, src, log, error) && MakeDoorsData(out, error) && MakeSwitchesData(out, error) && MakeEffectData(out, error) &&
           MakeRaceData(out, src, log, error) && MakeVehicleData(out, src, log, error) && MakeCreaturesData(out, error) && MakeRideData(out, error) &&
           MakeHazardsData(out, src, log, error) &&
           MakeFlightData(out, src, log, error) &&
           MakeMachinesData(out, src, log, error) && MakeExtrasData(out, error) && MakeTownsfolkData(out, error) &&
           MakeCharacterData(out, log, error) && WriteDemoLevels(outDir, log, error) &&
           WriteDemoTaskFile(outDir, log, error) && WriteGadgetTrialSlot(outDir, log, error) &&
           WriteRaceSlot(outDir, log, error) && WriteChapterTwoSlot(outDir, log, error);
}

// Returns 0 on success, 1 when a step failed and 2 for a wrong number of arguments, before
// anything has been written.
int Main(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    if (argc < 2 || argc > 3) {
        err << "usage: mkdemo OUTDIR [SRCDIR]\n";
        return 2;
    }
    // Without SRCDIR the sources go beside the output folder: "build/demo" gives "build/demo-src",
    // and a bare "demo" gives "demo-src" in the current folder. With a slash at the end,
    // "build/demo/" has "build/demo" as its parent, so the sources land inside the output folder.
    std::string src = argc == 3 ? argv[2] : (fs::path(argv[1]).parent_path() / "demo-src").string();
    std::string error;
    if (!Generate(argv[1], src, out, &error)) {
        err << "mkdemo: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace mkdemo
