// A sound placed in a level: a one-shot that plays when the controlled object walks into it (a
// limited number of times when asked), or an ambient loop that plays at its place while the
// level's effects are loaded and starts again after a cut-scene has swapped them out.
#pragma once
#include <cstdint>

#include "game/objects/3DSpriteObject.h"

inline constexpr int32_t kSoundEffectCode = omt_FourCCFrom("3SOU");

class C3DSoundEffect : public C3DSpriteObject {
public:
    C3DSoundEffect();
    ~C3DSoundEffect() override;

    /// The sprite's, then "SoundIndex", "TimesToTrigger", "Radius", "IsAmbient", "RequiredLevel".
    void InitObject() override;
    /// A one-shot emitter counts every contact of the controlled object and plays while the
    /// count allows it and its task value has reached RequiredLevel.
    void Touched(CGameObject* other) override;
    /// An ambient emitter starts its loop while the effects are loaded and stops it (forgetting
    /// the channel) while they are not.
    void Update(float dt) override;

    // ---- properties (design values, edited and stored in level files)
    int32_t SoundIndex = -1;      // in the active sound database; -1 silent
    int32_t TimesToTrigger = -1;  // plays of the one-shot; -1 without limit
    int32_t IsAmbient = 0;        // non-zero: a positional loop
    int32_t RequiredLevel = 0;    // the task value from which it plays

    // ---- run time
    int32_t PlayCount = 0;
    int32_t AmbientChannel = -1;

private:
    bool TaskReached() const;
};
