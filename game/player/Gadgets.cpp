/*
 * Carries out what the player's gadgets do, from choosing one to using it and putting it away.
 * SelectGadget sets up a gadget and stores it in PlayerMode, and LeaveGadget reads PlayerMode to
 * undo that set-up before setting it to -1, for none. UpdateCamera is the control step: it moves a
 * swinging player first, then handles falls, the bubble, the pointer and the fire button. FireHeld
 * and FireReleased pass the button on to the hook, the baseballs or the shrink ray. The hook's
 * state is kept in globals shared by the firing, swinging and rope-drawing methods.
 */
#include "game/player/Gadgets.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "game/core/Application.h"
#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
#include "game/engine/Alpha.h"
#include "game/engine/Input.h"
#include "game/levels/GameType.h"
#include "game/objects/3DSpriteObject.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/player/GadgetModels.h"
#include "game/player/GadgetSprites.h"
#include "game/player/PlayerScore.h"
#include "game/player/PlayerServices.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

uint8_t HookActive = 0;
// There is room for one anchor, so HookAnchorIndex must stay 0.
OMedia3DVector HookAnchors[1] = {{0, 0, 0, 1}};
int16_t HookAnchorIndex = 0;
// RopeTarget is the length the swing holds him to, and reeling in lowers it. RopeLength takes the
// value from the moment of the catch.
float RopeLength = 0.0f, RopeTarget = 0.0f;
float SwingVelocityX = 0.0f, SwingVelocityZ = 0.0f;
// While RopeTarget is above RopeLimit the rope shortens by itself, without the fire button.
float SwingClock = 0.0f, RopeLimit = 0.0f;

