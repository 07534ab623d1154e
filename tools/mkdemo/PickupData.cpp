#include "tools/mkdemo/PickupData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <utility>

#include "tools/mkdemo/AseWriter.h"
#include "tools/mkdemo/PropsData.h"
#include "tools/mkdemo/RaceData.h"
#include "tools/mkdemo/EffectsData.h"
#include "tools/mkdemo/RidesData.h"
#include "tools/mkdemo/HazardsData.h"
#include "tools/mkdemo/PackKit.h"
#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;

constexpr int kSize = 64;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr uint32_t kClear = 0;

// Pixel centre relative to the picture's centre, in units of half the picture (-1..1, y up).
struct P {
    float x, y;
};
P At(int x, int y) { return {(float(x) + 0.5f) / (kSize / 2.0f) - 1, 1 - (float(y) + 0.5f) / (kSize / 2.0f)}; }
float Len(P p) { return std::hypot(p.x, p.y); }
uint32_t Shade(int r, int g, int b, float light, int a = 255)
{
    return Argb(a, int(float(r) * light), int(float(g) * light), int(float(b) * light));
}
// A dark outline around everything the inner picture draws.
omt_Ref<OMediaCanvas> Outlined(const std::function<uint32_t(P)>& inner)
{
    return Paint(kSize, [&](int x, int y) {
        const uint32_t c = inner(At(x, y));
        if (c)
            return c;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (x + dx >= 0 && y + dy >= 0 && x + dx < kSize && y + dy < kSize && inner(At(x + dx, y + dy)))
                    return Argb(255, 20, 20, 24);
        return kClear;
    });
}
bool InBox(P p, float x0, float y0, float x1, float y1) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }

// ---- the pictures

// An energy crystal turning: a diamond whose width follows the turn, pale so that the sprite's
// colour tints it (red cells red, blue energy blue).
omt_Ref<OMediaCanvas> Crystal(int frame)
{
    const float w = 0.25f + 0.45f * std::fabs(std::cos(float(frame) * kPi / 8));
    const bool front = frame < 4;
    return Outlined([w, front](P p) -> uint32_t {
        const float d = std::fabs(p.x) / w + std::fabs(p.y) / 0.85f;
        if (d > 1)
            return kClear;
        const float light = (p.x > 0) == front ? 1.0f : 0.78f;
        return Shade(255, 245, 245, light * (1 - 0.3f * d));
    });
}

// The burst after a cell is taken: a widening, thinning ring.
omt_Ref<OMediaCanvas> Burst(int step)
{
    const float r = 0.3f + 0.15f * float(step), t = 0.22f - 0.035f * float(step);
    return Paint(kSize, [=](int x, int y) {
        const float d = std::fabs(Len(At(x, y)) - r);
        return d < t ? Shade(255, 255, 240, 1, int(255 * (1 - d / t))) : kClear;
    });
}

omt_Ref<OMediaCanvas> Coin()  // gold, with a raised star
{
    return Outlined([](P p) -> uint32_t {
        const float d = Len(p);
        if (d > 0.8f)
            return kClear;
        if (d > 0.68f)
            return Shade(200, 150, 20, 1);
        const float a = std::atan2(p.y, p.x);
        const float star = 0.45f * (0.6f + 0.4f * std::cos(5 * (a - kPi / 2)));
        return d < star ? Shade(255, 240, 120, 1) : Shade(240, 190, 40, 1);
    });
}

omt_Ref<OMediaCanvas> Gem()  // a green cut gem
{
    return Outlined([](P p) -> uint32_t {
        if (p.y > 0.35f || p.y < -0.8f || std::fabs(p.x) > 0.75f)
            return kClear;
        if (p.y > 0.05f) {
            if (std::fabs(p.x) > 0.75f - (p.y - 0.05f))
                return kClear;
            return Shade(120, 255, 150, p.x > 0 ? 1.0f : 0.85f);
        }
        if (std::fabs(p.x) > 0.75f * (p.y + 0.8f) / 0.85f)
            return kClear;
        return Shade(30, 190, 80, p.x > 0 ? 1.0f : 0.75f);
    });
}

