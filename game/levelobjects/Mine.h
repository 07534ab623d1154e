// The mine: blinks between its first and last frame until something explodes it, then plays nine
// frames of its blast, half transparent from the second, and is gone. The alien cargo drops
// (and reuses) mines; one placed in a level only blinks.
#pragma once
#include <cstdint>

#include "game/objects/3DSpriteObject.h"
#include "toolkit/assets/OMediaCanvas.h"

inline constexpr int32_t kMineCode = omt_FourCCFrom("3MIN");
inline constexpr int kMineFrames = 10;
inline constexpr int32_t kMineFirstImage = 88;  // of "sprites.omt"
inline constexpr float kMineBlinkTime = 0.8f;   // s
inline constexpr float kMineBlastStep = 0.08f;  // s

enum EMineState : int32_t { kMineIdle = 0, kMineLit = 1, kMineExploding = 2, kMineGone = 3 };

class C3DMine : public C3DSpriteObject {
public:
    C3DMine();
    ~C3DMine() override;

    void PostLoad() override;  ///< the sprite's image, then the ten frames
    void Update(float dt) override;
    /// A placed mine shows in the editor as every sprite does; a craft's mine not laid yet (waiting
    /// at the origin) stays out of the designer's way.
    void EditorUpdate(float dt) override;

    /// Starts the blast; only an idle or lit mine explodes.
    void Explode();
    /// Live again, as its owner drops it: idle, frame 0 shown, opaque, timers and index 0.
    void MakeLive();

    omt_Ref<OMediaCanvas> Frames[kMineFrames];
    int32_t FrameIndex = 0;
    float BlinkTimer = 0.0f;  // s
    int32_t State = kMineIdle;
    bool WaitingInPool = false;  // made by a cargo craft and not dropped yet

private:
    void ShowFrame(int32_t frame);
};
