/*
 * Drives the in-game HUD through its public calls and checks what it shows, what it leaves in the
 * HUD's globals and what it asks of the game. HudTest builds a picture database, a shell, a level
 * and a HUD for each test; a test then sets keys, mouse position or HUD fields by hand and steps
 * Update with chosen frame times. Fakes for the player, a ridden vehicle and the score services
 * record the calls that come back. Much of the HUD's state is global, so it is reset on both sides
 * of a test, and a test that points ThePlayer or CameraTarget at a local object clears the pointer
 * before that object dies.
 */
#include "game/ui/InGameMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/engine/Input.h"
#include "game/levels/LevelGame.h"
#include "game/levels/LevelTestSupport.h"
#include "game/player/PlayerInterface.h"
#include "game/player/StandInPlayerTestSupport.h"
#include "game/shell/Editor.h"
#include "game/tasks/TaskList.h"
#include "game/tasks/TaskServices.h"
#include "game/ui/HudServices.h"
#include "toolkit/scene/OMediaCanvasElement.h"

using namespace level_test;

namespace {
// One size for each test picture, so an expected element size is just these numbers times the
// screen scale.
constexpr int kPictureWidth = 40, kPictureHeight = 30;

class CPlainLevel : public CLevelGame {
public:
    // The qualified call runs CGameType's own InitObject, whatever CLevelGame may override, so the
    // level is set up without level data.
    CPlainLevel() { CGameType::InitObject(); }
};

/// Stands in for the player: records what the HUD's answers ask of him.
class CFakePlayer : public CTaskObject, public player_test::CQuietPlayer {
public:
    // The end of the bonus screen looks for the player under this tag: its error trace names TOB1,
    // and the bonus test that expects "leave gadget" does not set ThePlayer itself.
    CFakePlayer() { std::strcpy(ObjectTag, "TOB1"); }
    void PlayerLoadLevel(const char* file, const char* start) override { calls.push_back(std::string("travel ") + file + " " + start); }
    bool SaveGameSlot() override
    {
        // The call is recorded before the result is returned, so a save made to fail still leaves
        // "save" in the list.
        calls.push_back("save");
        return saves;
    }
    void LoadGameSlot() override { calls.push_back("load"); }
    void LeaveGadget() override { calls.push_back("leave gadget"); }
    void TaskGameLoadFailed() override { calls.push_back("load failed"); }
    // Calls in the order they came. Whole-vector comparisons therefore also catch a call made
    // twice or one that was not expected.
    std::vector<std::string> calls;
    bool saves = true;  // the slot file was written
};

/// A controlled object that is not the player (a vehicle).
class CVehicle : public CTaskObject {
public:
    // Counts without calling the base class, so the totals show how often the HUD paused or
    // resumed the objects, not what that did to the vehicle.
    void Pause() override { ++pauses; }
    void Resume() override { ++resumes; }
    int pauses = 0, resumes = 0;
};

// Holds the score and red cells as plain numbers. The score only adds up, so awards from several
// bonus screens in one test accumulate, while a test sets the cells before each tally.
class CFakeHudServices : public CHudServices {
public:
    void AddScore(int32_t points) override { score += points; }
    int32_t Score() override { return score; }
    int32_t RedCellCount() override { return cells; }
    bool HoldCutSceneView() override { return hold; }
    int32_t score = 0, cells = 0;
    bool hold = false;
};

// The fixture shared by the tests. The HUD starts with nothing controlled and no player set; tests
// that need either supply their own local objects.
class HudTest : public LevelTest {
protected:
    HudTest() : LevelTest("hud") {}
    void SetUp() override
    {
        LevelTest::SetUp();
        OMediaOmtWriter w;
        // A canvas is written for each id that HudCanvasIds lists. An id outside that list is
        // therefore missing from the database, which the test for missing pictures relies on.
        for (int16_t id : HudCanvasIds()) {
            OMediaCanvas c(kPictureWidth, kPictureHeight);
            c.fill(0xFF2040A0u);
            w.add_canvas(id, "", c);
        }
        // This must come before the HUD is built, since its constructor already gives the fixed
        // elements their canvases. The ASSERT ends SetUp early if the file cannot be written.
        ASSERT_TRUE(WriteDatabase("hud.omt", w));
        std::memset(KeyDown, 0, sizeof KeyDown);
        PrimaryButtonDown = SecondaryButtonDown = 0;
        // Clears the HUD's globals before the constructor runs, because the constructor sets some
        // of them itself, such as the starting item states checked below.
        ResetHudStateForTest();
        ObjectsPaused = 0;
        // Installed before the HUD exists, so the score and cell count come from the fake from the
        // first frame on.
        SetHudServices(&mServices);
        mShell = new CEditor;
        mLevel = new CPlainLevel;
        mHud = new C2DInGameMenu;
    }
    void TearDown() override
    {
        // The game objects go first, while the shell and the HUD services are still in place; both
        // are removed just after.
        UnInitObjects();
        delete mShell;
        SetHudServices(nullptr);
        // The fakes are locals of the test bodies and are already destroyed here. A failed ASSERT
        // leaves a body before its own clean-up, so these resets keep a dangling pointer from
        // reaching the next test.
        ThePlayer = nullptr;
        CameraTarget = nullptr;
        std::memset(KeyDown, 0, sizeof KeyDown);
        PrimaryButtonDown = SecondaryButtonDown = 0;
        ResetHudStateForTest();
        ObjectsPaused = 0;
        LevelTest::TearDown();
    }
    // A null element counts as not visible, so the checks for hidden items also hold for menus
    // whose elements are not loaded.
    static bool Visible(const OMediaCanvasElement* e) { return e && !e->hidden(); }
    bool Shown(int element) const { return Visible(mHud->Element(element)); }
    /// Where the pointer must be for a design point.
    static void Point(float x, float y) { SetMousePosition(int(x * ScreenScaleX), int(y * ScreenScaleY)); }
    // Steps the HUD n times with equal frame times. At the default rate 30 frames are one second,
    // which is how the frame counts in the tests translate to time.
    void Frames(int n, float dt = 1.0f / 30)
    {
        for (int i = 0; i < n; ++i)
            mHud->Update(dt);
    }

