/*
 * Builds the cut scenes' data without any recordings or pictures: voices, songs, an alarm and a
 * hum are computed sample by sample, and icons and box shapes are drawn in code. MakeCutSceneData
 * packs the voices, the songs and the shapes into three databases of their own, while the alarm,
 * the hum and the icons go into writers the caller passes in. WithCutScenes then adds the objects
 * that play them to a level's list. The two halves meet only through names and numbers, so a file
 * name, sound number or tag changed on one side must change on the other.
 */
#include "tools/mkdemo/DoorsData.h"
#include "tools/mkdemo/MachinesData.h"
#include "tools/mkdemo/CutSceneData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "tools/mkdemo/PixelFont.h"
#include "tools/mkdemo/HazardsData.h"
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

constexpr float kRate = 11025;
constexpr float kTau = 2 * std::numbers::pi_v<float>;

// Logs a database only once it is written. The folder's error code is not looked at, because a
// missing folder makes the write itself fail and report through error.
bool Write(const OMediaOmtWriter& w, const fs::path& path, std::ostream& log, std::string* error)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!w.write_to_file(path.string(), error))
        return false;
    log << path.string() << ": " << w.size() << " objects\n";
    return true;
}

bool AddSound(OMediaOmtWriter& w, int32_t id, const char* name, const std::vector<int16_t>& samples)
{
    OMediaSound sound;
    sound.set_samples16(samples, int32_t(kRate));
    return w.add_sound(id, name, sound);
}

// A voice of our own: a warbling tone in syllables with short pauses, its pitch gliding.
std::vector<int16_t> Voice(double seconds, float pitch, uint32_t seed)
{
    // The length is cut to whole samples: 1.6 seconds make 17640.
    const int n = int(seconds * kRate);
    std::vector<int16_t> s(size_t(n), 0);
    float phase = 0;
    const float syllable = 0.22f;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        // k numbers the syllable and within runs from 0 to 1 through it: at 0.5 s, k is 2 and
        // within about 0.27.
        const int k = int(t / syllable);
        const float within = t / syllable - float(k);
        // A hash of the syllable's number silences roughly one in five, the same ones each time
        // for a given seed. With seed 2, syllable 0 gives 2 and sounds, while syllable 6 gives
        // 3041712680, a multiple of 5, and is a pause.
        const bool pause = (uint32_t(k) * 2654435761u + seed) % 5 == 0;
        const float glide = 1.0f + 0.15f * std::sin(kTau * (0.7f + 0.1f * float(seed % 3)) * t);
        // The phase is summed step by step because the pitch changes all the time; computing it
        // from t alone would make the wave jump. The glide stays within 15 percent, so 170 Hz
        // moves between 144.5 and 195.5.
        phase += kTau * pitch * glide / kRate;
        // Half a sine wave over the syllable is zero at both ends, so neighbouring syllables and
        // pauses join without a click.
        const float env = pause ? 0.0f : std::sin(std::numbers::pi_v<float> * within);
        const float v = (0.6f * std::sin(phase) + 0.25f * std::sin(2 * phase) + 0.1f * std::sin(3 * phase)) * env;
        s[size_t(i)] = int16_t(std::clamp(v, -1.0f, 1.0f) * 22000);
    }
    return s;
}

// A song: a four-note tune over a drone, repeated; it loops without a click.
std::vector<int16_t> Song(const std::vector<float>& notes, float beat)
{
    // Whole samples for each note: a beat of 0.5 gives 5512, and four notes 22048.
    const int perNote = int(beat * kRate);
    std::vector<int16_t> s(size_t(perNote) * notes.size());
    float melody = 0, drone = 0;
    for (size_t n = 0; n < notes.size(); ++n)
        for (int i = 0; i < perNote; ++i) {
            // Both phases run on across the notes, so a change of pitch makes no jump in the wave.
            // The drone stays an octave below the first note, 110 Hz under a tune that starts at
            // 220.
            melody += kTau * notes[n] / kRate;
            drone += kTau * notes[0] * 0.5f / kRate;
            const float within = float(i) / float(perNote);
            // A note swells over its first twentieth, then sinks to 0.4 of its strength by its
            // end.
            const float env = std::min(1.0f, within * 20) * (1.0f - 0.6f * within);
            const float v = 0.45f * std::sin(melody) * env + 0.2f * std::sin(drone);
            // The two parts add up to at most 0.65, so samples stay within 13000 and need no
            // clamp.
            s[n * size_t(perNote) + size_t(i)] = int16_t(v * 20000);
        }
    return s;
}

