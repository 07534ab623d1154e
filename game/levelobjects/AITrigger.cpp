/*
 * A trigger placed in a level that, when touched or activated, changes a target object, moves the
 * story on and hands over to the next trigger. Touched and Activate both lead to CallTrigger,
 * which checks who set it off, counts the firing, works on the target, toggles, picks the next
 * link, runs the story and then calls that link. The story part is a table keyed by the trigger's
 * own tag, whose rows test a task, the player or the energy and then run a few steps. In the text
 * fields "none" mostly means that the feature is unused, and in several of the numbers -1 does.
 */
#include "game/levelobjects/AITrigger.h"

#include <cstdio>
#include <iterator>

#include "game/characters/AI.h"
#include "game/core/DebugLog.h"
#include "game/levelobjects/TriggerServices.h"
#include "game/objects/3DAnimated.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DPlayer.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

namespace {
using T = EAIStoryTest;
using O = EAIStoryOp;

// Taking the array by reference keeps its size, so a long name is cut to fit and still ends in a
// zero. A null name becomes an empty one.
void copyName(char (&field)[kTextFieldSize], const char* name)
{
    std::snprintf(field, sizeof field, "%s", name ? name : "");
}

// `hide` has three meanings: -1 leaves the target as it is, 0 shows it, and anything else hides
// it. An object that is no OMediaElement has nothing to show, but its physics are still switched
// when asked for.
void showOrHide(CGameObject* target, int32_t hide, bool physics)
{
    if (hide == -1)
        return;
    OMediaElement* element = dynamic_cast<OMediaElement*>(target);
    if (hide == 0) {
        if (element)
            element->show();
        if (physics)
            target->SetPhysicsActive(true);
    } else {
        if (element)
            element->hide();
        if (physics)
            target->SetPhysicsActive(false);
    }
}

// There is no test for "none" here: a tag that finds no object leaves the target where it stands.
void moveToMarker(CGameObject* target, const char* marker)
{
    if (CGameObject* m = FindObjectByTag(marker)) {
        const OMedia3DVector p = m->GetPosition();
        target->SetPosition(p.x, p.y, p.z);
    }
}

bool rowHolds(const SAIStoryRow& row)
{
    switch (row.Test) {
    case T::TaskIs:
    case T::TaskIsWithPlayer: {
        if (row.Test == T::TaskIsWithPlayer && !FindObjectByTag(kPlayerTag))
            return false;
        // A second value of -1 means there is none, so it is not compared. {30, 31} holds for task
        // values 30 and 31, {70, -1} for 70 alone.
        const int32_t v = GetTask(row.Task);
        return v == row.When[0] || (row.When[1] != -1 && v == row.When[1]);
    }
    case T::Always: return true;
    case T::PlayerExists: return FindObjectByTag(kPlayerTag) != nullptr;
    // Strictly below: an energy of exactly 25 does not hold for a limit of 25, so RECHARGE only
    // ever raises it.
    case T::EnergyBelow: return Energy < float(row.When[0]);
    }
    return false;
}

// The gadget steps look the player up by tag without checking the result. The rows that use them
// test that the player exists first, and a new row should do the same.
void runStep(const SAIStoryRow& row, const SAIStoryStep& step)
{
    CTriggerServices& s = TriggerServices();
    switch (step.Op) {
    case O::End: break;
    case O::SetTask: SetTask(row.Task, step.A); break;
    case O::ActivateItem: ActivateItem(step.A, int16_t(step.B), kItemAvailable); break;
    case O::CollectPickup: CollectPickup(step.A, 0); break;
    case O::OpenPopup: s.OpenPopup(step.A); break;
    case O::LeaveGadget: s.LeaveGadget(FindObjectByTag(kPlayerTag)); break;
    case O::SelectGadget: s.SelectGadget(FindObjectByTag(kPlayerTag), step.A); break;
    case O::SetEnergy: Energy = float(step.A); break;
    case O::BonusScreen: s.StartBonusScreen(); break;
    }
}
}  // namespace

