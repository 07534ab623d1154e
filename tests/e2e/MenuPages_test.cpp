// Every page of the in-game menu and every question, opened in the running game on the lab level
// the way a player opens them (F2, clicks, Escape), each written as a capture with the pointer off
// the items and on each of them, so that a person can look at what every item says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/BuildDefaults.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerScore.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/HudTables.h"
#include "game/ui/InGameMenu.h"
#include "tests/driver/DemoGameTest.h"

namespace {
constexpr int kEscape = 27, kEnter = 13, kF2 = 113, kN = 78;

class MenuPages : public DemoGameTest {
protected:
    MenuPages() : DemoGameTest("gam/level5a.gam") {}

    void TearDown() override
    {
        for (SSaveSlotInfo& slot : SaveSlotInfo)
            slot = SSaveSlotInfo{};
        DemoGameTest::TearDown();
    }

    void Capture(const std::string& name) { DemoGameTest::Capture("menu-" + name); }
    static bool Shown(int element) { return TheHud && TheHud->Element(element) && !TheHud->Element(element)->hidden(); }
    static int Page() { return MenuOpen ? TheHud->GetCurrentMenu() : -1; }

    /// The middle of the part of an item's picture inside the screen, in design units.
    static void Middle(int page, int item, float& x, float& y)
    {
        const MenuItem& it = HudMenus[page].Items[item];
        x = (it.X + std::min(it.X + float(it.Width) / ScreenScaleX, 640.0f)) / 2;
        y = (it.Y + std::min(it.Y + float(it.Height) / ScreenScaleY, 480.0f)) / 2;
    }
    void PointAtItem(int page, int item)
    {
        float x = 0, y = 0;
        Middle(page, item, x, y);
        Point(x, y);
        Frame();
    }
    void ClickOnItem(int page, int item)
    {
        PointAtItem(page, item);
        Click();
        Play(0.2);
    }
    /// The pointer on each item of the open page in turn, a capture of each.
    void CaptureEachItem(const std::string& name, std::initializer_list<int> items)
    {
        const int page = Page();
        for (int item : items) {
            SCOPED_TRACE(item);
            float x = 0, y = 0;
            Middle(page, item, x, y);
            Point(x, y);
            Frame();
            ASSERT_EQ(TheHud->HitTestMenuItems(int(std::lround(x * ScreenScaleX)), int(std::lround(y * ScreenScaleY))), item);
            EXPECT_FALSE(HudMenus[page].Items[item].Rollover->hidden()) << "lit under the pointer";
            Capture(name + "-on-" + std::to_string(item));
        }
    }
    void OpenGameMenu()
    {
        Press(kF2);
        Play(0.2);
        ASSERT_EQ(Page(), 3);
    }
    /// Two used slots, as the save page would have read them from their files.
    static void TwoSavedGames()
    {
        SaveSlotInfo[0] = {1250, 5};
        SaveSlotInfo[3] = {480, 12};
    }
    /// The question of `type` open, captured with the pointer on Yes, on No and off both, then
    /// answered No with the N key.
    void CaptureQuestion(const std::string& name, int type)
    {
        ASSERT_TRUE(IsPopupOpen());
        ASSERT_EQ(PopupType, type);
        Point(100, 100);
        Play(0.1);
        Capture("question-" + name);
        Point(265, 270);
        Play(0.1);
        EXPECT_TRUE(Shown(kHudYesHighlight));
        Capture("question-" + name + "-yes");
        Point(355, 270);
        Play(0.1);
        EXPECT_TRUE(Shown(kHudNoHighlight));
        Capture("question-" + name + "-no");
        Press(kN);
        Play(0.2);
        EXPECT_FALSE(IsPopupOpen());
    }
};
}  // namespace

