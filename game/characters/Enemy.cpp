/*
 * Applies shrink, flee and animation changes to characters that callers hold as plain game
 * objects. Each helper casts first, and a failed cast ends in no change, false or -1.
 */
#include "game/characters/Enemy.h"

#include "game/core/DebugLog.h"

C3DEnemy::C3DEnemy()
{
    SetTypeName("C3DENEMY");
    Shrunk = 0;
}

C3DEnemy::~C3DEnemy() = default;

namespace {
// A dynamic_cast of null yields null, so a null object is treated like one that is no AI.
C3DAI* asAI(CGameObject* object) { return dynamic_cast<C3DAI*>(object); }
}  // namespace

bool IsShrinkableEnemy(CGameObject* object) { return dynamic_cast<C3DEnemy*>(object) != nullptr; }

// Accepts any C3DAI, so a caller that wants enemies alone has to ask IsShrinkableEnemy first.
void ShrinkCharacter(CGameObject* character)
{
    C3DAI* ai = asAI(character);
    if (!ai)
        return;
    ai->SetSequence("SHRINK", 0);
    ai->SetAIState(AI_FLEE);
    ai->ShrinkTimer = kShrinkSeconds;
    ai->Shrunk = 1;
}

void SetCharacterFleeFactor(CGameObject* character, float factor)
{
    if (C3DAI* ai = asAI(character))
        ai->FleeFactor = factor;
}

void SetCharacterRunAnimation(CGameObject* character, const char* name)
{
    C3DAI* ai = asAI(character);
    if (!ai || !name)
        return;
    ai->SetAnimName(kMoveAnimSlot, name);
    ai->SetSequence(name, 1);
}

bool IsCharacterShrunk(CGameObject* character)
{
    const C3DAI* ai = asAI(character);
    return ai && ai->Shrunk;
}

int32_t CharacterState(CGameObject* character)
{
    const C3DAI* ai = asAI(character);
    return ai ? ai->CurrentState : -1;
}

void FleeCharacter(CGameObject* character, float distance, float seconds)
{
    C3DAI* ai = asAI(character);
    if (!ai)
        return;
    ai->SetAIState(AI_FLEE);
    ai->FleeDistance = distance;
    ai->FleeTimer = seconds;
}
