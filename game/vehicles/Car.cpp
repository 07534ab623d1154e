/*
 * Gives cars their wheels, engine sound and chase camera, and builds two drivable vehicles on top,
 * C3DJeep and C3DTank. In each update the shared car step runs first and the driver is then
 * carried to the vehicle's resulting place. Camera updates stop while a popup or menu is open or
 * the game is not running. Ending a ride clears Driver, deletes the viewport and sets the global
 * KeyLatch. Shapes come from the current game's vehicle database, which has to be opened before
 * they are loaded.
 */
#include "game/vehicles/Car.h"

#include <algorithm>
#include <cmath>

#include "game/core/Application.h"
#include "game/core/DebugLog.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Loaders.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/3DAnimated.h"
#include "game/objects/3DCube.h"
#include "game/objects/ObjectList.h"
#include "game/ui/HudFunctions.h"
#include "game/vehicles/VehicleRider.h"
#include "game/vehicles/Wheel.h"

namespace {
constexpr int kVkUp = 38, kVkDown = 40, kVkInsert = 45, kVkNumpad0 = 96;
constexpr int kHalfTurn = omc_AnglesPerTurn / 2;
constexpr int kLookDown = 14336;

OMediaDataBase* vehicleDatabase() { return CurrentGame ? CurrentGame->Vehicles.database : nullptr; }

OMedia3DShape* vehicleShape(int32_t id)
{
    OMediaDataBase* db = vehicleDatabase();
    return db ? Load3DShape(db, id) : nullptr;
}

// The factory returns a general game object, so a result that is not a wheel is deleted here and
// does not leak. Callers must expect null.
C3DWheel* makeWheel()
{
    CGameObject* made = CreateObject(kWheelCode);
    auto* wheel = dynamic_cast<C3DWheel*>(made);
    if (!wheel)
        delete made;
    return wheel;
}

void carryDriver(CGameObject* driver, const OMedia3DVector& at, const OMedia3DVector& turn)
{
    // The qualified call skips any override in the driver's own class. The scene element, if the
    // driver has one, is placed separately so that both parts hold the same point.
    driver->CGameObject::SetPosition(at.x, at.y, at.z);
    if (auto* element = dynamic_cast<OMediaElement*>(driver))
        element->place(at.x, at.y, at.z);
    driver->SetRotation(turn.x, turn.y, turn.z);
}
}  // namespace

// ---- the car base

C3DCar::C3DCar()
{
    SetTypeName("C3DCar");
    DebugLog("C3DCar()");
    SetDesignGroundOffsetFactor(0.2f);
    SetObjectID(kCarCode);
}

C3DCar::~C3DCar() { DebugLog("~C3DCar()"); }

// A null wheel still empties the slot and returns false, so callers touch the wheel only after
// true. The offset is kept in the car's own axes, while the first placement just adds it to the
// car's position without turning it. The wheel has its owner, shape and place before its physics
// is set up.
bool C3DCar::PlaceWheel(int slot, C3DWheel* wheel, float x, float y, float z, int32_t shape)
{
    Wheels[slot] = wheel;
    if (!wheel)
        return false;
    wheel->Owner = this;
    wheel->SetWheelShape(shape);
    WheelOffsets[slot] = OMedia3DVector(x, y, z, 1);
    wheel->place(this->x + x, this->y + y, this->z + z);
    wheel->InitPhysics();
    return true;
}

void C3DCar::SetupCar4(float frontZ, float rearZ, float frontHalfWidth, float rearHalfWidth, float height,
                       int32_t frontShape, int32_t rearShape)
{
    DebugLog("SetupCar4(%f,%f,%f,%f,%f)", double(frontZ), double(rearZ), double(frontHalfWidth),
             double(rearHalfWidth), double(height));
    // Slots 0 and 1 are the front pair and 2 and 3 the rear pair, with the negative x side first
    // in each.
    const float xs[4] = {-frontHalfWidth, frontHalfWidth, -rearHalfWidth, rearHalfWidth};
    for (int i = 0; i < 4; ++i) {
        // A wheel already in the slot is reused, so a second call moves and reshapes the wheels
        // without making more.
        C3DWheel* wheel = Wheels[i] ? Wheels[i] : makeWheel();
        if (PlaceWheel(i, wheel, xs[i], height, i < 2 ? frontZ : rearZ, i < 2 ? frontShape : rearShape))
            DisableCollisionWith(wheel);
    }
}

