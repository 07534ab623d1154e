// The jetpack flame as the player sees it: the burn time it owns and its link to the world. The
// flame object (its model, its drain of the burn time) implements this; until it exists the
// player keeps a plain one whose burn time only the player changes.
#pragma once

class CJetpackFlame {
public:
    virtual ~CJetpackFlame() = default;
    /// Physics again after a level change: the flame is put back into the world.
    virtual void Relink() {}

    float BurnTime = 0.0f;  // s of burn left
};
