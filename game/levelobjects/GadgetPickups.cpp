/*
 * Handles three pickups that react to being touched, one of which also draws the robot dog to
 * itself. The bubble and the baseballs hand over a gadget and vanish. The metal piece runs a cycle
 * in Update: about once a second it looks for the dog, holds it for a limited time, returns it to
 * the player and rests. Its design collision flag doubles as the sign that it is still there, so
 * Touched ends the cycle by clearing it.
 */
#include "game/levelobjects/GadgetPickups.h"

#include <cstring>

#include "game/core/DebugLog.h"
#include "game/levelobjects/PickupServices.h"
#include "game/levels/GameType.h"
#include "game/ui/HudFunctions.h"

namespace {
constexpr int32_t kBaseballSound = 18;
constexpr int16_t kBubbleGadget = 0;
constexpr int16_t kBaseballGadget = 6;

bool IsTobin(const CGameObject* o) { return o && o->IsA("C3DTOBIN"); }
bool ControlledIsPlayer() { return IsTobin(CameraTarget); }

// A pickup look: image `image` of "sprites.omt" at 50, radius 150, physics off.
template <class T>
void PickupLook(T& o, int32_t image)
{
    // Each constructor calls this after InitObject and before InitPhysics.
    std::strcpy(o.SpriteDatabase, "sprites.omt");
    o.SpriteIndex = image;
    o.SpriteSize = 50;
    o.SetDesignRadius(150.0f);
    o.SetDesignPhysicsActive(false);
}
}  // namespace

// ---- bubble

C3DBubblePickup::C3DBubblePickup()
{
    SetTypeName("C3DBubblePickup");
    DebugLog("C3DBubblePickup()");
    InitObject();
    SetObjectID(kBubblePickupCode);
    PickupLook(*this, 26);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DBubblePickup::~C3DBubblePickup() = default;

void C3DBubblePickup::Touched(CGameObject* other)
{
    CPickup::Touched(other);
    if (!IsTobin(other))
        return;
    hide();
    ActivateItem(0, kBubbleGadget, 1);
    DisableCollision();
    OpenPopup(kPopupBonusHub);
}

// ---- baseballs

C3DBaseballPickup::C3DBaseballPickup()
{
    SetTypeName("C3DBaseballPickup");
    DebugLog("C3DBaseballPickup()");
    InitObject();
    SetObjectID(kBaseballPickupCode);
    PickupLook(*this, 32);
    InitPhysics();
}

C3DBaseballPickup::~C3DBaseballPickup() = default;

void C3DBaseballPickup::Touched(CGameObject* other)
{
    C3DSpriteObject::Touched(other);
    // With the gadget in any state but hidden, the baseballs stay in place for a later touch.
    if (!IsTobin(other) || GetItemState(0, kBaseballGadget) != kItemHidden)
        return;
    hide();
    ActivateItem(0, kBaseballGadget, 1);
    SetDesignCollisionEnabled(false);
    PickupServices().PlaySound(-1, kBaseballSound, false);
}

// ---- metal piece

C3DMetalPickup::C3DMetalPickup()
{
    SetTypeName("C3DMetalPickup");
    DebugLog("C3DMetalPickup()");
    InitObject();
    SetObjectID(kMetalPickupCode);
    PickupLook(*this, 18);
    InitPhysics();
}

C3DMetalPickup::~C3DMetalPickup() = default;

void C3DMetalPickup::ReleaseDog()
{
    CPickupServices& s = PickupServices();
    CDogLureTarget* dog = s.DogLure(s.RobotDog());
    // A dog that is following something else, such as another metal piece, is left alone.
    if (!dog || dog->GetDogTarget() != this)
        return;
    dog->SetDogTarget(s.FindPlayer());
    dog->SetFollowPreset(kDogFollowPlayer);
}

void C3DMetalPickup::Update(float dt)
{
    C3DSpriteObject::Update(dt);
    if (!GetDesignCollisionEnabled())
        return;
    // LureClock stands still during the rest, so the search resumes from where the clock stopped.
    if (RestLeft > 0.0f) {
        RestLeft -= dt;
        return;
    }
    CPickupServices& s = PickupServices();
    LureClock += dt;
    if (LureLeft > 0.0f) {
        LureLeft -= dt;
        if (LureLeft <= 0.0f && ControlledIsPlayer()) {
            CDogLureTarget* dog = s.DogLure(s.RobotDog());
            if (dog && dog->GetDogTarget() == this) {
                dog->SetDogTarget(CameraTarget);
                dog->SetFollowPreset(kDogFollowPlayer);
                // The lure runs out as the clock passes its tenth second, so without stopping
                // here the same frame would lure the dog again and the rest would never come.
                RestLeft = kLureRest;
                return;
            }
        }
    }
    // Limits the search for the dog to about once a second; the lure's own countdown above still
    // runs every frame.
    if (LureClock <= 1.0f)
        return;
    LureClock = 0.0f;
    if (LureLeft > 0.0f || !ControlledIsPlayer())
        return;
    CGameObject* dogObject = s.RobotDog();
    CDogLureTarget* dog = s.DogLure(dogObject);
    // Only dog is tested, yet dogObject is used below, so DogLure has to give null when there is
    // no robot dog.
    if (!dog)
        return;
    OMedia3DVector d = dogObject->GetPosition() - GetPosition();
    if (d.quick_magnitude() >= kLureRange)
        return;
    dog->SetDogTarget(this);
    dog->SetFollowPreset(kDogFollowLure);
    LureLeft = kLureTime;
}

void C3DMetalPickup::Touched(CGameObject* other)
{
    C3DSpriteObject::Touched(other);
    if (!other || !(IsTobin(other) || other->IsA("C3DRUSKO")))
        return;
    hide();
    CPickupServices& s = PickupServices();
    // The air goes to the controlled Tobin even when C3DRUSKO did the touching; with anyone else
    // in control nobody gets it.
    if (ControlledIsPlayer())
        s.AddAir(CameraTarget, 5.0f);
    SetDesignCollisionEnabled(false);
    // The dog must be let go here, because Update returns early once the collision flag is off and
    // would leave it following a hidden piece.
    ReleaseDog();
    LureLeft = 0.0f;
}
