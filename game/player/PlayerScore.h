// The score and the energy meter that the whole game feeds, with the last gain the score pop-up
// shows. They live for the whole run.
#pragma once
#include <cstdint>

extern int32_t Score;            ///< never below 0
extern int16_t RedCellCount;     ///< red energy cells collected (bonus levels)
extern int32_t LastGain;         ///< the last positive award
extern float GainTimer;          ///< s the pop-up still shows LastGain
extern float BonusDisplayTimer;  ///< s the bonus display still shows

/// Adds points; a positive award shows for 1.2 s. The score never drops below 0.
void AddScore(int32_t points);
/// Adds energy, kept in 0..100; nothing in the bonus levels. Sound 80 when the meter runs out.
void AddEnergy(float amount);
/// The energy as the meter shows it: within 0..100, and 0 for a value that is not a number, so
/// the whole-number figure can always be taken from it.
float ShownEnergy();
/// The bonus display for 3 s, unless a level countdown runs.
void StartBonusDisplay();
/// True in the bonus levels VR01..VR08.
bool InBonusLevel();
