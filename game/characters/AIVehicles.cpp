/*
 * Puts vehicles on the patrol AI and adds a model, engine noise and a reaction to being touched. A
 * car hands its looks to BeMember in its constructor, and DatabaseReady builds the model from
 * them. A touch by one of the bumper types holds the car in place until Update runs HoldTimer
 * down. The jeep derives from C3DAI directly and sends whoever it catches back to the start
 * instead. Sound loops keep the wish to play apart from the pause, so Resume restarts only what
 * was wanted.
 */
#include "game/characters/AIVehicles.h"

#include <cstdio>
#include <strings.h>

#include "game/core/DebugLog.h"
#include "game/levelobjects/AITrigger.h"
#include "game/levelobjects/LightCone.h"
#include "game/levelobjects/ShapeProps.h"
#include "game/levelobjects/TriggerType.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "game/player/3DPlayer.h"
#include "game/player/PlayerInterface.h"
#include "game/tasks/TaskList.h"
#include "game/vehicles/Vehicle.h"

namespace {
void setAllAnimNames(C3DAI& ai, const char* name)
{
    for (int32_t slot : {kIdleAnimSlot, kMoveAnimSlot, kFlyAnimSlot, kRestAnimSlot, kAttackAnimSlot})
        ai.SetAnimName(slot, name);
}

bool isBumper(const CGameObject* o) { return o->IsA("C3DTOBIN") || o->IsA("C3DJEEP") || o->IsA("C3DRUSKO"); }

bool inBusStoryWindow() { return GetTask("DINO") < 10 && GetTask("SCENE") >= 260; }
}  // namespace

// ---- the loop

void SVehicleLoop::Start(CGameObject* owner, int32_t sound)
{
    // The wish is noted even while paused, so that Resume starts the loop later. A loop that
    // already holds a channel is left alone, and a second Start does not double it.
    Wanted = 1;
    if (Paused || Channel.Holds())
        return;
    Channel.PlayLoop3D(owner, sound);
}

void SVehicleLoop::Stop()
{
    // Without clearing the wish, a Stop made during a pause would be undone by the next Resume.
    Wanted = 0;
    Channel.StopIfHeld(false);
}

void SVehicleLoop::Pause()
{
    Paused = 1;
    Channel.StopIfHeld(false);
}

void SVehicleLoop::Resume(CGameObject* owner, int32_t sound)
{
    Paused = 0;
    if (Wanted && !Channel.Holds())
        Channel.PlayLoop3D(owner, sound);
}

// ---- the vehicle base

C3DAICar::C3DAICar()
{
    Speed = kAICarSpeed;
    AIState = CurrentState = AI_PATROL;
    SetDesignPhysicsActive(true);
    TurnRates = OMedia3DVector(1, 2, 2, 0);
    StuckCheck = 0;
}

void C3DAICar::DatabaseReady()
{
    if (!Looks || ModelLoaded)
        return;
    // Set before the model is built, so a repeated call does not create the animation and texture
    // again.
    ModelLoaded = 1;
    Anim3D_CreateAnim("HIDEFAULT", Looks->ase);
    Anim3D_CreateTexture(Looks->png, 0);
    ApplyTexture(HighShape.get(), 0);
    SetSequence(Looks->first, 1);
    if (Looks->radius > 0.0f)
        SetDesignRadius(Looks->radius);  // after the sequence: its shape would set its own
}

void C3DAICar::Update(float dt)
{
    C3DAI::Update(dt);
    // The base update may have moved the car, so the stored place is written back after it in each
    // frame of the hold.
    if (Held)
        SetPosition4(HoldPosition.x, HoldPosition.y, HoldPosition.z, HoldPosition.w);
    HoldTimer -= dt;
    // The toucher may leave without an untouch (deleted, its collision off): the timer alone
    // ends the hold then.
    if (HoldTimer < 0.0f) {
        // The timer goes on counting below 0, so outside a hold each update sets kAICarSpeed again
        // and no other Speed lasts.
        Speed = kAICarSpeed;
        Held = 0;
    }
}

