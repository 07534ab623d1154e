/*
 * Generates a cave level of hazards: models, textures, sprites, sounds and shapes computed from
 * formulas, plus the object list. MakeHazardsData writes the loose model files and packs the
 * cave's floor and walls, while the AddHazard functions put their content into writers or lists
 * that the caller owns. ModelFiles is the table behind both writing and listing the loose files.
 * HazardsLevel and HubHazardsObjects place the objects and link the cave and the hub through
 * start-point tags.
 */
#include "tools/mkdemo/HazardsData.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "tools/mkdemo/AseWriter.h"
#include "tools/mkdemo/FigureKit.h"
#include "tools/mkdemo/PackKit.h"
#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;
using V = OMedia3DVector;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalf = 2000;  // the cave's walls
constexpr float kWallHeight = 900;
constexpr int kRate = 11025;
// SparkTexture spaces its bolts for this width, around 12, 32 and 52 pixels.
constexpr int kSize = 64;

// ---- pictures

// A dark sphere with spikes; frame 9 lit red; frames 1..8 a growing orange blast.
omt_Ref<OMediaCanvas> MineFrame(int frame)
{
    return Paint(kSize, [frame](int x, int y) {
        const float u = (float(x) + 0.5f) / (kSize / 2.0f) - 1, v = (float(y) + 0.5f) / (kSize / 2.0f) - 1;
        const float r = std::hypot(u, v);
        if (frame >= 1 && frame <= 8) {
            // The radius grows from 0.39 in frame 1 to 1.02 in frame 8, where the blast just fills
            // the picture's width.
            const float reach = 0.3f + 0.09f * float(frame);
            if (r > reach)
                return 0u;
            // Heat falls from 1 at the centre to 0 at the rim; alpha is about 102 at the rim and
            // full once heat reaches 0.6.
            const float heat = 1 - r / reach;
            return Argb(int(255 * std::min(1.0f, 0.4f + heat)), 255, int(120 + 130 * heat), int(40 * heat));
        }
        const float a = std::atan2(v, u);
        // The sine peaks in size eight times a turn, at 22.5 degrees and every 45 after that,
        // giving eight spikes from the body's edge at 0.55 out to 0.8.
        const bool spike = r < 0.8f && std::fabs(std::sin(a * 4)) > 0.93f;
        if (r > 0.55f && !spike)
            return 0u;
        if (frame == 9)
            return r < 0.3f ? Argb(255, 255, 40, 30) : Argb(255, 150, 20, 20);
        return r < 0.2f ? Argb(255, 255, 200, 60) : Argb(255, 50, 50, 58);
    });
}

// Blue-white lightning on black: each frame its own jagged bolts.
omt_Ref<OMediaCanvas> SparkTexture(uint32_t seed)
{
    return Paint(kSize, [seed](int x, int y) {
        for (uint32_t b = 0; b < 3; ++b) {
            // The integer division y / 6 holds an offset for six rows and then lets it jump, which
            // makes the bolt jagged. Offsets run from -6 to 5, so the first bolt stays between 6
            // and 17 and the second between 26 and 37, and they never cross.
            const float cx = 12 + 20 * float(b) + float(Hash(uint32_t(y / 6), b, seed) % 12) - 6;
            if (std::fabs(float(x) - cx) < 2.0f)
                return Argb(255, 220, 235, 255);
            if (std::fabs(float(x) - cx) < 5.0f)
                return Argb(255, 80, 120, 255);
        }
        return Argb(255, 10, 10, 30);
    });
}

omt_Ref<OMediaCanvas> Flat(int r, int g, int b, uint32_t seed) { return Tile(kSize, r, g, b, 14, seed); }

// ---- models (the game's axes: y up)

// The coil: a grey base, a column and a wide copper torus of boxes on top, 420 high.
std::string TeslaAse()
{
    AseMesh m;
    m.add_box({-70, 0, -70, 1}, {70, 40, 70, 1}, 0);
    m.add_box({-22, 40, -22, 1}, {22, 330, 22, 1}, 0);
    // Boxes 56 wide sit about 54 apart on the circle of radius 70, so they overlap into a closed
    // ring.
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) / 8 * 2 * kPi;
        const float cx = 70 * std::cos(a), cz = 70 * std::sin(a);
        m.add_box({cx - 28, 330, cz - 28, 1}, {cx + 28, 420, cz + 28, 1}, 0);
    }
    return HeldAse("tesla", m);
}