void C3DCar::SetupCar6(float axleZ1, float axleZ3, float axleZ2, float halfWidth1, float halfWidth3,
                       float halfWidth2, float height, int32_t shape1, int32_t shape3, int32_t shape2)
{
    DebugLog("SetupCar4(%f,%f,%f,%f,%f,%f,%f)", double(axleZ1), double(axleZ3), double(axleZ2), double(halfWidth1),
             double(halfWidth3), double(halfWidth2), double(height));
    // The parameters arrive in the order 1, 3, 2; these arrays put them back in axle order, so
    // that slot / 2 can index them. Slot 3, for example, is axle index 1 on the positive x side
    // and takes axleZ2, halfWidth2 and shape2.
    const float zs[3] = {axleZ1, axleZ2, axleZ3};
    const float ws[3] = {halfWidth1, halfWidth2, halfWidth3};
    const int32_t shapes[3] = {shape1, shape2, shape3};
    for (int i = 0; i < kWheelSlots; ++i) {
        // The replaced wheel goes: nothing else would ever delete it.
        if (C3DWheel* old = Wheels[i]) {
            // The links in both directions are cut before the delete, so neither the car nor the
            // wheel refers to the other while the destructor runs.
            old->Owner = nullptr;
            Wheels[i] = nullptr;
            delete old;
        }
        const int axle = i / 2;
        C3DWheel* wheel = makeWheel();
        if (PlaceWheel(i, wheel, i % 2 ? ws[axle] : -ws[axle], height, zs[axle], shapes[axle])) {
            wheel->SetDesignPhysicsActive(false);
            wheel->SetDesignRadius(80.0f);
        }
    }
}

bool C3DCar::IsBraking() { return KeyDown[kVkDown] && RearWheelsOnGround > 0; }

void C3DCar::ResetObject()
{
    // The base reset goes first, so the design position and rotation written below are the ones
    // that remain.
    C3DVehicle::ResetObject();
    // Placed cars start where the level put them.
    StartPosition = GetDesignPosition();
    CarStartRotation = GetDesignRotation();
    SetPosition4(StartPosition.x, StartPosition.y, StartPosition.z, 1.0f);
    CGameObject::SetRotation4(CarStartRotation.x, CarStartRotation.y, CarStartRotation.z, 1.0f);
}

void C3DCar::StopEngine()
{
    if (EngineChannel >= 0)
        StopChannel(EngineChannel, false);
    // The value -1 marks that no loop is playing; Update starts a new one when it finds it.
    EngineChannel = -1;
}

void C3DCar::Update(float dt)
{
    C3DVehicle::Update(dt);
    // ObjectSoundsOn is the byte that says the level's effects database is open.
    if (GetDesignCollisionEnabled() && ObjectSoundsOn) {
        // The first pass starts the loop and remembers the channel's frequency; later passes
        // change the pitch. If no channel was given and -1 came back, the next update tries again.
        if (EngineChannel == -1) {
            EngineChannel = PlaySound3D(this, -1, kEngineSound, true);
            if (EngineChannel >= 0 && EngineChannel < kSoundChannels)
                EngineBaseFrequency = SoundChannels[EngineChannel].BaseFrequency;
        } else if (EngineChannel >= 0 && EngineChannel < kSoundChannels) {
            // The sum starts from the remembered frequency, not the channel's current one, because
            // the result is written to that same field and would otherwise climb every frame. With
            // GetFloat8() at 19 the pitch rises by 19 / 1.9 * 51 = 510; the result is held at 7000
            // or more.
            const float f = GetFloat8() / 1.9f * 51.0f + float(EngineBaseFrequency);
            SoundChannels[EngineChannel].BaseFrequency = std::max(7000, int32_t(std::trunc(f)));
        }
    }
    ElapsedTime += dt;
    ElapsedTime2 += dt;
}

