#include "tools/mkdemo/TownsfolkData.h"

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

constexpr float kPi = std::numbers::pi_v<float>;

// Every figure is drawn on one frame: feet at -120, shoulders at 45, the head above, facing +z
// (eyes, nose and beard on the +z side). Hat, beard and eyes turn with the head; a tool turns
// with the right arm.
enum Joint { kLeftLeg, kRightLeg, kBody, kHead, kLeftArm, kRightArm, kJoints };
enum class Hat { Cap, TopHat, Pointed, Beanie, Helmet, Bun, Scarf, Ponytail };
enum class Beard { None, Moustache, Full, Long, Goatee };
enum class Pattern { Plain, Stripes, Pinstripes, Dots, Buttons, Seams, Sash };

using Part = JointPart;

using Pose = SquashPose<kJoints>;

// Legs, legs, body, head, arms, arms.
Pose Walk(const char* f) { return {f, 8, {}, {0.5f, -0.5f, 0, 0.05f, -0.3f, 0.3f}, 4}; }
Pose Run(const char* f) { return {f, 8, {0, 0, 0.15f, 0, -0.7f, -0.7f}, {0.9f, -0.9f, 0, 0.05f, 0.7f, -0.7f}, 12}; }
Pose Talk(const char* f) { return {f, 4, {0, 0, 0, 0, 0, -1.2f}, {0, 0, 0, 0.15f, 0.1f, 0.4f}}; }
Pose Wave(const char* f) { return {f, 4, {0, 0, 0, 0, 0, 2.7f}, {0, 0, 0, 0.05f, 0, 0.35f}}; }
Pose Cheer(const char* f) { return {f, 4, {0, 0, 0, -0.15f, 2.9f, 2.9f}, {0.3f, 0.3f, 0, 0, 0.2f, -0.2f}, 25}; }
Pose Teleport(const char* f) { return {f, 6, {0, 0, 0, 0, -0.3f, -0.3f}, {}, 0, 0.8f}; }
Pose Phone(const char* f) { return {f, 4, {0, 0, 0, -0.1f, -0.3f, -2.7f}, {0, 0, 0, 0.1f, 0.1f, 0.05f}}; }
Pose Stop(const char* f, float arms) { return {f, 1, {0, 0, 0, 0, arms, arms}, {}}; }

struct Person {
    const char* code;
    const char* tag;
    const char* texture;
    float height;  // the whole figure, about the feet
    float girth;   // shoulders and body
    float hem;     // where the coat ends (-110 a robe, -40 a jacket)
    Hat hat;
    Beard beard;
    bool pick;     // a pickaxe in the right hand
    Pattern pattern;
    uint32_t coat, trim, skin, hatColour, legs, hair;
    std::vector<Pose> poses;
};

