/*
 * Carries the pickup code's requests to the sound system, the player and the camera through one
 * replaceable object, which by default forwards them to the game's own functions. Player requests
 * do nothing for an object that is not a C3DTobin. SOwnedChannel plays through the same object and
 * remembers both the channel number and the sound started there, since another sound may take over
 * the channel later.
 */
#include "game/levelobjects/PickupServices.h"

#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "toolkit/assets/OMediaSound.h"

namespace {
CPickupServices sDefaults;
CPickupServices* sServices = &sDefaults;

C3DTobin* tobin(CGameObject* o) { return dynamic_cast<C3DTobin*>(o); }
}  // namespace

CPickupServices& PickupServices() { return *sServices; }
// Null brings the defaults back. Only the pointer is kept, so the caller's object must outlive its
// use here.
void SetPickupServices(CPickupServices* services) { sServices = services ? services : &sDefaults; }

// The leading :: is needed: without it the method would call itself.
int32_t CPickupServices::PlaySound(int32_t channel, int32_t id, bool loop) { return ::PlaySound(channel, id, loop); }

int32_t CPickupServices::PlaySound3D(CGameObject* owner, int32_t channel, int32_t id, bool loop)
{
    return ::PlaySound3D(owner, channel, id, loop);
}

int32_t CPickupServices::PlaySoundByName(int32_t channel, const char* name, bool loop)
{
    return ::PlaySoundByName(channel, name, loop);
}

void CPickupServices::StopSound(int32_t channel, bool release) { ::StopSound(channel, release); }
bool CPickupServices::IsChannelPlaying(int32_t channel) { return ::IsChannelPlaying(channel); }

const void* CPickupServices::SoundInChannel(int32_t channel)
{
    // Turns -1, the number of an empty SOwnedChannel, into null instead of an index outside the
    // array.
    if (channel < 0 || channel >= kSoundChannels)
        return nullptr;
    return SoundChannels[channel].Sound.get();
}

void CPickupServices::StoreRestartPoint(CGameObject* player)
{
    if (C3DTobin* t = tobin(player))
        t->StoreRestartPoint();
}

void CPickupServices::SelectGadget(CGameObject* player, int32_t gadget)
{
    if (C3DTobin* t = tobin(player))
        t->SelectGadget(gadget);
}

void CPickupServices::LeaveGadget(CGameObject* player)
{
    if (C3DTobin* t = tobin(player))
        t->LeaveGadget();
}

void CPickupServices::AddAir(CGameObject* player, float amount)
{
    if (C3DTobin* t = tobin(player))
        t->AddAir(amount);
}

CGameObject* CPickupServices::FindPlayer() { return FindObjectByTag("TOB1"); }

void CPickupServices::SetCameraTarget(CGameObject* object)
{
    if (CurrentGame)
        CurrentGame->SetCameraTarget(object);
}

CGameObject* CPickupServices::RobotDog()
{
    C3DTobin* t = tobin(FindPlayer());
    return t ? t->RobotDog : nullptr;
}

CDogLureTarget* CPickupServices::DogLure(CGameObject* dog) { return dynamic_cast<CDogLureTarget*>(dog); }

// ---- a channel we may still hold

bool SOwnedChannel::Holds() const
{
    CPickupServices& s = PickupServices();
    // If our sound on channel 0 ended and footsteps now play there, the channel is playing but the
    // pointers differ, so it is not ours.
    return Channel != -1 && Sound && s.IsChannelPlaying(Channel) && s.SoundInChannel(Channel) == Sound;
}

void SOwnedChannel::PlayOnce(int32_t id)
{
    CPickupServices& s = PickupServices();
    Channel = s.PlaySound(-1, id, false);
    // Read straight after the start, while the channel still carries our sound.
    Sound = s.SoundInChannel(Channel);
}

void SOwnedChannel::PlayLoop3D(CGameObject* owner, int32_t id)
{
    CPickupServices& s = PickupServices();
    Channel = s.PlaySound3D(owner, -1, id, true);
    Sound = s.SoundInChannel(Channel);
}

void SOwnedChannel::StopIfHeld(bool release)
{
    if (Holds())
        PickupServices().StopSound(Channel, release);
    // Forgotten even when not held, so a later call cannot stop anything.
    Channel = -1;
    Sound = nullptr;
}
