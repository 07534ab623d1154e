/*
 * Loads the arrow model and its texture while the object is constructed, then sets the flags that
 * keep it out of level saves and collisions.
 */
#include "game/characters/Cursor.h"

#include "game/core/DebugLog.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"

C3DCursor::C3DCursor()
{
    SetTypeName("C3DCURSOR");
    DebugLog("C3DCURSOR()");
    C3DCursor::InitObject();
    SetObjectID(kCursorCode);
    SetDesignGroundOffsetFactor(0.3f);
    SetSavedInLevel(false);
    SetDesignLevelBound(false);
    SetDesignCollisionEnabled(false);
}

C3DCursor::~C3DCursor() = default;

void C3DCursor::InitObject()
{
    C3DAnimated::InitObject();
    InitDatabase();
    Anim3D_CreateAnim("HIARROW", "3darrow.ase");
    Anim3D_CreateTexture("3darrow.png", 0);
    SetEffectSlot(0, omblendfc_SrcAlpha, omblendfc_One);
    // Without a shape, texturing and attaching are skipped, while the radius and sequence are
    // still set.
    if (HighShape) {
        ApplyTexture(HighShape.get(), 0);
        SetShape(HighShape.get());
    }
    SetDesignRadius(40.0f);  // after the shape, which gives its own
    SetSequence("ARROW", 1);
}
