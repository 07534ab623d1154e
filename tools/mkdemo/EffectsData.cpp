#include "tools/mkdemo/PackKit.h"
#include "tools/mkdemo/EffectsData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>

#include "tools/mkdemo/AseWriter.h"
#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;
using V = OMedia3DVector;

constexpr int kSize = 64;
constexpr float kTau = 2 * std::numbers::pi_v<float>;

// Distance of a pixel from the picture's centre, 0 there and 1 at the edge's middle.
float Radius(int x, int y)
{
    const float dx = (float(x) + 0.5f) / (kSize / 2.0f) - 1, dy = (float(y) + 0.5f) / (kSize / 2.0f) - 1;
    return std::hypot(dx, dy);
}

// A white-hot core in a wide halo, with four rays: it reads as a lamp's glare even far off.
omt_Ref<OMediaCanvas> Glow()
{
    return Paint(kSize, [](int x, int y) {
        const float r = Radius(x, y);
        if (r >= 1)
            return 0u;
        const float dx = std::fabs((float(x) + 0.5f) / (kSize / 2.0f) - 1), dy = std::fabs((float(y) + 0.5f) / (kSize / 2.0f) - 1);
        const float core = std::clamp(1.3f - r * 1.6f, 0.0f, 1.0f);
        const float halo = 0.7f * (1 - r);
        const float ray = (1 - r) * std::exp(-std::min(dx, dy) * std::min(dx, dy) * 600);
        const float a = std::min(1.0f, std::max({core, halo, ray}));
        const int warm = int(255 - 40 * std::min(1.0f, r * 1.5f));
        return Argb(int(a * 255), 255, 250, warm);
    });
}

// A billow of a few overlapping lumps, near white so that it shows over the grass and the sky.
omt_Ref<OMediaCanvas> Puff()
{
    struct Lump {
        float x, y, r;
    };
    static constexpr Lump kLumps[] = {
        {0, 0.1f, 0.62f}, {-0.38f, -0.15f, 0.45f}, {0.36f, -0.2f, 0.48f}, {0.05f, -0.45f, 0.42f}, {-0.3f, 0.4f, 0.38f},
        {0.35f, 0.35f, 0.4f}};
    return Paint(kSize, [](int x, int y) {
        const float u = (float(x) + 0.5f) / (kSize / 2.0f) - 1, v = (float(y) + 0.5f) / (kSize / 2.0f) - 1;
        float dense = 0;
        for (const Lump& l : kLumps)
            dense = std::max(dense, 1 - std::hypot(u - l.x, v - l.y) / l.r);
        dense -= float(Hash(uint32_t(x / 2), uint32_t(y / 2), 37) % 16) * 0.01f;
        if (dense <= 0 || Radius(x, y) >= 1)
            return 0u;
        const float a = std::min(1.0f, dense * 2.2f) * 0.95f;
        const int g = 205 + int(40 * std::clamp(0.5f - 0.5f * (u + v), 0.0f, 1.0f));  // lit from the top left
        return Argb(int(a * 255), g, g, std::min(255, g + 6));
    });
}

// Leaves scattered over the picture, a little further down and round in each frame.
omt_Ref<OMediaCanvas> Leaves(int frame)
{
    return Paint(kSize, [frame](int x, int y) {
        for (uint32_t k = 0; k < 14; ++k) {
            const float cx = float(Hash(k, 1, 45) % 56 + 4) + 3 * std::sin(float(frame + int(k)) * 1.3f);
            const float cy = float(Hash(k, 2, 45) % 56 + 4) + float(frame) * 1.5f;
            const float dx = float(x) - cx, dy = float(y) - std::fmod(cy, 60.0f);
            const float turn = float(frame + int(k)) * 0.6f;
            const float u = dx * std::cos(turn) + dy * std::sin(turn), v = -dx * std::sin(turn) + dy * std::cos(turn);
            if ((u * u) / 16 + (v * v) / 4 <= 1)
                return k % 3 == 0 ? Argb(255, 220, 120, 30) : Argb(255, 70 + int(k) * 6, 170, 40);
        }
        return 0u;
    });
}