omt_Ref<OMediaCanvas> Clapper()  // a film clapperboard: this one starts a scene
{
    return Outlined([](P p) -> uint32_t {
        if (InBox(p, -0.75f, -0.7f, 0.75f, 0.25f))
            return InBox(p, -0.65f, -0.6f, 0.65f, 0.15f) ? Shade(40, 40, 48, 1) : Shade(230, 230, 230, 1);
        if (InBox(p, -0.75f, 0.3f, 0.75f, 0.6f))
            return int((p.x + 1) * 5) % 2 ? Shade(240, 240, 240, 1) : Shade(30, 30, 30, 1);
        return kClear;
    });
}

omt_Ref<OMediaCanvas> RayGun()  // the shrink ray: grey body, green rings at the muzzle
{
    return Outlined([](P p) -> uint32_t {
        if (InBox(p, -0.6f, -0.05f, 0.35f, 0.35f))
            return Shade(170, 175, 190, p.y > 0.15f ? 1.0f : 0.8f);
        if (InBox(p, -0.55f, -0.7f, -0.25f, 0.0f))
            return Shade(110, 80, 50, 1);
        if (p.x > 0.35f && p.x < 0.85f && std::fabs(p.y - 0.15f) < 0.1f + 0.25f * (p.x - 0.35f))
            return int((p.x - 0.35f) * 12) % 2 ? Shade(60, 240, 90, 1) : Shade(30, 150, 60, 1);
        return kClear;
    });
}

omt_Ref<OMediaCanvas> Bubble()
{
    return Paint(kSize, [](int x, int y) {
        const P p = At(x, y);
        const float d = Len(p);
        if (d > 0.85f)
            return kClear;
        if (Len({p.x + 0.3f, p.y - 0.35f}) < 0.15f)
            return Argb(240, 255, 255, 255);
        return d > 0.72f ? Argb(220, 120, 190, 255) : Argb(70, 150, 210, 255);
    });
}

omt_Ref<OMediaCanvas> Baseball()
{
    return Outlined([](P p) -> uint32_t {
        const float d = Len(p);
        if (d > 0.8f)
            return kClear;
        const float seam = std::min(std::fabs(Len({p.x - 1.1f, p.y}) - 0.75f), std::fabs(Len({p.x + 1.1f, p.y}) - 0.75f));
        if (seam < 0.05f)
            return Shade(220, 30, 30, 1);
        return Shade(245, 245, 235, 1 - 0.25f * d);
    });
}

omt_Ref<OMediaCanvas> Arrow()  // pointing down, white so that its colour shows
{
    return Outlined([](P p) -> uint32_t {
        if (InBox(p, -0.22f, 0.0f, 0.22f, 0.85f))
            return Shade(255, 255, 255, 1);
        if (p.y < 0.0f && p.y > -0.85f && std::fabs(p.x) < 0.7f * (p.y + 0.85f) / 0.85f)
            return Shade(255, 255, 255, 1);
        return kClear;
    });
}

omt_Ref<OMediaCanvas> Passcard()
{
    return Outlined([](P p) -> uint32_t {
        if (!InBox(p, -0.8f, -0.5f, 0.8f, 0.5f))
            return kClear;
        if (InBox(p, -0.8f, 0.2f, 0.8f, 0.35f))
            return Shade(30, 30, 30, 1);
        if (InBox(p, -0.6f, -0.35f, -0.2f, 0.05f))
            return Shade(230, 200, 60, 1);
        return Shade(70, 120, 230, 1);
    });
}

