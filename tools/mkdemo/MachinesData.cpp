#include "tools/mkdemo/MachinesData.h"

#include <cmath>
#include <numbers>
#include <tuple>

#include "tools/mkdemo/AseWriter.h"
#include "tools/mkdemo/FigureKit.h"
#include "tools/mkdemo/PackKit.h"
#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kRate = 11025;

// A texture's quarters: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
struct Quarter {
    float u0, v0, u1, v1;
};
constexpr Quarter kQ[4] = {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 1, 0.5f}, {0, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 1, 1}};

void Box(AseMesh& m, V lo, V hi, int q, int mtl = 0)
{
    m.add_box(lo, hi, mtl, kQ[q].u0, kQ[q].v0, kQ[q].u1, kQ[q].v1);
}

// An upright ring of `sides` boxes round the y axis: a disc or a drum made of blocks.
void Disc(AseMesh& m, float cz, float radius, float y0, float y1, int q, int mtl = 0, float cy = 0)
{
    const int sides = 8;
    const float half = radius * std::tan(kPi / float(sides)) * 1.1f;
    for (int i = 0; i < sides / 2; ++i) {
        const float a = kPi * float(i) / float(sides / 2);
        const float c = std::cos(a), s = std::sin(a);
        // A long flat box across the centre, turned about y by a.
        AseMesh piece;
        piece.add_box({-radius, y0 + cy, -half, 1}, {radius, y1 + cy, half, 1}, mtl, kQ[q].u0, kQ[q].v0, kQ[q].u1,
                      kQ[q].v1);
        const uint32_t base = uint32_t(m.vertices.size());
        for (const V& v : piece.vertices)
            m.vertices.push_back(V(v.x * c - v.z * s, v.y, cz + v.x * s + v.z * c, 1));
        for (AseTri t : piece.tris) {
            for (uint32_t& k : t.v)
                k += base;
            m.tris.push_back(t);
        }
    }
}

// Four quarters of plain colours with a little grain; `detail` adds stripes to a quarter.
struct Look {
    const char* file;
    uint32_t seed;
    int q[4][3];
    int stripeQuarter;  // -1 none
    int stripe[3];
};

omt_Ref<OMediaCanvas> Painted(const Look& l)
{
    return Paint(64, [l](int x, int y) {
        const int quarter = (y < 32 ? 0 : 2) + (x < 32 ? 0 : 1);
        const int n = int(Hash(uint32_t(x), uint32_t(y), l.seed) % 9) - 4;
        const int* c = l.q[quarter];
        if (quarter == l.stripeQuarter && (y % 16) < 5)
            c = l.stripe;
        return Argb(255, c[0] + n, c[1] + n, c[2] + n);
    });
}

// Quarter colours, by model.
const Look kBusLook{"bus.png", 71, {{240, 190, 20}, {40, 50, 70}, {30, 30, 30}, {200, 200, 200}}, 0, {30, 30, 30}};
const Look kCarLook{"car.png", 72, {{210, 30, 30}, {60, 90, 130}, {30, 30, 30}, {220, 220, 220}}, -1, {}};
const Look kCarGreenLook{"cargreen.png", 73, {{40, 160, 60}, {60, 90, 130}, {30, 30, 30}, {220, 220, 220}}, -1, {}};
const Look kEyeLook{"eyemap.png", 74, {{245, 245, 235}, {40, 120, 200}, {10, 10, 10}, {200, 60, 60}}, 3, {245, 245, 235}};
const Look kRay1Look{"zray1.png", 75, {{120, 255, 160}, {60, 220, 120}, {160, 255, 200}, {80, 240, 140}}, 0, {200, 255, 220}};
const Look kRay2Look{"zray2.png", 76, {{80, 220, 255}, {60, 180, 240}, {140, 240, 255}, {90, 200, 250}}, 1, {200, 250, 255}};
const Look kAbducteeLook{"abducted.png", 77, {{240, 200, 160}, {220, 80, 40}, {40, 60, 150}, {60, 40, 30}}, -1, {}};
const Look kChopperLook{"choper.png", 78, {{60, 80, 50}, {30, 30, 30}, {150, 170, 180}, {200, 40, 30}}, 0, {90, 110, 70}};
const Look kJeepLook{"jeep", 79, {{240, 240, 240}, {25, 25, 30}, {230, 30, 30}, {40, 60, 110}}, -1, {}};
const Look kShipLook{"zorvanship", 80, {{170, 175, 190}, {110, 120, 140}, {120, 255, 140}, {40, 40, 60}}, 0, {210, 215, 230}};

