// The object that stands for the running level (or for the main menu): it opens the level's
// asset databases, builds the terrain objects, gives the world its fog colour, owns the song,
// decides which object drives the camera each frame and answers the collision world's questions
// about terrain polygons and contact sounds. Exactly one game type is current at a time.
#pragma once
#include <cstdint>

#include "game/objects/TaskObject.h"
#include "toolkit/core/OMedia3DVector.h"
#include "toolkit/scene/OMediaElement.h"

class C3DTerrain;
class CGameType;
class OMedia3DMaterial;
class OMedia3DPolygon;
class OMedia3DShape;
class OMediaCanvas;
class OMediaDataBase;
class OMediaFileStream;

extern CGameType* CurrentGame;      ///< the running level's (or the main menu's) game type; null before the first
extern CGameObject* CameraTarget;   ///< the object whose UpdateCamera runs each frame; null for none
extern uint8_t CameraLocked;        ///< the vehicles' chase cameras leave the camera alone while set
extern uint8_t GamePaused;          ///< set and cleared by SetPaused
extern uint8_t PauseNeverSet;       ///< 1 until the first SetPaused
extern int32_t CurrentSongId;       ///< the song PlaySong plays

inline constexpr int32_t kGameTypeCode = omt_FourCCFrom("GAME");

/// True while the game is not paused, and always before the first pause request.
inline bool IsGameRunning() { return !GamePaused || PauseNeverSet; }

/// A database opened on its own file stream, apart from the shared level databases.
struct SDatabasePair {
    OMediaDataBase* database = nullptr;
    OMediaFileStream* stream = nullptr;
};

class CGameType : public OMediaElement, public CTaskObject {
public:
    CGameType();
    ~CGameType() override;

    // ---- the game type's own operations
    /// The element's id and ObjectID become the code.
    virtual void SetTypeCode(int32_t code);
    /// The fog colour of the world layer from the terrain's "fogcolor" material ("fogcoloralt"
    /// after a sky with its alternative textures); without one, nothing changes.
    virtual void SetFogColour();
    virtual void InitGame();    ///< pointer captured, camera high above the origin, camera lock off
    virtual void UnInitGame();  ///< particles, animated textures, sounds and terrain polygons go
    virtual void StartSong();   ///< song 0 of the song database; nothing calls it
    virtual void UnusedGameOperation() {}

    virtual void InitEffectsDatabase(const char* path);
    virtual void UnInitEffectsDatabase();
    virtual void InitObjectDatabase(const char* path);
    virtual void UnInitObjectDatabase();
    virtual void InitSongDatabase(const char* path);
    virtual void UnInitSongDatabase();
    virtual void InitSoundDatabase(const char* path);  ///< also the active sound database
    virtual void UnInitSoundDatabase();
    virtual void InitTerrainDatabase(const char* path);
    virtual void UnInitTerrainDatabase();
    virtual void InitVehicleDatabase(const char* path);
    virtual void UnInitVehicleDatabase();

    /// A terrain object for every shape 0, 1, 2 ... of the terrain database up to the first
    /// missing id ("3d..." shapes are props and get none), then the fog colour.
    virtual void CreateTerrainObjects();
    virtual void CreateUnlitTerrainObjects();  ///< the same, every shape made unlit
    virtual void TerrainMaterialsFlagOff();
    virtual void TerrainMaterialsFlagOn();
    virtual void TerrainMaterialsLightMode2();
    virtual void TerrainMaterialsUnLit();
    virtual void TerrainMaterialsLightMode1();

    virtual void PauseGame(bool pause);  ///< only a trace; deactivation and re-activation call it
    virtual void LockCamera() { CameraLocked = 1; }
    virtual void SetCameraTarget(CGameObject* object) { CameraTarget = object; }
    virtual void SetControlCode(int index, int32_t code);  ///< nothing reads the table
    virtual void PlaySong();
    virtual void StopSong();
    virtual void FrameHook(float dt) { (void)dt; }
    /// The collision world reports the start (0) and checkpoint (1 to 9) polygons.
    virtual void CheckpointPolygon(int index, OMedia3DPolygon* polygon, OMedia3DShape* shape);
    /// An object stands on a polygon of `material` (texture `canvas`) this frame.
    virtual void GroundContact(CGameObject* object, OMedia3DMaterial* material, OMediaCanvas* canvas, float dt);
    /// True keeps the terrain polygon out of the collision grid.
    virtual bool ClaimPolygon(OMedia3DShape* shape, OMedia3DPolygon* polygon, const OMedia3DVector& centre);
    virtual void ToggleHelp();  ///< nothing calls it
    virtual void ShowHelp() {}
    virtual void HideHelp() {}
    /// The channel of a contact sound of `object` with `other`; -1 for none.
    virtual int32_t GetTouchSound(CGameObject* object, CGameObject* other);
    virtual int32_t GetUnTouchSound(CGameObject* object, CGameObject* other);
    virtual int32_t GetTouchingSound(CGameObject* object, CGameObject* other);

    // ---- game-object operations
    /// Particles and animated textures reset, then InitGame of the most derived class. No
    /// properties: a game type is never stored in a level file.
    void InitObject() override;
    void UnInitObject() override { UnInitGame(); }
    void UnInitDatabases() override;  ///< effects, object, song, sound, terrain, vehicle
    void Update(float dt) override;   ///< task object's, FrameHook, then the camera target's camera

    // ---- fields
    SDatabasePair Effects, Objects, Songs, Sounds, Terrain, Vehicles;
    int32_t ControlCodes[8];
    uint8_t HelpShown = 0;

protected:
    /// A terrain object of CreateTerrainObjects has its shape: the base puts it into the
    /// collision world.
    virtual void TerrainPieceMade(C3DTerrain* terrain, OMedia3DShape* shape);
    /// Opens `path` into the pair (only a missing database when its stream is open already).
    static void OpenPair(SDatabasePair& pair, const char* path);
    static void ClosePair(SDatabasePair& pair);
    /// Calls f on the shape of every '3TER' element of the world layer.
    template <class F>
    static void ForEachTerrainShape(F&& f);
};

/// Back to the start-up state (tests): no current game, no camera target, never paused.
void ResetGameTypeGlobals();
