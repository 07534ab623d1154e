// What the player character asks of the vehicles he boards. Each function takes the object the
// player holds and does nothing when it is not a vehicle of the right kind.
#pragma once

class CGameObject;

/// The scooter the player made because a level has none: set up on four wheels and hidden until
/// scooter mode makes it ready.
void SetUpMadeScooter(CGameObject* scooter);
/// Made ready (shown) or put to rest (no driver, engine off, collision off).
void ReadyScooter(CGameObject* scooter, bool ready);
/// The player becomes the vehicle's driver.
void BoardVehicle(CGameObject* vehicle, CGameObject* player);
