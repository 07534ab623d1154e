#include "tools/mkdemo/BaseExtrasData.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "tools/mkdemo/ChapterTwoData.h"
#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMediaCanvas.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;
using V = OMedia3DVector;

using Part = AxisPart;
// The textures are four quarters: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
constexpr float Q0[4] = {0, 0, 0.5f, 0.5f}, Q1[4] = {0.5f, 0, 1, 0.5f}, Q2[4] = {0, 0.5f, 0.5f, 1}, Q3[4] = {0.5f, 0.5f, 1, 1};
Part P(const char* n, V lo, V hi, V pivot, const float (&q)[4], bool aboutY = false)
{
    return {n, lo, hi, pivot, aboutY, q[0], q[1], q[2], q[3]};
}

// The aliens float like the guard, on a disc at y -72, their faces toward +z.
// The soldier: a helmet over the head, a thick gun for a right forearm.
const Part kSoldier[] = {
    P("disc", {-36, -72, -36}, {36, -64, 36}, {0, 0, 0}, Q2),
    P("lower", {-20, -64, -16}, {20, 0, 16}, {0, 0, 0}, Q0),
    P("torso", {-34, 0, -20}, {34, 56, 20}, {0, 0, 0}, Q0),
    P("head", {-26, 56, -24}, {26, 104, 24}, {0, 56, 0}, Q1),
    P("helmet", {-30, 92, -28}, {30, 118, 28}, {0, 56, 0}, Q0),
    P("leftarm", {-48, -10, -7}, {-34, 50, 7}, {0, 48, 0}, Q0),
    P("gun", {34, 10, -10}, {50, 50, 40}, {0, 48, 0}, Q3),
    P("lefteye", {-18, 72, 24}, {-6, 84, 27}, {0, 56, 0}, Q3),
    P("righteye", {6, 72, 24}, {18, 84, 27}, {0, 56, 0}, Q3),
};
// The spy, a captain: a slim body, a long cape behind, a peaked cap.
const Part kSpy[] = {
    P("disc", {-30, -72, -30}, {30, -64, 30}, {0, 0, 0}, Q2),
    P("lower", {-16, -64, -12}, {16, 0, 12}, {0, 0, 0}, Q0),
    P("torso", {-26, 0, -16}, {26, 52, 16}, {0, 0, 0}, Q0),
    P("cape", {-30, -50, -24}, {30, 52, -18}, {0, 52, 0}, Q2),
    P("head", {-24, 52, -24}, {24, 100, 24}, {0, 52, 0}, Q1),
    P("cap", {-28, 100, -28}, {28, 112, 36}, {0, 52, 0}, Q0),
    P("leftarm", {-38, -8, -6}, {-26, 48, 6}, {0, 46, 0}, Q0),
    P("rightarm", {26, -8, -6}, {38, 48, 6}, {0, 46, 0}, Q0),
    P("lefteye", {-17, 74, 24}, {-5, 86, 27}, {0, 52, 0}, Q3),
    P("righteye", {5, 74, 24}, {17, 86, 27}, {0, 52, 0}, Q3),
};
// The spy's cap on its own, as it flies off when he breaks.
const Part kSpyCap[] = {P("cap", {-28, -6, -28}, {28, 6, 36}, {0, 0, 0}, Q0)};
// The fleet commander: tall and broad, shoulder plates, a crest over a long head.
const Part kCommander[] = {
    P("disc", {-44, -72, -44}, {44, -62, 44}, {0, 0, 0}, Q2),
    P("lower", {-24, -62, -18}, {24, 10, 18}, {0, 0, 0}, Q0),
    P("torso", {-40, 10, -22}, {40, 80, 22}, {0, 10, 0}, Q0),
    P("shoulders", {-52, 66, -24}, {52, 82, 24}, {0, 10, 0}, Q3),
    P("head", {-26, 82, -26}, {26, 140, 26}, {0, 82, 0}, Q1),
    P("crest", {-4, 140, -30}, {4, 172, 20}, {0, 82, 0}, Q3),
    P("leftarm", {-54, 0, -8}, {-40, 66, 8}, {0, 64, 0}, Q0),
    P("rightarm", {40, 0, -8}, {54, 66, 8}, {0, 64, 0}, Q0),
    P("lefteye", {-18, 108, 26}, {-6, 120, 29}, {0, 82, 0}, Q2),
    P("righteye", {6, 108, 26}, {18, 120, 29}, {0, 82, 0}, Q2),
};
// The dino: a long body along z on four legs, a raised head, a tapering tail; feet at y -60.
const Part kDino[] = {
    P("body", {-30, -20, -60}, {30, 36, 60}, {0, 0, 0}, Q0),
    P("neck", {-14, 20, 50}, {14, 70, 80}, {0, 20, 50}, Q0),
    P("head", {-20, 56, 70}, {20, 86, 130}, {0, 20, 50}, Q1),
    P("tail", {-12, -6, -150}, {12, 20, -60}, {0, 10, -60}, Q0, true),
    P("frontleft", {-30, -60, 30}, {-14, -20, 50}, {0, -20, 40}, Q2),
    P("frontright", {14, -60, 30}, {30, -20, 50}, {0, -20, 40}, Q2),
    P("backleft", {-30, -60, -50}, {-14, -20, -30}, {0, -20, -40}, Q2),
    P("backright", {14, -60, -50}, {30, -20, -30}, {0, -20, -40}, Q2),
    P("lefteye", {-22, 74, 110}, {-16, 82, 118}, {0, 20, 50}, Q3),
    P("righteye", {16, 74, 110}, {22, 82, 118}, {0, 20, 50}, Q3),
};
// The plant: a brown pot, a green stem, two leaves and a big pink head with a white mouth.
const Part kPlant[] = {
    P("pot", {-30, -60, -30}, {30, -20, 30}, {0, 0, 0}, Q2),
    P("stem", {-8, -20, -8}, {8, 60, 8}, {0, -20, 0}, Q0),
    P("leftleaf", {-60, 0, -6}, {-8, 10, 20}, {0, 0, 0}, Q0),
    P("rightleaf", {8, 10, -20}, {60, 20, 6}, {0, 10, 0}, Q0),
    P("head", {-32, 60, -28}, {32, 110, 36}, {0, 60, 0}, Q1),
    P("mouth", {-26, 64, 36}, {26, 80, 42}, {0, 60, 0}, Q3),
};
// Ludovic: a shaggy beast on four short legs with a big square head and drooping ears.
const Part kLudovic[] = {
    P("body", {-36, -24, -50}, {36, 40, 50}, {0, 0, 0}, Q0),
    P("head", {-32, 10, 46}, {32, 70, 100}, {0, 30, 46}, Q1),
    P("leftear", {-42, 20, 60}, {-32, 60, 80}, {0, 60, 70}, Q0),
    P("rightear", {32, 20, 60}, {42, 60, 80}, {0, 60, 70}, Q0),
    P("tail", {-6, 20, -80}, {6, 32, -50}, {0, 26, -50}, Q0, true),
    P("frontleft", {-32, -60, 24}, {-14, -24, 44}, {0, -24, 34}, Q2),
    P("frontright", {14, -60, 24}, {32, -24, 44}, {0, -24, 34}, Q2),
    P("backleft", {-32, -60, -44}, {-14, -24, -24}, {0, -24, -34}, Q2),
    P("backright", {14, -60, -44}, {32, -24, -24}, {0, -24, -34}, Q2),
    P("eyes", {-22, 46, 100}, {22, 58, 104}, {0, 30, 46}, Q3),
};
// The mutant fish: a lean, bony body, a forked tail, spines and three eyes on its brow.
const Part kMutant[] = {
    P("body", {-20, -10, -50}, {20, 30, 50}, {0, 0, 0}, Q0),
    P("head", {-22, -8, 50}, {22, 30, 84}, {0, 10, 50}, Q1),
    P("tail", {-3, -20, -100}, {3, 50, -50}, {0, 10, -50}, Q0, true),
    P("spines", {-3, 30, -40}, {3, 56, 40}, {0, 30, 0}, Q2),
    P("lefteye", {-18, 22, 78}, {-8, 32, 88}, {0, 10, 50}, Q3),
    P("middleeye", {-5, 26, 80}, {5, 36, 90}, {0, 10, 50}, Q3),
    P("righteye", {8, 22, 78}, {18, 32, 88}, {0, 10, 50}, Q3),
    P("leftfin", {-40, -4, 0}, {-20, 4, 30}, {0, 0, 15}, Q2, true),
    P("rightfin", {20, -4, 0}, {40, 4, 30}, {0, 0, 15}, Q2, true),
};
constexpr size_t kMaxParts = 10;

