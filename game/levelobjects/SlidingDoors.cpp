/*
 * Moves doors up and down between two rest positions and starts a follow-on object at each change
 * of state. Requests come from touches, from other objects or from the door's own timer, and all
 * go through NextState, which asks Travel whether anything changes, handles the loop sound and
 * then starts Next. Update steps Travel each frame and turns its answer into a new height, an end
 * sound or a closing request. The derived doors differ in their shape, in who may open them by
 * touch and, for the gate, in a story lock placed before the shared NextState. Level values must
 * be in place before ResetObject and PostLoad, which read them.
 */
#include "game/levelobjects/SlidingDoors.h"

#include <strings.h>

#include <cstdio>

#include "game/characters/Zorvan.h"
#include "game/core/DebugLog.h"
#include "game/levelobjects/AITrigger.h"
#include "game/levelobjects/CutSceneCamera.h"
#include "game/levelobjects/MultiCutSceneCamera.h"
#include "game/levelobjects/ShapeProps.h"
#include "game/objects/ObjectList.h"
#include "game/tasks/TaskList.h"

namespace {
// Cuts longer text and still terminates it. The field must be kTextFieldSize long, since only a
// pointer arrives here.
void setText(char* field, const char* text) { std::snprintf(field, kTextFieldSize, "%s", text); }

constexpr const char* kAlienDoorDatabase = "objectslevel5a.omt";
constexpr const char* kGateDatabase = "objects.omt";
constexpr int32_t kBigdoorShape = 3;
constexpr int32_t kGateShape = 1;

void loadFixedShape(C3DAnimated& door, const char* database, int32_t id)
{
    if (SetFixedShape(door, database, id))
        door.SetMaterialFlags();
}
}  // namespace

// Goes by class and not by type name, so a similar name is not enough. A null pointer gives false,
// which lets C3DZorDoor::Touched pass its argument on unchecked.
bool IsAlien(CGameObject* other) { return dynamic_cast<C3DZorvan*>(other) != nullptr; }

// ---- what every sliding door does

C3DSlidingDoor::C3DSlidingDoor()
{
    setText(Next, "none");
    SetDesignCollisionEnabled(true);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetCollisionKind(2);
    SetDesignPhysicsActive(false);
}

C3DSlidingDoor::~C3DSlidingDoor() { Loop.StopIfHeld(false); }

void C3DSlidingDoor::AddTravelProperties()
{
    AddProperty("ItemClosed", ItemClosed, EDIT_LONG);
    AddProperty("Next", Next, EDIT_ALPHA);
    AddProperty("DoorSpeed", DoorSpeed, EDIT_FLOAT);
    AddProperty("OpenTime", OpenTime, EDIT_FLOAT);
}

void C3DSlidingDoor::ResetObject()
{
    CTaskObject::ResetObject();
    Loop.StopIfHeld(false);
    Travel.Reset(ItemClosed);
    // A door stored open has to be lifted: with design y 50 and OpenAmount 500 it stands at 550.
    if (!Travel.Closed)
        Place();
}

void C3DSlidingDoor::Place()
{
    // The height is worked out from the design position each time, so no error adds up over many
    // moves. Two seconds into a 5 s opening the fraction is 0.4, which lifts the door 200 of 500.
    const OMedia3DVector p = GetDesignPosition();
    SetPosition(p.x, p.y + Travel.Raised(DoorSpeed) * OpenAmount, p.z);
}

void C3DSlidingDoor::EndTravel()
{
    Loop.StopIfHeld(false);
    PickupServices().PlaySound3D(this, -1, kDoorEndSound, false);
}

void C3DSlidingDoor::NextState(int32_t value)
{
    // Taken before Request, which may itself set the door moving.
    const bool wasMoving = Travel.Moving();
    // The state is recorded before Next starts: an AI trigger that echoes the request back finds
    // the door already where it was asked to go.
    if (!Travel.Request(value, DoorSpeed))
        return;
    // Happens when DoorSpeed is 0 or less, or when a move is reversed before any time has passed.
    if (!Travel.Moving()) {
        // No time to run: it is at its end at once, without a loop left behind.
        Place();
        EndTravel();
    } else if (!wasMoving && !Loop.Holds()) {
        // A reversal keeps the loop that is already playing; only a start from rest begins one.
        Loop.PlayLoop3D(this, kDoorLoopSound);
    }
    if (strcasecmp(Next, "none") != 0)
        if (CGameObject* next = FindObjectByTag(Next))
            StartNext(next);
}

void C3DSlidingDoor::StartNext(CGameObject* next)
{
    if (auto* trigger = dynamic_cast<C3DAITrigger*>(next))
        trigger->CallTrigger(this);
    else if (auto* camera = dynamic_cast<C3DCutSceneCamera*>(next))
        camera->StartCutScene();
}

void C3DSlidingDoor::Update(float dt)
{
    C3DAnimated::Update(dt);
    switch (Travel.Step(dt, OpenTime)) {
    case SSlidingTravel::EStep::Rest: break;
    // Falls through because the door must also be put at its final height on arrival.
    case SSlidingTravel::EStep::Arrive: EndTravel(); [[fallthrough]];
    case SSlidingTravel::EStep::Move: Place(); break;
    // Goes through NextState so that closing by itself sounds and starts Next just as a requested
    // closing does.
    case SSlidingTravel::EStep::Close: NextState(1); break;
    }
}

void C3DSlidingDoor::Resume()
{
    C3DAnimated::Resume();
    // Loop no longer holds its channel once the sound was stopped or another sound took it over.
    if (Travel.Moving() && !Loop.Holds())
        Loop.PlayLoop3D(this, kDoorLoopSound);
}

