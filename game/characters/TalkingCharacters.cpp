/*
 * Runs the story's talking cast from one table: a character's row holds its animations, texture,
 * movement settings, show windows and story steps, and a shared base class acts on them. A
 * member's constructor picks its row and calls Construct, which loads and configures the object.
 * After that the SCENE task drives behaviour: a task change recomputes visibility for the current
 * level, and a talk runs the steps matching the scene, which may set a new scene. Members override
 * only what the table cannot express, such as Emil's skating or Greta's reward.
 */
#include "game/characters/TalkingCharacters.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <strings.h>

#include "game/characters/AIServices.h"
#include "game/characters/SkateBoard.h"
#include "game/core/DebugLog.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/PlayerScore.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

namespace {
// The parameter is an array of five chars, four letters plus the terminator, so a code of the
// wrong length fails to compile instead of silently matching no level.
constexpr int32_t L(const char (&c)[5]) { return omt_FourCCFrom(c); }
constexpr const char* kScene = "SCENE";

using A = STalkAction;
// These builders fill the fields a, b and c by position, and their meaning depends on the kind: a
// is a scene for Scene, a pickup kind for Take and a level code for UnlessLevel. RunStorySteps has
// to read them in the same order.
constexpr A Scene(int32_t v) { return {ETalkAction::Scene, v}; }
constexpr A Item(int32_t m, int32_t i, int32_t s) { return {ETalkAction::Item, m, i, s}; }
constexpr A Greyed(int32_t m, int32_t i) { return {ETalkAction::Greyed, m, i}; }
constexpr A Collect(int32_t kind) { return {ETalkAction::Collect, kind}; }
constexpr A Take(int32_t kind, int32_t m, int32_t i) { return {ETalkAction::TakePickup, kind, m, i}; }
constexpr A Retry() { return {ETalkAction::Retry}; }
constexpr A Range(int32_t r) { return {ETalkAction::Range, r}; }
constexpr A UnlessLevel(int32_t level) { return {ETalkAction::UnlessLevel, level}; }

// ---- sequences
constexpr SCharacterSequence kDustySeq[] = {{"HIWALK", "dustywalk.ase"}, {"HITALK", "dustytalk.ase"},
                                            {"HIPHONE", "dustyphone.ase"}, {"HIWIPE", "dustywipe.ase"},
                                            {"HIWPHONE", "dustywipephone.ase"}, {"HISTOP", "dustystop.ase"}};
// Sequences are registered with an HI prefix, while the playback names leave it out, as in WALK
// and STOP. A table needs a HISTOP entry because LoadSequences starts STOP, plus one for whatever
// its row names as movement.
constexpr SCharacterSequence kArvoSeq[] = {{"HIWALK", "arvowalk.ase"},     {"HITALK", "arvotalk.ase"},
                                           {"HITELE", "arvoteleport.ase"}, {"HICHEER", "arvocheer.ase"},
                                           {"HIINHALE", "arvoinhale.ase"}, {"HISTOP", "arvostop.ase"}};
constexpr SCharacterSequence kGretaSeq[] = {{"HIWAVE", "gretwave.ase"},   {"HIWALK", "gretwalk.ase"},
                                            {"HITALK", "grettalk.ase"},   {"HICHEER", "gretacheer.ase"},
                                            {"HITELE", "gretteleport.ase"}, {"HISTOP", "gretstop.ase"}};
constexpr SCharacterSequence kVerlSeq[] = {{"HIWALK", "verlwalk.ase"},
                                           {"HITALK", "verltalk.ase"},
                                           {"HITELE", "verlteleport.ase"},
                                           {"HICHEER", "verlcheer.ase"},
                                           {"HISTOP", "verlstop.ase"}};
constexpr SCharacterSequence kOlafSeq[] = {
    {"HITALK", "olaftalk.ase"}, {"HIWALK", "olafwalk.ase"}, {"HICOUNT", "olafcount.ase"}, {"HISTOP", "olafstop.ase"}};
constexpr SCharacterSequence kMiraSeq[] = {
    {"HIFIX", "mirafix.ase"}, {"HITALK", "miratalk.ase"}, {"HIWALK", "mirawalk.ase"}, {"HISTOP", "mirastop.ase"}};
constexpr SCharacterSequence kNessaSeq[] = {{"HITALK", "nesstalk.ase"},
                                            {"HIWALK", "nesswalk.ase"},
                                            {"HIRUN", "nessrun.ase"},
                                            {"HIPHONE", "nessaphone.ase"},
                                            {"HISTOP", "nessstop.ase"}};
constexpr SCharacterSequence kEmilSeq[] = {{"HITALK", "emiltalkboard.ase"}, {"HIWALK", "emilwalk.ase"},
                                           {"HISKATE", "emilskate1.ase"},   {"HIGLIDE", "emilskate2.ase"},
                                           {"HISTOP", "emilcoin.ase"},      {"HIWAIT", "emilstop.ase"}};
constexpr SCharacterSequence kBraskSeq[] = {{"HIPICK", "braspick.ase"},
                                            {"HIWAVE", "braswave.ase"},
                                            {"HIWALK", "braswalk.ase"},
                                            {"HITALK", "brastalk.ase"},
                                            {"HISTOP", "brasstop.ase"}};
constexpr SCharacterSequence kMegaSeq[] = {{"HIWALK", "megawalk.ase"},     {"HIFLEX1", "megaflex.ase"},
                                           {"HIFLEX2", "megaflex2.ase"},   {"HIFLEX3", "megaflex3.ase"},
                                           {"HITALK", "megatalk.ase"},     {"HIGIVE", "megagive.ase"},
                                           {"HIWHISPER", "megawhisper.ase"}, {"HISTOP", "megastop.ase"}};

// ---- story windows
constexpr int32_t kMore = kSceneOrMore;
// Both ends of a window are inclusive, and a level may have several. Dusty is shown on LEV2 for
// scenes 90 to 168 and again for 340 to 350; at scene 200 he is hidden there, because the level is
// listed but no window fits.
constexpr SShowWindow kDustyShow[] = {
    {L("LEV1"), 90, 109}, {L("LEV2"), 90, 168}, {L("LEV2"), 340, 350}, {L("LV4A"), 500, kMore}};
constexpr SShowWindow kArvoShow[] = {{L("LEV1"), 60, 89},   {L("LEV2"), 270, 289}, {L("LEV3"), 380, 389},
                                     {L("LV1B"), 0, 60},    {L("LV4A"), 500, kMore}};
constexpr SShowWindow kGretaShow[] = {{L("LEV4"), 260, 279}, {L("LV3D"), 400, 419}, {L("LV4A"), 500, kMore}};
constexpr SShowWindow kVerlShow[] = {{L("LEV4"), 290, 309}, {L("LV4C"), 460, 469}, {L("LV4A"), 500, kMore}};
constexpr SShowWindow kOlafShow[] = {{L("LV4A"), 205, kMore}};
constexpr SShowWindow kMiraShow[] = {{L("LEV1"), 200, 259}, {L("LV4A"), 500, kMore}};
constexpr SShowWindow kNessaShow[] = {{L("LEV1"), 250, 269}, {L("LEV1"), 300, 369}, {L("LV3C"), 400, 419},
                                      {L("LV4D"), kAnyScene, kMore}, {L("LV4A"), 500, kMore}};
constexpr SShowWindow kEmilShow[] = {{L("LEV1"), 90, 110},  {L("LV2A"), 115, 140}, {L("LEV2"), 140, 179},
                                     {L("LV2B"), 140, 179}, {L("LV4A"), 500, kMore}};
constexpr SShowWindow kBraskShow[] = {{L("LEV1"), 280, 299}, {L("LEV2"), 310, 329}, {L("LEV4"), 360, 389}};
constexpr SShowWindow kMegaShow[] = {{L("LEV3"), 320, 409}, {L("LV4A"), 500, kMore}};

// ---- story steps
constexpr STalkStep kDustySteps[] = {{110, {Scene(115)}}, {140, {Scene(141)}}, {340, {Scene(350)}}};
constexpr STalkStep kArvoSteps[] = {{50, {Scene(60)}}, {65, {Scene(70)}}, {270, {Scene(280)}}};
// Both steps match at scene 260, so one talk widens her range and also gives the item and moves to
// 270. At other scenes only the range step runs.
constexpr STalkStep kGretaSteps[] = {{kAnyScene, {Range(500)}}, {260, {Item(0, 7, 1), Scene(270)}}};
constexpr STalkStep kMiraSteps[] = {
    {200, {Scene(205), Item(1, 3, 1)}}, {210, {Scene(220)}}, {230, {Scene(250), Take(18, 2, 18)}}};
constexpr STalkStep kNessaSteps[] = {{255, {Scene(260)}}, {300, {Scene(310)}}, {350, {Scene(360)}}, {400, {Scene(410)}}};
// UnlessLevel stops the rest of its own step, so on LV2A a talk at 140 leaves the scene alone,
// while on another level it moves to 145. Step 125 sends the scene back to 120 and reports a
// retry.
constexpr STalkStep kEmilSteps[] = {
    {115, {Scene(120)}},
    {125, {Scene(120), Retry()}},
    {130, {Item(0, 6, 1), Scene(140)}},
    {140, {UnlessLevel(L("LV2A")), Scene(145)}},
    {141, {UnlessLevel(L("LV2A")), Scene(145)}},
    {150, {Scene(145)}},
    {160, {Item(1, 6, 1), Item(2, 20, 1), Collect(20), Scene(162)}},
};
constexpr STalkStep kBraskSteps[] = {{280, {Scene(290)}}, {310, {Item(1, 4, 1), Scene(320)}}, {360, {Scene(380)}}};
// The scene is left at 390, so talking again in that scene repeats both actions.
constexpr STalkStep kMegaSteps[] = {{390, {Item(0, 1, 1), Greyed(0, 1)}}};

constexpr EElsewhere kShown = EElsewhere::Shown;

const SCharacterInfo kCharacters[] = {
    {"C3DDusty", "C3DDusty", L("3DUS"), 160, 500, AI_PATROL_LOOKOUT, 450, "WALK", "STOP", "STOP", "WALK", 150, 0.5f,
     kDustySeq, "dusty.png", kDustyShow, kShown, kDustySteps, false, false},
    {"C3DArvo", "C3DArvo", L("3CAR"), 200, 500, AI_WAIT, 400, "WALK", "STOP", "STOP", "WALK", 100, 0.75f, kArvoSeq,
     "arvo.png", kArvoShow, kShown, kArvoSteps, false, false},
    {"C3DGreta", "C3DGreta", L("3GRE"), 160, 500, AI_PATROL_LOOKOUT, 300, "WALK", "STOP", "STOP", nullptr, 150, 0.5f,
     kGretaSeq, "greta.png", kGretaShow, kShown, kGretaSteps, false, false},
    {"C3DVerl", "C3DVerl", L("3VRL"), 160, 500, AI_PATROL_LOOKOUT, 300, "WALK", "STOP", "STOP", "WALK", 150, 0.5f,
     kVerlSeq, "verl.png", kVerlShow, EElsewhere::Unchanged, {}, false, false},
    {"C3DOlaf", "C3DOlaf", L("3OLA"), 160, 500, AI_PATROL_LOOKOUT, 300, "WALK", "STOP", "STOP", nullptr, 150, 0.5f,
     kOlafSeq, "olaf.png", kOlafShow, kShown, {}, true, false},
    {"C3DMira", "C3DMira", L("3MOM"), 160, 500, AI_PATROL_LOOKOUT, 300, "WALK", "STOP", "STOP", nullptr, 100, 0.75f,
     kMiraSeq, "mira.png", kMiraShow, kShown, kMiraSteps, false, false},
    {"C3DNessa", "C3DNessa", L("3NES"), 200, 500, AI_PATROL, 300, "RUN", "STOP", "STOP", nullptr, 150, 0.5f,
     kNessaSeq, "nessa.png", kNessaShow, kShown, kNessaSteps, false, false},
    {"C3DEmil", "C3DEmil", L("3EMI"), 160, 1000, AI_WAIT, 300, "WALK", "STOP", "STOP", nullptr, 150, 0.5f, kEmilSeq,
     "emil.png", kEmilShow, kShown, kEmilSteps, false, false},
    {"C3DBrask", "C3DBrask", L("3BRA"), 160, 500, AI_PATROL_LOOKOUT, 300, "WALK", "STOP", "STOP", nullptr, 150, 0.5f,
     kBraskSeq, "brask.png", kBraskShow, kShown, kBraskSteps, false, false},
    {"C3DMegaBaron", "C3DMegaBaron", L("3MEG"), 160, 500, AI_PATROL_LOOKOUT, 300, "WALK", "STOP", "STOP", nullptr,
     150, 0.5f, kMegaSeq, "megabaron.png", kMegaShow, kShown, kMegaSteps, false, true},
};
// This checks only the number of rows. Their order must also follow ECharacter, because
// CharacterInfo uses the enum value as an index; two swapped rows would compile and give both
// characters the wrong data.
static_assert(std::size(kCharacters) == size_t(ECharacter::Count));

// Without a current game the level is 0, which matches no window, so visibility falls back to the
// character's elsewhere rule.
int32_t levelCode() { return CurrentGame ? CurrentGame->ObjectID : 0; }
}  // namespace

