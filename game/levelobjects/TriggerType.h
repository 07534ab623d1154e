// The chainable trigger base: every object that a trigger chain can start or that starts one
// (AI triggers, cut-scene cameras, music triggers, pickups) derives from C3DTriggerType. A chain
// hands a name to CallNextTrigger, which finds the object of that name and starts it in the way
// its kind needs; "DEFAULT" ends a chain and hands control, sound and music back to the player.
// The chain's globals live here too (KeyLatch is the HUD's own, shared).
#pragma once
#include <cstdint>

#include "game/objects/3DSprite.h"
#include "game/ui/HudFunctions.h"  // KeyLatch

inline constexpr const char* kSoundEffectsDatabase = "SoundEffects.omt";
inline constexpr const char* kPlayerTag = "TOB1";
/// Chains come from level data and may loop; deeper calls than this stop with a trace.
inline constexpr int kChainDepthLimit = 64;
/// The camera catch-up of "DEFAULT": the camera jumps only when farther than this.
inline constexpr float kCatchUpDistance = 1000.0f;

/// The player skipped a cut-scene: later cut-scenes of the chain end at once and music triggers
/// do nothing, until "DEFAULT" (or the next level load) clears it.
extern uint8_t SkipChainFlag;
/// The level's effects database is open; cut-scenes clear it while their voice database is in.
/// It is the very byte of the sound wrappers' ObjectSoundsOn: one gate, so no object sound plays
/// from a voice database and both open again together.
extern uint8_t& SoundEffectsLoaded;
/// A chain ended in a fading level exit: the HUD fade keeps the camera at LastCutSceneView.
extern uint8_t HoldCutSceneView;

/// The last view a cut-scene camera set: the eye (x, y, z, w) and two camera angles (toolkit units).
struct SCutSceneView {
    float X = 0, Y = 0, Z = 0, W = 1;
    float AngleX = 0, AngleY = 0;
};
extern SCutSceneView LastCutSceneView;

/// Opens "SoundEffects.omt" as the active sound database; the gate opens when it opens.
/// A failed open leaves the gate as it was. True when it opened.
bool ReopenSoundEffects();

/// The state selection shared by trigger volumes and AI triggers: five pairs ActivateStateN
/// (defaults 0, -1, -1, -1, -1) and ActivateObjectN ("none").
struct SActivatePairs {
    static constexpr int kCount = 5;
    int32_t State[kCount] = {0, -1, -1, -1, -1};
    char Object[kCount][kTextFieldSize];

    SActivatePairs();
    /// Registers the pairs as State0, Object0, State1, Object1, ...
    void Register(CGameObject& owner);
    /// The first named, existing object whose state is not -1 and equals `taskState`; null when none.
    CGameObject* Select(int32_t taskState) const;
};

/// NextState (value) on the object of that name when it is a task object; "none" or a missing
/// name does nothing.
void SendNextState(const char* name, int32_t value);
/// Names compare without regard to case; null counts as "".
bool SameName(const char* a, const char* b);

/// One level of chain recursion while it lives. Level data can make chains loop (trigger to
/// trigger, a door and an AI trigger naming each other): past kChainDepthLimit levels the step is
/// refused with a trace naming `what`, and the caller stops.
class CChainStep {
public:
    explicit CChainStep(const char* what);
    ~CChainStep();
    CChainStep(const CChainStep&) = delete;
    CChainStep& operator=(const CChainStep&) = delete;
    bool Entered() const { return mEntered; }

private:
    bool mEntered;
};

/// A vehicle that "DEFAULT" may hand control to in scooter mode: only while someone rides it.
/// The scooter's class implements it; an object without it counts as riderless.
class CChainRideable {
public:
    virtual ~CChainRideable() = default;
    virtual bool HasRider() const = 0;
};

class C3DTriggerType : public C3DSprite {
public:
    C3DTriggerType();
    ~C3DTriggerType() override;

    // ---- the trigger family's operations, in order
    /// Starts the object of that name as the next link of a chain, this trigger being the caller;
    /// true when the link carried the chain on (see the free CallNextTrigger).
    virtual bool CallNextTrigger(const char* name);
    /// What a chain calls on a music trigger (found as "C3DMUSICTRIGGER"); the music trigger overrides it.
    virtual void StartMusic() {}
    /// What a chain calls on a cut-scene camera (found as "C3DCUTSCENECAMERA"); the camera overrides it.
    virtual void StartCutScene() {}

    // ---- game-object operations
    /// The sprite's, then "Toggle", "ToggleObject", "NextTrigger", "FadeType", "FadeTime".
    void InitObject() override;
    /// Page Down on the editor's selected trigger moves the editor camera to its NextTrigger.
    void EditorUpdate(float dt) override;

    // ---- fields (properties)
    int32_t Toggle = -1;                 // NextState value for ToggleObject
    char ToggleObject[kTextFieldSize];   // "none"
    char NextTrigger[kTextFieldSize];    // "none"
    int32_t FadeType = -1;               // stored only; a level exit's own decides its fade
    float FadeTime = 1.0f;               // stored only
};

/// The chain step itself: `caller` is the trigger handing on (null on behalf of no object); it is
/// passed on as the activator of AI triggers and multi-shot cut-scenes. True when the link carried
/// the chain on: "DEFAULT" ran, a scene now plays, a level exit took the player on, or a later
/// link ended the chain. False for "none", a name nobody carries, a kind no chain starts, a music
/// trigger, an AI trigger that refused or handed on to nothing, a scene that did not start.
bool CallNextTrigger(C3DTriggerType* caller, const char* name);
/// The end of a chain that no link carried on, as "DEFAULT" ends one: with nobody in control it is
/// "DEFAULT" itself (even past the depth guard); otherwise whoever has control keeps it, the
/// level's effects, song and music volume come back, nobody stays frozen, the skip is cleared and
/// the keys still held are latched.
void EndChain();
/// The player's level song again when no song plays, and the saved music volume.
void RestoreChainMusic();
/// How deep the chain runs now (0 outside any chain).
int ChainDepth();