void C3DAICar::Touched(CGameObject* other)
{
    C3DAI::Touched(other);
    if (!other || !isBumper(other))
        return;
    // A toucher this far above the car is thrown off, in the same world direction whatever the
    // car's heading. The car is held all the same.
    if (other->GetPosition().y - GetPosition().y > kAICarRoofHeight) {
        other->SetVelocity(700, 700, 200);
        if (auto* player = dynamic_cast<C3DPlayer*>(other); player && other->IsA("C3DTOBIN"))
            player->JumpPhase = 0;
    }
    PickupServices().PlaySoundByName(-1, "horn", false);
    Speed = 0.0001f;
    // Another touch during a hold starts the time over and takes the present place as the one to
    // keep.
    HoldTimer = kAICarHoldSeconds;
    Held = 1;
    HoldPosition = GetPosition();
}

void C3DAICar::UnTouch(CGameObject* other)
{
    C3DAI::UnTouch(other);
    // Releases the place only. Speed stays near 0 until the timer runs out, so the car does not
    // drive off the moment the toucher leaves.
    Held = 0;
}

void C3DAICar::EndHold()
{
    Held = 0;
    HoldTimer = 0.0f;
    Speed = kAICarSpeed;
}

void C3DAICar::BeMember(const SLooks& looks, const char* typeName, int32_t code)
{
    // Only the address is kept, so the looks must outlive the car; the members pass static ones.
    // It is set before InitDatabase because DatabaseReady does nothing while Looks is null.
    Looks = &looks;
    SetTypeName(typeName);
    DebugLog("%s()", typeName);
    InitObject();
    InitDatabase();
    SetObjectID(code);
}

void C3DAICar::ResetObject()
{
    C3DAI::ResetObject();
    // Without this, a car reset during a hold would be put back at HoldPosition by the next
    // Update.
    EndHold();
}

void C3DAICar::PostLoad()
{
    C3DAI::PostLoad();
    Engine.Start(this, kAICarEngineSound);
}

void C3DAICar::Pause()
{
    C3DAI::Pause();
    Engine.Pause();
}

void C3DAICar::Resume()
{
    C3DAI::Resume();
    Engine.Resume(this, kAICarEngineSound);
}

// ---- the family

C3DBus::C3DBus()
{
    static constexpr SLooks kLooks{"bus.ase", "bus.png", "STOP", 0.0f};
    BeMember(kLooks, "C3DBUS", kBusCode);
    SetDesignGroundOffsetFactor(0.05f);
    SetCollisionKind(2);  // mesh
    SetDesignIntangible(false);
    InitPhysics();
}

void C3DBus::PostLoad()
{
    C3DAICar::PostLoad();
    // Checked at load only: the loop starts with DINO 9 and SCENE 260, but not if the window opens
    // later. SetTaskState can only end it.
    if (inBusStoryWindow())
        StoryLoop.Start(this, kBusStorySound);
}

void C3DBus::SetTaskState(int32_t value)
{
    C3DAICar::SetTaskState(value);
    if (GetTask("DINO") >= 10)
        StoryLoop.Stop();
}

void C3DBus::Pause()
{
    C3DAICar::Pause();
    StoryLoop.Pause();
}

void C3DBus::Resume()
{
    C3DAICar::Resume();
    StoryLoop.Resume(this, kBusStorySound);
}

C3DEye::C3DEye()
{
    static constexpr SLooks kLooks{"eye.ase", "eyemap.png", "DEFAULT", 0.0f};
    BeMember(kLooks, "C3DEYE", kEyeCode);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetDesignCollisionEnabled(false);
    InitPhysics();
}

void C3DEye::Update(float dt)
{
    C3DAICar::Update(dt);
    const OMedia3DVector a = GetAcceleration();
    // Balances gravity: with Gravity.y at -800 the upward acceleration is 800, and the eye keeps
    // its height.
    SetAcceleration(a.x, -CPhysics::Gravity.y, a.z);
}