const std::vector<Person>& People()
{
    static const std::vector<Person> people = {
        // Dusty, the street's caretaker: stocky, teal overalls with yellow bands, an orange cap
        // and a grey moustache; he wipes and phones.
        {"3DUS", "DUSTY", "dusty.png", 0.95f, 1.2f, -45, Hat::Cap, Beard::Moustache, false, Pattern::Stripes,
         Argb(255, 40, 115, 135), Argb(255, 240, 210, 40), Argb(255, 225, 180, 140), Argb(255, 245, 120, 20),
         Argb(255, 35, 95, 110), Argb(255, 170, 170, 170),
         {Walk("dustywalk.ase"), Talk("dustytalk.ase"), Phone("dustyphone.ase"),
          {"dustywipe.ase", 6, {0, 0, 0, 0.1f, -0.4f, -1.5f}, {0, 0, 0, 0, 0, 0.6f}},
          {"dustywipephone.ase", 6, {0, 0, 0, 0, -1.5f, -2.7f}, {0, 0, 0, 0.05f, 0.6f, 0}},
          Stop("dustystop.ase", -0.2f)}},
        // Greta: a green dress with white dots down to her shoes and her fair hair in a bun.
        {"3GRE", "GRETA", "greta.png", 0.9f, 1.0f, -105, Hat::Bun, Beard::None, false, Pattern::Dots,
         Argb(255, 40, 150, 75), Argb(255, 245, 245, 235), Argb(255, 250, 215, 195), Argb(255, 235, 200, 90),
         Argb(255, 60, 40, 30), Argb(255, 235, 200, 90),
         {Wave("gretwave.ase"), Walk("gretwalk.ase"), Talk("grettalk.ase"), Cheer("gretacheer.ase"),
          Teleport("gretteleport.ase"), Stop("gretstop.ase", -0.9f)}},
        // Verl: tall and thin, a long midnight-blue robe with gold stars, a pointed hat and a long
        // white beard.
        {"3VRL", "VERL", "verl.png", 1.1f, 0.85f, -112, Hat::Pointed, Beard::Long, false, Pattern::Dots,
         Argb(255, 30, 40, 120), Argb(255, 250, 210, 60), Argb(255, 240, 205, 180), Argb(255, 25, 30, 95),
         Argb(255, 30, 40, 120), Argb(255, 245, 245, 245),
         {Walk("verlwalk.ase"), Talk("verltalk.ase"), Teleport("verlteleport.ase"), Cheer("verlcheer.ase"),
          Stop("verlstop.ase", -0.5f)}},
        // Olaf, the shopkeeper: short and round, a red waistcoat with gold buttons, a green woolly
        // hat and a big ginger beard; he counts his coins.
        {"3OLA", "OLAF", "olaf.png", 0.85f, 1.6f, -55, Hat::Beanie, Beard::Full, false, Pattern::Buttons,
         Argb(255, 190, 30, 30), Argb(255, 250, 200, 40), Argb(255, 240, 190, 160), Argb(255, 40, 140, 60),
         Argb(255, 100, 70, 40), Argb(255, 215, 110, 30),
         {Talk("olaftalk.ase"), Walk("olafwalk.ase"),
          {"olafcount.ase", 6, {0, 0, 0, 0.3f, -1.0f, -1.0f}, {0, 0, 0, 0, 0, 0.35f}},
          Stop("olafstop.ase", -0.9f)}},
        // Mira: small, orange overalls, a red headscarf over brown hair; she mends things.
        {"3MOM", "MIRA", "mira.png", 0.8f, 1.05f, -70, Hat::Scarf, Beard::None, false, Pattern::Seams,
         Argb(255, 240, 130, 30), Argb(255, 170, 80, 20), Argb(255, 235, 185, 150), Argb(255, 200, 30, 40),
         Argb(255, 225, 115, 25), Argb(255, 110, 60, 30),
         {{"mirafix.ase", 6, {0, 0, 0.25f, 0.35f, -1.3f, -1.3f}, {0, 0, 0, 0, 0.5f, 0.5f}}, Talk("miratalk.ase"),
          Walk("mirawalk.ase"), Stop("mirastop.ase", -0.3f)}},
        // Nessa: slim, a pink tracksuit with white stripes down it and a black ponytail; she runs
        // and is always on the phone.
        {"3NES", "NESSA", "nessa.png", 0.85f, 0.8f, -35, Hat::Ponytail, Beard::None, false, Pattern::Pinstripes,
         Argb(255, 235, 70, 150), Argb(255, 250, 250, 250), Argb(255, 200, 150, 110), Argb(255, 20, 20, 25),
         Argb(255, 110, 40, 130), Argb(255, 20, 20, 25),
         {Talk("nesstalk.ase"), Walk("nesswalk.ase"), Run("nessrun.ase"), Phone("nessaphone.ase"),
          Stop("nessstop.ase", 0)}},
        // Brask, the miner: broad, a brown leather coat, a yellow helmet with its lamp, a black
        // beard and his pickaxe.
        {"3BRA", "BRASK", "brask.png", 1.0f, 1.35f, -60, Hat::Helmet, Beard::Full, true, Pattern::Seams,
         Argb(255, 120, 75, 40), Argb(255, 70, 40, 20), Argb(255, 215, 165, 125), Argb(255, 250, 210, 20),
         Argb(255, 50, 50, 55), Argb(255, 25, 20, 20),
         {{"braspick.ase", 6, {0, 0, 0.2f, 0.1f, 0.9f, 0.9f}, {0, 0, 0.15f, 0, 1.7f, 1.7f}}, Wave("braswave.ase"),
          Walk("braswalk.ase"), Talk("brastalk.ase"), Stop("brasstop.ase", 0.1f)}},
        // The MegaBaron: huge, a purple suit with a gold sash, a black top hat and a goatee; he
        // flexes.
        {"3MEG", "MEGABARON", "megabaron.png", 1.2f, 1.7f, -50, Hat::TopHat, Beard::Goatee, false, Pattern::Sash,
         Argb(255, 110, 30, 140), Argb(255, 240, 190, 40), Argb(255, 235, 195, 170), Argb(255, 20, 20, 25),
         Argb(255, 25, 20, 35), Argb(255, 20, 20, 25),
         {Walk("megawalk.ase"),
          {"megaflex.ase", 4, {0, 0, 0, 0, -1.6f, -1.6f}, {0, 0, 0, 0, 0.15f, 0.15f}, 0, 0, 0.2f},
          {"megaflex2.ase", 4, {0, 0, 0, -0.15f, 2.9f, 2.9f}, {0, 0, 0, 0, 0.1f, 0.1f}, 0, 0, 0.25f},
          {"megaflex3.ase", 4, {0, 0, 0, 0, 0.6f, -1.6f}, {0, 0, 0, 0.1f, 0, 0.2f}, 6},
          Talk("megatalk.ase"), {"megagive.ase", 4, {0, 0, 0, 0.1f, -1.3f, -1.3f}, {0, 0, 0, 0, 0.15f, 0.15f}},
          {"megawhisper.ase", 4, {0, 0, 0.15f, 0.25f, 0, -2.5f}, {0, 0, 0, 0.05f, 0, 0.05f}},
          Stop("megastop.ase", -0.4f)}},
    };
    return people;
}

