/*
 * Runs what the levels share: opening and closing the asset databases, building terrain objects
 * from them, setting the fog, playing the song and updating the camera each frame. A new game type
 * makes itself current; its databases must be open before the terrain or the song is asked for,
 * and without them those calls do nothing. CreateTerrainObjects goes through the terrain shapes
 * and ends with the fog, while the later material switches work on the terrain elements already in
 * the world. The hooks at the end are neutral answers for derived levels to override.
 */
#include "game/levels/GameType.h"

#include <cstring>

#include "game/core/DebugLog.h"
#include "game/engine/AnimatedTextures.h"
#include "game/engine/DataBases.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Input.h"
#include "game/engine/Loaders.h"
#include "game/engine/Sound.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/3DParticle.h"
#include "game/objects/3DSky.h"
#include "game/objects/3DTerrain.h"
#include "game/physics/Physics.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/scene/OMedia3DShapeElement.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/scene/OMediaWorld.h"
#include "toolkit/video/OMediaMouseCursor.h"

CGameType* CurrentGame = nullptr;
CGameObject* CameraTarget = nullptr;
uint8_t CameraLocked = 0;
uint8_t GamePaused = 0;
uint8_t PauseNeverSet = 1;
int32_t CurrentSongId = 0;

// Repeats the starting values of the definitions above, so a changed default has to be changed in
// both places.
void ResetGameTypeGlobals()
{
    CurrentGame = nullptr;
    CameraTarget = nullptr;
    CameraLocked = 0;
    GamePaused = 0;
    PauseNeverSet = 1;
    CurrentSongId = 0;
}

// The newest game type takes over at once, even while an older one still exists, and drops the
// camera target. A target must therefore be set after construction.
CGameType::CGameType()
{
    SetTypeName("CGAMETYPE");
    id = omt_FourCC(kGameTypeCode);
    ObjectID = kGameTypeCode;
    for (int32_t& c : ControlCodes)
        c = omt_FourCCFrom("KEYB");
    if (GameWorld)
        link(GameWorld);
    OMediaMouseCursor::hide();
    CameraTarget = nullptr;
    CurrentGame = this;
}

CGameType::~CGameType()
{
    CameraTarget = nullptr;
    // An older game type may go after its successor was made; the test keeps it from clearing the
    // successor's entry.
    if (CurrentGame == this)
        CurrentGame = nullptr;
    // Databases a game type still holds (one deleted without a level swap) go with it.
    UnInitDatabases();
}

// The element id is what searches through the world's elements compare, and ObjectID is what game
// objects read, so the two are changed together.
void CGameType::SetTypeCode(int32_t code)
{
    id = omt_FourCC(code);
    ObjectID = code;
}

// ---- databases

void CGameType::OpenPair(SDatabasePair& pair, const char* path)
{
    // An open stream is kept and the new path is ignored; only a missing database is made on it.
    // To switch to another file, close the pair first.
    if (pair.stream) {
        if (!pair.database)
            pair.database = InitDatabase(pair.stream);
        return;
    }
    pair.stream = InitFileStream(path);
    // When the stream cannot be opened the database stays null, which the users of the pair check
    // for.
    if (pair.stream)
        pair.database = InitDatabase(pair.stream);
}

void CGameType::ClosePair(SDatabasePair& pair)
{
    // The database was made on the stream, so it goes first. Emptying the pair afterwards lets it
    // be closed a second time, as when the destructor follows an explicit UnInitDatabases, without
    // touching what is already gone.
    UnInitDatabase(pair.database);
    UnInitFileStream(pair.stream);
    pair = SDatabasePair();
}

void CGameType::InitEffectsDatabase(const char* path) { OpenPair(Effects, path); }
void CGameType::UnInitEffectsDatabase() { ClosePair(Effects); }
void CGameType::InitObjectDatabase(const char* path) { OpenPair(Objects, path); }
void CGameType::UnInitObjectDatabase() { ClosePair(Objects); }
void CGameType::InitSongDatabase(const char* path) { OpenPair(Songs, path); }
void CGameType::UnInitSongDatabase() { ClosePair(Songs); }
void CGameType::InitTerrainDatabase(const char* path) { OpenPair(Terrain, path); }
void CGameType::UnInitTerrainDatabase() { ClosePair(Terrain); }
void CGameType::InitVehicleDatabase(const char* path) { OpenPair(Vehicles, path); }
void CGameType::UnInitVehicleDatabase() { ClosePair(Vehicles); }

