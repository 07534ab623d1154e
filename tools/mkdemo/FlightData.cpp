/*
 * Builds the meshes, textures, sounds and level objects of the demo's flying and riding. Most
 * meshes are boxes that pick one quarter of a four-colour texture, so a texture's colour order and
 * the quarter numbers in the mesh belong together. MakeFlightData writes the held rocket and flame
 * models, then the camel's and the sea's databases through PackDb, with sources under src and
 * results under out. The sailboat, the sail's texture and the sounds are handed to the caller
 * instead, through a shape list, a canvas and a sound writer. The last functions describe objects
 * placed in the levels, which refer to one another by tag.
 */
#include "tools/mkdemo/FlightData.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "tools/mkdemo/FigureKit.h"
#include "tools/mkdemo/PackKit.h"
#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;
using V = OMedia3DVector;

constexpr int kSize = 64;
constexpr float kTau = 2 * std::numbers::pi_v<float>;

/// A texture of four flat colours in quarters (0 top left, 1 top right, 2 bottom left, 3 bottom right).
omt_Ref<OMediaCanvas> Quarters(const uint32_t (&rgb)[4], uint32_t seed)
{
    return Paint(kSize, [rgb, seed](int x, int y) {
        // The right half adds 1 and the bottom half 2: pixel (40, 10) takes colour 1 and pixel
        // (10, 40) colour 2.
        const uint32_t c = rgb[(y >= kSize / 2 ? 2 : 0) + (x >= kSize / 2 ? 1 : 0)];
        // A grain of -5 to 5, the same for red, green and blue so that it changes brightness
        // rather than tint; the clamp keeps channels near 0 or 255 in range.
        const int n = int(Hash(uint32_t(x), uint32_t(y), seed) % 11) - 5;
        auto ch = [n](uint32_t v) { return std::clamp(int(v) + n, 0, 255); };
        return Argb(255, ch(c >> 16 & 255), ch(c >> 8 & 255), ch(c & 255));
    });
}

/// A box coloured by one quarter of a four-colour texture of material `mtl`.
void Box(AseMesh& m, V lo, V hi, int quarter, int mtl = 0)
{
    // Takes a window inside the quarter, 0.05 or more clear of its edges, so that texture
    // filtering does not mix in a neighbour's colour. Quarter 0 gives u and v from 0.1 to 0.4,
    // quarter 3 from 0.6 to 0.9.
    const float u0 = (float(quarter % 2) + 0.2f) / 2, v0 = (float(quarter / 2) + 0.2f) / 2;
    m.add_box(lo, hi, mtl, u0, v0, u0 + 0.3f, v0 + 0.3f);
}

// ---- the rocket: a red and white box with its nose along +z, three fins and a seat on top

enum { kWhite, kRed, kDark, kGlass };
// In the order of the enum above, whose values serve as quarter numbers; reordering one without
// the other swaps the colours of the parts.
constexpr uint32_t kRocketColours[4] = {0xf2f2f2, 0xd52020, 0x303038, 0x80c0f0};

AseMesh Rocket()
{
    AseMesh m;
    Box(m, {-30, -30, -90, 1}, {30, 30, 70, 1}, kWhite);   // body
    // Reaches x 31 against the body's 30, so the stripe shows on both sides without sharing their
    // plane.
    Box(m, {-31, -12, -90, 1}, {31, 12, 70, 1}, kRed);     // a stripe along it
    Box(m, {-22, -22, 70, 1}, {22, 22, 110, 1}, kRed);     // nose
    Box(m, {-10, -10, 110, 1}, {10, 10, 135, 1}, kRed);    // tip
    Box(m, {-75, -5, -95, 1}, {-30, 5, -45, 1}, kRed);     // left fin
    Box(m, {30, -5, -95, 1}, {75, 5, -45, 1}, kRed);       // right fin
    Box(m, {-5, 30, -95, 1}, {5, 75, -45, 1}, kRed);       // top fin
    Box(m, {-26, 30, -30, 1}, {26, 42, 30, 1}, kDark);     // seat
    Box(m, {-24, 30, 30, 1}, {24, 60, 36, 1}, kGlass);     // windscreen
    // Ends at z -100 with a half width of 20. The flame starts at that z with a radius of 18, so
    // the two have to move together.
    Box(m, {-20, -20, -100, 1}, {20, 20, -90, 1}, kDark);  // nozzle
    return m;
}

