// What the aliens ask of modules around them: plain and positional sounds with their stop, and
// where the game camera is. The defaults forward to the sound module and the game viewport;
// tests install their own answers. Ray tests and the shared random generator come from the AI's
// services.
#pragma once
#include <cstdint>

#include "toolkit/core/OMedia3DVector.h"

class CGameObject;

class CZorvanServices {
public:
    virtual ~CZorvanServices() = default;

    virtual int32_t PlaySound(int32_t channel, int32_t id, bool loop);
    virtual int32_t PlaySound3D(CGameObject* owner, int32_t channel, int32_t id, bool loop);
    virtual void StopSound(int32_t channel);
    /// The game camera's position; false without a viewport.
    virtual bool CameraPosition(OMedia3DVector* position);
};

/// The services in use: the defaults unless a test installed others.
CZorvanServices& ZorvanServices();
/// nullptr restores the defaults. The caller keeps ownership.
void SetZorvanServices(CZorvanServices* services);
