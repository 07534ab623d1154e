// Falling leaves: a flutter of five pictures that sinks at 150 units a second for 7 s when Tobin
// or a thrown ball touches it, or by itself after a random 0 to 30 s, then is back in place.
#pragma once
#include <cstdint>

#include "game/objects/3DSpriteObject.h"
#include "toolkit/assets/OMediaCanvas.h"

inline constexpr int32_t kLeavesCode = omt_FourCCFrom("3LEA");
inline constexpr int kLeavesFrames = 5;

class C3DLeaves : public C3DSpriteObject {
public:
    C3DLeaves();
    ~C3DLeaves() override;

    /// Tobin or a thrown ball (not the baseball pickup) starts the fall with sound 177; a touch
    /// while falling changes nothing.
    void Touched(CGameObject* other) override;
    void Update(float dt) override;
    void PostLoad() override;  ///< frame 0's picture

    int32_t Frame = 0;
    float FrameTimer = 0.0f;  // s
    uint8_t Blowing = 0;
    uint8_t Landed = 0;
    int32_t SoundChannel = -1;
    float FallTimer = 0.0f;      // s left of the fall
    float IdleCountdown = 0.0f;  // s until it falls by itself
    omt_Ref<OMediaCanvas> Frames[kLeavesFrames];

private:
    void LoadFrames();
    void ShowFrame(int frame);
    void StartFall();
};
