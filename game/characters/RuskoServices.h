// The robot dog's ties to the modules around it. CRuskoServices is what the dog asks of others
// while it is steered and when it barks (mouse motion, the HUD's pop-up state, sound channels,
// the player's gadget, the game camera); the defaults forward to those modules, tests install
// their own answers. The free functions below are what the player character and its gadget code
// ask of the dog: each takes the object the player holds as its dog and does nothing (or answers
// a neutral value) when that object is no robot dog.
#pragma once
#include <cstdint>

#include "toolkit/core/OMedia3DVector.h"

class CGameObject;

class CRuskoServices {
public:
    virtual ~CRuskoServices() = default;

    /// Mouse motion since the last reading (centre minus pointer), the pointer centred again.
    virtual void MouseDelta(int16_t& dx, int16_t& dy);
    virtual bool IsPopupOpen();
    virtual bool IsChannelPlaying(int32_t channel);
    virtual void StopSound(int32_t channel, bool release);
    /// A named sound on a free channel (object sounds only); the channel or -1.
    virtual int32_t PlaySoundNamed(const char* name);
    /// The player character leaves its gadget (its gadget code gives the dog's control back).
    virtual void PlayerLeavesGadget(CGameObject* player);
    /// The game camera: where it is, and where it goes with its pitch and heading (degrees).
    virtual OMedia3DVector CameraPosition();
    virtual void PlaceCamera(const OMedia3DVector& at, float pitch, float heading);
};

/// The services in use: the defaults unless a test installed others.
CRuskoServices& RuskoServices();
/// nullptr restores the defaults. The caller keeps ownership.
void SetRuskoServices(CRuskoServices* services);

// ---- what the player asks of its dog
/// A new robot dog (one per game: the player makes it when a level starts without one).
CGameObject* CreateRobotDog();
/// The dog's AI state (4 while it follows); -1 for no dog.
int32_t DogFollowMode(CGameObject* dog);
/// Seconds on the dog's AI clock (restarted by each follow-position change); 0 for no dog.
float DogModeTime(CGameObject* dog);
void RestartDogModeTime(CGameObject* dog);
/// The follow position 0..5 (a value set from outside that range is kept as it was set).
int32_t DogFollowPreset(CGameObject* dog);
void SetDogFollowPreset(CGameObject* dog, int32_t preset);
/// The dog is steered in the player's place (true) or follows again (false).
void SetDogControlled(CGameObject* dog, bool controlled);
/// The dog runs at `target` for `seconds`, barking unless its last bark still plays.
void SendDogAt(CGameObject* dog, CGameObject* target, float seconds);
/// Whether the dog is switched off on the current level (the gadget code offers no dog there).
bool DogLevelDisabled(CGameObject* dog);
