/*
 * Builds the demo's doors from code: textures are computed pixel by pixel, models are put together
 * from boxes and sounds are sampled from formulas. The panel goes to disk as an ASE and a PNG
 * file, while the alien doors and the sounds are added to a database writer that the caller
 * supplies. The two level functions return the placed objects. They share positions and the alien
 * door's shape number with the header, so a change there moves both the data and the objects that
 * use it.
 */
#include "tools/mkdemo/DoorsData.h"

#include <cmath>
#include <algorithm>
#include <functional>

#include "tools/mkdemo/FigureKit.h"
#include "tools/mkdemo/PackKit.h"
#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/assets/OMediaCanvas.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;
using V = OMedia3DVector;
// One full turn in radians, so sin(kTau * f * t) makes f cycles a second when t is in seconds.
constexpr float kTau = 6.2831853f;
constexpr int32_t kSqueakSound = 151;  // played by name

// A picture whose pixel (x, y) is `at` (x, y).
omt_Ref<OMediaCanvas> Paint(int w, int h, const std::function<uint32_t(int, int)>& at)
{
    auto c = omt_MakeRef<OMediaCanvas>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c->set_pixel(x, y, at(x, y));
    return c;
}

// The panel's texture: a wooden door with a darker frame (left half) and a brass handle (right).
omt_Ref<OMediaCanvas> PanelPicture()
{
    return Paint(64, 64, [](int x, int y) {
        if (x >= 32)
            return Argb(255, 210, 170, 40);
        // The frame is 4 pixels wide all round, and y 30 to 33 adds a crossbar that splits the
        // door into two fields.
        const bool frame = x < 4 || x >= 28 || y < 4 || y >= 60 || (y >= 30 && y < 34);
        // The grain runs from 0 to 10 and lifts red and green only, so the wood varies between
        // (160, 100, 50) and (170, 110, 50).
        const int grain = (y * 7 + x * 3) % 11;
        return frame ? Argb(255, 90, 50, 20) : Argb(255, 160 + grain, 100 + grain, 50);
    });
}

// The alien metal: violet plates with glowing green seams; the big door's, larger plates.
omt_Ref<OMediaCanvas> AlienPicture(int plate)
{
    return Paint(32, 32, [plate](int x, int y) {
        // A seam is the first row and column of each plate. Both plate sizes in use, 8 and 16,
        // divide 32, so the pattern continues evenly when the picture repeats: four plates across
        // or two.
        return x % plate == 0 || y % plate == 0 ? Argb(255, 60, 255, 120) : Argb(255, 110, 40, 150);
    });
}

void AddSound(OMediaOmtWriter& w, int32_t id, const char* name, int frames, const std::function<float(int, int)>& wave)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    // Levels are clamped before scaling, which keeps every sample within -20000 to 20000 and so
    // within int16_t.
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = int16_t(std::max(-1.0f, std::min(1.0f, wave(i, frames))) * 20000);
    OMediaSound sound;
    sound.set_samples16(samples, 11025);
    w.add_sound(id, name, sound);
}

// The panel: 200 wide, 300 high, 20 deep, standing on its origin, with a handle on one side.
std::string PanelAse()
{
    AseMesh m;
    m.add_box({-100, 0, -10, 1}, {100, 300, 10, 1}, 0, 0, 0, 0.5f, 1);
    // The handle reaches from z -16 to 16 through a panel of -10 to 10, so it stands out by 6 on
    // both faces. Its texture rectangle is the brass right half, the panel's the wooden left half.
    m.add_box({60, 130, -16, 1}, {80, 150, 16, 1}, 0, 0.5f, 0, 1, 1);
    AseWriter w;
    w.scene(0, 4, 30, 160);
    // Both keys hold the same vertices, so the panel keeps its shape through the animation. The 4
    // and the 160 repeat the numbers given to scene() and have to change with them.
    w.add_object("door", m, {m.vertices, m.vertices}, 4 * 160);
    return w.text();
}
}  // namespace

AseMesh GateMesh()
{
    // Seven grey bars between two rails, 280 wide and 300 high.
    AseMesh m;
    constexpr float u0 = 0.5f, v0 = 0, u1 = 1, v1 = 0.5f;
    for (int i = 0; i < 7; ++i) {
        // Bar centres run from -130 to 128 in steps of 43. With bars 12 wide that leaves gaps of
        // 31 and keeps the outer bars inside the rails' ends at -140 and 140.
        const float x = -140 + 10 + float(i) * 43;
        m.add_box({x - 6, 0, -6, 1}, {x + 6, 300, 6, 1}, 1, u0, v0, u1, v1);
    }
    // The rails are 16 deep against the bars' 12, so their faces lie in front of the bars and do
    // not coincide with them.
    m.add_box({-140, 40, -8, 1}, {140, 60, 8, 1}, 1, u0, v0, u1, v1);
    m.add_box({-140, 260, -8, 1}, {140, 280, 8, 1}, 1, u0, v0, u1, v1);
    return m;
}