// ---- up-down door

C3DDoorUpDown::C3DDoorUpDown()
{
    setText(ASEFile, "doorverl.ase");
    setText(PNGFile, "doorverl.png");
    SetTypeName("C3DDoorUpDown");
    DebugLog("C3DDoorUpDown()");
    C3DDoorUpDown::InitObject();
    SetObjectID(kDoorUpDownCode);
    InitPhysics();
}

C3DDoorUpDown::~C3DDoorUpDown() = default;

void C3DDoorUpDown::InitObject()
{
    C3DAnimated::InitObject();
    AddTravelProperties();
    AddProperty("OpenAmount", OpenAmount, EDIT_FLOAT);
    AddProperty("ASEFile", ASEFile, EDIT_ALPHA);
    AddProperty("PNGFile", PNGFile, EDIT_ALPHA);
    AddProperty("TouchActivated", TouchActivated, EDIT_LONG);
}

void C3DDoorUpDown::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    if (!other)
        return;
    // An alien is accepted even in mid-move, so it turns a closing door round. Tobin has to wait
    // until no travel time is left.
    if (IsAlien(other))
        NextState(0);
    if (other->IsA("C3DTOBIN") && TouchActivated != 0 && Travel.Left == 0.0f)
        NextState(0);
}

void C3DDoorUpDown::PostLoad()
{
    C3DAnimated::PostLoad();
    InitDatabase();
    Anim3D_CreateAnim("HIRAY", ASEFile);
    Anim3D_CreateTexture(PNGFile, 0);
    if (HighShape)
        ApplyTexture(HighShape.get(), 0);
    // Set after the base's PostLoad, so 40 replaces whatever radius was there before.
    SetDesignRadius(40.0f);
    SetSequence("RAY", 1);
}

void C3DDoorUpDown::StartNext(CGameObject* next)
{
    if (dynamic_cast<C3DAITrigger*>(next) || dynamic_cast<C3DCutSceneCamera*>(next)) {
        C3DSlidingDoor::StartNext(next);
    } else if (auto* multi = dynamic_cast<C3DMultiCutSceneCamera*>(next)) {
        DebugLog("Calling MultiCutScene %s, NextTrigger=%s", Next, multi->NextTrigger);
        multi->Activate(this);
    }
}

// ---- alien door

C3DZorDoor::C3DZorDoor()
{
    setText(OmtDatabase, kAlienDoorDatabase);
    SetTypeName("C3DZorDoor");
    DebugLog("C3DZorDoor()");
    C3DZorDoor::InitObject();
    SetObjectID(kZorDoorCode);
}

C3DZorDoor::~C3DZorDoor() = default;

void C3DZorDoor::InitObject()
{
    C3DAnimated::InitObject();
    AddTravelProperties();
    AddProperty("OpenAmount", OpenAmount, EDIT_FLOAT);
    AddProperty("OmtDatabase", OmtDatabase, EDIT_ALPHA);
    AddProperty("OmtIndex", OmtIndex, EDIT_LONG);
    InitPhysics();
}

void C3DZorDoor::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    if (IsAlien(other))
        NextState(0);
}

void C3DZorDoor::PostLoad()
{
    C3DAnimated::PostLoad();
    // LoadShape is virtual, so the big door and the gate load their own shape again here instead
    // of the one OmtDatabase names.
    LoadShape();
}

void C3DZorDoor::LoadShape() { loadFixedShape(*this, OmtDatabase, OmtIndex); }

// ---- big alien door

C3DZorBigdoor::C3DZorBigdoor()
{
    SetTypeName("C3DZorBigdoor");
    DebugLog("C3DZorBigdoor()");
    C3DZorBigdoor::InitObject();
    SetObjectID(kZorBigdoorCode);
    SetDesignIntangible(true);
}

C3DZorBigdoor::~C3DZorBigdoor() = default;

void C3DZorBigdoor::InitObject()
{
    // The alien door's constructor has already added its properties. This call starts the list
    // anew, so OpenAmount, OmtDatabase and OmtIndex are not properties of a big door; the gate
    // works the same way.
    C3DAnimated::InitObject();
    AddTravelProperties();
    OpenAmount = kBigdoorOpenAmount;
    LoadShape();
    InitPhysics();
}

void C3DZorBigdoor::LoadShape() { loadFixedShape(*this, kAlienDoorDatabase, kBigdoorShape); }

// ---- gate

C3DGate1::C3DGate1()
{
    SetTypeName("C3DGate1");
    DebugLog("C3DGate1()");
    C3DGate1::InitObject();
    SetObjectID(kGate1Code);
}

C3DGate1::~C3DGate1() = default;

void C3DGate1::InitObject()
{
    C3DAnimated::InitObject();
    AddTravelProperties();
    OpenAmount = kGateOpenAmount;
    LoadShape();
    InitPhysics();
}

void C3DGate1::LoadShape() { loadFixedShape(*this, kGateDatabase, kGateShape); }

void C3DGate1::NextState(int32_t value)
{
    // Below the unlock scene every request is refused, closing included, and Travel stays
    // untouched.
    if (GetTask("SCENE") < kGateUnlockScene) {
        PickupServices().PlaySound(-1, kGateLockedSound, false);
        return;
    }
    // Has to come before the base call, which changes Closed. It looks at the state and not at the
    // request, so asking a closed gate to close also plays the sound.
    if (Travel.Closed)
        PickupServices().PlaySound(-1, kGateOpenSound, false);
    C3DZorDoor::NextState(value);
}
