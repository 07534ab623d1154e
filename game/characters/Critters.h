// The small creatures that fill the levels as plain AIs: the chick (the AI as it stands), the pod
// that moves as one fixed shape, the kitten with its looping purr, and the bird that is a
// sparrow, a vulture or a bat by the level. Their behaviour comes from the AI states of their
// level records and the AI triggers.
#pragma once
#include <cstdint>

#include "game/characters/AI.h"

inline constexpr int32_t kChickCode = omt_FourCCFrom("3CHI");
inline constexpr int32_t kPodCode = omt_FourCCFrom("3POD");
inline constexpr int32_t kKittyCode = omt_FourCCFrom("3KIT");
inline constexpr int32_t kSparrowCode = omt_FourCCFrom("3SPW");

/// The kitten's loop, an entry of the effects database.
inline constexpr int32_t kKittyLoopSound = 83;
/// From this value of its task on, the kitten is gone.
inline constexpr int32_t kKittyGoneLevel = 10;
/// The pod's shape: shape 6 of "objects.omt".
inline constexpr const char* kPodDatabase = "objects.omt";
inline constexpr int32_t kPodShape = 6;

/// The AI with its defaults: no shape, no sequence. It keeps the AI's type name and code, so
/// a saved level names it '3DAI'.
class C3DChick : public C3DAI {};

class C3DPod : public C3DAI {
public:
    C3DPod();
};

class C3DKitty : public C3DAI {
public:
    C3DKitty();

    void InitObject() override;
    void PostLoad() override;                 ///< hidden from 10 on; else shown, purring
    void CheckLevel(int32_t value) override;  ///< silent from 10 on
    void Pause() override;                    ///< the loop stops, its channel kept
    void Resume() override;                   ///< the loop again, on its own channel
    void Update(float dt) override;           ///< a loop that got no channel is tried again
    void RestoreState() override;             ///< its task's value back through SetTask

    /// Whether its loop plays now.
    bool LoopPlaying() const;

    int32_t LoopChannel = -1;

private:
    void StartLoop();
    void StopLoop();

    uint8_t LoopWanted = 0;  // shown after a load and its task below 10
    uint8_t LoopPaused = 0;
    uint8_t SoundsWereOn = 0;     // object sounds at the last frame
    float LoopRetryClock = 0.0f;  // s since the last try
};

class C3DSparrow : public C3DAI {
public:
    C3DSparrow();

    void InitObject() override;               ///< its looks by the current level
    void CheckLevel(int32_t value) override;  ///< always shown
    void RestoreState() override;             ///< its task's value back through SetTask
};
