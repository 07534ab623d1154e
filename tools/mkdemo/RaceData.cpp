/*
 * Generates a race round a square block: its figures, textures, sounds, level geometry, placed
 * objects and a save that starts in it. Boxes posed from a table of angles become model sequences,
 * textures are painted pixel by pixel, and the loop is written as source files with a manifest and
 * then packed. MakeRaceData writes to disk, the two Add functions put entries into a writer the
 * caller owns, and RaceLevel and HubRaceObjects only return descriptions. The pieces are joined by
 * plain numbers and strings (material ids, object tags, the scene number, file names), so a change
 * to one has to be made everywhere it is used.
 */
#include "tools/mkdemo/RaceData.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/tasks/TaskFileServices.h"
#include "tools/mkdemo/AseWriter.h"
#include "tools/mkdemo/CharacterData.h"
#include "tools/mkdemo/DemoTaskFile.h"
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
constexpr float kHalf = 2000;   // the outer wall
// The outer wall is 60 thick and the kerb reaches 60 past the block, so the clear lane runs from
// 860 to 1940. Its middle is 1400, the coordinate the checkpoints and patrol points use; change
// either size and those must move too.
constexpr float kInner = 800;   // the block the track runs round
constexpr float kWall = 300;

// ---- Emil: a boy in a red cap, blue shirt and shorts, shorter than Tobin
enum { kLeftLeg, kRightLeg, kBody, kHead, kCap, kPeak, kLeftArm, kRightArm, kParts };
// Rows follow the enum above, because a pose's angles are looked up by the same index. Each row
// gives two box corners, the pivot and a texture rectangle. Head, cap and peak share one pivot, so
// giving them equal angles moves them as one piece.
const PivotPart kEmil[kParts] = {
    {"leftleg", {-12, -80, -6}, {-2, -30, 6}, {0, -30, 0}, 0.5f, 0.5f, 1, 1},
    {"rightleg", {2, -80, -6}, {12, -30, 6}, {0, -30, 0}, 0.5f, 0.5f, 1, 1},
    {"body", {-16, -32, -9}, {16, 25, 9}, {0, -30, 0}, 0, 0, 0.5f, 0.5f},
    {"head", {-11, 25, -11}, {11, 48, 11}, {0, 25, 0}, 0.5f, 0, 1, 0.5f},
    {"cap", {-12, 46, -12}, {12, 56, 12}, {0, 25, 0}, 0, 0.5f, 0.5f, 1},
    {"peak", {-9, 46, 12}, {9, 49, 24}, {0, 25, 0}, 0, 0.5f, 0.5f, 1},
    {"leftarm", {-24, -12, -5}, {-16, 24, 5}, {0, 22, 0}, 0, 0, 0.5f, 0.5f},
    {"rightarm", {16, -12, -5}, {24, 24, 5}, {0, 22, 0}, 0, 0, 0.5f, 0.5f},
};

// Each part turns by its base angle plus its swing times the sine of the frame's phase. Angles
// aren't passed from part to part: leaning the body leaves the head and arms where their own
// entries put them.
struct Pose {
    const char* file;
    int frames;
    float base[kParts];
    float swing[kParts];
    float bob = 0;
    float crouch = 0;  // knees bent over the board (he stands 12 up on it)
    float lift = 0;    // standing on the board
};
// Legs, legs, body, head, cap, peak, arms, arms.
const Pose kPoses[] = {
    // Talking on his board: one hand out, the head nodding.
    {"emiltalkboard.ase", 4, {0, 0, 0, 0, 0, 0, 0, -1.2f}, {0, 0, 0, 0.15f, 0.15f, 0.15f, 0, 0.4f}, 0, 0, 12},
    {"emilwalk.ase", 8, {}, {0.6f, -0.6f, 0, 0.05f, 0.05f, 0.05f, -0.5f, 0.5f}, 3},
    // Pushing off: one leg swings far back, the arms out for balance.
    {"emilskate1.ase", 8, {0, 0, 0.2f, 0, 0, 0, -0.8f, -0.8f}, {0, 0.9f, 0, 0, 0, 0, 0.2f, -0.2f}, 0, 0.1f, 12},
    // Gliding low, arms spread wide.
    {"emilskate2.ase", 4, {0.3f, 0.3f, 0.35f, 0, 0, 0, -1.5f, -1.5f}, {0, 0, 0, 0, 0, 0, 0.1f, 0.1f}, 0, 0.25f, 12},
    // Flipping a coin: the right hand goes up and down.
    {"emilcoin.ase", 6, {0, 0, 0, 0.2f, 0.2f, 0.2f, 0, -1.6f}, {0, 0, 0, 0, 0, 0, 0, 0.5f}},
    {"emilstop.ase", 1, {0, 0, 0, 0, 0, 0, -0.2f, -0.2f}, {}},
};