omt_Ref<OMediaCanvas> Helmet()
{
    return Outlined([](P p) -> uint32_t {
        if (p.y >= -0.35f && Len({p.x, p.y + 0.35f}) < 0.75f)
            return std::fabs(p.x) < 0.08f ? Shade(250, 250, 250, 1) : Shade(230, 120, 30, p.x < 0 ? 1.0f : 0.8f);
        if (InBox(p, -0.9f, -0.5f, 0.9f, -0.35f))
            return Shade(200, 100, 25, 1);
        return kClear;
    });
}

omt_Ref<OMediaCanvas> FuelCan()
{
    return Outlined([](P p) -> uint32_t {
        if (InBox(p, -0.55f, -0.8f, 0.55f, 0.45f)) {
            if (std::fabs(p.x - p.y * 0.9f) < 0.08f || std::fabs(p.x + p.y * 0.9f) < 0.08f)
                return Shade(150, 20, 20, 1);
            return Shade(220, 40, 35, p.x < 0 ? 1.0f : 0.85f);
        }
        if (InBox(p, 0.15f, 0.45f, 0.4f, 0.75f))
            return Shade(200, 200, 60, 1);
        if (InBox(p, -0.45f, 0.45f, -0.05f, 0.65f) && !InBox(p, -0.35f, 0.5f, -0.15f, 0.6f))
            return Shade(190, 35, 30, 1);
        return kClear;
    });
}

omt_Ref<OMediaCanvas> MetalNut()
{
    return Outlined([](P p) -> uint32_t {
        const float a = std::atan2(p.y, p.x);
        const float hex = 0.8f * std::cos(kPi / 6) / std::cos(std::fmod(std::fabs(a), kPi / 3) - kPi / 6);
        const float d = Len(p);
        if (d > hex || d < 0.3f)
            return kClear;
        return Shade(180, 185, 195, 0.75f + 0.25f * (p.x - p.y));
    });
}

omt_Ref<OMediaCanvas> Sparkle(int size)  // the flip-book's frames: a four-point twinkle growing
{
    const float r = 0.35f + 0.25f * float(size);
    return Paint(kSize, [r](int x, int y) {
        const P p = At(x, y);
        const float arms = std::min(std::fabs(p.x), std::fabs(p.y));
        if (Len(p) < r && arms < 0.08f * (1 - Len(p) / r) + 0.02f)
            return Argb(255, 255, 250, 180);
        return Len(p) < r * 0.3f ? Argb(255, 255, 255, 230) : kClear;
    });
}

struct Picture {
    int32_t id;
    const char* name;
    std::function<omt_Ref<OMediaCanvas>()> make;
};

std::vector<Picture> Pictures()
{
    std::vector<Picture> v;
    for (int i = 0; i < 8; ++i)
        v.push_back({i, "crystal", [i] { return Crystal(i); }});
    for (int i = 0; i < 5; ++i)
        v.push_back({8 + i, "burst", [i] { return Burst(i); }});
    v.push_back({18, "metal", MetalNut});
    v.push_back({20, "coin", Coin});
    v.push_back({21, "clapper", Clapper});
    v.push_back({26, "bubble", Bubble});
    v.push_back({32, "baseball", Baseball});
    v.push_back({33, "arrow", Arrow});
    v.push_back({38, "passcard", Passcard});
    v.push_back({39, "helmet", Helmet});
    v.push_back({40, "fuel", FuelCan});
    v.push_back({51, "shrinkray", RayGun});  // 50 is the balloon's
    for (int i = 0; i < 3; ++i)
        v.push_back({60 + i, "sparkle", [i] { return Sparkle(i); }});
    v.push_back({152, "gem", Gem});
    return v;
}