// Four wheels of `width` by `height`, 2 * halfLength long, in quarter q: their low-x sides at
// x = left and x = right, centred on z = -axle and z = +axle.
void Wheels(AseMesh& m, float left, float right, float axle, float width, float height, float halfLength, int q)
{
    for (float z : {-axle, axle})
        for (float x : {left, right})
            Box(m, {x, 0, z - halfLength, 1}, {x + width, height, z + halfLength, 1}, q);
}

// The bus: a long yellow box with a black window band, a dark front and wheels; it faces +z.
AseMesh Bus()
{
    AseMesh m;
    Box(m, {-120, 40, -420, 1}, {120, 300, 420, 1}, 0);      // body, with its black stripes
    Box(m, {-122, 190, -380, 1}, {122, 260, 360, 1}, 1);     // windows
    Box(m, {-110, 60, 420, 1}, {110, 180, 440, 1}, 2);       // front
    Wheels(m, -130, 110, 280, 20, 90, 50, 2);
    return m;
}

// A family car: a body, a glass cabin, black bumpers and wheels; it faces +z.
AseMesh Car()
{
    AseMesh m;
    Box(m, {-100, 30, -230, 1}, {100, 110, 230, 1}, 0);
    Box(m, {-85, 110, -110, 1}, {85, 190, 90, 1}, 1);
    Box(m, {-105, 30, 230, 1}, {105, 60, 245, 1}, 2);
    Box(m, {-105, 30, -245, 1}, {105, 60, -230, 1}, 2);
    Wheels(m, -110, 90, 150, 20, 70, 40, 2);
    return m;
}

// The eye: a white ball of blocks with a blue iris and a black pupil looking ahead (+z), and a
// red nerve trailing behind.
AseMesh Eye()
{
    AseMesh m;
    for (int i = 0; i < 3; ++i) {
        const float r = 120.0f - float(std::abs(i - 1)) * 45.0f;
        Disc(m, 0, r, float(i) * 80.0f - 120.0f, float(i) * 80.0f - 40.0f, 0);
    }
    Box(m, {-50, -50, 110, 1}, {50, 50, 125, 1}, 1);
    Box(m, {-22, -22, 125, 1}, {22, 22, 132, 1}, 2);
    Box(m, {-15, -15, -200, 1}, {15, 15, -110, 1}, 3);
    return m;
}

// The beam: a tall green column of light from the saucer to the ground, wider at the foot.
std::string Beam(int frames)
{
    AseWriter w;
    w.scene(0, (frames - 1) * 4, 30, 160);
    AseMesh m;
    Disc(m, 0, 160, -500, 0, 0);
    Disc(m, 0, 240, -1000, -500, 1);
    Disc(m, 0, 320, -1450, -1000, 2);
    std::vector<std::vector<V>> anim;
    for (int k = 0; frames > 1 && k < frames; ++k) {
        const float s = 1.0f + 0.12f * std::sin(FramePhase(k, frames));
        std::vector<V> pos;
        for (const V& v : m.vertices)
            pos.push_back(V(v.x * s, v.y, v.z * s, 1));
        anim.push_back(std::move(pos));
    }
    w.add_object("beam", m, anim, 4 * 160);
    return w.text();
}

