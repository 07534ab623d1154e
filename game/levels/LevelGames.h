// The level game types: one class per level, all driven by one table of level constants. A
// level's constructor does its whole set-up (terrain, sky, camera, layer colours, far plane and
// fog), so the world is ready before the first object of the level file is read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/levels/LevelGame.h"

class CGameObject;

struct SLevelColour {
    float r = 0, g = 0, b = 0;
};

enum class ETerrainBuild : uint8_t { Plain, Unlit, Tinted, TintedByPhase, TintedByPhaseWarm };
enum class ESkyKind : uint8_t { None, Fixed, ByPhase };
/// Terrain first (database and objects, then sky); sky first; or the terrain database, then
/// the sky, then the terrain objects (the tint then follows the sky's phase).
enum class ESetupOrder : uint8_t { TerrainFirst, SkyFirst, DatabaseSkyObjects };

/// A layer value a level writes or leaves as the previous level left it.
struct SLevelFog {
    bool writeColour = false;
    SLevelColour colour;
    bool writeRange = false;
    float start = 0, end = 0;
};

/// One level's constants. Colours get alpha 0.
struct SLevelRow {
    int32_t code;
    const char* typeName;       // the class's type string
    const char* terrain;        // under "omt\"
    ETerrainBuild build;
    SLevelColour tint;          // Tinted only
    ESkyKind sky;
    const char* skyPath;        // Fixed only
    ESetupOrder order;
    bool writeBackground;       // sky layer's background colour
    SLevelColour background;
    bool writeSkyFog;           // sky layer's fog colour
    SLevelColour skyFog;
    bool skyFogOff;             // the sky layer's fog switch is turned off
    float worldFar;
    bool worldFogOn;
    SLevelFog worldFog;
    int32_t pickupBase;
};

/// Every level in the order of the game's level codes.
std::span<const SLevelRow> LevelRows();
/// The row of a level code; null for a code that is no level.
const SLevelRow* FindLevelRow(int32_t code);
/// The sky database of a sky phase (0 day, 1 dusk, 2 night).
const char* SkyPathForPhase(int32_t phase);
/// The terrain tint of a phase-tinted level at that phase.
SLevelColour PhaseTint(ETerrainBuild build, int32_t phase);

/// A level game type: its row is its whole difference.
class CTableLevelGame : public CLevelGame {
public:
    explicit CTableLevelGame(const SLevelRow& row);
    void InitGame() override;

    const SLevelRow& Row;

private:
    void OpenTerrain();
    void BuildTerrainObjects();
    void CreateSky();
    void SetLayers();
    SLevelColour mTint{1, 1, 1};
};

inline constexpr int32_t kLevel04BCode = omt_FourCCFrom("LV4B");
inline constexpr float kPowerRampSeconds = 3.0f;

/// The level whose fog and far plane open up over three seconds once its "POWER" task is 1.
class CLevel04BGame : public CTableLevelGame {
public:
    CLevel04BGame();
    void SetTaskState(int32_t state) override;
    void Update(float dt) override;
    void PostLoad() override;

    float PowerTime = 0;  // s since the ramp first started
    bool PowerRamp = false;
};

/// Builds the game type of a level code ('LEV1' ... 'VR08'); its constructor runs the level's
/// set-up and makes it CurrentGame. Null for a code that is no level.
CGameObject* CreateLevelGame(int32_t code);
