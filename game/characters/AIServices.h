// What the AI and the talking characters ask of modules around it: the collision world's ray
// tests, the shared random generator, sounds, the HUD's pop-up questions and the race
// checkpoints. The defaults forward to those modules; tests install their own answers.
#pragma once
#include <cstdint>

#include "toolkit/core/OMedia3DVector.h"

class CGameObject;

class CAIServices {
public:
    virtual ~CAIServices() = default;

    /// Whether the segment meets a terrain polygon (walls first, then all).
    virtual bool LineHitsWorld(const OMedia3DVector& from, const OMedia3DVector& to);
    /// The nearest terrain polygon on the segment; its point into `hit`.
    virtual bool ProbeWorld(const OMedia3DVector& from, const OMedia3DVector& to, OMedia3DVector* hit);
    virtual uint32_t Random();  ///< the shared generator: 0..65535
    virtual int32_t PlaySound(int32_t channel, int32_t id, bool loop);
    virtual void OpenPopup(int32_t type);
    /// A race checkpoint ("C3DCHECKPOINT"): both lap counters to 0, or made available.
    virtual void ResetCheckpointLaps(CGameObject* checkpoint);
    virtual void MakeCheckpointAvailable(CGameObject* checkpoint);
};

/// The services in use: the defaults unless a test installed others.
CAIServices& AIServices();
/// nullptr restores the defaults. The caller keeps ownership.
void SetAIServices(CAIServices* services);
