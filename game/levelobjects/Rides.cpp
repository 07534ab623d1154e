/*
 * Lets the player board a ride by touching it, carries him on its seat and hands him back
 * afterwards, with an SRideKind of flags deciding what each step does to him. Touched leads to
 * Board; from then on the ride's Update turns it, calls Seat and asks WantsOff, and GetOff undoes
 * what Board changed. Riding and Rider are set and cleared together, and collision is off for as
 * long as they are set. A list of existing rides lets one removal listener tell them when a rider
 * is deleted before his ride.
 */
#include "game/levelobjects/Rides.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/app/DebugLog.h"
#include "game/app/QelReal.h"
#include "game/engine/DataBases.h"
#include "game/engine/Loaders.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/player/Gadgets.h"
#include "game/player/PlayerScore.h"
#include "game/ui/HudFunctions.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace {
constexpr int kKeyTab = 9, kKeyCtrl = 17, kKeySpace = 32;
constexpr const char* kMerryGoDatabase = "objects.omt";
constexpr int32_t kMerryGoShape = 16;
constexpr float kMerryGoSpin = 40.0f;     // degrees a second while ridden
constexpr float kMerryGoSlowing = 10.0f;  // degrees a second, each second after
constexpr float kSumoSpin = 60.0f;
constexpr float kSumoIdleSpin = 20.0f;
constexpr float kSumoPause = 10.0f;       // s it stands still after a ride
constexpr float kSumoRadius = 680.0f;

// Built on first use, so it exists whenever the first ride is constructed. The pointers are not
// owned: the constructor adds a ride and the destructor takes it out.
std::vector<C3DRide*>& allRides()
{
    static std::vector<C3DRide*> rides;
    return rides;
}

// The listener is told only which object went, so it asks each ride in turn. Hearing of the same
// object twice does no harm, because the first call has already cleared Rider.
void forgetGone(CGameObject* gone)
{
    for (C3DRide* r : allRides())
        r->ForgetRider(gone);
}

// Tobin's figure has no seated sequence of its own: a pose he lacks shows him standing still.
void playPose(C3DAnimated& rider, const char* pose)
{
    // The 4 extra bytes hold the longest prefix, "LOW", and the terminator. With Detail 1 and pose
    // "SIT" the name looked up is "LOWSIT".
    char full[kAnimNameSize + 4];
    std::snprintf(full, sizeof full, "%s%s", rider.Detail == 1 ? "LOW" : "HI", pose);
    const char* name = rider.FindAnim(full) ? pose : "STOP";
    // Seat comes through here every frame, so the sequence is set only when it changes.
    if (!rider.IsSequence(name))
        rider.SetSequence(name, 1);
}

// C3DRide keeps a reference to its kind, not a copy, and reads it as late as its destructor. A
// kind must therefore outlive its rides, as these file-level constants do.
const SRideKind kMerryGoKind{
    .ticket = false, .takesCamera = false, .hidesRider = false, .locksControls = true, .ridingFlag = true,
    .noFallRescue = false, .stopsAtBoarding = false, .stopsFootsteps = true, .clearsFireLatch = true,
    .offState = kAirborne, .offKeys = kOffByJump | kOffByPropKeys, .pose = "STOP"};
const SRideKind kSumoKind{
    .ticket = true, .takesCamera = false, .hidesRider = false, .locksControls = false, .ridingFlag = true,
    .noFallRescue = false, .stopsAtBoarding = false, .stopsFootsteps = false, .clearsFireLatch = false,
    .offState = kWalking, .offKeys = kOffByFire, .pose = "SIT"};
}  // namespace

// ---- the shared ride

C3DRide::C3DRide(const SRideKind& kind) : Kind(kind)
{
    // "none" is the word GetOff takes, in upper or lower case, to mean that there is no start
    // point.
    std::snprintf(StartPoint, sizeof StartPoint, "%s", "none");
    AddObjectRemovedListener(&forgetGone);
    allRides().push_back(this);
}

// The subclass part is already gone here, so GetOff reaches the empty LeftRide of this class and
// not an override. After UnInitObject there is no rider left and GetOff returns at once.
C3DRide::~C3DRide()
{
    // A level swap, slot load or the editor's Delete while he sits: he is not left seated.
    GetOff(false);
    auto& list = allRides();
    // A ride left in the list would be called by forgetGone after its deletion.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void C3DRide::InitObject()
{
    C3DAnimated::InitObject();
    AddProperty("StartPoint", StartPoint, EDIT_ALPHA);
}

// Passing false leaves him where the seat last put him, even when StartPoint names an object that
// exists.
void C3DRide::UnInitObject()
{
    GetOff(false);
    C3DAnimated::UnInitObject();
}

// Only the ride's own fields change. Nothing is written to the rider, as he is on his way out.
void C3DRide::ForgetRider(CGameObject* gone)
{
    if (Rider && gone == static_cast<CGameObject*>(Rider)) {
        Rider = nullptr;
        Riding = 0;
        SetCollisionEnabled(true);
    }
}

void C3DRide::HoldInPlace()
{
    const OMedia3DVector p = GetDesignPosition();
    SetPosition4(p.x, p.y, p.z, 1.0f);
}

void C3DRide::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    Board(other);
}

