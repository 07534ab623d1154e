/*
 * A closed chest that waits for one step of the story. Touched ignores everything until the SCENE
 * task is at 220, and by moving it to 230 it also makes itself a one-time event.
 */
#include "game/levelobjects/ToolChest.h"

#include "game/core/DebugLog.h"
#include "game/levelobjects/TriggerType.h"
#include "game/objects/ObjectList.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

C3DToolChest::C3DToolChest()
{
    SetTypeName("C3DToolChest");
    DebugLog("C3DToolChest()");
    InitObject();
    SetObjectID(kToolChestCode);
    InitDatabase();
    Anim3D_CreateAnim("HIOPEN", "toolchestopen.ase");
    Anim3D_CreateAnim("HINOTOOLS", "toolchestopen2.ase");
    Anim3D_CreateAnim("HICLOSED", "toolchestclosed.ase");
    Anim3D_CreateTexture("toolchest.png", 0);
    // HighShape may be null, and then there is nothing to texture or show.
    if (HighShape) {
        ApplyTexture(HighShape.get(), 0);
        SetShape(HighShape.get());
    }
    SetSequence("CLOSED", 1);
    // Set after the shape, which brings a radius of its own.
    SetDesignRadius(70.0f);
    SetSavedInLevel(true);
    SetDesignBouncesOffWalls(false);
    SetDesignIntangible(true);
    SetDesignPhysicsActive(false);
    InitPhysics();
}

C3DToolChest::~C3DToolChest() = default;

void C3DToolChest::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    if (!other || !other->IsA("C3DTOBIN") || GetTask("SCENE") != 220)
        return;
    SetSequence("NOTOOLS", 1);
    SetTask("SCENE", 230);
    ActivateItem(2, 18, 1);
    ActivateItem(0, 5, 1);
    CollectPickup(18, 0);
    CGameObject* camera = FindObjectByTag("GOTKEY");
    // The items are already handed over by now, so a missing or unsuitable camera costs only the
    // cut-scene.
    if (camera && camera->IsA("C3DCUTSCENECAMERA"))
        if (auto* trigger = dynamic_cast<C3DTriggerType*>(camera))
            trigger->CallNextTrigger("GOTKEY");
}