// Two tones of 0.4 seconds, 1400 Hz and then 1000 Hz, as one fading square wave.
std::vector<int16_t> Alarm()
{
    std::vector<int16_t> s(size_t(0.8f * kRate), 0);
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        phase += kTau * (t < 0.4f ? 1400.0f : 1000.0f) / kRate;
        // The sign of the sine makes the square wave. The last factor falls in a straight line, so
        // the peak goes from 8000 at the start to 4000 at the change of tone and almost to nothing
        // at the end.
        s[i] = int16_t((std::sin(phase) > 0 ? 0.5f : -0.5f) * 16000 * (1 - t / 0.8f));
    }
    return s;
}

// A steady machine hum that loops: whole periods of 60 Hz and its harmonics.
std::vector<int16_t> Hum()
{
    // The buffer must stay one second long, or the tones must change with it: 60, 120 and 180
    // cycles fit it exactly, so the last sample leads into the first.
    std::vector<int16_t> s(size_t(kRate), 0);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        const float v = 0.5f * std::sin(kTau * 60 * t) + 0.25f * std::sin(kTau * 120 * t) + 0.1f * std::sin(kTau * 180 * t);
        s[i] = int16_t(v * 14000);
    }
    return s;
}

// A round icon with a letter: the editor tells the markers apart by it.
omt_Ref<OMediaCanvas> Icon(uint32_t fill, const char* letter)
{
    constexpr int kSize = 32;
    auto c = omt_MakeRef<OMediaCanvas>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Measured from the pixel's centre to the icon's centre: the fill reaches 15, a black
            // ring 16, and the corners beyond stay transparent.
            const float r = std::hypot(float(x) + 0.5f - 16, float(y) + 0.5f - 16);
            c->set_pixel(x, y, r < 15 ? fill : r < 16 ? Argb(255, 0, 0, 0) : 0u);
        }
    // Letters are 7 rows high and drawn at three times their size, so the text starts at row (32 -
    // 21) / 2 = 5.
    DrawText(*c, letter, (kSize - TextWidth(letter, 3)) / 2, (kSize - 7 * 3) / 2, 3, Argb(255, 255, 255, 255),
             Argb(255, 0, 0, 0));
    return c;
}

// Replaces the value if the object already has the property and appends it otherwise, so a name is
// not listed twice. The name is kept as a pointer and must outlive the object; the callers pass
// literals.
void SetProperty(DemoObject& o, const char* name, std::string value)
{
    for (DemoProperty& p : o.properties)
        if (std::strcmp(p.name, name) == 0) {
            p.value = std::move(value);
            return;
        }
    o.properties.push_back({name, std::move(value)});
}
}  // namespace

// These must match the paths MakeCutSceneData writes.
std::vector<std::string> CutSceneFiles() { return {"omt/intro1b.omt", "omt/music1b.omt", "omt/objectslevel5a.omt"}; }

// The files are written one after another and the first failure stops the rest, leaving those
// already written in place.
bool MakeCutSceneData(const fs::path& out, std::ostream& log, std::string* error)
{
    OMediaOmtWriter voices;
    AddSound(voices, kIntroClip, "welcome", Voice(kIntroSeconds, 170, 1));
    AddSound(voices, kTalkClip1, "question", Voice(1.6, 230, 2));
    AddSound(voices, kTalkClip2, "answer", Voice(1.4, 150, 3));
    OMediaOmtWriter songs;
    // The song's number is what the level asks for: MUSIC1 picks the warehouse tune with
    // MusicIndex0 "1".
    AddSound(songs, 0, "yard", Song({220, 277, 330, 277}, 0.5f));
    AddSound(songs, 1, "warehouse", Song({196, 247, 294, 370}, 0.35f));
    // Shape 0: a steel slab, its top on its origin (the lift, and the alien door's default look);
    // shape 1 the beam: a thin bar 600 wide across its origin, red.
    OMediaOmtWriter beams;
    // One flat colour needs no more than a tiny canvas. Numbers link the chain: the material's
    // last argument names its canvas, and the box shape's last argument names its material.
    OMediaCanvas red(4, 4);
    red.fill(Argb(255, 255, 30, 30));
    beams.add_canvas(1, "laserred", red);
    OMedia3DMaterial m;
    m.set_color({1, 1, 1, 1});
    beams.add_material(1, "laser", m, 1);
    OMediaCanvas steel(4, 4);
    steel.fill(Argb(255, 150, 155, 165));
    beams.add_canvas(2, "slabsteel", steel);
    OMedia3DMaterial slab;
    slab.set_color({1, 1, 1, 1});
    beams.add_material(2, "slab", slab, 2);
    AddBoxShape(beams, 0, "slab", {-150, -30, -150, 1}, {150, 0, 150, 1}, 2);
    AddBoxShape(beams, 1, "laserbeam", {-300, -4, -4, 1}, {300, 4, 4, 1}, 1);
    // These add to the same database, so their numbers must keep clear of shapes 0 and 1, canvases
    // 1 and 2 and materials 1 and 2.
    AddAlienDoorShapes(beams);
    AddHazardCaveShapes(beams);
    AddTurretShape(beams);
    return Write(voices, out / "omt" / "intro1b.omt", log, error) && Write(songs, out / "omt" / "music1b.omt", log, error) &&
           Write(beams, out / "omt" / "objectslevel5a.omt", log, error);
}