// The texture's places: coat (top left), skin (top right), hat (bottom left), legs (bottom
// right), eyes and hair in the bottom strip.
constexpr float kCoat[] = {0, 0, 0.5f, 0.5f}, kSkin[] = {0.5f, 0, 1, 0.5f}, kHatUv[] = {0, 0.5f, 0.5f, 0.86f},
                kLegs[] = {0.5f, 0.5f, 1, 1}, kEyes[] = {0.01f, 0.89f, 0.24f, 0.99f},
                kHair[] = {0.26f, 0.89f, 0.49f, 0.99f};

void Add(std::vector<Part>& parts, const char* name, V lo, V hi, V pivot, const float (&uv)[4], int joint)
{
    parts.push_back({name, lo, hi, pivot, uv[0], uv[1], uv[2], uv[3], joint});
}

std::vector<Part> Parts(const Person& p)
{
    const float w = 22 * p.girth, d = 11 * p.girth, arm = 10 * std::sqrt(p.girth);
    const V hip(0, -50, 0), neck(0, 45, 0), shoulder(0, 40, 0);
    std::vector<Part> parts;
    Add(parts, "leftleg", V(-0.7f * w, -120, -7), V(-0.1f * w, -50, 7), hip, kLegs, kLeftLeg);
    Add(parts, "rightleg", V(0.1f * w, -120, -7), V(0.7f * w, -50, 7), hip, kLegs, kRightLeg);
    Add(parts, "coat", V(-w, p.hem, -d), V(w, 45, d), hip, kCoat, kBody);
    Add(parts, "head", V(-10, 45, -10), V(10, 72, 10), neck, kSkin, kHead);
    Add(parts, "leftarm", V(-w - arm, -20, -6), V(-w, 42, 6), shoulder, kCoat, kLeftArm);
    Add(parts, "rightarm", V(w, -20, -6), V(w + arm, 42, 6), shoulder, kCoat, kRightArm);
    Add(parts, "lefteye", V(-7, 59, 10), V(-3, 63, 12), neck, kEyes, kHead);
    Add(parts, "righteye", V(3, 59, 10), V(7, 63, 12), neck, kEyes, kHead);
    Add(parts, "nose", V(-2, 52, 10), V(2, 58, 14), neck, kSkin, kHead);
    switch (p.beard) {
    case Beard::None: break;
    case Beard::Moustache: Add(parts, "moustache", V(-8, 49, 10), V(8, 52, 13), neck, kHair, kHead); break;
    case Beard::Full: Add(parts, "beard", V(-11, 38, 6), V(11, 52, 13), neck, kHair, kHead); break;
    case Beard::Long: Add(parts, "beard", V(-8, -10, 9), V(8, 52, d + 4), neck, kHair, kHead); break;
    case Beard::Goatee: Add(parts, "goatee", V(-4, 36, 9), V(4, 50, 13), neck, kHair, kHead); break;
    }
    switch (p.hat) {
    case Hat::Cap:
        Add(parts, "cap", V(-11, 70, -11), V(11, 80, 11), neck, kHatUv, kHead);
        Add(parts, "peak", V(-9, 70, 10), V(9, 73, 22), neck, kHatUv, kHead);
        break;
    case Hat::TopHat:
        Add(parts, "brim", V(-18, 72, -18), V(18, 75, 18), neck, kHatUv, kHead);
        Add(parts, "crown", V(-11, 75, -11), V(11, 112, 11), neck, kHatUv, kHead);
        break;
    case Hat::Pointed:
        Add(parts, "brim", V(-16, 72, -16), V(16, 80, 16), neck, kHatUv, kHead);
        Add(parts, "crown", V(-9, 80, -9), V(9, 100, 9), neck, kHatUv, kHead);
        Add(parts, "tip", V(-4, 100, -4), V(4, 124, 4), neck, kHatUv, kHead);
        break;
    case Hat::Beanie:
        Add(parts, "beanie", V(-11, 66, -11), V(11, 82, 11), neck, kHatUv, kHead);
        Add(parts, "bobble", V(-4, 82, -4), V(4, 91, 4), neck, kHatUv, kHead);
        break;
    case Hat::Helmet:
        Add(parts, "helmet", V(-13, 68, -13), V(13, 85, 13), neck, kHatUv, kHead);
        Add(parts, "rim", V(-16, 67, -16), V(16, 70, 16), neck, kHatUv, kHead);
        Add(parts, "lamp", V(-4, 73, 13), V(4, 81, 17), neck, kEyes, kHead);
        break;
    case Hat::Bun:
        Add(parts, "hair", V(-11, 62, -12), V(11, 76, 11), neck, kHair, kHead);
        Add(parts, "bun", V(-6, 70, -14), V(6, 84, -4), neck, kHair, kHead);
        break;
    case Hat::Scarf:
        Add(parts, "hair", V(-11, 50, -12), V(11, 68, -8), neck, kHair, kHead);
        Add(parts, "scarf", V(-12, 66, -12), V(12, 78, 11), neck, kHatUv, kHead);
        Add(parts, "knot", V(-4, 60, -16), V(4, 70, -11), neck, kHatUv, kHead);
        break;
    case Hat::Ponytail:
        Add(parts, "hair", V(-11, 64, -12), V(11, 75, 11), neck, kHair, kHead);
        Add(parts, "band", V(-11, 66, 10), V(11, 69, 12), neck, kCoat, kHead);
        Add(parts, "tail", V(-4, 28, -18), V(4, 68, -11), neck, kHair, kHead);
        break;
    }
    if (p.pick) {
        // Held in the right fist, the handle ahead of him and the head pointing down.
        Add(parts, "handle", V(w + 1, -26, -4), V(w + arm - 1, -18, 60), shoulder, kHair, kRightArm);
        Add(parts, "pickhead", V(w, -50, 56), V(w + arm, 6, 64), shoulder, kHatUv, kRightArm);
    }
    return parts;
}

