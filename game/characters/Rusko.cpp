/*
 * Runs a dog that follows a target through the air or on the ground, and that the player can also
 * steer. Update chooses the mode: it stops early while the game stands or physics is off, sits or
 * runs a script when nothing is the camera target, and otherwise calls FollowStep. When the dog
 * itself is the camera target, UpdateCamera drives it through PlayerControl instead. Following
 * aims at numbered places around the target, which wall contacts and the AI clock change. PostLoad
 * has to run for each level, since the dog outlives them.
 */
#include "game/characters/Rusko.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/characters/AIServices.h"
#include "game/characters/Cursor.h"
#include "game/characters/RuskoServices.h"
#include "game/core/Application.h"
#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
#include "game/levels/GameType.h"
#include "game/objects/3DSpriteObject.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "toolkit/assets/OMedia3DShape.h"

// Offsets in the target's own frame, where negative z is behind it: 0 and 2 lie ahead to either
// side, 1 and 3 beside it, 4 behind and 5 straight ahead.
const OMedia3DVector kFollowPresetOffsets[kFollowPresets] = {
    {380, -125, 430, 0}, {430, -125, -30, 0}, {-380, -125, 430, 0},
    {-430, -125, -30, 0}, {0, -125, -430, 0}, {0, -125, 430, 0},
};

