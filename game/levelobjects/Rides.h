// The rides Tobin boards by touching them: the merry-go-round and the sumo here, the octopus and
// the pirate ship among the creatures. They share one way of boarding, riding and getting off;
// what sets each apart is its SRideKind. While he sits the ride places him on its seat every
// frame; getting off puts him at the object named by StartPoint, or leaves him where the seat
// was. A ride that leaves the object list with him on it gives him back the same way.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

class C3DTobin;

inline constexpr int32_t kMerryGoCode = omt_FourCCFrom("3MER");
inline constexpr int32_t kSumoCode = omt_FourCCFrom("3SUM");

inline constexpr int32_t kRideTicket = 27;      // inventory item 27 of menu 2
inline constexpr int32_t kRideTicketMenu = 2;
inline constexpr int32_t kRidePoints = 100;

/// Which inputs end a ride.
enum ERideOffKeys : uint8_t {
    kOffByFire = 1,      // IsFirePressed
    kOffByJump = 2,      // IsJumpPressed
    kOffByPropKeys = 4,  // the primary button, Tab, Space or Ctrl (read directly: the controls are locked)
};

/// What one ride does to its rider.
struct SRideKind {
    bool ticket;          // boards only with a ride ticket, spends one and scores
    bool takesCamera;     // the ride becomes the controlled object
    bool hidesRider;
    bool locksControls;   // ControlLock while seated
    bool ridingFlag;      // the player's RidingFlag while seated
    bool noFallRescue;    // FallRescueEnabled off while seated
    bool stopsAtBoarding; // StopMotion when he boards (always every frame while seated)
    bool stopsFootsteps;  // the footstep loop ends at boarding
    bool clearsFireLatch; // at getting off
    int16_t offState;     // movement state after the ride
    uint8_t offKeys;      // ERideOffKeys
    const char* pose;     // what he plays while seated
};

class C3DRide : public C3DAnimated {
public:
    explicit C3DRide(const SRideKind& kind);
    ~C3DRide() override;

    void InitObject() override;    ///< the animated object's, then "StartPoint"
    void UnInitObject() override;  ///< a rider still on it is given back
    /// The animated object's, then boarding by Tobin when the ride's rules allow it.
    void Touched(CGameObject* other) override;

    /// Seats the player when the ride's rules allow it; true when he boarded.
    bool Board(CGameObject* other);
    /// Any of the ride's keys down.
    bool WantsOff() const;
    /// The rider back to himself; at the start point when asked and when it exists.
    void GetOff(bool atStartPoint);
    /// The rider on the seat at `local` in the ride's frame, his pose and (with `turn`) the
    /// ride's turn plus 90 degrees of heading; the rider's motion stopped.
    void Seat(float x, float y, float z, bool turn);
    /// The rider leaving the object list first is forgotten.
    void ForgetRider(CGameObject* gone);

    const SRideKind& Kind;
    C3DTobin* Rider = nullptr;
    uint8_t Riding = 0;
    char StartPoint[kTextFieldSize];

protected:
    /// Run-time position back to the design position, without notification.
    void HoldInPlace();
    virtual void Boarded() {}  ///< after the shared boarding steps
    virtual void LeftRide() {}  ///< after the shared getting-off steps
};

/// Turns at 40 degrees a second while ridden and slows by 10 a second once he gets off.
class C3DMerryGo : public C3DRide {
public:
    C3DMerryGo();
    ~C3DMerryGo() override;

    void InitObject() override;  ///< the ride's, then shape 16 of "objects.omt", unlit
    void Update(float dt) override;

    float SpinSpeed = 0.0f;  // degrees a second

protected:
    void Boarded() override;
};

/// Turns at 60 degrees a second while ridden; after a ride stands still 10 s, then idles at 20.
class C3DSumo : public C3DRide {
public:
    C3DSumo();
    ~C3DSumo() override;

    void InitObject() override;
    void Update(float dt) override;
    void PostLoad() override;  ///< the animated object's, then radius 680

    float PauseTimer = 0.0f;  // s

protected:
    void LeftRide() override;
};