int Owner(const Pose& pose)
{
    const auto& people = People();
    for (size_t i = 0; i < people.size(); ++i)
        for (const Pose& q : people[i].poses)
            if (&q == &pose)
                return int(i);
    return 0;
}

std::string PoseAse(const Pose& pose)
{
    const Person& who = People()[size_t(Owner(pose))];
    const std::vector<Part> parts = Parts(who);
    const int frames = std::max(1, pose.frames);
    return BoxFigure(frames, parts, [&](size_t p, int k, const V& v) {
        const int j = parts[p].joint;
        const float phase = FramePhase(k, frames);
        const float a = pose.base[j] + pose.swing[j] * std::sin(phase);
        const float half = std::sin(kPi * float(k) / float(frames));
        const float squash = 1.0f - pose.squash * half;
        const float widen = 1.0f + 0.5f * pose.squash * half;
        const float swell = j == kBody || j == kLeftArm || j == kRightArm ? 1.0f + pose.swell * half : 1.0f;
        V q = TurnAboutX(v, parts[p].pivot, a);
        q.x *= widen * swell * who.height;
        q.z *= widen * swell * who.height;
        q.y = (q.y + 120.0f) * squash * who.height - 120.0f + pose.bob * std::fabs(std::sin(phase));
        return q;
    });
}

std::vector<FigureSequences<Pose>> Sequences()
{
    std::vector<FigureSequences<Pose>> out;
    for (const Person& p : People())
        out.emplace_back(std::span<const Pose>(p.poses), &PoseAse);
    return out;
}

