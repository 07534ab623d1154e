#include "game/objects/ObjectServices.h"

#include "game/engine/DataBases.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/physics/Physics.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/core/OMedia3DVector.h"
#include "toolkit/io/OMediaStreamOperators.h"

namespace {
CObjectServices sDefaults;
CObjectServices* sServices = &sDefaults;
}  // namespace

CObjectServices& ObjectServices() { return *sServices; }

void SetObjectServices(CObjectServices* services) { sServices = services ? services : &sDefaults; }

int32_t CObjectServices::TouchSound(TouchSoundKind kind, CGameObject* self, CGameObject* other)
{
    (void)kind;
    (void)self;
    (void)other;
    if (!CurrentGame)
        return -1;
    // The game type's GetTouchSound, GetTouchingSound and GetUnTouchSound join here with its module.
    return -1;
}

bool CObjectServices::IsChannelPlaying(int32_t channel)
{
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
    // The game shell's edit-mode flag joins here.
    return false;
}

OMediaDataBase* CObjectServices::OpenMemoryDatabase(OMediaMemStream& stream)
{
    return new OMediaDataBase(&stream);  // an empty stream gives an empty database that imports fill
}

void CObjectServices::CloseMemoryDatabase(OMediaDataBase* database) { UnInitDatabase(database); }
