#include "tools/mkdemo/PackKit.h"
#include "tools/mkdemo/RidesData.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>

#include "tools/mkdemo/PickupData.h"
#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;
using V = OMedia3DVector;

constexpr int kSize = 64;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kMerryGoShape = 16;

// ---- building blocks: flat-coloured faces, both ways round so no face is ever culled away

/// A rectangle of the texture.
struct Patch {
    float u0, v0, u1, v1;
    int mtl;
};
/// The middle of cell `i` of a texture of 4 x 4 colours.
Patch Cell(int i) { return {(float(i % 4) + 0.3f) / 4, (float(i / 4) + 0.3f) / 4, (float(i % 4) + 0.7f) / 4, (float(i / 4) + 0.7f) / 4, 0}; }
/// A quarter of the props' four-colour texture (material 1 of "objects.omt").
Patch Quarter(int q) { return {(float(q % 2) + 0.2f) / 2, (float(q / 2) + 0.2f) / 2, (float(q % 2) + 0.8f) / 2, (float(q / 2) + 0.8f) / 2, 1}; }

V Add(V a, V b) { return V(a.x + b.x, a.y + b.y, a.z + b.z); }
V Sub(V a, V b) { return V(a.x - b.x, a.y - b.y, a.z - b.z); }
V Scale(V a, float s) { return V(a.x * s, a.y * s, a.z * s); }
V Cross(V a, V b) { return V(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x); }
V Unit(V a)
{
    const float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return l > 0 ? Scale(a, 1 / l) : V(0, 1, 0);
}
/// On a circle of radius r round the y axis, at `deg` degrees from +x towards +z.
V Round(float r, float deg, float y)
{
    const float a = deg * kPi / 180;
    return V(r * std::cos(a), y, r * std::sin(a));
}

void Quad(AseMesh& m, V a, V b, V c, V d, const Patch& p)
{
    m.add_quad(a, b, c, d, p.mtl, p.u0, p.v0, p.u1, p.v1);
    m.add_quad(d, c, b, a, p.mtl, p.u0, p.v0, p.u1, p.v1);
}

/// Six faces on eight corners: c[0..3] one end, c[4..7] the other, in the same turn.
void Hexahedron(AseMesh& m, const V (&c)[8], const Patch& p)
{
    Quad(m, c[0], c[1], c[2], c[3], p);
    Quad(m, c[4], c[5], c[6], c[7], p);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        Quad(m, c[i], c[j], c[4 + j], c[4 + i], p);
    }
}

void Block(AseMesh& m, V lo, V hi, const Patch& p)
{
    const V c[8] = {{lo.x, lo.y, lo.z, 1}, {hi.x, lo.y, lo.z, 1}, {hi.x, lo.y, hi.z, 1}, {lo.x, lo.y, hi.z, 1},
                    {lo.x, hi.y, lo.z, 1}, {hi.x, hi.y, lo.z, 1}, {hi.x, hi.y, hi.z, 1}, {lo.x, hi.y, hi.z, 1}};
    Hexahedron(m, c, p);
}

/// A square bar from a to b, `half` its half-width.
void Beam(AseMesh& m, V a, V b, float half, const Patch& p)
{
    const V d = Unit(Sub(b, a));
    const V up = std::fabs(d.y) < 0.9f ? V(0, 1, 0) : V(1, 0, 0);
    const V u = Scale(Unit(Cross(d, up)), half), w = Scale(Unit(Cross(d, u)), half);
    const V c[8] = {Add(Add(a, u), w), Add(Sub(a, u), w), Sub(Sub(a, u), w), Sub(Add(a, u), w),
                    Add(Add(b, u), w), Add(Sub(b, u), w), Sub(Sub(b, u), w), Sub(Add(b, u), w)};
    Hexahedron(m, c, p);
}