const SCharacterInfo& CharacterInfo(ECharacter which) { return kCharacters[size_t(which)]; }

// Returns null when no row has this code, so callers must test the result before using it.
const SCharacterInfo* FindCharacterInfo(int32_t code)
{
    for (const SCharacterInfo& info : kCharacters)
        if (info.code == code)
            return &info;
    return nullptr;
}

// Returns 1 to show, 0 to hide and -1 to leave the object as it is. Merely listing a level makes
// its windows binding: Dusty on LEV1 gives 1 at scene 100 and 0 at scene 120. On LEV3, which he
// does not list, the elsewhere rule gives 1, whereas Verl on LEV1 gives -1.
int CharacterVisibility(const SCharacterInfo& info, int32_t level, int32_t scene)
{
    bool listed = false;
    for (const SShowWindow& w : info.windows) {
        if (w.level != level)
            continue;
        listed = true;
        if (scene >= w.from && scene <= w.to)
            return 1;
    }
    // Reached only after every window has been tried, since a later one for the same level may
    // still fit.
    if (listed)
        return 0;
    return info.elsewhere == EElsewhere::Shown ? 1 : -1;
}

// ---- the family

C3DTalkingCharacter::C3DTalkingCharacter(const SCharacterInfo& info) : Info(info) {}