/// A cone from the nozzle back to a point, eight sides, in the jetpack flame's texture ("fire.png").
AseMesh Flame()
{
    AseMesh m;
    const V tip(0, 0, -260);
    for (int i = 0; i < 8; ++i) {
        const float a0 = kTau * float(i) / 8, a1 = kTau * float(i + 1) / 8;
        const V p0(18 * std::cos(a0), 18 * std::sin(a0), -100), p1(18 * std::cos(a1), 18 * std::sin(a1), -100);
        // Two corners fall on the tip, which makes the quad a triangle. The second quad takes the
        // same corners in reverse order, so the cone also shows from the inside when back faces
        // are culled.
        m.add_quad(p0, p1, tip, tip, 0, 0.1f, 0.1f, 0.9f, 0.9f);
        m.add_quad(tip, tip, p1, p0, 0, 0.1f, 0.1f, 0.9f, 0.9f);
    }
    return m;
}

// ---- the camel, facing +z: body, two humps, neck and head, four legs

enum { kSand, kDarkSand, kHoof, kEye };
constexpr uint32_t kCamelColours[4] = {0xd8b878, 0xb89458, 0x5a4028, 0x101010};

AseMesh Camel()
{
    AseMesh m;
    // Matches material 1 in the manifest lines that MakeFlightData passes for the camel.
    constexpr int kMtl = 1;
    Box(m, {-70, 220, -180, 1}, {70, 360, 180, 1}, kSand, kMtl);              // body
    Box(m, {-50, 360, -140, 1}, {50, 440, -40, 1}, kDarkSand, kMtl);          // back hump
    Box(m, {-50, 360, 40, 1}, {50, 450, 140, 1}, kDarkSand, kMtl);            // front hump
    Box(m, {-30, 300, 170, 1}, {30, 520, 230, 1}, kSand, kMtl);               // neck
    Box(m, {-35, 500, 200, 1}, {35, 560, 330, 1}, kSand, kMtl);               // head
    // One box makes both eyes: it is 76 wide through a head of 70, so 3 units stick out on either
    // side.
    Box(m, {-38, 530, 280, 1}, {38, 545, 295, 1}, kEye, kMtl);                // eyes
    for (float x : {-50.0f, 50.0f})
        for (float z : {-140.0f, 140.0f}) {
            // The legs reach 10 units into the body, which starts at 220, so no gap shows at the
            // join. The hooves start at y 0, which puts the model's origin on the ground.
            Box(m, {x - 18, 20, z - 18, 1}, {x + 18, 230, z + 18, 1}, kSand, kMtl);  // leg
            Box(m, {x - 22, 0, z - 22, 1}, {x + 22, 20, z + 22, 1}, kHoof, kMtl);     // hoof
        }
    return m;
}

// ---- the sailboat: a brown hull, a grey mast, a white sail (the props' quarters, and the sail's own)

AseMesh Sailboat()
{
    AseMesh m;
    constexpr int kProps = 1;  // green, grey, brown, dark green
    Box(m, {-60, 0, -160, 1}, {60, 60, 160, 1}, 2, kProps);      // hull
    Box(m, {-40, 0, 160, 1}, {40, 55, 220, 1}, 2, kProps);       // bow
    Box(m, {-62, 50, -162, 1}, {62, 62, 162, 1}, 3, kProps);     // gunwale
    Box(m, {-6, 60, -10, 1}, {6, 520, 2, 1}, 1, kProps);         // mast
    // The sail's texture is nearly even, so the quarter number hardly matters here. The sail lies
    // behind the mast and the jib before it, with a gap of 2 on either side.
    Box(m, {-4, 120, -150, 1}, {4, 500, -12, 1}, 0, kSailMaterial);  // sail
    Box(m, {-4, 120, 4, 1}, {4, 400, 120, 1}, 0, kSailMaterial);     // jib
    return m;
}

