#include "tools/mkdemo/FlightData.h"
#include "tools/mkdemo/PropsData.h"

#include "tools/mkdemo/CreaturesData.h"
#include "tools/mkdemo/EffectsData.h"
#include "tools/mkdemo/DoorsData.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "tools/mkdemo/AseWriter.h"
#include "tools/mkdemo/RidesData.h"
#include "tools/mkdemo/HazardsData.h"
#include "tools/mkdemo/FigureKit.h"
#include "tools/mkdemo/PackKit.h"
#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;
constexpr int kSize = 64;
constexpr float kPi = std::numbers::pi_v<float>;

int Grainy(int x, int y, uint32_t seed) { return int(Hash(uint32_t(x), uint32_t(y), seed) % 13) - 6; }

// ---- sprite pictures (transparent around the shape)

// A round green crown on a brown trunk.
omt_Ref<OMediaCanvas> TreePicture()
{
    return Paint(kSize, [](int x, int y) -> uint32_t {
        const int n = Grainy(x, y, 81);
        if (x >= 28 && x <= 35 && y >= 36)
            return Argb(255, 110 + n, 70 + n, 35);
        const float dx = float(x) - 31.5f, dy = float(y) - 24.0f;
        const float d = std::hypot(dx, dy * 1.1f);
        if (d < 24.0f)
            return Argb(255, 40 + n, 140 + n - int(d * 2), 45 + n);
        return 0;
    });
}

// A low, wide dark-green mound with lighter leaves.
omt_Ref<OMediaCanvas> BushPicture()
{
    return Paint(kSize, [](int x, int y) -> uint32_t {
        const int n = Grainy(x, y, 83);
        const float dx = (float(x) - 31.5f) / 30.0f, dy = (float(y) - 63.0f) / 40.0f;
        if (dx * dx + dy * dy < 1.0f)
            return (x + y) % 7 == 0 ? Argb(255, 120 + n, 200 + n, 90) : Argb(255, 30 + n, 110 + n, 40 + n);
        return 0;
    });
}

// A saguaro: a green trunk with two raised arms, pale ribs.
omt_Ref<OMediaCanvas> CactusPicture()
{
    return Paint(kSize, [](int x, int y) -> uint32_t {
        const int n = Grainy(x, y, 85);
        const bool trunk = x >= 26 && x <= 37 && y >= 4;
        const bool leftArm = (x >= 10 && x <= 17 && y >= 14 && y <= 38) || (x >= 10 && x <= 26 && y >= 32 && y <= 38);
        const bool rightArm = (x >= 46 && x <= 53 && y >= 8 && y <= 30) || (x >= 37 && x <= 53 && y >= 24 && y <= 30);
        if (trunk || leftArm || rightArm)
            return x % 4 == 0 ? Argb(255, 150 + n, 210 + n, 120) : Argb(255, 50 + n, 150 + n, 60 + n);
        return 0;
    });
}

// An orange traffic cone with two white bands on a dark foot.
omt_Ref<OMediaCanvas> ConePicture()
{
    return Paint(kSize, [](int x, int y) -> uint32_t {
        if (y >= 58)
            return x >= 8 && x <= 55 ? Argb(255, 40, 40, 40) : 0;
        const float half = 3.0f + float(y) * 0.42f;
        if (std::fabs(float(x) - 31.5f) > half)
            return 0;
        if ((y >= 18 && y <= 24) || (y >= 36 && y <= 42))
            return Argb(255, 245, 245, 245);
        return Argb(255, 250, 120, 20);
    });
}

