// A patrol point: an editor marker that AIs walk to in chains. It names the next point of its
// chain (or "WAIT" or "SCAN") and may hold the AI there for a while with an animation. Inert in
// the game: no physics, no collision, hidden in play.
#pragma once
#include <cstdint>

#include "game/objects/3DSprite.h"

inline constexpr int32_t kPatrolPointCode = omt_FourCCFrom("3PAT");

class C3DPatrolPoint : public C3DSprite {
public:
    C3DPatrolPoint();
    ~C3DPatrolPoint() override;

    void Touched(CGameObject* other) override;

    // ---- properties; the first four are stored with the level and read by nothing
    char CallObjectTag[kTextFieldSize];
    char ActivateAnim[kTextFieldSize];
    char SoundDatabase[kTextFieldSize];
    int32_t SoundIndex = -1;
    char NextPatrolPoint[kTextFieldSize];  // the next point's tag, or "WAIT" or "SCAN"
    char WaitAnim[kTextFieldSize];         // played while an AI waits here
    float WaitTime = 0.0f;                 // s an AI waits here; 0 none
};