std::string PoseAse(const Pose& pose)
{
    // At least one frame is made, even if a table row says zero.
    const int frames = std::max(1, pose.frames);
    return BoxFigure(frames, kEmil, [&](size_t p, int k, const V& v) {
        const float phase = FramePhase(k, frames);
        const float a = pose.base[p] + pose.swing[p] * std::sin(phase);
        V q = TurnAboutX(v, kEmil[p].pivot, a);
        // Height is scaled from the soles at -80, so crouching lowers the body without lifting the
        // feet. With crouch 0.25 and lift 12, a point at 20 goes to 100 * 0.75 - 80 + 12 = 7,
        // while a sole goes to -68. The absolute sine makes the bob rise twice in each full swing,
        // once per step.
        q.y = (q.y + 80.0f) * (1.0f - pose.crouch) - 80.0f + pose.lift + pose.bob * std::fabs(std::sin(phase));
        return q;
    });
}
// The written files and the reported paths both come from this one table, so a new pose needs only
// a new row.
const FigureSequences<Pose> kSequences{kPoses, &PoseAse};

// The texture's quarters: shirt (top left), face (top right), cap (bottom left), shorts and legs.
omt_Ref<OMediaCanvas> EmilTexture()
{
    auto c = Paint(64, [](int x, int y) {
        // Grain from -4 to 4, the same on every run. The base colours stay far enough from 0 and
        // 255 that no channel needs clamping.
        const int n = int(Hash(uint32_t(x), uint32_t(y), 61) % 9) - 4;
        if (y < 32 && x < 32)
            return (y % 8 < 2) ? Argb(255, 240, 240, 240) : Argb(255, 40 + n, 90 + n, 200 + n);  // striped shirt
        if (y < 32)
            return Argb(255, 245 + n / 2, 205 + n, 170 + n);  // face
        if (x < 32)
            return Argb(255, 215 + n, 25 + n, 25 + n);  // the red cap
        return y < 48 ? Argb(255, 50 + n, 60 + n, 90 + n) : Argb(255, 235 + n / 2, 195 + n, 160 + n);  // shorts, knees
    });
    // Eyes and mouth are both centred on 47.5, the middle of the face quarter's columns 32 to 63.
    for (int x : {41, 42, 53, 54})  // eyes
        for (int y = 10; y < 13; ++y)
            c->set_pixel(x, y, Argb(255, 30, 20, 10));
    for (int x = 43; x < 53; ++x)  // a grin
        c->set_pixel(x, 21, Argb(255, 150, 40, 40));
    return c;
}

// The board: a green deck with yellow wheels, 90 long.
std::string BoardAse()
{
    // The left half of the texture colours the deck and the right half the wheels, which must
    // match the split at x = 16 in BoardTexture.
    const PivotPart parts[] = {
        {"deck", {-12, 6, -45}, {12, 10, 45}, {0, 0, 0}, 0, 0, 0.5f, 1},
        {"front", {-13, 0, 28}, {13, 6, 36}, {0, 0, 0}, 0.5f, 0, 1, 1},
        {"back", {-13, 0, -36}, {13, 6, -28}, {0, 0, 0}, 0.5f, 0, 1, 1},
    };
    // One frame whose vertices are returned unmoved, so the board is a still model in the same
    // format as the figures.
    return BoxFigure(1, parts, [](size_t, int, const V& v) { return v; });
}

