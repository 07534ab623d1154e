#include "tools/mkdemo/GadgetData.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/mkdemo/FigureKit.h"
#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;
constexpr float kPi = std::numbers::pi_v<float>;

// ---- models (the game's axes: y up, the player faces +z)

// A four-sided spike from a square (centre c, half size h, in the x/z plane) to the apex.
void Spike(AseMesh& m, V c, float h, V apex)
{
    const V a{c.x - h, c.y, c.z - h, 1}, b{c.x + h, c.y, c.z - h, 1}, d{c.x + h, c.y, c.z + h, 1}, e{c.x - h, c.y, c.z + h, 1};
    const V corners[4] = {a, b, d, e};
    for (int i = 0; i < 4; ++i) {
        const V& p = corners[i];
        const V& q = corners[(i + 1) % 4];
        const V mid{(p.x + q.x) / 2 - c.x, 0, (p.z + q.z) / 2 - c.z, 0};
        FacingTri(m, p, q, apex, 0, mid);
    }
    FacingQuad(m, a, b, d, e, 0, V(0, apex.y < c.y ? 1.0f : -1.0f, 0, 0));
}

// A beam along +z: a square tube from half size h0 at z0 to h1 at z1, texture u along its length.
void Tube(AseMesh& m, float x, float y, float z0, float z1, float h0, float h1)
{
    const V n[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, -1, 0, 0}};
    const float sx[5] = {1, 1, -1, -1, 1}, sy[5] = {-1, 1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        const V a{x + sx[i] * h0, y + sy[i] * h0, z0, 1}, b{x + sx[i + 1] * h0, y + sy[i + 1] * h0, z0, 1};
        const V c{x + sx[i + 1] * h1, y + sy[i + 1] * h1, z1, 1}, d{x + sx[i] * h1, y + sy[i] * h1, z1, 1};
        FacingQuad(m, a, b, c, d, 0, n[i]);
    }
}

std::string Static(const AseMesh& m, const char* name)
{
    AseWriter w;
    w.scene(0, 0, 30, 160);
    w.add_object(name, m);
    return w.text();
}

// The flame under the jetpack on his back; it flickers over three frames.
std::string FireAse(float scale)
{
    const float lengths[3] = {110, 140, 95};
    AseMesh m;
    Spike(m, {0, -5 * scale, -28, 1}, 12 * scale, {0, -5 * scale - lengths[0] * scale, -34, 1});
    std::vector<std::vector<V>> frames;
    for (float l : lengths) {
        AseMesh f;
        Spike(f, {0, -5 * scale, -28, 1}, 12 * scale, {0, -5 * scale - l * scale, -34, 1});
        frames.push_back(f.vertices);
    }
    AseWriter w;
    w.scene(0, 8, 30, 160);
    w.add_object("flame", m, frames, 4 * 160);
    return w.text();
}

std::string RopeAse()
{
    AseMesh m;
    m.add_box({-7, -7, 0, 1}, {7, 7, 600, 1}, 0);
    return Static(m, "rope");
}

// The beam leaves his raised right hand and widens over 1500.
std::string RayAse()
{
    AseMesh m;
    Tube(m, 36, 40, 40, 1500, 6, 45);
    return Static(m, "ray");
}

// A flat arrow pointing down, floating above the pickup (it turns about y).
std::string ArrowAse()
{
    AseMesh m;
    m.add_box({-10, 180, -5, 1}, {10, 260, 5, 1}, 0);
    const V l{-35, 180, 0, 1}, r{35, 180, 0, 1}, tip{0, 110, 0, 1};
    FacingTri(m, l, r, tip, 0, {0, 0, -1, 0});
    FacingTri(m, l, r, tip, 0, {0, 0, 1, 0});
    const V l2{-35, 180, 5, 1}, r2{35, 180, 5, 1}, t2{0, 110, 5, 1};
    FacingTri(m, l2, r2, t2, 0, {0, 0, 1, 0});
    return Static(m, "arrow");
}

struct Model {
    const char* file;
    std::string (*make)();
};
const Model kModels[] = {
    {"fire.ase", [] { return FireAse(1.0f); }},
    {"fire2.ase", [] { return FireAse(0.5f); }},
    {"rope01.ase", RopeAse},
    {"ray.ase", RayAse},
    {"pointarrow.ase", ArrowAse},
};

// ---- textures