namespace {
constexpr int32_t kRedCellCode = omt_FourCCFrom("3RED");
constexpr int32_t kPickupItemCode = omt_FourCCFrom("3PIC");
constexpr int kKeyTab = 9, kKeySpace = 32, kKeyEscape = 27, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39,
              kKeyDown = 40, kKeyInsert = 45, kKeyG = 71, kKeyPad0 = 96;
constexpr int32_t kControlLoopSound = 204;

// The alternatives of each preset, in the order they are tried (preset 4 draws its order).
constexpr int kAlternatives[kFollowPresets][2] = {{5, 1}, {0, 4}, {3, 5}, {2, 4}, {3, 1}, {0, 2}};

// Levels where the dog stays switched off.
bool dogOffLevel(int32_t level)
{
    constexpr int32_t kOff[] = {omt_FourCCFrom("LEV6"), omt_FourCCFrom("LEV7"), omt_FourCCFrom("LV1C"),
                                omt_FourCCFrom("LV1D"), omt_FourCCFrom("LV4A")};
    return std::find(std::begin(kOff), std::end(kOff), level) != std::end(kOff);
}

int32_t currentLevel() { return CurrentGame ? CurrentGame->ObjectID : 0; }

float length(const OMedia3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

float headingOf(const OMedia3DVector& d)
{
    // The angles come back in 16384ths of a full turn: 4096 gives 90 degrees.
    int ax = 0, ay = 0;
    d.angles(ax, ay);
    return float(ay) * 360.0f / 16384.0f;
}

void release(auto*& part)
{
    // The member is cleared before the deletion, so that anything the deletion calls back into
    // sees null and not a half-destroyed helper.
    CGameObject* o = part;
    part = nullptr;
    DeleteIfListed(o);
}
}  // namespace

C3DRusko* AsRusko(CGameObject* object) { return dynamic_cast<C3DRusko*>(object); }

C3DRusko::C3DRusko()
{
    SetTypeName("C3DRUSKO");
    DebugLog("C3DRusko()");
    C3DRusko::InitObject();
    SetObjectID(kRuskoCode);
    // The same dog goes from level to level: it belongs to none and is not stored with one.
    // PostLoad therefore has to undo whatever the last level left in it.
    Persistent = 1;
    SetSavedInLevel(false);
    SetDesignLevelBound(false);
    CurrentState = AIState = AI_FOLLOW;
    SetFollowPreset(0);
    TurnRates = OMedia3DVector(0.3f, 3.2f, 0.3f, 0);
    Flying = 1;
    SetCollisionEnabled(true);
    SetDesignAlignToGround(false);
    SetDesignCollidesWithWorld(true);
    Speed = 0.0f;
    AIClock = 0.0f;
    SetAnimName(kIdleAnimSlot, "WAG");
    SetAnimName(kMoveAnimSlot, "RUN");
    SetAnimName(kFlyAnimSlot, "FLY");
    SetAnimName(kRestAnimSlot, "WAG");
    SetAnimName(kAttackAnimSlot, "RUN");
    // The dog's helpers live as long as the dog: none of them is level-bound.
    if (!SoftwareRendering) {
        Shadow = new C3DShadow;
        Shadow->SetDesignLevelBound(false);
        Shadow->SetSavedInLevel(false);
    }
    Cursor1 = new C3DCursor;
    Cursor1->hide();
    Cursor2 = new C3DCursor;
    Cursor2->hide();
    InitPhysics();
}

C3DRusko::~C3DRusko()
{
    if (ControlLoopChannel >= 0)
        RuskoServices().StopSound(ControlLoopChannel, true);
    release(Shadow);
    release(Cursor1);
    release(Cursor2);
}

void C3DRusko::ForgetObject(CGameObject* gone)
{
    C3DAI::ForgetObject(gone);
    if (NearestPickup == gone)
        NearestPickup = nullptr;
    if (NearestRedCell == gone)
        NearestRedCell = nullptr;
    // The helpers are separate objects and may be deleted by something other than the dog;
    // clearing the pointer keeps the destructor from releasing them a second time.
    if (static_cast<CGameObject*>(Shadow) == gone)
        Shadow = nullptr;
    if (static_cast<CGameObject*>(Cursor1) == gone)
        Cursor1 = nullptr;
    if (static_cast<CGameObject*>(Cursor2) == gone)
        Cursor2 = nullptr;
}

void C3DRusko::InitObject()
{
    C3DAI::InitObject();
    InitDatabase();
    static const char* const kSequences[][2] = {
        {"HIFLY", "rusfly.ASE"},   {"HIEAT", "ruseat.ASE"},         {"HIRUN", "rusrun.ASE"},
        {"HISIT", "russit.ASE"},   {"HISCOOT", "russcooter.ASE"},   {"HIWAG", "ruswag.ASE"},
        {"HIGROWL", "rusgrowl.ASE"}, {"HIROCK", "rusrocket.ASE"}, {"HIPOINT", "ruspoint.ASE"},
    };
    for (const auto& s : kSequences)
        Anim3D_CreateAnim(s[0], s[1]);
    Anim3D_CreateTexture("rusko02.png", 0);
    if (HighShape)
        ApplyTexture(HighShape.get(), 0);
    SetSequence("WAG", 1);
}

// ---- follow positions

void C3DRusko::SetFollowPreset(int32_t n)
{
    FollowPreset = int16_t(n);
    if (n >= 0 && n < kFollowPresets)
        FollowOffset = kFollowPresetOffsets[n];
}

bool C3DRusko::TryPreset(int32_t n)
{
    if (n < 0 || n >= kFollowPresets || !TargetObject)
        return false;
    const OMedia3DVector p = GetPosition();
    const OMedia3DVector from(p.x, p.y + 20.0f, p.z, 1);
    const OMedia3DVector to = TargetObject->LocalToWorld(kFollowPresetOffsets[n].x, 20.0f, kFollowPresetOffsets[n].z);
    if (AIServices().LineHitsWorld(from, to))
        return false;
    SetFollowPreset(n);
    return true;
}

void C3DRusko::ChooseNextPreset()
{
    // Restarted even when neither alternative is free, so FollowStep waits again before its next
    // try.
    AIClock = 0.0f;
    if (FollowPreset < 0 || FollowPreset >= kFollowPresets)
        return;  // a preset set from outside the table has no alternatives
    int first = kAlternatives[FollowPreset][0], second = kAlternatives[FollowPreset][1];
    if (FollowPreset == 4) {
        const uint32_t r = AIServices().Random() & 0xFFFF;
        // The product spreads 16 random bits over 0 to 1000: r = 40000 gives 610, so 0.61, and
        // preset 3 is tried first. From 500 down it is preset 1.
        const bool threeFirst = float((r * 1001u) >> 16) * 0.001f > 0.5f;
        first = threeFirst ? 3 : 1;
        second = threeFirst ? 1 : 3;
    }
    if (!TryPreset(first))
        TryPreset(second);
}

// ---- facing

void C3DRusko::FaceTarget()
{
    RecomputeDirection();
    // A dog standing at its goal keeps its heading; the direction to a point that close would
    // swing with the smallest movement.
    if (GetOnGround() && Arrived)
        return;
    float h = headingOf(Direction);
    if (CurrentState == AI_FLEE)
        h += 180.0f;
    SetDestination(0, h, 0);
}

void C3DRusko::FaceTargetObject()
{
    if (Arrived || !TargetObject)
        return;
    SetDestination(0, TargetObject->GetRotation().y, 0);
}

// ---- contacts

void C3DRusko::HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon)
{
    (void)polygon;
    // The normal sorts the contact into three: upward is a floor, downward a ceiling, which ends
    // the pause, and the rest is a wall, which sends a following dog to another preset.
    if (normal.y >= CPhysics::kSteepNormalY)
        return;  // landing
    if (normal.y <= -CPhysics::kSteepNormalY) {
        FixedTargetPoint = 0;
        return;
    }
    if (CurrentState == AI_FOLLOW)
        ChooseNextPreset();
}

