/*
 * Builds the rocket ship and its flame, and adds to the shared flight model what comes with a
 * pilot: damage, crashes, falling, smoke, and carrying pilot, passenger and flame along. SetPilot
 * decides whether the ship is in use; without a pilot most of Update is skipped. Contacts in
 * HitSurface and Touched only set Hit, Smoking, HitDuration and HitClock, and Update then plays
 * the hit out frame by frame. The ship is not bound to a level, so PostLoad and CheckLevel prepare
 * it for the next one.
 */
#include "game/vehicles/RocketShip.h"

#include <algorithm>
#include <cmath>

#include "game/core/Application.h"
#include "game/core/DebugLog.h"
#include "game/engine/Gfx.h"
#include "game/engine/Sound.h"
#include "game/levelobjects/ChildOwners.h"
#include "game/levelobjects/Mine.h"
#include "game/levelobjects/Smoke.h"
#include "game/levels/GameType.h"
#include "game/objects/3DSprite.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/ui/HudFunctions.h"
#include "game/vehicles/VehicleRider.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace {
constexpr int32_t kCoastSound = 195, kThrustSound = 196, kCrashSound = 197, kMissileSound = 202, kMineSound = 203;
constexpr float kFallingSpeed = 10.0f;
constexpr float kFallSeconds = 10.0f;
constexpr float kSmokeSpeed = 20.0f;
constexpr float kFlameDrawLimit = 0.3f;
constexpr float kCeilingBounce = -120.0f;
using RocketOwners = CChildOwners<C3DRocketShip>;
}  // namespace

// Looks up the ceiling for a level by its code. A level outside the table keeps the height passed
// in, so the ship's present MaxHeight stays.
float RocketMaxHeight(int32_t levelCode, float keep)
{
    struct Row {
        int32_t code;
        float height;
    };
    static const Row rows[] = {
        {omt_FourCCFrom("LEV1"), 1500}, {omt_FourCCFrom("LEV2"), 2300}, {omt_FourCCFrom("LV2B"), 2300}, {omt_FourCCFrom("LEV3"), 1700}, {omt_FourCCFrom("LV3A"), 1700},
        {omt_FourCCFrom("LV3B"), 1700}, {omt_FourCCFrom("LV3C"), 1700}, {omt_FourCCFrom("LV3D"), 1700}, {omt_FourCCFrom("LV3E"), 1700}, {omt_FourCCFrom("LEV4"), 2700},
        {omt_FourCCFrom("LEV5"), 3900}, {omt_FourCCFrom("LV5A"), 3900}, {omt_FourCCFrom("LV5B"), 3900}, {omt_FourCCFrom("VR02"), 3900},
    };
    for (const Row& r : rows)
        if (r.code == levelCode)
            return r.height;
    return keep;
}

// ---- the flame

C3DFireVantor::C3DFireVantor()
{
    SetTypeName("C3DFIREVANTOR");
    DebugLog("C3DFIREVANTOR()");
    C3DFireVantor::InitObject();
    SetDesignGroundOffsetFactor(0.0f);
    SetDesignFloat6(1000.0f);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(false);
    SetDesignLevelBound(false);
    SetSavedInLevel(false);
    InitPhysics();
}

C3DFireVantor::~C3DFireVantor() = default;

void C3DFireVantor::InitObject()
{
    C3DAnimated::InitObject();
    InitDatabase();
    Anim3D_CreateAnim("HIDEFAULT", "firevantor.ase");
    Anim3D_CreateTexture("fire.png", 0);
    if (HighShape)
        ApplyTexture(HighShape.get(), 0);
    SetEffectSlot(0, 6, 1);
    SetSequence("DEFAULT", 1);
    SetObjectID(kFireVantorCode);
}

void C3DFireVantor::ResetObject()
{
    C3DAnimated::ResetObject();
    // Starts hidden; the ship's Update shows it when there is thrust to show.
    ShowObject(false);
}

