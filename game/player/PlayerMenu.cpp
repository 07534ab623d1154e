// The player's control of the HUD's menu pages: the menu keys with their latches, opening and
// closing a page (which pauses and resumes the world), what a click on an item does, and the
// in-play figures drawn while no page is open.
#include <cmath>

#include "game/core/Application.h"
#include "game/core/DebugLog.h"
#include "game/engine/Alpha.h"
#include "game/engine/Input.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerScore.h"
#include "game/player/PlayerServices.h"
#include "game/ui/HudServices.h"
#include "game/ui/InGameMenu.h"

namespace {
constexpr int32_t kBigFont = int32_t(kFontBig);
constexpr int32_t kMediumFont = int32_t(kFontMedium);

// These are the same items as the caption column of kHovers. A caption added there must be added
// here too, or it stays lit after the pointer has moved on.
constexpr int16_t kCaptionItems[] = {7, 8, 9, 10, 14, 15, 16};

// The in-game menu's hover: the caption an item lights and its sound.
struct SHover {
    int16_t item, caption;
    int32_t sound;
};
// Hovering item 2, for example, lights caption 10 with sound 13. An item without a row lights
// nothing and gives sound -1.
constexpr SHover kHovers[] = {{1, 7, 59}, {2, 10, 13}, {3, 9, 133}, {4, 8, 136}, {6, 16, 204}, {12, 14, 117}, {13, 15, 200}};

void dimCaptions()
{
    for (int16_t item : kCaptionItems)
        ActivateItem(3, item, kItemNeverLit);
}

// Holds a volume in 0 to 10: a step up from 10 gives 11 and comes back as 10, a step down from 0
// stays 0.
int32_t clampVolume(int32_t v) { return v < 0 ? 0 : (v > 10 ? 10 : v); }
}  // namespace

bool C3DTobin::MenuActInput()
{
    // The gadget's jump rule: no click from the jump button in the rocket, scooter or dog modes.
    return IsFirePressed() || ::IsJumpPressed() || KeyHit(13) || KeyDown[17];
}

// The keys are tested in a fixed order and the first match returns, so one call handles one key.
// MenuKeyLatch makes a press act once, however long the key is held.
void C3DTobin::HandleMenuKeys()
{
    CPlayerServices& s = PlayerServices();
    if ((TheHud && !FadeIdle) || RestartTimer != 0.0f)
        return;
    const bool bonus = TheHud && TheHud->BonusActive;
    if (KeyDown[27]) {
        if (MenuKeyLatch)
            return;
        MenuKeyLatch = 1;
        // The press is already latched at this point, so a key held while KeyLatch is set does not
        // act later when KeyLatch clears.
        if (KeyLatch)
            return;
        if (MenuOpen) {
            DeactivateActiveMenu();
        } else if (!s.IsPopupOpen() && !bonus) {
            s.OpenPopup(kPopupQuit);
            s.SetKeyLatch(true);
        }
        return;
    }
    if ((KeyDown[16] && KeyDown[80]) || (KeyDown[67] && KeyDown[16]))
        return;
    // These keys do nothing here but still take the latch, so a menu key pressed during the hold
    // does not act when they come up first.
    if (KeyDown[9] || KeyDown[32]) {
        MenuKeyLatch = 1;
        return;
    }
    if (KeyDown[kPauseMenuKey]) {
        // Our own key for the in-game menu: once per press, never over a question or the bonus screen.
        if (!MenuKeyLatch) {
            MenuKeyLatch = 1;
            if (!KeyLatch && !s.IsPopupOpen() && !bonus)
                OpenPauseMenu();
        }
        return;
    }
    if (KeyDown[72] || KeyDown[112]) {
        if (!MenuKeyLatch) {
            MenuKeyLatch = 1;
            if (TheHud && !MenuOpen) {
                if (HelpTimer > 0.0f) {
                    s.HideGadgetPanel();
                    HelpTimer = 0.0f;
                } else {
                    HelpTimer = 20.0f;
                }
            }
        }
        return;
    }
    if (KeyDown[73]) {
        if (!MenuKeyLatch) {
            MenuKeyLatch = 1;
            TogglePickupsPage(bonus);
        }
        return;
    }
    // Reached only when no test above matched. This is the one place here that frees the latch for
    // the next press.
    MenuKeyLatch = 0;
    // Gadget 8's request (a click on the gadget page) waits for the button that chose it to come
    // up, then opens the page or is dropped: it never holds the menu keys' latch.
    if (InventoryRequest && !PrimaryButtonDown && !SecondaryButtonDown) {
        if (!TogglePickupsPage(bonus))
            DebugLog("Player: the pickups page cannot open now");
        InventoryRequest = 0;
    }
}