void AddCutSceneSounds(OMediaOmtWriter& w)
{
    AddSound(w, kLaserAlarmSoundId, "laseralarm", Alarm());
    // The HUM1 object plays this sound by the same constant.
    AddSound(w, kYardHumSound, "yardhum", Hum());
}

// Number 6 is left out here because it is the patrol point's icon.
void AddCutSceneIcons(OMediaOmtWriter& w)
{
    w.add_canvas(5, "startpoint", *Icon(Argb(255, 40, 170, 60), "S"));
    w.add_canvas(7, "multicamera", *Icon(Argb(255, 60, 90, 200), "M"));
    w.add_canvas(8, "soundemitter", *Icon(Argb(255, 200, 140, 30), "E"));
    w.add_canvas(10, "camera", *Icon(Argb(255, 40, 110, 220), "C"));
    w.add_canvas(11, "music", *Icon(Argb(255, 170, 50, 170), "N"));
}

std::vector<DemoObject> WithCutScenes(std::vector<DemoObject> objects)
{
    // Only the start point START1 is changed; a list without it still gets the new objects.
    // "INTRO" is the tag of the camera added below.
    for (DemoObject& o : objects)
        if (std::strcmp(o.code, "STRT") == 0 && std::strcmp(o.tag, "START1") == 0) {
            SetProperty(o, "StartTrigger", "INTRO");
            SetProperty(o, "MusicDatabase", "music1b.omt");
        }
    // The intro looks at Tobin from ahead and to his right, closing in while he speaks.
    objects.push_back({"3CAM", "INTRO", 350, 220, 700,
                       {{"CameraTarget", "TOB1"}, {"SoundDatabase", "intro1b.omt"}, {"SoundIndex", std::to_string(kIntroClip)},
                        {"PlayerControlled", "NULL"}, {"NextTrigger", "DEFAULT"}, {"TargOffsetY", "90"},
                        {"TargOffsetZ", "0"}, {"InitialDist", "650"}, {"MaxDist", "700"}, {"MinDist", "260"},
                        {"ZoomSpeed", "90"}, {"TargetActAnim", "TALK"}, {"LoopActAnim", "1"},
                        {"TargetDeactAnim", "STOP"}}});
    // A conversation between Tobin and the yard's sign, started by the story pickup's chain.
    objects.push_back({"3MCA", "CUTPICKUP", 0, 200, 400,
                       {{"SoundDatabase", "intro1b.omt"}, {"CameraTarget0", "TOB1"}, {"SoundIndex0", std::to_string(kTalkClip1)},
                        {"CameraType0", "1"}, {"CameraTarget1", "SIGN1"}, {"SoundIndex1", std::to_string(kTalkClip2)},
                        {"CameraType1", "2"}, {"TargetAnim1", "none"}, {"PlayerControlled", "TOB1"},
                        {"NextTrigger", "DEFAULT"}}});
    // By the belt the warehouse tune takes over; between the warehouses a machine hums.
    objects.push_back({"3MUS", "MUSIC1", 900, 10, 300,
                       {{"MusicDatabase", "music1b.omt"}, {"MusicIndex0", "1"}, {"Radius", "200"}}});
    objects.push_back({"3SOU", "HUM1", -900, 60, -700,
                       {{"SoundIndex", std::to_string(kYardHumSound)}, {"IsAmbient", "1"}, {"Radius", "250"}}});
    // Two beams across the way to the sign; breaking the first switches the second off and on.
    objects.push_back({"3LAS", "LASER1", 0, 100, 500, {{"Next", "LASER2"}, {"Toggle", "-1"}}});
    // It stands 150 behind the first beam and has no Next of its own, so the chain ends here.
    objects.push_back({"3LAS", "LASER2", 0, 100, 650, {}});
    // A lamp ahead of the start, so the intro sees Tobin's face lit.
    objects.push_back({"3LIG", "LAMP2", 0, 1200, 2000, {{"LightRange", "30000"}}});
    return objects;
}

}  // namespace mkdemo
