#include "game/levels/GameType.h"

CGameType* CurrentGame = nullptr;
uint8_t GamePaused = 0;
uint8_t PauseNeverSet = 1;
