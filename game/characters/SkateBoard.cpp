/*
 * Sets up a board prop that loads its own model and texture during construction, then switches off
 * ground following, collision, physics and saving, so its position comes entirely from whoever
 * owns it and moves it.
 */
#include "game/characters/SkateBoard.h"

#include "game/core/DebugLog.h"

C3DSkateBoard::C3DSkateBoard()
{
    SetTypeName("C3DSkateBoard");
    DebugLog("C3DSkateBoard()");
    C3DSkateBoard::InitObject();
    SetObjectID(kSkateBoardCode);
    SetDesignFollowsGround(false);
    SetDesignCollidesWithWorld(false);
    SetDesignCollisionEnabled(false);
    SetDesignPhysicsActive(false);
    SetSavedInLevel(false);
}

C3DSkateBoard::~C3DSkateBoard() = default;

void C3DSkateBoard::InitObject()
{
    C3DAnimated::InitObject();
    InitDatabase();
    Anim3D_CreateAnim("HIBOARD", "board.ase");
    Anim3D_CreateTexture("skate.png", 0);
    ApplyTexture(HighShape.get(), 0);
    SetDesignRadius(1.0f);
    SetSequence("BOARD", 1);
}