omt_Ref<OMediaCanvas> FireTexture()
{
    return Paint(32, [](int x, int y) {
        const int n = int(Hash(uint32_t(x), uint32_t(y), 71) % 30);
        const float t = float(y) / 31.0f;  // top (at the pack) yellow-white, to red
        return Argb(255, 255, int(240 - 180 * t) + n / 2, int(150 - 150 * t) + n / 3);
    });
}

// Bright bands along the beam; each of the three is shifted by a third of a band.
omt_Ref<OMediaCanvas> RayTexture(int phase)
{
    return Paint(32, [phase](int x, int y) {
        const float band = 0.5f + 0.5f * std::sin((float(x) + float(phase) * 32.0f / 3.0f) * 2 * kPi / 32.0f * 2);
        const float edge = 1.0f - std::fabs(float(y) - 15.5f) / 16.0f;
        const int g = int(140 + 115 * band * edge);
        return Argb(255, int(90 * band), g, int(120 + 100 * edge));
    });
}

omt_Ref<OMediaCanvas> ArrowTexture()
{
    return Paint(32, [](int x, int y) {
        if (x < 3 || y < 3 || x > 28 || y > 28)
            return Argb(255, 200, 40, 20);
        return Argb(255, 255, 220 + int(Hash(uint32_t(x), uint32_t(y), 73) % 30), 40);
    });
}

struct Picture {
    const char* file;
    omt_Ref<OMediaCanvas> (*make)();
};
const Picture kPictures[] = {
    {"fire.png", FireTexture},
    {"ray0000.png", [] { return RayTexture(0); }},
    {"ray0001.png", [] { return RayTexture(1); }},
    {"ray0002.png", [] { return RayTexture(2); }},
    {"3darrow.png", ArrowTexture},
};

// ---- sprites

// A soap bubble: a faint blue inside, a bright rim, a highlight at the upper left.
omt_Ref<OMediaCanvas> BubbleSprite()
{
    const int size = 128;
    auto c = omt_MakeRef<OMediaCanvas>(size, size);
    const float h = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = float(x) + 0.5f - h, dy = float(y) + 0.5f - h;
            const float r = std::hypot(dx, dy) / h;
            if (r >= 1.0f)
                continue;
            const float rim = std::pow(r, 6.0f);
            const float spot = std::max(0.0f, 1.0f - std::hypot(dx + h * 0.38f, dy + h * 0.38f) / (h * 0.22f));
            const int a = std::clamp(int(40 + 200 * rim + 215 * spot), 0, 255);
            c->set_pixel(x, y, Argb(a, int(150 + 105 * spot), int(210 + 45 * spot), 255));
        }
    return c;
}

// A baseball: white with two red seams.
omt_Ref<OMediaCanvas> BaseballSprite()
{
    const int size = 32;
    auto c = omt_MakeRef<OMediaCanvas>(size, size);
    const float h = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = float(x) + 0.5f - h, dy = float(y) + 0.5f - h;
            const float r = std::hypot(dx, dy) / h;
            if (r >= 1.0f)
                continue;
            const float seam = std::fabs(std::fabs(dx) - (h * 0.95f - 0.02f * dy * dy));
            if (seam < 1.2f && r < 0.92f)
                c->set_pixel(x, y, Argb(255, 210, 30, 30));
            else
                c->set_pixel(x, y, r > 0.9f ? Argb(255, 150, 150, 150) : Argb(255, 245, 245, 235));
        }
    return c;
}

// The hook's target: a red ring with a cross.
omt_Ref<OMediaCanvas> TargetSprite()
{
    const int size = 64;
    auto c = omt_MakeRef<OMediaCanvas>(size, size);
    const float h = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = float(x) + 0.5f - h, dy = float(y) + 0.5f - h;
            const float r = std::hypot(dx, dy) / h;
            const bool ring = r > 0.72f && r < 0.95f;
            const bool cross = (std::fabs(dx) < 2.5f || std::fabs(dy) < 2.5f) && r < 0.6f;
            if (ring || cross)
                c->set_pixel(x, y, Argb(255, 255, 40, 30));
        }
    return c;
}

// ---- sounds
constexpr float kRate = 11025;

