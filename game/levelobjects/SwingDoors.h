// Swinging doors: a quarter turn about the vertical axis and back, with a squeak. The swing door
// opens to Tobin's touch and to any request; the school door opens only where the story lets it.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

inline constexpr int32_t kSwingDoorCode = omt_FourCCFrom("3SWN");
inline constexpr int32_t kSchoolDoorCode = omt_FourCCFrom("3SCD");

inline constexpr float kSchoolDoorSwingTime = 1.8f;  // s
inline constexpr float kSchoolDoorSwingSpeed = 50.0f;  // degrees a second

/// The swing the two have in common; the animation does not advance.
class C3DSwingingDoor : public C3DAnimated {
public:
    C3DSwingingDoor();
    ~C3DSwingingDoor() override;

    void Update(float dt) override;
    void PostLoad() override;  ///< its look from ASEFile and PNGFile

    /// Starts the next swing unless one is under way.
    void StartSwing();

    char ASEFile[kTextFieldSize];
    char PNGFile[kTextFieldSize];

    // ---- run time
    uint8_t Swinging = 0;
    uint8_t SwungOpen = 0;  // the way the next swing goes
    float SwingTimer = 0.0f;

protected:
    virtual float SwingTime() const = 0;   ///< s a swing takes
    virtual float SwingSpeed() const = 0;  ///< degrees a second
};

class C3DSwingDoor : public C3DSwingingDoor {
public:
    C3DSwingDoor();
    ~C3DSwingDoor() override;

    /// The animated object's, "ASEFile", "PNGFile", "TimeToOpen", "OpenSpeed", "TouchActivated".
    void InitObject() override;
    void Touched(CGameObject* other) override;  ///< Tobin, while TouchActivated
    void NextState(int32_t value) override;     ///< every value swings it
    void PostLoad() override;

    float TimeToOpen = 1.8f;  // s
    float OpenSpeed = 50.0f;  // degrees a second
    int32_t TouchActivated = 1;

protected:
    float SwingTime() const override { return TimeToOpen; }
    float SwingSpeed() const override { return OpenSpeed; }
};

class C3DSchoolDoor : public C3DSwingingDoor {
public:
    C3DSchoolDoor();
    ~C3DSchoolDoor() override;

    void InitObject() override;                 ///< the animated object's, "ASEFile", "PNGFile"
    void Touched(CGameObject* other) override;  ///< Tobin, at the story's steps

protected:
    float SwingTime() const override { return kSchoolDoorSwingTime; }
    float SwingSpeed() const override { return kSchoolDoorSwingSpeed; }
};