// ---- the rocket ship

C3DRocketShip::C3DRocketShip() : C3DFlyingObject(SNoInit{})
{
    SetTypeName("C3DROCKETSHIP");
    DebugLog("C3DROCKETSHIP()");
    C3DRocketShip::InitObject();
    SetDesignGroundOffsetFactor(0.6f);
    SetDesignCanLeaveGround(true);
    SetDesignBouncesOffWalls(false);
    SetDesignAlignToGround(false);
    SetDesignLevelBound(false);
    Persistent = 1;
    CopyName(TaskName, sizeof TaskName, "NESSA");
    Flame = new C3DFireVantor;
    // Its own trail: level puffs would be gone after the next level swap.
    for (C3DSmokePuff*& puff : SmokePuffs) {
        // The puffs are made once, inactive and hidden, and StepSmokeTrail reuses them in Update.
        puff = new C3DSmokePuff;
        puff->SetDesignLevelBound(false);
        puff->SetSavedInLevel(false);
        puff->Active = 0;
        puff->hide();
    }
    ThrustChannel = -1;
    RocketShipLoads = 0;
    RocketOwners::Add(this);
    InitPhysics();
}

C3DRocketShip::~C3DRocketShip()
{
    // Leaves the owner list before its children are deleted, and ends a thrust loop that would
    // otherwise play on without a ship.
    RocketOwners::Remove(this);
    if (ThrustChannel >= 0)
        StopEffect(ThrustChannel);
    DeleteIfListed(Flame);
    for (C3DSmokePuff* puff : SmokePuffs)
        DeleteIfListed(puff);
}

void C3DRocketShip::InitObject()
{
    C3DFlyingObject::InitObject();
    InitDatabase();
    Anim3D_CreateAnim("HIDEFAULT", "Vantor.ase");
    Anim3D_CreateTexture("vantor.png", 0);
    if (HighShape)
        ApplyTexture(HighShape.get(), 0);
    SetDesignRadius(50.0f);
    SetSequence("DEFAULT", 1);
    SetObjectID(kRocketShipCode);
}

// Clears each pointer the ship holds to the departing object, since the flame, puffs, pilot and
// passenger can go before the ship does.
void C3DRocketShip::ForgetObject(CGameObject* gone)
{
    if (static_cast<CGameObject*>(Flame) == gone)
        Flame = nullptr;
    ForgetChild(SmokePuffs, gone);
    if (Passenger == gone)
        Passenger = nullptr;  // a later dog is looked up again
    // Also true when no passenger was ever found, so the departure of some other object lets
    // Update search once more.
    if (Passenger == nullptr)
        PassengerLooked = 0;
    if (Pilot == gone)
        Pilot = nullptr;
}

void C3DRocketShip::SetPilot(CGameObject* pilot)
{
    Pilot = pilot;
    if (!pilot) {
        // Without a pilot Update returns before its hit code, so a hit in progress must be ended
        // here and the blinking colour put back to full.
        Hit = Smoking = 0;
        Blink(1.0f);
        // The dog gets out: the next flight looks for its passenger again.
        Passenger = nullptr;
        PassengerLooked = 0;
    }
}

float C3DRocketShip::SpeedLimit() const { return Falling ? std::min(MaxSpeed, kFallingSpeed) : MaxSpeed; }

int32_t C3DRocketShip::PlayEffect(int32_t id, bool loop) { return PlaySound(-1, id, loop); }
void C3DRocketShip::StopEffect(int32_t channel) { StopSound(channel, false); }