void C3DRusko::HitCeiling(const OMedia3DPolygon* polygon)
{
    C3DAI::HitCeiling(polygon);
    FixedTargetPoint = 0;
}

void C3DRusko::Touched(CGameObject* other)
{
    C3DAI::Touched(other);
    if (!other || !other->IsA("C3DTOBIN") || CurrentState != AI_FOLLOW)
        return;
    // Excited: the dog jumps up and pauses until 5 s pass or the player is 350 away.
    FixedTargetPoint = 1;
    ExciteClock = 0.0f;
    TargetPoint.y = other->GetPosition().y + 500.0f;
}

// ---- per frame

void C3DRusko::StartIfNew(const char* name)
{
    // FollowStep ends here in each frame, and starting a running sequence again would hold it at
    // its beginning.
    if (!IsSequence(name))
        SetSequence(name, 1);
}

void C3DRusko::UpdateShadow()
{
    if (!Shadow || SoftwareRendering)
        return;
    const OMedia3DVector p = GetPosition();
    OMedia3DVector hit;
    if (AIServices().ProbeWorld(OMedia3DVector(p.x, p.y + 100.0f, p.z, 1), OMedia3DVector(p.x, p.y - 1900.0f, p.z, 1),
                                &hit)) {
        Shadow->SetPosition(p.x, hit.y + 30.0f, p.z);
        Shadow->show();
    }
}

void C3DRusko::Update(float dt)
{
    // Counted before the returns below, so the 5 s also run in frames that go no further.
    if (FixedTargetPoint) {
        ExciteClock += dt;
        if (ExciteClock > 5.0f) {
            ExciteClock = 0.0f;
            FixedTargetPoint = 0;
        }
    }
    if (!IsGameRunning())
        return;
    if (!GetPhysicsActive()) {
        if (Shadow)
            Shadow->hide();
        return;
    }
    // Physics goes off but this frame is still finished; from the next one on the test above ends
    // Update early and hides the shadow.
    if (CameraTarget && CameraTarget->IsA("C3DROCKETSHIP"))
        SetPhysicsActive(false);  // the player's gadget code turns it on again
    UpdateShadow();
    if (CameraTarget == this)
        return;  // steered: UpdateCamera runs the control

    if (!CameraTarget) {
        // A cut-scene has the control: a following dog sits; a scripted one runs its AI.
        if (CurrentState == AI_FOLLOW) {
            if (!mSitting) {
                mSitting = 1;
                FixedTargetPoint = 1;
                // The 5 s before it stands up again count from here.
                ExciteClock = 0.0f;
                SetSequence("SIT", 1);
                StopMotion();
                const OMedia3DVector a = GetAcceleration();
                // This comes on top of gravity, as the zero in PlayerControl shows, so a dog
                // caught in the air is pulled down twice as hard as usual.
                SetAcceleration(a.x, CPhysics::Gravity.y, a.z);
            }
            C3DAnimated::Update(dt);
        } else {
            AnimationsSuppressed = 0;
            C3DAI::Update(dt);
        }
        return;
    }
    mSitting = 0;
    FollowStep(dt);
}

