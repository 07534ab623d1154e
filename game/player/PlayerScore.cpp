/*
 * Keeps the score, energy changes and pop-up timers in globals that are clamped as they are
 * changed; the timers are started here but not counted down.
 */
#include "game/player/PlayerScore.h"

#include <cmath>

#include "game/levels/GameType.h"
#include "game/player/3DPlayer.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerServices.h"

int32_t Score = 0;
int16_t RedCellCount = 0;
int32_t LastGain = 0;
float GainTimer = 0.0f;
float BonusDisplayTimer = 0.0f;

bool InBonusLevel()
{
    if (!CurrentGame)
        return false;
    const int32_t code = CurrentGame->ObjectID;
    // The codes differ only in their last character, so as integers VR01 to VR08 form one unbroken
    // range.
    return code >= int32_t(omt_FourCCFrom("VR01")) && code <= int32_t(omt_FourCCFrom("VR08"));
}

void AddScore(int32_t points)
{
    Score += points;
    if (points > 0) {
        LastGain = points;
        GainTimer = 1.2f;
    }
    if (Score < 0)
        Score = 0;
}

void AddEnergy(float amount)
{
    if (InBonusLevel())
        return;
    // Checked before the change, so the sound marks the step to empty: 5 - 10 plays it, 0 - 10
    // does not.
    if (Energy > 0.0f && Energy + amount <= 0.0f)
        PlayerServices().PlaySound(-1, 80, false);
    Energy += amount;
    if (Energy < 0.0f)
        Energy = 0.0f;
    else if (Energy > 100.0f)
        Energy = 100.0f;
}

// A NaN fails the comparison and gives 0.
float ShownEnergy() { return Energy > 0.0f ? std::fmin(Energy, 100.0f) : 0.0f; }

void StartBonusDisplay()
{
    if (LevelCountdown == -1.0f)
        BonusDisplayTimer = 3.0f;
}
