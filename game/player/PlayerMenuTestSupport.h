// Test fixture for the player's travel and menu control: a player character with fake services,
// a HUD whose pointer test and menu sound the test answers, and a level game of a chosen code.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/engine/Input.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/objects/SceneTestSupport.h"
#include "game/physics/Physics.h"
#include "game/player/3DTobin.h"
#include "game/player/FakePlayerServices.h"
#include "game/player/PlayerScore.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudServices.h"
#include "game/ui/InGameMenu.h"

namespace player_menu_test {

// HitTestMenuItems answers from hover and the other overrides just record, so a test can set what
// the pointer is over and then check what reached the HUD.
class CTestHud : public C2DInGameMenu {
public:
    int32_t HitTestMenuItems(int, int) override { return hover; }
    void PlayMenuSound(int32_t sound) override { sounds.push_back(sound); }
    void CloseMenu() override { ++closed; }
    void ShowMenu() override { ++shown; }
    void ShowGadgetOverlay(bool show) override { overlay.push_back(show); }
    void SetEnergyBarLength(float value) override { bars.push_back(value); }
    // Returned for any coordinates, so setting it puts the pointer over an item; with -1 no
    // caption lights.
    int32_t hover = -1;
    int closed = 0, shown = 0;
    std::vector<int32_t> sounds;
    std::vector<bool> overlay;
    std::vector<float> bars;
};

class CMenuServices : public CFakePlayerServices {
public:
    // Keeps the latest state for direct checks and also logs the call, so its place among the
    // other calls can be seen.
    void SetGamePaused(bool paused) override
    {
        gamePaused = paused;
        calls.push_back(paused ? "pause" : "unpause");
    }
    // Logged before the CPlayerServices version runs, whose result is passed back unchanged.
    bool DeleteFile(const char* file) override
    {
        calls.push_back(std::string("delete ") + file);
        return CPlayerServices::DeleteFile(file);
    }
    bool gamePaused = false;
};

// Packs the first character into the highest byte, so "LEV2" becomes 0x4C455632. The uint8_t casts
// stop a negative char from sign-extending over its neighbours. The string needs at least four
// characters.
inline int32_t Code(const char* c)
{
    return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
                   uint32_t(uint8_t(c[3])));
}

class PlayerMenuTest : public scene_test::SceneTest {
protected:
    PlayerMenuTest() : SceneTest("playermenu") {}
    // The globals outlive a test, so each one set here gets a known start instead of the last
    // test's leftovers.
    void SetUp() override
    {
        SceneTest::SetUp();
        ResetTaskListForTest();
        ResetHudStateForTest();
        std::memset(KeyDown, 0, sizeof KeyDown);
        PrimaryButtonDown = SecondaryButtonDown = 0;
        tobin = new C3DTobin;
        ThePlayer = tobin;
        game = new CGameType;
        // Needs the game object made just above, since InLevel writes the code into it.
        InLevel("LEV2");
        CameraTarget = tobin;
        Score = 0;
        Energy = 50;
        PlayerMode = -1;
        KeyLatch = 0;
        FadeIdle = 1;
        MenuOpen = 0;
        ObjectSoundsOn = 1;
        MusicVolume = SavedMusicVolume = EffectsVolume = 5;
        SaveSlotSelector = 6;
        for (SSaveSlotInfo& slot : SaveSlotInfo)
            slot = SSaveSlotInfo{};
        tobin->FireLatch = 0;
    }
    // The global pointers are cleared before the base teardown, so none still refers to the
    // fixture's objects while the scene is taken down.
    void TearDown() override
    {
        std::memset(KeyDown, 0, sizeof KeyDown);
        PrimaryButtonDown = SecondaryButtonDown = 0;
        ControlLock = 0;
        CurrentGame = nullptr;
        CameraTarget = nullptr;
        ThePlayer = nullptr;
        SceneTest::TearDown();
        ResetTaskListForTest();
        ResetHudStateForTest();
        MenuOpen = 0;
        KeyLatch = 0;
        ObjectsPaused = 0;
        ObjectSoundsOn = 1;
        PlayerMode = -1;
    }
    // Recodes the same game object, so a test can change level halfway through.
    void InLevel(const char* code)
    {
        game->SetTypeCode(Code(code));
        CurrentGame = game;
    }
    void MakeHud()
    {
        hud = new CTestHud;
        // Set after the HUD is constructed, so pages can open whatever the constructor does to the
        // fade.
        FadeIdle = 1;
    }
    // Compares whole strings, so a logged call with an argument must be given with it, as in
    // "select 2".
    size_t Count(const std::string& call) const
    {
        size_t n = 0;
        for (const std::string& c : services.calls)
            n += c == call;
        return n;
    }
    bool Called(const std::string& call) const { return Count(call) != 0; }

    CMenuServices services;
    C3DTobin* tobin = nullptr;
    CGameType* game = nullptr;
    CTestHud* hud = nullptr;
};

}  // namespace player_menu_test