    CFakeHudServices mServices;
    CEditor* mShell = nullptr;
    CPlainLevel* mLevel = nullptr;
    C2DInGameMenu* mHud = nullptr;
};

// ---- construction

TEST_F(HudTest, onlyTheScorePanelTheEnergyBarAndItsFrameShowAfterConstruction)
{
    EXPECT_EQ(TheHud, mHud);
    EXPECT_EQ(mHud->ObjectID, kInGameMenuCode);
    EXPECT_FALSE(mHud->GetLevelBound());
    // Walks all fixed elements, so an element added later must start hidden or be named in this
    // condition. Each one needs a canvas even while hidden.
    for (int i = 0; i < kHudFixedElements; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Shown(i), i == kHudScorePanel || i == kHudEnergyBar || i == kHudEnergyFrame);
        EXPECT_NE(mHud->Element(i)->get_canvas(), nullptr);
    }
    for (int i = 0; i < kHudHintCount; ++i)
        EXPECT_FALSE(Visible(mHud->HintElement(i)));
    for (const MenuRecord& m : HudMenus) {
        EXPECT_FALSE(Visible(m.Background));
        for (const MenuItem& item : m.Items)
            EXPECT_FALSE(Visible(item.Active) || Visible(item.Rollover));
    }
    // Only the pickups menu is loaded, and stays so.
    EXPECT_NE(HudMenus[2].Items[0].Active, nullptr);
    EXPECT_EQ(HudMenus[3].Background, nullptr);
    // These item states are the constructor's work: the globals were reset just before it ran.
    // State 0 means not available, 1 available.
    EXPECT_EQ(mHud->SelectedItem, 3);
    EXPECT_EQ(GetItemState(3, 1), 1);
    EXPECT_EQ(GetItemState(3, 14), 0);
    EXPECT_EQ(GetItemState(4, 15), 1);
    EXPECT_EQ(GetItemState(6, 1), 1);
    EXPECT_EQ(GetItemState(0, 0), 0);
}

TEST_F(HudTest, placementConvertsDesignUnitsToTheScreenWithTheLowerLeftCorner)
{
    // Design coordinates start at the top left and run down, while elements are placed from the
    // screen's centre with y up and by their lower left corner. Design (32, 0) thus becomes x = 32
    // * scale - half the width, and y = half the height less the element's own height.
    OMediaCanvasElement* panel = mHud->Element(kHudScorePanel);  // (32, 0)
    EXPECT_FLOAT_EQ(panel->get_width(), kPictureWidth * ScreenScaleX);
    EXPECT_FLOAT_EQ(panel->x, 32 * ScreenScaleX - ScreenWidth / 2.0f);
    EXPECT_FLOAT_EQ(panel->y, ScreenHeight / 2.0f - panel->get_height());
    EXPECT_EQ(panel->get_blend_src(), 6);
    EXPECT_EQ(panel->get_blend_dest(), 7);
    EXPECT_EQ(mHud->Element(kHudEnergyBar)->get_blend_dest(), 1);
}

TEST_F(HudTest, menuThreeHasItsRowsPerBuild)
{
    struct Row {
        bool software;
        int16_t last;
        float x2, y2;
    };
    // The software build's table ends at item 15 and the hardware one at 16. rows[1] is the second
    // row, as the rows start at item 1, and its place differs slightly between the builds.
    for (const Row& r : {Row{true, 15, 214, 127}, Row{false, 16, 213, 125}}) {
        const HudMenuTable t = HudMenu(3, r.software);
        ASSERT_FALSE(t.rows.empty());
        EXPECT_EQ(t.rows.front().item, 1);
        EXPECT_EQ(t.rows.back().item, r.last);
        EXPECT_FLOAT_EQ(t.rows[1].x, r.x2);
        EXPECT_FLOAT_EQ(t.rows[1].y, r.y2);
    }
    EXPECT_EQ(HudMenus[3].Items[16].RolloverImage, 248);  // the hardware build here
}

TEST_F(HudTest, unloadingMenuTwoKeepsItsElementsAndOtherMenusAreFreed)
{
    // Menu 2 supplies the elements that the pickup pop-up shows, so unloading it must leave the
    // same pointers in place. Menu 4 has no such second use: opening loads it and closing frees
    // it.
    OMediaCanvasElement* counter = HudMenus[2].Items[5].Active;
    mHud->UnloadMyMenu(2);
    EXPECT_EQ(HudMenus[2].Items[5].Active, counter);
    mHud->SetCurrentMenu(4);
    mHud->ShowMenu();
    EXPECT_TRUE(Visible(HudMenus[4].Background));
    EXPECT_NE(HudMenus[4].Items[6].Rollover, nullptr);
    mHud->CloseMenu();
    EXPECT_EQ(HudMenus[4].Background, nullptr);
    EXPECT_EQ(HudMenus[4].Items[6].Rollover, nullptr);
}

TEST_F(HudTest, setMenuItemOutsideTheItemsChangesNothing)
{
    // A copy of the first item, taken to show that the three calls below write nothing into it.
    // Item 28 is the last valid one and menu 7 does not exist.
    const MenuItem before = HudMenus[0].Items[0];
    mHud->SetMenuItem(0, 29, 1, 1, 5, 5);
    mHud->SetMenuItem(0, -1, 1, 1, 5, 5);
    mHud->SetMenuItem(7, 0, 1, 1, 5, 5);
    EXPECT_EQ(HudMenus[0].Items[0].RolloverImage, before.RolloverImage);
    EXPECT_FLOAT_EQ(HudMenus[0].Items[0].X, before.X);
}

// ---- item states and pickups