C3DTalkingCharacter::~C3DTalkingCharacter() = default;

// Called from the member's constructor body and not from the base constructor, because virtual
// calls made while the base is being built would not reach the member's overrides. The row's
// values are written after InitObject so that they replace any defaults set during initialisation.
void C3DTalkingCharacter::Construct()
{
    SetTypeName(Info.typeName);
    DebugLog("%s()", Info.className);
    AnimsLoaded = 0;
    InitObject();
    SetObjectID(Info.code);
    Speed = Info.speed;
    VisibleRange = Info.visibleRange;
    AIState = CurrentState = Info.state;
    FollowOffset = OMedia3DVector(0, 0, Info.followZ, 0);
    InitPhysics();
    SetAnimName(kMoveAnimSlot, Info.moveAnim);
    SetAnimName(kIdleAnimSlot, Info.idleAnim);
    SetAnimName(kRestAnimSlot, Info.restAnim);
    // A null entry keeps whatever attack animation the slot already holds.
    if (Info.attackAnim)
        SetAnimName(kAttackAnimSlot, Info.attackAnim);
}

void C3DTalkingCharacter::InitObject()
{
    C3DFriend::InitObject();
    InitDatabase();
    // A row with this flag loads its sequences at once; the others wait for DatabaseReady.
    if (Info.loadsInInitObject)
        LoadSequences();
}