// The abducted person: a small figure, arms up and legs kicking while struggling.
std::string Abductee(int frames)
{
    BoxFigureAse w(frames);
    const float swing = frames > 1 ? 0.8f : 0.0f;
    struct P {
        const char* name;
        V lo, hi, pivot;
        int q;
        float sign;
    };
    const P parts[] = {
        {"torso", {-25, 60, -12, 1}, {25, 130, 12, 1}, {0, 95, 0, 1}, 1, 0},
        {"head", {-16, 130, -14, 1}, {16, 162, 14, 1}, {0, 130, 0, 1}, 0, 0},
        {"hair", {-17, 155, -16, 1}, {17, 166, 12, 1}, {0, 130, 0, 1}, 3, 0},
        {"leftarm", {-38, 125, -6, 1}, {-26, 190, 6, 1}, {-32, 125, 0, 1}, 0, 1},
        {"rightarm", {26, 125, -6, 1}, {38, 190, 6, 1}, {32, 125, 0, 1}, 0, -1},
        {"leftleg", {-22, 0, -8, 1}, {-4, 60, 8, 1}, {-13, 60, 0, 1}, 2, -1},
        {"rightleg", {4, 0, -8, 1}, {22, 60, 8, 1}, {13, 60, 0, 1}, 2, 1},
    };
    for (const P& p : parts) {
        const Quarter& q = kQ[p.q];
        w.add_box(p.name, p.lo, p.hi, q.u0, q.v0, q.u1, q.v1, [&p, swing, frames](int k, const V& v) {
            return TurnAboutX(v, p.pivot, p.sign * swing * std::sin(FramePhase(k, frames)));
        });
    }
    return w.text();
}

// The helicopter: an olive body with a glass nose ahead (+z), a tail boom, skids, the two stub
// wings that carry the missiles at x = +-150, and the main rotor.
AseMesh Chopper()
{
    AseMesh m;
    Box(m, {-70, -40, -120, 1}, {70, 80, 140, 1}, 0);
    Box(m, {-55, -20, 140, 1}, {55, 60, 210, 1}, 2);
    Box(m, {-18, 20, -420, 1}, {18, 50, -120, 1}, 0);
    Box(m, {-8, 50, -420, 1}, {8, 130, -380, 1}, 0);
    Box(m, {-160, -60, 20, 1}, {160, -45, 80, 1}, 1);   // stub wings
    Box(m, {-165, -80, 10, 1}, {-135, -60, 110, 1}, 3);  // missile racks
    Box(m, {135, -80, 10, 1}, {165, -60, 110, 1}, 3);
    Box(m, {-60, -90, -80, 1}, {-50, -40, 120, 1}, 1);  // skids
    Box(m, {50, -90, -80, 1}, {60, -40, 120, 1}, 1);
    Box(m, {-8, 80, -8, 1}, {8, 110, 8, 1}, 1);
    Box(m, {-400, 110, -14, 1}, {400, 118, 14, 1}, 1);   // rotor
    Box(m, {-14, 110, -400, 1}, {14, 118, 400, 1}, 1);
    return m;
}

// The security jeep, shape 2 of "jeep.omt": a white box with black doors and windows, a red light
// bar on its roof (where the light cone turns) and black wheels; it faces +z.
AseMesh Jeep()
{
    AseMesh m;
    Box(m, {-130, 50, -260, 1}, {130, 170, 260, 1}, 0);
    Box(m, {-132, 70, -90, 1}, {132, 150, 90, 1}, 1);     // doors
    Box(m, {-120, 170, -200, 1}, {120, 250, 80, 1}, 3);   // cabin glass
    Box(m, {-90, 250, 90, 1}, {90, 275, 130, 1}, 2);      // light bar
    Box(m, {-135, 40, 260, 1}, {135, 80, 280, 1}, 1);     // bumper
    Wheels(m, -145, 120, 170, 25, 100, 55, 1);
    return m;
}

// The post-box robot of the database-shape AI, shape 0 of "jeep.omt": a red pillar box on legs.
AseMesh PostBox()
{
    AseMesh m;
    Box(m, {-45, 60, -45, 1}, {45, 220, 45, 1}, 2);
    Box(m, {-50, 220, -50, 1}, {50, 240, 50, 1}, 1);
    Box(m, {-30, 170, 45, 1}, {30, 185, 50, 1}, 1);  // the slot
    Box(m, {-35, 0, -10, 1}, {-15, 60, 10, 1}, 1);
    Box(m, {15, 0, -10, 1}, {35, 60, 10, 1}, 1);
    return m;
}

AseMesh Tiny()
{
    AseMesh m;
    Box(m, {-10, 0, -10, 1}, {10, 20, 10, 1}, 0);
    return m;
}

