#include "tools/mkdemo/VehicleData.h"

#include <cmath>
#include <numbers>

#include "tools/mkdemo/AseWriter.h"
#include "tools/mkdemo/FigureKit.h"
#include "tools/mkdemo/PackKit.h"
#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;
using V = OMedia3DVector;
constexpr float kPi = std::numbers::pi_v<float>;

// The texture's quarters.
struct Quarter {
    float u0, v0, u1, v1;
};
constexpr Quarter kSteel{0, 0, 0.5f, 0.5f}, kRed{0.5f, 0, 1, 0.5f}, kOlive{0, 0.5f, 0.5f, 1}, kDark{0.5f, 0.5f, 1, 1};

void Box(AseMesh& m, V lo, V hi, const Quarter& q) { m.add_box(lo, hi, 1, q.u0, q.v0, q.u1, q.v1); }

// The dog's steel grey panels and its red, olive drab, and rubber black.
omt_Ref<OMediaCanvas> Texture()
{
    return Paint(64, [](int x, int y) {
        const int n = int(Hash(uint32_t(x), uint32_t(y), 57) % 9) - 4;
        if (x < 32 && y < 32)
            return (y % 16 == 0 || x % 16 == 0) ? Argb(255, 60, 70, 90) : Argb(255, 120 + n, 135 + n, 160 + n);
        if (y < 32)
            return Argb(255, 230, 40 + n, 30);
        if (x < 32)
            return (y % 8 == 0) ? Argb(255, 70, 80, 40) : Argb(255, 95 + n, 110 + n, 55 + n);
        return Argb(255, 30 + n / 2, 30 + n / 2, 34 + n / 2);
    });
}

// The scooter: a deck over the two in-line wheels, the stem at the front and a T-bar on top;
// the front faces +z, as the wheels' axles (73 and -30) say. The deck clears the wheels, which
// stand 5 below the scooter's origin.
AseMesh Scooter()
{
    AseMesh m;
    Box(m, {-14, 18, -45, 1}, {14, 26, 88, 1}, kSteel);    // deck
    Box(m, {-16, 26, -48, 1}, {16, 29, -36, 1}, kRed);     // rear guard
    Box(m, {-4, 26, 76, 1}, {4, 124, 84, 1}, kSteel);      // stem
    Box(m, {-6, 42, 74, 1}, {6, 50, 86, 1}, kRed);         // the dog's red collar on the stem
    Box(m, {-38, 118, 77, 1}, {38, 125, 83, 1}, kSteel);   // T-bar
    Box(m, {-44, 117, 76, 1}, {-36, 126, 84, 1}, kRed);    // grips
    Box(m, {36, 117, 76, 1}, {44, 126, 84, 1}, kRed);
    return m;
}

// An octagonal wheel round the z axis (the vehicle turns it a quarter to its axle). Its size
// reaches the floor from the tank's axles: they stand 44 above it (the body's 30 and the set-up's
// 14) and a wheel finds the floor only within twice its radius (25) below its axle.
AseMesh Wheel()
{
    AseMesh m;
    constexpr int kSides = 8;
    constexpr float r = 24, w = 7;
    const V front(0, 0, w), back(0, 0, -w);
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 2 * kPi * float(i) / kSides, a1 = 2 * kPi * float(i + 1) / kSides;
        const V p0(r * std::cos(a0), r * std::sin(a0), 0), p1(r * std::cos(a1), r * std::sin(a1), 0);
        const V mid((p0.x + p1.x) / 2, (p0.y + p1.y) / 2, 0);
        FacingQuad(m, p0 + front, p1 + front, p1 + back, p0 + back, 1, mid);
        FacingTri(m, front, p0 + front, p1 + front, 1, V(0, 0, 1));
        FacingTri(m, back, p1 + back, p0 + back, 1, V(0, 0, -1));
    }
    for (AseTri& t : m.tris)  // all in the black quarter
        for (int k = 0; k < 3; ++k) {
            t.u[k] = 0.55f + 0.4f * t.u[k];
            t.t[k] = 0.55f + 0.4f * t.t[k];
        }
    return m;
}