void C3DRusko::FollowStep(float dt)
{
    // The sequences are chosen at the end of this method, so the AI's own choice is held back; the
    // scripted branch of Update allows it again.
    AnimationsSuppressed = 1;
    CurrentState = AI_FOLLOW;
    if (PlayerFrozen()) {
        // A frozen player holds every AI still, the dog too: no summon, no jump to his side.
        C3DAI::Update(dt);
        return;
    }
    FaceTarget();

    if (SummonPending) {
        // Cleared before the tests, so a summon that finds a wall behind the player is dropped and
        // not tried again. G is read further down, so its summon takes effect on the next
        // following frame.
        SummonPending = 0;
        if (CameraTarget && CameraTarget->IsA("C3DTOBIN")) {
            const OMedia3DVector from = CameraTarget->GetPosition();
            const OMedia3DVector behind = CameraTarget->LocalToWorld(0, 0, -250);
            if (!AIServices().LineHitsWorld(from, behind))
                SetPosition(behind.x, behind.y, behind.z);
        }
    }
    if (KeyDown[kKeyG] && !RuskoServices().IsPopupOpen())
        SummonPending = 1;

    if (!FixedTargetPoint)
        C3DAI::Update(dt);
    else
        C3DAnimated::Update(dt);
    if (GetVelocity().y > 0.0f)
        CheckCeiling(dt, 115.0f);
    AIClock += dt;

    if (TargetObject && CurrentState == AI_FOLLOW) {
        const float d = length(TargetObject->GetPosition() - GetPosition());
        // The limits build on one another: at 400 the dog is released and moves at 450, at 500 it
        // speeds up to 600, and at 1600 it is put 800 behind the target.
        if (d > 350.0f) {
            FixedTargetPoint = 0;
            Flying = 1;
        }
        Speed = d > 440.0f ? 600.0f : 450.0f;
        if (d > 1500.0f) {
            FixedTargetPoint = 0;
            const OMedia3DVector behind = TargetObject->LocalToWorld(0, 0, -800);
            SetPosition(behind.x, behind.y, behind.z);
        }
    }
    // Presets 0 and 2 are not left on time alone. The others pass on after 2 clock units: a dog
    // driven by a wall from 0 to 5 tries 0 again first, so it works its way back to the front.
    if (FollowPreset != 0 && FollowPreset != 2 && AIClock > 2.0f)
        ChooseNextPreset();

    if (GetOnGround())
        StartIfNew(length(GetVelocity()) > 20.0f ? "RUN" : "WAG");
    else
        StartIfNew("FLY");
}

// ---- steered

void C3DRusko::SetControlled(bool on)
{
    if (on) {
        const float h = GetRotation().y;
        // Yaw is kept while pitch and roll go to zero, and the destination gets the same heading
        // so that no turn left over from following goes on.
        SetRotation(0, h, 0);
        SetDestination(0, h, 0);
        SetRadius(60.0f);
        // A second call while the loop still plays starts no other one, whose channel number would
        // replace the first and leave that sound with nobody to stop it.
        if (ControlLoopChannel < 0 || !RuskoServices().IsChannelPlaying(ControlLoopChannel))
            ControlLoopChannel = AIServices().PlaySound(-1, kControlLoopSound, true);
        return;
    }
    SetRadius(GetDesignRadius());
    if (Cursor1)
        Cursor1->hide();
    if (Cursor2)
        Cursor2->hide();
    Speed = 450.0f;
    if (ControlLoopChannel >= 0)
        RuskoServices().StopSound(ControlLoopChannel, true);
    ControlLoopChannel = -1;
}