omt_Ref<OMediaCanvas> BoardTexture()
{
    return Paint(32, [](int x, int y) {
        (void)y;
        return x < 16 ? Argb(255, 40, 170, 80) : Argb(255, 245, 210, 40);
    });
}

// ---- the checkpoint banner: a chequered flag between two posts
omt_Ref<OMediaCanvas> Banner()
{
    return Paint(64, [](int x, int y) -> uint32_t {
        if ((x < 5 || x > 58) && y >= 4)
            return Argb(255, 90, 90, 100);  // posts
        // The cloth is 54 by 24 pixels, exactly nine by four squares of 6. Pixel (5, 8) gives 0 +
        // 0, which is even and white; (11, 8) gives 1 + 0, which is odd and black.
        if (y >= 8 && y < 32 && x >= 5 && x <= 58)
            return ((x - 5) / 6 + (y - 8) / 6) % 2 ? Argb(255, 20, 20, 20) : Argb(255, 250, 250, 250);
        return 0;
    });
}

std::vector<int16_t> Tones(std::initializer_list<float> hz, float each)
{
    std::vector<int16_t> s;
    for (float f : hz) {
        const int n = int(each * 11025);
        for (int i = 0; i < n; ++i)
            s.push_back(int16_t(std::sin(2 * kPi * f * float(i) / 11025) * (1 - float(i) / float(n)) * 22000));
    }
    return s;
}

// ---- the walled loop
bool MakeLoop(const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    const fs::path dir = src / "level2a";
    // The ids here are repeated as texture= in the material lines below, and those material
    // numbers are in turn the ones given to the meshes.
    const struct {
        int id;
        const char* name;
        omt_Ref<OMediaCanvas> canvas;
    } textures[] = {
        {905, "asphalt", Tile(64, 80, 80, 85, 12, 71)},
        {906, "kerb", Tile(64, 200, 40, 40, 10, 72, 4)},
        {937, "wall", Tile(64, 150, 150, 160, 10, 73, 3)},
    };
    std::string manifest = "# demo race: a walled loop of asphalt round a block\noutput level2a.omt\n";
    for (const auto& t : textures) {
        const std::string file = std::string("tex/") + t.name + ".png";
        if (!WriteBytes(dir / file, t.canvas->encode_png(), error))
            return false;
        manifest += "canvas " + std::to_string(t.id) + " " + t.name + " " + file + "\n";
    }
    manifest +=
        "material 58 asphalt texture=905\n"
        "material 59 kerb texture=906\n"
        "material 138 wall texture=937\n"
        "material 7 fogcolor color=1,0.1,0.1,0.1\n";

    AseMesh floor;
    // Eight cells of 500 from -2000 reach +2000, so the floor runs under the walls and the block
    // as well.
    FloorGrid(floor, -kHalf, -kHalf, 8, 8, 500, 0, [](int, int) { return 58; });
    TiledBox(floor, {-kInner - 60, 0, -kInner - 60, 1}, {kInner + 60, 8, kInner + 60, 1}, 59, 300);  // a kerb round the block
    AseMesh walls;
    // The two walls across z take the full width and the two across x stop 60 short at each end,
    // so the corners meet without overlapping.
    TiledBox(walls, {-kHalf, 0, kHalf - 60, 1}, {kHalf, kWall, kHalf, 1}, 138, 300);
    TiledBox(walls, {-kHalf, 0, -kHalf, 1}, {kHalf, kWall, -kHalf + 60, 1}, 138, 300);
    TiledBox(walls, {-kHalf, 0, -kHalf + 60, 1}, {-kHalf + 60, kWall, kHalf - 60, 1}, 138, 300);
    TiledBox(walls, {kHalf - 60, 0, -kHalf + 60, 1}, {kHalf, kWall, kHalf - 60, 1}, 138, 300);
    TiledBox(walls, {-kInner, 0, -kInner, 1}, {kInner, kWall, kInner, 1}, 138, 300);
    // Position in this list sets the shape id: the track is 0 and the walls 1.
    const std::pair<const char*, AseMesh*> shapes[] = {{"track", &floor}, {"walls", &walls}};
    int id = 0;
    for (const auto& [name, mesh] : shapes)
        if (!WriteStillShape(dir, id++, name, *mesh, manifest, error))
            return false;
    // Packing comes last, once the textures and shapes are on disk and the manifest is complete.
    return PackManifest(dir, manifest, out / "omt" / "level2a.omt", log, error);
}