/// An upright drum of `sides` faces round (cx, cz), capped.
void Drum(AseMesh& m, float cx, float cz, float r, float y0, float y1, int sides, const Patch& p)
{
    const V top(cx, y1, cz), bottom(cx, y0, cz);
    for (int i = 0; i < sides; ++i) {
        const float a0 = 360.0f * float(i) / float(sides), a1 = 360.0f * float(i + 1) / float(sides);
        const V p0 = Add(Round(r, a0, 0), V(cx, 0, cz)), p1 = Add(Round(r, a1, 0), V(cx, 0, cz));
        const V b0(p0.x, y0, p0.z), b1(p1.x, y0, p1.z), t0(p0.x, y1, p0.z), t1(p1.x, y1, p1.z);
        Quad(m, t0, t1, b1, b0, p);
        Quad(m, top, t1, t0, top, p);
        Quad(m, bottom, b0, b1, bottom, p);
    }
}

/// A texture of 16 flat colours with a little grain, cell i at column i % 4, row i / 4.
omt_Ref<OMediaCanvas> Palette(const std::vector<uint32_t>& rgb, uint32_t seed)
{
    return Paint(kSize, [rgb, seed](int x, int y) {
        const size_t i = size_t(y / 16 * 4 + x / 16);
        const uint32_t c = i < rgb.size() ? rgb[i] : 0x808080u;
        const int n = int(Hash(uint32_t(x), uint32_t(y), seed) % 9) - 4;
        auto ch = [n](uint32_t v) { return std::clamp(int(v) + n, 0, 255); };
        return Argb(255, ch(c >> 16 & 255), ch(c >> 8 & 255), ch(c & 255));
    });
}


// ---- the octopus: a purple head on a steel base, eight arms with a car at each end

enum { kOctoBody, kOctoLight, kOctoWhite, kOctoBlack, kOctoYellow, kOctoRed, kOctoSteel, kOctoGreen, kOctoBlue };
const std::vector<uint32_t> kOctoColours = {0x8a2be2, 0xc08ff0, 0xf5f5f5, 0x101010, 0xf0d020,
                                            0xe03020, 0x9a9aa5, 0x30b040, 0x3060e0};

AseMesh Octopus()
{
    AseMesh m;
    // On four slanting legs and nothing in the middle below them: while he rides, the camera
    // follows the ride from 200 behind its middle and 100 up, looking along its arm to his car.
    for (int k = 0; k < 4; ++k)
        Beam(m, Round(60, 90.0f * float(k) + 45, 600), Round(300, 90.0f * float(k) + 45, 0), 22, Cell(kOctoSteel));
    Drum(m, 0, 0, 90, 450, 700, 12, Cell(kOctoBody));
    Drum(m, 0, 0, 280, 700, 960, 16, Cell(kOctoBody));
    Drum(m, 0, 0, 190, 960, 1060, 16, Cell(kOctoLight));
    for (float x : {-100.0f, 100.0f}) {  // eyes, looking along +z
        Block(m, {x - 50, 780, 270, 1}, {x + 50, 900, 292, 1}, Cell(kOctoWhite));
        Block(m, {x - 20, 810, 292, 1}, {x + 20, 860, 300, 1}, Cell(kOctoBlack));
    }
    const int cars[4] = {kOctoYellow, kOctoRed, kOctoGreen, kOctoBlue};
    for (int k = 0; k < 8; ++k) {
        const float a = 45.0f * float(k);
        Beam(m, Round(180, a, 640), Round(930, a, 720), 38, Cell(kOctoBody));
        Beam(m, Round(930, a, 720), Round(1000, a, 680), 30, Cell(kOctoLight));
        const V c = Round(1000, a, 0);
        Block(m, {c.x - 90, 560, c.z - 90, 1}, {c.x + 90, 660, c.z + 90, 1}, Cell(cars[k % 4]));
        Block(m, {c.x - 95, 660, c.z - 95, 1}, {c.x + 95, 680, c.z + 95, 1}, Cell(kOctoWhite));
    }
    return m;
}

// Still: drawing a mesh this large whose frames move allocates every frame.
std::string OctopusAse() { return StillFramesAse(Octopus(), "octopus"); }