// A white balloon (the game tints it) with a shine and a string below.
omt_Ref<OMediaCanvas> BalloonPicture()
{
    return Paint(kSize, [](int x, int y) -> uint32_t {
        if (x >= 31 && x <= 32 && y >= 50)
            return Argb(255, 230, 230, 230);
        const float dx = (float(x) - 31.5f) / 22.0f, dy = (float(y) - 25.0f) / 25.0f;
        const float d = dx * dx + dy * dy;
        if (d >= 1.0f)
            return y >= 48 && std::fabs(float(x) - 31.5f) < float(y - 47) ? Argb(255, 220, 220, 220) : 0;
        const float shine = std::hypot(float(x) - 23.0f, float(y) - 14.0f);
        if (shine < 5.0f)
            return Argb(255, 255, 255, 255);
        const int v = 255 - int(d * 70);
        return Argb(255, v, v, v);
    });
}

// ---- models: boxes on a texture of four quarters

struct Quarter {
    float u0, v0, u1, v1;
};
constexpr Quarter kQ0{0, 0, 0.5f, 0.5f}, kQ1{0.5f, 0, 1, 0.5f}, kQ2{0, 0.5f, 0.5f, 1}, kQ3{0.5f, 0.5f, 1, 1};

void Box(AseMesh& m, V lo, V hi, const Quarter& q, int mtl = 0) { m.add_box(lo, hi, mtl, q.u0, q.v0, q.u1, q.v1); }

// A texture of four colours, each with grain.
omt_Ref<OMediaCanvas> FourColours(const uint32_t (&rgb)[4][3], uint32_t seed)
{
    return Paint(kSize, [rgb, seed](int x, int y) {
        const int n = Grainy(x, y, seed);
        const auto& c = rgb[(y >= kSize / 2 ? 2 : 0) + (x >= kSize / 2 ? 1 : 0)];
        return Argb(255, int(c[0]) + n, int(c[1]) + n, int(c[2]) + n);
    });
}


// A yellow drilling rig: a tracked base, a mast and a steel bit that bobs up and down.
std::string DrillAse()
{
    AseMesh m;
    Box(m, {-90, 0, -60, 1}, {90, 30, 60, 1}, kQ3);     // tracks
    Box(m, {-70, 30, -50, 1}, {70, 90, 50, 1}, kQ0);    // body
    Box(m, {-15, 90, -15, 1}, {15, 330, 15, 1}, kQ0);   // mast
    Box(m, {-30, 300, -30, 1}, {30, 330, 30, 1}, kQ1);  // head
    const size_t bitFrom = m.vertices.size();
    Box(m, {-8, 40, -8, 1}, {8, 300, 8, 1}, kQ2);  // bit
    const int frames = 8;
    return AnimatedAse(m, "drill", frames, [bitFrom, &m](int k, const V& v) {
        const size_t i = size_t(&v - m.vertices.data());
        V p = v;
        if (i >= bitFrom)
            p.y -= 30.0f * (0.5f - 0.5f * std::cos(2 * kPi * float(k) / float(frames)));
        return p;
    });
}

// A pole with a red-and-white flag that waves.
std::string FlagAse()
{
    AseMesh m;
    Box(m, {-5, 0, -5, 1}, {5, 400, 5, 1}, kQ3);  // pole
    const size_t clothFrom = m.vertices.size();
    for (int s = 0; s < 4; ++s)
        Box(m, {5 + float(s) * 40, 300, -2, 1}, {45 + float(s) * 40, 390, 2, 1}, s % 2 ? kQ1 : kQ0);
    const int frames = 8;
    return AnimatedAse(m, "flag", frames, [clothFrom, &m](int k, const V& v) {
        const size_t i = size_t(&v - m.vertices.data());
        V p = v;
        if (i >= clothFrom)
            p.z += 18.0f * (v.x / 165.0f) * std::sin(2 * kPi * (float(k) / float(frames) - v.x / 120.0f));
        return p;
    });
}

enum class GrillLook { Closed, Open, Empty };