void C3DCar::Drive()
{
    const OMedia3DVector r = GetRotation();
    // The roll is set before the base drive step, at half the steering angle and opposite in sign:
    // a SteerAngle of 20 gives -10.
    SetRotation(r.x, r.y, -0.5f * SteerAngle);
    C3DVehicle::Drive();
}

// Works in stages: a crash view that returns early, then the camera's position by mode, the
// mirror, and last the direction of view. C holds the camera position throughout, and the lambdas
// capture it by reference, so they use its value at the moment of the call.
void C3DCar::UpdateChaseCamera(float dt)
{
    const OMedia3DVector P = GetPosition();
    OMedia3DVector C = GameViewPort ? OMedia3DVector(GameViewPort->x, GameViewPort->y, GameViewPort->z, 1)
                                    : OMedia3DVector(0, 0, 0, 1);
    // The cube is given the position the camera had before this update moves it.
    if (ProbeCube)
        ProbeCube->SetPosition4(C.x, C.y, C.z, 1.0f);
    auto place = [&] {
        if (GameViewPort)
            GameViewPort->place(C.x, C.y, C.z);
    };
    auto lookAt = [&](const OMedia3DVector& at) { LookAt(C, at); };
    // After a crash the camera closes in horizontally by 30 percent of the gap per second and
    // keeps its height: a gap of 100 with dt 0.1 shrinks by 3. The return skips the mirror as
    // well.
    if (Crashed && !CameraLocked) {
        C.x += (P.x - C.x) * dt * 0.3f;
        C.z += (P.z - C.z) * dt * 0.3f;
        place();
        if (hidden())
            ShowWithWheels();
        lookAt(P);
        return;
    }
    switch (CameraMode) {
    case 1: {
        const OMedia3DVector T = LocalToWorldPoint(-30.0f, 0, -200.0f) + OMedia3DVector(0, 50.0f, 0);
        const OMedia3DVector D = T - C;
        const float L = D.quick_magnitude();
        // The follow rate grows with distance, so a camera left far behind catches up faster. At a
        // distance of 500 with dt 0.02 it moves 500 * 0.02 * 2.8 = 28 units.
        C += D * (dt * (L > 400.0f ? 2.8f : L > 200.0f ? 1.7f : 1.0f));
        place();
        break;
    }
    // The camera stays where it is and only turns to look, through the default case of the second
    // switch.
    case 2: break;
    case 8: C = LocalToWorldPoint(0, 75.0f, 300.0f); place(); break;
    default: {
        // The other placements are the vehicle's; its look and mirror are replaced below.
        OMediaViewPort* mirror = MirrorViewport;
        // The mirror pointer is hidden during the base call so that the base cannot move the
        // mirror, and it is restored straight afterwards.
        MirrorViewport = nullptr;
        C3DVehicle::UpdateChaseCamera(dt);
        MirrorViewport = mirror;
        // Read back because the base may have moved the viewport; the look direction below starts
        // from C.
        C = GameViewPort ? OMedia3DVector(GameViewPort->x, GameViewPort->y, GameViewPort->z, 1) : C;
        break;
    }
    }
    if (MirrorViewport) {
        const OMedia3DVector m = LocalToWorld(0, 125.0f, -30.0f);
        MirrorViewport->place(m.x, m.y, m.z);
        MirrorViewport->set_angles(0, angley + kHalfTurn, 0);
    }
    if (!GameViewPort)
        return;
    switch (CameraMode) {
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12: GameViewPort->set_angles(anglex, angley, anglez); break;
    // This camera stands 300 ahead of the car, so half a turn is added to the heading to make it
    // face back.
    case 8: GameViewPort->set_angles(0, angley + kHalfTurn, 0); break;
    case 20: GameViewPort->set_angles(kLookDown, angley, 0); break;
    // Aims at a point 50 up and 100 ahead in the car's own axes, so the view leads the car
    // slightly.
    default: lookAt(LocalToWorld(0, 50.0f, 100.0f)); break;
    }
}

// ---- the scooter