// The power line: two poles and a sagging wire between them, sparking along its length.
std::string PowerLineAse()
{
    AseMesh m;
    m.add_box({-410, 0, -10, 1}, {-390, 420, 10, 1}, 0);
    m.add_box({390, 0, -10, 1}, {410, 420, 10, 1}, 0);
    for (int k = 0; k < 8; ++k) {
        const float x0 = -400 + 100 * float(k), x1 = x0 + 100;
        // Sampling at the middle of a segment keeps the sag symmetric: about 12 for the first and
        // last, 59 for the two in the middle.
        const float sag = 60 * std::sin(kPi * (float(k) + 0.5f) / 8);
        m.add_box({x0, 380 - sag, -8, 1}, {x1, 400 - sag, 8, 1}, 0);
    }
    return HeldAse("powerline", m);
}

// The fan: a red hub and four yellow blades in its x-y plane, which the fan turns about z, in a
// grey ring of eight bars that turns with them.
std::string FanAse()
{
    AseMesh m;
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) / 8 * 2 * kPi;
        const float cx = 215 * std::cos(a), cy = 215 * std::sin(a);
        m.add_box({cx - 30, cy - 30, -10, 1}, {cx + 30, cy + 30, 10, 1}, 0, 0.5f, 0.5f, 1, 1);
    }
    m.add_box({-30, -30, -30, 1}, {30, 30, 30, 1}, 0, 0.5f, 0, 1, 0.5f);      // hub
    // The blades end at 200 and the ring's bars on the axes begin at 185, so each blade runs into
    // a bar.
    m.add_box({-20, 30, -6, 1}, {20, 200, 6, 1}, 0, 0, 0, 0.5f, 0.5f);        // blades
    m.add_box({-20, -200, -6, 1}, {20, -30, 6, 1}, 0, 0, 0, 0.5f, 0.5f);
    m.add_box({30, -20, -6, 1}, {200, 20, 6, 1}, 0, 0, 0, 0.5f, 0.5f);
    m.add_box({-200, -20, -6, 1}, {-30, 20, 6, 1}, 0, 0, 0, 0.5f, 0.5f);
    return HeldAse("fan", m);
}

// The valve: a pipe out of the ground with a red hand wheel on top.
std::string ValveAse()
{
    AseMesh m;
    // The last four arguments choose a texture rectangle: the left half for the pipe, the right
    // for the wheel's two crossed bars. The split at 0.5 must match the one in HalfAndHalf.
    m.add_box({-25, 0, -25, 1}, {25, 140, 25, 1}, 0, 0, 0, 0.5f, 1);
    m.add_box({-80, 140, -8, 1}, {80, 160, 8, 1}, 0, 0.5f, 0, 1, 1);
    m.add_box({-8, 140, -80, 1}, {8, 160, 80, 1}, 0, 0.5f, 0, 1, 1);
    return HeldAse("valve", m);
}

// The missile: a slim body with fins along +z.
std::string MissileAse()
{
    AseMesh m;
    m.add_box({-10, -10, -60, 1}, {10, 10, 60, 1}, 0);
    m.add_box({-30, -2, -60, 1}, {30, 2, -30, 1}, 0);
    return HeldAse("missile", m);
}

omt_Ref<OMediaCanvas> HalfAndHalf(uint32_t left, uint32_t right)
{
    return Paint(kSize, [left, right](int x, int) { return x < kSize / 2 ? left : right; });
}

// ---- sounds