// A black kettle grill on three legs; open, its lid stands behind and a burger lies on the grate
// (folded away when empty or closed). Every look has the same boxes.
std::string GrillAse(GrillLook look)
{
    const bool open = look != GrillLook::Closed, burger = look == GrillLook::Open;
    AseMesh m;
    Box(m, {-45, 0, -45, 1}, {-37, 80, -37, 1}, kQ1);  // legs
    Box(m, {37, 0, -45, 1}, {45, 80, -37, 1}, kQ1);
    Box(m, {-4, 0, 37, 1}, {4, 80, 45, 1}, kQ1);
    Box(m, {-50, 80, -50, 1}, {50, 120, 50, 1}, kQ0);  // bowl
    Box(m, {-48, 120, -48, 1}, {48, 122, 48, 1}, kQ3);  // grate
    if (open)
        Box(m, {-50, 120, 50, 1}, {50, 200, 60, 1}, kQ0);  // lid raised at the back
    else
        Box(m, {-50, 122, -50, 1}, {50, 150, 50, 1}, kQ0);
    if (burger)
        Box(m, {-20, 122, -20, 1}, {20, 134, 20, 1}, kQ2);
    else
        Box(m, {-1, 100, -1, 1}, {1, 101, 1, 1}, kQ2);
    return StillFramesAse(m, look == GrillLook::Closed ? "grillclosed" : look == GrillLook::Open ? "grillopen" : "grillempty");
}

// A crane hook: a steel cable from above, a block and a red hook.
std::string HookAse()
{
    AseMesh m;
    Box(m, {-3, 120, -3, 1}, {3, 400, 3, 1}, kQ3);     // cable
    Box(m, {-30, 80, -20, 1}, {30, 120, 20, 1}, kQ0);  // block
    Box(m, {-6, 30, -6, 1}, {6, 80, 6, 1}, kQ1);       // shank
    Box(m, {-6, 0, -6, 1}, {40, 12, 6, 1}, kQ1);       // the hook's bend
    Box(m, {28, 12, -6, 1}, {40, 40, 6, 1}, kQ1);      // its tip
    return StillFramesAse(m, "hook");
}

std::vector<ModelFile> ModelFiles()
{
    return {
        {"ASE/drill.ase", DrillAse},
        {"png/drill.png", [] { return FourColours({{235, 190, 30}, {90, 90, 95}, {190, 195, 205}, {40, 40, 40}}, 91)->encode_png(); }},
        {"ASE/flag.ase", FlagAse},
        {"png/flag.png", [] { return FourColours({{220, 30, 30}, {245, 245, 245}, {0, 0, 0}, {200, 200, 210}}, 93)->encode_png(); }},
        {"ASE/grillclosed.ase", [] { return GrillAse(GrillLook::Closed); }},
        {"ASE/grillopen.ase", [] { return GrillAse(GrillLook::Open); }},
        {"ASE/grillnoburger.ase", [] { return GrillAse(GrillLook::Empty); }},
        {"png/grill.png", [] { return FourColours({{30, 30, 32}, {150, 150, 155}, {130, 70, 30}, {90, 90, 90}}, 95)->encode_png(); }},
        {"ASE/hook.ase", HookAse},
        {"png/fan.png", [] { return FourColours({{240, 200, 20}, {200, 30, 30}, {0, 0, 0}, {170, 170, 180}}, 97)->encode_png(); }},
    };
}

// ---- the fixed shapes, packed from a manifest as the terrains are

struct Packed {
    const char* name;
    omt_Ref<OMediaCanvas> texture;
    std::vector<std::pair<int, std::pair<const char*, AseMesh>>> shapes;  // id, (name, mesh)
    std::vector<std::pair<int, omt_Ref<OMediaCanvas>>> more = {};  // further materials, one texture each
};

