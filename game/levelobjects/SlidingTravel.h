// The travel that sliding doors and the mover share: closed at the design position, open a set
// height above it, a move over a set time that a contrary request reverses from where it is, and
// an open one that closes by itself after resting a while.
#pragma once
#include <cstdint>

struct SSlidingTravel {
    int32_t Closed = 1;      // 0 open, 1 closed: where it is or is moving to
    float Left = 0.0f;       // s of the move under way; 0 at rest
    float OpenClock = 0.0f;  // s at rest open

    enum class EStep {
        Rest,    ///< nothing moved
        Move,    ///< moved, still under way
        Arrive,  ///< the move ended this frame
        Close,   ///< open long enough: the owner asks for 1
    };

    void Reset(int32_t closed)
    {
        Closed = closed;
        Left = 0.0f;
        OpenClock = 0.0f;
    }
    bool Moving() const { return Left > 0.0f; }

    /// 0 opens, 1 closes, anything else toggles. False, and nothing changes, when it asks for the
    /// state it has or is moving to. The new state is recorded before it returns. A move with no
    /// time to run (travelTime 0 or less; reversed in the frame it began) is over at once:
    /// `Left` stays 0.
    bool Request(int32_t value, float travelTime)
    {
        if (value == Closed)
            return false;
        Left = Left > 0.0f ? travelTime - Left : travelTime;
        Closed = value == 0 ? 0 : value == 1 ? 1 : 1 - Closed;
        if (!(Left > 0.0f)) {
            Left = 0.0f;
            OpenClock = 0.0f;
        }
        return true;
    }

    /// How far up, 0 (closed) .. 1 (open).
    float Raised(float travelTime) const
    {
        const float f = travelTime > 0.0f ? Left / travelTime : 0.0f;
        return Closed ? f : 1.0f - f;
    }

    EStep Step(float dt, float openTime)
    {
        if (Left > 0.0f) {
            Left -= dt;
            const bool arrived = !(Left > 0.0f);
            if (arrived)
                Left = 0.0f;
            if (!Closed)
                OpenClock = 0.0f;
            return arrived ? EStep::Arrive : EStep::Move;
        }
        if (Closed)
            return EStep::Rest;
        OpenClock += dt;
        if (OpenClock > openTime) {
            OpenClock = 0.0f;
            return EStep::Close;
        }
        return EStep::Rest;
    }
};
