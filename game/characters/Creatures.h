// The shrinkable creatures: the hoskel fish, the dinosaur and the girl-eating plant, which the
// controlled object collects while they are shrunk (50 points and an inventory item, and they
// stay away on every later load); Ludovic, who brings his clones at the story's scene 90; and the
// mutant fish that swims at a fixed height.
#pragma once
#include <cstdint>
#include <span>

#include "game/characters/Enemy.h"

inline constexpr int32_t kHoskelFishCode = omt_FourCCFrom("3FIS");
inline constexpr int32_t kDinoCode = omt_FourCCFrom("3DIN");
inline constexpr int32_t kGirlEatingPlantCode = omt_FourCCFrom("3GIR");
inline constexpr int32_t kLudovicCode = omt_FourCCFrom("3LUD");
inline constexpr int32_t kMutantFishCode = omt_FourCCFrom("3MUT");

/// Points for collecting a shrunk creature.
inline constexpr int32_t kCreaturePoints = 50;

struct SCreatureSequence {
    const char* name;  // "HIWALK"
    const char* file;  // under "ASE\"
};

/// What sets one creature apart: names, sequences and settings.
struct SCreatureInfo {
    const char* typeName;
    const char* trace;
    int32_t code;
    std::span<const SCreatureSequence> sequences;
    const char* texture;
    const char* firstSequence;
    const char* anims[4];  // idle, move, rest, attack
    bool carriesPickup;
    int32_t pickupItem;    // PIC_NUMBER
    bool loadsInInitObject;
    float radius;          // design radius set with the sequences; 0 keeps the AI's
    float groundOffset;    // set with the sequences; below 0 keeps the AI's
};

/// The base of the creatures: the settings of its row, its sequences loaded once.
class C3DCreature : public C3DEnemy {
public:
    explicit C3DCreature(const SCreatureInfo& info);
    ~C3DCreature() override;

    void InitObject() override;
    void DatabaseReady() override;  ///< the sequences, once (unless loaded in InitObject)

    const SCreatureInfo& Info;
    uint8_t AnimsLoaded = 0;

protected:
    /// Type name, trace, InitObject, type code and the animation slots; the caller adds its own
    /// settings, then InitPhysics.
    void Construct();
    void LoadSequences();
    /// The controlled object's touch of a shrunk creature that is not taken yet.
    bool MayCollect(CGameObject* other) const;
};

class C3DHoskelFish : public C3DCreature {
public:
    C3DHoskelFish();
    void Touched(CGameObject* other) override;  ///< collected while shrunk
};

class C3DDino : public C3DCreature {
public:
    C3DDino();
    void Touched(CGameObject* other) override;  ///< collected while shrunk, item 14 always
};

class C3DGirlEatingPlant : public C3DCreature {
public:
    C3DGirlEatingPlant();
    void Touched(CGameObject* other) override;  ///< collected while shrunk
};

class C3DLudovic : public C3DCreature {
public:
    C3DLudovic();
    void PostLoad() override;                  ///< hidden: scripts show him
    void SetTaskState(int32_t value) override; ///< at SCENE 90 his clones wait
    void EndTalk() override;                   ///< at SCENE 90 his clones attack
    void RestoreState() override;              ///< its task's value back through SetTask
};

class C3DMutantFish : public C3DCreature {
public:
    C3DMutantFish();
    void Update(float dt) override;  ///< the AI's, at its design height
};

/// The rows, for the tests and the demo data.
const SCreatureInfo& HoskelFishInfo();
const SCreatureInfo& DinoInfo();
const SCreatureInfo& GirlEatingPlantInfo();
const SCreatureInfo& LudovicInfo();
const SCreatureInfo& MutantFishInfo();