// Returns true when a page was opened or closed. The HUD and fade tests cover what
// ActivateActiveMenu checks itself, so its early returns cannot turn a true into a page that did
// not open.
bool C3DTobin::TogglePickupsPage(bool bonus)
{
    CPlayerServices& s = PlayerServices();
    if (!(Energy > 0.0f) || s.IsPopupOpen() || bonus || !TheHud || PrimaryButtonDown || SecondaryButtonDown || !FadeIdle)
        return false;
    // Tests for any open page, not just page 2, so this also closes the others.
    if (MenuOpen) {
        if (PlayerMode == 5)
            TheHud->ShowGadgetOverlay(true);
        DeactivateActiveMenu();
    } else {
        // -1 marks a page opened straight from play: leaving it resumes the game, where any other
        // value leads back to page 3.
        MenuPage = -1;
        if (PlayerMode == 5)
            TheHud->ShowGadgetOverlay(false);
        ActivateActiveMenu(2);
        InventoryRequest = 0;
        s.SetKeyLatch(true);
    }
    return true;
}

void C3DTobin::OpenPauseMenu()
{
    if (!TheHud)
        return;
    if (MenuOpen) {
        DeactivateActiveMenu();
    } else if (FadeIdle) {
        ActivateActiveMenu(3);
        MenuPage = 3;
    }
}

void C3DTobin::OpenPhoneBoothMenu()
{
    if (!TheHud)
        return;
    if (MenuOpen) {
        DeactivateActiveMenu();
        return;
    }
    if (PlayerMode != -1) {
        LeaveGadget();
        PlayerMode = -1;
        TheHud->ResetSelectedItem();
    }
    ActivateActiveMenu(1);
}

// Refuses while a page is open, so changing pages takes a DeactivateActiveMenu first. What is
// paused, frozen and hidden here is brought back there.
void C3DTobin::ActivateActiveMenu(int16_t page)
{
    if (!FadeIdle || MenuOpen)
        return;
    if (!TheHud) {
        DebugLog("ERROR: menu page %d without a HUD", int(page));
        return;
    }
    CPlayerServices& s = PlayerServices();
    ::PauseAllObjects(true);
    DebugLog("Calling ActivateActiveMenu()");
    s.HideGadgetPanel();
    OnAnimEnded();  // a climb, hit or splat ends at once
    HelpTimer = 0.0f;
    s.HideGadgetBar();
    TheHud->CloseMenu();
    TheHud->SetCurrentMenu(page);
    s.SetGamePaused(true);
    StopFootsteps();
    MenuOpen = 1;
    s.ShowTopPanel(false);
    Frozen = 1;
    // The pickups page has no pointer; remember whether it was shown, so closing hides it once.
    CursorShown = page != 2;
    if (CursorShown)
        s.ShowCursor(true);
    SetPhysicsActive(false);
    TheHud->ShowMenu();
    s.StopAllSounds();
    ObjectSoundsOn = 0;
}

// Does nothing without an open page, so a second call is harmless. MenuPage is left alone, and
// callers can still read it afterwards to decide where to go next.
bool C3DTobin::DeactivateActiveMenu()
{
    if (!MenuOpen)
        return false;
    CPlayerServices& s = PlayerServices();
    DebugLog("Calling DeactivateActiveMenu()");
    MenuOpen = 0;
    // The panel was hidden whatever its state, so it comes back only if a countdown or stopwatch
    // is running.
    if (LevelCountdown > 0.0f || RaceStopwatch > 0.0f)
        s.ShowTopPanel(true);
    if (PlayerMode == 2 || JumpPhase > 2)
        s.ShowGadgetBar();
    s.SetGamePaused(false);
    Frozen = 0;
    if (TheHud)
        TheHud->CloseMenu();
    if (CursorShown) {
        CursorShown = 0;
        s.ShowCursor(false);
    }
    ObjectSoundsOn = 1;
    SetPhysicsActive(true);
    KeyLatch = 0;
    ::PauseAllObjects(false);
    return true;
}

