// The general collectible: a sprite the controlled object takes by touching it. Taking it may use
// up inventory items, marks it in the collected table, hides it or swaps it to its picked-up
// image, switches other objects, counts an inventory item on the HUD, moves the story on for a
// few named items, gives points, continues a trigger chain and plays a sound. The story items the
// player must find (the shrink ray, scooter and sewer parts, the pass card) are pickup items with
// fixed object names.
#pragma once
#include <cstdint>

#include "game/levelobjects/Pickup.h"
#include "game/levelobjects/PickupServices.h"

inline constexpr int32_t kPickupItemCode = omt_FourCCFrom("3PIC");
/// A pickup drawn with this image is never seen (it can still be taken).
inline constexpr int32_t kInvisiblePickupImage = 106;

/// The one channel of every collection and "need more" sound: a new one starts only while it is
/// not playing ours, so pickups taken in quick succession do not pile up sounds.
extern SOwnedChannel PickupSoundChannel;

/// The inventory item an image stands for; -1 for an image that keeps the stored one.
int32_t PickupItemForImage(int32_t spriteIndex);

class C3DPickupItem : public CPickup {
public:
    C3DPickupItem();
    ~C3DPickupItem() override;

    // ---- the pickup item's own operations
    /// True when the item may be taken; uses up the required inventory items.
    virtual bool CheckRequirement();
    /// The story rows by the item's object name, run on every collection.
    virtual void ApplyStoryPickup();

    // ---- game operations
    void InitObject() override;
    void ResetObject() override;
    void PostLoad() override;
    void Touched(CGameObject* other) override;
    /// 0 hides; 1 brings it back (collectable again when it was taken); others nothing.
    void NextState(int32_t value) override;
    /// An ambient item starts its loop at its first update, unless it was already taken.
    void Update(float dt) override;

    // ---- properties (design values, edited and stored in level files)
    int32_t SoundIndex = -1;      // collection sound, or the ambient loop
    int32_t NeedMoreSound = -1;   // when the requirement is not met
    int32_t TimesToTrigger = -1;  // how often points and sound are given; -1 always
    int32_t IsAmbient = 0;        // SoundIndex loops at the item while it is there
    int32_t PointValue = 0;
    int32_t PickedUpIndex = -1;   // image after collection; -1 the item goes
    int32_t RequiredPicNum = -1;  // inventory item needed; -1 none
    int32_t ReqPicNumAmount = 1;  // how many of it are used up
    int32_t InitallyActive = 1;   // 0: hidden and untouchable after each post-load until switched on
    char ActivateObject[kTextFieldSize];  // switched on collection
    int32_t PassThru = 1;         // stored only
    int32_t ShowArrow = 1;        // stored only

    // ---- run time
    int32_t CollectionCount = 0;
    SOwnedChannel AmbientChannel;
    uint8_t AmbientStarted = 0;
    int32_t HitCount = 0;         // hits of a moving target that activates it

private:
    void ShowElement();  ///< shown, except for the invisible image
    void ShowPickedUpImage();
    void SwitchObject(const char* name);
    bool GivesPointsAndSound() const { return TimesToTrigger == -1 || CollectionCount < TimesToTrigger; }
};
