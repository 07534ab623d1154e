#include "tools/mkdemo/CreaturesData.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;
using V = OMedia3DVector;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kRate = 11025;

enum class Axis { X, Y, Z };

// A part: a box turned through its pivot about one axis, with its texture rectangle.
struct Part {
    const char* name;
    V lo, hi;
    V pivot;
    Axis axis;
    float u0, v0, u1, v1;
};

// Texture quarters.
constexpr float A = 0, H = 0.5f, B = 1;

// The kitten, 90 long from nose to tail tip; its paws at y -25.
const Part kKitten[] = {
    {"body", {-11, -9, -26}, {11, 9, 24}, {0, 0, 0}, Axis::X, A, A, H, H},
    {"head", {-10, 0, 22}, {10, 18, 40}, {0, 4, 22}, Axis::X, A, A, H, H},
    {"leftear", {-9, 18, 30}, {-3, 26, 35}, {0, 4, 22}, Axis::X, A, H, H, B},
    {"rightear", {3, 18, 30}, {9, 26, 35}, {0, 4, 22}, Axis::X, A, H, H, B},
    {"nose", {-2, 6, 40}, {2, 9, 42}, {0, 4, 22}, Axis::X, A, H, H, B},
    {"tail", {-2, 6, -52}, {2, 10, -26}, {0, 8, -26}, Axis::X, A, A, H, H},
    {"frontleft", {-10, -25, 14}, {-4, -6, 20}, {0, -6, 17}, Axis::X, H, A, B, H},
    {"frontright", {4, -25, 14}, {10, -6, 20}, {0, -6, 17}, Axis::X, H, A, B, H},
    {"backleft", {-10, -25, -22}, {-4, -6, -16}, {0, -6, -19}, Axis::X, H, A, B, H},
    {"backright", {4, -25, -22}, {10, -6, -16}, {0, -6, -19}, Axis::X, H, A, B, H},
};

// A bird with its wings spread, 36 wide at sparrow size; its feet at y -9 before scaling.
const Part kBird[] = {
    {"body", {-5, -2, -9}, {5, 7, 9}, {0, 0, 0}, Axis::X, A, A, H, H},
    {"head", {-4, 4, 7}, {4, 12, 15}, {0, 5, 7}, Axis::X, H, H, B, B},
    {"beak", {-1.5f, 6.5f, 15}, {1.5f, 9, 20}, {0, 5, 7}, Axis::X, A, H, H, B},
    {"tail", {-4, 2, -17}, {4, 4, -9}, {0, 3, -9}, Axis::X, H, A, B, H},
    {"leftwing", {-18, 4, -6}, {-5, 5.5f, 5}, {-5, 5, 0}, Axis::Z, H, A, B, H},
    {"rightwing", {5, 4, -6}, {18, 5.5f, 5}, {5, 5, 0}, Axis::Z, H, A, B, H},
    {"leftleg", {-3, -9, -1}, {-1.5f, -2, 1}, {0, -2, 0}, Axis::X, A, H, H, B},
    {"rightleg", {1.5f, -9, -1}, {3, -2, 1}, {0, -2, 0}, Axis::X, A, H, H, B},
};
constexpr size_t kMaxParts = 10;

V Turn(const V& v, const V& pivot, Axis axis, float a)
{
    if (axis == Axis::X)
        return TurnAboutX(v, pivot, a);
    if (axis == Axis::Y)
        return TurnAboutY(v, pivot, a);
    const float c = std::cos(a), s = std::sin(a);
    const float x = v.x - pivot.x, y = v.y - pivot.y;
    return V(pivot.x + x * c - y * s, pivot.y + x * s + y * c, v.z, 1);
}