// Rows with two outcomes (INVISPART) are two rows: each tests the value it was given.
const SAIStoryRow kAIStoryTable[] = {
    {"ARVOOUT", T::TaskIs, "SCENE", {70, -1}, {{O::SetTask, 75}}},
    {"CALLFROMEMIL", T::TaskIs, "SCENE", {90, -1}, {{O::SetTask, 100}}},
    {"TICKETBOOTH", T::TaskIs, "SCENE", {320, -1}, {{O::SetTask, 330}, {O::ActivateItem, 2, 28}, {O::CollectPickup, 28}}},
    {"teleportexplanation", T::TaskIs, "SCENE", {30, 31}, {{O::SetTask, 35}}},
    {"RESCUEARVO", T::TaskIs, "SCENE", {480, -1}, {{O::SetTask, 490}}},
    {"SEEARVO", T::TaskIs, "SCENE", {520, -1}, {{O::SetTask, 530}}},
    {"EVADEZORS", T::TaskIs, "SCENE", {540, -1}, {{O::SetTask, 550}}},
    {"INVISPART", T::TaskIs, "SCENE", {162, -1}, {{O::SetTask, 168}}},
    {"INVISPART", T::TaskIs, "SCENE", {490, -1}, {{O::SetTask, 500}}},
    {"ESCAPESHIP", T::TaskIs, "SCENE", {172, -1}, {{O::SetTask, 178}}},
    {"GOINGHOME", T::TaskIs, "SCENE", {178, -1}, {{O::SetTask, 200}}},
    {"LANDSHIP", T::TaskIs, "SCENE", {510, -1}, {{O::SetTask, 520}}},
    {"REMOTE", T::Always, "", {-1, -1}, {{O::OpenPopup, 3}}},
    {"ABDUCTED", T::TaskIs, "SCENE", {530, -1}, {{O::SetTask, 540}}},
    {"SAVEARVO", T::TaskIs, "SCENE", {510, -1}, {{O::SetTask, 520}}},
    {"ARVODIS", T::TaskIs, "SCENE", {380, -1}, {{O::SetTask, 390}}},
    {"BEAMOFF", T::TaskIs, "SCENE", {410, -1}, {{O::ActivateItem, 2, 24}, {O::CollectPickup, 24}, {O::SetTask, 420}}},
    {"VERLINV", T::TaskIs, "SCENE", {460, -1}, {{O::SetTask, 470}}},
    {"PUTRUSKO", T::TaskIsWithPlayer, "SCENE", {120, 145}, {{O::LeaveGadget}, {O::SelectGadget, 4}}},
    {"GORUSKO", T::TaskIs, "SCENE", {168, -1}, {{O::SetTask, 170}, {O::ActivateItem, 0, 2}, {O::OpenPopup, 6}}},
    {"TOBEND", T::PlayerExists, "", {-1, -1}, {{O::LeaveGadget}}},
    {"RECHARGE", T::EnergyBelow, "", {25, -1}, {{O::SetEnergy, 25}}},
    {"KITEND1", T::TaskIs, "KITTY1", {0, -1}, {{O::SetTask, 10}}},
    {"KITEND2", T::TaskIs, "KITTY2", {0, -1}, {{O::SetTask, 10}}},
    {"KITEND3", T::TaskIs, "KITTY3", {0, -1}, {{O::SetTask, 10}}},
    {"GETFUEL4", T::TaskIs, "SCENE", {390, -1}, {{O::SetTask, 400}, {O::OpenPopup, 5}}},
    {"BONUSSCREEN", T::Always, "", {-1, -1}, {{O::BonusScreen}}},
    {"GIVEKEY", T::TaskIs, "SCENE", {205, -1}, {{O::SetTask, 210}, {O::ActivateItem, 2, 17}, {O::CollectPickup, 17}}},
    {"GIVEAUTO", T::TaskIs, "SCENE", {330, -1}, {{O::SetTask, 340}, {O::ActivateItem, 2, 22}, {O::CollectPickup, 22}}},
};
const int kAIStoryRowCount = int(std::size(kAIStoryTable));

