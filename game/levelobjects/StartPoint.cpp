#include "game/levelobjects/StartPoint.h"

#include <cstdio>
#include <cstring>

#include "game/core/DebugLog.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levelobjects/TriggerServices.h"
#include "game/levelobjects/TriggerType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DPlayer.h"

C3DStartPoint::C3DStartPoint()
{
    std::snprintf(MusicDatabase, sizeof MusicDatabase, "%s", "none");
    std::snprintf(StartTrigger, sizeof StartTrigger, "%s", "none");
    SetTypeName("C3DStartPoint");
    DebugLog("C3DStartPoint()");
    C3DStartPoint::InitObject();
    SetObjectID(kStartPointCode);
    std::snprintf(SpriteDatabase, sizeof SpriteDatabase, "%s", "Icons.omt");
    SpriteIndex = 5;
    SpriteSize = 100;
    InitSpriteProperties(200.0f);
    EditorOnly = 1;
    SetDesignRadius(250.0f);
    SetDesignPhysicsActive(false);
    SetDesignFlag3(false);
    SetDesignCollisionEnabled(false);
    InitPhysics();
}

C3DStartPoint::~C3DStartPoint() = default;

void C3DStartPoint::InitObject()
{
    C3DSprite::InitObject();
    AddProperty("ViewportPx", ViewportPx, EDIT_FLOAT);
    AddProperty("ViewportPy", ViewportPy, EDIT_FLOAT);
    AddProperty("ViewportPz", ViewportPz, EDIT_FLOAT);
    AddProperty("ViewportRx", ViewportRx, EDIT_FLOAT);
    AddProperty("ViewportRy", ViewportRy, EDIT_FLOAT);
    AddProperty("ViewportRz", ViewportRz, EDIT_FLOAT);
    AddProperty("MusicDatabase", MusicDatabase, EDIT_ALPHA);
    AddProperty("MusicIndex", MusicIndex, EDIT_LONG);
    AddProperty("StartTrigger", StartTrigger, EDIT_ALPHA);
}

void C3DStartPoint::PostLoad()
{
    C3DSprite::PostLoad();
    CTriggerServices& s = TriggerServices();
    CGameObject* controlled = s.ControlledObject();
    // A player made by this same load may come after the start point in the level: nobody has
    // control until his own post-load takes it, so he is the one to check.
    if (!controlled)
        controlled = FindObjectByTag(kPlayerTag);
    auto* player = controlled && controlled->IsA("C3DPLAYER") ? dynamic_cast<C3DPlayer*>(controlled) : nullptr;
    const bool entered = player && SameName(player->StartPoint, ObjectTag);
    CGameObject* trigger = SameName(StartTrigger, "none") ? nullptr : FindObjectByTag(StartTrigger);
    if (entered && trigger && trigger->IsA("C3DTRIGGERTYPE")) {
        if (player->SkipStart) {
            player->SkipStart = 0;
        } else {
            Armed = 1;
            s.SetCameraTarget(nullptr);
        }
    }
    // The flag belongs to this load even when this start point has no script.
    if (entered && player->SkipStart)
        player->SkipStart = 0;
}

void C3DStartPoint::Update(float dt)
{
    C3DSprite::Update(dt);
    if (!Armed)
        return;
    Armed = 0;
    if (SameName(StartTrigger, "none"))
        return;
    CGameObject* found = FindObjectByTag(StartTrigger);
    auto* trigger = found && found->IsA("C3DTRIGGERTYPE") ? dynamic_cast<C3DTriggerType*>(found) : nullptr;
    if (!trigger) {
        // Control went to nobody at the load: without the script the level goes back to the player.
        DebugLog(found ? "ERROR: StartTrigger is not a trigger" : "ERROR: StartTrigger not found");
        CallNextTrigger(nullptr, "DEFAULT");
        return;
    }
    TriggerServices().SetCameraTarget(nullptr);
    // A first link that does not carry the script on would leave the level with nobody in control.
    if (!trigger->CallNextTrigger(trigger->ObjectTag))
        EndChain();
}

void C3DStartPoint::ApplyProperties()
{
    C3DSprite::ApplyProperties();
    if (!GameViewPort)
        return;
    ViewportPx = GameViewPort->x;
    ViewportPy = GameViewPort->y;
    ViewportPz = GameViewPort->z;
}
