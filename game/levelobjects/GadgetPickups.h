// The gadget pickups: the bubble and the baseballs, each making its gadget available to Tobin, and
// the metal piece, which lures the robot dog to itself while Tobin is in control and fills
// Tobin's meter when taken.
#pragma once
#include <cstdint>

#include "game/levelobjects/Pickup.h"
#include "game/objects/3DSpriteObject.h"

inline constexpr int32_t kBubblePickupCode = omt_FourCCFrom("3BUP");
inline constexpr int32_t kBaseballPickupCode = omt_FourCCFrom("3BPU");
inline constexpr int32_t kMetalPickupCode = omt_FourCCFrom("3MEP");

/// The bubble gadget: Tobin takes it, the bubble becomes available and its pop-up opens. It is
/// not kept in the collected table.
class C3DBubblePickup : public CPickup {
public:
    C3DBubblePickup();
    ~C3DBubblePickup() override;
    void Touched(CGameObject* other) override;
};

/// The baseballs: taken only while the baseball gadget is not yet available.
class C3DBaseballPickup : public C3DSpriteObject {
public:
    C3DBaseballPickup();
    ~C3DBaseballPickup() override;
    void Touched(CGameObject* other) override;
};

inline constexpr float kLureRange = 1300.0f;  // the dog comes from nearer than this
inline constexpr float kLureTime = 10.0f;     // s the dog stays lured
inline constexpr float kLureRest = 6.0f;      // s before it lures again
inline constexpr int32_t kDogFollowPlayer = 2;
inline constexpr int32_t kDogFollowLure = 5;

class C3DMetalPickup : public C3DSpriteObject {
public:
    C3DMetalPickup();
    ~C3DMetalPickup() override;
    /// While not taken: once a second it lures a dog within range for 10 s, then rests 6 s.
    void Update(float dt) override;
    void Touched(CGameObject* other) override;

    // ---- run time
    float LureClock = 0.0f;
    float LureLeft = 0.0f;  // s; a lure runs while above 0
    float RestLeft = 0.0f;  // s

private:
    /// The dog back to the player with its usual follow distance, when it is lured here.
    void ReleaseDog();
};
