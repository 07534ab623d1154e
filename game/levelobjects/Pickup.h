// The base of every collectible that stays collected: a number, PickupIndex, that is the same on
// every load of its level (drawn from the level game's counter in file order at post-load), the
// collected state kept in PickupCollectedTable by that number, the inventory item collecting it
// counts, and visibility by the task value it follows.
#pragma once
#include <cstdint>

#include "game/levelobjects/TriggerType.h"

/// The next pickup number of the current level game: band start + 1, + 2, ... in the order the
/// level's objects are post-loaded; the counter starts again with every level load or reset.
/// Pickups and the enemies that hold pickups draw from it. -1 without a level game.
int32_t NextPickupIndex();

/// The inventory items (pickup kinds) a pickup can count: 0..28; -1 counts none.
inline constexpr int32_t kPickupKinds = 29;
inline bool IsInventoryItem(int32_t item) { return item >= 0 && item < kPickupKinds; }

class CPickup : public C3DTriggerType {
public:
    CPickup();
    ~CPickup() override;

    // ---- game operations
    /// The trigger type's properties, then "PickupIndex", "PIC_NUMBER", "RequiredLevel",
    /// "ExactLevel".
    void InitObject() override;
    /// The sprite's post-load, a new PickupIndex, then shown unless the table says collected.
    void PostLoad() override;
    /// Stores the state; then, while not collected and following a task, shown or hidden by
    /// ExactLevel, else by RequiredLevel (the value read from the task list).
    void SetTaskState(int32_t value) override;
    /// Sets its own task to its current value, so every follower hears it again.
    void RestoreState() override;
    void EditorUpdate(float dt) override;  ///< the trigger type's, then shown

    // ---- visible state: the element, run-time flag 1 (nearest-object searches) and collision
    void ShowPickup();
    void HidePickup();
    /// The table entry of this pickup is not 0, or, for an index outside the table, it was
    /// taken since this load.
    bool IsCollected() const;

    // ---- properties (design values, edited and stored in level files)
    int32_t PickupIndex = 0;     // recomputed at every post-load
    int32_t PIC_NUMBER = -1;     // inventory item counted; -1 none
    int32_t RequiredLevel = 0;   // shown while the task value is at least this; -1 no rule
    int32_t ExactLevel = -1;     // shown only at this task value; -1 no rule (wins)

    // ---- run time
    uint8_t TakenOutsideTable = 0;  // an index the table cannot hold was taken; until the next load
};