void C3DTalkingCharacter::DatabaseReady()
{
    // The early path calls LoadSequences directly and does not set AnimsLoaded, so this test is
    // what keeps such a character from loading a second time here.
    if (!Info.loadsInInitObject)
        LoadAnims();
}

void C3DTalkingCharacter::LoadAnims()
{
    if (AnimsLoaded)
        return;
    // Set before loading, so a repeated or nested call returns at the guard above.
    AnimsLoaded = 1;
    LoadSequences();
}

void C3DTalkingCharacter::LoadSequences()
{
    for (const SCharacterSequence& s : Info.sequences)
        Anim3D_CreateAnim(s.name, s.file);
    // Exactly one of the two checks on this flag starts STOP, either before the texture is created
    // or after it is applied.
    if (Info.stopBeforeTexture)
        SetSequence("STOP", 1);
    Anim3D_CreateTexture(Info.texture, 0);
    ApplyTexture(HighShape.get(), 0);
    if (!Info.stopBeforeTexture)
        SetSequence("STOP", 1);
    SetDesignRadius(Info.radius);
    SetDesignGroundOffsetFactor(Info.groundOffset);
}

// The incoming value goes only to CheckLevel; visibility is worked out from the SCENE task and the
// current level. The extras run last, even when the character was hidden or left unchanged, so an
// override must test level and scene for itself.
void C3DTalkingCharacter::SetTaskState(int32_t value)
{
    CheckLevel(value);
    const int32_t level = levelCode();
    const int32_t scene = GetTask(kScene);
    const int shown = CharacterVisibility(Info, level, scene);
    if (shown >= 0)
        ShowObject(shown == 1);
    VisibilityExtras(level, scene);
}

