#include "game/levels/LevelGames.h"

CGameObject* CreateLevelGame(int32_t code)
{
    (void)code;
    return nullptr;  // the level classes join here
}