// The saucer, shape 0 of "zorvanship.omt": a wide grey disc with a green-lit rim and a dark dome;
// its beam hangs 1200 along its own z axis, so the disc is built round that point.
AseMesh Saucer()
{
    AseMesh m;
    Disc(m, 1200, 700, -60, 60, 0);
    Disc(m, 1200, 560, 60, 110, 1);
    Disc(m, 1200, 760, -20, 20, 2);
    Disc(m, 1200, 260, 110, 300, 3);
    Disc(m, 1200, 200, -110, -60, 2);  // the beam's emitter
    return m;
}

// Boxes between corners, each in its material, as one shape.
void Boxes(OMedia3DShape& out, const std::vector<std::tuple<V, V, int32_t>>& boxes, std::vector<int32_t>* materials)
{
    for (const auto& [lo, hi, material] : boxes) {
        OMedia3DShape box;
        box.make_cube(1.0f);
        const uint32_t base = uint32_t(out.vertices().size());
        for (V v : box.vertices()) {
            v.x = v.x < 0 ? lo.x : hi.x;
            v.y = v.y < 0 ? lo.y : hi.y;
            v.z = v.z < 0 ? lo.z : hi.z;
            out.vertices().push_back(v);
        }
        for (OMedia3DPolygon p : box.polygons()) {
            for (auto& c : p.corners)
                c.vertex += base;
            out.polygons().push_back(p);
            materials->push_back(material);
        }
    }
}

// The street: asphalt with white lines, pavements, a ledge of concrete for the turret, house fronts.
omt_Ref<OMediaCanvas> Asphalt()
{
    return Paint(64, [](int x, int y) {
        const int n = int(Hash(uint32_t(x), uint32_t(y), 82) % 13) - 6;
        if (x >= 30 && x < 34 && (y % 32) < 18)
            return Argb(255, 235, 235, 225);
        return Argb(255, 70 + n, 72 + n, 76 + n);
    });
}

bool WriteShapes(const fs::path& out, const fs::path& src, const char* name, const Look& look,
                 const std::vector<std::pair<const char*, AseMesh>>& shapes, std::ostream& log, std::string* error)
{
    const fs::path dir = src / name;
    std::string manifest = std::string("# demo machines: ") + name + "\noutput " + name + ".omt\n";
    if (!WriteBytes(dir / "tex/look.png", Painted(look)->encode_png(), error))
        return false;
    manifest += "canvas 1 look tex/look.png\nmaterial 1 look texture=1\n";
    int id = 0;
    for (const auto& [shape, mesh] : shapes) {
        // The materials in the meshes are 0: the packer's material 1 takes them.
        AseMesh m = mesh;
        for (AseTri& t : m.tris)
            t.mtlid = 1;
        if (!WriteStillShape(dir, id++, shape, m, manifest, error))
            return false;
    }
    return PackManifest(dir, manifest, out / "omt" / (std::string(name) + ".omt"), log, error);
}