// ---- the sea: a start pad on posts over deep water, the sea bed far below, cliffs round it

bool PackDb(const std::string& name, const std::string& manifestItems, const std::vector<std::pair<std::string, omt_Ref<OMediaCanvas>>>& textures,
            const std::vector<std::pair<std::string, AseMesh>>& shapes, const fs::path& out, const fs::path& src,
            std::ostream& log, std::string* error)
{
    // The sources go into this folder before PackManifest runs, since the manifest names files in
    // it. A failed write returns at once and leaves the files written so far.
    const fs::path dir = src / name;
    std::string manifest = "# demo " + name + "\noutput " + name + ".omt\n";
    for (const auto& [file, canvas] : textures)
        if (!WriteBytes(dir / file, canvas->encode_png(), error))
            return false;
    manifest += manifestItems;
    // A shape's place in the list is the number passed for it: pad 0, seabed 1, cliffs 2 for the
    // sea. Reordering a caller's list changes those numbers.
    for (size_t i = 0; i < shapes.size(); ++i)
        if (!WriteStillShape(dir, int(i), shapes[i].first, shapes[i].second, manifest, error))
            return false;
    return PackManifest(dir, manifest, out / "omt" / (name + ".omt"), log, error);
}

bool MakeSea(const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    AseMesh pad;
    // The top lies at y 0, just below the start objects at y 10. Material 140 here and 56 for the
    // bed and cliffs have to match the material lines in items.
    TiledBox(pad, {-400, -60, -400, 1}, {400, 0, 400, 1}, 140, 400);
    AseMesh bed;
    Ground(bed, -6000, -6000, 6000, 6000, kSeaFloorY, kSeaFloorY, 56);
    AseMesh cliffs;
    for (V side : {V(0, 0, 1), V(0, 0, -1), V(1, 0, 0), V(-1, 0, 0)}) {
        // For the side (0, 0, 1), along is (1, 0, 0) and rim (0, 0, 6000), so the wall runs from x
        // -6000 to 6000 at z 6000, from y 1500 down to -2500. The walls meet at the corners of the
        // bed, and the last argument, the negated side, points back to the middle.
        const V along(side.z, 0, -side.x), rim = side * 6000;
        TiledQuad(cliffs, rim - along * 6000 + V(0, 1500, 0), rim + along * 6000 + V(0, 1500, 0),
                  rim + along * 6000 + V(0, kSeaFloorY, 0), rim - along * 6000 + V(0, kSeaFloorY, 0), 56, 1000,
                  V(0, 0, 0) - side);
    }
    const std::string items =
        "canvas 940 planks tex/planks.png\ncanvas 920 rock tex/rock.png\n"
        "material 140 planks texture=940\nmaterial 56 rock texture=920\n"
        "material 7 fogcolor color=1,0.05,0.2,0.45\nmaterial 8 fogcoloralt color=1,0.02,0.08,0.2\n";
    return PackDb("level4c", items,
                  {{"tex/planks.png", Tile(64, 130, 90, 50, 10, 8, 6)}, {"tex/rock.png", Tile(64, 70, 90, 100, 22, 41)}},
                  {{"pad", pad}, {"seabed", bed}, {"cliffs", cliffs}}, out, src, log, error);
}


