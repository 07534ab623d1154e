#include "tools/mkdemo/EnemyData.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "tools/mkdemo/FigureKit.h"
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

using Part = AxisPart;

// The hoskel fish: a fat body lying along z with a wide head, a tall tail fin and a dorsal fin,
// bulging eyes and two stubby legs; its feet stand at y -60.
const Part kFish[] = {
    {"body", {-26, -12, -60}, {26, 42, 60}, {0, 0, 0}, false, 0, 0, 0.5f, 0.5f},
    {"head", {-23, -6, 60}, {23, 36, 96}, {0, 10, 60}, false, 0, 0, 0.5f, 0.5f},
    {"tail", {-3, -2, -112}, {3, 52, -60}, {0, 20, -60}, true, 0.5f, 0, 1, 0.5f},
    {"fin", {-3, 42, -30}, {3, 68, 24}, {0, 42, 0}, false, 0.5f, 0, 1, 0.5f},
    {"lefteye", {-30, 22, 74}, {-20, 34, 88}, {0, 10, 60}, false, 0.5f, 0.5f, 1, 1},
    {"righteye", {20, 22, 74}, {30, 34, 88}, {0, 10, 60}, false, 0.5f, 0.5f, 1, 1},
    {"leftleg", {-22, -60, -8}, {-10, -12, 8}, {0, -12, 0}, false, 0, 0.5f, 0.5f, 1},
    {"rightleg", {10, -60, -8}, {22, -12, 8}, {0, -12, 0}, false, 0, 0.5f, 0.5f, 1},
};

// The alien guard: no legs, a narrow lower body over a glowing hover disc, a broad torso, a big
// round head with two antennae and knobs and two big eyes on its +z side, the way the game moves
// it, and long arms; it floats with its disc at y -72.
const Part kGuard[] = {
    {"disc", {-36, -72, -36}, {36, -64, 36}, {0, 0, 0}, false, 0, 0.5f, 0.5f, 1},
    {"lower", {-18, -64, -14}, {18, 0, 14}, {0, 0, 0}, false, 0, 0, 0.5f, 0.5f},
    {"torso", {-30, 0, -18}, {30, 50, 18}, {0, 0, 0}, false, 0, 0, 0.5f, 0.5f},
    {"head", {-30, 50, -28}, {30, 104, 28}, {0, 50, 0}, false, 0.5f, 0, 1, 0.5f},
    {"leftantenna", {-21, 104, -3}, {-15, 138, 3}, {0, 104, 0}, false, 0.5f, 0, 1, 0.5f},
    {"rightantenna", {15, 104, -3}, {21, 138, 3}, {0, 104, 0}, false, 0.5f, 0, 1, 0.5f},
    {"leftknob", {-25, 138, -5}, {-11, 150, 5}, {0, 104, 0}, false, 0.5f, 0.5f, 1, 0.86f},
    {"rightknob", {11, 138, -5}, {25, 150, 5}, {0, 104, 0}, false, 0.5f, 0.5f, 1, 0.86f},
    {"leftarm", {-44, -12, -6}, {-30, 46, 6}, {0, 44, 0}, false, 0, 0, 0.5f, 0.5f},
    {"rightarm", {30, -12, -6}, {44, 46, 6}, {0, 44, 0}, false, 0, 0, 0.5f, 0.5f},
    {"lefteye", {-21, 78, 28}, {-7, 92, 31}, {0, 50, 0}, false, 0.51f, 0.89f, 0.74f, 0.99f},
    {"righteye", {7, 78, 28}, {21, 92, 31}, {0, 50, 0}, false, 0.51f, 0.89f, 0.74f, 0.99f},
};
constexpr size_t kMaxParts = 12;

using Pose = ShrinkPose<kMaxParts>;
const Pose kPoses[] = {
    // The fish waddles: the legs swing, the tail wags, the head nods.
    {"hoskelwalk.ase", 8, kFish, {}, {0, 0.08f, 0.45f, 0, 0.08f, 0.08f, 0.6f, -0.6f}, 5},
    // It curls up and shrinks to a third of its size.
    {"hoskelshrink.ASE", 6, kFish, {0, 0.3f, 0, 0, 0.3f, 0.3f, -0.4f, -0.4f}, {}, 0, 0.7f},
    // Standing, mouth down, the tail slowly fanning.
    {"hoskelstop.ase", 4, kFish, {0, 0.15f, 0, 0, 0.15f, 0.15f, 0, 0}, {0, 0, 0.15f, 0.05f, 0, 0, 0, 0}},
    // The guard glides: the whole body bobs, the arms swing, the antennae sway (the eyes move
    // with the head).
    {"guardwalk.ASE", 6, kGuard, {}, {0, 0, 0, 0.05f, 0.2f, -0.2f, 0.2f, -0.2f, 0.35f, -0.35f, 0.05f, 0.05f}, 8, 0, -72},
    // It crumples into a small floating ball.
    {"guardshrink.ASE", 6, kGuard, {0, 0, 0, 0.3f, 0.5f, 0.5f, 0.5f, 0.5f, -2.2f, -2.2f, 0.3f, 0.3f}, {}, 0, 0.7f, -72},
    // Both arms thrust forward, pumping, the antennae stiff.
    {"guardatak.ASE", 4, kGuard, {0, 0, 0, -0.15f, -0.3f, -0.3f, -0.3f, -0.3f, -1.5f, -1.5f, -0.15f, -0.15f},
     {0, 0, 0, 0, 0, 0, 0, 0, 0.35f, -0.35f}, 3, 0, -72},
};

const FigureSequences<Pose> kSequences{kPoses, &ShrinkPoseAse<kMaxParts>};

