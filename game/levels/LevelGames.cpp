/*
 * Describes levels as rows of constant data and builds a playable level from a row.
 * CreateLevelGame looks up a code and constructs the level, whose constructor runs InitGame; that
 * opens the terrain database, creates the sky, builds the terrain objects and finally writes the
 * layers. The row chooses the order of those steps, and it matters because CreateSky works out the
 * tint that a phase-tinted terrain build uses. One level has its own class, which adds a timed
 * ramp of fog and view distance once its task is set to state 1.
 */
#include "game/levels/LevelGames.h"

#include <cstdio>
#include <cstring>

#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Input.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/3DSky.h"
#include "toolkit/scene/OMediaLayer.h"

namespace {
using T = ETerrainBuild;
using S = ESkyKind;
using O = ESetupOrder;
// Taking a reference to five chars means four letters and the terminator, so a code of any other
// length fails to compile.
constexpr int32_t C(const char (&s)[5]) { return int32_t(omt_FourCCFrom(s)); }
constexpr SLevelColour kNone{};
constexpr SLevelFog kNoFog{};
// Sets both write flags, so colour and range reach the world layer. Whether the fog shows is
// decided by the row's separate on/off value.
constexpr SLevelFog Fog(SLevelColour c, float start, float end) { return {true, c, true, start, end}; }
// The range flag is false, so the two zeros are never copied and the layer keeps the start and end
// it already has.
constexpr SLevelFog FogColour(SLevelColour c) { return {true, c, false, 0, 0}; }

constexpr SLevelColour kHubBlue{0.24f, 0.56f, 0.75f};
constexpr SLevelColour kSea{0.031f, 0.34f, 0.58f};
constexpr SLevelColour kNightBlue{0.14f, 0.16f, 0.75f};
constexpr SLevelColour kLabGreen{0.24f, 0.96f, 0.25f};
constexpr SLevelColour kBlack{0, 0, 0};
constexpr SLevelColour kDark{0.1f, 0.1f, 0.1f};
constexpr SLevelColour kDesert{0.646f, 0.466f, 0};

// code, type string, terrain, build, tint, sky, sky path, order,
// background?, background, sky fog?, sky fog, sky fog off, far, world fog on, world fog, base
#define VR(n, base) \
    {C("VR0" #n), "CLEVELVR0" #n, "vr0" #n ".omt", T::Unlit, kNone, S::None, nullptr, O::TerrainFirst, \
     true, kSea, false, kNone, false, 50000, true, Fog(kSea, 20000, 30000), base}
// FindLevelRow returns the first match, so codes must be unique. A row with a phase-tinted build
// needs a by-phase sky and an order other than TerrainFirst, or its tint isn't ready in time. VR
// pastes its digit into three strings: VR(1, 3000) gives code "VR01", type "CLEVELVR01" and file
// "vr01.omt". The digit must stay single because a code has four characters.
constexpr SLevelRow kLevels[] = {
    {C("LEV1"), "CLEVEL01GAME", "level1.omt", T::TintedByPhase, kNone, S::ByPhase, nullptr, O::SkyFirst,
     false, kNone, true, kHubBlue, false, 28000, false, Fog(kHubBlue, 13000, 17000), 100},
    {C("LV1A"), "CLEVEL01AGAME", "level1a.omt", T::Plain, kNone, S::None, nullptr, O::TerrainFirst,
     true, {0.28f, 0.3f, 0.4f}, false, kNone, false, 5000, true, Fog({0.28f, 0.3f, 0.4f}, 600, 4500), 200},
    {C("LV1B"), "CLEVEL01BGAME", "level1b.omt", T::Tinted, {1, 1, 1}, S::None, nullptr, O::TerrainFirst,
     false, kNone, false, kNone, false, 10000, false, kNoFog, 300},
    {C("LV1C"), "CLEVEL01CGAME", "level1c.omt", T::Unlit, kNone, S::None, nullptr, O::TerrainFirst,
     false, kNone, false, kNone, false, 10000, false, kNoFog, 400},
    {C("LV1D"), "CLEVEL01DGAME", "level1d.omt", T::Plain, kNone, S::Fixed, "omt\\space.omt", O::SkyFirst,
     false, kNone, false, kNone, false, 120000, false, kNoFog, 500},
    {C("LV1E"), "CLEVEL01EGAME", "level1e.omt", T::Plain, kNone, S::Fixed, "omt\\space.omt", O::SkyFirst,
     false, kNone, false, kNone, false, 120000, false, kNoFog, 500},
    {C("LV1F"), "CLEVEL01FGAME", "level1f.omt", T::Plain, kNone, S::Fixed, "omt\\space.omt", O::SkyFirst,
     true, kBlack, false, kNone, false, 15000, true, Fog(kBlack, 2000, 14000), 3800},
    {C("LEV2"), "CLEVEL02GAME", "level2.omt", T::TintedByPhaseWarm, kNone, S::ByPhase, nullptr, O::DatabaseSkyObjects,
     true, kSea, false, kNone, false, 50000, false, kNoFog, 600},
    {C("LV2A"), "CLEVEL02AGAME", "level2a.omt", T::Unlit, kNone, S::None, nullptr, O::TerrainFirst,
     true, kDark, false, kNone, false, 3500, true, Fog(kDark, 600, 3300), 700},
    {C("LV2B"), "CLEVEL02BGAME", "level2b.omt", T::TintedByPhase, kNone, S::ByPhase, nullptr, O::DatabaseSkyObjects,
     true, kSea, false, kNone, false, 50000, true, Fog(kSea, 20000, 30000), 3800},
    {C("LEV3"), "CLEVEL03GAME", "level3.omt", T::Plain, kNone, S::Fixed, "omt\\nightsky.omt", O::SkyFirst,
     false, kNone, true, kHubBlue, true, 40000, false, FogColour(kHubBlue), 800},
    {C("LV3A"), "CLEVEL03AGAME", "level3A.omt", T::Unlit, kNone, S::Fixed, "omt\\nightsky.omt", O::TerrainFirst,
     false, kNone, true, kDark, false, 80000, true, Fog(kDark, 30000, 70000), 900},
    {C("LV3B"), "CLEVEL03BGAME", "level3B.omt", T::Plain, kNone, S::Fixed, "omt\\nightsky.omt", O::TerrainFirst,
     false, kNone, true, kNightBlue, false, 40000, false, FogColour(kNightBlue), 1000},
    {C("LV3C"), "CLEVEL03CGAME", "level3C.omt", T::Plain, kNone, S::Fixed, "omt\\nightsky.omt", O::TerrainFirst,
     false, kNone, true, kNightBlue, false, 40000, false, FogColour(kNightBlue), 1100},
    {C("LV3D"), "CLEVEL03DGAME", "level3D.omt", T::Plain, kNone, S::Fixed, "omt\\nightsky.omt", O::TerrainFirst,
     false, kNone, true, kNightBlue, false, 40000, false, FogColour(kNightBlue), 1200},
    {C("LV3E"), "CLEVEL03EGAME", "level3E.omt", T::Plain, kNone, S::Fixed, "omt\\nightsky.omt", O::TerrainFirst,
     false, kNone, true, kNightBlue, false, 40000, false, FogColour(kNightBlue), 1300},
    {C("LEV4"), "CLEVEL04GAME", "level4.omt", T::Plain, kNone, S::ByPhase, nullptr, O::SkyFirst,
     false, kNone, true, kHubBlue, true, 30000, false, FogColour(kHubBlue), 1400},
    {C("LV4A"), "CLEVEL04AGAME", "level4a.omt", T::Unlit, kNone, S::Fixed, "omt\\nightsky.omt", O::SkyFirst,
     false, kNone, true, kLabGreen, false, 10000, false, Fog(kLabGreen, 1000, 9600), 1500},
    {C("LV4B"), "CLEVEL04BGAME", "level4b.omt", T::Unlit, kNone, S::None, nullptr, O::TerrainFirst,
     true, {0.1f, 0.56f, 0.1f}, false, kNone, false, 7200, true, Fog({0.1f, 0.56f, 0.1f}, 500, 7000), 1600},
    {C("LV4C"), "CLEVEL04CGAME", "level4c.omt", T::TintedByPhase, kNone, S::ByPhase, nullptr, O::SkyFirst,
     true, kSea, true, kSea, false, 30000, false, FogColour(kSea), 1700},
    {C("LV4D"), "CLEVEL04DGAME", "level4d.omt", T::Unlit, kNone, S::Fixed, "omt\\nightsky.omt", O::SkyFirst,
     false, kNone, true, kLabGreen, false, 10000, false, Fog(kLabGreen, 1000, 9600), 1500},
    {C("LEV5"), "CLEVEL05GAME", "level5.omt", T::Unlit, kNone, S::Fixed, "omt\\skylevel5.omt", O::SkyFirst,
     true, kDesert, true, kDesert, false, 12000, true, Fog(kDesert, 5000, 10000), 1800},
    {C("LV5A"), "CLEVEL05AGAME", "level5a.omt", T::Unlit, kNone, S::None, nullptr, O::TerrainFirst,
     true, kBlack, false, kNone, false, 16000, true, Fog(kBlack, 6000, 16000), 1900},
    {C("LV5B"), "CLEVEL05BGAME", "level5b.omt", T::Unlit, kNone, S::None, nullptr, O::TerrainFirst,
     true, kBlack, false, kNone, false, 16000, true, Fog(kBlack, 6000, 16000), 3900},
    {C("LEV6"), "CLEVEL06GAME", "level6.omt", T::Unlit, kNone, S::None, nullptr, O::TerrainFirst,
     true, {0.18f, 0.23f, 0.3f}, false, kNone, false, 4000, true, Fog({0.18f, 0.23f, 0.3f}, 2000, 4000), 2000},
    {C("LEV7"), "CLEVEL07GAME", "level7.omt", T::Unlit, kNone, S::Fixed, "omt\\space.omt", O::DatabaseSkyObjects,
     true, kBlack, false, kNone, false, 10000, true, Fog(kBlack, 9000, 10000), 2100},
    VR(1, 3000), VR(2, 3100), VR(3, 3200), VR(4, 3300), VR(5, 3400), VR(6, 3500), VR(7, 3600), VR(8, 3700),
};
#undef VR

OMediaRGBColor Rgb0(const SLevelColour& c) { return {c.r, c.g, c.b, 0}; }
}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it.
std::span<const SLevelRow> LevelRows() { return kLevels; }

// Gives null for an unknown code. Otherwise the pointer leads into the constant table and stays
// valid.
const SLevelRow* FindLevelRow(int32_t code)
{
    for (const SLevelRow& row : kLevels)
        if (row.code == code)
            return &row;
    return nullptr;
}

const char* SkyPathForPhase(int32_t phase)
{
    // Takes the values of GetSkyPhase, where 0 is day and 1 is dusk; anything else gets the night
    // sky.
    switch (phase) {
    case 0: return "omt\\bluesky3.omt";
    case 1: return "omt\\dusksky.omt";
    default: return "omt\\nightsky.omt";
    }
}

SLevelColour PhaseTint(ETerrainBuild build, int32_t phase)
{
    // Day is white for either build. The tint replaces material colours instead of multiplying
    // them, so white still overwrites whatever colour a material had.
    if (phase == 0)
        return {1, 1, 1};
    // The warm variant differs only in blue: 0.7 against 0.9 at dusk, and 1 against 0.8 at night.
    if (build == ETerrainBuild::TintedByPhaseWarm)
        return phase == 1 ? SLevelColour{1, 0.9f, 0.7f} : SLevelColour{0.7f, 0.7f, 1};
    return phase == 1 ? SLevelColour{1, 0.9f, 0.9f} : SLevelColour{0.7f, 0.7f, 0.8f};
}

// ---- a table level

CTableLevelGame::CTableLevelGame(const SLevelRow& row) : Row(row)
{
    // Row is filled in the initialiser list because InitObject runs InitGame, which already reads
    // it. The pickup base comes last, since InitGame resets it to 100; with the LEV2 row's 600,
    // the first pickup is 601.
    SetTypeName(row.typeName);
    CGameType::InitObject();
    SetTypeCode(row.code);
    PickupIndexBase = row.pickupBase;
}

void CTableLevelGame::InitGame()
{
    // Must run first: it clears the scrolling list and SkyObject, which the steps below fill.
    CLevelGame::InitGame();
    SetSavedInLevel(false);
    // In all three orders the terrain is opened before its objects are built. The last two also
    // create the sky before the build, so mTint is set when BuildTerrainObjects reads it.
    switch (Row.order) {
    case ESetupOrder::TerrainFirst:
        OpenTerrain();
        BuildTerrainObjects();
        CreateSky();
        break;
    case ESetupOrder::SkyFirst:
        CreateSky();
        OpenTerrain();
        BuildTerrainObjects();
        break;
    case ESetupOrder::DatabaseSkyObjects:
        OpenTerrain();
        CreateSky();
        BuildTerrainObjects();
        break;
    }
    // The view port is optional here; when there is one, the level starts with it at the origin
    // and unrotated.
    if (GameViewPort) {
        GameViewPort->place(0, 0, 0);
        GameViewPort->set_angles(0, 0, 0);
    }
    SetLayers();
    CaptureMouse(true);
}

void CTableLevelGame::OpenTerrain()
{
    char path[128];
    // The row holds only the file name, so "level1.omt" becomes "omt\level1.omt". snprintf cuts a
    // longer path to the buffer and still terminates it.
    std::snprintf(path, sizeof path, "omt\\%s", Row.terrain);
    InitTerrainDatabase(path);
}

void CTableLevelGame::BuildTerrainObjects()
{
    // CLevelGame gives the plain and unlit calls the same body, a build without tint. Tinted takes
    // its colour from the row, while the phase builds take the one that CreateSky stored.
    switch (Row.build) {
    case ETerrainBuild::Plain: CreateTerrainObjects(); break;
    case ETerrainBuild::Unlit: CreateUnlitTerrainObjects(); break;
    case ETerrainBuild::Tinted: CreateTintedTerrainObjects(Row.tint.r, Row.tint.g, Row.tint.b); break;
    case ETerrainBuild::TintedByPhase:
    case ETerrainBuild::TintedByPhaseWarm: CreateTintedTerrainObjects(mTint.r, mTint.g, mTint.b); break;
    }
}

void CTableLevelGame::CreateSky()
{
    // Without a sky SkyObject stays null, and Update then has nothing to turn.
    if (Row.sky == ESkyKind::None)
        return;
    auto* sky = dynamic_cast<C3DSky*>(CreateObject(k3DSkyCode));
    if (!sky)
        return;
    // The phase is read once, when the level is set up, so a later change of "SCENE" doesn't alter
    // the sky or tint of a running level.
    const int32_t phase = Row.sky == ESkyKind::ByPhase ? GetSkyPhase() : 0;
    sky->InitSky(Row.sky == ESkyKind::ByPhase ? SkyPathForPhase(phase) : Row.skyPath, false);
    sky->SetDesignPosition(0, 0, 0);
    sky->InitPhysics();
    sky->SetDesignRadius(1.0f);
    sky->SetRadius(1.0f);
    sky->SetMaterialFlags();
    // Only a by-phase sky is stored as SkyObject, so only that kind turns in Update; a fixed sky
    // stands still. The tint is kept here for the terrain build that follows.
    if (Row.sky == ESkyKind::ByPhase) {
        SkyObject = sky;
        mTint = PhaseTint(Row.build, phase);
    }
}

void CTableLevelGame::SetLayers()
{
    // Each colour is written only when its flag asks for it; otherwise the layer keeps what it
    // held before.
    if (SkyLayer) {
        if (Row.writeBackground)
            SkyLayer->background = Rgb0(Row.background);
        if (Row.writeSkyFog)
            SkyLayer->fog_color = Rgb0(Row.skyFog);
        // This flag can only switch the sky's fog off. A row with false leaves the fog as it finds
        // it, not switched on.
        if (Row.skyFogOff)
            SkyLayer->fog_on = false;
    }
    if (WorldLayer) {
        WorldLayer->far_plane = Row.worldFar;
        if (Row.worldFog.writeColour)
            WorldLayer->fog_color = Rgb0(Row.worldFog.colour);
        // Range and on/off are independent: the LV4A row stores 1000 to 9600 but leaves world fog
        // off.
        if (Row.worldFog.writeRange) {
            WorldLayer->fog_start = Row.worldFog.start;
            WorldLayer->fog_end = Row.worldFog.end;
        }
        // Written for every row, so a level can't inherit the previous level's world fog switch.
        WorldLayer->fog_on = Row.worldFogOn;
    }
}

// ---- LV4B's power ramp

CLevel04BGame::CLevel04BGame() : CTableLevelGame(*FindLevelRow(kLevel04BCode))
{
    // The base is built from the table row for kLevel04BCode, so that row must stay in kLevels.
    // The copy stops one byte short of the buffer's end, keeping that byte free for the
    // terminator.
    std::strncpy(TaskName, "POWER", sizeof TaskName - 1);
}

void CLevel04BGame::SetTaskState(int32_t state)
{
    // Only state 1 starts the ramp; other states are stored by the base and don't stop one that is
    // running.
    CTaskObject::SetTaskState(state);
    if (state == 1)
        PowerRamp = true;  // the time already run is kept: a second start ends at once
}

void CLevel04BGame::Update(float dt)
{
    CLevelGame::Update(dt);
    if (!PowerRamp)
        return;
    // Distances grow linearly with the summed time. At t = 1 the sky fog runs from 30000 to 31000,
    // the world's far plane is 31000 and its fog ends at 29000. World fog thus stays 2000 short of
    // the far plane throughout, so geometry has faded before it is clipped.
    PowerTime += dt;
    const float t = PowerTime;
    const OMediaRGBColor green{0.1f, 0.56f, 0.1f, 0};
    if (SkyLayer) {
        SkyLayer->fog_color = green;
        SkyLayer->fog_start = 11000 + 19000 * t;
        SkyLayer->fog_end = 12000 + 19000 * t;
        SkyLayer->fog_on = true;
    }
    if (WorldLayer) {
        WorldLayer->far_plane = 12000 + 19000 * t;
        WorldLayer->fog_color = green;
        WorldLayer->fog_on = true;
        WorldLayer->fog_start = 500;
        WorldLayer->fog_end = 10000 + 19000 * t;
    }
    // Checked after the ramp values are written, so these final ones win on the last frame: world
    // fog off and the far plane at a fixed 22000, however far the frame overshot.
    if (t >= kPowerRampSeconds) {
        PowerRamp = false;
        if (WorldLayer) {
            WorldLayer->fog_on = false;
            WorldLayer->far_plane = 22000;
        }
    }
}

void CLevel04BGame::PostLoad()
{
    // The base call restarts the pickup count. The name is then set again so that it is "POWER"
    // whatever the load left in it.
    CLevelGame::PostLoad();
    std::strncpy(TaskName, "POWER", sizeof TaskName - 1);
}

CGameObject* CreateLevelGame(int32_t code)
{
    // Tested before the table lookup, because the table has a row for this code too and would
    // yield a plain table level without the ramp.
    if (code == kLevel04BCode)
        return new CLevel04BGame;
    if (const SLevelRow* row = FindLevelRow(code))
        return new CTableLevelGame(*row);
    // An unknown code gives null, so callers must check the result.
    return nullptr;
}