TEST_F(HudTest, itemStatesAreBoundedAndOnlyAvailableItemsGreyOut)
{
    struct Row {
        int menu, item;
        int16_t state;
        bool greyed;
        int16_t after;
    };
    // Greying turns state 1 into 4 and un-greying turns 4 back into 1; states 0, 2 and 3 stay as
    // they are. Row {0, 0, 4, false, 1} is the way back. Item 28 still works, while item 29, item
    // -1 and menus 7 and -1 store nothing and read back as 0.
    for (const Row& r : {Row{0, 0, 1, true, 4}, Row{0, 0, 4, false, 1}, Row{0, 1, 2, true, 2}, Row{0, 1, 3, true, 3},
                         Row{0, 2, 0, true, 0}, Row{0, 3, 4, true, 4}, Row{0, 28, 1, true, 4}, Row{0, 29, 1, true, 0},
                         Row{0, -1, 1, true, 0}, Row{7, 0, 1, true, 0}, Row{-1, 0, 1, true, 0}}) {
        // One number names the row in a failure: menu 7, item 0 gives 700, and menu 0, item 28
        // gives 28.
        SCOPED_TRACE(r.menu * 100 + r.item);
        ActivateItem(r.menu, int16_t(r.item), r.state);
        SetItemGreyed(r.menu, int16_t(r.item), r.greyed);
        EXPECT_EQ(GetItemState(r.menu, int16_t(r.item)), r.after);
    }
    DeactivateItem(0, 0);
    EXPECT_EQ(GetItemState(0, 0), 0);
}

TEST_F(HudTest, pickupKindsOutsideTheTableAreIgnored)
{
    for (int kind : {29, -1, 1000}) {
        CollectPickup(kind, 0);
        AddPickupCount(kind, 5);
        EXPECT_EQ(GetPickupCount(kind), 0);
    }
    EXPECT_EQ(PickupPopupKind, -1);
    EXPECT_FLOAT_EQ(PickupPopupTime, 0);
    // Kind 28 is the last valid one. Collecting adds one and AddPickupCount takes off three, so 1
    // - 3 = -2: the count is not clamped at zero.
    CollectPickup(28, 0);
    AddPickupCount(28, -3);
    EXPECT_EQ(GetPickupCount(28), -2);
}

TEST_F(HudTest, thePickupPopUpQueuesOneKindAndIShortensIt)
{
    CollectPickup(3, 0);
    CollectPickup(4, 0);
    CollectPickup(5, 0);  // replaces 4 in the queue
    EXPECT_EQ(PickupPopupKind, 3);
    EXPECT_EQ(PickupPopupQueued, 5);
    Frames(1);
    EXPECT_TRUE(Visible(HudMenus[2].Items[3].Active));
    // 1 + 88 frames make 89 / 30 = 2.97 s, so kind 3 is still up. Two more make 3.03 s, and the
    // queued kind takes its place.
    Frames(88);  // just under 3 s
    EXPECT_EQ(PickupPopupKind, 3);
    Frames(2);
    EXPECT_EQ(PickupPopupKind, 5);
    EXPECT_FALSE(Visible(HudMenus[2].Items[3].Active));
    EXPECT_TRUE(Visible(HudMenus[2].Items[5].Active));
    KeyDown['I'] = 1;
    Frames(1);
    EXPECT_EQ(PickupPopupKind, -1);
    EXPECT_FALSE(Visible(HudMenus[2].Items[5].Active));
    // Kind 4 lost its place in the queue and was not shown, but the pickup itself still counted.
    EXPECT_EQ(GetPickupCount(4), 1);
}

// ---- hit tests and panels

TEST_F(HudTest, theHitTestOverStatesOneToFourWithTheLastHitWinning)
{
    mHud->SetCurrentMenu(3);
    mHud->ShowMenu();
    // Items 7 to 11 share one place; the last available one wins.
    const MenuItem& seven = HudMenus[3].Items[7];
    // A point five pixels inside the item's top left corner, turned back from centred, y-up
    // element coordinates to mouse coordinates, which run down from the top of the screen.
    const int px = int(ScreenWidth / 2 + seven.Rollover->x) + 5;
    const int py = int(ScreenHeight / 2 - seven.Rollover->y - seven.Rollover->get_height()) + 5;
    EXPECT_EQ(mHud->HitTestMenuItems(px, py), 11);
    // State 4 takes an item out of the hit test, so the hit falls to the next lower item in the
    // pile.
    ActivateItem(3, 11, 4);
    EXPECT_EQ(mHud->HitTestMenuItems(px, py), 10);
    // What is hit and what is lit can differ. With item 10 in state 3 the test still returns 10,
    // but the highlight goes to 9, the last item under the pointer that may light up.
    ActivateItem(3, 10, 3);  // never lit, still hit
    EXPECT_EQ(mHud->HitTestMenuItems(px, py), 10);
    EXPECT_FALSE(Visible(HudMenus[3].Items[10].Rollover));
    EXPECT_TRUE(Visible(HudMenus[3].Items[9].Rollover));
    ActivateItem(3, 1, 2);  // always lit, elsewhere
    // No item lies under the bottom left corner, so the result is -1 and the highlight on 9 goes
    // out. Item 1 stays lit because state 2 does not depend on the pointer.
    EXPECT_EQ(mHud->HitTestMenuItems(0, ScreenHeight - 1), -1);
    EXPECT_TRUE(Visible(HudMenus[3].Items[1].Rollover));
    EXPECT_FALSE(Visible(HudMenus[3].Items[9].Rollover));
}

TEST_F(HudTest, panelsHideWhileAMenuIsOpenOrNothingIsControlled)
{
    CVehicle vehicle;
    CameraTarget = &vehicle;
    Frames(1);
    EXPECT_TRUE(Shown(kHudScorePanel));
    // Closing the menu brings the panels back on the next frame, so their visibility is worked out
    // anew in Update and does not need a call to show them.
    MenuOpen = 1;
    Frames(1);
    EXPECT_FALSE(Shown(kHudScorePanel) || Shown(kHudEnergyBar) || Shown(kHudEnergyFrame));
    MenuOpen = 0;
    Frames(1);
    EXPECT_TRUE(Shown(kHudEnergyFrame));
    CameraTarget = nullptr;
    Frames(1);
    EXPECT_FALSE(Shown(kHudScorePanel) || Shown(kHudEnergyBar) || Shown(kHudEnergyFrame));
}