bool WriteStreet(const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    const fs::path dir = src / "level1c";
    std::string manifest = "# demo street: asphalt, pavements, a concrete ledge, house fronts\noutput level1c.omt\n";
    const std::pair<const char*, omt_Ref<OMediaCanvas>> textures[] = {
        {"asphalt", Asphalt()},
        {"pavement", Tile(64, 170, 165, 155, 10, 83, 0)},
        {"concrete", Tile(64, 150, 150, 145, 12, 84, 0)},
        {"houses", Tile(64, 175, 110, 80, 10, 85, 4)},
        {"startpad", Tile(32, 230, 230, 230, 8, 10)},
    };
    int id = 970;
    for (const auto& [tex, canvas] : textures) {
        const std::string file = std::string("tex/") + tex + ".png";
        if (!WriteBytes(dir / file, canvas->encode_png(), error))
            return false;
        manifest += "canvas " + std::to_string(id++) + " " + tex + " " + file + "\n";
    }
    manifest +=
        "material 1 cstart texture=974\n"
        "material 60 asphalt texture=970\n"
        "material 61 pavement texture=971\n"
        "material 62 concrete texture=972\n"
        "material 63 houses texture=973\n";
    AseMesh street;
    FloorGrid(street, -6000, -6000, 24, 24, 500, 0, [](int i, int) { return i == 11 || i == 12 ? 60 : 61; });
    Ground(street, -50, -50, 50, 50, 1, 1, 1);
    AseMesh ledge;
    TiledBox(ledge, {kStreetTurret.x - 400, 0, kStreetTurret.z - 400, 1},
             {kStreetTurret.x + 400, kStreetTurret.y, kStreetTurret.z + 400, 1}, 62, 400);
    AseMesh houses;
    for (float x : {-6000.0f, 5600.0f})
        TiledBox(houses, {x, 0, -6000, 1}, {x + 400, 900, 6000, 1}, 63, 450);
    for (float z : {-6000.0f, 5600.0f})
        TiledBox(houses, {-5600, 0, z, 1}, {5600, 900, z + 400, 1}, 63, 450);
    const std::pair<const char*, AseMesh*> shapes[] = {{"street", &street}, {"ledge", &ledge}, {"houses", &houses}};
    int shapeId = 0;
    for (const auto& [shape, mesh] : shapes)
        if (!WriteStillShape(dir, shapeId++, shape, *mesh, manifest, error))
            return false;
    return PackManifest(dir, manifest, out / "omt" / "level1c.omt", log, error);
}

struct AnimFile {
    const char* file;
    std::string text;
};
std::vector<AnimFile> AnimFiles()
{
    return {
        {"bus.ase", StillAse("bus", Bus())},
        {"car.ase", StillAse("car", Car())},
        {"eye.ase", StillAse("eye", Eye())},
        {"zrayupdown.ASE", Beam(4)},
        {"zraystop.ASE", Beam(1)},
        {"abductstruggle.ase", Abductee(4)},
        {"abductstop.ase", Abductee(1)},
        {"choper.ase", StillAse("choper", Chopper())},
    };
}
const Look* const kTextures[] = {&kBusLook, &kCarLook, &kCarGreenLook, &kEyeLook, &kRay1Look,
                                 &kRay2Look, &kAbducteeLook, &kChopperLook};

// ---- sounds, whole cycles so the loops do not click
std::vector<int16_t> Samples(float seconds, float (*wave)(float t, float length))
{
    std::vector<int16_t> s(size_t(seconds * float(kRate)));
    for (size_t i = 0; i < s.size(); ++i) {
        const float v = wave(float(i) / float(kRate), seconds);
        s[i] = int16_t(std::fmax(-1.0f, std::fmin(1.0f, v)) * 22000);
    }
    return s;
}

void Add(OMediaOmtWriter& w, int id, const char* name, const std::vector<int16_t>& samples)
{
    OMediaSound s;
    s.set_samples16(samples, kRate);
    w.add_sound(id, name, s);
}

std::string Num(float v) { return std::to_string(int(std::lround(v))); }
DemoObject Point(const char* tag, float x, float y, float z, const char* next)
{
    return {"3PAT", tag, x, y, z, {{"NextPatrolPoint", next}}};
}
}  // namespace

bool MakeMachinesData(const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    for (const AnimFile& a : AnimFiles())
        if (!WriteBytes(out / "ASE" / a.file, a.text, error))
            return false;
    for (const Look* l : kTextures)
        if (!WriteBytes(out / "png" / l->file, Painted(*l)->encode_png(), error))
            return false;
    return WriteShapes(out, src, "jeep", kJeepLook, {{"postbox", PostBox()}, {"spare", Tiny()}, {"suv", Jeep()}}, log,
                       error) &&
           WriteShapes(out, src, "zorvanship", kShipLook, {{"saucer", Saucer()}}, log, error) &&
           WriteStreet(out, src, log, error);
}

std::vector<std::string> MachinesDataFiles()
{
    std::vector<std::string> files = {"omt/jeep.omt", "omt/zorvanship.omt", "omt/level1c.omt",
                                      std::string("gam/") + kStreetFile};
    for (const AnimFile& a : AnimFiles())
        files.push_back(std::string("ASE/") + a.file);
    for (const Look* l : kTextures)
        files.push_back(std::string("png/") + l->file);
    return files;
}

