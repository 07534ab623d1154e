/*
 * Five creatures are built from constant records: each constructor passes its record to the base,
 * calls Construct for the shared setup, then sets its own values and ends with InitPhysics.
 * Sequences load once, in InitObject or later in DatabaseReady, as the record says. For the fish,
 * the dino and the plant, a touch by the camera target after shrinking gives score and marks them
 * collected. Ludovic instead links the SCENE task to the clones' AI state, and the mutant fish is
 * held at its design height.
 */
#include "game/characters/Creatures.h"

#include <cstdio>

#include "game/core/DebugLog.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/PlayerScore.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

namespace {
constexpr SCreatureSequence kFishSeq[] = {
    {"HIWALK", "hoskelwalk.ase"}, {"HISHRINK", "hoskelshrink.ASE"}, {"HISTOP", "hoskelstop.ase"}};
constexpr SCreatureSequence kDinoSeq[] = {
    {"HIWALK", "dinowalk.ase"}, {"HISHRINK", "dinoshrink.ASE"}, {"HISTOP", "dinostop.ase"}};
constexpr SCreatureSequence kPlantSeq[] = {
    {"HIWALK", "plantwalk.ase"}, {"HISHRINK", "plantshrink.ASE"}, {"HISTOP", "plantwait.ase"}};
constexpr SCreatureSequence kLudovicSeq[] = {
    {"HIATTACK", "ludorun.ase"},          {"HIWALK", "ludowalk.ase"},   {"HISHRINK", "ludoshrink.ASE"},
    {"HIRUNSHRUNK", "ludorunshrunk.ASE"}, {"HIGROW", "ludogrow.ASE"},   {"HISTOP", "ludosleep.ase"},
    {"HISTOP2", "ludostop.ase"}};
constexpr SCreatureSequence kMutantSeq[] = {{"HIWALK", "fish1r.ase"}};

const SCreatureInfo kFish{"C3DHOSKELFISH", "C3DHoskelFish", kHoskelFishCode, kFishSeq, "hoskel.png", "STOP",
                          {"STOP", "WALK", "STOP", "WALK"}, true, 12, false, 0, -1};
const SCreatureInfo kDino{"C3DDINO", "C3DDino", kDinoCode, kDinoSeq, "dino.png", "STOP",
                          {"STOP", "WALK", "STOP", "WALK"}, true, 14, false, 400, 0.25f};
const SCreatureInfo kPlant{"C3DGIRLEATINGPLANT", "C3DGIRLEATINGPLANT", kGirlEatingPlantCode, kPlantSeq, "plant.png",
                           "STOP", {"STOP", "WALK", "STOP", "WALK"}, true, 2, false, 0, -1};
const SCreatureInfo kLudovic{"C3DLUDOVIC", "C3DLUDOVIC()", kLudovicCode, kLudovicSeq, "ludovic.png", "STOP",
                             {"STOP", "WALK", "STOP", "ATTACK"}, false, -1, true, 20, -1};
// There is only one sequence to play, so WALK is both the first sequence and the name in all four
// ground slots.
const SCreatureInfo kMutant{"C3DMUTANTFISH", "C3DMUTANTFISH", kMutantFishCode, kMutantSeq, "fish3.png", "WALK",
                            {"WALK", "WALK", "WALK", "WALK"}, false, -1, true, 10, -1};

constexpr int kClones = 7;
constexpr int32_t kCloneScene = 90;

// The clones that exist are shown; only real AIs take the state.
void wakeClones(int32_t state)
{
    // Tags run from CLONE1 to CLONE7, and a number with no object in the level is skipped without
    // ending the loop.
    for (int i = 1; i <= kClones; ++i) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "CLONE%d", i);
        CGameObject* clone = FindObjectByTag(tag);
        if (!clone)
            continue;
        // The animated type is tried first so that such a clone goes through ShowObject; plain
        // show() is left for other elements.
        if (auto* animated = dynamic_cast<C3DAnimated*>(clone))
            animated->ShowObject(true);
        else if (auto* element = dynamic_cast<OMediaElement*>(clone))
            element->show();
        if (auto* ai = dynamic_cast<C3DAI*>(clone))
            ai->SetAIState(state);
        else
            DebugLog("%s is no AI: no state set", tag);
    }
}
}  // namespace

const SCreatureInfo& HoskelFishInfo() { return kFish; }
const SCreatureInfo& DinoInfo() { return kDino; }
const SCreatureInfo& GirlEatingPlantInfo() { return kPlant; }
const SCreatureInfo& LudovicInfo() { return kLudovic; }
const SCreatureInfo& MutantFishInfo() { return kMutant; }

// ---- the base

C3DCreature::C3DCreature(const SCreatureInfo& info) : Info(info) {}
C3DCreature::~C3DCreature() = default;

// Called from the body of each derived constructor, not from the base one, where virtual calls
// would stop at C3DCreature. Values a derived constructor sets after this call replace the ones
// set here, as the mutant fish does with its fly animation.
void C3DCreature::Construct()
{
    SetTypeName(Info.typeName);
    DebugLog("%s", Info.trace);
    CarriesPickup = Info.carriesPickup;
    PIC_NUMBER = Info.pickupItem;
    InitObject();
    SetObjectID(Info.code);
    SetGroundAnimNames(Info.anims);
}

void C3DCreature::InitObject()
{
    C3DEnemy::InitObject();
    InitDatabase();
    // This flag and its opposite in DatabaseReady split the creatures into two groups, so a given
    // record loads its sequences from one of the two places only.
    if (Info.loadsInInitObject)
        LoadSequences();
}

void C3DCreature::DatabaseReady()
{
    if (!Info.loadsInInitObject)
        LoadSequences();
}