struct Sound {
    int32_t id;
    const char* name;
    float seconds, fromHz, toHz, noise, decay, warble;  // decay 0 holds steady (loops)
};
const Sound kSounds[] = {
    {0, "shrinkray", 0.5f, 880, 880, 0.15f, 0, 40},   // humming beam, loops
    {2, "bubble", 0.8f, 220, 220, 0.05f, 0, 60},      // wobbling hum, loops
    {10, "throw", 0.3f, 0, 0, 1.0f, 6, 0},             // whoosh
    {31, "hookfire", 0.35f, 1600, 700, 0.3f, 5, 0},    // clank of the hook
    {34, "reel", 0.4f, 300, 300, 0.6f, 0, 25},         // rattling reel, loops
    {192, "hardlanding", 0.5f, 120, 50, 0.5f, 4, 0},   // heavy thud
    {993, "zap", 0.4f, 2000, 300, 0.2f, 3, 0},         // a shrink; played by name
};

std::vector<int16_t> Synth(const Sound& s)
{
    const int n = std::max(1, int(s.seconds * kRate));
    std::vector<int16_t> out(size_t(n), 0);
    uint32_t noise = 0x2545F491u;
    float phase = 0;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(n);
        // A whole number of warble cycles per loop, so loops join without a click.
        const float warble = s.warble > 0 ? std::sin(2 * kPi * 8 * t) * s.warble : 0.0f;
        phase += 2 * kPi * (s.fromHz + (s.toHz - s.fromHz) * t + warble) / kRate;
        noise = noise * 1664525u + 1013904223u;
        const float white = float(noise >> 8) / float(1u << 24) * 2 - 1;
        const float tone = s.fromHz > 0 ? std::sin(phase) : 0.0f;
        const float env = s.decay > 0 ? std::exp(-s.decay * t) : 1.0f;
        const float v = ((1 - s.noise) * tone + s.noise * white) * env * 0.6f;
        out[size_t(i)] = int16_t(std::clamp(v, -1.0f, 1.0f) * 30000);
    }
    return out;
}
}  // namespace

bool MakeGadgetData(const fs::path& out, std::string* error)
{
    for (const Model& m : kModels)
        if (!WriteBytes(out / "ASE" / m.file, m.make(), error))
            return false;
    for (const Picture& p : kPictures)
        if (!WriteBytes(out / "png" / p.file, p.make()->encode_png(), error))
            return false;
    return true;
}

std::vector<std::string> GadgetDataFiles()
{
    std::vector<std::string> files;
    for (const Model& m : kModels)
        files.push_back(std::string("ASE/") + m.file);
    for (const Picture& p : kPictures)
        files.push_back(std::string("png/") + p.file);
    return files;
}

std::string GadgetModelAse(const std::string& file)
{
    for (const Model& m : kModels)
        if (file == m.file)
            return m.make();
    return {};
}

void AddGadgetSprites(OMediaOmtWriter& w)
{
    w.add_canvas(1, "bubble", *BubbleSprite());
    w.add_canvas(2, "baseball", *BaseballSprite());
    w.add_canvas(8, "target", *TargetSprite());
}

void AddGadgetSounds(OMediaOmtWriter& w)
{
    for (const Sound& s : kSounds) {
        OMediaSound sound;
        sound.set_samples16(Synth(s), int(kRate));
        w.add_sound(s.id, s.name, sound);
    }
}

std::vector<int32_t> GadgetSoundIds()
{
    std::vector<int32_t> ids;
    for (const Sound& s : kSounds)
        if (s.id != 993)
            ids.push_back(s.id);
    return ids;
}

omt_Ref<OMediaCanvas> HookPlateTexture()
{
    // Steel with a yellow ring: where the hook holds.
    return Paint(64, [](int x, int y) {
        const float r = std::hypot(float(x) - 31.5f, float(y) - 31.5f);
        if (r > 18 && r < 26)
            return Argb(255, 240, 200, 30);
        if (x < 3 || y < 3 || x > 60 || y > 60)
            return Argb(255, 60, 60, 70);
        return Argb(255, 120 + int(Hash(uint32_t(x), uint32_t(y), 77) % 16), 130, 150);
    });
}

std::string HookPlateMaterial()
{
    return "material " + std::to_string(kHookPlateMaterial) + " hookplate texture=" + std::to_string(kHookPlateTexture) + "\n";
}

void AddHookPlate(AseMesh& mesh)
{
    // The start stands at the origin facing +z; his aim line rises 1 in 1, so it meets the plate
    // about 1000 up, some 1400 away.
    const float z0 = kHookPlateZ, z1 = kHookPlateZ + 40;
    TiledBox(mesh, {-300, 0, z0, 1}, {300, 1500, z1, 1}, kHookPlateMaterial, 200);
}

}  // namespace mkdemo
