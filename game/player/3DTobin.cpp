/*
 * Runs the player character: damage and tints, touches with other objects, looping sounds, clocks
 * and the set-up at each level start. PostLoad resets per-level state, places him at the start
 * point, finds or creates the dog and scooter, then applies the level's row of gadget steps.
 * Update runs each frame and returns early while the menu is open or an energy restart counts
 * down. Touched and the damage methods only set flags and timers, which UpdateHitEffects later
 * turns into colours and movement. Loops are tracked by channel numbers, where -1 means none.
 * CameraTarget equal to this means he is on foot.
 */
#include "game/player/3DTobin.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "game/core/Application.h"
#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
#include "game/engine/Alpha.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Sound.h"
#include "game/levelobjects/PickupTable.h"
#include "game/levelobjects/TriggerType.h"
#include "game/levels/GameType.h"
#include "game/levels/LevelGame.h"
#include "game/objects/3DSpriteObject.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "game/objects/ObjectList.h"
#include "game/player/GadgetSprites.h"
#include "game/player/PlayerScore.h"
#include "game/player/PlayerServices.h"
#include "game/tasks/TaskList.h"

// For each of these three clocks a negative value means switched off. Update shows the stopwatch
// and the countdown only from 0 upward, and PostLoad puts both back to -1 before the level's steps
// may set them.
float RaceStopwatch = -1.0f;
float LastLapTime = -1.0f;
float LevelCountdown = -1.0f;
int32_t SaveSlotSelector = 6;

