// The machines that drive themselves along patrol chains: the vehicle base that honks and holds
// still when bumped (the bus, the floating eye and the two family cars), the security jeep with
// its turning red light that sends whoever it catches back to the start point, and the AI whose
// shape is a database entry named in its level record.
#pragma once
#include <cstdint>

#include "game/characters/AI.h"
#include "game/levelobjects/PickupServices.h"

class C3DLightCone;

inline constexpr int32_t kBusCode = omt_FourCCFrom("3SBU");
inline constexpr int32_t kEyeCode = omt_FourCCFrom("3EYE");
inline constexpr int32_t kPrxCarCode = omt_FourCCFrom("3PCA");
inline constexpr int32_t kPrxCar2Code = omt_FourCCFrom("3PC2");
inline constexpr int32_t kSuvCode = omt_FourCCFrom("3SUV");
inline constexpr int32_t kAIOmtObjCode = omt_FourCCFrom("3AIO");

inline constexpr float kAICarSpeed = 400.0f;
inline constexpr float kAICarHoldSeconds = 8.0f;
/// A bumper more than this above the vehicle's origin is on its roof and is thrown off.
inline constexpr float kAICarRoofHeight = 480.0f;
inline constexpr int32_t kAICarEngineSound = 6;
inline constexpr int32_t kBusStorySound = 224;
inline constexpr int32_t kSuvCatchSound = 180;
inline constexpr float kSuvGoAwaySeconds = 10.0f;

/// One looping positional sound an object owns: started only while its own is not playing, and
/// a channel stopped only while it still plays that loop.
struct SVehicleLoop {
    SOwnedChannel Channel;
    uint8_t Wanted = 0;  // should be heard (outside a pause)
    uint8_t Paused = 0;

    void Start(CGameObject* owner, int32_t sound);
    void Stop();  ///< and no longer wanted
    void Pause();
    void Resume(CGameObject* owner, int32_t sound);
    bool Playing() const { return Channel.Holds(); }
};

class C3DAICar : public C3DAI {
public:
    C3DAICar();

    void Update(float dt) override;
    void Touched(CGameObject* other) override;
    void UnTouch(CGameObject* other) override;
    void ResetObject() override;  ///< also ends a hold
    void PostLoad() override;     ///< the AI's, then the engine loop
    void Pause() override;
    void Resume() override;
    void DatabaseReady() override;  ///< the model, once

    /// Ends a bump hold: free to move, the normal speed back.
    void EndHold();

    float HoldTimer = 0.0f;
    OMedia3DVector HoldPosition{0, 0, 0, 1};
    uint8_t Held = 0;
    SVehicleLoop Engine;

protected:
    /// The model of a family member: its ".ase", its ".png" and the sequence it starts with.
    struct SLooks {
        const char* ase;
        const char* png;
        const char* first;
        float radius;  // 0: the shape's own
    };
    /// A member's construction up to its own settings: the looks, the type name (also traced),
    /// the object and database set up and the object id.
    void BeMember(const SLooks& looks, const char* typeName, int32_t code);

    const SLooks* Looks = nullptr;
    uint8_t ModelLoaded = 0;
};

class C3DBus : public C3DAICar {
public:
    C3DBus();

    void PostLoad() override;  ///< the story loop in its window
    void SetTaskState(int32_t value) override;
    void Pause() override;
    void Resume() override;

    SVehicleLoop StoryLoop;
};

class C3DEye : public C3DAICar {
public:
    C3DEye();
    void Update(float dt) override;  ///< hovers
};

class C3DPrxCar : public C3DAICar {
public:
    C3DPrxCar();
};

class C3DPrxCar2 : public C3DAICar {
public:
    C3DPrxCar2();
};

class C3DAISuv : public C3DAI {
public:
    C3DAISuv();

    void InitObject() override;
    void Update(float dt) override;
    void Touched(CGameObject* other) override;
    void PostLoad() override;  ///< the light by its task's value
    void ForgetObject(CGameObject* gone) override;

    C3DLightCone* LightCone = nullptr;  // its own, not saved in the level
    float GoAwayTimer = 0.0f;

private:
    /// Sends a caught object back: the controlled vehicle to the player's start point, or the
    /// player himself in control again at it. True when `other` was caught.
    bool Catch(CGameObject* other);
};

class C3DAIOmtObj : public C3DAI {
public:
    C3DAIOmtObj();

    void InitObject() override;
    void PostLoad() override;

    char OmtDatabase[kTextFieldSize];
    int32_t OmtIndex = 4;
    int32_t TerrainColl = -1;
};