// ---- the pirate ship: hung from its axle 650 above the deck, its length along x

enum { kShipHull, kShipDark, kShipStripe, kShipSail, kShipShield, kShipSteel, kShipDragon, kShipBlack };
const std::vector<uint32_t> kShipColours = {0x8b5a2b, 0x4a2c12, 0xc82020, 0xf0ead8, 0xf0c020, 0xa0a0aa, 0x2f9a3a, 0x141414};

std::string ShipAse()
{
    AseMesh m;
    Beam(m, {0, 0, -330, 1}, {0, 0, 330, 1}, 25, Cell(kShipSteel));
    for (float z : {-150.0f, 150.0f})
        for (float x : {-300.0f, 300.0f})
            Beam(m, {0, 0, z, 1}, {x, -650, z, 1}, 14, Cell(kShipSteel));
    Block(m, {-450, -760, -130, 1}, {450, -650, 130, 1}, Cell(kShipHull));
    Block(m, {-400, -800, -70, 1}, {400, -760, 70, 1}, Cell(kShipDark));
    Block(m, {-452, -705, -133, 1}, {452, -685, 133, 1}, Cell(kShipStripe));
    for (float z : {-132.0f, 120.0f})
        Block(m, {-450, -650, z, 1}, {450, -610, z + 12, 1}, Cell(kShipDark));
    Block(m, {450, -760, -100, 1}, {560, -560, 100, 1}, Cell(kShipHull));    // bow
    Block(m, {-560, -760, -100, 1}, {-450, -580, 100, 1}, Cell(kShipHull));  // stern
    Beam(m, {530, -580, 0, 1}, {610, -480, 0, 1}, 30, Cell(kShipDragon));      // the dragon's neck
    Block(m, {580, -500, -40, 1}, {680, -430, 40, 1}, Cell(kShipDragon));
    Block(m, {660, -480, -44, 1}, {672, -465, 44, 1}, Cell(kShipShield));     // its eyes
    Beam(m, {-500, -580, 0, 1}, {-600, -470, 0, 1}, 20, Cell(kShipDragon));    // the tail
    for (int i = 0; i < 6; ++i)
        for (float z : {-140.0f, 134.0f}) {
            const float x = -350.0f + 140.0f * float(i);
            Block(m, {x - 45, -690, z, 1}, {x + 45, -620, z + 6, 1}, Cell(i % 2 ? kShipShield : kShipStripe));
        }
    // A striped sail between the arms, over the deck.
    for (int s = 0; s < 4; ++s)
        Block(m, {-200, -600 + 70.0f * float(s), -4, 1}, {200, -530 + 70.0f * float(s), 4, 1},
              Cell(s % 2 ? kShipStripe : kShipSail));
    return StillFramesAse(m, "pirateship");
}

// ---- the sumo: a red ring that turns, a big wrestler in its middle, four seats round him

enum { kSumoRing, kSumoWhite, kSumoSkin, kSumoBelt, kSumoHair, kSumoSeat, kSumoSteel, kSumoShade };
const std::vector<uint32_t> kSumoColours = {0xc82828, 0xf5f5f5, 0xf2c29a, 0x1c2c80, 0x101010, 0xf0c818, 0x9a9aa5, 0xd9a07a};