void AddTurretShape(OMediaOmtWriter& w)
{
    // Olive armour and a red muzzle ring.
    OMediaCanvas olive(4, 4), red(4, 4);
    olive.fill(Argb(255, 95, 110, 80));
    red.fill(Argb(255, 210, 50, 30));
    w.add_canvas(kTurretShape + 100, "turretarmour", olive);
    w.add_canvas(kTurretShape + 101, "turretmuzzle", red);
    OMedia3DMaterial m;
    m.set_color({1, 1, 1, 1});
    w.add_material(kTurretShape + 100, "turretarmour", m, kTurretShape + 100);
    w.add_material(kTurretShape + 101, "turretmuzzle", m, kTurretShape + 101);
    const int32_t a = kTurretShape + 100, r = kTurretShape + 101;
    std::vector<int32_t> materials;
    // A wide foot, a boxy head and a long barrel ahead (+z), the muzzle ring at its end.
    OMedia3DShape turret;
    Boxes(turret, {{V(-150, -100, -150, 1), V(150, 0, 150, 1), a},
                                        {V(-100, 0, -120, 1), V(100, 120, 120, 1), a},
                                        {V(-20, 40, 120, 1), V(20, 80, 330, 1), a},
                                        {V(-28, 32, 330, 1), V(28, 88, 350, 1), r}},
          &materials);
    w.add_shape(kTurretShape, "turret", turret, &materials);
}

void AddMachineSounds(OMediaOmtWriter& w)
{
    // The engine: a low rough drone.
    Add(w, 6, "aiengine", Samples(1.0f, [](float t, float) {
            return 0.45f * std::sin(2 * kPi * 70 * t) + 0.25f * std::sin(2 * kPi * 140 * t) +
                   0.15f * std::sin(2 * kPi * 35 * t);
        }));
    // The bus: children singing, a tune of four notes over the drone.
    Add(w, 224, "busloop", Samples(2.0f, [](float t, float) {
            static const float notes[] = {523, 587, 659, 587};
            const float f = notes[int(t * 2) % 4];
            return 0.35f * std::sin(2 * kPi * f * t) * (0.6f + 0.4f * std::sin(2 * kPi * 2 * t)) +
                   0.2f * std::sin(2 * kPi * 70 * t);
        }));
    // The horn: two notes at once, a major third apart.
    Add(w, 225, "horn", Samples(0.5f, [](float t, float length) {
            const float env = std::fmin(1.0f, (length - t) * 10.0f);
            return env * (0.4f * std::sin(2 * kPi * 392 * t) + 0.4f * std::sin(2 * kPi * 494 * t));
        }));
    // The turret's shot: a falling thump.
    Add(w, 137, "turretshot", Samples(0.4f, [](float t, float length) {
            return (1 - t / length) * std::sin(2 * kPi * (180 * t - 150 * t * t)) * 0.9f;
        }));
    // The jeep's siren: a wail up and down.
    Add(w, 180, "siren", Samples(1.2f, [](float t, float) {
            const float f = 700 + 300 * std::sin(2 * kPi * t / 1.2f);
            return 0.6f * std::sin(2 * kPi * f * t);
        }));
}

