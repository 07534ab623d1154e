// What the task files read and write of the modules that own the saved values: the running
// level's code, the player's meters, the HUD's hint, pickup counts and menu item states, and the
// player's level travel. The defaults are the HUD's and the player's own values; tests install
// their own.
#pragma once
#include <cstdint>

inline constexpr int32_t kHudMenus = 7;
inline constexpr int32_t kHudMenuItems = 29;
inline constexpr int32_t kPickupKinds = 29;
inline constexpr float kMaxEnergy = 100.0f;  ///< the energy meter runs from 0 to this

class CTaskFileServices {
public:
    virtual ~CTaskFileServices() = default;

    /// The running level's four-character type code; 0 when no level runs.
    virtual int32_t LevelCode();

    // ---- the player's meters and counters
    virtual float Energy();
    virtual void SetEnergy(float energy);
    virtual int16_t RedCellCount();
    virtual void SetRedCellCount(int16_t count);
    virtual int32_t Score();
    virtual void SetScore(int32_t score);

    // ---- the HUD: hint on show, pickup counts by kind (0..28), menu item states
    virtual int32_t CurrentHint();
    virtual void SetCurrentHint(int32_t hint);
    /// Count of pickup kind `kind`; 0 for a kind outside 0..28.
    virtual int32_t PickupCount(int32_t kind);
    /// A kind outside 0..28 is ignored.
    virtual void SetPickupCount(int32_t kind, int32_t count);
    /// State of an item (0 hidden, 1..3 available, 4 greyed); 0 outside menus 0..6, items 0..28.
    virtual int16_t GetItemState(int32_t menu, int32_t item);
    virtual void ActivateItem(int32_t menu, int32_t item, int16_t state);
    virtual void DeactivateItem(int32_t menu, int32_t item);

    /// The player's level travel: only requests the change, the shell swaps at its next tick.
    virtual void PlayerLoadLevel(const char* level, const char* startPoint, const char* returnLevel,
                                 const char* returnStartPoint);

};

/// The services in use: the defaults unless a test installed others.
CTaskFileServices& TaskFileServices();
/// nullptr restores the defaults. The caller keeps ownership.
void SetTaskFileServices(CTaskFileServices* services);