void AddAlienDoorShapes(OMediaOmtWriter& w)
{
    // Canvas, material and shape of a door share one number, 2 or 3, and each material names its
    // canvas by it. Renumbering one means renumbering its partners.
    w.add_canvas(2, "aliendoor", *AlienPicture(8));
    w.add_canvas(3, "alienbigdoor", *AlienPicture(16));
    OMedia3DMaterial m;
    m.set_color({1, 1, 1, 1});
    w.add_material(2, "aliendoor", m, 2);
    w.add_material(3, "alienbigdoor", m, 3);
    AddBoxShape(w, kAlienDoorShape, "aliendoor", {-120, 0, -15, 1}, {120, 320, 15, 1}, 2);
    AddBoxShape(w, 3, "alienbigdoor", {-400, 0, -30, 1}, {400, 1000, 30, 1}, 3);
}

void AddDoorSounds(OMediaOmtWriter& w)
{
    // The travel: a low motor hum that loops; the end: a thud.
    AddSound(w, 59, "doorloop", 11025, [](int i, int) {
                    const float t = float(i) / 11025;
                    // The loop lasts exactly one second, so the 90 Hz and 180 Hz waves both
                    // complete whole cycles and the end meets the start without a click.
                    return 0.4f * std::sin(kTau * 90 * t) + 0.2f * std::sin(kTau * 180 * t);
                });
    AddSound(w, 58, "doorend", 3300, [](int i, int n) {
                    // The decay reaches exp(-5), under one percent of the starting level, by the
                    // last sample, so the thud does not break off audibly.
                    return 0.9f * std::sin(kTau * 70 * float(i) / 11025) * std::exp(-5.0f * float(i) / float(n));
                });
    // The gate: a rising chime when it opens, a low buzz while it is locked.
    AddSound(w, 150, "gateopen", 6600, [](int i, int n) {
                    const float t = float(i) / 11025;
                    // The squared term makes the pitch climb: the frequency is 500 + 800 t, from
                    // 500 Hz to about 980 Hz after 0.6 s, while the linear factor fades the chime
                    // to silence.
                    return 0.6f * std::sin(kTau * (500 * t + 400 * t * t)) * (1 - float(i) / float(n));
                });
    AddSound(w, 152, "gatelocked", 4400, [](int i, int) {
                    // The sign flips every 60 samples, a square wave with a period of 120 samples,
                    // or about 92 Hz.
                    return (i / 60) % 2 ? 0.5f : -0.5f;
                });
    AddSound(w, kSqueakSound, "squeak", 5500, [](int i, int n) {
                    const float t = float(i) / 11025;
                    return 0.5f * std::sin(kTau * (900 + 300 * std::sin(kTau * 6 * t)) * t) * (1 - float(i) / float(n));
                });
}

bool MakeDoorsData(const fs::path& out, std::string* error)
{
    // The first failure ends the chain, so the texture is not written when the model could not be.
    // A file added here belongs in DoorsDataFiles() too.
    return WriteBytes(out / "ASE" / "doorverl.ase", PanelAse(), error) &&
           WriteBytes(out / "png" / "doorverl.png", PanelPicture()->encode_png(), error);
}

std::vector<std::string> DoorsDataFiles() { return {"ASE/doorverl.ase", "png/doorverl.png"}; }

std::vector<DemoObject> HallLevelDoors()
{
    // All doors have y 0 because the panel and gate models stand on their origin. DOOR1 leaves out
    // TouchActivated and so keeps the default, while DOOR2 turns it off.
    return {
        {"3DUD", "DOOR1", kHallDoor.x, 0, kHallDoor.z, {{"OpenTime", "3"}, {"DoorSpeed", "2"}}},
        {"3DUD", "DOOR2", kHallDoor2.x, 0, kHallDoor2.z, {{"TouchActivated", "0"}, {"DoorSpeed", "2"}, {"OpenTime", "8"}}},
        {"3GAT", "GATE1", kHallGate.x, 0, kHallGate.z, {{"DoorSpeed", "3"}, {"OpenTime", "10"}}},
        {"3SWN", "SWING1", kHallSwing.x, 0, kHallSwing.z, {}},
    };
}

std::vector<DemoObject> YardLevelDoors()
{
    return {
        {"3DOR", "ALIENDOOR", kYardAlienDoor.x, 0, kYardAlienDoor.z,
         {{"OmtIndex", std::to_string(kAlienDoorShape)}, {"DoorSpeed", "2"}}},
    };
}

}  // namespace mkdemo