// ---- sounds: a chime of two or three notes, or a low double buzz
std::vector<int16_t> Notes(std::initializer_list<float> hz, float seconds, float buzz)
{
    const int n = int(seconds * 11025);
    std::vector<int16_t> s(static_cast<size_t>(n));
    const int per = n / int(hz.size());
    int k = 0;
    for (float f : hz) {
        for (int i = 0; i < per; ++i) {
            const float t = float(i) / 11025;
            float v = std::sin(2 * kPi * f * t);
            if (buzz > 0)
                v = v > 0 ? buzz : -buzz;
            s[size_t(k * per + i)] = int16_t(v * std::exp(-5.0f * float(i) / float(per)) * 20000);
        }
        ++k;
    }
    return s;
}

// ---- the trophy and the tool chest, boxes on a texture of four quarters

// Texture quarters as (u0, v0, u1, v1).
struct Quarter {
    float u0, v0, u1, v1;
};
constexpr Quarter kTopLeft{0, 0, 0.5f, 0.5f}, kTopRight{0.5f, 0, 1, 0.5f}, kBottomLeft{0, 0.5f, 0.5f, 1},
    kBottomRight{0.5f, 0.5f, 1, 1};

void Box(AseMesh& m, V lo, V hi, const Quarter& q) { m.add_box(lo, hi, 0, q.u0, q.v0, q.u1, q.v1); }

// A gold cup with two handles on a wooden plinth; it stands on its origin's floor, 110 high.
std::string TrophyAse()
{
    AseMesh m;
    Box(m, {-32, 0, -32, 1}, {32, 18, 32, 1}, kBottomLeft);   // plinth
    Box(m, {-18, 18, -18, 1}, {18, 26, 18, 1}, kTopRight);    // foot
    Box(m, {-6, 26, -6, 1}, {6, 55, 6, 1}, kTopLeft);         // stem
    Box(m, {-22, 55, -22, 1}, {22, 70, 22, 1}, kTopLeft);     // bowl's bottom
    Box(m, {-30, 70, -30, 1}, {30, 104, 30, 1}, kTopLeft);    // bowl
    Box(m, {-34, 104, -34, 1}, {34, 110, 34, 1}, kTopRight);  // rim
    Box(m, {-48, 74, -4, 1}, {-30, 80, 4, 1}, kTopRight);     // handles: top, side, bottom
    Box(m, {-48, 80, -4, 1}, {-42, 98, 4, 1}, kTopRight);
    Box(m, {-48, 98, -4, 1}, {-30, 104, 4, 1}, kTopRight);
    Box(m, {30, 74, -4, 1}, {48, 80, 4, 1}, kTopRight);
    Box(m, {42, 80, -4, 1}, {48, 98, 4, 1}, kTopRight);
    Box(m, {30, 98, -4, 1}, {48, 104, 4, 1}, kTopRight);
    Box(m, {-14, 6, 32, 1}, {14, 13, 34, 1}, kBottomRight);   // the plate on the plinth
    return HeldAse("trophy", m);
}

// Gold, darker gold, walnut, a brass plate.
omt_Ref<OMediaCanvas> TrophyTexture()
{
    return Paint(kSize, [](int x, int y) {
        const int n = int(Hash(uint32_t(x), uint32_t(y), 71) % 13) - 6;
        const bool right = x >= kSize / 2, bottom = y >= kSize / 2;
        if (!bottom && !right)
            return Argb(255, 250 + n, 200 + n, 40 + n);
        if (!bottom)
            return Argb(255, 190 + n, 140 + n, 20 + n);
        if (!right)
            return Argb(255, 110 + n + (y % 6 == 0 ? -30 : 0), 60 + n, 30);
        return Argb(255, 225 + n, 215 + n, 150 + n);
    });
}

enum class ChestLook { Closed, Open, Empty };