using Pose = ShrinkPose<kMaxParts>;
constexpr float A = -72;  // the aliens' disc
const Pose kPoses[] = {
    // The soldier glides with its gun arm level, aims it, and crumples.
    {"soldwalk.ase", 6, kSoldier, {}, {0, 0, 0, 0.05f, 0.05f, 0.35f, 0.1f}, 8, 0, A},
    {"soldshrink.ASE", 6, kSoldier, {0, 0, 0, 0.3f, 0.3f, -2.0f, -1.0f, 0.3f, 0.3f}, {}, 0, 0.7f, A},
    {"soldatak.ASE", 4, kSoldier, {0, 0, 0, -0.1f, -0.1f, -0.5f, -1.3f, -0.1f, -0.1f}, {0, 0, 0, 0, 0, 0.2f, 0.15f}, 3, 0, A},
    // The spy looks about, lunges, shrinks, slumps broken, and stands.
    {"zorcaplook.ase", 8, kSpy, {}, {0, 0, 0, 0.15f, 0.2f, 0.2f, 0.3f, -0.3f, 0.2f, 0.2f}, 6, 0, A},
    {"zorcapatak.ase", 4, kSpy, {0, 0, 0, 0.3f, -0.2f, -0.2f, -1.4f, -1.4f, -0.2f, -0.2f}, {0, 0, 0, 0, 0, 0, 0.3f, -0.3f}, 3, 0, A},
    {"zorcapshrink.ASE", 6, kSpy, {0, 0, 0, 0.4f, 0.3f, 0.3f, 0.6f, 0.6f, 0.3f, 0.3f}, {}, 0, 0.7f, A},
    {"ZORCAPTNBROKEN.ASE", 4, kSpy, {0, 0.3f, 0.5f, 0.6f, 0.9f, 0.9f, 0.4f, 0.4f, 0.9f, 0.9f}, {}, 0, 0.3f, A},
    {"zorcaptnstop.ase", 4, kSpy, {}, {0, 0, 0, 0.05f, 0.05f, 0.05f, 0, 0, 0.05f, 0.05f}, 2, 0, A},
    {"zorcaphelm.ase", 1, kSpyCap, {}, {}, 0, 0, -6},
    // The commander talks with his arms, glides and waits.
    {"commandertalk.ase", 6, kCommander, {}, {0, 0, 0, 0, 0.1f, 0.05f, 0.6f, -0.6f, 0.1f, 0.1f}, 2, 0, A},
    {"commanderwalk.ase", 6, kCommander, {}, {0, 0, 0, 0, 0.05f, 0.1f, 0.3f, -0.3f, 0.05f, 0.05f}, 8, 0, A},
    {"commanderstop.ase", 4, kCommander, {}, {0, 0, 0, 0, 0.05f, 0, 0, 0, 0.05f, 0.05f}, 2, 0, A},
    // The dino plods, curls up small and stands swinging its tail.
    {"dinowalk.ase", 8, kDino, {}, {0, 0.1f, 0.1f, 0.4f, 0.5f, -0.5f, -0.5f, 0.5f, 0.1f, 0.1f}, 4},
    {"dinoshrink.ASE", 6, kDino, {0, 0.4f, 0.4f, 0, -0.5f, -0.5f, 0.5f, 0.5f, 0.4f, 0.4f}, {}, 0, 0.7f},
    {"dinostop.ase", 4, kDino, {}, {0, 0.05f, 0.05f, 0.25f, 0, 0, 0, 0, 0.05f, 0.05f}},
    // The plant sways, shrivels and waits with its mouth snapping.
    {"plantwalk.ase", 8, kPlant, {}, {0, 0.2f, 0.2f, -0.2f, 0.3f, 0.3f}, 4},
    {"plantshrink.ASE", 6, kPlant, {0, 0.5f, 0.8f, -0.8f, 0.8f, 0.8f}, {}, 0, 0.7f},
    {"plantwait.ase", 4, kPlant, {}, {0, 0.05f, 0.1f, -0.1f, 0.1f, 0.4f}},
    // Ludovic runs, walks, shrinks, runs shrunk, grows back, sleeps and stands.
    {"ludorun.ase", 6, kLudovic, {}, {0, 0.15f, 0.4f, 0.4f, 0.6f, 0.9f, -0.9f, -0.9f, 0.9f, 0.15f}, 10},
    {"ludowalk.ase", 8, kLudovic, {}, {0, 0.08f, 0.15f, 0.15f, 0.3f, 0.5f, -0.5f, -0.5f, 0.5f, 0.08f}, 4},
    {"ludoshrink.ASE", 6, kLudovic, {}, {}, 0, 0.7f},
    {"ludorunshrunk.ASE", 6, kLudovic, {}, {0, 0.15f, 0.4f, 0.4f, 0.6f, 0.9f, -0.9f, -0.9f, 0.9f, 0.15f}, 3, 0.7f},
    {"ludogrow.ASE", 6, kLudovic, {}, {}, 0, -0.7f},
    {"ludosleep.ase", 4, kLudovic, {0, 0.5f, 0.6f, 0.6f, 0, 1.2f, 1.2f, -1.2f, -1.2f, 0.5f}, {0, 0.03f}, 0, 0.3f},
    {"ludostop.ase", 4, kLudovic, {}, {0, 0.05f, 0.1f, 0.1f, 0.4f, 0, 0, 0, 0, 0.05f}},
    // The mutant fish swims, flicking its tail and fins.
    {"fish1r.ase", 8, kMutant, {}, {0, 0.1f, 0.5f, 0, 0.1f, 0.1f, 0.1f, 0.4f, -0.4f}, 6, 0, -10},
};

