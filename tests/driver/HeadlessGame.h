// Runs the real game headless: start-up as the program does it (without the single-instance
// guard, which belongs to the process), loop passes at chosen frame times on a virtual clock,
// scripted keys and mouse through the same event path as real input, the trace in memory, and
// frame captures from the offscreen window. Asked for, the start is a new process's: the steps
// the program takes in its folder once it holds the lock come first (only for a test whose
// program folder no other game shares).
#pragma once
#include <string>

#include "platform/Platform.h"
#include "tests/driver/TraceCapture.h"

class OMediaCanvas;

class HeadlessGame {
public:
    enum Start {
        kGame,        ///< the game alone: several may play in one program folder
        kNewProcess,  ///< a new process in a folder of its own: PrepareProgramFolder first
        kRealWindow,  ///< the game alone, on the display the environment names (the tests' own
                      ///< virtual X server) instead of an offscreen window
    };
    explicit HeadlessGame(Start start = kGame);  ///< starts the game
    ~HeadlessGame();  ///< shuts it down

    /// Moves the clock by `seconds`, then runs one loop pass.
    void pass(double seconds = 1.0 / 60);
    void passes(int n, double seconds = 1.0 / 60);

    // Scripted input, seen at the next pass.
    void key_down(int vk, bool repeat = false, bool alt = false);
    void key_up(int vk, bool alt = false);
    void mouse_move(int x, int y);
    void mouse_button(int button /*1 primary, 3 secondary*/, bool down);
    void focus(bool gained);
    void restore();

    // Frames (the renderer keeps the last one, at the mode's size).
    /// The last frame drawn, RGBA at the mode's size. False without a renderer.
    bool capture(OMediaCanvas& out) const;
    /// The last frame as a PNG file at a plain path. False on failure.
    bool capture_png(const std::string& path) const;
    /// The pixel where a world point lands for the current camera and mode (y down). False when
    /// the point is behind the camera or off the screen.
    bool screen_of(float x, float y, float z, int& sx, int& sy) const;

    /// For tests that build a scene of their own: ends the splash sequence without its level,
    /// deletes every object (the main menu among them), gives the layers their start-up settings
    /// and puts the camera back at the origin.
    void empty_stage();

    /// The game started and has not been asked to quit (its loop would run another pass).
    bool loop_would_run() const;
    platform::VirtualClock& clock() { return mClock; }
    TraceCapture& trace() { return mTrace; }

private:
    platform::VirtualClock mClock;
    TraceCapture mTrace;
    bool mLoop = false;
};
