/*
 * Turns a switch value into a wind that builds up and dies down. NextState and ResetObject set
 * only TargetSpeed; Update moves BladeSpeed toward it, turns the model by it and adds the result
 * of PushAt to the controlled object's velocity. As the push follows BladeSpeed and not FanOn, a
 * fan that was switched off still blows until its blades stop.
 */
#include "game/levelobjects/Fan.h"

#include <algorithm>
#include <cmath>

#include "game/core/DebugLog.h"
#include "game/levels/GameType.h"

namespace {
constexpr float kBladeTurn = 0.35f;  // degrees a second per unit of blade speed
}  // namespace

C3DFan::C3DFan()
{
    SetTypeName("C3DFan");
    DebugLog("C3DFan()");
    C3DFan::InitObject();
    SetObjectID(kFanCode);
    SetDesignGroundOffsetFactor(0.05f);
    SetDesignFloat6(1000.0f);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(false);
    InitPhysics();
}

C3DFan::~C3DFan() = default;

void C3DFan::InitObject()
{
    C3DAnimated::InitObject();
    AddProperty("FanSpeed", FanSpeed, EDIT_FLOAT);
    AddProperty("FanRange", FanRange, EDIT_FLOAT);
    AddProperty("FanOn", FanOn, EDIT_LONG);
    // The look is built once: a further call with entries present stops here, after the
    // properties.
    if (EntryCount > 0)
        return;
    InitDatabase();
    Anim3D_CreateAnim("HIDEFAULT", "fan.ase");
    Anim3D_CreateTexture("fan.png", 0);
    ApplyTexture(HighShape.get(), 0);
    SetSequence("DEFAULT", 1);
}

void C3DFan::ResetObject()
{
    C3DAnimated::ResetObject();
    TargetSpeed = FanOn ? FanSpeed : 0.0f;
}

void C3DFan::NextState(int32_t value)
{
    // FanOn is stored as well, so a later ResetObject arrives at the same target.
    FanOn = value != 0 ? 1 : 0;
    TargetSpeed = FanOn ? FanSpeed : 0.0f;
}

OMedia3DVector C3DFan::PushAt(const OMedia3DVector& at, float dt) const
{
    const OMedia3DVector none(0, 0, 0, 0);
    if (!(FanRange > 0.0f))
        return none;
    const OMedia3DVector position = GetPosition();
    OMedia3DVector d(position.x - at.x, position.y - at.y, position.z - at.z, 0.0f);
    const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(dist < FanRange))
        return none;
    OMedia3DVector a = LocalToWorldDirection(0.0f, 0.0f, 1.0f);
    a.w = 0.0f;
    const float dLength = d.quick_magnitude();
    const float aLength = a.quick_magnitude();
    // Standing on the fan's own position gives no direction: no push rather than NaN.
    if (!(dLength > 0.0f) || !(aLength > 0.0f))
        return none;
    d = OMedia3DVector(d.x / dLength, d.y / dLength, d.z / dLength, 0.0f);
    a = OMedia3DVector(a.x / aLength, a.y / aLength, a.z / aLength, 0.0f);
    // The dot product is 1 straight behind the fan and -1 straight in front. Behind it at 750 of a
    // 1500 range, t is 1 - 1 + 0.5 = 0.5 and half the push remains; in front the sum exceeds 1 and
    // the clamp leaves none. Off the axis the push fades out at a shorter distance.
    const float t = std::clamp(1.0f - (d.x * a.x + d.y * a.y + d.z * a.z) + dist / FanRange, -1.0f, 1.0f);
    // The point lies BladeSpeed units ahalong the fan's axis, so position minus p points backwards
    // with the blade speed as its length.
    const OMedia3DVector p = LocalToWorld(0.0f, 0.0f, BladeSpeed);
    // Once a frame at 1/30 s: scaled by the frame time so that it pushes alike at any frame rate.
    const float k = (1.0f - t) * dt / kFanPushFrame;
    return OMedia3DVector(k * (position.x - p.x), k * (position.y - p.y), k * (position.z - p.z), 0.0f);
}

void C3DFan::Update(float dt)
{
    C3DAnimated::Update(dt);
    RotateBy(0.0f, 0.0f, BladeSpeed * dt * kBladeTurn);
    // The min and max stop exactly on the target, so the blades never swing around it. From 0 to
    // 400 takes about 3.1 s, and back again 2 s.
    if (BladeSpeed < TargetSpeed)
        BladeSpeed = std::min(BladeSpeed + kFanSpinUp * dt, TargetSpeed);
    if (BladeSpeed > TargetSpeed)
        BladeSpeed = std::max(BladeSpeed - kFanSpinDown * dt, TargetSpeed);
    CGameObject* controlled = CameraTarget;
    if (!controlled)
        return;
    const OMedia3DVector push = PushAt(controlled->GetPosition(), dt);
    if (push.x != 0.0f || push.y != 0.0f || push.z != 0.0f)
        controlled->AddVelocity(push.x, push.y, push.z);
}
