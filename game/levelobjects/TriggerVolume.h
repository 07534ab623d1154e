// The trigger volume level designers place: an invisible sphere that fires when the right object
// touches it or another object activates it by name. Firing can take control away or give it to a
// named object, start an animation on the activator, play a voice clip and, when the clip ends,
// activate the next object; without a clip it activates the object the story state selects.
// Volumes reach one another and cut-scenes through Activate; a chain cannot name one.
#pragma once
#include <cstdint>

#include "game/levelobjects/TriggerType.h"

inline constexpr int32_t kTriggerVolumeCode = omt_FourCCFrom("3TRI");

class C3DTrigger : public C3DSprite {
public:
    C3DTrigger();
    ~C3DTrigger() override;

    // ---- the volume's operation
    /// The state-selected ActivateObjectN, or null.
    virtual CGameObject* GetActivatedObject();

    // ---- game-object operations
    void InitObject() override;
    void Touched(CGameObject* other) override;
    void Activate(CGameObject* by) override;
    /// Watches the clip; at its end the effects database comes back and NextTrigger is activated.
    void Update(float dt) override;

    // ---- fields (properties, in registration order)
    SActivatePairs Pairs;
    char ActivateAnim[kTextFieldSize];      // "none"
    char ActivateBy[kTextFieldSize];        // "none"
    char SoundDatabase[kTextFieldSize];     // "none"
    int32_t SoundIndex = -1;
    char NextTrigger[kTextFieldSize];       // "none"; used only after a clip
    char PlayerControlled[kTextFieldSize];  // "none", "NULL" or a name
    int32_t TimesToTrigger = -1;
    int32_t TouchActivated = 0;

    // ---- run time
    int32_t FireCount = 0;     // never reset while the object lives
    int32_t ClipChannel = -1;  // -1 when no clip plays
    uint8_t ClipRunning = 0;   // a clip was started (its channel may be -1 without a sound device)
    uint8_t Firing = 0;        // inside its own Activate

private:
    /// Activates a link: a trigger volume with its own selection as the activator (else this one),
    /// anything else with this one.
    void ActivateLink(CGameObject* link);
};
