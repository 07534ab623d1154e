// The push button, the two-state switch and the coloured floor button: animated props the player
// presses by walking into them (or hits with a thrown baseball) to switch other objects by name.
// Each glows with the HUD's pulse while it is the one to press.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

class C3DCorona;
class C3DLightCone;

inline constexpr int32_t kButtonCode = omt_FourCCFrom("3BUT");
inline constexpr int32_t kSwitchCode = omt_FourCCFrom("3SWI");
inline constexpr int32_t kSteamVentCode = omt_FourCCFrom("3STE");

inline constexpr float kButtonPressLock = 4.0f;  // s a pressed button ignores presses
inline constexpr int32_t kReactorPoints = 1000;
inline constexpr int32_t kSwitchPoints = 25;
inline constexpr int32_t kFloorButtonPoints = 50;
inline constexpr int32_t kSwitchSound = 117;
inline constexpr int32_t kFanOffSound = 41;
inline constexpr int32_t kFanOnSound = 32;
inline constexpr float kSwitchCoronaHeight = 210.0f;

/// A press: the controlled object, or a thrown baseball, touching the prop; none while nobody
/// has control.
bool IsPress(const CGameObject* other);

/// Push button: a press switches the object named ActivateButton and can hand availability to a
/// partner button; it locks for 4 s and then returns to its design state.
class C3DButton : public C3DAnimated {
public:
    C3DButton();
    ~C3DButton() override;

    void InitObject() override;  ///< the animated properties, then its own; loads its look
    void ResetObject() override;
    void Touched(CGameObject* other) override;
    void Update(float dt) override;
    void ApplyProperties() override;

    /// A partner's press hands availability on: it comes up, ready to be pressed.
    void MakeAvailable();
    bool IsUp() const { return IsSequence("UP"); }

    // ---- properties
    float Red = 1.0f, Green = 0.1f, Blue = 0.1f;
    int32_t ButtonAvailable = 0;
    int32_t NASound = -1;  // stored only
    int32_t AvailSound = -1;
    char ActivateButton[kTextFieldSize];  // "none"
    int32_t NewTaskState = 0;             // stored only
    int32_t Toggle = -1;
    char DownAse[kTextFieldSize];
    char UpAse[kTextFieldSize];
    char UpDownPng[kTextFieldSize];

    // ---- run time
    int32_t Available = 0;
    float PressLock = 0.0f;  // s left
    OMediaFARGBColor Colour{1, 1, 1, 1};  // the material colour
};

/// Two-state switch with a corona above it: it turns the object named SwitchObject (a door, a
/// fan) on and off; switched off it hides with its corona.
class C3DSwitch : public C3DAnimated {
public:
    C3DSwitch();
    ~C3DSwitch() override;

    void InitObject() override;  ///< the animated properties, then "MyState", "SwitchObject", "Toggle"
    void ResetObject() override;
    void Touched(CGameObject* other) override;
    void Update(float dt) override;
    void NextState(int32_t value) override;

    void ForgetObject(CGameObject* gone);

    // ---- properties (MyState is the base's field)
    char SwitchObject[kTextFieldSize];  // "none"
    int32_t Toggle = -1;

    // ---- run time
    C3DCorona* Corona = nullptr;
    float Clock = 0.0f;
    OMediaFARGBColor Colour{1, 1, 1, 1};  // the material colour
};

/// Coloured floor button of a sequence: pressing the lit one enables the button named
/// NextButton, or sends NextState (0) to any other object the last one names.
class C3DSteamVent : public C3DAnimated {
public:
    C3DSteamVent();
    ~C3DSteamVent() override;

    void InitObject() override;  ///< the animated properties, then its own; loads its look
    void Touched(CGameObject* other) override;
    void Update(float dt) override;
    void ApplyProperties() override;
    void PostLoad() override;

    // ---- its own operation
    virtual void Enable();

    bool IsUp() const { return IsSequence("UP"); }
    void ForgetObject(CGameObject* gone);

    // ---- properties
    float Red = 1.0f, Green = 0.1f, Blue = 0.1f;
    int32_t ButtonAvailable = 0;  // the run-time state too
    int32_t NASound = -1;
    int32_t AvailSound = -1;
    char NextButton[kTextFieldSize];  // "none"

    // ---- run time
    C3DLightCone* Cone = nullptr;
    OMediaFARGBColor Colour{1, 1, 1, 1};  // the material colour
};
