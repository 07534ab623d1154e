/*
 * Drives the hovering alien foot soldiers: one base class runs movement, sound, shadow, shield and
 * shrinking, and four thin subclasses supply a constant row of data and their texture names. Each
 * frame the base lets the enemy AI move first, then places the shadow, attachment and shield from
 * the resulting position, and last works off the shrink state. AttackChannel ties the parts
 * together: it is -1 when no attack loop is held, and hiding, pausing, shrinking and calm AI
 * states all act on it. Shapes and textures load once, through DatabaseReady, before an alien is
 * shown.
 */
#include "game/characters/Zorvan.h"

#include <cstring>

#include "game/characters/AIServices.h"
#include "game/characters/ZorvanHelmet.h"
#include "game/characters/ZorvanServices.h"
#include "game/characters/ZorvanShield.h"
#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
#include "game/levels/GameType.h"
#include "game/objects/3DSpriteObject.h"
#include "game/player/PlayerScore.h"

namespace {
constexpr float kAlienSpeed = 200.0f, kShrunkSpeed = 400.0f;
constexpr float kStunDistance = 2200.0f, kStunSeconds = 5.0f;
constexpr int32_t kStunPoints = 10;
constexpr float kAlertSeconds = 2.0f;
constexpr float kShrunkFleeDistance = 1500.0f;
constexpr float kShadowProbe = 2000.0f, kShadowLift = 30.0f;
constexpr float kShieldOffset = 100.0f;
constexpr float kCeilingHeight = 250.0f;

// The tables name sequences with a leading HI, while SetSequence is asked for the bare name. Every
// table needs a HIWALK entry, because DatabaseReady and GrowBack both ask for WALK.
constexpr SAlienSequence kGuardSeq[] = {
    {"HIWALK", "guardwalk.ASE"}, {"HISHRINK", "guardshrink.ASE"}, {"HISTOP", "guardatak.ASE"}};
constexpr SAlienSequence kSoldierSeq[] = {{"HIWALK", "soldwalk.ase"},
                                          {"HISHRINK", "soldshrink.ASE"},
                                          {"HITALK", "soldatak.ASE"},
                                          {"HISTOP", "soldatak.ASE"}};
constexpr SAlienSequence kSpySeq[] = {{"HIATTACK", "zorcapatak.ase"},   {"HIWALK", "zorcaplook.ase"},
                                      {"HITALK", "zorcaplook.ase"},     {"HISHRINK", "zorcapshrink.ASE"},
                                      {"HIBROKE", "ZORCAPTNBROKEN.ASE"}, {"HISTOP", "zorcaptnstop.ase"}};
constexpr SAlienSequence kCommanderSeq[] = {
    {"HITALK", "commandertalk.ase"}, {"HIWALK", "commanderwalk.ase"}, {"HISTOP", "commanderstop.ase"}};

// C3DZorvanMember keeps a reference to its row and not a copy, so the rows stand at file scope and
// outlive the aliens built from them.
const SAlienInfo kGuard{"C3DZORVANGUARD", kZorvanGuardCode, kGuardSeq, {"WALK", "WALK", "WALK", "STOP"}, 90, 1, 0};
const SAlienInfo kSoldier{"C3DZORVANSOLDIER", kZorvanSoldierCode, kSoldierSeq, {"WALK", "WALK", "WALK", "STOP"},
                          90, 1, 0.075f};
const SAlienInfo kSpy{"C3DZORVANSPY", kZorvanSpyCode, kSpySeq, {"STOP", "WALK", "STOP", "ATTACK"}, 60, 1.265f, 0.075f};
const SAlienInfo kCommander{"C3DFLEETCOMMANDER", kFleetCommanderCode, kCommanderSeq,
                            {"STOP", "WALK", "STOP", "ATTACK"}, 60, 1.265f, 0.1f};

// The thrown ball itself: the baseball pickup's class name also holds "C3DBASEBALL".
bool isThrownBaseball(const CGameObject* o)
{
    // Only the part after the last underscore is compared: A_C3DBASEBALL matches, C3DBASEBALL_A
    // does not. A name without an underscore is compared whole.
    const char* last = std::strrchr(o->TypeName(), '_');
    return std::strcmp(last ? last + 1 : o->TypeName(), "C3DBASEBALL") == 0;
}

int32_t levelCode() { return CurrentGame ? CurrentGame->ObjectID : 0; }
bool onBonusLevel(int32_t code)
{
    return code >= int32_t(omt_FourCCFrom("VR01")) && code <= int32_t(omt_FourCCFrom("VR08"));
}
}  // namespace

const SAlienInfo& ZorvanGuardInfo() { return kGuard; }
const SAlienInfo& ZorvanSoldierInfo() { return kSoldier; }
const SAlienInfo& ZorvanSpyInfo() { return kSpy; }
const SAlienInfo& FleetCommanderInfo() { return kCommander; }