// Level 0 is silence, 1 the coasting loop, and other levels the thrust loop. Asking for the level
// already playing changes nothing, so the loop isn't restarted by repeated calls. The old loop
// stops before a new one starts, as there is one channel to remember.
void C3DRocketShip::SetThrustSound(int32_t level)
{
    if (level == 0) {
        if (ThrustChannel >= 0)
            StopEffect(ThrustChannel);
        ThrustChannel = -1;
        ThrustState = 0;
        return;
    }
    if (level == ThrustState)
        return;
    if (ThrustChannel >= 0)
        StopEffect(ThrustChannel);
    ThrustChannel = PlayEffect(level == 1 ? kCoastSound : kThrustSound, true);
    ThrustState = level;
}

// Starts a five-second hit without smoke. It neither hurts the pilot nor plays a sound.
void C3DRocketShip::GroundCrash()
{
    HitDuration = 5.0f;
    Hit = 1;
    Smoking = 0;
    HitClock = 0.0f;
}

void C3DRocketShip::ResetObject()
{
    C3DFlyingObject::ResetObject();
    // With a pilot aboard the speed survives the reset.
    if (!Pilot)
        Speed = 0.0f;
}

void C3DRocketShip::PostLoad()
{
    C3DAnimated::PostLoad();
    InitPhysics();
    ++RocketShipLoads;
    Hit = Smoking = 0;
    SpinTimer = RollTimer = 0.0f;
    // A piloted ship arrives where the level places its pilot, already moving at 500.
    if (Pilot) {
        const OMedia3DVector p = Pilot->GetDesignPosition(), r = Pilot->GetDesignRotation();
        SetDesignPosition(p.x, p.y, p.z);
        SetDesignRotation(r.x, r.y, r.z);
        Speed = 500.0f;
    }
    for (C3DSmokePuff* puff : SmokePuffs)
        if (puff)
            puff->set_blend(2, 0);
    if (CurrentGame)
        MaxHeight = RocketMaxHeight(CurrentGame->ObjectID, MaxHeight);
}

void C3DRocketShip::UpdateCamera(float dt)
{
    if (IsPopupOpen() || !IsGameRunning())
        return;
    // Skipped while a popup is open or the game isn't running, so keys meant for a menu don't
    // steer the ship.
    C3DFlyingObject::UpdateCamera(dt);
    if (auto* rider = dynamic_cast<CVehicleRider*>(Pilot))
        rider->RiderMenu(dt);
}

// Puts the flame and the pilot exactly at the ship's position and rotation. Update also calls it
// while the game isn't running, so they don't come apart then.
void C3DRocketShip::CarryAlong()
{
    const OMedia3DVector p = GetPosition(), r = GetRotation();
    if (Flame) {
        Flame->SetPosition(p.x, p.y, p.z);
        Flame->SetRotation(r.x, r.y, r.z);
        Flame->RotationChanged();
    }
    if (Pilot) {
        Pilot->SetPosition(p.x, p.y, p.z);
        Pilot->SetRotation(r.x, r.y, r.z);
        Pilot->RotationChanged();
    }
}

// A flash of 1 gives full colour in all four values, and smaller ones lower the last two. It
// writes to the shape's materials, so the tint stays until the next call.
void C3DRocketShip::Blink(float flash)
{
    Flash = flash;
    const OMediaFARGBColor c(1.0f, 1.0f, flash, flash);
    if (HighShape)
        HighShape->for_each_material([&](OMedia3DMaterial* m) { m->set_color(c); });
}