namespace {
constexpr int kKeyEnter = 13, kKeyCtrl = 17, kKeyInsert = 45, kKeyPad0 = 96, kKeyPickups = 73;
constexpr float kPi = 3.14159265358979f;
// The rope starts this far above the player's position. PlaceRope and SwingStep must use the same
// height, or the drawn rope and the swing would disagree.
constexpr float kHandHeight = 116.0f;
constexpr float kCloakSeconds = 7.0f;
constexpr float kPointerRange = 850.0f;
constexpr float kRayRange = 1500.0f;
constexpr int32_t kTimeFont = int32_t(kFontTime);
// The ground-offset factor the player walks with (set at every level start).
constexpr float kWalkingGroundOffset = 1.265f;

// The bonus level each gadget opens while the token is held (index gadget + 1).
constexpr const char* kBonusLevels[] = {"vr04.gam", "vr01.gam", "vr02.gam", "vr03.gam", "vr04.gam",
                                        "vr05.gam", "vr06.gam", "vr07.gam", "vr08.gam"};

// A null name matches nothing, not even another null.
bool same(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// A channel of -1 means no sound. Resetting the caller's variable makes a second call harmless,
// which matters because some callers run every frame.
void stopLoop(int32_t& channel)
{
    if (channel >= 0)
        PlayerServices().StopChannel(channel);
    channel = -1;
}

// Meant to be called each frame: a loop that is still playing goes on, and one that has ended gets
// a new channel.
void startLoop(int32_t& channel, int32_t sound)
{
    CPlayerServices& s = PlayerServices();
    if (!s.IsChannelPlaying(channel))
        channel = s.PlaySound(-1, sound, true);
}

float length(const OMedia3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void placeAt(CGameObject* o, const OMedia3DVector& p)
{
    if (o)
        o->SetPosition(p.x, p.y, p.z);
}

bool jumpButtonsDown() { return SecondaryButtonDown || KeyDown[kKeyInsert] || KeyDown[kKeyPad0]; }

// Modes 1, 4 and 5 are left out: there the rocket ship, the scooter or the dog is in use.
bool modeMayJump(int32_t mode) { return mode == -1 || mode == 0 || mode == 2 || mode == 3 || mode == 6 || mode == 7; }
}  // namespace

// Clears only the globals. Swinging, the rope model and the reel sound belong to the player, and
// StopSwinging deals with those.
void ResetHookState()
{
    HookActive = 0;
    HookAnchors[0] = {0, 0, 0, 1};
    HookAnchorIndex = 0;
    RopeLength = RopeTarget = 0.0f;
    SwingVelocityX = SwingVelocityZ = 0.0f;
    SwingClock = RopeLimit = 0.0f;
}

bool IsFirePressed() { return !ControlLock && (PrimaryButtonDown || KeyDown[kKeyEnter] || KeyDown[kKeyCtrl]); }

bool IsJumpPressed()
{
    if (KeyDown[kKeyPickups])
        return false;
    return modeMayJump(PlayerMode) && jumpButtonsDown();
}

// Objects that are not CTaskObject have no Frozen flag and are passed over.
void FreezeAllObjects(bool frozen)
{
    CObjectList::ForEach([frozen](CGameObject* o) {
        if (auto* t = dynamic_cast<CTaskObject*>(o))
            t->Frozen = frozen ? 1 : 0;
    });
}

OMedia3DVector UnitOrZero(const OMedia3DVector& v)
{
    const float l = length(v);
    // Written as a negated test so that a length that is not a number also gives zero. Otherwise
    // (3, 0, 4) becomes (0.6, 0, 0.8), with w at 0 as for a direction.
    if (!(l > 1e-6f))
        return {0, 0, 0, 0};
    return {v.x / l, v.y / l, v.z / l, 0};
}

// The result lies from 0 up to 360 degrees. For (1, 0, 0) atan2 gives -90, which becomes 270, and
// a player at yaw 270 faces +x.
float YawToward(const OMedia3DVector& v)
{
    // The player faces (-sin yaw, cos yaw) on the ground plane.
    float yaw = std::atan2(-v.x, v.z) * 180.0f / kPi;
    return yaw < 0.0f ? yaw + 360.0f : yaw;
}

// Takes the short way round, from -180 to 180: 359 against 2 gives -3, not 357.
float YawDifference(float a, float b) { return std::remainder(a - b, 360.0f); }

// A list of exceptions: a material number outside these values and ranges can be hooked.
bool IsHookableMaterial(int32_t m)
{
    if (m == 0 || m == 170)
        return false;
    return !(m >= 60 && m <= 69) && !(m >= 80 && m <= 89);
}

// ---- choosing and leaving a gadget

void C3DTobin::HideDog()
{
    if (!RobotDog)
        return;
    // Hiding takes three switches, since a dog that is only invisible would still block and move.
    // ReturnDog sets all three back.
    PlayerServices().ShowPart(RobotDog, false);
    RobotDog->SetCollisionEnabled(false);
    RobotDog->SetPhysicsActive(false);
}

void C3DTobin::ReturnDog()
{
    if (!RobotDog)
        return;
    // HideDog does not set this flag, but flying the rocket ship does, so it is cleared here for
    // that case too.
    RobotDog->SetIntangible(false);
    RobotDog->SetCollisionEnabled(true);
    RobotDog->SetPhysicsActive(true);
    PlayerServices().ShowPart(RobotDog, true);
}

// Nothing here undoes the gadget used before. LeaveGadget does that, and it needs PlayerMode to
// still hold the old one, so it has to run first.
void C3DTobin::SelectGadget(int32_t gadget)
{
    if (GadgetLock)
        return;
    CPlayerServices& s = PlayerServices();
    s.SelectGadget(gadget);
    const bool hud = InGameMenu != nullptr;
    if (hud && gadget < 9)
        s.SelectGadgetIcon(gadget);
    if (CameraTarget && hud && !s.IsMenuOpen() && gadget != 3 && gadget != -1)
        HelpTimer = 10.0f;
    const bool noEnergy = Energy <= 0.0f && !FreeGadgets;

    switch (gadget) {
    case 0: {
        auto* bubble = dynamic_cast<C3DBubble*>(Bubble);
        if (!bubble)
            break;
        if (noEnergy) {
            PlayerMode = -1;
            break;
        }
        // A bubble in the middle of a fade is not restarted, and PlayerMode keeps its value.
        if (bubble->Growing || bubble->Popping)
            break;
        // The radius, ground offset and top speed fit the bubble. LeaveGadget puts the walking
        // values back, so a change to this set needs its match there.
        SetDesignRadius(160.0f);
        SetDesignGroundOffsetFactor(0.415f);
        PlayerMode = 0;
        MovementState = kInBubble;
        MaxSpeed = 1350.0f;
        bubble->Start();
        BubbleChannel = s.PlaySound(-1, 2, true);
        StopFootsteps();
        break;
    }
    case 1: {
        if (!RocketShip) {
            DebugLog("Player: no rocket ship to fly");
            break;
        }
        if (Shadow)
            Shadow->SetShadowSize(150, 50);
        s.ShowPart(RocketShip, true);
        RocketShip->SetDesignCollisionEnabled(true);
        RocketShip->SetDesignPhysicsActive(true);
        // The rocket ship starts where the player stands. He stays in the world but turns
        // intangible, and the camera follows the ship.
        const OMedia3DVector p = GetPosition(), r = GetRotation();
        RocketShip->SetPosition(p.x, p.y, p.z);
        RocketShip->SetRotation(r.x, r.y, r.z);
        if (CurrentGame)
            CurrentGame->SetCameraTarget(RocketShip);
        SetIntangible(true);
        if (RobotDog) {
            RobotDog->SetIntangible(true);
            RobotDog->SetPhysicsActive(false);
            if (auto* dog = dynamic_cast<C3DAnimated*>(RobotDog))
                dog->SetSequence("SIT", 1);
            RobotDog->SetCollisionEnabled(false);
        }
        SetCollisionEnabled(false);
        SetSequence("DRIVE", 1);
        StopFootsteps();
        s.SetRocketPilot(RocketShip, this);
        PlayerMode = 1;
        break;
    }
    case 2:
        if (noEnergy) {
            PlayerMode = -1;
            break;
        }
        HideDog();
        PlayerMode = 2;
        // The cloak starts uncovered and uncharged, so he must wait for the full charge of 7
        // seconds before its first use.
        CloakTimer = 0.0f;
        Detectable = 1;
        CloakCharge = 0.0f;
        s.SetGadgetBarWarning(true);
        s.ShowGadgetBar();
        break;
    case 4:
        // HideDog switches the dog's collisions off, so this test also refuses the scooter while
        // the dog is put away.
        if (!RobotDog || !RobotDog->GetCollisionEnabled() || !Scooter)
            break;
        s.ShowGadgetOverlay(false);
        PlayerMode = 4;
        {
            // The scooter takes over the dog's place and heading.
            const OMedia3DVector p = RobotDog->GetDesignPosition(), r = RobotDog->GetDesignRotation();
            Scooter->SetDesignPosition(p.x, p.y, p.z);
            Scooter->SetDesignRotation(r.x, r.y, r.z);
        }
        s.ReadyScooter(Scooter, true);
        Scooter->SetDesignCollisionEnabled(true);
        Scooter->SetDesignPhysicsActive(true);
        HideDog();
        break;
    case 5:
        PlayerMode = 5;
        if (RobotDog) {
            RobotDog->StopMotion();
            if (CurrentGame)
                CurrentGame->SetCameraTarget(RobotDog);
            s.SetDogControlled(RobotDog, true);
            s.ShowGadgetOverlay(true);
        }
        break;
    case 6:
        PlayerMode = 6;
        CameraOffset.y += 30.0f;
        s.ShowAimDisplay(true);
        HideDog();
        break;
    case 7:
        HideDog();
        CameraOffset = {0, 50, -350, 1};
        LookAtOffset = {0, 150, 80, 1};
        PlayerMode = 7;
        break;
    case 8:
        // This choice leaves PlayerMode alone and only raises a request. The latch keeps the press
        // that chose it from firing as well.
        InventoryRequest = 1;
        FireLatch = 1;
        break;
    default:
        break;
    }

    // Runs after the switch even if the gadget was refused. The range limits the index to 0 to 8,
    // the nine names in the table: gadget 2 opens entry 3, "vr03.gam". Changing the item's state
    // first uses the token up, so the next choice does not open a level again.
    if (gadget >= -1 && gadget <= 7 && s.GetItemState(0, 9) == kItemAlwaysLit) {
        s.SetItemState(0, 9, kItemAvailable);
        s.ShowPicture(155, 0, -1, 1);
        C3DPlayer::PlayerLoadLevel(kBonusLevels[gadget + 1], "PHONEBOOTH", DestinationLevel, StartPoint);
    }
}

// The order inside a case can matter, and PlayerMode is cleared last because the switch depends on
// it. With no gadget in use only the icon, the panel and the service are reset.
void C3DTobin::LeaveGadget()
{
    CPlayerServices& s = PlayerServices();
    s.LeaveGadget();
    s.SelectGadgetIcon(-1);
    s.HideGadgetPanel();
    switch (PlayerMode) {
    case 0:
        MovementState = kWalking;
        MaxSpeed = 650.0f;
        if (auto* bubble = dynamic_cast<C3DBubble*>(Bubble))
            bubble->Pop();
        stopLoop(BubbleChannel);
        SetDesignRadius(60.0f);
        SetDesignGroundOffsetFactor(kWalkingGroundOffset);
        break;
    case 1:
        if (RocketShip) {
            s.ShowPart(RocketShip, false);
            RocketShip->SetDesignCollisionEnabled(false);
            RocketShip->SetDesignPhysicsActive(false);
            RocketShip->SetIntangible(true);
            s.SetRocketThrustSound(RocketShip, 0);
            s.SetRocketPilot(RocketShip, nullptr);
        }
        if (Shadow)
            Shadow->SetShadowSize(70, 30);
        if (CurrentGame)
            CurrentGame->SetCameraTarget(this);
        SetIntangible(false);
        SetCollisionEnabled(true);
        ReturnDog();
        SetAcceleration(0, 0, 0);
        SetVelocity(0, 0, 0);
        // The rocket ship may be left high up, so he goes on as a falling player with no speed of
        // his own.
        SetSequence("FALL", 1);
        MovementState = kAirborne;
        s.HideRocketDisplay();
        break;
    case 2:
        // He may leave while cloaked, so the normal blend, the fade and his visibility to others
        // are restored whether or not the cloak was on.
        SetEffectSlot(0, omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
        Detectable = 1;
        CloakCharge = 0.0f;
        s.HideGadgetBar();
        ReturnDog();
        SetFade(0.0f);
        break;
    case 4:
        if (Scooter) {
            // Read once, so that the dog returns exactly where the scooter stopped and the player
            // is set 40 above that point.
            const OMedia3DVector p = Scooter->GetPosition(), r = Scooter->GetRotation();
            if (RobotDog) {
                RobotDog->SetPosition(p.x, p.y, p.z);
                RobotDog->SetRotation(r.x, r.y, r.z);
            }
            ReturnDog();
            RaceStopwatch = LastLapTime = -1.0f;
            EnableCollisionWith(Scooter);
            s.ReadyScooter(Scooter, false);
            Scooter->SetCollisionEnabled(false);
            Scooter->SetPhysicsActive(false);
            FireLatch = 0;
            s.SetKeyLatch(false);
            if (CurrentGame)
                CurrentGame->SetCameraTarget(this);
            SetPosition(p.x, p.y + 40.0f, p.z);
            SetAcceleration(0, 0, 0);
            SetVelocity(0, 0, 0);
            SetSequence("RUN", 1);
            s.ShowPart(Scooter, false);
        }
        break;
    case 5:
        s.ShowGadgetOverlay(false);
        if (RobotDog)
            s.SetDogControlled(RobotDog, false);
        // He steers again, whoever left the gadget (the gadget page too): the next gadget may
        // hide the dog. A cut-scene that took the control keeps it.
        if (CurrentGame && RobotDog && CameraTarget == RobotDog)
            CurrentGame->SetCameraTarget(this);
        break;
    case 6:
        ThrowAim = 0.0f;
        ReturnDog();
        s.ShowAimDisplay(false);
        ResetCamera();
        break;
    case 7:
        ReturnDog();
        // Must come before HookActive is cleared: StopSwinging returns at once without a hook, and
        // the reel sound would play on. ResetCamera follows it because StopSwinging sets camera
        // offsets of its own.
        StopSwinging();
        ResetCamera();
        HookActive = 0;
        Swinging = 0;
        s.ShowPart(GrapplingHook, false);
        s.ShowPart(TargetCursor, false);  // its aim no longer runs to hide it
        break;
    default:
        break;
    }
    PlayerMode = -1;
}

// ---- the control step

void C3DTobin::UpdateCamera(float dt)
{
    CPlayerServices& s = PlayerServices();
    // No control is taken while a popup is open, the game is stopped, the camera has no target or
    // he is being knocked back.
    if (s.IsPopupOpen() || !IsGameRunning() || !CameraTarget || KnockBackActive)
        return;
    C3DPlayer::UpdateCamera(dt);
    // A true result ends the step here, so falls, the pointer and both fire methods are skipped
    // for this frame.
    if (SwingStep(dt))
        return;
    FallRescue(dt);
    if (MovementState == kInBubble)
        DrainBubble(dt);
    PushOutOfWater(dt);
    UpdatePointCursor(dt);
    // One of the two runs on each frame that gets this far. FireReleased is therefore called again
    // and again while the button is up.
    if (IsFirePressed() || KeyHit(kKeyEnter))
        FireHeld(dt);
    else
        FireReleased();
}

void C3DTobin::FallRescue(float dt)
{
    CPlayerServices& s = PlayerServices();
    if (GetOnGround()) {
        // The flag is set during the fall and paid for on the first frame on the ground. Clearing
        // it first keeps the damage to one hit.
        if (HardLanding) {
            HardLanding = 0;
            s.PlaySound(-1, 192, false);
            Hurt(-10.0f, -10.0f, 5.0f);
        }
        return;
    }
    // On the rope or in the bubble his height is not a free fall, so neither the rescue nor a hard
    // landing applies.
    if (!FallRescueEnabled || HookActive || PlayerMode == 0)
        return;
    if (EmergencyBurnTime > 0.0f)
        EmergencyBurnTime = EmergencyBurnTime > dt ? EmergencyBurnTime - dt : 0.0f;
    const OMedia3DVector v = GetVelocity();
    const float fall = -v.y;
    // Falling speed counts as positive here. With the item, each frame above 900 takes 100 off, so
    // 950 becomes 850 and the braking pauses. Without it nothing happens up to 1100, and beyond
    // that the landing will hurt.
    if (fall > 900.0f) {
        if (s.GetItemState(0, 3) == kItemAvailable) {
            JetpackFlame->BurnTime = 3.0f;
            if (!IsSequence("FLY"))
                SetSequence("FLY", 1);
            startLoop(JetpackChannel, 1);
            EmergencyBurn = 1;
            // Set again on each frame above 900, so the five seconds run from the last time he was
            // too fast.
            EmergencyBurnTime = 5.0f;
            JumpPhase = 5;
            SetVelocity(v.x, v.y + 100.0f, v.z);
            MovementState = kAirborne;
        } else if (fall > 1100.0f) {
            HardLanding = 1;
        }
    } else if (EmergencyBurn && EmergencyBurnTime <= 0.0f) {
        // The burn ends only when he is slow enough and the five seconds have passed. Clearing the
        // flag makes this a single change back to falling.
        EmergencyBurn = 0;
        StopJetpack();
        JumpPhase = 0;
        SetSequence("FALL", 1);
        JetpackFlame->BurnTime = 0.0f;
    }
}

void C3DTobin::DrainBubble(float dt)
{
    if (!InBonusLevel())
        AddEnergy(-0.5f * dt);
    // Running out of energy leaves the gadget at once, and the bubble is not placed again after it
    // was popped.
    if (Energy <= 0.0f) {
        LeaveGadget();
        return;
    }
    if (!Bubble)
        return;
    const OMedia3DVector p = GetPosition();
    // The unit vector runs from the camera to a point 100 above his position. Taking 80 of it away
    // puts the bubble that much nearer the camera, so it is drawn in front of him.
    const OMedia3DVector u = UnitOrZero(OMedia3DVector(p.x, p.y + 100.0f, p.z, 1) - CameraPosition);
    placeAt(Bubble, {p.x - 80.0f * u.x, p.y + 50.0f - 80.0f * u.y, p.z - 80.0f * u.z, 1});
}

void C3DTobin::UpdatePointCursor(float dt)
{
    CPlayerServices& s = PlayerServices();
    CGameObject* pickup = s.NearestPointedPickup(GetPosition(), kPointerRange);
    if (!pickup || !PointCursor) {
        s.ShowPart(PointCursor, false);
        return;
    }
    const float distance = length(pickup->GetPosition() - GetPosition());
    // The fade rises as he comes nearer: 0 at 850 units, 0.5 at 425, and close to 1 at the pickup
    // itself.
    if (auto* cursor = dynamic_cast<C3DAnimated*>(PointCursor))
        cursor->SetFade(1.0f - distance / kPointerRange);
    placeAt(PointCursor, pickup->GetPosition());
    PointCursor->RotateBy(0, -100.0f * dt, 0);
    s.ShowPart(PointCursor, true);
}

// Safe to repeat while the button is up: the flags and channels are already cleared after the
// first call. A baseball is thrown here, on release, because holding the button only sets its
// power.
void C3DTobin::FireReleased()
{
    CPlayerServices& s = PlayerServices();
    s.ShowAimDisplay(false);
    FireLatch = 0;
    if (BaseballCharging) {
        s.PlaySound(-1, 10, false);
        StopFootsteps();
        ThrowBaseball(0, 80, 50, ThrowPower);
        BaseballCharging = 0;
        AddEnergy(-1.0f);
    }
    stopLoop(RayChannel);
    stopLoop(NotAvailableChannel);
    // The sequence keeps the name it was asked for ("SHOOT"), not its entry's ("HISHOOT").
    if (Speed < 10.0f && IsSequence("SHOOT"))
        StopFootsteps();
    s.ShowPart(ShrinkRay, false);
}

void C3DTobin::FireHeld(float dt)
{
    CPlayerServices& s = PlayerServices();
    // FireLatch stays set until FireReleased clears it, so an action that sets it happens once per
    // press.
    if (FireLatch || KeyLatch || PlayerMode == 0)
        return;
    Speed = 0.0f;
    // Comes before the energy check, so the hook works and reels in without energy.
    if (FireGrapplingHook(dt))
        return;
    if (CheckEnergyEmpty(dt))
        return;
    if (PlayerMode == 4)
        return;
    if (GetOnGround()) {
        SetAnimState("SHOOT");
        StopFootsteps();
        if (PlayerMode == 6) {
            // The number moves with the power: at 45 it is printed at height 100, at 0 at 293.5.
            s.PrintNumber(286.0f, 100.0f + (45.0f - ThrowPower) * 4.3f, kTimeFont, "% .2d", int32_t(ThrowPower));
            s.ShowAimDisplay(true);
            if (!BaseballCharging) {
                BaseballCharging = 1;
                StopFootsteps();
            } else {
                // From the second held frame on the power follows the aim, held between 0 and 45.
                // ThrowBaseball divides by 45 and so gets a slope from 0 to 1.
                ThrowAim = std::fmax(0.0f, std::fmin(45.0f, ThrowAim));
                ThrowPower = ThrowAim;
            }
            return;
        }
    } else if (PlayerMode == 6) {
        return;  // nothing is thrown in the air
    }
    if (PlayerMode == 2 || s.GetItemState(0, 3) != kItemAvailable) {
        s.PlaySound(-1, 117, false);
        // Without the latch the refusal sound would start again on every frame the button is held.
        FireLatch = 1;
        return;
    }
    if (!GetOnGround() && IsSequence("FALL")) {
        stopLoop(RayChannel);
        s.ShowPart(ShrinkRay, false);
        return;
    }
    startLoop(RayChannel, 0);
    ShrinkRayHit(dt);
}

// ---- the shrink ray

void C3DTobin::ShrinkRayHit(float dt)
{
    CPlayerServices& s = PlayerServices();
    if (s.GetItemState(0, 3) != kItemAvailable || PlayerMode != -1)
        return;
    const OMedia3DVector p = GetPosition(), r = GetRotation();
    if (ShrinkRay) {
        s.ShowPart(ShrinkRay, true);
        ShrinkRay->SetPosition(p.x, p.y, p.z);
        ShrinkRay->SetRotation(r.x, r.y, r.z);
    }
    // The ray costs 1 energy per second of firing, whether or not it hits something.
    AddEnergy(-1.0f * dt);
    // Each enemy is tested by itself, cheap tests first and the world line last, so one frame can
    // shrink several.
    CObjectList::ForEach([&](CGameObject* enemy) {
        if (enemy == this || !enemy->IsA("C3DENEMY") || !s.IsShrinkable(enemy))
            return;
        const OMedia3DVector q = enemy->GetPosition();
        // The enemy has to be less than 150 below and less than 60 above him.
        const float dy = q.y - p.y;
        if (dy <= -150.0f || dy >= 60.0f)
            return;
        const OMedia3DVector d = q - p;
        const float distance = length(d);
        if (distance >= kRayRange)
            return;
        // The ray is a cone of 5 degrees to either side of his heading. Height plays no part in
        // the angle.
        if (std::fabs(YawDifference(YawToward(d), r.y)) >= 5.0f)
            return;
        if (s.IsShrunk(enemy))
            return;
        // The line runs straight ahead for the enemy's distance, not to the enemy itself. At 1000
        // units and 4 degrees off it ends about 70 to the side, so a wall is judged along his
        // heading.
        if (s.LineHitsWorld(OMedia3DVector(p.x, p.y + 150.0f, p.z, 1), CGameObject::LocalToWorld(0, 150, distance), nullptr))
            return;
        ShrinkTarget(enemy);
        if (enemy->IsA("C3DLUDOVIC"))
            s.SetRunAnimation(enemy, "RUNSHRUNK");
        s.PlaySoundAt(enemy, "zap");
        if (RobotDog && RobotDog->GetOnGround())
            s.SendDogAt(RobotDog, enemy, 5.0f);
    });
}

// The tag decides what shrinking leads to. An enemy with neither special tag gives 10 points and
// gets a flee factor of 1.
void C3DTobin::ShrinkTarget(CGameObject* enemy)
{
    if (!enemy)
        return;
    CPlayerServices& s = PlayerServices();
    s.ShrinkCharacter(enemy);
    if (same(enemy->ObjectTag, "NESSAPLANT")) {
        if (CGameObject* nessa = FindObjectByTag("C3DNESSA")) {
            AddScore(100);
            s.FreeCharacter(nessa);
            // Moves the scene on only from exactly 250, so an earlier or later stage is left as it
            // is.
            if (GetTask("SCENE") == 250)
                SetTask("SCENE", 255);
        }
    } else if (same(enemy->ObjectTag, "C3DDINO")) {
        // Raising the task to 10 makes the 300 points a single reward.
        if (GetTask("DINO") < 10) {
            SetTask("DINO", 10);
            AddScore(300);
        }
    } else {
        AddScore(10);
        s.SetFleeFactor(enemy, 1.0f);
    }
}

// True means the shot must not go on. The sound loops for as long as the button is held, and
// FireReleased stops it.
bool C3DTobin::CheckEnergyEmpty(float)
{
    if (Energy > 0.0f || FreeGadgets)
        return false;
    CPlayerServices& s = PlayerServices();
    stopLoop(RayChannel);
    if (!s.IsChannelPlaying(NotAvailableChannel))
        NotAvailableChannel = s.PlaySoundNamed(-1, "not available", true);
    s.ShowPart(ShrinkRay, false);
    return true;
}

// ---- the cloak

void C3DTobin::SetCloakBlend(bool additive)
{
    SetEffectSlot(0, omblendfc_SrcAlpha, additive ? omblendfc_One : omblendfc_InvSrcAlpha);
}

void C3DTobin::UpdateCloak(float dt)
{
    CPlayerServices& s = PlayerServices();
    if (!CameraTarget) {
        s.HideGadgetBar();
        return;
    }
    if (PlayerMode != 2)
        return;
    s.ShowGadgetBar();
    // The pickups key together with a jump button is a different command and must not set off the
    // cloak.
    const bool chord = KeyDown[kKeyPickups] && modeMayJump(PlayerMode) && jumpButtonsDown();
    // The exact comparison with 0 works because the timer is set to 0 itself when it runs out,
    // never left slightly below.
    if (IsFirePressed() && !chord && !KeyLatch && CloakTimer == 0.0f && CloakCharge >= kCloakSeconds) {
        // More than 2 is asked for, so paying the 2 still leaves some energy.
        if (Energy > 2.0f || FreeGadgets) {
            AddEnergy(-2.0f);
            CloakTimer = kCloakSeconds;
            SetCloakBlend(true);
            SetFade(0.7f);
            Detectable = 0;
            CloakCharge = 0.0f;
        }
    }
    if (CloakTimer == 0.0f) {
        if (Energy > 0.0f || FreeGadgets) {
            // Remembering the state before the charge grows lets the warning be switched off once,
            // on the frame the bar fills. The bar shows percent: 3.5 of 7 seconds is 50.
            const bool wasFull = CloakCharge >= kCloakSeconds;
            CloakCharge = std::fmin(kCloakSeconds, CloakCharge + dt);
            s.SetHudBarLength(CloakCharge / kCloakSeconds * 100.0f);
            if (CloakCharge >= kCloakSeconds && !wasFull)
                s.SetGadgetBarWarning(false);
        }
        return;
    }
    CloakTimer -= dt;
    if (CloakTimer <= 0.0f) {
        CloakTimer = 0.0f;
        SetCloakBlend(false);
        SetFade(0.0f);
        Detectable = 1;
        s.SetGadgetBarWarning(true);
        return;
    }
    s.SetHudBarLength(CloakTimer / kCloakSeconds * 100.0f);
    // Blinks during the last 3 seconds, changing every 0.2 s: at 2.9 the product is 14, even, so
    // additive, and at 2.7 it is 13, so normal.
    if (CloakTimer < 3.0f)
        SetCloakBlend(int(CloakTimer * 5.0f) % 2 == 0);
}

// ---- baseballs

void C3DTobin::ThrowBaseball(float x, float y, float z, float power)
{
    CPlayerServices& s = PlayerServices();
    // Brings an index out of range back to 0 before it is used on the array.
    if (NextBaseball < 0 || NextBaseball >= kBaseballCount)
        NextBaseball = 0;
    if (CGameObject* ball = Baseballs[NextBaseball]) {
        s.ShowPart(ball, true);
        ball->SetCollisionEnabled(true);
        ball->SetPhysicsActive(true);
        placeAt(ball, CGameObject::LocalToWorld(x, y, z));
        // The power sets the angle and not the speed, which stays 1800. A power of 0 throws level,
        // and 45 throws at 45 degrees, about 1273 forward and 1273 up.
        const OMedia3DVector v = UnitOrZero(LocalToWorldDirection(0, power / 45.0f, 1)) * 1800.0f;
        ball->SetVelocity(v.x, v.y, v.z);
    }
    // The balls are used in turn, so after the last one the first is taken back, even if it is
    // still in play. An empty slot is stepped over in the same way.
    NextBaseball = int16_t(NextBaseball >= kBaseballCount - 1 ? 0 : NextBaseball + 1);
}

// ---- the grappling hook

EHookAim C3DTobin::HookAim(OMedia3DVector* hit)
{
    CPlayerServices& s = PlayerServices();
    const OMedia3DVector p = GetPosition();
    OMedia3DVector at;
    // Aims ahead and up at 45 degrees from his position, for about 3394 units. If nothing is hit
    // the caller's vector is left untouched.
    if (!s.LineHitsWorld(p, CGameObject::LocalToWorld(0, 2400, 2400), &at))
        return EHookAim::NoHit;
    if (hit)
        *hit = at;
    if (length(at - p) < kHookMinDistance)
        return EHookAim::TooNear;
    // HitMaterial takes no argument and belongs to the line test above, so no other line test
    // should come between them.
    return IsHookableMaterial(s.HitMaterial()) ? EHookAim::Hookable : EHookAim::NotHookable;
}

// In mode 7 the answer is true even when nothing was caught, which keeps the energy check and the
// shrink ray out of that mode.
bool C3DTobin::FireGrapplingHook(float dt)
{
    if (PlayerMode != 7)
        return false;
    CPlayerServices& s = PlayerServices();
    if (HookActive) {
        // Holding the button on the rope reels in 250 units a second, down to a length of 250.
        if (RopeTarget > 250.0f) {
            RopeTarget -= 250.0f * dt;
            startLoop(ReelChannel, 34);
        } else {
            stopLoop(ReelChannel);
        }
        return true;
    }
    stopLoop(JetpackChannel);
    OMedia3DVector hit;
    // It catches only what the aim shows as hookable.
    if (HookAim(&hit) != EHookAim::Hookable)
        return true;
    const OMedia3DVector p = GetPosition();
    HideDog();
    HookAnchors[HookAnchorIndex] = hit;
    // The rope starts 100 shorter than the distance: a hit 1000 away gives 900.
    RopeTarget = length(hit - p) - 100.0f;
    if (auto* rope = dynamic_cast<C3DGraplingHook*>(GrapplingHook))
        rope->SetLengthScale(RopeTarget / 600.0f);
    RopeLength = RopeTarget;
    HookActive = 1;
    Swinging = 1;
    JumpPhase = 0;
    JetpackFlame->BurnTime = 0.0f;
    s.PlaySound(-1, 31, false);
    stopLoop(ReelChannel);
    ReelChannel = s.PlaySound(-1, 34, true);
    SwingVelocityX = SwingVelocityZ = 0.0f;
    const OMedia3DVector v = GetVelocity();
    SetVelocity(v.x, 100.0f, v.z);
    SwingClock = 0.0f;
    SwingDamping = 0.0f;
    // An anchor 700 above him gives a limit of 500. SwingStep then draws a rope of 900 in at 950 a
    // second, in a little over 0.4 s, which lifts him off the ground.
    RopeLimit = hit.y - p.y - 200.0f;
    CameraOffset.y = 400.0f;
    CameraOffset.z = -650.0f;
    CameraGain = {0.8f, 1.0f, 0.8f, 0};
    // Placed before it is shown, so the rope is not seen where it was last used.
    PlaceRope();
    s.ShowPart(GrapplingHook, true);
    return true;
}

void C3DTobin::PlaceRope()
{
    auto* rope = dynamic_cast<C3DGraplingHook*>(GrapplingHook);
    if (!rope)
        return;
    const OMedia3DVector p = GetPosition();
    const OMedia3DVector hand(p.x, p.y + kHandHeight, p.z, 1);
    const OMedia3DVector d = HookAnchors[HookAnchorIndex] - hand;
    rope->SetPosition(hand.x, hand.y, hand.z);
    // The drawn rope reaches the anchor however far it has been reeled in.
    rope->SetLengthScale(length(d) / 600.0f);
    const float yaw = YawToward(d);
    const float pitch = std::atan2(d.y, std::hypot(d.x, d.z)) * 180.0f / kPi;
    // The roll holds the half turn given when the rope was made, so it is passed through
    // unchanged.
    const float roll = rope->GetRotation().z;
    rope->SetRotation(-pitch, yaw, roll);
    // The rotation's pitch sign is the element's: take the one that points the rope up the line.
    if ((rope->LocalToWorldDirection(0, 0, 1).y > 0.0f) != (d.y > 0.0f))
        rope->SetRotation(pitch, yaw, roll);
}

// Moves him on the rope, then updates the aim mark. The result is about the aim: true, when the
// target is too near or cannot be hooked, makes UpdateCamera stop there.
bool C3DTobin::SwingStep(float dt)
{
    CPlayerServices& s = PlayerServices();
    const bool fire = IsFirePressed();
    if (!(fire && HookActive))
        stopLoop(ReelChannel);
    if (PlayerMode == 7 && HookActive && RopeTarget > RopeLimit)
        RopeTarget -= 950.0f * dt;
    // A jump lets go of the rope. The false result lets the rest of the control step run in the
    // same frame.
    if (HookActive && IsJumpPressed() && !fire && !KeyDown[kKeyPickups]) {
        StopSwinging();
        return false;
    }
    if (HookActive) {
        const OMedia3DVector p = GetPosition();
        const OMedia3DVector anchor = HookAnchors[HookAnchorIndex];
        SetRotation(0, GetRotation().y, 0);
        SetAnimState("SWING");
        OMedia3DVector offset = anchor - OMedia3DVector(p.x, p.y + kHandHeight, p.z, 1);
        // The swing speed is added to the line from hand to anchor, so a positive value carries
        // him the opposite way, away from the anchor on that axis.
        offset.x += SwingVelocityX * dt * 30.0f;
        offset.z += SwingVelocityZ * dt * 30.0f;
        offset.w = 0;
        const OMedia3DVector u = UnitOrZero(offset);
        // Keeps the hand exactly RopeTarget from the anchor. With the anchor 1000 straight above
        // the hand and a target of 900, he rises by 100. Taking off the hand height turns the
        // hand's place into his position.
        OMedia3DVector wanted = anchor - u * RopeTarget;
        wanted.y -= kHandHeight;
        OMedia3DVector at = p;
        OMedia3DVector step = wanted - p;
        step.w = 0;
        const bool blocked = s.SlideThroughWorld(this, at, step);
        SetPosition(at.x, at.y, at.z);
        // The swing keeps its own speeds, so his normal velocity is cleared to stop it from moving
        // him as well.
        SetVelocity(0, 0, 0);
        SwingClock += dt;
        // The first contact turns the swing back. For the next half second further contacts leave
        // the speeds alone, so he does not jitter against a wall.
        if (blocked && SwingBounce <= 0.0f) {
            SwingVelocityX = -0.9f * offset.x * dt;
            SwingVelocityZ = -0.9f * offset.z * dt;
            SwingBounce = 0.5f;
        } else if (!blocked) {
            // Works like a pendulum: the farther he is to the side of the anchor, the stronger the
            // pull back beneath it.
            SwingVelocityX -= offset.x * dt * 0.2f;
            SwingVelocityZ -= offset.z * dt * 0.2f;
        }
        if (SwingBounce > 0.0f)
            SwingBounce -= dt;
        SwingDamping += dt;
        // Takes 3 percent off for each full 0.2 s whatever the frame time, so about 86 percent of
        // the speed is left after a second.
        while (SwingDamping >= 0.2f) {
            SwingDamping -= 0.2f;
            SwingVelocityX *= 0.97f;
            SwingVelocityZ *= 0.97f;
        }
        PlaceRope();
        if (!SoftwareRendering && Shadow) {
            OMedia3DVector ground;
            // Looks for ground up to 2500 below him. If none is found the shadow stays where it
            // was.
            if (s.ProbeWorld(at, OMedia3DVector(at.x, at.y - 2500.0f, at.z, 1), &ground))
                Shadow->SetPosition(at.x, ground.y + float(Shadow->SpriteSize) / 2.0f - 2.0f, at.z);
        }
    }
    if (PlayerMode != 7)
        return false;
    OMedia3DVector hit;
    switch (HookAim(&hit)) {
    case EHookAim::NoHit:
        s.ShowPart(TargetCursor, false);
        return false;
    case EHookAim::TooNear:
        s.ShowPart(TargetCursor, false);
        return true;
    case EHookAim::NotHookable:
        s.ShowPart(TargetCursor, false);
        // The true result below keeps FireHeld from running, so the reeling is done here at the
        // same rate.
        if ((fire || KeyHit(kKeyEnter)) && RopeTarget > 250.0f)
            RopeTarget -= 250.0f * dt;
        return true;
    case EHookAim::Hookable: {
        // The mark is set 100 units back from the hit, toward the player.
        const OMedia3DVector back = UnitOrZero(GetPosition() - hit) * 100.0f;
        placeAt(TargetCursor, hit + back);
        s.ShowPart(TargetCursor, true);
        return false;
    }
    }
    return false;
}

// Lets go of the rope but leaves PlayerMode at 7, so he can fire the hook again while falling.
// Does nothing when no hook is caught.
void C3DTobin::StopSwinging()
{
    if (!HookActive)
        return;
    HookActive = 0;
    Swinging = 0;
    CameraGain = {1.6f, 1.0f, 1.6f, 0};
    CameraOffset = {0, 50, -350, 1};
    LookAtOffset = {0, 130, 100, 1};
    SwingVelocityX *= 0.96f;
    SwingVelocityZ *= 0.96f;
    SetVelocity(0, 0, 0);
    SetSequence("FALL", 1);
    stopLoop(ReelChannel);
    PlayerServices().ShowPart(GrapplingHook, false);
}

void C3DTobin::HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon)
{
    // On the rope a collision replaces the swing speed with 29 along the level direction to the
    // anchor. Directly below the anchor that direction is zero, and so is the speed.
    if (Swinging) {
        const OMedia3DVector p = GetPosition();
        const OMedia3DVector toward = HookAnchors[HookAnchorIndex] - p;
        const OMedia3DVector u = UnitOrZero(OMedia3DVector(toward.x, 0, toward.z, 0));
        SwingVelocityX = 29.0f * u.x;
        SwingVelocityZ = 29.0f * u.z;
    }
    C3DPlayer::HitSurface(normal, polygon);
}
