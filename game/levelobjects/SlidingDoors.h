// Sliding doors: the up-down door, the alien door, and the big alien door and the gate built on
// it. Each rises OpenAmount over DoorSpeed seconds (a travel time), rests open OpenTime seconds and
// comes down by itself; every change of state starts the object named by Next.
#pragma once
#include <cstdint>

#include "game/levelobjects/PickupServices.h"
#include "game/levelobjects/SlidingTravel.h"
#include "game/objects/3DAnimated.h"

inline constexpr int32_t kDoorUpDownCode = omt_FourCCFrom("3DUD");
inline constexpr int32_t kZorDoorCode = omt_FourCCFrom("3DOR");
inline constexpr int32_t kZorBigdoorCode = omt_FourCCFrom("3BIG");
inline constexpr int32_t kGate1Code = omt_FourCCFrom("3GAT");

inline constexpr int32_t kDoorEndSound = 58;
inline constexpr int32_t kDoorLoopSound = 59;
inline constexpr int32_t kGateOpenSound = 150;    // a closed gate is asked, once unlocked
inline constexpr int32_t kGateLockedSound = 152;  // the story has not reached the gate yet
inline constexpr int32_t kGateUnlockScene = 330;
inline constexpr float kBigdoorOpenAmount = 2000.0f;
inline constexpr float kGateOpenAmount = 500.0f;

/// Only the alien family opens doors by contact (an alien's rocket is no alien).
bool IsAlien(CGameObject* other);

/// What the sliding doors have in common: the travel, its sounds and the Next start.
class C3DSlidingDoor : public C3DAnimated {
public:
    C3DSlidingDoor();
    ~C3DSlidingDoor() override;

    void ResetObject() override;  ///< the task-aware reset; an open one stands OpenAmount up
    void Update(float dt) override;
    /// 0 opens, 1 closes, others toggle; a request for what it has or is moving to does nothing.
    void NextState(int32_t value) override;
    void Resume() override;  ///< a move under way loops again after the menu stopped the sound

    // ---- properties (design values, edited and stored in level files)
    int32_t ItemClosed = 1;
    char Next[kTextFieldSize];
    float DoorSpeed = 5.0f;  // s one move takes
    float OpenTime = 3.0f;   // s open at rest before it closes
    float OpenAmount = 500.0f;

    // ---- run time
    SSlidingTravel Travel;
    SOwnedChannel Loop;

protected:
    /// Starts the object Next names; the up-down door also starts multi-shot cut-scenes.
    virtual void StartNext(CGameObject* next);
    void AddTravelProperties();  ///< "ItemClosed", "Next", "DoorSpeed", "OpenTime"

private:
    void Place();
    void EndTravel();
};

class C3DDoorUpDown : public C3DSlidingDoor {
public:
    C3DDoorUpDown();
    ~C3DDoorUpDown() override;

    /// The animated object's, the travel's, "OpenAmount", "ASEFile", "PNGFile", "TouchActivated".
    void InitObject() override;
    void Touched(CGameObject* other) override;  ///< an alien; Tobin while it rests
    void PostLoad() override;                   ///< its look from ASEFile and PNGFile

    char ASEFile[kTextFieldSize];
    char PNGFile[kTextFieldSize];
    int32_t TouchActivated = 1;

protected:
    void StartNext(CGameObject* next) override;
};

class C3DZorDoor : public C3DSlidingDoor {
public:
    C3DZorDoor();
    ~C3DZorDoor() override;

    /// The animated object's, the travel's, "OpenAmount", "OmtDatabase", "OmtIndex".
    void InitObject() override;
    void Touched(CGameObject* other) override;  ///< only an alien opens it
    void PostLoad() override;                   ///< its shape: OmtIndex of OmtDatabase

    char OmtDatabase[kTextFieldSize];
    int32_t OmtIndex = 0;

protected:
    /// The shape of its database; the classes built on it keep shapes of their own.
    virtual void LoadShape();
};

class C3DZorBigdoor : public C3DZorDoor {
public:
    C3DZorBigdoor();
    ~C3DZorBigdoor() override;

    void InitObject() override;  ///< the animated object's, the travel's; shape 3 of "objectslevel5a.omt"

protected:
    void LoadShape() override;
};

class C3DGate1 : public C3DZorDoor {
public:
    C3DGate1();
    ~C3DGate1() override;

    void InitObject() override;  ///< the animated object's, the travel's; shape 1 of "objects.omt"
    /// Locked (sound 152) below SCENE 330; then 150 when closed, and the alien door's.
    void NextState(int32_t value) override;

protected:
    void LoadShape() override;
};
