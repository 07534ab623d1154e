/*
 * Runs two collectable sprites whose image stepping also decides when they disappear. A touch by
 * the controlled object gives the award at once and sets Collected; later updates let
 * SEnergyFrames play the remaining images, and the end of that run hides the sprite. The red cell
 * records the catch in PickupCollectedTable, which PostLoad reads to hide it on a later load,
 * while the blue one enters a waiting state that its own update ends. Frame indexes Images without
 * a check, so the code here keeps it within 0 to 12.
 */
#include "game/levelobjects/EnergyCells.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/core/DebugLog.h"
#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/engine/Loaders.h"
#include "game/levelobjects/PickupServices.h"
#include "game/levelobjects/PickupTable.h"
#include "game/levels/GameType.h"
#include "game/player/3DPlayer.h"
#include "game/player/PlayerScore.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

namespace {
constexpr OMediaFARGBColor Rgba(float r, float g, float b, float a) { return {a, r, g, b}; }
constexpr int32_t kRedCellSound = 14;
constexpr int32_t kProxiumSound = 4;
}  // namespace

// ---- frames

void SEnergyFrames::Load(const char* database)
{
    // Without a database every image is null, and Current() then hands set_canvas a null canvas.
    OMediaDataBase* db = OpenDatabase(database);
    for (int i = 0; i < kEnergyFrames; ++i)
        Images[i] = db ? LoadCanvasID(db, i) : nullptr;
}

bool SEnergyFrames::Step(float dt, bool collected)
{
    Timer += dt;
    if (Timer < kEnergyFrameTime)
        return false;
    // The remainder is dropped and one call moves at most one image, so a long frame slows the
    // animation instead of skipping images. At 1/30 s a step comes on every second call, after
    // about 0.067 s.
    Timer = 0.0f;
    if (!collected) {
        Frame = (Frame + 1) % kEnergySpinFrames;
        return false;
    }
    if (Frame < kEnergyFrames - 1) {
        ++Frame;
        return false;
    }
    // The last image has had its full frame time by now. A sprite taken at image 5 needs seven
    // steps to reach image 12 and an eighth to get here.
    return true;
}

// ---- the red energy cell

