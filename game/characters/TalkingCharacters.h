// The ten story characters: talking characters that differ only in their assets, a few movement
// settings, the story windows in which each is shown and the story steps of their talks. The
// differences are data (one row per class); the few behaviours of one class alone are its own
// overrides. Emil also races the player on his skateboard.
#pragma once
#include <climits>
#include <cstdint>
#include <span>

#include "game/characters/Friend.h"

class C3DSkateBoard;

inline constexpr int32_t kAnyScene = INT32_MIN;  ///< a story step or window that matches every value
inline constexpr int32_t kSceneOrMore = INT32_MAX;

struct SCharacterSequence {
    const char* name;  // "HIWALK"
    const char* file;  // under "ASE\"
};

/// Shown on `level` while from <= SCENE <= to.
struct SShowWindow {
    int32_t level;
    int32_t from, to;
};

enum class ETalkAction : uint8_t {
    None,
    Scene,        ///< SCENE := a
    Item,         ///< HUD item (a, b) to state c
    Greyed,       ///< HUD item (a, b) greyed
    Collect,      ///< one more pickup of kind a
    TakePickup,   ///< one pickup of kind a taken away when there is one; item (b, c) to 0 when none is left
    Retry,        ///< one more retry of the race
    Range,        ///< VisibleRange := a
    UnlessLevel,  ///< the rest of the step is skipped on level a
};

struct STalkAction {
    ETalkAction kind = ETalkAction::None;
    int32_t a = 0, b = 0, c = 0;
};

/// What a talk does at one SCENE value (kAnyScene: at every value), in order.
struct STalkStep {
    int32_t scene;
    STalkAction actions[4];
};

enum class EElsewhere : uint8_t { Shown, Unchanged };

/// One class of the family.
struct SCharacterInfo {
    const char* className;
    const char* typeName;
    int32_t code;
    float speed;
    float visibleRange;
    int32_t state;
    float followZ;
    const char* moveAnim;
    const char* idleAnim;
    const char* restAnim;
    const char* attackAnim;  // null keeps the AI's own
    float radius;
    float groundOffset;
    std::span<const SCharacterSequence> sequences;
    const char* texture;  // under "png\"
    std::span<const SShowWindow> windows;
    EElsewhere elsewhere;
    std::span<const STalkStep> steps;
    bool loadsInInitObject;  // every InitObject loads the sequences again
    bool stopBeforeTexture;  // "STOP" starts before the texture is applied
};

enum class ECharacter : uint8_t { Dusty, Arvo, Greta, Verl, Olaf, Mira, Nessa, Emil, Brask, MegaBaron, Count };

const SCharacterInfo& CharacterInfo(ECharacter which);
/// The row of a type code; null for another code.
const SCharacterInfo* FindCharacterInfo(int32_t code);
/// 1 shown, 0 hidden, -1 left as the animated base's level rule made it.
int CharacterVisibility(const SCharacterInfo& info, int32_t level, int32_t scene);

/// The family's behaviour, driven by its row. It has no type name of its own.
class C3DTalkingCharacter : public C3DFriend {
public:
    explicit C3DTalkingCharacter(const SCharacterInfo& info);
    ~C3DTalkingCharacter() override;

    /// The sequences, the texture and the first animation, once per object.
    virtual void LoadAnims();
    /// The extra actions of the visibility step.
    virtual void VisibilityExtras(int32_t level, int32_t scene) { (void)level, (void)scene; }
    /// The story steps of the SCENE value at the talk.
    void RunStorySteps(int32_t scene);
    virtual void OnRetry() {}

    void DatabaseReady() override;
    void InitObject() override;
    void SetTaskState(int32_t value) override;
    void RestoreState() override;
    void OnTalked() override;

    const SCharacterInfo& Info;
    uint8_t AnimsLoaded = 0;

protected:
    /// Type name, trace, InitObject, type code, the row's settings, InitPhysics, animation names.
    void Construct();
    void LoadSequences();
    /// The run-time and element position back to the design position.
    void BackToDesignPosition();
};

class C3DDusty : public C3DTalkingCharacter {
public:
    C3DDusty();
    void UnInitObject() override;
};

class C3DArvo : public C3DTalkingCharacter {
public:
    C3DArvo();
    void UnInitObject() override;
    void VisibilityExtras(int32_t level, int32_t scene) override;
    void RestoreState() override;
};

class C3DGreta : public C3DTalkingCharacter {
public:
    C3DGreta();
    void EndTalk() override;
};

class C3DVerl : public C3DTalkingCharacter {
public:
    C3DVerl();
};

class C3DOlaf : public C3DTalkingCharacter {
public:
    C3DOlaf();
};

class C3DMira : public C3DTalkingCharacter {
public:
    C3DMira();
    void OnTalked() override;  ///< only while her design physics-active flag is set
    void ResetObject() override;
};

class C3DNessa : public C3DTalkingCharacter {
public:
    C3DNessa();
    void VisibilityExtras(int32_t level, int32_t scene) override;
    void EndTalk() override;
    void ResetObject() override;
};

class C3DEmil : public C3DTalkingCharacter {
public:
    C3DEmil();
    ~C3DEmil() override;  ///< his skateboard goes with him
    void OnRetry() override { ++RetryCount; }
    void EndTalk() override;
    void RestoreState() override;
    void Update(float dt) override;
    void ForgetObject(CGameObject* gone) override;

    C3DSkateBoard* Skateboard = nullptr;
    float SkateTime = 0.0f;
    int32_t RetryCount = 0;
};

class C3DBrask : public C3DTalkingCharacter {
public:
    C3DBrask();
    void ResetObject() override;
    void InitPhysics() override;  ///< once
};

class C3DMegaBaron : public C3DTalkingCharacter {
public:
    C3DMegaBaron();
};
