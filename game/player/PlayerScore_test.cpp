/*
 * Checks the score and energy rules with tables of a start value, a change and the expected
 * result. Each row writes the globals, makes one call and compares, so rows do not depend on one
 * another. The fake services record the sounds, and a game object with a chosen code decides
 * whether the call happens in a bonus level.
 */
#include "game/player/PlayerScore.h"

#include <gtest/gtest.h>

#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DPlayer.h"
#include "game/player/3DTobin.h"
#include "game/player/FakePlayerServices.h"

namespace {
// First character in the highest byte, so "VR03" is 0x56523033 and the codes sort like their text.
int32_t Code(const char* c)
{
    return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
                   uint32_t(uint8_t(c[3])));
}

class PlayerScoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Score = 0;
        LastGain = 0;
        GainTimer = 0;
        Energy = 50;
        // -1 means that no level countdown runs, which is what lets the bonus display start.
        LevelCountdown = -1;
        BonusDisplayTimer = 0;
    }
    void TearDown() override
    {
        // Cleared first, so it does not point at a game object while the objects are being taken
        // down.
        CurrentGame = nullptr;
        UnInitObjects();
    }
    // Makes a new game object on each call, so every energy row runs under its own level code.
    void InLevel(const char* code)
    {
        auto* game = new CGameType;
        game->SetTypeCode(Code(code));
        CurrentGame = game;
    }
    CFakePlayerServices services;
};

TEST_F(PlayerScoreTest, addScoreTable)
{
    struct Case {
        int32_t start, points, score, lastGain;
        float timer;
    };
    const Case cases[] = {
        {20, -50, 0, 0, 0},     // never below 0, no pop-up
        {0, 25, 25, 25, 1.2f},  // shows the award
        {100, -10, 90, 0, 0},
        {5, 0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        Score = c.start;
        // Reset in each row, so a 0 afterwards shows that a loss or a zero award left the pop-up
        // alone.
        LastGain = 0;
        GainTimer = 0;
        AddScore(c.points);
        EXPECT_EQ(Score, c.score);
        EXPECT_EQ(LastGain, c.lastGain);
        EXPECT_FLOAT_EQ(GainTimer, c.timer);
    }
}

TEST_F(PlayerScoreTest, addEnergyTable)
{
    struct Case {
        const char* level;
        float start, amount, energy;
        size_t sounds;  // of sound 80
    };
    // VR01 and VR08 are the two ends of the bonus range and VR03 lies inside it, so an off-by-one
    // at either end would show.
    const Case cases[] = {
        {"LEV1", 5, -10, 0, 1},   // runs out: the sound once
        {"LEV1", 0, -10, 0, 0},   // already empty: no sound
        {"LEV1", 10, -10, 0, 1},  // exactly to 0
        {"LEV1", 90, 30, 100, 0},
        {"LEV1", 40, 5, 45, 0},
        {"VR03", 40, -30, 40, 0},  // the bonus levels leave it alone
        {"VR08", 40, 30, 40, 0},
        {"VR01", 5, -10, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.start << " " << c.amount);
        InLevel(c.level);
        // Emptied per row, so the size below counts this row's sounds alone.
        services.sounds.clear();
        Energy = c.start;
        AddEnergy(c.amount);
        EXPECT_FLOAT_EQ(Energy, c.energy);
        EXPECT_EQ(services.sounds.size(), c.sounds);
        // Rows that expect no sound have no first entry to look at.
        if (c.sounds) {
            EXPECT_EQ(services.sounds[0].id, 80);
        }
    }
}

TEST_F(PlayerScoreTest, theBonusDisplayWaitsForNoCountdown)
{
    StartBonusDisplay();
    EXPECT_FLOAT_EQ(BonusDisplayTimer, 3.0f);
    BonusDisplayTimer = 0;
    // Any value other than -1 counts as a running countdown, and the display time must then stay
    // at 0.
    LevelCountdown = 900;
    StartBonusDisplay();
    EXPECT_FLOAT_EQ(BonusDisplayTimer, 0.0f);
}
}  // namespace
