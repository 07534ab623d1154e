// The phone booth: Tobin steps in and the travel page of his menu opens, from which he picks a
// level to go to.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

inline constexpr int32_t kPhoneBoothCode = omt_FourCCFrom("3PHO");

/// Shape 0 of "phone.omt", fixed.
class C3DPhoneBooth : public C3DAnimated {
public:
    C3DPhoneBooth();
    ~C3DPhoneBooth() override;

    void InitObject() override;   ///< the animated base's, then its shape
    void ResetObject() override;  ///< the task reset, radius 40 again
    /// Tobin opens the travel page (or closes a menu that is open).
    void Touched(CGameObject* other) override;
};
