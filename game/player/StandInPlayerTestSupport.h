// Test helper: a player interface whose every answer to the world is to do nothing, for tests
// that need something to be the player and no more.
#pragma once
#include <cstdint>

#include "game/player/PlayerInterface.h"

namespace player_test {

class CQuietPlayer : public CPlayerInterface {
public:
    void UpdateControls(float) override {}
    bool IsHurt() const override { return false; }
    void Splash() override {}
    void SmallHit() override {}
    void Hurt(float, float, float) override {}
    void EnterWater() override {}
    void LeaveWater() override {}
    void KnockBack(const OMedia3DVector&) override {}
    void SetFootstepSound(int32_t) override {}
};

}  // namespace player_test