// Every refusal comes before the first change, so a touch that does not board costs no ticket and
// leaves the player as he was. The Riding test also stops a second touch from spending another
// ticket.
bool C3DRide::Board(CGameObject* other)
{
    if (Riding || !other || !other->IsA("C3DTOBIN"))
        return false;
    auto* tobin = dynamic_cast<C3DTobin*>(other);
    if (!tobin)
        return false;
    // Any item state but 0 will do, with a count of at least 1: state 4 with one ticket boards,
    // while state 0 with three or state 1 with none does not.
    if (Kind.ticket && (GetItemState(kRideTicketMenu, int16_t(kRideTicket)) == 0 || GetPickupCount(kRideTicket) < 1))
        return false;
    // Comes before the seated state and the flags are written, so that these have the last word
    // over whatever leaving a gadget sets.
    tobin->LeaveGadget();
    if (Kind.takesCamera && CurrentGame)
        CurrentGame->SetCameraTarget(this);
    Riding = 1;
    Rider = tobin;
    if (Kind.stopsAtBoarding)
        tobin->StopMotion();
    SetCollisionEnabled(false);
    tobin->MovementState = kSeated;
    if (Kind.noFallRescue)
        tobin->FallRescueEnabled = 0;
    if (Kind.stopsFootsteps)
        tobin->StopFootsteps();
    if (Kind.ticket) {
        AddScore(kRidePoints);
        AddPickupCount(kRideTicket, -1);
    }
    if (Kind.locksControls)
        ControlLock = 1;
    if (Kind.ridingFlag)
        tobin->RidingFlag = 1;
    // No gadget while seated on any ride: one chosen there would take him off the seat unseen.
    tobin->GadgetLock = 1;
    Boarded();
    return true;
}

// A key still held from boarding counts too, so a ride boarded with one of its keys down ends on
// the first Update.
bool C3DRide::WantsOff() const
{
    if ((Kind.offKeys & kOffByFire) && IsFirePressed())
        return true;
    if ((Kind.offKeys & kOffByJump) && IsJumpPressed())
        return true;
    return (Kind.offKeys & kOffByPropKeys) &&
           (PrimaryButtonDown || KeyDown[kKeyTab] || KeyDown[kKeySpace] || KeyDown[kKeyCtrl]);
}

// LocalToWorld takes in the ride's present turn, so Update rotates the ride first; otherwise he
// would sit a frame behind it.
void C3DRide::Seat(float x, float y, float z, bool turn)
{
    if (!Rider)
        return;
    const OMedia3DVector p = LocalToWorld(x, y, z);
    Rider->StopMotion();
    Rider->SetPosition4(p.x, p.y, p.z, 1.0f);
    playPose(*Rider, Kind.pose);
    if (turn) {
        const OMedia3DVector r = GetRotation();
        // A ride heading of 40 degrees gives him 130.
        Rider->SetRotation(r.x, r.y + 90.0f, r.z);
    }
    if (Kind.hidesRider && !Rider->hidden())
        Rider->hide();
}

// May be called more than once: with no ride under way it returns before touching anything. The
// ride's own fields are cleared first and the rider is then restored through the local pointer.
void C3DRide::GetOff(bool atStartPoint)
{
    if (!Riding && !Rider)
        return;
    C3DTobin* tobin = Rider;
    Riding = 0;
    Rider = nullptr;
    SetCollisionEnabled(true);
    if (tobin) {
        if (Kind.hidesRider && tobin->hidden())
            tobin->show();
        if (Kind.clearsFireLatch)
            tobin->FireLatch = 0;
        tobin->MovementState = Kind.offState;
        if (Kind.locksControls)
            ControlLock = 0;
        // When no object bears the name, he stays at the seat's last position.
        if (atStartPoint && strcasecmp(StartPoint, "none") != 0)
            if (CGameObject* start = FindObjectByTag(StartPoint)) {
                const OMedia3DVector p = start->GetPosition();
                tobin->SetPosition(p.x, p.y, p.z);
            }
        if (Kind.takesCamera) {
            // Without a game, only a camera still aimed at this ride is moved.
            if (CurrentGame)
                CurrentGame->SetCameraTarget(tobin);
            else if (CameraTarget == this)
                CameraTarget = tobin;  // never left pointing at a ride that is going
        }
        if (Kind.noFallRescue)
            tobin->FallRescueEnabled = 1;
        if (Kind.ridingFlag)
            tobin->RidingFlag = 0;
        tobin->GadgetLock = 0;
    } else if (Kind.takesCamera && CameraTarget == this) {
        CameraTarget = nullptr;
    }
    LeftRide();
}