// A small car: a red body, a grey cabin, black bumpers.
AseMesh CarBody()
{
    AseMesh m;
    Box(m, {-80, 10, -180, 1}, {80, 70, 180, 1}, kRed);
    Box(m, {-70, 70, -90, 1}, {70, 130, 60, 1}, kSteel);
    Box(m, {-82, 10, 180, 1}, {82, 30, 190, 1}, kDark);
    Box(m, {-82, 10, -190, 1}, {82, 30, -180, 1}, kDark);
    return m;
}

// The tank: an olive hull between two black tracks, a turret and its barrel pointing ahead.
AseMesh Tank()
{
    AseMesh m;
    Box(m, {-80, 20, -175, 1}, {80, 75, 185, 1}, kOlive);    // hull
    Box(m, {-110, -28, -190, 1}, {-80, 45, 200, 1}, kDark);  // tracks, down to the floor
    Box(m, {80, -28, -190, 1}, {110, 45, 200, 1}, kDark);
    Box(m, {-55, 75, -80, 1}, {55, 125, 60, 1}, kOlive);     // turret
    Box(m, {-10, 118, -30, 1}, {10, 132, -10, 1}, kDark);    // hatch
    Box(m, {-8, 92, 60, 1}, {8, 106, 300, 1}, kOlive);       // barrel
    Box(m, {-11, 89, 290, 1}, {11, 109, 310, 1}, kDark);     // muzzle
    return m;
}

// A low hum with a slow beat; a whole number of cycles, so it loops without a click.
std::vector<int16_t> Hum()
{
    const int n = 11025;  // 1 s
    std::vector<int16_t> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(n);
        const float v = 0.5f * std::sin(2 * kPi * 110 * t) + 0.25f * std::sin(2 * kPi * 220 * t) +
                        0.1f * std::sin(2 * kPi * 330 * t);
        s[size_t(i)] = int16_t(v * (0.85f + 0.15f * std::sin(2 * kPi * 6 * t)) * 26000);
    }
    return s;
}

// Three rising notes.
std::vector<int16_t> Lap()
{
    std::vector<int16_t> s;
    for (float f : {523.0f, 659.0f, 784.0f}) {
        const int n = int(0.09f * 11025);
        for (int i = 0; i < n; ++i)
            s.push_back(int16_t(std::sin(2 * kPi * f * float(i) / 11025) * (1 - float(i) / float(n)) * 22000));
    }
    return s;
}
}  // namespace

bool MakeVehicleData(const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    const fs::path dir = src / "scooter";
    std::string manifest = "# demo vehicles\noutput scooter.omt\n";
    if (!WriteBytes(dir / "tex/vehicles.png", Texture()->encode_png(), error))
        return false;
    manifest += "canvas 1 vehicles tex/vehicles.png\nmaterial 1 vehicles texture=1\n";
    const std::pair<const char*, AseMesh> shapes[] = {
        {"scooter", Scooter()}, {"wheel", Wheel()}, {"carbody", CarBody()}, {"tank", Tank()}};
    int id = 0;
    for (const auto& [name, mesh] : shapes)
        if (!WriteStillShape(dir, id++, name, mesh, manifest, error))
            return false;
    return PackManifest(dir, manifest, out / "omt" / "scooter.omt", log, error);
}

std::vector<std::string> VehicleDataFiles() { return {"omt/scooter.omt"}; }

void AddVehicleSounds(OMediaOmtWriter& w)
{
    OMediaSound hum;
    hum.set_samples16(Hum(), 11025);
    w.add_sound(46, "engine", hum);
    OMediaSound lap;
    lap.set_samples16(Lap(), 11025);
    w.add_sound(163, "finishlap", lap);
}

std::vector<DemoObject> HubVehicles() { return {{"3TAN", "TANK1", kHubTankX, 10, kHubTankZ, {}}}; }

}  // namespace mkdemo