// A beam: a frustum widening along +z from the lamp, with faces both ways so it shows from
// anywhere.
std::string ConeAse()
{
    AseMesh m;
    const float r0 = 12, r1 = 110, len = 700;
    const V n[4] = {{-r0, -r0, 0, 1}, {r0, -r0, 0, 1}, {r0, r0, 0, 1}, {-r0, r0, 0, 1}};
    const V f[4] = {{-r1, -r1, len, 1}, {r1, -r1, len, 1}, {r1, r1, len, 1}, {-r1, r1, len, 1}};
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        m.add_quad(n[i], f[i], f[j], n[j], 0);
        m.add_quad(n[j], f[j], f[i], n[i], 0);
    }
    AseWriter w;
    w.scene(0, 4, 30, 160);
    w.add_object("lightcone", m, {m.vertices, m.vertices}, 4 * 160);
    return w.text();
}

omt_Ref<OMediaCanvas> ConeTexture()
{
    return Paint(kSize, [](int x, int y) {
        const float along = float(y) / kSize, across = std::fabs(float(x) / kSize * 2 - 1);
        const int l = int(255 * (1 - 0.7f * along) * (1 - 0.5f * across));
        return Argb(255, l, l * 9 / 10, l / 2);
    });
}

// A ring of bars around the pad, taller in the middle of the loop.
std::string TeleportAse()
{
    AseMesh m;
    std::vector<std::vector<V>> frames;
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) / 8 * kTau;
        const float x = 90 * std::cos(a), z = 90 * std::sin(a);
        m.add_box({x - 8, 0, z - 8, 1}, {x + 8, 260, z + 8, 1}, 0);
    }
    for (int f = 0; f < 8; ++f) {
        std::vector<V> v = m.vertices;
        const float s = 0.6f + 0.4f * std::sin(float(f) / 8 * kTau);
        for (V& p : v)
            p.y *= s;
        frames.push_back(v);
    }
    AseWriter w;
    w.scene(0, 7, 30, 160);
    w.add_object("teleport", m, frames, 160);
    return w.text();
}

omt_Ref<OMediaCanvas> TeleportTexture()
{
    return Paint(kSize, [](int, int y) { return y % 8 < 4 ? Argb(255, 60, 230, 255) : Argb(255, 20, 90, 200); });
}

// A screen on a stand, its picture facing -z.
std::string ScreenAse()
{
    AseMesh m;
    m.add_quad({-160, 60, -6, 1}, {-160, 280, -6, 1}, {160, 280, -6, 1}, {160, 60, -6, 1}, 0, 0, 0, 1, 0.9f);
    m.add_box({-170, 50, -4, 1}, {170, 290, 8, 1}, 0, 0, 0.92f, 1, 1);  // the frame
    m.add_box({-15, 0, -4, 1}, {15, 50, 8, 1}, 0, 0, 0.92f, 1, 1);      // the stand
    AseWriter w;
    w.scene(0, 4, 30, 160);
    w.add_object("screen", m, {m.vertices, m.vertices}, 4 * 160);
    return w.text();
}

// Picture n: its own colour with n + 1 bars, over a dark frame strip at the bottom.
omt_Ref<OMediaCanvas> ScreenTexture(int n)
{
    const uint32_t colours[5] = {Argb(255, 40, 200, 60), Argb(255, 40, 90, 230), Argb(255, 230, 60, 40),
                                 Argb(255, 240, 210, 40), Argb(255, 210, 60, 220)};
    return Paint(kSize, [n, colours](int x, int y) {
        if (y >= 59)
            return Argb(255, 40, 40, 46);
        const int bar = x / (kSize / 6);
        if (y > 12 && y < 48 && bar >= 1 && bar <= n + 1 && x % (kSize / 6) < 6)
            return Argb(255, 250, 250, 250);
        return colours[n];
    });
}