const FigureSequences<Pose> kSequences{kPoses, &ShrinkPoseAse<kMaxParts>};

struct Rgb {
    int r, g, b;
};
// A texture of four quarters with a little grain: the body, the head, the base, the eyes.
omt_Ref<OMediaCanvas> Quarters(Rgb body, Rgb head, Rgb base, Rgb eyes, uint32_t seed, bool stripes = false)
{
    return Paint(64, [=](int x, int y) {
        const int n = int(Hash(uint32_t(x), uint32_t(y), seed) % 9) - 4;
        const Rgb c = y < 32 ? (x < 32 ? body : head) : (x < 32 ? base : eyes);
        if (stripes && y < 32 && x < 32 && y % 16 == 8)
            return Argb(255, 200, 200, 210);
        if (y >= 32 && x >= 32 && std::hypot(float(x) - 47.5f, float(y) - 47.5f) < 5)
            return Argb(255, 10, 10, 10);  // a pupil
        return Argb(255, std::clamp(c.r + n, 0, 255), std::clamp(c.g + n, 0, 255), std::clamp(c.b + n, 0, 255));
    });
}

struct TextureRow {
    const char* file;
    omt_Ref<OMediaCanvas> (*make)();
};
// The talking textures are the same figure a shade lighter, as its mouth moves.
const TextureRow kTextures[] = {
    {"zorsold.png", [] { return Quarters({70, 80, 90}, {90, 210, 80}, {255, 200, 40}, {250, 250, 245}, 91, true); }},
    {"zorsoldtalk.png", [] { return Quarters({90, 100, 110}, {110, 230, 100}, {255, 210, 60}, {250, 250, 245}, 92, true); }},
    {"zorcaptn.png", [] { return Quarters({40, 40, 60}, {90, 210, 80}, {200, 30, 40}, {250, 250, 245}, 93); }},
    {"zorcaptntalk.png", [] { return Quarters({60, 60, 80}, {110, 230, 100}, {220, 50, 60}, {250, 250, 245}, 94); }},
    {"comander.png", [] { return Quarters({200, 160, 40}, {90, 210, 80}, {120, 40, 160}, {240, 200, 60}, 95); }},
    {"comandertalk.png", [] { return Quarters({220, 180, 60}, {110, 230, 100}, {140, 60, 180}, {240, 200, 60}, 96); }},
    {"dino.png", [] { return Quarters({60, 150, 50}, {80, 170, 60}, {40, 100, 30}, {250, 230, 60}, 97); }},
    {"plant.png", [] { return Quarters({40, 160, 40}, {230, 80, 160}, {140, 80, 40}, {250, 250, 250}, 98); }},
    {"ludovic.png", [] { return Quarters({120, 60, 150}, {140, 80, 170}, {80, 40, 100}, {250, 240, 120}, 99); }},
    {"fish3.png", [] { return Quarters({170, 190, 150}, {190, 200, 170}, {120, 60, 60}, {250, 60, 40}, 100); }},
};