C3DRedProxium::C3DRedProxium()
{
    SetTypeName("C3DRedProxium");
    DebugLog("C3DRedProxium()");
    C3DRedProxium::InitObject();
    SetObjectID(kRedProxiumCode);
    std::strcpy(SpriteDatabase, "sprites.omt");
    SpriteIndex = 0;
    Frames.Load(SpriteDatabase);
    set_canvas(Frames.Current());
    InitSpriteProperties(300.0f);
    set_color(Rgba(1.0f, 0.2f, 0.2f, 0.5f));
    SetDesignRadius(250.0f);
    SetDesignPhysicsActive(false);
    SetDesignFollowsGround(true);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DRedProxium::~C3DRedProxium() = default;

void C3DRedProxium::InitObject()
{
    CPickup::InitObject();
    AddProperty("Radius", Design.Radius, EDIT_FLOAT);
}

void C3DRedProxium::PostLoad()
{
    CPickup::PostLoad();
    Frames.Frame = 0;
    set_canvas(Frames.Current());
    if (PickupCollectedTable.Get(PickupIndex) > 0)
        hide();
}

void C3DRedProxium::ApplyProperties()
{
    CPickup::ApplyProperties();
    Frames.Frame = 0;
    set_canvas(Frames.Current());
}

void C3DRedProxium::Update(float dt)
{
    CPickup::Update(dt);
    Clock += dt;
    const float t = Clock;
    const float s = float(SpriteSize / 100);
    // Width and height swing at different rates, so the cell wobbles rather than just scaling.
    // With s at 1 the width runs from 260 to 400 and the height from 180 to 480.
    set_size((330.0f + 70.0f * std::sin(10.0f * (t + 0.3f))) * s, (330.0f + 150.0f * std::sin(8.0f * t)) * s);
    // The blue part stays at 0 through the negative half of the sine, so the tint comes and goes
    // in separate pulses.
    set_color(Rgba(1.0f, 0.2f, std::clamp(0.7f * std::sin(3.0f * t), 0.0f, 0.7f), 0.8f));
    const int32_t before = Frames.Frame;
    if (Frames.Step(dt, Collected))
        hide();
    else if (Frames.Frame != before)
        set_canvas(Frames.Current());
}

void C3DRedProxium::Touched(CGameObject* other)
{
    CPickup::Touched(other);
    // The sprite is still on show while its last images play, so Collected is what keeps a second
    // touch from paying again.
    if (Collected || !other || other != CameraTarget)
        return;
    if (SameName(ObjectTag, "REDPROXIUM1"))
        SetTask("SCENE", 90);
    Collect();
    CollectPickup(1, 0);
    if (!SameName(NextTrigger, "none"))
        CallNextTrigger(NextTrigger);
}

void C3DRedProxium::Collect()
{
    ++RedCellCount;
    StartBonusDisplay();
    AddScore(200);
    AddEnergy(25.0f);
    ActivateItem(2, 1, 1);
    SetFlag1(false);
    PickupServices().PlaySound(-1, kRedCellSound, false);
    // Counts up; an index outside the table stores nothing.
    if (CPickupCollectedTable::IsValidIndex(PickupIndex))
        PickupCollectedTable.Set(PickupIndex, PickupCollectedTable.Get(PickupIndex) + 1);
    Collected = 1;
}

// ---- the blue energy sprite

C3DProxium::C3DProxium()
{
    SetTypeName("C3DProxium");
    DebugLog("C3DProxium()");
    InitObject();
    SetObjectID(kProxiumCode);
    std::strcpy(SpriteDatabase, "sprites.omt");
    SpriteIndex = 0;
    Frames.Load(SpriteDatabase);
    set_canvas(Frames.Current());
    InitSpriteProperties(200.0f);
    set_color(Rgba(1.0f, 1.0f, 1.0f, 0.5f));
    SetDesignRadius(250.0f);
    SetDesignPhysicsActive(false);
    SetDesignFollowsGround(true);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DProxium::~C3DProxium() = default;

void C3DProxium::PostLoad()
{
    C3DSpriteObject::PostLoad();
    Frames.Frame = 0;
    set_canvas(Frames.Current());
    if (RandomUnit() < 0.4f) {
        Collected = 0;
        WaitingToRespawn = 0;
        show();
    } else {
        // An absent sprite starts in the same state as a taken one, so the wait in Update brings
        // it in later.
        hide();
        Collected = 1;
        WaitingToRespawn = 1;
        DisableCollision();
    }
}

void C3DProxium::ApplyProperties()
{
    C3DSpriteObject::ApplyProperties();
    Frames.Frame = 0;
    set_canvas(Frames.Current());
}

void C3DProxium::Update(float dt)
{
    C3DSpriteObject::Update(dt);
    if (WaitingToRespawn) {
        // Timer serves both the image steps and this wait. Step leaves it at 0 when it reports the
        // end, so the wait after a catch starts from zero, and the return below keeps Step from
        // resetting it meanwhile.
        Frames.Timer += dt;
        if (Frames.Timer > kProxiumRespawnTime) {
            show();
            Collected = 0;
            WaitingToRespawn = 0;
            Frames.Timer = 0.0f;
            Frames.Frame = 0;
            set_canvas(Frames.Current());
            EnableCollision();
        }
        return;
    }
    const int32_t before = Frames.Frame;
    if (Frames.Step(dt, Collected)) {
        hide();
        WaitingToRespawn = 1;
        DisableCollision();
    } else if (Frames.Frame != before) {
        set_canvas(Frames.Current());
    }
}

void C3DProxium::Touched(CGameObject* other)
{
    C3DSpriteObject::Touched(other);
    if (Collected || !other || other != CameraTarget)
        return;
    AddEnergy(5.0f);
    AddScore(5);
    // Tested after AddEnergy, so the sprite's own 5 units are meant to count toward the 100.
    if (Energy < 100.0f)
        ActivateItem(2, 0, 1);
    PickupServices().PlaySound(-1, kProxiumSound, false);
    Collected = 1;
}
