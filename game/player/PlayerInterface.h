// What the levels ask of the player character and of the rocket ship while they stand on the
// ground. The player and vehicle classes implement these; until they exist, tests use fakes.
#pragma once
#include <cstdint>

#include "toolkit/core/OMedia3DVector.h"
#include "toolkit/core/OMediaTypes.h"

inline constexpr int32_t kPlayerCode = omt_FourCCFrom("3TOB");
inline constexpr int32_t kRocketShipCode = omt_FourCCFrom("3ROC");

class CPlayerInterface {
public:
    virtual ~CPlayerInterface() = default;

    /// Keyboard and mouse steering, once a frame from the level game's update.
    virtual void UpdateControls(float dt) = 0;

    // ---- reactions to the ground
    virtual bool IsHurt() const = 0;  ///< a hurt is still active
    virtual void Splash() = 0;
    virtual void SmallHit() = 0;
    virtual void Hurt(float energy, float score, float seconds) = 0;
    virtual void EnterWater() = 0;
    virtual void LeaveWater() = 0;
    virtual void WaterHook() {}
    virtual void KnockBack(const OMedia3DVector& direction) = 0;
    virtual void SetFootstepSound(int32_t sound) = 0;

    // ---- what the HUD's answers ask of the player (level travel, save slots, gadgets)
    /// Travels to `file` at `startPoint`, with the current level and start point to return to.
    virtual void PlayerLoadLevel(const char* file, const char* startPoint) { (void)file, (void)startPoint; }
    /// Saves into the chosen slot; true when the slot file was written whole.
    virtual bool SaveGameSlot() { return false; }
    virtual void LoadGameSlot() {}
    virtual void LeaveGadget() {}
    /// A load he or the story asked for did not happen: play goes on where he is.
    virtual void TaskGameLoadFailed() {}

    uint8_t OnHotSurface = 0;  // standing on hot ground; the splash plays once on arrival
    uint8_t InWater = 0;
};

/// The player character, or null.
extern CPlayerInterface* ThePlayer;

class CRocketShipInterface {
public:
    virtual ~CRocketShipInterface() = default;
    virtual bool CarriesPlayer() const = 0;
    /// Burning ground under the ship: its flight state takes the crash values.
    virtual void GroundCrash() = 0;
};
