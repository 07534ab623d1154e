#include "tools/mkdemo/DogData.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/mkdemo/AseWriter.h"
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

// ---- the dog: a box body on four legs, a head with snout, eyes, ears and an antenna, a tail

enum Group { kBody, kHead, kFrontLeft, kFrontRight, kBackLeft, kBackRight, kTail };

struct Part {
    const char* name;
    Group group;
    V lo, hi;
    float u0, v0, u1, v1;  // texture rectangle
};
// y up, the dog faces +z; the feet stand at y -65.
const Part kDog[] = {
    {"body", kBody, {-35, -20, -70}, {35, 30, 70}, 0, 0, 0.5f, 0.5f},
    {"head", kHead, {-25, 20, 55}, {25, 70, 105}, 0.5f, 0, 1, 0.5f},
    {"snout", kHead, {-12, 25, 105}, {12, 45, 135}, 0, 0.5f, 0.5f, 1},
    {"lefteye", kHead, {-20, 50, 105}, {-9, 60, 108}, 0.75f, 0.75f, 1, 1},
    {"righteye", kHead, {9, 50, 105}, {20, 60, 108}, 0.75f, 0.75f, 1, 1},
    {"leftear", kHead, {-25, 70, 70}, {-15, 95, 80}, 0.5f, 0.5f, 1, 1},
    {"rightear", kHead, {15, 70, 70}, {25, 95, 80}, 0.5f, 0.5f, 1, 1},
    {"antenna", kHead, {-3, 70, 86}, {3, 112, 92}, 0.75f, 0.75f, 1, 1},
    {"frontleftleg", kFrontLeft, {-32, -65, 40}, {-16, -20, 56}, 0, 0.5f, 0.5f, 1},
    {"frontrightleg", kFrontRight, {16, -65, 40}, {32, -20, 56}, 0, 0.5f, 0.5f, 1},
    {"backleftleg", kBackLeft, {-32, -65, -56}, {-16, -20, -40}, 0, 0.5f, 0.5f, 1},
    {"backrightleg", kBackRight, {16, -65, -56}, {32, -20, -40}, 0, 0.5f, 0.5f, 1},
    {"tail", kTail, {-5, 15, -112}, {5, 25, -70}, 0.75f, 0.75f, 1, 1},
};
const V kFrontHip{0, -20, 48}, kBackHip{0, -20, -48}, kNeck{0, 25, 60}, kTailRoot{0, 20, -70};

// A pose: leg angles about x (positive swings the foot backward) with a gait swing, the head's
// pitch (positive lowers it) with a nod, the tail's lift and wag, the whole dog tilted about its
// back hips (negative raises the front), a hop, and a raised front-left paw.
struct Pose {
    const char* file;
    int frames;
    float front, back, gait;
    float head, nod;
    float tailLift, wag;
    float tilt, hop;
    float paw;
};
const Pose kPoses[] = {
    {"rusfly.ASE", 4, 0.9f, 0.9f, 0.1f, -0.1f, 0, 0.3f, 0.2f, 0, 10, 0},
    {"ruseat.ASE", 4, 0, 0, 0, 0.6f, 0.15f, 0.2f, 0.3f, 0, 0, 0},
    {"rusrun.ASE", 8, 0, 0, 0.7f, 0, 0.05f, 0.3f, 0.1f, 0, 8, 0},
    {"russit.ASE", 1, 0.6f, -1.3f, 0, 0.3f, 0, -0.2f, 0, -0.6f, -25, 0},
    {"russcooter.ASE", 2, -1.5f, 1.5f, 0.02f, -0.2f, 0, 1.5f, 0, 0, -40, 0},
    {"ruswag.ASE", 4, 0, 0, 0, 0, 0.05f, 0.4f, 0.6f, 0, 0, 0},
    {"rusgrowl.ASE", 4, -0.3f, 0.3f, 0, 0.25f, 0.08f, -0.4f, 0, 0, -5, 0},
    {"rusrocket.ASE", 2, 0.6f, -1.3f, 0, -0.2f, 0.05f, -0.2f, 0.1f, -0.6f, -25, 0},
    {"ruspoint.ASE", 1, 0, 0, 0, -0.1f, 0, 0.2f, 0, 0, 0, -1.3f},
};

V Place(const Pose& pose, const Part& part, const V& v, float s)
{
    V q = v;
    switch (part.group) {
    case kBody: break;
    case kHead: q = TurnAboutX(q, kNeck, pose.head + pose.nod * s); break;
    case kFrontLeft: q = TurnAboutX(q, kFrontHip, pose.front + pose.gait * s + pose.paw); break;
    case kFrontRight: q = TurnAboutX(q, kFrontHip, pose.front - pose.gait * s); break;
    case kBackLeft: q = TurnAboutX(q, kBackHip, pose.back - pose.gait * s); break;
    case kBackRight: q = TurnAboutX(q, kBackHip, pose.back + pose.gait * s); break;
    case kTail: q = TurnAboutY(TurnAboutX(q, kTailRoot, -pose.tailLift), kTailRoot, pose.wag * s); break;
    }
    if (pose.tilt != 0.0f)
        q = TurnAboutX(q, kBackHip, pose.tilt);
    q.y += pose.hop * (pose.frames > 1 ? std::fabs(s) : 1.0f);
    return q;
}