C3DPrxCar::C3DPrxCar()
{
    static constexpr SLooks kLooks{"car.ase", "car.png", "DEFAULT", 300.0f};
    BeMember(kLooks, "C3DPRXCAR", kPrxCarCode);
    SetDesignRadius(300.0f);
    InitPhysics();
}

C3DPrxCar2::C3DPrxCar2()
{
    static constexpr SLooks kLooks{"car.ase", "cargreen.png", "DEFAULT", 300.0f};
    BeMember(kLooks, "C3DPRXCAR2", kPrxCar2Code);
    SetDesignRadius(300.0f);
    InitPhysics();
}

// ---- the security jeep

C3DAISuv::C3DAISuv()
{
    SetTypeName("C3DSUV");
    DebugLog("C3DSUV()");
    InitObject();
    SetObjectID(kSuvCode);
    Speed = 700.0f;
    AIState = CurrentState = AI_PATROL_LOOKOUT;
    setAllAnimNames(*this, "none");
    LightCone = new C3DLightCone;
    if (LightCone) {
        // Each jeep makes its own cone here, so one saved with the level would come back as a
        // second light.
        LightCone->SetSavedInLevel(false);
        LightCone->RotSpeed = 140.0f;
        LightCone->Red = 1.0f;
        LightCone->Green = 0.2f;
        LightCone->Blue = 0.2f;
        LightCone->ApplyProperties();
    }
    InitPhysics();
}

void C3DAISuv::InitObject()
{
    C3DAI::InitObject();
    SetFixedShape(*this, "jeep.omt", 2);
    Flying = 0;
    SetDesignRadius(500.0f);
    SetDesignGroundOffsetFactor(0.2f);
}

void C3DAISuv::ForgetObject(CGameObject* gone)
{
    C3DAI::ForgetObject(gone);
    if (LightCone == gone)
        LightCone = nullptr;
}

void C3DAISuv::Update(float dt)
{
    SetImpulse(0, -100, 0);
    C3DAI::Update(dt);
    if (LightCone) {
        const OMedia3DVector p = LocalToWorld(0, 200, 110);
        LightCone->SetPosition(p.x, p.y, p.z);
    }
    const OMedia3DVector a = GetAcceleration();
    SetAcceleration(a.x, -1400.0f, a.z);
    const OMedia3DVector v = GetVelocity();
    // Overwrites the vertical speed after the base update, so the jeep is pressed down at a steady
    // 200 and no jump or long fall builds up.
    SetVelocity(v.x, -200.0f, v.z);
    if (GoAwayTimer > 0.0f) {
        GoAwayTimer -= dt;
        if (GoAwayTimer <= 0.0f) {
            GoAwayTimer = 0.0f;
            SetAIState(AI_PATROL_LOOKOUT);
        }
    }
}

void C3DAISuv::Touched(CGameObject* other)
{
    C3DAI::Touched(other);
    if (!other)
        return;
    if (other->IsA("C3DAITRIGGER") && strcasecmp(ObjectTag, "GOAWAY") == 0) {
        if (auto* trigger = dynamic_cast<C3DAITrigger*>(other)) {
            // Plain AI_PATROL does not look for the player, so the jeep leaves without chasing.
            // Clearing CurrentPatrolPoint lets the new name take effect, and Update brings the
            // lookout back when the timer ends.
            SetAIState(AI_PATROL);
            std::snprintf(PatrolPoint, sizeof PatrolPoint, "%s", trigger->AIPatrol);
            CurrentPatrolPoint = nullptr;
            GoAwayTimer = kSuvGoAwaySeconds;
        }
        return;
    }
    if (!Catch(other))
        return;
    ResetObject();
    PickupServices().PlaySound(-1, kSuvCatchSound, false);
}