TEST_F(HudTest, barsClampAtZero)
{
    mHud->SetEnergyBarLength(-20);
    EXPECT_FLOAT_EQ(mHud->Element(kHudEnergyBar)->get_height(), 0);
    // A length of 100 gives 104.4 design units of height, so the bar's length is scaled before the
    // screen scale applies. A negative length gives zero height instead of an element turned
    // upside down.
    mHud->SetEnergyBarLength(100);
    EXPECT_FLOAT_EQ(mHud->Element(kHudEnergyBar)->get_height(), 104.4f * ScreenScaleY);
    EXPECT_FLOAT_EQ(mHud->Element(kHudEnergyBar)->get_width(), 27 * ScreenScaleX);
    SetHudBarLength(-1);
    EXPECT_FLOAT_EQ(mHud->Element(kHudGadgetBar)->get_height(), 0);
}

// ---- pop-up questions

TEST_F(HudTest, popUpAnswersByInputLatchAndType)
{
    enum Input { ClickYes, ClickNo, EnterOnYes, EnterOffYes, KeyY, KeyN };
    struct Row {
        Input input;
        bool latch;
        int32_t type;
        bool answered;
        bool yes;
        const char* call;  // the player's call for a Yes
    };
    // The latch stands for a press that began before the pop-up. The rows show that it holds back
    // a Yes, by click or by key, but lets a No through. Enter answers by the pointer: Yes over the
    // Yes button, No elsewhere. Types 0, 6 and 10 travel to different levels, 8 saves and 9 loads;
    // 11 asks nothing of the player.
    const Row rows[] = {
        {ClickYes, true, 0, false, false, ""},  // the opening frame's press
        {ClickNo, true, 0, true, false, ""},
        {ClickYes, false, 0, true, true, "travel VR04.gam PHONEBOOTH"},
        {ClickYes, false, 10, true, true, "travel VR01.gam PHONEBOOTH"},
        {EnterOnYes, false, 6, true, true, "travel VR03.gam PHONEBOOTH"},
        {EnterOffYes, false, 7, true, false, ""},
        {KeyY, false, 8, true, true, "save"},
        {KeyY, true, 8, false, false, ""},
        {KeyN, true, 9, true, false, ""},
        {ClickYes, false, 9, true, true, "load"},
        {ClickYes, false, 11, true, true, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.input) + " latch " + std::to_string(r.latch) + " type " + std::to_string(r.type));
        CFakePlayer player;
        ThePlayer = &player;
        CVehicle vehicle;
        CameraTarget = &vehicle;  // the player rides something else
        OpenPopup(r.type);
        ASSERT_TRUE(IsPopupOpen());
        EXPECT_TRUE(GamePaused);
        // Set after OpenPopup so that the row, not the opening, decides whether the press counts
        // as an old one.
        KeyLatch = r.latch;
        switch (r.input) {
        case ClickYes: Point(260, 270); PrimaryButtonDown = 1; break;
        case ClickNo: Point(350, 270); PrimaryButtonDown = 1; break;
        case EnterOnYes: Point(260, 270); KeyDown[13] = 1; break;
        case EnterOffYes: Point(20, 20); KeyDown[13] = 1; break;
        case KeyY: Point(20, 20); KeyDown['Y'] = 1; break;
        case KeyN: Point(20, 20); KeyDown['N'] = 1; break;
        }
        Frames(1);
        EXPECT_EQ(!IsPopupOpen(), r.answered);
        const std::string call = player.calls.empty() ? "" : player.calls.front();
        EXPECT_EQ(call, r.call);
        if (r.answered) {
            // After a bonus Yes the player travels, so the level must stay paused until the next
            // one has loaded. The other answers give play back at once.
            const bool bonusYes = r.yes && (r.type <= 6 || r.type == 10);
            EXPECT_EQ(bool(GamePaused), bonusYes) << "only a bonus Yes keeps the level paused";
            // A Yes puts up a picture to cover the wait, except for a save, which finishes on the
            // spot.
            EXPECT_EQ(bool(PictureShown), r.yes && r.type != 8);
        }
        std::memset(KeyDown, 0, sizeof KeyDown);
        PrimaryButtonDown = 0;
        // A row whose answer was refused leaves its pop-up open. N closes it even under the latch,
        // so the next row starts without one.
        if (IsPopupOpen()) {
            KeyDown['N'] = 1;
            Frames(1);
            KeyDown['N'] = 0;
        }
        // Undoes what a Yes leaves behind: the picture, the paused level, the paused objects and
        // the bonus hold. The frame that follows runs with nothing pressed, so the latch is
        // released too.
        mHud->ShowPicture(0, false, 0, 0);
        mLevel->SetPaused(false);
        PauseAllObjects(false);
        mHud->BonusHold = 0;
        Frames(1);
        ThePlayer = nullptr;
        CameraTarget = nullptr;
    }
}

TEST_F(HudTest, theNewGameYesRequestsTheNewGameFile)
{
    // No player is set here, so the request has to come from the HUD itself and not through one of
    // his calls.
    OpenPopup(kPopupNewGame);
    KeyDown['Y'] = 1;
    Frames(1);
    EXPECT_TRUE(TaskLoadPending);
    EXPECT_STREQ(PendingTaskFile, "NewGame.tsk");
}