// Scales a draw from 0 to 65535 to thousandths from 0 to 1000 and picks a cry by quarter. A draw
// of 20000 gives 20020000 >> 16 = 305, so d is 0.305 and the second cry, 244, is chosen.
int32_t ShrinkCryFor(uint32_t draw)
{
    const float d = float((draw * 1001u) >> 16) * 0.001f;
    return d < 0.25f ? kShrinkCrySounds[0] : d < 0.5f ? kShrinkCrySounds[1] : d < 0.75f ? kShrinkCrySounds[2]
                                                                                     : kShrinkCrySounds[3];
}

// A slot other than 0 or 1 gives null on all levels, as the slot is checked before the level.
const char* SoldierTextureFile(int32_t code, int slot)
{
    if (slot < 0 || slot > 1)
        return nullptr;
    if (onBonusLevel(code))
        return "vrzorsoldier.png";
    return slot == 0 ? "zorsold.png" : "zorsoldtalk.png";
}

void StopAlienAttackSound(CGameObject* character)
{
    // The cast gives null both for a null pointer and for a character that is no alien, so callers
    // need not check first.
    if (auto* alien = dynamic_cast<C3DZorvan*>(character))
        alien->StopAttackLoop();
}

// ---- the base

C3DZorvan::C3DZorvan()
{
    SetTypeName("C3DZORVAN");
    Speed = kAlienSpeed;
    AIState = CurrentState = AI_PATROL_LOOKOUT;
    AIClock = 0.0f;
    ShrinkTimer = 0.0f;
    Shrunk = 0;
    Flying = 1;
    SetDesignAlignToGround(false);
    // These are defaults; Construct replaces them with the names in the member's row.
    SetAnimName(kMoveAnimSlot, "WALK");
    SetAnimName(kRestAnimSlot, "STOP");
    SetAnimName(kAttackAnimSlot, "STOP");
    Shield = new C3DZorvanShield;
    if (!SoftwareRendering) {
        Shadow = new C3DShadow;
        if (Shadow) {
            Shadow->SetDesignLevelBound(true);
            Shadow->SetShadowSize(kAlienShadowWidth, kAlienShadowHeight);
        }
    }
}

C3DZorvan::~C3DZorvan() = default;  // shield, shadow and attachment are the level's

void C3DZorvan::ForgetObject(CGameObject* gone)
{
    // The pointers are compared by address only, without calling into the departing object.
    // Without this step Update would go on using a deleted shield, shadow or attachment.
    C3DEnemy::ForgetObject(gone);
    if (Shield && static_cast<CGameObject*>(Shield) == gone)
        Shield = nullptr;
    if (Shadow && static_cast<CGameObject*>(Shadow) == gone)
        Shadow = nullptr;
    if (Attachment && static_cast<CGameObject*>(Attachment) == gone)
        Attachment = nullptr;
}

void C3DZorvan::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);  // the AI's own touch reactions do not apply to aliens
    if (!other)
        return;
    if (isThrownBaseball(other)) {
        // A ball lying on the ground neither stuns nor scores.
        if (other->GetOnGround())
            return;
        ZorvanServices().PlaySound(-1, kStunSound, false);
        SetAIState(AI_FLEE);
        // Distance and time are written after the state change, so the stun's own values stand. A
        // second hit sets the timer to 5 s again and does not add to it.
        FleeDistance = kStunDistance;
        FleeTimer = kStunSeconds;
        AddScore(kStunPoints);
    } else if (other->IsA("C3DTOBIN")) {
        AlertTimer = kAlertSeconds;  // seen for a while even when cloaked
    }
}

void C3DZorvan::Attack()
{
    SetSequence("ATTACK", 1);
    // Repeated calls do not stack loops: a new one starts only while no channel is held. If the
    // sound call returns -1, the next attack tries again.
    if (AttackChannel == -1 && !Silenced())
        AttackChannel = ZorvanServices().PlaySound3D(this, -1, kAttackLoopSound, true);
}

bool C3DZorvan::Silenced() const { return hidden() || CurrentState == AI_DISABLED; }

void C3DZorvan::StopAttackLoop()
{
    // With no loop held this does nothing but store -1 again, which lets Update call it on each
    // frame of a calm state.
    if (AttackChannel != -1)
        ZorvanServices().StopSound(AttackChannel);
    AttackChannel = -1;
}

void C3DZorvan::ShowObject(bool visible)
{
    if (visible) {
        // The shape has to be loaded before it is shown; for an alien already loaded this returns
        // at once. The shadow is left alone here, because Update shows it while physics is active.
        DatabaseReady();
        show();
        EnableCollision();
        SetPhysicsActive(true);
        if (Attachment && Attachment->hidden())
            Attachment->ShowObject(true);
        return;
    }
    hide();
    DisableCollision();
    SetPhysicsActive(false);
    if (Shadow)
        Shadow->hide();
    StopAttackLoop();
}

