#include "tools/mkdemo/PlayerFigure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/mkdemo/FigureKit.h"
#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMediaCanvas.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;
using V = OMedia3DVector;

// The joints a pose turns; each part turns with one of them.
constexpr int kLeftLeg = 0, kRightLeg = 1, kTorso = 2, kHead = 3, kLeftArm = 4, kRightArm = 5, kJoints = 6;

using Part = JointPart;
// He faces +z, the way the game walks him: his eyes and nose are on the +z side of his head,
// his hair and his backpack on the -z side, so the chase camera sees his back.
const Part kFigure[] = {
    {"leftleg", {-25, -90, -10}, {-5, -10, 10}, {0, -10, 0}, 0.5f, 0.5f, 1, 1, kLeftLeg},
    {"rightleg", {5, -90, -10}, {25, -10, 10}, {0, -10, 0}, 0.5f, 0.5f, 1, 1, kRightLeg},
    {"torso", {-30, -10, -15}, {30, 50, 15}, {0, -10, 0}, 0, 0, 0.5f, 0.5f, kTorso},
    {"head", {-15, 50, -15}, {15, 80, 15}, {0, -10, 0}, 0.5f, 0, 1, 0.5f, kHead},
    {"leftarm", {-42, -5, -8}, {-30, 45, 8}, {0, 45, 0}, 0, 0.5f, 0.5f, 0.74f, kLeftArm},
    {"rightarm", {30, -5, -8}, {42, 45, 8}, {0, 45, 0}, 0, 0.5f, 0.5f, 0.74f, kRightArm},
    {"hair", {-16, 64, -17}, {16, 83, 11}, {0, -10, 0}, 0.01f, 0.76f, 0.14f, 0.99f, kHead},
    {"lefteye", {-10, 64, 15}, {-4, 70, 17}, {0, -10, 0}, 0.18f, 0.76f, 0.31f, 0.99f, kHead},
    {"righteye", {4, 64, 15}, {10, 70, 17}, {0, -10, 0}, 0.18f, 0.76f, 0.31f, 0.99f, kHead},
    {"nose", {-3, 56, 15}, {3, 63, 20}, {0, -10, 0}, 0.5f, 0, 1, 0.5f, kHead},
    {"backpack", {-19, 2, -26}, {19, 42, -15}, {0, -10, 0}, 0.35f, 0.76f, 0.49f, 0.99f, kTorso},
};

// A pose: per joint a resting angle and a swing (radians about x, positive tips the part's
// lower end backward, toward -z), a hop height, and a climb height reached by the last frame.
struct Pose {
    const char* file;
    int frames;
    float base[kJoints];
    float swing[kJoints];
    float hop = 0;
    float climb = 0;
};
// Legs, legs, torso, head, arms, arms.
const Pose kPoses[] = {
    {"tobdrive.ase", 2, {-1.4f, -1.4f, 0, 0, -1.0f, -1.0f}, {0, 0, 0, 0, 0.1f, -0.1f}},
    {"tobfly.ase", 4, {0.3f, 0.3f, 0.2f, 0.2f, 3.0f, 3.0f}, {0.2f, -0.2f, 0, 0, 0.1f, 0.1f}},
    {"tobrun.ase", 8, {}, {0.9f, -0.9f, 0, 0, -0.9f, 0.9f}},
    {"tobshoot.ase", 2, {0, 0, 0, 0, 0, -1.57f}, {0, 0, 0, 0, 0, 0.1f}},
    {"tobleft.ase", 1, {0.3f, -0.3f, 0, 0, -1.2f, 0.3f}, {}},
    {"tobright.ase", 1, {-0.3f, 0.3f, 0, 0, 0.3f, -1.2f}, {}},
    {"tobtalk.ase", 4, {0, 0, 0, 0, -0.4f, -0.4f}, {0, 0, 0, 0.1f, 0.4f, -0.4f}},
    {"tobfall.ase", 2, {0.4f, -0.4f, 0, 0, 2.5f, 2.5f}, {0.2f, -0.2f, 0, 0, 0.3f, -0.3f}},
    {"tobhit.ase", 2, {0.3f, 0.3f, 0.4f, 0.4f, 1.0f, 1.0f}, {0, 0, 0.2f, 0.2f, 0.5f, 0.5f}},
    {"tobjump.ase", 4, {-0.8f, -0.8f, 0, 0, 2.8f, 2.8f}, {0.3f, 0.3f, 0, 0, 0.2f, 0.2f}, 40},
    {"tobscratch.ase", 4, {0, 0, 0, 0, 0, 2.6f}, {0, 0, 0, 0.05f, 0, 0.3f}},
    {"tobButtons.ase", 4, {0, 0, 0, -0.2f, -1.2f, -1.2f}, {0, 0, 0, 0, 0.2f, -0.2f}},
    {"tobheadshrink.ase", 4, {0, 0, 0, 0, 3.0f, 3.0f}, {0, 0, 0, 0.3f, 0.5f, -0.5f}},
    {"tobbackpedal.ase", 8, {0, 0, 0.2f, 0.2f, -0.6f, -0.6f}, {-0.6f, 0.6f, 0, 0, 0.2f, -0.2f}},
    {"tobstop.ase", 1, {}, {}},
    // The climbs end with their animation, before the 5 s the game allows.
    {"tobfence.ase", 24, {0, 0, 0, 0, 3.0f, 3.0f}, {0.4f, -0.4f, 0, 0, 0.4f, -0.4f}, 0, 320},
    {"tobladder.ase", 36, {-0.5f, -0.5f, 0, 0, 3.0f, 3.0f}, {0.5f, -0.5f, 0, 0, 0.3f, -0.3f}, 0, 800},
    {"tobswing.ase", 8, {0, 0, 0, 0, 3.1f, 3.1f}, {0.5f, 0.5f, 0.1f, 0.1f, 0, 0}},
    {"tobsplat.ase", 4, {-1.4f, -1.4f, -1.4f, -1.4f, -2.8f, -2.8f}, {0, 0, 0.05f, 0.05f, 0.2f, -0.2f}},
    {"tobedge.ase", 8, {0, 0, -0.3f, -0.3f, 0, 0}, {0, 0, 0, 0, 1.5f, -1.5f}},
    {"tobscoot.ase", 2, {-0.7f, -0.7f, -0.2f, -0.2f, -1.3f, -1.3f}, {0.05f, -0.05f, 0, 0, 0, 0}},
    {"tobscootstop.ase", 1, {-0.7f, -0.7f, 0, 0, -1.3f, -1.3f}, {}},
};

