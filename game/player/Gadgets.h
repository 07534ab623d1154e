// The gadgets' shared state and the input rules other parts of the game call: fire, jump (which
// the gadget in use decides) and freezing every object for a cut-scene shot. The player's own
// gadget operations are C3DTobin's (Gadgets.cpp).
#pragma once
#include <cstdint>

#include "toolkit/core/OMedia3DVector.h"

/// The grappling hook: attached, where it caught, the rope's length and wanted length, the swing.
extern uint8_t HookActive;
extern OMedia3DVector HookAnchors[1];
extern int16_t HookAnchorIndex;
extern float RopeLength, RopeTarget;
extern float SwingVelocityX, SwingVelocityZ;
extern float SwingClock, RopeLimit;

/// Clears the hook globals (the player's construction).
void ResetHookState();

/// No control lock, and the primary button, Enter or Ctrl down.
bool IsFirePressed();
/// Never while I (the pickups key) is down, nor in the rocket, scooter and dog modes; otherwise the
/// secondary button, Insert or numeric-pad 0.
bool IsJumpPressed();
/// Every object of the list frozen (true) or free again.
void FreezeAllObjects(bool frozen);

/// A unit vector in the direction of `v`; the zero vector for one too short to have a direction.
OMedia3DVector UnitOrZero(const OMedia3DVector& v);
/// The heading (degrees) that faces along `v` on the ground plane, as the player's yaw counts it.
float YawToward(const OMedia3DVector& v);
/// The difference a - b in degrees, wrapped into -180..180.
float YawDifference(float a, float b);

/// What the hook would catch on its aim line, by distance and material.
enum class EHookAim { NoHit, TooNear, NotHookable, Hookable };
/// Fences (60..69), 80..89, 170 and surfaces without a material never hold the hook.
bool IsHookableMaterial(int32_t material);
inline constexpr float kHookMinDistance = 450.0f;