TEST_F(HudTest, aLoadThatFailsTakesItsPictureDownGivesPlayBackAndSaysSoOnce)
{
    enum Asker { NewGame, LoadSlot, BonusEnd, EnergyOut };
    // Four ways to ask for a load, each of which covers or darkens the screen first. If the load
    // fails, that cover has to go, or play would continue behind it.
    for (Asker asker : {NewGame, LoadSlot, BonusEnd, EnergyOut}) {
        SCOPED_TRACE(asker);
        CFakePlayer player;
        ThePlayer = &player;
        CVehicle vehicle;
        CameraTarget = &vehicle;
        CTaskList list;
        list.Update(1.0f / 30);  // the refresh after the level load is done
        // Each asks for a file that is not there, as it leaves the screen.
        switch (asker) {
        case NewGame:
            OpenPopup(kPopupNewGame);
            KeyDown['Y'] = 1;
            Frames(1);
            KeyDown['Y'] = 0;
            ASSERT_STREQ(PendingTaskFile, "NewGame.tsk");
            break;
        case LoadSlot:
            OpenPopup(kPopupLoad);
            KeyDown['Y'] = 1;
            Frames(1);
            KeyDown['Y'] = 0;
            ASSERT_EQ(player.calls, std::vector<std::string>{"load"});
            RequestTaskGameLoad("TobinGame4.tsk");  // what the player's slot load asks
            break;
        case BonusEnd:
            mHud->ShowPicture(254, true, 0, -1);
            RequestTaskGameLoad("RestartLevel.tsk");
            break;
        case EnergyOut:
            StartHudFade(4, 0.1f);
            // Ten frames are 0.33 s, well past the 0.1 s fade, so the screen is fully black when
            // the load is asked for.
            Frames(10);
            mLevel->SetPaused(true);
            RequestTaskGameLoad("RestartLevel.tsk");
            break;
        }
        // The faded case is covered by the black screen and the other three by a picture, so each
        // is checked for its own cover before the load fails.
        ASSERT_TRUE(asker == EnergyOut ? Shown(kHudFadeScreen) : bool(PictureShown));
        Frames(1);
        PauseAllObjects(true);
        // Drops the "load" call of the slot case, so that the list below holds just what the
        // failure caused.
        player.calls.clear();
        // A baseline, as earlier steps may already have resumed the vehicle; the check below looks
        // for exactly one more.
        const int resumes = vehicle.resumes;

        list.Update(1.0f / 30);  // the load fails
        EXPECT_EQ(player.calls, std::vector<std::string>{"load failed"});
        EXPECT_FALSE(PictureShown);
        EXPECT_EQ(mHud->PictureElement(), nullptr);
        EXPECT_EQ(vehicle.resumes, resumes + 1) << "the objects run again";
        ASSERT_TRUE(IsPopupOpen());
        EXPECT_EQ(PopupType, kPopupMessage);
        EXPECT_TRUE(Shown(kHudMessageBox));
        EXPECT_STREQ(PopupText, "GAME NOT LOADED");
        // Enter still held from the answer does not close it; a new press does.
        KeyDown[13] = 1;
        Frames(2);
        EXPECT_TRUE(IsPopupOpen());
        KeyDown[13] = 0;
        Frames(1);
        KeyDown[13] = 1;
        Frames(1);
        KeyDown[13] = 0;
        EXPECT_FALSE(IsPopupOpen());
        EXPECT_STREQ(PopupText, "");
        EXPECT_FALSE(GamePaused);
        EXPECT_FALSE(ObjectsPaused);
        // 40 frames are 1.33 s, longer than the one second a fade in takes, so a fade started by
        // the failure must have ended by now.
        Frames(40);
        EXPECT_TRUE(FadeIdle);
        EXPECT_FALSE(Shown(kHudFadeScreen)) << "no black screen stays";
        EXPECT_TRUE(player.calls.size() == 1) << "asked once";
        // One more pass of the task list must not try the failed file again, which would bring the
        // message back.
        list.Update(1.0f / 30);
        EXPECT_FALSE(IsPopupOpen());
        ThePlayer = nullptr;
        CameraTarget = nullptr;
        list.DeleteLater();
    }
    DeleteMarkedObjects();
}

TEST_F(HudTest, theOverwriteYesConfirmsOnlyARealSave)
{
    for (bool saves : {true, false}) {
        SCOPED_TRACE(saves);
        CFakePlayer player;
        player.saves = saves;
        ThePlayer = &player;
        OpenPopup(kPopupOverwrite);
        KeyDown['Y'] = 1;
        Frames(1);
        EXPECT_EQ(player.calls, std::vector<std::string>{"save"});
        // The confirming sound plays just when the slot file was written. After a failed save a
        // message takes the question's place, and it opens while Y is still down.
        EXPECT_EQ(mHud->MenuSound == kHudSoundSaved, saves);
        EXPECT_EQ(IsPopupOpen(), !saves);
        if (!saves) {
            EXPECT_EQ(PopupType, kPopupMessage);
            EXPECT_STREQ(PopupText, "GAME NOT SAVED");
            Frames(2);
            EXPECT_TRUE(IsPopupOpen()) << "the held key is not its answer";
        }
        // Y is released for a frame before Enter goes down, because the latch has to clear before
        // a new press counts. In the successful round no pop-up is left and the same keys meet
        // nothing.
        KeyDown['Y'] = 0;
        Frames(1);
        KeyDown[13] = 1;
        Frames(1);
        KeyDown[13] = 0;
        Frames(1);
        EXPECT_FALSE(IsPopupOpen());
        EXPECT_FALSE(GamePaused);
        // Stops the saved sound, so that the second round does not find it still set and mistake
        // it for its own.
        mHud->PlayMenuSound(-1);
        ThePlayer = nullptr;
    }
}

TEST_F(HudTest, theMessageClosesWithOkAndKeepsTheLatchUntilRelease)
{
    OpenPopup(kPopupMessage);
    EXPECT_TRUE(Shown(kHudMessageBox));
    EXPECT_STREQ(PopupText, "") << "the story's message has its own picture";
    Point(300, 270);
    Frames(1);
    EXPECT_TRUE(Shown(kHudOkHighlight));
    PrimaryButtonDown = 1;
    Frames(1);
    EXPECT_FALSE(IsPopupOpen());
    EXPECT_FALSE(GamePaused);
    // The press that closed the message is still down. The latch keeps it from answering a pop-up
    // that opens next, and it clears on the first frame without input.
    EXPECT_TRUE(KeyLatch);
    PrimaryButtonDown = 0;
    Frames(1);
    EXPECT_FALSE(KeyLatch);
}