// The base step comes first because it sets the acceleration to which smoke and falling add their
// pull further down.
void C3DRocketShip::Update(float dt)
{
    C3DFlyingObject::Update(dt);
    if (!IsGameRunning()) {
        CarryAlong();
        return;
    }

    // Puffs come out below and behind the ship, and only when it is both damaged and faster than
    // 20.
    StepSmokeTrail(SmokePuffs, SmokeIndex, Speed > kSmokeSpeed && Smoking, LocalToWorld(0.0f, -20.0f, -170.0f));

    if (!Pilot) {
        // An empty ship gathers no air time, so the next pilot starts with the full ten seconds.
        AirTime = 0.0f;
        return;
    }
    // More than ten seconds aloft starts the fall, unless the ship was carried over from another
    // level. Nothing in this method ends it; CheckLevel does.
    if (AirTime > kFallSeconds && !CarriedOver)
        Falling = 1;

    if (CurrentGame)
        CurrentGame->SetCameraTarget(this);
    Pilot->SetIntangible(true);
    auto* tobin = dynamic_cast<C3DTobin*>(Pilot);
    if (tobin && tobin->RobotDog)
        tobin->RobotDog->SetIntangible(true);
    auto* pilotAnim = dynamic_cast<C3DAnimated*>(Pilot);
    if (pilotAnim && !pilotAnim->IsSequence("DRIVE"))
        pilotAnim->SetSequence("DRIVE", 1);

    if (Flame) {
        if (Braking) {
            Flame->ShowObject(false);
        } else if (Falling) {
            Speed = std::min(Speed, kFallingSpeed);
            // The flame shows only in frames where the draw is 0.3 or less, so it sputters during
            // a fall.
            Flame->ShowObject(!(RandomUnit() > kFlameDrawLimit));
        } else {
            Flame->ShowObject(Speed > 0.0f);
        }
    } else if (Falling) {
        Speed = std::min(Speed, kFallingSpeed);
    }
    CarryAlong();

    if (!PassengerLooked) {
        // Set before the result is known, so a level without a passenger isn't searched again
        // every frame.
        PassengerLooked = 1;
        Passenger = CObjectList::Find([](CGameObject* o) { return o->IsA("C3DRUSKO"); });
    }
    if (Passenger) {
        if (auto* dog = dynamic_cast<C3DAnimated*>(Passenger); dog && !dog->IsSequence("ROCK"))
            dog->SetSequence("ROCK", 1);
        // Its own physics would pull the passenger out of the seat, which is placed afresh each
        // frame 10 above and 25 behind the ship's origin.
        Passenger->SetPhysicsActive(false);
        const OMedia3DVector at = LocalToWorld(0.0f, 10.0f, -25.0f), r = GetRotation();
        Passenger->SetPosition(at.x, at.y, at.z);
        Passenger->SetRotation(r.x, r.y, r.z);
        Passenger->RotationChanged();
    }

    if (Hit) {
        // Smoke comes with a downward pull of 700 for as long as the hit lasts. A ship that is
        // also falling gets 750 more, 1450 together.
        if (Smoking)
            AddAcceleration(0.0f, -700.0f, 0.0f);
        HitClock += dt;
        float flash = 1.0f;
        if (HitClock > HitDuration) {
            Hit = Smoking = 0;
            if (pilotAnim)
                pilotAnim->SetSequence("DRIVE", 1);
        } else {
            // Maps the sine from -1..1 to 0..1. It starts at 0.5 and blinks about three times a
            // second; once the hit is over, flash stays at 1 and restores the colour.
            flash = (std::sin(20.0f * HitClock) + 1.0f) * 0.5f;
        }
        Blink(flash);
    }
    if (Falling)
        AddAcceleration(0.0f, -750.0f, 0.0f);
}

void C3DRocketShip::TakeHit(float energy, float seconds)
{
    if (auto* tobin = dynamic_cast<C3DTobin*>(Pilot)) {
        tobin->HurtActive = 0;  // a crash always hurts
        tobin->Hurt(energy, energy, seconds);
    }
}

