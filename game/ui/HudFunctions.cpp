/*
 * Holds the HUD's shared globals and the free functions that change them. Many calls only set
 * state here: a kind and a time for the pickup pop-up, a raised flag for a hint, a state and a
 * time for a fade. These functions start such times but do not count them down. What needs the HUD
 * object itself, such as opening a pop-up or showing the race picture, goes through TheHud and is
 * dropped while that is null.
 */
#include "game/ui/HudFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/core/DebugLog.h"
#include "game/ui/InGameMenu.h"

C2DInGameMenu* TheHud = nullptr;
MenuRecord HudMenus[kHudMenuCount];
int32_t PickupCounts[kHudPickupKindCount] = {};
float PickupPopupTime = 0;
int32_t PickupPopupKind = -1;
int32_t PickupPopupQueued = -1;
int32_t HintFlags[kHudHintCount] = {};
int32_t CurrentHint = 0;
float HintTime = 0;
uint8_t HintKeyLatch = 0;
uint8_t PopupOpen = 0;
int32_t PopupType = 0;
char PopupText[64] = {};
uint8_t KeyLatch = 0;
uint8_t MenuOpen = 0;
uint8_t PictureShown = 0;
int32_t FadeState = 0;
float FadeTime = 0;
float FadeDuration = 1.0f;
uint8_t FadeIdle = 1;
float PulseTime = 0;
float Pulse = 0;

namespace {
constexpr float kPickupPopupSeconds = 3.0f;
constexpr float kShortestFade = 0.1f;
// Fade times come from level data too: one that is no number would never run out, and one of
// hours would hold the screen dark with the player stopped.
constexpr float kUsualFade = 1.0f;
constexpr float kLongestFade = 10.0f;
}  // namespace

MenuItem* HudItem(int menu, int item)
{
    if (!IsHudMenu(menu) || !IsHudItem(item))
        return nullptr;
    return &HudMenus[menu].Items[item];
}

void ActivateItem(int menu, int16_t item, int16_t state)
{
    DebugLog("Activating Item %d for %d IsActive:%d", int(item), menu, int(state));
    if (MenuItem* i = HudItem(menu, item))
        i->State = state;
}

void DeactivateItem(int menu, int16_t item)
{
    if (MenuItem* i = HudItem(menu, item))
        i->State = kItemHidden;
}

void SetItemGreyed(int menu, int16_t item, bool greyed)
{
    MenuItem* i = HudItem(menu, item);
    if (!i)
        return;
    if (greyed && i->State == kItemAvailable)
        i->State = kItemGreyed;
    else if (!greyed && i->State == kItemGreyed)
        i->State = kItemAvailable;
}

int16_t GetItemState(int menu, int16_t item)
{
    const MenuItem* i = HudItem(menu, item);
    return i ? i->State : 0;
}

void CollectPickup(int32_t kind, int32_t source)
{
    (void)source;
    // Kinds come from level data; one outside the table counts nothing.
    if (!IsPickupKind(kind)) {
        DebugLog("ERROR: CollectPickup of kind %d", kind);
        return;
    }
    ++PickupCounts[kind];
    // A pop-up is still running, so the new kind has to wait. There is one waiting place and the
    // latest kind takes it: with kind 3 showing, collecting 5 and then 7 leaves 7 queued, while 5
    // is counted but no longer waits.
    if (PickupPopupTime > 0) {
        if (PickupPopupKind >= 0)
            PickupPopupQueued = kind;
        return;
    }
    PickupPopupQueued = -1;
    PickupPopupKind = kind;
    PickupPopupTime = kPickupPopupSeconds;
}

int32_t GetPickupCount(int32_t kind) { return IsPickupKind(kind) ? PickupCounts[kind] : 0; }

void AddPickupCount(int32_t kind, int32_t n)
{
    if (IsPickupKind(kind))
        PickupCounts[kind] += n;
}

void OpenPopup(int32_t type)
{
    if (PopupOpen)
        return;
    if (!TheHud) {
        DebugLog("ERROR: OpenPopup %d without a HUD", type);
        return;
    }
    TheHud->OpenPopupScreen(type);
}

bool IsPopupOpen() { return PopupOpen; }

void ShowMessage(const char* text)
{
    if (PopupOpen)
        return;
    OpenPopup(kPopupMessage);
    // OpenPopup can return without opening anything, for instance with no HUD, so the text is
    // written only once the message pop-up is really up. The field takes 63 characters and the
    // closing zero.
    if (PopupOpen && PopupType == kPopupMessage)
        std::snprintf(PopupText, sizeof PopupText, "%s", text ? text : "");
}

void ResumeAfterFailedLoad()
{
    if (!TheHud) {
        DebugLog("ERROR: no HUD to give play back after a failed load");
        return;
    }
    TheHud->ResumeAfterFailedLoad();
}

void ShowHint(int32_t index, bool shown)
{
    if (index <= 0)
        return;
    if (index >= kHudHintCount) {
        DebugLog("ERROR: ShowHint %d has no hint line", index);
        return;
    }
    // Clearing the whole array first keeps at most one hint raised. With shown false none is left
    // raised, yet CurrentHint and HintTime are still set for this index.
    std::fill(std::begin(HintFlags), std::end(HintFlags), 0);
    CurrentHint = index;
    HintTime = 0;
    HintFlags[index] = shown;
}

void StartHudFade(int32_t state, float seconds)
{
    // Fade types come from level data; a state the fade does not know would never end.
    if (state < 0 || state > 5) {
        DebugLog("ERROR: StartHudFade with state %d runs state 0", state);
        state = 0;
    }
    // This has to come before the clamp: a NaN compares false with both limits, so std::clamp
    // would let it through.
    if (!std::isfinite(seconds)) {
        DebugLog("ERROR: StartHudFade with a time that is no number runs %.1f s", double(kUsualFade));
        seconds = kUsualFade;
    }
    FadeState = state;
    // A request of 0 s runs 0.1 s and one of 25 s runs 10 s, so FadeDuration is above zero after
    // each call.
    FadeDuration = FadeTime = std::clamp(seconds, kShortestFade, kLongestFade);
    FadeIdle = 0;
}

void SetHudBarLength(float value)
{
    if (TheHud)
        TheHud->SetHudBar(value);
}

float GetPulse() { return Pulse; }

void ShowHudElement(bool show)
{
    if (TheHud)
        TheHud->ShowRacePicture(show);
}

void ResetHudStateForTest()
{
    // Overwriting the records drops their element pointers without deleting anything, and TheHud
    // itself is left as it is.
    for (MenuRecord& m : HudMenus)
        m = MenuRecord{};
    std::fill(std::begin(PickupCounts), std::end(PickupCounts), 0);
    PickupPopupTime = 0;
    PickupPopupKind = PickupPopupQueued = -1;
    std::fill(std::begin(HintFlags), std::end(HintFlags), 0);
    CurrentHint = 0;
    HintTime = 0;
    HintKeyLatch = PopupOpen = KeyLatch = MenuOpen = PictureShown = 0;
    PopupType = 0;
    PopupText[0] = 0;
    FadeState = 0;
    FadeTime = 0;
    FadeDuration = 1.0f;
    FadeIdle = 1;
    PulseTime = Pulse = 0;
}
