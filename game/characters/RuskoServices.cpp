/*
 * Forwards the dog's outside requests to the input, HUD, sound, player and view-port modules, and
 * turns the player's calls into operations on a C3DRusko. The dog's requests go through the object
 * that RuskoServices() returns; it comes from one module-wide pointer, which is never null because
 * installing null selects the built-in defaults. The calls that take a dog object cast it with
 * AsRusko first, so an object of another type gives a neutral answer or no effect.
 */
#include "game/characters/RuskoServices.h"

#include "game/characters/Rusko.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Input.h"
#include "game/engine/Sound.h"
#include "game/objects/GameObject.h"
#include "game/player/PlayerInterface.h"
#include "game/ui/HudFunctions.h"

void CRuskoServices::MouseDelta(int16_t& dx, int16_t& dy) { GetMouseDelta(dx, dy); }
// The leading :: reaches the free function of the same name; without it the call would find this
// member again and recurse without end.
bool CRuskoServices::IsPopupOpen() { return ::IsPopupOpen(); }
bool CRuskoServices::IsChannelPlaying(int32_t channel) { return ::IsChannelPlaying(channel); }
void CRuskoServices::StopSound(int32_t channel, bool release) { ::StopSound(channel, release); }
int32_t CRuskoServices::PlaySoundNamed(const char* name) { return ::PlaySoundByName(-1, name, false); }

void CRuskoServices::PlayerLeavesGadget(CGameObject* player)
{
    if (auto* p = dynamic_cast<CPlayerInterface*>(player))
        p->LeaveGadget();
}

OMedia3DVector CRuskoServices::CameraPosition()
{
    if (!GameViewPort)
        return {0, 0, 0, 1};
    return {GameViewPort->x, GameViewPort->y, GameViewPort->z, 1};
}

void CRuskoServices::PlaceCamera(const OMedia3DVector& at, float pitch, float heading)
{
    if (!GameViewPort)
        return;
    GameViewPort->place(at.x, at.y, at.z);
    GameViewPort->set_angles(DegreesToTableAngle(pitch), DegreesToTableAngle(heading), 0);
}

namespace {
CRuskoServices sDefaults;
CRuskoServices* sServices = &sDefaults;
}  // namespace

CRuskoServices& RuskoServices() { return *sServices; }
void SetRuskoServices(CRuskoServices* services) { sServices = services ? services : &sDefaults; }

// ---- what the player asks of its dog

CGameObject* CreateRobotDog() { return new C3DRusko; }

int32_t DogFollowMode(CGameObject* dog)
{
    const C3DRusko* r = AsRusko(dog);
    return r ? r->CurrentState : -1;
}

float DogModeTime(CGameObject* dog)
{
    const C3DRusko* r = AsRusko(dog);
    return r ? r->AIClock : 0.0f;
}

void RestartDogModeTime(CGameObject* dog)
{
    if (C3DRusko* r = AsRusko(dog))
        r->AIClock = 0.0f;
}

int32_t DogFollowPreset(CGameObject* dog)
{
    const C3DRusko* r = AsRusko(dog);
    // FollowPreset is 16 bits wide, so a preset from outside the table reads back narrowed to
    // int16_t.
    return r ? r->FollowPreset : 0;
}

void SetDogFollowPreset(CGameObject* dog, int32_t preset)
{
    if (C3DRusko* r = AsRusko(dog))
        r->SetFollowPreset(preset);
}

void SetDogControlled(CGameObject* dog, bool controlled)
{
    if (C3DRusko* r = AsRusko(dog))
        r->SetControlled(controlled);
}

void SendDogAt(CGameObject* dog, CGameObject* target, float seconds)
{
    C3DRusko* r = AsRusko(dog);
    if (!r || !target)
        return;
    r->SetTemporaryTarget(target, seconds);
    CRuskoServices& s = RuskoServices();
    // The bark does not depend on whether the target was accepted. A negative channel means that
    // no bark holds a channel, so it is tested before the sound module is asked.
    if (r->BarkChannel < 0 || !s.IsChannelPlaying(r->BarkChannel))
        r->BarkChannel = s.PlaySoundNamed("rusko bark");
}

bool DogLevelDisabled(CGameObject* dog)
{
    const C3DRusko* r = AsRusko(dog);
    return r && r->LevelDisabled;
}