void C3DRusko::DriveStep(float dt)
{
    const OMedia3DVector v = GetVelocity();
    OMedia3DVector drift(0, 0, 0, 0);
    if (Speed != 0.0f) {
        RotateBy(0, TurnRate * dt, 0);
        CurrentTurn = TurnRate;
        // The sideways slip grows with turn and speed and shrinks with friction: friction 0.5, a
        // turn of 45, speed 600 and dt 0.1 give 0.5 * 1 * 600 * 0.1 = 30. The turn is applied
        // first, so both directions follow the new heading.
        drift = LocalToWorldDirection(1, 0, 0) * ((1.0f - GetFriction()) * CurrentTurn / 45.0f * Speed * dt);
    }
    const OMedia3DVector ahead = LocalToWorldDirection(0, 0, 1) * Speed;
    SetVelocity(ahead.x + drift.x, v.y, ahead.z + drift.z);
    const float decay = 52.0f * dt;
    // Steering falls back by 52 a second and stops at zero instead of swinging past it: a value of
    // 3 at dt 0.1 loses 3, not 5.2.
    Steering = Steering > 0.0f ? std::max(0.0f, Steering - decay) : std::min(0.0f, Steering + decay);
}

CGameObject* C3DRusko::PointArrow(C3DCursor* arrow, int32_t code, float spin)
{
    CGameObject* nearest = FindNearestOfType(code);
    if (!arrow)
        return nearest;
    if (!nearest) {
        arrow->hide();
        return nullptr;
    }
    const OMedia3DVector eye = RuskoServices().CameraPosition();
    OMedia3DVector d = nearest->GetPosition() - eye;
    const float m = length(d);
    // The arrow stands 200 from the camera on the line to the object: for one 1000 away the offset
    // is scaled by 0.2. The test avoids a division by zero when both places coincide.
    d = m > 0.0f ? d * (200.0f / m) : OMedia3DVector(0, 0, 0, 0);
    arrow->SetPosition(eye.x + d.x, eye.y + d.y, eye.z + d.z);
    const OMedia3DVector r = GetRotation();
    arrow->SetRotation(r.x, r.y, arrow->GetRotation().z);
    arrow->RotateBy(0, 0, spin);
    arrow->show();
    return nearest;
}

void C3DRusko::UpdateCamera(float dt)
{
    if (!IsGameRunning() || CameraTarget != this)
        return;
    PlayerControl(dt);
}