TEST_F(HudTest, aMessageLineGoesWithItsPopUpAndNoOtherCarriesIt)
{
    ShowMessage("LEVEL NOT LOADED");
    EXPECT_TRUE(IsPopupOpen());
    EXPECT_EQ(PopupType, kPopupMessage);
    EXPECT_TRUE(Shown(kHudMessageBox));
    EXPECT_STREQ(PopupText, "LEVEL NOT LOADED");
    // The call is dropped, not queued: the first line stays and the second does not appear later.
    ShowMessage("another");  // nothing over an open pop-up
    EXPECT_STREQ(PopupText, "LEVEL NOT LOADED");
    KeyDown[13] = 1;
    Frames(1);
    KeyDown[13] = 0;
    Frames(1);
    EXPECT_FALSE(IsPopupOpen());
    EXPECT_STREQ(PopupText, "");
    for (int32_t type : {kPopupMessage, kPopupQuit}) {  // opened plainly, a pop-up has no line
        // Stale text is planted first, so the empty string afterwards proves that OpenPopup itself
        // clears the line.
        std::snprintf(PopupText, sizeof PopupText, "%s", "left from before");
        OpenPopup(type);
        EXPECT_STREQ(PopupText, "");
        // Both keys go down together so that one loop body answers either kind: N refuses the
        // question and Enter closes the message.
        KeyDown['N'] = KeyDown[13] = 1;
        Frames(1);
        KeyDown['N'] = KeyDown[13] = 0;
        Frames(1);
        EXPECT_FALSE(IsPopupOpen());
    }
    const std::string longLine(100, 'X');
    ShowMessage(longLine.c_str());
    // A hundred characters do not fit. The text is cut to the buffer less one byte for the
    // terminating zero.
    EXPECT_EQ(std::strlen(PopupText), sizeof PopupText - 1);
}

TEST_F(HudTest, aHintRaisedDuringAPopUpStaysHidden)
{
    CVehicle vehicle;
    CameraTarget = &vehicle;
    OpenPopup(7);
    ShowHint(5, true);
    Frames(30);
    // The hint clock keeps running under the pop-up. At 8.7 s it is past the slide-out, which the
    // panel test finds half done at 7.35 s, so the hint does not come up late.
    EXPECT_FLOAT_EQ(HintTime, 8.7f);
    for (int i = 0; i < kHudHintCount; ++i)
        EXPECT_FALSE(Visible(mHud->HintElement(i)));
    CameraTarget = nullptr;
}

TEST_F(HudTest, theBonusAnswerKeepsObjectsPausedUntilTheNextLevelsPostLoad)
{
    CFakePlayer player;
    ThePlayer = &player;
    CVehicle vehicle;
    CameraTarget = &vehicle;
    OpenPopup(3);
    // The objects are paused in Update, not in OpenPopup, hence a frame before the count is
    // checked.
    Frames(1);
    EXPECT_EQ(vehicle.pauses, 1);
    KeyDown['Y'] = 1;
    Frames(1);
    KeyDown['Y'] = 0;
    EXPECT_EQ(vehicle.resumes, 0) << "no objects resume mid-travel";
    EXPECT_TRUE(ObjectsPaused);
    // PostLoad is what releases the pause. Without it ObjectsPaused would stay set, and the next
    // pop-up could not pause the objects a second time, as checked below.
    mHud->PostLoad();
    EXPECT_FALSE(ObjectsPaused);
    EXPECT_EQ(vehicle.resumes, 1);
    OpenPopup(7);
    Frames(1);
    EXPECT_EQ(vehicle.pauses, 2) << "the next pop-up pauses again";
    ThePlayer = nullptr;
    CameraTarget = nullptr;
}

TEST_F(HudTest, showHintChecksItsIndex)
{
    ShowHint(47, true);
    EXPECT_EQ(CurrentHint, 47);
    EXPECT_EQ(HintFlags[47], 1);
    // 47 is the last valid hint. Index 0 is refused because that element is the panel itself and
    // not a line of text. A refused index leaves the current hint alone.
    for (int index : {48, 1000, 0, -3}) {
        ShowHint(index, true);
        EXPECT_EQ(CurrentHint, 47);
    }
    TaskServices().ShowHint(12, true);  // the task list's hints reach the HUD
    EXPECT_EQ(CurrentHint, 12);
    // Just the current hint's flag is set, so raising 12 has cleared the flag of 47.
    EXPECT_EQ(HintFlags[47], 0);
}

// ---- fades

TEST_F(HudTest, fadeTimelines)
{
    struct Step {
        float dt;
        int32_t state;
        bool idle;
        bool pending;
    };
    // A short fade to black: 0.1 s, then the swap is due and the fade in runs 1 s.
    StartHudFade(0, 0.05f);
    // A time of 0.05 s is raised to the shortest fade, 0.1 s.
    EXPECT_FLOAT_EQ(FadeDuration, 0.1f);
    // The steps add up to 0.05 s, still darkening; 0.11 s, black with the swap due; then 0.5 s and
    // 1.01 s into the fade in, which ends after one second.
    for (const Step& s : {Step{0.05f, 0, false, false}, Step{0.06f, 1, false, true}, Step{0.5f, 1, false, true},
                          Step{0.51f, 1, true, false}}) {
        mShell->PendingLoad = mShell->PendingLoad && s.pending;  // the shell swaps and clears it
        mHud->Update(s.dt);
        EXPECT_EQ(FadeState, s.state);
        EXPECT_EQ(bool(FadeIdle), s.idle);
        if (s.pending) {
            EXPECT_TRUE(mShell->PendingLoad);
        }
    }
    EXPECT_FALSE(Shown(kHudFadeScreen));

    // State 4 stays black; the next load fades in as state 5.
    StartHudFade(4, 0.5f);
    // 0.6 s passes the 0.5 s fade. The fade counts as idle, yet the black screen stays up, which
    // sets this state apart from the others.
    mHud->Update(0.6f);
    EXPECT_TRUE(FadeIdle);
    EXPECT_TRUE(Shown(kHudFadeScreen));
    mHud->PostLoad();
    EXPECT_EQ(FadeState, 5);
    EXPECT_FLOAT_EQ(FadeDuration, 1.0f);
    // Half of the one-second fade in, so the black is at half strength. The next 0.6 s brings the
    // total to 1.1 s and ends it.
    mHud->Update(0.5f);
    EXPECT_NEAR(mHud->Element(kHudFadeScreen)->get_color().alpha, 0.5f, 1e-4);
    mHud->Update(0.6f);
    EXPECT_TRUE(FadeIdle);
    EXPECT_FALSE(Shown(kHudFadeScreen));

    // A load with no fade running shows the loading picture and fades it out.
    mHud->PostLoad();
    EXPECT_EQ(FadeState, 3);
    // The first short step puts the loading picture up; a further second takes the total to 1.01
    // s, which ends the fade and frees the picture.
    mHud->Update(0.01f);
    EXPECT_NE(mHud->Image(kHudLoadingPicture).Element, nullptr);
    mHud->Update(1.0f);
    EXPECT_TRUE(FadeIdle);
    EXPECT_EQ(mHud->Image(kHudLoadingPicture).Element, nullptr);

    // A fade type that level data got wrong ends like state 0.
    StartHudFade(9, 0.2f);
    EXPECT_EQ(FadeState, 0);
    mHud->Update(0.3f);
    EXPECT_EQ(FadeState, 1);
    EXPECT_TRUE(mShell->PendingLoad);
    mHud->Update(1.1f);
    EXPECT_TRUE(FadeIdle);
}

