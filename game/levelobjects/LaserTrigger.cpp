/*
 * A beam that acts as a contact switch, with an alarm clock beside it. Touched sets off the
 * effects, UnTouch and Update undo them. Active says whether contact counts, and visibility only
 * follows from it, so a broken beam is hidden yet still active. Update does not look at Active, so
 * switching the beam off leaves a running alarm to finish.
 */
#include "game/levelobjects/LaserTrigger.h"

#include <strings.h>

#include <cstdio>

#include "game/core/DebugLog.h"
#include "game/engine/DataBases.h"
#include "game/engine/Loaders.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/levels/LevelGame.h"
#include "game/objects/ObjectList.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace {
constexpr const char* kBeamDatabase = "objectslevel5a.omt";
constexpr int32_t kBeamShape = 1;

void TintTerrain(float r, float g, float b)
{
    // The cast also yields null when there is no current game, and the tint is then skipped.
    if (auto* level = dynamic_cast<CLevelGame*>(CurrentGame))
        level->SetTerrainColour(r, g, b);
}
}  // namespace

C3DLaserTrigger::C3DLaserTrigger()
{
    // Next has no initialiser in the class, so it gets its text before InitObject registers it as
    // a property.
    std::snprintf(Next, sizeof Next, "%s", "none");
    SetTypeName("C3DLaserTrigger");
    DebugLog("C3DLaserTrigger()");
    C3DLaserTrigger::InitObject();
    SetObjectID(kLaserTriggerCode);
    SetCollisionKind(2);
    SetDesignPhysicsActive(false);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DLaserTrigger::~C3DLaserTrigger() = default;

void C3DLaserTrigger::InitObject()
{
    C3DAnimated::InitObject();
    AddProperty("ItemActive", ItemActive, EDIT_LONG);
    AddProperty("Next", Next, EDIT_ALPHA);
    AddProperty("Toggle", Toggle, EDIT_LONG);
    OMedia3DShape* beam = Load3DShape(OpenDatabase(kBeamDatabase), kBeamShape);
    if (!beam) {
        DebugLog("C3DLaserTrigger: no shape %ld in %s", long(kBeamShape), kBeamDatabase);
        return;
    }
    HighShape = beam;  // kept past the level database's life
    SetShape(beam);
    MakeShapeUnLit(beam);
}

void C3DLaserTrigger::ShowActive() { ShowObject(Active != 0); }

void C3DLaserTrigger::ResetObject()
{
    CTaskObject::ResetObject();
    SetDesignIntangible(true);
    SetDesignPhysicsActive(false);
    Active = ItemActive;
    ShowActive();
}

void C3DLaserTrigger::Touched(CGameObject* other)
{
    CGameObject::Touched(other);
    if (!Active || !other || other != CameraTarget)
        return;
    // Heights are compared strictly: with the beam at 100, a toucher at 100 breaks it and one at
    // 150 does not.
    const OMedia3DVector turn = GetRotation();
    // Over a level beam is over it: jumping it does not break it.
    if (turn.x == 0.0f && turn.z == 0.0f && other->GetPosition().y > GetPosition().y)
        return;
    ShowObject(false);
    // Exactly 0 means no alarm is running. Update therefore clamps to 0, since a leftover of -0.01
    // would block later alarms.
    if (AlarmTimer == 0.0f) {
        AlarmTimer = kLaserAlarmSeconds;
        PlaySound(-1, kLaserAlarmSound, false);
        TintTerrain(1.0f, 0.6f, 0.6f);
    }
    if (strcasecmp(Next, "none") != 0)
        if (auto* next = dynamic_cast<CTaskObject*>(FindObjectByTag(Next)))
            next->NextState(Toggle);
}

void C3DLaserTrigger::UnTouch(CGameObject* other)
{
    CGameObject::UnTouch(other);
    if (Active)
        ShowObject(true);
}

void C3DLaserTrigger::Update(float dt)
{
    C3DAnimated::Update(dt);
    if (AlarmTimer <= 0.0f)
        return;
    AlarmTimer -= dt;
    if (AlarmTimer <= 0.0f) {
        AlarmTimer = 0.0f;
        TintTerrain(1.0f, 1.0f, 1.0f);
    }
}

void C3DLaserTrigger::NextState(int32_t value)
{
    if (value == 0)
        Active = 0;
    else if (value == 1)
        Active = 1;
    else
        Active = !Active;
    ShowActive();
}