C3DJeep::C3DJeep()
{
    SetTypeName("C3DJeep");
    DebugLog("C3DJeep()");
    BaseSpeed = 0.0f;
    // Runs before the settings below, so those have the last word over anything the initialisation
    // sets.
    C3DJeep::InitObject();
    Driver = nullptr;
    SetObjectID(kJeepCode);
    SetDesignRadius(150.0f);
    SetDesignLevelBound(true);
    SetDesignBouncesOffWalls(false);
    CrashOnImpact = 0;  // the scooter never crashes
    SetSavedInLevel(false);
    BaseSpeed = 0.0f;
    CameraMode = 1;
}

void C3DJeep::InitObject()
{
    DebugLog("InitObject()");
    C3DVehicle::InitObject();
    // Without a running level there is no game to hold the database.
    if (CurrentGame)
        CurrentGame->InitVehicleDatabase(kVehicleDatabase);
    // The database has to be open by now. Without a game the shape is null, which is why the
    // lighting change below is guarded.
    SetShape(vehicleShape(0));
    SetDesignFloat6(5515.0f);
    if (OMedia3DShape* shape = get_shape())
        MakeShapeUnLit(shape);
    InitPhysics();
}

void C3DJeep::InitPhysics()
{
    // Once the flag is set, further calls do nothing, so the setup is not repeated.
    if (!PhysicsInitialised)
        C3DVehicle::InitPhysics();
}

void C3DJeep::MakeReady()
{
    show();
    for (C3DWheel* w : Wheels)
        if (w && w->hidden())
            w->show();
}

void C3DJeep::Rest()
{
    Driver = nullptr;
    StopEngine();
    // The engine loop starts again only once scooter mode switches the design collision back on.
    SetDesignCollisionEnabled(false);
    DeleteViewport();
    SetFloat8(0.0f);
}

void C3DJeep::Update(float dt)
{
    if (!IsGameRunning())
        return;
    C3DCar::Update(dt);
    if (!Driver) {
        // Without a driver the motion values are zeroed after every car step, so nothing left from
        // the last ride builds up again.
        StepStartSpeed = 0.0f;
        RotateRate = 10.0f;
        SteerAngle = 0.0f;
        YawRate = 0.0f;
        SetFloat8(0.0f);
        ShownSpeed = 0.0f;
        return;
    }
    if (auto* rider = dynamic_cast<CVehicleRider*>(Driver))
        rider->RiderMenu(dt);
    if (SecondaryButtonDown || KeyDown[kVkNumpad0] || KeyDown[kVkInsert]) {
        // The latch is set only by an actual jump, so holding the button gives one jump, not one
        // per landing. A button pressed in the air and kept down still jumps on touching the
        // ground.
        if (!JumpLatch && GetOnGround()) {
            CGameObject::SetImpulse(0, 700.0f, 0);
            JumpLatch = 1;
        }
    } else {
        JumpLatch = 0;
    }
    if (!Driver)
        return;  // the menu may have ended the ride
    carryDriver(Driver, GetPosition(), GetRotation());
    RiderAnimTimer += dt;
    // The animation is chosen again only after more than 0.3 s: with dt 0.25 that is on every
    // second update. This keeps the sequence from being set every frame.
    if (RiderAnimTimer > 0.3f) {
        if (auto* animated = dynamic_cast<C3DAnimated*>(Driver))
            animated->SetSequence(GetFloat8() >= 10.0f ? "SCOOT" : "SCOOTSTOP", 1);
        RiderAnimTimer = 0.0f;
    }
}

void C3DJeep::UpdateCamera(float dt)
{
    if (IsPopupOpen() || !IsGameRunning() || MenuOpen)
        return;
    if (PrimaryButtonDown)
        KeyLatch = 1;  // the click is no fire press elsewhere
    C3DVehicle::UpdateCamera(dt);
}

float C3DJeep::SpeedAgainstWall(float speed, float slow) const
{
    if (KeyDown[kVkUp] || PrimaryButtonDown)
        return std::max(230.0f, speed - slow);
    return speed;
}