std::string SumoAse()
{
    AseMesh m;
    Drum(m, 0, 0, 700, 0, 110, 24, Cell(kSumoRing));
    Drum(m, 0, 0, 640, 110, 125, 24, Cell(kSumoWhite));
    for (float x : {-120.0f, 120.0f})
        Drum(m, x, 0, 85, 125, 340, 10, Cell(kSumoSkin));
    Drum(m, 0, 0, 270, 320, 700, 14, Cell(kSumoSkin));
    Drum(m, 0, 0, 276, 320, 420, 14, Cell(kSumoBelt));
    Drum(m, 0, 0, 120, 700, 900, 12, Cell(kSumoSkin));
    Drum(m, 0, 60, 40, 900, 960, 8, Cell(kSumoHair));
    Block(m, {-60, 820, 112, 1}, {60, 840, 122, 1}, Cell(kSumoHair));  // the brows
    for (float x : {-1.0f, 1.0f}) {
        Beam(m, {x * 240, 660, 0, 1}, {x * 430, 470, 40, 1}, 60, Cell(kSumoShade));
        Drum(m, x * 440, 40, 70, 400, 480, 8, Cell(kSumoSkin));
    }
    // The seats, the first where the rider sits (260, 185, 550), the others a quarter turn on.
    for (int q = 0; q < 4; ++q) {
        auto turn = [q](float x, float z) {
            for (int i = 0; i < q; ++i) {
                const float t = x;
                x = z;
                z = -t;
            }
            return std::pair{x, z};
        };
        const auto [x0, z0] = turn(160, 470);
        const auto [x1, z1] = turn(360, 630);
        const auto [bx0, bz0] = turn(160, 620);
        const auto [bx1, bz1] = turn(360, 660);
        Block(m, {std::min(x0, x1), 125, std::min(z0, z1), 1}, {std::max(x0, x1), 185, std::max(z0, z1), 1}, Cell(kSumoSeat));
        Block(m, {std::min(bx0, bx1), 185, std::min(bz0, bz1), 1}, {std::max(bx0, bx1), 330, std::max(bz0, bz1), 1},
              Cell(kSumoSteel));
    }
    return StillFramesAse(m, "sumo");
}

// ---- the pendulum: a wrecking ball on a chain, hung from its axle

enum { kChainSteel, kChainDark, kChainBall, kChainStripe };
const std::vector<uint32_t> kChainColours = {0xb0b0ba, 0x505058, 0xd02020, 0xf0d020};

std::string ChainAse()
{
    AseMesh m;
    Beam(m, {0, 0, -170, 1}, {0, 0, 170, 1}, 20, Cell(kChainDark));
    for (int i = 0; i < 10; ++i) {
        const float top = -15.0f - 45.0f * float(i);
        if (i % 2)
            Block(m, {-22, top - 45, -7, 1}, {22, top, 7, 1}, Cell(kChainSteel));
        else
            Block(m, {-7, top - 45, -22, 1}, {7, top, 22, 1}, Cell(kChainSteel));
    }
    Drum(m, 0, 0, 50, -480, -455, 10, Cell(kChainDark));
    Drum(m, 0, 0, 95, -630, -480, 14, Cell(kChainBall));
    Drum(m, 0, 0, 97, -565, -545, 14, Cell(kChainStripe));
    return StillFramesAse(m, "pendulum");
}

// ---- the ferris wheel: two rims and their spokes about a hub on z; the chairs hang below

enum { kWheelWhite, kWheelRed, kWheelYellow, kWheelBlue, kWheelSteel, kWheelDark };
const std::vector<uint32_t> kWheelColours = {0xf5f5f5, 0xd82828, 0xf0c818, 0x2860d8, 0xa0a0aa, 0x383840};

std::string WheelAse()
{
    AseMesh m;
    Beam(m, {0, 0, -95, 1}, {0, 0, 95, 1}, 40, Cell(kWheelSteel));
    for (float z : {-25.0f, 25.0f}) {
        for (int i = 0; i < 16; ++i) {
            const float a0 = 2 * kPi * float(i) / 16, a1 = 2 * kPi * float(i + 1) / 16;
            Beam(m, {450 * std::cos(a0), 450 * std::sin(a0), z, 1}, {450 * std::cos(a1), 450 * std::sin(a1), z, 1}, 12,
                 Cell(i % 2 ? kWheelRed : kWheelYellow));
        }
        for (int i = 0; i < 8; ++i) {
            const float a = 2 * kPi * float(i) / 8;
            Beam(m, {40 * std::cos(a), 40 * std::sin(a), z, 1}, {450 * std::cos(a), 450 * std::sin(a), z, 1}, 7,
                 Cell(kWheelWhite));
        }
    }
    return StillFramesAse(m, "ferriswheel");
}