std::string PoseAse(const Pose& pose)
{
    const int frames = std::max(1, pose.frames);
    return BoxFigure(frames, kDog, [&](size_t p, int k, const V& v) {
        return Place(pose, kDog[p], v, frames > 1 ? std::sin(FramePhase(k, frames)) : 0.0f);
    });
}
const FigureSequences<Pose> kSequences{kPoses, &PoseAse};

// The arrow: a shaft along +z with a stepped head and a fin across it, so that its spin shows.
std::string ArrowAse()
{
    AseMesh m;
    m.add_box({-6, -6, -40, 1}, {6, 6, 10, 1}, 0);
    m.add_box({-22, -3, 10, 1}, {22, 3, 22, 1}, 0);
    m.add_box({-14, -3, 22, 1}, {14, 3, 32, 1}, 0);
    m.add_box({-6, -3, 32, 1}, {6, 3, 44, 1}, 0);
    m.add_box({-2, -16, -40, 1}, {2, 16, -25, 1}, 0);
    AseWriter w;
    w.scene(0, 0, 30, 160);
    w.add_object("arrow", m);
    return w.text();
}

// Steel grey panels with rivets, a lighter head, dark legs, red for the eyes, antenna and tail.
omt_Ref<OMediaCanvas> Texture()
{
    return Paint(64, [](int x, int y) {
        const int n = int(Hash(uint32_t(x), uint32_t(y), 53) % 9) - 4;
        if (x < 32 && y < 32) {
            if ((x % 16 == 3 || x % 16 == 12) && (y % 16 == 3 || y % 16 == 12))
                return Argb(255, 230, 230, 240);  // rivets
            if (y % 16 == 0 || x % 16 == 0)
                return Argb(255, 60, 70, 90);  // panel seams
            return Argb(255, 120 + n, 135 + n, 160 + n);
        }
        if (y < 32)
            return Argb(255, 175 + n, 185 + n, 200 + n);  // head
        if (x >= 48 && y >= 48)
            return Argb(255, 230, 40 + n, 30);  // eyes, antenna, tail
        if (x < 32)
            return Argb(255, 70 + n, 75 + n, 85 + n);  // legs, snout
        return Argb(255, 100 + n, 110 + n, 130 + n);  // ears
    });
}

// ---- sounds
constexpr float kRate = 11025;

// A servo whine that loops without a click: a whole number of wobbles per loop.
std::vector<int16_t> ServoLoop()
{
    const int n = int(0.8f * kRate);
    std::vector<int16_t> out(static_cast<size_t>(n));
    float phase = 0;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(n);
        phase += 2 * kPi * (330 + 25 * std::sin(2 * kPi * 4 * t)) / kRate;
        const float v = 0.45f * std::sin(phase) + 0.15f * std::sin(3 * phase);
        out[size_t(i)] = int16_t(std::clamp(v, -1.0f, 1.0f) * 30000);
    }
    return out;
}

// Two short metallic yaps.
std::vector<int16_t> Bark()
{
    const int n = int(0.5f * kRate);
    std::vector<int16_t> out(static_cast<size_t>(n));
    uint32_t noise = 0x1234567u;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        const float local = std::fmod(t, 0.25f);
        const float env = local < 0.16f ? std::exp(-18 * local) : 0.0f;
        noise = noise * 1664525u + 1013904223u;
        const float white = float(noise >> 8) / float(1u << 24) * 2 - 1;
        const float tone = std::sin(2 * kPi * (620 - 900 * local) * local) + 0.4f * std::sin(2 * kPi * 1900 * t);
        out[size_t(i)] = int16_t(std::clamp((0.7f * tone + 0.3f * white) * env * 0.7f, -1.0f, 1.0f) * 30000);
    }
    return out;
}
}  // namespace

std::vector<DogSequenceFile> DogSequenceFiles()
{
    return kSequences.files();
}

std::string DogModelAse(const std::string& file)
{
    if (file == "3darrow.ase")
        return ArrowAse();
    return kSequences.ase(file);
}

bool MakeDogData(const fs::path& out, std::string* error)
{
    // The arrow's texture is the gadgets' "png/3darrow.png".
    return kSequences.write(out, error) && WriteBytes(out / "ASE" / "3darrow.ase", ArrowAse(), error) &&
           WriteBytes(out / "png" / "rusko02.png", Texture()->encode_png(), error);
}

std::vector<std::string> DogDataFiles()
{
    std::vector<std::string> files = kSequences.paths();
    files.push_back("ASE/3darrow.ase");
    files.push_back("png/rusko02.png");
    return files;
}

void AddDogSounds(OMediaOmtWriter& w)
{
    OMediaSound loop;
    loop.set_samples16(ServoLoop(), int32_t(kRate));
    w.add_sound(kDogControlLoopSound, "ruskoloop", loop);
    OMediaSound bark;
    bark.set_samples16(Bark(), int32_t(kRate));
    w.add_sound(kDogBarkSound, "rusko bark", bark);
}

}  // namespace mkdemo