std::vector<int16_t> Hum(float seconds)
{
    // One second holds 100 and 300 whole cycles, so a one-second hum ends where it would begin
    // again. The sum stays under 0.8 * 12000 = 9600, well inside int16_t.
    std::vector<int16_t> s(size_t(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        s[i] = int16_t((0.5f * std::sin(2 * kPi * 100 * t) + 0.3f * std::sin(2 * kPi * 300 * t)) * 12000);
    }
    return s;
}

std::vector<int16_t> Noise(float seconds, float decay, uint32_t seed, float low)
{
    std::vector<int16_t> s(size_t(seconds * kRate));
    uint32_t n = seed;
    float last = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Unsigned arithmetic wraps, so a seed gives the same sequence on each run. The shift
        // keeps the upper 24 bits, which a float holds exactly.
        n = n * 1664525u + 1013904223u;
        const float white = float(n >> 8) / float(1 << 23) - 1.0f;
        // A one-pole low-pass: 0 leaves the noise raw, 0.7 dulls it. For low between 0 and 1 this
        // is a weighted mean, so last stays within -1..1 and the scaled sample fits int16_t.
        last = low * last + (1 - low) * white;
        // Decay is measured over the whole sound, not per second: a decay of 2 ends near 0.14,
        // whatever the length.
        s[i] = int16_t(last * std::exp(-decay * float(i) / float(s.size())) * 26000);
    }
    return s;
}

std::vector<ModelFile> ModelFiles()
{
    // Holds functions instead of finished bytes, so building the table draws nothing.
    std::vector<ModelFile> files = {
        {"ASE/tesla.ase", TeslaAse},
        {"ASE/powerline.ase", PowerLineAse},
        {"ASE/powerlinestop.ase", PowerLineAse},
        {"png/powerline01.png", [] { return SparkTexture(3)->encode_png(); }},
        {"png/powerline02.png", [] { return SparkTexture(4)->encode_png(); }},
        {"ASE/fan.ase", FanAse},
        {"ASE/valve.ase", ValveAse},
        {"png/valve.png", [] { return HalfAndHalf(Argb(255, 120, 120, 128), Argb(255, 210, 30, 30))->encode_png(); }},
        {"ASE/missile.ase", MissileAse},
        {"png/missile.png", [] { return Flat(255, 160, 60, 7)->encode_png(); }},
    };
    for (uint32_t i = 0; i < 4; ++i) {
        static const char* const kNames[] = {"png/tesla0000.png", "png/tesla0001.png", "png/tesla0002.png",
                                             "png/tesla0003.png"};
        // Capturing i by value matters, because the function is called after the loop has ended.
        files.push_back({kNames[i], [i] { return SparkTexture(10 + i)->encode_png(); }});
    }
    return files;
}

DemoObject Point(const char* tag, float x, float y, float z, const char* next)
{
    return {"3PAT", tag, x, y, z, {{"NextPatrolPoint", next}}};
}
}  // namespace

void AddHazardSprites(OMediaOmtWriter& w)
{
    // Ids 88 to 97 keep MineFrame's order: 88 is the dark mine, 89 to 96 the blast and 97 the lit
    // mine.
    for (int i = 0; i < 10; ++i)
        w.add_canvas(88 + i, "mine" + std::to_string(i), *MineFrame(i));
}

void AddHazardSounds(OMediaOmtWriter& w)
{
    const struct {
        int32_t id;
        const char* name;
        std::vector<int16_t> samples;
    } sounds[] = {
        {176, "teslahum", Hum(1.0f)},
        {188, "valvehiss", Noise(0.8f, 2.0f, 188, 0.2f)},
        {201, "stalactitecrack", Noise(0.25f, 8.0f, 201, 0.0f)},
        {202, "stalactitecrash", Noise(0.9f, 5.0f, 202, 0.7f)},
    };
    for (const auto& s : sounds) {
        OMediaSound sound;
        sound.set_samples16(s.samples, kRate);
        w.add_sound(s.id, s.name, sound);
    }
}

void AddHazardCaveShapes(OMediaOmtWriter& w)
{
    OMediaCanvas stone(4, 4);
    stone.fill(Argb(255, 120, 105, 90));
    w.add_canvas(40, "cavestone", stone);
    OMediaCanvas steam(4, 4);
    steam.fill(Argb(255, 200, 215, 225));
    w.add_canvas(41, "geyserrock", steam);
    OMedia3DMaterial m;
    m.set_color({1, 1, 1, 1});
    w.add_material(40, "cavestone", m, 40);
    w.add_material(41, "geyserrock", m, 41);
    // A spike hanging from its origin, a mound with a vent, a lump of stone.
    AddBoxShape(w, 4, "stalactite", {-60, -320, -60, 1}, {60, 0, 60, 1}, 40);
    AddBoxShape(w, 8, "geyser", {-160, 0, -160, 1}, {160, 80, 160, 1}, 41);
    AddBoxShape(w, 10, "rock", {-35, -30, -35, 1}, {35, 30, 35, 1}, 40);
}