TEST_F(MenuPages, everyPageAndQuestionOpensByKeysAndClicksAndIsCaptured)
{
    for (int i = 0; i < 3; ++i)
        Press(kEscape);
    Play(1.0);
    ASSERT_NE(Tobin(), nullptr);

    // The lab's welcome, with its one button.
    ASSERT_TRUE(IsPopupOpen());
    ASSERT_EQ(PopupType, kPopupMessage);
    Point(310, 278);
    Play(0.1);
    EXPECT_TRUE(Shown(kHudOkHighlight));
    Capture("message-ok");
    Press(kEnter);
    Play(0.5);
    ASSERT_FALSE(IsPopupOpen());

    // In play: the energy panel and, once no hint and no gadget help show, the score.
    AddScore(123450);
    ASSERT_TRUE(PlayUntil([] { return HintTime >= 8.7f && TheHud->HintPanelOffset == 0; }, 15.0));
    Play(0.2);
    Capture("in-play");

    // Everything a player can come to have: every gadget, destination and pickup.
    for (int item = 0; item <= 10; ++item)
        ActivateItem(0, int16_t(item), kItemAvailable);
    for (int item = 0; item <= 8; ++item)
        ActivateItem(1, int16_t(item), kItemAvailable);
    for (int kind = 0; kind < kHudPickupKindCount; ++kind) {
        AddPickupCount(kind, kind + 1);
        ActivateItem(2, int16_t(kind), kItemAvailable);
    }

    // The in-game menu, then the pointer on each of its items (each lights its caption).
    OpenGameMenu();
    Point(620, 300);
    Play(0.1);
    Capture("3-game-menu");
    CaptureEachItem("3-game-menu", {1, 2, 3, 4, 5, 6, 12, 13});

    // Its gadget page, and back.
    ClickOnItem(3, 12);
    ASSERT_EQ(Page(), 0);
    Point(620, 470);
    Play(0.1);
    Capture("0-gadgets");
    CaptureEachItem("0-gadgets", {0, 3, 8, 9, 10});
    ClickOnItem(0, 10);
    ASSERT_EQ(Page(), 3);

    // Its pickups page, and back with a click.
    ClickOnItem(3, 13);
    ASSERT_EQ(Page(), 2);
    Play(0.1);
    Capture("2-pickups");
    Click();
    Play(0.2);
    ASSERT_EQ(Page(), 3);

    // The volume page, and back.
    ClickOnItem(3, 4);
    ASSERT_EQ(Page(), 5);
    Point(620, 470);
    Play(0.1);
    Capture("5-volume");
    CaptureEachItem("5-volume", {1, 2, 3, 4, 5});
    ClickOnItem(5, 3);
    ASSERT_EQ(Page(), 3);

    // The third page, and back with a click.
    ClickOnItem(3, 6);
    ASSERT_EQ(Page(), 6);
    Point(320, 200);
    Play(0.1);
    Capture("6-third-page");
    CaptureEachItem("6-third-page", {1});
    Click();
    Play(0.2);
    ASSERT_EQ(Page(), 3);

    // The save page with two saved games, the first chosen; then each of its buttons.
    ClickOnItem(3, 3);
    ASSERT_EQ(Page(), 4);
    TwoSavedGames();
    ClickOnItem(4, 6);
    EXPECT_EQ(SaveSlotSelector, 6);
    Point(620, 60);
    Play(0.1);
    Capture("4-save-page");
    CaptureEachItem("4-save-page", {1, 2, 3, 4, 5, 9});

    // Save into the used slot: the overwrite question.
    ClickOnItem(4, 4);
    CaptureQuestion("8-overwrite", kPopupOverwrite);
    // Load it: the load question.
    OpenGameMenu();
    ClickOnItem(3, 3);
    TwoSavedGames();
    ClickOnItem(4, 3);
    CaptureQuestion("9-load", kPopupLoad);
    // A new game: the new-game question (the overwrite question's picture).
    OpenGameMenu();
    ClickOnItem(3, 3);
    ClickOnItem(4, 2);
    CaptureQuestion("11-new-game", kPopupNewGame);

    // Quit: the in-game menu's item and Escape in play ask the same.
    OpenGameMenu();
    ClickOnItem(3, 1);
    CaptureQuestion("7-quit", kPopupQuit);
    Press(kEscape);
    Play(0.2);
    ASSERT_TRUE(IsPopupOpen());
    EXPECT_EQ(PopupType, kPopupQuit);
    Press(kN);
    Play(0.2);

    // A bonus level offered, as the story offers one.
    OpenPopup(3);
    Play(0.1);
    CaptureQuestion("3-bonus-level", 3);

    // The phone booth's destinations.
    Tobin()->OpenPhoneBoothMenu();
    Play(0.1);
    ASSERT_EQ(Page(), 1);
    Point(620, 470);
    Play(0.1);
    Capture("1-phone-booth");
    CaptureEachItem("1-phone-booth", {0, 4, 8});
    Press(kEscape);
    Play(0.2);
    EXPECT_EQ(Page(), -1);
}
