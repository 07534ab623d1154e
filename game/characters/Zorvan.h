// The alien foot soldiers: a hovering base with a guard, a soldier, a spy wearing a helmet and a
// fleet commander shown in cut-scenes. They patrol with a lookout and attack with a looping
// sound, a thrown baseball stuns them, bumping into the player makes them alert, and after the
// shrink ray they flee with a cry and grow back after the shrink time. Each owns a blob shadow
// (none in the software build) and a shield sprite.
#pragma once
#include <cstdint>
#include <span>

#include "game/characters/Enemy.h"

class C3DShadow;
class C3DZorvanShield;

inline constexpr int32_t kZorvanGuardCode = omt_FourCCFrom("3GUA");
inline constexpr int32_t kZorvanSoldierCode = omt_FourCCFrom("3SOL");
inline constexpr int32_t kZorvanSpyCode = omt_FourCCFrom("3SPY");
inline constexpr int32_t kFleetCommanderCode = omt_FourCCFrom("3FLE");

// Sounds: the ball's knock, the attack loop and the four shrink cries.
inline constexpr int32_t kStunSound = 47;
inline constexpr int32_t kAttackLoopSound = 56;
inline constexpr int32_t kShrinkCrySounds[4] = {243, 244, 245, 246};

inline constexpr int16_t kAlienShadowWidth = 140, kAlienShadowHeight = 50;
inline constexpr int16_t kShrunkShadowWidth = 40, kShrunkShadowHeight = 15;

class C3DZorvan : public C3DEnemy {
public:
    C3DZorvan();
    ~C3DZorvan() override;

    void Touched(CGameObject* other) override;  ///< a ball in flight stuns; the player alerts
    void Attack() override;                     ///< "ATTACK" and the attack loop
    void ShowObject(bool show) override;        ///< with collision, physics, shadow and attachment
    void Update(float dt) override;
    void Pause() override;
    void Resume() override;
    void ForgetObject(CGameObject* gone) override;

    /// The attack loop stops and its channel is forgotten.
    void StopAttackLoop();
    /// Hidden or switched off: no attack loop plays.
    bool Silenced() const;
    /// Back to full size: state, walk, speed, shadow and attachment.
    void GrowBack();

    // ---- fields
    C3DZorvanShield* Shield = nullptr;  // level-bound; the level swap deletes it
    C3DAnimated* Attachment = nullptr;  // carried on the alien (the spy's helmet)
    C3DShadow* Shadow = nullptr;        // level-bound; none in the software build
    int32_t AttackChannel = -1;

protected:
    void UpdateShadow();
};

struct SAlienSequence {
    const char* name;  // "HIWALK"
    const char* file;  // under "ASE\"
};

/// What sets one alien apart.
struct SAlienInfo {
    const char* typeName;  // also its trace, with "()"
    int32_t code;
    std::span<const SAlienSequence> sequences;
    const char* anims[4];  // idle, move, rest, attack
    float radius;
    float groundOffset;
    float mouthPeriod;     // s between mouth flips; 0 none
};

/// The members: the row's sequences, textures and settings.
class C3DZorvanMember : public C3DZorvan {
public:
    explicit C3DZorvanMember(const SAlienInfo& info);
    ~C3DZorvanMember() override;

    void InitObject() override;
    void DatabaseReady() override;  ///< the sequences once, "WALK", radius and ground offset
    void Update(float dt) override; ///< the alien's, then the mouth in cut-scenes

    /// Texture file of slot 0 or 1 on this level (null: none).
    virtual const char* TextureFile(int slot) const = 0;

    const SAlienInfo& Info;
    uint8_t AnimsLoaded = 0;
    int32_t MouthTexture = 0;  // 0 or 1: the talking texture is 1
    float MouthClock = 0.0f;

protected:
    void Construct();
};

class C3DZorvanGuard : public C3DZorvanMember {
public:
    C3DZorvanGuard();
    const char* TextureFile(int slot) const override;
};

class C3DZorvanSoldier : public C3DZorvanMember {
public:
    C3DZorvanSoldier();
    const char* TextureFile(int slot) const override;
};

class C3DZorvanSpy : public C3DZorvanMember {
public:
    C3DZorvanSpy();
    const char* TextureFile(int slot) const override;
};

class C3DFleetCommander : public C3DZorvanMember {
public:
    C3DFleetCommander();
    const char* TextureFile(int slot) const override;
    void SetTaskState(int32_t value) override;  ///< the pickup holder's check, then shown
};

/// The soldier's texture of a slot on a level: the same for both on the bonus levels.
const char* SoldierTextureFile(int32_t levelCode, int slot);
/// The cry of one draw of the shared generator.
int32_t ShrinkCryFor(uint32_t draw);
/// The player's touch: an alien's attack loop stops and is forgotten (nothing for others).
void StopAlienAttackSound(CGameObject* character);

const SAlienInfo& ZorvanGuardInfo();
const SAlienInfo& ZorvanSoldierInfo();
const SAlienInfo& ZorvanSpyInfo();
const SAlienInfo& FleetCommanderInfo();
