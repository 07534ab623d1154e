#include "tools/mkdemo/CharacterData.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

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

// Arvo: a tall, thin figure in a long coat reaching below the knees, a narrow head and a hat
// with a wide brim; nothing like the player's stocky box figure. He faces +z, the way the game
// walks him: eyes, nose and moustache are on the +z side of his head.
enum { kLeftLeg, kRightLeg, kCoat, kHead, kBrim, kCrown, kLeftArm, kRightArm, kJoints };
using Part = JointPart;
const Part kArvo[] = {
    {"leftleg", {-16, -120, -7}, {-4, -50, 7}, {0, -50, 0}, 0.5f, 0.5f, 1, 1, kLeftLeg},
    {"rightleg", {4, -120, -7}, {16, -50, 7}, {0, -50, 0}, 0.5f, 0.5f, 1, 1, kRightLeg},
    {"coat", {-22, -75, -11}, {22, 45, 11}, {0, -50, 0}, 0, 0, 0.5f, 0.5f, kCoat},
    {"head", {-10, 45, -10}, {10, 72, 10}, {0, 45, 0}, 0.5f, 0, 1, 0.5f, kHead},
    {"brim", {-26, 72, -26}, {26, 76, 26}, {0, 45, 0}, 0, 0.5f, 0.5f, 0.86f, kBrim},
    {"crown", {-13, 76, -13}, {13, 100, 13}, {0, 45, 0}, 0, 0.5f, 0.5f, 0.86f, kCrown},
    {"leftarm", {-32, -20, -6}, {-22, 42, 6}, {0, 40, 0}, 0, 0, 0.5f, 0.5f, kLeftArm},
    {"rightarm", {22, -20, -6}, {32, 42, 6}, {0, 40, 0}, 0, 0, 0.5f, 0.5f, kRightArm},
    {"lefteye", {-7, 59, 10}, {-3, 63, 12}, {0, 45, 0}, 0.01f, 0.89f, 0.24f, 0.99f, kHead},
    {"righteye", {3, 59, 10}, {7, 63, 12}, {0, 45, 0}, 0.01f, 0.89f, 0.24f, 0.99f, kHead},
    {"nose", {-2, 52, 10}, {2, 58, 14}, {0, 45, 0}, 0.5f, 0, 1, 0.5f, kHead},
    {"moustache", {-7, 49, 10}, {7, 52, 12}, {0, 45, 0}, 0.26f, 0.89f, 0.49f, 0.99f, kHead},
};

using Pose = SquashPose<kJoints>;  // the squash is the teleport, the swell the coat's deep breath
// Legs, legs, coat, head, brim, crown, arms, arms.
const Pose kPoses[] = {
    // A long, slow stride with the arms stiff at the sides.
    {"arvowalk.ase", 8, {0, 0, 0.05f, 0, 0, 0, 0, 0}, {0.5f, -0.5f, 0, 0.05f, 0.05f, 0.05f, -0.25f, 0.25f}, 4},
    // One arm raised and waving, the head nodding under the hat.
    {"arvotalk.ase", 4, {0, 0, 0, 0, 0, 0, 0, -1.9f}, {0, 0, 0, 0.15f, 0.15f, 0.15f, 0.1f, 0.5f}},
    // Shrinking into a flat disc and back.
    {"arvoteleport.ase", 6, {0, 0, 0, 0, 0, 0, -0.3f, -0.3f}, {}, 0, 0.8f},
    // Both arms up, jumping.
    {"arvocheer.ase", 4, {0, 0, 0, 0, 0, 0, 2.9f, 2.9f}, {0.3f, 0.3f, 0, 0, 0, 0, 0.2f, -0.2f}, 25},
    // A deep breath: the coat swells, the head tips back.
    {"arvoinhale.ase", 6, {0, 0, 0, -0.2f, -0.2f, -0.2f, 0.4f, 0.4f}, {0, 0, 0, 0.1f, 0.1f, 0.1f, 0.2f, 0.2f}, 0, 0,
     0.25f},
    // Standing straight, hands folded before the coat.
    {"arvostop.ase", 1, {0, 0, 0, 0, 0, 0, -0.9f, -0.9f}, {}},
};

std::string PoseAse(const Pose& pose)
{
    const int frames = std::max(1, pose.frames);
    return BoxFigure(frames, kArvo, [&](size_t p, int k, const V& v) {
        const int j = kArvo[p].joint;
        const float phase = FramePhase(k, frames);
        const float a = pose.base[j] + pose.swing[j] * std::sin(phase);
        const float half = std::sin(kPi * float(k) / float(frames));
        const float lift = pose.bob * std::fabs(std::sin(phase));
        const float squash = 1.0f - pose.squash * half;            // height kept
        const float widen = 1.0f + 0.5f * pose.squash * half;      // width gained
        const float swell = j == kCoat ? 1.0f + pose.swell * half : 1.0f;
        V q = TurnAboutX(v, kArvo[p].pivot, a);
        q.x *= widen * swell;
        q.z *= widen * swell;
        q.y = (q.y + 120.0f) * squash - 120.0f + lift;  // squashed toward the feet
        return q;
    });
}
const FigureSequences<Pose> kSequences{kPoses, &PoseAse};

