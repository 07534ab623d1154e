// A vehicle on four wheels that stand on the ground (or on none), the input tables cleared and
// no game, camera or sound around it; each frame runs the control step, then the simulation.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "game/core/Application.h"
#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/objects/3DCube.h"
#include "game/objects/ObjectList.h"
#include "game/ui/HudFunctions.h"
#include "game/vehicles/Vehicle.h"
#include "game/vehicles/Wheel.h"

/// A vehicle class of the game with its mouse reading scripted.
template <class Base>
class CMouseSteered : public Base {
public:
    void GetSteerMouseDelta(int16_t& dx, int16_t& dy) override
    {
        dx = MouseX;
        dy = 0;
    }
    int16_t MouseX = 0;
};

class VehicleTest : public ::testing::Test {
protected:
    void SetUp() override { ClearInput(); ResetGameTypeGlobals(); FrameDelta = 0.0f; }
    void TearDown() override
    {
        ClearInput();
        UnInitObjects();
        delete GameViewPort;
        GameViewPort = nullptr;
        ResetGameTypeGlobals();
        ObjectSoundsOn = 0;
    }
    static void ClearInput()
    {
        std::memset(KeyDown, 0, sizeof KeyDown);
        PrimaryButtonDown = SecondaryButtonDown = 0;
        MenuOpen = 0;
        KeyLatch = 0;
    }
    /// Four wheels in the slots, each standing on the ground, the body on the ground too.
    static void PutOnWheels(C3DVehicle& v)
    {
        for (int i = 0; i < 4; ++i) {
            auto* w = new C3DWheel;
            w->Owner = &v;
            w->SetOnGround(true);
            w->SetDesignRadius(10.0f);
            v.Wheels[i] = w;
        }
        v.FrontWheelsOnGround = v.RearWheelsOnGround = 2;
        v.WheelsOnGround = 4;
        v.SetOnGround(true);
    }
    /// Starts at `speed` along the heading (rotation 0: +z).
    static void Roll(C3DVehicle& v, float speed)
    {
        v.SetFloat8(speed);
        v.SetVelocity(0, 0, speed);
    }
    /// `seconds` of frames of dt: control step, then simulation; `each` runs before each frame.
    static void Drive(C3DVehicle& v, float seconds, float dt, const std::function<void()>& each = {})
    {
        const int frames = int(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            FrameDelta = dt;
            if (each)
                each();
            v.UpdateCamera(dt);
            v.Update(dt);
        }
    }
};

/// Both fixed frame times the tables must hold at.
inline constexpr float kFrameTimes[] = {1.0f / 30.0f, 1.0f / 60.0f};