// A red hydrant with a jet of water on its side; the jet's picture moves from frame to frame.
std::string HydrantAse()
{
    AseMesh m;
    m.add_box({-18, 0, -18, 1}, {18, 70, 18, 1}, 0, 0, 0.5f, 0.5f, 1);
    m.add_box({-24, 70, -24, 1}, {24, 80, 24, 1}, 0, 0, 0.5f, 0.5f, 1);
    m.add_box({18, 40, -6, 1}, {28, 52, 6, 1}, 0, 0, 0.5f, 0.5f, 1);
    const V a{28, 30, 0, 1}, b{28, 60, 0, 1}, c{220, 90, 0, 1}, d{220, 0, 0, 1};
    m.add_quad(a, b, c, d, 0, 0, 0, 1, 0.5f);
    m.add_quad(d, c, b, a, 0, 0, 0, 1, 0.5f);
    AseWriter w;
    w.scene(0, 4, 30, 160);
    w.add_object("hydrant", m, {m.vertices, m.vertices}, 4 * 160);
    return w.text();
}

omt_Ref<OMediaCanvas> HydrantTexture(int frame)
{
    return Paint(kSize, [frame](int x, int y) {
        if (y >= kSize / 2)
            return x < kSize / 2 ? Argb(255, 200, 30, 25) : Argb(255, 120, 20, 15);
        const bool drop = (Hash(uint32_t((x + frame * 5) / 4), uint32_t(y / 4), 90) % 3) != 0;
        return drop ? Argb(255, 150, 210, 255) : Argb(255, 60, 120, 220);
    });
}

// The quarters of "objects.omt"'s texture: green, grey, brown, dark green.
void Part(AseMesh& m, V lo, V hi, int quarter)
{
    const float u = float(quarter % 2) * 0.5f, v = float(quarter / 2) * 0.5f;
    m.add_box(lo, hi, 1, u, v, u + 0.5f, v + 0.5f);
}
std::vector<ModelFile> ModelFiles()
{
    std::vector<ModelFile> files = {
        {"ASE/lightcone.ase", ConeAse},
        {"png/lightcone.png", [] { return ConeTexture()->encode_png(); }},
        {"ASE/sfxteleport.ase", TeleportAse},
        {"png/sfxteleport.png", [] { return TeleportTexture()->encode_png(); }},
        {"ASE/screen.ase", ScreenAse},
        {"ASE/waterhydrant.ase", HydrantAse},
    };
    // Slot 0 shows "screen1.png" and slot 1 "screen0.png": the order of the pictures is the files'.
    for (int n = 0; n < 5; ++n)
        files.push_back({"png/screen" + std::to_string(n) + ".png", [n] { return ScreenTexture(n)->encode_png(); }});
    for (int f = 0; f < 4; ++f)
        files.push_back({"png/whydrant000" + std::to_string(f) + ".png", [f] { return HydrantTexture(f)->encode_png(); }});
    return files;
}

std::vector<int16_t> Rustle()
{
    std::vector<int16_t> s(11025);
    uint32_t r = 177;
    for (size_t i = 0; i < s.size(); ++i) {
        r = r * 1664525u + 1013904223u;
        const float t = float(i) / float(s.size());
        s[i] = int16_t(float(int32_t(r >> 16) - 32768) * 0.3f * std::sin(std::numbers::pi_v<float> * t));
    }
    return s;
}

std::vector<int16_t> Sweep(float from, float to)
{
    std::vector<int16_t> s(3300);
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / float(s.size());
        phase += kTau * (from + (to - from) * t) / 11025;
        s[i] = int16_t(std::sin(phase) * (1 - t) * 16000);
    }
    return s;
}
}  // namespace

void AddEffectSprites(OMediaOmtWriter& w)
{
    w.add_canvas(36, "glow", *Glow());
    w.add_canvas(37, "smokepuff", *Puff());
    for (int i = 0; i < 5; ++i)
        w.add_canvas(45 + i, "leaves" + std::to_string(i), *Leaves(i));
}

void AddEffectSounds(OMediaOmtWriter& w)
{
    const std::pair<int32_t, std::vector<int16_t>> rows[] = {
        {kLeavesSound, Rustle()}, {kLightOnSound, Sweep(400, 900)}, {kLightOffSound, Sweep(900, 300)}};
    const char* names[] = {"leaves", "lighton", "lightoff"};
    for (size_t i = 0; i < std::size(rows); ++i) {
        OMediaSound s;
        s.set_samples16(rows[i].second, 11025);
        w.add_sound(rows[i].first, names[i], s);
    }
}