// A red chest with a steel handle, its front toward -z; open, its lid stands up at the back and
// (unless emptied) a wrench and a hammer stick out of it. It stands on its origin's floor. Every
// look has the same boxes, since the looks are frames of one shape: a part that a look does not
// show is folded away inside the body.
std::string ToolChestAse(ChestLook look)
{
    const bool open = look != ChestLook::Closed, tools = look == ChestLook::Open;
    auto hidden = [](V at) { return std::pair<V, V>{at, {at.x + 1, at.y + 1, at.z + 1, 1}}; };
    auto part = [](V lo, V hi) { return std::pair<V, V>{lo, hi}; };
    const std::pair<V, V> boxes[] = {
        part({-60, 0, -35, 1}, {60, 55, 35, 1}),     // body
        part({-64, 0, -37, 1}, {64, 6, 37, 1}),      // dark foot
        part({-20, 30, -40, 1}, {20, 36, -35, 1}),   // the front's drawer pull
        open ? part({-62, 55, 37, 1}, {62, 125, 45, 1}) : part({-62, 55, -37, 1}, {62, 70, 37, 1}),  // lid
        open ? hidden({0, 20, 0, 1}) : part({-25, 70, -5, 1}, {25, 76, 5, 1}),  // the lid's handle
        part({-58, 55, -33, 1}, {58, 56, 33, 1}),    // the dark inside, under a shut lid
        tools ? part({-35, 40, -4, 1}, {-27, 105, 4, 1}) : hidden({-30, 20, 0, 1}),   // wrench
        tools ? part({-42, 100, -5, 1}, {-20, 112, 5, 1}) : hidden({-30, 20, 0, 1}),
        tools ? part({18, 40, -4, 1}, {26, 100, 4, 1}) : hidden({20, 20, 0, 1}),      // hammer
        tools ? part({8, 100, -8, 1}, {40, 114, 8, 1}) : hidden({20, 20, 0, 1}),
    };
    const Quarter* looks[] = {&kTopLeft, &kBottomRight, &kBottomLeft, &kTopRight, &kBottomLeft,
                              &kBottomRight, &kBottomLeft, &kBottomLeft, &kBottomRight, &kBottomLeft};
    AseMesh m;
    for (size_t i = 0; i < std::size(boxes); ++i)
        Box(m, boxes[i].first, boxes[i].second, *looks[i]);
    return HeldAse("toolchest", m);
}

// Red paint, darker red, steel, black.
omt_Ref<OMediaCanvas> ToolChestTexture()
{
    return Paint(kSize, [](int x, int y) {
        const int n = int(Hash(uint32_t(x), uint32_t(y), 73) % 11) - 5;
        const bool right = x >= kSize / 2, bottom = y >= kSize / 2;
        if (!bottom && !right)
            return Argb(255, 205 + n, 35 + n, 30 + n);
        if (!bottom)
            return Argb(255, 150 + n, 25 + n, 20 + n);
        if (!right)
            return Argb(255, 175 + n, 180 + n, 190 + n);
        return Argb(255, 30 + n, 30 + n, 34 + n);
    });
}

std::vector<ModelFile> ModelFiles()
{
    return {
        {"ASE/trophy.ase", TrophyAse},
        {"png/trophy.png", [] { return TrophyTexture()->encode_png(); }},
        {"ASE/toolchestclosed.ase", [] { return ToolChestAse(ChestLook::Closed); }},
        {"ASE/toolchestopen.ase", [] { return ToolChestAse(ChestLook::Open); }},
        {"ASE/toolchestopen2.ase", [] { return ToolChestAse(ChestLook::Empty); }},
        {"png/toolchest.png", [] { return ToolChestTexture()->encode_png(); }},
    };
}

DemoObject Pickup(const char* tag, float x, float z, std::vector<DemoProperty> p)
{
    return {"3PIC", tag, x, 60, z, std::move(p)};
}
}  // namespace

std::vector<int32_t> PickupSpriteIds()
{
    std::vector<int32_t> ids;
    for (const Picture& p : Pictures())
        ids.push_back(p.id);
    return ids;
}

