/*
 * Turns the game's globals into one plain look per frame and times how long each kind of soft lock
 * has held without a break. ReadPlayState fills the look, Observe adds the frame's seconds to the
 * span of each kind that holds, and the first span over the limit goes to Trip, which writes the
 * report. From then on the watchdog takes no more frames until Reset.
 */
#include "tests/driver/SoftLockWatchdog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levelobjects/CutSceneCamera.h"
#include "game/levelobjects/MultiCutSceneCamera.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/objects/TaskObject.h"
#include "game/player/PlayerInterface.h"
#include "game/shell/Editor.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"

namespace {
bool Finite(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
}  // namespace

SPlayState ReadPlayState()
{
    SPlayState s;
    s.control = CameraTarget != nullptr;
    // Without a task object as player, both player flags stay false, so a missing player never
    // counts as a frozen one.
    if (const auto* player = dynamic_cast<const CTaskObject*>(ThePlayer)) {
        s.player = true;
        s.playerFrozen = player->Frozen || !IsGameRunning();
        const OMedia3DVector p = player->GetPosition();
        s.lostPlace = !Finite(p.x, p.y, p.z);
    }
    // Only ever sets the flag, so a finite camera does not hide a player who has lost his place.
    if (GameViewPort && !Finite(GameViewPort->x, GameViewPort->y, GameViewPort->z))
        s.lostPlace = true;
    s.menu = MenuOpen != 0;
    s.popup = PopupOpen != 0;
    s.cutScene = CObjectList::Find([](CGameObject* o) {
                     if (const auto* c = dynamic_cast<const C3DCutSceneCamera*>(o))
                         return c->Running != 0;
                     if (const auto* m = dynamic_cast<const C3DMultiCutSceneCamera*>(o))
                         return m->Running != 0;
                     return false;
                 }) != nullptr;
    s.fade = !FadeIdle;
    s.fadeState = FadeState;
    s.picture = PictureShown != 0;
    if (TheHud && TheHud->BonusActive) {
        s.bonusScreen = true;
        // One more than the stage, so that stage 0 gives 1 and differs from the 0 that stands for
        // no bonus screen.
        s.pictureStep = TheHud->BonusStage + 1;
    }
    return s;
}

const char* SoftLockWatchdog::KindName(Kind kind)
{
    switch (kind) {
    case kNobodyInControl: return "nobody has control";
    case kPlayerFrozen: return "the player is frozen with no menu, pop-up, cut-scene or fade running";
    case kFadeNeverEnds: return "a fade never ends";
    case kPictureNeverEnds: return "a full-screen picture never ends";
    case kLostPlace: return "the player or the camera stands at a place that is no finite number";
    default: return "";
    }
}

void SoftLockWatchdog::Reset()
{
    std::fill(std::begin(mSpan), std::end(mSpan), 0.0);
    std::fill(std::begin(mLongest), std::end(mLongest), 0.0);
    mPictureStep = 0;
    // kKinds, one past the last real kind, means not tripped.
    mTripped = kKinds;
    mWhat[0] = 0;
}

bool SoftLockWatchdog::Observe(const SPlayState& state, double seconds)
{
    if (Tripped())
        return false;
    // A picture is not in this list: a player frozen behind one outside the bonus screen still
    // builds up a span.
    const bool running = state.menu || state.popup || state.cutScene || state.fade || state.bonusScreen;
    const bool holds[kKinds] = {
        !state.control,
        state.player && state.playerFrozen && !running,
        state.fade,
        state.picture,
        state.lostPlace,
    };
    // The span is cleared before this frame is added, so the new picture's first frame already
    // counts toward its own limit.
    if (state.pictureStep != mPictureStep) {
        mPictureStep = state.pictureStep;
        mSpan[kPictureNeverEnds] = 0;  // the bonus screen's next picture
    }
    for (int k = 0; k < kKinds; ++k) {
        // A single frame without the condition wipes the span: 15 s, one clear frame and 19.9 s
        // stay under a 20 s limit, and mLongest then holds 19.9.
        mSpan[k] = holds[k] ? mSpan[k] + seconds : 0.0;
        mLongest[k] = std::max(mLongest[k], mSpan[k]);
    }
    // All spans are brought up to date before any is tested. If two pass the limit in the same
    // frame, the earlier in Kind wins, so a fade goes before a picture. A span equal to the limit
    // does not trip.
    for (int k = 0; k < kKinds; ++k)
        if (mSpan[k] > mLimit) {
            Trip(Kind(k), state);
            return false;
        }
    return true;
}

void SoftLockWatchdog::Trip(Kind kind, const SPlayState& state)
{
    mTripped = kind;
    char level[5] = "none";
    if (CurrentGame) {
        const uint32_t c = uint32_t(CurrentGame->ObjectID);
        // The level code packs four characters, the first in the highest byte: 0x51515151 reads
        // "QQQQ".
        const char code[5] = {char(c >> 24), char(c >> 16), char(c >> 8), char(c), 0};
        std::snprintf(level, sizeof level, "%s", code);
    }
    // The level, the controlling object's tag, the game and the splash stage are read from the
    // game at this moment, the rest from `state`. A text too long for mWhat is cut to fit.
    std::snprintf(mWhat, sizeof mWhat,
                  "soft lock: %s for more than %.0f s of game time (level %s; control %s; player %s%s; menu %d, "
                  "pop-up %d, cut-scene %d, fade %d (state %d), bonus screen %d, picture %d, place %s; game %s; splash "
                  "stage %d)",
                  KindName(kind), mLimit, level, CameraTarget ? CameraTarget->ObjectTag : "nobody",
                  state.player ? "there" : "none", state.player && state.playerFrozen ? ", frozen" : "", state.menu,
                  state.popup, state.cutScene, state.fade, state.fadeState, state.bonusScreen, state.picture,
                  state.lostPlace ? "not finite" : "finite", IsGameRunning() ? "running" : "paused", GameShell ? int(GameShell->SplashStage) : -1);
}
