// The tool chest: at SCENE 220 Tobin finds the key in it; the chest shows itself emptied, the key
// and the scooter gadget become his and the "GOTKEY" cut-scene starts.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

inline constexpr int32_t kToolChestCode = omt_FourCCFrom("3TOL");

class C3DToolChest : public C3DAnimated {
public:
    C3DToolChest();
    ~C3DToolChest() override;
    void Touched(CGameObject* other) override;
};
