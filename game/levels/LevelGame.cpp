/*
 * Gives every level the same start, terrain treatment and per-frame work, and turns ground
 * material ids into reactions. InitGame resets the shared state first; a terrain build then passes
 * each piece through TerrainPieceMade, which sets up collision, tint and the global scrolling list
 * that Update moves. During play GroundContact sorts contacts by object code and hands the
 * material id to the player's or the rocket ship's handler. Entry and exit effects rely on flags
 * kept on the player between contacts. UnInitGame must empty the scrolling list before the terrain
 * goes.
 */
#include "game/levels/LevelGame.h"

#include <cctype>
#include <string>

#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/engine/Loaders.h"
#include "game/engine/Sound.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/3DTerrain.h"
#include "game/physics/Physics.h"
#include "game/player/PlayerInterface.h"
#include "game/shell/Editor.h"
#include "game/tasks/TaskList.h"
#include "game/ui/ScrollingTextures.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/scene/OMediaLayer.h"

namespace {
// The level table spaces its pickup bases in hundreds: base 300 yields 301 to 400, and one more
// would be 401, the first index of base 400.
constexpr int32_t kPickupsPerLevel = 100;
constexpr uint32_t kWorldLayerLevelFlag = 0x20;
constexpr uint32_t kMaterialBothSides = 0x2;  // "nc" decorations are seen from both sides

// Only s is lowered, so the prefix must be given in lower case; an empty prefix matches
// everything.
bool StartsWithNoCase(const std::string& s, const char* prefix)
{
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

void Recolour(OMedia3DMaterial* m, float r, float g, float b)
{
    // The colour is read first and only three channels replaced, which leaves alpha as it was.
    OMediaFARGBColor c = m->get_color();
    c.red = r;
    c.green = g;
    c.blue = b;
    m->set_color(c);
}

void RecolourShape(OMedia3DShape* shape, float r, float g, float b)
{
    if (!shape)
        return;
    for (OMedia3DMaterial* m : shape->get_materials())
        if (m)
            Recolour(m, r, g, b);
}
}  // namespace

// Ranges include both ends and don't overlap, so row order is free. Material 56 gives 126, while
// 60 falls between rows and gets the default 5.
int32_t FootstepSoundForMaterial(int32_t m)
{
    struct Row {
        int32_t lo, hi, sound;
    };
    static constexpr Row kRows[] = {
        {185, 189, 35}, {110, 119, 35}, {50, 55, 124}, {56, 59, 126}, {130, 135, 123},
        {136, 149, 128}, {150, 159, 127}, {70, 79, 129}, {90, 90, 125},
    };
    for (const Row& r : kRows)
        if (In(m, r.lo, r.hi))
            return r.sound;
    return 5;
}

// ---- set-up

void CLevelGame::InitGame()
{
    DebugLog("InitGame()");
    CGameType::InitGame();
    // Must come before any terrain is built, since building appends to this list.
    ClearScrollingTextures();
    CPhysics::Gravity = OMedia3DVector(0, -800, 0, 0);
    SetLayerFlags(WorldLayer, kWorldLayerLevelFlag);
    SetSavedInLevel(false);
    // Both start equal, so a first contact with default ground sends the player no footstep sound.
    SurfaceSound = LastSurfaceSound = 5;
    // A level with another base has to set it after this method has run, or it is overwritten
    // here.
    PickupIndexBase = 100;
    SetLevelBound(false);
    SkyObject = nullptr;
    SkyRotates = 1;
}

void CLevelGame::UnInitGame()
{
    DebugLog("UnInitGame()");
    CloseDatabase("SoundEffects.omt");
    ActiveSoundDatabase = nullptr;
    // The scrolling list points into this level's terrain, which goes with it.
    ClearScrollingTextures();
    CGameType::UnInitGame();
}

void CLevelGame::BuildTerrain(const STint* tint)
{
    // The pointer refers to the caller's tint and is valid only during the build, when
    // TerrainPieceMade reads it. The qualified base call matters: the virtual CreateTerrainObjects
    // leads back here and would recurse.
    mBuildTint = tint;
    CGameType::CreateTerrainObjects();
    mBuildTint = nullptr;
}

void CLevelGame::TerrainPieceMade(C3DTerrain* terrain, OMedia3DShape* shape)
{
    // An "nc" piece gets no physics, so nothing collides with it, and it stays lit unless
    // rendering is in software.
    const bool noCollision = StartsWithNoCase(shape->db_name(), "nc");
    if (!noCollision) {
        terrain->InitPhysics();
        MakeShapeUnLit(shape);
    }
    if (!SoftwareRendering)
        terrain->SetMaterialFlags();
    else
        MakeShapeUnLit(shape);
    if (mBuildTint)
        RecolourShape(shape, mBuildTint->r, mBuildTint->g, mBuildTint->b);
    for (OMedia3DPolygon& polygon : shape->polygons()) {
        // AddScrollingTexture isn't given the shape, so the entries that this polygon added, from
        // the old size to the new, are tagged with it here.
        const size_t scrolling = ScrollingTextures.size();
        CheckScrollingSurface(&polygon);
        for (size_t i = scrolling; i < ScrollingTextures.size(); ++i)
            ScrollingTextures[i].shape = shape;
        if (noCollision)
            if (OMedia3DMaterial* m = polygon.get_material())
                m->set_flags(m->get_flags() | kMaterialBothSides);
    }
}

void CLevelGame::CreateTintedTerrainObjects(float r, float g, float b)
{
    const STint tint{r, g, b};
    BuildTerrain(&tint);
}

void CLevelGame::SetTerrainColour(float r, float g, float b)
{
    // Ids are walked from 0 up to the first one without a shape, so they must run without gaps. A
    // material shared by several polygons is simply set again to the same colour.
    OMediaDataBase* db = Terrain.database;
    for (int32_t shapeId = 0; ShapeExists(db, shapeId); ++shapeId)
        if (OMedia3DShape* shape = Load3DShape(db, shapeId))
            for (OMedia3DPolygon& polygon : shape->polygons())
                if (OMedia3DMaterial* m = polygon.get_material())
                    Recolour(m, r, g, b);
}

bool CLevelGame::CheckScrollingSurface(OMedia3DPolygon* polygon)
{
    OMedia3DMaterial* m = polygon ? polygon->get_material() : nullptr;
    OMediaCanvas* texture = m ? m->get_texture() : nullptr;
    // Without a database record the texture has no id to look up a speed by.
    if (!texture || !texture->has_db_record())
        return false;
    float du = 0, dv = 0;
    if (!ScrollSpeedForTextureId(texture->db_id(), du, dv))
        return false;
    AddScrollingTexture(polygon, du, dv);
    return true;
}

// ---- play

int32_t CLevelGame::NextPickupIndex()
{
    // Counting up first makes the first index base + 1. Going past the limit is only traced; the
    // index is still handed out.
    ++PickupIndexCounter;
    if (PickupIndexCounter > kPickupsPerLevel)
        DebugLog("ERROR: PickupIndexCounter > 100  %d + %d", PickupIndexBase, PickupIndexCounter);
    return PickupIndexBase + PickupIndexCounter;
}

int32_t CLevelGame::GetSkyPhase()
{
    // The limits belong to the later phase: 249 is day, 250 dusk, 319 dusk and 320 night.
    const int32_t scene = GetTask("SCENE");
    return scene < 250 ? 0 : scene < 320 ? 1 : 2;
}

void CLevelGame::SetPaused(bool paused)
{
    GamePaused = paused ? 1 : 0;
    // Cleared by unpausing too, so it records that the switch was ever used, not its present
    // state.
    PauseNeverSet = 0;
}

void CLevelGame::Update(float dt)
{
    if (CurrentGame != this)
        return;
    UpdateScrollingTextures(dt);
    CGameType::Update(dt);
    // The sounds are updated once a frame by the frame loop: a second update in the same frame
    // would find no movement and undo the pitch shift of every moving sound.
    if (SkyObject && SkyRotates)
        SkyObject->RotateBy(0, dt, 0);
    if (ThePlayer)
        ThePlayer->UpdateControls(dt);
}

// ---- ground reactions

void CLevelGame::GroundContact(CGameObject* object, OMedia3DMaterial* material, OMediaCanvas* canvas, float dt)
{
    (void)dt;
    if (!object || !canvas)
        return;
    // A missing material counts as id 0, which lies in no reaction range and so ends a stay in
    // water or on hot ground.
    const int32_t m = material ? material->db_id() : 0;
    if (object->ObjectID == kPlayerCode)
        PlayerGroundContact(object, m);
    else if (object->ObjectID == kRocketShipCode)
        RocketGroundContact(object, m);
}

namespace {
int32_t BurnSound() { return RandomUnit() < 0.5f ? 189 : 191; }
}  // namespace

void CLevelGame::PlayerGroundContact(CGameObject* object, int32_t m)
{
    auto* player = dynamic_cast<CPlayerInterface*>(object);
    if (!player)
        return;
    // The splash comes once on arrival, guarded by OnHotSurface, but the small hit repeats with
    // each contact.
    if (In(m, 110, 119)) {
        if (!player->OnHotSurface) {
            player->Splash();
            player->OnHotSurface = 1;
        }
        player->SmallHit();
    } else if (player->OnHotSurface) {
        player->OnHotSurface = 0;
    }
    // IsHurt keeps a player who stays on burning ground from being hurt again until the current
    // hurt is over.
    if (In(m, 185, 189) && object->GetOnGround() && !player->IsHurt()) {
        player->Hurt(-5, -5, 5.0f);
        PlaySound(-1, BurnSound(), false);
    }
    // InWater makes entering and leaving fire once each, while WaterHook runs on every contact in
    // between.
    if (In(m, 100, 109)) {
        if (!player->InWater) {
            player->EnterWater();
            player->InWater = 1;
        }
        player->WaterHook();
    } else if (player->InWater) {
        player->LeaveWater();
        player->InWater = 0;
    }
    if (In(m, 120, 129) && object->GetOnGround())
        player->KnockBack(OMedia3DVector(0, 1, 0, 0));
    // Going from material 52 to 53 keeps sound 124 and sends nothing; going on to 57 sends 126.
    SurfaceSound = FootstepSoundForMaterial(m);
    if (SurfaceSound != LastSurfaceSound)
        player->SetFootstepSound(SurfaceSound);
    LastSurfaceSound = SurfaceSound;
}

void CLevelGame::RocketGroundContact(CGameObject* object, int32_t m)
{
    auto* ship = dynamic_cast<CRocketShipInterface*>(object);
    if (!ship || !In(m, 185, 189) || !object->GetOnGround())
        return;
    // The player's hurt state also limits the crash, so a ship resting on burning ground doesn't
    // crash at every contact.
    if (ship->CarriesPlayer() && ThePlayer && !ThePlayer->IsHurt()) {
        ThePlayer->Hurt(-5, -5, 5.0f);
        ship->GroundCrash();
        PlaySound(-1, BurnSound(), false);
    }
}

// ---- the main menu

CMainMenu::CMainMenu()
{
    // InitObject runs InitGame, so the type code and the unbound state are set after it.
    SetTypeName("CMAINMENU");
    DebugLog("CMainMenu()");
    CGameType::InitObject();
    SetTypeCode(kMainMenuCode);
    SetLevelBound(false);
}

CGameType* StartMainMenu()
{
    // Checked before the menu is built, because constructing a game type makes it the current one.
    if (!GameShell)
        return nullptr;
    auto* menu = new CMainMenu;
    GameShell->LoadSplash();
    GameShell->DrawSplash(3);
    return menu;
}