// Ground objects stand at y 10 and fall to the floor; the aliens float at 150.
DemoObject Alien(const char* code, const char* tag, float x, float z)
{
    return {code, tag, x, 150, z, {{"AIState", "1"}, {"TargetName", "TOB1"}}};
}
}  // namespace

std::vector<DemoObject> BaseExtras()
{
    // Inside the compound the road runs door -> buttons -> pads -> gate down the middle
    // (x 19500..20500); the extras stand along the walls, out of its way.
    constexpr float west = kBaseWestX + 200, east = kBaseEastX - 200;
    const ExtraPlace& a = kBaseAliens;
    return {
        // West wall: the base's machinery.
        {"3SPH", "BASESPHERE", west, 60, 500, {}},
        {"3TRA", "BASESCREEN", west, 10, 1000, {}},
        {"3SCD", "BASESCHOOLDOOR", west, 10, 1400, {}},
        {"3POL", "BASEPOLYGON", west, 60, 1750, {}},
        // East wall: what the aliens keep, for Tobin to pick up on his way to the pads.
        {"3PRX", "BASEPROXIUM", east, 60, 300, {}},
        {"3PAS", "BASEPASSCARD", east, 60, 650, {}},
        {"3HEL", "BASEHELMET", east, 60, 1000, {}},
        {"3FUE", "BASEFUEL", east, 60, 1350, {}},
        {"3MEP", "BASEMETAL", east, 60, 1700, {}},
        // By the gate: a flip-book light, the arrow pointing the way and a projectile's glow.
        {"3ANI", "BASEFLIPBOOK", kBaseGate.x - 500, 150, kBaseGate.z - 150, {}},
        {"3ARR", "BASEARROW", kBaseGate.x + 500, 150, kBaseGate.z - 150, {}},
        {"3PRO", "BASEGLOW", kBaseGate.x + 350, 150, kBaseGate.z - 300, {}},
        // The engine's own markers: two radius triggers, a waypoint and a menu element, in the
        // compound's north corners.
        {"TRIG", "BASETRIGGER", west, 100, 1900, {}},
        {"TRIT", "BASETIMER", east, 100, 1900, {}},
        {"WAYP", "BASEWAYPOINT", west + 150, 60, 1900, {}},
        {"MELE", "BASEMENUELEMENT", west + 300, 60, 1900, {}},
        // In the yard beyond the gate, beside the way to the exit: the big alien door.
        {"3BIG", "BASEBIGDOOR", kBaseGate.x - 700, 0, (kBaseNorthZ + kBaseYardNorthZ) / 2, {}},
        // The field's east side: the aliens on watch, far off the road from the landing to the door.
        Alien("3SOL", "BASESOLDIER", a.x, a.z),
        Alien("3SPY", "BASESPY", a.x, a.z + 500),
        Alien("3FLE", "BASECOMMANDER", a.x, a.z - 500),
    };
}

