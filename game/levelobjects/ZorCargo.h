// The alien cargo container: an AI flyer that patrols once a trigger sets it going, speeds up
// when the rocket ship comes near, and after 25 s of patrol lays mines behind it from a pool of
// thirty, reused in order.
#pragma once
#include <cstdint>

#include "game/characters/AI.h"

class C3DMine;

inline constexpr int32_t kZorCargoCode = omt_FourCCFrom("3ZCA");
inline constexpr int kCargoMines = 30;
inline constexpr float kCargoPatrolBeforeMines = 25.0f;  // s
inline constexpr float kCargoChaseRange = 7000.0f;
inline constexpr float kCargoChaseSpeed = 1400.0f;
inline constexpr int32_t kCargoShowScene = 490;  // "SCENE" from which it shows in 'LEV5'

class C3DZorCargo : public C3DAI {
public:
    C3DZorCargo();
    ~C3DZorCargo() override;

    void ResetObject() override;  ///< the AI's; timers and the mine index 0
    void Update(float dt) override;
    void UpdateRotationToDestination(float dt) override { C3DAI::UpdateRotationToDestination(dt); }
    /// The level check, then shown, except in 'LEV5' before "SCENE" reaches 490.
    void SetTaskState(int32_t value) override;
    void RestoreState() override;  ///< its task set again to its own value
    void ForgetObject(CGameObject* gone) override;

    /// Whether the container of this level lays mines.
    static bool LevelHasMines(int32_t levelCode);
    /// The next slot's mine, live at the container; an empty slot does nothing.
    void DropMine();

    C3DMine* Mines[kCargoMines] = {};
    int32_t MineIndex = 0;
    float PatrolTimer = 0.0f;  // s
    float DropTimer = 0.0f;    // s
};
