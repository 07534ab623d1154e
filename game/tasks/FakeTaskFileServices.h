// Test stand-in for the HUD and the player as the task files see them: plain values the test
// sets and reads, every call recorded in order. Installed for its lifetime.
#pragma once
#include <string>
#include <vector>

#include "game/tasks/TaskFileServices.h"

// Stands in for the game behind the task-file code by registering itself on construction, so that
// reading and writing a task file touches plain members. A test fills the members before a save
// and inspects them after a load. Setters also append their name to one shared list, which lets a
// test check the order of calls; getters leave no trace there.
class CFakeTaskFileServices : public CTaskFileServices {
public:
    CFakeTaskFileServices() { SetTaskFileServices(this); }
    // Hands over null and not whatever was installed before, so two fakes must not overlap in
    // lifetime.
    ~CFakeTaskFileServices() override { SetTaskFileServices(nullptr); }

    int32_t LevelCode() override { return levelCode; }
    float Energy() override { return energy; }
    void SetEnergy(float v) override { energy = v; calls.push_back("SetEnergy"); }
    int16_t RedCellCount() override { return redCells; }
    void SetRedCellCount(int16_t v) override { redCells = v; calls.push_back("SetRedCellCount"); }
    int32_t Score() override { return score; }
    void SetScore(int32_t v) override { score = v; calls.push_back("SetScore"); }
    int32_t CurrentHint() override { return hint; }
    void SetCurrentHint(int32_t v) override { hint = v; calls.push_back("SetCurrentHint"); }
    int32_t PickupCount(int32_t kind) override { return Valid(kind, 0) ? counts[kind] : 0; }
    // Recorded before the range check, so a call with a bad kind still shows in the list although
    // no count changes.
    void SetPickupCount(int32_t kind, int32_t v) override
    {
        calls.push_back("SetPickupCount");
        if (Valid(kind, 0))
            counts[kind] = v;
    }
    int16_t GetItemState(int32_t menu, int32_t item) override { return Valid(item, menu) ? states[menu][item] : 0; }
    void ActivateItem(int32_t menu, int32_t item, int16_t state) override
    {
        calls.push_back("ActivateItem");
        if (Valid(item, menu))
            states[menu][item] = state;
    }
    void DeactivateItem(int32_t menu, int32_t item) override
    {
        calls.push_back("DeactivateItem");
        if (Valid(item, menu))
            states[menu][item] = 0;
    }
    // Copies the four texts into strings, so they stay valid after the caller's buffers change.
    // None of them may be null.
    void PlayerLoadLevel(const char* level, const char* start, const char* returnLevel, const char* returnStart) override
    {
        travels.push_back({level, start, returnLevel, returnStart});
        calls.push_back("PlayerLoadLevel");
    }

    struct Travel {
        std::string level, start, returnLevel, returnStart;
        bool operator==(const Travel&) const = default;
    };

    int32_t levelCode = 0;
    float energy = 0;
    int16_t redCells = 0;
    int32_t score = 0;
    int32_t hint = 0;
    int32_t counts[kPickupKinds] = {};
    int16_t states[kHudMenus][kHudMenuItems] = {};
    std::vector<Travel> travels;
    std::vector<std::string> calls;  // every setter, in order

private:
    // Takes the item first and the menu second, the reverse of the order in the item methods.
    static bool Valid(int32_t item, int32_t menu)
    {
        return menu >= 0 && menu < kHudMenus && item >= 0 && item < kHudMenuItems;
    }
};
