// The enemies the shrink ray can hit ("C3DENEMY"), and the operations the player's shrink ray and
// touch reactions use on characters. Those are plain functions on any object: one that is no AI
// (or no enemy, where it matters) is left alone.
#pragma once
#include <cstdint>

#include "game/characters/PickupHolderAI.h"

class C3DEnemy : public C3DPickupHolderAI {
public:
    C3DEnemy();
    ~C3DEnemy() override;
};

/// Seconds an enemy stays shrunk (only the aliens grow back).
inline constexpr float kShrinkSeconds = 30.0f;

/// Whether the shrink ray can hit the object: it is an enemy.
bool IsShrinkableEnemy(CGameObject* object);
/// The shrink ray's hit: sequence "SHRINK" once, flee state, 30 s shrunk.
void ShrinkCharacter(CGameObject* character);
void SetCharacterFleeFactor(CGameObject* character, float factor);
/// The run animation slot and the sequence now playing.
void SetCharacterRunAnimation(CGameObject* character, const char* name);
bool IsCharacterShrunk(CGameObject* character);
/// The AI state; -1 for an object that is no AI.
int32_t CharacterState(CGameObject* character);
/// The character runs from its target: flee state, distance and time.
void FleeCharacter(CGameObject* character, float distance, float seconds);
