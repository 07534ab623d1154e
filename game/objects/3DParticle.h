// Particles: small canvas elements that fly, fall, grow and fade out over their life. They are
// kept on one global list from construction to destruction; the frame steps them and every game
// type start and end resets them.
#pragma once
#include <cstdint>
#include <vector>

#include "toolkit/core/OMedia3DVector.h"
#include "toolkit/scene/OMediaCanvasElement.h"

inline constexpr omt_FourCC kParticleCode = omt_FourCCFrom("PART");

class C3DParticle : public OMediaCanvasElement {
public:
    C3DParticle();
    ~C3DParticle() override;

    /// Every particle unlinked, hidden and set back to the particle drawing settings.
    static void Reset();
    /// Every visible living particle ages by dt, falls, moves, grows and fades; a visible one
    /// whose life is over is hidden.
    static void Update(float dt);
    static const std::vector<C3DParticle*>& List();

    float Life = 0.0f;                        // s left
    OMedia3DVector Velocity{0, 0, 0, 0};      // units/s
    float FallRate = 0.0f;                    // hundreds of units/s^2 taken off the vertical velocity
    float GrowthRate = 0.0f;                  // units/s added to width and height
};