void C3DTalkingCharacter::RestoreState()
{
    // Every object following the task hears its value again (the story hint too).
    SetTask(TaskName, GetTask(TaskName));
}

void C3DTalkingCharacter::OnTalked()
{
    // Read before the base handles the talk, so the steps belong to the scene in which the talk
    // began even if the base changes it.
    const int32_t scene = GetTask(kScene);
    C3DFriend::OnTalked();
    RunStorySteps(scene);
}

// Runs every matching step, not just the first. The scene is passed in and not read again, so a
// step that changes it cannot trigger the next one in the same talk: Emil at 130 moves to 140, and
// the step for 140 waits for another talk.
void C3DTalkingCharacter::RunStorySteps(int32_t scene)
{
    for (const STalkStep& step : Info.steps) {
        if (step.scene != scene && step.scene != kAnyScene)
            continue;
        for (const STalkAction& a : step.actions) {
            // Tested outside the switch because a break inside it would leave only the switch, and
            // the remaining actions of the step would still run.
            if (a.kind == ETalkAction::UnlessLevel && levelCode() == a.a)
                break;
            switch (a.kind) {
            case ETalkAction::Scene: SetTask(kScene, a.a); break;
            case ETalkAction::Item: ActivateItem(a.a, int16_t(a.b), int16_t(a.c)); break;
            case ETalkAction::Greyed: SetItemGreyed(a.a, int16_t(a.b), true); break;
            case ETalkAction::Collect: CollectPickup(a.a, 0); break;
            case ETalkAction::TakePickup:
                // Only a pickup that is there can be handed in.
                if (GetPickupCount(a.a) >= 1)
                    AddPickupCount(a.a, -1);
                // The item is hidden once none are left. A count of 2 drops to 1 and the item
                // stays; a count of 1 drops to 0 and it goes; a count of 0 removes nothing but
                // still hides it.
                if (GetPickupCount(a.a) <= 0)
                    ActivateItem(a.b, int16_t(a.c), kItemHidden);
                break;
            case ETalkAction::Retry: OnRetry(); break;
            case ETalkAction::Range: VisibleRange = float(a.a); break;
            case ETalkAction::UnlessLevel:
            case ETalkAction::None: break;
            }
        }
    }
}

void C3DTalkingCharacter::BackToDesignPosition()
{
    const OMedia3DVector p = GetDesignPosition();
    SetPosition(p.x, p.y, p.z);
}

// ---- the members

C3DDusty::C3DDusty() : C3DTalkingCharacter(CharacterInfo(ECharacter::Dusty)) { Construct(); }

void C3DDusty::UnInitObject()
{
    DebugLog("C3DDusty::UnInitObject()");
    C3DTalkingCharacter::UnInitObject();
}

C3DArvo::C3DArvo() : C3DTalkingCharacter(CharacterInfo(ECharacter::Arvo)) { Construct(); }

void C3DArvo::UnInitObject()
{
    DebugLog("C3DArvo::UnInitObject()");
    C3DTalkingCharacter::UnInitObject();
}

// Acts only on LV1B in scenes 0 to 60, the same range as his show window there. Up to 30 it just
// logs; from 31 it puts him at the ARVOESC3 marker and makes him scan. If the marker is absent,
// both his state and position stay as they were.
void C3DArvo::VisibilityExtras(int32_t level, int32_t scene)
{
    if (level != omt_FourCCFrom("LV1B") || scene < 0 || scene > 60)
        return;
    DebugLog("Showing Arvo");
    if (scene > 30) {
        if (CGameObject* escape = FindObjectByTag("ARVOESC3")) {
            SetAIState(AI_SCAN);
            const OMedia3DVector p = escape->GetPosition();
            SetPosition(p.x, p.y, p.z);
        }
    }
}

