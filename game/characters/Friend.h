// The base of the characters the player talks to: an AI that walks its patrol, turns to the
// player when it sees him and, facing him while the story is at a value it has a line for,
// talks: points, its class's story step, the line's trigger object started, and it stands
// talking until the scene's end releases it. Up to five (story value, trigger) pairs per object.
// It keeps a blob shadow under itself and a touch by the player pins it.
#pragma once
#include <cstdint>

#include "game/characters/AI.h"

class C3DShadow;

inline constexpr int kTalkPairs = 5;
inline constexpr int32_t kTalkNever = -1;   // the pair is off
inline constexpr int32_t kTalkAlways = -2;  // the pair talks at any story value

class C3DFriend : public C3DAI {
public:
    C3DFriend();
    ~C3DFriend() override;

    // ---- the talking character's operations, in order
    /// The trigger of the first pair that names an existing object and matches the task state.
    virtual CGameObject* GetActivatedObject();
    virtual void OnTalked();  ///< 100 points and a stop; classes add their story step
    virtual void TalkHook(int32_t value) { (void)value; }

    // ---- AI operations
    void FacingTarget() override;
    void EndTalk() override;  ///< back to patrolling
    void ForgetObject(CGameObject* gone) override;

    // ---- game-object operations
    void InitObject() override;
    void ResetObject() override;
    void Update(float dt) override;

    /// The shadow follows the ground under the character while it is physics-active.
    void UpdateShadow();

    // ---- properties
    int32_t TalkState[kTalkPairs] = {0, kTalkNever, kTalkNever, kTalkNever, kTalkNever};
    char TalkTrigger[kTalkPairs][kTextFieldSize];

    // ---- run time
    int16_t TalkCount = 0;
    float TalkTime = 100.0f;        // s since the last talk
    C3DShadow* Shadow = nullptr;    // level-bound; the level swap deletes it
};