namespace {
constexpr int32_t kDogCode = omt_FourCCFrom("3RUS");
constexpr int32_t kScooterCode = omt_FourCCFrom("3JEE");
constexpr int32_t kRedCellCode = omt_FourCCFrom("3RED");
constexpr int32_t kBigFont = int32_t(kFontBig);
constexpr int32_t kTimeFont = int32_t(kFontTime);
constexpr const char* kSoundEffects = "SoundEffects.omt";
// Time from the energy running out to the request for the restart file; RestartTimer counts it
// down while the animations stand still.
constexpr float kRestartSeconds = 10.8f;

constexpr int32_t L(const char (&c)[5]) { return omt_FourCCFrom(c); }

// The animation sequences: name and file under "ASE\". The last seven are those the code asks
// for beyond the original fifteen; they load when the data has them.
struct SSequence {
    // The name is stored with a "HI" prefix, but SetSequence is called without it, as in "RUN" or
    // "SPLAT".
    const char* name;
    const char* file;
};
constexpr SSequence kSequences[] = {
    {"HIDRIVE", "tobdrive.ase"},      {"HIFLY", "tobfly.ase"},          {"HIRUN", "tobrun.ase"},
    {"HISHOOT", "tobshoot.ase"},      {"HILEFT", "tobleft.ase"},        {"HIRIGHT", "tobright.ase"},
    {"HITALK", "tobtalk.ase"},        {"HIFALL", "tobfall.ase"},        {"HIHIT", "tobhit.ase"},
    {"HIJUMP", "tobjump.ase"},        {"HISCRATCH", "tobscratch.ase"},  {"HIBUTTONS", "tobButtons.ase"},
    {"HIPLAY", "tobheadshrink.ase"},  {"HIBACK", "tobbackpedal.ase"},   {"HISTOP", "tobstop.ase"},
    {"HIFENCE", "tobfence.ase"},      {"HILADDER", "tobladder.ase"},    {"HISWING", "tobswing.ase"},
    {"HISPLAT", "tobsplat.ase"},      {"HIEDGE", "tobedge.ase"},        {"HISCOOT", "tobscoot.ase"},
    {"HISCOOTSTOP", "tobscootstop.ase"},
};

// Levels whose energy running out restarts them, and whose start raises the energy to 20.
constexpr int32_t kHardLevels[] = {L("LEV6"), L("LEV7"), L("LV4B"), L("LV5A"), L("LV5B")};

// The per-level gadget set-up at level start, step by step.
enum class EStep { Grey, Ungrey, Leave, Select, Hint, Save, Countdown, TopPanel, Distance, Activate, Scene, Popup };
// One instruction for LevelGadgets. What a means depends on kind: an item number, a hint, a number
// of seconds or a scene. Kinds that need no number, such as Leave, are written without one and get
// 0.
struct SStep {
    EStep kind;
    int32_t a = 0;
    int32_t b = 0;
};
// Points into one of the step arrays and owns nothing, so those arrays must have static lifetime,
// as the constexpr ones here do.
struct SLevelSetup {
    int32_t level;
    const SStep* steps;
    size_t count;
};
using S = SStep;
using K = EStep;
constexpr SStep kLev3[] = {{K::Grey, 7}, {K::Grey, 3}, {K::Grey, 0}, {K::Grey, 1}, {K::Grey, 5}};
constexpr SStep kLv3c[] = {{K::Grey, 4}, {K::Grey, 7}, {K::Grey, 3}, {K::Grey, 0}, {K::Grey, 1}, {K::Grey, 5}};
constexpr SStep kNoRocketNoHook[] = {{K::Grey, 1}, {K::Grey, 7}};
// Steps run from left to right, so their order matters: the old gadget is left before a new one is
// selected, and the restart file is saved after the items are greyed, at the end.
constexpr SStep kLev6[] = {{K::Leave}, {K::Select, 2}, {K::Hint, 46}, {K::Grey, 7}, {K::Grey, 3}, {K::Grey, 5},
                           {K::Grey, 4}, {K::Grey, 6}, {K::Grey, 1}, {K::Save}};
constexpr SStep kLev7[] = {{K::Leave}, {K::Select, 2}, {K::Hint, 14}, {K::Grey, 7}, {K::Grey, 3}, {K::Grey, 5},
                           {K::Grey, 4}, {K::Grey, 6}, {K::Grey, 1}, {K::Save}};
constexpr SStep kLev8[] = {{K::Leave}, {K::Select, 2}};
// The 900 is in seconds, so the clock starts at 15:00. It is set before the save step.
constexpr SStep kLv4b[] = {{K::Leave}, {K::Grey, 5}, {K::Grey, 4}, {K::Grey, 1}, {K::Grey, 2}, {K::Select, 7},
                           {K::Countdown, 900}, {K::TopPanel, 1}, {K::Save}};
// Distance is written in hundredths because steps hold integers: 2 becomes a DistanceFactor of
// 0.02, against the 0.07 PostLoad sets beforehand.
constexpr SStep kLv5a[] = {{K::Grey, 7}, {K::Grey, 0}, {K::Grey, 5}, {K::Grey, 6}, {K::Grey, 4}, {K::Leave},
                           {K::Save}, {K::Distance, 2}, {K::Activate, 1}, {K::Activate, 3}, {K::Scene, 500},
                           {K::Popup, 12}, {K::Select, 1}};
constexpr SStep kLv5b[] = {{K::Grey, 7}, {K::Grey, 0}, {K::Grey, 5}, {K::Grey, 6}, {K::Grey, 4}, {K::Activate, 3},
                           {K::Leave}};
// The VR rows rely on PostLoad having greyed items 0 to 7 first; each row then gives back a single
// item, here item 0.
constexpr SStep kVr01[] = {{K::Leave}, {K::Ungrey, 0}};
constexpr SStep kVr02[] = {{K::Leave}, {K::Ungrey, 1}};
constexpr SStep kVr03[] = {{K::Leave}, {K::Ungrey, 2}, {K::Select, 2}};
constexpr SStep kVr04[] = {{K::Leave}, {K::Ungrey, 3}, {K::Select, 3}};
constexpr SStep kVr05[] = {{K::Ungrey, 4}, {K::Leave}};
constexpr SStep kVr06[] = {{K::Leave}, {K::Ungrey, 5}};
constexpr SStep kVr07[] = {{K::Leave}, {K::Ungrey, 6}};
constexpr SStep kVr08[] = {{K::Leave}, {K::Ungrey, 7}, {K::Select, 7}};

// Takes the array by reference so that the compiler supplies the step count; a step added to an
// array needs no second edit here.
template <size_t N>
constexpr SLevelSetup Row(int32_t level, const SStep (&steps)[N])
{
    return {level, steps, N};
}
// Several levels may share one step array. A level without a row keeps the defaults from PostLoad,
// and if a level were listed twice only the first row would run.
constexpr SLevelSetup kLevelSetups[] = {
    Row(L("LEV3"), kLev3),  Row(L("LV3A"), kLev3),  Row(L("LV3B"), kLev3),  Row(L("LV3D"), kLev3),
    Row(L("LV3C"), kLv3c),  Row(L("LV1A"), kNoRocketNoHook), Row(L("LV1B"), kNoRocketNoHook),
    Row(L("LV1C"), kNoRocketNoHook), Row(L("LV2A"), kNoRocketNoHook), Row(L("LV4A"), kNoRocketNoHook),
    Row(L("LEV6"), kLev6),  Row(L("LEV7"), kLev7),  Row(L("LEV8"), kLev8),  Row(L("LV4B"), kLv4b),
    Row(L("LV5A"), kLv5a),  Row(L("LV5B"), kLv5b),  Row(L("VR01"), kVr01),  Row(L("VR02"), kVr02),
    Row(L("VR03"), kVr03),  Row(L("VR04"), kVr04),  Row(L("VR05"), kVr05),  Row(L("VR06"), kVr06),
    Row(L("VR07"), kVr07),  Row(L("VR08"), kVr08),
};

// Compares without regard to case. A null on either side gives false, even when both are null, so
// callers need no null check of their own.
bool same(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// Gives 0 when no game is set, which matches none of the level codes, so level-specific branches
// are simply skipped.
int32_t currentLevel() { return CurrentGame ? CurrentGame->ObjectID : 0; }

bool isHardLevel(int32_t level)
{
    for (int32_t code : kHardLevels)
        if (code == level)
            return true;
    return false;
}

C3DAnimated* animated(CGameObject* o) { return dynamic_cast<C3DAnimated*>(o); }

// A missing property, one of another type or one too short to hold a float reads as 0. The value
// is copied out with memcpy because the property's bytes need not be aligned for a float.
float floatProperty(const CGameObject* o, const char* name)
{
    const SObjectProperty* p = o->FindProperty(name);
    if (!p || p->type != EDIT_FLOAT || p->size < sizeof(float))
        return 0.0f;
    float v;
    std::memcpy(&v, p->data, sizeof v);
    return v;
}

/// A text property copied into `out` (cut to it); "none" when the object has none.
void textProperty(const CGameObject* o, const char* name, char* out, size_t size)
{
    const SObjectProperty* p = o->FindProperty(name);
    if (!p || p->type != EDIT_ALPHA || p->size == 0) {
        CopyName(out, size, "none");
        return;
    }
    // The stored text may fill its field without a terminator, so its length is bounded by the
    // property size. With a 12-character text and an 8-byte out, 7 characters are copied and the
    // eighth byte ends the string. The size passed in must be at least 1.
    const char* text = static_cast<const char*>(p->data);
    const size_t length = strnlen(text, p->size);
    const size_t n = length < size ? length : size - 1;
    std::memcpy(out, text, n);
    out[n] = 0;
}

// Keeps the player's own camera position and the view port in step. The member is set even when
// there is no view port yet.
void setCamera(C3DPlayer* player, const OMedia3DVector& at)
{
    player->CameraPosition = {at.x, at.y, at.z, 1};
    if (GameViewPort)
        GameViewPort->place(at.x, at.y, at.z);
}

// Stops a loop if one is recorded. Forgetting the number matters because the same channel may
// later carry another sound, which a second stop would cut off.
void stopLoop(int32_t& channel, bool forget)
{
    if (channel >= 0)
        PlayerServices().StopChannel(channel);
    if (forget)
        channel = -1;
}
}  // namespace

// ---- construction

C3DTobin::C3DTobin()
{
    CopyName(MusicDatabaseName, "none");
    SetTypeName("C3DTobin");
    // A virtual call made in a constructor does not reach a derived class; the qualified name
    // makes plain that this class's version runs.
    C3DTobin::InitObject();
    SetDesignLevelBound(false);
    SetSavedInLevel(false);
    PreciseCollision = 1;
    Persistent = 1;  // a later level's record updates this player
    PlayerMode = -1;
    Energy = 50.0f;
    LastGain = 0;
    GainTimer = 0.0f;
    RaceStopwatch = LastLapTime = LevelCountdown = -1.0f;
    SaveSlotSelector = 6;
    ObjectSoundsOn = 0;
    ResetHookState();
    ThePlayer = this;
    CreateParts();
}

C3DTobin::~C3DTobin()
{
    // Cleared only if it still points here, so destroying an old player cannot unhook one that has
    // since taken its place. The cast gives the interface pointer that ThePlayer holds.
    if (ThePlayer == static_cast<CPlayerInterface*>(this))
        ThePlayer = nullptr;
    // The helpers outlive level changes with the player and go with it; one the object list
    // already deleted (the list empties itself in its own order) is not deleted twice.
    auto release = [](auto*& part) {
        // The member is cleared before the delete, so anything that runs during the deletion finds
        // null here and not a half-destroyed part.
        CGameObject* o = part;
        part = nullptr;
        DeleteIfListed(o);
    };
    release(TaskList);
    release(InGameMenu);
    release(Shadow);
    release(ShrinkRay);
    release(Bubble);
    release(RocketShip);
    release(TargetCursor);
    release(PointCursor);
    for (CGameObject*& ball : Baseballs)
        release(ball);
    release(GrapplingHook);
}

// Creates the helpers that stay with the player for his whole life. They are kept out of
// InitObject, so running that again does not make a second set. The rocket ship and the shadow are
// marked as not level-bound and not saved, as the player is.
void C3DTobin::CreateParts()
{
    CPlayerServices& s = PlayerServices();
    auto hidden = [&](CGameObject* o) {
        s.ShowPart(o, false);
        return o;
    };
    TaskList = new CTaskList;
    ShrinkRay = hidden(s.CreatePart(EPlayerPart::ShrinkRay));
    Bubble = hidden(s.CreatePart(EPlayerPart::Bubble));
    InGameMenu = s.CreatePart(EPlayerPart::InGameMenu);
    s.SetItemState(0, 9, 1);
    s.SetItemState(0, 10, 1);
    s.SetItemState(1, 0, 1);
    for (int item = 2; item <= 8; ++item)
        s.SetItemState(1, item, 0);
    RocketShip = hidden(s.CreatePart(EPlayerPart::RocketShip));
    if (RocketShip) {
        // The rocket ship starts as a hidden, inert object: no collision, no physics and nothing
        // can bump into it. PostLoad shows it again only if it has a pilot.
        RocketShip->SetDesignCollisionEnabled(false);
        RocketShip->SetDesignPhysicsActive(false);
        RocketShip->SetDesignIntangible(true);
        RocketShip->SetSavedInLevel(false);
        RocketShip->SetDesignLevelBound(false);
    }
    Shadow = new C3DShadow;
    if (Shadow) {
        Shadow->SetDesignLevelBound(false);
        Shadow->SetSavedInLevel(false);
    }
    TargetCursor = hidden(s.CreatePart(EPlayerPart::TargetCursor));
    PointCursor = hidden(s.CreatePart(EPlayerPart::PointCursor));
    for (CGameObject*& ball : Baseballs) {
        ball = hidden(s.CreatePart(EPlayerPart::Baseball));
        if (ball) {
            // A ball starts inert as well, and Touched puts it back into this state when he
            // catches it.
            ball->SetDesignCollisionEnabled(false);
            ball->SetDesignPhysicsActive(false);
        }
    }
    GrapplingHook = s.CreatePart(EPlayerPart::GrapplingHook);
    if (auto* rope = animated(GrapplingHook); rope && rope->Textures[0].Material)
        rope->Textures[0].Material->set_color({1.0f, 1.0f, 0.3f, 0.3f});  // a red rope
}

// Loads the sequences and both textures before touching the model: slot 0 is the normal skin, slot
// 1 the shock skin that ShowTexture flickers to. The position set at the end is only provisional,
// since PlaceAtStartPoint moves him when a start point is found.
void C3DTobin::InitObject()
{
    C3DPlayer::InitObject();
    SetObjectID(kPlayerCode);
    InitDatabase();
    for (const SSequence& q : kSequences)
        Anim3D_CreateAnim(q.name, q.file);
    Anim3D_CreateTexture("tobiarvo.png", 0);
    Anim3D_CreateTexture("tobishock.png", 1);
    if (HighShape) {
        ApplyTexture(HighShape.get(), 0);
        SetShape(HighShape.get());
    }
    SetSequence("RUN", 1);
    SetPosition(0, 600, 100);
}

void C3DTobin::UnInitObject()
{
    C3DAnimated::UnInitObject();
    // Balances the OpenDatabase in PostLoad. The flag keeps a second call from closing a database
    // that is no longer open.
    if (SoundEffectsOpen) {
        PlayerServices().CloseDatabase(kSoundEffects);
        SoundEffectsOpen = 0;
        ObjectSoundsOn = 0;
    }
}

void C3DTobin::ApplyProperties()
{
    C3DPlayer::ApplyProperties();
    if (CurrentGame)
        CurrentGame->SetCameraTarget(this);
}

void C3DTobin::EditorUpdate(float dt)
{
    stopLoop(RayChannel, true);
    if (KeyDown[82]) {
        PickupCollectedTable.Clear();
        // The upper bound is inclusive, so this covers 29 items, 0 to 28.
        for (int item = 0; item <= 28; ++item)
            PlayerServices().ActivateItem(2, item, false);
    }
    C3DPlayer::EditorUpdate(dt);
}

void C3DTobin::StopMotion()
{
    C3DPlayer::StopMotion();
    StopFootsteps();
    SetAnimState("STOP");
}

// Leaves the gadget and sets the fire latch along with the key latch, so both are already set when
// control comes back.
void C3DTobin::ReturnControl()
{
    LeaveGadget();
    FireLatch = 1;
    PlayerServices().SetKeyLatch(true);
}


// ---- sounds

int32_t C3DTobin::LevelFootstepSound() const
{
    const auto* level = dynamic_cast<const CLevelGame*>(CurrentGame);
    return level ? level->SurfaceSound : 5;
}

void C3DTobin::StartJetpack(int32_t mode)
{
    (void)mode;
    CPlayerServices& s = PlayerServices();
    s.ShowGadgetBar();
    // Starts the loop only if it is not already running, so repeated calls do not stack sounds or
    // lose the number of the first channel.
    if (!s.IsChannelPlaying(JetpackChannel))
        JetpackChannel = s.PlaySound(-1, 1, true);
}

void C3DTobin::StopJetpack()
{
    EmergencyBurn = 0;
    EmergencyBurnTime = 0.0f;
    if (PlayerMode != 2)
        PlayerServices().HideGadgetBar();  // the cloak keeps the bar
    stopLoop(JetpackChannel, true);
}

void C3DTobin::StartFootsteps()
{
    CPlayerServices& s = PlayerServices();
    if (!s.IsChannelPlaying(FootstepChannel))
        FootstepChannel = s.PlaySound(-1, LevelFootstepSound(), true);
}

void C3DTobin::StopFootsteps() { stopLoop(FootstepChannel, true); }

// Swaps the running loop for another sound, for instance on new ground. It does nothing while no
// footsteps play, so it cannot start them on a player who stands still.
void C3DTobin::SetFootstepSound(int32_t sound)
{
    CPlayerServices& s = PlayerServices();
    if (!s.IsChannelPlaying(FootstepChannel))
        return;
    s.StopChannel(FootstepChannel);
    FootstepChannel = s.PlaySound(-1, sound, true);
}

void C3DTobin::OnBubbleLanded() { DebugLog("Bubble landed"); }

void C3DTobin::EnterWater()
{
    CPlayerServices& s = PlayerServices();
    // Either condition means he is already in the water, so the splash sounds once per entry and
    // the swim loop is not started twice.
    if (InWater || s.IsChannelPlaying(SwimChannel))
        return;
    s.PlaySound(-1, 39, false);
    SwimChannel = s.PlaySound(-1, 51, true);
}

void C3DTobin::LeaveWater() { stopLoop(SwimChannel, true); }

void C3DTobin::Splash()
{
    PlayerServices().PlaySound(-1, 39, false);
    if (PlayerMode != 0)
        PlayerServices().PlaySound(-1, 190, false);
}

// Keeps the meter within 0 to 100: at 98, adding 5 gives 100, and at 3, taking 10 gives 0.
void C3DTobin::AddAir(float amount) { AirMeter = std::fmax(0.0f, std::fmin(100.0f, AirMeter + amount)); }

void C3DTobin::PushOutOfWater(float dt)
{
    if (RobotDog)
        AddAir(-0.05f * dt);
}

// Ends a jump or flight early and does nothing unless he is airborne. The hit methods and the
// ceiling check call it, so a hit in the air also puts out the jetpack. It sets the FALL sequence,
// so callers that want another one must set theirs afterwards.
void C3DTobin::LandFromFall()
{
    if (MovementState != kAirborne)
        return;
    JumpPhase = 0;
    SetSequence("FALL", 1);
    JetpackFlame->BurnTime = 0.0f;
    StopJetpack();
}

void C3DTobin::StoreRestartPoint()
{
    RestartLevelCode = currentLevel();
    RestartPosition = GetPosition();
}

void C3DTobin::StoreRestartPointNotice()
{
    StoreRestartPoint();
    PlayerServices().ShowPicture(kRestartNoticePicture, 200, 18, 0);
}

// Samples his position at most every 0.3 s into a ring of kTrailLength entries. TrailIndex names
// the slot to write next, which holds the oldest sample once the ring is full, and goes back to 0
// after the last slot.
void C3DTobin::RecordTrail(float dt)
{
    TrailTime += dt;
    if (TrailTime < 0.3f)
        return;
    TrailTime = 0.0f;
    Trail[TrailIndex] = GetPosition();
    TrailIndex = int16_t(TrailIndex >= kTrailLength - 1 ? 0 : TrailIndex + 1);
}

// ---- damage

void C3DTobin::Hurt(float energy, float score, float seconds)
{
    if (HurtActive || PlayerMode == 0)  // the bubble protects
        return;
    HurtActive = 1;
    HitEffectTime = 0.0f;
    HitTimer = seconds;
    AddEnergy(energy);
    AddScore(int32_t(score));
    LandFromFall();
}

// The lighter hit with fixed costs and its own flag, so it can land while Hurt is running. Both
// share HitEffectTime, so it then restarts the time of the red tint too.
void C3DTobin::SmallHit()
{
    if (SmallHitActive || PlayerMode == 0)
        return;
    SmallHitActive = 1;
    HitEffectTime = 0.0f;
    AddEnergy(-5.0f);
    AddScore(-5);
    LandFromFall();
}

// Only records the blow and its direction; he is flung when UpdateHitEffects finishes the shock a
// second later. The cooldown keeps the object that struck him from catching him again as he flies
// off.
void C3DTobin::KnockBack(const OMedia3DVector& normal)
{
    if (KnockCooldown > 0.0f || KnockBackActive)
        return;
    // Straight into the sequence: no other state may refuse it, and its end leaves it.
    SetSequence("SPLAT", 0);
    KnockBackActive = 1;
    HitEffectTime = 0.0f;
    Speed = 0.0f;
    KnockDirection = normal;
    AddEnergy(-5.0f);
    AddScore(-5);
    PlayerServices().PlaySound(-1, 37, false);
}

void C3DTobin::ShowTexture(int slot)
{
    // Recorded even when the model or the texture is absent, in which case nothing is drawn
    // differently.
    ShownTexture = slot;
    if (HighShape && Textures[slot].Material)
        ApplyTexture(HighShape.get(), slot);
}

// Tints the whole model, and white (1, 1, 1) takes the tint off. The material colour has alpha
// first, while HitColour stores the red, green and blue values first.
void C3DTobin::SetHitColour(float r, float g, float b)
{
    HitColour = {r, g, b, 1};
    if (!HighShape)
        return;
    HighShape->for_each_material([&](OMedia3DMaterial* m) { m->set_color({1.0f, r, g, b}); });
}

void C3DTobin::UpdateHitEffects(float dt)
{
    if (KnockBackActive) {
        HitEffectTime += dt;
        // Repeated every frame so that he stays put for the whole shock, whatever else tries to
        // move him.
        StopMotion();
        // The sine is mapped from -1..1 to 0..1 and compared with the middle, so the skins
        // alternate about nine and a half times a second.
        ShowTexture((std::sin(60.0f * HitEffectTime) + 1.0f) / 2.0f > 0.5f ? 0 : 1);
        if (HitEffectTime > 1.0f) {
            ShowTexture(0);
            HitEffectTime = 0.0f;
            KnockCooldown = 0.9f;
            KnockBackActive = 0;
            // The throw follows the recorded normal sideways with a small fixed lift. It has to
            // come after KnockBackActive is cleared, or the next frame's StopMotion would cancel
            // it.
            SetVelocity(7000.0f * KnockDirection.x, 100.0f, 7000.0f * KnockDirection.z);
            // In a vehicle his sequence belongs to the ride and is left alone; on foot this ends
            // SPLAT.
            if (CameraTarget == this)
                SetSequence(GetOnGround() ? "STOP" : "FALL", 1);
        }
        // The tints below wait while the shock lasts. As HitEffectTime was set to 0, a hurt that
        // was running counts its time from the start again.
        return;
    }
    KnockCooldown = KnockCooldown > dt ? KnockCooldown - dt : 0.0f;
    if (!HurtActive && !SmallHitActive)
        return;
    HitEffectTime += dt;
    const float pulse = (std::sin(20.0f * HitEffectTime) + 1.0f) / 2.0f;
    if (HurtActive) {
        if (HitEffectTime <= HitTimer) {
            SetHitColour(1.0f, pulse, pulse);  // red
        } else {
            SetHitColour(1.0f, 1.0f, 1.0f);
            HurtActive = 0;
        }
    }
    // Runs after the red branch, so when both hits are active green is what shows. The 4 s here
    // are fixed, unlike the time Hurt is given.
    if (SmallHitActive) {
        if (HitEffectTime <= 4.0f) {
            SetHitColour(pulse, 1.0f, pulse);  // green
        } else {
            SetHitColour(1.0f, 1.0f, 1.0f);
            SmallHitActive = 0;
        }
    }
}

void C3DTobin::DrawScorePopup(float dt)
{
    if (GainTimer <= 0.0f)
        return;
    CPlayerServices& s = PlayerServices();
    GainTimer = GainTimer > dt ? GainTimer - dt : 0.0f;
    // The number moves to the right, from x 300 to 450, when a popup is open or there is no camera
    // target.
    const bool aside = !CameraTarget || s.IsPopupOpen();
    float x = aside ? 450.0f : 300.0f;
    float y = 210.0f;
    if (GainTimer < 0.2f) {
        // l grows from 0 to 0.2 over the last fifth of a second. With 0.1 s left and not aside, x
        // is 300 + 150 = 450 and y is 210 + 100 = 310.
        const float l = 0.2f - GainTimer;  // it flies off
        x += (aside ? 400.0f : 1500.0f) * l;
        y += 1000.0f * l;
    }
    s.PrintNumber(x, y, kBigFont, "%d", LastGain);
}

// ---- touches

namespace {
enum class ETouch { Pendulum, Sub, Scooter, Tank, Baseball, Missile, Plant, Alien, Ludovic, Button, AITrigger };
struct STouchRow {
    const char* className;
    ETouch reaction;
};
// In this order: the first class the toucher is decides.
constexpr STouchRow kTouchTable[] = {
    {"C3DPENDULUM", ETouch::Pendulum},       {"C3DSUB", ETouch::Sub},
    {"C3DJEEP", ETouch::Scooter},            {"C3DTANK", ETouch::Tank},
    {"C3DBASEBALL", ETouch::Baseball},       {"C3DMISSILE", ETouch::Missile},
    {"C3DGIRLEATINGPLANT", ETouch::Plant},   {"C3DHOSKEL", ETouch::Plant},
    {"C3DZORVANSPY", ETouch::Alien},         {"C3DZORVANGUARD", ETouch::Alien},
    {"C3DZORVANSOLDIER", ETouch::Alien},     {"C3DLUDOVIC", ETouch::Ludovic},
    {"C3DBUTTON", ETouch::Button},           {"C3DAITRIGGER", ETouch::AITrigger},
};
}  // namespace

// Finds the first matching row and reacts to it; classes without a row get only the base class's
// handling. Mounts move the camera target to the vehicle, which is how the rest of the code knows
// he is no longer on foot.
void C3DTobin::Touched(CGameObject* other)
{
    C3DPlayer::Touched(other);
    if (!other)
        return;
    const STouchRow* row = nullptr;
    for (const STouchRow& r : kTouchTable)
        if (other->IsA(r.className)) {
            row = &r;
            break;
        }
    // Only his own thrown ball is caught: the baseball pickup's class name holds "C3DBASEBALL" too.
    if (row && row->reaction == ETouch::Baseball && !dynamic_cast<C3DBaseball*>(other))
        return;
    if (!row)
        return;
    CPlayerServices& s = PlayerServices();
    auto take = [&](const char* sequence) {
        if (CurrentGame)
            CurrentGame->SetCameraTarget(other);
        s.BoardVehicle(other, this);
        SetSequence(sequence, 1);
    };
    auto hurtBy = [&](float fleeDistance) {
        Hurt(-10.0f, -10.0f, 5.0f);
        SetAnimState("HIT");
        s.Flee(other, fleeDistance, 5.0f);
        StopMotion();
        StopFootsteps();
        s.PlaySound(-1, 42, false);
    };
    // An alien hurts him only if he is outside the bubble, not already hurt, and the alien is
    // neither shrunk nor in a state other than 0.
    const bool alienMayHurt = MovementState != kInBubble && !s.IsShrunk(other) && !HurtActive && s.CharacterState(other) == 0;
    switch (row->reaction) {
    case ETouch::Pendulum:
        SmallHit();
        break;
    case ETouch::Sub:
        // Boarding happens once: later touches from the same sub are ignored until PostLoad clears
        // BoardedSub.
        if (BoardedSub)
            break;
        BoardedSub = other;
        other->SetSavedInLevel(false);
        take("DRIVE");
        StopFootsteps();
        break;
    case ETouch::Scooter:
        // Must come before SCOOT is set, because it would otherwise replace the riding sequence
        // with FALL.
        LandFromFall();
        if (CurrentGame)
            CurrentGame->SetCameraTarget(other);
        s.BoardVehicle(other, this);
        s.ShowPart(Shadow, false);
        // Without this he would keep colliding with the scooter he is standing on.
        if (Scooter)
            DisableCollisionWith(Scooter);
        SetSequence("SCOOT", 1);
        StopFootsteps();
        break;
    case ETouch::Tank:
        // Only on foot: a rider the scooter carries into it would have two vehicles carrying him.
        if (CameraTarget == this)
            take("FLY");
        break;
    case ETouch::Baseball:
        other->SetDesignPhysicsActive(false);
        other->SetDesignCollisionEnabled(false);
        s.ShowPart(other, false);
        break;
    case ETouch::Missile:
        if (HurtActive)
            break;
        Hurt(-10.0f, -10.0f, 5.0f);
        StopMotion();
        StopFootsteps();
        s.PlaySound(-1, 42, false);
        break;
    case ETouch::Plant:
        if (!s.IsShrunk(other) && !HurtActive && !same(other->ObjectTag, "NESSAPLANT"))
            hurtBy(500.0f);
        break;
    case ETouch::Alien:
        if (alienMayHurt) {
            hurtBy(1500.0f);
            s.StopAttackSound(other);
        }
        break;
    case ETouch::Ludovic:
        if (alienMayHurt)
            hurtBy(1500.0f);
        break;
    case ETouch::Button:
        if (same(other->ObjectTag, "REACTOR")) {
            // Freezes the level countdown: Update goes on showing the remaining time but no longer
            // lowers it.
            ReactorSwitched = 1;
            if (currentLevel() == L("LV4B"))
                s.SetReactorFlag();
        }
        break;
    case ETouch::AITrigger:
        if (same(other->ObjectTag, "DEACTIVATE"))
            LeaveGadget();
        break;
    }
}

// ---- per frame

void C3DTobin::UpdateControls(float dt)
{
    CPlayerServices& s = PlayerServices();
    if (s.IsPopupOpen())
        return;
    if (CameraTarget)
        HandleMenuKeys();
    // Shows the panel each frame while the timer runs and hides it once, on the frame it runs out.
    // At rest the timer is exactly 0, so the panel is not hidden over and over.
    if (HelpTimer > 0.0f) {
        HelpTimer -= dt;
        if (HelpTimer > 0.0f) {
            s.ShowGadgetPanel();
        } else {
            HelpTimer = 0.0f;
            s.HideGadgetPanel();
        }
    }
    UpdateMenu(dt);
}

// Called only while he rises. It looks 150 units up and, on a hit, turns the upward speed into a
// fall of at least 85: a speed of 200 becomes -120, while 100 would give -60 and so becomes -85.
void C3DTobin::HitCeilingCheck(float dt)
{
    (void)dt;
    const OMedia3DVector p = GetPosition();
    const OMedia3DVector top{p.x, p.y + 150.0f, p.z, 1};
    if (!PlayerServices().LineHitsWorld(p, top, nullptr))
        return;
    const OMedia3DVector v = GetVelocity();
    if (v.y > 0.0f)
        SetVelocity(v.x, std::fmin(-0.6f * v.y, -85.0f), v.z);
    // At least 5 s pass between two bumps that make a sound, so bouncing under a low ceiling does
    // not repeat it.
    if (PlayerMode != 0 && CeilingSoundTime > 5.0f) {
        PlayerServices().PlaySound(-1, 47, false);
        CeilingSoundTime = 0.0f;
    }
    LandFromFall();
}

void C3DTobin::UpdateShadow(float dt)
{
    (void)dt;
    if (SoftwareRendering || !Shadow)
        return;
    const OMedia3DVector p = GetPosition();
    OMedia3DVector hit;
    // With nothing within 2500 units below him, the shadow and HeightAboveGround keep their last
    // values.
    if (!PlayerServices().ProbeWorld(p, {p.x, p.y - 2500.0f, p.z, 1}, &hit))
        return;
    // Lifts the shadow by half its height less 2 units. With a height of 100 over ground at 0 it
    // sits at 48, and a player at 348 gets a HeightAboveGround of 300, since that is measured from
    // the shadow.
    const float y = hit.y + float(Shadow->Height) / 2.0f - 2.0f;
    Shadow->SetPosition(p.x, y, p.z);
    HeightAboveGround = std::fabs(p.y - y);
}

void C3DTobin::PauseAnimations(bool pause)
{
    PauseAnim(pause);
    if (C3DAnimated* dog = animated(RobotDog))
        dog->PauseAnim(pause);
}

// Splits seconds into three fields: 75.25 prints 01, 15 and 25. The small 0.001 keeps a fraction
// that lands just under a whole hundredth from being cut to the one below.
void C3DTobin::PrintClock(float t)
{
    CPlayerServices& s = PlayerServices();
    const int32_t minutes = int32_t(t / 60.0f);
    const int32_t seconds = int32_t(t - 60.0f * float(minutes));
    const int32_t hundredths = int32_t((t - std::floor(t)) * 100.0f + 0.001f);
    s.PrintNumber(271, 15, kTimeFont, "%.2d", minutes);
    s.PrintNumber(307, 15, kTimeFont, "%.2d", seconds);
    s.PrintNumber(343, 15, kTimeFont, "%.2d", hundredths);
}

// Counts down to the reload. RestartTimer has three states: above 0 the countdown runs, 0 means no
// restart is under way, and below 0 the load has been asked for.
void C3DTobin::RestartCountdown(float dt)
{
    CPlayerServices& s = PlayerServices();
    RestartTimer -= dt;
    if (RestartTimer > 0.0f)
        return;
    // Left negative until the next level start: the restart file holds the energy from before
    // it was raised, and the check would fire again before the swap.
    PauseAnimations(false);
    LeaveGadget();
    s.PrintNumber(60, 57, kBigFont, "%6.0d", Score);
    s.RequestTaskGameLoad(kRestartFile);  // when it cannot be loaded, TaskGameLoadFailed
    s.HideGadgetBar();
}

void C3DTobin::TaskGameLoadFailed()
{
    // Zero means the energy restart did not ask for this load, so there is nothing to undo.
    if (RestartTimer == 0.0f)
        return;
    // No restart to go back to: play goes on here, with the energy a hard level starts with, so
    // that running out does not come straight back.
    RestartTimer = 0.0f;
    if (isHardLevel(currentLevel()) && Energy < 20.0f)
        Energy = 20.0f;
}

// The order decides what still runs: an open menu stops everything after it, and a running restart
// stops all but the score popup. Sounds and panels that need a player in view are shut down first,
// before either return.
void C3DTobin::Update(float dt)
{
    CPlayerServices& s = PlayerServices();
    if (!CameraTarget) {
        s.ShowPart(PointCursor, false);
        s.HideGadgetPanel();
        HelpTimer = 0.0f;
        if (s.IsChannelPlaying(RayChannel)) {
            stopLoop(RayChannel, true);
            s.ShowPart(ShrinkRay, false);
        }
        if (s.IsChannelPlaying(JetpackChannel))
            stopLoop(JetpackChannel, true);
    }
    // The wider radius is for mode 0, the bubble. It changes only on the ground, so it does not
    // grow or shrink in mid-air.
    if (GetOnGround())
        SetRadius(PlayerMode == 0 ? 160.0f : 60.0f);
    if (s.IsMenuOpen()) {
        if (s.GetCurrentMenu() == 2)
            s.ShowMenu();
        return;
    }
    DrawScorePopup(dt);

    if (RestartTimer > 0.0f) {
        RestartCountdown(dt);
        return;
    }
    const int32_t level = currentLevel();
    // The test for exactly 0 lets this fire once: the timer is positive during the countdown and
    // negative while the load is pending.
    if (Energy <= 0.0f && isHardLevel(level) && RestartTimer == 0.0f) {
        s.StopAllSounds();
        s.StartHudFade(4, 6.0f);
        s.SetGamePaused(true);
        PauseAnimations(true);
        RestartTimer = kRestartSeconds;
        s.PlaySound(-1, 229, false);
    }

    if (RaceStopwatch >= 0.0f) {
        RaceStopwatch += dt;
        s.ShowTopPanel(true);
        PrintClock(RaceStopwatch);
        if (LastLapTime > 0.0f)
            s.PrintNumber(535, 30, kTimeFont, "%3d", int32_t(LastLapTime));
    }
    if (LevelCountdown >= 0.0f) {
        // Time passes only while there is a camera target and the reactor has not been switched.
        // The sound plays on the one frame where the value drops below 0, as the next frame takes
        // the other branch.
        if (CameraTarget && !ReactorSwitched) {
            LevelCountdown -= dt;
            if (LevelCountdown < 0.0f)
                s.PlaySound(-1, 91, false);
        }
        PrintClock(LevelCountdown >= 0.0f ? LevelCountdown : 0.0f);
    } else if (level == L("LV4B")) {
        // The restart is asked for once, as the countdown passes -8 s.
        const bool asked = LevelCountdown < -8.0f;
        LevelCountdown -= dt;
        if (!asked && LevelCountdown < -8.0f)
            s.RequestTaskGameLoad(kRestartFile);
    }

    CeilingSoundTime += dt;
    if (GetVelocity().y > 0.0f)
        HitCeilingCheck(dt);
    UpdateShadow(dt);
    if (!GetOnGround() && InWater)
        LeaveWater();

    C3DPlayer::Update(dt);
    UpdateCloak(dt);
    // Read after the base class's update, so it records where this frame left him and not where it
    // began.
    if (GetOnGround())
        LastGroundPosition = GetPosition();
    UpdateHitEffects(dt);
    RecordTrail(dt);

    // After 9 s in follow mode 4 the dog's preset is switched from 1 to 2 or from 3 to 0. Other
    // presets stay, but the time is restarted for them as well.
    if (RobotDog && s.DogFollowMode(RobotDog) == 4 && s.DogModeTime(RobotDog) > 9.0f) {
        s.RestartDogModeTime(RobotDog);
        const int32_t preset = s.DogFollowPreset(RobotDog);
        if (preset == 1)
            s.SetDogFollowPreset(RobotDog, 2);
        else if (preset == 3)
            s.SetDogFollowPreset(RobotDog, 0);
    }
}

// ---- level start

void C3DTobin::PostLoad()
{
    CPlayerServices& s = PlayerServices();
    const int32_t level = currentLevel();

    ReactorSwitched = 0;
    // Stays 0 through the whole set-up and becomes 1 in the last lines, and only if the sound
    // database opened.
    ObjectSoundsOn = 0;
    SoundEffectsOpen = s.OpenDatabase(kSoundEffects) ? 1 : 0;
    // Effects play from the level's start, not only after the first cut-scene gives them back.
    if (SoundEffectsOpen)
        s.UseSoundEffects(kSoundEffects);
    // A fading exit held the last cut-scene view until this level's start.
    HoldCutSceneView = 0;
    // The old song's database is closed before its name is forgotten.
    if (!same(MusicDatabaseName, "none"))
        s.CloseDatabase(MusicDatabaseName);
    CopyName(MusicDatabaseName, "none");
    if (HighShape)
        SetShape(HighShape.get());
    SetDesignRadius(60.0f);
    SetDesignGroundOffsetFactor(1.265f);
    FreeGadgets = 0;
    DistanceFactor = 0.07f;
    Frozen = 0;
    HurtActive = SmallHitActive = KnockBackActive = 0;
    // A hit cut short by the level change leaves no tint or shock texture, and every start (not
    // only the run's first) gives him 3 s before the ground's materials hurt.
    HitEffectTime = 0.0f;
    SetHitColour(1.0f, 1.0f, 1.0f);
    ShowTexture(0);
    RunTime = 0.0f;
    s.SetGamePaused(false);
    // Found again every level start: the dog survives level changes, the scooter does not.
    RobotDog = CObjectList::Find([](CGameObject* o) { return o->ObjectID == kDogCode && !o->MarkedForDeletion; });
    PauseAnimations(false);
    // The old level's sub is gone after a swap, and a sub must be boardable again.
    BoardedSub = nullptr;
    // The energy-out restart has ended (or never ran); menu keys and the next restart work again.
    RestartTimer = 0.0f;

    if (PlayerMode == 5)
        LeaveGadget();
    stopLoop(RayChannel, true);
    stopLoop(NotAvailableChannel, true);

    if (level == L("LV5A"))
        s.SetRedCellTotal(CountObjectsOfType(kRedCellCode));

    JumpPhase = 0;
    Scooter = nullptr;
    s.TakeActionFlag();
    C3DAnimated::PostLoad();

    PlaceAtStartPoint();
    // Worked out from his position, so it has to follow the placement: 200 units up and 300 behind
    // him. It replaces the view taken from the start point.
    setCamera(this, CGameObject::LocalToWorld(0, 200, -300));
    LinkDogAndScooter();

    // Must precede LevelGadgets, whose countdown step would otherwise be wiped out. Greying is
    // reset here for the same reason.
    RaceStopwatch = LevelCountdown = -1.0f;
    s.ShowTopPanel(false);
    for (int item = 0; item <= 7; ++item)
        s.SetItemGreyed(0, item, false);
    // The range test needs the codes to sort by their last character. All eight items are greyed
    // here, and the level's row then gives one back.
    if (level >= L("VR01") && level <= L("VR08")) {
        FreeGadgets = 1;
        for (int item = 0; item <= 7; ++item)
            s.SetItemGreyed(0, item, true);
    }
    LevelGadgets(level);
    // Comes after LevelGadgets, so a restart file saved by its steps holds the energy he arrived
    // with, and it is raised anew after each reload.
    if (isHardLevel(level) && Energy < 20.0f)
        Energy = 20.0f;

    if (CurrentGame)
        CurrentGame->SetCameraTarget(this);
    StopMotion();
    if (RobotDog) {
        const OMedia3DVector behind = CGameObject::LocalToWorld(0, 0, -150);
        RobotDog->SetPosition(behind.x, behind.y, behind.z);
    }
    if (RocketShip)
        s.ShowPart(RocketShip, s.RocketHasPilot(RocketShip));
    s.ShowPicture(0, 0, 0, 0);
    if (SoundEffectsOpen)
        ObjectSoundsOn = 1;
}

void C3DTobin::PlaceAtStartPoint()
{
    // A restart start point overrides the normal one for a single level start: it is moved into
    // StartPoint and then cleared.
    if (!same(RestartStartPoint, "none")) {
        CopyName(StartPoint, RestartStartPoint);
        CopyName(RestartStartPoint, "none");
    }
    if (!StartPoint[0])
        return;
    // The search does not stop at the first match, so with several points of the same tag the last
    // one decides where he stands.
    CObjectList::ForEach([&](CGameObject* point) {
        if (!point->IsA("C3DSTARTPOINT") || !same(point->ObjectTag, StartPoint))
            return;
        InitPhysics();
        JetpackFlame->Relink();
        const OMedia3DVector at = point->GetDesignPosition();
        const OMedia3DVector turn = point->GetDesignRotation();
        LastGroundPosition = at;
        SetDesignPosition(at.x, at.y, at.z);
        SetDesignRotation(turn.x, turn.y, turn.z);
        if (RobotDog)
            RobotDog->SetDesignPosition(at.x, at.y, at.z);
        // A kept return position beats the start point once. The point still supplies the
        // rotation, the view and the song.
        if (KeepReturnPosition) {
            KeepReturnPosition = 0;
            SetPosition(ReturnPosition.x, ReturnPosition.y, ReturnPosition.z);
            if (RobotDog)
                RobotDog->SetPosition(ReturnPosition.x, ReturnPosition.y, ReturnPosition.z);
        }
        if (CurrentGame)
            CurrentGame->SetCameraTarget(this);
        setCamera(this, {floatProperty(point, "ViewportPx"), floatProperty(point, "ViewportPy"),
                         floatProperty(point, "ViewportPz"), 1});
        ChangeSong(point);
    });
}

// Shuts the old music down completely before looking at the new name, so a start point without a
// song leaves the level silent.
void C3DTobin::ChangeSong(const CGameObject* startPoint)
{
    CPlayerServices& s = PlayerServices();
    if (SongChannel >= 0)
        s.StopChannel(SongChannel);
    if (!same(MusicDatabaseName, "none"))
        s.CloseDatabase(MusicDatabaseName);
    s.CloseDatabase("music.omt");
    MusicChannel = -1;
    char song[kReturnNameSize];
    textProperty(startPoint, "MusicDatabase", song, sizeof song);
    if (same(song, "none") || !song[0])
        return;
    CopyName(MusicDatabaseName, song);
    MusicChannel = s.StartSong(MusicDatabaseName);
}

void C3DTobin::LinkDogAndScooter()
{
    CPlayerServices& s = PlayerServices();
    // A dog that came along from the last level only has its turn reset; one is created when
    // PostLoad found none.
    if (!RobotDog)
        RobotDog = s.CreateRobotDog();
    else
        RobotDog->SetDesignRotation(0, 0, 0);
    // A level that brings its own scooter keeps it; only a level without one gets a new one.
    Scooter = CObjectList::Find([](CGameObject* o) { return o->ObjectID == kScooterCode && !o->MarkedForDeletion; });
    if (!Scooter) {
        Scooter = s.CreateScooter();
        if (Scooter) {
            // A scooter made here is inert at first, whereas one the level brought keeps its own
            // collision and physics settings.
            Scooter->SetDesignCollisionEnabled(false);
            Scooter->SetDesignPhysicsActive(false);
        }
    }
}

void C3DTobin::LevelGadgets(int32_t level)
{
    CPlayerServices& s = PlayerServices();
    for (const SLevelSetup& row : kLevelSetups) {
        if (row.level != level)
            continue;
        for (size_t i = 0; i < row.count; ++i) {
            const SStep& step = row.steps[i];
            switch (step.kind) {
            case K::Grey:
                s.SetItemGreyed(0, step.a, true);
                break;
            case K::Ungrey:
                s.SetItemGreyed(0, step.a, false);
                break;
            case K::Leave:
                LeaveGadget();
                break;
            case K::Select:
                SelectGadget(step.a);
                break;
            case K::Hint:
                s.ShowHint(step.a, true);
                break;
            case K::Save:
                s.TaskGameSave(kRestartFile);
                break;
            case K::Countdown:
                LevelCountdown = float(step.a);
                break;
            case K::TopPanel:
                s.ShowTopPanel(step.a != 0);
                break;
            case K::Distance:
                DistanceFactor = float(step.a) * 0.01f;
                break;
            case K::Activate:
                s.ActivateItem(0, step.a, true);
                break;
            case K::Scene:
                SetTask("SCENE", step.a);
                break;
            case K::Popup:
                s.OpenPopup(step.a);
                break;
            }
        }
        return;
    }
}

// ---- pause and resume of the loops the player owns

void C3DTobin::Pause()
{
    CPlayerServices& s = PlayerServices();
    PauseAnim(true);
    if (MusicChannel >= 0)
        s.StopChannel(MusicChannel);
    if (!same(MusicDatabaseName, "none"))
        s.CloseDatabase(MusicDatabaseName);
    MusicChannel = -1;
    // Each channel keeps its number: that marks the loop to restart.
    for (int32_t channel : {SwimChannel, NotAvailableChannel, ReelChannel, BubbleChannel, JetpackChannel, FootstepChannel})
        if (channel >= 0)
            s.StopChannel(channel);
    // The ray is not brought back by Resume: its channel is forgotten, its part hidden and the
    // fire latch set.
    if (RayChannel >= 0) {
        stopLoop(RayChannel, true);
        s.ShowPart(ShrinkRay, false);
        FireLatch = 1;
    }
    if (RocketShip)
        s.SetRocketThrustSound(RocketShip, 0);
}

// Restarts what Pause stopped. A number of 0 or more marks a loop that was playing, and it is
// passed back in where a fresh sound passes -1. The sound numbers must match those used where each
// loop is first started.
void C3DTobin::Resume()
{
    CPlayerServices& s = PlayerServices();
    PauseAnim(false);
    if (MusicDatabaseName[0] && !same(MusicDatabaseName, "none"))
        MusicChannel = s.StartSong(MusicDatabaseName);
    if (SwimChannel >= 0)
        SwimChannel = s.PlaySound(SwimChannel, 51, true);
    if (NotAvailableChannel >= 0)
        NotAvailableChannel = s.PlaySoundNamed(NotAvailableChannel, "not available", true);
    if (ReelChannel >= 0)
        ReelChannel = s.PlaySound(ReelChannel, 34, true);
    if (BubbleChannel >= 0)
        BubbleChannel = s.PlaySound(BubbleChannel, 2, true);
    if (JetpackChannel >= 0)
        JetpackChannel = s.PlaySound(JetpackChannel, 1, true);
    if (FootstepChannel >= 0)
        FootstepChannel = s.PlaySound(FootstepChannel, LevelFootstepSound(), true);
    // The engine drones on only while he flies.
    if (RocketShip && s.RocketHasPilot(RocketShip))
        s.SetRocketThrustSound(RocketShip, 2);
}