std::string ChairAse()
{
    AseMesh m;
    Beam(m, {0, 0, -60, 1}, {0, 0, 60, 1}, 6, Cell(kWheelSteel));
    Beam(m, {0, 0, 0, 1}, {0, -90, 0, 1}, 6, Cell(kWheelSteel));
    Block(m, {-75, -95, -60, 1}, {75, -85, 60, 1}, Cell(kWheelRed));  // roof
    for (float x : {-66.0f, 66.0f})
        for (float z : {-51.0f, 51.0f})
            Block(m, {x - 4, -170, z - 4, 1}, {x + 4, -95, z + 4, 1}, Cell(kWheelSteel));
    Block(m, {-70, -190, -55, 1}, {70, -170, 55, 1}, Cell(kWheelBlue));  // floor
    for (float z : {-55.0f, 45.0f})
        Block(m, {-70, -170, z, 1}, {70, -125, z + 10, 1}, Cell(kWheelBlue));
    for (float x : {-70.0f, 60.0f})
        Block(m, {x, -170, -45, 1}, {x + 10, -125, 45, 1}, Cell(kWheelWhite));
    return StillFramesAse(m, "ferrischair");
}

// ---- the merry-go-round, on the props' four colours: green, grey, brown, dark green

AseMesh MerryGoRound()
{
    AseMesh m;
    Drum(m, 0, 0, 450, 0, 40, 24, Quarter(1));
    Drum(m, 0, 0, 60, 40, 420, 12, Quarter(2));
    Drum(m, 0, 0, 480, 380, 430, 24, Quarter(0));
    Drum(m, 0, 0, 320, 430, 480, 24, Quarter(3));
    Drum(m, 0, 0, 140, 480, 540, 16, Quarter(0));
    Drum(m, 0, 0, 20, 540, 610, 6, Quarter(2));
    // Six horses, the rider's at 90 degrees (0, 110, 340); each faces round the ring.
    for (int k = 0; k < 6; ++k) {
        const float a = 60.0f * float(k);
        const V c = Round(340, a, 0), t = Round(1, a + 90, 0);
        Beam(m, {c.x, 40, c.z, 1}, {c.x, 385, c.z, 1}, 6, Quarter(1));
        const V tail = Add(Sub(c, Scale(t, 60)), V(0, 100, 0)), chest = Add(Add(c, Scale(t, 55)), V(0, 100, 0));
        Beam(m, tail, chest, 20, Quarter(k % 2 ? 2 : 3));
        Beam(m, chest, Add(Add(c, Scale(t, 90)), V(0, 160, 0)), 14, Quarter(k % 2 ? 2 : 3));
        for (float s : {-45.0f, 40.0f})
            Beam(m, Add(Add(c, Scale(t, s)), V(0, 90, 0)), Add(Add(c, Scale(t, s)), V(0, 40, 0)), 6, Quarter(2));
    }
    return m;
}

// ---- pictures

// A round target: red and white rings, a gold middle.
omt_Ref<OMediaCanvas> TargetPicture()
{
    return Paint(kSize, [](int x, int y) -> uint32_t {
        const float r = std::hypot(float(x) - 31.5f, float(y) - 31.5f) / 31.5f;
        if (r >= 1)
            return 0;
        if (r < 0.18f)
            return Argb(255, 250, 200, 30);
        return int(r * 5) % 2 ? Argb(255, 245, 245, 245) : Argb(255, 220, 30, 30);
    });
}

// A ride ticket: an orange stub with notched ends, a dashed tear line and a star.
omt_Ref<OMediaCanvas> TicketPicture()
{
    return Paint(kSize, [](int x, int y) -> uint32_t {
        if (y < 16 || y > 47 || x < 2 || x > 61)
            return 0;
        if (std::hypot(float(x) - 2, float(y) - 31.5f) < 7 || std::hypot(float(x) - 61, float(y) - 31.5f) < 7)
            return 0;
        if (y <= 17 || y >= 46)
            return Argb(255, 150, 60, 10);
        if (x == 44 && y % 4 < 2)
            return Argb(255, 150, 60, 10);
        const float dx = float(x) - 24, dy = float(y) - 31.5f;
        const float a = std::atan2(dy, dx), d = std::hypot(dx, dy);
        if (d < 6 + 4 * std::cos(5 * a))
            return Argb(255, 255, 250, 200);
        return Argb(255, 250, 140, 20);
    });
}