// ClickMenuItem has closed page 3 before this runs, which ActivateActiveMenu needs. MenuPage is
// not changed, so pages 0 and 2 opened from here still find 3 in it and go back to page 3.
void C3DTobin::MenuCommand(int16_t item)
{
    CPlayerServices& s = PlayerServices();
    switch (item) {
    case 1:
        s.OpenPopup(kPopupQuit);
        s.SetKeyLatch(true);
        break;
    case 3:
        ActivateActiveMenu(4);
        ReadSaveSlots();
        // The click that opened the page may still be held; the latch makes the next action wait
        // for its release.
        FireLatch = 1;
        break;
    case 4: ActivateActiveMenu(5); FireLatch = 1; break;
    case 6: ActivateActiveMenu(6); FireLatch = 1; break;
    case 12: ActivateActiveMenu(0); FireLatch = 1; break;
    case 13: ActivateActiveMenu(2); FireLatch = 1; break;
    default: break;  // the game simply resumes
    }
}

void C3DTobin::MenuAction()
{
    if (TheHud)
        TheHud->SetActionFlag();
}

// Returns true when an open page took the frame, false when the game is in play and its figures
// were considered instead.
bool C3DTobin::UpdateMenu(float dt)
{
    if (!MenuOpen || !TheHud) {
        DrawPlayFigures(dt);
        return false;
    }
    CPlayerServices& s = PlayerServices();
    const int32_t page = TheHud->GetCurrentMenu();
    auto backToGameMenu = [&] {
        SetPhysicsActive(true);
        FireLatch = 1;
        s.SetKeyLatch(true);
        DeactivateActiveMenu();
        ActivateActiveMenu(3);
        MenuPage = 3;
    };

    // With no pointer on this page, any act input leaves it, once the press that led here has been
    // released.
    if (page == 2) {
        if (MenuActInput()) {
            if (!FireLatch) {
                if (MenuPage != -1) {
                    backToGameMenu();
                } else {
                    DeactivateActiveMenu();
                    FireLatch = 1;
                }
            }
        } else {
            FireLatch = 0;
        }
        return true;
    }
    if (page == 4) {
        ActivateItem(4, int16_t(SaveSlotSelector), kItemAlwaysLit);
        for (int i = 0; i < kSaveSlotCount; ++i) {
            // A score of -1 marks a slot without figures, so its row stays blank. Rows are 30
            // apart: slot 0 at 95, slot 1 at 125.
            if (SaveSlotInfo[i].Score == -1)
                continue;
            const float y = 95.0f + 30.0f * float(i);
            s.PrintNumber(415, y, kMediumFont, "%6d", int32_t(SaveSlotInfo[i].Score));
            s.PrintNumber(325, y, kMediumFont, "%4.d", int32_t(SaveSlotInfo[i].Hint));
        }
    }
    if (page == 5) {
        // A volume of 10 has two digits and starts 10 further left.
        s.PrintNumber(MusicVolume == 10 ? 86 : 96, 200, kBigFont, "%d", MusicVolume);
        s.PrintNumber(283, 200, kBigFont, "%d", EffectsVolume);
    }

    int px = 0, py = 0;
    GetMousePosition(px, py);
    const int32_t hovered = TheHud->HitTestMenuItems(px, py);
    // Off the items nothing can be clicked, and FireLatch keeps its value: on these pages it is
    // released only with the pointer over an item.
    if (hovered < 0) {
        if (page == 3) {
            dimCaptions();
            TheHud->PlayMenuSound(-1);
        }
        return true;
    }
    if (page == 3) {
        dimCaptions();
        // Item 11 dims the captions but leaves the menu sound as it was.
        if (hovered != 11) {
            int32_t sound = -1;
            for (const SHover& h : kHovers) {
                if (h.item == hovered) {
                    ActivateItem(3, h.caption, kItemAlwaysLit);
                    sound = h.sound;
                }
            }
            TheHud->PlayMenuSound(sound);
        }
    }
    if (!MenuActInput()) {
        FireLatch = 0;
        return true;
    }
    // A held button comes here again each frame, so the one-press rule lies in the FireLatch tests
    // of ClickMenuItem.
    TheHud->SetSelectedItem(int16_t(hovered));
    ClickMenuItem(page);
    return true;
}

