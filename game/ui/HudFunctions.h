// The HUD's program-wide state and the free functions every other module calls: menu item
// states, pickup counters and the pickup pop-up, pop-up questions, story hints, fades, the
// gadget bar and the pulse. Menus outside 0..6, items outside 0..28 and pickup kinds outside
// 0..28 are ignored (reads give 0); nothing here fails.
#pragma once
#include <cstdint>

#include "game/ui/HudTables.h"

class OMediaCanvasElement;
class C2DInGameMenu;

struct MenuItem {
    OMediaCanvasElement* Rollover = nullptr;  // null until loaded
    OMediaCanvasElement* Active = nullptr;
    float X = 0, Y = 0;  // design units of the top-left corner
    int16_t State = 0;
    int16_t Width = 0, Height = 0;  // screen pixels of the last loaded element
    int16_t RolloverImage = -1;
    int16_t ActiveImage = -1;
};

struct MenuRecord {
    OMediaCanvasElement* Background = nullptr;
    int16_t BackgroundImage = -1;
    MenuItem Items[kHudItemCount];
};

// Item states.
inline constexpr int16_t kItemHidden = 0;
inline constexpr int16_t kItemAvailable = 1;
inline constexpr int16_t kItemAlwaysLit = 2;
inline constexpr int16_t kItemNeverLit = 3;
inline constexpr int16_t kItemGreyed = 4;

// Pop-up types.
inline constexpr int32_t kPopupQuit = 7;
inline constexpr int32_t kPopupOverwrite = 8;
inline constexpr int32_t kPopupLoad = 9;
inline constexpr int32_t kPopupBonusHub = 10;
inline constexpr int32_t kPopupNewGame = 11;
inline constexpr int32_t kPopupMessage = 12;

extern C2DInGameMenu* TheHud;  ///< the one HUD, or null
extern MenuRecord HudMenus[kHudMenuCount];
extern int32_t PickupCounts[kHudPickupKindCount];
extern float PickupPopupTime;
extern int32_t PickupPopupKind;    // -1 none
extern int32_t PickupPopupQueued;  // -1 none
extern int32_t HintFlags[kHudHintCount];
extern int32_t CurrentHint;
extern float HintTime;
extern uint8_t HintKeyLatch;
extern uint8_t PopupOpen;
extern int32_t PopupType;
extern char PopupText[64];  ///< the line the message pop-up prints over its picture; "" for none
extern uint8_t KeyLatch;  ///< a press already consumed; cleared once the answer keys are all up
extern uint8_t MenuOpen;  ///< the player's menu control has a menu open
extern uint8_t PictureShown;
extern int32_t FadeState;
extern float FadeTime;
extern float FadeDuration;
extern uint8_t FadeIdle;
extern float PulseTime;
extern float Pulse;

inline bool IsHudMenu(int menu) { return menu >= 0 && menu < kHudMenuCount; }
inline bool IsHudItem(int item) { return item >= 0 && item < kHudItemCount; }
inline bool IsPickupKind(int kind) { return kind >= 0 && kind < kHudPickupKindCount; }
/// The item's record, or null outside the ranges.
MenuItem* HudItem(int menu, int item);

void ActivateItem(int menu, int16_t item, int16_t state);
void DeactivateItem(int menu, int16_t item);
/// Greyed: 1 becomes 4; not greyed: 4 becomes 1; other states stay.
void SetItemGreyed(int menu, int16_t item, bool greyed);
int16_t GetItemState(int menu, int16_t item);

/// One more pickup of `kind`, and the pickup pop-up shows it (or queues it behind the one showing).
void CollectPickup(int32_t kind, int32_t source);
int32_t GetPickupCount(int32_t kind);
void AddPickupCount(int32_t kind, int32_t n);

/// Opens a pop-up question; nothing while one is open or without a HUD.
void OpenPopup(int32_t type);
bool IsPopupOpen();
/// The message pop-up with `text` printed over its picture (cut to the field); nothing while a
/// pop-up is open or without a HUD.
void ShowMessage(const char* text);
// Lines the game says with the message pop-up.
inline constexpr const char* kMessageNotLoaded = "GAME NOT LOADED";
inline constexpr const char* kMessageNotSaved = "GAME NOT SAVED";
/// A requested load did not happen: the picture shown for it goes, a black screen fades in
/// again, the game and its objects run on, and the message says that the game was not loaded.
void ResumeAfterFailedLoad();
/// Index 1..47: this hint becomes the only one raised and the panel slides in again.
void ShowHint(int32_t index, bool shown);
/// State 0..5 (any other starts state 0, so that the fade ends); 0.1 s to 10 s, and 1 s for a
/// time that is not finite.
void StartHudFade(int32_t state, float seconds);
void SetHudBarLength(float value);
float GetPulse();
void ShowHudElement(bool show);

/// The state of a fresh run (tests).
void ResetHudStateForTest();
