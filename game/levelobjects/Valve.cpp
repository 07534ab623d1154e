/*
 * Hurts the player on contact and lets off steam at intervals through smoke puffs it creates once
 * and reuses. The constructor makes the puffs hidden, PostLoad parks them at the valve's loaded
 * position, and Update sends them up through PlacePuffs each time SteamTimer passes SteamPeriod.
 * C3DGeyser builds on the same class but switches Enabled off, so its steam timer does not run.
 */
#include "game/levelobjects/Valve.h"

#include "game/core/DebugLog.h"
#include "game/levelobjects/ChildOwners.h"
#include "game/levelobjects/PickupServices.h"
#include "game/levelobjects/ShapeProps.h"
#include "game/levelobjects/Smoke.h"
#include "game/player/PlayerInterface.h"

using ValveOwners = CChildOwners<C3DValve>;

namespace {
constexpr float kValveEnergy = -10.0f;
constexpr float kValveScore = -10.0f;
constexpr float kValveHurtTime = 5.0f;  // s
constexpr float kValveRadius = 140.0f;
}  // namespace

C3DValve::C3DValve()
{
    // Must come before InitObject, which calls LoadAnims; a nonzero flag there would skip the
    // loading.
    AnimEnabled2 = 0;  // LoadAnims has not run yet
    SetTypeName("C3DValve");
    DebugLog("C3DValve()");
    C3DValve::InitObject();
    SetObjectID(kValveCode);
    SetDesignCollisionEnabled(true);
    SetDesignPhysicsActive(false);
    SetDesignIntangible(true);
    for (int i = 0; i < PuffCount; ++i) {
        Puffs[i] = new C3DSmokePuff;
        if (Puffs[i]) {
            // Until the first steam they wait, not where they were made (the world's origin).
            Puffs[i]->hide();
            Puffs[i]->Active = 0;
        }
    }
    ValveOwners::Add(this);
    InitPhysics();
}

C3DValve::~C3DValve() { ValveOwners::Remove(this); }

void C3DValve::ForgetObject(CGameObject* gone) { ForgetChild(Puffs, gone); }

void C3DValve::LoadAnims()
{
    if (AnimEnabled2)
        return;
    AnimEnabled2 = 1;
    InitDatabase();
    OwnsDatabase = 0;  // its database stays open past UnInitDatabases
    Anim3D_CreateAnim("HIDEFAULT", "valve.ase");
    Anim3D_CreateTexture("valve.png", 0);
    ApplyTexture(HighShape.get(), 0);
    SetSequence("STOP", 1);
}

void C3DValve::InitObject()
{
    C3DAnimated::InitObject();
    AddProperty("SteamPeriod", SteamPeriod, EDIT_FLOAT);
    LoadAnims();
    SetSequence("DEFAULT", 1);
    // Holds only until PostLoad sets kValveRadius.
    SetDesignRadius(80.0f);
}

void C3DValve::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    if (!other || !other->IsA("C3DTOBIN"))
        return;
    if (auto* player = dynamic_cast<CPlayerInterface*>(other))
        player->Hurt(kValveEnergy, kValveScore, kValveHurtTime);
    PickupServices().PlaySound(-1, kValveSound, false);
}

void C3DValve::PostLoad()
{
    C3DAnimated::PostLoad();
    SetDesignRadius(kValveRadius);
    PlacePuffs(false);
}

void C3DValve::ResetObject()
{
    C3DAnimated::ResetObject();
    SteamTimer = 0.0f;
}

void C3DValve::PlacePuffs(bool sendUp)
{
    const OMedia3DVector at = GetPosition();
    // Bounded by both the puffs in use and the slots available; empty slots are skipped.
    for (int i = 0; i < PuffCount && i < kValvePuffSlots; ++i) {
        C3DSmokePuff* puff = Puffs[i];
        if (!puff)
            continue;
        puff->Origin = at;
        puff->SetPosition4(at.x, at.y, at.z, at.w);
        puff->SetVelocity(0.0f, 0.0f, 0.0f);
        // Puffs are reused, so age and velocity from the last steam must be cleared.
        puff->Age = 0.0f;
        puff->Active = sendUp ? 1 : 0;
        puff->SetPhysicsActive(sendUp);  // a waiting puff does not drift off
        if (sendUp)
            puff->show();
        else
            puff->hide();
    }
}

void C3DValve::Update(float dt)
{
    C3DAnimated::Update(dt);
    // Written as a negated comparison so that a NaN period, like zero or a negative one, also
    // means no steam.
    if (!Enabled || !(SteamPeriod > 0.0f))
        return;
    SteamTimer += dt;
    // Strictly greater: with a period of 2 s and steps of 0.5 s, the fourth update reaches exactly
    // 2.0 and waits, and the fifth steams. The excess is dropped, not carried over.
    if (SteamTimer <= SteamPeriod)
        return;
    SteamTimer = 0.0f;
    PlacePuffs(true);
}

// ---- geyser

C3DGeyser::C3DGeyser()
{
    SetTypeName("C3DGeyser");
    DebugLog("C3DGeyser()");
    C3DGeyser::InitObject();
    SetObjectID(kGeyserCode);
    SetSavedInLevel(false);
    SetDesignCollisionEnabled(false);
    SetDesignPhysicsActive(false);
    SetDesignIntangible(true);
    // Scenery: its puffs stay hidden for good.
    Enabled = 0;
    // The valve's constructor has already run and filled these slots.
    for (C3DSmokePuff*& puff : Puffs) {
        if (!puff)
            continue;
        puff->hide();
        puff->Active = 0;
    }
    InitPhysics();
}

C3DGeyser::~C3DGeyser() = default;

// Not reached from the valve's constructor, where the object is still a C3DValve, so the geyser's
// constructor calls it itself.
void C3DGeyser::InitObject()
{
    C3DValve::InitObject();
    SetFixedShape(*this, "objectslevel5a.omt", 8);
    SetMaterialFlags();
    SetDesignFloat6(115.0f);
}