AseMesh LampPostMesh()
{
    constexpr int kGrey = 1, kDark = 3;
    // The beam's lamp sits at 380 over the post's foot.
    AseMesh m;
    Part(m, {-28, 0, -28, 1}, {28, 24, 28, 1}, kDark);    // plinth
    Part(m, {-18, 24, -18, 1}, {18, 60, 18, 1}, kDark);   // foot
    Part(m, {-7, 60, -7, 1}, {7, 345, 7, 1}, kDark);      // pole
    Part(m, {-14, 335, -14, 1}, {14, 347, 14, 1}, kGrey);  // collar
    Part(m, {-30, 347, -30, 1}, {30, 357, 30, 1}, kGrey);  // the lantern's floor
    for (const float x : {-27.0f, 23.0f})
        for (const float z : {-27.0f, 23.0f})
            Part(m, {x, 357, z, 1}, {x + 4, 403, z + 4, 1}, kDark);  // its corner posts, the beam between
    Part(m, {-34, 403, -34, 1}, {34, 413, 34, 1}, kDark);  // roof
    Part(m, {-16, 413, -16, 1}, {16, 425, 16, 1}, kDark);
    Part(m, {-4, 425, -4, 1}, {4, 440, 4, 1}, kGrey);      // finial
    return m;
}

bool MakeEffectData(const fs::path& out, std::string* error)
{
    return WriteModelFiles(out, ModelFiles(), error);
}

std::vector<std::string> EffectDataFiles()
{
    std::vector<std::string> files;
    AddModelFileNames(ModelFiles(), files);
    return files;
}

std::vector<DemoObject> LabEffects()
{
    const std::string on = std::to_string(kLightOnSound), off = std::to_string(kLightOffSound);
    return {
        // Smoke from a vent on the right, ahead.
        {"3SM1", "SMOKE1", 450, 20, 1000, {}},
        // A lamp high on the left whose beam sweeps round like a lighthouse's, with its glow.
        {"3LCO", "LAMPCONE", -250, 380, 900, {{"RotSpeed", "60"}, {"Red", "1"}, {"Green", "0.9"}, {"Blue", "0.5"}}},
        {"3OMT", "LAMPPOST", -250, 0, 900, {{"OmtIndex", std::to_string(kLampPostShape)}, {"Radius", "30"}}},
        // A light that pulses every 2 s; the switch pad on the right turns it off and on.
        {"3LIO", "LIGHT1", 150, 260, 800,
         {{"Pulsate", "1"}, {"Period", "2"}, {"Green", "0.6"}, {"Blue", "0.3"}, {"OnSoundIndex", on},
          {"OffSoundIndex", off}, {"SpriteSize", "160"}}},
        {"3AIT", "LIGHTSWITCH", kLabLightSwitchX, 10, kLabLightSwitchZ,
         {{"ActivateBy", "TOB1"}, {"TouchActivated", "1"}, {"ToggleObject", "LIGHT1"}, {"Toggle", "-1"},
          {"Radius", "90"}}},
        // A teleporter pad, its shimmer over a start point of its own.
        {"STRT", "TELEPAD", -800, 10, 250, {}},
        {"3TEL", "TELEPADFX", -800, 0, 250, {}},
        // The lab's screen, ahead on the left.
        {"3SCR", "LABSCREEN", -700, 0, 1100, {}},
        // The hydrant ahead on the left, its jet towards the middle, clear of the hint panel.
        {"3HYD", "HYDRANT1", -250, 0, 600, {}},
        // Leaves in the crown of a tree on the left: walking into them shakes them down. The tree
        // stands just behind them, so they fall in front of it.
        {"3LEA", "LEAVES1", kLabLeavesX, 260, kLabLeavesZ, {}},
        {"3TRE", "LEAVESTREE", kLabLeavesX, 160, kLabLeavesZ + 60, {{"SpriteSize", "320"}}},
    };
}

}  // namespace mkdemo