// ---- sounds

std::vector<int16_t> Tones(const std::vector<float>& hz, float seconds, float noise)
{
    const size_t per = size_t(seconds * 11025 / float(hz.size()));
    std::vector<int16_t> s;
    uint32_t r = 198;
    float phase = 0;
    for (float f : hz)
        for (size_t i = 0; i < per; ++i) {
            r = r * 1664525u + 1013904223u;
            phase += 2 * kPi * f / 11025;
            const float t = float(i) / float(per);
            const float n = (float(r >> 8) / float(1 << 23) - 1) * noise;
            s.push_back(int16_t((std::sin(phase) * (1 - noise) + n) * (1 - t) * 20000));
        }
    return s;
}

std::vector<ModelFile> ModelFiles()
{
    return {
        {"ASE/octo.ase", OctopusAse},
        {"ASE/octostop.ase", OctopusAse},
        {"png/octapuke1.png", [] { return Palette(kOctoColours, 201)->encode_png(); }},
        {"ASE/viking.ase", ShipAse},
        {"png/viking.png", [] { return Palette(kShipColours, 203)->encode_png(); }},
        {"ASE/sumo.ase", SumoAse},
        {"png/sumo.png", [] { return Palette(kSumoColours, 205)->encode_png(); }},
        {"ASE/chain.ase", ChainAse},
        {"png/chain.png", [] { return Palette(kChainColours, 207)->encode_png(); }},
        {"ASE/wheel.ase", WheelAse},
        {"ASE/chair.ase", ChairAse},
        {"png/wheel.png", [] { return Palette(kWheelColours, 209)->encode_png(); }},
    };
}

DemoObject At(const char* code, const char* tag, FairPlace p, float y, std::vector<DemoProperty> props = {})
{
    return {code, tag, p.x, y, p.z, std::move(props)};
}
std::string Num(float v) { return std::to_string(int(v)); }
}  // namespace

void AddRideSprites(OMediaOmtWriter& w)
{
    w.add_canvas(98, "target", *TargetPicture());
    w.add_canvas(116, "rideticket", *TicketPicture());
}

void AddRideSounds(OMediaOmtWriter& w)
{
    const std::pair<int32_t, std::vector<int16_t>> rows[] = {
        {198, Tones({180, 140}, 0.3f, 0.3f)}, {199, Tones({523, 659, 784, 1046, 784, 1046}, 1.0f, 0)}};
    const char* names[] = {"targethit", "targetprize"};
    for (size_t i = 0; i < std::size(rows); ++i) {
        OMediaSound s;
        s.set_samples16(rows[i].second, 11025);
        w.add_sound(rows[i].first, names[i], s);
    }
}

void AddRideShapes(std::vector<ObjectShape>& shapes) { shapes.push_back({kMerryGoShape, {"merrygoround", MerryGoRound()}}); }