// Needs a HUD, which UpdateMenu has checked, and the item it has just stored as selected.
void C3DTobin::ClickMenuItem(int32_t page)
{
    CPlayerServices& s = PlayerServices();
    const int16_t item = TheHud->SelectedItem;
    auto backToGameMenu = [&] {
        SetPhysicsActive(true);
        FireLatch = 1;
        s.SetKeyLatch(true);
        DeactivateActiveMenu();
        ActivateActiveMenu(3);
        MenuPage = 3;
    };
    switch (page) {
    case 0:
        if (FireLatch)
            break;
        // Item 9 is a switch that flips between lit and unlit and keeps the page open; in a bonus
        // level the click is used up without effect.
        if (item == 9) {
            FireLatch = 1;
            if (!InBonusLevel())
                ActivateItem(0, 9, GetItemState(0, 9) == kItemAlwaysLit ? kItemNeverLit : kItemAlwaysLit);
        } else if (item == 10) {
            SetPhysicsActive(true);
            DeactivateActiveMenu();
            // Reopens page 3 if the player came from there, otherwise play resumes.
            if (MenuPage != -1) {
                ActivateActiveMenu(3);
                MenuPage = 3;
            }
            ActivateItem(0, 9, kItemNeverLit);
            FireLatch = 1;
        } else {
            // Any other item number is passed on as the gadget to select, after the current one
            // has been left.
            DeactivateActiveMenu();
            LeaveGadget();
            SelectGadget(item);
            ActivateItem(0, 9, kItemNeverLit);
            SetPhysicsActive(true);
            FireLatch = 1;
        }
        break;
    case 1:
        // No wait for the latch: fire held on entering the booth chooses at once.
        DeactivateActiveMenu();
        PhoneBoothTravel(item);
        SetPhysicsActive(true);
        FireLatch = 1;
        break;
    case 3:
        if (FireLatch)
            break;
        // Closing comes first because MenuCommand may open another page. An item it does not know,
        // such as 2, just resumes play.
        DeactivateActiveMenu();
        MenuCommand(item);
        SetPhysicsActive(true);
        FireLatch = 1;
        break;
    case 4:
        SavePageAction(item);
        break;
    case 5:
        if (FireLatch)
            break;
        // One press moves a volume by one step; holding the button does not run it up.
        FireLatch = 1;
        switch (item) {
        case 1: MusicVolume = SavedMusicVolume = clampVolume(MusicVolume + 1); break;
        case 2: MusicVolume = SavedMusicVolume = clampVolume(MusicVolume - 1); break;
        case 3: backToGameMenu(); break;
        case 4: EffectsVolume = clampVolume(EffectsVolume + 1); break;
        case 5: EffectsVolume = clampVolume(EffectsVolume - 1); break;
        default: break;
        }
        break;
    case 6:
        if (FireLatch)
            break;
        backToGameMenu();
        break;
    default:
        break;
    }
}

// The bonus timer runs down only in frames that get past the first test, so it stands still while
// the figures are hidden.
void C3DTobin::DrawPlayFigures(float dt)
{
    if (!TheHud || PictureShown || !FadeIdle || !IsGameRunning() || !CameraTarget || HudServices().HoldCutSceneView())
        return;
    CPlayerServices& s = PlayerServices();
    const float energy = ShownEnergy();
    TheHud->SetEnergyBarLength(energy);
    // The bar gets the exact value, the number drops the fraction: 57.9 shows as 57.
    s.PrintNumber(40, 67, kBigFont, "%d", int32_t(energy));
    if (BonusDisplayTimer > 0.0f) {
        BonusDisplayTimer -= dt;
        s.PrintNumber(300, 30, kBigFont, "%d", RedCellCount);
    }
    if (HintTime >= 7.0f) {
        // The score moves with the hint panel: at offset 20 the large one is drawn at 455, not
        // 435. In printf terms, the zero precision turns a score of 0 into blanks.
        const float offset = float(TheHud->HintPanelOffset);
        if (GainTimer > 0.0f)
            s.PrintNumber(425, 435 + offset, kBigFont, "%6.0d", Score);
        else
            s.PrintNumber(525, 450 + offset, kMediumFont, "%6.0d", Score);
    }
}