void C3DJeep::ReturnControl()
{
    Driver = nullptr;
    // The player is looked up by tag because Driver has just been cleared. The two casts are
    // independent, so an object with only one of these parts still gets that step.
    if (CGameObject* player = FindObjectByTag("TOB1")) {
        if (auto* t = dynamic_cast<CTaskObject*>(player))
            t->ReturnControl();
        if (auto* rider = dynamic_cast<CVehicleRider*>(player))
            rider->LatchRiderFire();
    }
    DeleteViewport();
    KeyLatch = 1;
}

void C3DJeep::Pause()
{
    // The channel number is kept, unlike in StopEngine, because Resume uses it to tell that an
    // engine was running.
    if (EngineChannel >= 0)
        StopChannel(EngineChannel, false);
}

void C3DJeep::Resume()
{
    // The new loop may land on another channel, so the number is stored again; a result of -1
    // leaves the restart to Update.
    if (EngineChannel >= 0)
        EngineChannel = PlaySound3D(this, -1, kEngineSound, true);
}

// ---- the tank

C3DTank::C3DTank()
{
    SetTypeName("C3DTank");
    DebugLog("C3DTank()");
    C3DTank::InitObject();
    Driver = nullptr;
    SetObjectID(kTankCode);
    SetDesignRadius(150.0f);
    CameraMode = 1;
}

void C3DTank::InitObject()
{
    DebugLog("InitObject()");
    C3DVehicle::InitObject();
    // A tank placed before any scooter would otherwise find no shapes at all.
    if (CurrentGame && !CurrentGame->Vehicles.database)
        CurrentGame->InitVehicleDatabase(kVehicleDatabase);
    SetShape(vehicleShape(3));
    // The front wheels sit at z 159 and the rear ones at z -130, all 80 to the side and 14 up,
    // using shape 1.
    SetupCar4(159.0f, -130.0f, 80.0f, 80.0f, 14.0f, 1, 1);
    SetDesignFloat6(515.0f);
    InitPhysics();
}

void C3DTank::Update(float dt)
{
    C3DCar::Update(dt);
    if (!Driver)
        return;
    // He rides only while he drives it; control taken elsewhere lets him go.
    if (CameraTarget != this) {
        // Collision with the driver has to be restored while the pointer is still held, as the
        // next line drops it.
        EnableCollisionWith(Driver);
        Driver = nullptr;
        return;
    }
    // The driver is carried 100 units above the tank's position, after the car step has updated
    // it.
    carryDriver(Driver, GetPosition() + OMedia3DVector(0, 100.0f, 0), GetRotation());
}

void C3DTank::UpdateCamera(float dt)
{
    if (IsPopupOpen() || !IsGameRunning() || MenuOpen)
        return;
    if (Driver && IsBackspaceHit()) {
        // Returns straight after, since the viewport has been deleted and the base camera step
        // should not run for a finished ride.
        ReturnControl();
        return;
    }
    C3DVehicle::UpdateCamera(dt);
}

void C3DTank::ReturnControl()
{
    // A copy is kept because Driver is cleared first: Update then no longer carries him, and the
    // steps below can still move him.
    CGameObject* driver = Driver;
    Driver = nullptr;
    DeleteViewport();
    SetFloat8(0.0f);
    KeyLatch = 1;
    if (!driver)
        return;
    // He is set down on the negative x side, clear of the tank: a radius of 150 puts him 300 units
    // from its centre.
    const OMedia3DVector beside = LocalToWorld(-(GetRadius() + 150.0f), 40.0f, 0);
    driver->SetPosition(beside.x, beside.y, beside.z);
    driver->SetVelocity(0, 0, 0);
    // Collision returns only after he has been moved aside and stopped, so the two do not collide
    // while he still stands on the tank.
    EnableCollisionWith(driver);
    if (auto* animated = dynamic_cast<C3DAnimated*>(driver))
        animated->SetSequence("RUN", 1);
    if (CurrentGame)
        CurrentGame->SetCameraTarget(driver);
    if (auto* rider = dynamic_cast<CVehicleRider*>(driver))
        rider->LatchRiderFire();
}