void C3DRusko::PlayerControl(float dt)
{
    C3DObject::UpdateCamera(dt);
    DriveStep(dt);
    int16_t dx = 0, dy = 0;
    RuskoServices().MouseDelta(dx, dy);
    if (GetVelocity().y > 0.0f)
        CheckCeiling(dt, 115.0f);
    // The sums are cleared further down, so they hold one frame's movement: at dt 0.02 a count is
    // worth 0.288, and 11 counts (3.17) pass the steering limit of 3 while 10 do not.
    MouseAccX += float(dx) * dt * 14.4f;
    MouseAccY += float(dy) * dt * 14.4f;

    bool steered = false;
    if (KeyDown[kKeyLeft] || MouseAccX > 3.0f) {
        Steering = std::min(Steering + 7.0f, 60.0f);
        steered = true;
    } else if (KeyDown[kKeyRight] || MouseAccX < -3.0f) {
        Steering = std::max(Steering - 7.0f, -60.0f);
        steered = true;
    }
    if (steered && Speed <= 50.0f)
        Speed = std::max(Speed, 40.0f) + DriveAccel;  // turning from a standstill moves the dog

    bool throttle = false, reverse = false;
    if (KeyDown[kKeyUp] || MouseAccY > 1.0f || PrimaryButtonDown) {
        throttle = true;
        if (Speed < MaxDriveSpeed)
            Speed = std::min(std::max(Speed, 20.0f) + DriveAccel, MaxDriveSpeed);
    } else if (KeyDown[kKeyDown] || MouseAccY < -1.0f) {
        reverse = true;
        if (Speed > -200.0f)
            Speed -= DriveAccel;
    } else if (Speed > 0.0f) {
        Speed -= DriveAccel / 4.0f;
        if (Speed < 10.0f)
            Speed = 0.0f;
    }
    // This drag acts under throttle too. With DriveAccel 12 a start from rest gives 20 + 12 - 4 =
    // 28 and then a gain of 8 a frame. Speeds within 10 of zero are cleared, so DriveAccel must be
    // above 10 for reverse to start from rest.
    if (Speed > 10.0f)
        Speed -= DriveAccel / 3.0f;
    else if (Speed < -10.0f)
        Speed += DriveAccel / 3.0f;
    else
        Speed = 0.0f;
    MouseAccX = MouseAccY = 0.0f;
    // DriveStep has already run, so this rate turns the dog on the next frame.
    TurnRate = Steering;

    const bool climbing = KeyDown[kKeyInsert] || KeyDown[kKeyPad0] || SecondaryButtonDown;
    const float g = CPhysics::Gravity.y;
    const OMedia3DVector a = GetAcceleration();
    OMedia3DVector v = GetVelocity();
    if (climbing && GetPosition().y < FlightCeiling) {
        SetAcceleration(a.x, 50.0f - g, a.z);
        v.y = std::max(v.y, -100.0f);
    } else {
        SetAcceleration(a.x, 0.0f, a.z);  // gravity alone; at the ceiling it hovers
        v.y = std::max(v.y, -200.0f);
    }
    SetVelocity(v.x, v.y, v.z);

    int32_t anim = DriveAnimState;
    if (climbing || !GetOnGround())
        anim = 3;
    else if (Speed == 0.0f)
        anim = 1;
    else if (throttle || reverse || steered)
        anim = 0;
    // Coasting on the ground matches none of the cases above and keeps the last sequence; starting
    // one on a change alone keeps it from restarting each frame.
    if (anim != DriveAnimState) {
        DriveAnimState = anim;
        SetSequence(anim == 3 ? "FLY" : anim == 1 ? "WAG" : "RUN", 1);
    }

    NearestRedCell = PointArrow(Cursor1, kRedCellCode, 100.0f * dt);
    NearestPickup = PointArrow(Cursor2, kPickupItemCode, -100.0f * dt);

    if (KeyDown[kKeyTab] || KeyDown[kKeySpace] || KeyDown[kKeyEscape]) {
        if (CGameObject* player = FindObjectByTag("TOB1")) {
            RuskoServices().PlayerLeavesGadget(player);
            if (CurrentGame)
                CurrentGame->SetCameraTarget(player);
        } else {
            DebugLog("C3DRusko: no TOB1 to hand the control back to");
        }
    }

    const OMedia3DVector eye = LocalToWorld(0, 100, -200);
    const OMedia3DVector r = GetRotation();
    RuskoServices().PlaceCamera(eye, r.x, r.y);
}

// ---- level changes

void C3DRusko::ForgetLevel()
{
    // The dog outlives the level, so pointers into the old one would dangle. They are dropped
    // before the AI's post-load, which might use them.
    SavedTarget = nullptr;
    SavedState = AI_FOLLOW;
    SavedFollowOffset = kFollowPresetOffsets[0];
    TemporaryTargetTime = 0.0f;
    CurrentPatrolPoint = nullptr;
    PreviousPatrolPoint = nullptr;
    NearestPickup = nullptr;
    NearestRedCell = nullptr;
}

void C3DRusko::PostLoad()
{
    ForgetLevel();
    C3DAI::PostLoad();
    const int32_t level = currentLevel();
    FlightCeiling = level == omt_FourCCFrom("VR06") ? 3500.0f : 1500.0f;
    if (dogOffLevel(level)) {
        hide();
        SetDesignCollisionEnabled(false);
        SetDesignPhysicsActive(false);
        LevelDisabled = 1;
        return;
    }
    // Switched on again explicitly, because the same dog may come from a level that turned it off.
    show();
    SetDesignCollisionEnabled(true);
    SetDesignPhysicsActive(true);
    InitPhysics();
    SetFollowPreset(0);
    SummonPending = 1;  // it joins the player on its first following frame
    SetDesignRadius(130.0f);
    LevelDisabled = 0;
}