void AddFairTerrain(AseMesh& m, int mtl)
{
    // The ledge the lift rises to, and a ramp down its far side.
    const float top = kFairLedgeTop, x0 = kFairLift.x + 160, x1 = 2400, foot = kFairRampFoot.x - 100, w = 250;
    TiledBox(m, {x0, 0, -w, 1}, {x1, top, w, 1}, mtl, 350);
    TiledQuad(m, {x1, top, -w, 1}, {x1, top, w, 1}, {foot, 0, w, 1}, {foot, 0, -w, 1}, mtl, 350, V(0.46f, 0.89f, 0));
    FacingTri(m, {x1, top, -w, 1}, {foot, 0, -w, 1}, {x1, 0, -w, 1}, mtl, V(0, 0, -1));
    FacingTri(m, {x1, top, w, 1}, {x1, 0, w, 1}, {foot, 0, w, 1}, mtl, V(0, 0, 1));
    // Posts at both ends of the axles: the pendulum's, the wheel's, the ship's.
    struct Post {
        float x, z, h;
    };
    const Post posts[] = {{2000, -1100 - 185, 670}, {2000, -1100 + 185, 670}, {5000, 1000 - 115, 680},
                          {5000, 1000 + 115, 680},  {kFairShip.x, kFairShip.z - 350, kFairShipPivot + 30},
                          {kFairShip.x, kFairShip.z + 350, kFairShipPivot + 30}};
    for (const Post& p : posts)
        TiledBox(m, {p.x - 20, 0, p.z - 15, 1}, {p.x + 20, p.h, p.z + 15, 1}, mtl, 350);
}

bool MakeRideData(const fs::path& out, std::string* error)
{
    return WriteModelFiles(out, ModelFiles(), error);
}

std::vector<std::string> RideDataFiles()
{
    std::vector<std::string> files;
    AddModelFileNames(ModelFiles(), files);
    return files;
}

std::vector<DemoObject> HubFair()
{
    const std::string chime = std::to_string(kPickupChimeSound);
    auto ticket = [&chime](const char* tag, float dx) {
        return DemoObject{"3PIC", tag, kFairTicket.x + dx, 60, kFairTicket.z, {{"SpriteIndex", "116"}, {"SoundIndex", chime}}};
    };
    return {
        // The lift: stepping on it fires the pad under it, which opens (raises) it to the ledge.
        At("3MOV", "LIFT1", kFairLift, 20, {{"DoorSpeed", "4"}, {"OpenTime", "4"}}),
        At("3AIT", "LIFTPAD", kFairLift, 30,
           {{"ActivateBy", "TOB1"}, {"TouchActivated", "1"}, {"ToggleObject", "LIFT1"}, {"Toggle", "0"}, {"Radius", "90"}}),
        At("3PEN", "PENDULUM1", {2000, -1100}, 650, {{"SwingHeight", "45"}}),
        At("3FER", "FERRIS1", {5000, 1000}, 650),
        At("3MER", "MERRYGO1", kFairMerryGo, 0, {{"StartPoint", "MERRYSTART"}}),
        At("STRT", "MERRYSTART", kFairMerryGoStart, 10),
        ticket("TICKET1", 0), ticket("TICKET2", 150), ticket("TICKET3", 300),
        At("3OCT", "OCTOPUS1", kFairOctopus, 0, {{"StartPoint", "OCTOSTART"}}),
        At("STRT", "OCTOSTART", kFairOctopusStart, 10),
        At("3PIR", "PIRATE1", kFairShip, kFairShipPivot, {{"StartPoint", "SHIPSTART"}}),
        At("STRT", "SHIPSTART", kFairShipStart, 10),
        At("3SUM", "SUMO1", kFairSumo, 0, {{"StartPoint", "SUMOSTART"}}),
        At("STRT", "SUMOSTART", kFairSumoStart, 10),
        // The shooting gallery: a target running along x at head height; one hit lets out the trophy.
        At("3TAR", "TARGET1", {kFairTargetFromX, kFairTargetZ}, kFairTargetY,
           {{"StartPosX", Num(kFairTargetFromX)}, {"StartPosY", Num(kFairTargetY)}, {"StartPosZ", Num(kFairTargetZ)},
            {"DestPosX", Num(kFairTargetToX)}, {"DestPosY", Num(kFairTargetY)}, {"DestPosZ", Num(kFairTargetZ)},
            {"Speed", "150"}, {"ActivateObject", "FAIRTROPHY"}, {"HitsRequired", "0"}, {"RespawnTime", "4"}}),
        At("3TRO", "FAIRTROPHY", {3600, kFairTargetZ - 300}, 0, {{"InitiallyVisible", "0"}}),
    };
}

}  // namespace mkdemo