TEST_F(HudTest, aFadeTimeThatIsNotFiniteOrFarTooLongStillEnds)
{
    // Level data gives the time: a time that is no number runs the usual second, a huge one the
    // longest fade the game knows.
    struct Case {
        float seconds;
        float duration;
    };
    // The three values that are not finite, minus infinity among them, give one second. 1e30 is
    // cut to 10 s, while 10 and 6 pass unchanged.
    const Case cases[] = {{std::nanf(""), 1.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f},
                          {-std::numeric_limits<float>::infinity(), 1.0f},
                          {1e30f, 10.0f},
                          {10.0f, 10.0f},
                          {6.0f, 6.0f}};
    for (const Case& k : cases) {
        mShell->PendingLoad = false;
        StartHudFade(0, k.seconds);
        EXPECT_FLOAT_EQ(FadeDuration, k.duration) << k.seconds;
        // 330 frames are 11 s, just over the longest fade, so a fade that never ends fails the
        // check below instead of hanging the test.
        for (int i = 0; i < 30 * 11 && FadeState == 0; ++i)
            mHud->Update(1.0f / 30);
        EXPECT_EQ(FadeState, 1) << k.seconds << ": the screen went dark";
        EXPECT_TRUE(mShell->PendingLoad) << k.seconds << ": the level swaps";
        // 40 frames are 1.33 s for the one-second fade in. Nothing clears PendingLoad here, so the
        // fade in must finish without waiting for that.
        for (int i = 0; i < 40 && !FadeIdle; ++i)
            mHud->Update(1.0f / 30);
        EXPECT_TRUE(FadeIdle) << k.seconds;
    }
}

TEST_F(HudTest, theFadeStopsTheControlledObjectOnlyWhenOneExists)
{
    StartHudFade(1, 1.0f);
    mHud->Update(0.1f);  // nothing controlled: no crash
    CVehicle vehicle;
    vehicle.SetVelocity(5, 0, 0);
    CameraTarget = &vehicle;
    mHud->Update(0.1f);
    // Each frame of the fade stops whatever is controlled at that moment; the vehicle was attached
    // after the fade had begun.
    EXPECT_FLOAT_EQ(vehicle.GetVelocity().x, 0);
    CameraTarget = nullptr;
}

// ---- hint panel

TEST_F(HudTest, thePanelStaysAwayUntilAHintIsRaised)
{
    CVehicle vehicle;
    CameraTarget = &vehicle;
    Frames(60);
    for (int i = 0; i < kHudHintCount; ++i)
        EXPECT_FALSE(Visible(mHud->HintElement(i)));
    CameraTarget = nullptr;
}

TEST_F(HudTest, hintPanelPositionsAndTheOToggle)
{
    CVehicle vehicle;
    CameraTarget = &vehicle;
    OMediaCanvasElement* panel = mHud->HintElement(0);
    // The placement formula turned round: from the element's lower left corner in centred
    // coordinates back to the panel's top edge in design units, counted from the top of the
    // screen.
    auto designY = [&] { return (ScreenHeight / 2.0f - panel->get_height() - panel->y) / ScreenScaleY; };
    ShowHint(3, true);
    struct Row {
        float dt;
        float y;  // design units of the panel's top
        bool line;
    };
    // The clock reads 0.35, 0.71, 6.99 and 7.35 s. The panel is half way in at 430, fully in at
    // 380, still in just before 7 s and half way out at 430 again. The hint's line shows only
    // while the panel is fully in.
    for (const Row& r : {Row{0.35f, 430, false}, Row{0.36f, 380, true}, Row{6.28f, 380, true}, Row{0.36f, 430, false}}) {
        mHud->Update(r.dt);
        EXPECT_NEAR(designY(), r.y, 0.5f) << HintTime;
        EXPECT_EQ(Visible(mHud->HintElement(3)), r.line) << HintTime;
    }
    // 'O' while shown slides it out at once; again brings it back.
    ShowHint(4, true);
    mHud->Update(1.0f);
    KeyDown['O'] = 1;
    mHud->Update(0.01f);
    // The key jumps the clock to the start of the slide-out at 7 s. The second press puts it back
    // into the slide-in, below 0.7 s. A frame with the key up must lie between them.
    EXPECT_GE(HintTime, 7.0f);
    mHud->Update(0.01f);  // still held: no second toggle
    EXPECT_GE(HintTime, 7.0f);
    KeyDown['O'] = 0;
    mHud->Update(0.01f);
    KeyDown['O'] = 1;
    mHud->Update(0.01f);
    EXPECT_LT(HintTime, 0.7f);
    KeyDown['O'] = 0;
    CameraTarget = nullptr;
}

// ---- bonus screen

