// A watchdog for soft locks in the running game: after each frame it looks at who has control,
// whether the player is held still, and what the HUD is showing, and it trips when one of these
// lasts longer than its limit of game time:
//   - nobody has control (no object drives the camera);
//   - the player is frozen (held still or the game paused) while no menu, pop-up, cut-scene, fade
//     or bonus screen runs;
//   - a fade runs on and on;
//   - a full-screen picture stays up (each picture of the bonus screen counts on its own);
//   - the player or the camera stands at a place that is no finite number (nothing can be seen
//     or reached from there).
// It reads the game's state only; it allocates nothing until it trips.
#pragma once
#include <cstddef>

/// One frame's look at the game.
struct SPlayState {
    bool control = false;       ///< an object drives the camera
    bool player = false;        ///< the player character exists
    bool playerFrozen = false;  ///< its frozen flag is set, or the game is paused
    bool menu = false;          ///< the player's menu control has a menu open
    bool popup = false;         ///< a pop-up question is open
    bool cutScene = false;      ///< a cut-scene camera (one shot or a conversation) is running
    bool fade = false;          ///< the HUD's fade is running
    bool bonusScreen = false;   ///< the HUD's bonus screen is running
    bool picture = false;       ///< a full-screen picture is up
    int pictureStep = 0;        ///< changes when the bonus screen puts up its next picture
    int fadeState = 0;
    bool lostPlace = false;     ///< the player's position or the camera's is not finite
};

/// The game as it stands now.
SPlayState ReadPlayState();

class SoftLockWatchdog {
public:
    enum Kind { kNobodyInControl, kPlayerFrozen, kFadeNeverEnds, kPictureNeverEnds, kLostPlace, kKinds };

    explicit SoftLockWatchdog(double limitSeconds = 20.0) : mLimit(limitSeconds) {}

    /// After a frame of `seconds` of game time: reads the game. False once it has tripped.
    bool Observe(double seconds) { return Observe(ReadPlayState(), seconds); }
    /// The same for a given look at the game.
    bool Observe(const SPlayState& state, double seconds);

    bool Tripped() const { return mTripped != kKinds; }
    Kind TrippedKind() const { return mTripped; }
    /// What tripped it and how the game stood then; empty while it has not.
    const char* What() const { return mWhat; }
    /// Every span back to 0 and untripped (a new game process, say).
    void Reset();

    /// The longest span of each kind seen since the last reset, in seconds.
    double Longest(Kind kind) const { return mLongest[kind]; }
    double Limit() const { return mLimit; }
    static const char* KindName(Kind kind);

private:
    void Trip(Kind kind, const SPlayState& state);

    double mLimit;
    double mSpan[kKinds] = {};
    double mLongest[kKinds] = {};
    int mPictureStep = 0;
    Kind mTripped = kKinds;
    char mWhat[512] = {};
};