void C3DZorvan::UpdateShadow()
{
    if (!Shadow)
        return;
    const OMedia3DVector p = GetPosition();
    OMedia3DVector hit;
    // The shadow sits 30 above whatever the downward ray hits within 2000 units: over a floor at y
    // 100 it is placed at y 130. When nothing is hit it keeps its last position.
    if (AIServices().ProbeWorld(p, OMedia3DVector(p.x, p.y - kShadowProbe, p.z, 1), &hit))
        Shadow->SetPosition(p.x, hit.y + kShadowLift, p.z);
}

void C3DZorvan::GrowBack()
{
    ShrinkTimer = 0.0f;
    Shrunk = 0;
    FleeFactor = 0.0f;
    // Goes back to the alien's standing state in AIState, whatever CurrentState was while it was
    // small. WALK and the normal speed are set afterwards, so they override anything the state
    // change chose.
    SetAIState(AIState);
    SetSequence("WALK", 1);
    Speed = kAlienSpeed;
    if (Shadow)
        Shadow->SetShadowSize(kAlienShadowWidth, kAlienShadowHeight);
    if (Attachment && Attachment->hidden())
        Attachment->ShowObject(true);
}

void C3DZorvan::Update(float dt)
{
    if (!IsGameRunning())
        return;
    // The AI moves the alien first; everything below reads the new position, so the shadow,
    // attachment and shield do not trail a frame behind.
    C3DEnemy::Update(dt);
    Destination.x = Destination.z = 0.0f;  // it turns only about y
    UpdateShadow();
    // A hidden or switched-off alien (a trigger's doing) attacks nobody: its loop ends too.
    if (CurrentState == AI_PATROL_LOOKOUT || CurrentState == AI_PATROL || CurrentState == AI_SCAN || Silenced())
        StopAttackLoop();

    const OMedia3DVector p = GetPosition(), r = GetRotation();
    if (Attachment) {
        Attachment->SetPosition(p.x, p.y, p.z);
        Attachment->SetRotation(r.x, r.y, r.z);
    }
    OMedia3DVector camera;
    // The shield is only placed while a flash is running, 100 units from the alien toward the
    // camera and raised by 100. With the camera at the origin and the alien at (0, 0, 1000) it
    // lands near (0, 100, 900). If both are at the same point, u stays zero, which avoids a
    // division by zero and leaves the shield just above the alien.
    if (Shield && Shield->ShieldTime > 0.0f && TargetObject && ZorvanServices().CameraPosition(&camera)) {
        const OMedia3DVector d = p - camera;
        const float m = d.quick_magnitude();
        const OMedia3DVector u = m > 0.0f ? d * (1.0f / m) : OMedia3DVector(0, 0, 0, 0);
        Shield->SetPosition(p.x - kShieldOffset * u.x, p.y - kShieldOffset * u.y + kShieldOffset,
                            p.z - kShieldOffset * u.z);
    }

    if (Shrunk) {
        // The ray has already turned an attacker to flight; its loop still tells that it attacked.
        bool attacked = CurrentState == AI_ATTACK;
        // The calm-state stop above does not cover flight, so the loop of an interrupted attack is
        // still held here. Stopping it clears the channel, so the cry sounds once and not on each
        // shrunken frame.
        if (AttackChannel != -1) {
            attacked = true;
            StopAttackLoop();
            ZorvanServices().PlaySound(-1, ShrinkCryFor(AIServices().Random()), false);
        }
        if (Shadow)
            Shadow->SetShadowSize(kShrunkShadowWidth, kShrunkShadowHeight);
        if (Attachment)
            Attachment->ShowObject(false);
        // Only an alien caught attacking runs, at 400 and with a flee distance of 1500. One shrunk
        // on patrol keeps its state and speed.
        if (attacked) {
            if (CurrentState == AI_ATTACK)
                SetAIState(AI_FLEE);
            FleeDistance = kShrunkFleeDistance;
            Speed = kShrunkSpeed;
        }
        // Whoever sets Shrunk must also set ShrinkTimer: with the timer at 0 the alien grows back
        // within this same frame.
        if (ShrinkTimer > 0.0f)
            ShrinkTimer -= dt;
        // Reaching 0 is enough: a fixed frame time of 0.25 s lands exactly on it.
        if (ShrinkTimer <= 0.0f)
            GrowBack();
    }

    if (Shadow) {
        // Visibility follows the physics switch, so a switched-off alien leaves no shadow behind.
        if (GetPhysicsActive())
            Shadow->show();
        else
            Shadow->hide();
    }
    // The ceiling matters only while the alien is rising.
    if (GetVelocity().y > 0.0f)
        CheckCeiling(dt, kCeilingHeight);
}