void CGameType::InitSoundDatabase(const char* path)
{
    OpenPair(Sounds, path);
    // Set even when opening failed, in which case no sound database is active.
    ActiveSoundDatabase = Sounds.database;
}

void CGameType::UnInitSoundDatabase()
{
    // Must come before ClosePair, which empties the pointer compared here. If another game type
    // has made its own database active meanwhile, that one stays.
    if (ActiveSoundDatabase == Sounds.database)
        ActiveSoundDatabase = nullptr;
    ClosePair(Sounds);
}

void CGameType::UnInitDatabases()
{
    UnInitEffectsDatabase();
    UnInitObjectDatabase();
    UnInitSongDatabase();
    UnInitSoundDatabase();
    UnInitTerrainDatabase();
    UnInitVehicleDatabase();
}

// ---- terrain

void CGameType::CreateTerrainObjects()
{
    OMediaDataBase* db = Terrain.database;
    if (!db)
        return;
    // Ids must run without a gap from 0. With shapes 0 to 4 and 6, where 2 is a "3d" prop, terrain
    // is made for 0, 1, 3 and 4, and 6 is never reached.
    for (int32_t shapeId = 0; ShapeExists(db, shapeId); ++shapeId) {
        OMedia3DShape* shape = Load3DShape(db, shapeId);
        // Shapes named "3d..." are props that other objects show.
        if (!shape || shape->db_name().rfind("3d", 0) == 0)
            continue;
        auto* terrain = dynamic_cast<C3DTerrain*>(CreateObject(k3DTerrainCode));
        if (!terrain)
            continue;
        terrain->InitObject();
        // The shape has to be in place before TerrainPieceMade, which enters the piece into the
        // collision world.
        terrain->SetShape(shape);
        TerrainPieceMade(terrain, shape);
    }
    SetFogColour();
}

void CGameType::TerrainPieceMade(C3DTerrain* terrain, OMedia3DShape* shape)
{
    (void)shape;
    terrain->InitPhysics();
}

void CGameType::CreateUnlitTerrainObjects()
{
    OMediaDataBase* db = Terrain.database;
    if (!db)
        return;
    // Works on the shapes in the database before the terrain objects exist, up to the first
    // missing id. Unlike the building pass it includes the "3d" props.
    for (int32_t shapeId = 0; ShapeExists(db, shapeId); ++shapeId)
        MakeShapeUnLit(Load3DShape(db, shapeId));
    CreateTerrainObjects();
}

// Finds shapes through the terrain elements of the world layer, so it has no effect before these
// are built and leaves out props. Two elements with one shape would have f called on it twice.
template <class F>
void CGameType::ForEachTerrainShape(F&& f)
{
    if (!GameWorld)
        return;
    for (OMediaElement* e : GameWorld->elements()) {
        if (!e || e->getlayer() != WorldLayer || e->id != omt_FourCC(k3DTerrainCode))
            continue;
        if (auto* se = dynamic_cast<OMedia3DShapeElement*>(e); se && se->get_shape())
            f(se->get_shape());
    }
}

void CGameType::TerrainMaterialsFlagOff() { ForEachTerrainShape(ShapeMaterialsFlagOff); }
void CGameType::TerrainMaterialsFlagOn() { ForEachTerrainShape(ShapeMaterialsFlagOn); }
void CGameType::TerrainMaterialsLightMode2() { ForEachTerrainShape(ShapeMaterialsLightMode2); }
void CGameType::TerrainMaterialsUnLit() { ForEachTerrainShape(MakeShapeUnLit); }
void CGameType::TerrainMaterialsLightMode1() { ForEachTerrainShape(ShapeMaterialsLightMode1); }

