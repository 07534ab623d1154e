// The game's viewport: each render first advances the whole game by the time since the last one.
// Its element position and angles are the camera.
#pragma once
#include <cstdint>

#include "toolkit/scene/OMediaViewPort.h"

extern float FrameDelta;  // s, the last frame's interval (0 after a reset)

class CGameViewPort : public OMediaViewPort {
public:
    explicit CGameViewPort(OMediaSupervisor* supervisor);

    void update_logic(float millisecs) override;
    void render_viewport(OMediaRendererInterface* renderer) override;
    /// Seconds since the last non-zero reading; a zero reading keeps the reference.
    virtual float GetElapsedSeconds();
};

/// The game's part of a frame whose FrameDelta is in range, before the sky follows the camera:
/// the world, particles, textures, sounds and every object. Defined in app/GameFrame.cpp, the one
/// place that knows every family.
void AdvanceGameFrame();

/// Restarts the interval so that loading time is never fed to the game.
void ResetFrameTimer();

/// The sky layer's rotation for camera angles (toolkit units): Ry(-ay) Rx(-ax) Rz(-az), row-major.
void BuildSkyMatrix(int ax, int ay, int az, float out[16]);