bool MakeSprites(const fs::path& out, std::ostream& log, std::string* error)
{
    OMediaOmtWriter w;
    for (const Picture& p : Pictures())
        w.add_canvas(p.id, p.name, *p.make());
    AddPropSprites(w);
    AddRaceSprites(w);
    AddEffectSprites(w);
    AddRideSprites(w);
    AddHazardSprites(w);
    std::error_code ec;
    fs::create_directories(out / "omt", ec);
    const fs::path path = out / "omt" / "sprites.omt";
    if (!w.write_to_file(path.string(), error))
        return false;
    log << path.string() << ": " << w.size() << " objects\n";
    if (!WriteModelFiles(out, ModelFiles(), error))
        return false;
    return true;
}

std::vector<std::string> PickupModelFiles()
{
    std::vector<std::string> files;
    AddModelFileNames(ModelFiles(), files);
    return files;
}

std::vector<DemoObject> HallLevelPickups()
{
    return {
        // In front of the hall's stage: a trophy worth 300, and the tool chest (its key waits for the
        // story's SCENE 220, so here it stays closed).
        {"3TRO", "TROPHY1", 400, 0, 300, {}},
        {"3TOL", "TOOLCHEST1", -400, 0, 300, {}},
    };
}

void AddPickupSounds(OMediaOmtWriter& w)
{
    struct Row {
        int32_t id;
        const char* name;
        std::vector<int16_t> samples;
    };
    const Row rows[] = {
        {4, "energy", Notes({660, 990}, 0.25f, 0)},
        {kPickupChimeSound, "pickup", Notes({880, 1320}, 0.3f, 0)},
        {kNeedMoreSound, "needmore", Notes({140, 110}, 0.4f, 0.6f)},
        {14, "redcell", Notes({523, 659, 784}, 0.5f, 0)},
        {kStoryPickupSound, "storyitem", Notes({392, 523, 659, 1046}, 0.8f, 0)},
        {18, "baseballs", Notes({300, 450}, 0.3f, 0)},
        {230, "trophy", Notes({784, 988, 1175}, 0.6f, 0)},
        {kPickupHumSound, "crystalhum", Notes({110, 110}, 1.0f, 0.3f)},
    };
    for (const Row& r : rows) {
        OMediaSound s;
        s.set_samples16(r.samples, 11025);
        w.add_sound(r.id, r.name, s);
    }
}

std::vector<DemoObject> StoryLevelPickups()
{
    const std::string chime = std::to_string(kPickupChimeSound);
    return {
        Pickup("COIN1", 0, 350, {{"SpriteIndex", "20"}, {"PointValue", "50"}, {"SoundIndex", chime}}),
        Pickup("COIN2", 0, 550, {{"SpriteIndex", "20"}, {"PointValue", "50"}, {"SoundIndex", chime}}),
        // Image 152 counts inventory item 9 on the HUD.
        Pickup("GEM1", 250, 450, {{"SpriteIndex", "152"}, {"PIC_NUMBER", "9"}, {"SoundIndex", chime}}),
        Pickup("CUTPICK", -250, 450,
               {{"SpriteIndex", "21"}, {"NextTrigger", kPickupCutScene}, {"SoundIndex", chime}}),
        // The new game's only shrink ray: there from SCENE 35 on, and taken only then.
        Pickup("SHRINKRAY", -500, 700,
               {{"SpriteIndex", "51"}, {"SpriteSize", "80"}, {"RequiredLevel", "35"},
                {"SoundIndex", std::to_string(kStoryPickupSound)}}),
        {"3RED", "REDCELL1", -800, 60, 100, {{"SpriteSize", "100"}}},
        // By the humming machine a crystal hums too, as long as nobody has taken it.
        Pickup("HUMCRYSTAL", -900, -400,
               {{"SpriteIndex", "0"}, {"IsAmbient", "1"}, {"SoundIndex", std::to_string(kPickupHumSound)},
                {"PointValue", "25"}}),
    };
}

}  // namespace mkdemo
