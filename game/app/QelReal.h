// The application object: receives every toolkit and window message, and owns start-up,
// the first level change and shut-down.
#pragma once
#include <cstdint>

#include "game/core/Application.h"
#include "toolkit/app/OMediaApplication.h"

class CQelReal : public OMediaApplication, public OMediaListener {
public:
    CQelReal();
    ~CQelReal() override;
    void listen_to_message(long code, void* data) override;
};

extern CQelReal* TheApplication;
extern uint8_t bMinimized;    ///< the display must be restored at the next activation

inline constexpr uintptr_t QELMSG_LOAD = 1;
inline constexpr uintptr_t QELMSG_PURGE = 2;
inline constexpr uintptr_t QELMSG_DISPLAY = 3;

inline constexpr const char* kGameTitle = "Tobin Proxium";
inline constexpr const char* kInstanceName = "OMT SingleWindow";

/// The program entry after the working folder is set: guards the single instance, refuses to
/// start without a display, starts, runs the loop, shuts down. The program's exit status.
int RunGame();
/// What a new process does in its program folder once it holds the single-instance lock, before
/// start-up: removes the temporary files that saves of a killed copy left beside the slots.
void PrepareProgramFolder();
/// Start-up up to the loop (everything RunGame builds). True when a loop should run.
bool StartGame();
/// The editor's switch on the command line ("--edit" and an optional level file) tells the shell.
void AllowEditorFromStartInfo();
/// Shut-down in order; deletes only what was built.
void ShutDownGame();
/// Back to the main menu: resets the world and objects and starts the main-menu game type.
void LoadNewLevel();
