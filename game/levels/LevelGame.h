// The base of every level's game type and of the main menu: the common level set-up, the terrain
// builder with its name and material conventions, the player's and the rocket ship's reactions
// to the ground they stand on, pickup numbering, the story's sky phase and the pause switch.
#pragma once
#include <cstdint>

#include "game/levels/GameType.h"

class CLevelGame : public CGameType {
public:
    CLevelGame() = default;
    ~CLevelGame() override = default;

    // ---- the level game's own operations
    virtual void UnusedLevelOperation() {}
    /// The next pickup index of the level: base + 1, + 2, ... (past 100 with a trace).
    virtual int32_t NextPickupIndex();
    /// The terrain objects with every terrain material coloured (r, g, b), alpha kept.
    virtual void CreateTintedTerrainObjects(float r, float g, float b);
    /// 0 day ("SCENE" below 250), 1 dusk (below 320), 2 night.
    virtual int32_t GetSkyPhase();
    /// Registers the polygon as scrolling when its texture's id says so.
    virtual bool CheckScrollingSurface(OMedia3DPolygon* polygon);
    /// Colours the materials of every shape of the terrain database, alpha kept.
    virtual void SetTerrainColour(float r, float g, float b);
    virtual void SetPaused(bool paused);

    // ---- overrides
    void InitGame() override;
    void UnInitGame() override;
    void CreateTerrainObjects() override { BuildTerrain(nullptr); }
    void CreateUnlitTerrainObjects() override { BuildTerrain(nullptr); }
    void GroundContact(CGameObject* object, OMedia3DMaterial* material, OMediaCanvas* canvas, float dt) override;
    /// Only the current game type runs its level work, so a game type that outlives its level
    /// (the main menu until the second swap) never doubles the scrolling, sounds or controls.
    void Update(float dt) override;
    void PostLoad() override { PickupIndexCounter = 0; }

    // ---- fields
    int32_t SurfaceSound = 5;       // the footstep sound of the ground under the player
    int32_t LastSurfaceSound = 5;   // the one last sent to the player
    int32_t PickupIndexBase = 100;
    int32_t PickupIndexCounter = 0;
    CGameObject* SkyObject = nullptr;
    uint8_t SkyRotates = 1;         // the sky turns one degree a second

private:
    struct STint {
        float r, g, b;
    };
    void BuildTerrain(const STint* tint);
    /// Collision (unless "nc..."), lighting, tint and scrolling of each terrain piece.
    void TerrainPieceMade(C3DTerrain* terrain, OMedia3DShape* shape) override;
    const STint* mBuildTint = nullptr;  // the colour of the terrain being built, or none
    void PlayerGroundContact(CGameObject* object, int32_t m);
    void RocketGroundContact(CGameObject* object, int32_t m);
};

inline constexpr int32_t kMainMenuCode = omt_FourCCFrom("MAIN");

/// The game type that runs while the splash screens show; no terrain, no sky.
class CMainMenu : public CLevelGame {
public:
    CMainMenu();
};

/// With the game shell: a new main menu, then the splash database and splash picture 3. Null
/// without a shell.
CGameType* StartMainMenu();

/// The footstep sound for a ground material id.
int32_t FootstepSoundForMaterial(int32_t materialId);
