#include "game/levelobjects/Missile.h"

#include "game/core/DebugLog.h"
#include "game/physics/Physics.h"

C3DMissile::C3DMissile()
{
    SetTypeName("C3DMissile");
    DebugLog("C3DMissile()");
    C3DMissile::InitObject();
    SetObjectID(kMissileCode);
    SetSavedInLevel(false);
    SetDesignLevelBound(true);
    SetDesignCollisionEnabled(false);
    SetDesignBouncesOffWalls(false);
    SetDesignIntangible(true);
    // A pool's missile waits where it was made: without this it falls for the whole level.
    SetDesignPhysicsActive(false);
    InitPhysics();
}

C3DMissile::~C3DMissile() = default;

void C3DMissile::InitObject()
{
    C3DAnimated::InitObject();
    InitDatabase();
    Anim3D_CreateAnim("HIDEFAULT", "missile.ase");
    Anim3D_CreateTexture("missile.png", 0);
    ApplyTexture(HighShape.get(), 0);
    SetEffectSlot(0, 6, 1);
    SetFade(0.6f);
    SetSequence("DEFAULT", 1);
    SetDesignRadius(40.0f);
}

void C3DMissile::Launch(const CGameObject& launcher, float speed, const OMedia3DVector& muzzle)
{
    if (hidden())
        show();
    SetDesignPhysicsActive(true);
    const OMedia3DVector forward = launcher.LocalToWorldDirection(0.0f, 0.0f, 1.0f);
    SetVelocity(forward.x * speed, forward.y * speed, forward.z * speed);
    const OMedia3DVector at = launcher.LocalToWorld(muzzle.x, muzzle.y, muzzle.z);
    SetPosition4(at.x, at.y, at.z, at.w);
    const OMedia3DVector r = launcher.GetRotation();
    SetRotation(r.x, r.y, r.z);
    Flying = 1;
    FlightTimer = 0.0f;
    SetDesignCollisionEnabled(true);
}

void C3DMissile::Update(float dt)
{
    C3DAnimated::Update(dt);
    if (!Flying)
        return;
    const OMedia3DVector a = GetAcceleration();
    SetAcceleration(a.x, -CPhysics::Gravity.y, a.z);
    FlightTimer += dt;
    if (FlightTimer > kMissileWorldDelay) {
        FlightTimer = 0.0f;
        SetDesignCollidesWithWorld(true);
        SetDesignFollowsGround(true);
    }
}

void C3DMissile::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    if (other && (other->IsA("C3DROCKET") || other->IsA("C3DTOBIN") || other->IsA("C3DJEEP")))
        Explode();
}

void C3DMissile::HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon)
{
    CTaskObject::HitSurface(normal, polygon);
    Explode();
}

void C3DMissile::HitCeiling(const OMedia3DPolygon* polygon)
{
    C3DAnimated::HitCeiling(polygon);
    Explode();
}

void C3DMissile::Landed() { Explode(); }

void C3DMissile::Explode()
{
    Spent = 1;
    Flying = 0;
    hide();
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(false);
    FlightTimer = 0.0f;
    SetVelocity(0.0f, 0.0f, 0.0f);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
}