void C3DCreature::LoadSequences()
{
    // A repeated InitObject or DatabaseReady ends here, so the animations and the texture are
    // created once per object.
    if (AnimsLoaded)
        return;
    AnimsLoaded = 1;
    for (const SCreatureSequence& s : Info.sequences)
        Anim3D_CreateAnim(s.name, s.file);
    Anim3D_CreateTexture(Info.texture, 0);
    ApplyTexture(HighShape.get(), 0);
    // A radius of 0 means none is given and the present one stays. For the ground offset below, 0
    // is a real value and only a negative number leaves it alone.
    if (Info.radius > 0)
        SetDesignRadius(Info.radius);
    SetSequence(Info.firstSequence, 1);
    if (Info.groundOffset >= 0)
        SetDesignGroundOffsetFactor(Info.groundOffset);
}

// The null test on the toucher also matters while CameraTarget is null: without it the two nulls
// would compare equal and the creature would be collected by nobody.
bool C3DCreature::MayCollect(CGameObject* other) const
{
    // Hidden means collected already on this load, also for an index the table cannot hold.
    return Shrunk && other && other == CameraTarget && !IsCollected() && !hidden();
}

namespace {
// Hiding does more than remove the creature from view: MayCollect refuses a hidden one, so the
// points cannot be awarded again by a second touch.
void vanish(C3DCreature& c)
{
    c.hide();
    c.DisableCollision();
    AddScore(kCreaturePoints);
}

// The fish and the plant: the item only when they carry one.
void collect(C3DCreature& c)
{
    vanish(c);
    // A negative number means no item: the pickup and the activation are skipped, while the score
    // and the collected mark still happen. With the fish's 12, item 12 is activated.
    if (c.PIC_NUMBER >= 0) {
        CollectPickup(c.PIC_NUMBER, c.PickupIndex);
        ActivateItem(2, int16_t(c.PIC_NUMBER), 1);
    }
    c.MarkCollected();
}
}  // namespace

// ---- the members

C3DHoskelFish::C3DHoskelFish() : C3DCreature(kFish)
{
    Construct();
    VisibleRange = 2000.0f;
    FOV = 90.0f;
    FleeFactor = 0.5f;
    Flying = 0;
    InitPhysics();
}

void C3DHoskelFish::Touched(CGameObject* other)
{
    // The base handles the touch first, so MayCollect judges the state the base leaves behind.
    C3DCreature::Touched(other);
    if (MayCollect(other))
        collect(*this);
}

C3DDino::C3DDino() : C3DCreature(kDino)
{
    Construct();
    Speed = 400.0f;
    FleeFactor = 0.5f;
    Flying = 0;
    InitPhysics();
}

void C3DDino::Touched(CGameObject* other)
{
    C3DCreature::Touched(other);
    if (!MayCollect(other))
        return;
    vanish(*this);
    MarkCollected();
    // Item 14 is given whatever PIC_NUMBER holds, unlike collect(), which passes PIC_NUMBER on and
    // gives nothing when it is negative.
    ActivateItem(2, 14, 1);
    CollectPickup(PIC_NUMBER, PickupIndex);  // even without an item: the HUD ignores the kind
}

C3DGirlEatingPlant::C3DGirlEatingPlant() : C3DCreature(kPlant)
{
    Construct();
    FleeFactor = 0.5f;
    Flying = 0;
    InitPhysics();
}

void C3DGirlEatingPlant::Touched(CGameObject* other)
{
    C3DCreature::Touched(other);
    if (MayCollect(other))
        collect(*this);
}

C3DLudovic::C3DLudovic() : C3DCreature(kLudovic)
{
    Construct();
    // Comes after Construct, so 0.6 stands over any offset set while the sequences were loading.
    SetDesignGroundOffsetFactor(0.6f);
    Flying = 0;
    EditorOnly = 1;  // hidden at every level reset; scripts show him
    InitPhysics();
}

void C3DLudovic::PostLoad()
{
    C3DCreature::PostLoad();
    ShowObject(false);
}

void C3DLudovic::SetTaskState(int32_t value)
{
    // The new value goes only to CheckLevel; whether the clones wake is decided by the SCENE task,
    // read afterwards. In scene 90 they are shown and wait until EndTalk sends them to attack.
    CheckLevel(value);
    if (GetTask("SCENE") == kCloneScene)
        wakeClones(AI_WAIT);
}

void C3DLudovic::EndTalk()
{
    if (GetTask("SCENE") == kCloneScene)
        wakeClones(AI_ATTACK);
}

// Writes the task's present value back to it, so the value stays the same and SetTask runs again
// with it.
void C3DLudovic::RestoreState() { SetTask(TaskName, GetTask(TaskName)); }

C3DMutantFish::C3DMutantFish() : C3DCreature(kMutant)
{
    Construct();
    // Must follow Construct, which fills the ground animation names from the record.
    SetAnimName(kFlyAnimSlot, "WALK");  // it swims: it has no "FLY"
    AIState = CurrentState = AI_SCAN;
    FOV = 300.0f;
    VisibleRange = 1500.0f;
    Flying = 1;
    FleeFactor = 0.0f;
    InitPhysics();
}

void C3DMutantFish::Update(float dt)
{
    // While the game is not running the base update is skipped too, so the fish neither moves nor
    // has its height reset.
    if (!IsGameRunning())
        return;
    C3DCreature::Update(dt);
    const OMedia3DVector p = GetPosition();
    // Keeps the x and z the base update produced and undoes its vertical part: with a design
    // height of 100, a move to (5, 130, 8) ends at (5, 100, 8).
    SetPosition(p.x, GetDesignPosition().y, p.z);
}
