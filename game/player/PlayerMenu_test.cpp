/*
 * Drives the player's menu control one frame at a time and checks what it did to the menu, the
 * player and the recorded calls. A test sets the key, button and hover state, runs UpdateControls
 * through Frame, Press or Tap, then reads the globals and the logs of the fake services and HUD.
 * Because inputs act once per press, the frames with a key released matter as much as those with
 * it down. The latches KeyLatch and FireLatch mark a press as already used, so many tests set or
 * clear them by hand to stand for an old or a new press. The last test runs the same path with the
 * real HUD.
 */
#include "game/player/PlayerMenuTestSupport.h"

#include <limits>

#include "toolkit/video/OMediaMouseCursor.h"

using namespace player_menu_test;

namespace {

// The shared fixture plus a test HUD, with helpers that turn key state into frames.
class MenuControlTest : public PlayerMenuTest {
protected:
    void SetUp() override
    {
        PlayerMenuTest::SetUp();
        MakeHud();
    }
    void Frame() { tobin->UpdateControls(1.0f / 50); }
    // The key is cleared after the frame, so the player has not yet seen it released. A second
    // Press of the same key needs a Frame in between to count as a new press.
    void Press(int key)
    {
        KeyDown[key] = 1;
        Frame();
        KeyDown[key] = 0;
    }
    /// A press, and a frame with the key let go.
    void Tap(int key)
    {
        Press(key);
        Frame();
    }
    /// With no page open: H shows and hides the gadget panel, F2 and I open and close their
    /// pages, and Escape asks whether to quit.
    ::testing::AssertionResult MenuKeysWork()
    {
        // These keys toggle, so starting with a page open would turn every later check around.
        if (MenuOpen)
            return ::testing::AssertionFailure() << "a page is open";
        Tap(72);
        // A lower bound rather than an exact time, as the release frame may already have taken a
        // little off the timer.
        if (tobin->HelpTimer < 19.0f)
            return ::testing::AssertionFailure() << "H shows no help";
        Tap(72);
        if (tobin->HelpTimer != 0.0f)
            return ::testing::AssertionFailure() << "H hides no help";
        Tap(kPauseMenuKey);
        if (!MenuOpen || hud->GetCurrentMenu() != 3)
            return ::testing::AssertionFailure() << "F2 opens no menu";
        Tap(kPauseMenuKey);
        if (MenuOpen)
            return ::testing::AssertionFailure() << "F2 closes no menu";
        Tap(73);
        if (!MenuOpen || hud->GetCurrentMenu() != 2)
            return ::testing::AssertionFailure() << "I opens no pickups page";
        Tap(73);
        if (MenuOpen)
            return ::testing::AssertionFailure() << "I closes no pickups page";
        // Compared as a difference, because the call log is not cleared and this helper runs
        // several times within one test.
        const size_t asked = Count("popup 7");
        // A set latch swallows Escape, and asking to quit sets it. Clearing it before and after
        // lets the key work here and in whatever the test does next.
        KeyLatch = 0;
        Tap(27);
        KeyLatch = 0;
        if (Count("popup 7") != asked + 1)
            return ::testing::AssertionFailure() << "Escape asks nothing";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(MenuControlTest, openingAPagePausesAndClosingRestoresEveryFlag)
{
    // A running help time, so that finding 0 afterwards shows that opening a page ended it.
    tobin->HelpTimer = 5;
    tobin->ActivateActiveMenu(3);
    EXPECT_TRUE(MenuOpen);
    EXPECT_EQ(hud->GetCurrentMenu(), 3);
    EXPECT_EQ(tobin->Frozen, 1);
    EXPECT_FALSE(tobin->GetPhysicsActive());
    EXPECT_EQ(ObjectSoundsOn, 0);
    EXPECT_EQ(ObjectsPaused, 1);
    EXPECT_TRUE(services.gamePaused);
    EXPECT_EQ(tobin->HelpTimer, 0);
    EXPECT_EQ(services.cursor, 1);
    EXPECT_EQ(hud->shown, 1);
    EXPECT_EQ(services.allStopped, 1);

    // The refused request must not show the pointer a second time, because the single close below
    // has to bring it back to 0.
    tobin->ActivateActiveMenu(4);  // one page at a time
    EXPECT_EQ(hud->GetCurrentMenu(), 3);
    EXPECT_EQ(services.cursor, 1);

    // Set by hand so that closing can be seen to clear it.
    KeyLatch = 1;
    EXPECT_TRUE(tobin->DeactivateActiveMenu());
    EXPECT_FALSE(MenuOpen);
    EXPECT_EQ(tobin->Frozen, 0);
    EXPECT_TRUE(tobin->GetPhysicsActive());
    EXPECT_EQ(ObjectSoundsOn, 1);
    EXPECT_EQ(ObjectsPaused, 0);
    EXPECT_FALSE(services.gamePaused);
    EXPECT_EQ(KeyLatch, 0);
    EXPECT_EQ(services.cursor, 0);
    EXPECT_FALSE(tobin->DeactivateActiveMenu()) << "nothing was open";
}

// Closing has to undo what opening did, whatever page the HUD reports by then. Page 2 shows no
// pointer and the others do. Opened as 4 and switched to 6 - 4 = 2, the menu must still take the
// pointer away; opened as 2 and switched to 4, it must not hide one that was never shown.
TEST_F(MenuControlTest, thePointerStaysBalancedOverEveryPage)
{
    for (int16_t page = 0; page <= 6; ++page) {
        SCOPED_TRACE(page);
        tobin->ActivateActiveMenu(page);
        EXPECT_EQ(services.cursor, page == 2 ? 0 : 1);
        hud->SetCurrentMenu(int16_t(6 - page));  // whatever the HUD shows meanwhile
        tobin->DeactivateActiveMenu();
        EXPECT_EQ(services.cursor, 0);
    }
}

TEST_F(MenuControlTest, noPageOpensDuringAFade)
{
    // FadeIdle at 0 means a fade is running, and it has to stop both the direct call and
    // OpenPauseMenu.
    FadeIdle = 0;
    tobin->ActivateActiveMenu(3);
    EXPECT_FALSE(MenuOpen);
    tobin->OpenPauseMenu();
    EXPECT_FALSE(MenuOpen);
}

TEST_F(MenuControlTest, closingShowsTheBarsThatRun)
{
    RaceStopwatch = 3;
    PlayerMode = 2;
    tobin->ActivateActiveMenu(3);
    // Emptied after opening, so the two calls checked below can only come from closing.
    services.calls.clear();
    tobin->DeactivateActiveMenu();
    EXPECT_TRUE(Called("top panel on"));
    EXPECT_TRUE(Called("show bar"));
    // SetUp gives RaceStopwatch no value of its own, so the test puts it back.
    RaceStopwatch = -1;
}

TEST_F(MenuControlTest, thePauseKeyOpensAndClosesTheInGameMenuOncePerPress)
{
    KeyDown[kPauseMenuKey] = 1;
    Frame();
    EXPECT_TRUE(MenuOpen);
    EXPECT_EQ(hud->GetCurrentMenu(), 3);
    EXPECT_EQ(tobin->MenuPage, 3);
    Frame();  // still held
    EXPECT_TRUE(MenuOpen);
    // A frame with the key up ends the first press; without it the next Press would look like the
    // key still held.
    KeyDown[kPauseMenuKey] = 0;
    Frame();
    Press(kPauseMenuKey);
    EXPECT_FALSE(MenuOpen);

    // With the latch set the press counts as used, so the key does nothing although it is newly
    // down.
    KeyLatch = 1;
    Press(kPauseMenuKey);
    EXPECT_FALSE(MenuOpen) << "a press already taken";
    // Latch cleared and key seen released, so the next refusal can only be due to BonusActive.
    KeyLatch = 0;
    Frame();
    hud->BonusActive = 1;
    Press(kPauseMenuKey);
    EXPECT_FALSE(MenuOpen) << "never over the bonus screen";
}

TEST_F(MenuControlTest, escapeAsksToQuitOrClosesThePage)
{
    KeyDown[27] = 1;
    Frame();
    EXPECT_EQ(Count("popup 7"), 1u);
    EXPECT_EQ(KeyLatch, 1);
    // The latch is cleared while the key stays down, so what stops a second question here is the
    // held key and not the latch.
    KeyLatch = 0;
    Frame();  // held: toggles once
    EXPECT_EQ(Count("popup 7"), 1u);
    KeyDown[27] = 0;
    Frame();

    // With a page open Escape closes it instead of asking, so the count of questions stays at 1.
    tobin->OpenPauseMenu();
    Press(27);
    EXPECT_FALSE(MenuOpen);
    EXPECT_EQ(Count("popup 7"), 1u);
    Frame();
    KeyLatch = 1;
    Press(27);
    EXPECT_EQ(Count("popup 7"), 1u);
}

TEST_F(MenuControlTest, menuKeysWaitForTheRestartAndTheFade)
{
    // Four seconds outlast the two 20 ms frames below, so both presses fall within the restart.
    tobin->RestartTimer = 4;
    Press(kPauseMenuKey);
    Press(27);
    EXPECT_FALSE(MenuOpen);
    EXPECT_FALSE(Called("popup 7"));
    tobin->RestartTimer = 0;
    FadeIdle = 0;
    // The Escape frame above ran with this key up, so this is a new press and only the fade can
    // refuse it.
    Press(kPauseMenuKey);
    EXPECT_FALSE(MenuOpen);
}

// Key 72 shows the panel and key 112 hides it again, so both work on the same timer.
TEST_F(MenuControlTest, helpKeyTogglesTheGadgetPanel)
{
    Press(72);
    EXPECT_GT(tobin->HelpTimer, 19.0f);
    Frame();
    Press(112);
    EXPECT_EQ(tobin->HelpTimer, 0.0f);
}

TEST_F(MenuControlTest, thePickupsKeyTable)
{
    struct Row {
        const char* why;
        float energy;
        bool primary, secondary, fade, bonus, opens;
    };
    // Only the first row opens the page. Each of the others changes a single condition from it, so
    // a failure names the condition that was missed.
    const Row rows[] = {{"energy left", 50, false, false, true, false, true},
                        {"no energy", 0, false, false, true, false, false},
                        {"the primary button down", 50, true, false, true, false, false},
                        {"the secondary button down", 50, false, true, true, false, false},
                        {"a fade", 50, false, false, false, false, false},
                        {"the bonus screen", 50, false, false, true, true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        Energy = r.energy;
        PrimaryButtonDown = r.primary;
        SecondaryButtonDown = r.secondary;
        FadeIdle = r.fade;
        hud->BonusActive = r.bonus;
        // A stale return page; opening with the key must reset it to -1, so that leaving the page
        // goes back to play.
        tobin->MenuPage = 3;
        Press(73);
        EXPECT_EQ(bool(MenuOpen), r.opens);
        if (MenuOpen) {
            EXPECT_EQ(hud->GetCurrentMenu(), 2);
            EXPECT_EQ(tobin->MenuPage, -1);
            EXPECT_EQ(services.cursor, 0) << "the pickups page has no pointer";
            EXPECT_EQ(KeyLatch, 1);
            // Lets the player see the key released, so the second press closes the page.
            Frame();
            Press(73);
            EXPECT_FALSE(MenuOpen);
        }
        // Everything is put back before the check below, which proves that a refused press leaves
        // no key stuck for the next row.
        Energy = 50;
        PrimaryButtonDown = SecondaryButtonDown = 0;
        FadeIdle = 1;
        hud->BonusActive = 0;
        Frame();
        EXPECT_TRUE(MenuKeysWork());
    }
}

TEST_F(MenuControlTest, gadgetEightsRequestOpensThePickupsPageOnceTheClickIsLetGoOrIsDropped)
{
    // Chosen by a click on the gadget page, held for a few frames: the page opens on letting go.
    tobin->MenuPage = -1;
    // Item 8 on page 0 does not open the pickups page itself. It closes the menu and sets
    // InventoryRequest, which waits until the button is up.
    tobin->ActivateActiveMenu(0);
    hud->hover = 8;
    services.fire = true;
    PrimaryButtonDown = 1;
    Frame();
    EXPECT_FALSE(MenuOpen);
    EXPECT_EQ(tobin->InventoryRequest, 1);
    // Two more frames with the button held must leave the request waiting.
    Frame();
    Frame();
    EXPECT_FALSE(MenuOpen) << "not under the held button";
    services.fire = false;
    PrimaryButtonDown = 0;
    Frame();
    EXPECT_TRUE(MenuOpen);
    EXPECT_EQ(hud->GetCurrentMenu(), 2);
    EXPECT_EQ(tobin->InventoryRequest, 0);
    tobin->DeactivateActiveMenu();
    Frame();
    EXPECT_TRUE(MenuKeysWork());

    // Refused, the request is dropped and never holds the menu keys.
    struct Row {
        const char* why;
        float energy;
        bool bonus, hudShown;
    };
    const Row rows[] = {{"no energy", 0, false, true}, {"the bonus screen", 50, true, true}, {"no HUD", 50, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        Energy = r.energy;
        hud->BonusActive = r.bonus;
        // The HUD is missing for the request's frame only; the key checks further down need it
        // back.
        TheHud = r.hudShown ? hud : nullptr;
        tobin->InventoryRequest = 1;
        Frame();
        EXPECT_FALSE(MenuOpen);
        EXPECT_EQ(tobin->InventoryRequest, 0);
        Energy = 50;
        hud->BonusActive = 0;
        TheHud = hud;
        // A frame with nothing in the way any more: a request that had merely been put off would
        // open the page here.
        Frame();
        EXPECT_FALSE(MenuOpen) << "not later either";
        EXPECT_TRUE(MenuKeysWork());
    }
}

// MenuPage holds the page to return to. At 3 a click goes back to the in-game menu; at -1 there is
// none, and the click closes the menu altogether.
TEST_F(MenuControlTest, thePickupsPageGoesBackWhereItCameFrom)
{
    tobin->MenuPage = 3;
    tobin->ActivateActiveMenu(2);
    services.fire = true;
    Frame();
    EXPECT_TRUE(MenuOpen);
    EXPECT_EQ(hud->GetCurrentMenu(), 3);
    tobin->DeactivateActiveMenu();
    tobin->MenuPage = -1;
    // Fire is still held from the first click, so clearing the latch stands for a new press.
    tobin->FireLatch = 0;
    tobin->ActivateActiveMenu(2);
    Frame();
    EXPECT_FALSE(MenuOpen);
    EXPECT_EQ(tobin->FireLatch, 1);
}

TEST_F(MenuControlTest, inGameMenuHoverLightsItsCaptionAndSound)
{
    // The item under the pointer, the caption that must light and the sound passed to the HUD,
    // with -1 for none.
    struct Row {
        int32_t item, caption, sound;
    };
    // Item 1 lights caption 7 and plays 59. Items 5 and -1 light nothing, yet the HUD still gets
    // one sound call, with -1.
    const Row rows[] = {{1, 7, 59}, {2, 10, 13}, {3, 9, 133}, {4, 8, 136}, {6, 16, 204}, {12, 14, 117}, {13, 15, 200},
                        {5, -1, -1}, {-1, -1, -1}};
    tobin->OpenPauseMenu();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        hud->hover = r.item;
        hud->sounds.clear();
        Frame();
        for (int16_t c : {7, 8, 9, 10, 14, 15, 16})
            EXPECT_EQ(GetItemState(3, c), c == r.caption ? kItemAlwaysLit : kItemNeverLit) << c;
        EXPECT_EQ(hud->sounds, std::vector<int32_t>{r.sound});
    }
    // Item 11 differs from item 5: no sound call is made at all, not even one with -1.
    hud->hover = 11;
    hud->sounds.clear();
    Frame();
    EXPECT_TRUE(hud->sounds.empty());
}

TEST_F(MenuControlTest, menuCommandsOpenTheirPages)
{
    struct Row {
        int16_t item;
        int page;  // -1 none
    };
    // Page 0 is a real page, reached by item 12, so "none" has to be -1 and the check is page >=
    // 0.
    const Row rows[] = {{3, 4}, {4, 5}, {6, 6}, {12, 0}, {13, 2}, {2, -1}, {5, -1}, {7, -1}, {11, -1}, {99, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        // Cleared so that a 1 afterwards shows that the command marked the click as used, which
        // keeps it from acting on the new page too.
        tobin->FireLatch = 0;
        tobin->MenuCommand(r.item);
        EXPECT_EQ(bool(MenuOpen), r.page >= 0);
        if (MenuOpen) {
            EXPECT_EQ(hud->GetCurrentMenu(), r.page);
            EXPECT_EQ(tobin->FireLatch, 1);
        }
        // Also runs for rows that opened nothing, where it has nothing to close.
        tobin->DeactivateActiveMenu();
    }
    // Kept out of the table because item 1 opens no page: it asks the quit question and sets the
    // key latch.
    tobin->MenuCommand(1);
    EXPECT_TRUE(Called("popup 7"));
    EXPECT_EQ(KeyLatch, 1);
}

TEST_F(MenuControlTest, aClickOnTheInGameMenuRunsItsCommandOncePerPress)
{
    tobin->OpenPauseMenu();
    hud->hover = 4;
    services.fire = true;
    // Stands for the press that opened the menu and is still held. It has to be let go for a frame
    // before a click counts.
    tobin->FireLatch = 1;
    Frame();
    EXPECT_EQ(hud->GetCurrentMenu(), 3) << "the press that opened it does nothing";
    services.fire = false;
    Frame();
    services.fire = true;
    Frame();
    EXPECT_TRUE(MenuOpen);
    // Item 4 leads to page 5, the same pairing as in the command table above.
    EXPECT_EQ(hud->GetCurrentMenu(), 5);
    EXPECT_EQ(hud->SelectedItem, 4);
}

// The secondary button and keys 45 and 96 all act as the jump input, and on the in-game menu they
// click the hovered item if the current mode allows it.
TEST_F(MenuControlTest, theJumpInputClicksAnItemOnlyWhereTheGadgetLetsHimJump)
{
    struct Row {
        int32_t mode;
        int key;  // 0: the secondary button
        bool pickupsKey, clicks;
    };
    const Row rows[] = {{-1, 0, false, true},  {0, 45, false, true},  {2, 96, false, true}, {6, 0, false, true},
                        {7, 45, false, true},  {1, 0, false, false},  {4, 45, false, false}, {5, 0, false, false},
                        {5, 96, false, false}, {-1, 0, true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "mode " << r.mode << " key " << r.key << (r.pickupsKey ? " with I" : ""));
        PlayerMode = r.mode;
        tobin->OpenPauseMenu();
        ASSERT_EQ(hud->GetCurrentMenu(), 3);
        hud->hover = 4;
        tobin->FireLatch = 0;
        if (r.key)
            KeyDown[r.key] = 1;
        else
            SecondaryButtonDown = 1;
        KeyDown[73] = r.pickupsKey;
        Frame();
        EXPECT_TRUE(MenuOpen);
        // Item 4 opens page 5 if clicked; otherwise the in-game menu, page 3, stays.
        EXPECT_EQ(hud->GetCurrentMenu(), r.clicks ? 5 : 3);
        std::memset(KeyDown, 0, sizeof KeyDown);
        SecondaryButtonDown = 0;
        tobin->DeactivateActiveMenu();
        // A frame with every input up, so the next row starts with a new press.
        Frame();
    }
    PlayerMode = -1;
}

TEST_F(MenuControlTest, theVolumePageKeepsBothVolumesInRange)
{
    struct Row {
        int16_t item;
        int32_t music, effects;  // starting values
        int32_t wantMusic, wantEffects;
    };
    // Items 1 and 2 move the music up and down, 4 and 5 the effects. Each is tried one step inside
    // its limit and on it: 9 goes to 10 and 10 stays, 1 goes to 0 and 0 stays.
    const Row rows[] = {{1, 9, 5, 10, 5}, {1, 10, 5, 10, 5}, {2, 1, 5, 0, 5}, {2, 0, 5, 0, 5},
                        {4, 5, 9, 5, 10}, {4, 5, 10, 5, 10}, {5, 5, 1, 5, 0},  {5, 5, 0, 5, 0}};
    services.fire = true;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        MusicVolume = r.music;
        EffectsVolume = r.effects;
        // No row ends with the music at 3, so a saved value that was wrongly overwritten would
        // show.
        SavedMusicVolume = 3;
        tobin->ActivateActiveMenu(5);
        hud->hover = r.item;
        // Fire is held for the whole loop; clearing the latch makes each row a new click.
        tobin->FireLatch = 0;
        Frame();
        EXPECT_EQ(MusicVolume, r.wantMusic);
        EXPECT_EQ(EffectsVolume, r.wantEffects);
        EXPECT_EQ(SavedMusicVolume, r.item <= 2 ? r.wantMusic : 3) << "only the music volume is kept";
        tobin->DeactivateActiveMenu();
    }
    // The figures: two digits sit further left.
    MusicVolume = 10;
    EffectsVolume = 5;
    tobin->ActivateActiveMenu(5);
    // Fire is still held, so the pointer is moved off the items to leave both volumes as set.
    hud->hover = -1;
    services.printed.clear();
    Frame();
    EXPECT_EQ(services.printed, (std::vector<SPrinted>{{86, 200, "10"}, {283, 200, "5"}}));
}

TEST_F(MenuControlTest, gadgetPageChoosesAndArmsTheToken)
{
    services.fire = true;
    tobin->ActivateActiveMenu(0);
    hud->hover = 9;
    Frame();
    EXPECT_EQ(GetItemState(0, 9), kItemAlwaysLit);
    // Fire never goes up in this test, so clearing the latch stands for each new click. The second
    // click on item 9 turns off what the first turned on.
    tobin->FireLatch = 0;
    Frame();
    EXPECT_EQ(GetItemState(0, 9), kItemNeverLit);

    // The same click in a bonus level must not light item 9 again.
    InLevel("VR03");
    tobin->FireLatch = 0;
    Frame();
    EXPECT_EQ(GetItemState(0, 9), kItemNeverLit) << "no token in the bonus levels";
    InLevel("LEV2");

    // Choosing a gadget closes the menu and lets the player's physics run again.
    hud->hover = 2;
    tobin->FireLatch = 0;
    Frame();
    EXPECT_FALSE(MenuOpen);
    EXPECT_TRUE(Called("select 2"));
    EXPECT_TRUE(tobin->GetPhysicsActive());

    // With a return page set, item 10 goes back to it instead of to play.
    tobin->MenuPage = 3;
    tobin->ActivateActiveMenu(0);
    hud->hover = 10;
    tobin->FireLatch = 0;
    Frame();
    EXPECT_EQ(hud->GetCurrentMenu(), 3) << "back to the in-game menu";
}

TEST_F(MenuControlTest, thePhoneBoothChoosesAtOnceWithFireHeld)
{
    // Opening this menu takes him out of his current mode: the fake logs "leave" and the mode
    // becomes -1.
    PlayerMode = 6;
    tobin->OpenPhoneBoothMenu();
    EXPECT_EQ(PlayerMode, -1);
    EXPECT_TRUE(Called("leave"));
    EXPECT_EQ(hud->GetCurrentMenu(), 1);
    services.fire = true;
    // On the in-game menu a set latch would make this press do nothing; here the held fire chooses
    // at once, and item 4 loads level3.gam.
    tobin->FireLatch = 1;
    hud->hover = 4;
    Frame();
    EXPECT_FALSE(MenuOpen);
    EXPECT_TRUE(Called("level level3.gam"));
}

TEST_F(MenuControlTest, thirdPageAndAnyItemGoesBack)
{
    tobin->ActivateActiveMenu(6);
    services.fire = true;
    hud->hover = 0;
    Frame();
    EXPECT_TRUE(MenuOpen);
    EXPECT_EQ(hud->GetCurrentMenu(), 3);
    EXPECT_EQ(tobin->MenuPage, 3);
    // Marks the press as used, so the fire still held does not also click an item on the page now
    // shown.
    EXPECT_EQ(tobin->FireLatch, 1);
}

TEST_F(MenuControlTest, savePageFigures)
{
    // Rows are 30 apart: slot 0 prints at 95 and slot 2 at 95 + 2 * 30 = 155. Slot 1 keeps the
    // empty value from SetUp and prints nothing.
    SaveSlotInfo[0] = {1500, 3};
    // A second number of 0 comes out as blanks, not as a digit.
    SaveSlotInfo[2] = {20, 0};
    // Differs from the 6 set in SetUp, so the lit caption must follow the selector.
    SaveSlotSelector = 8;
    tobin->ActivateActiveMenu(4);
    services.printed.clear();
    Frame();
    EXPECT_EQ(GetItemState(4, 8), kItemAlwaysLit);
    EXPECT_EQ(services.printed,
              (std::vector<SPrinted>{{415, 95, "  1500"}, {325, 95, "   3"}, {415, 155, "    20"}, {325, 155, "    "}}));
}

TEST_F(MenuControlTest, inPlayFigures)
{
    // The bar gets the exact 42.7, while the figure is cut to the whole number 42.
    Energy = 42.7f;
    Score = 1234;
    HintTime = 8;
    GainTimer = 0;
    BonusDisplayTimer = 0;
    hud->HintPanelOffset = -69;  // the gadget panel shows
    Frame();
    EXPECT_EQ(hud->bars, std::vector<float>{42.7f});
    EXPECT_EQ(services.printed, (std::vector<SPrinted>{{40, 67, "42"}, {525, 450 - 69, "  1234"}}));

    services.printed.clear();
    // While the hint shows, the score is left out, and the running bonus display prints the red
    // cell count instead.
    HintTime = 3;  // a hint shows
    GainTimer = 1;
    BonusDisplayTimer = 1;
    RedCellCount = 7;
    Frame();
    EXPECT_EQ(services.printed, (std::vector<SPrinted>{{40, 67, "42"}, {300, 30, "7"}}));
    EXPECT_LT(BonusDisplayTimer, 1.0f);
    HintTime = 7;
    services.printed.clear();
    Frame();
    // The score is back once the hint is over, at 425, 366 instead of the earlier 525, 381. Only
    // the last print is checked, as the others were covered above.
    EXPECT_EQ(services.printed.back(), (SPrinted{425, 435 - 69, "  1234"}));

    services.printed.clear();
    // A shown picture hides all the figures, the energy included.
    PictureShown = 1;
    Frame();
    EXPECT_TRUE(services.printed.empty());
    PictureShown = 0;
    GainTimer = 0;
    BonusDisplayTimer = 0;
    RedCellCount = 0;

    // The figure and the bar never take a value the meter cannot hold.
    const struct {
        // The pairs agree with ShownEnergy: a NaN fails the test for being above 0 and gives 0,
        // and infinity is cut to 100. At 0.9 the bar keeps its sliver though the figure reads 0.
        float energy, bar;
        const char* figure;
    } meters[] = {{std::numeric_limits<float>::quiet_NaN(), 0, "0"},
                  {std::numeric_limits<float>::infinity(), 100, "100"},
                  {-1e30f, 0, "0"},
                  {1e30f, 100, "100"},
                  {100, 100, "100"},
                  {0.9f, 0.9f, "0"}};
    for (const auto& m : meters) {
        SCOPED_TRACE(m.energy);
        // Written straight to the global, since AddEnergy would clamp a value like 1e30 before the
        // meter saw it.
        Energy = m.energy;
        hud->bars.clear();
        services.printed.clear();
        Frame();
        EXPECT_EQ(hud->bars, std::vector<float>{m.bar});
        // Stops the test here, because front() on an empty vector is undefined.
        ASSERT_FALSE(services.printed.empty());
        EXPECT_EQ(services.printed.front(), (SPrinted{40, 67, m.figure}));
    }
    Energy = 50;
}

TEST_F(MenuControlTest, theRedCellTotalIsWhatTheBonusTallyCountsTheMissedCellsFrom)
{
    // The level start of the bonus level stores its cells; three of the nine were collected.
    services.CPlayerServices::SetRedCellTotal(9);
    // The total above goes to the CPlayerServices version by its qualified name, past any override
    // in the fake. With 9 stored and 3 collected the tally misses 9 - 3 = 6, while CellsLeft holds
    // the 3 collected.
    RedCellCount = 3;
    hud->BonusActive = 1;
    hud->Update(1.0f / 30);
    EXPECT_EQ(hud->CellsLeft, 3);
    EXPECT_EQ(hud->CellsMissed, 6);
    hud->BonusActive = 0;
    RedCellCount = 0;
}

TEST_F(MenuControlTest, menuActionRaisesTheHudsFlag)
{
    ASSERT_EQ(hud->ActionFlag, 0);
    tobin->MenuAction();
    EXPECT_EQ(hud->ActionFlag, 1);
    // The next level start takes it, once.
    tobin->PostLoad();
    EXPECT_EQ(Count("take action flag"), 1u);
    EXPECT_EQ(hud->ActionFlag, 0);
    // Without a HUD there is no flag to raise, and nothing breaks.
    delete hud;
    // The fixture's pointer is cleared along with the object, so nothing can reach the deleted HUD
    // through it.
    hud = nullptr;
    // Deleting the HUD has to clear TheHud as well. The test stops if it did not, because
    // MenuAction would then work on a freed object.
    ASSERT_EQ(TheHud, nullptr);
    tobin->MenuAction();
    EXPECT_FALSE(services.TakeActionFlag());
}

}  // namespace

// The player's own HUD calls, without stand-ins: the real HUD opens and closes the in-game menu.
class RealHudMenuTest : public scene_test::SceneTest {
protected:
    RealHudMenuTest() : SceneTest("realhudmenu") {}
};

TEST_F(RealHudMenuTest, thePauseKeyOpensTheHudsInGameMenu)
{
    ResetHudStateForTest();
    std::memset(KeyDown, 0, sizeof KeyDown);
    auto* tobin = new C3DTobin;
    // Uses the HUD that is already there if the scene has one, so that no second one is made.
    auto* hud = TheHud ? TheHud : new C2DInGameMenu;
    CameraTarget = tobin;
    FadeIdle = 1;
    KeyLatch = 0;
    KeyDown[kPauseMenuKey] = 1;
    // Hidden first, so that a visible pointer afterwards can only be the menu's doing.
    OMediaMouseCursor::hide();
    tobin->UpdateControls(0.02f);
    KeyDown[kPauseMenuKey] = 0;
    EXPECT_TRUE(MenuOpen);
    EXPECT_EQ(hud->GetCurrentMenu(), 3);
    EXPECT_EQ(ObjectsPaused, 1);
    EXPECT_TRUE(OMediaMouseCursor::is_visible()) << "the pointer shows over the menu pages";
    // Runs with every key up, so the Escape that follows is a new press. The same is done again
    // before the second Escape.
    tobin->UpdateControls(0.02f);
    KeyDown[27] = 1;
    tobin->UpdateControls(0.02f);
    KeyDown[27] = 0;
    EXPECT_FALSE(MenuOpen);
    EXPECT_FALSE(OMediaMouseCursor::is_visible()) << "and goes with them";
    EXPECT_EQ(ObjectsPaused, 0);
    EXPECT_EQ(ObjectSoundsOn, 1);
    tobin->UpdateControls(0.02f);
    // The same key, now with no page open: this time it asks instead of closing.
    KeyDown[27] = 1;
    tobin->UpdateControls(0.02f);
    KeyDown[27] = 0;
    EXPECT_TRUE(IsPopupOpen()) << "Escape in play asks whether to quit";
    // This fixture has no teardown of its own, so the test resets the globals it changed. EXPECT
    // failures do not end the test, so these lines still run after one.
    CameraTarget = nullptr;
    ResetHudStateForTest();
    MenuOpen = 0;
    KeyLatch = 0;
}