TEST_F(HudTest, aBonusScreenWithNoCellsLastsFourSecondsAndAwardsNothing)
{
    mHud->BonusActive = 1;
    mHud->Update(0.1f);
    EXPECT_TRUE(GamePaused);
    EXPECT_NE(mHud->Image(kHudTallyBackground).Element, nullptr);
    // 119 frames are 3.97 s. The opening frame's 0.1 s does not count towards the tally, or the
    // total would already be 4.07 s and the stage over.
    Frames(119);  // 3.97 s
    EXPECT_EQ(mHud->BonusStage, 0);
    Frames(2);
    EXPECT_EQ(mHud->BonusStage, 1);
    EXPECT_EQ(mServices.score, 0);
    EXPECT_EQ(mHud->Image(kHudTallyBackground).Element, nullptr);
    EXPECT_TRUE(PictureShown);
}

TEST_F(HudTest, aHeldKeyCountsOneCellAFrameAndASecondBonusScreenTalliesAgain)
{
    CFakePlayer player;
    // The second run starts from what the first left behind, so a tally clock or stage that was
    // not reset would show up here.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        mServices.cells = 3;
        mHud->BonusActive = 1;
        mHud->Update(0.01f);  // the tally starts
        KeyDown[32] = 1;
        Frames(2);
        EXPECT_EQ(mHud->CellsLeft, 1);
        Frames(1);
        EXPECT_EQ(mHud->CellsLeft, 0);
        // Three cells at 500 points each. The two runs together make the 3000 checked at the end.
        EXPECT_EQ(mHud->BonusPoints, 1500);
        KeyDown[32] = 0;
        Frames(240);  // the rest of the tally, then the ten pictures at 4 s
        // 121 frames are 4.03 s, just over the time of one closing picture. The loop stops early
        // once the screen has ended, since part of the pictures may already have passed.
        for (int i = 0; i < 10 && mHud->BonusActive; ++i)
            Frames(121);
        EXPECT_FALSE(mHud->BonusActive);
        EXPECT_FLOAT_EQ(mHud->TallyTime, 0);
        EXPECT_FALSE(GamePaused);
        EXPECT_STREQ(PendingTaskFile, "RestartLevel.tsk");
    }
    EXPECT_EQ(mServices.score, 3000);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"leave gadget", "leave gadget"}));
}

TEST_F(HudTest, aHeldMouseButtonAdvancesTheClosingPicturesOnce)
{
    mHud->BonusActive = 1;
    // Sets the stage by hand to start among the closing pictures, without playing the tally first.
    mHud->BonusStage = 1;
    mHud->StepTime = 4;
    PrimaryButtonDown = 1;
    Frames(10);
    // The button counts once per press, so ten held frames move on by one picture. Escape counts
    // on each frame it is down: three frames take stage 2 to 5.
    EXPECT_EQ(mHud->BonusStage, 2);
    PrimaryButtonDown = 0;
    KeyDown[27] = 1;  // a held Escape: one a frame
    Frames(3);
    EXPECT_EQ(mHud->BonusStage, 5);
    KeyDown[27] = 0;
}

TEST_F(HudTest, theBonusEndCarriesOnWithoutThePlayer)
{
    TraceCapture trace;
    mHud->BonusActive = 1;
    // The last closing picture, so a single Enter ends the whole screen. No fake player exists in
    // this test, and the end must still be reached after the error is traced.
    mHud->BonusStage = 10;
    KeyDown[13] = 1;
    Frames(1);
    EXPECT_FALSE(mHud->BonusActive);
    EXPECT_TRUE(trace.contains("ERROR: no player TOB1 to leave its gadget"));
}

TEST_F(HudTest, playMenuSoundDoesNotRepeatThePlayingSound)
{
    mHud->PlayMenuSound(117);
    const int32_t channel = mHud->MenuSoundChannel;
    // Asking for the sound that is already playing must not start it again, which the unchanged
    // channel shows. -1 stops it and gives up the channel.
    mHud->PlayMenuSound(117);
    EXPECT_EQ(mHud->MenuSound, 117);
    EXPECT_EQ(mHud->MenuSoundChannel, channel);
    mHud->PlayMenuSound(-1);
    EXPECT_EQ(mHud->MenuSound, -1);
    EXPECT_EQ(mHud->MenuSoundChannel, -1);
}

TEST_F(HudTest, aPictureTheDatabaseLacksShowsNothingAndDoesNotStopThePlayFigures)
{
    for (int32_t missing : {999, 19, -1}) {  // none is in the test database
        SCOPED_TRACE(missing);
        // A picture that exists goes up first, so the failed request has something to take down;
        // PictureShown would otherwise be false from the start.
        mHud->ShowPicture(155, true, 0, -1);
        ASSERT_TRUE(PictureShown);
        mHud->ShowPicture(missing, true, 200, 18);
        EXPECT_FALSE(PictureShown) << "the energy and score would stop printing behind nothing";
        EXPECT_EQ(mHud->PictureElement(), nullptr) << "the earlier picture goes as well";
    }
}

TEST_F(HudTest, teardownFreesEveryElementOnce)
{
    // Opens a menu, a picture, the gadget overlay and the gadget panel together, so that the
    // destructor finds elements of several kinds to free.
    mHud->SetCurrentMenu(0);
    mHud->ShowMenu();
    mHud->ShowPicture(155, true, 0, -1);
    mHud->ShowGadgetOverlay(true);
    ShowHudElement(true);
    mHud->ShowGadgetPanel();
    delete mHud;  // the sanitizer build catches a double free or a leak
    // The fixture's pointer is cleared because the object is gone; the HUD clears its own global
    // pointer, checked next.
    mHud = nullptr;
    EXPECT_EQ(TheHud, nullptr);
    // Menu 2 is included: its elements outlast an ordinary unload, but not the HUD itself.
    for (const MenuRecord& m : HudMenus) {
        EXPECT_EQ(m.Background, nullptr);
        for (const MenuItem& item : m.Items)
            EXPECT_TRUE(item.Active == nullptr && item.Rollover == nullptr);
    }
}
}  // namespace