// Pairs an output path with a function that makes its bytes. MakeFlightData writes from this list
// and FlightDataFiles takes names from it, so a new entry reaches both. Building the list makes no
// mesh or picture by itself.
std::vector<ModelFile> ModelFiles()
{
    return {
        {"ASE/Vantor.ase", [] { return HeldAse("vantor", Rocket()); }},
        {"png/vantor.png", [] { return Quarters(kRocketColours, 301)->encode_png(); }},
        {"ASE/firevantor.ase", [] { return HeldAse("firevantor", Flame()); }},
    };
}

// Calls wave with the sample's index, the total count and a noise state that carries over from one
// sample to the next. The result is clipped to -1 to 1 before scaling, so 1.1 gives 26000;
// unclipped, values above about 1.26 would not fit in 16 bits.
std::vector<int16_t> Synth(int frames, const std::function<float(int, int, uint32_t&)>& wave)
{
    std::vector<int16_t> s(static_cast<size_t>(frames));
    // A fixed start gives the same noise in each run, so the sounds can be reproduced.
    uint32_t state = 12345;
    for (int i = 0; i < frames; ++i)
        s[size_t(i)] = int16_t(std::clamp(wave(i, frames, state), -1.0f, 1.0f) * 26000);
    return s;
}
float Noise(uint32_t& state)
{
    // Relies on unsigned arithmetic wrapping at 32 bits. The low 8 bits, the least random in such
    // a generator, are dropped; the other 24 divided by 2 to the 23, less 1, run from -1 to just
    // under 1.
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1 << 23) - 1.0f;
}
}  // namespace

void AddFlightSounds(OMediaOmtWriter& w)
{
    struct Item {
        int id;
        const char* name;
        int frames;
        std::function<float(int, int, uint32_t&)> wave;
    };
    // The crash and the hits fade over their own length n: the crash ends at about 0.018 of its
    // starting strength, the missile hit at 0.007, the mine hit at 0.05. The 11025 in the sines is
    // the sample rate and has to agree with the one given to set_samples16.
    const Item items[] = {
        // Loops: a whole number of cycles, so they join without a click.
        {195, "rocketcoast", 11025, [](int i, int, uint32_t& s) { return 0.3f * std::sin(kTau * 110 * float(i) / 11025) + 0.1f * Noise(s); }},
        {196, "rocketthrust", 11025, [](int i, int, uint32_t& s) { return 0.35f * std::sin(kTau * 180 * float(i) / 11025) + 0.35f * Noise(s); }},
        {197, "rocketcrash", 6000, [](int i, int n, uint32_t& s) { return Noise(s) * std::exp(-4.0f * float(i) / float(n)); }},
        {202, "missilehit", 5000,
         [](int i, int n, uint32_t& s) { return (0.6f * Noise(s) + 0.4f * std::sin(kTau * 90 * float(i) / 11025)) * std::exp(-5.0f * float(i) / float(n)); }},
        {203, "minehit", 8000,
         [](int i, int n, uint32_t& s) { return (0.8f * Noise(s) + 0.3f * std::sin(kTau * 55 * float(i) / 11025)) * std::exp(-3.0f * float(i) / float(n)); }},
        {209, "camelplod", 11025,
         [](int i, int, uint32_t& s) {
             // The 11025 samples hold exactly two beats, and e to the -12 leaves a step
             // practically silent at its end, so the loop joins where a new step begins.
             const float beat = std::fmod(float(i), 5512.5f) / 5512.5f;  // two steps a second
             return Noise(s) * 0.5f * std::exp(-12.0f * beat);
         }},
    };
    for (const Item& it : items) {
        OMediaSound s;
        s.set_samples16(Synth(it.frames, it.wave), 11025);
        w.add_sound(it.id, it.name, s);
    }
}

void AddFlightShapes(std::vector<std::pair<int, std::pair<const char*, AseMesh>>>& shapes)
{
    // The mesh uses materials 1 and 2, so the database that takes this list needs both.
    shapes.push_back({kSailboatShape, {"sailboat", Sailboat()}});
}

