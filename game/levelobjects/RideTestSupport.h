// Test helpers for the rides and the mover: the real player character in a level game, keys and
// buttons cleared, the HUD's item table fresh, and a way to press each input the rides read.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/app/QelReal.h"
#include "game/levels/GameType.h"
#include "game/objects/SceneTestSupport.h"
#include "game/physics/Physics.h"
#include "game/player/3DTobin.h"
#include "game/player/FakePlayerServices.h"
#include "game/player/PlayerScore.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

namespace ride_test {

/// An object of the game with a class name and a tag of its choosing.
class CNamedObject : public CTaskObject {
public:
    CNamedObject(const char* typeName, const char* tag)
    {
        SetTypeName(typeName);
        CopyName(ObjectTag, tag);
    }
};

/// The inputs the rides read, by Windows virtual-key code or mouse button.
enum class EInput { Primary, Secondary, Enter, Ctrl, Insert, Pad0, Tab, Space };
inline const char* InputName(EInput i)
{
    static const char* const names[] = {"primary button", "secondary button", "Enter", "Ctrl", "Insert",
                                        "numeric-pad 0", "Tab", "Space"};
    return names[int(i)];
}
inline constexpr EInput kAllInputs[] = {EInput::Primary, EInput::Secondary, EInput::Enter, EInput::Ctrl,
                                        EInput::Insert,  EInput::Pad0,      EInput::Tab,   EInput::Space};

inline void Press(EInput i, bool down)
{
    const uint8_t v = down ? 1 : 0;
    switch (i) {
    case EInput::Primary: PrimaryButtonDown = v; break;
    case EInput::Secondary: SecondaryButtonDown = v; break;
    case EInput::Enter: KeyDown[13] = v; break;
    case EInput::Ctrl: KeyDown[17] = v; break;
    case EInput::Insert: KeyDown[45] = v; break;
    case EInput::Pad0: KeyDown[96] = v; break;
    case EInput::Tab: KeyDown[9] = v; break;
    case EInput::Space: KeyDown[32] = v; break;
    }
}

inline void ReleaseAll()
{
    std::memset(KeyDown, 0, sizeof KeyDown);
    PrimaryButtonDown = SecondaryButtonDown = 0;
}

class RideTest : public scene_test::SceneTest {
protected:
    RideTest() : SceneTest("rides") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        ResetTaskListForTest();
        ReleaseAll();
        ControlLock = 0;
        PlayerMode = -1;
        CPhysics::Gravity = {0, -800, 0, 0};
        services.makeDog = [] { return new CNamedObject("C3DRusko", "RUSKO"); };
        services.makeScooter = [] { return new CNamedObject("C3DJeep", "SCOOTER"); };
        WritePng("png/tobiarvo.png", 8, 8, 0xFFFFFFFFu);
        tobin = new C3DTobin;
        game = new CGameType;
        CurrentGame = game;
        CameraTarget = tobin;
        tobin->PostLoad();
        tobin->SetPosition(0, 0, 0);
        tobin->SetRotation(0, 0, 0);
        ResetHudStateForTest();
        Score = 0;
    }
    void TearDown() override
    {
        ReleaseAll();
        ControlLock = 0;
        CurrentGame = nullptr;
        CameraTarget = nullptr;
        ThePlayer = nullptr;
        PlayerMode = -1;
        SceneTest::TearDown();
        ResetTaskListForTest();
        ResetHudStateForTest();
    }

    /// Ride tickets: item 27 of menu 2 in `state`, `count` of them.
    static void Tickets(int16_t state, int32_t count)
    {
        ActivateItem(2, 27, state);
        AddPickupCount(27, count - GetPickupCount(27));
    }
    /// Touched as a new contact.
    static void Touch(CGameObject* o, CGameObject* by)
    {
        o->UnTouch(by);
        o->Touched(by);
    }
    static void Run(CGameObject* o, float seconds, float dt = 0.05f)
    {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            o->Update(dt);
    }

    CFakePlayerServices services;
    C3DTobin* tobin = nullptr;
    CGameType* game = nullptr;
};

}  // namespace ride_test