// The material number of the polygon decides the outcome: 130 to 139 costs 10, 185 to 189 costs 5
// with a splash, 170 does nothing and the rest costs 1. A polygon without a material counts as
// soft, but a contact without a polygon falls through to the light crash.
void C3DRocketShip::HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon)
{
    C3DFlyingObject::HitSurface(normal, polygon);
    if (!Pilot)
        return;
    const bool material = polygon && polygon->get_material();
    const int32_t m = material ? polygon->get_material()->db_id() : 0;
    auto crash = [&](float duration) {
        PlayEffect(kCrashSound, false);
        HitDuration = duration;
        Hit = 1;
        Smoking = 0;
        HitClock = 0.0f;
    };
    if (m >= 130 && m <= 139) {
        // Resting against the surface reports contact again, so a hit already in progress isn't
        // restarted.
        if (!Hit) {
            TakeHit(-10.0f, 5.0f);
            crash(5.0f);
        }
    } else if (m >= 185 && m <= 189) {
        auto* tobin = dynamic_cast<C3DTobin*>(Pilot);
        // Goes by the pilot's hurt state and not by Hit, so a ship still blinking from a crash can
        // be hurt here once he has recovered.
        if (tobin && !tobin->IsHurt()) {
            tobin->Hurt(-5.0f, -5.0f, 5.0f);
            crash(5.0f);
            tobin->Splash();
        }
    } else if (m == 170 || (polygon && m == 0)) {
        // soft ground
    } else if (!Hit) {
        TakeHit(-1.0f, 1.0f);
        crash(1.0f);
    }
}

void C3DRocketShip::Touched(CGameObject* other)
{
    C3DFlyingObject::Touched(other);
    // One hit at a time: until Update ends the present one, further mines, rocks and missiles have
    // no effect.
    if (!other || Hit)
        return;
    if (other->IsA("C3DMINE")) {
        TakeHit(-10.0f, 5.0f);
        if (auto* mine = dynamic_cast<C3DMine*>(other))
            mine->Explode();
        PlayEffect(kMineSound, false);
        // With smoke, so for 2.5 seconds Update also drags the ship down and leaves a trail.
        Hit = Smoking = 1;
        HitDuration = 2.5f;
        HitClock = 0.0f;
    } else if (other->IsA("C3DROCK")) {
        TakeHit(-10.0f, 5.0f);
        PlayEffect(kMineSound, false);
        Hit = 1;
        HitClock = 0.0f;
    } else if (other->IsA("C3DMISSILE")) {
        TakeHit(-10.0f, 5.0f);
        PlayEffect(kMissileSound, false);
        if (auto* animated = dynamic_cast<C3DAnimated*>(other))
            animated->ShowObject(false);
        else if (auto* sprite = dynamic_cast<C3DSprite*>(other))
            sprite->hide();
        Hit = Smoking = 1;
        HitDuration = 2.0f;
        HitClock = 0.0f;
    }
}

bool C3DRocketShip::CanCollideWith(CGameObject* other)
{
    // Seated inside it: it would crash into its own pilot or passenger every frame.
    return other && other != Passenger && other != Pilot;
}

void C3DRocketShip::HitCeiling(const OMedia3DPolygon* polygon)
{
    (void)polygon;
    const OMedia3DVector v = GetVelocity();
    // Replaces the vertical speed whatever it was, so the ship leaves the ceiling at 120 downward
    // and keeps its horizontal motion.
    SetVelocity(v.x, kCeilingBounce, v.z);
}

// Runs for a ship flown into another level. CarriedOver keeps long air time from starting a fall,
// and a fall already begun ends here.
void C3DRocketShip::CheckLevel(int32_t value)
{
    C3DAnimated::CheckLevel(value);
    if (!Pilot)
        return;
    CarriedOver = 1;
    Falling = 0;
    ShowObject(true);
    SetCollisionEnabled(true);
    SetPhysicsActive(true);
}

void C3DRocketShip::ReturnControl()
{
    // The pilot is released first, so the player's own ReturnControl runs when the ship no longer
    // carries him along.
    SetPilot(nullptr);
    if (CGameObject* player = FindObjectByTag("TOB1")) {
        if (auto* t = dynamic_cast<CTaskObject*>(player))
            t->ReturnControl();
        if (auto* rider = dynamic_cast<CVehicleRider*>(player))
            rider->LatchRiderFire();
    }
}