bool Pack(const Packed& p, const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    const fs::path dir = src / p.name;
    std::string manifest = std::string("# demo props\noutput ") + p.name + ".omt\n";
    if (!WriteBytes(dir / "tex/props.png", p.texture->encode_png(), error))
        return false;
    manifest += "canvas 1 props tex/props.png\nmaterial 1 props texture=1\n";
    for (const auto& [id, canvas] : p.more) {
        const std::string n = "props" + std::to_string(id);
        if (!WriteBytes(dir / ("tex/" + n + ".png"), canvas->encode_png(), error))
            return false;
        manifest += "canvas " + std::to_string(id) + " " + n + " tex/" + n + ".png\nmaterial " + std::to_string(id) + " " + n +
                    " texture=" + std::to_string(id) + "\n";
    }
    for (size_t i = 0; i < p.shapes.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (p.shapes[i].first == p.shapes[j].first) {
                *error = std::string(p.name) + ".omt: shape " + std::to_string(p.shapes[i].first) + " given twice";
                return false;
            }
    for (const auto& [id, shape] : p.shapes)
        if (!WriteStillShape(dir, id, shape.first, shape.second, manifest, error))
            return false;
    return PackManifest(dir, manifest, out / "omt" / (std::string(p.name) + ".omt"), log, error);
}

// A green trash can with a grey lid and a dark band, 90 high.
AseMesh TrashCan()
{
    AseMesh m;
    Box(m, {-30, 0, -30, 1}, {30, 80, 30, 1}, kQ0, 1);
    Box(m, {-31, 40, -31, 1}, {31, 48, 31, 1}, kQ3, 1);
    Box(m, {-34, 80, -34, 1}, {34, 88, 34, 1}, kQ1, 1);
    Box(m, {-8, 88, -4, 1}, {8, 94, 4, 1}, kQ1, 1);
    return m;
}

// A park bench: a wooden seat and back on two grey legs.
AseMesh Bench()
{
    AseMesh m;
    Box(m, {-100, 40, -25, 1}, {100, 50, 25, 1}, kQ2, 1);
    Box(m, {-100, 50, 20, 1}, {100, 100, 26, 1}, kQ2, 1);
    Box(m, {-90, 0, -20, 1}, {-80, 40, 20, 1}, kQ1, 1);
    Box(m, {80, 0, -20, 1}, {90, 40, 20, 1}, kQ1, 1);
    return m;
}

// A red phone booth with windows all round and a white sign under its roof, 260 high.
AseMesh Booth()
{
    AseMesh m;
    Box(m, {-45, 0, -45, 1}, {45, 20, 45, 1}, kQ0, 1);    // floor
    Box(m, {-45, 20, -45, 1}, {45, 220, 45, 1}, kQ1, 1);  // glazed walls
    Box(m, {-48, 220, -48, 1}, {48, 245, 48, 1}, kQ2, 1); // sign band
    Box(m, {-50, 245, -50, 1}, {50, 260, 50, 1}, kQ0, 1); // roof
    return m;
}
}  // namespace

void AddPropSprites(OMediaOmtWriter& w)
{
    w.add_canvas(16, "tree", *TreePicture());
    w.add_canvas(41, "cone", *ConePicture());
    w.add_canvas(50, "balloon", *BalloonPicture());
}

void AddPropIcons(OMediaOmtWriter& w)
{
    w.add_canvas(21, "bush", *BushPicture());
    w.add_canvas(40, "cactus", *CactusPicture());
}

void AddPropSounds(OMediaOmtWriter& w)
{
    // The pop: a short burst of noise that dies at once.
    std::vector<int16_t> s(1800);
    uint32_t noise = 4242;
    for (size_t i = 0; i < s.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        const float n = float(noise >> 8) / float(1 << 23) - 1.0f;
        s[i] = int16_t(n * std::exp(-9.0f * float(i) / float(s.size())) * 28000);
    }
    OMediaSound sound;
    sound.set_samples16(s, 11025);
    w.add_sound(173, "balloonpop", sound);
}

