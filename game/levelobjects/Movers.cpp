/*
 * Moves level objects frame by frame: a slab that slides up and down with a rider, a target that
 * shuttles between two points, a pendulum and a wheel that places its chairs. Contacts arrive
 * through Touched and UnTouch, which change state such as the slab's rider; Update turns that
 * state into positions, velocities and rotations. Slabs and wheels hold raw pointers to other
 * objects, so they join file-wide lists while they live, and one removal listener walks both lists
 * to clear pointers to an object that has gone.
 */
#include "game/levelobjects/Movers.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/core/DebugLog.h"
#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/engine/Loaders.h"
#include "game/levelobjects/PickupServices.h"
#include "game/levelobjects/PickupItem.h"
#include "game/levelobjects/Trophy.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "game/player/GadgetSprites.h"
#include "game/player/PlayerScore.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaDataBase.h"

namespace {
constexpr const char* kMoverDatabase = "objectslevel5a.omt";
constexpr int32_t kMoverShape = 0;

template <class T>
OMediaDBObject* build()
{
    return new T;
}

/// One looping "DEFAULT" sequence from `ase` with `png` in texture slot 0.
void LoadLook(C3DAnimated& o, const char* ase, const char* png)
{
    o.Anim3D_CreateAnim("HIDEFAULT", ase);
    o.Anim3D_CreateTexture(png, 0);
    if (o.HighShape)
        o.ApplyTexture(o.HighShape.get(), 0);
    o.SetSequence("DEFAULT", 1);
}

// Text that is too long is cut to kTextFieldSize - 1 characters plus the closing zero, so `field`
// must really be kTextFieldSize bytes.
void setName(char* field, const char* text) { std::snprintf(field, kTextFieldSize, "%s", text); }

std::vector<C3DFerris*>& allWheels()
{
    static std::vector<C3DFerris*> wheels;
    return wheels;
}

std::vector<C3DMover*>& allMovers()
{
    static std::vector<C3DMover*> movers;
    return movers;
}

// Compares addresses and never looks into the gone object, which may be partly destroyed by now;
// so ForcedOnGround is left alone here, unlike in LetGo.
void forgetGone(CGameObject* gone)
{
    for (C3DFerris* w : allWheels())
        w->ForgetChair(gone);
    for (C3DMover* m : allMovers())
        if (m->Rider == gone)
            m->Rider = nullptr;
}

// The listener is handed over with each object. Running it twice for one removal changes nothing,
// as the first run has cleared the pointers.
template <class T>
void enrol(std::vector<T*>& list, T* o)
{
    AddObjectRemovedListener(&forgetGone);
    list.push_back(o);
}

template <class T>
void leave(std::vector<T*>& list, T* o)
{
    list.erase(std::remove(list.begin(), list.end(), o), list.end());
}
}  // namespace

// ---- mover

C3DMover::C3DMover()
{
    setName(Next, "none");
    SetTypeName("C3DMOVER");
    DebugLog("C3DMover()");
    C3DMover::InitObject();
    SetObjectID(kMoverCode);
    SetDesignCollisionEnabled(true);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetCollisionKind(2);
    SetDesignPhysicsActive(false);
    SetDesignIntangible(true);
    InitPhysics();
    enrol(allMovers(), this);
}

C3DMover::~C3DMover()
{
    // A level swap or the editor's Delete while he stands on it: he is not left pinned.
    LetGo();
    // forgetGone reads Rider through the listed pointers, so a mover must be off the list before
    // its memory goes.
    leave(allMovers(), this);
}

void C3DMover::InitObject()
{
    C3DAnimated::InitObject();
    // The builders are registered before the shape is loaded below, so the database can create
    // these types while reading.
    OMediaDataBase::register_object(ommt_Canvas, &build<OMediaCanvas>);
    OMediaDataBase::register_object(ommt_Shape, &build<OMedia3DShape>);
    OMediaDataBase::register_object(ommt_Material, &build<OMedia3DMaterial>);
    OMediaDataBase::register_object(ommt_MorphAnim, &build<OMedia3DMorphAnimDef>);
    AddProperty("ItemClosed", ItemClosed, EDIT_LONG);
    AddProperty("Next", Next, EDIT_ALPHA);
    AddProperty("DoorSpeed", DoorSpeed, EDIT_FLOAT);
    AddProperty("OpenTime", OpenTime, EDIT_FLOAT);
    AnimEnabled = 0;  // a fixed shape
    Detail = 0;
    OMedia3DShape* slab = Load3DShape(OpenDatabase(kMoverDatabase), kMoverShape);
    if (!slab) {
        DebugLog("C3DMover: no shape %ld in %s", long(kMoverShape), kMoverDatabase);
        return;
    }
    HighShape = slab;  // kept past the level database's life
    SetShape(slab);
    MakeShapeUnLit(slab);
    SetMaterialFlags();
}

