// What a vehicle asks of the player riding it: his in-game menu keeps running while he rides, and
// his fire press is latched when he gets control back.
#pragma once

class CVehicleRider {
public:
    virtual ~CVehicleRider() = default;
    virtual void RiderMenu(float dt) = 0;
    virtual void LatchRiderFire() = 0;
};
