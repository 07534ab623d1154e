// The player's gadget models: the jetpack flame under him, the grappling hook's rope, the shrink
// ray's beam and the arrow that points to the nearest pickup. Each is made once with the player,
// hidden, never saved in a level and never level-bound; the player moves, shows and hides them.
#pragma once
#include <cstdint>
#include <vector>

#include "game/objects/3DAnimated.h"
#include "game/player/JetpackFlame.h"

class C3DPlayer;

inline constexpr int32_t kJetpackFireCode = omt_FourCCFrom("3JFI");
inline constexpr int32_t kGraplingHookCode = omt_FourCCFrom("3GRA");
inline constexpr int32_t kShrinkRayCode = omt_FourCCFrom("3SHR");
inline constexpr int32_t kPointCursorCode = omt_FourCCFrom("3PCU");

/// The flame: it burns while BurnTime lasts, costing 0.5 energy a second, and follows its owner.
class C3DJetpackFire : public C3DAnimated, public CJetpackFlame {
public:
    explicit C3DJetpackFire(C3DPlayer* owner = nullptr);
    ~C3DJetpackFire() override;

    void Relink() override { InitPhysics(); }
    void InitObject() override;
    void Update(float dt) override;

    C3DPlayer* Owner = nullptr;
};

/// The rope, drawn stretched along its length by a factor the player sets.
class C3DGraplingHook : public C3DAnimated {
public:
    C3DGraplingHook();
    void InitObject() override;
    /// The rope model's length factor (its model is 600 long).
    void SetLengthScale(float z) { LengthScale = z; }
    const std::vector<OMedia3DVector>* get_draw_vertices() override;

    float LengthScale = 1.0f;

private:
    std::vector<OMedia3DVector> mStretched;  // reused each pass
};

/// The beam: three additive textures that take turns every 0.1 s.
class C3DShrinkRay : public C3DAnimated {
public:
    C3DShrinkRay();
    ~C3DShrinkRay() override;
    /// The first run registers and loads; later runs only put back the blend, colour, fade and
    /// texture (the beam runs it again at its first update).
    void InitObject() override;
    void Update(float dt) override;

    int16_t TextureIndex = 0;
    float Clock = 0.0f;
    uint8_t Initialised = 0;

private:
    uint8_t mLoaded = 0;
};

/// The arrow over the nearest pickup.
class C3DPointCursor : public C3DAnimated {
public:
    C3DPointCursor();
    void InitObject() override;
};
