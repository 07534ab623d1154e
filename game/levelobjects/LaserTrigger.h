// A visible laser beam across a way: the controlled object walking through it hides the beam
// while it stands in it, tints the level's terrain red for ten seconds with an alarm, and
// switches the object named by Next. Jumping over a level beam does not break it.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

inline constexpr int32_t kLaserTriggerCode = omt_FourCCFrom("3LAS");
inline constexpr int32_t kLaserAlarmSound = 56;
inline constexpr float kLaserAlarmSeconds = 10.0f;

class C3DLaserTrigger : public C3DAnimated {
public:
    C3DLaserTrigger();
    ~C3DLaserTrigger() override;

    /// The animated object's, then "ItemActive", "Next", "Toggle"; the beam is shape 1 of
    /// "objectslevel5a.omt", unlit.
    void InitObject() override;
    /// Task-object reset, intangible and still again; active as ItemActive says, shown when active.
    void ResetObject() override;
    void Touched(CGameObject* other) override;
    void UnTouch(CGameObject* other) override;  ///< an active beam shows again
    void Update(float dt) override;             ///< the alarm runs down and the tint goes
    void NextState(int32_t value) override;     ///< 0 off, 1 on, other values toggle

    // ---- properties (design values, edited and stored in level files)
    int32_t ItemActive = 1;
    char Next[kTextFieldSize];
    int32_t Toggle = -1;

    // ---- run time
    int32_t Active = 1;
    float AlarmTimer = 0.0f;  // s

private:
    void ShowActive();
};