// Orange scales with dark rims, teal fins, yellow legs, white eyes with black pupils.
omt_Ref<OMediaCanvas> FishTexture()
{
    return Paint(64, [](int x, int y) {
        const int n = int(Hash(uint32_t(x), uint32_t(y), 71) % 9) - 4;
        if (y < 32 && x < 32)
            return (x + (y / 6) * 3) % 6 == 0 || y % 6 == 0 ? Argb(255, 150, 50, 10) : Argb(255, 240 + n / 2, 120 + n, 30 + n);
        if (y < 32)
            return x % 5 == 0 ? Argb(255, 20, 110, 120) : Argb(255, 40 + n, 190 + n, 200 + n);
        if (x < 32)
            return Argb(255, 235 + n / 2, 210 + n, 60 + n);
        const float r = std::hypot(float(x) - 47.5f, float(y) - 47.5f);
        return r < 6 ? Argb(255, 10, 10, 10) : Argb(255, 250, 250, 245);
    });
}

// A purple suit with a silver belt line, green skin, a glowing yellow disc, red knobs, black eyes.
omt_Ref<OMediaCanvas> GuardTexture()
{
    return Paint(64, [](int x, int y) {
        const int n = int(Hash(uint32_t(x), uint32_t(y), 83) % 9) - 4;
        if (y < 32 && x < 32)
            return y % 16 == 8 ? Argb(255, 200, 200, 210) : Argb(255, 110 + n, 40 + n, 150 + n);
        if (y < 32)
            return Argb(255, 90 + n, 210 + n, 80 + n);
        if (x >= 32 && x < 48 && y >= 56)
            return Argb(255, 0, 0, 0);  // eyes
        if (x < 32) {
            const float r = std::hypot(float(x) - 15.5f, float(y) - 47.5f);
            return Argb(255, 255, std::clamp(int(250 - r * 6), 120, 250), 40);
        }
        return Argb(255, 230 + n / 2, 30 + n, 40 + n);
    });
}

template <class F>
std::vector<int16_t> Synth(int frames, F wave)
{
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[size_t(i)] = int16_t(std::clamp(wave(float(i) / kRate, float(i) / float(frames)), -1.0f, 1.0f) * 20000);
    return s;
}

// The attack loop: a warbling hum, whole cycles so that it loops without a click.
std::vector<int16_t> AttackLoop()
{
    return Synth(int(kRate), [](float t, float) {
        const float warble = std::sin(2 * kPi * 4 * t);
        return 0.45f * std::sin(2 * kPi * 180 * t + 3.0f * warble) + 0.2f * std::sin(2 * kPi * 360 * t);
    });
}

// A shrink cry: a squeak that slides up as the voice gets small, each cry at its own pitch.
std::vector<int16_t> Cry(float from, float to, float seconds)
{
    float phase = 0;
    return Synth(int(seconds * kRate), [&](float, float u) {
        phase += 2 * kPi * (from + (to - from) * u * u) / kRate;
        return 0.7f * std::sin(phase) * std::sin(kPi * u) * (1.0f + 0.3f * std::sin(2 * kPi * 30 * u));
    });
}

struct SoundRow {
    int32_t id;
    const char* name;
    std::vector<int16_t> (*make)();
};
const SoundRow kSounds[] = {
    {56, "alien attack", &AttackLoop},
    {243, "alien cry 1", [] { return Cry(500, 1600, 0.5f); }},
    {244, "alien cry 2", [] { return Cry(650, 1900, 0.45f); }},
    {245, "alien cry 3", [] { return Cry(420, 1300, 0.6f); }},
    {246, "alien cry 4", [] { return Cry(800, 2300, 0.4f); }},
};

DemoObject Point(const char* tag, float x, float z, const char* next)
{
    return {"3PAT", tag, x, 0, z, {{"NextPatrolPoint", next}}};
}
}  // namespace

std::vector<EnemySequenceFile> EnemySequenceFiles()
{
    return kSequences.files();
}

std::string EnemySequenceAse(const std::string& file)
{
    return kSequences.ase(file);
}

std::vector<std::string> EnemyDataFiles()
{
    std::vector<std::string> out = kSequences.paths();
    out.push_back("png/hoskel.png");
    out.push_back("png/zorguard.png");
    return out;
}

bool MakeEnemyData(const fs::path& out, std::string* error)
{
    return kSequences.write(out, error) && WriteBytes(out / "png" / "hoskel.png", FishTexture()->encode_png(), error) &&
           WriteBytes(out / "png" / "zorguard.png", GuardTexture()->encode_png(), error);
}

void AddEnemySounds(OMediaOmtWriter& w)
{
    for (const SoundRow& r : kSounds) {
        OMediaSound s;
        s.set_samples16(r.make(), int(kRate));
        w.add_sound(r.id, r.name, s);
    }
}

std::vector<int32_t> EnemySoundIds()
{
    std::vector<int32_t> ids;
    for (const SoundRow& r : kSounds)
        ids.push_back(r.id);
    return ids;
}

std::vector<DemoObject> StoryLevelEnemies()
{
    return {
        // The fish walks its round north of the start, beyond its sight of the start itself, on
        // the lookout for Tobin.
        {"3FIS", "FISH1", 700, 0, 2300, {{"AIState", "2"}, {"TargetName", "TOB1"}, {"PatrolPoint", "F1"}}},
        Point("F1", 700, 2300, "F2"),
        Point("F2", -700, 2300, "none"),
        // The guard waits behind the start with its shield.
        {"3GUA", "GUARD1", -1800, 150, -1800, {{"AIState", "1"}, {"TargetName", "TOB1"}}},
    };
}

}  // namespace mkdemo
