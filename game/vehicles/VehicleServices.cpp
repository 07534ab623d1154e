/*
 * Reaches the vehicles through plain game object pointers: each function casts to the class it
 * needs and leaves quietly when the cast fails, which covers null too.
 */
#include "game/vehicles/VehicleServices.h"

#include "game/vehicles/Car.h"
#include "game/vehicles/Sub.h"

void SetUpMadeScooter(CGameObject* scooter)
{
    auto* jeep = dynamic_cast<C3DJeep*>(scooter);
    if (!jeep)
        return;
    jeep->SetupCar4(73.0f, -30.0f, 3.0f, 3.0f, 1.0f, 1, 1);
    jeep->HideWithWheels();
}

void ReadyScooter(CGameObject* scooter, bool ready)
{
    auto* jeep = dynamic_cast<C3DJeep*>(scooter);
    if (!jeep)
        return;
    if (ready)
        jeep->MakeReady();
    else
        jeep->Rest();
}

void BoardVehicle(CGameObject* vehicle, CGameObject* player)
{
    // Checked first, as the sub is no car. A null player is accepted here and empties the seat,
    // whereas a car ignores it.
    if (auto* sub = dynamic_cast<C3DSub*>(vehicle)) {
        sub->Pilot = player;
        return;
    }
    auto* car = dynamic_cast<C3DCar*>(vehicle);
    if (!car || !player)
        return;
    car->Driver = player;
    if (dynamic_cast<C3DTank*>(car))
        car->DisableCollisionWith(player);  // carried inside it
}