std::string PoseAse(const Pose& pose)
{
    const int frames = std::max(1, pose.frames);
    return BoxFigure(frames, kFigure, [&](size_t p, int k, const V& v) {
        const int j = kFigure[p].joint;
        const float a = pose.base[j] + pose.swing[j] * std::sin(FramePhase(k, frames));
        // Arms hang from the shoulders, which move with the torso.
        const float lean = (j == kLeftArm || j == kRightArm) ? pose.base[kTorso] : 0.0f;
        float lift = pose.hop * std::sin(std::numbers::pi_v<float> * float(k) / float(frames));
        if (frames > 1)
            lift += pose.climb * float(k) / float(frames - 1);
        V q = TurnAboutX(v, kFigure[p].pivot, a);
        if (lean != 0.0f)
            q = TurnAboutX(q, kFigure[kTorso].pivot, lean);
        q.y += lift;
        return q;
    });
}
const FigureSequences<Pose> kSequences{kPoses, &PoseAse};

omt_Ref<OMediaCanvas> Texture(bool shock)
{
    auto c = Paint(64, [shock](int x, int y) {
        const int n = int(Hash(uint32_t(x), uint32_t(y), shock ? 37 : 29) % 9) - 4;
        if (shock)  // a white-blue flash with dark zigzags
            return ((x + (y / 4) * 3) % 12 < 2) ? Argb(255, 30, 30, 90) : Argb(255, 200 + n, 230 + n, 250);
        if (y < 32 && x < 32)
            return Argb(255, 240 + n, 140 + n, 30 + n);  // orange shirt
        if (y < 32)
            return Argb(255, 240 + n, 200 + n, 160 + n);  // skin
        if (x < 32 && y < 48)
            return Argb(255, 230 + n, 190 + n, 150 + n);  // arms
        if (x < 10)
            return Argb(255, 110 + n, 60 + n, 25 + n);  // hair
        if (x < 21)
            return Argb(255, 20, 20, 25);  // eyes
        if (x < 32)
            return Argb(255, 40 + n, 90 + n, 200 + n);  // blue backpack
        return Argb(255, 50 + n, 80 + n, 60 + n);  // green trousers
    });
    return c;
}

}  // namespace

std::vector<PlayerSequenceFile> PlayerSequenceFiles()
{
    return kSequences.files();
}

std::string PlayerSequenceAse(const std::string& file)
{
    return kSequences.ase(file);
}

bool MakePlayerFigure(const fs::path& out, std::string* error)
{
    return kSequences.write(out, error) &&
           WriteBytes(out / "png" / "tobiarvo.png", Texture(false)->encode_png(), error) &&
           WriteBytes(out / "png" / "tobishock.png", Texture(true)->encode_png(), error);
}

std::vector<std::string> PlayerFigureFiles()
{
    std::vector<std::string> out = kSequences.paths();
    out.push_back("png/tobiarvo.png");
    out.push_back("png/tobishock.png");
    return out;
}

}  // namespace mkdemo