void C3DArvo::RestoreState()
{
    C3DTalkingCharacter::RestoreState();
    // Done after the base has sent the task out again, so this placement has the last word over
    // anything that triggers.
    if (GetTask(kScene) == 70) {
        if (CGameObject* place = FindObjectByTag("ARVO8")) {
            const OMedia3DVector p = place->GetPosition();
            SetPosition(p.x, p.y, p.z);
        }
    }
}

C3DGreta::C3DGreta() : C3DTalkingCharacter(CharacterInfo(ECharacter::Greta)) { Construct(); }

// Scene 270 is the one her own step sets from 260. Pickups of kind 7 are then exchanged for 100
// points apiece: three give 300, the count falls to 0 and the matching item is hidden. The popup
// opens even if there were none to exchange.
void C3DGreta::EndTalk()
{
    C3DTalkingCharacter::EndTalk();
    if (GetTask(kScene) != 270)
        return;
    const int32_t n = GetPickupCount(7);
    if (n >= 1) {
        AddScore(100 * n);
        AddPickupCount(7, -n);
        ActivateItem(2, 7, kItemHidden);
    }
    AIServices().OpenPopup(4);
}

C3DVerl::C3DVerl() : C3DTalkingCharacter(CharacterInfo(ECharacter::Verl)) { Construct(); }

C3DOlaf::C3DOlaf() : C3DTalkingCharacter(CharacterInfo(ECharacter::Olaf)) { Construct(); }

C3DMira::C3DMira() : C3DTalkingCharacter(CharacterInfo(ECharacter::Mira)) { Construct(); }

// While her design physics is inactive the talk is dropped whole, so neither the base handling nor
// her story steps run and the scene cannot advance through her.
void C3DMira::OnTalked()
{
    if (GetDesignPhysicsActive())
        C3DTalkingCharacter::OnTalked();
}

void C3DMira::ResetObject()
{
    BackToDesignPosition();
    DebugLog("ResetObj for %s is %d", ObjectTag, int(TaskState));
    C3DTalkingCharacter::ResetObject();
    // Dropped so that she does not carry on towards the point she had before the reset.
    CurrentPatrolPoint = nullptr;
}

C3DNessa::C3DNessa() : C3DTalkingCharacter(CharacterInfo(ECharacter::Nessa)) { Construct(); }

// On LEV1, scene 250 sets her patrolling, and scenes 300 to 369 make her walk and switch to the
// attack state. On LV3C in scenes 400 to 419, and on LV4D at any scene, only the movement
// animation changes from the table's RUN to WALK, and her AI state is kept.
void C3DNessa::VisibilityExtras(int32_t level, int32_t scene)
{
    if (level == omt_FourCCFrom("LEV1") && scene == 250) {
        SetAIState(AI_PATROL);
    } else if (level == omt_FourCCFrom("LEV1") && scene >= 300 && scene <= 369) {
        SetAnimName(kMoveAnimSlot, "WALK");
        SetAIState(AI_ATTACK);
    } else if ((level == omt_FourCCFrom("LV3C") && scene >= 400 && scene <= 419) || level == omt_FourCCFrom("LV4D")) {
        SetAnimName(kMoveAnimSlot, "WALK");
    }
}

void C3DNessa::EndTalk()
{
    C3DTalkingCharacter::EndTalk();
    // Her step moves 255 to 260, so this follows that talk. It makes available the item, and
    // collects the pickup kind, that Greta later exchanges for score.
    if (GetTask(kScene) == 260) {
        ActivateItem(2, 7, kItemAvailable);
        CollectPickup(7, 0);
    }
}

void C3DNessa::ResetObject()
{
    BackToDesignPosition();
    C3DTalkingCharacter::ResetObject();
    CurrentPatrolPoint = nullptr;
}

// Emil owns the board created here: Update moves it, EndTalk can hide it and the destructor
// deletes it. The two design settings come after Construct so that initialisation cannot overwrite
// them.
C3DEmil::C3DEmil() : C3DTalkingCharacter(CharacterInfo(ECharacter::Emil))
{
    Construct();
    Skateboard = new C3DSkateBoard;
    SetDesignFollowsGround(true);
    SetDesignCollidesWithWorld(true);
}

C3DEmil::~C3DEmil()
{
    // Owners leave their children to the level swap; Emil's skateboard is the one exception.
    C3DSkateBoard* board = Skateboard;
    // Cleared before the delete, so a ForgetObject call arriving while the board is being
    // destroyed finds nothing to match.
    Skateboard = nullptr;
    delete board;
}