// Counts on the base reset to put the mover at its design position, so only an open one needs
// placing.
void C3DMover::ResetObject()
{
    CTaskObject::ResetObject();
    Travel.Reset(ItemClosed);
    if (!Travel.Closed)
        PlaceAt(1.0f);
}

// Counts from the design position, not the current one, so steps add up no rounding errors. With a
// design y of 50, f = 0.5 gives 300.
void C3DMover::PlaceAt(float f)
{
    const OMedia3DVector p = GetDesignPosition();
    SetPosition(p.x, p.y + kMoverRise * f, p.z);
}

void C3DMover::NextState(int32_t value)
{
    // A move with no time to run (DoorSpeed 0 or less) is at its end at once.
    if (Travel.Request(value, DoorSpeed) && !Travel.Moving())
        PlaceAt(Travel.Raised(DoorSpeed));
}

void C3DMover::LetGo()
{
    if (auto* rider = dynamic_cast<CTaskObject*>(Rider))
        rider->ForcedOnGround = 0;
    Rider = nullptr;
}

// The rider is carried before the slab steps, so he trails it by one frame's move: with DoorSpeed
// 4 and dt 0.25 that is 500 * 0.25 / 4 = 31.25, inside kStandingSlack.
void C3DMover::Update(float dt)
{
    C3DAnimated::Update(dt);
    // A rider whose collision went off (the rocket ship) is skipped by the contact pass and
    // never untouched: that ends his contact too.
    if (Rider && ((!IsTouching(Rider) && !StandsOn(Rider)) || !Rider->GetCollisionEnabled() || !GetCollisionEnabled())) {
        // The base version, because the override returns early for a rider who still stands on the
        // slab with collision off. LetGo then does the clearing.
        CGameObject::UnTouch(Rider);
        LetGo();
    }
    if (Rider) {
        const OMedia3DVector r = Rider->GetPosition();
        const OMedia3DVector v = Rider->GetVelocity();
        Rider->SetPosition(r.x, GetPosition().y, r.z);
        Rider->SetVelocity(v.x, GetVelocity().y, v.z);
        const OMedia3DVector a = Rider->GetAcceleration();
        Rider->SetAcceleration(a.x, -CPhysics::Gravity.y, a.z);
        if (auto* rider = dynamic_cast<CTaskObject*>(Rider))
            rider->ForcedOnGround = 1;
    }
    // Move and Arrive both place the slab, so the final step reaches the end too. Close comes once
    // an open slab has waited out OpenTime, and starts the way down.
    switch (Travel.Step(dt, OpenTime)) {
    case SSlidingTravel::EStep::Rest: break;
    case SSlidingTravel::EStep::Move:
    case SSlidingTravel::EStep::Arrive: PlaceAt(Travel.Raised(DoorSpeed)); break;
    case SSlidingTravel::EStep::Close: NextState(1); break;
    }
}

void C3DMover::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    if (!other)
        return;
    // There is one rider slot, so a later touch overwrites it. He is snapped to the slab's height
    // and loses his fall speed at once, ahead of the next Update.
    if (other->IsA("C3DTOBIN")) {
        Rider = other;
        const OMedia3DVector r = other->GetPosition();
        other->SetPosition(r.x, GetPosition().y, r.z);
        const OMedia3DVector v = other->GetVelocity();
        other->SetVelocity(v.x, 0.0f, v.z);
    }
    if (other->IsA("C3DZORVAN"))
        NextState(0);
}

bool C3DMover::StandsOn(const CGameObject* o) const
{
    // Bounds with no width in x or z cannot carry anyone.
    const OMedia3DVector a = GetBoundsCorner1(), b = GetBoundsCorner2();
    if (!o || a.x == b.x || a.z == b.z)
        return false;
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick a or b for each axis, so 0..7 visits the eight corners. A turned slab
        // can have any of them outermost, and the box around it is then wider than the slab
        // itself.
        const OMedia3DVector c = LocalToWorld(i & 1 ? a.x : b.x, i & 2 ? a.y : b.y, i & 4 ? a.z : b.z);
        const float v[3] = {c.x, c.y, c.z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    }
    // For an unturned slab at (100, 50, -200) with x and z bounds of -150..150 and its top at 0,
    // this accepts x in -50..250, z in -350..-50 and y in 10..90.
    const OMedia3DVector p = o->GetPosition();
    return p.x >= lo[0] && p.x <= hi[0] && p.z >= lo[2] && p.z <= hi[2] && std::fabs(p.y - hi[1]) <= kStandingSlack;
}