bool MakePropsData(const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    Packed objects{"objects",
                         FourColours({{40, 130, 60}, {150, 150, 155}, {150, 100, 50}, {30, 60, 35}}, 99),
                         {{1, {"gate", GateMesh()}},
                          {4, {"trashcan", TrashCan()}},
                          {5, {"bench", Bench()}},
                          {6, {"pod", PodMesh()}},
                          {kLampPostShape, {"lamppost", LampPostMesh()}}}};
    AddRideShapes(objects.shapes);
    AddHazardObjectShapes(objects.shapes);
    AddFlightShapes(objects.shapes);
    objects.more.push_back({kSailMaterial, SailTexture()});
    const Packed phone{"phone", FourColours({{200, 25, 25}, {150, 200, 230}, {245, 245, 245}, {60, 20, 20}}, 101),
                       {{0, {"booth", Booth()}}}};
    if (!Pack(objects, out, src, log, error) || !Pack(phone, out, src, log, error))
        return false;
    if (!WriteModelFiles(out, ModelFiles(), error))
        return false;
    return true;
}

std::vector<std::string> PropsDataFiles()
{
    std::vector<std::string> files = {"omt/objects.omt", "omt/phone.omt"};
    AddModelFileNames(ModelFiles(), files);
    return files;
}

namespace {
DemoObject Sprite(const char* code, const char* tag, float x, float z, int size)
{
    return {code, tag, x, float(size) / 2, z, {}};
}
DemoObject Booth(const char* tag, const PropPlace& at) { return {"3PHO", tag, at.x, 0, at.z, {}}; }
DemoObject BoothArrival(const PropPlace& at)
{
    return {"STRT", "PHONEBOOTH", at.x, 10, at.z, {}};
}
}  // namespace

std::vector<DemoObject> HubLevelProps()
{
    return {
        Sprite("3TRE", "TREE1", -500, 900, 150), Sprite("3TRE", "TREE2", -800, 600, 150),
        Sprite("3TRE", "TREE3", 900, 1300, 150),
        Sprite("3BUS", "BUSH1", -300, 700, 100), Sprite("3BUS", "BUSH2", 700, 900, 100),
        Sprite("3CAC", "CACTUS1", -1000, 1100, 200),
        Sprite("3CON", "CONE1", 150, 300, 70), Sprite("3CON", "CONE2", 250, 300, 70), Sprite("3CON", "CONE3", 350, 300, 70),
        // Tied at head height beside the path: Tobin lets it go, a ball pops it.
        {"3BAL", "BALLOON1", kHubBalloon.x, 120, kHubBalloon.z, {}},
        {"3BAL", "BALLOON2", -150, 160, 1100, {{"Red", "0.2"}, {"Green", "0.4"}, {"Blue", "1.0"}}},
        {"3TRS", "TRASHCAN1", -200, 0, 400, {}},
        {"3OMT", "BENCH1", -450, 0, 400, {{"OmtIndex", "5"}, {"Radius", "100"}}},
        {"3OMT", "GHOSTBENCH", -700, 0, 200, {{"OmtIndex", "5"}, {"HasCollision", "0"}}},
        {"3OMT", "TRASHCAN2", -100, 0, 400, {}},
        {"3DIG", "DRILL1", 900, 0, 700, {}},
        {"3FLA", "FLAG1", -900, 0, 1400, {}},
        {"3GRI", "GRILL1", 650, 0, 250, {}},
        // The hook swings between two points high over the meadow ahead.
        {"3HOO", "HOOK1", -500, 350, 1700, {{"PatrolPoint", "HOOKA"}}},
        {"3PAT", "HOOKA", -600, 350, 1700, {{"NextPatrolPoint", "HOOKB"}}},
        {"3PAT", "HOOKB", 600, 350, 1700, {{"NextPatrolPoint", "HOOKA"}}},
        Booth("BOOTH1", kHubBooth), BoothArrival(kHubBoothArrival),
    };
}

std::vector<DemoObject> YardLevelProps()
{
    return {Booth("BOOTH1", kYardBooth), BoothArrival(kYardBoothArrival)};
}

}  // namespace mkdemo