void AddHazardObjectShapes(std::vector<ObjectShape>& shapes)
{
    // The rocket: a grey body along +z with a dark green nose and brown fins.
    AseMesh m;
    // Body, nose and fins each take their own quarter of material 1's texture.
    m.add_box({-30, -30, -120, 1}, {30, 30, 100, 1}, 1, 0.5f, 0, 1, 0.5f);
    m.add_box({-20, -20, 100, 1}, {20, 20, 160, 1}, 1, 0.5f, 0.5f, 1, 1);
    m.add_box({-80, -4, -120, 1}, {80, 4, -60, 1}, 1, 0, 0.5f, 0.5f, 1);
    m.add_box({-4, -80, -120, 1}, {4, 80, -60, 1}, 1, 0, 0.5f, 0.5f, 1);
    shapes.push_back({15, {"rocket", std::move(m)}});
}

bool MakeHazardsData(const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    if (!WriteModelFiles(out, ModelFiles(), error))
        return false;
    // The cave: a stone floor inside four high walls.
    const fs::path dir = src / "level3b";
    std::string manifest = "# demo cave: a stone floor inside high walls\noutput level3B.omt\n";
    const struct {
        int id;
        const char* name;
        omt_Ref<OMediaCanvas> canvas;
    } textures[] = {{920, "cavefloor", Tile(64, 110, 100, 90, 20, 81)}, {930, "cavewall", Tile(64, 80, 72, 66, 16, 82, 3)}};
    for (const auto& t : textures) {
        const std::string file = std::string("tex/") + t.name + ".png";
        if (!WriteBytes(dir / file, t.canvas->encode_png(), error))
            return false;
        manifest += "canvas " + std::to_string(t.id) + " " + t.name + " " + file + "\n";
    }
    manifest += "material 56 cavefloor texture=920\nmaterial 130 cavewall texture=930\nmaterial 7 fogcolor color=1,0.1,0.1,0.2\n";
    AseMesh floor;
    // Eight cells of 500 starting at -2000 end at 2000; a change to kHalf needs a new cell count
    // or size here.
    FloorGrid(floor, -kHalf, -kHalf, 8, 8, 500, 0, [](int, int) { return 56; });
    AseMesh walls;
    TiledBox(walls, {-kHalf, 0, kHalf - 60, 1}, {kHalf, kWallHeight, kHalf, 1}, 130, 300);
    TiledBox(walls, {-kHalf, 0, -kHalf, 1}, {kHalf, kWallHeight, -kHalf + 60, 1}, 130, 300);
    // The side walls stop 60 short at both ends, where the two full-width walls already fill the
    // corners.
    TiledBox(walls, {-kHalf, 0, -kHalf + 60, 1}, {-kHalf + 60, kWallHeight, kHalf - 60, 1}, 130, 300);
    TiledBox(walls, {kHalf - 60, 0, -kHalf + 60, 1}, {kHalf, kWallHeight, kHalf - 60, 1}, 130, 300);
    const std::pair<const char*, AseMesh*> shapes[] = {{"floor", &floor}, {"walls", &walls}};
    int id = 0;
    for (const auto& [name, mesh] : shapes)
        if (!WriteStillShape(dir, id++, name, *mesh, manifest, error))
            return false;
    // Packing comes last, once the manifest is complete and the textures and shapes it names are
    // on disk.
    return PackManifest(dir, manifest, out / "omt" / "level3B.omt", log, error);
}

std::vector<std::string> HazardsDataFiles()
{
    std::vector<std::string> files = {"omt/level3B.omt", std::string("gam/") + kHazardsLevelFile};
    // Taking the names from ModelFiles keeps this list in step with what MakeHazardsData writes.
    AddModelFileNames(ModelFiles(), files);
    return files;
}