// Plum coat, pale skin, a black hat, grey trousers; dark blue eyes and a brown moustache.
omt_Ref<OMediaCanvas> Texture()
{
    return Paint(64, [](int x, int y) {
        const int n = int(Hash(uint32_t(x), uint32_t(y), 53) % 9) - 4;
        if (y < 32 && x < 32)
            return (x % 8 == 0) ? Argb(255, 60, 20, 70) : Argb(255, 120 + n, 40 + n, 140 + n);  // coat, seams
        if (y < 32)
            return Argb(255, 250 + n / 2, 220 + n, 200 + n);  // skin
        if (x < 32 && y < 56)
            return Argb(255, 25 + n, 25 + n, 30 + n);  // hat
        if (x < 16)
            return Argb(255, 10, 10, 60);  // eyes
        if (x < 32)
            return Argb(255, 60, 40, 20);  // moustache
        return Argb(255, 110 + n, 110 + n, 120 + n);  // trousers
    });
}

// A low, slow voice of our own: two beating tones in long syllables.
std::vector<int16_t> Voice(double seconds, float pitch, uint32_t seed)
{
    constexpr float kRate = 11025;
    const int n = int(seconds * kRate);
    std::vector<int16_t> s(size_t(n), 0);
    float phase = 0;
    const float syllable = 0.3f;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        const int k = int(t / syllable);
        const float within = t / syllable - float(k);
        const bool pause = (uint32_t(k) * 40503u + seed) % 4 == 0;
        const float glide = 1.0f - 0.2f * within + 0.05f * float((uint32_t(k) + seed) % 3);
        phase += 2 * kPi * pitch * glide / kRate;
        const float env = pause ? 0.0f : std::sin(kPi * within) * std::sin(kPi * within);
        const float v = (0.55f * std::sin(phase) + 0.3f * std::sin(1.01f * 2 * phase) + 0.1f * std::sin(3 * phase)) * env;
        s[size_t(i)] = int16_t(std::clamp(v, -1.0f, 1.0f) * 20000);
    }
    return s;
}

DemoObject Point(const char* tag, float x, float z, const char* next, std::vector<DemoProperty> more = {})
{
    DemoObject o{"3PAT", tag, x, 0, z, {{"NextPatrolPoint", next}}};
    o.properties.insert(o.properties.end(), more.begin(), more.end());
    return o;
}
}  // namespace

std::vector<CharacterSequenceFile> ArvoSequenceFiles()
{
    return kSequences.files();
}

std::string ArvoSequenceAse(const std::string& file)
{
    return kSequences.ase(file);
}

std::vector<std::string> CharacterFiles()
{
    std::vector<std::string> out = kSequences.paths();
    out.push_back("png/arvo.png");
    out.push_back(std::string("omt/") + kArvoVoices);
    return out;
}

bool MakeCharacterData(const fs::path& out, std::ostream& log, std::string* error)
{
    if (!kSequences.write(out, error) || !WriteBytes(out / "png" / "arvo.png", Texture()->encode_png(), error))
        return false;
    OMediaOmtWriter voices;
    for (const auto& [id, name, seconds, pitch] :
         {std::tuple{kArvoClip, "arvohello", 2.4, 110.0f}, std::tuple{kArvoAnswerClip, "tobinanswer", 1.2, 210.0f}}) {
        OMediaSound sound;
        sound.set_samples16(Voice(seconds, pitch, uint32_t(id)), 11025);
        voices.add_sound(id, name, sound);
    }
    const fs::path path = out / "omt" / kArvoVoices;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!voices.write_to_file(path.string(), error))
        return false;
    log << path.string() << ": " << voices.size() << " objects\n";
    return true;
}

std::vector<DemoObject> StoryLevelCharacters()
{
    return {
        // Arvo keeps a lookout on his round west of the start: P1, P2 (where he stops for 3 s),
        // P3, then round again; at SCENE 50 meeting Tobin starts the conversation.
        {"3CAR", "ARVO", -700, 10, 200,
         {{"AIState", "2"}, {"PatrolPoint", "P1"}, {"TalkState0", "50"}, {"TalkTrigger0", "ARVOTALK"}}},
        Point("P1", -700, 200, "P2"),
        Point("P2", -700, 1000, "P3", {{"WaitTime", "3"}, {"WaitAnim", "STOP"}}),
        Point("P3", -1100, 600, "none"),
        // Arvo speaks, Tobin answers; the chain's end gives Tobin back his controls.
        {"3MCA", "ARVOTALK", -700, 200, 600,
         {{"SoundDatabase", kArvoVoices}, {"CameraTarget0", "ARVO"}, {"TargetAnim0", "TALK"},
          {"SoundIndex0", std::to_string(kArvoClip)}, {"CameraType0", "1"}, {"CameraTarget1", "TOB1"},
          {"SoundIndex1", std::to_string(kArvoAnswerClip)}, {"CameraType1", "2"}, {"TargetAnim1", "none"},
          {"PlayerControlled", "NULL"}, {"NextTrigger", "DEFAULT"}}},
    };
}

void AddCharacterIcons(OMediaOmtWriter& w)
{
    // The patrol point's edit icon: a green pennant on a pole over a ring on the ground.
    w.add_canvas(kPatrolPointIcon, "patrolpoint", *Paint(32, [](int x, int y) -> uint32_t {
        const float dx = float(x) - 15.5f, dy = (float(y) - 26.5f) * 2.5f;
        const float ring = std::fabs(std::hypot(dx, dy) - 11.0f);
        if (x >= 14 && x <= 16 && y >= 3 && y <= 27)
            return Argb(255, 60, 60, 70);
        if (x > 16 && x <= 28 && y >= 3 && y <= 15 && float(y - 3) >= float(x - 16) * 0.5f &&
            float(15 - y) >= float(x - 16) * 0.5f)
            return Argb(255, 40, 200, 90);
        if (ring < 1.6f && y >= 22)
            return Argb(255, 40, 160, 80);
        return 0;
    }));
}

}  // namespace mkdemo