void CGameType::SetFogColour()
{
    OMediaDataBase* db = Terrain.database;
    if (!db || !WorldLayer)
        return;
    // The name follows the sky's choice at this moment. If the sky is chosen after the terrain was
    // built, the fog has to be set again to match.
    const char* wanted = SkyAlternative ? "fogcoloralt" : "fogcolor";
    for (long i = 0, n = db->count_objects(ommt_Material); i < n; ++i) {
        const OMediaDBEntry* entry = db->get_entry_at(ommt_Material, i);
        if (!entry || entry->name != wanted)
            continue;
        if (OMedia3DMaterial* m = db->get_material(entry->id)) {
            const OMediaFARGBColor& c = m->get_color();
            WorldLayer->fog_color = {c.red, c.green, c.blue, c.alpha};
        }
        // The first entry with the wanted name settles it, even if its material cannot be had; the
        // fog then keeps its colour.
        return;
    }
}

// ---- life cycle

void CGameType::InitObject()
{
    C3DParticle::Reset();
    ResetAnimatedTextures();
    // A virtual call, so a derived level's setup starts with particles and animated textures
    // already cleared.
    InitGame();
}

void CGameType::InitGame()
{
    CaptureMouse(true);
    if (GameViewPort)
        GameViewPort->place(0, 10000, 0);
    CameraLocked = 0;
}

void CGameType::UnInitGame()
{
    C3DParticle::Reset();
    ResetAnimatedTextures();
    StopAllSounds();
    CPhysics::ClearPolyTerrains();
}

void CGameType::Update(float dt)
{
    CTaskObject::Update(dt);
    FrameHook(dt);
    // Comes last, so a target chosen by FrameHook gets its camera update in the same frame.
    // CameraLocked is not looked at here but left to the target.
    if (CameraTarget)
        CameraTarget->UpdateCamera(dt);
}

// ---- songs, controls, help

void CGameType::StartSong()
{
    if (!SoundEngine || !Songs.database)
        return;
    if (OMediaSound* song = Songs.database->get_sound(0)) {
        // PlaySong goes by this global id, not by a parameter. When song 0 is missing the old id
        // stays and nothing is started.
        CurrentSongId = song->db_id();
        PlaySong();
    }
}

void CGameType::PlaySong()
{
    if (MusicEnabled && Songs.database)
        ::PlaySong(Songs.database, SongChannel, CurrentSongId, true);
}

void CGameType::StopSong() { StopChannel(SongChannel, true); }

void CGameType::PauseGame(bool pause) { DebugLog("PauseGame(%d)", pause ? 1 : 0); }

void CGameType::SetControlCode(int index, int32_t code)
{
    // Indexes outside 0 to 7 are ignored.
    if (index >= 0 && index < int(sizeof ControlCodes / sizeof ControlCodes[0]))
        ControlCodes[index] = code;
}

void CGameType::ToggleHelp()
{
    // Flipped before the call, so ShowHelp and HideHelp already see the new state.
    HelpShown = !HelpShown;
    if (HelpShown)
        ShowHelp();
    else
        HideHelp();
}

// ---- questions of the collision world and the objects

void CGameType::CheckpointPolygon(int index, OMedia3DPolygon* polygon, OMedia3DShape* shape)
{
    (void)index;
    (void)polygon;
    (void)shape;
}

void CGameType::GroundContact(CGameObject* object, OMedia3DMaterial* material, OMediaCanvas* canvas, float dt)
{
    (void)object;
    (void)material;
    (void)canvas;
    (void)dt;
}

bool CGameType::ClaimPolygon(OMedia3DShape* shape, OMedia3DPolygon* polygon, const OMedia3DVector& centre)
{
    (void)shape;
    (void)polygon;
    (void)centre;
    // By default no polygon is claimed, so terrain goes into the collision grid unless a level
    // overrides this.
    return false;
}

int32_t CGameType::GetTouchSound(CGameObject* object, CGameObject* other)
{
    (void)object;
    (void)other;
    return -1;
}

int32_t CGameType::GetUnTouchSound(CGameObject* object, CGameObject* other)
{
    (void)object;
    (void)other;
    return -1;
}

int32_t CGameType::GetTouchingSound(CGameObject* object, CGameObject* other)
{
    (void)object;
    (void)other;
    return -1;
}