// A patrol point on the ground, linked to the next by tag; "none" ends the chain.
DemoObject Point(const char* tag, float x, float z, const char* next) { return {"3PAT", tag, x, 0, z, {{"NextPatrolPoint", next}}}; }

// Slot 9 holds the scooter on page 0.
bool RacePageZero(int32_t item) { return item == 4; }
}  // namespace

std::vector<FigureSequenceFile> EmilSequenceFiles() { return kSequences.files(); }

void AddRaceSprites(OMediaOmtWriter& w) { w.add_canvas(42, "checkpoint", *Banner()); }

void AddRaceSounds(OMediaOmtWriter& w)
{
    // std::tuple deduces its types by value, so both names become const char* and the two entries
    // share one type, as the braced list requires.
    for (const auto& [id, name, tones] : {std::tuple{102, "rivallap", Tones({330, 262}, 0.12f)},
                                          std::tuple{174, "checkpoint", Tones({880, 1175}, 0.08f)}}) {
        OMediaSound s;
        s.set_samples16(tones, 11025);
        w.add_sound(id, name, s);
    }
}

bool MakeRaceData(const fs::path& out, const fs::path& src, std::ostream& log, std::string* error)
{
    // The steps run in order and the first failure skips the rest; files already written are not
    // removed here.
    return MakeLoop(out, src, log, error) && kSequences.write(out, error) &&
           WriteBytes(out / "png" / "emil.png", EmilTexture()->encode_png(), error) &&
           WriteBytes(out / "ASE" / "board.ase", BoardAse(), error) &&
           WriteBytes(out / "png" / "skate.png", BoardTexture()->encode_png(), error);
}

std::vector<std::string> RaceDataFiles()
{
    // This also lists the level file and the save slot, which MakeRaceData doesn't write;
    // WriteRaceSlot makes the slot. Keep the fixed names in step with both functions.
    std::vector<std::string> files = kSequences.paths();
    for (const char* f : {"png/emil.png", "ASE/board.ase", "png/skate.png", "omt/level2a.omt", "gam/level2a.gam",
                          kRaceSlotFile})
        files.push_back(f);
    return files;
}

