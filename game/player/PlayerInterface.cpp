/*
 * Holds the one shared player pointer, null until set elsewhere.
 */
#include "game/player/PlayerInterface.h"

CPlayerInterface* ThePlayer = nullptr;
