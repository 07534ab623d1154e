// Level objects that move by themselves: the mover (a platform that rises 500 and carries Tobin
// standing on it), the moving target of the shooting gallery, the swinging pendulum and the
// ferris wheel with its four chairs, which it keeps hanging upright.
#pragma once
#include <cstdint>

#include "game/levelobjects/SlidingTravel.h"
#include "game/objects/3DAnimated.h"
#include "game/objects/3DSpriteObject.h"

inline constexpr int32_t kMoverCode = omt_FourCCFrom("3MOV");
inline constexpr int32_t kMovingTargetCode = omt_FourCCFrom("3TAR");
inline constexpr int32_t kPendulumCode = omt_FourCCFrom("3PEN");
inline constexpr int32_t kFerrisCode = omt_FourCCFrom("3FER");
inline constexpr int32_t kFerChairCode = omt_FourCCFrom("3CHA");

inline constexpr float kMoverRise = 500.0f;       // open is this far above the design position
inline constexpr int32_t kTargetMissSound = 198;  // the target's ActivateObject names nothing
inline constexpr int32_t kTargetFireSound = 199;  // the activated object fired
inline constexpr float kFerrisSpin = 20.0f;       // degrees a second about z
inline constexpr float kChairReach = 435.0f;      // from the wheel's hub
inline constexpr int kFerrisChairs = 4;

/// Closed at its design position, open 500 above it; switches and chains move it with NextState.
class C3DMover : public C3DAnimated {
public:
    C3DMover();
    ~C3DMover() override;

    /// The animated object's, the database builders, then "ItemClosed", "Next", "DoorSpeed",
    /// "OpenTime".
    void InitObject() override;
    void ResetObject() override;  ///< closed as ItemClosed says; an open one stands 500 up
    void Touched(CGameObject* other) override;  ///< Tobin rides; an alien opens it
    void UnTouch(CGameObject* other) override;  ///< Tobin steps off
    void Update(float dt) override;
    /// 0 opens, 1 closes, others toggle; its current value does nothing; a move under way is
    /// reversed from where it is.
    void NextState(int32_t value) override;

    /// Lets go of the rider: forced on ground cleared, no rider.
    void LetGo();
    /// `o` stands on the slab: over its top, his feet within kStandingSlack of it.
    bool StandsOn(const CGameObject* o) const;
    static constexpr float kStandingSlack = 40.0f;

    // ---- properties (design values, edited and stored in level files)
    int32_t ItemClosed = 1;
    char Next[kTextFieldSize];  // stored only
    float DoorSpeed = 5.0f;     // s one move takes
    float OpenTime = 3.0f;      // s open before it closes by itself

    // ---- run time
    SSlidingTravel Travel;  // the sliding doors' travel, 500 high
    CGameObject* Rider = nullptr;

private:
    void PlaceAt(float f);  ///< f of the rise above the design position
};

/// Runs from StartPos to DestPos over and over; a thrown baseball scores, hides it for
/// RespawnTime and counts a hit on the object it activates.
class C3DMovingTarget : public C3DSpriteObject {
public:
    C3DMovingTarget();
    ~C3DMovingTarget() override;

    void Touched(CGameObject* other) override;
    void Update(float dt) override;

    // ---- properties (design values, edited and stored in level files)
    float StartPosX = 0, StartPosY = 0, StartPosZ = 0;
    float DestPosX = 0, DestPosY = 0, DestPosZ = 0;
    float Speed = 100.0f;
    char ActivateObject[kTextFieldSize];
    int32_t HitsRequired = 5;
    int32_t NumPoints = 10;
    float RespawnTime = 15.0f;  // s

    // ---- run time
    float HiddenTimer = 0.0f;  // s
    uint8_t Hidden = 0;        // hit, waiting to show again
};

/// Swings SwingHeight degrees either way about its z axis, one cycle every 2 pi seconds.
class C3DPendulum : public C3DAnimated {
public:
    C3DPendulum();
    ~C3DPendulum() override;

    void InitObject() override;  ///< the animated object's, then "SwingHeight"
    void Update(float dt) override;

    float SwingTime = 0.0f;      // s; starts anywhere in 0..2.5
    float SwingHeight = 60.0f;   // degrees
};

/// One chair of a ferris wheel: made by the wheel, never saved in a level.
class C3DFerChair : public C3DAnimated {
public:
    C3DFerChair();
    ~C3DFerChair() override;

    void InitObject() override;  ///< the animated object's, then its look
};

/// Scenery: turns about z and carries four chairs that hang upright.
class C3DFerris : public C3DAnimated {
public:
    C3DFerris();
    ~C3DFerris() override;

    void InitObject() override;  ///< the animated object's, then LoadAnims
    /// The wheel's look, once (while the second enable byte is clear).
    virtual void LoadAnims();
    void Update(float dt) override;
    void PostLoad() override { C3DAnimated::PostLoad(); }

    /// A chair leaving the object list is forgotten; the others are still placed.
    void ForgetChair(CGameObject* gone);

    C3DFerChair* Chairs[kFerrisChairs] = {};
};