DemoLevel StreetLevel()
{
    const char* suvSight = "2500";
    return {kStreetFile, "LV1C",
            {
                {"STRT", "START1", kStreetStart.x, kStreetStart.y, kStreetStart.z,
                 {{"ViewportPx", "0"}, {"ViewportPy", "250"}, {"ViewportPz", "-350"}}},
                {"3TOB", "TOB1", kStreetStart.x, kStreetStart.y, kStreetStart.z, {{"StartPoint", "START1"}}},
                {"3LIG", "LAMP1", 0, 2000, -500, {{"LightRange", "40000"}}},
                // A second lamp across the street: Tobin seen from the front is lit too.
                {"3LIG", "LAMP2", 0, 2000, 4000, {{"LightRange", "40000"}}},
                {"STRT", kStreetArrival, 0, 10, -600,
                 {{"ViewportPx", "0"}, {"ViewportPy", "250"}, {"ViewportPz", "-950"}}},
                {"LOAD", "TOHALL", 0, 10, -1400,
                 {{"LevelName", "level1a.gam"}, {"StartPoint", "FROMSTREET"}, {"Radius", "150"}, {"FadeType", "0"},
                  {"FadeTime", "1.0"}}},
                // The car crosses Tobin's way north of the start; the other car, the bus and
                // the eye go round the far street.
                {"3PCA", "CAR1", kStreetCar.x - 400, 0, kStreetCar.z, {{"PatrolPoint", "C1"}, {"AIState", "3"}}},
                Point("C1", kStreetCar.x + 400, 0, kStreetCar.z, "C2"),
                Point("C2", kStreetCar.x - 400, 0, kStreetCar.z, "C1"),
                {"3PC2", "CAR2", -3000, 0, 3000, {{"PatrolPoint", "R2"}, {"AIState", "3"}}},
                {"3SBU", "BUS1", 3000, 0, 3000, {{"PatrolPoint", "R4"}, {"AIState", "3"}}},
                Point("R1", -3000, 0, 3000, "R2"),
                Point("R2", 3000, 0, 3000, "R3"),
                Point("R3", 3000, 0, 4500, "R4"),
                Point("R4", -3000, 0, 4500, "R1"),
                {"3EYE", "EYE1", -1500, 300, 2200, {{"PatrolPoint", "E2"}, {"AIState", "3"}}},
                Point("E1", -1500, 300, 2200, "E2"),
                Point("E2", 1500, 300, 2200, "E1"),
                // The jeep waits on its post to the east, its sight short of the start.
                {"3SUV", "SUV1", kStreetSuv.x, 0, kStreetSuv.z,
                 {{"PatrolPoint", "S1"}, {"AIState", "2"}, {"VisibleRange", suvSight}, {"FOV", "359"}}},
                Point("S1", kStreetSuv.x, 0, kStreetSuv.z - 300, "S2"),
                Point("S2", kStreetSuv.x, 0, kStreetSuv.z + 300, "S1"),
                // The post-box robot walks the pavement to the north-east.
                {"3AIO", "POSTBOX1", 1500, 0, 700,
                 {{"OmtDatabase", "jeep.omt"}, {"OmtIndex", "0"}, {"Radius", "60"}, {"TerrainColl", "1"},
                  {"PatrolPoint", "PB2"}, {"AIState", "3"}}},
                Point("PB1", 1500, 0, 700, "PB2"),
                Point("PB2", 2200, 0, 700, "PB1"),
                // The saucer hovers to the west, lifting its person all the time.
                {"3ZSH", "SHIP1", kStreetSaucer.x, kStreetSaucer.y, kStreetSaucer.z, {{"PatrolPoint", "none"}}},
                // The turret on its ledge to the south and the helicopter on its round there.
                {"3TUR", "TUR1", kStreetTurret.x, kStreetTurret.y + 10, kStreetTurret.z,
                 {{"VisibleRange", Num(kStreetTurretSight)}}},
                {"3HAR", "HELI1", kStreetHeli.x, kStreetHeli.y, kStreetHeli.z, {{"PatrolPoint", "H2"}, {"AIState", "2"}}},
                Point("H1", kStreetHeli.x, kStreetHeli.y, kStreetHeli.z, "H2"),
                Point("H2", kStreetHeli.x + 2500, kStreetHeli.y, kStreetHeli.z, "H1"),
            }};
}

std::vector<DemoObject> HallStreetExit()
{
    return {
        {"LOAD", "TOSTREET", kHallStreetExit.x, kHallStreetExit.y, kHallStreetExit.z,
         {{"LevelName", kStreetFile}, {"StartPoint", kStreetArrival}, {"Radius", "150"}, {"FadeType", "0"},
          {"FadeTime", "1.0"}}},
        {"STRT", "FROMSTREET", kHallStreetExit.x, 10, kHallStreetExit.z + 400,
         {{"ViewportPx", Num(kHallStreetExit.x)}, {"ViewportPy", "250"}, {"ViewportPz", Num(kHallStreetExit.z + 50)}}},
    };
}

}  // namespace mkdemo
