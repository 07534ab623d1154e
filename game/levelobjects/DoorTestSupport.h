// Test helpers for the doors: the scene world, sound services that model their channels (and
// record sounds played by name), "SCENE" at 30, a stand-in for Tobin and a real alien.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>

#include "game/characters/Zorvan.h"
#include "game/levelobjects/PickupItem.h"
#include "game/levelobjects/PickupTestSupport.h"
#include "game/objects/SceneTestSupport.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

namespace door_test {

inline constexpr float kDt = 0.25f;  // exact in binary, so the tables land on their rows

class DoorTest : public scene_test::SceneTest {
protected:
    DoorTest() : SceneTest("doors") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        ResetTaskListForTest();
        AddItem("SCENE", 30);
        ResetHudStateForTest();
        sound.ClearChannels();
        tobin = new pickup_test::CStandIn("C3DTobin", "TOB1");
        alien = new C3DZorvanGuard;
        CameraTarget = tobin;
    }
    void TearDown() override
    {
        CameraTarget = nullptr;
        CurrentGame = nullptr;
        SceneTest::TearDown();
        ResetTaskListForTest();
        ResetHudStateForTest();
    }

    /// Touched as a new contact.
    static void Touch(CGameObject* o, CGameObject* by)
    {
        o->UnTouch(by);
        o->Touched(by);
    }
    static void Run(CGameObject* o, float seconds, float dt = kDt)
    {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            o->Update(dt);
    }
    int Played(int32_t id) const
    {
        return int(std::count_if(sound.plays.begin(), sound.plays.end(), [id](const auto& p) { return p.id == id; }));
    }
    int Named(const char* name) const { return int(std::count(sound.named.begin(), sound.named.end(), name)); }

    pickup_test::CFakePickupServices sound;
    pickup_test::CStandIn* tobin = nullptr;
    C3DZorvan* alien = nullptr;
};

}  // namespace door_test
