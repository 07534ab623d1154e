// What the game's families take from the application object: the keyboard and mouse state its
// message handler keeps and the two requests they make of it. app/QelReal.cpp owns and defines
// all of it; nothing below app/ includes app/.
#pragma once
#include <cstdint>

extern uint8_t KeyDown[256];  ///< by virtual-key code; 1 while held
extern uint8_t PrimaryButtonDown;
extern uint8_t SecondaryButtonDown;
extern uint8_t PurgePending;  ///< a purge message is posted and not yet handled

/// Ends the loop at the end of the current pass.
void QuitGame();
/// Posts one purge message however often it is asked before the message is handled.
void PostPurgeObjects();