omt_Ref<OMediaCanvas> Texture(const Person& p, uint32_t seed)
{
    auto noisy = [](uint32_t c, int n) {
        const int r = std::clamp(int((c >> 16) & 255) + n, 0, 255), g = std::clamp(int((c >> 8) & 255) + n, 0, 255),
                  b = std::clamp(int(c & 255) + n, 0, 255);
        return Argb(255, r, g, b);
    };
    auto coat = [&](int x, int y) {
        switch (p.pattern) {
        case Pattern::Plain: return false;
        case Pattern::Stripes: return y % 16 >= 11 && y % 16 < 14;
        case Pattern::Pinstripes: return x % 10 < 2;
        case Pattern::Dots: return (x % 8 - 3) * (x % 8 - 3) + (y % 8 - 3) * (y % 8 - 3) <= 2;
        case Pattern::Buttons: return (x == 15 || x == 16) && y % 8 < 3;
        case Pattern::Seams: return x % 8 == 0 || y == 10;
        case Pattern::Sash: return std::abs(x - y) < 4;
        }
        return false;
    };
    return Paint(64, [&](int x, int y) {
        const int n = int(Hash(uint32_t(x), uint32_t(y), seed) % 9) - 4;
        if (y < 32 && x < 32)
            return noisy(coat(x, y) ? p.trim : p.coat, n);
        if (y < 32)
            return noisy(p.skin, n / 2);
        if (x < 32 && y < 56)
            return noisy(p.hatColour, n);
        if (x < 16)
            return Argb(255, 15, 15, 40);  // eyes
        if (x < 32)
            return noisy(p.hair, n);
        return noisy(p.legs, n);
    });
}

DemoObject Point(const char* tag, float x, float z, const char* next, float wait, const char* anim)
{
    return {"3PAT", tag, x, 0, z, {{"NextPatrolPoint", next}, {"WaitTime", std::to_string(int(wait))}, {"WaitAnim", anim}}};
}
}  // namespace

bool MakeTownsfolkData(const fs::path& out, std::string* error)
{
    const auto& people = People();
    const auto seqs = Sequences();
    for (size_t i = 0; i < people.size(); ++i)
        if (!seqs[i].write(out, error) ||
            !WriteBytes(out / "png" / people[i].texture, Texture(people[i], uint32_t(90 + i))->encode_png(), error))
            return false;
    return true;
}

std::vector<std::string> TownsfolkDataFiles()
{
    std::vector<std::string> files;
    const auto& people = People();
    const auto seqs = Sequences();
    for (size_t i = 0; i < people.size(); ++i) {
        for (const std::string& f : seqs[i].paths())
            files.push_back(f);
        files.push_back(std::string("png/") + people[i].texture);
    }
    return files;
}

std::vector<DemoObject> StreetTownsfolk()
{
    // West of the road, where Tobin arrives from the cave and leaves for the hub, and one on the
    // east pavement by the start; all clear of the cars' rounds, the jeep's and the turret's sight
    // and the saucer. They face the road or the way Tobin comes (a turn of 90 degrees faces -x).
    // No talk: the story is past their windows here.
    const char* wait = "1";    // AI_WAIT
    const char* patrol = "3";  // AI_PATROL
    return {
        // Dusty walks his stretch north of the arrivals, wiping at one end, phoning at the other.
        {"3DUS", "DUSTY", -1200, 10, -100, {{"AIState", patrol}, {"PatrolPoint", "DUSP2"}}},
        Point("DUSP1", -1200, -100, "DUSP2", 3, "WIPE"),
        Point("DUSP2", -1200, 700, "DUSP1", 2, "PHONE"),
        {"3GRE", "GRETA", -1100, 10, 900, {{"AIState", wait}, {"RotationY", "-90"}}},
        {"3MOM", "MIRA", -1600, 10, 1500, {{"AIState", wait}, {"RotationY", "-135"}}},
        {"3OLA", "OLAF", 900, 10, 600, {{"AIState", wait}, {"RotationY", "90"}}},
        // Verl's windows are elsewhere; on the street the animated base shows him from SCENE 0 on.
        {"3VRL", "VERL", -1600, 10, -1000, {{"AIState", wait}, {"RotationY", "-60"}, {"RequiredLevel", "0"}}},
        // South of the way to the hub: Brask picks at the pavement, Nessa runs up and down on the
        // phone, the MegaBaron stands at the far end.
        {"3BRA", "BRASK", -1200, 10, -1900, {{"AIState", patrol}, {"PatrolPoint", "BRAP2"}}},
        Point("BRAP1", -1200, -1900, "BRAP2", 3, "PICK"),
        Point("BRAP2", -1200, -2500, "BRAP1", 3, "PICK"),
        {"3NES", "NESSA", -1900, 10, -1700, {{"AIState", patrol}, {"PatrolPoint", "NESP2"}}},
        Point("NESP1", -1900, -1700, "NESP2", 2, "PHONE"),
        Point("NESP2", -1900, -2900, "NESP1", 1, "STOP"),
        {"3MEG", "MEGABARON", -1400, 10, -3000, {{"AIState", wait}, {"RotationY", "-20"}}},
    };
}

}  // namespace mkdemo