void C3DMover::UnTouch(CGameObject* other)
{
    C3DAnimated::UnTouch(other);
    if (!other || !other->IsA("C3DTOBIN"))
        return;
    // A rider carried at the slab's own speed never sweeps into its top, so the contact pass
    // untouches him every other frame while he still stands on it: he rides on.
    if (other == Rider && StandsOn(other))
        return;
    // Cleared even when he is not the stored rider.
    if (auto* o = dynamic_cast<CTaskObject*>(other))
        o->ForcedOnGround = 0;
    if (other == Rider)
        Rider = nullptr;
}

// ---- moving target

C3DMovingTarget::C3DMovingTarget()
{
    setName(ActivateObject, "none");
    SetTypeName("C3DMOVINGTARGET");
    DebugLog("C3DMovingTarget()");
    InitObject();
    setName(SpriteDatabase, "sprites.omt");
    SpriteIndex = 98;
    SpriteSize = 100;
    AddProperty("StartPosX", StartPosX, EDIT_FLOAT);
    AddProperty("StartPosY", StartPosY, EDIT_FLOAT);
    AddProperty("StartPosZ", StartPosZ, EDIT_FLOAT);
    AddProperty("DestPosX", DestPosX, EDIT_FLOAT);
    AddProperty("DestPosY", DestPosY, EDIT_FLOAT);
    AddProperty("DestPosZ", DestPosZ, EDIT_FLOAT);
    AddProperty("Speed", Speed, EDIT_FLOAT);
    AddProperty("ActivateObject", ActivateObject, EDIT_ALPHA);
    AddProperty("HitsRequired", HitsRequired, EDIT_LONG);
    AddProperty("NumPoints", NumPoints, EDIT_LONG);
    AddProperty("RespawnTime", RespawnTime, EDIT_FLOAT);
    SetObjectID(kMovingTargetCode);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetDesignRadius(75.0f);
    SetDesignPhysicsActive(true);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DMovingTarget::~C3DMovingTarget() = default;

void C3DMovingTarget::Update(float dt)
{
    C3DSpriteObject::Update(dt);
    const OMedia3DVector a = GetAcceleration();
    // Gravity is cancelled so that the target keeps to the straight course set below.
    SetAcceleration(a.x, -CPhysics::Gravity.y, a.z);
    if (HiddenTimer > 0.0f)
        HiddenTimer -= dt;
    // Checked on the flag, so a RespawnTime of 0 or less shows it again at once.
    if (Hidden && HiddenTimer <= 0.0f) {
        HiddenTimer = 0.0f;
        Hidden = 0;
        show();
    }
    const OMedia3DVector p = GetPosition();
    const float dx = DestPosX - p.x, dy = DestPosY - p.y, dz = DestPosZ - p.z;
    const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    OMedia3DVector d{dx, dy, dz, 0};
    // This length is approximate, so the real speed is only near Speed; the exact `dist` serves
    // the arrival test.
    const float quick = d.quick_magnitude();
    // On its destination it has no direction: it stands.
    if (quick > 0.0f && std::isfinite(quick))
        SetVelocity(dx / quick * Speed, dy / quick * Speed, dz / quick * Speed);
    else
        SetVelocity(0.0f, 0.0f, 0.0f);
    // Arrival is a radius, as a frame's step could jump over the exact point: at 950 of 1000 the
    // gap is 50 and it restarts.
    if (dist < 100.0f)
        SetPosition4(StartPosX, StartPosY, StartPosZ, 1.0f);
}

void C3DMovingTarget::Touched(CGameObject* other)
{
    C3DSpriteObject::Touched(other);
    // Only the thrown ball: the baseball pickup's class chain holds its name too.
    if (!dynamic_cast<C3DBaseball*>(other) || Hidden || HiddenTimer > 0.0f)
        return;
    hide();
    // With a RespawnTime of 0 or less the timer blocks nothing; this flag alone keeps a second hit
    // out until the next Update.
    Hidden = 1;
    HiddenTimer = RespawnTime;
    AddScore(NumPoints);
    CGameObject* target = FindObjectByTag(ActivateObject);
    if (!target) {
        PickupServices().PlaySound(-1, kTargetMissSound, false);
        return;
    }
    // The count lives on the activated object, so several targets naming the same one share it,
    // each testing it against its own HitsRequired. An object of another type has no counter: the
    // hit has scored and nothing more happens.
    int32_t* counter = nullptr;
    if (target->IsA("C3DTROPHY")) {
        if (auto* trophy = dynamic_cast<C3DTrophy*>(target))
            counter = &trophy->HitCount;
    } else if (target->IsA("C3DPICKUPITEM")) {
        if (auto* item = dynamic_cast<C3DPickupItem*>(target))
            counter = &item->HitCount;
    }
    if (!counter)
        return;
    // Raised first, then compared with greater-than: with HitsRequired 5, the first five hits
    // leave 1 to 5 and the sixth fires and resets to 0. With 0 or less the first hit fires.
    if (++*counter > HitsRequired) {
        if (auto* t = dynamic_cast<CTaskObject*>(target))
            t->NextState(1);
        *counter = 0;
        PickupServices().PlaySound(-1, kTargetFireSound, false);
    }
}

// ---- pendulum

C3DPendulum::C3DPendulum()
{
    SetTypeName("C3DPENDULUM");
    DebugLog("C3DPENDULUM");
    C3DPendulum::InitObject();
    SetObjectID(kPendulumCode);
    SetDesignGroundOffsetFactor(0.05f);
    SetDesignFloat6(1000.0f);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(true);
    SetCollisionKind(2);
    InitPhysics();
    SwingTime = float(NextRandom(500)) * 0.005f;
}

C3DPendulum::~C3DPendulum() = default;

void C3DPendulum::InitObject()
{
    C3DAnimated::InitObject();
    AddProperty("SwingHeight", SwingHeight, EDIT_FLOAT);
    InitDatabase();
    LoadLook(*this, "chain.ase", "chain.png");
    SetDesignRadius(100.0f);
}

void C3DPendulum::Update(float dt)
{
    C3DAnimated::Update(dt);
    SwingTime += dt;
    // The z angle is set from the sine, not added up, so it does not drift with dt. The sine takes
    // SwingTime as radians: at about 1.57 s the angle is the full SwingHeight.
    const OMedia3DVector r = GetRotation();
    SetRotation(r.x, r.y, std::sin(SwingTime) * SwingHeight);
}

// ---- ferris wheel

C3DFerChair::C3DFerChair()
{
    SetTypeName("C3DFERCHAIR");
    DebugLog("C3DFERCHAIR()");
    C3DFerChair::InitObject();
    SetObjectID(kFerChairCode);
    SetDesignGroundOffsetFactor(0.05f);
    SetDesignFloat6(10.0f);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(false);
    // The wheel's constructor makes its chairs anew, so saved ones would come back as extras
    // beside them.
    SetSavedInLevel(false);
    InitPhysics();
}

C3DFerChair::~C3DFerChair() = default;

void C3DFerChair::InitObject()
{
    C3DAnimated::InitObject();
    InitDatabase();
    LoadLook(*this, "chair.ase", "wheel.png");
}

C3DFerris::C3DFerris()
{
    SetTypeName("C3DFERRIS");
    DebugLog("C3DFERRIS()");
    AnimEnabled2 = 0;  // until LoadAnims has run
    C3DFerris::InitObject();
    SetObjectID(kFerrisCode);
    SetDesignGroundOffsetFactor(0.05f);
    SetDesignFloat6(1000.0f);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(false);
    InitPhysics();
    for (C3DFerChair*& chair : Chairs)
        chair = new C3DFerChair;  // level-bound, left to the level swap
    enrol(allWheels(), this);
}

C3DFerris::~C3DFerris() { leave(allWheels(), this); }

void C3DFerris::InitObject()
{
    C3DAnimated::InitObject();
    InitDatabase();
    LoadAnims();
}

void C3DFerris::LoadAnims()
{
    if (AnimEnabled2)
        return;
    // Set before loading, so a second call does nothing even if the look failed to load.
    AnimEnabled2 = 1;
    LoadLook(*this, "wheel.ase", "wheel.png");
}

void C3DFerris::ForgetChair(CGameObject* gone)
{
    for (C3DFerChair*& chair : Chairs)
        if (chair == gone)
            chair = nullptr;
}

void C3DFerris::Update(float dt)
{
    C3DAnimated::Update(dt);
    // Turned first, so the chairs below are placed for this frame's angle.
    RotateBy(0.0f, 0.0f, kFerrisSpin * dt);
    static constexpr float kSeat[kFerrisChairs][2] = {
        {kChairReach, 0}, {-kChairReach, 0}, {0, kChairReach}, {0, -kChairReach}};
    // Chairs take the wheel's yaw but not its z turn, which keeps them upright.
    const float yaw = GetRotation().y;
    for (int i = 0; i < kFerrisChairs; ++i) {
        C3DFerChair* chair = Chairs[i];
        if (!chair)
            continue;
        const OMedia3DVector p = LocalToWorld(kSeat[i][0], kSeat[i][1], 0.0f);
        chair->SetPosition4(p.x, p.y, p.z, 1.0f);
        chair->SetRotation(0.0f, yaw, 0.0f);
    }
}
