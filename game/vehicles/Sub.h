// The flying sub: the flight model, slower and gentler, with a trail of twenty smoke puffs of its
// own and the depth tint: sky and water darken and the fog closes in as it dives.
#pragma once
#include <cstdint>

#include "game/levelobjects/TriggerType.h"
#include "game/vehicles/FlyingObject.h"

inline constexpr int32_t kSubCode = omt_FourCCFrom("3SUB");
inline constexpr int kSubSmokePuffs = 20;

class C3DSmokePuff;

class C3DSub : public C3DFlyingObject, public CChainRideable {
public:
    C3DSub();
    ~C3DSub() override;

    void InitObject() override;
    void Update(float dt) override;

    bool HasRider() const override { return Pilot != nullptr; }
    /// Not with the pilot it carries: he would push it about from inside.
    bool CanCollideWith(CGameObject* other) override { return other && other != Pilot; }
    void ForgetObject(CGameObject* gone);

    CGameObject* Pilot = nullptr;
    C3DSmokePuff* SmokePuffs[kSubSmokePuffs] = {};  // level-bound, as the sub is
    int16_t SmokeIndex = 0;
};

/// The sky and world colour and the world fog range at a height.
struct SSubTint {
    float red, green, blue, alpha;
    float fogStart, fogEnd;
};
SSubTint SubTintAt(float y);
