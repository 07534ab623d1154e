// A wheel of a vehicle: a shape that its vehicle puts on the ground under it every frame. It has
// no physics of its own, never collides and is never stored in a level file: the vehicle makes
// it again.
#pragma once
#include <cstdint>

#include "game/objects/3DObject.h"

inline constexpr int32_t kWheelCode = omt_FourCCFrom("3WHE");

class C3DVehicle;

class C3DWheel : public C3DObject {
public:
    C3DWheel();
    ~C3DWheel() override;

    /// Shape `id` of the vehicle database.
    virtual void SetWheelShape(int32_t id);

    void InitObject() override;
    void InitPhysics() override;  ///< once; then it never turns toward a destination
    void Update(float dt) override { C3DObject::Update(dt); }
    bool CanCollideWith(CGameObject* other) override { (void)other; return false; }

    float RollAngle = 0.0f;         // degrees, 0..360
    C3DVehicle* Owner = nullptr;    // told when the wheel goes first
};