omt_Ref<OMediaCanvas> SailTexture()
{
    return Paint(kSize, [](int x, int y) {
        // n runs from -3 to 3 and n / 2 rounds toward zero, so red and green stay within 245 to
        // 247 and blue within 237 to 243: a slightly warm white that needs no clamp.
        const int n = int(Hash(uint32_t(x), uint32_t(y), 303) % 7) - 3;
        return Argb(255, 246 + n / 2, 246 + n / 2, 240 + n);
    });
}

bool MakeFlightData(const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    // The steps run in order and stop at the first failure, so the sea is not built when the camel
    // fails.
    if (!WriteModelFiles(out, ModelFiles(), error))
        return false;
    const std::string camelItems = "canvas 1 camel tex/camel.png\nmaterial 1 camel texture=1\n";
    return PackDb("camel", camelItems, {{"tex/camel.png", Quarters(kCamelColours, 302)}}, {{"camel", Camel()}}, out,
                  src, log, error) &&
           MakeSea(out, src, log, error);
}

std::vector<std::string> FlightDataFiles()
{
    // The level file carries the name given in SeaLevel, and the two databases the names passed to
    // PackDb; a rename has to be made in both places.
    std::vector<std::string> files = {"omt/camel.omt", "omt/level4c.omt", "gam/level4c.gam"};
    AddModelFileNames(ModelFiles(), files);
    return files;
}

std::vector<DemoObject> LabFlight()
{
    return {{"3PIC", "BARRELROLL", kLabBarrelRoll.x, kLabBarrelRoll.y, kLabBarrelRoll.z, {{"SpriteIndex", "8"}}}};
}

// The patrol points form loops by tag, A to B and back. The camel has AIState 3 from the start;
// the boat has no AIState of her own, and the trigger names her as its target with state 3. She
// lies at BOATA, so her first goal is BOATB.
std::vector<DemoObject> HubFlightRides()
{
    auto at = [](const char* code, const char* tag, FlightPlace p, std::vector<DemoProperty> props = {}) {
        return DemoObject{code, tag, p.x, p.y, p.z, std::move(props)};
    };
    return {
        at("3CML", "CAMEL1", kHubCamelStop, {{"AIState", "3"}, {"PatrolPoint", "CAMELA"}}),
        at("3PAT", "CAMELA", kHubCamelStop, {{"NextPatrolPoint", "CAMELB"}}),
        at("3PAT", "CAMELB", kHubCamelTurn, {{"NextPatrolPoint", "CAMELA"}}),
        at("3SAI", "SAILBOAT1", kHubBoatFrom, {{"PatrolPoint", "BOATB"}}),
        at("3PAT", "BOATA", kHubBoatFrom, {{"NextPatrolPoint", "BOATB"}}),
        at("3PAT", "BOATB", kHubBoatTo, {{"NextPatrolPoint", "BOATA"}}),
        // Walking onto the bank by the moorings sets her sailing.
        at("3AIT", "BOATSTART", kHubBoatTrigger,
           {{"ActivateBy", "TOB1"}, {"TouchActivated", "1"}, {"AITarget", "SAILBOAT1"}, {"AIState", "3"}, {"Radius", "200"}}),
    };
}

DemoLevel SeaLevel()
{
    // The player starts over the pad, which ends at z 400, so the sub at z 600 floats 200 beyond
    // its edge. The lamp's range of 30000 covers the whole bed, whose farthest corner is about
    // 9700 away.
    return {"level4c.gam", "LV4C",
            {{"STRT", "START1", 0, 10, 0, {}},
             {"3TOB", "TOB1", 0, 10, 0, {{"StartPoint", "START1"}}},
             {"3LIG", "LAMP1", 0, 1500, -500, {{"LightRange", "30000"}}},
             {"3SUB", "SUB1", kSeaSub.x, kSeaSub.y, kSeaSub.z, {}}}};
}

}  // namespace mkdemo
