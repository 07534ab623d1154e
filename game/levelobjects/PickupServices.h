// What the pickups ask of modules around them: sounds with a check of who holds a channel, the
// player character's gadget and restart calls, control, and the robot dog that a metal piece
// lures. The defaults in PickupServices.cpp forward to the owning modules; tests install their
// own answers.
#pragma once
#include <cstdint>

class CGameObject;

/// The robot dog as a metal piece sees it: whom it follows and how closely. The dog's class
/// implements it; until the dog exists no object does, and metal pieces lure nobody.
class CDogLureTarget {
public:
    virtual ~CDogLureTarget() = default;
    virtual CGameObject* GetDogTarget() = 0;
    virtual void SetDogTarget(CGameObject* target) = 0;
    virtual void SetFollowPreset(int32_t preset) = 0;
};

class CPickupServices {
public:
    virtual ~CPickupServices() = default;

    // ---- sound (the object-level plays: nothing while object sounds are off)
    virtual int32_t PlaySound(int32_t channel, int32_t id, bool loop);
    virtual int32_t PlaySound3D(CGameObject* owner, int32_t channel, int32_t id, bool loop);
    virtual int32_t PlaySoundByName(int32_t channel, const char* name, bool loop);
    virtual void StopSound(int32_t channel, bool release);
    virtual bool IsChannelPlaying(int32_t channel);
    /// What the channel plays now, as an identity to compare (null for none or an unknown
    /// channel): a channel number alone does not say whose sound it is once ours has ended.
    virtual const void* SoundInChannel(int32_t channel);

    // ---- the player character (each does nothing when `player` is not one)
    virtual void StoreRestartPoint(CGameObject* player);
    virtual void SelectGadget(CGameObject* player, int32_t gadget);
    virtual void LeaveGadget(CGameObject* player);
    virtual void AddAir(CGameObject* player, float amount);
    /// The player character ("TOB1"), or null.
    virtual CGameObject* FindPlayer();
    /// The game type's SetCameraTarget; nothing without a game type.
    virtual void SetCameraTarget(CGameObject* object);

    // ---- the robot dog
    /// The player's robot dog, or null.
    virtual CGameObject* RobotDog();
    /// The dog's lure interface, or null while the dog's class does not offer one.
    virtual CDogLureTarget* DogLure(CGameObject* dog);
};

/// The services in use: the defaults unless a test installed others.
CPickupServices& PickupServices();
/// nullptr restores the defaults. The caller keeps ownership.
void SetPickupServices(CPickupServices* services);

/// A sound the pickups started and may still hold: the channel and what it played. A channel
/// that has gone on to play someone else's sound is no longer ours, so it is neither busy for
/// us nor ours to stop.
struct SOwnedChannel {
    int32_t Channel = -1;
    const void* Sound = nullptr;

    /// Still playing our sound.
    bool Holds() const;
    /// Plays `id` once on a free channel and remembers it.
    void PlayOnce(int32_t id);
    /// Loops `id` as a positional sound at `owner` and remembers it.
    void PlayLoop3D(CGameObject* owner, int32_t id);
    /// Stops the channel only while it still holds our sound; forgets it either way.
    void StopIfHeld(bool release);
};
