// The level exit: an invisible object that sends the player to another level file at a named
// start point when he touches it, optionally only once a story task has reached a value and
// optionally behind a screen fade. "RETURN" leads back where the player came from. Four exits
// also move the story on. A trigger chain can fire an exit without a touch.
#pragma once
#include <cstdint>

#include "game/objects/3DSprite.h"

inline constexpr int32_t kLoadLevelCode = omt_FourCCFrom("LOAD");
inline constexpr int kExitNameSize = 80;

/// The HUD fade an exit's FadeType stands for: -1 none, 0 and 2 as they are; any other value from
/// level data is taken as 0 (with a trace), so no exit leaves the load cancelled on a black screen.
int32_t ExitFadeState(int32_t fadeType, const char* exitTag);

class C3DLoadLevel : public C3DSprite {
public:
    C3DLoadLevel();
    ~C3DLoadLevel() override;

    // ---- the exit's operations, after the sprite's
    /// The story hooks, then the shell's load of LevelName (no player, sound or fade).
    virtual void LoadLevel();
    virtual void ApplyStoryHooks();
    /// Stops all sounds, gives the toucher its start point, the story hooks, the shell's load,
    /// the controlled player's menu action and footstep stop, then the exit's sound.
    virtual void LoadLevelFor(CGameObject* toucher, const char* file, const char* startPoint);
    /// The exit as the last link of a trigger chain: control to the player, then the exit's own
    /// rules ("RETURN", "none", the fade types). False when it could not take the player on.
    virtual bool LoadFromChain();

    // ---- game-object operations
    void InitObject() override;
    void Touched(CGameObject* toucher) override;
    void PostLoad() override;

    // ---- fields (properties, in registration order)
    char LevelName[kExitNameSize];     // "none"; "RETURN": back where the player came from
    char StartPoint[kExitNameSize];    // "none"
    char RequiredTask[kExitNameSize];  // "none": no gate
    int32_t RequiredLevel = 0;
    int32_t ExactLevel = -1;
    // "Radius" is the design radius itself
    int32_t SoundIndex = -1;
    int32_t FadeType = 0;
    float FadeTime = 1.0f;

private:
    /// The task gate; true when the exit may fire.
    bool GateOpen() const;
    /// The return branch of a touch (and of a chain link naming "RETURN").
    void ReturnTravel(CGameObject* player);
    void PlayExitSound();
};
