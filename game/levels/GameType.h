// The current level's game type and the pause state every frame consults.
#pragma once
#include <cstdint>

class CGameType;
extern CGameType* CurrentGame;  ///< the running level's (or the main menu's) game type; null before the first

extern uint8_t GamePaused;     ///< set and cleared by SetPaused
extern uint8_t PauseNeverSet;  ///< 1 until the first SetPaused

/// True while the game is not paused, and always before the first pause request.
inline bool IsGameRunning() { return !GamePaused || PauseNeverSet; }
