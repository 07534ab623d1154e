// The game's part of each frame, called by the viewport's render (game/engine/GameViewPort.cpp).
#include "game/engine/GameViewPort.h"

#include "game/engine/AnimatedTextures.h"
#include "game/engine/DataBases.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/objects/3DParticle.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "game/shell/Editor.h"

// Each step reads FrameDelta itself, so a step that restarts the timer leaves the rest nothing to advance.
void AdvanceGameFrame()
{
    if (IsGameRunning() && !(GameShell && GameShell->EditMode)) {
        CPhysics::Step(FrameDelta);
        C3DParticle::Update(FrameDelta);
        UpdateAnimatedTextures(FrameDelta);
    }
    UpdateSounds(FrameDelta);
    // The level's pictures decode one a frame from its start, so one first shown in play costs
    // nothing then; a picture read before its turn decodes at that read.
    DecodeNextPendingPicture();
    UpdateAllObjects();
    RefreshAllTransforms();
}