bool C3DAISuv::Catch(CGameObject* other)
{
    CPickupServices& s = PickupServices();
    auto* player = dynamic_cast<C3DPlayer*>(s.FindPlayer());
    const CGameObject* start = player ? FindObjectByTag(player->StartPoint) : nullptr;
    // The zero fallback is never used to place anything, as each move below requires `start`.
    // Without a start point the catch still counts, but nobody is moved.
    const OMedia3DVector at = start ? start->GetPosition() : OMedia3DVector(0, 0, 0, 1);

    const bool controlled = other == CameraTarget;
    const auto* scooter = dynamic_cast<const CChainRideable*>(other);
    const auto* rocket = dynamic_cast<const CRocketShipInterface*>(other);
    // The camera is on the vehicle when the player rides it, so the vehicle itself goes to the
    // start. A jeep without a rider is not caught.
    if (controlled && ((other->IsA("C3DJEEP") && scooter && scooter->HasRider()) ||
                       (other->IsA("C3DROCKETSHIP") && rocket && rocket->CarriesPlayer()))) {
        if (start) {
            if (auto* vehicle = dynamic_cast<C3DVehicle*>(other))
                vehicle->SetPositionWithWheels(at.x, at.y, at.z);
            else
                other->SetPosition(at.x, at.y, at.z);
        }
        return true;
    }
    if (other->IsA("C3DTOBIN") && CameraTarget) {
        // The camera on something else means the player is using a gadget; he leaves it and gets
        // the camera back before he is moved.
        if (other != CameraTarget) {
            s.LeaveGadget(other);
            s.SetCameraTarget(other);
        }
        if (start)
            other->SetPosition(at.x, at.y, at.z);
        return true;
    }
    return false;
}

void C3DAISuv::PostLoad()
{
    C3DAI::PostLoad();
    if (!LightCone)
        return;
    // The animated base's visibility rule, taken again at every load: -1 as "RemoveLevel" never
    // switches the light off, and a light off at one load comes back on at the next.
    if (RequiredLevel == -1) {
        LightCone->ConeHidden = 0;
        return;
    }
    const int32_t value = GetTask(TaskName);
    // The upper limit is exclusive: with RequiredLevel 3 and RemoveLevel 5 the light is on at 3
    // and 4.
    const bool on = value >= RequiredLevel && (RemoveLevel == -1 || value < RemoveLevel);
    LightCone->ConeHidden = on ? 0 : 1;
}

// ---- the database-shape AI

C3DAIOmtObj::C3DAIOmtObj()
{
    std::snprintf(OmtDatabase, sizeof OmtDatabase, "%s", "objects.omt");
    SetTypeName("C3DAIOMTOBJ");
    DebugLog("C3DAIOMTOBJ()");
    InitObject();
    SetObjectID(kAIOmtObjCode);
    AnimEnabled = 0;
    SetDesignRadius(5.0f);
    SetDesignCollisionEnabled(true);
    SetDesignIntangible(true);
    InitPhysics();
}

void C3DAIOmtObj::InitObject()
{
    C3DAI::InitObject();
    AddProperty("OmtDatabase", OmtDatabase, EDIT_ALPHA);
    AddProperty("OmtIndex", OmtIndex, EDIT_LONG);
    AddProperty("Radius", Design.Radius, EDIT_FLOAT);
    AddProperty("TerrainColl", TerrainColl, EDIT_LONG);
}

void C3DAIOmtObj::PostLoad()
{
    C3DAnimated::PostLoad();
    // Setting the shape can bring its own radius, so the one loaded from the level is kept and
    // written back.
    const float radius = GetDesignRadius();
    SetFixedShape(*this, OmtDatabase, OmtIndex);
    SetDesignRadius(radius);
    // A value other than 0 or 1 leaves the collision settings as they were.
    if (TerrainColl == 0) {
        Flying = 1;
        SetDesignCollidesWithWorld(false);
        SetDesignFollowsGround(false);
    } else if (TerrainColl == 1) {
        SetDesignCollidesWithWorld(true);
        SetDesignFollowsGround(true);
    }
}