DemoLevel HazardsLevel()
{
    // Objects refer to one another by tag, so renaming one means changing its users too. Tobin
    // starts at z -1500, 400 from CARGOGO (radius 200) and 350 from the exit (radius 150), so he
    // arrives outside both. The rocket's four points close into a square whose last corner is its
    // own starting place, and the cargo's two points name each other.
    return {kHazardsLevelFile, kHazardsLevelCode,
            {{"STRT", "START1", 0, 10, -1500, {}},
             {"3TOB", "TOB1", 0, 10, -1500, {{"StartPoint", "START1"}}},
             {"3LIG", "LAMP1", 0, 1500, -1000, {{"LightRange", "30000"}}},
             // The coil and the switch that works it; a power line along the west wall.
             {"3TES", "TESLA1", kCaveCoilX, 0, kCaveCoilZ, {}},
             {"3SWI", "TESLASWITCH", kCaveSwitchX, 0, kCaveSwitchZ, {{"SwitchObject", "TESLA1"}, {"MyState", "1"}}},
             {"3SPA", "POWERLINE1", -1700, 0, 0, {}},
             // The steam valve and a geyser beside it.
             {"3VAL", "VALVE1", kCaveValveX, 0, kCaveValveZ, {{"SteamPeriod", "3.0"}}},
             {"3GEY", "GEYSER1", -1400, 0, 1400, {}},
             // The fan in the north-east, its face toward the north wall.
             {"3FAN", "FAN1", kCaveFanX, 260, kCaveFanZ, {}},
             // The stalactite and the trigger under it that drops it.
             {"3STA", "STALACTITE1", kCaveStalactiteX, kCaveStalactiteY, kCaveStalactiteZ, {}},
             {"3AIT", "DROPSTALACTITE", kCaveStalactiteX, 10, kCaveStalactiteZ,
              {{"ActivateBy", "TOB1"}, {"TouchActivated", "1"}, {"Radius", "150"}, {"AITarget", "STALACTITE1"}}},
             // A rocket on its round high over the cave, trailing smoke.
             {"3RCK", "ROCKET1", -1200, 700, 1200, {{"PatrolPoint", "ROCKETPAT1"}}},
             Point("ROCKETPAT1", 1200, 700, 1200, "ROCKETPAT2"), Point("ROCKETPAT2", 1200, 700, -1200, "ROCKETPAT3"),
             Point("ROCKETPAT3", -1200, 700, -1200, "ROCKETPAT4"), Point("ROCKETPAT4", -1200, 700, 1200, "ROCKETPAT1"),
             // The alien cargo waits until Tobin steps off the start; then it patrols and lays mines.
             {"3ZCA", "CARGO1", 0, 500, 1500, {{"PatrolPoint", "CARGOPAT1"}}},
             Point("CARGOPAT1", 1500, 500, 1500, "CARGOPAT2"), Point("CARGOPAT2", -1500, 500, 1500, "CARGOPAT1"),
             {"3AIT", "CARGOGO", 0, 10, -1100,
              {{"ActivateBy", "TOB1"}, {"TouchActivated", "1"}, {"Radius", "200"}, {"AITarget", "CARGO1"}, {"AIState", "3"},
               {"TimesToTrigger", "1"}}},
             // A mine placed on its own: it only blinks.
             {"3MIN", "MINE1", 300, 150, -800, {}},
             {"LOAD", "TOHUB", 0, 10, -1850,
              {{"LevelName", "level1.gam"}, {"StartPoint", "CAVEBACK"}, {"Radius", "150"}, {"FadeType", "0"},
               {"FadeTime", "1.0"}}}}};
}

std::vector<DemoObject> HubHazardsObjects()
{
    // The cave's exit names CAVEBACK as its start point, so the tags must agree. It lies 400 from
    // the door, outside the radius of 150, so that returning does not trigger the door again.
    return {{"LOAD", "TOCAVE", kHubCaveDoorX, 10, kHubCaveDoorZ,
             {{"LevelName", kHazardsLevelFile}, {"StartPoint", "START1"}, {"Radius", "150"}, {"FadeType", "0"},
              {"FadeTime", "1.0"}}},
            {"STRT", "CAVEBACK", kHubCaveDoorX - 400, 10, kHubCaveDoorZ, {}}};
}

}  // namespace mkdemo
