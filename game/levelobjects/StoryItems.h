// The story props Tobin picks up (the helmet, the pass card, the rocket fuel), each moving the
// story or the inventory on its own terms, and the pulsing guide arrow that shows itself by a
// task value.
#pragma once
#include <cstdint>

#include "game/objects/3DSpriteObject.h"

inline constexpr int32_t kHelmetCode = omt_FourCCFrom("3HEL");
inline constexpr int32_t kPasscardCode = omt_FourCCFrom("3PAS");
inline constexpr int32_t kRocketFuelCode = omt_FourCCFrom("3FUE");
inline constexpr int32_t kArrowCode = omt_FourCCFrom("3ARR");

class C3DHelmet : public C3DSpriteObject {
public:
    C3DHelmet();
    ~C3DHelmet() override;
    void Touched(CGameObject* other) override;
    /// Gone while task "HELMET" is set, there otherwise.
    void RestoreState() override;
};

class C3DPasscard : public C3DSpriteObject {
public:
    C3DPasscard();
    ~C3DPasscard() override;
    /// Taken only at SCENE 430.
    void Touched(CGameObject* other) override;
};

class C3DRocketFuel : public C3DSpriteObject {
public:
    C3DRocketFuel();
    ~C3DRocketFuel() override;
    void Touched(CGameObject* other) override;
    /// Back after every load, whatever happened before.
    void RestoreState() override;
};

class C3DArrow : public C3DSpriteObject {
public:
    C3DArrow();
    ~C3DArrow() override;

    void InitObject() override;  ///< the sprite's properties, then "RequiredTask", "RequiredLevel", "ExactLevel"
    void Update(float dt) override;  ///< the pulse alone
    /// Shown by task RequiredTask: at ExactLevel when that is set, else from RequiredLevel on.
    void SetTaskState(int32_t value) override;
    void RestoreState() override;

    // ---- properties (design values, edited and stored in level files)
    char RequiredTask[kTextFieldSize];
    int32_t RequiredLevel = 0;
    int32_t ExactLevel = -1;

    // ---- run time
    float Clock = 0.0f;
};
