/*
 * Forwards the object model's requests to the game type, sound, physics, shell and database code
 * through one replaceable object. Callers reach it through ObjectServices(), which follows a
 * pointer that SetObjectServices can redirect. The default answers keep no state and read
 * CurrentGame and GameShell afresh on each call, so they also work while either is null.
 */
#include "game/objects/ObjectServices.h"

#include "game/engine/DataBases.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/physics/Physics.h"
#include "game/shell/Editor.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/core/OMedia3DVector.h"
#include "toolkit/io/OMediaStreamOperators.h"

namespace {
CObjectServices sDefaults;
CObjectServices* sServices = &sDefaults;
}  // namespace

CObjectServices& ObjectServices() { return *sServices; }

// Only the pointer is stored, so an installed object must stay alive until another call, such as
// one with null, replaces it.
void SetObjectServices(CObjectServices* services) { sServices = services ? services : &sDefaults; }

int32_t CObjectServices::TouchSound(TouchSoundKind kind, CGameObject* self, CGameObject* other)
{
    if (!CurrentGame)
        return -1;
    switch (kind) {
    case TouchSoundKind::Touch: return CurrentGame->GetTouchSound(self, other);
    case TouchSoundKind::Touching: return CurrentGame->GetTouchingSound(self, other);
    case TouchSoundKind::UnTouch: return CurrentGame->GetUnTouchSound(self, other);
    }
    return -1;
}

bool CObjectServices::IsChannelPlaying(int32_t channel)
{
    // The leading :: picks the global function; without it the name would find this method and
    // recurse without end.
    return ::IsChannelPlaying(channel);
}

void CObjectServices::StopSoundsOfObject(CGameObject* object)
{
    ::StopSoundsOfObject(object);
}

void CObjectServices::SlideAgainstWorld(CGameObject* object, OMedia3DVector& position, const OMedia3DVector& step,
                                        bool edges)
{
    CPhysics::SlideAgainstWorld(object, position, step, edges);
}

void CObjectServices::RemoveFromCollisionWorld(CGameObject* object)
{
    CPhysics::RemoveObject(object);
}

bool CObjectServices::ShellInEditMode()
{
    return GameShell && GameShell->EditMode;
}

OMediaDataBase* CObjectServices::OpenMemoryDatabase(OMediaMemStream& stream)
{
    return new OMediaDataBase(&stream);  // an empty stream gives an empty database that imports fill
}

void CObjectServices::CloseMemoryDatabase(OMediaDataBase* database) { UnInitDatabase(database); }
