/*
 * Sets up a wheel as a passive object that its vehicle positions, with ground, collision and
 * physics behaviour switched off, and has it report its own deletion to that vehicle.
 */
#include "game/vehicles/Wheel.h"

#include "game/engine/Loaders.h"
#include "game/levels/GameType.h"
#include "game/vehicles/Vehicle.h"

C3DWheel::C3DWheel()
{
    SetTypeName("C3DWheel");
    C3DWheel::InitObject();
    SetDesignFlag3(false);
    SetDesignAlignToGround(false);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetDesignPhysicsActive(false);
    SetDesignFloat2(0.0f);
    SetDesignGroundOffsetFactor(1.0f);
    SetSavedInLevel(false);
}

C3DWheel::~C3DWheel()
{
    // A level change may delete a wheel before its vehicle.
    if (Owner)
        Owner->ForgetWheel(this);
}

// Without a current game or a vehicle database the shape is set to null.
void C3DWheel::SetWheelShape(int32_t id)
{
    OMediaDataBase* db = CurrentGame ? CurrentGame->Vehicles.database : nullptr;
    SetShape(db ? Load3DShape(db, id) : nullptr);
}

void C3DWheel::InitObject()
{
    C3DObject::InitObject();
    SetObjectID(kWheelCode);
    SetSavedInLevel(false);
}

// The early return keeps a repeated call from clearing the two rotation settings again.
void C3DWheel::InitPhysics()
{
    if (PhysicsInitialised)
        return;
    C3DObject::InitPhysics();
    RotateToDest = 0;
    RotationAllowed = 0;
}