std::vector<DemoObject> CaveExtras()
{
    const ExtraPlace* c = kCaveCreatures;
    return {
        {"3DIN", "CAVEDINO", c[0].x, 10, c[0].z, {{"AIState", "1"}, {"TargetName", "TOB1"}}},
        {"3GIR", "CAVEPLANT", c[1].x, 10, c[1].z, {{"AIState", "1"}, {"TargetName", "TOB1"}}},
        {"3LUD", "CAVELUDOVIC", c[2].x, 10, c[2].z, {{"AIState", "1"}, {"TargetName", "TOB1"}}},
        // Ludovic hides at every load; Tobin's arrival from the base brings him out to wait, on
        // the floor again (the toggle gives him back his collision).
        {"3AIT", "SHOWLUDOVIC", kCaveFromBasePlace.x, 10, kCaveFromBasePlace.z,
         {{"ActivateBy", "TOB1"}, {"TouchActivated", "1"}, {"Radius", "300"}, {"AITarget", "CAVELUDOVIC"}, {"AIState", "1"},
          {"AIHideObj", "0"}, {"ToggleObject", "CAVELUDOVIC"}, {"Toggle", "1"}, {"TimesToTrigger", "1"}}},
        {"3MUT", "CAVEFISH", c[3].x, 60, c[3].z, {{"AIState", "1"}, {"TargetName", "TOB1"}}},
    };
}

std::vector<FigureSequenceFile> ExtraSequenceFiles()
{
    return kSequences.files();
}

bool MakeExtrasData(const fs::path& out, std::string* error)
{
    if (!kSequences.write(out, error))
        return false;
    for (const TextureRow& t : kTextures)
        if (!WriteBytes(out / "png" / t.file, t.make()->encode_png(), error))
            return false;
    return true;
}

std::vector<std::string> ExtrasDataFiles()
{
    std::vector<std::string> files = kSequences.paths();
    for (const TextureRow& t : kTextures)
        files.push_back(std::string("png/") + t.file);
    return files;
}

}  // namespace mkdemo
