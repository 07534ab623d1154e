// The crafts with their mouse reading scripted, aloft unless a test puts them down.
#pragma once
#include <cstdint>

#include "game/physics/Physics.h"
#include "game/vehicles/VehicleTestSupport.h"

template <class Base>
class CScriptedCraft : public Base {
public:
    CScriptedCraft() { this->SetOnGround(false); }
    int16_t MouseX = 0, MouseY = 0;

protected:
    void ReadMouse(int16_t& dx, int16_t& dy) override
    {
        dx = MouseX;
        dy = MouseY;
    }
};

class FlightTest : public VehicleTest {
protected:
    void SetUp() override
    {
        VehicleTest::SetUp();
        CPhysics::Gravity = {0, -800, 0, 0};
    }
    /// `frames` control steps and updates of dt; `each` before each frame.
    template <class Craft, class F>
    static void Fly(Craft& c, int frames, float dt, F&& each)
    {
        for (int i = 0; i < frames; ++i) {
            FrameDelta = dt;
            each(i);
            c.UpdateCamera(dt);
            c.Update(dt);
        }
    }
    template <class Craft>
    static void Fly(Craft& c, int frames, float dt)
    {
        Fly(c, frames, dt, [](int) {});
    }
    static int Frames(float seconds, float dt) { return int(seconds / dt + 0.5f); }
};
