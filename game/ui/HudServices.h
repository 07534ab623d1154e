// What the HUD asks of other modules: the player's score and red cells (the defaults are the
// player's own), and the cut-scene camera's held view (the trigger chain's HoldCutSceneView and
// LastCutSceneView). Tests install their own answers. (Level travel, save slots and
// gadgets go to ThePlayer.)
#pragma once
#include <cstdint>

class CHudServices {
public:
    virtual ~CHudServices() = default;

    virtual void AddScore(int32_t points);
    virtual int32_t Score();
    /// Red energy cells collected in the current bonus level.
    virtual int32_t RedCellCount();
    /// A cut-scene holds its camera view.
    virtual bool HoldCutSceneView();
    /// Puts the camera back to the held view.
    virtual void RestoreCutSceneView();
};

/// The services in use: the defaults unless a test installed others.
CHudServices& HudServices();
/// nullptr restores the defaults. The caller keeps ownership.
void SetHudServices(CHudServices* services);