C3DAITrigger::C3DAITrigger()
{
    copyName(ActivateBy, kPlayerTag);
    for (auto* f : {&IsAName, &ActivateByAnim, &AITarget, &AIAnim, &AIPatrol, &AINewPos, &PlayerControlled})
        copyName(*f, "none");
    SetTypeName("C3DAITrigger");
    DebugLog("C3DAITrigger created");
    // The qualified name makes it plain that this class's version runs; inside a constructor a
    // virtual call would not reach a derived class either.
    C3DAITrigger::InitObject();
    SetObjectID(kAITriggerCode);
    SpriteIndex = 9;
    SpriteSize = 50;
    EditorOnly = 1;
    SetDesignRadius(250.0f);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(true);
    SetDesignFlag3(true);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DAITrigger::~C3DAITrigger() = default;

void C3DAITrigger::InitObject()
{
    C3DTriggerType::InitObject();
    AddProperty("Radius", Design.Radius, EDIT_FLOAT);
    AddProperty("ActivateBy", ActivateBy, EDIT_ALPHA);
    AddProperty("IsA", IsAName, EDIT_ALPHA);
    AddProperty("ActivateByAnim", ActivateByAnim, EDIT_ALPHA);
    Pairs.Register(*this);
    AddProperty("AITarget", AITarget, EDIT_ALPHA);
    AddProperty("AIAnim", AIAnim, EDIT_ALPHA);
    AddProperty("AIState", AIState, EDIT_LONG);
    AddProperty("AISpeed", AISpeed, EDIT_LONG);
    AddProperty("AIPatrol", AIPatrol, EDIT_ALPHA);
    AddProperty("AINewPos", AINewPos, EDIT_ALPHA);
    AddProperty("AINewRotY", AINewRotY, EDIT_FLOAT);
    AddProperty("AIHideObj", AIHideObj, EDIT_LONG);
    AddProperty("PlayerControlled", PlayerControlled, EDIT_ALPHA);
    AddProperty("TimesToTrigger", TimesToTrigger, EDIT_LONG);
    AddProperty("TouchActivated", TouchActivated, EDIT_LONG);
}

// Clearing the count gives a trigger that had used up its firings its full number again.
void C3DAITrigger::ResetObject()
{
    C3DTriggerType::ResetObject();
    if (TouchActivated)
        EnableCollision();
    else
        DisableCollision();
    FireCount = 0;
}

void C3DAITrigger::Touched(CGameObject* other)
{
    C3DTriggerType::Touched(other);
    if (TouchActivated)
        CallTrigger(other);
}

// The activator is dropped, so CallTrigger sees null. As long as ActivateBy names an object that
// exists, null does not match it and the trigger refuses; a trigger meant to be set off this way
// needs ActivateBy "none".
void C3DAITrigger::Activate(CGameObject* by)
{
    (void)by;
    CallTrigger(nullptr);
}

void C3DAITrigger::SetTaskState(int32_t state) { TaskState = state; }

CGameObject* C3DAITrigger::GetActivatedObject() { return Pairs.Select(TaskState); }

void C3DAITrigger::CallTrigger(CGameObject* activator)
{
    // If the chain step is not entered, the call ends before anything is checked or counted.
    CChainStep step(ObjectTag);
    if (!step.Entered())
        return;

    // 1. Acceptance.
    bool accepted = false;
    CGameObject* target = nullptr;
    // When ActivateBy names an existing object, that very object must be the activator. When it
    // finds nobody, the trigger accepts only if the field says "none", so a tag whose object is
    // gone blocks it.
    if (CGameObject* by = FindObjectByTag(ActivateBy)) {
        if (by == activator) {
            accepted = true;
            if (activator->IsA("C3DANIMATED") && !SameName(ActivateByAnim, "none"))
                if (C3DAnimated* a = dynamic_cast<C3DAnimated*>(activator))
                    a->SetSequence(ActivateByAnim, 1);
        }
    } else {
        accepted = SameName(ActivateBy, "none");
    }
    // A match by class accepts whatever ActivateBy decided, and makes the activator itself the
    // target, so AITarget is not looked up.
    if (!SameName(IsAName, "none") && activator && activator->IsA(IsAName)) {
        accepted = true;
        target = activator;
    }
    // Refused calls leave before the count, so they use up no firing. With TimesToTrigger 2 the
    // count reaches 1 and 2 and goes on, and at 3 it returns; with -1 nothing is counted.
    if (!accepted)
        return;

    // 2. Count.
    if (TimesToTrigger != -1 && ++FireCount > TimesToTrigger)
        return;

    // 3. Control.
    CTriggerServices& s = TriggerServices();
    // The special value here is "NULL", not "none". The camera loses its target even when no
    // object is being controlled.
    if (SameName(PlayerControlled, "NULL")) {
        if (CGameObject* c = s.ControlledObject()) {
            c->StopMotion();
            if (c->IsA("C3DTOBIN")) {
                if (C3DAnimated* a = dynamic_cast<C3DAnimated*>(c))
                    a->SetSequence("STOP", 1);
                s.StopFootsteps(c);
            }
        }
        s.SetCameraTarget(nullptr);
    }

    // 4 to 7. The target.
    if (!target && !SameName(AITarget, "none"))
        target = FindObjectByTag(AITarget);
    if (target)
        WorkOnTarget(target);

    // 8. Toggle.
    SendNextState(ToggleObject, Toggle);

    // 9. The next link is chosen before the story moves on; the name is kept, not the object.
    char next[kTextFieldSize];
    CGameObject* selected = GetActivatedObject();
    copyName(next, selected ? selected->ObjectTag : NextTrigger);
    UpdateStory();

    // 10. Hand on.
    C3DTriggerType::CallNextTrigger(next);
}

// The class tests are not exclusive, so one target can pass several blocks in turn. Showing,
// hiding or moving it twice does no harm, as each block uses the same values.
void C3DAITrigger::WorkOnTarget(CGameObject* target)
{
    if (target->IsA("C3DSPRITE")) {
        showOrHide(target, AIHideObj, false);
        moveToMarker(target, AINewPos);
    }
    if (target->IsA("C3DANIMATED")) {
        showOrHide(target, AIHideObj, true);
        if (!SameName(AIAnim, "none"))
            if (C3DAnimated* a = dynamic_cast<C3DAnimated*>(target))
                a->SetSequence(AIAnim, 1);
        moveToMarker(target, AINewPos);
    }
    // A class test: the name "C3DAI" is also part of "C3DAITRIGGER".
    if (C3DAI* ai = dynamic_cast<C3DAI*>(target)) {
        showOrHide(target, AIHideObj, true);
        // The state is set on every firing, while speed, patrol and rotation each have a value
        // that leaves them alone.
        ai->SetAIState(AIState);
        if (AISpeed != -1)
            ai->Speed = float(AISpeed);
        if (!SameName(AIPatrol, "none")) {
            copyName(ai->PatrolPoint, AIPatrol);
            // The current point was found under the old name, so it is dropped together with it.
            ai->CurrentPatrolPoint = nullptr;
        }
        // Just the y angle changes. It goes into both the design rotation and the destination, so
        // the two agree; -1 itself cannot be asked for as an angle.
        if (AINewRotY != -1.0f) {
            const OMedia3DVector r = ai->GetRotation();
            ai->SetDesignRotation(r.x, AINewRotY, r.z);
            ai->SetDestination(r.x, AINewRotY, r.z);
        }
        return;
    }
    if (target->IsA("C3DAI"))
        DebugLog("C3DAITrigger %s: target %s is named like an AI but is none; no AI operation", ObjectTag,
                 target->ObjectTag);
    if (target->IsA("C3DSTALAGTITE")) {
        if (CChainDroppable* rock = dynamic_cast<CChainDroppable*>(target))
            rock->Drop();
        else
            DebugLog("C3DAITrigger %s: stalactite %s cannot drop", ObjectTag, target->ObjectTag);
    }
}

// The search does not stop at the first match, and each row is tested when it is reached, after
// the steps of the rows before it. INVISPART at task 162 becomes 168, which its second row,
// waiting for 490, does not accept. Two rows of one name where the first sets what the second
// tests would both run in one firing.
void C3DAITrigger::UpdateStory()
{
    for (const SAIStoryRow& row : kAIStoryTable) {
        if (!SameName(row.Name, ObjectTag) || !rowHolds(row))
            continue;
        for (const SAIStoryStep& step : row.Steps) {
            // Ends a row that lists fewer steps than the array holds; a full row ends with the
            // array.
            if (step.Op == EAIStoryOp::End)
                break;
            runStep(row, step);
        }
    }
}