// ---- merry-go-round

C3DMerryGo::C3DMerryGo() : C3DRide(kMerryGoKind)
{
    SetTypeName("C3DMERRYGO");
    DebugLog("C3DMERRYGO()");
    // Called from here because, during C3DRide's constructor, a virtual call would not reach this
    // class and the shape would not be loaded.
    C3DMerryGo::InitObject();
    SetObjectID(kMerryGoCode);
    SetDesignGroundOffsetFactor(0.05f);
    SetDesignFloat6(1000.0f);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(true);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DMerryGo::~C3DMerryGo() = default;

void C3DMerryGo::InitObject()
{
    C3DRide::InitObject();
    AnimEnabled = 0;  // a fixed shape
    OMedia3DShape* shape = Load3DShape(OpenDatabase(kMerryGoDatabase), kMerryGoShape);
    if (!shape) {
        DebugLog("C3DMERRYGO: no shape %ld in %s", long(kMerryGoShape), kMerryGoDatabase);
        return;
    }
    HighShape = shape;
    SetShape(shape);
    MakeShapeUnLit(shape);
}

// Boarding again while the ride still slows at, say, 25 puts it straight back to 40.
void C3DMerryGo::Boarded() { SpinSpeed = std::max(SpinSpeed, kMerryGoSpin); }

void C3DMerryGo::Update(float dt)
{
    HoldInPlace();
    C3DAnimated::Update(dt);
    if (Riding) {
        RotateBy(0.0f, SpinSpeed * dt, 0.0f);
        Seat(0.0f, 110.0f, 340.0f, true);
        // Tested after Seat, so a rider without a start point is left at this frame's seat.
        if (WantsOff())
            GetOff(true);
    } else if (SpinSpeed > 0.0f) {
        // The frame he gets off does not slow the ride yet. From the next one the speed falls from
        // 40 to 0 in 4 seconds, and max keeps it from turning backwards.
        SpinSpeed = std::max(0.0f, SpinSpeed - kMerryGoSlowing * dt);
        RotateBy(0.0f, SpinSpeed * dt, 0.0f);
    }
    HoldInPlace();
}

// ---- sumo

C3DSumo::C3DSumo() : C3DRide(kSumoKind)
{
    SetTypeName("C3DSUMO");
    DebugLog("C3DSUMO()");
    C3DSumo::InitObject();
    SetObjectID(kSumoCode);
    SetDesignGroundOffsetFactor(0.05f);
    SetDesignFloat6(1000.0f);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(true);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DSumo::~C3DSumo() = default;

void C3DSumo::InitObject()
{
    C3DRide::InitObject();
    InitDatabase();
    Anim3D_CreateAnim("HIDEFAULT", "sumo.ase");
    Anim3D_CreateTexture("sumo.png", 0);
    if (HighShape)
        ApplyTexture(HighShape.get(), 0);
    SetSequence("DEFAULT", 1);
}

void C3DSumo::PostLoad()
{
    C3DAnimated::PostLoad();
    // Set last, so that nothing in the base PostLoad replaces it.
    SetDesignRadius(kSumoRadius);
}

void C3DSumo::LeftRide() { PauseTimer = kSumoPause; }

// Turns at one speed with a rider, stands while PauseTimer runs and idles otherwise. The timer
// starts at 0, so a new sumo idles until its first ride.
void C3DSumo::Update(float dt)
{
    HoldInPlace();
    C3DAnimated::Update(dt);
    if (Riding) {
        RotateBy(0.0f, kSumoSpin * dt, 0.0f);
        Seat(260.0f, 185.0f, 550.0f, true);
        if (WantsOff())
            GetOff(true);
    } else if (PauseTimer > 0.0f) {
        PauseTimer = std::max(0.0f, PauseTimer - dt);
    } else {
        RotateBy(0.0f, kSumoIdleSpin * dt, 0.0f);
    }
    // Repeated at the end so that nothing done during the frame can carry the ride off its design
    // position.
    HoldInPlace();
}