// If the board is destroyed by something else, the pointer must be dropped here; otherwise Update
// would move a dead object and the destructor would delete it again.
void C3DEmil::ForgetObject(CGameObject* gone)
{
    C3DTalkingCharacter::ForgetObject(gone);
    if (Skateboard && static_cast<CGameObject*>(Skateboard) == gone)
        Skateboard = nullptr;
}

// Ending a talk prepares the skating: the movement animation becomes SKATE, his route restarts
// from the name EMIPAT1 and the finish line's laps are reset. The start line opens except in
// scenes 140 and 162. Scene 140 also hides him and his board and opens a popup.
void C3DEmil::EndTalk()
{
    C3DTalkingCharacter::EndTalk();
    SetAnimName(kMoveAnimSlot, "SKATE");
    std::snprintf(PatrolPoint, sizeof PatrolPoint, "EMIPAT1");
    TalkTime += 100.0f;
    CurrentPatrolPoint = nullptr;
    const int32_t scene = GetTask(kScene);
    CGameObject* finish = FindObjectByTag("FINISHLINE");
    // The type is checked as well as the tag, because the checkpoint services expect a checkpoint
    // and a tag alone does not prove it.
    if (finish && finish->IsA("C3DCHECKPOINT"))
        AIServices().ResetCheckpointLaps(finish);
    CGameObject* start = FindObjectByTag("STARTLINE");
    if (start && start->IsA("C3DCHECKPOINT") && scene != 140 && scene != 162)
        AIServices().MakeCheckpointAvailable(start);
    if (scene == 140) {
        ShowObject(false);
        if (Skateboard)
            Skateboard->ShowObject(false);
        AIServices().OpenPopup(2);
    }
}

void C3DEmil::RestoreState()
{
    C3DTalkingCharacter::RestoreState();
    // His LV2A window includes scene 140, so sending the task out again can show him there
    // although EndTalk hid him. Hiding him after the base call keeps him gone.
    if (levelCode() == omt_FourCCFrom("LV2A") && GetTask(TaskName) >= 140)
        ShowObject(false);
}

// The base update runs first so that the board copies the position he has reached in this frame.
// Everything after the check happens only while the game runs and he is patrolling, so the skate
// timer pauses in other states.
void C3DEmil::Update(float dt)
{
    C3DTalkingCharacter::Update(dt);
    if (!IsGameRunning() || CurrentState != AI_PATROL)
        return;
    Pinned = 0;  // he cannot be held while he skates
    if (Skateboard) {
        const OMedia3DVector p = GetPosition(), r = GetRotation();
        Skateboard->SetPosition(p.x, p.y, p.z);
        Skateboard->SetRotation(r.x, r.y, r.z);
    }
    SkateTime += dt;
    // After more than five seconds he swaps between pushing and gliding, and retries slow both
    // down to a floor. With none he glides at 600 and pushes at 900; after three it is 300 and
    // 600. Gliding stops slowing at 200 from the fourth retry, pushing at 400 from the fifth.
    if (SkateTime > 5.0f) {
        if (strcasecmp(MoveAnim, "SKATE") == 0) {
            Speed = float(std::max(200, (6 - RetryCount) * 100));
            SetAnimName(kMoveAnimSlot, "GLIDE");
        } else {
            Speed = float(std::max(400, (9 - RetryCount) * 100));
            SetAnimName(kMoveAnimSlot, "SKATE");
        }
        SkateTime = 0.0f;
    }
}

C3DBrask::C3DBrask() : C3DTalkingCharacter(CharacterInfo(ECharacter::Brask)) { Construct(); }

void C3DBrask::ResetObject()
{
    BackToDesignPosition();
    // Covers a reset that finds his physics not yet set up; if it is already initialised, the
    // override below does nothing.
    InitPhysics();
    C3DTalkingCharacter::ResetObject();
    CurrentPatrolPoint = nullptr;
}

// Both Construct and ResetObject call this, and the flag keeps the setup from being repeated. It
// goes straight to C3DObject's version, bypassing any set-up by the classes in between.
void C3DBrask::InitPhysics()
{
    if (!PhysicsInitialised)
        C3DObject::InitPhysics();
}

C3DMegaBaron::C3DMegaBaron() : C3DTalkingCharacter(CharacterInfo(ECharacter::MegaBaron)) { Construct(); }
