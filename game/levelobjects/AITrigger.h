// The AI trigger, the level script's director: when the right object touches it or a chain starts
// it, it works on one target (shows or hides it, moves it to a marker, starts an animation, sets
// an AI character's state, speed, patrol point and heading, drops a stalactite), flips its
// ToggleObject, moves the story on through the story table keyed by its own name, and hands on.
#pragma once
#include <cstdint>

#include "game/levelobjects/TriggerType.h"

inline constexpr int32_t kAITriggerCode = omt_FourCCFrom("3AIT");

/// A stalactite as an AI trigger drops it; the stalactite's class implements it.
class CChainDroppable {
public:
    virtual ~CChainDroppable() = default;
    virtual void Drop() = 0;
};

// ---- the story table: rows keyed by the trigger's name, tested in order
enum class EAIStoryTest : uint8_t {
    TaskIs,            ///< the row's task equals one of the row's values
    TaskIsWithPlayer,  ///< the same, and the player exists
    Always,
    PlayerExists,
    EnergyBelow,       ///< Energy below the row's first value
};
enum class EAIStoryOp : uint8_t {
    End,
    SetTask,        ///< the row's task := a
    ActivateItem,   ///< ActivateItem (a = menu, b = item, 1)
    CollectPickup,  ///< CollectPickup (a)
    OpenPopup,      ///< OpenPopup (a)
    LeaveGadget,
    SelectGadget,   ///< SelectGadget (a)
    SetEnergy,      ///< Energy := a
    BonusScreen,    ///< the in-game menu starts its bonus screen
};
struct SAIStoryStep {
    EAIStoryOp Op = EAIStoryOp::End;
    int32_t A = 0, B = 0;
};
struct SAIStoryRow {
    const char* Name;
    EAIStoryTest Test;
    const char* Task;     ///< the task tested and set ("SCENE" mostly)
    int32_t When[2];      ///< values that pass TaskIs (the second -1 when there is one)
    SAIStoryStep Steps[3];  ///< in order, up to the first End
};
extern const SAIStoryRow kAIStoryTable[];
extern const int kAIStoryRowCount;

class C3DAITrigger : public C3DTriggerType {
public:
    C3DAITrigger();
    ~C3DAITrigger() override;

    // ---- the AI trigger's operations, after the base's
    /// Acceptance, count, control, the work on the target, toggle, story, hand-on.
    virtual void CallTrigger(CGameObject* activator);
    /// The state-selected next link, or null.
    virtual CGameObject* GetActivatedObject();
    /// The story table's rows for this trigger's name.
    virtual void UpdateStory();

    // ---- game-object operations
    void InitObject() override;
    /// Collision follows TouchActivated; the fire count goes back to 0.
    void ResetObject() override;
    void Touched(CGameObject* other) override;
    /// A start by name: CallTrigger with no activator.
    void Activate(CGameObject* by) override;
    void SetTaskState(int32_t state) override;

    // ---- fields (properties, in registration order)
    // "Radius" is the design radius itself
    char ActivateBy[kTextFieldSize];      // "TOB1"; "none": any activator
    char IsAName[kTextFieldSize];         // property "IsA": an activator of this class is the target
    char ActivateByAnim[kTextFieldSize];
    SActivatePairs Pairs;
    char AITarget[kTextFieldSize];
    char AIAnim[kTextFieldSize];
    int32_t AIState = 2;
    int32_t AISpeed = -1;
    char AIPatrol[kTextFieldSize];
    char AINewPos[kTextFieldSize];
    float AINewRotY = -1.0f;
    int32_t AIHideObj = -1;
    char PlayerControlled[kTextFieldSize];  // only "NULL" acts
    int32_t TimesToTrigger = -1;
    int32_t TouchActivated = 0;

    // ---- run time
    int32_t FireCount = 0;

private:
    void WorkOnTarget(CGameObject* target);
};