void C3DZorvan::Pause()
{
    C3DEnemy::Pause();
    if (AttackChannel != -1)
        ZorvanServices().StopSound(AttackChannel);  // the channel stays stored for Resume
}

void C3DZorvan::Resume()
{
    C3DEnemy::Resume();
    if (AttackChannel != -1 && Silenced())
        AttackChannel = -1;  // stopped by the pause, and not to come back
    // The call may answer with another channel than the one stored, so its result is kept for
    // later stops.
    if (AttackChannel != -1)
        AttackChannel = ZorvanServices().PlaySound3D(this, AttackChannel, kAttackLoopSound, true);
}

// ---- the members

C3DZorvanMember::C3DZorvanMember(const SAlienInfo& info) : Info(info) {}
C3DZorvanMember::~C3DZorvanMember() = default;

// Called from each concrete constructor and not from the shared one: during construction virtual
// calls reach no further than the class being built, and TextureFile is still pure at the shared
// level.
void C3DZorvanMember::Construct()
{
    SetTypeName(Info.typeName);
    DebugLog("%s()", Info.typeName);
    InitObject();
    SetObjectID(Info.code);
    SetGroundAnimNames(Info.anims);
}

void C3DZorvanMember::InitObject()
{
    C3DZorvan::InitObject();
    InitDatabase();
}

void C3DZorvanMember::DatabaseReady()
{
    // ShowObject comes through here each time an alien is shown, so the flag keeps shapes and
    // textures from being created again.
    if (AnimsLoaded)
        return;
    AnimsLoaded = 1;
    for (const SAlienSequence& s : Info.sequences)
        Anim3D_CreateAnim(s.name, s.file);
    for (int slot = 0; slot < 2; ++slot)
        if (const char* file = TextureFile(slot))
            Anim3D_CreateTexture(file, slot);
    ApplyTexture(HighShape.get(), 0);
    SetSequence("WALK", 1);
    SetDesignRadius(Info.radius);
    SetDesignGroundOffsetFactor(Info.groundOffset);
}

void C3DZorvanMember::Update(float dt)
{
    if (!IsGameRunning())
        return;
    C3DZorvan::Update(dt);
    // A period of 0, as in the guard's row, means the mouth never moves.
    if (Info.mouthPeriod <= 0.0f || CameraTarget || !IsSequence("TALK"))
        return;
    MouthClock += dt;
    // The remainder is dropped at a flip, so the real period is rounded up to whole frames. With a
    // period of 0.075 s and frames of 0.05 s the clock reads 0.05, then 0.10, and the texture
    // changes every second frame.
    if (MouthClock > Info.mouthPeriod) {
        MouthClock = 0.0f;
        MouthTexture = MouthTexture ? 0 : 1;
        ApplyTexture(HighShape.get(), MouthTexture);
    }
}

C3DZorvanGuard::C3DZorvanGuard() : C3DZorvanMember(kGuard)
{
    Construct();
    InitPhysics();
}

const char* C3DZorvanGuard::TextureFile(int slot) const { return slot == 0 ? "zorguard.png" : nullptr; }

C3DZorvanSoldier::C3DZorvanSoldier() : C3DZorvanMember(kSoldier)
{
    Construct();
    InitPhysics();
}

// The level is read when the textures load, which happens once, so the level running at that
// moment decides the soldier's look.
const char* C3DZorvanSoldier::TextureFile(int slot) const { return SoldierTextureFile(levelCode(), slot); }

C3DZorvanSpy::C3DZorvanSpy() : C3DZorvanMember(kSpy)
{
    Construct();
    // Of the four members only the spy's constructor sets an attachment; the base then moves it,
    // hides it during shrinking and shows it again.
    Attachment = new C3DZorHelmet;
    InitPhysics();
}

const char* C3DZorvanSpy::TextureFile(int slot) const
{
    return slot == 0 ? "zorcaptn.png" : slot == 1 ? "zorcaptntalk.png" : nullptr;
}

C3DFleetCommander::C3DFleetCommander() : C3DZorvanMember(kCommander)
{
    Construct();
    // The base constructor has already set Flying to 1, so this has to come later.
    Flying = 0;
    EditorOnly = 1;  // hidden at every level reset; task-state changes show it
    InitPhysics();
}

const char* C3DFleetCommander::TextureFile(int slot) const
{
    return slot == 0 ? "comander.png" : slot == 1 ? "comandertalk.png" : nullptr;
}

void C3DFleetCommander::SetTaskState(int32_t value)
{
    C3DZorvanMember::SetTaskState(value);
    // Any task-state change shows the commander, whatever the new value is.
    ShowObject(true);
}