// A pose: per part a resting angle and a swing (radians, a left wing's swing mirrored on the
// right one by its own sign), a bob, and a size (the vulture and the bat are sparrows scaled).
struct Pose {
    const char* file;
    int frames;
    std::span<const Part> parts;
    float base[kMaxParts];
    float swing[kMaxParts];
    float bob = 0;
    float scale = 1;
    float wingSpan = 1;  // the wings' width
};
const Pose kPoses[] = {
    // The kitten runs: legs in pairs, the tail swinging high, the head steady.
    {"catrun.ase", 6, kKitten, {0, 0, 0, 0, 0, -0.7f, 0, 0, 0, 0},
     {0, 0.05f, 0.05f, 0.05f, 0.05f, 0.3f, 0.7f, -0.7f, -0.7f, 0.7f}, 2},
    // It sits: the back legs folded under it, the tail flicking, the head looking round.
    {"catsit.ase", 4, kKitten, {0.25f, -0.1f, -0.1f, -0.1f, -0.1f, -1.1f, 0, 0, 1.2f, 1.2f},
     {0, 0.1f, 0.1f, 0.1f, 0.1f, 0.25f, 0, 0, 0, 0}},
    // The sparrow flaps fast and hops.
    {"sparrow2.ase", 6, kBird, {}, {0, 0.05f, 0.05f, 0.15f, 0.9f, -0.9f, 0, 0}, 2},
    // Perched, wings folded up, pecking.
    {"sparrow.ase", 4, kBird, {0, 0, 0, 0.2f, -1.2f, 1.2f, 0, 0}, {0, 0.35f, 0.35f, 0.1f, 0, 0, 0, 0}},
    // The vulture glides on long slow beats, three times the sparrow's size.
    {"vulture02.ase", 6, kBird, {}, {0, 0.05f, 0.05f, 0.05f, 0.45f, -0.45f, 0, 0}, 4, 3, 1.6f},
    // Hunched, its head low.
    {"vulture01.ase", 4, kBird, {0, 0.5f, 0.5f, 0.1f, -1.0f, 1.0f, 0, 0}, {0, 0.1f, 0.1f, 0, 0, 0, 0, 0}, 0, 3, 1.6f},
    // The bat beats its wide thin wings in deep strokes.
    {"batsfly.ase", 6, kBird, {}, {0, 0, 0, 0, 1.1f, -1.1f, 0, 0}, 3, 1.5f, 1.8f},
    // Resting, wrapped in its wings.
    {"batstop.ase", 4, kBird, {0, 0, 0, 0, -1.4f, 1.4f, 0, 0}, {0, 0.1f, 0.1f, 0, 0.05f, -0.05f, 0, 0}, 0, 1.5f, 1.8f},
};

std::string PoseAse(const Pose& pose)
{
    const int frames = std::max(1, pose.frames);
    return BoxFigure(frames, pose.parts, [&](size_t p, int k, const V& v) {
        const Part& part = pose.parts[p];
        const float phase = FramePhase(k, frames);
        const float a = pose.base[p] + pose.swing[p] * std::sin(phase);
        V w = v;
        if (part.axis == Axis::Z)  // a wing: wider about its shoulder
            w.x = part.pivot.x + (v.x - part.pivot.x) * pose.wingSpan;
        V q = Turn(w, part.pivot, part.axis, a);
        q.x *= pose.scale;
        q.y = q.y * pose.scale + pose.bob * std::sin(phase);
        q.z *= pose.scale;
        return q;
    });
}
const FigureSequences<Pose> kSequences{kPoses, &PoseAse};

// Four quarters: main colour with a pattern, a second colour, a third, and the head's colour
// with two eyes.
struct Look {
    const char* file;
    uint32_t seed;
    int main[3], stripe[3], second[3], third[3], head[3], eye[3];
    int stripeEvery;  // 0: no stripes
};
const Look kLooks[] = {
    {"png/cat.png", 21, {235, 140, 40}, {170, 80, 20}, {250, 245, 235}, {240, 150, 160}, {235, 140, 40}, {40, 170, 60}, 6},
    {"png/sparrow.png", 23, {140, 95, 55}, {90, 60, 35}, {110, 75, 45}, {230, 180, 60}, {120, 110, 100}, {10, 10, 10}, 5},
    {"png/vulture.png", 25, {35, 30, 30}, {60, 55, 50}, {30, 28, 28}, {240, 235, 225}, {220, 140, 140}, {200, 30, 20}, 0},
    {"png/bats.png", 27, {60, 45, 55}, {45, 35, 40}, {85, 60, 75}, {30, 25, 25}, {70, 50, 60}, {220, 40, 40}, 0},
};

