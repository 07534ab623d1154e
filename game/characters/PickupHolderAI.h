// An AI that may stand for one entry of the collected-pickup table: it draws its number from the
// level game's pickup counter at post-load, like the pickups, and once its entry is taken it is
// no longer shown, on this load and every later one.
#pragma once
#include <cstdint>

#include "game/characters/AI.h"

class C3DPickupHolderAI : public C3DAI {
public:
    C3DPickupHolderAI();
    ~C3DPickupHolderAI() override;

    /// The AI's properties, then, only when it carries a pickup, "PickupIndex" and "PIC_NUMBER".
    void InitObject() override;
    /// The AI's post-load; a carrier takes a new PickupIndex and is shown only while not taken.
    void PostLoad() override;
    /// The level check; a carrier that follows a task and is taken is hidden.
    void SetTaskState(int32_t value) override;

    /// Its entry is taken. An index the table cannot hold is never taken.
    bool IsCollected() const;
    /// Marks its entry taken (1); an index the table cannot hold stores nothing.
    void MarkCollected();

    // ---- fields
    int32_t PickupIndex = 0;  // entry of the collected-pickup table; replaced at every post-load
    int32_t PIC_NUMBER = -1;  // inventory item given when collected; -1 none
    uint8_t CarriesPickup = 0;
};
