/*
 * Builds the spy's helmet, a faded shape that takes no part in collision or physics and stays
 * where its wearer's Update puts it each frame.
 */
#include "game/characters/ZorvanHelmet.h"

#include "game/core/DebugLog.h"

C3DZorHelmet::C3DZorHelmet()
{
    SetTypeName("C3DZORHELMET");
    DebugLog("C3DZorHelmet()");
    InitObject();
    SetObjectID(kZorHelmetCode);
    SetDesignLevelBound(true);
    SetSavedInLevel(false);
    SetDesignCollisionEnabled(false);
    SetDesignPhysicsActive(false);
}

C3DZorHelmet::~C3DZorHelmet() = default;

void C3DZorHelmet::InitObject()
{
    C3DAnimated::InitObject();
    DebugLog("InitObject()");
    InitDatabase();
    SetDesignRadius(10.0f);
    SetFade(0.8f);
    ShowObject(true);
}

void C3DZorHelmet::DatabaseReady()
{
    // Loading happens once, however often this is called; the flag is set before the work starts.
    if (AnimsLoaded)
        return;
    AnimsLoaded = 1;
    Anim3D_CreateAnim("HIDEFAULT", "zorcaphelm.ase");
    Anim3D_CreateTexture("zorcaptn.png", 0);
    ApplyTexture(HighShape.get(), 0);
    SetEffectSlot(0, 6, 1);
    SetSequence("DEFAULT", 1);
}