omt_Ref<OMediaCanvas> Texture(const Look& l)
{
    return Paint(64, [l](int x, int y) {
        const int n = int(Hash(uint32_t(x), uint32_t(y), l.seed) % 9) - 4;
        auto c = [n](const int (&rgb)[3]) { return Argb(255, rgb[0] + n, rgb[1] + n, rgb[2] + n); };
        if (x < 32 && y < 32)
            return l.stripeEvery && (x + y) % l.stripeEvery < 2 ? c(l.stripe) : c(l.main);
        if (y < 32)
            return c(l.second);
        if (x < 32)
            return c(l.third);
        const bool eye = y > 40 && y < 48 && ((x > 37 && x < 44) || (x > 51 && x < 58));
        return eye ? c(l.eye) : c(l.head);
    });
}

// The purr: a low rumble that swells twice a second, whole cycles so that it loops without a click.
std::vector<int16_t> Purr()
{
    std::vector<int16_t> s(static_cast<size_t>(kRate));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        const float swell = 0.55f + 0.45f * std::sin(2 * kPi * 2 * t);
        const float v = swell * (0.5f * std::sin(2 * kPi * 55 * t) + 0.25f * std::sin(2 * kPi * 110 * t) +
                                 0.1f * std::sin(2 * kPi * 165 * t));
        s[i] = int16_t(std::clamp(v, -1.0f, 1.0f) * 20000);
    }
    return s;
}
}  // namespace

std::vector<FigureSequenceFile> CreatureSequenceFiles() { return kSequences.files(); }

std::string CreatureSequenceAse(const std::string& file) { return kSequences.ase(file); }

std::vector<std::string> CreaturesDataFiles()
{
    std::vector<std::string> out = kSequences.paths();
    for (const Look& l : kLooks)
        out.push_back(l.file);
    return out;
}

bool MakeCreaturesData(const fs::path& out, std::string* error)
{
    if (!kSequences.write(out, error))
        return false;
    for (const Look& l : kLooks)
        if (!WriteBytes(out / l.file, Texture(l)->encode_png(), error))
            return false;
    return true;
}

AseMesh PodMesh()
{
    // A fat green pod lying on the ground, 160 long, with dark ribs along it and a stalk.
    AseMesh m;
    m.add_box({-30, 0, -60, 1}, {30, 50, 60, 1}, 1, 0, 0, 0.5f, 0.5f);
    m.add_box({-22, 8, -80, 1}, {22, 42, -60, 1}, 1, 0, 0, 0.5f, 0.5f);
    m.add_box({-22, 8, 60, 1}, {22, 42, 80, 1}, 1, 0, 0, 0.5f, 0.5f);
    for (float x : {-18.0f, 0.0f, 18.0f})
        m.add_box({x - 3, 50, -58, 1}, {x + 3, 54, 58, 1}, 1, 0.5f, 0.5f, 1, 1);
    m.add_box({-3, 20, 80, 1}, {3, 26, 100, 1}, 1, 0, 0.5f, 0.5f, 1);
    return m;
}

void AddCreatureSounds(OMediaOmtWriter& w)
{
    OMediaSound s;
    s.set_samples16(Purr(), int(kRate));
    w.add_sound(83, "kitty purr", s);
}

std::vector<DemoObject> HubLevelCreatures()
{
    // The sparrows wait, hovering, as the bats do.
    std::vector<DemoObject> out = {
        // The kitten sits beside the path, purring until its task reaches 10.
        {"3KIT", "KITTY1", kHubKitten.x, kHubKitten.y, kHubKitten.z, {{"TaskName", "KITTY1"}, {"AIState", "1"}}},
        // Chicks have no looks: AIs and nothing more, kept from bumping into anyone unseen.
        {"3CHI", "CHICK1", -500, 0, 300, {{"HasCollision", "0"}}},
        {"3CHI", "CHICK2", -450, 0, 250, {{"HasCollision", "0"}}},
        // The pod lies in the meadow.
        {"3POD", "POD1", 450, 0, 1100, {}},
    };
    int n = 1;
    for (const CreaturePlace& p : kHubSparrows) {
        static const char* const tags[] = {"SPARROW1", "SPARROW2"};
        out.push_back({"3SPW", tags[n - 1], p.x, p.y, p.z, {{"AIState", "1"}}});
        ++n;
    }
    return out;
}

std::vector<DemoObject> LabLevelCreatures()
{
    // They hover where they are: scanning, a bird sees Tobin across the level and comes for him.
    return {
        {"3SPW", "BAT1", -400, 220, 900, {{"AIState", "1"}}},
        {"3SPW", "BAT2", 450, 260, 1000, {{"AIState", "1"}}},
    };
}

}  // namespace mkdemo
