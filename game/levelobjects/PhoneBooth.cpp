/*
 * Turns a touch by Tobin into a call to his phone booth menu, around a prop with a fixed shape and
 * a design radius of 40.
 */
#include "game/levelobjects/PhoneBooth.h"

#include "game/app/DebugLog.h"
#include "game/levelobjects/ShapeProps.h"
#include "game/player/3DTobin.h"

namespace {
constexpr float kBoothRadius = 40.0f;
}

C3DPhoneBooth::C3DPhoneBooth()
{
    SetTypeName("C3DPhoneBooth");
    DebugLog("C3DPHONEBOOTH()");
    InitObject();
    SetObjectID(kPhoneBoothCode);
    SetDesignRadius(kBoothRadius);
    SetDesignCollisionEnabled(true);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetDesignPhysicsActive(false);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DPhoneBooth::~C3DPhoneBooth() = default;

void C3DPhoneBooth::InitObject()
{
    C3DAnimated::InitObject();
    // A shape that is already there is kept, so calling this again does not load it twice.
    if (HighShape)
        return;
    if (SetFixedShape(*this, "phone.omt", 0))
        SetMaterialFlags();
}

void C3DPhoneBooth::ResetObject()
{
    C3DAnimated::ResetObject();
    SetDesignRadius(kBoothRadius);
}

void C3DPhoneBooth::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    if (!other || !other->IsA("C3DTOBIN"))
        return;
    // The type name alone is not enough: an object that merely bears it has no menu to open.
    if (auto* tobin = dynamic_cast<C3DTobin*>(other))
        tobin->OpenPhoneBoothMenu();
}