DemoLevel RaceLevel()
{
    // The patrol route starts on STARTLINE and turns at the lane's corners, so its straight legs
    // cross CP1, CP2 and FINISHLINE in the order of kCheckPoints. PUTRUSKO, 350 from the line z =
    // -1400 with a radius of 150, stays clear of it.
    DemoLevel level{"level2a.gam", kRaceLevelCode,
                    {{"STRT", "START1", -600, 10, -1400, {}},
                     {"3TOB", "TOB1", -600, 10, -1400, {{"StartPoint", "START1"}}},
                     {"3LIG", "LAMP1", 0, 1500, -1500, {{"LightRange", "30000"}}},
                     // Emil keeps a lookout down the straight from the start; each talk runs the same short conversation.
                     {"3EMI", "Emil1", 1000, 10, -1700,
                      {{"AIState", "2"}, {"PatrolPoint", "EMILWALK0"}, {"TalkState0", "115"}, {"TalkTrigger0", "EMILTALK"}, {"TalkState1", "125"},
                       {"TalkTrigger1", "EMILTALK"}, {"TalkState2", "130"}, {"TalkTrigger2", "EMILTALK"}}},
                     {"3MCA", "EMILTALK", 1000, 200, -1300,
                      {{"SoundDatabase", kArvoVoices}, {"CameraTarget0", "Emil1"}, {"TargetAnim0", "TALK"},
                       {"SoundIndex0", std::to_string(kArvoClip)}, {"CameraType0", "1"}, {"CameraTarget1", "TOB1"},
                       {"SoundIndex1", std::to_string(kArvoAnswerClip)}, {"CameraType1", "2"}, {"TargetAnim1", "none"},
                       {"PlayerControlled", "NULL"}, {"NextTrigger", "DEFAULT"}}},
                     // His race: the start line, round the block through every checkpoint and back.
                     Point("EMIPAT1", 0, -1400, "EMIPAT2"), Point("EMIPAT2", 1400, -1400, "EMIPAT3"),
                     Point("EMIPAT3", 1400, 1400, "EMIPAT4"), Point("EMIPAT4", -1400, 1400, "EMIPAT5"),
                     Point("EMIPAT5", -1400, -1400, "EMIPAT1"),
                     // Where the race's end puts him (or Tobin), and where he walks to then.
                     {"3SPR", "PUTEMILHERE", -300, 10, -1700, {{"SpriteDatabase", "icons.omt"}, {"SpriteIndex", "6"}}},
                     Point("EMILWALK0", 1000, -1750, "none"),
                     // Walking into the corner behind the start once Emil has talked puts Tobin on the scooter.
                     // Off the racing line, so the race never passes it.
                     {"3AIT", "PUTRUSKO", -1000, 10, -1750,
                      {{"ActivateBy", "TOB1"}, {"TouchActivated", "1"}, {"Radius", "150"}}},
                     {"LOAD", "TOHUB", -1700, 10, -1700,
                      {{"LevelName", "level1.gam"}, {"StartPoint", "RACEBACK"}, {"Radius", "150"}, {"FadeType", "0"},
                       {"FadeTime", "1.0"}}}}};
    for (size_t i = 0; i < std::size(kCheckPoints); ++i) {
        const RacePlace& c = kCheckPoints[i];
        // The remainder closes the ring: the fourth checkpoint, at index 3, names index 0,
        // STARTLINE, as its next.
        level.objects.push_back({"3CHK", c.tag, c.x, 60, c.z, {{"Next", kCheckPoints[(i + 1) % std::size(kCheckPoints)].tag}}});
    }
    return level;
}

std::vector<DemoObject> HubRaceObjects()
{
    // START1 and RACEBACK are the tags the two levels use to send the player to each other.
    // RACEBACK lies 400 from TORACE, well outside its radius of 150, so coming back doesn't set
    // off the trip again.
    return {{"LOAD", "TORACE", 700, 10, -700,
             {{"LevelName", "level2a.gam"}, {"StartPoint", "START1"}, {"Radius", "150"}, {"FadeType", "0"},
              {"FadeTime", "1.0"}}},
            {"STRT", "RACEBACK", 700, 10, -300, {}}};
}

bool WriteRaceSlot(const std::string& outDir, std::ostream& log, std::string* error)
{
    CDemoSlotServices services(kRaceLevelCode, 100, &RacePageZero);
    // The scene saved here equals Emil's TalkState0 in RaceLevel, which is written there as the
    // text "115"; the two must change together.
    if (!WriteTaskFileWithPlayer(outDir, kRaceSlotFile, kRaceStartPoint, services, error, {{"SCENE", kRaceScene}}))
        return false;
    log << kRaceSlotFile << ": " << kRaceLevelCode << " at " << kRaceStartPoint << ", SCENE " << kRaceScene
        << ", the scooter on page 0\n";
    return true;
}

}  // namespace mkdemo
