#include "tools/mkdemo/SwitchesData.h"

#include <cmath>

#include "tools/mkdemo/AseWriter.h"
#include "tools/mkdemo/FigureKit.h"
#include "tools/mkdemo/PackKit.h"
#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMediaCanvas.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;
using V = OMedia3DVector;

// "switch.png", shared by the lever and the push button: riveted steel on the left half, a white
// knob with a highlight top right, yellow and black hazard stripes bottom right. The objects tint
// it with their glow, so it is kept light.
omt_Ref<OMediaCanvas> SwitchPicture()
{
    return Paint(64, [](int x, int y) {
        if (x < 32) {
            const bool rivet = (x % 16 - 8) * (x % 16 - 8) + (y % 16 - 8) * (y % 16 - 8) < 5;
            const int shade = 170 + int(Hash(uint32_t(x), uint32_t(y), 91) % 20);
            return rivet ? Argb(255, 235, 235, 235) : Argb(255, shade, shade, shade + 8);
        }
        if (y < 32) {
            const int dx = x - 44, dy = y - 12;
            return dx * dx + dy * dy < 20 ? Argb(255, 255, 255, 255) : Argb(255, 225, 225, 225);
        }
        return ((x + y) / 6) % 2 ? Argb(255, 250, 220, 40) : Argb(255, 30, 30, 30);
    });
}

// "floorbutton.png": a white pad with two dark rings round its middle.
omt_Ref<OMediaCanvas> FloorButtonPicture()
{
    return Paint(64, [](int x, int y) {
        const int dx = x - 32, dy = y - 32, r2 = dx * dx + dy * dy;
        const bool ring = (r2 > 22 * 22 && r2 < 25 * 25) || (r2 > 10 * 10 && r2 < 12 * 12);
        return ring ? Argb(255, 60, 60, 60) : Argb(255, 240, 240, 240);
    });
}

constexpr float kSteel[4] = {0, 0, 0.5f, 1};       // u0, v0, u1, v1 in "switch.png"
constexpr float kKnob[4] = {0.5f, 0, 1, 0.5f};
constexpr float kStripes[4] = {0.5f, 0.5f, 1, 1};

void Box(AseMesh& m, const V& lo, const V& hi, const float (&uv)[4])
{
    m.add_box(lo, hi, 0, uv[0], uv[1], uv[2], uv[3]);
}

// The lever switch: a steel cabinet on a striped floor plate, and on its top a lever thrown to
// one side with a white knob at the height of its glow.
std::string LeverSwitchAse()
{
    AseMesh m;
    Box(m, {-60, 0, -40, 1}, {60, 10, 40, 1}, kStripes);
    Box(m, {-45, 10, -25, 1}, {45, 130, 25, 1}, kSteel);
    Box(m, {-30, 130, -18, 1}, {30, 142, 18, 1}, kStripes);
    const size_t lever = m.vertices.size();
    Box(m, {-6, 138, -6, 1}, {6, 200, 6, 1}, kSteel);
    Box(m, {-15, 195, -15, 1}, {15, 225, 15, 1}, kKnob);
    // Turned about z through the pivot, so it reads as thrown from in front and from behind.
    const float a = 0.45f, c = std::cos(a), sn = std::sin(a);
    for (size_t i = lever; i < m.vertices.size(); ++i) {
        V& v = m.vertices[i];
        const float x = v.x, y = v.y - 140;
        v.x = x * c - y * sn;
        v.y = 140 + x * sn + y * c;
    }
    return HeldAse("leverswitch", m);
}

// The push button: a steel post with a striped collar and a white cap, up or pushed in.
std::string ButtonAse(bool up)
{
    AseMesh m;
    Box(m, {-45, 0, -45, 1}, {45, 10, 45, 1}, kSteel);
    Box(m, {-20, 10, -20, 1}, {20, 90, 20, 1}, kSteel);
    Box(m, {-40, 90, -40, 1}, {40, 110, 40, 1}, kStripes);
    Box(m, {-28, 110, -28, 1}, {28, up ? 160.0f : 116.0f, 28, 1}, kKnob);
    return HeldAse(up ? "buttonup" : "buttondown", m);
}

// The floor pad: a square plate with a round pad on it, raised or pressed flat.
std::string FloorButtonAse(bool up)
{
    AseMesh m;
    m.add_box({-90, 0, -90, 1}, {90, 8, 90, 1}, 0, 0, 0, 1, 1);
    Prism(m, 0, 0, 60, 8, up ? 38.0f : 13.0f, 12, 0, -1, 120);
    return HeldAse(up ? "floorbuttonup" : "floorbuttondown", m);
}

struct File {
    const char* path;
    std::string (*bytes)();
};
const File kFiles[] = {
    {"ASE/leverswitch.ase", LeverSwitchAse},
    {"ASE/buttonup.ase", [] { return ButtonAse(true); }},
    {"ASE/buttondown.ase", [] { return ButtonAse(false); }},
    {"ASE/floorbuttonup.ase", [] { return FloorButtonAse(true); }},
    {"ASE/floorbuttondown.ase", [] { return FloorButtonAse(false); }},
    {"png/switch.png", [] { return SwitchPicture()->encode_png(); }},
    {"png/floorbutton.png", [] { return FloorButtonPicture()->encode_png(); }},
};
}  // namespace

bool MakeSwitchesData(const fs::path& out, std::string* error)
{
    for (const File& f : kFiles)
        if (!WriteBytes(out / f.path, f.bytes(), error))
            return false;
    return true;
}

std::vector<std::string> SwitchesDataFiles()
{
    std::vector<std::string> files;
    for (const File& f : kFiles)
        files.push_back(f.path);
    return files;
}

std::vector<DemoObject> HallLevelSwitches()
{
    const std::string press = std::to_string(kPressSound), refused = std::to_string(kFloorButtonRefusedSound);
    const SwitchPlace* floor = kHallFloorButtons;
    return {
        // On at the start: thrown, it opens the door and hides; thrown again, it shuts it.
        {"3SWI", "SWITCH1", kHallSwitch.x, 0, kHallSwitch.z, {{"MyState", "1"}, {"SwitchObject", "DOOR2"}, {"Toggle", "-1"}}},
        {"3BUT", "BUTTON1", kHallButton1.x, 0, kHallButton1.z,
         {{"ButtonAvailable", "1"}, {"ActivateButton", "BUTTON2"}, {"AvailSound", press}}},
        {"3BUT", "BUTTON2", kHallButton2.x, 0, kHallButton2.z,
         {{"ButtonAvailable", "0"}, {"ActivateButton", "BUTTON1"}, {"AvailSound", press}}},
        {"3STE", "FLOOR1", floor[0].x, 0, floor[0].z,
         {{"ButtonAvailable", "1"}, {"NextButton", "FLOOR2"}, {"AvailSound", press}, {"NASound", refused}}},
        {"3STE", "FLOOR2", floor[1].x, 0, floor[1].z,
         {{"NextButton", "FLOOR3"}, {"AvailSound", press}, {"NASound", refused}}},
        {"3STE", "FLOOR3", floor[2].x, 0, floor[2].z,
         {{"NextButton", "GATE1"}, {"AvailSound", press}, {"NASound", refused}}},
    };
}

}  // namespace mkdemo
